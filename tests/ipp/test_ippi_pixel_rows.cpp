// The one-channel pixel-wise rows of the thresholds, clamps, shifts,
// bitwise operations and comparisons with a constant, against rules written
// here: every entry point at widths 1..67 (every tail of a 64-byte step),
// padded on and off the element grid, in place where it has that form,
// with each constant's corners (the type's ends, NaN, infinities, -0) and
// sources full of them; views starting off the element grid at odd
// widths; the AVX-512 rows themselves with and without streamed stores
// from every line offset of the output; frames past the cache, which the
// entry points stream.
#include "cpu.h"
#include "pixelrows.h"

#include "kitFill.h"
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using kitplane::Plane;

// ---- sources and rules ----

// Element i of a row y: the type's corners often, any bit pattern else
// (floats: NaNs of both signs and payloads, infinities, zeros of both
// signs, subnormals, values at and beside the constants the cases use).
template <typename T>
T sourceValue(long long i, int y)
{
    // Unsigned arithmetic wraps by definition, so a large i is harmless, and the same i and y give
    // the same value on each run. A failure at one position can therefore be reproduced.
    const std::uint32_t h = kitfill::mix(std::uint32_t(i) * 2654435761u + std::uint32_t(y) * 40503u + 17u);
    if constexpr (std::is_floating_point<T>::value) {
        const T inf = std::numeric_limits<T>::infinity();
        // Sixteen entries. The value 100 and its two floating-point neighbours are here because
        // 100 is the first constant of the threshold and comparison cases, so a row that is one
        // step off at the bound shows up.
        const T corners[] = {std::numeric_limits<T>::quiet_NaN(), -std::numeric_limits<T>::quiet_NaN(), inf, -inf, T(0), -T(0),
                             std::numeric_limits<T>::denorm_min(), -std::numeric_limits<T>::denorm_min(),
                             std::numeric_limits<T>::max(), std::numeric_limits<T>::lowest(), T(100), std::nextafter(T(100), inf),
                             std::nextafter(T(100), -inf), T(-3.5), T(1), T(255)};
        // A third of the elements are corners. The index comes from higher bits of h than the
        // remainder test mainly depends on, so the choice of corner is not tied to the branch
        // taken.
        if (h % 3 == 0)
            return corners[(h >> 8) % (sizeof(corners) / sizeof(corners[0]))];
        std::uint32_t bits = kitfill::mix(h);
        // Half steps from -150 to 150: a remainder of 500 gives 200 * 0.5, exactly 100. These
        // ordinary values lie on both sides of the constants, which raw bit patterns would seldom
        // do.
        if (h % 3 == 1)
            return T(int(bits % 601) - 300) * T(0.5);
        // An all-ones exponent with a nonzero mantissa is a NaN, and setting more mantissa bits
        // keeps it one. Infinities fail the mantissa test and stay infinities. The top mantissa
        // bit is not touched, so quiet and signalling NaNs both remain.
        if ((bits & 0x7f800000u) == 0x7f800000u && (bits & 0x7fffffu) != 0)
            bits |= 0x1234u; // a NaN with a payload of its own
        T v;
        // The copy reads sizeof(T) bytes out of a four-byte word, so a floating-point T must be no
        // wider than 32 bits. Copying also keeps the pattern as it is, where a numeric conversion
        // would change it.
        std::memcpy(&v, &bits, sizeof v);
        return v;
    } else {
        // For unsigned types the minimum and zero are the same entry. 99, 100 and 101 surround the
        // constant 100, so strict and non-strict comparisons give different results on the source
        // data.
        const T corners[] = {std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), T(0), T(1), T(100), T(101), T(99)};
        if (h % 4 == 0)
            return corners[(h >> 8) % (sizeof(corners) / sizeof(corners[0]))];
        T v;
        const std::uint32_t bits = kitfill::mix(h);
        // Takes the first sizeof(T) bytes of the word, so integer types of one, two and four bytes
        // all work and a wider one would read past it.
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
}

// Compares representations, not values. With == a NaN carried through unchanged would count as
// wrong and -0 would pass for +0; here a NaN must keep its sign and payload, and a zero its sign.
template <typename T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// One element-wise entry point: In elements in, Out elements out, the
// rule for one element, the call on a region (source, output) and the
// in-place call where the entry point has one.
template <typename In, typename Out>
struct Form
{
    // Goes into the trace of each check, so it carries the type, the operation and the constants
    // of the case.
    std::string name;
    // Evaluated for one element at a time on the untouched source, so it must depend on the
    // element's value alone and not on its position.
    std::function<Out(In)> rule;
    // Arguments run source, source step, output, output step, size. Steps are in bytes and the
    // size is in elements; the constants of the case are bound inside the callable.
    std::function<IppStatus(const In*, int, Out*, int, IppiSize)> run;
    // Left empty where there is no such call; checkCall tests it before use. It takes In elements
    // for input and output, so it is usable where In and Out are the same type.
    std::function<IppStatus(In*, int, IppiSize)> inPlace;
};

// Serves names and failure messages only; no check compares these strings. The bits follow the
// decimal form because to_string prints six decimals, under which the smallest subnormal and zero
// look alike.
template <typename T>
std::string text(T v)
{
    if constexpr (std::is_floating_point<T>::value) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return std::to_string(v) + (std::signbit(v) ? "(-)" : "") + "/0x" + std::to_string(b);
    } else {
        // The unary plus promotes narrow integers to int, so an 8-bit value prints as a number.
        return std::to_string(+v);
    }
}

template <typename T>
void fill(Plane<T>& p, int seed)
{
    // The seed moves the starting column by 1000 per unit: seed 7 begins at element 7000. Planes
    // narrower than 1000 filled with different seeds thus draw on separate stretches of the
    // generator.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.set(x, y, 0, sourceValue<T>(x + 1000LL * seed, y));
}

// One call of the form on s into an output of the same pad, its first row
// outLead bytes into its buffer, then in place where the form has that form:
// each output element the rule's, the pads and leads never written.
template <typename In, typename Out>
void checkCall(const Form<In, Out>& f, const Plane<In>& s, int pad, int outLead = 0)
{
    // The calls work on this copy while s stays the reference. The in-place call below overwrites
    // its pixels, and the rule must still see the original values afterwards.
    Plane<In> from = s;
    Plane<Out> d(s.width, s.height, 1, pad, outLead);
    // A failed ASSERT returns from this function only. The loops in checkShapes carry on with the
    // next view, so one run can report several failing widths, each under its own trace.
    ASSERT_EQ(f.run(from.data(), from.step, d.data(), d.step, s.roi()), ippStsNoErr);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            // The expected value comes from s and not from the copy handed to the call, so a call
            // that wrote into its source could not shift the expectation along with it.
            const In v = s.get(x, y, 0);
            ASSERT_TRUE(sameBits(d.get(x, y, 0), f.rule(v))) << "at " << x << "," << y << " of " << text(v) << ": "
                                                              << text(d.get(x, y, 0)) << " for " << text(f.rule(v));
        }
    // Checked after the elements, so a store that runs past the row's end is reported even when
    // all pixels are right.
    ASSERT_TRUE(d.padIntact());
    // The branch must be dropped at compile time for comparisons: with a float source and an 8-bit
    // output, sameBits would be given two different types and would not compile.
    if constexpr (std::is_same<In, Out>::value)
        if (f.inPlace) {
            // The first call took this plane as const input, so it still holds the source values
            // and can now be both input and output, with the same step and lead.
            ASSERT_EQ(f.inPlace(from.data(), from.step, from.roi()), ippStsNoErr);
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    ASSERT_TRUE(sameBits(from.get(x, y, 0), f.rule(s.get(x, y, 0)))) << "in place at " << x << "," << y;
            ASSERT_TRUE(from.padIntact());
        }
}

