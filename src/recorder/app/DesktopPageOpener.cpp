/*
 * Hands each page URL to Qt's desktop services and reports whether it opened.
 */
#include "DesktopPageOpener.h"

#include <QDesktopServices>

bool DesktopPageOpener::open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
