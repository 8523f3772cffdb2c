/*
 * Lenient conversions between text and numbers. toInt and toReal read the longest leading number
 * after white space and a sign, ignore whatever follows, return 0 when no digits start the text,
 * and saturate instead of failing; toFloat narrows toReal's result. fromReal writes six fixed
 * decimals. wholeInt alone is strict and refuses any extra text or an out-of-range value.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

qsizetype skipSpace(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool startsWithWord(QStringView text, qsizetype at, QStringView word)
{
    return text.size() - at >= word.size() &&
           text.sliced(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace

int NumberText::toInt(QStringView text)
{
    qsizetype i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Stopping just past INT_MAX + 1 keeps the long long from overflowing on long digit runs,
        // while keeping that exact value so that "-2147483648" gives INT_MIN; "99999999999" clamps
        // to INT_MAX.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

double NumberText::toReal(QStringView text)
{
    qsizetype i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const double sign = negative ? -1.0 : 1.0;
    // These are case-insensitive prefixes, so "Infinity" and "-INF" both work; a NaN takes no
    // sign.
    if (startsWithWord(text, i, u"inf"))
        return sign * std::numeric_limits<double>::infinity();
    if (startsWithWord(text, i, u"nan"))
        return std::numeric_limits<double>::quiet_NaN();

    // Collect the numeral in ASCII, then let from_chars do the exact conversion.
    std::string numeral;
    auto takeDigits = [&] {
        qsizetype n = 0;
        for (; i < text.size() && isDigit(text[i]); ++i, ++n)
            numeral.push_back(char(text[i].unicode()));
        return n;
    };
    qsizetype digits = takeDigits();
    if (i < text.size() && text[i] == u'.') {
        numeral.push_back('.');
        ++i;
        digits += takeDigits();
    }
    // No digit on either side of the point, as in "." or "-x", gives 0.
    if (digits == 0)
        return 0.0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent.push_back(char(text[j++].unicode()));
        // The exponent counts only when a digit follows: "2e" and "2e+" read as 2, and "2e-3"
        // reads as 0.002.
        if (j < text.size() && isDigit(text[j])) {
            i = j;
            numeral += exponent;
            takeDigits();
        }
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(numeral.data(), numeral.data() + numeral.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value untouched here; strtod's answer is infinity or zero.
        const auto e = numeral.find('e');
        // A negative exponent is taken as underflow and gives zero, as for "1e-400"; any other
        // case gives infinity, as for "1e400".
        const bool tiny = e != std::string::npos && numeral[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return sign * value;
}

float NumberText::toFloat(QStringView text)
{
    const double value = toReal(text);
    // Doubles beyond the float range become infinities explicitly; converting them with
    // static_cast would be undefined.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity()
                         : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

QString NumberText::fromInt(int value)
{
    return QString::number(value);
}

QString NumberText::fromReal(double value)
{
    if (std::isnan(value))
        return std::signbit(value) ? QStringLiteral("-nan") : QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // 400 characters hold the longest fixed form: the 309 integer digits of the largest double, a
    // sign, the point and six decimals. A failure gives an empty text.
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return QString::fromLatin1(buffer, ec == std::errc() ? end - buffer : 0);
}

std::optional<int> NumberText::wholeInt(QStringView text, int min, int max)
{
    bool ok = false;
    // Strict, unlike toInt: "12abc" or "99999999999" gives nothing.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}
