/*
 * Runs the external segmentation tool on a channel file and judges the voice segments it writes to
 * path.vad.2. checkSegmentation finds the tool with toolPath, removes the old segment file, runs
 * the tool with the configured mode under a time limit, then hands what readSegments decoded to
 * judge. In judge, a gap of at least vadMinLength starts a new voice part, and any gap above
 * vadMaxLength fails at once.
 */
#include "VadCheck.h"

#include "PrintfText.h"
#include "RecordConfig.h"
#include "RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

// An empty folder makes toolPath fall back to the executable's folder.
VadCheck::VadCheck(const RecordConfig& parameters) : VadCheck(parameters, QString()) {}

VadCheck::VadCheck(const RecordConfig& parameters, QString toolFolder,
                   std::chrono::milliseconds timeout)
    : m_parameters(parameters), m_toolFolder(std::move(toolFolder)), m_timeout(timeout)
{
}

QString VadCheck::toolPath() const
{
    const QString name = QString::fromLatin1(kToolName);
    const QString folder =
        m_toolFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_toolFolder;
    // With no folder to try, only PATH is searched.
    if (!folder.isEmpty()) {
        const QFileInfo candidate(folder + u'/' + name);
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(name);
}

bool VadCheck::checkSegmentation(const QString& wavePath, QString& message) const
{
    const QString tool = toolPath();
    if (tool.isEmpty())
        return false;
    // A re-take reuses the file name: segments left from the last take must not stand in for a
    // tool run that writes nothing.
    const QString segmentFile = wavePath + QStringLiteral(".vad.2");
    QFile::remove(segmentFile);
    QProcess process;
    // The tool's error output passes through to ours. Its standard output is discarded, so an
    // unread pipe cannot fill up and stall the tool.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(tool, {QStringLiteral("-p"), wavePath, QStringLiteral("-m"),
                         QString::number(m_parameters.vadMode)});
    // -1 waits for the start without limit. A failed start returns false with message unchanged.
    if (!process.waitForStarted(-1))
        return false;
    if (!process.waitForFinished(int(m_timeout.count()))) {
        // After the kill, waiting again reaps the process before process is destroyed.
        process.kill();
        process.waitForFinished(-1);
        const double seconds = double(m_timeout.count()) / 1000.0;
        message = PrintfText::format("%s did not finish within %g s.[语音分段工具未在%g秒内完成]",
                                     kToolName, seconds, seconds);
        return false;
    }

    // A missing segment file gives no segments, so parts is 0 and the part-count rule decides.
    return judge(readSegments(segmentFile), message);
}

VadCheck::Segments VadCheck::readSegments(const QString& path)
{
    QFile file(path);
    if (!RegularFile::openForReading(file))
        return {};
    const QByteArray bytes = RegularFile::readAtMost(file, kMaxSegmentFile);
    // UTF-8 unless a byte-order mark names another encoding; the decoder drops the mark.
    QStringDecoder decoder(
        QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    return parseSegments(decoder(bytes));
}

VadCheck::Segments VadCheck::parseSegments(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList tokens = text.split(space, Qt::SkipEmptyParts);
    Segments segments;
    // Tokens are taken in pairs, and a trailing odd token is ignored. Example: "0.5 1.2 2.0 x"
    // gives the single segment (0.5, 1.2), because the pair "2.0 x" stops the loop.
    for (qsizetype i = 0; i + 1 < tokens.size(); i += 2) {
        bool okStart = false;
        bool okEnd = false;
        const float start = tokens[i].toFloat(&okStart);
        const float end = tokens[i + 1].toFloat(&okEnd);
        if (!okStart || !okEnd)
            break;
        segments.emplace_back(start, end);
    }
    return segments;
}

bool VadCheck::judge(const Segments& segments, QString& message) const
{
    const RecordConfig& p = m_parameters;
    // Example with vadMinLength 0.3 and vadMaxLength 1.0: segments (0,1), (1.2,2) and (2.8,3)
    // leave gaps of 0.2 and 0.8, so parts is 2. A gap of 1.5 would fail before the count is
    // checked.
    int parts = segments.empty() ? 0 : 1;
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const float gap = segments[i].first - segments[i - 1].second;
        if (gap > p.vadMaxLength) {
            message = PrintfText::format("Find a gap of %f sec.(Allow %f sec at most)", double(gap),
                                         double(p.vadMaxLength));
            return false;
        }
        if (gap >= p.vadMinLength)
            ++parts;
    }
    if (parts < p.vadMinCount || parts > p.vadMaxCount) {
        message = PrintfText::format("Find %d parts of voice, should be %d-%d parts.", parts,
                                     p.vadMinCount, p.vadMaxCount);
        return false;
    }
    return true;
}
