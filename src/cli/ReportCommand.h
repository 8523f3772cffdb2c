#pragma once

#include <QStringList>

// "report": writes SESSION_FOLDER/report.html, the session's QA page, with the measures and
// verdicts of "check" and the home's quality parameters. Main thread; blocks while it works.
class ReportCommand
{
public:
    static constexpr int kWritten = 0;
    static constexpr int kFailed = 1;
    static constexpr int kUsage = 2;

    static int run(const QStringList& arguments);
};
