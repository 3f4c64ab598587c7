// The data-exchange families against their rules written per pixel: plain
// and masked copies, constant and replicated borders, transposes, for every
// entry point on padded rows, and the size errors of the borders.
#include "kitFill.h"
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using kitplane::Plane;

namespace {

// Every entry point seen through bytes: a pixel of pixelBytes.
struct Bytes
{
    // Members are initialised in declaration order and data's size is computed from step, so step
    // has to stay declared before data. Steps are in bytes and include the pad: 13 pixels of 2
    // bytes with the default pad of 7 give a step of 33.
    int width, height, pixelBytes, step;
    std::vector<Ipp8u> data;
    Bytes(int w, int h, int pixel, Ipp8u fill, int pad = 7)
        : width(w), height(h), pixelBytes(pixel), step(w * pixel + pad), data(size_t(step) * h, fill)
    {
    }
    // There is no range check, and the tests rely on that: x equal to width is the address of row
    // y's first pad byte, which they read to see whether a row was overrun.
    Ipp8u* at(int x, int y) { return data.data() + size_t(y) * step + size_t(x) * pixelBytes; }
    IppiSize roi() const { return {width, height}; }
};

// The loop covers the pad as well and replaces the constructor's fill, so a source's pad is noise
// too. A copy that runs past the end of a row then carries noise into the destination's constant
// pad, where it shows.
Bytes noise(int w, int h, int pixel, std::uint32_t seed)
{
    Bytes b(w, h, pixel, 0xA5);
    for (size_t i = 0; i < b.data.size(); ++i)
        b.data[i] = Ipp8u(kitfill::mix(seed * 977u + std::uint32_t(i)));
    return b;
}

typedef std::function<IppStatus(const void*, int, void*, int, IppiSize)> Copy;
typedef std::function<IppStatus(const void*, int, void*, int, IppiSize, const Ipp8u*, int)> MaskedCopy;

// T has to be named by the caller, since the void pointers of the erased signature carry no pixel
// type; F is deduced. The entry is captured by value, so the returned Copy stays valid after this
// call ends.
template <typename T, typename F>
Copy plain(F f)
{
    return [f](const void* s, int ss, void* d, int ds, IppiSize r) { return f(static_cast<const T*>(s), ss, static_cast<T*>(d), ds, r); };
}

template <typename T, typename F>
MaskedCopy masked(F f)
{
    return [f](const void* s, int ss, void* d, int ds, IppiSize r, const Ipp8u* m, int ms) {
        return f(static_cast<const T*>(s), ss, static_cast<T*>(d), ds, r, m, ms);
    };
}

} // namespace

