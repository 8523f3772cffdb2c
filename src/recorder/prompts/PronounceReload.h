#pragma once

#include <QString>

#include <functional>

class PronounceIndex;

// Keeps the recorder's leading-reader index in step with what it stands for: loaded again when
// the leading-reader folder or the project changes, and after a download changed the folder's
// files; reloaded() then lets the content boxes mark their words again. GUI thread.
class PronounceReload
{
public:
    PronounceReload(PronounceIndex& index, std::function<void()> reloaded);

    // Loads the index when folder or project differ from the last load; true when it loaded.
    bool follow(const QString& folder, const QString& project);
    // Loads the index of the last folder again.
    void reload();

private:
    PronounceIndex& m_index;
    std::function<void()> m_reloaded;
    bool m_followed = false;
    QString m_folder;
    QString m_project;
};
