#include "QuorvelDlg.h"

#include "ActionRecorder.h"
#include "Bilingual.h"
#include "ClientDlg.h"
#include "ConfigModel.h"
#include "CorpusDownload.h"
#include "CrossChannelCheck.h"
#include "Deployment.h"
#include "DialogUnits.h"
#include "FtpDlg.h"
#include "IDriverControl.h"
#include "ITakeCapture.h"
#include "IUserPrompts.h"
#include "LabelValueList.h"
#include "LogCache.h"
#include "LogDlg.h"
#include "LoginFlow.h"
#include "MeasureFile.h"
#include "NumberText.h"
#include "OnlineIdentity.h"
#include "PreciseTime.h"
#include "PrintfText.h"
#include "PRONOUNCEDLG.h"
#include "PronounceBox.h"
#include "PromptDlg.h"
#include "PromptScript.h"
#include "PromptSelection.h"
#include "RecordConfig.h"
#include "SettingDlg.h"
#include "SettingsForm.h"
#include "StopSignals.h"
#include "TakePlayback.h"
#include "WebEndpoint.h"
#include "RecordingInfo.h"
#include "RecordConfDlg.h"
#include "RecordInfoEditor.h"
#include "ReportFlow.h"
#include "SessionReport.h"
#include "TakeNames.h"
#include "UploadQueue.h"
#include "LevelMeterBar.h"
#include "SignalMeasure.h"
#include "Wavemonitor.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QThread>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

namespace {

using Dlu = CQuorvelDlg::Dlu;

const int kRates[] = {8000, 16000, 32000, 44100, 48000, 96000};
// The clip light latches where the quality check's clip count starts: a sample at the extreme
// magnitude, as a share of full scale so that it holds for every sample width.
constexpr double kClipRatio = double(SignalMeasure::kExtreme) / 32767.0;

struct ChannelRow
{
    Dlu box, input, editor, wave;
};

// Full-view positions of the four channel rows, in dialog units (left, top, right, bottom). The
// input lists reach to just before the waveform, so that "I:%d" fits beside the list's arrow.
const ChannelRow kFullRows[4] = {
    {{6, 18, 44, 28}, {18, 29, 47, 72}, {6, 30, 18, 42}, {48, 12, 402, 49}},
    {{6, 60, 44, 70}, {18, 72, 47, 115}, {6, 72, 18, 84}, {48, 54, 402, 91}},
    {{6, 102, 44, 112}, {18, 114, 47, 157}, {6, 114, 18, 126}, {48, 96, 402, 133}},
    {{6, 144, 44, 154}, {18, 156, 47, 199}, {6, 156, 18, 168}, {48, 138, 402, 175}},
};

// The level meter takes the right end of the waveform's rectangle.
Dlu waveArea(const Dlu& r)
{
    return {r.left, r.top, r.right - 10, r.bottom};
}
Dlu meterArea(const Dlu& r)
{
    return {r.right - 8, r.top, r.right, r.bottom};
}

// The closed drop-down of a list whose rectangle includes its open list.
Dlu closedList(const Dlu& r)
{
    return {r.left, r.top, r.right, r.top + 12};
}

} // namespace

int CQuorvelDlg::simplifiedRows(const QString& nch)
{
    return std::clamp(NumberText::toInt(nch), 1, 4);
}

CQuorvelDlg::CQuorvelDlg(Services services, QWidget* parent)
    : QDialog(parent), m_s(services), m_controller({m_s.config, m_s.script, m_s.info, m_s.identity,
                                                    m_s.prompts, *this, m_s.capture, m_s.checks},
                                                   m_s.clock),
      m_pronounceReload(m_pronounce, [this] {
          if (m_contentMarks)
              m_contentMarks->mark();
          m_speaker->markContent();
      })
{
    setObjectName(QStringLiteral("dlg102"));
    setWindowTitle(QStringLiteral("Quorvel"));
    buildControls();
    buildMenu();
    m_takePlayback =
        std::make_unique<TakePlayback>(m_player, m_s.prompts, [this](int channel, double seconds) {
            for (int ch = 0; ch < 4; ++ch)
                m_waves[std::size_t(ch)]->setPlayCursor(ch == channel ? seconds : -1.0);
        });
    for (int ch = 0; ch < 4; ++ch)
        connect(m_waves[std::size_t(ch)], &CWavemonitor::playRequested, this,
                [this, ch] { playTake(ch); });
    m_tick = new QTimer(this);
    m_tick->setInterval(100);
    m_levelCheckEnd = new QTimer(this);
    m_levelCheckEnd->setObjectName(QStringLiteral("levelCheckEnd"));
    m_levelCheckEnd->setSingleShot(true);
    m_levelCheckEnd->setInterval(30000);
    connect(m_levelCheckEnd, &QTimer::timeout, this, [this] {
        m_s.driver.stopLevelCheck();
        m_levelCheckAction->setChecked(false);
    });
    connect(m_tick, &QTimer::timeout, this, &CQuorvelDlg::recordingTick);
    m_pauseTimer = new QTimer(this);
    m_pauseTimer->setSingleShot(true);
    connect(m_pauseTimer, &QTimer::timeout, this, &CQuorvelDlg::endPause);
    m_speaker = std::make_unique<CClientDlg>(m_s.config.config(), m_s.languageName, this);
    if (m_s.uploads) {
        m_ftp = new CFtpDlg(*m_s.uploads, m_s.prompts, m_s.languageName, this);
        connect(m_ftp, &CFtpDlg::statusChanged, m_statusPanes[2], &QLabel::setText);
    }
    m_logCache = std::make_unique<LogCache>(m_s.version);
    m_actions = std::make_unique<ActionRecorder>(m_s.identity, *m_logCache);
    m_logDlg = new CLogDlg(*m_logCache, m_s.languageName, this);
    m_contentMarks = new PronounceBox(
        m_contentBox, m_pronounce, [this] { return !m_controller.isRecording(); },
        [this](const QString& text) { playPronounce(text); });
    m_speaker->setPronounce(
        m_pronounce, [this] { return !m_controller.isRecording(); },
        [this](const QString& text) { playPronounce(text); });
    followPronounce();
    // The configured view is applied by initialise(); storing one here would overwrite it.
    showView(0);
    // A stop signal (shutdown, closed terminal) ends a running take cleanly, then the program.
    auto* stopWatch = new QTimer(this);
    connect(stopWatch, &QTimer::timeout, this, [this, stopWatch] {
        if (!StopSignals::received())
            return;
        stopWatch->stop();
        m_player.stop();
        if (m_controller.isRecording())
            m_controller.record();
        close();
    });
    // Also hands the driver back once a leading-reader recording has played.
    connect(stopWatch, &QTimer::timeout, this, [this] { m_player.finishIfDone(); });
    stopWatch->start(200);
}

CQuorvelDlg::~CQuorvelDlg() = default;

QString CQuorvelDlg::tr2(const char* english, const char* chinese) const
{
    return Bilingual::choose(m_s.languageName, QString::fromUtf8(english),
                             QString::fromUtf8(chinese));
}

