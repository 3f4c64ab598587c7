// 16-bit tables that are a line over aligned blocks, whatever the
// interpolation made them, keep one pair of words a block (lut16rows.h),
// the widest blocks that hold the table exactly; tables the pairs cannot
// hold keep the packed lines, equal blocks or the whole table. Each case
// checks which form Init chose, so that a change that quietly drops a
// table to a slower form shows, and then every value and rows of every
// width around the vector steps against the rule.
#include "kitFill.h"
#include "kitPlane.h"
#include "lutCheck.h"
#include "lut.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using kitplane::Plane;

namespace {

using ippkit::LutLineForm;

// The linear rule in double, rounded half to even and saturated; values
// outside the levels keep their value.
template <typename T>
T linearRule(const std::vector<Ipp32s>& lv, const std::vector<Ipp32s>& vl, T v)
{
    if (v < lv.front() || v >= lv.back())
        return v;
    const std::size_t k = std::size_t(std::upper_bound(lv.begin(), lv.end(), int(v)) - lv.begin()) - 1;
    const double r = vl[k] + (double(v) - lv[k]) * (double(vl[k + 1]) - vl[k]) / (double(lv[k + 1]) - lv[k]);
    const double n = std::nearbyint(r);
    constexpr double lo = std::numeric_limits<T>::lowest(), hi = std::numeric_limits<T>::max();
    return T(n <= lo ? lo : n >= hi ? hi : n);
}

// The value of v by the interpolation: nearest takes the value of the
// level at or below v, cubic the kit's own polynomial rule.
template <typename T>
T ruleOf(IppiInterpolationType mode, const std::vector<Ipp32s>& lv, const std::vector<Ipp32s>& vl, T v)
{
    if (mode == ippLinear || v < lv.front() || v >= lv.back())
        return linearRule<T>(lv, vl, v);
    const int k = int(std::upper_bound(lv.begin(), lv.end(), int(v)) - lv.begin()) - 1;
    if (mode == ippNearest)
        return ippkit::saturate<T>(vl[std::size_t(k)]);
    return ippkit::roundSaturate<T>(ippkit::lutInterpolate(mode, lv.data(), vl.data(), int(lv.size()), k, double(v)));
}

struct Spec
{
    std::vector<unsigned char> bytes;
    IppiLUT_Spec* get() { return reinterpret_cast<IppiLUT_Spec*>(bytes.data()); }
};

template <typename T>
void makeTable(IppiInterpolationType mode, const std::vector<Ipp32s>& lv, const std::vector<Ipp32s>& vl, Spec& spec)
{
    int count = int(lv.size()), size = 0;
    const IppiSize roi{8, 8};
    constexpr IppDataType type = std::is_signed<T>::value ? ipp16s : ipp16u;
    ASSERT_EQ(ippiLUT_GetSize(mode, type, ippC1, roi, &count, &size), ippStsNoErr);
    spec.bytes.assign(std::size_t(size), 0);
    const Ipp32s* v[1] = {vl.data()};
    const Ipp32s* l[1] = {lv.data()};
    if constexpr (std::is_signed<T>::value)
        ASSERT_EQ(ippiLUT_Init_16s(mode, ippC1, roi, v, l, &count, spec.get()), ippStsNoErr);
    else
        ASSERT_EQ(ippiLUT_Init_16u(mode, ippC1, roi, v, l, &count, spec.get()), ippStsNoErr);
}

template <typename T>
IppStatus apply(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, Spec& spec)
{
    if constexpr (std::is_signed<T>::value)
        return src == dst ? ippiLUT_16s_C1IR(dst, dstStep, roi, spec.get()) : ippiLUT_16s_C1R(src, srcStep, dst, dstStep, roi, spec.get());
    else
        return src == dst ? ippiLUT_16u_C1IR(dst, dstStep, roi, spec.get()) : ippiLUT_16u_C1R(src, srcStep, dst, dstStep, roi, spec.get());
}

struct Case
{
    const char* name;
    int step;                                // between levels, from the type's lowest value up to 65536 past it
    std::function<long long(long long)> at; // the value at level offset u (from the lowest)
    LutLineForm form;
    int shift; // 0: no lines
    IppiInterpolationType mode = ippLinear;
    int blocks = 0; // without lines: the equal blocks' shift, 0 the whole table
    int from = 0;   // the first level's offset
    int registers = 0; // the register lines the AVX-512 rows take: 0 none, 1 from the blocks' starts, 2 from their ends
    int registerBits = 10; // their blocks' size: 64 lines of 1024 values, 128 of 512, 256 of 256
};

// Values relative to the type's lowest value, so that one case serves both signs.
const Case kCases[] = {
    {"one line falling past the top", 16, [](long long u) { return 65536 - u; }, LutLineForm::PairsFromEnd, 8, ippLinear, 0, 0, 2},
    {"one line rising inside the values", 16, [](long long u) { return u / 2 + 1000; }, LutLineForm::PairsFromStart, 8, ippLinear, 0,
     0, 1},
    {"slopes changing every 64 values", 64, [](long long u) { return 30000 + ((u / 64) % 2) * 192; }, LutLineForm::PairsFromStart, 6},
    {"slopes changing every 16 values, ties of both parities: nodes", 16,
     [](long long u) { return 30001 + (u / 16) * 7 - ((u / 16) % 3) * 13; }, LutLineForm::Nodes, 4},
    {"the same from the 16th value on, a step at its start: packed lines", 16,
     [](long long u) { return 30001 + (u / 16) * 7 - ((u / 16) % 3) * 13; }, LutLineForm::Packed, 4, ippLinear, 0, 16},
    {"falling past the top, slopes changing every 16 values: packed lines", 16,
     [](long long u) { return 65536 - u + (u / 16) % 2 * 3; }, LutLineForm::Packed, 4},
    {"falling past the top, rises past the packed lines every 16 values", 16,
     [](long long u) { return 65536 - u - (u < 32768 ? (u / 16) % 2 * 9000 : 0); }, LutLineForm::PairsFromEnd, 4},
    {"rises at the edge of the word: nodes", 16, [](long long u) { return (u / 16) % 2 ? 32767 : 0; }, LutLineForm::Nodes, 4},
    {"rises at the edge of the word from the 32nd value on, a step at its start", 16, [](long long u) { return (u / 16) % 2 ? 32767 : 0; },
     LutLineForm::PairsFromStart, 4, ippLinear, 0, 32},
    {"a slope the widest block cannot hold", 16, [](long long u) { return u * 200; }, LutLineForm::PairsFromStart, 7},
    {"saturated at both ends within blocks", 16, [](long long u) { return u * 17 / 16 - 8; }, LutLineForm::Packed, 4},
    {"rises past the word and past the packed lines: nodes", 16, [](long long u) { return (u / 16) % 2 ? 32768 : 0; },
     LutLineForm::Nodes, 4},
    {"the same from the 32nd value on, a step at its start: the whole table", 16, [](long long u) { return (u / 16) % 2 ? 32768 : 0; },
     LutLineForm::Packed, 0, ippLinear, 0, 32},
    // Nodes: one word a block of 16, its line closed by the next block's.
    {"a gamma curve on levels every 16 values: nodes", 16, [](long long u) { return std::llround(65535 * std::pow(u / 65536.0, 1 / 2.2)); },
     LutLineForm::Nodes, 4},
    {"rising to the top, the last node past the type's values: packed lines", 16, [](long long u) { return u + (u / 16) % 2; },
     LutLineForm::Packed, 4},
    {"a peak past the top in the middle, saturated inside two blocks: packed lines", 16,
     [](long long u) { return 66000 - std::abs(u - 32768); }, LutLineForm::Packed, 4},
};

// The levels and values of c from T's lowest value up.
template <typename T>
void tableOf(const Case& c, std::vector<Ipp32s>& lv, std::vector<Ipp32s>& vl)
{
    constexpr long long lowest = std::numeric_limits<T>::lowest();
    for (long long u = c.from; u <= 65536; u += c.step) {
        lv.push_back(Ipp32s(lowest + u));
        vl.push_back(Ipp32s(lowest + c.at(u)));
    }
}

// c's table, its specification and the header Init wrote.
template <typename T>
void makeCase(const Case& c, std::vector<Ipp32s>& lv, std::vector<Ipp32s>& vl, Spec& spec, ippkit::LutHeader& h)
{
    tableOf<T>(c, lv, vl);
    makeTable<T>(c.mode, lv, vl, spec);
    ASSERT_NE(ippkit::lutTables(spec.get(), std::is_signed<T>::value ? ipp16s : ipp16u, 1, h), nullptr);
}

template <typename T>
void checkCase(const Case& c)
{
    std::vector<Ipp32s> lv, vl;
    Spec spec;
    ippkit::LutHeader h;
    ASSERT_NO_FATAL_FAILURE(makeCase<T>(c, lv, vl, spec, h));
    EXPECT_EQ(h.shift, c.blocks);
    EXPECT_EQ(h.lineShift, c.shift);
    EXPECT_EQ(h.registerLines, c.registers);
    if (c.registers != 0) {
        EXPECT_EQ(h.registerBits, c.registerBits);
    }
    if (c.shift != 0) {
        EXPECT_EQ(h.lineForm, int(c.form));
    }

    const auto run = [&spec](const T* src, int srcStep, T* dst, int dstStep, IppiSize roi) {
        return apply<T>(src, srcStep, dst, dstStep, roi, spec);
    };
    const auto rule = [&](T in) { return ruleOf<T>(c.mode, lv, vl, in); };
    ASSERT_NO_FATAL_FAILURE(lutcheck::checkEveryValue<T>(run, rule));
    // Rows of every width up to three 32-pixel steps and past them, padded
    // (each row its own run) and not, new and in place.
    std::mt19937 gen(53);
    lutcheck::checkRowsOfWidths<T>(lutcheck::widthsUpTo(70, {83, 96}), {0, 6}, gen, run, rule);
}

// Each case of both signs.
template <std::size_t N>
void checkCases(const Case (&cases)[N])
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("16u");
            checkCase<Ipp16u>(c);
        }
        {
            SCOPED_TRACE("16s");
            checkCase<Ipp16s>(c);
        }
    }
}

