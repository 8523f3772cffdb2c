#pragma once

#include <QUrl>

// Shows a page to the operator: the program opens it in the desktop's browser, tests record it.
// GUI thread; returns once the page was handed over, without waiting for the browser.
class IPageOpener
{
public:
    virtual ~IPageOpener() = default;
    // False when nothing could show the page.
    virtual bool open(const QUrl& url) = 0;
};
