/*
 * Turns the command-line text into Start, Uninstall or Unpack, after removing the surrounding
 * double quotes.
 */
#include "ToolCommandLine.h"

#include "PackageKeys.h"

ToolCommandLine ToolCommandLine::parse(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every leading and trailing quote is removed. A text made only of quotes becomes empty and
    // leaves the action at Start.
    while (begin < end && text[begin] == u'"')
        ++begin;
    while (end > begin && text[end - 1] == u'"')
        --end;
    const QString stripped = text.sliced(begin, end - begin);

    ToolCommandLine line;
    // Only the letters A to Z compare without regard to case.
    if (PackageKeys::folded(stripped) == u"/uninstall") {
        line.m_action = Action::Uninstall;
    } else if (!stripped.isEmpty()) {
        line.m_action = Action::Unpack;
        line.m_packagePath = stripped;
    }
    return line;
}

ToolCommandLine ToolCommandLine::fromArguments(const QStringList& arguments)
{
    // Joining with single spaces turns a path given as several arguments back into one path.
    return parse(arguments.join(u' '));
}