// The views a form is called on, three rows each: widths, pads, and the
// bytes before the first row of the source and of the output.
struct Shapes
{
    // Pads are in bytes, not elements, which is what lets a row start between two elements.
    std::vector<int> widths, pads;
    // First the lead of the source, then that of the output, also in bytes. Widths, pads and leads
    // are combined in full by checkShapes.
    std::vector<std::pair<int, int>> leads;
};

// Every width 1..67 and a few past, pads on and off the element grid.
Shapes everyWidth()
{
    // A pad of 3 is a multiple of neither 2 nor 4, so rows of wider elements leave their grid,
    // while 64 keeps them on it. Leads are zero, so the first row starts where the plane puts it
    // by default.
    Shapes shapes{{}, {0, 3, 64}, {{0, 0}}};
    // With one-byte elements 67 is a full 64-byte step and a tail of 3; with four-byte elements it
    // is four steps of 16 and a tail of 3. So each possible tail length occurs, both with and
    // without a full step before it.
    for (int w = 1; w <= 67; ++w)
        shapes.widths.push_back(w);
    // Around two full steps of bytes: one short, exact and one over, then 200, which is three
    // steps and a tail of 8. Together with the widths above this makes 71 widths and, with three
    // pads, 213 views per form.
    for (int w : {127, 128, 129, 200})
        shapes.widths.push_back(w);
    return shapes;
}

// Views that start off the element grid, the source's, the output's or
// both, with steps on it (every row off) and off it (every other row off),
// at odd widths past a vector step and short of one.
Shapes offTheGrid()
{
    // A pad of 4 keeps the step on the grid of 2- and 4-byte elements and a pad of 1 takes it off.
    // The pair {2, 2} is a whole element for 16-bit data but half of one for 32-bit data. Each
    // form gets 5 * 2 * 5 = 50 views.
    return {{1, 7, 33, 67, 129}, {1, 4}, {{1, 1}, {0, 3}, {3, 0}, {2, 1}, {2, 2}}};
}

template <typename In, typename Out>
void checkShapes(const Form<In, Out>& f, const Shapes& shapes)
{
    // The trace stays in force for the whole function, so a failure inside checkCall names the
    // form as well as the view.
    SCOPED_TRACE(f.name);
    for (int width : shapes.widths)
        for (int pad : shapes.pads)
            for (const auto& lead : shapes.leads) {
                SCOPED_TRACE("width " + std::to_string(width) + " pad " + std::to_string(pad) + " leads " + std::to_string(lead.first)
                             + "," + std::to_string(lead.second));
                // Three rows are enough for the row start to change with the step: a 16-bit view
                // with an odd step has its middle row off the grid when the first is on it.
                Plane<In> s(width, 3, 1, pad, lead.first);
                // Seeding with the width gives each width different data, so a tail of the same
                // length does not meet the same values each time.
                fill(s, width);
                checkCall(f, s, pad, lead.second);
            }
}

template <typename In, typename Out>
void checkEveryWidth(const Form<In, Out>& f)
{
    checkShapes(f, everyWidth());
}

// ---- the forms ----

template <typename T>
std::vector<T> constantsOf()
{
    // The order matters: thresholdForms picks entries by index. Index 1 and 2 are the two ends for
    // integers and the two zeros for floats, and index 5 is NaN in the float list. New entries
    // belong at the end, and even then the modulo picks for integers change.
    if constexpr (std::is_floating_point<T>::value) {
        const T inf = std::numeric_limits<T>::infinity();
        return {T(100), T(0), -T(0), inf, -inf, std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::lowest(),
                std::numeric_limits<T>::denorm_min()};
    } else {
        // The sums are computed in int for narrow types, hence the casts back. The values next to
        // the ends matter because a strict comparison with the end itself never holds on one side:
        // no 8-bit value is less than 0, but one is less than 1.
        return {T(100), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), T(std::numeric_limits<T>::min() + 1),
                T(std::numeric_limits<T>::max() - 1)};
    }
}

// Threshold calls take their constants after the size and the comparison last, unlike the bitwise
// and shift calls further down, where the constant precedes the output.
template <typename T>
using Trunc = IppStatus (*)(const T*, int, T*, int, IppiSize, T, IppCmpOp);
template <typename T>
using WithVal = IppStatus (*)(const T*, int, T*, int, IppiSize, T, T, IppCmpOp);
// The four constants are lower bound, its value, upper bound, its value; a swapped pair would
// still compile, since they share one type.
template <typename T>
using Clamp = IppStatus (*)(const T*, int, T*, int, IppiSize, T, T, T, T);

template <typename T>
void thresholdForms(const char* type, Trunc<T> trunc, WithVal<T> withValue, Clamp<T> clamp, const Shapes& shapes = everyWidth())
{
    // An integer type yields 5 constants * 2 directions * 4 forms + 5 clamps = 45 forms, a float 8
    // * 2 * 4 + 5 = 69. At 213 views each, the float case alone makes 14697 calls.
    const std::vector<T> cs = constantsOf<T>();
    for (T t : cs)
        for (IppCmpOp op : {ippCmpLess, ippCmpGreater}) {
            const bool less = op == ippCmpLess;
            const std::string at = std::string(type) + (less ? " less " : " greater ") + text(t);
            // Written as a comparison and a choice, not as min or max, because the two differ for
            // floats. A NaN on either side makes the comparison false and keeps v with its own
            // bits, and +0 against a bound of -0 also stays +0.
            checkShapes(Form<T, T>{"Threshold_" + at, [=](T v) { return (less ? v < t : v > t) ? t : v; },
                                        [=](const T* s, int ss, T* d, int ds, IppiSize r) { return trunc(s, ss, d, ds, r, t, op); },
                                        {}}, shapes);
            // For integers 5 % 5 is 0, so the values are the minimum, the maximum and 100. For
            // floats they are +0, -0 and NaN, which must be written with exactly those bits.
            for (T value : {cs[1], cs[2], cs[5 % cs.size()]})
                checkShapes(Form<T, T>{"Threshold_Val_" + at + " value " + text(value),
                                            [=](T v) { return (less ? v < t : v > t) ? value : v; },
                                            [=](const T* s, int ss, T* d, int ds, IppiSize r) {
                                                return withValue(s, ss, d, ds, r, t, value, op);
                                            },
                                            {}}, shapes);
        }
    // Clamps: ordered bounds, equal bounds, crossed bounds (the lower one
    // wins where both hold) and the constants' corners as values.
    const std::vector<std::vector<T>> bounds = {{cs[0], cs[1], T(cs[0] + 50), cs[2]},
                                                {cs[0], cs[0], cs[0], cs[0]},
                                                {T(cs[0] + 50), cs[2], cs[0], cs[1]},
                                                {cs[1], cs[3], cs[2], cs[4]},
                                                {cs[3 % cs.size()], cs[5 % cs.size()], cs[4 % cs.size()], cs[6 % cs.size()]}};
    // In the third set an integer v of 120 is both below 150 and above 100, and takes the lower
    // bound's value, the maximum. In the last set a float below infinity becomes NaN, infinity
    // itself becomes the lowest finite value, and a NaN in the source stays.
    for (const std::vector<T>& b : bounds) {
        const T lt = b[0], lv = b[1], gt = b[2], gv = b[3];
        // The rule tests the lower bound first, which decides crossed bounds. A NaN fails both
        // tests and passes through with its payload.
        checkShapes(Form<T, T>{std::string("Threshold_LTValGTVal_") + type + " " + text(lt) + " " + text(lv) + " " + text(gt) + " " + text(gv),
                                    [=](T v) { return v < lt ? lv : (v > gt ? gv : v); },
                                    [=](const T* s, int ss, T* d, int ds, IppiSize r) { return clamp(s, ss, d, ds, r, lt, lv, gt, gv); },
                                    {}}, shapes);
    }
}

