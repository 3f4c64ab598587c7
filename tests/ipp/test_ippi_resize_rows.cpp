// The resize family's wide rows against its plain loops, bit for bit: every
// source width from 1 to 67 (all block and tail lengths of the 8-, 16- and
// 32-element rows), padded steps, up and down by about 2, down by 31/15
// (the widest span a byte shuffle takes) and up by 5/3, for
// each data type and channel form of the written methods and of Nearest.
// The tolerance test of the family pins the plain loops to the kernels;
// this one makes a broken lane, block edge or tail of a wide row fail.
#include "kitFill.h"
#include "kitPlane.h"
#include "resize.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using kitplane::Plane;

namespace {

struct Method
{
    IppiInterpolationType method;
    bool antialiasing;
    const char* name;
};

const Method kMethods[] = {
    {ippNearest, false, "Nearest"},       {ippCubic, false, "Cubic"},         {ippLanczos, false, "Lanczos"},
    {ippLinear, true, "Linear antialiased"}, {ippCubic, true, "Cubic antialiased"},
};

// The specification and work buffer of one call through the entry points.
struct Prepared
{
    std::vector<Ipp8u> spec, buffer;
    const IppiResizeSpec_32f* s() const { return reinterpret_cast<const IppiResizeSpec_32f*>(spec.data()); }
};

Prepared prepare(IppiSize src, IppiSize dst, const Method& m, int channels)
{
    Prepared p;
    int specSize = 0, initSize = 0, bufSize = 0;
    EXPECT_EQ(ippiResizeGetSize_8u(src, dst, m.method, m.antialiasing ? 1 : 0, &specSize, &initSize), ippStsNoErr);
    p.spec.assign(std::size_t(specSize), 0);
    auto* spec = reinterpret_cast<IppiResizeSpec_32f*>(p.spec.data());
    IppStatus st = ippStsNoErr;
    if (m.antialiasing)
        st = m.method == ippCubic ? ippiResizeAntialiasingCubicInit(src, dst, 1.0f, 0.0f, spec, nullptr)
                                  : ippiResizeAntialiasingLinearInit(src, dst, spec, nullptr);
    else if (m.method == ippNearest)
        st = ippiResizeNearestInit_8u(src, dst, spec);
    else if (m.method == ippCubic)
        st = ippiResizeCubicInit_8u(src, dst, 1.0f, 0.0f, spec, nullptr);
    else
        st = ippiResizeLanczosInit_8u(src, dst, 3, spec, nullptr);
    EXPECT_EQ(st, ippStsNoErr);
    EXPECT_EQ(ippiResizeGetBufferSize_8u(spec, dst, Ipp32u(channels), &bufSize), ippStsNoErr);
    p.buffer.assign(std::size_t(bufSize), 0);
    return p;
}

template <typename T, int Channels>
void run(const Method& m, Plane<T>& src, Plane<T>& dst, Prepared& p, bool wide)
{
    if (m.method == ippNearest && !m.antialiasing)
        ippkit::resize::nearest<T, Channels>(src.data(), src.step, dst.data(), dst.step, p.s(), p.buffer.data(), wide);
    else
        ippkit::resize::separable<T, Channels>(src.data(), src.step, dst.data(), dst.step, p.s(), p.buffer.data(), wide);
}

template <typename T, int Channels>
void compareRows(const char* type)
{
    // A pad that is no multiple of a vector, so rows start at every alignment.
    const int pad = 5 * int(sizeof(T));
    int compared = 0;
    for (const Method& m : kMethods)
        for (int w = 1; w <= 67; ++w) {
            const int h = 3 + w % 5;
            const IppiSize targets[] = {{2 * w, 2 * h}, {(w + 1) / 2, (h + 1) / 2}, {std::max(1, w * 15 / 31), h}, {w * 5 / 3 + 1, h}};
            for (IppiSize d : targets) {
                SCOPED_TRACE(std::string(type) + " " + m.name + " " + std::to_string(w) + "x" + std::to_string(h) + " to "
                             + std::to_string(d.width) + "x" + std::to_string(d.height));
                Plane<T> src(w, h, Channels, pad), plain(d.width, d.height, Channels, pad), wide(d.width, d.height, Channels, pad);
                kitfill::fillBits(src, std::uint32_t(w * 131 + d.width));
                Prepared p = prepare(src.roi(), d, m, Channels);
                run<T, Channels>(m, src, plain, p, false);
                run<T, Channels>(m, src, wide, p, true);
                ASSERT_TRUE(wide.padIntact());
                ASSERT_EQ(std::memcmp(plain.bytes.data(), wide.bytes.data(), plain.bytes.size()), 0);
                ++compared;
            }
        }
    EXPECT_EQ(compared, 5 * 67 * 4);
}

TEST(IppiResizeRows, WideRowsGiveThePlainLoopsBits)
{
    if (!ippkit::hasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    compareRows<Ipp8u, 1>("8u_C1R");
    compareRows<Ipp8u, 3>("8u_C3R");
    compareRows<Ipp8u, 4>("8u_C4R");
    compareRows<Ipp16u, 1>("16u_C1R");
    compareRows<Ipp16s, 1>("16s_C1R");
    compareRows<Ipp32f, 1>("32f_C1R");
}

} // namespace
