#include "FtpDlg.h"
#include "PromptDlg.h"
#include "LineFile.h"
#include "LogCache.h"
#include "RecorderWindow.h"
#include "WaitFor.h"
#include "ScriptedLogin.h"
#include "ServiceSimulator.h"
#include "TestFtpServer.h"
#include "TestHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>

namespace {

// Name and SHA-256 of every entry, read by Python's zipfile (which also checks each CRC), so
// the archive is judged by a reader other than the one that wrote it.
std::map<QString, QByteArray> zipEntries(const QString& archive)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import hashlib, json, sys, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                 "print(json.dumps({i.filename: hashlib.sha256(z.read(i))"
                                 ".hexdigest() for i in z.infolist()}))\n"),
                  archive});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    std::map<QString, QByteArray> out;
    const QJsonObject entries = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        out[it.key()] = it.value().toString().toLatin1();
    return out;
}

// The files a session archive must hold: everything below the folder but the recorder's lock
// and unfinished files.
std::map<QString, QByteArray> folderFiles(const QString& folder)
{
    std::map<QString, QByteArray> out;
    const QDir root(folder);
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        if (it.fileName() == u".session.lock" || path.endsWith(u".part"))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << path.toStdString();
            continue;
        }
        out[root.relativeFilePath(path)] =
            QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    }
    return out;
}

QString opType(const QByteArray& record)
{
    return QJsonDocument::fromJson(record)["logs"][0]["opType"].toString();
}

QString contentOf(const QByteArray& record)
{
    return QJsonDocument::fromJson(record)["logs"][0]["content"].toString();
}

} // namespace

// The online recorder from start-up to server: a speaker logs in against the local services,
// downloads the demo corpus with a vendor code, records its three utterances through the virtual
// driver, and the window's own timers upload the session to an FTP server and deliver the action
// records to the log service.
class RecorderOnlineEndToEndTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        if (!TestFtpServer::available())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        ASSERT_TRUE(sim.running());
        ASSERT_TRUE(QDir().mkpath(file("ftp/up")));
        ASSERT_TRUE(ftp.start(file("ftp")));
        deployment = sim.deployment();
        deployment.ftpHost = QStringLiteral("127.0.0.1");
        deployment.ftpPort = ftp.port();
        deployment.ftpUser = QString::fromLatin1(TestFtpServer::kUser);
        deployment.ftpPass = QString::fromLatin1(TestFtpServer::kPassword);
        deployment.ftpRemoteRoot = QStringLiteral("/up");
        deployment.ftpTls = Deployment::FtpTls::Off;

        QStringList conf(53);
        conf[4] = "Quorvel Virtual Driver";
        conf[7] = "48000"; // the downloaded corpus brings its project's 16000 and two channels
        conf[32] = "4";
        ASSERT_TRUE(QDir().mkpath(folder() + "/home/testSetting"));
        ASSERT_TRUE(LineFile::write(folder() + "/home/testSetting/conf.txt", conf));
    }
    // Runs the event loop (and with it the upload and log timers) until condition holds.
    static bool waitFor(const std::function<bool()>& condition, int ms = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < ms)
            QTest::qWait(50);
        return condition();
    }

    ServiceSimulator sim;
    TestFtpServer ftp;
    Deployment deployment;
};

