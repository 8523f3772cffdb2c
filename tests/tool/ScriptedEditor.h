#pragma once

#include "IStringArrayEditor.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <optional>
#include <utility>

// The list editor for tests: records what it was opened on and answers from a script, OK with
// the scripted entries and selection or Cancel. An unscripted opening is cancelled.
class ScriptedEditor : public IStringArrayEditor
{
public:
    struct Opened
    {
        QStringList list;
        int selected;
    };

    void scriptOk(QStringList entries, int selected)
    {
        m_script.push_back(std::pair{std::move(entries), selected});
    }
    void scriptCancel() { m_script.push_back(std::nullopt); }

    std::optional<int> edit(QStringList& list, int selected) override
    {
        opened.append({list, selected});
        if (m_script.empty())
            return std::nullopt;
        auto answer = m_script.front();
        m_script.pop_front();
        if (!answer)
            return std::nullopt;
        list = answer->first;
        return answer->second;
    }

    QList<Opened> opened;

private:
    std::deque<std::optional<std::pair<QStringList, int>>> m_script;
};
