/*
 * Checks SampleConverter::convert byte for byte for each driver sample type and file format code,
 * and checks SampleFormat's code lookup and description text. convert takes a caller-owned scratch
 * vector and returns a block with the file bytes to write, the wave bytes and the file sample
 * width, or nothing for a pairing it does not record. The rows in kRows run as a parameterised
 * suite named after each row.
 */
#include "SampleConverter.h"
#include "SampleFormat.h"
#include "asiodll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian values of the given width.
Bytes le(int width, std::initializer_list<int64_t> values)
{
    // Takes the low width bytes of each value's two's-complement form, lowest first: le(2,
    // {0x8001}) gives 01 80, and -8191 gives 01 E0.
    Bytes out;
    for (int64_t v : values) {
        for (int i = 0; i < width; ++i)
            out.push_back(uint8_t(uint64_t(v) >> (8 * i)));
    }
    return out;
}

Bytes floats(std::initializer_list<float> values)
{
    Bytes out;
    for (float v : values) {
        // Copies the float's bit pattern into an integer and writes it as four little-endian
        // bytes.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        const Bytes b = le(4, {bits});
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

struct Row
{
    const char* name;
    int type;
    int code;
    Bytes input;
    Bytes file;
    Bytes wave; // empty: same as file
    // Bytes per sample in the file.
    int width;
};

// Written as a float; every integer target turns it into 0.
const float kNaN = std::nanf("");

// Two samples per integer row: a positive one and one just above the most negative value.
const Row kRows[] = {
    {"Int16To16",
     ASIOSTInt16LSB,
     F_PCMSINT16L,
     le(2, {0x1234, 0x8001}),
     le(2, {0x1234, 0x8001}),
     {},
     2},
    {"Int16To24",
     ASIOSTInt16LSB,
     F_PCMSINT24L,
     le(2, {0x1234, 0x8001}),
     {0, 0x34, 0x12, 0, 0x01, 0x80},
     {},
     3},
    {"Int16To32",
     ASIOSTInt16LSB,
     F_PCMSINT32L,
     le(2, {0x1234, 0x8001}),
     {0, 0, 0x34, 0x12, 0, 0, 0x01, 0x80},
     {},
     4},
    {"Int16ToFloat", ASIOSTInt16LSB, F_PCMSFLT32L, le(2, {0x1234, 0x8001}),
     floats({4660.0f / 32768.0f, -32767.0f / 32768.0f}), le(4, {0x12340000, 0x80010000}), 4},
    {"Int24To16",
     ASIOSTInt24LSB,
     F_PCMSINT16L,
     le(3, {0x123456, 0x800001}),
     {0x34, 0x12, 0x00, 0x80},
     {},
     2},
    {"Int24To24",
     ASIOSTInt24LSB,
     F_PCMSINT24L,
     le(3, {0x123456, 0x800001}),
     le(3, {0x123456, 0x800001}),
     {},
     3},
    {"Int24To32",
     ASIOSTInt24LSB,
     F_PCMSINT32L,
     le(3, {0x123456, 0x800001}),
     {0, 0x56, 0x34, 0x12, 0, 0x01, 0x00, 0x80},
     {},
     4},
    {"Int24ToFloat", ASIOSTInt24LSB, F_PCMSFLT32L, le(3, {0x123456, 0x800001}),
     floats({1193046.0f / 8388608.0f, -8388607.0f / 8388608.0f}), le(4, {0x12345600, 0x80000100}),
     4},
    {"Int32To16",
     ASIOSTInt32LSB,
     F_PCMSINT16L,
     le(4, {0x12345678, 0x80000001}),
     {0x34, 0x12, 0x00, 0x80},
     {},
     2},
    {"Int32To24",
     ASIOSTInt32LSB,
     F_PCMSINT24L,
     le(4, {0x12345678, 0x80000001}),
     {0x56, 0x34, 0x12, 0x00, 0x00, 0x80},
     {},
     3},
    {"Int32To32",
     ASIOSTInt32LSB,
     F_PCMSINT32L,
     le(4, {0x12345678, 0x80000001}),
     le(4, {0x12345678, 0x80000001}),
     {},
     4},
    // 0x12345678 rounds to the nearest float, 0x12345680.
    {"Int32ToFloat", ASIOSTInt32LSB, F_PCMSFLT32L, le(4, {0x12345678, 0x80000001}),
     floats({305419904.0f / 2147483648.0f, -1.0f}), le(4, {0x12345678, 0x80000001}), 4},
    // Float: truncation toward zero, saturation at and beyond full scale, NaN as silence.
    {"FloatTo16",
     ASIOSTFloat32LSB,
     F_PCMSINT16L,
     floats({0.5f, -0.25f, 1.0f, -1.5f, 0.7f, kNaN}),
     le(2, {16383, -8191, 32767, -32768, 22936, 0}),
     {},
     2},
    {"FloatTo24",
     ASIOSTFloat32LSB,
     F_PCMSINT24L,
     floats({0.5f, -0.25f, 1.0f, -1.5f, 0.7f, kNaN}),
     le(3, {4194303, -2097151, 8388607, -8388608, 5872024, 0}),
     {},
     3},
    {"FloatTo32",
     ASIOSTFloat32LSB,
     F_PCMSINT32L,
     floats({0.5f, -0.25f, 1.0f, -1.5f, 0.7f, kNaN}),
     le(4, {1073741824, -536870912, 2147483647, -2147483648LL, 1503238528, 0}),
     {},
     4},
    {"FloatToFloat",
     ASIOSTFloat32LSB,
     F_PCMSFLT32L,
     floats({0.5f, -1.5f}),
     floats({0.5f, -1.5f}),
     {},
     4},
};

class SampleConverterTest : public ::testing::TestWithParam<Row>
{
};

} // namespace

// Widening an integer shifts it left and fills with zero bytes (0x1234 to 24 bits is 00 34 12);
// narrowing keeps the top bytes (0x123456 to 16 bits is 34 12). Integers become floats over
// 2^(bits-1), so 0x8001 gives -32767/32768, and their wave bytes are the sample shifted up to 32
// bits. Floats truncate toward zero: 0.5 × 32767 = 16383.5 gives 16383, -1.5 saturates to -32768,
// and 32-bit results are the value × 2^31, with 1.0 capped at 2147483647.
TEST_P(SampleConverterTest, ConvertsBitExact)
{
    const Row& row = GetParam();
    std::vector<uint8_t> scratch;
    const auto block = SampleConverter::convert(row.type, row.code, row.input.data(),
                                                int(row.input.size()), scratch);
    ASSERT_TRUE(block);
    EXPECT_EQ(Bytes(block->file, block->file + block->fileBytes), row.file);
    // An empty wave in the row means the wave bytes equal the file bytes.
    const Bytes& wave = row.wave.empty() ? row.file : row.wave;
    EXPECT_EQ(Bytes(block->wave, block->wave + block->waveBytes), wave);
    EXPECT_EQ(block->width, row.width);
}

INSTANTIATE_TEST_SUITE_P(Table, SampleConverterTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SampleConverter, OtherTypesAreWrittenAsDelivered)
{
    const int types[] = {ASIOSTInt16MSB,   ASIOSTInt24MSB,   ASIOSTInt32MSB,   ASIOSTFloat32MSB,
                         ASIOSTFloat64MSB, ASIOSTInt32MSB16, ASIOSTInt32MSB18, ASIOSTInt32MSB20,
                         ASIOSTInt32MSB24, ASIOSTFloat64LSB, ASIOSTInt32LSB16, ASIOSTInt32LSB18,
                         ASIOSTInt32LSB20, ASIOSTInt32LSB24};
    // These types pass through: for every code the block points at the input itself, drops the
    // trailing partial sample (2 * width + 1 bytes give 2 * width) and keeps the driver's width.
    for (int type : types) {
        const int width = SampleFormat::bytesPerSample(type);
        Bytes input;
        for (int i = 0; i < 2 * width + 1; ++i) // one stray byte: not a whole sample
            input.push_back(uint8_t(0xA0 + i));
        for (int code = F_PCMSINT16L; code <= F_PCMSFLT32L; ++code) {
            SCOPED_TRACE(testing::Message() << "type " << type << " code " << code);
            std::vector<uint8_t> scratch;
            const auto block =
                SampleConverter::convert(type, code, input.data(), int(input.size()), scratch);
            ASSERT_TRUE(block);
            EXPECT_EQ(block->file, input.data());
            EXPECT_EQ(block->fileBytes, 2 * width);
            EXPECT_EQ(block->wave, input.data());
            EXPECT_EQ(block->width, width);
        }
    }
}

TEST(SampleConverter, DsdUnknownAndUnsupportedAreNotRecorded)
{
    const Bytes input(16, 0x55);
    std::vector<uint8_t> scratch;
    // The DSD types, ASIOSTLastEntry and the numbers 5, 99 and -1 give no block for any code.
    for (int type : {int(ASIOSTDSDInt8LSB1), int(ASIOSTDSDInt8MSB1), int(ASIOSTDSDInt8NER8),
                     int(ASIOSTLastEntry), 5, 99, -1}) {
        for (int code = F_PCMSINT16L; code <= F_PCMSFLT32L; ++code)
            EXPECT_FALSE(SampleConverter::convert(type, code, input.data(), 16, scratch))
                << type << ' ' << code;
    }
    // A convertible type still gives no block when the format code is F_UNSUPPORT.
    EXPECT_FALSE(SampleConverter::convert(ASIOSTInt16LSB, F_UNSUPPORT, input.data(), 16, scratch));
}

TEST(SampleFormat, CodesAndDescription)
{
    // Only the exact lowercase strings match, and the byte count in SNB must agree with SSB, so 16
    // bits with 3 bytes is unsupported.
    EXPECT_EQ(SampleFormat::formatCode("16", "lohi", "2, signed"), F_PCMSINT16L);
    EXPECT_EQ(SampleFormat::formatCode("24", "lohi", "3, signed"), F_PCMSINT24L);
    EXPECT_EQ(SampleFormat::formatCode("32", "lohi", "4, signed"), F_PCMSINT32L);
    EXPECT_EQ(SampleFormat::formatCode("32", "lohi", "4, float"), F_PCMSFLT32L);
    EXPECT_EQ(SampleFormat::formatCode("24", "hilo", "3, signed"), F_UNSUPPORT);
    EXPECT_EQ(SampleFormat::formatCode("16", "LOHI", "2, signed"), F_UNSUPPORT);
    EXPECT_EQ(SampleFormat::formatCode("16", "lohi", "3, signed"), F_UNSUPPORT);

    // With the second argument false the description is empty; otherwise it names the type and the
    // code, and values without a name give Unknown.
    EXPECT_EQ(SampleFormat::description(ASIOSTInt32LSB, false, F_PCMSINT16L), "");
    EXPECT_EQ(SampleFormat::description(ASIOSTInt32LSB, true, F_PCMSINT16L),
              "ASIOSTInt32LSB->F_PCMSINT16L");
    EXPECT_EQ(SampleFormat::description(ASIOSTDSDInt8NER8, true, F_UNSUPPORT),
              "ASIOSTDSDInt8NER8->F_UNSUPPORT");
    EXPECT_EQ(SampleFormat::description(7, true, 9), "Unknown->Unknown");
}
