// The kit's morphology: every variant and operation against max/min loops
// over the element on padded planes (the pad stays untouched), odd, even and
// asymmetric elements, one-pixel images, both borders, and the masks, states
// and borders it refuses; reconstruction against dilate-and-clip repeated
// until stable, on random images, both norms and all three types.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using kitplane::Plane;

// V is the type in which dilate, erode and the five compound calls take the border value: T itself
// for one channel, a pointer to one value per channel for several. valueArg makes the matching
// argument. Because the members are typed function pointers, an entry point with another signature
// does not compile in a kit.
template <typename T, typename V>
struct Kit
{
    const char* name;
    int channels;
    IppStatus (*getSize)(IppiSize, IppiSize, int*, int*);
    IppStatus (*init)(IppiSize, const Ipp8u*, IppiSize, IppiMorphState*, Ipp8u*);
    IppStatus (*dilate)(const T*, int, T*, int, IppiSize, IppiBorderType, V, const IppiMorphState*, Ipp8u*);
    IppStatus (*erode)(const T*, int, T*, int, IppiSize, IppiBorderType, V, const IppiMorphState*, Ipp8u*);
    IppStatus (*advSize)(IppiSize, IppiSize, int*, int*);
    IppStatus (*advInit)(IppiSize, const Ipp8u*, IppiSize, IppiMorphAdvState*, Ipp8u*);
    // The index is the operation number that sweep and reference share: 0 open, 1 close, 2
    // gradient, 3 tophat, 4 blackhat. A change of order here must be made in KIT and in reference
    // as well, or results are compared with the wrong operation.
    IppStatus (*adv[5])(const T*, int, T*, int, IppiSize, IppiBorderType, V, const IppiMorphAdvState*, Ipp8u*);
};

// The suffix is pasted onto every function name and also becomes the kit's name. The initialiser
// is positional, so its order must follow the members of Kit: two functions of the same signature,
// such as dilate and erode, could be swapped without a compile error.
#define KIT(sfx, T, V, C)                                                                                                          \
    Kit<T, V>                                                                                                                      \
    {                                                                                                                              \
        #sfx, C, ippiMorphologyBorderGetSize_##sfx, ippiMorphologyBorderInit_##sfx, ippiDilateBorder_##sfx, ippiErodeBorder_##sfx, \
            ippiMorphAdvGetSize_##sfx, ippiMorphAdvInit_##sfx,                                                                     \
        {                                                                                                                          \
            ippiMorphOpenBorder_##sfx, ippiMorphCloseBorder_##sfx, ippiMorphGradientBorder_##sfx, ippiMorphTophatBorder_##sfx,     \
                ippiMorphBlackhatBorder_##sfx                                                                                      \
        }                                                                                                                          \
    }

// The bytes are row-major, size.width * size.height of them, and a non-zero byte puts its cell
// into the element.
struct Element
{
    IppiSize size;
    std::vector<Ipp8u> bytes;
};

// Every element needs at least one non-zero byte, since extreme has no value to give for an empty
// one. The pair covers a pixel and its neighbour one right and one down, so an implementation that
// mirrors the element gives another result.
const std::vector<Element> kElements = {
    {{3, 3}, std::vector<Ipp8u>(9, 1)},
    {{3, 3}, {0, 1, 0, 1, 1, 1, 0, 1, 0}},
    {{4, 2}, {1, 0, 0, 7, 0, 1, 1, 0}},      // even, values other than 1
    {{3, 3}, {0, 0, 0, 0, 1, 0, 0, 0, 1}},   // a pair: asymmetric
    {{1, 1}, {1}},
    {{5, 1}, {1, 1, 0, 1, 1}},
};
// Several images are smaller than the elements in one or both directions, so one element can reach
// past opposite edges at once, as the 5 x 1 element does on the 1 x 6 image.
const IppiSize kSizes[] = {{7, 5}, {1, 6}, {6, 1}, {1, 1}, {2, 3}};
const int kBorders[] = {ippBorderRepl, ippBorderConst};

