#pragma once

#include "ConfigVariant.h"
#include "Deployment.h"
#include "LineField.h"
#include "RecordConfig.h"

#include <QList>
#include <QString>

#include <utility>
#include <vector>

class SessionLists;
class CQConfigList;

// Loads and saves the recording configuration's line files with the rules of one program
// (ConfigVariant): conf.txt, lock.txt, ftp.txt, online.txt, mic_info.txt, leading_reader.txt,
// vad_check.txt and prolist.txt, plus the session lists and profiles a load reads with them.
// Missing or unreadable files leave defaults and are never errors. GUI thread only; blocks on
// file I/O.
class ConfigStore
{
public:
    // A read-only store creates no folders (the recorder's load otherwise creates its corpus,
    // record, pronouce and result folders).
    ConfigStore(ConfigVariant variant, Deployment deployment, QString programFolder,
                bool readOnly = false);

    ConfigVariant variant() const { return m_variant; }
    const QString& programFolder() const { return m_programFolder; }
    bool readOnly() const { return m_readOnly; }
    const Deployment& deployment() const { return m_deployment; }

    // The defaults of a load; the project number, the manual pause and the leading-reader remote
    // folder are kept. The recorder's defaults also create its corpus, record and pronouce folders.
    void applyDefaults(RecordConfig& config) const;

    void load(const QString& folder, RecordConfig& config, SessionLists& lists,
              CQConfigList& profiles) const;

    // Writes the line files into folder and the profiles into profileFolder (the tool keeps its
    // profiles in the configuration folder whatever folder it saves a setting into). A file that
    // cannot be written is skipped; false when any was, with error (when given) naming the first
    // such file and why. Lines of online.txt and vad_check.txt past those written are kept.
    bool save(const QString& folder, RecordConfig& config, const CQConfigList& profiles,
              const QString& profileFolder, QString* error = nullptr) const;

    // Every stored field as (name, line as written), in file and line order: conf.txt, lock.txt,
    // ftp.txt, online.txt, leading_reader.txt, vad_check.txt, prolist.txt. ftpPass is shown
    // deciphered; the exclusion list is joined with ';'.
    QList<std::pair<QString, QString>> namedValues(const RecordConfig& config) const;

    static const std::vector<LineField>& confFields();
    static const std::vector<LineField>& ftpFields();
    static const std::vector<LineField>& onlineFields();
    static const std::vector<LineField>& vadFields();

    static QString micInfoLine(const MicInfoNode& mic);

private:
    bool isRecorder() const { return m_variant == ConfigVariant::Recorder; }
    void readConf(const QString& folder, RecordConfig& config) const;
    void applyRecorderOverrides(RecordConfig& config) const;
    void readFtp(const QString& folder, RecordConfig& config) const;
    void readOnline(const QString& folder, RecordConfig& config) const;
    static void readMicInfo(const QString& folder, RecordConfig& config);
    static void readLeadingReader(const QString& folder, RecordConfig& config);
    void readVad(const QString& folder, RecordConfig& config) const;
    static void readProlist(const QString& folder, RecordConfig& config);

    ConfigVariant m_variant;
    Deployment m_deployment;
    QString m_programFolder;
    bool m_readOnly;

    void makeFolder(const QString& path) const;
};
