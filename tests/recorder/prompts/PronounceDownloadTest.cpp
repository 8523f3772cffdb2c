/*
 * Exercises PronounceDownload against a local pyftpdlib server. The download fetches
 * projects/<project>/pronounce.zip, unpacks it into the leading-reader folder, and reports status
 * texts, progress percentages and a final outcome through signals, with at most one message
 * through RecordingPrompts. Helpers write and read files, list a tree with sizes for
 * before-and-after comparison, encode index files and build archives with arbitrary entry names
 * through Python. The tests cover a full download followed by an index reload, failures that leave
 * the folder untouched, unsafe entry names, refused project numbers, and the dialog, including
 * closing it mid-transfer.
 */
#include "PRONOUNCEDLG.h"
#include "PronounceDownload.h"
#include "PronounceIndex.h"
#include "PathName.h"
#include "PronounceReload.h"
#include "RecordingPrompts.h"
#include "TestFtpServer.h"
#include "TestHome.h"
#include "ZipArchive.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

using Outcome = PronounceDownload::Outcome;

// The first status every download reports for project P001.
const QString kStart = PronounceDownload::startText("P001");

// Creates missing parent folders first. Returns false if the file cannot be opened or not every
// byte is written.
bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be read gives "<missing>" rather than empty bytes, so it cannot pass for an
// empty file.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file and folder below root with its size, relative to root, sorted.
QStringList listing(const QString& root)
{
    // Folders are listed with size -1, and hidden and system entries are included, so a leftover
    // partial file or archive shows up. Sorting makes the result independent of directory order.
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        lines.append(QDir(root).relativeFilePath(info.filePath()) + u' ' +
                     QString::number(info.isDir() ? -1 : info.size()));
    }
    lines.sort();
    return lines;
}

// _pronounce.txt as the index reads it: UTF-16LE with its mark.
QByteArray indexFile(const QString& lines)
{
    // Writes the FF FE mark, then each UTF-16 code unit low byte first; for example, 'W' (U+0057)
    // becomes 57 00.
    QByteArray bytes("\xFF\xFE");
    for (QChar c : lines) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Builds an archive from NAME=TEXT arguments with the names stored as given.
const char* const kMakeScript = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for arg in sys.argv[2:]:
        name, text = arg.split('=', 1)
        z.writestr(zipfile.ZipInfo(name), text)
)";

} // namespace

// The leading-reader download against pyftpdlib on 127.0.0.1: a package in the project's folder
// of the server, the leading-reader folder of a temporary program folder.
class PronounceDownloadTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        // The whole suite is skipped rather than failed when the Python FTP library is missing.
        if (!TestFtpServer::available())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        ASSERT_TRUE(QDir().mkpath(remoteFolder()));
        ASSERT_TRUE(QDir().mkpath(local()));
    }

    bool startServer(const QStringList& options = {})
    {
        // The server's root is folder()/ftp, so remoteFolder() is /projects/P001 as seen from the
        // server, which matches remoteRoot and projectNo in request().
        return server.start(folder() + "/ftp", options);
    }
    QString remoteFolder() const { return folder() + "/ftp/projects/P001"; }
    QString local() const { return folder() + "/home/pronouce"; }

    // Each call reads the server's current port, so it must come after startServer.
    PronounceDownload::Request request() const
    {
        PronounceDownload::Request r;
        r.ftp.host = "127.0.0.1";
        r.ftp.port = server.port();
        r.ftp.user = TestFtpServer::kUser;
        r.ftp.password = TestFtpServer::kPassword;
        r.remoteRoot = "/projects";
        r.projectNo = "P001";
        r.localFolder = local();
        r.serverText = "127.0.0.1/projects/P001/";
        return r;
    }

    // The package on the server, packed from files given by relative name.
    void putPackage(const QList<std::pair<QString, QByteArray>>& files)
    {
        // The staging folder is cleared first so files from an earlier package don't end up in
        // this one.
        const QString staging = folder() + "/staging";
        QDir(staging).removeRecursively();
        for (const auto& [name, bytes] : files)
            ASSERT_TRUE(write(staging + u'/' + name, bytes));
        CZipArchive zip;
        ASSERT_TRUE(zip.packFolder(remoteFolder() + "/pronounce.zip", staging))
            << zip.errorText().toStdString();
    }
    void putHostilePackage(const QStringList& entries)
    {
        // The package is built by the Python script, so entry names reach the archive unaltered.
        // The run must exit with status 0 or the test stops.
        ASSERT_EQ(QProcess::execute(
                      "/usr/bin/python3",
                      QStringList{"-c", kMakeScript, remoteFolder() + "/pronounce.zip"} + entries),
                  0);
    }

    // One download to its end, with everything it said.
    struct Run
    {
        // Every status text in the order it was emitted.
        QStringList statuses;
        QList<int> percents;
        // Stays Canceled unless finished reports something else.
        Outcome outcome = Outcome::Canceled;
        bool folderChanged = false;
        // Set only by finished; download waits on it.
        bool ended = false;
    };
    // The handlers are connected before start so that no early signal is missed. qWaitFor keeps
    // the event loop running for up to 30 s while waiting for finished, and the download must
    // report that it is no longer running once finished has arrived.
    Run download(PronounceDownload& d, const PronounceDownload::Request& r)
    {
        Run run;
        QObject::connect(&d, &PronounceDownload::statusChanged,
                         [&run](const QString& text) { run.statuses.append(text); });
        QObject::connect(&d, &PronounceDownload::progressChanged,
                         [&run](int percent) { run.percents.append(percent); });
        QObject::connect(&d, &PronounceDownload::finished, [&run](Outcome outcome, bool changed) {
            run.outcome = outcome;
            run.folderChanged = changed;
            run.ended = true;
        });
        EXPECT_TRUE(d.start(r));
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.ended; }, 30000));
        EXPECT_FALSE(d.running());
        return run;
    }

    TestFtpServer server;
    RecordingPrompts prompts;
};

