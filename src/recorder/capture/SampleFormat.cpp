/*
 * Answers table lookups for driver sample types and recording formats. Sizes and type names come
 * from AsioSampleTypes, while format names and bit widths follow the FormatCode values. formatCode
 * maps the configuration's three texts to a code, and description joins a type name and a format
 * name for display.
 */
#include "SampleFormat.h"

#include "AsioSampleTypes.h"
#include "asiodll.h"

int SampleFormat::bytesPerSample(int asioType)
{
    return AsioSampleTypes::bytes(asioType);
}

QString SampleFormat::typeName(int asioType)
{
    const std::string_view name = AsioSampleTypes::name(asioType);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QString SampleFormat::formatName(int code)
{
    // Indexed by code, so the order must follow the enum values 0 to 4; the range check below
    // keeps the index inside.
    static const char* const names[] = {"F_UNSUPPORT", "F_PCMSINT16L", "F_PCMSINT24L",
                                        "F_PCMSINT32L", "F_PCMSFLT32L"};
    if (code < F_UNSUPPORT || code > F_PCMSFLT32L)
        return {};
    return QString::fromLatin1(names[code]);
}

FormatCode SampleFormat::formatCode(const QString& SSB, const QString& SBF, const QString& SNB)
{
    // Only the "lohi" byte order gives a recorded format; any other text is F_UNSUPPORT.
    if (SBF != u"lohi")
        return F_UNSUPPORT;
    if (SSB == u"16" && SNB == u"2, signed")
        return F_PCMSINT16L;
    if (SSB == u"24" && SNB == u"3, signed")
        return F_PCMSINT24L;
    if (SSB == u"32" && SNB == u"4, signed")
        return F_PCMSINT32L;
    // At 32 bits, only the third text tells integer from float.
    if (SSB == u"32" && SNB == u"4, float")
        return F_PCMSFLT32L;
    return F_UNSUPPORT;
}

int SampleFormat::bitsPerSample(int code)
{
    switch (code) {
    case F_PCMSINT16L:
        return 16;
    case F_PCMSINT24L:
        return 24;
    case F_PCMSINT32L:
    case F_PCMSFLT32L:
        return 32;
    default:
        return 0;
    }
}

int SampleFormat::largestValue(int code)
{
    const int bits = bitsPerSample(code);
    // 24 bits give 8388607, and 32 bits give 2147483647, which still fits an int; unknown codes
    // give 0.
    return bits ? int((1LL << (bits - 1)) - 1) : 0;
}

QString SampleFormat::description(int asioType, bool typeKnown, int code)
{
    if (!typeKnown)
        return {};
    const QString type = typeName(asioType);
    const QString format = formatName(code);
    return (type.isEmpty() ? QStringLiteral("Unknown") : type) + QStringLiteral("->") +
           (format.isEmpty() ? QStringLiteral("Unknown") : format);
}
