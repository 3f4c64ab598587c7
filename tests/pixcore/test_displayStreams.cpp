// The display rows with streamed stores against the same rows storing the
// plain way (whose bytes the display tables pin to the rules): rows of
// every tail length from every offset within a 64-byte line, where the
// streamed part covers whole lines only and the rest goes the plain way;
// no byte beside the row is written.
#include "convert/fetchAhead.h"
#include "convert/rowIsa.h"
#include "display/displayPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// One display row: src holds count values of the case's type.
struct StreamCase
{
    std::string name;
    std::size_t valueBytes;
    std::function<void(const void* src, unsigned char* dst, int count, bool stream)> row;
};

// The exact bytes of the SInt16 display of [mn, mx] from lo to hi (lo
// shows 0, hi 255), as the display path hands them to its plan.
std::vector<unsigned char> sint16Bytes(short lo, short hi, double mn, double div)
{
    std::vector<unsigned char> table(std::size_t(hi - lo) + 1);
    for (int v = lo + 1; v < hi; ++v)
        table[std::size_t(v - lo)] = pixdisplay::perPixelValue<short>(short(v), lo, hi, mn, div, true);
    table.back() = 255;
    return table;
}

// The plan of the SInt16 display of [mn, mx]; empty where none holds.
pixdisplay::SInt16Rows planOf(double mn, double mx)
{
    const short lo = pixdisplay::truncTo<short>(mn), hi = pixdisplay::truncTo<short>(mx);
    const double div = (mx - mn) / 255.0;
    const std::vector<unsigned char> table = sint16Bytes(lo, hi, mn, div);
    pixdisplay::SInt16Rows p;
    if (!pixdisplay::planSInt16(table.data(), lo, hi, mn, div, true, p))
        p = pixdisplay::SInt16Rows();
    return p;
}

std::vector<StreamCase> streamCases()
{
    std::vector<StreamCase> cases;
    // The unsigned 16-bit rows at the lanes' shifts 16, 20 and 24 and one
    // below them, plain and with the conversion's clamp and addition.
    for (int k : {15, 16, 20, 24}) {
        const unsigned int m = k == 15 ? 40000u : 65535u - unsigned(k) * 1000u;
        cases.push_back({"UInt16 k " + std::to_string(k), 2, [m, k](const void* s, unsigned char* d, int n, bool stream) {
                             pixdisplay::displayRowUInt16(static_cast<const unsigned short*>(s), d, n, 300, m, k, stream);
                         }});
        cases.push_back({"UInt16ToBytes k " + std::to_string(k), 2,
                         [m, k](const void* s, unsigned char* d, int n, bool stream) {
                             pixdisplay::rowUInt16ToBytes(static_cast<const unsigned short*>(s), d, n, 50000, 300, m, k, 7,
                                                          stream);
                         }});
    }
    cases.push_back({"Float32", 4, [](const void* s, unsigned char* d, int n, bool stream) {
                         pixdisplay::displayRowFloat32(static_cast<const float*>(s), d, n, -0.25f, 255.0f / 1.5f, stream);
                     }});
    // A plain span and one taken in halves (factor 0.5).
    cases.push_back({"Float64", 8, [](const void* s, unsigned char* d, int n, bool stream) {
                         pixdisplay::displayRowFloat64(static_cast<const double*>(s), d, n, -1.0, 1.0, 1.0, -1.0, 127.5,
                                                       stream);
                     }});
    cases.push_back({"Float64 halved", 8, [](const void* s, unsigned char* d, int n, bool stream) {
                         const double mn = -1e308, mx = 1e308, a = 0.5;
                         pixdisplay::displayRowFloat64(static_cast<const double*>(s), d, n, mn, mx, a, mn * a,
                                                       255.0 / (mx * a - mn * a), stream);
                     }});
    // SInt16 through a plan with patches (a span the lanes miss a few values
    // of) and through a fixed-point one (the whole scale), where the
    // processor's rows make them.
    static const pixdisplay::SInt16Rows plan = planOf(-1441.2, 1244.8), fixed = planOf(-32768, 32767);
    if (plan.hi != plan.lo)
        cases.push_back({"SInt16", 2, [](const void* s, unsigned char* d, int n, bool stream) {
                             pixdisplay::rowSInt16(plan, static_cast<const short*>(s), d, n, stream);
                         }});
    if (fixed.hi != fixed.lo)
        cases.push_back({"SInt16 fixed", 2, [](const void* s, unsigned char* d, int n, bool stream) {
                             pixdisplay::rowSInt16(fixed, static_cast<const short*>(s), d, n, stream);
                         }});
    // SInt16 looked up in byte lanes: a span reaching both halves of the table.
    if (pixdisplay::hasSInt16TableRows())
        cases.push_back({"SInt16 table", 2, [](const void* s, unsigned char* d, int n, bool stream) {
                             static const std::vector<unsigned char> table = [] {
                                 std::vector<unsigned char> t(256);
                                 for (int i = 0; i < 256; ++i)
                                     t[std::size_t(i)] = static_cast<unsigned char>(i * 37 + 11);
                                 return t;
                             }();
                             pixdisplay::rowSInt16Table(table.data(), -200, 37, static_cast<const short*>(s), d, n, stream);
                         }});
    return cases;
}

