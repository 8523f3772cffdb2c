#pragma once

#include <QString>

#include <functional>

class ConfigModel;
class IDriverControl;
class IUserPrompts;
class QWidget;
class RecorderOnline;
class RecorderPlayback;
class RecorderSession;
struct OnlineIdentity;
struct RecordingInfo;

// The recorder's modal dialogs, each followed by what the session, the online side and the
// playback do with its result: Prompt! (with the corpus download), Script, Setting and the
// leading-reader download. None runs while a take records. GUI thread only.
class RecorderDialogs
{
public:
    struct Services
    {
        QWidget* parent;
        ConfigModel& config;
        RecordingInfo& info;
        OnlineIdentity& identity;
        IUserPrompts& prompts;
        IDriverControl& driver;
        RecorderSession& session;
        RecorderOnline& online;
        RecorderPlayback& playback;
        QString languageName;
        // The configuration changed under the window: upload settings, leading-reader folder.
        std::function<void()> configurationChanged;
    };

    explicit RecorderDialogs(Services services) : m_s(std::move(services)) {}

    void selectPrompt();
    void editRecordingInfo();
    void openSettings();
    void downloadPronounce();

private:
    // True, after telling the operator, while a take records.
    bool refusedWhileRecording();

    Services m_s;
};
