/*
 * Checks that the WebEndpoint factories build URLs from the Deployment's hosts and ports. The user
 * and log endpoints are built from a started ConfigModel's config, once in a folder without an
 * online.txt and once with one, and must give the same URLs both times. The file and address
 * endpoints take only the deployment.
 */
#include "ConfigModel.h"
#include "TestHome.h"
#include "WebEndpoint.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

class WebEndpointTest : public TempFolderTest
{
};

TEST_F(WebEndpointTest, RecorderReachesTheDeploymentsServices)
{
    Deployment d = Deployment::fromEnvironment();
    d.usrHost = QStringLiteral("users.test");
    d.usrPort = 8080;
    d.logHost = QStringLiteral("logs.test");
    d.logPort = 9443;
    d.fileHost = QStringLiteral("files.test");
    d.ipHost = QStringLiteral("ip.test");
    d.caFile = QStringLiteral("/ca.pem");
    // With and without an online.txt, whose hosts and ports the recorder does not take.
    for (bool onlineFile : {false, true}) {
        SCOPED_TRACE(onlineFile);
        QDir(folder()).mkpath(QStringLiteral("testSetting"));
        if (onlineFile) {
            QFile f(folder() + QStringLiteral("/testSetting/online.txt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The file is written before the ConfigModel is built and started, so it is in the
            // folder when start() runs.
            f.write("P9\r\nother.host\r\n1\r\nother.host\r\n2\r\n0\r\n");
        }
        ConfigModel model(ConfigVariant::Recorder, d, folder());
        model.start();
        const WebEndpoint user = WebEndpoint::user(model.config(), d);
        EXPECT_EQ(user.url(QStringLiteral("/p")), u"http://users.test:8080/p");
        const WebEndpoint log = WebEndpoint::log(model.config(), d);
        EXPECT_EQ(log.url(QStringLiteral("/p")), u"https://logs.test:9443/p");
        EXPECT_EQ(log.caFile, u"/ca.pem");
    }
    // Only fileHost is set on d, so the port in this URL is not one the test assigns.
    EXPECT_EQ(WebEndpoint::file(d).url(QStringLiteral("/f")), u"https://files.test:32200/f");
    const WebEndpoint lookup = WebEndpoint::address(d);
    EXPECT_EQ(lookup.url(QStringLiteral("/ip")), u"https://ip.test:443/ip");
    // The address endpoint also carries a 10000 ms connect timeout.
    EXPECT_EQ(lookup.connectTimeoutMs, 10000);
}