TEST_F(PronounceDownloadTest, UnpacksThePackageOverTheFolderAndTheIndexFollows)
{
    ASSERT_TRUE(startServer());
    // Large enough for several progress steps; noise, so deflate keeps it large.
    QByteArray large(3 << 20, Qt::Uninitialized);
    // A fixed seed makes the noise the same on every run.
    QRandomGenerator random(7);
    for (char& c : large)
        c = char(random.bounded(256));
    // The index names one file at the top level and one in a subfolder, and the recording lookup
    // must find both.
    const QByteArray indexBytes = indexFile("Weather\tweather.wav\r\nRadio\tsub/radio.wav\r\n");
    putPackage(
        {{"_pronounce.txt", indexBytes}, {"weather.wav", "new weather"}, {"sub/radio.wav", large}});
    // weather.wav already exists with other bytes and must be overwritten. kept.wav is not in the
    // package and must survive.
    ASSERT_TRUE(write(local() + "/weather.wav", "old weather"));
    ASSERT_TRUE(write(local() + "/kept.wav", "kept"));
    PronounceIndex index;
    int reloads = 0;
    PronounceReload reload(index, [&reloads] { ++reloads; });
    reload.follow(local(), "P001");
    // Following the folder before it holds an index leaves the index unloaded.
    EXPECT_FALSE(index.loaded());

    PronounceDownload d(prompts);
    // Connected before download's own handlers, so the index reloads as soon as the download
    // finishes.
    QObject::connect(&d, &PronounceDownload::finished, [&reload] { reload.reload(); });
    const Run run = download(d, request());

    EXPECT_EQ(run.outcome, Outcome::Finished);
    EXPECT_TRUE(run.folderChanged);
    // One unzip line per entry, with its rounded share of the three entries: 1/3 is 33% and 2/3 is
    // 67%.
    EXPECT_EQ(run.statuses,
              QStringList({kStart, "找到数据", "开始下载", "开始解压", "解压进度：1/3   (33%)",
                           "解压进度：2/3   (67%)", "解压进度：3/3   (100%)", "结束"}));
    ASSERT_FALSE(run.percents.isEmpty());
    // The transfer reports several steps of its own before the three entry steps, so more than
    // four values must arrive.
    EXPECT_GT(run.percents.size(), 4); // the transfer's steps, then the entries'
    EXPECT_EQ(run.percents.constLast(), 100);
    EXPECT_EQ(prompts.texts(), QStringList{"download and unzip finish."});
    EXPECT_EQ(prompts.shown().value(0).title, "Download");
    // Same names replaced, others kept, the archive gone.
    EXPECT_EQ(read(local() + "/weather.wav"), "new weather");
    EXPECT_EQ(read(local() + "/kept.wav"), "kept");
    EXPECT_EQ(read(local() + "/sub/radio.wav"), large);
    // pronounce.zip is absent from the listing, so the archive was removed after unpacking. The
    // sizes are 4 bytes for "kept" and 11 for "new weather".
    EXPECT_EQ(listing(local()),
              QStringList({QStringLiteral("_pronounce.txt %1").arg(indexBytes.size()), "kept.wav 4",
                           "sub -1", QStringLiteral("sub/radio.wav %1").arg(large.size()),
                           "weather.wav 11"}));
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(index.recordingFor("weather"), local() + "/weather.wav");
    // "RADIO" finds the entry "Radio" because lookups ignore case.
    EXPECT_EQ(index.recordingFor("RADIO"), local() + "/sub/radio.wav");
}

