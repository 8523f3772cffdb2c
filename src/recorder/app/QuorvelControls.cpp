/*
 * Builds the recorder window's controls and menu in code and positions them in dialog units. Each
 * widget's rectangle is stored in a map, and layOut converts that map to pixels for the current
 * font and view. In the full view there are four channel rows and the settings group. In the
 * simplified view there is a chosen number of compact rows, with the transport buttons moved to
 * the top. The show methods fill the widgets from the controller's view structs, blocking signals
 * where a change must not look like the operator's choice. prepareWaveforms readies the waveforms
 * and meters before a take.
 */
#include "QuorvelControls.h"

#include "Bilingual.h"
#include "DialogUnits.h"
#include "LevelMeterBar.h"
#include "PromptScript.h"
#include "RecorderControlIds.h"
#include "Wavemonitor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextEdit>

namespace {

using Dlu = QuorvelControls::Dlu;
namespace Id = RecorderControlIds;

// The rate list offers these rates in this order, and showConfiguration selects one by its text.
const int kRates[] = {8000, 16000, 32000, 44100, 48000, 96000};

// One channel row: the enable box, the input list including its open drop-down, the editor button,
// and the waveform rectangle that the level meter shares.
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
    // The waveform gives up its rightmost 10 units and the meter takes the last 8, leaving a
    // 2-unit gap. For the full row 48..402, the waveform spans 48..392 and the meter 394..402.
    return {r.left, r.top, r.right - 10, r.bottom};
}
Dlu meterArea(const Dlu& r)
{
    return {r.right - 8, r.top, r.right, r.bottom};
}

// The closed drop-down of a list whose rectangle includes its open list.
Dlu closedList(const Dlu& r)
{
    // A closed list is 12 units tall; for example, the first full row's input 29..72 becomes
    // 29..41.
    return {r.left, r.top, r.right, r.top + 12};
}

QString channelId(int base, int channel)
{
    // Object names are ctl followed by base plus channel; for example, a base of 10 and channel 2
    // give ctl12.
    return QStringLiteral("ctl%1").arg(base + channel);
}

} // namespace

QuorvelControls::QuorvelControls(QWidget* window, QObject* keyFilter, QString languageName)
    : m_languageName(std::move(languageName))
{
    // Both steps only create widgets; nothing has its final geometry until layOut is called.
    buildBody(window, keyFilter);
    buildMenu(window);
}

QString QuorvelControls::tr2(const char* english, const char* chinese) const
{
    // Picks the caption by the language name given at construction. Both literals are read as
    // UTF-8, so the Chinese text keeps its characters.
    return Bilingual::choose(m_languageName, QString::fromUtf8(english),
                             QString::fromUtf8(chinese));
}

QAction* QuorvelControls::action(const char* id) const
{
    // Returns null for an id that buildMenu never registered.
    return m_actions.value(QString::fromLatin1(id));
}

