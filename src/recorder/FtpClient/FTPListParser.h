#pragma once

#include "FTPFileStatus.h"

#include <QString>

#include <optional>

namespace nsFTP {

// Reads the lines of a LIST reply: the Unix "ls -l" form and the MS-DOS form. Lines that are
// neither ("total 12", blank) give nothing. Pure functions.
class CFTPListParser
{
public:
    static std::optional<CFTPFileStatus> parse(const QString& line);
};

} // namespace nsFTP
