#pragma once

#include "Reply.h"

#include <QString>

namespace nsFTP {

// Observer of a client: everything the client does, as it happens. Called on the thread that
// runs the client's operation; every operation has an empty default.
class CNotification
{
public:
    virtual ~CNotification() = default;

    // A connection, protocol or local file failure; message is "%s error 0x%08x" when the system
    // gave an error code, "%s error" otherwise.
    virtual void onInternalError(const QString& message, const QString& fileName, int line)
    {
        (void)message;
        (void)fileName;
        (void)line;
    }
    virtual void onBeginReceivingData() {}
    virtual void onEndReceivingData(qint64 receivedBytes) { (void)receivedBytes; }
    virtual void onBytesReceived(const char* buffer, qint64 count)
    {
        (void)buffer;
        (void)count;
    }
    virtual void onBytesSent(const char* buffer, qint64 count)
    {
        (void)buffer;
        (void)count;
    }
    virtual void onPreReceiveFile(const QString& source, const QString& target, qint64 fileSize)
    {
        (void)source;
        (void)target;
        (void)fileSize;
    }
    virtual void onPreSendFile(const QString& source, const QString& target, qint64 fileSize)
    {
        (void)source;
        (void)target;
        (void)fileSize;
    }
    virtual void onPostReceiveFile(const QString& source, const QString& target, qint64 fileSize)
    {
        (void)source;
        (void)target;
        (void)fileSize;
    }
    virtual void onPostSendFile(const QString& source, const QString& target, qint64 fileSize)
    {
        (void)source;
        (void)target;
        (void)fileSize;
    }
    // Before a command line goes out; the password of PASS is never passed on.
    virtual void onSendCommand(const QString& command, const QString& arguments)
    {
        (void)command;
        (void)arguments;
    }
    virtual void onResponse(const CReply& reply) { (void)reply; }
};

} // namespace nsFTP
