/*
 * Builds a session folder beside the home with two takes on two channels, one take clipped by an
 * eightfold gain, and an errorList.txt naming three prompts. Of those prompts, A03 has no take and
 * A02 carries markup and a control character. The tests run the CLI's report subcommand and read
 * the HTML with an XML reader. The main test matches each take cell against the check subcommand's
 * JSON for the same files. Other tests cover usage errors, a target that cannot be replaced or is
 * a link, where the error list is found, linked files left out of the page, and a headless browser
 * render.
 */
#include "LineFile.h"
#include "PrintfText.h"
#include "ProgramRun.h"
#include "TestHome.h"
#include "TestWave.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>

namespace {

// 3 s at 48 kHz: quiet noise, a tone, quiet noise; passes the default rules.
std::vector<std::int16_t> goodTake(int gain = 1)
{
    std::vector<std::int16_t> s;
    TestWave::noise(s, 1.0, 100);
    TestWave::tone(s, 1.0, 440, 10000);
    TestWave::noise(s, 1.0, 100, 48000, 5);
    // Gain scales each sample and clamps it to ±32767. With gain 8, the tone's 10000 becomes 80000
    // and is clamped, which clips that take.
    for (std::int16_t& v : s)
        v = std::int16_t(std::clamp(int(v) * gain, -32767, 32767));
    return s;
}

// Holds markup, an ampersand, quotes, a CDATA end and the control character 0x01. All of it must
// reach the page escaped, or parse reports an error.
const QString kHostile = QStringLiteral("<script>alert('x')</script> & \"q\" ]]> \x01 end");

// The report's take rows by (utterance, channel): each cell's text by its class.
using Rows = QMap<QPair<QString, int>, QMap<QString, QString>>;

// What parse pulls out of a report page; parseError stays empty only when the whole page reads as
// well-formed XML.
struct Page
{
    Rows takes;
    QStringList missing;
    QStringList errorTexts; // the text cells of the error-class table
    QString parseError;
};

// Visits start elements only. A tr sets the current row key from data-utterance and data-channel,
// and marks it as a take row when its class starts with "take". That mark holds until the next tr.
// A ul with class missing switches on list mode for its li items. In a take row, every td except
// the wave cell is stored by its class with the text of its children. Outside take rows, a td of
// class text goes to errorTexts.
Page parse(const QByteArray& html)
{
    Page page;
    QXmlStreamReader xml(html);
    QPair<QString, int> row;
    bool inTake = false;
    bool inMissing = false;
    while (!xml.atEnd()) {
        if (!xml.readNext() || !xml.isStartElement())
            continue;
        const QString cls = xml.attributes().value("class").toString();
        if (xml.name() == u"tr") {
            inTake = cls.startsWith("take");
            row = {xml.attributes().value("data-utterance").toString(),
                   xml.attributes().value("data-channel").toInt()};
        } else if (xml.name() == u"ul") {
            inMissing = cls == u"missing";
        } else if (xml.name() == u"li" && inMissing) {
            page.missing.append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (xml.name() == u"td" && inTake && cls != u"wave") {
            page.takes[row][cls] = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.name() == u"td" && cls == u"text") {
            page.errorTexts.append(xml.readElementText());
        }
    }
    if (xml.hasError())
        page.parseError = xml.errorString();
    return page;
}

} // namespace

class ReportCommandTest : public TempFolderTest
{
protected:
    // home and session are sibling folders under the temporary folder, so the results lie outside
    // the home. A02 on channel 0 gets the clipped take, and A03 is listed but never written.
    void SetUp() override
    {
        QDir().mkpath(home());
        for (const char* c : {"/c0", "/c1"})
            QDir().mkpath(session() + c);
        // A02 is clipped on channel 0; A03 has no take.
        const std::vector<std::int16_t> good = goodTake();
        ASSERT_TRUE(TestWave::write(session() + "/c0/V10123A01.wav", TestWave::mono16(good)));
        ASSERT_TRUE(TestWave::write(session() + "/c1/V10123A01.wav", TestWave::mono16(good)));
        ASSERT_TRUE(
            TestWave::write(session() + "/c0/V10123A02.wav", TestWave::mono16(goodTake(8))));
        ASSERT_TRUE(TestWave::write(session() + "/c1/V10123A02.wav", TestWave::mono16(good)));
        ASSERT_TRUE(LineFile::write(session() + "/errorList.txt",
                                    {"[A01]\t<No error>\tReq:one\tAns:one",
                                     "[A02]\t<Typos>\tReq:" + kHostile + "\tAns:two",
                                     "[A03]\t<No error>\tReq:three\tAns:three"}));
    }
    QString home() const { return file("home"); }
    QString session() const { return file("VEHIC1ZH/BLOCK01/SES0123"); }
    // Runs the built CLI with the temporary folder as its working directory.
    ProgramRun cli(const QStringList& arguments)
    {
        return ProgramRun::of(QStringLiteral(QUORVEL_CLI), arguments, folder());
    }
};

TEST_F(ReportCommandTest, PageHoldsTheChecksFiguresMissingTakesAndEscapedTexts)
{
    const ProgramRun r = cli({"report", "--home", home(), session()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString target = session() + "/report.html";
    // The command prints the path of the page it wrote.
    EXPECT_EQ(r.out, target + "\n");
    // Written under another name and renamed: nothing else is left beside it.
    EXPECT_EQ(QDir(session()).entryList(QDir::Files),
              QStringList({"errorList.txt", "report.html"}));

    const QByteArray html = TestWave::read(target);
    const Page page = parse(html);
    ASSERT_TRUE(page.parseError.isEmpty()) << page.parseError.toStdString();
    // Self-contained: nothing to fetch, nothing to run.
    for (const char* outside : {"<script", "src=", "href=", "url(", "@import"})
        EXPECT_FALSE(html.contains(outside)) << outside;
    // There are eight svg elements in all: four waveforms, one per take, plus four plots, one for
    // SNR and one for level on each of the two channels.
    EXPECT_EQ(html.count("<svg") - html.count("class=\"plot\""), 4); // one waveform per take
    EXPECT_EQ(html.count("class=\"plot\""), 4);                      // SNR and level, 2 channels

    EXPECT_EQ(page.missing, QStringList{"A03"});
    QString shown = kHostile;
    // The control character is expected on the page as the replacement character U+FFFD; the rest
    // of the text is unchanged.
    shown.replace(QChar(1), QChar(0xFFFD));
    EXPECT_TRUE(page.errorTexts.contains(shown)) << page.errorTexts.join('|').toStdString();

    const QStringList files = {session() + "/c0/V10123A01.wav", session() + "/c0/V10123A02.wav",
                               session() + "/c1/V10123A01.wav", session() + "/c1/V10123A02.wav"};
    const ProgramRun check = cli(QStringList{"check", "--home", home(), "--json"} + files);
    const QJsonArray results = QJsonDocument::fromJson(check.out.toUtf8()).array();
    ASSERT_EQ(results.size(), 4);
    ASSERT_EQ(page.takes.size(), 4);
    for (qsizetype i = 0; i < results.size(); ++i) {
        const QJsonObject m = results[i].toObject();
        // check returns results in the order of files: c0 A01, c0 A02, c1 A01, c1 A02. So odd i
        // means A02 and i / 2 is the channel. For example, i = 1 gives (A02, 0), the clipped take,
        // and i = 2 gives (A01, 1).
        const QPair<QString, int> key{i % 2 ? "A02" : "A01", int(i / 2)};
        SCOPED_TRACE(files[i].toStdString());
        ASSERT_TRUE(page.takes.contains(key));
        const QMap<QString, QString>& cells = page.takes[key];
        // Each cell is the JSON figure in fixed notation; the duration is converted from
        // milliseconds to seconds with three decimals.
        EXPECT_EQ(cells["duration"], PrintfText::format("%.3f", m["durationMs"].toDouble() / 1000));
        EXPECT_EQ(cells["snr"], PrintfText::format("%.2f", m["snr"].toDouble()));
        EXPECT_EQ(cells["level"], PrintfText::format("%.2f", m["splDb"].toDouble()));
        EXPECT_EQ(cells["clip"], PrintfText::format("%.3f", m["clipShare"].toDouble()));
        EXPECT_EQ(cells["span"], PrintfText::format("%.2f – %.2f", m["speechStart"].toDouble(),
                                                    m["speechEnd"].toDouble()));
        EXPECT_EQ(cells["verdict"], m["verdict"].toString());
    }
    // The clipped take is the one rejected.
    EXPECT_FALSE(results[1].toObject()["accepted"].toBool());
    EXPECT_GT(results[1].toObject()["clipShare"].toDouble(), 0.0);
    EXPECT_TRUE(results[0].toObject()["accepted"].toBool());
    // Only the clipped take's row carries the rejected class.
    EXPECT_EQ(html.count("<tr class=\"take rejected\""), 1);
}

TEST_F(ReportCommandTest, UsageAndFailures)
{
    // Missing session, missing home, unknown option, two sessions, a session that does not exist
    // and a home that does not exist: each exits with 2, writes to stderr and leaves no page.
    for (const QStringList& usage : {QStringList{"report"}, QStringList{"report", "--home", home()},
                                     QStringList{"report", "--bogus", session()},
                                     QStringList{"report", "--home", home(), session(), session()},
                                     QStringList{"report", "--home", home(), file("nowhere")},
                                     QStringList{"report", "--home", file("nowhere"), session()}}) {
        const ProgramRun r = cli(usage);
        EXPECT_EQ(r.exitCode, 2) << usage.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_FALSE(QFile::exists(session() + "/report.html"));
    }
    // A page that cannot be put in place fails, says so and leaves no temporary file.
    ASSERT_TRUE(QDir().mkpath(session() + "/report.html/inside"));
    const ProgramRun r = cli({"report", "--home", home(), session()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("cannot write")) << r.err.toStdString();
    EXPECT_EQ(QDir(session()).entryList(QDir::Files), QStringList{"errorList.txt"});

    // A link in its place is not followed.
    ASSERT_TRUE(QDir(session() + "/report.html").removeRecursively());
    ASSERT_TRUE(LineFile::write(file("elsewhere.txt"), {"kept"}));
    // report.html is a link to a file outside the session; the run must fail and leave that file's
    // content as it was.
    ASSERT_TRUE(QFile::link(file("elsewhere.txt"), session() + "/report.html"));
    EXPECT_EQ(cli({"report", "--home", home(), session()}).exitCode, 1);
    EXPECT_EQ(LineFile::read(file("elsewhere.txt")).value_or(QStringList()), QStringList{"kept"});
}

TEST_F(ReportCommandTest, ErrorListUnderTheProgramFolderWhenResultsLieElsewhere)
{
    const QString elsewhere = home() + "/VEHIC1ZH/BLOCK01/SES0123";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // With no error list beside the session, the one under the home's matching
    // VEHIC1ZH/BLOCK01/SES0123 path is used, so A03 is still reported missing.
    ASSERT_TRUE(QFile::rename(session() + "/errorList.txt", elsewhere + "/errorList.txt"));
    ASSERT_EQ(cli({"report", "--home", home(), session()}).exitCode, 0);
    EXPECT_EQ(parse(TestWave::read(session() + "/report.html")).missing, QStringList{"A03"});

    // Without any error list the page says the prompt list is unknown.
    ASSERT_TRUE(QFile::remove(elsewhere + "/errorList.txt"));
    ASSERT_EQ(cli({"report", "--home", home(), session()}).exitCode, 0);
    const QByteArray html = TestWave::read(session() + "/report.html");
    EXPECT_TRUE(parse(html).missing.isEmpty());
    EXPECT_TRUE(html.contains("No errorList.txt")) << html.toStdString();
}

// Measuring writes beside each take: nothing is written through a linked channel folder, take
// or measure file.
TEST_F(ReportCommandTest, LinkedChannelFoldersAndMeasureFilesAreLeftOut)
{
    // Three links point outside: a whole channel folder c3, a take A04 on channel 1, and the .snr
    // file of the real A02 take on channel 1.
    const QString outside = file("outside");
    QDir().mkpath(outside + "/c3");
    ASSERT_TRUE(TestWave::write(outside + "/c3/V10123A01.wav", TestWave::mono16(goodTake())));
    ASSERT_TRUE(TestWave::write(outside + "/A01.wav", TestWave::mono16(goodTake())));
    ASSERT_TRUE(LineFile::write(outside + "/victim.txt", {"kept"}));
    ASSERT_TRUE(QFile::link(outside + "/c3", session() + "/c3"));
    ASSERT_TRUE(QFile::link(outside + "/A01.wav", session() + "/c1/V10123A04.wav"));
    ASSERT_TRUE(QFile::link(outside + "/victim.txt", session() + "/c1/V10123A02.wav.snr"));
    // Names and sizes of the files outside; an unchanged listing means nothing was written through
    // the links.
    const auto listing = [&] {
        QStringList out;
        for (const QFileInfo& i : QDir(outside).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
            out.append(i.fileName() + ' ' + QString::number(i.size()));
        for (const QFileInfo& i : QDir(outside + "/c3").entryInfoList(QDir::Files))
            out.append("c3/" + i.fileName() + ' ' + QString::number(i.size()));
        return out;
    };
    const QStringList before = listing();

    const ProgramRun run = cli({"report", "--home", home(), session()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(listing(), before);
    QFile page(session() + "/report.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const Page p = parse(page.readAll());
    EXPECT_TRUE(p.takes.contains({"A01", 1}));
    // Even the real A02 take on channel 1 is left out, because its measure file is a link.
    for (const QPair<QString, int>& left : {QPair<QString, int>{"A01", 3}, {"A04", 1}, {"A02", 1}})
        EXPECT_FALSE(p.takes.contains(left)) << left.first.toStdString() << left.second;
}

TEST_F(ReportCommandTest, BrowserRendersThePageWithoutConsoleMessages)
{
    // The test is skipped rather than failed when no chromium is on the path.
    const QString browser = QStandardPaths::findExecutable("chromium");
    if (browser.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    ASSERT_EQ(cli({"report", "--home", home(), session()}).exitCode, 0);
    // The picture stays in the build's screenshots folder for a reviewer.
    QDir().mkpath(QStringLiteral(QUORVEL_SCREENSHOTS));
    const QString png = QStringLiteral(QUORVEL_SCREENSHOTS "/session-report.png");
    QFile::remove(png);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME and the profile point into the temporary folder, so the browser reads and writes no
    // user settings.
    environment.insert("HOME", file("browser-home"));
    // No name resolves: the page must need nothing beyond its own file.
    const ProgramRun r = ProgramRun::of(
        browser,
        {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--user-data-dir=" + file("browser-profile"), "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--disable-extensions",
         "--host-resolver-rules=MAP * ~NOTFOUND", "--enable-logging=stderr", "--v=0",
         "--window-size=1200,1600", "--screenshot=" + png,
         QUrl::fromLocalFile(session() + "/report.html").toString()},
        folder(), environment);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // With logging to stderr, page console messages show up in stderr marked ":CONSOLE"; none may
    // appear.
    EXPECT_FALSE(r.err.contains(":CONSOLE")) << r.err.toStdString();
    const QByteArray picture = TestWave::read(png);
    ASSERT_GT(picture.size(), 24);
    EXPECT_TRUE(picture.startsWith("\x89PNG\r\n\x1a\n"));
    // IHDR: width and height as asked.
    EXPECT_EQ(qFromBigEndian<quint32>(picture.constData() + 16), 1200u);
    EXPECT_EQ(qFromBigEndian<quint32>(picture.constData() + 20), 1600u);
}
