#pragma once

#include "WebEndpoint.h"
#include "WebReply.h"

#include <QString>
#include <QStringList>

#include <optional>

struct RecordConfig;

// The file-service calls for one speaker and project: fetching the speaker's prompt-corpus files
// (and the recording settings a settings file among them carries) and releasing them again. File
// names from the service are untrusted: only plain names are written, and only inside the
// speaker's corpus folder. One object per call; GUI thread; every call blocks for one exchange.
class CVenderCorpus
{
public:
    CVenderCorpus(WebEndpoint fileService, QString uid, QString projectNo, QString phoneId,
                  QString code);

    // Stores the files under corpusFolder/<current project>/<Uid> and applies the settings of a
    // settings file to config. True when the message stayed empty.
    bool checkProjectInfo(QString& message, RecordConfig& config, const QString& corpusFolder);
    // 1 released, 0 refused or failed, -1 no exchange.
    int unbindSpeakerCode(QString& message);

    bool checkProjectReply(const WebReply& reply, QString& message, RecordConfig& config,
                           const QString& corpusFolder);
    static int unbindReply(const WebReply& reply, QString& message);

    // The values of a settings file: each is the text between its key and the next "\",". They
    // pass the ranges of a load (silences 0..10000 ms, 1..4 channels, a positive rate, a finite
    // SNR): one that does not leaves config unchanged and is returned as the operator's text.
    static std::optional<QString> applySettings(const QString& content, RecordConfig& config);
    // The vendor code as the query carries it: letters, digits and ":/.?_-=&" stay, every other
    // character becomes "%%%02X" of each of its UTF-8 bytes.
    static QString encodeCode(const QString& code);
    // A name the service may give a file: one plain component, no drive letter.
    static bool isSafeFileName(const QString& name);
    // "Unsafe file name from server: %s[服务器文件名不安全]"
    static QString unsafeNameText(const QString& name);

    // Full paths of the files the last check stored, in answer order.
    const QStringList& storedFiles() const { return m_stored; }

private:
    bool store(const QString& folder, const QString& name, const QString& content,
               QString& message);

    WebEndpoint m_endpoint;
    QString m_uid;
    QString m_projectNo;
    QString m_phoneId;
    QString m_code;
    QStringList m_stored;
};
