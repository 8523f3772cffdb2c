/*
 * Runs the drivers command with the virtual driver configured through the QUORVEL_VIRTUAL_*
 * environment variables, and checks its summary line, where the rates given as 96000,16000 come
 * out ascending as 16000 96000. It also checks that an unknown option exits with 2.
 */
#include "ProgramRun.h"
#include "TestHome.h"

namespace {

ProgramRun drivers(const QStringList& arguments, const QProcessEnvironment& env)
{
    return ProgramRun::of(QStringLiteral(QUORVEL_CLI), QStringList{"drivers"} + arguments, {}, env);
}

} // namespace

TEST(DriverListTest, ListsEachDriverWithWhatItSupports)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVEL_VIRTUAL_INPUTS", "2");
    env.insert("QUORVEL_VIRTUAL_TYPE", "Float64MSB");
    env.insert("QUORVEL_VIRTUAL_RATES", "96000,16000");
    const ProgramRun run = drivers({}, env);
    const QStringList lines = run.outLines();
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(),
              "Quorvel Virtual Driver: 2 inputs, 2 outputs, ASIOSTFloat64MSB, rates 16000 96000");

    EXPECT_EQ(drivers({"--bogus"}, env).exitCode, 2);
}
