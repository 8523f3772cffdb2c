/*
 * Drives CorpusDownload against ServiceSimulator, both directly and through the prompt dialog,
 * whose download button hands the typed code to the callback set with setDownload. The first test
 * checks that the code is percent-encoded in the request, that a success message appears and that
 * the downloaded prompt file shows up in the dialog's list. The second test checks that an empty
 * code, a server error and an unknown code each produce exactly one message through
 * RecordingPrompts.
 */
#include "CorpusDownload.h"
#include "PromptDlg.h"
#include "PromptSelection.h"
#include "RecordConfig.h"
#include "RecordingPrompts.h"
#include "ServiceSimulator.h"
#include "TestHome.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

class CorpusDownloadTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        config.scriptPath = folder() + "/corpus";
        config.project_no = "P001";
    }
    // Each call builds a fresh CorpusDownload that uses the simulator's deployment endpoint,
    // shares the fixture's prompts and uses the user id "1001".
    CorpusDownload download() { return {WebEndpoint::file(sim.deployment()), prompts, "1001"}; }

    ServiceSimulator sim;
    RecordConfig config;
    RecordingPrompts prompts;
};

TEST_F(CorpusDownloadTest, DialogSendsThePercentEncodedCodeAndListsTheNewFiles)
{
    ASSERT_TRUE(sim.running());
    PromptSelection selection(config, prompts, folder(), "1001");
    CPromptDlg dlg(selection, "Chinese");
    CorpusDownload corpus = download();
    // The callback writes into config.scriptPath, which is where the dialog's selection looks for
    // files, so the list can refresh with the new file.
    dlg.setDownload([&](const QString& code) { corpus.run(code, config, config.scriptPath); });
    auto* list = dlg.findChild<QListWidget*>("ctl1220");
    EXPECT_EQ(list->count(), 0);

    // The space becomes %20 and 中 becomes its three UTF-8 bytes %E4%B8%AD, both in the query
    // string and in the JSON body.
    dlg.findChild<QLineEdit*>("ctl1221")->setText(QStringLiteral("V 中"));
    dlg.findChild<QPushButton*>("download")->click();

    // The simulator records every request, and the last one is the download's check call.
    const QJsonObject request = sim.requests().constLast();
    EXPECT_EQ(request["path"].toString(), "/api/AsrFile/CheckProjectInfo?Uid=1001&ProjectNO=P001&"
                                          "PhoneId=Uoej-91837449&Code=V%20%E4%B8%AD");
    EXPECT_TRUE(request["body"].toString().contains("\"Code\":\"V%20%E4%B8%AD\""));
    EXPECT_EQ(prompts.texts(), QStringList{"Download finished .[下载OK] "});
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), config.scriptPath + "/P001/1001/prmt0777A.txt");
}

TEST_F(CorpusDownloadTest, EmptyCodeAndFailuresAreTold)
{
    ASSERT_TRUE(sim.running());
    CorpusDownload corpus = download();
    // An empty code is refused before any request is sent, and the refusal is the first of the
    // three messages.
    EXPECT_FALSE(corpus.run({}, config, config.scriptPath));
    EXPECT_TRUE(sim.requests().isEmpty());

    // The fault hits this path only once, with status 500. The next run therefore reaches the
    // service normally, and the service turns down the unknown code.
    sim.setFaults(QJsonArray{QJsonObject{{"path", "/api/AsrFile/CheckProjectInfo"},
                                         {"kind", "body"},
                                         {"status", 500},
                                         {"body", "oops"},
                                         {"times", 1}}});
    EXPECT_FALSE(corpus.run("VENDOR1", config, config.scriptPath));
    EXPECT_FALSE(corpus.run("NOSUCHCODE", config, config.scriptPath));
    const QStringList texts = prompts.texts();
    // Exactly one message per run, and no success text among them.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], "Please Input Vender Code for Download corpus.[请输入供应商码]");
    EXPECT_EQ(texts[1],
              CorpusDownload::failureText("Retrive Project List Failed\nServer Status Code:500"));
    EXPECT_TRUE(texts[1].startsWith("Download fail.[下载失败] \r\nRetrive Project List Failed"));
    EXPECT_TRUE(texts[1].endsWith("解绑文本即可"));
    // The service refuses an unknown code without a message; it is told as a failure.
    EXPECT_EQ(texts[2], CorpusDownload::failureText(
                            "No corpus file for this vendor code.[该供应商码没有语料文件]\r\n"));
}
