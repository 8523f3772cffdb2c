#pragma once

#include <QString>

// Who the recorder works for when it is online: the web speaker, the monitor and the project.
// Plain data held by the main window; GUI thread only.
struct OnlineIdentity
{
    bool online = false;
    QString speakerId;
    QString monitorId;
    QString projectNo;
    QString speakerName;
    QString speakerCode;
    QString publicAddress;          // text of the public-address lookup
    bool projectAuthorised = false; // the speaker may record for the project; uploads wait for it
};
