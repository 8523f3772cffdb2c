/*
 * Both names are built once; isEnglish compares a language name against the English one.
 */
#include "Bilingual.h"

const QString& Bilingual::englishName()
{
    static const QString name = QStringLiteral("English");
    return name;
}

const QString& Bilingual::chineseName()
{
    static const QString name = QStringLiteral("中文");
    return name;
}