TEST(KitPixelRows, ThresholdsAndClampsOfEveryWidthFollowTheRule)
{
    thresholdForms<Ipp8u>("8u", ippiThreshold_8u_C1R, ippiThreshold_Val_8u_C1R, ippiThreshold_LTValGTVal_8u_C1R);
    thresholdForms<Ipp16u>("16u", ippiThreshold_16u_C1R, ippiThreshold_Val_16u_C1R, ippiThreshold_LTValGTVal_16u_C1R);
    thresholdForms<Ipp16s>("16s", ippiThreshold_16s_C1R, ippiThreshold_Val_16s_C1R, ippiThreshold_LTValGTVal_16s_C1R);
    thresholdForms<Ipp32f>("32f", ippiThreshold_32f_C1R, ippiThreshold_Val_32f_C1R, ippiThreshold_LTValGTVal_32f_C1R);
}

// Views off the element grid (a start or a step that is no whole number of
// elements, legal for callers) take the same rule, each element read and
// written as it lies.
TEST(KitPixelRows, ThresholdsAndClampsOffTheElementGridFollowTheRule)
{
    // The 8-bit entry points are left out here: a one-byte element lies on its grid at any address
    // and with any step.
    thresholdForms<Ipp16u>("16u", ippiThreshold_16u_C1R, ippiThreshold_Val_16u_C1R, ippiThreshold_LTValGTVal_16u_C1R, offTheGrid());
    thresholdForms<Ipp16s>("16s", ippiThreshold_16s_C1R, ippiThreshold_Val_16s_C1R, ippiThreshold_LTValGTVal_16s_C1R, offTheGrid());
    thresholdForms<Ipp32f>("32f", ippiThreshold_32f_C1R, ippiThreshold_Val_32f_C1R, ippiThreshold_LTValGTVal_32f_C1R, offTheGrid());
}

// The constant stands between the source step and the output here, and comes first in the in-place
// form below; the wrappers in logicForms reorder the arguments.
template <typename T>
using LogicC = IppStatus (*)(const T*, int, T, T*, int, IppiSize);
template <typename T>
using LogicCI = IppStatus (*)(T, T*, int, IppiSize);

template <typename T>
void logicForms(const char* type, LogicC<T> andC, LogicC<T> orC, LogicCI<T> andCI, LogicCI<T> orCI, LogicCI<T> xorCI, const Shapes& shapes = everyWidth())
{
    using U = std::make_unsigned_t<T>;
    // Patterns are cut to the type's width: 0x5A5A5A5A becomes 0x5A for bytes, and 0x80000001
    // becomes 1 for 8- and 16-bit types, where it repeats the last entry. The outer cast on ~U(0)
    // is needed because narrow types are inverted as int.
    for (U bits : {U(0), U(~U(0)), U(0x5A5A5A5Au), U(0x80000001u), U(1)}) {
        // The rules use the constant in the element's own type. For 32-bit data the pattern with
        // the top bit set is thus a negative number, and the bits are unchanged.
        const T c = T(bits);
        const std::string at = std::string(type) + " " + text(+bits);
        checkShapes(Form<T, T>{"AndC_" + at, [=](T v) { return T(v & c); },
                                    [=](const T* s, int ss, T* d, int ds, IppiSize r) { return andC(s, ss, c, d, ds, r); },
                                    [=](T* io, int st, IppiSize r) { return andCI(c, io, st, r); }}, shapes);
        checkShapes(Form<T, T>{"OrC_" + at, [=](T v) { return T(v | c); },
                                    [=](const T* s, int ss, T* d, int ds, IppiSize r) { return orC(s, ss, c, d, ds, r); },
                                    [=](T* io, int st, IppiSize r) { return orCI(c, io, st, r); }}, shapes);
        // The copy goes row by row through byte pointers, since a step need not be a whole number
        // of elements. It copies width * sizeof(T) bytes and no more, so the pad check in
        // checkCall still judges the xor call.
        checkShapes(Form<T, T>{"XorC_" + at, [=](T v) { return T(v ^ c); },
                                    [=](const T* s, int ss, T* d, int ds, IppiSize r) {
                                        // The copying xor exists for 32-bit data only: a copy, then in place.
                                        for (int y = 0; y < r.height; ++y)
                                            std::memcpy(reinterpret_cast<unsigned char*>(d) + std::size_t(ds) * y,
                                                        reinterpret_cast<const unsigned char*>(s) + std::size_t(ss) * y, std::size_t(r.width) * sizeof(T));
                                        // The in-place entry point is tested through the two-plane
                                        // slot, which is why the form's own in-place slot stays
                                        // empty.
                                        return xorCI(c, d, ds, r);
                                    },
                                    {}}, shapes);
    }
}

TEST(KitPixelRows, BitwiseConstantsOfEveryWidthFollowTheRule)
{
    logicForms<Ipp8u>("8u", ippiAndC_8u_C1R, ippiOrC_8u_C1R, ippiAndC_8u_C1IR, ippiOrC_8u_C1IR, ippiXorC_8u_C1IR);
    logicForms<Ipp16u>("16u", ippiAndC_16u_C1R, ippiOrC_16u_C1R, ippiAndC_16u_C1IR, ippiOrC_16u_C1IR, ippiXorC_16u_C1IR);
    logicForms<Ipp32s>("32s", ippiAndC_32s_C1R, ippiOrC_32s_C1R, ippiAndC_32s_C1IR, ippiOrC_32s_C1IR, ippiXorC_32s_C1IR);
    // The copying 32-bit xor itself.
    checkEveryWidth(Form<Ipp32s, Ipp32s>{"XorC_32s_C1R", [](Ipp32s v) { return Ipp32s(v ^ Ipp32s(0x5A5A5A5A)); },
                                         [](const Ipp32s* s, int ss, Ipp32s* d, int ds, IppiSize r) {
                                             return ippiXorC_32s_C1R(s, ss, 0x5A5A5A5A, d, ds, r);
                                         },
                                         {}});
}

