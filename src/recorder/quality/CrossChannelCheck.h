#pragma once

#include "SpeechEndpoints.h"

#include <QString>
#include <QStringList>

#include <vector>

// Compares the channel files of one take with each other: a dead or disconnected microphone, a
// gain far from the other channels', and two inputs carrying the same signal (swapped or
// duplicated cabling). Reads the files once, in blocks and in step, and sums every channel and
// pair in that one pass. Plain functions, any thread.
class CrossChannelCheck
{
public:
    // A channel this far below the median of the others' speech energy is taken for dead.
    static constexpr double kDeadDb = 30;
    // A live channel further than this from the median of the other live ones is mismatched.
    static constexpr double kGainMismatchDb = 12;
    // Two channels whose samples correlate beyond this (either polarity) carry one signal.
    static constexpr double kDuplicateCorrelation = 0.99;

    struct Channel
    {
        int number = 0; // the channel's folder number, as the captions show it
        QString path;
        SpeechEndpoints::Span span;
    };

    struct Warning
    {
        enum class Kind
        {
            Dead,
            GainMismatch,
            Duplicate
        };
        Kind kind = Kind::Dead;
        int channel = 0;
        int other = -1;   // the second channel of a duplicate
        double value = 0; // dB from the others' median, or the correlation
        QString text;     // operator text, one line

        QString kindName() const;
    };

    // Nothing for fewer than two readable channels, or channels of different sample rates. The
    // energies are compared over the union of the channels' speech spans (the whole take when
    // none has one); the correlation runs over the frames all files hold.
    static std::vector<Warning> check(const std::vector<Channel>& channels);
    static QStringList texts(const std::vector<Warning>& warnings);
    // The texts among these that name the channel (for its waveform caption).
    static QStringList textsOfChannel(const QStringList& texts, int channel);
};
