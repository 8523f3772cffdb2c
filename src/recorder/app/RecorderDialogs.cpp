#include "RecorderDialogs.h"

#include "ConfigModel.h"
#include "CorpusDownload.h"
#include "IDriverControl.h"
#include "IUserPrompts.h"
#include "OnlineIdentity.h"
#include "PRONOUNCEDLG.h"
#include "PromptDlg.h"
#include "PromptSelection.h"
#include "RecordConfDlg.h"
#include "RecordInfoEditor.h"
#include "RecorderOnline.h"
#include "RecorderPlayback.h"
#include "RecorderSession.h"
#include "RecordingInfo.h"
#include "SettingDlg.h"
#include "SettingsForm.h"
#include "WebEndpoint.h"

bool RecorderDialogs::refusedWhileRecording()
{
    if (!m_s.session.isRecording())
        return false;
    m_s.prompts.message(QStringLiteral("Not available while recording.[录音中不可用]"), {},
                        IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
    return true;
}

void RecorderDialogs::selectPrompt()
{
    // Another session's names must not reach the files of the running take.
    if (refusedWhileRecording())
        return;
    PromptSelection selection(m_s.config.config(), m_s.prompts, m_s.config.paths().programFolder(),
                              m_s.identity.speakerCode);
    CPromptDlg dialog(selection, m_s.languageName, m_s.parent);
    CorpusDownload corpus(WebEndpoint::file(m_s.config.store().deployment()), m_s.prompts,
                          m_s.identity.speakerCode);
    bool downloaded = false;
    dialog.setDownload([&](const QString& code) {
        RecordConfig& config = m_s.config.config();
        corpus.run(code, config, config.scriptPath);
        downloaded = true;
    });
    const bool chosen = dialog.exec() == QDialog::Accepted && dialog.choice();
    // A download brings the project's rate, format and channels: the driver and the view follow
    // them, or every take would be refused for a rate the driver does not run at.
    if (downloaded)
        m_s.session.followConfiguration(QString());
    if (!chosen) {
        m_s.prompts.inform(QStringLiteral("Pormpt Selection Canceled.[放弃文本需求全取消]"));
        return;
    }
    const PromptSelection::Choice& choice = *dialog.choice();
    if (LoginFlow* login = m_s.online.login())
        login->bindAtSelection(choice.speakerCode);
    m_s.info.promptFile = choice.promptFile;
    m_s.info.SES = choice.sessionId;
    m_s.info.SCD = choice.speakerCode;
    // The label describes this session's speaker, not the one recorded before.
    RecordInfoEditor::describe(m_s.config.lists(), m_s.info);
    // Choosing a prompt file (again) opens its session afresh: that is how a finished session is
    // left, and how a session is resumed.
    m_s.session.openSession();
    m_s.online.promptSelected(m_s.info.promptFile, true);
}

void RecorderDialogs::editRecordingInfo()
{
    // Confirming restarts the driver, which must not happen under a running take.
    if (refusedWhileRecording())
        return;
    // Without a web login the recorder is offline: no speaker ID is preset.
    RecordInfoEditor editor(m_s.config, m_s.info, m_s.prompts, m_s.driver.supportedRates());
    CRecordConfDlg dialog(editor, m_s.languageName, m_s.parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_s.session.followConfiguration(QString());
    m_s.online.promptSelected(m_s.info.promptFile, false);
    m_s.configurationChanged();
}

void RecorderDialogs::openSettings()
{
    // The follow-up restarts the driver, which a running take must not see.
    if (refusedWhileRecording())
        return;
    SettingsForm form(m_s.config, m_s.driver, m_s.prompts);
    CSettingDlg dialog(form, m_s.languageName, m_s.parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_s.session.followConfiguration(QStringLiteral("[采样率错误]"));
    m_s.configurationChanged();
}

void RecorderDialogs::downloadPronounce()
{
    if (refusedWhileRecording())
        return;
    CPRONOUNCEDLG dialog(
        PronounceDownload::Request::of(m_s.config.config(), m_s.config.store().deployment()),
        m_s.prompts, m_s.languageName, m_s.parent);
    QObject::connect(&dialog.download(), &PronounceDownload::finished, &dialog,
                     [this] { m_s.playback.reload(); });
    dialog.exec();
    // A download cancelled by closing may have unpacked part of the package.
    m_s.playback.reload();
}
