#pragma once

#include "ITakeView.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

// What the session model shows in the operator's window, as values: the current utterance and
// the four channel strips. GUI thread only.
class IRecorderView : public ITakeView
{
public:
    struct Utterance
    {
        QStringList ids;
        int index = -1;   // -1: no prompt file
        QString position; // "3/12", empty without a prompt file
        QString prompt;
        QString content;
        QString errorClass;
        QString speakerId;
        QString sessionId;
        QString elapsed;
        QString total;
        bool canGoPrevious = false;
        bool canGoNext = false;
    };

    // One waveform strip.
    struct Channel
    {
        QString caption;  // first line; empty hides the caption
        QString warning;  // the cross-channel line under it, empty for none
        QString toolTip;  // every cross-channel text of the channel
        QString wavePath; // the take to draw; empty: an empty strip
        std::optional<std::pair<double, double>> speechSpan; // seconds
        int scale = 0;                                       // samples per pixel column
        bool enabled = false; // the channel records (its scale shows the driver's range)
    };
    using Channels = std::array<Channel, 4>;

    // The driver, format and channel boxes.
    struct Configuration
    {
        QString driverName;
        QString rate;
        QStringList bitsList; // the lists' values, the configured one included
        QString bits;
        QStringList snbList;
        QString snb;
        QString sbf;
        QString nch;
        int channels = 0; // the first this many channel boxes are on
        bool manualPause = false;
    };

    virtual void showUtterance(const Utterance& utterance) = 0;
    virtual void showChannels(const Channels& channels) = 0;
    virtual void showConfiguration(const Configuration& configuration) = 0;
    // The driver's inputs and the one each channel records.
    virtual void showInputs(const QStringList& names, const std::array<int, 4>& selected) = 0;
};
