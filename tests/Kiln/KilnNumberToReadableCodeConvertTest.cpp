/*
 * Checks the conversion of 32-bit numbers to codes of two-letter syllables and back. A code is a
 * base-84 number with its least significant syllable first, so 85, which is 1 + 1*84, reads
 * "MAMA". The table of known codes pins the syllables, the round trips reach the last 32-bit
 * value, and the remaining tests feed codes that GetCode would not produce.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Kiln/KilnNumberToReadableCodeConvert.h"

using Kiln::NumberToReadableCodeConvert;
using Kiln::String;

namespace {

struct CodeCase {
    unsigned int number;
    const char* code;
};

// The last row works out as 1000000 = 64 + 60*84 + 57*7056 + 1*592704, giving FO, ZO, DO and MA.
const CodeCase kCodes[] = {
    {0, "JA"},    {1, "MA"},        {16, "HA"},
    {17, "JE"},   {83, "CU"},       {84, "JAMA"},
    {85, "MAMA"}, {7056, "JAJAMA"}, {1000000, "FOZODOMA"},
};

TEST(NumberToReadableCode, KnownCodesBothWays)
{
    const NumberToReadableCodeConvert convert;
    for (const CodeCase& c : kCodes) {
        SCOPED_TRACE(c.number);
        EXPECT_STREQ(convert.GetCode(c.number).c_str(), c.code);
        EXPECT_EQ(convert.GetNumber(c.code), c.number);
        EXPECT_TRUE(convert.Validate(c.code));
    }
}

TEST(NumberToReadableCode, RoundTripsAcrossTheRange)
{
    const NumberToReadableCodeConvert convert;
    // Pairs such as 7055 and 7056 sit on either side of a power of 84, where the code gains a
    // syllable.
    const uint32_t samples[] = {2, 83, 84, 7055, 7056, 592703, 592704, 49787135, 0x7FFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF};
    for (uint32_t n : samples) {
        SCOPED_TRACE(n);
        const String code = convert.GetCode(n);
        EXPECT_TRUE(convert.Validate(code));
        EXPECT_EQ(convert.GetNumber(code), n);
    }
    // The counter has 64 bits because a 32-bit one would wrap and never pass the limit.
    for (uint64_t n = 0; n <= 0xFFFFFFFFu; n += 65521u * 13u)
        ASSERT_EQ(convert.GetNumber(convert.GetCode(uint32_t(n))), uint32_t(n));
}

TEST(NumberToReadableCode, ValidationAndOddPieces)
{
    const NumberToReadableCodeConvert convert;
    struct {
        const char* code;
        bool valid;
    } cases[] = {
        {"", false}, {"MAM", false}, {"ma", false}, {"XA", false}, {"JAXA", false}, {"HU", true}, {"JAMA", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(convert.Validate(c.code), c.valid);
    }
    // "HU" is a syllable no code contains: it decodes to 84, like "JAMA".
    EXPECT_EQ(convert.GetNumber("HU"), 84u);
    const std::vector<String> pieces = convert.GetDigitsFromCode("MAMAX");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_STREQ(pieces[0].c_str(), "MA");
    EXPECT_STREQ(pieces[1].c_str(), "MA");
    String unknown("XA");
    EXPECT_EQ(convert.GetNumberFromDigit(unknown), 0u);
    EXPECT_FALSE(convert.IsValidDigit(unknown));
}

TEST(NumberToReadableCode, LongCodesSaturate)
{
    const NumberToReadableCodeConvert convert;
    // Six times 83 is 84^6 - 1, far above 32 bits, so the result stops at the maximum.
    EXPECT_EQ(convert.GetNumber("CUCUCUCUCUCU"), 4294967295u);
    String code;
    for (int i = 0; i < 400; ++i)
        code.Append("HU", 2);
    EXPECT_EQ(convert.GetNumber(code), 4294967295u);
}

}  // namespace