// count values of the case's type: integers over the whole type, floating
// values mostly in [-2, 2] with NaN and both infinities among them.
std::vector<unsigned char> valuesOf(const StreamCase& c, int count, std::mt19937& rng)
{
    std::vector<unsigned char> bytes(std::size_t(count) * c.valueBytes);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t r = rng();
        const double f = r % 13 == 0   ? std::numeric_limits<double>::quiet_NaN()
                         : r % 13 == 1 ? std::numeric_limits<double>::infinity()
                         : r % 13 == 2 ? -std::numeric_limits<double>::infinity()
                                       : std::uniform_real_distribution<double>(-2.0, 2.0)(rng);
        unsigned char* at = bytes.data() + std::size_t(i) * c.valueBytes;
        if (c.valueBytes == 2) {
            const std::uint16_t v = std::uint16_t(r >> 7);
            std::memcpy(at, &v, 2);
        } else if (c.valueBytes == 4) {
            const float v = float(f);
            std::memcpy(at, &v, 4);
        } else {
            std::memcpy(at, &f, 8);
        }
    }
    return bytes;
}

TEST(ScaleRangeDisplayStreams, StreamedRowsGiveThePlainRowsBytesAtEveryWidthAndLineOffset)
{
    std::vector<int> widths;
    for (int n = 1; n <= 67; ++n)
        widths.push_back(n);
    for (int n : {127, 128, 129, 191, 200, 257, 300})
        widths.push_back(n);
    std::mt19937 rng(46);
    const unsigned char guard = 0xA5;
    for (const StreamCase& c : streamCases()) {
        for (int n : widths) {
            const std::vector<unsigned char> src = valuesOf(c, n, rng);
            std::vector<unsigned char> plain(static_cast<std::size_t>(n));
            c.row(src.data(), plain.data(), n, false);
            for (std::size_t offset = 0; offset < 64; ++offset) {
                std::vector<unsigned char> buffer(std::size_t(n) + 192, guard);
                const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(buffer.data());
                unsigned char* d = buffer.data() + (64 - at % 64) % 64 + offset;
                c.row(src.data(), d, n, true);
                pixrows::fenceStreams();
                int wrong = 0;
                for (std::size_t i = 0; i < buffer.size(); ++i) {
                    const std::ptrdiff_t k = std::ptrdiff_t(i) - (d - buffer.data());
                    const bool inRow = k >= 0 && k < n;
                    const unsigned char want = inRow ? plain[std::size_t(k)] : guard;
                    if (buffer[i] != want && ++wrong <= 3)
                        ADD_FAILURE() << c.name << ", width " << n << ", offset " << offset << ": byte " << k
                                      << (inRow ? "" : " beside the row") << " is " << int(buffer[i]) << ", want "
                                      << int(want);
                }
                ASSERT_EQ(wrong, 0);
            }
        }
    }
}