TEST(DataExchange, CopiesOfTheOneChannelTypesCopyEveryPixelAndNoPad)
{
    const struct
    {
        const char* name;
        int pixelBytes;
        Copy copy;
    } rows[] = {
        {"16s_C1", 2, plain<Ipp16s>(ippiCopy_16s_C1R)},
        {"32s_C1", 4, plain<Ipp32s>(ippiCopy_32s_C1R)},
        {"32f_C1", 4, plain<Ipp32f>(ippiCopy_32f_C1R)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The destination starts as a constant, so the checks can tell written bytes from
        // untouched ones. Rows are compared one by one, because the two pads are meant to differ:
        // noise in the source, 0xA5 in the destination.
        Bytes src = noise(13, 5, row.pixelBytes, 3), dst(13, 5, row.pixelBytes, 0xA5);
        ASSERT_EQ(row.copy(src.data.data(), src.step, dst.data.data(), dst.step, src.roi()), ippStsNoErr);
        for (int y = 0; y < 5; ++y) {
            EXPECT_EQ(std::memcmp(src.at(0, y), dst.at(0, y), size_t(13 * row.pixelBytes)), 0);
            EXPECT_EQ(*(dst.at(13, y)), 0xA5);
        }
    }
}

TEST(DataExchange, MaskedCopiesWriteWhereTheMaskIsSetAndLeaveTheRest)
{
    const struct
    {
        const char* name;
        int pixelBytes;
        MaskedCopy copy;
    } rows[] = {
        {"8u_C1", 1, masked<Ipp8u>(ippiCopy_8u_C1MR)},   {"16u_C1", 2, masked<Ipp16u>(ippiCopy_16u_C1MR)},
        {"16s_C1", 2, masked<Ipp16s>(ippiCopy_16s_C1MR)}, {"32s_C1", 4, masked<Ipp32s>(ippiCopy_32s_C1MR)},
        {"32f_C1", 4, masked<Ipp32f>(ippiCopy_32f_C1MR)}, {"8u_C3", 3, masked<Ipp8u>(ippiCopy_8u_C3MR)},
        {"8u_C4", 4, masked<Ipp8u>(ippiCopy_8u_C4MR)},
    };
    // Widths short of one 64-pixel block, one block, and blocks with a
    // remainder; one row leaves a whole block unset.
    const int widths[] = {17, 64, 150};
    for (const auto& row : rows)
        for (int w : widths) {
            SCOPED_TRACE(std::string(row.name) + " width " + std::to_string(w));
            const int h = 6;
            // The mask has one byte per pixel, whatever the channel count, and a pad of 3. Its
            // step is w + 3 and differs from both image steps, so an entry that walked the mask
            // with an image step would read wrong bytes.
            Bytes src = noise(w, h, row.pixelBytes, 9), dst(w, h, row.pixelBytes, 0x3C), mask(w, h, 1, 0, 3);
            // The pattern moves with the row: row 0 sets columns 0, 3, 6 and row 1 sets 1, 4, 7.
            // In row 4 columns 64 to 127 stay clear, a whole unset block at width 150. Set bytes
            // hold 1 + x, at most 150, so they fit a byte and are non-zero without being 255.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    *mask.at(x, y) = (x + 2 * y) % 3 == 0 && (y != 4 || x < 64 || x >= 128) ? Ipp8u(1 + x) : 0;
            ASSERT_EQ(row.copy(src.data.data(), src.step, dst.data.data(), dst.step, src.roi(), mask.data.data(), mask.step), ippStsNoErr);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                    // Where the mask is zero, all bytes of the pixel must still hold the fill, so
                    // a write to a single channel of an unset pixel is caught as well.
                    if (*mask.at(x, y))
                        EXPECT_EQ(std::memcmp(src.at(x, y), dst.at(x, y), size_t(row.pixelBytes)), 0);
                    else
                        EXPECT_EQ(std::count(dst.at(x, y), dst.at(x, y) + row.pixelBytes, 0x3C), row.pixelBytes);
                }
            // A null mask is reported as a null pointer. In the next call a mask step of w - 1
            // cannot hold a row of w mask bytes, so it is a step error.
            EXPECT_EQ(row.copy(src.data.data(), src.step, dst.data.data(), dst.step, src.roi(), nullptr, mask.step), ippStsNullPtrErr);
            EXPECT_EQ(row.copy(src.data.data(), src.step, dst.data.data(), dst.step, src.roi(), mask.data.data(), w - 1), ippStsStepErr);
            // Nothing past a row's last pixel is written.
            for (int y = 0; y < h; ++y)
                EXPECT_EQ(*dst.at(w, y), 0x3C);
        }
}

namespace {

// Arguments are source, step, source size, destination, step, destination size, top margin, left
// margin. The border value is left out because replicating entries take none; the constant
// wrappers below supply a zero themselves.
typedef std::function<IppStatus(const void*, int, IppiSize, void*, int, IppiSize, int, int)> Border;

struct BorderEntry
{
    const char* name;
    int pixelBytes;
    bool replicate;
    Border border;
};

// For entries that take the border value as a plain T. The value is zero, so a margin pixel is
// expected to be zero bytes, which holds for Ipp32f as well because 0.0f has no bit set.
template <typename T, typename F>
BorderEntry constBorder(const char* name, int channels, F f)
{
    return {name, channels * int(sizeof(T)), false, [f](const void* s, int ss, IppiSize sr, void* d, int ds, IppiSize dr, int t, int l) {
                T value{};
                return f(static_cast<const T*>(s), ss, sr, static_cast<T*>(d), ds, dr, t, l, value);
            }};
}

template <typename F>
BorderEntry constBorderN(const char* name, int channels, F f)
{
    return {name, channels, false, [f](const void* s, int ss, IppiSize sr, void* d, int ds, IppiSize dr, int t, int l) {
                const Ipp8u value[4] = {0, 0, 0, 0};
                return f(static_cast<const Ipp8u*>(s), ss, sr, static_cast<Ipp8u*>(d), ds, dr, t, l, value);
            }};
}

template <typename T, typename F>
BorderEntry replicateBorder(const char* name, int channels, F f)
{
    return {name, channels * int(sizeof(T)), true, [f](const void* s, int ss, IppiSize sr, void* d, int ds, IppiSize dr, int t, int l) {
                return f(static_cast<const T*>(s), ss, sr, static_cast<T*>(d), ds, dr, t, l);
            }};
}

} // namespace