TEST(LutKit, SixteenBitLinesOverAlignedBlocksTakeTheirFormAndFollowTheRule) { checkCases(kCases); }

// Nearest and cubic tables take their form from the table Init expands,
// as linear ones do: nearest steps on an aligned grid are equal blocks,
// nearest levels at every value may lie on a line, and a cubic through
// collinear levels is their line.
const Case kOtherCases[] = {
    // The bench's table: its equal blocks (8 KB) beat lines of the same steps.
    {"nearest steps every 16 values, falling past the top: equal blocks", 16, [](long long u) { return 65536 - u; }, LutLineForm::Packed,
     0, ippNearest, 4, 0, 2},
    {"nearest steps every 256 values: equal blocks", 256, [](long long u) { return 40000 - u / 4; }, LutLineForm::Packed, 0, ippNearest,
     8, 0, 1},
    {"nearest steps every 8 values: equal blocks", 8, [](long long u) { return 65536 - u; }, LutLineForm::Packed, 0, ippNearest, 3, 0,
     2},
    {"nearest steps at the edge of the word every 32 values", 32, [](long long u) { return (u / 32) % 2 ? 65535 : 0; },
     LutLineForm::Packed, 0, ippNearest, 5},
    {"nearest levels at every value, on a line rising three quarters a value, then flat", 1,
     [](long long u) { return std::llrint(0.75 * double(std::min(u, 40960LL))); }, LutLineForm::PairsFromStart, 8, ippNearest, 0, 1,
     1},
    {"cubic through one line falling past the top", 16, [](long long u) { return 65536 - u; }, LutLineForm::PairsFromEnd, 8, ippCubic, 0,
     0, 2},
    {"cubic through one line falling to the bottom and held there", 16, [](long long u) { return 60000 - u; }, LutLineForm::PairsFromStart,
     8, ippCubic, 0, 0, 1},
    {"cubic through one line saturated at both ends", 16, [](long long u) { return 3 * u - 5000; }, LutLineForm::Packed, 4, ippCubic},
    {"cubic through one constant: equal blocks", 64, [](long long) { return 12345; }, LutLineForm::Packed, 0, ippCubic, 12},
    {"cubic through a curve: the whole table", 16, [](long long u) { return std::llround(65535 * std::pow(u / 65536.0, 1 / 2.2)); },
     LutLineForm::Packed, 0, ippCubic},
};