TEST(KitPixelRows, BitwiseConstantsOffTheElementGridFollowTheRule)
{
    logicForms<Ipp16u>("16u", ippiAndC_16u_C1R, ippiOrC_16u_C1R, ippiAndC_16u_C1IR, ippiOrC_16u_C1IR, ippiXorC_16u_C1IR, offTheGrid());
    logicForms<Ipp32s>("32s", ippiAndC_32s_C1R, ippiOrC_32s_C1R, ippiAndC_32s_C1IR, ippiOrC_32s_C1IR, ippiXorC_32s_C1IR, offTheGrid());
}

// Four 8-bit channels with a constant each: pixels of four bytes, the
// constant's bytes in channel order.
TEST(KitPixelRows, FourChannelBitwiseConstantsOfEveryWidthFollowTheRule)
{
    using Run = IppStatus (*)(const Ipp8u*, int, const Ipp8u[4], Ipp8u*, int, IppiSize);
    using RunI = IppStatus (*)(const Ipp8u[4], Ipp8u*, int, IppiSize);
    struct Row
    {
        const char* name;
        // Null for the xor row, so the copying half of the test is passed over there and the
        // in-place half still runs.
        Run run;
        RunI inPlace;
        int op; // 0 and, 1 or, 2 xor
    };
    const Row rows[] = {{"AndC_8u_C4R", ippiAndC_8u_C4R, ippiAndC_8u_C4IR, 0},
                        {"OrC_8u_C4R", ippiOrC_8u_C4R, ippiOrC_8u_C4IR, 1},
                        {"XorC_8u_C4IR", nullptr, ippiXorC_8u_C4IR, 2}};
    // Four different bytes, so a row that applied the constant in the wrong channel order, or
    // restarted it at the wrong byte after a vector step, would give wrong values.
    const Ipp8u c[4] = {0x0f, 0xf0, 0x5a, 0x81};
    // Sixteen pixels fill a 64-byte step, so the widths sit around multiples of 16. Width 17 is 68
    // bytes, a full step and a tail of one whole pixel.
    for (const Row& row : rows)
        for (int width : {1, 2, 15, 16, 17, 31, 33, 63, 65, 100})
            for (int pad : {0, 3, 64}) {
                SCOPED_TRACE(std::string(row.name) + " width " + std::to_string(width) + " pad " + std::to_string(pad));
                Plane<Ipp8u> s(width, 3, 4, pad), d(width, 3, 4, pad);
                // Fills the four interleaved channels as plain bytes, 4 * width per row, and
                // leaves the padding alone so that its check stays meaningful.
                for (int y = 0; y < 3; ++y)
                    for (int i = 0; i < 4 * width; ++i)
                        s.row(y)[i] = sourceValue<Ipp8u>(i, y);
                // Reads s, which neither call writes: the first gets it as const input and the
                // second works on a copy. One rule therefore serves both halves.
                const auto rule = [&](int x, int y, int ch) {
                    const Ipp8u v = s.at(x, y, ch);
                    return row.op == 0 ? Ipp8u(v & c[ch]) : row.op == 1 ? Ipp8u(v | c[ch]) : Ipp8u(v ^ c[ch]);
                };
                if (row.run) {
                    ASSERT_EQ(row.run(s.data(), s.step, c, d.data(), d.step, s.roi()), ippStsNoErr);
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < width; ++x)
                            for (int ch = 0; ch < 4; ++ch)
                                ASSERT_EQ(d.at(x, y, ch), rule(x, y, ch)) << x << "," << y << "," << ch;
                    ASSERT_TRUE(d.padIntact());
                }
                // Copied with its padding, so padIntact can be asked of the in-place result as
                // well.
                Plane<Ipp8u> io = s;
                ASSERT_EQ(row.inPlace(c, io.data(), io.step, io.roi()), ippStsNoErr);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < width; ++x)
                        for (int ch = 0; ch < 4; ++ch)
                            ASSERT_EQ(io.at(x, y, ch), rule(x, y, ch)) << "in place " << x << "," << y << "," << ch;
                ASSERT_TRUE(io.padIntact());
            }
}

// Two images' bytes combined, 8-bit pixels of one, three and four channels
// and 16-bit ones, into a third image and in place into the second.
TEST(KitPixelRows, BitwiseOperationsOfTwoImagesOfEveryWidthFollowTheRule)
{
    using Run = IppStatus (*)(const Ipp8u*, int, const Ipp8u*, int, Ipp8u*, int, IppiSize);
    using Run16 = IppStatus (*)(const Ipp16u*, int, const Ipp16u*, int, Ipp16u*, int, IppiSize);
    struct Row
    {
        const char* name;
        // The pixel size turns a width into bytes for the planes, while the entry point itself
        // still receives the width in pixels.
        int pixelBytes, op; // op: 0 and, 1 or, 2 xor
        std::function<IppStatus(const Ipp8u*, int, const Ipp8u*, int, Ipp8u*, int, IppiSize)> run;
    };
    // Gives the 16-bit entry points the byte-pointer signature of the table. Steps are already in
    // bytes and the size is in pixels, so both pass through unchanged.
    const auto wide = [](Run16 f) {
        return [f](const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize r) {
            return f(reinterpret_cast<const Ipp16u*>(a), as, reinterpret_cast<const Ipp16u*>(b), bs, reinterpret_cast<Ipp16u*>(d), ds, r);
        };
    };
    const Row rows[] = {{"And_8u_C1R", 1, 0, Run(ippiAnd_8u_C1R)}, {"Or_8u_C3R", 3, 1, Run(ippiOr_8u_C3R)},
                        {"Xor_8u_C4R", 4, 2, Run(ippiXor_8u_C4R)}, {"And_16u_C1R", 2, 0, wide(ippiAnd_16u_C1R)},
                        {"Or_16u_C1R", 2, 1, wide(ippiOr_16u_C1R)}, {"Xor_8u_C1R", 1, 2, Run(ippiXor_8u_C1R)}};
    for (const Row& row : rows)
        for (int width = 1; width <= 70; ++width)
            for (int pad : {0, 3, 64}) {
                SCOPED_TRACE(std::string(row.name) + " width " + std::to_string(width) + " pad " + std::to_string(pad));
                // All planes are held as bytes, whatever the pixel type: width 70 of a
                // four-channel image is a row of 280 bytes.
                const int bytes = width * row.pixelBytes;
                // The second image has a pad one byte larger and so a step of its own. A call that
                // walked it with the first image's step would read wrong bytes from the second row
                // on.
                Plane<Ipp8u> a(bytes, 3, 1, pad), b(bytes, 3, 1, pad + 1), d(bytes, 3, 1, pad);
                for (int y = 0; y < 3; ++y)
                    for (int i = 0; i < bytes; ++i) {
                        // The second image is drawn 5000 elements further along, well beyond the
                        // longest row of 280. With equal images, and and or would both return the
                        // input and could not be told apart.
                        a.row(y)[i] = sourceValue<Ipp8u>(i, y);
                        b.row(y)[i] = sourceValue<Ipp8u>(i + 5000, y);
                    }
                // Bitwise results do not depend on where pixels begin, so one byte rule covers all
                // channel counts and the 16-bit forms.
                const auto rule = [&](int i, int y) {
                    const int u = a.row(y)[i], v = b.row(y)[i];
                    return row.op == 0 ? (u & v) : row.op == 1 ? (u | v) : (u ^ v);
                };
                // Built by hand because the planes are as wide as their byte count; their own roi
                // would be too wide by a factor of pixelBytes.
                const IppiSize roi{width, 3};
                ASSERT_EQ(row.run(a.data(), a.step, b.data(), b.step, d.data(), d.step, roi), ippStsNoErr);
                for (int y = 0; y < 3; ++y)
                    for (int i = 0; i < bytes; ++i)
                        ASSERT_EQ(int(d.row(y)[i]), rule(i, y)) << "byte " << i << " of row " << y;
                ASSERT_TRUE(d.padIntact());
                // The output now shares pointer and step with the second source. b itself is left
                // as it was, so the rule still reads the original operand.
                Plane<Ipp8u> io = b;
                ASSERT_EQ(row.run(a.data(), a.step, io.data(), io.step, io.data(), io.step, roi), ippStsNoErr);
                for (int y = 0; y < 3; ++y)
                    for (int i = 0; i < bytes; ++i)
                        ASSERT_EQ(int(io.row(y)[i]), rule(i, y)) << "in place, byte " << i << " of row " << y;
            }
}

