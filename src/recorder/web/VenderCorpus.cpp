/*
 * Talks to the file service about one speaker's corpus. checkProjectInfo sends the speaker's ids
 * and writes each returned file under the corpus folder, applying recording settings from JSON
 * files on the way; unbindSpeakerCode releases the speaker code. The reply parsers take a WebReply
 * and make no network call of their own. Server file names are checked before any path is built,
 * and files are written as UTF-16LE with a byte-order mark through QSaveFile.
 */
#include "VenderCorpus.h"

#include "NumberRange.h"
#include "NumberText.h"
#include "PathName.h"
#include "PrintfText.h"
#include "RecordConfig.h"
#include "WebExchange.h"
#include "WebJson.h"

#include <QDir>
#include <QSaveFile>

#include <climits>

namespace {

// Also used for unbind replies, with the same wording.
QString statusText(int status)
{
    return PrintfText::format("Retrive Project List Failed\nServer Status Code:%d", status);
}

QString internetText(const QString& error)
{
    return QStringLiteral("Retrive Failed\nInternet Exception:\n") + error;
}

QString errorMessageText(const QByteArray& body)
{
    return PrintfText::format("Retrive Project List Failed\nError Message:%s",
                              qUtf8Printable(QString::fromUtf8(body)));
}

// The text between key and the next closing, or nothing when either is missing.
std::optional<QString> valueAfter(const QString& content, const QString& key,
                                  const QString& closing)
{
    const qsizetype at = content.indexOf(key);
    if (at < 0)
        return std::nullopt;
    const qsizetype begin = at + key.size();
    const qsizetype end = content.indexOf(closing, begin);
    if (end < 0)
        return std::nullopt;
    return content.mid(begin, end - begin);
}

void appendLine(QString& message, const QString& line)
{
    if (!message.isEmpty())
        message += u'\n';
    message += line;
}

} // namespace

CVenderCorpus::CVenderCorpus(WebEndpoint fileService, QString uid, QString projectNo,
                             QString phoneId, QString code)
    : m_endpoint(std::move(fileService)), m_uid(std::move(uid)), m_projectNo(std::move(projectNo)),
      m_phoneId(std::move(phoneId)), m_code(std::move(code))
{
}

