/*
 * Builds a session's HTML quality report. load reads the error list's utterances and every take
 * file of each channel folder. For each take it asks the caller's measure function for JSON
 * measures and reads a waveform envelope, then sorts the takes into prompt-list order. html
 * renders a summary, a take table with a waveform picture per take, per-channel SNR and level
 * plots, and the missing utterances and error classes, escaping all file-derived text. write saves
 * that page.
 */
#include "SessionReport.h"

#include "LineFile.h"
#include "MeasureFile.h"
#include "PrintfText.h"
#include "PromptScript.h"
#include "TakeNames.h"
#include "WaveBlockReader.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonValue>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <limits>
#include <span>
#include <tuple>

namespace {

const QString kErrorListName = QStringLiteral("errorList.txt");
const QString kSessionPrefix = QStringLiteral("SES");
// Shown in a cell whose measure is absent or not a number.
const QString kNone = QStringLiteral("–");

// Picture sizes in CSS pixels.
constexpr int kWaveHeight = 40;
constexpr int kPlotWidth = 600;
constexpr int kPlotHeight = 150;
// The left margin leaves room for the value labels at the top and bottom of the y axis.
constexpr int kPlotMargin = 40;

// The character set XML 1.0 allows in a document; escaped replaces any other code point, such as
// U+0001, with U+FFFD.
bool xmlAllowed(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Example: durationMs 2345 with "%.3f" and scale 0.001 gives "2.345". A missing or non-numeric key
// gives kNone.
QString number(const QJsonObject& m, const char* key, const char* format, double scale = 1)
{
    const QJsonValue v = m.value(QLatin1String(key));
    return v.isDouble() ? PrintfText::format(format, v.toDouble() * scale) : kNone;
}

QString speechSpan(const QJsonObject& m)
{
    const double start = m.value(QLatin1String("speechStart")).toDouble(-1);
    const double end = m.value(QLatin1String("speechEnd")).toDouble(-1);
    if (start < 0 || end < 0)
        return kNone;
    return PrintfText::format("%.2f", start) + QStringLiteral(" – ") +
           PrintfText::format("%.2f", end);
}

QString waveSvg(const std::vector<std::pair<std::int16_t, std::int16_t>>& envelope)
{
    const int width = SessionReport::kEnvelopePoints;
    QString svg = PrintfText::format("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"wave\" "
                                     "width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">",
                                     width, kWaveHeight, width, kWaveHeight);
    svg += PrintfText::format("<line x1=\"0\" y1=\"%d\" x2=\"%d\" y2=\"%d\" class=\"axis\"/>",
                              kWaveHeight / 2, width, kWaveHeight / 2);
    if (!envelope.empty()) {
        // One vertical stroke per column, from its lowest to its highest sample.
        const double scale = double(kWaveHeight) / 65536.0;
        QString d;
        for (std::size_t x = 0; x < envelope.size(); ++x) {
            const double top = kWaveHeight / 2.0 - double(envelope[x].second) * scale;
            // The extra half pixel keeps a column whose lowest and highest samples are equal
            // visible as a short stroke.
            const double bottom = kWaveHeight / 2.0 - double(envelope[x].first) * scale + 0.5;
            // The .5 offset puts each 1-pixel stroke in the middle of its column, so it fills
            // exactly one pixel.
            d += PrintfText::format("M%zu.5 %.1fV%.1f", x, top, bottom);
        }
        svg += QStringLiteral("<path class=\"envelope\" d=\"") + d + QStringLiteral("\"/>");
    }
    return svg + QStringLiteral("</svg>");
}

// The lowest and highest sample of each column of a take whose samples arrive in blocks: column
// c of C holds the samples [c N / C, (c + 1) N / C).
class EnvelopeColumns
{
public:
    // The number of columns is capped at the sample count, so every column holds at least one
    // sample; zero samples or points <= 0 give no columns. Example: 1000 samples in 300 columns
    // gives column 0 [0, 3), column 1 [3, 6) and column 2 [6, 10).
    EnvelopeColumns(std::size_t sampleCount, int points)
        : m_count(sampleCount),
          m_columns(points > 0 ? std::min(sampleCount, std::size_t(points)) : 0)
    {
        m_out.reserve(m_columns);
    }

    void add(std::span<const std::int16_t> samples)
    {
        // Samples beyond the stated count are ignored once all columns are out.
        while (!samples.empty() && m_out.size() < m_columns) {
            const std::size_t column = m_out.size();
            const std::size_t end = (column + 1) * m_count / m_columns;
            // A column is never empty and m_position stays below its end, so take is at least 1
            // and minmax_element always has a range.
            const std::size_t take = std::min(samples.size(), end - m_position);
            const auto [low, high] = std::minmax_element(samples.begin(), samples.begin() + take);
            // The first piece of a column starts its low and high; later pieces of the same
            // column, split across blocks, only widen them.
            if (m_position == column * m_count / m_columns) {
                m_low = *low;
                m_high = *high;
            } else {
                m_low = std::min(m_low, *low);
                m_high = std::max(m_high, *high);
            }
            m_position += take;
            samples = samples.subspan(take);
            // A column is emitted only when its last sample has arrived. If fewer samples come
            // than the constructor was told, the trailing columns are left out.
            if (m_position == end)
                m_out.emplace_back(m_low, m_high);
        }
    }

    std::vector<std::pair<std::int16_t, std::int16_t>> take() { return std::move(m_out); }

private:
    std::size_t m_count;
    std::size_t m_columns;
    std::size_t m_position = 0;
    std::int16_t m_low = 0;
    std::int16_t m_high = 0;
    std::vector<std::pair<std::int16_t, std::int16_t>> m_out;
};

// The envelope of a take file, read in blocks; none when it cannot be read.
std::vector<std::pair<std::int16_t, std::int16_t>> envelopeOfFile(const QString& path)
{
    // The reader's message is not used: an unreadable take simply gets no envelope.
    WaveBlockReader reader;
    QString message;
    if (!reader.open(path, message))
        return {};
    EnvelopeColumns columns(reader.frameCount(), SessionReport::kEnvelopePoints);
    for (auto block = reader.next(); !block.empty(); block = reader.next())
        columns.add(block);
    return columns.take();
}

// index is the take's position among its channel's takes, so a take without this measure still
// leaves its gap on the x axis.
struct PlotPoint
{
    int index = 0;
    double value = 0;
    bool accepted = false;
    QString utterance;
};

// Draws one measure series of a channel as a line with dots, scaled to the series' own range.
// count is the channel's take count and spreads the x positions.
QString plotSvg(const QString& title, const char* unit, const std::vector<PlotPoint>& points,
                int count)
{
    QString svg = PrintfText::format("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\" "
                                     "width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">",
                                     kPlotWidth, kPlotHeight, kPlotWidth, kPlotHeight);
    svg += QStringLiteral("<text x=\"4\" y=\"14\">") + SessionReport::escaped(title) +
           QStringLiteral("</text>");
    const int left = kPlotMargin;
    const int right = kPlotWidth - 10;
    const int top = 22;
    const int bottom = kPlotHeight - 20;
    svg +=
        PrintfText::format("<path class=\"axis\" d=\"M%d %dV%dH%d\"/>", left, top, bottom, right);
    // Even with no values, the axes and title are drawn so both plots keep the same size.
    if (points.empty())
        return svg + QStringLiteral("<text x=\"60\" y=\"80\">No measures[无测量值]</text></svg>");
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const PlotPoint& p : points) {
        low = std::min(low, p.value);
        high = std::max(high, p.value);
    }
    // A range under 1 is widened so y never divides by zero. Example: all values 20 span 19.5 to
    // 20.5, and the points sit at mid height.
    if (high - low < 1) {
        low -= 0.5;
        high += 0.5;
    }
    // Example: count 5, index 2 gives 40 + 550 × 2 / 4 = 315. A lone take is drawn at the middle,
    // (40 + 590) / 2 = 315.
    const auto x = [&](int index) {
        return count > 1 ? left + double(right - left) * index / (count - 1) : (left + right) / 2.0;
    };
    const auto y = [&](double v) {
        // high maps to top (22) and low to bottom (130); SVG y grows downward.
        return bottom - double(bottom - top) * (v - low) / (high - low);
    };
    svg +=
        PrintfText::format("<text x=\"2\" y=\"%d\">%.1f</text><text x=\"2\" y=\"%d\">%.1f</text>",
                           top + 4, high, bottom, low);
    svg +=
        PrintfText::format("<text x=\"%d\" y=\"%d\">%s</text>", right - 30, kPlotHeight - 4, unit);
    QString line;
    for (const PlotPoint& p : points)
        line += PrintfText::format("%.1f,%.1f ", x(p.index), y(p.value));
    svg += QStringLiteral("<polyline class=\"series\" points=\"") + line.trimmed() +
           QStringLiteral("\"/>");
    for (const PlotPoint& p : points) {
        // Each dot carries a tooltip with the utterance and value; its class picks the colour for
        // accepted or rejected.
        svg += PrintfText::format("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3\" class=\"%s\"><title>",
                                  x(p.index), y(p.value), p.accepted ? "ok" : "rejected");
        svg += SessionReport::escaped(p.utterance) + PrintfText::format(": %.2f", p.value) +
               QStringLiteral("</title></circle>");
    }
    return svg + QStringLiteral("</svg>");
}

// Style for the classes the table rows and SVG pictures use.
const char kStyle[] =
    "body{font-family:sans-serif;margin:1em;color:#222}"
    "table{border-collapse:collapse;margin-bottom:1em}"
    "td,th{border:1px solid #ccc;padding:2px 6px;text-align:right;vertical-align:middle}"
    "td.utterance,td.verdict,td.text,td.class{text-align:left}"
    "td.verdict{white-space:pre-line;min-width:12em}"
    ".plots{display:flex;flex-wrap:wrap;gap:8px}"
    "tr.rejected td.verdict{color:#b00}"
    "svg .axis{stroke:#999;fill:none}"
    "svg .envelope{stroke:#246;stroke-width:1;fill:none}"
    "svg .series{stroke:#246;fill:none}"
    "svg circle.ok{fill:#284}"
    "svg circle.rejected{fill:#c22}"
    "svg text{font-size:11px;fill:#444}";

} // namespace