template <typename T>
using CompareC = IppStatus (*)(const T*, int, T, Ipp8u*, int, IppiSize, IppCmpOp);

template <typename T>
void compareForms(const char* type, CompareC<T> run, const Shapes& shapes = everyWidth())
{
    // Five operators against each constant make 25 forms for an integer type and 40 for floats.
    for (T c : constantsOf<T>())
        for (IppCmpOp op : {ippCmpLess, ippCmpLessEq, ippCmpEq, ippCmpGreaterEq, ippCmpGreater})
            checkShapes(Form<T, Ipp8u>{std::string("CompareC_") + type + " op " + std::to_string(int(op)) + " " + text(c),
                                           [=](T v) {
                                               // With a NaN in the source or as the constant all
                                               // five comparisons are false and the result is 0,
                                               // even for the equal and or-equal ones. The two
                                               // zeros compare equal, so -0 against +0 gives 255
                                               // for equality.
                                               const bool h = op == ippCmpLess ? v < c
                                                              : op == ippCmpLessEq ? v <= c
                                                              : op == ippCmpEq ? v == c
                                                              : op == ippCmpGreaterEq ? v >= c : v > c;
                                               return Ipp8u(h ? 255 : 0);
                                           },
                                           [=](const T* s, int ss, Ipp8u* d, int ds, IppiSize r) { return run(s, ss, c, d, ds, r, op); },
                                           {}}, shapes);
}

TEST(KitPixelRows, ComparisonsWithAConstantOfEveryWidthFollowTheRule)
{
    compareForms<Ipp8u>("8u", ippiCompareC_8u_C1R);
    compareForms<Ipp16u>("16u", ippiCompareC_16u_C1R);
    compareForms<Ipp16s>("16s", ippiCompareC_16s_C1R);
    compareForms<Ipp32f>("32f", ippiCompareC_32f_C1R);
}

TEST(KitPixelRows, ComparisonsWithAConstantOffTheElementGridFollowTheRule)
{
    // Only the source can leave its grid in these cases, as the output is made of bytes. The
    // output leads still move where its rows begin relative to a vector step.
    compareForms<Ipp16u>("16u", ippiCompareC_16u_C1R, offTheGrid());
    compareForms<Ipp16s>("16s", ippiCompareC_16s_C1R, offTheGrid());
    compareForms<Ipp32f>("32f", ippiCompareC_32f_C1R, offTheGrid());
}

template <typename T>
using Shift = IppStatus (*)(const T*, int, Ipp32u, T*, int, IppiSize);
template <typename T>
using ShiftI = IppStatus (*)(Ipp32u, T*, int, IppiSize);

template <typename T>
void shiftForms(const char* type, Shift<T> left, ShiftI<T> leftI, Shift<T> right, ShiftI<T> rightI, const Shapes& shapes = everyWidth())
{
    using U = std::make_unsigned_t<T>;
    constexpr Ipp32u bits = 8 * sizeof(T);
    // Runs one past the element's width, so the counts where everything is shifted out are
    // included. Bytes get counts 0 to 9, 32-bit elements 0 to 33.
    for (Ipp32u n = 0; n <= bits + 1; ++n) {
        const std::string at = std::string(type) + " by " + std::to_string(n);
        // Counts of the full width and more are handled apart, since C++ leaves such shifts
        // undefined. The others go through an unsigned 64-bit value, so no sign bit is shifted: -1
        // in 32 bits shifted by 31 becomes 0x80000000 after the cut.
        checkShapes(Form<T, T>{"LShiftC_" + at, [=](T v) { return n >= bits ? T(0) : T(U(std::uint64_t(U(v)) << n)); },
                                    [=](const T* s, int ss, T* d, int ds, IppiSize r) { return left(s, ss, n, d, ds, r); },
                                    [=](T* io, int st, IppiSize r) { return leftI(n, io, st, r); }}, shapes);
        checkShapes(Form<T, T>{"RShiftC_" + at,
                                    [=](T v) {
                                        // A signed right shift copies the sign bit, so a count
                                        // past the width acts like width - 1: -5 by 33 gives -1
                                        // and 5 gives 0. Within range it rounds down, -5 by 1
                                        // being -3.
                                        if (std::is_signed<T>::value)
                                            return T(std::int64_t(v) >> (n >= bits ? bits - 1 : n));
                                        return n >= bits ? T(0) : T(U(v) >> n);
                                    },
                                    [=](const T* s, int ss, T* d, int ds, IppiSize r) { return right(s, ss, n, d, ds, r); },
                                    [=](T* io, int st, IppiSize r) { return rightI(n, io, st, r); }}, shapes);
    }
}

TEST(KitPixelRows, ShiftsByEveryCountOfEveryWidthFollowTheRule)
{
    shiftForms<Ipp8u>("8u", ippiLShiftC_8u_C1R, ippiLShiftC_8u_C1IR, ippiRShiftC_8u_C1R, ippiRShiftC_8u_C1IR);
    shiftForms<Ipp16u>("16u", ippiLShiftC_16u_C1R, ippiLShiftC_16u_C1IR, ippiRShiftC_16u_C1R, ippiRShiftC_16u_C1IR);
    shiftForms<Ipp32s>("32s", ippiLShiftC_32s_C1R, ippiLShiftC_32s_C1IR, ippiRShiftC_32s_C1R, ippiRShiftC_32s_C1IR);
}

TEST(KitPixelRows, ShiftsOffTheElementGridFollowTheRule)
{
    shiftForms<Ipp16u>("16u", ippiLShiftC_16u_C1R, ippiLShiftC_16u_C1IR, ippiRShiftC_16u_C1R, ippiRShiftC_16u_C1IR, offTheGrid());
    shiftForms<Ipp32s>("32s", ippiLShiftC_32s_C1R, ippiLShiftC_32s_C1IR, ippiRShiftC_32s_C1R, ippiRShiftC_32s_C1IR, offTheGrid());
}

// ---- the rows themselves, streamed or not ----