void QuorvelControls::buildBody(QWidget* window, QObject* keyFilter)
{
    // The controls sit in a body below the menu bar, at their dialog-unit positions.
    body = new QWidget(window);
    // Every placed widget gets its object name, its dialog-unit rectangle in m_dlu and the shared
    // key filter, so keys pressed in any control reach the same filter. Labels get an empty name.
    const auto place = [this, keyFilter](QWidget* w, const QString& id, const Dlu& dlu) {
        w->setObjectName(id);
        m_dlu.insert(w, dlu);
        w->installEventFilter(keyFilter);
        return w;
    };
    // Every label is full-view only, so the simplified view hides all of them.
    const auto label = [this, &place](const QString& text, const Dlu& dlu) {
        auto* l = new QLabel(text, body);
        place(l, QString(), dlu);
        m_fullOnly.append(l);
        return l;
    };

    for (int ch = 0; ch < 4; ++ch) {
        const ChannelRow& row = kFullRows[ch];
        // Box captions number channels from 1, while prepareWaveforms captions the waveforms from
        // 0.
        auto* box = new QCheckBox(tr2("CH%1", "通道%1").arg(ch + 1), body);
        place(box, channelId(Id::kChannelBoxBase, ch), row.box);
        auto* input = new QComboBox(body);
        place(input, channelId(Id::kInputBase, ch), closedList(row.input));
        auto* editor = new QPushButton(QStringLiteral("CE"), body);
        place(editor, channelId(Id::kEditorBase, ch), row.editor);
        auto* wave = new CWavemonitor(body);
        place(wave, channelId(Id::kWaveformBase, ch), waveArea(row.wave));
        auto* meter = new CLevelMeterBar(body);
        place(meter, QStringLiteral("meter%1").arg(ch), meterArea(row.wave));
        meters[std::size_t(ch)] = meter;
        // Channel boxes and editor buttons start disabled; showConfiguration enables the first
        // c.channels of them.
        box->setEnabled(false);
        editor->setEnabled(false);
        channelBoxes[std::size_t(ch)] = box;
        inputs[std::size_t(ch)] = input;
        editors[std::size_t(ch)] = editor;
        waves[std::size_t(ch)] = wave;
    }

    const auto readOnly = [&](const QString& id, const Dlu& dlu) {
        auto* e = new QLineEdit(body);
        e->setReadOnly(true);
        place(e, id, dlu);
        m_fullOnly.append(e);
        return e;
    };
    elapsedBox = readOnly(Id::kElapsed, {408, 4, 464, 16});
    positionBox = readOnly(Id::kPosition, {468, 4, 524, 16});
    totalBox = readOnly(Id::kTotal, {408, 18, 464, 30});

    auto* group = new QGroupBox(QStringLiteral("Record Info"), body);
    place(group, Id::kRecordInfo, {406, 32, 526, 184});
    // The controls drawn inside the group's frame are its siblings in body, not its children.
    // lower() keeps the group behind them so its frame does not cover them.
    group->lower();
    recordInfo = group;
    m_fullOnly.append(group);
    // Each settings row has a caption label on the left and the list beside it. The label sits 2
    // units lower so its text lines up with the list.
    const auto combo = [&](const QString& id, const QString& caption, int top) {
        label(caption, {410, top + 2, 462, top + 12});
        auto* c = new QComboBox(body);
        place(c, id, {464, top, 522, top + 12});
        m_fullOnly.append(c);
        return c;
    };
    // Driver names are long ("Quorvel Virtual Driver"): the list has a row of its own, the
    // width of the group, below its label.
    label(tr2("ASIODriver:", "ASIO驱动:"), {410, 42, 522, 52});
    driverBox = new QComboBox(body);
    place(driverBox, Id::kDriver, {410, 54, 522, 66});
    m_fullOnly.append(driverBox);
    rateBox = combo(Id::kRate, tr2("Sample Rate:", "采样率:"), 70);
    // The rate list is filled once here, while showConfiguration refills the bits and SNB lists
    // each time.
    for (int rate : kRates)
        rateBox->addItem(QString::number(rate));
    bitsBox = combo(Id::kBits, tr2("Bit:", "Bit数/样本:"), 86);
    snbBox = combo(Id::kSnb, QStringLiteral("SNB:"), 102);
    label(QStringLiteral("SBF:"), {410, 120, 462, 130});
    sbfBox = readOnly(Id::kSbf, {464, 118, 522, 130});
    label(tr2("Channel:", "通道数:"), {410, 136, 462, 146});
    nchBox = new QLineEdit(body);
    place(nchBox, Id::kChannels, {464, 134, 522, 146});
    m_fullOnly.append(nchBox);
    vadBox = new QCheckBox(tr2("VAD:", "使用VAD:"), body);
    place(vadBox, Id::kVad, {410, 150, 520, 162});
    m_fullOnly.append(vadBox);
    updateButton = new QPushButton(tr2("Update Setting", "更新参数"), body);
    place(updateButton, Id::kUpdateSetting, {440, 165, 520, 180});
    m_fullOnly.append(updateButton);

    // The check boxes run down the right column from 190 in 14-unit steps.
    const auto check = [&](const QString& id, const QString& caption, int top) {
        auto* c = new QCheckBox(caption, body);
        place(c, id, {410, top, 524, top + 12});
        m_fullOnly.append(c);
        return c;
    };
    autoNextBox = check(Id::kAutoNext, tr2("AutoNext", "自动下一句"), 190);
    drawWaveBox = check(Id::kDrawWave, tr2("DrawWave", "显示波形"), 204);
    qualityBox = check(Id::kQuality, tr2("Quality", "检测语音"), 218);
    simpleCheckBox = check(Id::kSimpleCheck, QStringLiteral("Simple Check"), 232);
    // Simple Check is created but hidden and removed from m_fullOnly. layOut shows every
    // m_fullOnly widget in the full view, so this keeps it hidden there.
    simpleCheckBox->hide();
    m_fullOnly.removeAll(simpleCheckBox);
    rtlBox = check(Id::kRtl, QStringLiteral("RTL Text"), 246);

    // The boxes of this row give room to the error class, whose longest entry is
    // "Sensitive/Negative Words".
    label(tr2("Utterance:", "句子编号:"), {6, 184, 46, 194});
    utteranceBox = new QComboBox(body);
    place(utteranceBox, Id::kUtterance, {48, 182, 100, 194});
    m_fullOnly.append(utteranceBox);
    label(tr2("SpeakerID:", "发音人编号:"), {104, 184, 148, 194});
    speakerBox = readOnly(Id::kSpeakerId, {150, 182, 196, 194});
    label(tr2("SessionID:", "会话编号:"), {200, 184, 244, 194});
    sessionBox = readOnly(Id::kSessionId, {246, 182, 292, 194});
    errorBox = new QComboBox(body);
    place(errorBox, Id::kErrorClass, {296, 182, 402, 194});
    m_fullOnly.append(errorBox);
    // The first entry is spelled as the list holds it, so choosing it writes what a load writes.
    errorBox->addItems({PromptScript::kNoError, QStringLiteral("Typos"),
                        QStringLiteral("Sensitive/Negative Words"), QStringLiteral("Others")});
    // The operator's choice becomes the utterance's error class in errorList.txt.

    label(tr2("Prompt:", "提示信息:"), {6, 198, 46, 208});
    promptBox = new QPlainTextEdit(body);
    promptBox->setReadOnly(true);
    place(promptBox, Id::kPrompt, {48, 198, 402, 222});
    m_fullOnly.append(promptBox);
    label(tr2("Content:", "采集文本:"), {6, 226, 46, 236});
    contentBox = new QTextEdit(body);
    contentBox->setReadOnly(true);
    place(contentBox, Id::kContent, {48, 226, 402, 284});
    m_fullOnly.append(contentBox);

    tryButton = new QPushButton(QStringLiteral("Try"), body);
    place(tryButton, Id::kTry, {470, 296, 520, 312});
    // Try, the leave-project button and the leading-reader button start hidden. layOut hides Try
    // again on every call and shows the other two only for an online full view.
    tryButton->hide();
    removeButton = new QPushButton(QStringLiteral("退出项目"), body);
    place(removeButton, Id::kRemoveProject, {410, 296, 464, 312});
    removeButton->hide();
    // The leading-reader package of the project, beside "退出项目" (the hidden "Try" shares the
    // place).
    pronounceButton = new QPushButton(QStringLiteral("下领读包"), body);
    place(pronounceButton, Id::kPronounce, {470, 296, 520, 312});
    pronounceButton->hide();

    subWindowButton = new QPushButton(tr2("Sub Window", "显示窗口"), body);
    place(subWindowButton, Id::kSubWindow, {6, 294, 60, 318});
    upDown = new QSpinBox(body);
    upDown->setRange(-1000000, 1000000);
    upDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    place(upDown, Id::kUpDown, {60, 294, 72, 318});
    previousButton = new QPushButton(tr2("<-&Q", "<-&Q上句"), body);
    place(previousButton, Id::kPrevious, {180, 294, 210, 324});
    recordButton = new QPushButton(QStringLiteral("Record(&R)"), body);
    place(recordButton, Id::kRecord, {222, 288, 276, 330});
    recordButton->setEnabled(false);
    nextButton = new QPushButton(tr2("&W->", "&W->下句"), body);
    place(nextButton, Id::kNext, {282, 294, 312, 324});
    cueButton = new QPushButton(QStringLiteral("Cue"), body);
    place(cueButton, Id::kCue, {318, 294, 348, 324});
    // Cue and Pause are full-view only. Previous, Record, Next, Sub Window and the spin box appear
    // in both views and are moved by layOut.
    m_fullOnly.append(cueButton);
    pauseButton = new QPushButton(tr2("Pause", "暂停"), body);
    place(pauseButton, Id::kPause, {354, 294, 396, 324});
    m_fullOnly.append(pauseButton);

    // The status bar is a child of the window, not of body, so layOut positions it below body
    // itself.
    status = new QStatusBar(window);
    status->setSizeGripEnabled(false);
    const char* paneNames[3] = {"Message", "WebLog", "Ftp"};
    for (int i = 0; i < 3; ++i) {
        statusPanes[i] = new QLabel(QString::fromLatin1(paneNames[i]), status);
        statusPanes[i]->setMinimumWidth(100);
        // The message pane takes all the stretch; the web-log and upload panes keep their
        // 100-pixel minimum.
        status->addWidget(statusPanes[i], i == 0 ? 1 : 0);
    }
}

