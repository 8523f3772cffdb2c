/*
 * Holds the five semicolon-separated columns of one speaker line as text.
 */
#pragma once

#include <QString>

// One line of speaker_dist.txt.
struct Speaker
{
    QString speakerId;
    QString gender;
    QString ageLower;
    QString ageUpper;
    QString age;

    bool operator==(const Speaker&) const = default;
};
