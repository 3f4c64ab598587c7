// The neighbourhood filters' outputs pinned bit for bit: digests of a frame
// wide enough for every vector block and of widths 1..67, each a view inside
// a padded plane (the pad goes into the digest, so a write past the row
// shows). Float sources carry fractions that no double sum holds exactly,
// so the digests also pin the order of every sum.
#include "kitFill.h"
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using kitplane::Plane;

// The order counts as much as the values: kAll copies this list, and digestOver folds borders in
// list order, so reordering or extending it changes every expected digest that runs over kAll.
const int kBorders[] = {ippBorderConst, ippBorderRepl, ippBorderMirror, ippBorderMirrorR};

// The content depends only on the seed, the plane's sizes and the element's place in it, so a
// rerun gives the same source whatever the row padding.
template <typename T>
void fill(Plane<T>& p, std::uint32_t seed)
{
    // The division must stay out of the integer instantiations, so the branch is chosen at compile
    // time.
    if constexpr (std::is_floating_point<T>::value) {
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                for (int c = 0; c < p.channels; ++c) {
                    // Elements are numbered row by row with channels interleaved, without the
                    // step. In a 10 pixel wide plane with 3 channels, element (2, 1, 1) has number
                    // (10 + 2) * 3 + 1 = 37. The arithmetic is unsigned, so a large seed wraps
                    // instead of overflowing.
                    const std::uint32_t h = kitfill::mix(seed * 7919u + std::uint32_t((y * p.width + x) * p.channels + c));
                    // The remainder is cast to int before the subtraction; left unsigned, it would
                    // wrap instead of going negative. The numerators run from -100000 to 100000,
                    // so the values lie within about 14285.7 of zero. A remainder of 100001 gives
                    // 1/7, which binary floating point has to round.
                    p.at(x, y, c) = T(int(h % 200001) - 100000) / T(7);
                }
    } else {
        kitfill::fillBits(p, seed);
    }
}

