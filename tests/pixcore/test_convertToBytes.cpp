// SInt16 and Float64 sources onto bytes: every pixel against the rule written
// out here (clamp to the input range, upper bound first; map in double; NaN
// and everything at or below 0 give 0, 255 and above 255, halves round up),
// over every 16-bit value and over rows of every tail length and views.
#include "test_convertSupport.h"

#include "basecore/cRect.h"

#include "pixcore/cImageConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace convtest;

namespace {

struct ByteRule
{
    const char* name;
    double inMin, inMax, outMin, outMax;
};

// Plain scales, ties (0.5 steps), constants no single float holds, a clamp
// narrower than the type, saturation at both ends, and a scale (1.275) whose
// halves single precision rounds otherwise than double, so the 16-bit rows
// take the double path; input ranges whose ends map past the bytes (the
// rows then leave the clamp out) and ends that map inside them.
const ByteRule kRules[] = {
    {"Default", -32768, 32767, 0, 255},
    {"Thirds", 0, 100, 0, 300},
    {"Halves", 0, 2, 0, 1},
    {"Tenths", 0, 10, 0, 1},
    {"OddConstants", -1000.3, 999.7, 0.1, 254.9},
    {"Narrow", 100, 101, 0, 255},
    {"BeyondBothEnds", -50, 50, -300, 600},
    {"WideOut", -3, 3, -1e9, 1e9},
    {"HalvesSinglePrecisionMisses", 0, 200, 0, 255},
    {"FloatDefault", -1, 1, 0, 255},
    {"EndsInsideTheBytes", -1, 1, 10, 200.5},
    {"EndsJustShortOfTheBytes", -1, 1, 0.5, 254.49},
};

cMapObj paramsOf(const ByteRule& r) { return bothRanges(r.inMin, r.inMax, r.outMin, r.outMax); }

unsigned char expected(double v, const ByteRule& r)
{
    v = v > r.inMax ? r.inMax : v;
    v = v < r.inMin ? r.inMin : v;
    const double y = (v - r.inMin) * ((r.outMax - r.outMin) / (r.inMax - r.inMin)) + r.outMin;
    if (std::isnan(y) || y <= 0.0)
        return 0;
    if (y >= 255.0)
        return 255;
    return static_cast<unsigned char>(std::floor(y + 0.5));
}

class ToBytes : public ::testing::TestWithParam<ByteRule>
{
};

TEST_P(ToBytes, EverySixteenBitValue)
{
    const ByteRule& r = GetParam();
    // Two rows of every value, the second shifted by 5 so the wide steps meet
    // each value at another position.
    const cImg src = makeImg<short>(cImgType::SInt16, 65536, 2, 1, [](unsigned x, unsigned y, unsigned) {
        return static_cast<short>(static_cast<int>((x + 5 * y) & 0xffff) - 32768);
    });
    cImg dst;
    const cMapObj params = paramsOf(r);
    ASSERT_TRUE(src.convertTo(cImgType::UInt8, dst, &params));
    int wrong = 0;
    for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 0; x < 65536; ++x) {
            const short v = px<short>(src, x, y);
            if (px<unsigned char>(dst, x, y) != expected(v, r) && ++wrong <= 5)
                ADD_FAILURE() << "value " << v << " gives " << int(px<unsigned char>(dst, x, y)) << ", want "
                              << int(expected(v, r));
        }
    EXPECT_EQ(wrong, 0);
}

// NaN, both infinities, values beyond the range and the rule's own halves.
double doubleValue(unsigned int x, unsigned int y, const ByteRule& r)
{
    const double span = r.inMax - r.inMin;
    switch ((x * 7 + y * 3) % 9) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return std::numeric_limits<double>::infinity();
    case 2: return -std::numeric_limits<double>::infinity();
    case 3: return r.inMin - span;
    case 4: return r.inMax + span;
    // A value whose map lands on a half: (k + 0.5) / scale from inMin.
    case 5: return r.inMin + (double(x % 200) + 0.5) * span / (r.outMax - r.outMin);
    default: return r.inMin + span * double(x * 31 + y * 17) / 1000.0 - span * 0.1;
    }
}

