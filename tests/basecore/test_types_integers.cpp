// Integer text forms: hexadecimal and decimal reading, radix, width and fill.

#include <gtest/gtest.h>

#include <limits>

#include "basecore/cTextForms.h"
#include "typesTestSupport.h"

namespace {

template <typename T>
ReadResult<T> read(const std::string& text, T initial = T())
{
    return readWith<T>([](const char* t, unsigned& l, T& v) { return readText<T>(t, l, v); }, text, initial);
}

// One row per reading case, the expectation given per type as a 64-bit value.
struct IntRow
{
    const char* name;
    std::string text;
    bool ok;
    unsigned length;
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
    checkRows<signed char>({
        {"hexNegative", "0xfb", true, 4, -5},
        {"hexKeepsLowBits", "0x1ff", true, 5, -1},
        {"decimalTooLarge", "300", false, 0, 0},
        {"decimalTooSmall", "-129", false, 0, 0},
        {"decimalMinimum", "-128", true, 4, -128},
    });
    checkRows<long long>({
        {"hexAllOnes", "0xffffffffffffffff", true, 18, -1},
        {"minimum", "-9223372036854775808", true, 20, std::numeric_limits<long long>::min()},
        {"beyondMaximum", "9223372036854775808", false, 0, 0},
        {"manyLeadingZeros", "0x000000000000000000001", true, 23, 1},
    });
}

TEST(TextFormsIntegerRead, UnsignedForms)
{
    checkRows<unsigned int>({
        {"suffix", "42U)", true, 3, 42},
        {"hexDigits", "0xDeadBeef", true, 10, 0xdeadbeefLL},
        {"signRefused", "+7", false, 0, 0},
        {"minusRefused", "-1", false, 0, 0},
    });
    checkRows<unsigned char>({
        {"lowerSuffix", "42u", true, 3, 42},
        {"hexKeepsLowBits", "0x1ff", true, 5, 255},
        {"decimalTooLarge", "256", false, 0, 0},
        {"binaryTextIsDecimal", "101", true, 3, 101},
    });
    checkRows<unsigned short>({{"leadingZeros", "007", true, 3, 7}});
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
    ErrorLines errors;
    const auto r = read<unsigned short>("70000", 5);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, 5);
    ASSERT_EQ(errors.lines().size(), 1);
    EXPECT_EQ(errors.lines().first(), "Error while parsing uint16");
}
