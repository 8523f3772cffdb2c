#pragma once

#include "ConfigPackage.h"

#include <QString>

class CValueListSet;
class ConfigModel;

// Writes configuration packages: the recording configuration as the model holds it, its
// quality-check profiles and a value list set, under a setting name, in the key order and value
// formats every package has (ftpPass enciphered with a fresh nonce). Only reads the model.
// GUI thread; blocks on file I/O.
class PackConfig
{
public:
    static ConfigPackage build(const ConfigModel& model, const CValueListSet& lists,
                               const QString& name);
    // Writes build()'s package to path through a temporary file renamed into place, replacing
    // an existing file; false, with a bilingual reason in error, when it could not be written.
    static bool write(const ConfigModel& model, const CValueListSet& lists, const QString& name,
                      const QString& path, QString* error);
    // The setting name a package file gets: its title after the last "/" or "\", cut before the
    // last "." ("D:\out\car.test.qvconf" gives "car.test").
    static QString settingNameOf(const QString& path);
};