// FNV-1a over the plane's stored bytes, continued from h so that several planes can be chained
// into one value. Hashing bytes rather than values tells 0.0 from -0.0, and it ties the digests of
// multi-byte types to the machine's byte order.
template <typename T>
std::uint64_t digest(const Plane<T>& p, std::uint64_t h)
{
    for (unsigned char b : p.bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// The ROI's first pixel and step of both planes; the planes have three
// pixels all round the ROI, which the Wiener filter reads.
template <typename S, typename D>
using Call = std::function<IppStatus(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi)>;

// Makes 68 calls, one large and 67 narrow, and chains their destination planes into a single hash.
// The template arguments have to be given explicitly by callers that pass a lambda, since S and D
// can't be deduced through std::function.
template <typename S, typename D>
std::uint64_t digestOf(int channels, const Call<S, D>& call)
{
    // The 64-bit FNV offset basis, the usual start for the multiplier used in digest.
    std::uint64_t h = 14695981039346656037ull;
    // Both planes are six larger than the ROI each way, and the call gets pointers to pixel (3,
    // 3), which leaves the three-pixel margin on each side. A 1 x 5 ROI therefore sits in a 7 x 11
    // plane.
    const auto once = [&](int w, int rows, std::uint32_t seed) {
        // Pads of whole elements, so every row stays aligned for its type.
        Plane<S> src(w + 6, rows + 6, channels, int(sizeof(S)) * (3 + int(seed % 5)));
        // The two pads follow different remainders of the seed, so the source and destination
        // steps are not tied to each other. Seed 77 gives 5 elements of source pad and 3 of
        // destination pad, seed 1 gives 4 and 2.
        Plane<D> dst(w + 6, rows + 6, channels, int(sizeof(D)) * (1 + int(seed % 3)));
        // The margin is filled along with the ROI, so a filter that reads outside its ROI picks up
        // seeded data. The destination is not filled here: what Plane puts there at construction
        // is part of the digest too.
        fill(src, seed);
        // Only ippStsNoErr passes, so a positive IPP warning fails as well. The expectation
        // doesn't stop the run; the plane is still hashed and the remaining sizes follow.
        EXPECT_EQ(call(&src.at(3, 3, 0), src.step, &dst.at(3, 3, 0), dst.step, {w, rows}), ippStsNoErr) << w << " x " << rows;
        h = digest(dst, h);
    };
    // The seed also picks the pads, so changing it alters the source data and the steps together.
    once(517, 41, 77);
    // Running through consecutive widths leaves vector loops with each possible tail, and the
    // smallest widths are narrower than many of the masks. The width doubles as the seed, so each
    // size has its own data.
    for (int w = 1; w <= 67; ++w)
        once(w, 5, std::uint32_t(w));
    return h;
}

// A call with its mask and border; the digest runs every pair given.
template <typename S, typename D>
using MaskCall = std::function<IppStatus(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi, IppiSize mask, int border)>;

// Each mask and border pair gets its own digestOf, and the results are folded with a factor of 31,
// wrapping at 64 bits. Two pairs with digests a and b give 31a + b, the reverse order 31b + a, so
// the order of both lists is part of the expected value. An empty list gives 0.
template <typename S, typename D>
std::uint64_t digestOver(int channels, const std::vector<IppiSize>& masks, const std::vector<int>& borders, const MaskCall<S, D>& call)
{
    std::uint64_t h = 0;
    for (IppiSize mask : masks)
        for (int border : borders) {
            // Names the pair in a failure raised inside digestOf, which itself knows only the
            // ROI's size. The trace lasts for one turn of the loop.
            SCOPED_TRACE("mask " + std::to_string(mask.width) + "x" + std::to_string(mask.height) + " border " + std::to_string(border));
            // The lambda captures by reference, which works because digestOf makes its calls
            // before it returns and doesn't keep the function.
            h = h * 31 + digestOf<S, D>(channels, [&](const S* s, int ss, D* d, int ds, IppiSize roi) { return call(s, ss, d, ds, roi, mask, border); });
        }
    return h;
}

// One line of a test's table. The work sits behind a std::function, so building the table computes
// nothing and rows of different pixel types and channel counts fit in one vector.
struct Row
{
    const char* name;
    std::function<std::uint64_t()> run;
    std::uint64_t want;
};

void check(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        // Kept in a variable because one run makes hundreds of filter calls and the value is
        // needed twice.
        const std::uint64_t got = row.run();
        // The hexadecimal form can be compared with the table's literals directly. It isn't
        // padded, so a digest with a leading zero digit prints 15 digits, as with
        // 0x504b9e98dda9c98. A mismatch doesn't stop the later rows.
        EXPECT_EQ(got, row.want) << row.name << ": 0x" << std::hex << got;
    }
}

const std::vector<int> kAll(std::begin(kBorders), std::end(kBorders));

// A rank or box entry with its size query's buffer; the border values
// differ per channel.
template <typename T, int C, typename Fn>
std::function<std::uint64_t()> rank(IppStatus (*query)(IppiSize, IppiSize, IppDataType, int, int*), IppDataType type, Fn fn)
{
    // Captured by copy, because the closure runs from check, long after the parameters of rank are
    // gone.
    return [=] {
        // Width comes first. The even masks have no centre pixel, so they pin where the anchor
        // falls, and the 7 x 7 mask is larger than the narrow ROIs, which have only 5 rows. Five
        // masks by four borders by 68 sizes make 1360 calls per table row.
        const std::vector<IppiSize> masks = {{3, 3}, {7, 7}, {4, 2}, {1, 5}, {6, 1}};
        return digestOver<T, T>(C, masks, kAll, [=](const T* s, int ss, T* d, int ds, IppiSize roi, IppiSize mask, int border) {
            int size = 0;
            // Any nonzero status ends the call here and reaches the expectation in digestOf. The
            // size is asked for anew on each call because the query takes the ROI and the mask.
            if (IppStatus st = query(roi, mask, type, C, &size))
                return st;
            // A new zeroed buffer for each call, so nothing left by one size can influence the
            // next.
            std::vector<Ipp8u> buffer(static_cast<std::size_t>(size));
            const T value[4] = {T(7), T(250), T(1), T(5)};
            return fn(s, ss, d, ds, roi, mask, IppiBorderType(border), value, buffer.data());
        });
    };
}

// The single-channel rank entries take the border value itself, the box and multi-channel ones a
// pointer to one value per channel. These two wrappers give both kinds the signature that rank
// calls; BY_VALUE passes just the first of the four values, 7.
#define BY_VALUE(entry, T) [](const T* s, int ss, T* d, int ds, IppiSize roi, IppiSize m, IppiBorderType b, const T* v, Ipp8u* buf) { return entry(s, ss, d, ds, roi, m, b, *v, buf); }
#define BY_POINTER(entry, T) [](const T* s, int ss, T* d, int ds, IppiSize roi, IppiSize m, IppiBorderType b, const T* v, Ipp8u* buf) { return entry(s, ss, d, ds, roi, m, b, v, buf); }

TEST(IppiFilterDigests, RankAndBox)
{
    // The IppDataType, the element type and the channel count are given separately from the entry,
    // and rank doesn't check that they agree. A new row has to name the same type and channel
    // count in each place, or its buffer is sized for another format.
    check({
        {"max 8u C1", rank<Ipp8u, 1>(ippiFilterMaxBorderGetBufferSize, ipp8u, BY_VALUE(ippiFilterMaxBorder_8u_C1R, Ipp8u)), 0xac115ea28f8ccfe4ull},
        {"min 8u C1", rank<Ipp8u, 1>(ippiFilterMinBorderGetBufferSize, ipp8u, BY_VALUE(ippiFilterMinBorder_8u_C1R, Ipp8u)), 0x72b180d7e380217eull},
        {"max 16u C1", rank<Ipp16u, 1>(ippiFilterMaxBorderGetBufferSize, ipp16u, BY_VALUE(ippiFilterMaxBorder_16u_C1R, Ipp16u)), 0x2689e8ecde23537bull},
        {"min 16u C1", rank<Ipp16u, 1>(ippiFilterMinBorderGetBufferSize, ipp16u, BY_VALUE(ippiFilterMinBorder_16u_C1R, Ipp16u)), 0x199c97979fee8f25ull},
        {"max 16s C1", rank<Ipp16s, 1>(ippiFilterMaxBorderGetBufferSize, ipp16s, BY_VALUE(ippiFilterMaxBorder_16s_C1R, Ipp16s)), 0x839de1f32d57b808ull},
        {"min 16s C1", rank<Ipp16s, 1>(ippiFilterMinBorderGetBufferSize, ipp16s, BY_VALUE(ippiFilterMinBorder_16s_C1R, Ipp16s)), 0xdb4cd8b5022af407ull},
        {"max 32f C1", rank<Ipp32f, 1>(ippiFilterMaxBorderGetBufferSize, ipp32f, BY_VALUE(ippiFilterMaxBorder_32f_C1R, Ipp32f)), 0x3eef8a9c5c0a4c92ull},
        {"min 32f C1", rank<Ipp32f, 1>(ippiFilterMinBorderGetBufferSize, ipp32f, BY_VALUE(ippiFilterMinBorder_32f_C1R, Ipp32f)), 0xe824b1bd619680a9ull},
        {"max 8u C3", rank<Ipp8u, 3>(ippiFilterMaxBorderGetBufferSize, ipp8u, BY_POINTER(ippiFilterMaxBorder_8u_C3R, Ipp8u)), 0x1241c47118ad9946ull},
        {"min 8u C3", rank<Ipp8u, 3>(ippiFilterMinBorderGetBufferSize, ipp8u, BY_POINTER(ippiFilterMinBorder_8u_C3R, Ipp8u)), 0xf41688fea17cf26eull},
        {"max 8u C4", rank<Ipp8u, 4>(ippiFilterMaxBorderGetBufferSize, ipp8u, BY_POINTER(ippiFilterMaxBorder_8u_C4R, Ipp8u)), 0x4a4717263852d70dull},
        {"min 8u C4", rank<Ipp8u, 4>(ippiFilterMinBorderGetBufferSize, ipp8u, BY_POINTER(ippiFilterMinBorder_8u_C4R, Ipp8u)), 0x816e7d9a1b36a164ull},
        {"box 8u C1", rank<Ipp8u, 1>(ippiFilterBoxBorderGetBufferSize, ipp8u, BY_POINTER(ippiFilterBoxBorder_8u_C1R, Ipp8u)), 0xdc54542f4c0a6727ull},
        {"box 16u C1", rank<Ipp16u, 1>(ippiFilterBoxBorderGetBufferSize, ipp16u, BY_POINTER(ippiFilterBoxBorder_16u_C1R, Ipp16u)), 0x7050286a7d9e7e56ull},
        {"box 16s C1", rank<Ipp16s, 1>(ippiFilterBoxBorderGetBufferSize, ipp16s, BY_POINTER(ippiFilterBoxBorder_16s_C1R, Ipp16s)), 0x56d951fc44c4c08aull},
        {"box 32f C1", rank<Ipp32f, 1>(ippiFilterBoxBorderGetBufferSize, ipp32f, BY_POINTER(ippiFilterBoxBorder_32f_C1R, Ipp32f)), 0x34294bc8fe7d08e0ull},
        {"box 8u C3", rank<Ipp8u, 3>(ippiFilterBoxBorderGetBufferSize, ipp8u, BY_POINTER(ippiFilterBoxBorder_8u_C3R, Ipp8u)), 0xcb872f8aa4df954bull},
        {"box 8u C4", rank<Ipp8u, 4>(ippiFilterBoxBorderGetBufferSize, ipp8u, BY_POINTER(ippiFilterBoxBorder_8u_C4R, Ipp8u)), 0xb7134502c1c233b4ull},
    });
}

// The general kernel: weights no sum holds exactly, each rounding mode.
template <typename T, int C>
std::function<std::uint64_t()> kernel(IppDataType type, IppRoundMode mode,
                                      IppStatus (*fn)(const T*, int, T*, int, IppiSize, IppiBorderType, const T*, const IppiFilterBorderSpec*, Ipp8u*))
{
    // The order inside is fixed: ask for the sizes, allocate, initialise the spec, then filter
    // with that same spec.
    return [=] {
        const std::vector<IppiSize> masks = {{5, 5}, {3, 3}, {1, 1}, {4, 1}, {2, 3}};
        return digestOver<T, T>(C, masks, kAll, [=](const T* s, int ss, T* d, int ds, IppiSize roi, IppiSize mask, int border) {
            int specSize = 0, size = 0;
            // A mask that doesn't fit the ROI is replaced before the size query, so the query, the
            // weights and the spec agree on its size. With the 5 x 5 mask, widths 1 to 4 run as 1
            // x 1 and width 5 is the first to use it. The failure trace still names the mask from
            // the list.
            if (mask.width > roi.width || mask.height > roi.height)
                mask = {1, 1};
            if (IppStatus st = ippiFilterBorderGetSize(mask, roi, type, ipp32f, C, &specSize, &size))
                return st;
            std::vector<Ipp8u> spec(static_cast<std::size_t>(specSize)), buffer(static_cast<std::size_t>(size));
            std::vector<float> k;
            // Weights lie between -11/9.7 and 11/9.7, with a zero at every fourth place. The first
            // four are -11/9.7, 3/9.7, -6/9.7 and 0, so a 1 x 1 mask scales by about -1.134.
            for (int i = 0; i < mask.width * mask.height; ++i)
                k.push_back(i % 4 == 3 ? 0.0f : float((i * 37) % 23 - 11) / 9.7f);
            auto* sp = reinterpret_cast<IppiFilterBorderSpec*>(spec.data());
            // The rounding mode enters only here; the filter call has no argument for it and takes
            // it from the spec.
            if (IppStatus st = ippiFilterBorderInit_32f(k.data(), mask, type, C, mode, sp))
                return st;
            const T value[4] = {T(7), T(250), T(1), T(5)};
            return fn(s, ss, d, ds, roi, IppiBorderType(border), value, sp, buffer.data());
        });
    };
}

// The first two rows differ only in the rounding mode, so between them they separate a rounding
// change from a change in the sums.
TEST(IppiFilterDigests, GeneralKernel)
{
    check({
        {"8u C1 near", kernel<Ipp8u, 1>(ipp8u, ippRndNear, ippiFilterBorder_8u_C1R), 0x18130405e12c6db0ull},
        {"8u C1 zero", kernel<Ipp8u, 1>(ipp8u, ippRndZero, ippiFilterBorder_8u_C1R), 0x71eeae502413bf20ull},
        {"16u C1 financial", kernel<Ipp16u, 1>(ipp16u, ippRndFinancial, ippiFilterBorder_16u_C1R), 0x6c2773a58289790full},
        {"16s C1 near", kernel<Ipp16s, 1>(ipp16s, ippRndNear, ippiFilterBorder_16s_C1R), 0x18ca55d0df759995ull},
        {"32f C1", kernel<Ipp32f, 1>(ipp32f, ippRndNear, ippiFilterBorder_32f_C1R), 0x7488f73732b90cd0ull},
        {"8u C3 near", kernel<Ipp8u, 3>(ipp8u, ippRndNear, ippiFilterBorder_8u_C3R), 0xf78d74a3405ef7b0ull},
        {"8u C4 near", kernel<Ipp8u, 4>(ipp8u, ippRndNear, ippiFilterBorder_8u_C4R), 0xd352e26647a9b07cull},
    });
}

// The edge, low-pass and high-pass filters, both mask codes where taken.
template <typename S, typename D, int C, typename Fn>
std::function<std::uint64_t()> fixedMask(std::vector<IppiMaskSize> codes, Fn fn)
{
    // The mask size travels in the code, so digestOver gets a single placeholder mask that the
    // lambda ignores. Failure traces therefore read "mask 1x1" for both codes. The digests of the
    // codes are folded by 31 once more, so their order counts too.
    return [=] {
        std::uint64_t h = 0;
        for (IppiMaskSize code : codes)
            h = h * 31 + digestOver<S, D>(C, {{1, 1}}, kAll, [=](const S* s, int ss, D* d, int ds, IppiSize roi, IppiSize, int border) {
                return fn(s, ss, d, ds, roi, code, IppiBorderType(border));
            });
        return h;
    };
}

const std::vector<IppiMaskSize> kBoth = {ippMskSize3x3, ippMskSize5x5};

// The query is pasted as an expression into the lambda's body and must use the names roi, code and
// size from there. The codes are expanded outside the lambda, which captures nothing, so a test's
// local vector can be passed for them.
#define EDGE(query, entry, S, D, codes)                                                                                         \
    fixedMask<S, D, 1>(codes, [](const S* s, int ss, D* d, int ds, IppiSize roi, IppiMaskSize code, IppiBorderType border) { \
        int size = 0;                                                                                                        \
        if (IppStatus st = query)                                                                                            \
            return st;                                                                                                       \
        std::vector<Ipp8u> buffer(static_cast<std::size_t>(size));                                                           \
        return entry(s, ss, d, ds, roi, code, border, S(7), buffer.data());                                                  \
    })
// Builds three table rows from the middle part of the IPP names: SobelVert becomes
// ippiFilterSobelVertBorderGetBufferSize and ippiFilterSobelVertBorder_16s_C1R. The expansion ends
// in a comma, so its uses are written without one. The 8u source goes to 16s because gradients can
// be negative.
#define EDGE_ROWS(name, codes, d8, d16, d32)                                                                                                                                        \
    {#name " 8u16s", EDGE(ippiFilter##name##BorderGetBufferSize(roi, code, ipp8u, ipp16s, 1, &size), ippiFilter##name##Border_8u16s_C1R, Ipp8u, Ipp16s, codes), d8}, \
    {#name " 16s", EDGE(ippiFilter##name##BorderGetBufferSize(roi, code, ipp16s, ipp16s, 1, &size), ippiFilter##name##Border_16s_C1R, Ipp16s, Ipp16s, codes), d16}, \
    {#name " 32f", EDGE(ippiFilter##name##BorderGetBufferSize(roi, code, ipp32f, ipp32f, 1, &size), ippiFilter##name##Border_32f_C1R, Ipp32f, Ipp32f, codes), d32},

TEST(IppiFilterDigests, Edges)
{
    const std::vector<IppiMaskSize> three = {ippMskSize3x3};
    // The SobelCross rows are spelled out because their size queries carry the pixel type in the
    // name and don't fit the pattern of EDGE_ROWS.
    check({
        EDGE_ROWS(PrewittHoriz, kBoth, 0x2cba720e007cded5ull, 0x25d38fcbbb3de998ull, 0x1a9e714afacfa56dull)
        EDGE_ROWS(PrewittVert, kBoth, 0xe11a99ee07737413ull, 0xdb7570733330fbf5ull, 0x2725dd84a833e9feull)
        EDGE_ROWS(RobertsDown, kBoth, 0x7c37f4c2b9850620ull, 0xc821ca1b0f9518e0ull, 0x97dad00f6408a160ull)
        EDGE_ROWS(RobertsUp, kBoth, 0xc80bfcff06bb0440ull, 0x2d8b1c1aec64d920ull, 0x774445d6d9a13a20ull)
        EDGE_ROWS(ScharrHorizMask, three, 0x67cef4bf23f81104ull, 0x504b9e98dda9c98ull, 0xcb9996b33c0c0b4ull)
        EDGE_ROWS(ScharrVertMask, three, 0x19ec7bb90bb31e9aull, 0x5aecb6a3c2c5ed3cull, 0xc5e07084d88d3e8dull)
        EDGE_ROWS(SobelHoriz, kBoth, 0xddb7b4fe492c9558ull, 0xa18840df75b77d1aull, 0x9eb17065ab18fd66ull)
        EDGE_ROWS(SobelVert, kBoth, 0xabd3e5337d24ef2aull, 0xa4d01b3ec27851b7ull, 0xf599777aee385303ull)
        {"SobelCross 8u16s", EDGE(ippiFilterSobelCrossGetBufferSize_8u16s_C1R(roi, code, &size), ippiFilterSobelCrossBorder_8u16s_C1R, Ipp8u, Ipp16s, kBoth), 0x5b6c18bcbc0cc6e5ull},
        {"SobelCross 32f", EDGE(ippiFilterSobelCrossGetBufferSize_32f_C1R(roi, code, &size), ippiFilterSobelCrossBorder_32f_C1R, Ipp32f, Ipp32f, kBoth), 0xd128a611864b1072ull},
    });
}

// The value argument is also expanded inside the lambda, where it can refer to the local array:
// values[0] for entries that take one border value, values for those that take one per channel.
#define FIXED(query, entry, T, C, value)                                                                                         \
    fixedMask<T, T, C>(kBoth, [](const T* s, int ss, T* d, int ds, IppiSize roi, IppiMaskSize code, IppiBorderType border) { \
        int size = 0;                                                                                                         \
        if (IppStatus st = query)                                                                                             \
            return st;                                                                                                        \
        std::vector<Ipp8u> buffer(static_cast<std::size_t>(size));                                                            \
        const T values[4] = {T(7), T(250), T(1), T(5)};                                                                       \
        (void)values;                                                                                                         \
        return entry(s, ss, d, ds, roi, code, border, value, buffer.data());                                                  \
    })

TEST(IppiFilterDigests, LowpassAndHipass)
{
    // For the hipass rows the channel count appears twice, in the size query and as the macro's C,
    // and the two must match.
    check({
        {"lowpass 8u", FIXED(ippiFilterLowpassGetBufferSize_8u_C1R(roi, code, &size), ippiFilterLowpassBorder_8u_C1R, Ipp8u, 1, values[0]), 0x29b7e26cf9400e3ull},
        {"lowpass 32f", FIXED(ippiFilterLowpassGetBufferSize_32f_C1R(roi, code, &size), ippiFilterLowpassBorder_32f_C1R, Ipp32f, 1, values[0]), 0x1d7ba41373cd9fdcull},
        {"hipass 8u", FIXED(ippiFilterHipassBorderGetBufferSize(roi, code, ipp8u, ipp8u, 1, &size), ippiFilterHipassBorder_8u_C1R, Ipp8u, 1, values[0]), 0x95ac47ea4f776e02ull},
        {"hipass 16s", FIXED(ippiFilterHipassBorderGetBufferSize(roi, code, ipp16s, ipp16s, 1, &size), ippiFilterHipassBorder_16s_C1R, Ipp16s, 1, values[0]), 0xc3377c32e7da8029ull},
        {"hipass 32f", FIXED(ippiFilterHipassBorderGetBufferSize(roi, code, ipp32f, ipp32f, 1, &size), ippiFilterHipassBorder_32f_C1R, Ipp32f, 1, values[0]), 0x4178bfea7265dc81ull},
        {"hipass 8u C3", FIXED(ippiFilterHipassBorderGetBufferSize(roi, code, ipp8u, ipp8u, 3, &size), ippiFilterHipassBorder_8u_C3R, Ipp8u, 3, values), 0x1fc21d641e084a34ull},
        {"hipass 8u C4", FIXED(ippiFilterHipassBorderGetBufferSize(roi, code, ipp8u, ipp8u, 4, &size), ippiFilterHipassBorder_8u_C4R, Ipp8u, 4, values), 0x9938888ddf0e0975ull},
    });
}

// The Wiener filter reads the planes' three pixels round the ROI.
template <typename T, int C>
std::function<std::uint64_t()> wiener(IppStatus (*fn)(const T*, int, T*, int, IppiSize, IppiSize, IppiPoint, Ipp32f*, Ipp8u*))
{
    return [=] {
        // Masks and anchors are paired by index, and the loop's bound of 4 must follow their
        // length. The anchors lie inside their masks, and no mask reaches further than three
        // pixels from its anchor: 4 x 2 at (3, 0) spans three columns to one side, 5 x 5 at (2, 3)
        // three rows. A longer reach would leave the margin that digestOf provides.
        const IppiSize masks[] = {{3, 3}, {5, 5}, {4, 2}, {1, 4}};
        const IppiPoint anchors[] = {{1, 1}, {2, 3}, {3, 0}, {0, 2}};
        std::uint64_t h = 0;
        // There is no border type to vary, so this goes to digestOf directly and a failure shows
        // the ROI's size without the mask.
        for (int m = 0; m < 4; ++m)
            h = h * 31 + digestOf<T, T>(C, [=](const T* s, int ss, T* d, int ds, IppiSize roi) {
                int size = 0;
                if (IppStatus st = ippiFilterWienerGetBufferSize(roi, masks[m], C, &size))
                    return st;
                std::vector<Ipp8u> buffer(static_cast<std::size_t>(size));
                // One level per channel, so the single-channel rows use only 0.25, and the
                // extremes 1 and 0 come in with three channels. The filter takes a non-const
                // pointer, so the array is made afresh for each call.
                Ipp32f noise[4] = {0.25f, 1.0f, 0.0f, 0.5f};
                return fn(s, ss, d, ds, roi, masks[m], anchors[m], noise, buffer.data());
            });
        return h;
    };
}

TEST(IppiFilterDigests, Wiener)
{
    check({
        {"8u C1", wiener<Ipp8u, 1>(ippiFilterWiener_8u_C1R), 0xce2d1b8060e76f3dull},
        {"16s C1", wiener<Ipp16s, 1>(ippiFilterWiener_16s_C1R), 0x2cfc11783ab014d5ull},
        {"32f C1", wiener<Ipp32f, 1>(ippiFilterWiener_32f_C1R), 0x38a77fb3a16d3bbfull},
        {"8u C3", wiener<Ipp8u, 3>(ippiFilterWiener_8u_C3R), 0xf480ba834364d69aull},
        {"8u C4", wiener<Ipp8u, 4>(ippiFilterWiener_8u_C4R), 0xa7553fc6f226f30eull},
    });
}

TEST(IppiFilterDigests, AdaptiveThresholds)
{
    const std::vector<IppiSize> masks = {{5, 5}, {3, 3}, {4, 2}, {1, 1}, {7, 3}};
    const std::vector<int> borders = {ippBorderConst, ippBorderRepl};
    // The outer lambda builds a row's function. The inner one copies what it uses, since delta is
    // gone by the time check runs it.
    const auto box = [&](float delta) {
        return [=] {
            return digestOver<Ipp8u, Ipp8u>(1, masks, borders, [=](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, IppiSize mask, int border) {
                int size = 0;
                if (IppStatus st = ippiThresholdAdaptiveBoxGetBufferSize(roi, mask, ipp8u, 1, &size))
                    return st;
                std::vector<Ipp8u> buffer(static_cast<std::size_t>(size));
                // The result holds just the two levels 200 and 10, so the digest pins on which
                // side of its threshold each pixel falls, not the threshold itself.
                return ippiThresholdAdaptiveBox_8u_C1R(s, ss, d, ds, roi, mask, delta, 200, 10, IppiBorderType(border), 7, buffer.data());
            });
        };
    };
    const auto gauss = [&](float delta, float sigma) {
        return [=] {
            return digestOver<Ipp8u, Ipp8u>(1, masks, borders, [=](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, IppiSize mask, int border) {
                int specSize = 0, size = 0;
                if (IppStatus st = ippiThresholdAdaptiveGaussGetBufferSize(roi, mask, ipp8u, 1, &specSize, &size))
                    return st;
                std::vector<Ipp8u> spec(static_cast<std::size_t>(specSize)), buffer(static_cast<std::size_t>(size));
                auto* sp = reinterpret_cast<IppiThresholdAdaptiveSpec*>(spec.data());
                // The mask and sigma reach the filter only through this spec, so the
                // initialisation has to come first and use the mask and ROI that sized the
                // buffers.
                if (IppStatus st = ippiThresholdAdaptiveGaussInit(roi, mask, ipp8u, 1, sigma, sp))
                    return st;
                return ippiThresholdAdaptiveGauss_8u_C1R(s, ss, d, ds, roi, delta, 255, 0, IppiBorderType(border), 7, sp, buffer.data());
            });
        };
    };
    // The deltas cover zero, a fraction and a negative value for the box.
    check({
        {"box delta 0", box(0.0f), 0xf38b89d7534c211cull},
        {"box delta 2.5", box(2.5f), 0x41c5c7fa4cfeb930ull},
        {"box delta -1", box(-1.0f), 0x8a5b68bb000f8c80ull},
        {"gauss delta 0", gauss(0.0f, 0.0f), 0xe5f32a0737bca18ull},
        {"gauss delta 2 sigma 1.3", gauss(2.0f, 1.3f), 0x320dfcfe5ccf5104ull},
    });
}

} // namespace