TEST(LutKit, SixteenBitNearestAndCubicTablesTakeTheirFormAndFollowTheRule) { checkCases(kOtherCases); }

// c's table, the header checked by expect, on a frame past the cache (two
// planes of 8.7 MB), rows six bytes longer than their pixels so that each
// starts elsewhere against the 64-byte lines, new or in place, against the
// rule at every pixel.
template <typename T, typename Expect>
void checkFramePastTheCache(const Case& c, bool inPlace, Expect expect)
{
    constexpr int lowest = std::numeric_limits<T>::lowest();
    std::vector<Ipp32s> lv, vl;
    Spec spec;
    ippkit::LutHeader h;
    ASSERT_NO_FATAL_FAILURE(makeCase<T>(c, lv, vl, spec, h));
    ASSERT_NO_FATAL_FAILURE(expect(h));
    std::vector<T> want(65536);
    for (int i = 0; i < 65536; ++i)
        want[std::size_t(i)] = ruleOf<T>(c.mode, lv, vl, T(lowest + i));
    Plane<T> src(2111, 2050, 1, 6);
    kitfill::fillBits(src, 59u);
    const Plane<T> before = src;
    std::unique_ptr<Plane<T>> dst;
    if (!inPlace)
        dst = std::make_unique<Plane<T>>(2111, 2050, 1, 6);
    Plane<T>& out = inPlace ? src : *dst;
    ASSERT_EQ(apply<T>(src.data(), src.step, out.data(), out.step, src.roi(), spec), ippStsNoErr);
    EXPECT_EQ(lutcheck::wrongLookups(before, out, want), 0);
    EXPECT_TRUE(out.padIntact());
}