// A plain image of one channel's values, row-major.
template <typename T>
using Flat = std::vector<T>;

// The order is row by row, which is what the index y * w + x in the reference loops relies on.
template <typename T>
Flat<T> channelOf(Plane<T>& p, int c)
{
    Flat<T> f;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            f.push_back(p.at(x, y, c));
    return f;
}

// The slow reference for one erosion or dilation: each output pixel is the smallest or largest
// value under the element's non-zero cells. It reads only s and writes only out, so no result
// feeds a later pixel.
template <typename T>
Flat<T> extreme(const Flat<T>& s, int w, int h, const Element& e, int border, T value, bool isMax)
{
    Flat<T> out(s.size());
    // The anchor is the middle cell, rounded towards the top left. A width of 3 gives 1; a width
    // of 4 also gives 1, so the 4 x 2 element covers x - 1 to x + 2 and, with ay = 0, rows y and y
    // + 1.
    const int ax = (e.size.width - 1) / 2, ay = (e.size.height - 1) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Marks whether best holds a real value yet. Starting the comparison from T{} instead
            // would make the minimum of positive pixels 0 and the maximum of negative ones 0.
            bool any = false;
            T best{};
            for (int j = 0; j < e.size.height; ++j)
                for (int i = 0; i < e.size.width; ++i) {
                    if (!e.bytes[size_t(j * e.size.width + i)])
                        continue;
                    // The same offsets serve dilation and erosion; the element is not mirrored for
                    // either. With the asymmetric pair this decides which neighbour is read.
                    int sx = x + i - ax, sy = y + j - ay;
                    T v;
                    // A position outside in either direction takes the border. For a constant
                    // border that is the given value; for a replicated one each coordinate is
                    // clamped on its own, so (-1, -1) reads pixel (0, 0) and (-1, 2) reads (0, 2).
                    if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                        v = s[size_t(sy * w + sx)];
                    else if (border == ippBorderConst)
                        v = value;
                    else
                        v = s[size_t(std::clamp(sy, 0, h - 1) * w + std::clamp(sx, 0, w - 1))];
                    if (!any || (isMax ? v > best : v < best))
                        best = v;
                    any = true;
                }
            out[size_t(y * w + x)] = best;
        }
    return out;
}

// Bytes saturate at 0, floats keep the sign. The clamp matters because the element is not mirrored
// between the two steps of an opening: along the diagonal of the pair, values 0, 5, 5 open to 5 at
// the first pixel, and its tophat 0 - 5 becomes 0, where wrapping would give 251.
template <typename T>
Flat<T> minus(const Flat<T>& a, const Flat<T>& b)
{
    Flat<T> out(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        out[i] = std::is_floating_point<T>::value ? T(a[i] - b[i]) : T(std::max(0, int(a[i]) - int(b[i])));
    return out;
}

// op: -2 erode, -1 dilate, 0 open, 1 close, 2 gradient, 3 tophat, 4 blackhat.
template <typename T>
Flat<T> reference(int op, const Flat<T>& s, int w, int h, const Element& e, int border, T value)
{
    // Each stage applies the border afresh to the image it is given. The second half of an open or
    // close therefore sees the border value around the intermediate image, not a result carried
    // over from a larger padded one.
    auto D = [&](const Flat<T>& f) { return extreme(f, w, h, e, border, value, true); };
    auto E = [&](const Flat<T>& f) { return extreme(f, w, h, e, border, value, false); };
    switch (op) {
    case -2: return E(s);
    case -1: return D(s);
    case 0: return D(E(s));
    case 1: return E(D(s));
    case 2: return minus(D(s), E(s));
    case 3: return minus(s, D(E(s)));
    default: return minus(E(D(s)), s);
    }
}

// Floats are multiples of 1/8 from -100 to 100. These and their differences are exact in a float,
// so results can be compared with equality and no tolerance.
template <typename T>
void fillRandom(Plane<T>& p, unsigned seed)
{
    std::mt19937 gen(seed);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < p.channels; ++c)
                p.at(x, y, c) = std::is_floating_point<T>::value ? T(std::uniform_int_distribution<int>(-800, 800)(gen) / 8.0)
                                                                 : T(std::uniform_int_distribution<int>(0, 255)(gen));
}

