/*
 * Copies a prompt file into the session folder and later moves it into the record folder by
 * copying it, checking the copy byte for byte and only then removing the original. Both public
 * steps share copyFile, which streams the source in 64 KiB chunks into a QSaveFile so the target
 * only appears on commit, and tellCopyFailed, which puts every copy failure in front of the
 * operator. moveToRecord uses sessionCopy() to leave the session's own copy where it is, and it
 * tries target, target(1), target(2) and so on until a name is free or already holds identical
 * bytes.
 */
#include "PromptFileKeeper.h"

#include "IUserPrompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Read size for both the comparison and the copy. sameBytes reads both files in equal steps, so
// the chunks it compares always line up.
constexpr qint64 kChunk = 64 * 1024;
// Far more than any record folder holds; only a bound for the search of a free name.
constexpr int kMaxNumber = 9999;

// Whether both name one existing file, through links and "..".
bool sameFile(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a path that does not exist, so two missing paths never count
    // as one file.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// The sizes are checked before any data is read, so files of different length fail at once. A
// failure to open or read either file also returns false, which reads as "different".
bool sameBytes(const QString& a, const QString& b)
{
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    for (;;) {
        const QByteArray ca = fa.read(kChunk);
        const QByteArray cb = fb.read(kChunk);
        if (ca != cb || fa.error() != QFileDevice::NoError || fb.error() != QFileDevice::NoError)
            return false;
        // Equal chunks that are both empty mean both files ended in the same round, which the
        // equal sizes guarantee.
        if (ca.isEmpty())
            return true;
    }
}

} // namespace

PromptFileKeeper::PromptFileKeeper(IUserPrompts& prompts, QString promptFile, QString sessionFolder,
                                   QString recordFolder)
    : m_prompts(prompts), m_promptFile(std::move(promptFile)),
      m_sessionFolder(std::move(sessionFolder)), m_recordFolder(std::move(recordFolder))
{
}

QString PromptFileKeeper::sessionCopy() const
{
    // The copy keeps the prompt file's own name: /corpus/prmt0001A.txt with session folder
    // /s/SES0123 gives /s/SES0123/prmt0001A.txt.
    return m_sessionFolder + u'/' + QFileInfo(m_promptFile).fileName();
}

QString PromptFileKeeper::numbered(const QString& target, int n)
{
    const QFileInfo info(target);
    // completeBaseName keeps inner dots, so "a.b.txt" with n=2 becomes "a.b(2).txt". A name
    // without a suffix gets no trailing dot.
    QString name = info.completeBaseName() + QStringLiteral("(%1)").arg(n);
    if (!info.suffix().isEmpty())
        name += u'.' + info.suffix();
    return info.path() + u'/' + name;
}

bool PromptFileKeeper::copyToSession()
{
    // An empty file name (no prompt file chosen) means there is nothing to copy, and this counts
    // as success.
    if (QFileInfo(m_promptFile).fileName().isEmpty() || sameFile(m_promptFile, sessionCopy()))
        return true;
    return copyFile(m_promptFile, sessionCopy());
}

bool PromptFileKeeper::moveToRecord()
{
    const QString name = QFileInfo(m_promptFile).fileName();
    // The session's own copy marks the session as finished, so it is never moved away from the
    // session folder.
    if (m_recordFolder.isEmpty() || name.isEmpty() || sameFile(m_promptFile, sessionCopy()))
        return true;
    const QString target = m_recordFolder + u'/' + name;
    if (sameFile(m_promptFile, target))
        return true;

    // An identical file already there counts as the moved one; a different one is kept.
    QString movedTo;
    // Tries n = 0 (the plain name) up to 9999 and stops once movedTo is set. Example: target
    // exists with other bytes and target(1) is missing, so the copy goes to target(1).
    for (int n = 0; n <= kMaxNumber && movedTo.isEmpty(); ++n) {
        const QString candidate = n == 0 ? target : numbered(target, n);
        if (QFileInfo::exists(candidate)) {
            if (sameBytes(m_promptFile, candidate))
                movedTo = candidate;
            continue;
        }
        if (!copyFile(m_promptFile, candidate))
            return false;
        // The committed file is read back, so the original is removed only when the bytes on disk
        // match it.
        if (!sameBytes(m_promptFile, candidate)) {
            tellCopyFailed(m_promptFile, candidate, QStringLiteral("the copy differs"));
            return false;
        }
        movedTo = candidate;
    }
    if (movedTo.isEmpty()) {
        tellCopyFailed(m_promptFile, target, QStringLiteral("no free name"));
        return false;
    }
    QFile original(m_promptFile);
    // Removal is the last step. Every earlier return leaves the original in the corpus. If removal
    // fails, the copy stays and false is still returned.
    if (!original.remove()) {
        m_prompts.message(QStringLiteral("The prompt file %1 is copied to %2 but could not be "
                                         "removed: %3.[文本文件已复制，但无法删除原文件]")
                              .arg(m_promptFile, movedTo, original.errorString()),
                          {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
        return false;
    }
    return true;
}

bool PromptFileKeeper::copyFile(const QString& from, const QString& to)
{
    // Creates the target's folder first, so a record or session folder that does not exist yet is
    // made on the first copy.
    QDir().mkpath(QFileInfo(to).path());
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        tellCopyFailed(from, to, in.errorString());
        return false;
    }
    // Written beside the target and renamed over it, so an earlier copy survives a failure.
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        tellCopyFailed(from, to, out.errorString());
        return false;
    }
    for (;;) {
        const QByteArray chunk = in.read(kChunk);
        // The read error is tested before the empty check, because a failing read also returns an
        // empty chunk and would otherwise end the copy as if it were complete.
        if (in.error() != QFileDevice::NoError) {
            tellCopyFailed(from, to, in.errorString());
            return false;
        }
        if (chunk.isEmpty())
            break;
        if (out.write(chunk) != chunk.size()) {
            tellCopyFailed(from, to, out.errorString());
            return false;
        }
    }
    if (!out.commit()) {
        tellCopyFailed(from, to, out.errorString());
        return false;
    }
    return true;
}

// The single error box for every copy failure, naming both paths and the reason.
void PromptFileKeeper::tellCopyFailed(const QString& from, const QString& to, const QString& reason)
{
    m_prompts.message(QStringLiteral("The prompt file %1 could not be copied to %2: %3. It stays "
                                     "where it is.[文本文件复制失败，原文件保留]")
                          .arg(from, to, reason),
                      {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Error);
}
