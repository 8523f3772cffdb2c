#pragma once

#include <QString>
#include <QStringList>

// The configuration tool's command line: nothing (open the current setting), "/Uninstall" in any
// case (remove the file-type registration and end), or the path of a package to unpack (as the
// desktop passes it when a .qvconf file is opened). Double quotes around it are stripped. Pure.
class ToolCommandLine
{
public:
    enum class Action
    {
        Start,
        Uninstall,
        Unpack
    };

    // The command line as one text, without the program name.
    static ToolCommandLine parse(const QString& text);
    // The arguments after the program name, joined by spaces as one command-line text.
    static ToolCommandLine fromArguments(const QStringList& arguments);

    Action action() const { return m_action; }
    // The package path for Unpack.
    const QString& packagePath() const { return m_packagePath; }

private:
    Action m_action = Action::Start;
    QString m_packagePath;
};
