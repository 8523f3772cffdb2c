/*
 * Turns the deployment and configuration settings into the endpoint of each service, and formats a
 * request URL from an endpoint.
 */
#include "WebEndpoint.h"

#include "Deployment.h"
#include "RecordConfig.h"

QString WebEndpoint::url(const QString& path) const
{
    // A host that is an IPv6 literal needs brackets in a URL.
    const QString shownHost =
        host.contains(u':') && !host.startsWith(u'[') ? u'[' + host + u']' : host;
    return scheme + QStringLiteral("://") + shownHost + u':' + QString::number(port) + path;
}

WebEndpoint WebEndpoint::user(const RecordConfig& config, const Deployment& deployment)
{
    // Plain HTTP as designed unless the deployment asks for TLS.
    const bool tls = deployment.usrScheme.compare(u"https", Qt::CaseInsensitive) == 0;
    // Only "https", in any letter case, selects TLS; any other text, empty included, gives http.
    return {tls ? QStringLiteral("https") : QStringLiteral("http"), config.usrHost, config.usrPort,
            0, deployment.caFile};
}

WebEndpoint WebEndpoint::file(const Deployment& deployment)
{
    return {QStringLiteral("https"), deployment.fileHost, deployment.filePort, 0,
            deployment.caFile};
}

WebEndpoint WebEndpoint::log(const RecordConfig& config, const Deployment& deployment)
{
    return {QStringLiteral("https"), config.logHost, config.logPort, 0, deployment.caFile};
}

WebEndpoint WebEndpoint::address(const Deployment& deployment)
{
    // The only endpoint given its own connect time-out, 10000 ms; the others keep 0, the
    // transport's default.
    return {QStringLiteral("https"), deployment.ipHost, deployment.ipPort, 10000,
            deployment.caFile};
}
