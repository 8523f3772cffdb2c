#pragma once

#include "UnpackConfig.h"

#include <QString>

#include <optional>

class CValueListSet;
class ConfigModel;
class IUserPrompts;

// The configuration tool's package commands as flows that run headless: Pack and Unpack of the
// menu (after their file dialogs) and a package opened from the desktop. Every message and the
// overwrite question go through IUserPrompts with the tool's texts; quorvel-cli runs the same
// flows. GUI thread; blocks on file I/O.
class PackageCommands
{
public:
    // The title of the tool's message boxes.
    static QString title() { return QStringLiteral("QuorvelConfig"); }

    PackageCommands(ConfigModel& model, IUserPrompts& prompts);

    // Pack to the chosen path (empty when the dialog was confirmed without one) with the setting
    // name derived from it, or name when given. True when the package was written.
    bool pack(const CValueListSet* lists, const QString& path,
              const std::optional<QString>& name = std::nullopt);

    // Unpack the chosen package, asking before an existing setting is replaced. Nothing when the
    // command stopped before anything changed (no path, the question answered No); otherwise the
    // result, whose lists are empty when it failed ("Unpackage Failed" has been shown).
    std::optional<UnpackConfig::Result> unpack(const QString& path);

    // A package given on the tool's command line (opened from the desktop): what it would change
    // is shown and applied only when the operator agrees (else the result is canceled); an
    // existing setting of its name is first moved to NAME.bak-YYYYMMDDhhmmss (the result's
    // backupFolder).
    UnpackConfig::Result open(const QString& path);

private:
    UnpackConfig::Result finish(UnpackConfig::Result result);
    UnpackConfig::Result failed(const QString& reason);

    ConfigModel& m_model;
    IUserPrompts& m_prompts;
};
