#pragma once

#include <QByteArray>

// Edits the [Default Applications] group of a freedesktop mimeapps.list held as bytes: sets or
// removes the default of one MIME type and leaves every other byte of the user's file as it was
// (other groups, comments, line ends, order). Pure functions.
class MimeAppsList
{
public:
    // The first desktop id the group names for mimeType; empty when there is none.
    static QByteArray defaultOf(const QByteArray& file, const QByteArray& mimeType);
    // The file with mimeType's default set to desktopId: its line replaced in place, else added
    // right after the group header, else the group appended at the end.
    static QByteArray withDefault(const QByteArray& file, const QByteArray& mimeType,
                                  const QByteArray& desktopId);
    // The file without mimeType's line when that line names desktopId alone (a default the user
    // has set to something else is kept). The group header goes too when no line is left in it.
    static QByteArray withoutDefault(const QByteArray& file, const QByteArray& mimeType,
                                     const QByteArray& desktopId);
};