TEST_F(RecorderOnlineEndToEndTest, SessionIsRecordedUploadedAndLogged)
{
    RecorderWindow recorder(folder() + "/home", deployment);
    recorder.model.config().project_no = "P001";
    recorder.enableUploads();
    ScriptedLogin login;
    login.entries = {{LoginEntry::Button::Login, "P001", "speaker1", "pw1"}};
    ASSERT_TRUE(recorder.open(QStringLiteral("English"), &login));
    CQuorvelDlg& dlg = *recorder.dlg;
    ASSERT_TRUE(recorder.identity.online);
    ASSERT_EQ(recorder.identity.speakerId, "1001");
    ASSERT_TRUE(recorder.capture->driverLoaded())
        << recorder.prompts.texts().join('|').toStdString();
    dlg.show();

    // The prompt dialog: the demo corpus downloaded with its vendor code, its file chosen.
    QTimer::singleShot(0, [] {
        auto* prompt = qobject_cast<CPromptDlg*>(QApplication::activeModalWidget());
        if (!prompt)
            return;
        prompt->findChild<QLineEdit*>("ctl1221")->setText("VENDOR1");
        prompt->findChild<QPushButton*>("download")->click();
        prompt->findChild<QListWidget*>("ctl1220")->setCurrentRow(0);
        prompt->accept();
    });
    dlg.selectPrompt();
    ASSERT_EQ(recorder.info.SES, "0012A") << recorder.prompts.texts().join('|').toStdString();
    ASSERT_EQ(recorder.script.ids(), QStringList({"0012A001", "0012A002", "0012A003"}));
    EXPECT_EQ(recorder.script.currentContent(), QStringLiteral("打开空调"));
    EXPECT_EQ(recorder.capture->driverRate(), 16000) << "the driver follows the project's rate";
    // Short takes without the checks of their sound, which the offline session test covers.
    recorder.model.config().tailSilence = 0;
    dlg.findChild<QCheckBox*>("ctl1182")->setChecked(false);
    QWidget* content = dlg.findChild<QWidget*>("ctl1047");
    for (const char* id : {"0012A001", "0012A002", "0012A003"}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(recorder.script.currentId(), id);
        QTest::keyClick(content, Qt::Key_Space);
        ASSERT_TRUE(dlg.controller().isRecording());
        ASSERT_TRUE(waitFor([&] { return dlg.controller().elapsedMs() >= 300; }));
        QTest::keyClick(content, Qt::Key_Space);
        ASSERT_TRUE(waitFor([&] { return !dlg.controller().isRecording(); }));
    }
    EXPECT_EQ(recorder.prompts.texts().constLast(), "This session is finished[这个session录制结束]")
        << recorder.prompts.texts().join('|').toStdString();
    ASSERT_EQ(recorder.uploads->tasks().size(), 1u);
    const CUploadQueue::Task task = recorder.uploads->tasks()[0];
    EXPECT_EQ(task->taskName(), "ZH-SES0012A");

    // The window's timers alone: the upload tick, the "FtpUpload" record and its log pass.
    const auto delivered = [&] {
        QStringList types;
        for (const QByteArray& record : sim.storedLogs())
            types.append(opType(record));
        return types;
    };
    ASSERT_TRUE(waitFor([&] {
        return delivered().contains("FtpUpload") && !dlg.logCache().busy() &&
               dlg.logCache().cacheEmpty();
    })) << task->stateName().toStdString()
        << " " << task->statusText().toStdString() << " " << delivered().join(',').toStdString();
    EXPECT_EQ(task->stateName(), "Finished");

    QStringList types = delivered();
    types.sort();
    EXPECT_EQ(types, QStringList({"FtpUpload", "RecordFinish", "RecordFinish", "RecordFinish",
                                  "RecordFinish", "RecordFinish", "RecordFinish",
                                  "SelectPromptDirect", "SessionFinish"}))
        << "the prompt choice, one record per channel and take, the session and its upload";
    const QString remoteFolder = "/up/P001/audios/";
    for (const QByteArray& record : sim.storedLogs()) {
        const QString text = contentOf(record);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.startsWith("ProjectNumber:P001\nTask:-1\nTaskFile:")) << "online identity";
        EXPECT_TRUE(text.contains("\nSpeakerId:1001\nMonitorID:-1\n"));
        if (opType(record) == u"FtpUpload") {
            EXPECT_TRUE(
                text.contains(QStringLiteral("\nAction:Finished:Finished:ftp://127.0.0.1:%1%2"
                                             "ZH-SES0012A\n")
                                  .arg(ftp.port())
                                  .arg(remoteFolder)));
        }
        EXPECT_FALSE(record.contains("pw1")) << "the password stays in memory";
    }

    const std::map<QString, QByteArray> archive =
        zipEntries(file("ftp") + remoteFolder + "ZH-SES0012A.zip");
    const std::map<QString, QByteArray> session = folderFiles(task->localPath());
    EXPECT_EQ(session.count("c0/V10012A0012A003.wav"), 1u) << "the session folder holds the takes";
    EXPECT_EQ(session.count("prmt0012A.txt"), 1u) << "and its prompt file";
    EXPECT_EQ(archive, session);
}
