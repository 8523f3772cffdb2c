#pragma once

#include <QByteArray>
#include <QString>

// What one HTTP exchange gave: the status and the body, or the transport's error text.
struct WebReply
{
    int status = 0;        // 0 when the exchange failed
    QByteArray body;       // only what the request asked to be read
    QString internetError; // the transport's text when the exchange failed, else empty

    bool failed() const { return !internetError.isEmpty(); }
};