QString SessionReport::errorListPath(const QString& sessionFolder, const QString& programFolder,
                                     const RecordConfig& config)
{
    // An error list beside the session folder is preferred when it exists.
    const QString beside = sessionFolder + u'/' + kErrorListName;
    const QString name = QFileInfo(sessionFolder).fileName();
    // A folder not named with the session prefix has no id to look up, so the path beside it is
    // returned even if no file is there.
    if (QFileInfo::exists(beside) || !name.startsWith(kSessionPrefix))
        return beside;
    // The session id is the folder name after the prefix; TakeNames maps it to the folder the
    // recorder keeps under programFolder.
    return programFolder + TakeNames::sessionSubPath(config, name.mid(kSessionPrefix.size())) +
           u'/' + kErrorListName;
}

std::optional<SessionReport::Utterance> SessionReport::parseErrorLine(const QString& line)
{
    // The first separators count: a prompt or content text may hold anything, ids and error
    // classes come from the program.
    static const QRegularExpression form(
        QStringLiteral("^\\[(.*?)\\]\\t<(.*?)>\\tReq:(.*?)\\tAns:(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    return Utterance{m.captured(1), m.captured(2), m.captured(3), m.captured(4)};
}

QStringList SessionReport::takeFiles(const QString& channelFolder)
{
    // Measuring writes beside each take: a linked folder, take or measure file could lead those
    // writes anywhere, so they are left out, as packing leaves links out.
    if (QFileInfo(channelFolder).isSymLink())
        return {};
    QStringList names =
        QDir(channelFolder)
            .entryList({QStringLiteral("*.wav")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    // The same files the recorder counts as takes.
    names.removeIf([&](const QString& name) {
        // Searching from position 1 drops any name holding "check" after its first character, e.g.
        // "a_check.wav"; a name that begins with "check" and holds it nowhere else is kept.
        if (name.indexOf(QStringLiteral("check"), 1) > 0)
            return true;
        const QString path = channelFolder + u'/' + name;
        for (const char* suffix : {MeasureFile::kSnr, MeasureFile::kClip, MeasureFile::kLevel,
                                   MeasureFile::kSpeechStart, MeasureFile::kSpeechEnd, ".vad.2"}) {
            // A take is left out when any of its measure files beside it is a link.
            if (QFileInfo(path + QLatin1String(suffix)).isSymLink())
                return true;
        }
        return false;
    });
    return names;
}

QString SessionReport::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Works on code points, so a surrogate pair is tested as one character against the ranges
    // above U+FFFF.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case U'&':
            out += QStringLiteral("&amp;");
            break;
        case U'<':
            out += QStringLiteral("&lt;");
            break;
        case U'>':
            out += QStringLiteral("&gt;");
            break;
        case U'"':
            out += QStringLiteral("&quot;");
            break;
        case U'\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            if (xmlAllowed(c))
                out += QString::fromUcs4(&c, 1);
            else
                out += QChar(0xFFFD);
        }
    }
    return out;
}

std::vector<std::pair<std::int16_t, std::int16_t>>
SessionReport::envelope(const std::vector<std::int16_t>& samples, int points)
{
    // The whole vector goes in as one block, giving the same columns the file reader builds block
    // by block.
    EnvelopeColumns columns(samples.size(), points);
    columns.add(samples);
    return columns.take();
}

void SessionReport::load(const QString& sessionFolder, const QString& errorListFile,
                         const Measure& measure)
{
    m_sessionFolder = sessionFolder;
    const QString name = QFileInfo(sessionFolder).fileName();
    // Empty when the folder lacks the prefix; it builds the file-name prefix that is stripped from
    // take names below.
    m_sessionId = name.startsWith(kSessionPrefix) ? name.mid(kSessionPrefix.size()) : QString();
    m_utterances.clear();
    m_takes.clear();

    // No value means the error list could not be read, and the report then says the prompt list is
    // unknown.
    const std::optional<QStringList> lines = LineFile::read(errorListFile);
    m_hasErrorList = lines.has_value();
    QMap<QString, int> order;
    for (const QString& line : lines.value_or(QStringList())) {
        std::optional<Utterance> u = parseErrorLine(line);
        // Lines that do not parse are skipped. For a repeated id only the first line counts, and
        // its position sets the take order.
        if (u && !order.contains(u->id)) {
            order.insert(u->id, int(m_utterances.size()));
            m_utterances.push_back(std::move(*u));
        }
    }

    const QString prefix = TakeNames::filePrefix(m_sessionId);
    for (int channel = 0; channel < kChannels; ++channel) {
        const QDir folder(sessionFolder + PrintfText::format("/c%d", channel));
        for (const QString& fileName : takeFiles(folder.path())) {
            Take take;
            take.channel = channel;
            take.fileName = fileName;
            // The utterance id is the file name without the session prefix (when present) and
            // without its last four characters, the ".wav" the filter matched.
            take.utteranceId = fileName;
            if (take.utteranceId.startsWith(prefix))
                take.utteranceId.remove(0, prefix.size());
            take.utteranceId.chop(4);
            const QString path = folder.filePath(fileName);
            // The measure callback runs once per take, channel by channel in name order, before
            // the takes are sorted.
            take.measures = measure(path);
            take.envelope = envelopeOfFile(path);
            m_takes.push_back(std::move(take));
        }
    }
    // Session order: the prompt list's, then takes it does not name; channel by channel.
    const auto rank = [&](const Take& t) {
        return std::tuple(order.value(t.utteranceId, int(m_utterances.size())), t.utteranceId,
                          t.channel);
    };
    std::stable_sort(m_takes.begin(), m_takes.end(),
                     [&](const Take& a, const Take& b) { return rank(a) < rank(b); });
}

// In list order, the utterances that have no take on any channel.
QStringList SessionReport::missing() const
{
    QStringList out;
    for (const Utterance& u : m_utterances) {
        if (std::none_of(m_takes.begin(), m_takes.end(),
                         [&](const Take& t) { return t.utteranceId == u.id; }))
            out.append(u.id);
    }
    return out;
}

QString SessionReport::takeTable() const
{
    QString out = QStringLiteral(
        "<h2>Takes[录音]</h2>\n<table class=\"takes\"><thead><tr><th>Utterance[语句]</th>"
        "<th>Channel[通道]</th><th>Duration s[时长]</th><th>SNR dB[信噪比]</th>"
        "<th>Level dB[电平]</th><th>Clip %[削波]</th><th>Speech s[语音段]</th>"
        "<th>Verdict[结论]</th><th>Waveform[波形]</th></tr></thead><tbody>\n");
    for (const Take& t : m_takes) {
        const QJsonObject& m = t.measures;
        // A missing or non-boolean "accepted" reads as false, so the row is marked rejected.
        const bool accepted = m.value(QLatin1String("accepted")).toBool();
        out += QStringLiteral("<tr class=\"take ") +
               (accepted ? QStringLiteral("accepted") : QStringLiteral("rejected")) +
               QStringLiteral("\" data-utterance=\"") + escaped(t.utteranceId) +
               PrintfText::format("\" data-channel=\"%d\">", t.channel);
        out += QStringLiteral("<td class=\"utterance\" title=\"") + escaped(t.fileName) +
               QStringLiteral("\">") + escaped(t.utteranceId) + QStringLiteral("</td>");
        out += PrintfText::format("<td class=\"channel\">CH%d</td>", t.channel);
        out += QStringLiteral("<td class=\"duration\">") + number(m, "durationMs", "%.3f", 0.001) +
               QStringLiteral("</td>");
        out += QStringLiteral("<td class=\"snr\">") + number(m, "snr", "%.2f") +
               QStringLiteral("</td>");
        out += QStringLiteral("<td class=\"level\">") + number(m, "splDb", "%.2f") +
               QStringLiteral("</td>");
        out += QStringLiteral("<td class=\"clip\">") + number(m, "clipShare", "%.3f") +
               QStringLiteral("</td>");
        out += QStringLiteral("<td class=\"span\">") + speechSpan(m) + QStringLiteral("</td>");
        out += QStringLiteral("<td class=\"verdict\">") +
               escaped(m.value(QLatin1String("verdict")).toString()) + QStringLiteral("</td>");
        out += QStringLiteral("<td class=\"wave\">") + waveSvg(t.envelope) +
               QStringLiteral("</td></tr>\n");
    }
    // The span of 9 matches the nine header columns.
    if (m_takes.empty())
        out += QStringLiteral("<tr><td colspan=\"9\">No takes[无录音]</td></tr>\n");
    return out + QStringLiteral("</tbody></table>\n");
}

QString SessionReport::channelPlots() const
{
    QString out = QStringLiteral("<h2>Channels over the session[各通道趋势]</h2>\n");
    for (int channel = 0; channel < kChannels; ++channel) {
        std::vector<PlotPoint> snr;
        std::vector<PlotPoint> level;
        // Counts every take of the channel, with or without values, so both plots share the same x
        // positions.
        int count = 0;
        for (const Take& t : m_takes) {
            if (t.channel != channel)
                continue;
            const bool accepted = t.measures.value(QLatin1String("accepted")).toBool();
            const QJsonValue s = t.measures.value(QLatin1String("snr"));
            const QJsonValue l = t.measures.value(QLatin1String("splDb"));
            if (s.isDouble())
                snr.push_back({count, s.toDouble(), accepted, t.utteranceId});
            if (l.isDouble())
                level.push_back({count, l.toDouble(), accepted, t.utteranceId});
            ++count;
        }
        // Channels without takes get no heading and no plots.
        if (count == 0)
            continue;
        out += PrintfText::format("<h3>CH%d</h3>\n<div class=\"plots\">", channel);
        out += plotSvg(PrintfText::format("CH%d SNR[信噪比]", channel), "dB", snr, count);
        out += plotSvg(PrintfText::format("CH%d level[电平]", channel), "dB", level, count);
        out += QStringLiteral("</div>\n");
    }
    return out;
}

QString SessionReport::missingAndErrors() const
{
    QString out = QStringLiteral("<h2>Missing utterances[缺失语句]</h2>\n");
    // Without a list there is nothing to compare against, so the missing utterances and both error
    // tables are left out.
    if (!m_hasErrorList)
        return out + QStringLiteral("<p class=\"missing\">No errorList.txt: the prompt list is "
                                    "unknown.[没有errorList.txt，语句列表未知]</p>\n");
    const QStringList absent = missing();
    if (absent.isEmpty()) {
        out += QStringLiteral("<p class=\"missing\">None[无]</p>\n");
    } else {
        out += QStringLiteral("<ul class=\"missing\">");
        for (const QString& id : absent)
            out += QStringLiteral("<li>") + escaped(id) + QStringLiteral("</li>");
        out += QStringLiteral("</ul>\n");
    }

    out += QStringLiteral("<h2>Error classes[错误类别]</h2>\n<table class=\"classes\"><thead><tr>"
                          "<th>Class[类别]</th><th>Utterances[语句数]</th></tr></thead><tbody>");
    // QMap orders the classes by name; the count includes the no-error class.
    QMap<QString, int> counts;
    for (const Utterance& u : m_utterances)
        ++counts[u.errorClass];
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out += QStringLiteral("<tr><td class=\"class\">") + escaped(it.key()) +
               PrintfText::format("</td><td>%d</td></tr>", it.value());
    out += QStringLiteral("</tbody></table>\n<table class=\"errors\"><thead><tr><th>Utterance[语句]"
                          "</th><th>Class[类别]</th><th>Prompt[提示]</th><th>Content[内容]</th>"
                          "</tr></thead><tbody>");
    for (const Utterance& u : m_utterances) {
        // Utterances of the no-error class, in any letter case, are left out of the detailed table
        // only.
        if (u.errorClass.compare(PromptScript::kNoError, Qt::CaseInsensitive) == 0)
            continue;
        out += QStringLiteral("<tr><td class=\"utterance\">") + escaped(u.id) +
               QStringLiteral("</td><td class=\"class\">") + escaped(u.errorClass) +
               QStringLiteral("</td><td class=\"text\">") + escaped(u.prompt) +
               QStringLiteral("</td><td class=\"text\">") + escaped(u.content) +
               QStringLiteral("</td></tr>");
    }
    return out + QStringLiteral("</tbody></table>\n");
}

QString SessionReport::html() const
{
    const QString title = QStringLiteral("Session report[会话质检报告] ") +
                          escaped(QFileInfo(m_sessionFolder).fileName());
    // The count_if result is a ptrdiff_t, which %td below expects.
    const auto accepted = std::count_if(m_takes.begin(), m_takes.end(), [](const Take& t) {
        return t.measures.value(QLatin1String("accepted")).toBool();
    });
    QString out = QStringLiteral("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                                 "lang=\"en\">\n<head><meta charset=\"utf-8\"/><title>") +
                  title + QStringLiteral("</title><style>") + QLatin1String(kStyle) +
                  QStringLiteral("</style></head>\n<body>\n<h1>") + title +
                  QStringLiteral("</h1>\n<p class=\"summary\">") +
                  escaped(QDir::toNativeSeparators(m_sessionFolder)) +
                  PrintfText::format(": %zu takes[录音], %td accepted[通过], %zu utterances in "
                                     "the list[列表语句], %lld missing[缺失]</p>\n",
                                     m_takes.size(), accepted, m_utterances.size(),
                                     static_cast<long long>(missing().size()));
    out += takeTable() + channelPlots() + missingAndErrors();
    return out + QStringLiteral("</body>\n</html>\n");
}

bool SessionReport::write(const QString& path, QString& error) const
{
    // A link there would have the page written wherever it points.
    if (QFileInfo(path).isSymLink()) {
        error = QStringLiteral("a link is in the way");
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier page in place.
    QSaveFile file(path);
    const QByteArray bytes = html().toUtf8();
    // A short write counts as a failure, as does a failed open or commit; the file's error string
    // becomes the error.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
