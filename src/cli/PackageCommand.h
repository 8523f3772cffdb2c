#pragma once

#include <QStringList>

struct ConfigPackage;

// "package pack", "package unpack" and "package show": the configuration tool's packages by
// hand, through the same flows its menu runs. Main thread; blocks on file I/O.
class PackageCommand
{
public:
    // [--home DIR] [--name NAME] OUT.qvconf: packs the setting appConf.conf names (the tool's
    // reading of it). Returns the exit code: 0 done, 1 failed (the reason on stderr), 2 usage.
    static int pack(const QStringList& arguments);
    // [--home DIR] [--yes] PACKAGE.qvconf: unpacks into the program folder and points
    // appConf.conf at the new setting. An existing setting is replaced only with --yes.
    static int unpack(const QStringList& arguments);
    // PACKAGE.qvconf: prints the setting name and every key with its values.
    static int show(const QStringList& arguments);

    // show's lines: "name=NAME", then one "KEY=VALUE" line per item ("KEY.NAME=VALUE" for the
    // microphone records, further attributes in brackets, ftpPass deciphered), one per line of a
    // text block, and "KEY (no items)" for an empty key.
    static QStringList lines(const ConfigPackage& package);
};
