#pragma once

#include "IPageOpener.h"

#include <QList>

// IPageOpener for tests: records every page it is asked to open and answers as told.
class RecordingPageOpener : public IPageOpener
{
public:
    bool open(const QUrl& url) override
    {
        urls.append(url);
        return succeeds;
    }

    QList<QUrl> urls;
    bool succeeds = true;
};
