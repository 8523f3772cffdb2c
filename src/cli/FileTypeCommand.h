#pragma once

#include <QStringList>

// "filetype register|unregister|status": the configuration tool's file-type registration for
// install scripts, the same registration as its "Setting..." dialog (see FileTypeAssociation).
class FileTypeCommand
{
public:
    // register [--exe PATH]: PATH is the QuorvelConfig that opens packages, by default the one
    // beside quorvel-cli. 0 registered, 1 failed, 2 usage.
    static int registerType(const QStringList& arguments);
    // 0 removed (or nothing to remove), 1 failed, 2 usage.
    static int unregisterType(const QStringList& arguments);
    // Prints each part; 0 when .qvconf opens with QuorvelConfig, 1 when not, 2 usage.
    static int status(const QStringList& arguments);
};
