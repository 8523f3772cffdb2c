#pragma once

#include <QString>
#include <QStringList>

#include <map>

// The configuration tool's label value lists of one setting: the single lists (CAR, CEQ1 to
// CEQ8, GENDER, LAN, MIT, MIP, QNT, SBF, SCC, SNB, SPP, SSB, WTC), the REG and ACC lists per
// language code, and the paths of the setting's two distribution files. The list files are read
// and written through LabelValueList, the recorder's reader. A value record; load and save block
// on file I/O. GUI thread only.
class CValueListSet
{
public:
    using ListMap = std::map<QString, QStringList>;

    // A language code names REG/ACC list files, so it is at most this long.
    static constexpr qsizetype kMaxCodeLength = 16;

    // The single lists, in load order.
    static const QStringList& listNames();
    // The entries a list takes when it is empty after loading (GENDER, LAN, QNT, SBF, SNB, SSB).
    static QStringList builtInDefaults(const QString& listName);
    // ASCII letters and digits only (the empty code included), at most kMaxCodeLength: a code
    // that can form "REG" + code + ".txt" without naming another folder or file.
    static bool isSafeLanguageCode(const QString& code);

    // Empty lists except the built-in defaults; no distribution files.
    static CValueListSet withDefaults();
    // Reads folder's list files (REG?? and ACC?? files by name); lists still empty afterwards
    // take their built-in defaults. Missing files are not errors.
    static CValueListSet load(const QString& folder);
    // Writes every list file into folder (created when missing), removes the REG/ACC file of an
    // emptied code and copies the distribution files when they live elsewhere. Goes on past a
    // failure and returns false when any file could not be written, removed or copied; codes
    // that fail isSafeLanguageCode are never written.
    bool save(const QString& folder) const;
    // Empties every list, both maps and both paths.
    void clear();

    // A single list by its name in listNames().
    QStringList& list(const QString& name) { return m_lists[name]; }
    const QStringList& list(const QString& name) const;
    ListMap& regLists() { return m_reg; }
    const ListMap& regLists() const { return m_reg; }
    ListMap& accLists() { return m_acc; }
    const ListMap& accLists() const { return m_acc; }

    // The speaker_dist.txt / session_dist.txt this set carries; empty for none.
    const QString& speakerDistPath() const { return m_speakerDistPath; }
    const QString& sessionDistPath() const { return m_sessionDistPath; }
    void setSpeakerDistPath(const QString& path) { m_speakerDistPath = path; }
    void setSessionDistPath(const QString& path) { m_sessionDistPath = path; }

    bool operator==(const CValueListSet&) const = default;

private:
    CValueListSet();

    ListMap m_lists;
    ListMap m_reg;
    ListMap m_acc;
    QString m_speakerDistPath;
    QString m_sessionDistPath;
};