void QuorvelControls::buildMenu(QWidget* window)
{
    menu = new QMenuBar(window);
    QMenu* commands = menu->addMenu(QStringLiteral("&Menu"));
    const auto add = [this](QMenu* in, const char* id, const QString& caption) {
        QAction* a = in->addAction(caption);
        a->setObjectName(QString::fromLatin1(id));
        m_actions.insert(QString::fromLatin1(id), a);
        return a;
    };
    // The captions name their keys already; a shortcut on the action would be listed again beside
    // them, so the keys are the window's own shortcuts.
    const auto command = [&, window](const char* id, const QString& caption, QKeyCombination key) {
        // The shortcut is named key plus the action's id and triggers the action, so the key and
        // the menu entry run the same slots.
        QAction* a = add(commands, id, caption);
        auto* shortcut = new QShortcut(QKeySequence(key), window);
        shortcut->setObjectName(QStringLiteral("key") + a->objectName());
        QObject::connect(shortcut, &QShortcut::activated, a, &QAction::trigger);
        return a;
    };
    command(Id::kScriptCommand, QStringLiteral("S&cript/文本(Ctrl+S)"), Qt::CTRL | Qt::Key_S);
    command(Id::kExitCommand, QStringLiteral("E&xit/退出(Ctrl+X)"), Qt::CTRL | Qt::Key_X);
    // Entries added with add() alone get no keyboard shortcut, only the menu entry.
    add(commands, Id::kPromptCommand, QStringLiteral("&Prompt!/选文件"));
    command(Id::kPlayTakeCommand, QStringLiteral("&Play Take/播放录音(P)"), Qt::Key_P);
    command(Id::kLevelCheckCommand, QStringLiteral("&Level Check/电平检查(Ctrl+L)"),
            Qt::CTRL | Qt::Key_L)
        ->setCheckable(true);
    add(commands, Id::kSessionReportCommand, QStringLiteral("Session &Report/质检报告"))
        ->setEnabled(false);
    command(Id::kSettingCommand, QStringLiteral("&Setting/设置(Ctrl+T)"), Qt::CTRL | Qt::Key_T);
    add(commands, Id::kFtpUploadCommand, QStringLiteral("&FTP Upload/上传数据"));
    add(commands, Id::kPronounceCommand, QStringLiteral("&Leading Reader/下领读包"));
    add(commands, Id::kLogUploadCommand, QStringLiteral("&Log Upload/上传日志"));
    add(commands, Id::kSwitchSpeakerCommand, QStringLiteral("&Switch Speaker/切换发音人"));
    add(commands, Id::kUnbindSpeakerCommand, QStringLiteral("&Unbind Speaker/解绑用户"));

    QMenu* view = menu->addMenu(QStringLiteral("&View"));
    // The two view actions are checkable but not grouped; layOut checks exactly one of them on
    // each call.
    add(view, Id::kSimplifiedViewCommand, QStringLiteral("&Simplified/简化窗口"))
        ->setCheckable(true);
    add(view, Id::kFullViewCommand, QStringLiteral("&Full/正常窗口"))->setCheckable(true);

    QMenu* help = menu->addMenu(QStringLiteral("&Help"));
    add(help, Id::kLanguageCommand, QStringLiteral("中文<->English"));
    add(help, Id::kWaveAboutCommand, QStringLiteral("&Wave Monitor..."));
    add(help, Id::kAboutCommand, QStringLiteral("Quorvel..."));
}

