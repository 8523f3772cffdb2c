#pragma once

#include <QStringList>

// "upload": runs upload tasks for session folders with the FTP profile of a recorder's home, one
// after another to their final states, without waiting for a project authorisation: the
// administrator's own run. Prints every state change and the progress. Main thread; blocks.
class UploadCommand
{
public:
    // Returns the exit code: 0 when every task finished, 1 when one did not, 2 on a usage error.
    static int run(const QStringList& arguments);
};