bool CQuorvelDlg::refusedWhileRecording()
{
    if (!m_controller.isRecording())
        return false;
    m_s.prompts.message(QStringLiteral("Not available while recording.[录音中不可用]"), {},
                        IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
    return true;
}

void CQuorvelDlg::buildControls()
{
    // The controls sit in a body below the menu bar, at their dialog-unit positions.
    m_body = new QWidget(this);
    const auto place = [this](QWidget* w, const char* id, const Dlu& dlu) {
        w->setObjectName(QString::fromLatin1(id));
        m_dlu.insert(w, dlu);
        w->installEventFilter(this);
        return w;
    };
    const auto label = [this, &place](const QString& text, const Dlu& dlu) {
        auto* l = new QLabel(text, m_body);
        place(l, "", dlu);
        m_fullOnly.append(l);
        return l;
    };

    for (int ch = 0; ch < 4; ++ch) {
        const ChannelRow& row = kFullRows[ch];
        auto* box = new QCheckBox(tr2("CH%1", "通道%1").arg(ch + 1), m_body);
        place(box, QStringLiteral("ctl%1").arg(1001 + ch).toLatin1().constData(), row.box);
        auto* input = new QComboBox(m_body);
        place(input, QStringLiteral("ctl%1").arg(1029 + ch).toLatin1().constData(),
              closedList(row.input));
        auto* editor = new QPushButton(QStringLiteral("CE"), m_body);
        place(editor, QStringLiteral("ctl%1").arg(1025 + ch).toLatin1().constData(), row.editor);
        auto* wave = new CWavemonitor(m_body);
        place(wave, QStringLiteral("ctl%1").arg(1005 + ch).toLatin1().constData(),
              waveArea(row.wave));
        auto* meter = new CLevelMeterBar(m_body);
        place(meter, QStringLiteral("meter%1").arg(ch).toLatin1().constData(), meterArea(row.wave));
        m_meters[std::size_t(ch)] = meter;
        box->setEnabled(false);
        editor->setEnabled(false);
        m_channelBoxes[std::size_t(ch)] = box;
        m_inputs[std::size_t(ch)] = input;
        m_editors[std::size_t(ch)] = editor;
        m_waves[std::size_t(ch)] = wave;
        connect(box, &QCheckBox::toggled, this, [this, ch](bool on) { channelToggled(ch, on); });
        connect(input, &QComboBox::currentIndexChanged, this,
                [this, ch](int index) { inputChosen(ch, index); });
        connect(editor, &QPushButton::clicked, this, [this, ch] { openSoundEditor(ch); });
    }

    const auto readOnly = [&](const char* id, const Dlu& dlu) {
        auto* e = new QLineEdit(m_body);
        e->setReadOnly(true);
        place(e, id, dlu);
        m_fullOnly.append(e);
        return e;
    };
    m_elapsedBox = readOnly("ctl1177", {408, 4, 464, 16});
    m_positionBox = readOnly("ctl1181", {468, 4, 524, 16});
    m_totalBox = readOnly("ctl1185", {408, 18, 464, 30});

    auto* group = new QGroupBox(QStringLiteral("Record Info"), m_body);
    place(group, "ctl1227", {406, 32, 526, 184});
    group->lower();
    m_recordInfo = group;
    m_fullOnly.append(group);
    const auto combo = [&](const char* id, const QString& caption, int top) {
        label(caption, {410, top + 2, 462, top + 12});
        auto* c = new QComboBox(m_body);
        place(c, id, {464, top, 522, top + 12});
        m_fullOnly.append(c);
        return c;
    };
    // Driver names are long ("Quorvel Virtual Driver"): the list has a row of its own, the
    // width of the group, below its label.
    label(tr2("ASIODriver:", "ASIO驱动:"), {410, 42, 522, 52});
    m_driverBox = new QComboBox(m_body);
    place(m_driverBox, "ctl1154", {410, 54, 522, 66});
    m_fullOnly.append(m_driverBox);
    m_rateBox = combo("ctl1143", tr2("Sample Rate:", "采样率:"), 70);
    for (int rate : kRates)
        m_rateBox->addItem(QString::number(rate));
    m_bitsBox = combo("ctl1144", tr2("Bit:", "Bit数/样本:"), 86);
    m_snbBox = combo("ctl1145", QStringLiteral("SNB:"), 102);
    label(QStringLiteral("SBF:"), {410, 120, 462, 130});
    m_sbfBox = readOnly("ctl1174", {464, 118, 522, 130});
    label(tr2("Channel:", "通道数:"), {410, 136, 462, 146});
    m_nchBox = new QLineEdit(m_body);
    place(m_nchBox, "ctl1175", {464, 134, 522, 146});
    m_fullOnly.append(m_nchBox);
    m_vadBox = new QCheckBox(tr2("VAD:", "使用VAD:"), m_body);
    place(m_vadBox, "ctl1251", {410, 150, 520, 162});
    m_fullOnly.append(m_vadBox);
    m_updateButton = new QPushButton(tr2("Update Setting", "更新参数"), m_body);
    place(m_updateButton, "ctl1252", {440, 165, 520, 180});
    m_fullOnly.append(m_updateButton);
    connect(m_updateButton, &QPushButton::clicked, this, &CQuorvelDlg::updateSetting);

    const auto check = [&](const char* id, const QString& caption, int top) {
        auto* c = new QCheckBox(caption, m_body);
        place(c, id, {410, top, 524, top + 12});
        m_fullOnly.append(c);
        return c;
    };
    m_autoNextBox = check("ctl1176", tr2("AutoNext", "自动下一句"), 190);
    m_drawWaveBox = check("ctl1178", tr2("DrawWave", "显示波形"), 204);
    m_qualityBox = check("ctl1182", tr2("Quality", "检测语音"), 218);
    m_simpleCheckBox = check("ctl1184", QStringLiteral("Simple Check"), 232);
    m_simpleCheckBox->hide();
    m_fullOnly.removeAll(m_simpleCheckBox);
    m_rtlBox = check("ctl1239", QStringLiteral("RTL Text"), 246);
    connect(m_rtlBox, &QCheckBox::toggled, this, &CQuorvelDlg::setRtl);

    // The boxes of this row give room to the error class, whose longest entry is
    // "Sensitive/Negative Words".
    label(tr2("Utterance:", "句子编号:"), {6, 184, 46, 194});
    m_utteranceBox = new QComboBox(m_body);
    place(m_utteranceBox, "ctl1106", {48, 182, 100, 194});
    m_fullOnly.append(m_utteranceBox);
    connect(m_utteranceBox, &QComboBox::activated, this, &CQuorvelDlg::selectUtterance);
    label(tr2("SpeakerID:", "发音人编号:"), {104, 184, 148, 194});
    m_speakerBox = readOnly("ctl1045", {150, 182, 196, 194});
    label(tr2("SessionID:", "会话编号:"), {200, 184, 244, 194});
    m_sessionBox = readOnly("ctl1180", {246, 182, 292, 194});
    m_errorBox = new QComboBox(m_body);
    place(m_errorBox, "ctl1105", {296, 182, 402, 194});
    m_fullOnly.append(m_errorBox);
    // The first entry is spelled as the list holds it, so choosing it writes what a load writes.
    m_errorBox->addItems({PromptScript::kNoError, QStringLiteral("Typos"),
                          QStringLiteral("Sensitive/Negative Words"), QStringLiteral("Others")});
    // The operator's choice becomes the utterance's error class in errorList.txt.
    connect(m_errorBox, &QComboBox::textActivated, this,
            [this](const QString& text) { m_s.script.setErrorClass(text); });

    label(tr2("Prompt:", "提示信息:"), {6, 198, 46, 208});
    m_promptBox = new QPlainTextEdit(m_body);
    m_promptBox->setReadOnly(true);
    place(m_promptBox, "ctl1046", {48, 198, 402, 222});
    m_fullOnly.append(m_promptBox);
    label(tr2("Content:", "采集文本:"), {6, 226, 46, 236});
    m_contentBox = new QTextEdit(m_body);
    m_contentBox->setReadOnly(true);
    place(m_contentBox, "ctl1047", {48, 226, 402, 284});
    m_fullOnly.append(m_contentBox);

    m_tryButton = new QPushButton(QStringLiteral("Try"), m_body);
    place(m_tryButton, "ctl1000", {470, 296, 520, 312});
    m_tryButton->hide();
    m_removeButton = new QPushButton(QStringLiteral("退出项目"), m_body);
    place(m_removeButton, "cmdRemoveProject", {410, 296, 464, 312});
    m_removeButton->hide();
    connect(m_removeButton, &QPushButton::clicked, this, &CQuorvelDlg::removeFromProject);
    // The leading-reader package of the project, beside "退出项目" (the hidden "Try" shares the
    // place).
    m_pronounceButton = new QPushButton(QStringLiteral("下领读包"), m_body);
    place(m_pronounceButton, "ctl1009", {470, 296, 520, 312});
    m_pronounceButton->hide();
    connect(m_pronounceButton, &QPushButton::clicked, this, &CQuorvelDlg::downloadPronounce);

    m_subWindowButton = new QPushButton(tr2("Sub Window", "显示窗口"), m_body);
    place(m_subWindowButton, "ctl1163", {6, 294, 60, 318});
    m_upDown = new QSpinBox(m_body);
    m_upDown->setRange(-1000000, 1000000);
    m_upDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    place(m_upDown, "ctl1244", {60, 294, 72, 318});
    m_previousButton = new QPushButton(tr2("<-&Q", "<-&Q上句"), m_body);
    place(m_previousButton, "ctl1167", {180, 294, 210, 324});
    m_recordButton = new QPushButton(QStringLiteral("Record(&R)"), m_body);
    place(m_recordButton, "ctl1166", {222, 288, 276, 330});
    m_recordButton->setEnabled(false);
    m_nextButton = new QPushButton(tr2("&W->", "&W->下句"), m_body);
    place(m_nextButton, "ctl1168", {282, 294, 312, 324});
    m_cueButton = new QPushButton(QStringLiteral("Cue"), m_body);
    place(m_cueButton, "ctl1101", {318, 294, 348, 324});
    m_fullOnly.append(m_cueButton);
    m_pauseButton = new QPushButton(tr2("Pause", "暂停"), m_body);
    place(m_pauseButton, "ctl1216", {354, 294, 396, 324});
    m_fullOnly.append(m_pauseButton);

    connect(m_subWindowButton, &QPushButton::clicked, this, [this] {
        m_speaker->showOnBestMonitor(this);
        m_speaker->setTexts(speakerStatus(), m_s.script.currentPrompt(),
                            m_s.script.currentContent());
        m_speaker->setCue(m_controller.isRecording());
    });
    connect(m_upDown, &QSpinBox::valueChanged, this, [this](int value) {
        // The arrows only give a direction: up scrolls back, down scrolls on.
        m_speaker->scrollLine(value > m_upDownValue ? -1 : 1);
        m_upDownValue = value;
    });
    connect(m_previousButton, &QPushButton::clicked, this, &CQuorvelDlg::previousUtterance);
    connect(m_nextButton, &QPushButton::clicked, this, &CQuorvelDlg::nextUtterance);
    connect(m_recordButton, &QPushButton::clicked, this, [this] { m_controller.record(); });
    connect(m_cueButton, &QPushButton::clicked, this, [this] { m_controller.cue(); });
    connect(m_pauseButton, &QPushButton::clicked, this, &CQuorvelDlg::pauseCue);

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    const char* paneNames[3] = {"Message", "WebLog", "Ftp"};
    for (int i = 0; i < 3; ++i) {
        m_statusPanes[i] = new QLabel(QString::fromLatin1(paneNames[i]), m_status);
        m_statusPanes[i]->setMinimumWidth(100);
        m_status->addWidget(m_statusPanes[i], i == 0 ? 1 : 0);
    }
}

void CQuorvelDlg::buildMenu()
{
    m_menu = new QMenuBar(this);
    QMenu* menu = m_menu->addMenu(QStringLiteral("&Menu"));
    // The captions name their keys already; a shortcut on the action would be listed again beside
    // them, so the keys are the window's own shortcuts.
    const auto command = [this, menu](const char* id, const QString& caption, QKeyCombination key) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(id));
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setObjectName(QStringLiteral("key") + action->objectName());
        connect(shortcut, &QShortcut::activated, action, &QAction::trigger);
        return action;
    };
    QAction* script =
        command("cmd32771", QStringLiteral("S&cript/文本(Ctrl+S)"), Qt::CTRL | Qt::Key_S);
    connect(script, &QAction::triggered, this, &CQuorvelDlg::editRecordingInfo);
    QAction* exit = command("cmd32773", QStringLiteral("E&xit/退出(Ctrl+X)"), Qt::CTRL | Qt::Key_X);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QAction* prompt = menu->addAction(QStringLiteral("&Prompt!/选文件"));
    prompt->setObjectName(QStringLiteral("cmd32775"));
    connect(prompt, &QAction::triggered, this, &CQuorvelDlg::selectPrompt);

    QAction* playAction =
        command("cmdPlayTake", QStringLiteral("&Play Take/播放录音(P)"), Qt::Key_P);
    connect(playAction, &QAction::triggered, this, [this] { playTake(-1); });

    m_levelCheckAction = command("cmdLevelCheck", QStringLiteral("&Level Check/电平检查(Ctrl+L)"),
                                 Qt::CTRL | Qt::Key_L);
    m_levelCheckAction->setCheckable(true);
    connect(m_levelCheckAction, &QAction::triggered, this, &CQuorvelDlg::toggleLevelCheck);

    m_reportAction = menu->addAction(QStringLiteral("Session &Report/质检报告"));
    m_reportAction->setObjectName(QStringLiteral("cmdSessionReport"));
    m_reportAction->setEnabled(false);
    connect(m_reportAction, &QAction::triggered, this, &CQuorvelDlg::openSessionReport);
    connect(menu, &QMenu::aboutToShow, this, &CQuorvelDlg::updateReportCommand);
    if (m_s.pages) {
        m_report = std::make_unique<ReportFlow>(m_s.prompts, *m_s.pages);
        connect(m_report.get(), &ReportFlow::runningChanged, this,
                &CQuorvelDlg::updateReportCommand);
        connect(m_report.get(), &ReportFlow::progressChanged, this, [this](int done, int total) {
            m_status->showMessage(ReportFlow::progressText(done, total));
        });
        connect(m_report.get(), &ReportFlow::finished, m_status, &QStatusBar::clearMessage);
    }

    QAction* setting =
        command("cmd32772", QStringLiteral("&Setting/设置(Ctrl+T)"), Qt::CTRL | Qt::Key_T);
    connect(setting, &QAction::triggered, this, &CQuorvelDlg::openSettings);

    QAction* uploads = menu->addAction(QStringLiteral("&FTP Upload/上传数据"));
    uploads->setObjectName(QStringLiteral("cmdFtpUpload"));
    connect(uploads, &QAction::triggered, this, [this] {
        if (m_ftp)
            m_ftp->showCentred();
    });
    QAction* pronounce = menu->addAction(QStringLiteral("&Leading Reader/下领读包"));
    pronounce->setObjectName(QStringLiteral("cmdPronounce"));
    connect(pronounce, &QAction::triggered, this, &CQuorvelDlg::downloadPronounce);
    QAction* logUpload = menu->addAction(QStringLiteral("&Log Upload/上传日志"));
    logUpload->setObjectName(QStringLiteral("cmd32779"));
    connect(logUpload, &QAction::triggered, this, [this] { m_logDlg->showCentred(); });

    QAction* switchSpeaker = menu->addAction(QStringLiteral("&Switch Speaker/切换发音人"));
    switchSpeaker->setObjectName(QStringLiteral("cmdSwitchSpeaker"));
    connect(switchSpeaker, &QAction::triggered, this, [this] {
        if (m_login && m_s.identity.online && !refusedWhileRecording())
            m_login->switchSpeaker();
    });
    QAction* unbind = menu->addAction(QStringLiteral("&Unbind Speaker/解绑用户"));
    unbind->setObjectName(QStringLiteral("cmdUnbindSpeaker"));
    connect(unbind, &QAction::triggered, this, [this] {
        if (m_login && m_s.identity.online)
            m_login->unbindSpeaker();
    });

    QMenu* view = m_menu->addMenu(QStringLiteral("&View"));
    QAction* simplified = view->addAction(QStringLiteral("&Simplified/简化窗口"));
    simplified->setObjectName(QStringLiteral("cmd32777"));
    QAction* full = view->addAction(QStringLiteral("&Full/正常窗口"));
    full->setObjectName(QStringLiteral("cmd32776"));
    simplified->setCheckable(true);
    full->setCheckable(true);
    connect(simplified, &QAction::triggered, this, [this] { applyViewMode(1); });
    connect(full, &QAction::triggered, this, [this] { applyViewMode(0); });

    QMenu* help = m_menu->addMenu(QStringLiteral("&Help"));
    QAction* language = help->addAction(QStringLiteral("中文<->English"));
    language->setObjectName(QStringLiteral("cmd32801"));
    connect(language, &QAction::triggered, this, &CQuorvelDlg::toggleLanguage);
    QAction* waveAbout = help->addAction(QStringLiteral("&Wave Monitor..."));
    connect(waveAbout, &QAction::triggered, this, [this] {
        m_s.prompts.inform(QStringLiteral("Wave Monitor: decimated waveform view with markers."),
                           QStringLiteral("Wave Monitor"));
    });
    QAction* about = help->addAction(QStringLiteral("Quorvel..."));
    about->setObjectName(QStringLiteral("cmd32774"));
    connect(about, &QAction::triggered, this, &CQuorvelDlg::showAbout);
}