QSize QuorvelControls::layOut(int mode, int rows, bool online, const QFont& font)
{
    // Any mode other than 1 means the full view, which always shows four rows. In the simplified
    // view rows is used as given: more than 4 shows all four, and 0 or less hides every channel.
    const bool full = mode != 1;
    if (full)
        rows = 4;
    for (QWidget* w : m_fullOnly)
        w->setVisible(full);
    for (int ch = 0; ch < 4; ++ch) {
        const bool shown = ch < rows;
        const std::size_t i = std::size_t(ch);
        for (QWidget* w : std::initializer_list<QWidget*>{channelBoxes[i], inputs[i], editors[i],
                                                          waves[i], meters[i]})
            w->setVisible(shown);
        waves[i]->setFullView(full);
        // Simplified rows are 30 units apart. For example, channel 1 (k = 30) has its box at
        // 6,60..44,70 and its waveform rectangle at 48,60..354,85.
        const int k = 30 * ch;
        const ChannelRow row = full ? kFullRows[ch]
                                    : ChannelRow{{6, 30 + k, 44, 40 + k},
                                                 {18, 42 + k, 47, 85 + k},
                                                 {6, 42 + k, 18, 54 + k},
                                                 {48, 30 + k, 354, 55 + k}};
        // The channel widgets' rectangles are rewritten on every call, so a view switch moves
        // them; other widgets keep the rectangles placed in buildBody unless set below.
        m_dlu[channelBoxes[i]] = row.box;
        m_dlu[inputs[i]] = closedList(row.input);
        m_dlu[editors[i]] = row.editor;
        m_dlu[waves[i]] = waveArea(row.wave);
        m_dlu[meters[i]] = meterArea(row.wave);
    }
    if (full) {
        m_dlu[previousButton] = {180, 294, 210, 324};
        m_dlu[recordButton] = {222, 288, 276, 330};
        m_dlu[nextButton] = {282, 294, 312, 324};
        m_dlu[subWindowButton] = {6, 294, 60, 318};
        m_dlu[upDown] = {60, 294, 72, 318};
    } else {
        // Wide enough for the Chinese captions "<-Q上句" and "W->下句".
        m_dlu[previousButton] = {5, 5, 37, 23};
        m_dlu[recordButton] = {42, 5, 96, 23};
        m_dlu[nextButton] = {101, 5, 133, 23};
        m_dlu[subWindowButton] = {300, 5, 350, 23};
        m_dlu[upDown] = {350, 5, 360, 23};
    }
    // Pixels come from the given font, so a font change needs another layOut call to resize
    // everything.
    const DialogUnits units(font);
    // Every widget in m_dlu is positioned, hidden ones included, so showing one later needs no
    // further layout.
    for (auto it = m_dlu.cbegin(); it != m_dlu.cend(); ++it)
        it.key()->setGeometry(
            units.rect(it.value().left, it.value().top, it.value().right, it.value().bottom));
    tryButton->hide();
    // Leaving the project is for an online speaker, in the full view.
    removeButton->setVisible(full && online);
    pronounceButton->setVisible(full && online);
    // The body is 530 x 380 units in the full view. The simplified height is 30 per row plus 70,
    // so 2 rows give 370 x 130 units.
    const QRect size = full ? units.rect(0, 0, 530, 380) : units.rect(0, 0, 370, 30 * rows + 70);
    // The panes show speaker names and bilingual texts, whose Chinese glyphs may come from a
    // taller font than the Latin ones the bar would be measured with.
    const int paneHeight =
        statusPanes[0]
            ->fontMetrics()
            .boundingRect(QRect(), Qt::TextSingleLine, QStringLiteral("Ag[汉字]"))
            .height();
    // Every pane gets the measured height as its minimum, so the bar's size hint read below
    // already includes it.
    for (QLabel* pane : statusPanes)
        pane->setMinimumHeight(paneHeight);
    const int menuHeight = menu->sizeHint().height();
    const int statusHeight = status->sizeHint().height();
    // Menu, body and status bar are stacked by hand from the top. The returned size is their
    // combined height at the body's width, for the caller to size the window.
    menu->setGeometry(0, 0, size.width(), menuHeight);
    body->setGeometry(0, menuHeight, size.width(), size.height());
    status->setGeometry(0, size.height() + menuHeight, size.width(), statusHeight);
    action(Id::kSimplifiedViewCommand)->setChecked(!full);
    action(Id::kFullViewCommand)->setChecked(full);
    return {size.width(), size.height() + menuHeight + statusHeight};
}