TEST(DataExchange, BordersPlaceTheSourceAndFillOrRepeatTheMargin)
{
    const BorderEntry rows[] = {
        constBorder<Ipp8u>("const 8u_C1", 1, ippiCopyConstBorder_8u_C1R),
        constBorder<Ipp16u>("const 16u_C1", 1, ippiCopyConstBorder_16u_C1R),
        constBorder<Ipp16s>("const 16s_C1", 1, ippiCopyConstBorder_16s_C1R),
        constBorder<Ipp32s>("const 32s_C1", 1, ippiCopyConstBorder_32s_C1R),
        constBorder<Ipp32f>("const 32f_C1", 1, ippiCopyConstBorder_32f_C1R),
        constBorderN("const 8u_C3", 3, ippiCopyConstBorder_8u_C3R),
        constBorderN("const 8u_C4", 4, ippiCopyConstBorder_8u_C4R),
        replicateBorder<Ipp8u>("replicate 8u_C1", 1, ippiCopyReplicateBorder_8u_C1R),
        replicateBorder<Ipp16u>("replicate 16u_C1", 1, ippiCopyReplicateBorder_16u_C1R),
        replicateBorder<Ipp16s>("replicate 16s_C1", 1, ippiCopyReplicateBorder_16s_C1R),
        replicateBorder<Ipp32s>("replicate 32s_C1", 1, ippiCopyReplicateBorder_32s_C1R),
        replicateBorder<Ipp32f>("replicate 32f_C1", 1, ippiCopyReplicateBorder_32f_C1R),
        replicateBorder<Ipp8u>("replicate 8u_C3", 3, ippiCopyReplicateBorder_8u_C3R),
        replicateBorder<Ipp8u>("replicate 8u_C4", 4, ippiCopyReplicateBorder_8u_C4R),
    };
    // Right and bottom are not passed to the entries; they follow from the destination size. The
    // all-zero set must act as a plain copy, and the other two each leave one side without a
    // margin.
    const struct
    {
        int top, left, bottom, right;
    } margins[] = {{1, 2, 0, 3}, {0, 0, 0, 0}, {3, 0, 2, 1}};
    for (const BorderEntry& row : rows)
        for (const auto& m : margins) {
            SCOPED_TRACE(std::string(row.name) + " top " + std::to_string(m.top) + " left " + std::to_string(m.left));
            const int w = 6, h = 4, dw = w + m.left + m.right, dh = h + m.top + m.bottom;
            Bytes src = noise(w, h, row.pixelBytes, 5), dst(dw, dh, row.pixelBytes, 0xA5);
            ASSERT_EQ(row.border(src.data.data(), src.step, src.roi(), dst.data.data(), dst.step, dst.roi(), m.top, m.left), ippStsNoErr);
            for (int y = 0; y < dh; ++y)
                for (int x = 0; x < dw; ++x) {
                    const int sx = x - m.left, sy = y - m.top;
                    const bool inside = sx >= 0 && sy >= 0 && sx < w && sy < h;
                    const Ipp8u* got = dst.at(x, y);
                    // Clamping leaves an inside coordinate as it is, so one branch checks both the
                    // copied pixels and the replicated margin. With a left margin of 2, x = 0
                    // gives sx = -2 and reads column 0, while x = 10 gives sx = 8 and reads column
                    // 5.
                    if (inside || row.replicate) {
                        const Ipp8u* want = src.at(std::min(std::max(sx, 0), w - 1), std::min(std::max(sy, 0), h - 1));
                        EXPECT_EQ(std::memcmp(got, want, size_t(row.pixelBytes)), 0) << x << "," << y;
                    } else {
                        EXPECT_EQ(std::count(got, got + row.pixelBytes, 0), row.pixelBytes) << x << "," << y;
                    }
                }
            EXPECT_EQ(*dst.at(dw, dh - 1), 0xA5);
        }
    // A constant of unequal bytes fills every margin pixel whole.
    {
        const Ipp8u rgb[3] = {1, 2, 3};
        const Ipp16u word = 0x1234;
        const float half = 1.5f;
        // Zero constants cannot show a value repeated with its bytes in the wrong order, so here
        // value points at the exact bytes a margin pixel must hold. The lambdas capture the
        // constants by reference, and the constants outlive the loop below.
        const struct
        {
            const char* name;
            int pixelBytes;
            const void* value;
            std::function<IppStatus(const Bytes&, Bytes&)> run;
        } valued[] = {
            {"8u_C3", 3, rgb,
             [&](const Bytes& s, Bytes& d) {
                 return ippiCopyConstBorder_8u_C3R(s.data.data(), s.step, s.roi(), d.data.data(), d.step, d.roi(), 1, 2, rgb);
             }},
            {"16u_C1", 2, &word,
             [&](const Bytes& s, Bytes& d) {
                 return ippiCopyConstBorder_16u_C1R(reinterpret_cast<const Ipp16u*>(s.data.data()), s.step, s.roi(),
                                                    reinterpret_cast<Ipp16u*>(d.data.data()), d.step, d.roi(), 1, 2, word);
             }},
            {"32f_C1", 4, &half,
             [&](const Bytes& s, Bytes& d) {
                 return ippiCopyConstBorder_32f_C1R(reinterpret_cast<const Ipp32f*>(s.data.data()), s.step, s.roi(),
                                                    reinterpret_cast<Ipp32f*>(d.data.data()), d.step, d.roi(), 1, 2, half);
             }},
        };
        for (const auto& v : valued) {
            SCOPED_TRACE(std::string("valued ") + v.name);
            const Bytes src = noise(5, 3, v.pixelBytes, 6);
            // Left 2, source 5 and right 11 make 18 columns; top 1, source 3 and bottom 2 make 6
            // rows. The source therefore occupies columns 2 to 6 and rows 1 to 3.
            Bytes dst(5 + 2 + 11, 3 + 1 + 2, v.pixelBytes, 0xA5, 8);
            ASSERT_EQ(v.run(src, dst), ippStsNoErr);
            for (int y = 0; y < dst.height; ++y)
                for (int x = 0; x < dst.width; ++x) {
                    const bool inside = x >= 2 && x < 7 && y >= 1 && y < 4;
                    const Ipp8u* want = inside ? const_cast<Bytes&>(src).at(x - 2, y - 1) : static_cast<const Ipp8u*>(v.value);
                    EXPECT_EQ(std::memcmp(dst.at(x, y), want, size_t(v.pixelBytes)), 0) << x << "," << y;
                }
        }
    }
    // The destination must hold the source at (left, top); widths are not negative.
    for (const BorderEntry& row : rows) {
        SCOPED_TRACE(row.name);
        // The destination leaves 8 - 6 = 2 spare columns and 5 - 4 = 1 spare row. Top 2 would need
        // 6 rows and left 3 would need 9 columns, so both are refused, as is a negative top.
        Bytes src = noise(6, 4, row.pixelBytes, 5), dst(8, 5, row.pixelBytes, 0xA5);
        EXPECT_EQ(row.border(src.data.data(), src.step, src.roi(), dst.data.data(), dst.step, dst.roi(), 2, 0), ippStsSizeErr);
        EXPECT_EQ(row.border(src.data.data(), src.step, src.roi(), dst.data.data(), dst.step, dst.roi(), 0, 3), ippStsSizeErr);
        EXPECT_EQ(row.border(src.data.data(), src.step, src.roi(), dst.data.data(), dst.step, dst.roi(), -1, 0), ippStsSizeErr);
        EXPECT_EQ(std::count(dst.data.begin(), dst.data.end(), 0xA5), long(dst.data.size()));
    }
}