// Pairs and nodes over blocks of 16 values on frames past the cache: both
// anchors, both signs, new and in place.
TEST(LutKit, SixteenBitPairsOfBlocksOfSixteenFollowTheRuleOnFramesPastTheCache)
{
    for (const Case& c : kCases)
        if (c.shift == 4 && c.form != LutLineForm::Packed)
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << (inPlace ? ", in place" : ""));
                const auto expect = [&c](const ippkit::LutHeader& h) {
                    ASSERT_EQ(h.lineShift, 4);
                    ASSERT_EQ(h.lineForm, int(c.form));
                };
                checkFramePastTheCache<Ipp16u>(c, inPlace, expect);
                checkFramePastTheCache<Ipp16s>(c, !inPlace, expect);
            }
}

// Tables of at most 256 lines over aligned blocks of 256 to 1024 values,
// at every value or at the steps of their equal blocks, keep the lines in
// registers for the AVX-512 rows (the other rows take the form beside
// them): several lines, steps of 32 values, both anchors, 64, 128 and 256
// lines, one step a block, a rise the rows cannot take, and tables of
// more lines; then each register table on frames past the cache.
const Case kRegisterCases[] = {
    {"levels every 1024 values on a zigzag whose rises no narrower form holds: 64 lines beside the whole table", 1024,
     [](long long u) { return 30000 + (u / 1024) % 3 * 4000 - (u / 1024) % 2 * 777; }, LutLineForm::Packed, 0, ippLinear, 0, 0, 1},
    {"nearest steps every 32 values, a line of steps in each block of 1024", 32,
     [](long long u) { return 1000 + 37 * (u / 32) - (u / 1024) * 500; }, LutLineForm::Packed, 0, ippNearest, 5, 0, 1},
    {"nearest steps every 2 values on one line falling past the top", 2, [](long long u) { return 65536 - u; }, LutLineForm::Packed, 0,
     ippNearest, 1, 0, 2},
    {"levels every 512 values, rising and falling by 32767: 128 lines beside the whole table", 512,
     [](long long u) { return (u / 512) % 2 ? 32767 : 0; }, LutLineForm::Packed, 0, ippLinear, 0, 0, 1, 9},
    {"levels every 256 values on a gamma curve: 256 lines", 256, [](long long u) { return std::llround(65535 * std::pow(u / 65536.0, 1 / 2.2)); },
     LutLineForm::PairsFromStart, 8, ippLinear, 0, 0, 1, 8},
    {"nearest steps every 256 values on a gamma curve: 128 lines of two steps", 256,
     [](long long u) { return std::llround(65535 * std::pow(u / 65536.0, 1 / 2.2)); }, LutLineForm::Packed, 0, ippNearest, 8, 0, 1, 9},
    {"nearest steps every 256 values at random: 256 values", 256, [](long long u) { return (u / 256 * 2654435761LL >> 11) % 65536; },
     LutLineForm::Packed, 0, ippNearest, 8, 0, 1, 8},
    {"nearest steps every 512 values at random: 128 values", 512, [](long long u) { return (u / 512 * 2654435761LL >> 11) % 65536; },
     LutLineForm::Packed, 0, ippNearest, 9, 0, 1, 9},
    {"nearest steps every 2 values falling by 32768 over the first 1024 from past the top, then flat: 128 lines, whose rises are narrower",
     2, [](long long u) { return u < 1024 ? 70000 - 32 * u : 37232; }, LutLineForm::Packed, 0, ippNearest, 1, 0, 2, 9},
    {"levels every 128 values, rising and falling by 32767: more lines than registers hold", 128,
     [](long long u) { return (u / 128) % 2 ? 32767 : 0; }, LutLineForm::PairsFromStart, 7, ippLinear, 0, 0, 0},
};