// The choice has to be made at compile time, since for either V the other return would not
// convert. The pointer form hands on the caller's array, which must outlive the call that uses it.
template <typename T, typename V>
V valueArg(const T* values)
{
    if constexpr (std::is_pointer<V>::value)
        return values;
    else
        return values[0];
}

// Runs all seven operations of one kit over every size, element and border. Each round sizes and
// initialises a fresh state, calls the operation once and compares channel by channel with
// reference.
template <typename T, typename V>
void sweep(const Kit<T, V>& kit)
{
    SCOPED_TRACE(kit.name);
    // One border value per channel. They all differ, so a call that used one channel's value for
    // another would show; one-channel kits use only the first.
    const T values[4] = {T(90), T(200), T(3), T(255)};
    for (IppiSize size : kSizes)
        for (const Element& e : kElements)
            for (int border : kBorders)
                for (int op = -2; op <= 4; ++op) {
                    const std::string where = std::to_string(size.width) + "x" + std::to_string(size.height) + " element "
                                              + std::to_string(e.size.width) + "x" + std::to_string(e.size.height) + " border "
                                              + std::to_string(border) + " op " + std::to_string(op);
                    Plane<T> src(size.width, size.height, kit.channels);
                    Plane<T> dst(size.width, size.height, kit.channels);
                    // The seed follows from the case, so a failure can be repeated with the same
                    // image. Elements of equal width share their images.
                    fillRandom(src, unsigned(size.width * 31 + e.size.width * 7 + border + op));
                    int specSize = 0, bufferSize = 0;
                    // Erode and dilate use the plain state; the operations from 0 up use the
                    // advanced one and index adv directly. The two kinds of state are sized and
                    // initialised by different functions.
                    const bool plain = op < 0;
                    ASSERT_EQ((plain ? kit.getSize : kit.advSize)(size, e.size, &specSize, &bufferSize), ippStsNoErr) << where;
                    Ipp8u* spec = ippsMalloc_8u(specSize);
                    // At least one byte is kept, because data() of an empty vector may be null.
                    std::vector<Ipp8u> buffer(size_t(std::max(bufferSize, 1)));
                    IppStatus st;
                    if (plain) {
                        auto* s = reinterpret_cast<IppiMorphState*>(spec);
                        // A failed initialisation must not leave the function here, as a fatal
                        // assertion would, because spec is freed by hand further down.
                        EXPECT_EQ(kit.init(size, e.bytes.data(), e.size, s, buffer.data()), ippStsNoErr);
                        st = (op == -1 ? kit.dilate : kit.erode)(src.data(), src.step, dst.data(), dst.step, size,
                                                                 IppiBorderType(border), valueArg<T, V>(values), s, buffer.data());
                    } else {
                        auto* s = reinterpret_cast<IppiMorphAdvState*>(spec);
                        EXPECT_EQ(kit.advInit(size, e.bytes.data(), e.size, s, buffer.data()), ippStsNoErr);
                        st = kit.adv[op](src.data(), src.step, dst.data(), dst.step, size, IppiBorderType(border),
                                         valueArg<T, V>(values), s, buffer.data());
                    }
                    // Freed before the status is asserted: a fatal assertion returns from sweep
                    // and would leak the state.
                    ippsFree(spec);
                    ASSERT_EQ(st, ippStsNoErr) << where;
                    // The reference is worked out per channel with that channel's border value, so
                    // mixing between channels shows as a mismatch.
                    for (int c = 0; c < kit.channels; ++c)
                        EXPECT_EQ(channelOf(dst, c), reference(op, channelOf(src, c), size.width, size.height, e, border, values[c]))
                            << where << " channel " << c;
                    EXPECT_TRUE(dst.padIntact()) << where;
                }
}

