// Integer text forms: hexadecimal and decimal reading, radix, width and fill.

#include <gtest/gtest.h>

#include <limits>

#include "basecore/cTextForms.h"
#include "basecore/cWriteFormat.h"
#include "typesTestSupport.h"

namespace {

using typestest::read;

// One row per reading case, the expectation given per type as a 64-bit value.
struct IntRow
{
    const char* name;
    std::string text;
    // When this is false, the length and value of the row are placeholders and are not compared.
    bool ok;
    unsigned length;
    // Converted to the tested type before comparing, so -1 can stand for all bits set in a signed
    // type of any width.
    long long value;
};

template <typename T>
void checkRows(std::initializer_list<IntRow> rows)
{
    for (const IntRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = read<T>(row.text, T(3));
        EXPECT_EQ(r.ok, row.ok);
        if (row.ok) {
            EXPECT_EQ(r.length, row.length);
            EXPECT_EQ(r.value, T(row.value));
        }
    }
}

} // namespace

TEST(TextFormsIntegerRead, SignedForms)
{
    // Hex digits give the bit pattern, so 0xffff in 16 bits is -1. Only a lower-case x with a
    // digit after it starts a hex number; otherwise the leading 0 is read as decimal and the x is
    // left, with length 1.
    checkRows<short>({
        {"hexAllOnes", "0xffff", true, 6, -1},
        {"decimal", "-300", true, 4, -300},
        {"plusSign", "+7", true, 2, 7},
        {"suffixLeftForCaller", "42U", true, 2, 42},
        {"upperXIsDecimalZero", "0X10", true, 1, 0},
        {"bareHexPrefix", "0x", true, 1, 0},
        {"leadingSpace", " 5", false, 0, 0},
        {"letter", "a", false, 0, 0},
        {"empty", "", false, 0, 0},
    });
    // Hex and decimal treat excess differently. 0x1ff keeps its low eight bits, 0xff, and reads as
    // -1, while decimal 300 is out of range and fails.
    checkRows<signed char>({
        {"hexNegative", "0xfb", true, 4, -5},
        {"hexKeepsLowBits", "0x1ff", true, 5, -1},
        {"decimalTooLarge", "300", false, 0, 0},
        {"decimalTooSmall", "-129", false, 0, 0},
        {"decimalMinimum", "-128", true, 4, -128},
    });
    // Leading zeros do not count towards the 64-bit limit, so 21 hex digits are accepted when only
    // the last one is set.
    checkRows<long long>({
        {"hexAllOnes", "0xffffffffffffffff", true, 18, -1},
        {"minimum", "-9223372036854775808", true, 20, std::numeric_limits<long long>::min()},
        {"beyondMaximum", "9223372036854775808", false, 0, 0},
        {"manyLeadingZeros", "0x000000000000000000001", true, 23, 1},
    });
}

TEST(TextFormsIntegerRead, UnsignedForms)
{
    // One U or u after a decimal number belongs to the unsigned form and is consumed. Signs are
    // refused altogether, even the plus that signed types accept.
    checkRows<unsigned int>({
        {"suffix", "42U)", true, 3, 42},
        {"hexDigits", "0xDeadBeef", true, 10, 0xdeadbeefLL},
        {"hexZerosOnly", "0x000;", true, 5, 0},
        {"hexEndsAtNonDigit", "0x1fg", true, 4, 0x1f},
        {"hexWithoutDigitIsDecimalZero", "0xg", true, 1, 0},
        {"signRefused", "+7", false, 0, 0},
        {"minusRefused", "-1", false, 0, 0},
    });
    // Binary text has no mark of its own, so "101" is one hundred and one here, although the
    // writer produces the same text for 5 in radix 2.
    checkRows<unsigned char>({
        {"lowerSuffix", "42u", true, 3, 42},
        {"hexKeepsLowBits", "0x1ff", true, 5, 255},
        {"decimalTooLarge", "256", false, 0, 0},
        {"binaryTextIsDecimal", "101", true, 3, 101},
    });
    checkRows<unsigned short>({{"leadingZeros", "007", true, 3, 7}});
    // The largest value must be accepted with its suffix, and the next number up must fail rather
    // than wrap to 0.
    const auto max = read<unsigned long long>("18446744073709551615U");
    EXPECT_TRUE(max.ok);
    EXPECT_EQ(max.value, std::numeric_limits<unsigned long long>::max());
    EXPECT_FALSE(read<unsigned long long>("18446744073709551616").ok);
    // Hex digits beyond 64 bits: the hex form fails and the decimal form
    // takes the leading zero.
    const auto overflow = read<unsigned long long>("0x1ffffffffffffffff");
    EXPECT_TRUE(overflow.ok);
    EXPECT_EQ(overflow.length, 1u);
    EXPECT_EQ(overflow.value, 0u);
}

