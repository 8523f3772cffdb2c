#pragma once

#include <QStringList>

// "quorvel-cli web ...": one subcommand per web call, for checking a deployment. Each prints the
// call's message text, then its result one item per line, and exits 0 when the call succeeded,
// 1 when it failed and 2 on a usage error.
class WebCommand
{
public:
    static int run(const QStringList& arguments);
    static const char* usage();
};
