#include "SampleFormat.h"

#include "asiodll.h"

namespace {

struct TypeRow
{
    int type;
    int bytes;
    const char* name;
};

constexpr TypeRow kTypes[] = {
    {ASIOSTInt16MSB, 2, "ASIOSTInt16MSB"},       {ASIOSTInt24MSB, 3, "ASIOSTInt24MSB"},
    {ASIOSTInt32MSB, 4, "ASIOSTInt32MSB"},       {ASIOSTFloat32MSB, 4, "ASIOSTFloat32MSB"},
    {ASIOSTFloat64MSB, 8, "ASIOSTFloat64MSB"},   {ASIOSTInt32MSB16, 4, "ASIOSTInt32MSB16"},
    {ASIOSTInt32MSB18, 4, "ASIOSTInt32MSB18"},   {ASIOSTInt32MSB20, 4, "ASIOSTInt32MSB20"},
    {ASIOSTInt32MSB24, 4, "ASIOSTInt32MSB24"},   {ASIOSTInt16LSB, 2, "ASIOSTInt16LSB"},
    {ASIOSTInt24LSB, 3, "ASIOSTInt24LSB"},       {ASIOSTInt32LSB, 4, "ASIOSTInt32LSB"},
    {ASIOSTFloat32LSB, 4, "ASIOSTFloat32LSB"},   {ASIOSTFloat64LSB, 8, "ASIOSTFloat64LSB"},
    {ASIOSTInt32LSB16, 4, "ASIOSTInt32LSB16"},   {ASIOSTInt32LSB18, 4, "ASIOSTInt32LSB18"},
    {ASIOSTInt32LSB20, 4, "ASIOSTInt32LSB20"},   {ASIOSTInt32LSB24, 4, "ASIOSTInt32LSB24"},
    {ASIOSTDSDInt8LSB1, 1, "ASIOSTDSDInt8LSB1"}, {ASIOSTDSDInt8MSB1, 1, "ASIOSTDSDInt8MSB1"},
    {ASIOSTDSDInt8NER8, 1, "ASIOSTDSDInt8NER8"}, {ASIOSTLastEntry, 0, "ASIOSTLastEntry"},
};

const TypeRow* findType(int type)
{
    for (const TypeRow& row : kTypes) {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

} // namespace

int SampleFormat::bytesPerSample(int asioType)
{
    const TypeRow* row = findType(asioType);
    return row ? row->bytes : 0;
}

QString SampleFormat::typeName(int asioType)
{
    const TypeRow* row = findType(asioType);
    return row ? QString::fromLatin1(row->name) : QString();
}

QString SampleFormat::formatName(int code)
{
    static const char* const names[] = {"F_UNSUPPORT", "F_PCMSINT16L", "F_PCMSINT24L",
                                        "F_PCMSINT32L", "F_PCMSFLT32L"};
    if (code < F_UNSUPPORT || code > F_PCMSFLT32L)
        return {};
    return QString::fromLatin1(names[code]);
}

FormatCode SampleFormat::formatCode(const QString& SSB, const QString& SBF, const QString& SNB)
{
    if (SBF != u"lohi")
        return F_UNSUPPORT;
    if (SSB == u"16" && SNB == u"2, signed")
        return F_PCMSINT16L;
    if (SSB == u"24" && SNB == u"3, signed")
        return F_PCMSINT24L;
    if (SSB == u"32" && SNB == u"4, signed")
        return F_PCMSINT32L;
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
    switch (code) {
    case F_PCMSINT16L:
        return 32767;
    case F_PCMSINT24L:
        return 8388607;
    case F_PCMSINT32L:
    case F_PCMSFLT32L:
        return 2147483647;
    default:
        return 0;
    }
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