bool CQuorvelDlg::initialise()
{
    const QStringList drivers = m_s.driver.driverNames();
    m_driverBox->clear();
    m_driverBox->addItems(drivers);
    if (drivers.isEmpty()) {
        m_s.prompts.message(QStringLiteral("Please install ASIO Driver."), {},
                            IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Error);
        return false;
    }
    m_autoNextBox->setChecked(true);
    m_drawWaveBox->setChecked(true);
    m_qualityBox->setChecked(true);
    m_simpleCheckBox->setChecked(false);
    m_vadBox->setChecked(m_s.config.config().vadEnabled);

    m_s.driver.startUp(drivers);
    fillInputCombos();
    loadPromptFile();
    resetSessionView();
    applyViewMode(m_s.config.config().showMode == 1 ? 1 : 0);

    newLogger();
    if (!m_s.loginDialogs) {
        m_s.identity.online = false;
        applyOnlineIdentity(false);
        return true;
    }
    RecordConfig& config = m_s.config.config();
    const Deployment& deployment = m_s.config.store().deployment();
    m_login = std::make_unique<LoginFlow>(LoginFlow::Services{
        config, m_s.identity, *m_s.loginDialogs, m_s.prompts, WebEndpoint::user(config, deployment),
        WebEndpoint::file(deployment), deployment.ftpRemoteRoot, config.scriptPath,
        m_s.languageName == u"English",
        [this] { applyOnlineIdentity(m_s.identity.projectAuthorised); },
        [this] {
            if (m_ftp)
                m_ftp->refreshSettings();
            followPronounce();
        },
        [this] {
            while (m_logCache->busy())
                QThread::msleep(100);
        }});
    const LoginFlow::Outcome outcome = m_login->startUp();
    m_removeButton->setVisible(m_viewMode == 0 && m_s.identity.online &&
                               m_login->removeButtonVisible());
    m_pronounceButton->setVisible(m_viewMode == 0 && m_s.identity.online);
    return outcome != LoginFlow::Outcome::Exit;
}