TEST(IppiMorphology, EveryVariantAndOperationAgainstTheReference)
{
    // One-channel kits name the pixel type as V; the kits of three and four channels name a
    // pointer, as their entry points take an array of border values.
    sweep(KIT(8u_C1R, Ipp8u, Ipp8u, 1));
    sweep(KIT(32f_C1R, Ipp32f, Ipp32f, 1));
    sweep(KIT(8u_C3R, Ipp8u, const Ipp8u*, 3));
    sweep(KIT(8u_C4R, Ipp8u, const Ipp8u*, 4));
}

TEST(IppiMorphology, RefusedMasksStatesAndBorders)
{
    const IppiSize roi{4, 4};
    int specSize = -1, bufferSize = -1;
    for (IppiSize bad : {IppiSize{0, 3}, IppiSize{3, 0}, IppiSize{-1, 1}}) {
        EXPECT_EQ(ippiMorphologyBorderGetSize_8u_C1R(roi, bad, &specSize, &bufferSize), ippStsMaskSizeErr);
        EXPECT_EQ(ippiMorphAdvGetSize_32f_C1R(roi, bad, &specSize, &bufferSize), ippStsMaskSizeErr);
    }
    EXPECT_EQ(ippiMorphologyBorderGetSize_8u_C1R({0, 4}, {3, 3}, &specSize, &bufferSize), ippStsSizeErr);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // text begins with the status's own name and a colon.
    EXPECT_EQ(std::string(ippGetStatusString(ippStsZeroMaskValuesErr)).rfind("ippStsZeroMaskValuesErr: ", 0), 0u);

    ASSERT_EQ(ippiMorphologyBorderGetSize_8u_C1R(roi, {3, 3}, &specSize, &bufferSize), ippStsNoErr);
    // The state starts as zero bytes. The initialisation with an empty mask is refused below, and
    // the dilation after it must still find no valid state there.
    std::vector<Ipp8u> specBytes(size_t(specSize) + 64, 0);
    std::vector<Ipp8u> buffer(static_cast<size_t>(bufferSize));
    auto* spec = reinterpret_cast<IppiMorphState*>(specBytes.data());
    const std::vector<Ipp8u> zeros(9, 0), ones(9, 1);
    EXPECT_EQ(ippiMorphologyBorderInit_8u_C1R(roi, zeros.data(), {3, 3}, spec, buffer.data()), ippStsZeroMaskValuesErr);

    Plane<Ipp8u> src(4, 4, 1), dst(4, 4, 1);
    Plane<Ipp32f> srcF(4, 4, 1), dstF(4, 4, 1);
    // Never initialised, then initialised for bytes but used for floats or
    // as the other kind of state.
    EXPECT_EQ(ippiDilateBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, roi, ippBorderRepl, 0, spec, buffer.data()),
              ippStsContextMatchErr);
    ASSERT_EQ(ippiMorphologyBorderInit_8u_C1R(roi, ones.data(), {3, 3}, spec, buffer.data()), ippStsNoErr);
    EXPECT_EQ(ippiDilateBorder_32f_C1R(srcF.data(), srcF.step, dstF.data(), dstF.step, roi, ippBorderRepl, 0, spec, buffer.data()),
              ippStsContextMatchErr);
    EXPECT_EQ(ippiMorphOpenBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, roi, ippBorderRepl, 0,
                                         reinterpret_cast<IppiMorphAdvState*>(spec), buffer.data()),
              ippStsContextMatchErr);
    EXPECT_EQ(ippiErodeBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, roi, ippBorderRepl, 0, nullptr, buffer.data()),
              ippStsNullPtrErr);
    // The state was made for 4 x 4, and a region 5 pixels wide exceeds it.
    EXPECT_EQ(ippiErodeBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, {5, 4}, ippBorderRepl, 0, spec, buffer.data()),
              ippStsSizeErr);
    // The copy includes the pad bytes, so the comparison after the loop shows a write anywhere in
    // the destination by the refused calls.
    const std::vector<unsigned char> before = dst.bytes;
    for (int border : {int(ippBorderMirror), int(ippBorderMirrorR), ippBorderRepl | ippBorderInMemTop, ippBorderConst | ippBorderInMemBottom, 9})
        EXPECT_EQ(ippiErodeBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, roi, IppiBorderType(border), 0, spec, buffer.data()),
                  ippStsBorderErr)
            << border;
    EXPECT_EQ(dst.bytes, before);
}