TEST_F(PronounceDownloadTest, FailuresChangeNothingAndAreNeverToldAsSuccess)
{
    struct Case
    {
        const char* name;
        std::function<void(PronounceDownload::Request&)> setUp;
        Outcome outcome;
        QStringList statuses;
        QString message; // the start of the one message shown; none when empty
        QStringList serverOptions = {};
    };
    // Every case starts with an empty project folder on a freshly started server. Its setUp then
    // removes the folder, puts a folder named pronounce.zip there, breaks the password, or writes
    // bytes that are no archive. The last case passes --perm el, so the server lists the file but
    // refuses to send it. Cases with an empty message expect no message at all.
    const Case cases[] = {
        {"archive missing",
         [](auto&) {},
         Outcome::NotFound,
         {kStart, "Not Found pronounce.zip .", "结束"},
         {}},
        {"project folder missing",
         [this](auto&) { QDir(remoteFolder()).removeRecursively(); },
         Outcome::NotFound,
         {kStart, "Not Found pronounce.zip .", "结束"},
         {}},
        {"a folder of that name",
         [this](auto&) { QDir().mkpath(remoteFolder() + "/pronounce.zip"); },
         Outcome::NotFound,
         {kStart, "Not Found pronounce.zip .", "结束"},
         {}},
        {"wrong password",
         [](auto& r) { r.ftp.password = "wrong"; },
         Outcome::LoginFailed,
         {kStart, "结束"},
         "ftp login fail."},
        {"damaged archive",
         [this](auto&) { write(remoteFolder() + "/pronounce.zip", "PK\x03\x04 not really"); },
         Outcome::UnzipFailed,
         {kStart, "找到数据", "开始下载", "开始解压", "结束"},
         "Unzip of pronounce.zip failed.[领读数据解压失败]\nDamaged or not a zip file."},
        {"transfer refused",
         [this](auto&) { write(remoteFolder() + "/pronounce.zip", "PK"); },
         Outcome::DownloadFailed,
         {kStart, "找到数据", "开始下载", "结束"},
         "Download of pronounce.zip failed.[领读数据下载失败]",
         {"--perm", "el"}}, // list, but no retrieving
    };
    // The local folder already holds an index, so each case must leave a non-empty folder exactly
    // as it was.
    ASSERT_TRUE(write(local() + "/_pronounce.txt", indexFile("a\ta.wav\r\n")));
    const QStringList before = listing(local());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server is restarted for each case because the last case needs its own permissions.
        // The remote folder is reset before setUp, so a case that removes it keeps it removed.
        ASSERT_TRUE(startServer(c.serverOptions));
        QDir(remoteFolder()).removeRecursively();
        QDir().mkpath(remoteFolder());
        PronounceDownload::Request r = request();
        c.setUp(r);
        // Messages are cleared so that only this case's message is counted.
        prompts.clear();
        PronounceDownload d(prompts);
        const Run run = download(d, r);
        EXPECT_EQ(run.outcome, c.outcome);
        EXPECT_FALSE(run.folderChanged);
        EXPECT_EQ(run.statuses, c.statuses);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'|').toStdString();
        } else {
            ASSERT_EQ(prompts.texts().size(), 1);
            EXPECT_TRUE(prompts.texts()[0].startsWith(c.message))
                << prompts.texts()[0].toStdString();
            EXPECT_EQ(prompts.shown()[0].title, "Download");
        }
        EXPECT_EQ(listing(local()), before);
    }
}

TEST_F(PronounceDownloadTest, HostileEntriesWriteNothingOutsideTheFolder)
{
    // An absolute path in the home folder, next to the leading-reader folder rather than inside
    // it.
    const QString outside = folder() + "/home/abs-evil.txt";
    // The entry names climb out directly, climb out from a subfolder, climb out with a backslash,
    // or give an absolute path.
    const QStringList entries = {"../evil.txt=x", "sub/../../evil.txt=x", "..\\evil.txt=x",
                                 outside + "=x"};
    ASSERT_TRUE(startServer());
    for (const QString& entry : entries) {
        // Only the part before '=' is the entry name, matching how the script splits its
        // arguments.
        const QString name = entry.section(u'=', 0, 0);
        SCOPED_TRACE(name.toStdString());
        // fine.wav comes first, so the check below also covers removing an entry that was unpacked
        // before the refused one.
        putHostilePackage({"fine.wav=fine", entry});
        // The listing covers the whole temporary folder, the server's files included, so a file
        // written anywhere above the leading-reader folder would show up.
        const QStringList before = listing(folder());
        prompts.clear();
        PronounceDownload d(prompts);
        const Run run = download(d, request());
        EXPECT_EQ(run.outcome, Outcome::UnzipFailed);
        ASSERT_EQ(prompts.texts().size(), 1);
        // The one message names the refused entry through CZipArchive's own text.
        EXPECT_EQ(prompts.texts()[0], "Unzip of pronounce.zip failed.[领读数据解压失败]\n" +
                                          CZipArchive::unsafeNameText(name));
        // Nothing beside the folder or above it, and the plain entry before the hostile one is
        // taken back too.
        EXPECT_EQ(listing(folder()), before);
        EXPECT_FALSE(QFileInfo::exists(outside));
        // Removed so that a stray fine.wav cannot carry over into the next round.
        QFile::remove(local() + "/fine.wav");
    }
}