#ifdef __x86_64__
// One row: n elements from s to d, streamed or not, and the rule of one
// element.
template <typename In, typename Out>
struct RowForm
{
    std::string name;
    // The count is in elements and the last argument asks for streamed stores. There is no status
    // to check, so checkRow judges a row by memory alone.
    std::function<void(const In*, Out*, std::ptrdiff_t, bool)> row;
    std::function<Out(In)> rule;
};

// Every length up to a few steps and past, every line offset of the
// output (on and off the element grid), two of the source: the rule at
// every element, nothing written before or after the row.
template <typename In, typename Out>
void checkRow(const RowForm<In, Out>& f)
{
    SCOPED_TRACE(f.name);
    std::vector<int> lengths;
    for (int n = 1; n <= 67; ++n)
        lengths.push_back(n);
    // Lengths around two, three and four 64-byte steps of bytes, then a long row of 1000. With 1
    // to 67 that makes 78 lengths, and 78 * 2 * 64 * 2 = 19968 calls per form.
    for (int n : {127, 128, 129, 130, 191, 192, 193, 255, 256, 257, 1000})
        lengths.push_back(n);
    const unsigned char guard = 0x5a;
    // Room for the worst case: rounding up takes at most 63 bytes, and an offset at most 63 more
    // in the output or 20 in the source. At the full length of 1000 the output still has at least
    // 66 guard bytes after the row. Longer rows need larger buffers.
    std::vector<unsigned char> from(1000 * sizeof(In) + 128), to(1000 * sizeof(Out) + 192);
    // Rounds the buffer's start up to a multiple of 64: address 100 gives 163 with the low six
    // bits cleared, which is 128. Without it the offsets below would not be true offsets within a
    // cache line.
    const auto line = [](std::vector<unsigned char>& v) {
        return reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(v.data()) + 63) & ~std::uintptr_t(63));
    };
    // Each output offset is tried with the source at a line start and five elements later. The
    // source stays on its element grid, while the output offsets include those between elements.
    for (bool stream : {false, true})
        for (int n : lengths)
            for (int offset = 0; offset < 64; ++offset)
                for (int srcOffset : {0, 5 * int(sizeof(In))}) {
                    unsigned char* s = line(from) + srcOffset;
                    for (int i = 0; i < n; ++i) {
                        const In v = sourceValue<In>(i, offset + n);
                        std::memcpy(s + std::size_t(i) * sizeof(In), &v, sizeof v);
                    }
                    // Refilled before each call, including the row's own span, so results left by
                    // the previous length or offset cannot pass for new ones.
                    std::fill(to.begin(), to.end(), guard);
                    unsigned char* d = line(to) + offset;
                    f.row(reinterpret_cast<const In*>(s), reinterpret_cast<Out*>(d), n, stream);
                    // Called after each row, streamed or not, before the output is examined.
                    // Non-temporal stores on x86 are weakly ordered until a fence.
                    ippkit::pixelrows::fenceStreams();
                    // The scan starts at the buffer's own start, so it includes the bytes skipped
                    // by the alignment as well as those before the offset within the line.
                    for (const unsigned char* p = to.data(); p < d; ++p)
                        ASSERT_EQ(*p, guard) << "before the row at " << (d - p) << ", n " << n << " offset " << offset << " stream " << stream;
                    // Values are copied out with memcpy because at many offsets the output
                    // elements are not aligned for their type.
                    for (int i = 0; i < n; ++i) {
                        In v;
                        Out got;
                        std::memcpy(&v, s + std::size_t(i) * sizeof(In), sizeof v);
                        std::memcpy(&got, d + std::size_t(i) * sizeof(Out), sizeof got);
                        ASSERT_TRUE(sameBits(got, f.rule(v))) << "element " << i << " of " << text(v) << ": " << text(got) << ", n " << n
                                                              << " offset " << offset << " stream " << stream;
                    }
                    // Goes to the end of the buffer, so a full vector store where a masked or
                    // shorter one is needed for the tail is caught.
                    for (const unsigned char* p = d + std::size_t(n) * sizeof(Out); p < to.data() + to.size(); ++p)
                        ASSERT_EQ(*p, guard) << "past the row, n " << n << " offset " << offset << " stream " << stream;
                }
}

