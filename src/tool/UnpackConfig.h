#pragma once

#include "ConfigPackage.h"
#include "RecordConfig.h"
#include "ValueListSet.h"

#include <QString>
#include <QStringList>

#include <optional>

class ConfigModel;

// Reads configuration packages into a setting folder directly under the program folder and
// points the configuration at it. A package comes from another machine and is untrusted: its
// setting name and language codes are checked before they name anything, text blocks are
// bounded, and the setting is written into a temporary folder under the program folder (0700,
// the FTP password file 0600) and swapped into place in one step (FolderSwap; a kill is finished
// by the next start), so a failure leaves the previous setting as it was and nothing else is
// touched. GUI thread (it changes the model); blocks on file I/O.
class UnpackConfig
{
public:
    static constexpr qsizetype kMaxNameLength = 100;
    // The most a text block may write into speaker_dist.txt or session_dist.txt.
    static constexpr qint64 kMaxDistributionBytes = 1024 * 1024;
    // What a backup folder's name has after the setting's name and before its time stamp.
    static constexpr char kBackupMark[] = ".bak-";

    // What to do with an existing setting folder of the package's name: replace it (the menu
    // command, after the operator agreed) or move it to NAME.bak-YYYYMMDDhhmmss first (a package
    // opened from the desktop, which asks nothing).
    enum class Existing
    {
        Replace,
        Backup
    };

    struct Result
    {
        std::optional<CValueListSet> lists; // the unpacked setting's lists; nothing on failure
        QString failure;                    // why it failed (bilingual), on failure
        QString settingFolder;              // the unpacked setting
        QString backupFolder;               // where the earlier setting went, if it was moved
        QStringList skippedKeys;            // REG/ACC lists whose language code was refused
        QStringList keptPaths;              // "key=path": absolute folders of another machine
        bool canceled = false;              // the operator declined; nothing changed

        // "Unpackage Failed" and the reason on a second line.
        QString failureText() const;
        // The lists skipped for their language code, or empty.
        QString skippedText() const;
        // The absolute folders kept as the package named them, or empty.
        QString keptText() const;
    };

    // The package's contents applied to config (which holds the defaults to start from), a new
    // value list set with the built-in defaults, the profile lines and the text blocks. Pure.
    struct Import
    {
        RecordConfig config;
        CValueListSet lists = CValueListSet::withDefaults();
        std::optional<QStringList> profileLines; // none when the package has no profile list
        std::optional<QString> speakerText;
        std::optional<QString> sessionText;
        QStringList skippedKeys;
        QString packingFolder; // the packing machine's program folder, when the package names it
    };
    static Import import(const ConfigPackage& package, RecordConfig config);
    // Moves the script, result and leading-reader folders that lay under the packing machine's
    // program folder under programFolder; returns the absolute ones kept elsewhere ("key=path").
    static QStringList rebase(Import& imported, const QString& programFolder);

    // Why name cannot be a setting folder's name, or nothing when it can.
    static std::optional<QString> nameRefusal(const QString& name);

    // The setting folder a package of that name goes to.
    struct Target
    {
        QString folder;
        bool exists = false; // a setting folder of that name exists (and would be replaced)
        QString refusal;     // why the package cannot go there (then folder is empty)
    };
    // Refuses a name that is not a plain folder name, and an existing entry of that name that
    // is no setting folder: a file, a link leading elsewhere, or one of the program's own
    // folders (_Cache, corpus, record, ...).
    static Target target(const ConfigModel& model, const QString& name);

    // Reads the package file and unpacks it (see unpack).
    static Result run(ConfigModel& model, const QString& packagePath, Existing existing);
    // Writes the setting into program folder/NAME, makes it the configuration folder and
    // reloads the model from it. The model must follow the tool's rules.
    static Result unpack(ConfigModel& model, const ConfigPackage& package, Existing existing);
};
