#pragma once

#include <QString>

struct Deployment;
struct RecordConfig;

// Where one kind of web call goes: scheme, host, port, the connect time-out and the CA file
// trusted besides the system store. Plain data; any thread.
struct WebEndpoint
{
    QString scheme = QStringLiteral("https");
    QString host;
    int port = 443;
    int connectTimeoutMs = 0; // 0: the transport's own
    QString caFile;

    // "scheme://host:port" + path
    QString url(const QString& path) const;

    // The user service: the configuration's host and port, the deployment's scheme.
    static WebEndpoint user(const RecordConfig& config, const Deployment& deployment);
    // The file service on its fixed port, over HTTPS.
    static WebEndpoint file(const Deployment& deployment);
    // The action-log service: the configuration's host and port, over HTTPS.
    static WebEndpoint log(const RecordConfig& config, const Deployment& deployment);
    // The public-address lookup, over HTTPS with a 10 s connect time-out.
    static WebEndpoint address(const Deployment& deployment);
};