TEST(KitPixelRows, RowsStreamedOrNotFromEveryLineOffsetAreTheRule)
{
    namespace pr = ippkit::pixelrows;
    // The rows are called directly here, without an entry point in between, so this check stands
    // before any of them: AVX-512 instructions fault on a processor that lacks them.
    if (!pr::canRun())
        GTEST_SKIP() << "no AVX-512 here (or capped by ORV_IPP_TARGET)";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // After the stream argument come two flags, as these calls use them: less instead of greater,
    // and a replacement value apart from the bound. Where the second is false the bound is passed
    // twice.
    checkRow(RowForm<Ipp32f, Ipp32f>{"threshold 32f greater", [](const Ipp32f* s, Ipp32f* d, std::ptrdiff_t n, bool st) {
                                         pr::thresholdRow<Ipp32f>(s, d, n, st, false, false, 100.f, 100.f); },
                                     [](Ipp32f v) { return v > 100.f ? 100.f : v; }});
    // Neither zero is less than -0, so both are kept with their signs, while the smallest negative
    // subnormal turns into the NaN.
    checkRow(RowForm<Ipp32f, Ipp32f>{"threshold 32f less, value NaN", [=](const Ipp32f* s, Ipp32f* d, std::ptrdiff_t n, bool st) {
                                         pr::thresholdRow<Ipp32f>(s, d, n, st, true, true, -0.f, nan); },
                                     [=](Ipp32f v) { return v < -0.f ? nan : v; }});
    checkRow(RowForm<Ipp16s, Ipp16s>{"threshold 16s less", [](const Ipp16s* s, Ipp16s* d, std::ptrdiff_t n, bool st) {
                                         pr::thresholdRow<Ipp16s>(s, d, n, st, true, false, -7, -7); },
                                     [](Ipp16s v) { return v < -7 ? Ipp16s(-7) : v; }});
    checkRow(RowForm<Ipp8u, Ipp8u>{"threshold 8u greater, value", [](const Ipp8u* s, Ipp8u* d, std::ptrdiff_t n, bool st) {
                                       pr::thresholdRow<Ipp8u>(s, d, n, st, false, true, 100, 7); },
                                   [](Ipp8u v) { return v > 100 ? Ipp8u(7) : v; }});
    // Bounds on both sides of 32768 require an unsigned comparison: read as signed, 60000 would be
    // -5536. 999 becomes 3, 1000 and 60000 stay, and 60001 becomes 65535.
    checkRow(RowForm<Ipp16u, Ipp16u>{"clamp 16u", [](const Ipp16u* s, Ipp16u* d, std::ptrdiff_t n, bool st) {
                                         pr::clampRow<Ipp16u>(s, d, n, st, 1000, 3, 60000, 65535); },
                                     [](Ipp16u v) { return v < 1000 ? Ipp16u(3) : v > 60000 ? Ipp16u(65535) : v; }});
    // Elements below zero become -0, but a +0 in the source is not below zero and keeps its sign,
    // which the bit comparison in checkRow can tell apart.
    checkRow(RowForm<Ipp32f, Ipp32f>{"clamp 32f", [](const Ipp32f* s, Ipp32f* d, std::ptrdiff_t n, bool st) {
                                         pr::clampRow<Ipp32f>(s, d, n, st, 0.f, -0.f, 255.f, 255.f); },
                                     [](Ipp32f v) { return v < 0.f ? -0.f : v > 255.f ? 255.f : v; }});
    // The constant is handed over as a 32-bit pattern with the byte repeated four times, and the
    // count is in bytes.
    checkRow(RowForm<Ipp8u, Ipp8u>{"xor 8u", [](const Ipp8u* s, Ipp8u* d, std::ptrdiff_t n, bool st) {
                                       pr::bitsRow<1>(ippkit::BitOp::Xor, s, d, n, st, 0xa5a5a5a5u); },
                                   [](Ipp8u v) { return Ipp8u(v ^ 0xa5); }});
    // The count becomes 2 * n because this row counts bytes, and the pattern holds 0x0801 twice so
    // that it fits each 16-bit element.
    checkRow(RowForm<Ipp16u, Ipp16u>{"or 16u", [](const Ipp16u* s, Ipp16u* d, std::ptrdiff_t n, bool st) {
                                         pr::bitsRow<2>(ippkit::BitOp::Or, reinterpret_cast<const unsigned char*>(s),
                                                        reinterpret_cast<unsigned char*>(d), 2 * n, st, 0x08010801u); },
                                     [](Ipp16u v) { return Ipp16u(v | 0x0801); }});
    checkRow(RowForm<Ipp32s, Ipp32s>{"and 32s", [](const Ipp32s* s, Ipp32s* d, std::ptrdiff_t n, bool st) {
                                         pr::bitsRow<4>(ippkit::BitOp::And, reinterpret_cast<const unsigned char*>(s),
                                                        reinterpret_cast<unsigned char*>(d), 4 * n, st, 0xf00f0ff0u); },
                                     [](Ipp32s v) { return Ipp32s(std::uint32_t(v) & 0xf00f0ff0u); }});
    // x86 has no plain vector shift of single bytes, so bits must not leak in from the
    // neighbouring byte: 0x81 shifted left by 1 has to give 0x02. The counts given to the rows
    // here stay between 1 and the width minus 1; larger ones go through the entry points above.
    for (Ipp32u k : {1u, 3u, 7u}) {
        checkRow(RowForm<Ipp8u, Ipp8u>{"left 8u by " + std::to_string(k), [=](const Ipp8u* s, Ipp8u* d, std::ptrdiff_t n, bool st) {
                                           pr::shiftRow<Ipp8u, true>(s, d, n, st, k); },
                                       [=](Ipp8u v) { return Ipp8u(v << k); }});
        checkRow(RowForm<Ipp8u, Ipp8u>{"right 8u by " + std::to_string(k), [=](const Ipp8u* s, Ipp8u* d, std::ptrdiff_t n, bool st) {
                                           pr::shiftRow<Ipp8u, false>(s, d, n, st, k); },
                                       [=](Ipp8u v) { return Ipp8u(v >> k); }});
    }
    checkRow(RowForm<Ipp16u, Ipp16u>{"right 16u by 9", [](const Ipp16u* s, Ipp16u* d, std::ptrdiff_t n, bool st) {
                                         pr::shiftRow<Ipp16u, false>(s, d, n, st, 9); },
                                     [](Ipp16u v) { return Ipp16u(v >> 9); }});
    // Leaves nothing but copies of the sign: -1 for a negative element and 0 otherwise, which a
    // logical shift would turn into 1 and 0.
    checkRow(RowForm<Ipp32s, Ipp32s>{"right 32s by 31", [](const Ipp32s* s, Ipp32s* d, std::ptrdiff_t n, bool st) {
                                         pr::shiftRow<Ipp32s, false>(s, d, n, st, 31); },
                                     [](Ipp32s v) { return Ipp32s(v >> 31); }});
    // The rule shifts as unsigned, so that bits pushed through the sign position are simply
    // dropped.
    checkRow(RowForm<Ipp32s, Ipp32s>{"left 32s by 5", [](const Ipp32s* s, Ipp32s* d, std::ptrdiff_t n, bool st) {
                                         pr::shiftRow<Ipp32s, true>(s, d, n, st, 5); },
                                     [](Ipp32s v) { return Ipp32s(std::uint32_t(v) << 5); }});
    checkRow(RowForm<Ipp8u, Ipp8u>{"compare 8u >=", [](const Ipp8u* s, Ipp8u* d, std::ptrdiff_t n, bool st) {
                                       pr::compareRow<Ipp8u>(s, d, n, st, ippCmpGreaterEq, 100); },
                                   [](Ipp8u v) { return Ipp8u(v >= 100 ? 255 : 0); }});
    // The output is half as wide as the source here, and a quarter as wide for the float rows
    // below, so one 64-byte output line takes several source vectors.
    checkRow(RowForm<Ipp16u, Ipp8u>{"compare 16u <", [](const Ipp16u* s, Ipp8u* d, std::ptrdiff_t n, bool st) {
                                        pr::compareRow<Ipp16u>(s, d, n, st, ippCmpLess, 30000); },
                                    [](Ipp16u v) { return Ipp8u(v < 30000 ? 255 : 0); }});
    checkRow(RowForm<Ipp16s, Ipp8u>{"compare 16s <=", [](const Ipp16s* s, Ipp8u* d, std::ptrdiff_t n, bool st) {
                                        pr::compareRow<Ipp16s>(s, d, n, st, ippCmpLessEq, -1); },
                                    [](Ipp16s v) { return Ipp8u(v <= -1 ? 255 : 0); }});
    // The source holds 100 and its nearest neighbours on both sides, so an inexact comparison
    // would be seen.
    checkRow(RowForm<Ipp32f, Ipp8u>{"compare 32f ==", [](const Ipp32f* s, Ipp8u* d, std::ptrdiff_t n, bool st) {
                                        pr::compareRow<Ipp32f>(s, d, n, st, ippCmpEq, 100.f); },
                                    [](Ipp32f v) { return Ipp8u(v == 100.f ? 255 : 0); }});
    // +0 is not greater than -0 and gives 0, while the smallest positive subnormal gives 255;
    // treating subnormals as zero would fail here.
    checkRow(RowForm<Ipp32f, Ipp8u>{"compare 32f > -0", [](const Ipp32f* s, Ipp8u* d, std::ptrdiff_t n, bool st) {
                                        pr::compareRow<Ipp32f>(s, d, n, st, ippCmpGreater, -0.f); },
                                    [](Ipp32f v) { return Ipp8u(v > -0.f ? 255 : 0); }});
}

