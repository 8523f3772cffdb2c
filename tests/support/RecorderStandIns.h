#pragma once

#include "ConfigModel.h"
#include "FakeDriver.h"
#include "OnlineIdentity.h"
#include "PromptScript.h"
#include "RecordingInfo.h"
#include "RecordingPrompts.h"
#include "TakeFakes.h"

// What a recording session works with, as stand-ins: the configuration of a program folder, a
// driver, capture and checks that do what a test tells them, and prompts answered from a script.
// Session and window tests derive from it after TempFolderTest (or hold one). GUI thread only.
class RecorderStandIns
{
public:
    explicit RecorderStandIns(const QString& programFolder, const Deployment& deployment = {})
        : model(ConfigVariant::Recorder, deployment, programFolder)
    {
    }

    ConfigModel model;
    PromptScript script;
    RecordingInfo info;
    OnlineIdentity identity;
    RecordingPrompts prompts;
    FakeDriver driver;
    FakeCapture capture;
    FakeChecks checks;
};