TEST(TextFormsIntegerRead, OutOfRangeDecimalIsReported)
{
    // Created before the read so that the message is collected. 70000 exceeds 65535, and besides
    // the message the caller's 5 must survive.
    ErrorLines errors;
    const auto r = read<unsigned short>("70000", 5);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, 5);
    ASSERT_EQ(errors.lines().size(), 1);
    EXPECT_EQ(errors.lines().first(), "Error while parsing uint16");
}

namespace {

// The radix is set through a cast, so the tests can pass plain numbers, including 1, which has no
// usable digits.
template <typename T>
QString writeIn(T value, int base, unsigned char width = 0, char fill = ' ')
{
    cWriteFormat format(width, 6, false, QTextStream::SmartNotation, fill);
    format.base = cWriteFormat::Base(base);
    return writeWith([&](QTextStream& s) { writeText<T>(s, value, &format); });
}

} // namespace

TEST(TextFormsIntegerWrite, RadixWidthFillAndSuffix)
{
    EXPECT_EQ(writeIn<unsigned int>(5, 10), "5U");
    // Negative hex values use the width of their own type: four digits for short, two for signed
    // char, eight for int. Widening the value first would add further f digits.
    EXPECT_EQ(writeIn<short>(-1, 16), "0xffff");
    EXPECT_EQ(writeIn<signed char>(-5, 16), "0xfb");
    EXPECT_EQ(writeIn<int>(-1, 16), "0xffffffff");
    EXPECT_EQ(writeIn<long long>(-1, 16), "0xffffffffffffffff");
    EXPECT_EQ(writeIn<int>(0, 16), "0x0");
    // The sign counts towards the width and stays in front of the zeros: "-005" has four
    // characters. The 0x prefix and the U suffix are added outside the width, so "0x0005" has six
    // characters and "0005U" has five.
    EXPECT_EQ(writeIn<int>(-5, 10, 4, '0'), "-005");
    EXPECT_EQ(writeIn<unsigned char>(5, 2), "101");
    EXPECT_EQ(writeIn<unsigned int>(5, 10, 4, '0'), "0005U");
    EXPECT_EQ(writeIn<unsigned int>(5, 16, 4, '0'), "0x0005");
    EXPECT_EQ(writeIn<unsigned int>(42, 10, 5, '0'), "00042U");
    EXPECT_EQ(writeIn<int>(42, 10, 5), "   42");
    EXPECT_EQ(writeIn<unsigned long long>(18446744073709551615ULL, 10), "18446744073709551615U");
    EXPECT_EQ(writeIn<unsigned long long>(18446744073709551615ULL, 16), "0xffffffffffffffff");
    // Octal carries no prefix: 3 * 64 + 7 * 8 + 7 = 255 is written as bare digits.
    EXPECT_EQ(writeIn<int>(255, 8), "377");
    // A radix without digits falls back to decimal.
    EXPECT_EQ(writeIn<int>(12, 1), "12");
    EXPECT_EQ(writeWith([](QTextStream& s) { writeText<int>(s, -7, nullptr); }), "-7");
}

// Hex and decimal texts written with any radix the reader knows read back.
TEST(TextFormsIntegerWrite, WrittenTextReadsBack)
{
    // Radix 2 and 8 are left out because their texts carry no prefix and would be read as decimal.
    for (int base : {10, 16}) {
        SCOPED_TRACE(base);
        for (short v : {short(-32768), short(-1), short(0), short(300), short(32767)})
            EXPECT_EQ(read<short>(writeIn<short>(v, base).toStdString()).value, v);
        for (unsigned long long v : {0ULL, 7ULL, 18446744073709551615ULL})
            EXPECT_EQ(read<unsigned long long>(writeIn<unsigned long long>(v, base).toStdString()).value, v);
    }
}
