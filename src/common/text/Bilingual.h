#pragma once

#include <QString>

// The one place that chooses between the English and the Chinese form of a text. The language
// name is the process-wide one: "English" when the marker file exists, otherwise "中文".
class Bilingual
{
public:
    static const QString& englishName();
    static const QString& chineseName();
    static bool isEnglish(const QString& languageName) { return languageName == englishName(); }
    static QString choose(const QString& languageName, const QString& english,
                          const QString& chinese)
    {
        return isEnglish(languageName) ? english : chinese;
    }
};