// Steps are in bytes: 8 for two 32-bit pixels, 2 for two bytes. -5 becomes 0 and 300 becomes 255,
// where plain truncation would give 251 and 44.
TEST(IppiConvert, Int32ToBytesSaturates)
{
    const Ipp32s src[4] = {-5, 0, 1, 300};
    Ipp8u dst[4] = {9, 9, 9, 9};
    ASSERT_EQ(ippiConvert_32s8u_C1R(src, 8, dst, 2, {2, 2}), ippStsNoErr);
    EXPECT_EQ(std::vector<int>(dst, dst + 4), (std::vector<int>{0, 0, 1, 255}));
}

// ---- reconstruction ----

template <typename T, typename F>
struct Rec
{
    // Handed to the buffer size query, so it must describe T; nothing ties the two together at
    // compile time.
    IppDataType type;
    // The first image is the mask, which is only read; the second is the marker, which is changed
    // in place. F is the buffer's element type: bytes for both integer types, floats for floats.
    IppStatus (*dilate)(const T*, int, T*, int, IppiSize, F*, IppiNorm);
    IppStatus (*erode)(const T*, int, T*, int, IppiSize, F*, IppiNorm);
};

// Geodesic steps of one neighbourhood, clipped to the mask, until stable.
template <typename T>
Flat<T> naiveReconstruct(const Flat<T>& mask, Flat<T> marker, int w, int h, bool dilate, IppiNorm norm)
{
    // The marker is clipped before it spreads. Without this a marker of 5 over a mask of 3 would
    // pass its 5 on to neighbours whose mask allows it.
    for (size_t i = 0; i < marker.size(); ++i)
        marker[i] = dilate ? std::min(marker[i], mask[i]) : std::max(marker[i], mask[i]);
    // Each pass reads marker and writes next, so values travel one pixel per pass whatever the
    // scan order. Dilation of marker 5 0 0 under mask 5 2 5 gives 5 2 0, then 5 2 2, then no
    // change. It ends because values move one way only and the mask bounds them.
    for (bool changed = true; changed;) {
        changed = false;
        Flat<T> next = marker;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                T v = marker[size_t(y * w + x)];
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // The L1 norm leaves four neighbours, the other norm all eight. Neighbours
                        // outside the image are skipped, so no border value can enter.
                        if ((norm == ippiNormL1 && dx != 0 && dy != 0) || x + dx < 0 || y + dy < 0 || x + dx >= w || y + dy >= h)
                            continue;
                        const T q = marker[size_t((y + dy) * w + x + dx)];
                        v = dilate ? std::max(v, q) : std::min(v, q);
                    }
                const T m = mask[size_t(y * w + x)];
                v = dilate ? std::min(v, m) : std::max(v, m);
                if (v != next[size_t(y * w + x)]) {
                    next[size_t(y * w + x)] = v;
                    changed = true;
                }
            }
        marker = next;
    }
    return marker;
}

// levels is inclusive. For 16-bit pixels the factor 257 spreads the values over the range: level
// 200 becomes 51400, past what one byte can hold.
template <typename T>
void fillLevels(Plane<T>& p, std::mt19937& gen, int levels)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.at(x, y, 0) = T(std::uniform_int_distribution<int>(0, levels)(gen) * (std::is_same<T, Ipp16u>::value ? 257 : 1));
}