// The two-image row the same way: every length, every line offset of the
// output, the second source off the first's line offset.
TEST(KitPixelRows, RowsOfTwoImagesStreamedOrNotFromEveryLineOffsetAreTheRule)
{
    namespace pr = ippkit::pixelrows;
    if (!pr::canRun())
        GTEST_SKIP() << "no AVX-512 here (or capped by ORV_IPP_TARGET)";
    const unsigned char guard = 0x5a;
    // The sources need at most 63 + 7 + 1000 = 1070 bytes and the output 63 + 63 + 1000 = 1126,
    // which leaves at least 74 guard bytes after the longest row.
    std::vector<unsigned char> a(1100), b(1100), to(1200);
    // Filled once, since the rows take both sources as const. The different y makes two unrelated
    // sequences, so and, or and xor differ in their results.
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = sourceValue<Ipp8u>((long long)i, 1);
        b[i] = sourceValue<Ipp8u>((long long)i, 2);
    }
    const auto line = [](std::vector<unsigned char>& v) {
        return reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(v.data()) + 63) & ~std::uintptr_t(63));
    };
    for (ippkit::BitOp op : {ippkit::BitOp::And, ippkit::BitOp::Or, ippkit::BitOp::Xor})
        for (bool stream : {false, true})
            for (int n : {1, 2, 31, 63, 64, 65, 66, 127, 128, 129, 191, 192, 193, 300, 1000})
                for (int offset = 0; offset < 64; ++offset) {
                    std::fill(to.begin(), to.end(), guard);
                    // Both sources start off a line, at 1 and at 7, so no output offset ever lines
                    // up all three pointers at once.
                    const unsigned char* pa = line(a) + 1;
                    const unsigned char* pb = line(b) + 7;
                    unsigned char* d = line(to) + offset;
                    pr::bitsOfTwoRow(op, pa, pb, d, n, stream);
                    pr::fenceStreams();
                    SCOPED_TRACE("op " + std::to_string(int(op)) + " n " + std::to_string(n) + " offset " + std::to_string(offset) +
                                 (stream ? " streamed" : ""));
                    for (const unsigned char* p = to.data(); p < d; ++p)
                        ASSERT_EQ(*p, guard) << "before the row";
                    for (int i = 0; i < n; ++i) {
                        // The expected byte is worked out in int from the same source pointers the
                        // row was given.
                        const int want = op == ippkit::BitOp::And ? (pa[i] & pb[i]) : op == ippkit::BitOp::Or ? (pa[i] | pb[i]) : (pa[i] ^ pb[i]);
                        ASSERT_EQ(int(d[i]), want) << "byte " << i;
                    }
                    for (const unsigned char* p = d + n; p < to.data() + to.size(); ++p)
                        ASSERT_EQ(*p, guard) << "past the row";
                }
}
#endif

// ---- frames past the cache ----

// Entry points over frames whose source and output pass half the
// last-level cache (they stream), whole and as padded views (rows streamed
// one by one, from every line offset the padding gives).
template <typename In, typename Out>
void checkLargeFrame(const Form<In, Out>& f)
{
    const int height = 8;
    // Dividing the cache size by the bytes per column, source and output together, and adding 17
    // puts the frame past it. For a 32 MiB cache and floats to floats: 33554432 / 64 + 17 = 524305
    // columns, 1088 bytes more than the cache. The 17 also leaves a tail here.
    const int width = int(ippkit::lastLevelCacheBytes() / (std::size_t(height) * (sizeof(In) + sizeof(Out)))) + 17;
    for (int pad : {0, 3}) {
        SCOPED_TRACE(f.name + " width " + std::to_string(width) + " pad " + std::to_string(pad));
        // States the precondition of the test: if the streaming limit were raised beyond this
        // size, the test fails here instead of quietly checking the ordinary path.
        ASSERT_TRUE(ippkit::streamsPastCache(std::size_t(width) * height * (sizeof(In) + sizeof(Out))));
        Plane<In> s(width, height, 1, pad);
        fill(s, 3);
        // With a pad of 3 the rows begin at changing line offsets. Forms with an in-place call run
        // it on the large frame too, over a single plane.
        checkCall(f, s, pad);
    }
}

TEST(KitPixelRows, FramesPastTheCacheFollowTheRuleAndNoPadIsWritten)
{
    checkLargeFrame(Form<Ipp32f, Ipp32f>{"Threshold_32f_C1R", [](Ipp32f v) { return v > 100.f ? 100.f : v; },
                                         [](const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize r) {
                                             return ippiThreshold_32f_C1R(s, ss, d, ds, r, 100.f, ippCmpGreater); },
                                         {}});
    // -6 becomes -9 and 10 becomes 5, while -5 and 9 stay. The upper value lies inside the range,
    // so a mix-up of bounds and values shows in the result.
    checkLargeFrame(Form<Ipp16s, Ipp16s>{"Threshold_LTValGTVal_16s_C1R", [](Ipp16s v) { return v < -5 ? Ipp16s(-9) : v > 9 ? Ipp16s(5) : v; },
                                         [](const Ipp16s* s, int ss, Ipp16s* d, int ds, IppiSize r) {
                                             return ippiThreshold_LTValGTVal_16s_C1R(s, ss, d, ds, r, -5, -9, 9, 5); },
                                         {}});
    checkLargeFrame(Form<Ipp8u, Ipp8u>{"AndC_8u_C1R", [](Ipp8u v) { return Ipp8u(v & 0x5a); },
                                       [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) { return ippiAndC_8u_C1R(s, ss, 0x5a, d, ds, r); },
                                       [](Ipp8u* io, int st, IppiSize r) { return ippiAndC_8u_C1IR(0x5a, io, st, r); }});
    checkLargeFrame(Form<Ipp16u, Ipp16u>{"RShiftC_16u_C1R", [](Ipp16u v) { return Ipp16u(v >> 3); },
                                         [](const Ipp16u* s, int ss, Ipp16u* d, int ds, IppiSize r) { return ippiRShiftC_16u_C1R(s, ss, 3, d, ds, r); },
                                         [](Ipp16u* io, int st, IppiSize r) { return ippiRShiftC_16u_C1IR(3, io, st, r); }});
    // Two images, the second with a pad of its own.
    const int height = 8;
    // Three byte images take part, hence 3 bytes per column: a 32 MiB cache gives 1398101 + 17
    // columns and 33554832 bytes in all, just past the cache.
    const int width = int(ippkit::lastLevelCacheBytes() / (std::size_t(height) * 3)) + 17;
    for (int pad : {0, 3}) {
        SCOPED_TRACE("Xor_8u_C1R width " + std::to_string(width) + " pad " + std::to_string(pad));
        // In the padded pass the second image steps by a different pad from the other two, so its
        // alignment relative to them changes from row to row.
        Plane<Ipp8u> a(width, height, 1, pad), b(width, height, 1, pad ? 64 : 0), d(width, height, 1, pad);
        // Different seeds make the images 1000 elements apart in the generator. With the same seed
        // each xor would be zero and say little.
        fill(a, 4);
        fill(b, 5);
        ASSERT_EQ(ippiXor_8u_C1R(a.data(), a.step, b.data(), b.step, d.data(), d.step, a.roi()), ippStsNoErr);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(int(d.at(x, y, 0)), a.at(x, y, 0) ^ b.at(x, y, 0)) << "at " << x << "," << y;
        EXPECT_TRUE(d.padIntact());
    }
    // Five bytes per column, most of them source, so the frame passes the limit although the
    // output is a fifth of it. NaN elements give 0.
    checkLargeFrame(Form<Ipp32f, Ipp8u>{"CompareC_32f_C1R", [](Ipp32f v) { return Ipp8u(v >= 1.f ? 255 : 0); },
                                        [](const Ipp32f* s, int ss, Ipp8u* d, int ds, IppiSize r) {
                                            return ippiCompareC_32f_C1R(s, ss, 1.f, d, ds, r, ippCmpGreaterEq); },
                                        {}});
}

} // namespace