// The SInt16 plans: the fixed-point form where it gives every value its
// exact byte (the whole scale, spans of 2^n values and some others), the
// single-precision one with its patches elsewhere, none where that needs
// too many; every value from two below the span to two above it, at every
// tail length, shows its exact byte through a plan that holds.
TEST(ScaleRangeDisplayPlans, SInt16PlansAreFixedWhereThatIsExactAndExactEitherWay)
{
    if (pixrows::widestRows() == pixrows::RowIsa::Baseline)
        GTEST_SKIP() << "no vector rows on this processor";
    enum Form { Fixed, Lanes, None };
    struct Span
    {
        const char* name;
        double mn, mx;
        Form form;
    };
    const Span spans[] = {
        {"the whole scale", -32768, 32767, Fixed},
        {"4096 values from 0", 0, 4095, Fixed},
        {"4096 values about 0", -2048, 2047, Fixed},
        {"-100 .. 100", -100, 100, Fixed},
        {"fractional bounds, fixed", -1000.5, 999.25, Fixed},
        {"fractional bounds, fixed too", -1441.7, 1244.3, Fixed},
        {"fractional bounds, patched", -1441.2, 1244.8, Lanes},
        {"a wide span off the grid", -26565.5, 3299.5, Lanes},
        {"a positive span, too many patches", 18061, 23071, None},
        {"three values", 5, 7, Fixed},
    };
    std::mt19937 rng(46);
    for (const Span& span : spans) {
        SCOPED_TRACE(span.name);
        const short lo = pixdisplay::truncTo<short>(span.mn), hi = pixdisplay::truncTo<short>(span.mx);
        const double div = (span.mx - span.mn) / 255.0;
        const std::vector<unsigned char> exact = sint16Bytes(lo, hi, span.mn, div);
        pixdisplay::SInt16Rows plan;
        const bool holds = pixdisplay::planSInt16(exact.data(), lo, hi, span.mn, div, true, plan);
        ASSERT_EQ(holds, span.form != None);
        if (!holds)
            continue;
        EXPECT_EQ(plan.fixed, span.form == Fixed);
        EXPECT_EQ(plan.fixed ? plan.patches : 0, 0);
        // Every value around the span, then rows of every tail length.
        const int first = std::max(-32768, lo - 2), last = std::min(32767, hi + 2);
        std::vector<short> all;
        for (int v = first; v <= last; ++v)
            all.push_back(short(v));
        std::vector<std::vector<short>> rows = {all};
        for (int n = 1; n <= 67; ++n) {
            std::vector<short> row(static_cast<std::size_t>(n));
            for (short& v : row)
                v = rng() % 4 == 0 ? short(rng()) : short(std::uniform_int_distribution<int>(first, last)(rng));
            rows.push_back(row);
        }
        for (const std::vector<short>& row : rows) {
            const int n = int(row.size());
            std::vector<unsigned char> out(std::size_t(n) + 64, 0xA5);
            pixdisplay::rowSInt16(plan, row.data(), out.data(), n);
            int wrong = 0;
            for (int x = 0; x < n + 64; ++x) {
                const short v = x < n ? row[std::size_t(x)] : 0;
                const int want = x < n ? exact[std::size_t((v < lo ? lo : v > hi ? hi : v) - lo)] : 0xA5;
                if (out[std::size_t(x)] != want && ++wrong <= 3)
                    ADD_FAILURE() << "width " << n << ": byte " << x << " of " << v << " is " << int(out[std::size_t(x)])
                                  << ", want " << want;
            }
            ASSERT_EQ(wrong, 0);
        }
    }
    // Spans of one and two values take no fixed form (the display maps them
    // without a plan); asking must still come back.
    for (const short hi : {short(5), short(6)}) {
        SCOPED_TRACE("5 .. " + std::to_string(hi));
        const unsigned char bytes[2] = {0, 255};
        pixdisplay::SInt16Rows plan;
        pixdisplay::planSInt16(bytes, 5, hi, 5.0, std::max(1.0, double(hi - 5)) / 255.0, true, plan);
        EXPECT_FALSE(plan.fixed);
    }
}