// Copies the listed characters and percent-encodes every other UTF-8 byte. For example, a space
// becomes "%20" and "é" becomes "%C3%A9".
QString CVenderCorpus::encodeCode(const QString& code)
{
    static const QByteArray kept("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                 ":/.?_-=&");
    QString out;
    for (const char byte : code.toUtf8()) {
        if (kept.contains(byte))
            out += QLatin1Char(byte);
        else
            out += PrintfText::format("%%%02X", unsigned(static_cast<unsigned char>(byte)));
    }
    return out;
}

// Also refuses names like "C:x", even where PathName::isSafe would accept them.
bool CVenderCorpus::isSafeFileName(const QString& name)
{
    const bool driveLetter = name.size() >= 2 && name[1] == u':' && name[0].isLetter();
    return PathName::isSafe(name) && !driveLetter;
}

QString CVenderCorpus::unsafeNameText(const QString& name)
{
    return PrintfText::format("Unsafe file name from server: %s",
                              qUtf8Printable(PathName::printable(name))) +
           QStringLiteral("[服务器文件名不安全]");
}

// Returns the refusal text, or nothing when the settings were applied.
std::optional<QString> CVenderCorpus::applySettings(const QString& content, RecordConfig& config)
{
    // Applied to a copy: a server's value out of range must not leave half a setting behind.
    RecordConfig next = config;
    const QString closing = QStringLiteral("\",");
    std::optional<QString> refusal;
    // A missing key yields nothing without a refusal. After the first refusal, later keys are
    // skipped. Example: channels "5" is outside 1..4, so config stays as it was.
    const auto number = [&](const char* key, NumberRange range) -> std::optional<double> {
        const auto v =
            valueAfter(content, u'"' + QLatin1String(key) + QStringLiteral("\":\""), closing);
        if (!v || refusal)
            return std::nullopt;
        const std::optional<double> taken = range.take(*v);
        if (!taken)
            refusal = PrintfText::format("The setting %s=%s from the server is out of range.", key,
                                         qUtf8Printable(PathName::printable(*v))) +
                      QStringLiteral("[服务器下发的设置超出范围]");
        return taken;
    };
    if (const auto v = number("samplerate", NumberRange::whole(1, INT_MAX)))
        next.sampleRate = int(*v);
    if (const auto v = number("headsilence", NumberRange::whole(0, RecordConfig::kMaxSilenceMs)))
        next.headSilence = int(*v);
    if (const auto v = number("tailsilence", NumberRange::whole(0, RecordConfig::kMaxSilenceMs)))
        next.tailSilence = int(*v);
    if (const auto v = number("channels", NumberRange::whole(1, 4)))
        next.NCH = NumberText::fromInt(int(*v));
    if (const auto v = number("snr", NumberRange::anyReal()))
        next.splib_snrThreshold = float(*v);
    if (refusal)
        return refusal;
    // The width is 16 unless the file says 24 or 32; the format follows only a width it gives.
    next.SSB = QStringLiteral("16");
    const QString bitKey = QStringLiteral("\"bit_rate\":\"");
    // If the first `",` lies past the value, the text runs longer than 2 characters, and the
    // shorter match up to `"}` is taken. If no `",` follows the key at all, SSB stays "16" and SNB
    // keeps its old value.
    if (auto v = valueAfter(content, bitKey, closing)) {
        if (v->size() > 2) {
            if (const auto shorter = valueAfter(content, bitKey, QStringLiteral("\"}")))
                v = shorter;
        }
        // Any other width, such as "8", falls back to "16".
        next.SSB = *v == u"24" || *v == u"32" ? *v : QStringLiteral("16");
        next.SNB = next.SSB == u"24"   ? QStringLiteral("3, signed")
                   : next.SSB == u"32" ? QStringLiteral("4, signed")
                                       : QStringLiteral("2, signed");
    }
    config = std::move(next);
    return std::nullopt;
}

// The four ids go both in the query string and in the JSON body.
bool CVenderCorpus::checkProjectInfo(QString& message, RecordConfig& config,
                                     const QString& corpusFolder)
{
    const QString path = QStringLiteral("/api/AsrFile/CheckProjectInfo?Uid=") + m_uid +
                         QStringLiteral("&ProjectNO=") + m_projectNo + QStringLiteral("&PhoneId=") +
                         m_phoneId + QStringLiteral("&Code=") + m_code;
    const QByteArray body = WebJson::Body()
                                .add("Uid", m_uid)
                                .add("ProjectNO", m_projectNo)
                                .add("PhoneId", m_phoneId)
                                .add("Code", m_code)
                                .text();
    return checkProjectReply(WebExchange::postJson(m_endpoint, path, body), message, config,
                             corpusFolder);
}

// Returns false on no exchange, a status other than 200, or a missing "result". Returns true
// without writing anything when result is false or there is no "files" array. Otherwise it returns
// true only if no file added a message.
bool CVenderCorpus::checkProjectReply(const WebReply& reply, QString& message, RecordConfig& config,
                                      const QString& corpusFolder)
{
    message.clear();
    m_stored.clear();
    if (reply.failed()) {
        message = internetText(reply.internetError);
        return false;
    }
    if (reply.status != 200) {
        message = statusText(reply.status);
        return false;
    }
    const rapidjson::Document doc = WebJson::parse(reply.body);
    if (!WebJson::has(doc, "result")) {
        message = errorMessageText(reply.body);
        return false;
    }
    const rapidjson::Value* data = WebJson::object(doc, "data");
    const rapidjson::Value* files = data ? WebJson::array(*data, "files") : nullptr;
    if (!WebJson::isTrue(doc, "result") || !files)
        return true;

    // The speaker's folder is built from the project number and the user id: both must be plain
    // names, so that it lies inside the corpus folder.
    QString folder = corpusFolder;
    // Empty parts are skipped; if both are empty, files go straight into corpusFolder.
    for (const QString& part : {config.project_no, m_uid}) {
        if (part.isEmpty())
            continue;
        if (!PathName::isSafe(part)) {
            message = PathName::refusalText(QStringLiteral("corpus folder"), part);
            return false;
        }
        folder += u'/' + part;
    }
    // Entries without a name or content are skipped silently. Unsafe names are reported and
    // skipped, and later files are still processed.
    for (const rapidjson::Value& f : files->GetArray()) {
        const std::optional<QString> name = WebJson::string(f, "fileName");
        const std::optional<QString> content = WebJson::string(f, "content");
        if (!name || !content)
            continue;
        if (!isSafeFileName(*name) || !PathName::staysUnder(folder, folder + u'/' + *name)) {
            appendLine(message, unsafeNameText(*name));
            continue;
        }
        // Any name containing "json" is parsed for settings, which change config before the file
        // is stored. The file is stored even if its settings were refused.
        if (name->contains(u"json")) {
            if (const auto refusal = applySettings(*content, config))
                appendLine(message, *refusal);
        }
        store(folder, *name, *content, message);
    }
    return message.isEmpty();
}

// Example: content "Hi" is written as the bytes FF FE 48 00 69 00 0D 00 0A 00.
bool CVenderCorpus::store(const QString& folder, const QString& name, const QString& content,
                          QString& message)
{
    const QString path = folder + u'/' + name;
    const auto failed = [&] {
        appendLine(message, PrintfText::format("Corpus file write failed: %s",
                                               qUtf8Printable(QDir::toNativeSeparators(path))) +
                                QStringLiteral("[语料文件写入失败]"));
        return false;
    };
    // mkpath also creates any missing parent folders.
    if (!QDir().mkpath(folder))
        return failed();
    QByteArray bytes("\xFF\xFE", 2);
    const QString text = content + QStringLiteral("\r\n");
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    // A complete file or the earlier one: never a half-written prompt list.
    QSaveFile file(path);
    // Without commit, QSaveFile discards its temporary file, so a failed write leaves any existing
    // file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return failed();
    // m_stored, cleared at the start of each reply, lists the paths written for that reply.
    m_stored.append(path);
    return true;
}

int CVenderCorpus::unbindSpeakerCode(QString& message)
{
    const QString path = QStringLiteral("/api/AsrFile/UnbindSpeakerCode?Uid=") + m_uid +
                         QStringLiteral("&ProjectNO=") + m_projectNo;
    const QByteArray body = WebJson::Body().add("Uid", m_uid).add("ProjectNO", m_projectNo).text();
    return unbindReply(WebExchange::postJson(m_endpoint, path, body), message);
}

// Returns -1 when there was no exchange, 0 for a bad status, a missing result or a refusal, and 1
// on success; LoginFlow tests for 1.
int CVenderCorpus::unbindReply(const WebReply& reply, QString& message)
{
    message.clear();
    if (reply.failed()) {
        message = internetText(reply.internetError);
        return -1;
    }
    if (reply.status != 200) {
        message = statusText(reply.status);
        return 0;
    }
    const rapidjson::Document doc = WebJson::parse(reply.body);
    if (!WebJson::has(doc, "result")) {
        message = errorMessageText(reply.body);
        return 0;
    }
    if (WebJson::isTrue(doc, "result")) {
        message = QStringLiteral("解绑成功");
        return 1;
    }
    // A reply without "message" leaves only the failure prefix.
    message =
        QStringLiteral("解绑失败：\r\n") + WebJson::string(doc, "message").value_or(QString());
    return 0;
}
