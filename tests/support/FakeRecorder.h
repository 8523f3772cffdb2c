#pragma once

#include "QuorvelDlg.h"
#include "RecorderStandIns.h"

// The operator window over the session's stand-ins: window tests derive from it after
// TempFolderTest (or hold one) and build the window from services(). GUI thread only.
class FakeRecorder : public RecorderStandIns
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
        : RecorderStandIns(programFolder, deployment)
    {
    }

    CQuorvelDlg::Services services() { return services(Parts()); }
    CQuorvelDlg::Services services(const Parts& parts)
    {
        return {model,  script,        info,        identity,       prompts,
                driver, capture,       checks,      parts.language, QStringLiteral("0.1.0(0)"),
                {},     parts.uploads, parts.login, parts.pages};
    }
};
