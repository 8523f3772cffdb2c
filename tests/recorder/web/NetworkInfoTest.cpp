/*
 * Checks three helpers against working and failing inputs: the public-address lookup against the
 * service simulator, with one injected error answer and then a closed port; the interface listing,
 * both for real commands and for one that cannot start; and the timestamp text with its zone
 * suffix under several TZ settings. The simulator must be running before the lookup endpoint is
 * taken from its deployment. The TZ variable is put back at the end so that later tests see the
 * zone they started with.
 */
#include "NetworkInfo.h"
#include "PreciseTime.h"
#include "ServiceSimulator.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

TEST(NetworkInfo, PublicAddressFromTheLookupOrItsFailureText)
{
    ServiceSimulator sim;
    ASSERT_TRUE(sim.running());
    const WebEndpoint lookup = WebEndpoint::address(sim.deployment());
    EXPECT_EQ(lookup.connectTimeoutMs, 10000);
    EXPECT_EQ(NetworkInfo::publicAddress(lookup), u"127.0.0.1");

    // One 503 answer with a 60-character body. The expected failure text keeps 49 of those
    // characters followed by a period, so the message is cut to a fixed length.
    sim.setFaults(QJsonArray{QJsonObject{{"path", "/ip"},
                                         {"kind", "body"},
                                         {"status", 503},
                                         {"body", QString(60, u'x')},
                                         {"times", 1}}});
    EXPECT_EQ(NetworkInfo::publicAddress(lookup),
              QStringLiteral("!Failed to retrive Public IP: ") + QString(49, u'x') + u'.');

    WebEndpoint closed = lookup;
    // Nothing listens on port 1 of the loopback, so the lookup gives an error text that has more
    // than its "Error:" prefix.
    closed.port = 1;
    const QString error = NetworkInfo::publicAddress(closed);
    EXPECT_TRUE(error.startsWith(u"Error:")) << qPrintable(error);
    EXPECT_GT(error.size(), 6);
}

TEST(NetworkInfo, ListingIsTheCommandsOutputOrTheDesignedText)
{
    const QString listing = NetworkInfo::listing();
    EXPECT_TRUE(listing.contains(u"lo")) << qPrintable(listing);
    EXPECT_EQ(NetworkInfo::listing({QStringLiteral("/nonexistent/ip")}),
              u"CreateProcess() Failed.\n");
    // Standard error is collected too, and a long output whole.
    EXPECT_EQ(NetworkInfo::listing({QStringLiteral("sh"), QStringLiteral("-c"),
                                    QStringLiteral("echo out; echo err >&2")}),
              u"out\nerr\n");
    // All 300000 bytes must arrive, so the listing reads until the process ends instead of
    // stopping after one buffer.
    EXPECT_EQ(NetworkInfo::listing({QStringLiteral("head"), QStringLiteral("-c"),
                                    QStringLiteral("300000"), QStringLiteral("/dev/zero")})
                  .size(),
              300000);
}

TEST(PreciseTime, SignAndDistanceOfTheZone)
{
    const QDate day(2024, 3, 5);
    const QTime time(7, 8, 9, 42);
    const QDateTime shanghai(day, time, QTimeZone(QByteArrayLiteral("Asia/Shanghai")));
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Asia/Shanghai");
    // tzset makes the C library read TZ again after qputenv. The text is written in the process's
    // local zone, so 07:08 in Shanghai becomes 23:08 of the previous day under UTC.
    tzset();
    EXPECT_EQ(PreciseTime::text(shanghai), u"2024-03-05T07:08:09.042+0800");
    EXPECT_EQ(PreciseTime::zoneSuffix(shanghai), u"+0800");
    qputenv("TZ", "UTC");
    tzset();
    EXPECT_EQ(PreciseTime::text(shanghai), u"2024-03-04T23:08:09.042+0000");
    // Under UTC the suffix is empty while the text still ends in +0000; St_Johns checks a negative
    // half-hour offset.
    EXPECT_EQ(PreciseTime::zoneSuffix(shanghai), QString());
    qputenv("TZ", "America/St_Johns");
    tzset();
    EXPECT_EQ(PreciseTime::zoneSuffix(shanghai), u"-0330");
    // An unset TZ is removed again instead of being set to an empty value.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}
