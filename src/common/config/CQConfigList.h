#pragma once

#include "CQConfigNode.h"

#include <QString>

#include <map>
#include <optional>

// The quality-check profiles of cqConfigList.txt, keyed by name (case-sensitive). The built-in
// "[Default]" profile is always present and never written. GUI thread only.
class CQConfigList
{
public:
    static const QString& defaultName();

    CQConfigList();

    // Clears the list, inserts "[Default]" and reads folder's cqConfigList.txt.
    void load(const QString& folder);
    // Writes every profile but "[Default]"; false when the file cannot be written.
    bool save(const QString& folder, QString* error = nullptr) const;

    std::optional<CQConfigNode> find(const QString& name) const;
    void put(const CQConfigNode& node) { m_profiles.insert_or_assign(node.name, node); }
    bool remove(const QString& name) { return m_profiles.erase(name) != 0; }
    const std::map<QString, CQConfigNode>& profiles() const { return m_profiles; }

    // "%s\t%d\t%d\t%d\t%f\t%d\t%f\t%f\t%d\t%f\t%d\t%f\t%d\t%d"
    static QString line(const CQConfigNode& node);
    // Missing trailing fields keep the "[Default]" values.
    static CQConfigNode parseLine(const QString& line);

private:
    std::map<QString, CQConfigNode> m_profiles;
};
