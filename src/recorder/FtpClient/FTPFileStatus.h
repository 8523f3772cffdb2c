#pragma once

#include <QString>

namespace nsFTP {

// One entry of a remote folder listing. Plain data.
struct CFTPFileStatus
{
    QString name;
    qint64 size = -1; // -1 when the listing does not say
    bool isDirectory = false;
    bool isLink = false;
};

} // namespace nsFTP