TEST_P(ToBytes, DoubleRowsOfEveryTailAndViews)
{
    const ByteRule& r = GetParam();
    const cMapObj params = paramsOf(r);
    std::vector<unsigned int> widths;
    for (unsigned int width = 1; width <= 67; ++width)
        widths.push_back(width);
    for (unsigned int width : {95u, 96u, 97u, 300u})
        widths.push_back(width);
    for (unsigned int width : widths) {
        SCOPED_TRACE(width);
        const cImg big = makeImg<double>(cImgType::Float64, width + 3, 5, 1,
                                         [&](unsigned x, unsigned y, unsigned) { return doubleValue(x, y, r); });
        const cImg view(big, false, cRect<int>(2, 1, int(width), 3));
        for (const cImg* src : {&big, &view}) {
            cImg dst;
            ASSERT_TRUE(src->convertTo(cImgType::UInt8, dst, &params));
            for (unsigned int y = 0; y < src->getHeight(); ++y)
                for (unsigned int x = 0; x < src->getWidth(); ++x) {
                    const double v = px<double>(*src, x, y);
                    ASSERT_EQ(px<unsigned char>(dst, x, y), expected(v, r)) << "value " << v << " at " << x << "," << y;
                }
        }
    }
}

pixconvert::ByteMap byteMapOf(const ByteRule& r)
{
    return {r.inMin, r.inMax, (r.outMax - r.outMin) / (r.inMax - r.inMin), r.outMin};
}

const pixconvert::ByteStores kStores[] = {pixconvert::ByteStores::Plain, pixconvert::ByteStores::Streamed};

// Rows of values into a buffer whose rows start at an offset within a
// 64-byte line, padded on both sides: every byte of the rows against the
// rule, every byte around them kept.
template <typename T, typename Value>
void checkRowsAt(const ByteRule& r, std::size_t n, std::size_t rows, std::size_t offset, pixconvert::ByteStores stores,
                 Value value)
{
    const std::size_t sPitch = n + 3, dPitch = n + 64 + 5;
    std::vector<T> src(sPitch * rows);
    for (std::size_t y = 0; y < rows; ++y)
        for (std::size_t x = 0; x < sPitch; ++x)
            src[y * sPitch + x] = value(unsigned(x), unsigned(y));
    const unsigned char guard = 0xA5;
    std::vector<unsigned char> buffer(dPitch * rows + 256, guard);
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(buffer.data());
    unsigned char* d = buffer.data() + ((64 - at % 64) % 64) + 64 + offset;
    pixconvert::mapRowsToBytes(src.data(), sPitch * sizeof(T), d, dPitch, n, rows, byteMapOf(r), stores);
    int wrong = 0;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const std::ptrdiff_t k = std::ptrdiff_t(i) - (d - buffer.data());
        const bool inRow = k >= 0 && std::size_t(k) < dPitch * rows && std::size_t(k) % dPitch < n;
        const unsigned char want = inRow ? expected(double(src[std::size_t(k) / dPitch * sPitch + std::size_t(k) % dPitch]), r) : guard;
        if (buffer[i] != want && ++wrong <= 3)
            ADD_FAILURE() << "width " << n << " offset " << offset << " streamed " << (stores == pixconvert::ByteStores::Streamed)
                          << ": byte " << k << (inRow ? " of a row" : " beside the rows") << " is " << int(buffer[i])
                          << ", want " << int(want);
    }
    ASSERT_EQ(wrong, 0);
}

// The frame form both ways of storing, rows of every tail length from every
// offset that meets a store line's boundary (16, 32 and 64 bytes) or misses it.
TEST_P(ToBytes, RowsStoredPlainOrStreamedFromEveryLineOffsetAreTheRule)
{
    const ByteRule& r = GetParam();
    std::vector<std::size_t> widths;
    for (std::size_t n = 1; n <= 67; ++n)
        widths.push_back(n);
    for (std::size_t n : {95u, 96u, 97u, 127u, 128u, 129u, 300u})
        widths.push_back(n);
    for (pixconvert::ByteStores stores : kStores)
        for (std::size_t offset : {0u, 1u, 7u, 16u, 31u, 32u, 48u, 63u})
            for (std::size_t n : widths) {
                checkRowsAt<double>(r, n, 3, offset, stores, [&](unsigned x, unsigned y) { return doubleValue(x, y, r); });
                checkRowsAt<short>(r, n, 3, offset, stores, [](unsigned x, unsigned y) {
                    return static_cast<short>(static_cast<int>((x * 40503u + y * 9973u) & 0xffffu) - 32768);
                });
            }
}

// Every 16-bit value in rows that stream, from two offsets.
TEST_P(ToBytes, EverySixteenBitValueStreamed)
{
    const ByteRule& r = GetParam();
    for (std::size_t offset : {0u, 5u})
        checkRowsAt<short>(r, 65536, 2, offset, pixconvert::ByteStores::Streamed, [](unsigned x, unsigned y) {
            return static_cast<short>(static_cast<int>((x + 5 * y) & 0xffff) - 32768);
        });
}

INSTANTIATE_TEST_SUITE_P(Rules, ToBytes, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<ByteRule>& info) { return std::string(info.param.name); });

} // namespace