template <typename T, typename F>
void reconstructSweep(const Rec<T, F>& rec)
{
    // One generator runs through all cases, so the images of a case depend on those before it.
    // Adding or removing a case changes the data of the later ones.
    std::mt19937 gen(11);
    for (IppiSize size : {IppiSize{9, 7}, IppiSize{1, 5}, IppiSize{6, 1}, IppiSize{1, 1}, IppiSize{23, 17}})
        for (IppiNorm norm : {ippiNormInf, ippiNormL1})
            for (bool dilate : {true, false})
                for (int trial = 0; trial < 4; ++trial) {
                    const std::string where = std::to_string(size.width) + "x" + std::to_string(size.height) + " norm "
                                              + std::to_string(norm) + (dilate ? " dilate" : " erode") + " trial " + std::to_string(trial);
                    Plane<T> mask(size.width, size.height, 1), marker(size.width, size.height, 1);
                    // The first two trials use the levels 0 to 3, which give many ties and flat
                    // areas; the last two use 0 to 200.
                    fillLevels(mask, gen, trial < 2 ? 3 : 200);
                    fillLevels(marker, gen, trial < 2 ? 3 : 200);
                    // The expected image must be computed before the call, which overwrites the
                    // marker.
                    const Flat<T> want = naiveReconstruct(channelOf(mask, 0), channelOf(marker, 0), size.width, size.height, dilate, norm);
                    int bytes = 0;
                    ASSERT_EQ(ippiMorphReconstructGetBufferSize(size, rec.type, 1, &bytes), ippStsNoErr);
                    // A vector of F gives the alignment that F needs. The division rounds down, so
                    // the extra element covers the rest: 10 bytes of floats give 10 / 4 + 1 = 3
                    // elements. It also keeps the vector from being empty.
                    std::vector<F> buffer(size_t(bytes) / sizeof(F) + 1);
                    ASSERT_EQ((dilate ? rec.dilate : rec.erode)(mask.data(), mask.step, marker.data(), marker.step, size, buffer.data(), norm),
                              ippStsNoErr)
                        << where;
                    EXPECT_EQ(channelOf(marker, 0), want) << where;
                    EXPECT_TRUE(marker.padIntact()) << where;
                    EXPECT_TRUE(mask.padIntact()) << where;
                }
}

TEST(IppiMorphReconstruct, AgainstIterationUntilStable)
{
    reconstructSweep(Rec<Ipp8u, Ipp8u>{ipp8u, ippiMorphReconstructDilate_8u_C1IR, ippiMorphReconstructErode_8u_C1IR});
    reconstructSweep(Rec<Ipp16u, Ipp8u>{ipp16u, ippiMorphReconstructDilate_16u_C1IR, ippiMorphReconstructErode_16u_C1IR});
    reconstructSweep(Rec<Ipp32f, Ipp32f>{ipp32f, ippiMorphReconstructDilate_32f_C1IR, ippiMorphReconstructErode_32f_C1IR});
}

TEST(IppiMorphReconstruct, RefusedArguments)
{
    int bytes = 0;
    EXPECT_EQ(ippiMorphReconstructGetBufferSize({0, 3}, ipp8u, 1, &bytes), ippStsSizeErr);
    EXPECT_EQ(ippiMorphReconstructGetBufferSize({3, 3}, ipp8u, 3, &bytes), ippStsBadArgErr);
    EXPECT_EQ(ippiMorphReconstructGetBufferSize({3, 3}, ipp16s, 1, &bytes), ippStsBadArgErr);
    // Its queue would not fit an int.
    EXPECT_EQ(ippiMorphReconstructGetBufferSize({65536, 65536}, ipp8u, 1, &bytes), ippStsSizeErr);
    // No query above was accepted, so the starting 0 shows that none of them stored a size.
    EXPECT_EQ(bytes, 0);
    Ipp8u a[4] = {}, b[4] = {}, buf[256] = {};
    EXPECT_EQ(ippiMorphReconstructDilate_8u_C1IR(a, 2, b, 2, {2, 2}, nullptr, ippiNormInf), ippStsNullPtrErr);
    // A row of two bytes needs a step of at least 2.
    EXPECT_EQ(ippiMorphReconstructDilate_8u_C1IR(a, 1, b, 2, {2, 2}, buf, ippiNormInf), ippStsStepErr);
    EXPECT_EQ(ippiMorphReconstructErode_8u_C1IR(a, 2, b, 2, {2, 2}, buf, IppiNorm(2)), ippStsBadArgErr);
}

} // namespace
