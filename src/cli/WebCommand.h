#pragma once

#include <QStringList>

// "quorvel-cli web ...": one subcommand per web call, for checking a deployment. Each prints the
// call's message text, then its result one item per line, and exits 0 when the call succeeded,
// 1 when it failed and 2 on a usage error.
class WebCommand
{
public:
    static int run(const QStringList& arguments);
    static constexpr const char* kUsage =
        "web login [--home DIR] USER PASSWORD | projects [--home DIR] [--monitor] UID |\n"
        "      speaker-code [--home DIR] PROJECT UID | bind [--home DIR] UID PROJECT RECORD_NO |\n"
        "      remove [--home DIR] UID PROJECT | corpus [--home DIR] UID VENDOR_CODE |\n"
        "      unbind [--home DIR] UID | ip | netinfo | log-flush [--home DIR]\n"
        "                                       one web call; prints its message and result";
};
