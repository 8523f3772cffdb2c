/*
 * Starts a Qt console application and hands the arguments after the program name to VadTool::run,
 * whose result becomes the exit code.
 */
#include "VadTool.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    return VadTool::run(app.arguments().mid(1));
}
