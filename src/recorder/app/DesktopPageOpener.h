#pragma once

#include "IPageOpener.h"

// Opens pages in the desktop's browser. GUI thread.
class DesktopPageOpener : public IPageOpener
{
public:
    bool open(const QUrl& url) override;
};