TEST(DataExchange, TransposesSwapRowsAndColumnsOfEveryLayout)
{
    const struct
    {
        const char* name;
        int pixelBytes;
        Copy transpose;
    } rows[] = {
        {"8u_C1", 1, plain<Ipp8u>(ippiTranspose_8u_C1R)},   {"16u_C1", 2, plain<Ipp16u>(ippiTranspose_16u_C1R)},
        {"16s_C1", 2, plain<Ipp16s>(ippiTranspose_16s_C1R)}, {"32s_C1", 4, plain<Ipp32s>(ippiTranspose_32s_C1R)},
        {"32f_C1", 4, plain<Ipp32f>(ippiTranspose_32f_C1R)}, {"8u_C3", 3, plain<Ipp8u>(ippiTranspose_8u_C3R)},
        {"8u_C4", 4, plain<Ipp8u>(ippiTranspose_8u_C4R)},
    };
    // Sizes below, at and past whole 8 x 8 blocks, and past a 128 x 128 tile.
    const IppiSize sizes[] = {{7, 3}, {1, 5}, {16, 16}, {19, 37}, {40, 9}, {8, 24}, {150, 133}};
    for (const auto& row : rows)
        for (IppiSize size : sizes) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(size.width) + "x" + std::to_string(size.height));
            // The destination is built with width and height exchanged, while the size handed to
            // the entry is the source's. Pixel (x, y) is then looked for at (y, x) as a whole: the
            // bytes inside a pixel keep their order.
            Bytes src = noise(size.width, size.height, row.pixelBytes, 11), dst(size.height, size.width, row.pixelBytes, 0xA5);
            ASSERT_EQ(row.transpose(src.data.data(), src.step, dst.data.data(), dst.step, size), ippStsNoErr);
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    EXPECT_EQ(std::memcmp(dst.at(y, x), src.at(x, y), size_t(row.pixelBytes)), 0) << x << "," << y;
            EXPECT_EQ(*dst.at(size.height, 0), 0xA5);
            // The destination's step holds a row of the turned image.
            EXPECT_EQ(row.transpose(src.data.data(), src.step, dst.data.data(), size.height * row.pixelBytes - 1, size), ippStsStepErr);
        }
}