TEST_F(PronounceDownloadTest, AProjectNumberThatIsNoPlainNameIsRefused)
{
    // Each value either contains a path separator or parent step, or is empty or "..". None of
    // these reaches the server, so no server is started.
    for (const char* project : {"../P001", "P0/01", "", ".."}) {
        SCOPED_TRACE(project);
        PronounceDownload::Request r = request();
        r.projectNo = project;
        prompts.clear();
        PronounceDownload d(prompts);
        // The refusal is immediate: start returns false and nothing is left running.
        EXPECT_FALSE(d.start(r));
        EXPECT_FALSE(d.running());
        EXPECT_EQ(prompts.texts(),
                  QStringList{PathName::refusalText("project number", QString(project))});
    }
}

TEST_F(PronounceDownloadTest, DialogKeepsTheReasonInViewAtTheEnd)
{
    // The project folder exists but holds no archive, so the run ends as not found.
    ASSERT_TRUE(startServer());
    QDir().mkpath(remoteFolder());
    CPRONOUNCEDLG dlg(request(), prompts, "English");
    dlg.show();
    auto* start = dlg.findChild<QPushButton*>("ctl1223");
    start->click();
    // The start button is enabled again only once the run has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return start->isEnabled(); }, 10000));
    // While the download runs the box shows only the current status, but at the end the reason
    // stays visible above the final line.
    EXPECT_EQ(dlg.findChild<QTextEdit*>("ctl1224")->toPlainText(),
              "Not Found pronounce.zip .\n结束");
}

TEST_F(PronounceDownloadTest, DialogShowsTheDownloadAndClosingMidwayLeavesTheFolderAsItWas)
{
    // 4 MB at 400 kB/s: about ten seconds, so the dialog closes while it runs.
    ASSERT_TRUE(startServer({"--send-rate", "400000"}));
    QByteArray large(4 << 20, Qt::Uninitialized);
    QRandomGenerator random(11);
    for (char& c : large)
        c = char(random.bounded(256));
    putPackage({{"_pronounce.txt", indexFile("x\tx.wav\r\n")}, {"x.wav", large}});
    ASSERT_TRUE(write(local() + "/_pronounce.txt", indexFile("a\ta.wav\r\n")));
    ASSERT_TRUE(write(local() + "/a.wav", "old"));
    // The folder is recorded before the run so it can be checked after the dialog closes midway.
    const QStringList before = listing(local());

    auto dlg = std::make_unique<CPRONOUNCEDLG>(request(), prompts, "English");
    dlg->show();
    // The two boxes show the request's server text and the local folder.
    EXPECT_EQ(dlg->findChild<QLineEdit*>("ctl1237")->text(), "127.0.0.1/projects/P001/");
    EXPECT_EQ(dlg->findChild<QLineEdit*>("ctl1238")->text(), local());
    auto* start = dlg->findChild<QPushButton*>("ctl1223");
    auto* progress = dlg->findChild<QProgressBar*>("ctl1236");
    auto* status = dlg->findChild<QTextEdit*>("ctl1224");
    start->click();
    EXPECT_FALSE(start->isEnabled());
    // The box shows the text's line breaks as its own.
    EXPECT_EQ(status->toPlainText(), QString(kStart).replace("\r\n", "\n"));
    // A progress value above zero means the transfer is under way, and at that point the status
    // box shows only "开始下载".
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->value() > 0; }, 10000));
    EXPECT_EQ(status->toPlainText(), "开始下载");
    // The transfer writes to a .part file next to the final name, and the listing below checks
    // that it is gone afterwards.
    EXPECT_TRUE(QFileInfo::exists(local() + "/pronounce.zip.part"));

    QElapsedTimer closing;
    closing.start();
    dlg->findChild<QPushButton*>("exit")->click();
    EXPECT_FALSE(dlg->isVisible());
    // Destroying the dialog must stop the transfer. Closing and destroying must take well under
    // the ten seconds the transfer would need, and must leave the folder as recorded and show no
    // message.
    dlg.reset();
    EXPECT_LT(closing.elapsed(), 5000);
    EXPECT_EQ(listing(local()), before);
    EXPECT_TRUE(prompts.texts().isEmpty());
}
