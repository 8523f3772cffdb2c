#include "TestHome.h"

#include <QProcess>

namespace {

struct Listing
{
    int exitCode = -1;
    QStringList lines;
};

Listing drivers(const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUORVEL_CLI), QStringList{"drivers"} + arguments);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(),
            QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)};
}

} // namespace

TEST(DriverListTest, ListsEachDriverWithWhatItSupports)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVEL_VIRTUAL_INPUTS", "2");
    env.insert("QUORVEL_VIRTUAL_TYPE", "Float64MSB");
    env.insert("QUORVEL_VIRTUAL_RATES", "96000,16000");
    const Listing run = drivers({}, env);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.lines.isEmpty());
    EXPECT_EQ(run.lines.last(),
              "Quorvel Virtual Driver: 2 inputs, 2 outputs, ASIOSTFloat64MSB, rates 16000 96000");

    EXPECT_EQ(drivers({"--bogus"}, env).exitCode, 2);
}
