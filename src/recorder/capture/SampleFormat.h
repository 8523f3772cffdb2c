#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Recording format codes
enum FormatCode : int32_t
{
    F_UNSUPPORT = 0,
    F_PCMSINT16L = 1,
    F_PCMSINT24L = 2,
    F_PCMSINT32L = 3,
    F_PCMSFLT32L = 4
};

// The tables of driver sample types and recording formats: sizes, names, the format chosen by the
// configuration's SSB/SBF/SNB texts and the format description shown to the operator. Pure
// functions, safe on any thread.
class SampleFormat
{
public:
    static constexpr std::array<int, 6> kSampleRates{8000, 16000, 32000, 44100, 48000, 96000};

    // Bytes one sample of a driver type occupies; 0 for types without a size.
    static int bytesPerSample(int asioType);
    // "ASIOSTInt16MSB" ...; empty for a value outside the table.
    static QString typeName(int asioType);
    // "F_UNSUPPORT" ... "F_PCMSFLT32L"; empty for another code.
    static QString formatName(int code);

    // Exact, case-sensitive comparison of the three texts.
    static FormatCode formatCode(const QString& SSB, const QString& SBF, const QString& SNB);
    static int bitsPerSample(int code);
    static int largestValue(int code);

    // "<type>-><format>", with "Unknown" for an unknown type or code; empty while the driver's
    // sample type is not known.
    static QString description(int asioType, bool typeKnown, int code);
};