TEST(LutKit, SixteenBitRegisterLinesTakeTheirFormAndFollowTheRule) { checkCases(kRegisterCases); }

#ifdef __x86_64__
// The register rows themselves over c's 128 or 256 lines: the word
// permutes' row (what processors without byte permutes run) and the byte
// planes' row, on every value in shuffled order and a few more, against
// the rule where each says it did.
template <typename T>
void checkRegisterRows(const Case& c)
{
    constexpr int lowest = std::numeric_limits<T>::lowest();
    std::vector<Ipp32s> lv, vl;
    Spec spec;
    ippkit::LutHeader h;
    ASSERT_NO_FATAL_FAILURE(makeCase<T>(c, lv, vl, spec, h));
    ASSERT_EQ(h.registerBits, c.registerBits);
    const auto& held =
        *reinterpret_cast<const ippkit::LutRegisterLines*>(reinterpret_cast<const Ipp8u*>(spec.get()) + ippkit::lutRegisterOffset(spec.get(), h.dataOffset));
    const unsigned steps = unsigned(h.registerBits - h.shift);
    std::vector<T> src(65536 + 45), dst(src.size());
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = T(lowest + int(i % 65536));
    std::shuffle(src.begin(), src.end(), std::mt19937(61));
    const int n = int(src.size());
    const auto run = [&](bool bytes, auto fromEnd, auto lines) -> int {
        constexpr bool F = decltype(fromEnd)::value;
        constexpr int L = decltype(lines)::value;
        return bytes ? ippkit::lut16RegisterBytesRow512<F, L>(src.data(), dst.data(), n, held, steps)
                     : ippkit::lut16RegistersRow512<F, L>(src.data(), dst.data(), n, held, steps);
    };
    for (bool bytes : {false, true}) {
        if (bytes && !ippkit::hasAvx512vbmi())
            continue;
        SCOPED_TRACE(bytes ? "byte planes" : "word permutes");
        std::fill(dst.begin(), dst.end(), T(0));
        using No = std::false_type;
        using Yes = std::true_type;
        using L128 = std::integral_constant<int, 128>;
        using L256 = std::integral_constant<int, 256>;
        const int done = h.registerLines == 2 ? (h.registerBits == 9 ? run(bytes, Yes(), L128()) : run(bytes, Yes(), L256()))
                                              : (h.registerBits == 9 ? run(bytes, No(), L128()) : run(bytes, No(), L256()));
        EXPECT_EQ(done, n - n % 32);
        int wrong = 0;
        for (int i = 0; i < done; ++i) {
            const T want = ruleOf<T>(c.mode, lv, vl, src[std::size_t(i)]);
            if (dst[std::size_t(i)] != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << i << " value " << src[std::size_t(i)] << " gives " << dst[std::size_t(i)] << ", not " << want;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(LutKit, SixteenBitRegisterRowsOfWordPermutesAndOfBytePlanesFollowTheRule)
{
    if (!ippkit::hasAvx512bw())
        GTEST_SKIP() << "the register rows need AVX-512";
    for (const Case& c : kRegisterCases)
        if (c.registers != 0 && c.registerBits < 10) {
            SCOPED_TRACE(c.name);
            checkRegisterRows<Ipp16u>(c);
            checkRegisterRows<Ipp16s>(c);
        }
}
#endif

TEST(LutKit, SixteenBitRegisterLinesFollowTheRuleOnFramesPastTheCache)
{
    std::vector<const Case*> cases;
    for (const Case& c : kCases)
        cases.push_back(&c);
    for (const Case& c : kOtherCases)
        cases.push_back(&c);
    for (const Case& c : kRegisterCases)
        cases.push_back(&c);
    for (const Case* c : cases)
        if (c->registers != 0)
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(testing::Message() << c->name << (inPlace ? ", in place" : ""));
                const auto expect = [c](const ippkit::LutHeader& h) { ASSERT_EQ(h.registerLines, c->registers); };
                checkFramePastTheCache<Ipp16u>(*c, inPlace, expect);
                checkFramePastTheCache<Ipp16s>(*c, !inPlace, expect);
            }
}

} // namespace
