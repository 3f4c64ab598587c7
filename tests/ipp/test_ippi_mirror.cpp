// The mirror family against the rule written out per pixel, copying and in
// place, on padded rows of odd sizes, for every entry point and axis; every
// width from 1 to 67 meets each vector length, tail and middle of a row.
#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Where pixel (x, y) of the result comes from.
void sourceOf(IppiAxis axis, int w, int h, int x, int y, int& sx, int& sy)
{
    sx = axis == ippAxsHorizontal ? x : w - 1 - x;
    sy = axis == ippAxsVertical ? y : h - 1 - y;
}

// One entry point pair of a pixel of Bytes bytes, taken as raw bytes.
struct Entry
{
    const char* name;
    int pixelBytes;
    std::function<IppStatus(const Ipp8u*, int, Ipp8u*, int, IppiSize, IppiAxis)> copy;
    std::function<IppStatus(Ipp8u*, int, IppiSize, IppiAxis)> inPlace;
};

template <typename T, typename Copy, typename InPlace>
Entry entry(const char* name, int channels, Copy copy, InPlace inPlace)
{
    return Entry{name, channels * int(sizeof(T)),
                 [copy](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r, IppiAxis a) {
                     return copy(reinterpret_cast<const T*>(s), ss, reinterpret_cast<T*>(d), ds, r, a);
                 },
                 [inPlace](Ipp8u* p, int ps, IppiSize r, IppiAxis a) { return inPlace(reinterpret_cast<T*>(p), ps, r, a); }};
}

std::vector<Entry> entries()
{
    return {
        entry<Ipp8u>("8u_C1", 1, ippiMirror_8u_C1R, ippiMirror_8u_C1IR),
        entry<Ipp8u>("8u_C3", 3, ippiMirror_8u_C3R, ippiMirror_8u_C3IR),
        entry<Ipp8u>("8u_C4", 4, ippiMirror_8u_C4R, ippiMirror_8u_C4IR),
        entry<Ipp16u>("16u_C1", 1, ippiMirror_16u_C1R, ippiMirror_16u_C1IR),
        entry<Ipp16s>("16s_C1", 1, ippiMirror_16s_C1R, ippiMirror_16s_C1IR),
        entry<Ipp32s>("32s_C1", 1, ippiMirror_32s_C1R, ippiMirror_32s_C1IR),
        entry<Ipp32f>("32f_C1", 1, ippiMirror_32f_C1R, ippiMirror_32f_C1IR),
    };
}

const IppiAxis kAxes[] = {ippAxsHorizontal, ippAxsVertical, ippAxsBoth};
// The rows of odd sizes, then every width from 1 to 67 with an odd and an
// even height (the middle row of an odd height is reversed on its own).
std::vector<IppiSize> sizes()
{
    std::vector<IppiSize> all = {{7, 5}, {1, 4}, {6, 1}, {33, 8}};
    for (int w = 1; w <= 67; ++w) {
        all.push_back({w, 3});
        all.push_back({w, 2});
    }
    return all;
}

} // namespace

TEST(Mirror, EveryEntryPointAndAxisFollowsThePixelRuleCopyingAndInPlace)
{
    std::mt19937 rng(122);
    for (const Entry& e : entries())
        for (IppiAxis axis : kAxes)
            for (IppiSize size : sizes()) {
                SCOPED_TRACE(std::string(e.name) + " axis " + std::to_string(int(axis)) + " "
                             + std::to_string(size.width) + "x" + std::to_string(size.height));
                const int rowBytes = size.width * e.pixelBytes, step = rowBytes + 5;
                std::vector<Ipp8u> src(size_t(step) * size.height);
                for (Ipp8u& b : src)
                    b = Ipp8u(rng());
                std::vector<Ipp8u> expected(src.size(), 0xA5);
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x) {
                        int sx, sy;
                        sourceOf(axis, size.width, size.height, x, y, sx, sy);
                        std::memcpy(&expected[size_t(y) * step + size_t(x) * e.pixelBytes],
                                    &src[size_t(sy) * step + size_t(sx) * e.pixelBytes], size_t(e.pixelBytes));
                    }
                std::vector<Ipp8u> copied(src.size(), 0xA5);
                ASSERT_EQ(e.copy(src.data(), step, copied.data(), step, size, axis), ippStsNoErr);
                EXPECT_EQ(copied, expected) << "copy (padding stays 0xA5)";
                std::vector<Ipp8u> inPlace = src;
                ASSERT_EQ(e.inPlace(inPlace.data(), step, size, axis), ippStsNoErr);
                for (int y = 0; y < size.height; ++y)
                    EXPECT_EQ(std::memcmp(&inPlace[size_t(y) * step], &expected[size_t(y) * step], size_t(rowBytes)), 0)
                        << "in place, row " << y;
            }
}

TEST(Mirror, BadArgumentsWriteNothing)
{
    for (const Entry& e : entries()) {
        SCOPED_TRACE(e.name);
        const int step = 4 * e.pixelBytes;
        std::vector<Ipp8u> src(size_t(step) * 3, 1), dst(src.size(), 0xA5);
        // 3 is the one value the axis type holds that names no axis.
        EXPECT_EQ(e.copy(src.data(), step, dst.data(), step, {4, 3}, IppiAxis(3)), ippStsMirrorFlipErr);
        EXPECT_EQ(e.inPlace(dst.data(), step, {4, 3}, IppiAxis(3)), ippStsMirrorFlipErr);
        EXPECT_EQ(e.copy(nullptr, step, dst.data(), step, {4, 3}, ippAxsBoth), ippStsNullPtrErr);
        EXPECT_EQ(e.inPlace(dst.data(), step, {0, 3}, ippAxsBoth), ippStsSizeErr);
        EXPECT_EQ(e.copy(src.data(), step - 1, dst.data(), step, {4, 3}, ippAxsBoth), ippStsStepErr);
        // One buffer as source and destination under two steps: the views' rows differ.
        EXPECT_EQ(e.copy(dst.data(), step + e.pixelBytes, dst.data(), step, {3, 2}, ippAxsBoth), ippStsStepErr);
        EXPECT_EQ(dst, std::vector<Ipp8u>(src.size(), 0xA5));
    }
}