void QuorvelControls::showUtterance(const IRecorderView::Utterance& u, bool navigable)
{
    {
        // Signals are blocked so that refilling and selecting the utterance list is not taken as
        // the operator picking an utterance.
        const QSignalBlocker blocker(utteranceBox);
        // The list is refilled only when its count or its first id differs. Otherwise the entries
        // stay and only the current index moves.
        if (utteranceBox->count() != u.ids.size() ||
            (u.ids.size() && utteranceBox->itemText(0) != u.ids.first())) {
            utteranceBox->clear();
            utteranceBox->addItems(u.ids);
        }
        utteranceBox->setCurrentIndex(u.index);
    }
    promptBox->setPlainText(u.prompt);
    contentBox->setPlainText(u.content);
    positionBox->setText(u.position);
    // MatchFixedString compares without case. An error class not in the list gives -1, which is
    // clamped to 0, the first entry.
    errorBox->setCurrentIndex(std::max(0, errorBox->findText(u.errorClass, Qt::MatchFixedString)));
    elapsedBox->setText(u.elapsed);
    totalBox->setText(u.total);
    speakerBox->setText(u.speakerId);
    sessionBox->setText(u.sessionId);
    // When navigable is false, Previous and Next keep whatever enabled state they had.
    if (navigable) {
        previousButton->setEnabled(u.canGoPrevious);
        nextButton->setEnabled(u.canGoNext);
    }
}

