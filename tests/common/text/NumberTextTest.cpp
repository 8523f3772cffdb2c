/*
 * Tests NumberText, which reads the leading number from text and writes numbers in printf's C
 * form, and PrintfText, which formats printf-style text into a QString. Reading skips leading
 * blanks, takes an optional sign and the longest numeral prefix, and gives 0 when there is none.
 * Integers are clamped to the int range. Writing is checked under a German locale to show the
 * decimal separator stays a point.
 */
#include "NumberText.h"
#include "PrintfText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

TEST(NumberText, ReadsTheLeadingNumeral)
{
    struct Case
    {
        const char* text;
        int integer;
        double real;
    };
    // toInt stops at the decimal point or the exponent, so "1.5e2ms" gives 1 while toReal gives
    // 150. "1e" drops its incomplete exponent, and "-1.0E38" gives -1 as an int.
    const Case cases[] = {
        {"42", 42, 42.0},
        {"  -7x", -7, -7.0},
        {"+3", 3, 3.0},
        {"abc", 0, 0.0},
        {"", 0, 0.0},
        {"1.5e2ms", 1, 150.0},
        {"0.020000", 0, 0.02},
        {".5", 0, 0.5},
        {"5.", 5, 5.0},
        {"1e", 1, 1.0},
        {"-", 0, 0.0},
        {"99999999999", std::numeric_limits<int>::max(), 99999999999.0},
        {"-99999999999", std::numeric_limits<int>::min(), -99999999999.0},
        {"-1.0E38", -1, -1.0e38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberText::toInt(QString::fromUtf8(c.text)), c.integer);
        EXPECT_DOUBLE_EQ(NumberText::toReal(QString::fromUtf8(c.text)), c.real);
    }
    // 1e39 overflows a float but not a double, so toFloat gives infinity.
    EXPECT_TRUE(std::isinf(NumberText::toFloat(u"1e39")));
    EXPECT_TRUE(std::isinf(NumberText::toReal(u"1e999")));
    // Underflow goes to zero.
    EXPECT_EQ(NumberText::toReal(u"1e-999"), 0.0);
    // Any nonzero leading number is true, and text without one is false.
    EXPECT_TRUE(NumberText::toBool(u"2"));
    EXPECT_FALSE(NumberText::toBool(u"x"));
}

TEST(NumberText, WritesLikePrintfWhateverTheLocale)
{
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // a comma locale where one is installed
    EXPECT_EQ(NumberText::fromReal(0.02f), "0.020000");
    EXPECT_EQ(NumberText::fromReal(-60.0f), "-60.000000");
    EXPECT_EQ(NumberText::fromReal(5.64f), "5.640000");
    // The float 1.0E38f prints its exact binary value with six decimals.
    EXPECT_EQ(NumberText::fromReal(1.0E38f), "99999996802856924650656260769173209088.000000");
    // Six decimals round tiny values down to zero.
    EXPECT_EQ(NumberText::fromReal(0.0000004), "0.000000");
    EXPECT_EQ(NumberText::fromInt(-31000), "-31000");
    // Restores the C locale so later tests are unaffected.
    std::setlocale(LC_ALL, "C");
}

TEST(PrintfText, PrintsAsCDoesInAnyLocale)
{
    // A locale with a decimal comma must not leak into stored or shown texts.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // %.0f rounds halves to even: 42.5 gives 42, 10.5 gives 10 and 11.5 gives 12.
    EXPECT_EQ(PrintfText::format("SNR(%.0f) not in range [%.0f,%.0f]", 42.5, 10.5, 11.5),
              QStringLiteral("SNR(42) not in range [10,12]"));
    EXPECT_EQ(PrintfText::format("%f|%02d|%s", 0.5, 7, "通道"), QStringLiteral("0.500000|07|通道"));
    // Output is not cut at a fixed size: a width of 300 gives 300 characters.
    const QString longText = PrintfText::format("%300d", 1);
    EXPECT_EQ(longText.size(), 300);
    EXPECT_TRUE(longText.endsWith(u" 1"));
    if (german)
        std::setlocale(LC_ALL, "C");
}