// Where a streamed row stores past the cache: whole 64-byte lines on the
// element grid, none in a row too short to hold one.
TEST(ScaleRangeDisplayStreams, WholeLinesOfARow)
{
    alignas(64) static unsigned char line[512];
    struct Case
    {
        std::size_t offset, count, elemBytes, begin, end;
    };
    const Case cases[] = {
        {0, 64, 1, 0, 64},   {0, 63, 1, 0, 0},    {1, 127, 1, 63, 127}, {1, 126, 1, 0, 0},  {16, 3840, 1, 48, 3824},
        {32, 96, 1, 32, 96}, {2, 100, 2, 31, 95}, {1, 100, 2, 0, 0},   {60, 40, 4, 1, 33}, {8, 200, 8, 7, 199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset << ", " << c.count << " values of " << c.elemBytes);
        const pixrows::WholeLines lines = pixrows::wholeLinesOf(line + c.offset, c.count, c.elemBytes);
        EXPECT_EQ(lines.end - lines.begin == 0 ? 0 : lines.begin, c.begin);
        EXPECT_EQ(lines.end - lines.begin == 0 ? 0 : lines.end, c.end);
    }
}

} // namespace

// The byte-lane look-up against its rule, dst = table[min(max(s, lo), last)
// - lo], for spans of 1 to 256 entries (one or both halves of the table,
// every boundary of a 64-byte quarter), every tail length and longer rows,
// values over the whole type and around the span; no byte past the row is
// written.
TEST(ScaleRangeDisplayTables, ByteLanesLookUpEveryClampedValueAtEveryWidth)
{
    if (!pixdisplay::hasSInt16TableRows())
        GTEST_SKIP() << "no byte-lane rows on this processor";
    std::vector<int> widths;
    for (int n = 1; n <= 67; ++n)
        widths.push_back(n);
    for (int n : {127, 128, 129, 191, 300})
        widths.push_back(n);
    struct Span
    {
        short lo;
        int entries;
    };
    const Span spans[] = {{0, 1}, {-5, 2}, {100, 63}, {-32768, 64}, {32767 - 64, 65}, {-64, 128},
                          {-1000, 129}, {-20, 192}, {-32768, 255}, {32767 - 255, 256}, {-128, 256}};
    std::mt19937 rng(46);
    for (const Span& span : spans) {
        const short lo = span.lo, last = short(span.lo + span.entries - 1);
        std::vector<unsigned char> table(256);
        for (unsigned char& b : table)
            b = static_cast<unsigned char>(rng());
        for (int n : widths) {
            std::vector<short> src(static_cast<std::size_t>(n));
            for (short& v : src)
                v = rng() % 2 ? short(rng()) : short(std::uniform_int_distribution<int>(lo - 2, last + 2)(rng));
            std::vector<unsigned char> out(std::size_t(n) + 64, 0xA5);
            pixdisplay::rowSInt16Table(table.data(), lo, last, src.data(), out.data(), n);
            int wrong = 0;
            for (int x = 0; x < n + 64; ++x) {
                const short v = x < n ? src[std::size_t(x)] : 0;
                const int want = x < n ? table[std::size_t((v < lo ? lo : v > last ? last : v) - lo)] : 0xA5;
                if (out[std::size_t(x)] != want && ++wrong <= 3)
                    ADD_FAILURE() << "span " << lo << " .. " << last << ", width " << n << ": byte " << x << " of "
                                  << v << " is " << int(out[std::size_t(x)]) << ", want " << want;
            }
            ASSERT_EQ(wrong, 0);
        }
    }
}