bool CQuorvelDlg::recheckAuthorisation()
{
    return m_login && m_login->recheckAuthorisation();
}

void CQuorvelDlg::removeFromProject()
{
    if (m_login && m_s.identity.online && m_login->removeFromProject())
        done(QDialog::Accepted);
}

void CQuorvelDlg::downloadPronounce()
{
    if (refusedWhileRecording())
        return;
    CPRONOUNCEDLG dialog(
        PronounceDownload::Request::of(m_s.config.config(), m_s.config.store().deployment()),
        m_s.prompts, m_s.languageName, this);
    connect(&dialog.download(), &PronounceDownload::finished, this,
            [this] { m_pronounceReload.reload(); });
    dialog.exec();
    // A download cancelled by closing may have unpacked part of the package.
    m_pronounceReload.reload();
}

void CQuorvelDlg::applyOnlineIdentity(bool projectAuthorised)
{
    const OnlineIdentity& id = m_s.identity;
    if (!id.online) {
        m_statusPanes[1]->setText(QStringLiteral("WebLog:Disabled"));
        m_statusPanes[0]->clear();
        m_speaker->setWindowTitle(QStringLiteral("Client:None"));
        return;
    }
    m_statusPanes[1]->setText(QStringLiteral("WebLog:Enabled"));
    m_statusPanes[0]->setText(
        PrintfText::format(projectAuthorised ? "Speaker[%s(%s)]|Auth[Yes]|Project[%s]"
                                             : "Speaker[%s(%s)]|Auth[No]|Project[%s]",
                           qUtf8Printable(id.speakerName), qUtf8Printable(id.speakerId),
                           qUtf8Printable(id.projectNo)));
    m_speaker->setWindowTitle(PrintfText::format("Client:%s(%s)", qUtf8Printable(id.speakerName),
                                                 qUtf8Printable(id.speakerId)));
    newLogger();
}

void CQuorvelDlg::newLogger()
{
    m_logCache->recreate(WebEndpoint::log(m_s.config.config(), m_s.config.store().deployment()),
                         m_s.config.paths().logCacheFolder());
}

void CQuorvelDlg::fillInputCombos()
{
    m_fillingInputs = true;
    const QStringList names = m_s.driver.inputNames();
    for (int ch = 0; ch < 4; ++ch) {
        QComboBox* box = m_inputs[std::size_t(ch)];
        box->clear();
        box->addItems(names);
        box->setCurrentIndex(m_s.driver.channelInput(ch));
    }
    m_fillingInputs = false;
}

QString CQuorvelDlg::speakerStatus() const
{
    return QStringLiteral("%1 %2|%3|(%4)")
        .arg(m_s.script.currentId(), m_elapsed, m_totalTime, m_s.script.position());
}

