// Feeds arbitrary response bodies through every web call's member rules, and the corpus answer's
// file storing; a stored file outside the speaker's folder is a failure.
#include "PathName.h"
#include "RecordConfig.h"
#include "VenderCorpus.h"
#include "WebAuth.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so the folder lasts across inputs. Stored files are removed after each input so it
    // does not fill up.
    static QTemporaryDir folder;
    // Every reply has status 200, so variation comes only from the body.
    const WebReply reply{200, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), {}};
    QString message;
    CWebAuth auth({});
    auth.loginReply(reply, message);
    // After a login reply, a single user must be selected as 0, and any other count must leave -1.
    if (auth.selectedUser() != (auth.users().size() == 1 ? 0 : -1))
        __builtin_trap();
    auth.removeReply(reply, message);
    auth.monitorProjectReply(reply, message, 0, 1);
    bool authorised = false;
    auth.speakerProjectReply(reply, message, QStringLiteral("P001"), authorised);
    CWebAuth::speakerCodeReply(reply, message);
    CWebAuth::bindReply(reply, message);
    CVenderCorpus::unbindReply(reply, message);

    RecordConfig config;
    config.project_no = QStringLiteral("P001");
    CVenderCorpus corpus({}, QStringLiteral("1001"), QStringLiteral("P001"), {}, {});
    const QString speaker = folder.path() + QStringLiteral("/P001/1001");
    corpus.checkProjectReply(reply, message, config, folder.path());
    // Every stored file must stay under folder/P001/1001, the project and speaker codes passed
    // above.
    for (const QString& path : corpus.storedFiles()) {
        if (!PathName::staysUnder(speaker, path))
            __builtin_trap();
        QFile::remove(path);
    }
    return 0;
}
