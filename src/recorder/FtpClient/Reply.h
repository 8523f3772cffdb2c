#pragma once

#include <QString>

namespace nsFTP {

// One complete server reply: its three-digit code and its text, the lines of a multi-line reply
// joined with "\r\n". Plain data.
struct CReply
{
    int code = 0;
    QString text; // every line as received, without the final line end

    // Only the first digit of a code is interpreted.
    bool isPositiveCompletion() const { return code >= 200 && code < 300; }
    bool isPositiveIntermediate() const { return code >= 300 && code < 400; }
    bool isNegative() const { return code >= 400 && code < 600; }
};

} // namespace nsFTP
