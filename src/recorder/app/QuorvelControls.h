#pragma once

#include "IRecorderView.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>

#include <array>

class CLevelMeterBar;
class CWavemonitor;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTextEdit;
class QWidget;

// The operator window's controls at their places in dialog units, its menu and status bar, and
// the layouts of the full and the simplified view. Layout only: the window wires the controls.
// Every control has its resource id as objectName (RecorderControlIds). GUI thread only.
class QuorvelControls
{
public:
    // A control's rectangle in dialog units: left, top, right and bottom edges.
    struct Dlu
    {
        int left, top, right, bottom;
    };

    // Creates the controls in window; keyFilter sees their key and mouse events.
    QuorvelControls(QWidget* window, QObject* keyFilter, QString languageName);

    QAction* action(const char* id) const;
    // Places everything for a view (0 full, 1 simplified with rows channel rows) in the window's
    // font; online shows the project buttons. Returns the window's size.
    QSize layOut(int mode, int rows, bool online, const QFont& font);

    // The session's values in the controls. navigable: Previous and Next follow the utterance.
    void showUtterance(const IRecorderView::Utterance& u, bool navigable);
    // largestValue: the driver's sample range, for the scale of recording channels.
    void showChannels(const IRecorderView::Channels& channels, int largestValue);
    void showConfiguration(const IRecorderView::Configuration& c);
    void showInputs(const QStringList& names, const std::array<int, 4>& selected);
    // Captions, scales and meters of the four strips as a take starts on channels.
    void prepareWaveforms(const std::array<bool, 4>& channels, int rate, int bits, int largestValue,
                          double clipRatio);

    QMenuBar* menu = nullptr;
    QWidget* body = nullptr;
    QStatusBar* status = nullptr;
    std::array<QLabel*, 3> statusPanes{};
    std::array<QCheckBox*, 4> channelBoxes{};
    std::array<QComboBox*, 4> inputs{};
    std::array<QPushButton*, 4> editors{};
    std::array<CWavemonitor*, 4> waves{};
    std::array<CLevelMeterBar*, 4> meters{};
    QLineEdit* elapsedBox = nullptr;
    QLineEdit* positionBox = nullptr;
    QLineEdit* totalBox = nullptr;
    QWidget* recordInfo = nullptr;
    QComboBox* driverBox = nullptr;
    QComboBox* rateBox = nullptr;
    QComboBox* bitsBox = nullptr;
    QComboBox* snbBox = nullptr;
    QLineEdit* sbfBox = nullptr;
    QLineEdit* nchBox = nullptr;
    QCheckBox* vadBox = nullptr;
    QPushButton* updateButton = nullptr;
    QComboBox* utteranceBox = nullptr;
    QLineEdit* speakerBox = nullptr;
    QLineEdit* sessionBox = nullptr;
    QPlainTextEdit* promptBox = nullptr;
    QTextEdit* contentBox = nullptr;
    QComboBox* errorBox = nullptr;
    QPushButton* tryButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* pronounceButton = nullptr;
    QPushButton* subWindowButton = nullptr;
    QSpinBox* upDown = nullptr;
    QPushButton* previousButton = nullptr;
    QPushButton* recordButton = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* cueButton = nullptr;
    QPushButton* pauseButton = nullptr;
    QCheckBox* autoNextBox = nullptr;
    QCheckBox* drawWaveBox = nullptr;
    QCheckBox* qualityBox = nullptr;
    QCheckBox* simpleCheckBox = nullptr;
    QCheckBox* rtlBox = nullptr;

private:
    QString tr2(const char* english, const char* chinese) const;
    void buildBody(QWidget* window, QObject* keyFilter);
    void buildMenu(QWidget* window);

    QString m_languageName;
    QHash<QString, QAction*> m_actions;
    QList<QWidget*> m_fullOnly; // everything the simplified view hides
    QHash<QWidget*, Dlu> m_dlu; // where each control of the body stands, in dialog units
};
