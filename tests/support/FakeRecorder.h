#pragma once

#include "ConfigModel.h"
#include "FakeDriver.h"
#include "OnlineIdentity.h"
#include "PromptScript.h"
#include "QuorvelDlg.h"
#include "RecordingInfo.h"
#include "RecordingPrompts.h"
#include "TakeFakes.h"

// The operator window's collaborators as stand-ins: the configuration of a program folder, a
// driver, capture and checks that do what a test tells them, and prompts answered from a script.
// Window tests derive from it after TempFolderTest (or hold one) and build the window from
// services(). GUI thread only.
class FakeRecorder
{
public:
    // The window's optional parts.
    struct Parts
    {
        QString language = QStringLiteral("English");
        CUploadQueue* uploads = nullptr;
        ILoginDialogs* login = nullptr;
        IPageOpener* pages = nullptr;
    };

    explicit FakeRecorder(const QString& programFolder, const Deployment& deployment = {})
        : model(ConfigVariant::Recorder, deployment, programFolder)
    {
    }

    CQuorvelDlg::Services services() { return services(Parts()); }
    CQuorvelDlg::Services services(const Parts& parts)
    {
        return {model,  script,        info,        identity,       prompts,
                driver, capture,       checks,      parts.language, QStringLiteral("0.1.0(0)"),
                {},     parts.uploads, parts.login, parts.pages};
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