void CQuorvelDlg::loadPromptFile()
{
    if (m_controller.isRecording())
        return;
    m_controller.setRecordEnabled(true);
    m_s.script.load(m_s.info.promptFile);
    if (const QString warning = m_s.script.duplicateWarning(); !warning.isEmpty())
        m_s.prompts.message(warning, {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
    m_utteranceBox->clear();
    m_utteranceBox->addItems(m_s.script.ids());
    m_speakerBox->setText(m_s.info.SCD);
    m_sessionBox->setText(m_s.info.SES);
}

void CQuorvelDlg::resetSessionView()
{
    if (m_controller.isRecording())
        return;
    RecordConfig& config = m_s.config.config();
    m_controller.setRecordEnabled(true);
    m_driverBox->setCurrentText(config.ASIODriverName);
    m_rateBox->setCurrentText(NumberText::fromInt(config.sampleRate));

    const QString folder = m_s.config.paths().configFolder();
    for (auto [box, name] : {std::pair{m_bitsBox, "SSB.txt"}, std::pair{m_snbBox, "SNB.txt"}}) {
        if (QFile::exists(folder + u'/' + QLatin1String(name))) {
            box->clear();
            box->addItems(
                LabelValueList::read(folder + u'/' + QLatin1String(name), ConfigVariant::Recorder));
        }
    }
    // A configured value its list lacks is still shown, so that Update Setting keeps it.
    for (auto [box, value] : {std::pair{m_bitsBox, config.SSB}, std::pair{m_snbBox, config.SNB}}) {
        if (box->findText(value) < 0)
            box->addItem(value);
        box->setCurrentIndex(box->findText(value));
    }
    m_sbfBox->setText(config.SBF);
    m_nchBox->setText(config.NCH);

    const int nch = NumberText::toInt(config.NCH);
    for (int ch = 0; ch < 4; ++ch) {
        const bool on = ch < nch;
        m_channelBoxes[std::size_t(ch)]->setEnabled(on);
        m_channelBoxes[std::size_t(ch)]->setChecked(on);
        m_s.driver.setChannelEnabled(ch, on);
        m_editors[std::size_t(ch)]->setEnabled(on);
        m_waves[std::size_t(ch)]->setScale(0.0, config.sampleRate / 50, 0);
    }

    const TakeNames names =
        TakeNames::of(config, m_s.config.paths().programFolder(), m_s.info.SES, QString());
    if (!m_s.info.promptFile.isEmpty() && QDir(names.sessionFolder).exists())
        m_s.prompts.inform(QStringLiteral("Previous recoding detected, continue recoding will "
                                          "overwrite part of the recoding![之前已经录制过部分，"
                                          "继续录制将覆盖部分数据]"));

    m_pauseButton->setEnabled(config.manualPause);
    m_previousButton->setEnabled(false);
    m_nextButton->setEnabled(m_s.script.count() > 1);
    m_s.script.select(0);
    if (m_s.script.count() == 0) {
        m_speaker->setTexts(QString(), QString(), QString());
        m_recordButton->setEnabled(false);
        m_controller.setRecordEnabled(false);
    } else {
        m_utteranceBox->setCurrentIndex(0);
        selectUtterance(0);
        m_recordButton->setEnabled(true);
        m_controller.setRecordEnabled(true);
    }
    m_elapsed = QStringLiteral("00:00:00");
    m_controller.resetTotalTime();
    m_totalTime = m_controller.totalTimeText();
    if (config.showMode == 0 || config.showMode == 1)
        applyViewMode(config.showMode);
    showMembers();
}

void CQuorvelDlg::selectUtterance(int index)
{
    m_s.script.select(index);
    m_elapsed = QStringLiteral("00:00:00");
    m_speaker->setTexts(speakerStatus(), m_s.script.currentPrompt(), m_s.script.currentContent());
    m_previousButton->setEnabled(m_s.script.canGoPrevious());
    m_nextButton->setEnabled(m_s.script.canGoNext());
    m_controller.clearMarkers();
    refreshChannelWaveforms();
    showMembers();
}

void CQuorvelDlg::moveUtterance(int step)
{
    if (m_s.script.count() == 0)
        return;
    if (step < 0)
        m_s.script.previous();
    else
        m_s.script.next();
    m_utteranceBox->setCurrentIndex(m_s.script.currentIndex());
    selectUtterance(m_s.script.currentIndex());
}

void CQuorvelDlg::followPronounce()
{
    const RecordConfig& config = m_s.config.config();
    m_pronounceReload.follow(config.pronoucerPath, config.project_no);
}

void CQuorvelDlg::playPronounce(const QString& text)
{
    // A take owns the driver; clicks during one are ignored.
    if (m_controller.isRecording())
        return;
    const std::optional<QString> path = m_pronounce.recordingFor(text);
    std::string error;
    if (path) {
        m_takePlayback->stop();
        m_player.play(QFile::encodeName(*path).toStdString(), error);
    }
}

void CQuorvelDlg::playTake(int channel)
{
    if (refusedWhileRecording())
        return;
    std::array<bool, 4> enabled{};
    for (int ch = 0; ch < 4; ++ch)
        enabled[std::size_t(ch)] = m_s.driver.channelEnabled(ch);
    m_takePlayback->play(channel, enabled, [this](int ch) { return channelWavePath(ch); });
}

void CQuorvelDlg::showMembers()
{
    m_utteranceBox->setCurrentIndex(m_s.script.count() ? m_s.script.currentIndex() : -1);
    m_promptBox->setPlainText(m_s.script.currentPrompt());
    m_contentBox->setPlainText(m_s.script.currentContent());
    m_contentMarks->mark();
    m_positionBox->setText(m_s.script.position());
    const QString errorClass = m_s.script.errorClasses().value(m_s.script.currentIndex());
    const int errorIndex = m_errorBox->findText(errorClass, Qt::MatchFixedString);
    m_errorBox->setCurrentIndex(std::max(0, errorIndex));
    m_elapsedBox->setText(m_elapsed);
    m_totalBox->setText(m_totalTime);
    m_speakerBox->setText(m_s.info.SCD);
    m_sessionBox->setText(m_s.info.SES);
}

QString CQuorvelDlg::channelWavePath(int channel) const
{
    const TakeNames names = TakeNames::of(m_s.config.config(), m_s.config.paths().programFolder(),
                                          m_s.info.SES, m_s.script.currentId());
    return names.sessionFolder + QStringLiteral("/c%1/").arg(channel) + names.waveName;
}

void CQuorvelDlg::refreshChannelWaveforms()
{
    const RecordConfig& config = m_s.config.config();
    const int scale = config.sampleRate / 50;
    for (int ch = 0; ch < 4; ++ch) {
        CWavemonitor* wave = m_waves[std::size_t(ch)];
        QString caption = QStringLiteral("CH%1").arg(ch);
        if (!m_drawWaveBox->isChecked()) {
            wave->setCaption(QString());
            wave->setScale(0.0, scale, 0);
            continue;
        }
        if (!m_s.driver.channelEnabled(ch)) {
            wave->setCaption(caption);
            wave->clear();
            wave->setScale(0.0, scale, 0);
            continue;
        }
        const QString path = channelWavePath(ch);
        if (QFile::exists(path)) {
            wave->clear();
            wave->loadFile(path);
            for (auto [suffix, name] :
                 {std::pair{MeasureFile::kLevel, "SPL"}, std::pair{MeasureFile::kSnr, "SNR"},
                  std::pair{MeasureFile::kClip, "CLP"}}) {
                if (const auto value = MeasureFile::read(path, suffix))
                    caption += PrintfText::format("|%s(%.1f)", name, *value);
            }
            const auto begin = MeasureFile::read(path, MeasureFile::kSpeechStart);
            const auto end = MeasureFile::read(path, MeasureFile::kSpeechEnd);
            if (begin && end && *begin >= 0 && *end >= 0) {
                wave->markSpan(*begin, *end, 0x8000, 50);
                caption += PrintfText::format("|VAD(%.2fs)", *end - *begin);
            }
            wave->setCaption(caption);
        }
        wave->setScale(0.0, scale, m_s.driver.largestValue());
    }
    appendCrossWarnings();
}

void CQuorvelDlg::showCrossChannelWarnings(const QStringList& texts)
{
    m_crossWarnings = texts;
    appendCrossWarnings();
}

void CQuorvelDlg::appendCrossWarnings()
{
    for (int ch = 0; ch < 4; ++ch) {
        const QStringList mine = CrossChannelCheck::textsOfChannel(m_crossWarnings, ch);
        CWavemonitor* wave = m_waves[std::size_t(ch)];
        wave->setToolTip(mine.join(u'\n'));
        if (mine.isEmpty() || wave->caption().isEmpty())
            continue;
        // One line under the caption, so that four channels fed alike still show their waveform;
        // the tooltip holds them all.
        QString line = mine.first();
        if (mine.size() > 1)
            line += PrintfText::format(" (+%d)", int(mine.size() - 1));
        wave->setCaption(wave->caption() + u'\n' + line);
    }
}

void CQuorvelDlg::applyViewMode(int mode)
{
    showView(mode);
    m_s.config.config().showMode = m_viewMode;
}

void CQuorvelDlg::showView(int mode)
{
    m_viewMode = mode == 1 ? 1 : 0;
    const bool full = m_viewMode == 0;
    const int rows = full ? 4 : simplifiedRows(m_s.config.config().NCH);
    for (QWidget* w : m_fullOnly)
        w->setVisible(full);
    for (int ch = 0; ch < 4; ++ch) {
        const bool shown = ch < rows;
        const std::size_t i = std::size_t(ch);
        for (QWidget* w : std::initializer_list<QWidget*>{m_channelBoxes[i], m_inputs[i],
                                                          m_editors[i], m_waves[i], m_meters[i]})
            w->setVisible(shown);
        m_waves[i]->setFullView(full);
        const int k = 30 * ch;
        const ChannelRow row = full ? kFullRows[ch]
                                    : ChannelRow{{6, 30 + k, 44, 40 + k},
                                                 {18, 42 + k, 47, 85 + k},
                                                 {6, 42 + k, 18, 54 + k},
                                                 {48, 30 + k, 354, 55 + k}};
        m_dlu[m_channelBoxes[i]] = row.box;
        m_dlu[m_inputs[i]] = closedList(row.input);
        m_dlu[m_editors[i]] = row.editor;
        m_dlu[m_waves[i]] = waveArea(row.wave);
        m_dlu[m_meters[i]] = meterArea(row.wave);
    }
    if (full) {
        m_dlu[m_previousButton] = {180, 294, 210, 324};
        m_dlu[m_recordButton] = {222, 288, 276, 330};
        m_dlu[m_nextButton] = {282, 294, 312, 324};
        m_dlu[m_subWindowButton] = {6, 294, 60, 318};
        m_dlu[m_upDown] = {60, 294, 72, 318};
    } else {
        // Wide enough for the Chinese captions "<-Q上句" and "W->下句".
        m_dlu[m_previousButton] = {5, 5, 37, 23};
        m_dlu[m_recordButton] = {42, 5, 96, 23};
        m_dlu[m_nextButton] = {101, 5, 133, 23};
        m_dlu[m_subWindowButton] = {300, 5, 350, 23};
        m_dlu[m_upDown] = {350, 5, 360, 23};
    }
    const DialogUnits units(font());
    for (auto it = m_dlu.cbegin(); it != m_dlu.cend(); ++it)
        it.key()->setGeometry(
            units.rect(it.value().left, it.value().top, it.value().right, it.value().bottom));
    m_tryButton->hide();
    // Leaving the project is for an online speaker, in the full view.
    m_removeButton->setVisible(full && m_login && m_s.identity.online &&
                               m_login->removeButtonVisible());
    m_pronounceButton->setVisible(full && m_login && m_s.identity.online);
    const QRect size = full ? units.rect(0, 0, 530, 380) : units.rect(0, 0, 370, 30 * rows + 70);
    // The panes show speaker names and bilingual texts, whose Chinese glyphs may come from a
    // taller font than the Latin ones the bar would be measured with.
    const int paneHeight =
        m_statusPanes[0]
            ->fontMetrics()
            .boundingRect(QRect(), Qt::TextSingleLine, QStringLiteral("Ag[汉字]"))
            .height();
    for (QLabel* pane : m_statusPanes)
        pane->setMinimumHeight(paneHeight);
    const int menuHeight = m_menu->sizeHint().height();
    const int statusHeight = m_status->sizeHint().height();
    setFixedSize(size.width(), size.height() + menuHeight + statusHeight);
    m_menu->setGeometry(0, 0, size.width(), menuHeight);
    m_body->setGeometry(0, menuHeight, size.width(), size.height());
    m_status->setGeometry(0, size.height() + menuHeight, size.width(), statusHeight);
    for (QAction* a : m_menu->findChildren<QAction*>()) {
        if (a->objectName() == u"cmd32777")
            a->setChecked(!full);
        else if (a->objectName() == u"cmd32776")
            a->setChecked(full);
    }
}

void CQuorvelDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Dialog units follow the font, so a new font moves and sizes every control.
    if (event->type() == QEvent::FontChange && m_menu)
        showView(m_viewMode);
}

ITakeView::Switches CQuorvelDlg::switches() const
{
    m_vadBox->setEnabled(true);
    return {m_drawWaveBox->isChecked(), m_qualityBox->isChecked(), m_vadBox->isChecked(),
            m_autoNextBox->isChecked()};
}

void CQuorvelDlg::setRecordButton(const QString& caption, bool enabled)
{
    m_recordButton->setText(caption);
    m_recordButton->setEnabled(enabled);
    if (enabled)
        m_recordButton->setFocus();
}

void CQuorvelDlg::setNavigationEnabled(bool enabled)
{
    // Navigation closes as a take starts: the driver must be free of playback before it arms.
    if (!enabled) {
        m_takePlayback->stop();
        m_player.stop();
    }
    m_previousButton->setEnabled(enabled);
    m_nextButton->setEnabled(enabled);
    m_utteranceBox->setEnabled(enabled);
}

void CQuorvelDlg::setTakeCommandsEnabled(bool enabled)
{
    const int nch = NumberText::toInt(m_s.config.config().NCH);
    for (int ch = 0; ch < 4; ++ch) {
        m_channelBoxes[std::size_t(ch)]->setEnabled(enabled && ch < nch);
        m_inputs[std::size_t(ch)]->setEnabled(enabled);
    }
    m_updateButton->setEnabled(enabled);
    for (const char* command : {"cmd32771", "cmd32772", "cmd32775"}) {
        if (auto* action = findChild<QAction*>(QLatin1String(command)))
            action->setEnabled(enabled);
    }
}

void CQuorvelDlg::toggleLevelCheck()
{
    if (m_s.driver.levelCheckRunning()) {
        m_levelCheckEnd->stop();
        m_s.driver.stopLevelCheck();
        m_levelCheckAction->setChecked(false);
        return;
    }
    m_levelCheckAction->setChecked(false);
    if (refusedWhileRecording())
        return;
    const int rate = m_s.config.config().sampleRate;
    for (int ch = 0; ch < 4; ++ch) {
        CLevelMeterBar* meter = m_meters[std::size_t(ch)];
        if (m_s.driver.channelEnabled(ch))
            meter->prepareTake(rate, m_s.driver.bitsPerSample(), kClipRatio);
        else
            meter->clear();
    }
    const QString refusal = m_s.driver.startLevelCheck();
    if (!refusal.isEmpty()) {
        m_s.prompts.message(refusal, {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
        return;
    }
    m_levelCheckAction->setChecked(true);
    m_levelCheckEnd->start();
}

void CQuorvelDlg::prepareWaveforms(const std::array<bool, 4>& channels)
{
    m_crossWarnings.clear();
    const RecordConfig& config = m_s.config.config();
    // The take's start has ended a level check.
    m_levelCheckEnd->stop();
    m_levelCheckAction->setChecked(false);
    for (int ch = 0; ch < 4; ++ch) {
        CWavemonitor* wave = m_waves[std::size_t(ch)];
        if (channels[std::size_t(ch)]) {
            wave->setCaption(QStringLiteral("CH%1").arg(ch));
            wave->prepareRecording(config.sampleRate, m_s.driver.bitsPerSample());
            wave->setScale(0.0, config.sampleRate / 50, m_s.driver.largestValue());
            m_meters[std::size_t(ch)]->prepareTake(config.sampleRate, m_s.driver.bitsPerSample(),
                                                   kClipRatio);
        } else {
            m_meters[std::size_t(ch)]->clear();
            wave->setCaption(QString());
            wave->clear();
            wave->setScale(0.0, config.sampleRate / 50, 0);
        }
    }
}

void CQuorvelDlg::setRecordingTick(bool running)
{
    if (running) {
        m_takeStart = PreciseTime::now();
        m_elapsed = QStringLiteral("00:00:00");
        m_tick->start();
        return;
    }
    m_tick->stop();
    // The take has ended: one record per channel it wrote.
    QStringList waves;
    const std::array<bool, 4> channels = m_s.capture.channels();
    for (int ch = 0; ch < 4; ++ch) {
        if (channels[std::size_t(ch)])
            waves.append(m_s.capture.filePath(ch));
    }
    m_actions->recordFinish(m_s.info.promptFile, m_s.script.currentId(),
                            m_s.script.currentContent(), waves, m_takeStart, PreciseTime::now());
}

void CQuorvelDlg::sessionFinished()
{
    const std::optional<Session> session = m_s.config.lists().session(m_s.info.SES);
    m_actions->sessionFinish(m_s.info.promptFile, session ? session->batchId : QString());
    if (m_report)
        m_report->sessionFinished(currentSessionFolder());
    updateReportCommand();
}

QString CQuorvelDlg::currentSessionFolder() const
{
    // The report is written there: only under the names a take may be written under.
    const RecordConfig& config = m_s.config.config();
    const QString programFolder = m_s.config.paths().programFolder();
    if (!TakeNames::refusal(config, programFolder, m_s.info.SES, QStringLiteral("0")).isEmpty())
        return {};
    return TakeNames::of(config, programFolder, m_s.info.SES, QString()).sessionFolder;
}

void CQuorvelDlg::updateReportCommand()
{
    m_reportAction->setEnabled(m_report && !m_report->running() && !m_controller.isRecording() &&
                               !m_report->subject(currentSessionFolder()).isEmpty());
}

void CQuorvelDlg::openSessionReport()
{
    if (!m_report || refusedWhileRecording())
        return;
    const QString session = m_report->subject(currentSessionFolder());
    if (session.isEmpty())
        return;
    m_report->start(session,
                    SessionReport::errorListPath(session, m_s.config.paths().programFolder(),
                                                 m_s.config.config()),
                    m_s.config.config());
}

void CQuorvelDlg::recordingTick()
{
    m_controller.poll();
    if (!m_controller.isRecording())
        return;
    if (m_drawWaveBox->isChecked()) {
        for (int ch = 0; ch < 4; ++ch) {
            if (!m_s.driver.channelEnabled(ch))
                continue;
            CWavemonitor* wave = m_waves[std::size_t(ch)];
            // Markers are only ever added during a take: redraw them when there are new ones.
            if (wave->markers().size() == qsizetype(m_controller.markers().size()))
                continue;
            wave->clearMarkers();
            for (uint32_t ms : m_controller.markers())
                wave->drawMarker(wave->markerPosition(ms / 1000.0), wave->markerValue());
        }
    }
    const uint32_t elapsed = m_controller.elapsedMs();
    if (!m_speaker->isCueOn() && elapsed > uint32_t(std::max(0, m_s.config.config().headSilence)))
        m_speaker->setCue(true);
    m_elapsed = TakeController::clockText(elapsed / 1000);
    m_speaker->setStatusLine(speakerStatus());
    m_elapsedBox->setText(m_elapsed);
}

void CQuorvelDlg::setSpeakerCue(bool on)
{
    m_speaker->setCue(on);
}

void CQuorvelDlg::clearSpeakerPause()
{
    m_pauseTimer->stop();
    if (m_speaker->isPaused())
        m_speaker->pauseEnd();
    m_speaker->setCue(false);
}

bool CQuorvelDlg::speakerVisible() const
{
    return m_speaker->isVisible();
}

void CQuorvelDlg::showThankYou()
{
    m_speaker->showThankYou();
}

void CQuorvelDlg::setTotalTime(const QString& text)
{
    m_totalTime = text;
    m_totalBox->setText(text);
}

void CQuorvelDlg::pauseCue()
{
    m_speaker->pauseStart();
    m_pauseTimer->start(m_s.config.config().manualPauseLength);
}

void CQuorvelDlg::endPause()
{
    m_speaker->pauseEnd();
}

void CQuorvelDlg::channelToggled(int channel, bool on)
{
    if (refusedWhileRecording()) {
        const QSignalBlocker blocker(m_channelBoxes[std::size_t(channel)]);
        m_channelBoxes[std::size_t(channel)]->setChecked(!on);
        return;
    }
    m_s.driver.setChannelEnabled(channel, on);
    m_editors[std::size_t(channel)]->setEnabled(on);
}

void CQuorvelDlg::inputChosen(int channel, int input)
{
    if (m_fillingInputs || input < 0 || m_s.driver.inputNames().isEmpty())
        return;
    // The box keeps showing the input the channel records.
    if (refusedWhileRecording()) {
        m_fillingInputs = true;
        m_inputs[std::size_t(channel)]->setCurrentIndex(m_s.driver.channelInput(channel));
        m_fillingInputs = false;
        return;
    }
    for (int other = 0; other < 4; ++other) {
        if (other != channel && m_inputs[std::size_t(other)]->currentIndex() == input) {
            m_s.prompts.message(QStringLiteral("Channel %1 has the same input!").arg(other + 1), {},
                                IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
            m_fillingInputs = true;
            m_inputs[std::size_t(channel)]->setCurrentIndex(m_s.driver.channelInput(channel));
            m_fillingInputs = false;
            return;
        }
    }
    m_s.driver.setChannelInput(channel, input);
    m_s.config.save();
}

void CQuorvelDlg::openSoundEditor(int channel)
{
    if (m_controller.isRecording())
        return;
    const QString path = m_s.driver.filePath(channel);
    if (path.trimmed().isEmpty())
        return;
    const QString editor = m_s.config.config().CoolEditPath;
    if (editor.trimmed().isEmpty()) {
        m_s.prompts.message(QStringLiteral("No sound editor is set: choose one as \"Cool Edit\" "
                                           "in Setting.[未设置回放软件，请在设置中选择回放软件]"),
                            {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
        return;
    }
    if (!QProcess::startDetached(editor, {path}))
        m_s.prompts.message(QStringLiteral("The sound editor could not be started: %1"
                                           "[回放软件无法启动]")
                                .arg(editor),
                            {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
}

void CQuorvelDlg::updateSetting()
{
    // A new start-up would change the driver and the format under the take.
    if (refusedWhileRecording())
        return;
    // The channel count goes into every label as typed: only a whole 1..4 is one.
    const std::optional<int> nch = NumberText::wholeInt(m_nchBox->text(), 1, 4);
    if (!nch) {
        m_s.prompts.message(QStringLiteral("Please enter an integer between 1 and 4."), {},
                            IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
        m_nchBox->setFocus();
        m_nchBox->selectAll();
        return;
    }
    RecordConfig& config = m_s.config.config();
    m_s.driver.startUp(m_s.driver.driverNames());
    matchDriverRate(QStringLiteral("[采样率错误]"));
    config.ASIODriverName = m_driverBox->currentText();
    config.sampleRate = NumberText::toInt(m_rateBox->currentText());
    config.SNB = m_snbBox->currentText();
    config.SSB = m_bitsBox->currentText();
    config.NCH = NumberText::fromInt(*nch);
    resetSessionView();
    m_s.config.save();
}

void CQuorvelDlg::checkRate(const QString& suffix)
{
    m_s.driver.startUp(m_s.driver.driverNames());
    fillInputCombos();
    matchDriverRate(suffix);
}

void CQuorvelDlg::matchDriverRate(const QString& suffix)
{
    const RecordConfig& config = m_s.config.config();
    if (!m_s.driver.driverLoaded() || m_s.driver.driverRate() == config.sampleRate)
        return;
    m_s.driver.setDriverRate(config.sampleRate);
    if (m_s.driver.driverRate() != config.sampleRate)
        m_s.prompts.message(PrintfText::format("SampleRate Unmatch.\nDriver: %.0f Hz\nTool: %d Hz",
                                               m_s.driver.driverRate(), config.sampleRate) +
                            suffix);
}

void CQuorvelDlg::setRtl(bool rtl)
{
    const Qt::Alignment align = rtl ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::LayoutDirection direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
    for (QTextEdit* box : {m_contentBox, m_speaker->findChild<QTextEdit*>("ctl1048")}) {
        QTextOption option = box->document()->defaultTextOption();
        option.setAlignment(align);
        option.setTextDirection(direction);
        box->document()->setDefaultTextOption(option);
        box->setPlainText(box->toPlainText());
    }
    // Setting the text again dropped the word marks.
    m_contentMarks->mark();
    m_speaker->markContent();
}

void CQuorvelDlg::toggleLanguage()
{
    const QString path = m_s.config.paths().programFolder() + QStringLiteral("/English.txt");
    if (!QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("English");
        m_s.prompts.inform(
            QStringLiteral("Resstart Tool to English Version【重新打开工具切换到英文版本】"));
    } else {
        QFile::remove(path);
        m_s.prompts.inform(
            QStringLiteral("Resstart Tool to Chinese Version【重新打开工具切换到中文版本】"));
    }
}

void CQuorvelDlg::editRecordingInfo()
{
    // Confirming restarts the driver, which must not happen under a running take.
    if (refusedWhileRecording())
        return;
    // Without a web login the recorder is offline: no speaker ID is preset.
    RecordInfoEditor editor(m_s.config, m_s.info, m_s.prompts, m_s.driver.supportedRates());
    CRecordConfDlg dialog(editor, m_s.languageName, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    checkRate(QString());
    loadPromptFile();
    resetSessionView();
    newLogger();
    if (m_s.identity.online)
        m_actions->refreshNetwork(WebEndpoint::address(m_s.config.store().deployment()));
    m_actions->selectPrompt(m_s.info.promptFile, false);
    followPronounce();
    m_contentBox->setFocus();
}

void CQuorvelDlg::selectPrompt()
{
    // Another session's names must not reach the files of the running take.
    if (refusedWhileRecording())
        return;
    PromptSelection selection(m_s.config.config(), m_s.prompts, m_s.config.paths().programFolder(),
                              m_s.identity.speakerCode);
    CPromptDlg dialog(selection, m_s.languageName, this);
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
        checkRate(QString());
    if (!chosen) {
        if (downloaded)
            resetSessionView();
        m_s.prompts.inform(QStringLiteral("Pormpt Selection Canceled.[放弃文本需求全取消]"));
        return;
    }
    const PromptSelection::Choice& choice = *dialog.choice();
    if (m_login)
        m_login->bindAtSelection(choice.speakerCode);
    m_s.info.promptFile = choice.promptFile;
    m_s.info.SES = choice.sessionId;
    m_s.info.SCD = choice.speakerCode;
    // The label describes this session's speaker, not the one recorded before.
    RecordInfoEditor::describe(m_s.config.lists(), m_s.info);
    loadPromptFile();
    resetSessionView();
    newLogger();
    if (m_s.identity.online)
        m_actions->refreshNetwork(WebEndpoint::address(m_s.config.store().deployment()));
    m_actions->selectPrompt(m_s.info.promptFile, true);
}

void CQuorvelDlg::openSettings()
{
    // The follow-up restarts the driver, which a running take must not see.
    if (refusedWhileRecording())
        return;
    SettingsForm form(m_s.config, m_s.driver, m_s.prompts);
    CSettingDlg dialog(form, m_s.languageName, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    checkRate(QStringLiteral("[采样率错误]"));
    if (m_ftp)
        m_ftp->refreshSettings();
    resetSessionView();
    showMembers();
    followPronounce();
    m_contentBox->setFocus();
}

void CQuorvelDlg::showAbout()
{
    m_s.prompts.inform(QStringLiteral("Quorvel, v%1").arg(m_s.version), QStringLiteral("Quorvel"));
}

void CQuorvelDlg::showFormat()
{
    const QString description = m_s.driver.formatDescription();
    if (!description.isEmpty())
        m_s.prompts.inform(description);
}

bool CQuorvelDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_recordInfo) {
        showFormat();
        return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Left ||
            key->key() == Qt::Key_Right || key->key() == Qt::Key_Return ||
            key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            if (event->type() == QEvent::KeyPress)
                keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CQuorvelDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // One take command per press: holding the key down does not repeat it.
        if (!event->isAutoRepeat() && m_controller.recordEnabled()) {
            m_recordButton->setFocus();
            m_controller.record();
        }
        break;
    case Qt::Key_Left:
        if (m_previousButton->isEnabled())
            previousUtterance();
        break;
    case Qt::Key_Right:
        if (m_nextButton->isEnabled())
            nextUtterance();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        break; // never closes the window
    default:
        QDialog::keyPressEvent(event);
    }
}

void CQuorvelDlg::reject()
{
    // Escape and similar requests do not close the operator's window; only Exit and the close box.
}

void CQuorvelDlg::closeEvent(QCloseEvent* event)
{
    if (refusedWhileRecording()) {
        event->ignore();
        return;
    }
    // After a stop signal the program must end without a question nobody may be there to
    // answer; the upload list and the log cache are kept on disk and go on at the next start.
    const bool ask = !StopSignals::received();
    if (ask && m_ftp && m_ftp->runTick() &&
        m_s.prompts.message(
            QStringLiteral("FTP Uploader Still Working!\nYes --- Check Progress\n NO --- Force "
                           "Exit(May cause data loss!)[数据ftp上传仍然进行中，选Yes "
                           "将检查进度，选No 直接退出]"),
            {}, IUserPrompts::Buttons::YesNo,
            IUserPrompts::Icon::Question) == IUserPrompts::Answer::Yes) {
        m_ftp->showCentred();
        event->ignore();
        return;
    }
    if (ask && !m_logCache->cacheEmpty() &&
        m_s.prompts.askYesNo(QStringLiteral(
            "Unuploaded Log detected!\nYes --- Check Log Detail\n NO --- Force Exit(Logs will "
            "not upload!)[日志ftp上传仍然进行中，选Yes 将检查进度，选No 直接退出]"))) {
        m_logDlg->showCentred();
        event->ignore();
        return;
    }
    if (m_s.driver.driverLoaded())
        m_s.driver.unload();
    m_speaker->hide();
    event->accept();
    done(QDialog::Accepted);
}

void CQuorvelDlg::addUploadTask(const QString& localPath, const QString& taskName)
{
    if (!m_s.uploads)
        return;
    m_s.uploads->addTask(localPath, taskName);
    m_ftp->refresh();
}
