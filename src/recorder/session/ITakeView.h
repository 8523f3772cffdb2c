#pragma once

#include <QString>
#include <QStringList>

#include <array>

// What the take controller changes in the main window and the speaker window. GUI thread only.
class ITakeView
{
public:
    // The operator's switches, read when a take starts and stops.
    struct Switches
    {
        bool drawWave = true;
        bool quality = true;
        bool vad = false;
        bool autoNext = true;
    };

    virtual ~ITakeView() = default;

    virtual Switches switches() const = 0;
    virtual void setRecordButton(const QString& caption, bool enabled) = 0;
    // Previous, Next and the utterance list.
    virtual void setNavigationEnabled(bool enabled) = 0;
    // The commands that must not run while a take records (another prompt file, the settings,
    // the recording information, the format and channel controls, closing), off from the start
    // of a take until its stop is complete.
    virtual void setTakeCommandsEnabled(bool enabled) = 0;
    // Captions and scales of the four waveform views before a take.
    virtual void prepareWaveforms(const std::array<bool, 4>& channels) = 0;
    virtual void setRecordingTick(bool running) = 0;
    virtual void setSpeakerCue(bool on) = 0;
    virtual void clearSpeakerPause() = 0;
    virtual bool speakerVisible() const = 0;
    virtual void showThankYou() = 0;
    virtual void refreshWaveforms() = 0;
    // The cross-channel warnings of the last take, under the waveform captions; none clears them.
    virtual void showCrossChannelWarnings(const QStringList& texts) { (void)texts; }
    virtual void setTotalTime(const QString& text) = 0;
    // Runs the next-utterance command.
    virtual void nextUtterance() = 0;
    // Shows the current members (utterance, texts, positions) again.
    virtual void showMembers() = 0;
    // Queues a finished session folder for upload under the task's name.
    virtual void addUploadTask(const QString& localPath, const QString& taskName) = 0;
    // The operator has confirmed the end of the session (its action record is due).
    virtual void sessionFinished() {}
    // Nobody may be there to answer a box (the system asked the program to end): a take's end
    // then shows nothing and only writes its files.
    virtual bool unattended() const { return false; }
    // The registration picture and a fresh web check for a speaker not yet authorised; true
    // when the speaker is authorised now.
    virtual bool recheckAuthorisation() { return false; }
};