void QuorvelControls::showChannels(const IRecorderView::Channels& channels, int largestValue)
{
    for (int ch = 0; ch < 4; ++ch) {
        const IRecorderView::Channel& c = channels[std::size_t(ch)];
        CWavemonitor* wave = waves[std::size_t(ch)];
        // Every waveform is cleared first, so a channel with no file path shows empty.
        wave->clear();
        if (!c.wavePath.isEmpty()) {
            wave->loadFile(c.wavePath);
            if (c.speechSpan)
                wave->markSpan(c.speechSpan->first, c.speechSpan->second, 0x8000, 50);
        }
        // The warning goes on a second line only when both caption and warning are non-empty;
        // otherwise the caption alone shows, even if empty.
        wave->setCaption(
            c.warning.isEmpty() || c.caption.isEmpty() ? c.caption : c.caption + u'\n' + c.warning);
        wave->setToolTip(c.toolTip);
        wave->setScale(0.0, c.scale, c.enabled ? largestValue : 0);
    }
}

void QuorvelControls::showConfiguration(const IRecorderView::Configuration& c)
{
    // On these non-editable lists setCurrentText selects only a matching item, so an unknown
    // driver or rate leaves the selection as it was.
    driverBox->setCurrentText(c.driverName);
    rateBox->setCurrentText(c.rate);
    // The bits and SNB lists are refilled from the configuration, and the value is then selected
    // by text. A value missing from its list gives index -1, which leaves the box with no
    // selection.
    for (auto [box, list, value] :
         {std::tuple{bitsBox, c.bitsList, c.bits}, std::tuple{snbBox, c.snbList, c.snb}}) {
        box->clear();
        box->addItems(list);
        box->setCurrentIndex(box->findText(value));
    }
    sbfBox->setText(c.sbf);
    nchBox->setText(c.nch);
    for (int ch = 0; ch < 4; ++ch) {
        const bool on = ch < c.channels;
        // Blocked so that enabling and checking the box is not taken as the operator's toggle. The
        // first c.channels boxes end up enabled and checked, and the rest disabled and unchecked.
        const QSignalBlocker blocker(channelBoxes[std::size_t(ch)]);
        channelBoxes[std::size_t(ch)]->setEnabled(on);
        channelBoxes[std::size_t(ch)]->setChecked(on);
        editors[std::size_t(ch)]->setEnabled(on);
    }
    pauseButton->setEnabled(c.manualPause);
}

void QuorvelControls::showInputs(const QStringList& names, const std::array<int, 4>& selected)
{
    for (int ch = 0; ch < 4; ++ch) {
        QComboBox* box = inputs[std::size_t(ch)];
        box->clear();
        box->addItems(names);
        // Every input list gets the same names. An index outside them, such as -1, leaves that
        // channel with no input selected.
        box->setCurrentIndex(selected[std::size_t(ch)]);
    }
}

void QuorvelControls::prepareWaveforms(const std::array<bool, 4>& channels, int rate, int bits,
                                       int largestValue, double clipRatio)
{
    // Enabled channels get a caption numbered from 0, recording set up for the rate and bits, and
    // a freshly prepared meter. Disabled channels are emptied and scaled with a largest value of
    // 0.
    for (int ch = 0; ch < 4; ++ch) {
        CWavemonitor* wave = waves[std::size_t(ch)];
        wave->setToolTip(QString());
        if (channels[std::size_t(ch)]) {
            wave->setCaption(QStringLiteral("CH%1").arg(ch));
            wave->prepareRecording(rate, bits);
            // rate / 50 gives, for example, 320 at 16000 and 960 at 48000.
            wave->setScale(0.0, rate / 50, largestValue);
            meters[std::size_t(ch)]->prepareTake(rate, bits, clipRatio);
        } else {
            meters[std::size_t(ch)]->clear();
            wave->setCaption(QString());
            wave->clear();
            wave->setScale(0.0, rate / 50, 0);
        }
    }
}
