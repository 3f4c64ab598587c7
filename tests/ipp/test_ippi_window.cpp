// The kit's Bartlett and Hamming windows in every type and both forms: the
// weights at both ends and the middle against the formulas, every pixel
// against v * (wy * wx) with integer rounding to nearest even, the in-place
// forms equal to the copying ones, and the sizes refused.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using kitplane::Plane;

// For len 5 the inner term 2n/4 - 1 runs -1, -0.5, 0, 0.5, 1, so the weights are 0, 0.5, 1, 0.5,
// 0. A len of 1 would divide by zero; the callers here pass 3 or more.
double bartlett(int n, int len)
{
    return 1.0 - std::fabs(2.0 * n / (len - 1) - 1.0);
}

double hamming(int n, int len)
{
    // For len 5 the cosine goes 1, 0, -1, 0, 1, which gives about 0.08, 0.54, 1, 0.54, 0.08. The
    // ends stay above zero, unlike the Bartlett ones.
    return 0.54 - 0.46 * std::cos(2.0 * M_PI * n / (len - 1));
}

// Binds the entries of one window and pixel type to the double-precision formula they are checked
// against. T must be the pixel type that the type field names, because the size query learns it
// only from that field.
template <typename T>
struct Variant
{
    const char* name;
    IppDataType type;
    IppStatus (*size)(IppDataType, IppiSize, int*);
    IppStatus (*copy)(const T*, int, T*, int, IppiSize, Ipp8u*);
    IppStatus (*inPlace)(T*, int, IppiSize, Ipp8u*);
    double (*weight)(int, int);
};

template <typename T>
T expected(T v, double wy, double wx)
{
    // Both weights are narrowed to float and multiplied together before the pixel comes in.
    // Another grouping could round differently in the last bit, and the results are compared for
    // exact equality.
    const float p = float(v) * (float(wy) * float(wx));
    if (std::is_floating_point<T>::value)
        return T(p);
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. No clamp is needed, since the
    // weights lie between 0 and 1 and cannot push a pixel out of its range.
    return T(std::nearbyint(p));
}

template <typename T>
void checkVariant(const Variant<T>& v)
{
    SCOPED_TRACE(v.name);
    // 75 leaves a tail after every lane width of the fast rows.
    for (IppiSize roi : {IppiSize{3, 3}, IppiSize{320, 240}, IppiSize{17, 6}, IppiSize{75, 4}}) {
        SCOPED_TRACE(std::to_string(roi.width) + "x" + std::to_string(roi.height));
        int bytes = 0;
        ASSERT_EQ(v.size(v.type, roi, &bytes), ippStsNoErr);
        std::vector<Ipp8u> buffer(bytes);
        Plane<T> src(roi.width, roi.height, 1), dst(roi.width, roi.height, 1), same(roi.width, roi.height, 1);
        std::mt19937 gen(6u);
        // Float pixels are tenths from -1000 to 1000, so negative values are covered too; integer
        // pixels can take any value of their type.
        for (int y = 0; y < roi.height; ++y)
            for (int x = 0; x < roi.width; ++x)
                same.at(x, y, 0) = src.at(x, y, 0) = T(std::is_floating_point<T>::value ? (gen() % 20001) / 10.0 - 1000.0
                                                                                           : gen() % (sizeof(T) == 1 ? 256 : 65536));
        ASSERT_EQ(v.copy(src.data(), src.step, dst.data(), dst.step, roi, buffer.data()), ippStsNoErr);
        ASSERT_EQ(v.inPlace(same.data(), same.step, roi, buffer.data()), ippStsNoErr);
        for (int y = 0; y < roi.height; ++y)
            for (int x = 0; x < roi.width; ++x) {
                const T want = expected(src.at(x, y, 0), v.weight(y, roi.height), v.weight(x, roi.width));
                ASSERT_EQ(dst.at(x, y, 0), want) << y << "," << x;
                ASSERT_EQ(same.at(x, y, 0), want) << y << "," << x;
            }
        EXPECT_TRUE(dst.padIntact());
        EXPECT_TRUE(same.padIntact());
        // The weights themselves: ends, the middle of an odd length, a flat image.
        const float* wx = reinterpret_cast<const float*>(buffer.data());
        const float* wy = wx + roi.width;
        EXPECT_EQ(wx[0], float(v.weight(0, roi.width)));
        EXPECT_EQ(wx[roi.width - 1], float(v.weight(roi.width - 1, roi.width)));
        EXPECT_EQ(wy[roi.height / 2], float(v.weight(roi.height / 2, roi.height)));
    }
    int bytes = 0;
    // One side is too short in each call, so width and height are shown to be refused separately;
    // 3, used above, is accepted.
    EXPECT_EQ(v.size(v.type, {2, 5}, &bytes), ippStsSizeErr);
    EXPECT_EQ(v.size(v.type, {5, 2}, &bytes), ippStsSizeErr);
    Plane<T> small(2, 5, 1);
    std::vector<Ipp8u> buffer(64);
    EXPECT_EQ(v.copy(small.data(), small.step, small.data(), small.step, {2, 5}, buffer.data()), ippStsSizeErr);
    EXPECT_EQ(v.inPlace(small.data(), small.step, {5, 2}, buffer.data()), ippStsSizeErr);
    // The 3x3 size is acceptable, which leaves the null buffer as the reason for the refusal.
    EXPECT_EQ(v.inPlace(small.data(), small.step, {3, 3}, nullptr), ippStsNullPtrErr);
}

TEST(KitWindow, EveryVariantWeighsEachPixelByTheProductOfItsRowAndColumnWeights)
{
    checkVariant(Variant<Ipp8u>{"Bartlett 8u", ipp8u, ippiWinBartlettGetBufferSize, ippiWinBartlett_8u_C1R, ippiWinBartlett_8u_C1IR, bartlett});
    checkVariant(Variant<Ipp16u>{"Bartlett 16u", ipp16u, ippiWinBartlettGetBufferSize, ippiWinBartlett_16u_C1R, ippiWinBartlett_16u_C1IR, bartlett});
    checkVariant(Variant<Ipp32f>{"Bartlett 32f", ipp32f, ippiWinBartlettGetBufferSize, ippiWinBartlett_32f_C1R, ippiWinBartlett_32f_C1IR, bartlett});
    checkVariant(Variant<Ipp8u>{"Hamming 8u", ipp8u, ippiWinHammingGetBufferSize, ippiWinHamming_8u_C1R, ippiWinHamming_8u_C1IR, hamming});
    checkVariant(Variant<Ipp16u>{"Hamming 16u", ipp16u, ippiWinHammingGetBufferSize, ippiWinHamming_16u_C1R, ippiWinHamming_16u_C1IR, hamming});
    checkVariant(Variant<Ipp32f>{"Hamming 32f", ipp32f, ippiWinHammingGetBufferSize, ippiWinHamming_32f_C1R, ippiWinHamming_32f_C1IR, hamming});
}

TEST(KitWindow, TheFormulasEndsAndMiddle)
{
    // Bartlett: 0 at both ends, 1 in the middle; Hamming: 0.08 and 1.
    int bytes = 0;
    ASSERT_EQ(ippiWinHammingGetBufferSize(ipp32f, {5, 3}, &bytes), ippStsNoErr);
    std::vector<Ipp8u> buffer(bytes);
    Plane<float> ones(5, 3, 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            ones.at(x, y, 0) = 1.0f;
    Plane<float> b(5, 3, 1), h(5, 3, 1);
    ASSERT_EQ(ippiWinBartlett_32f_C1R(ones.data(), ones.step, b.data(), b.step, {5, 3}, buffer.data()), ippStsNoErr);
    ASSERT_EQ(ippiWinHamming_32f_C1R(ones.data(), ones.step, h.data(), h.step, {5, 3}, buffer.data()), ippStsNoErr);
    // The input is all ones and row 1, the middle of three, has weight 1, so these pixels show the
    // column weights alone.
    EXPECT_EQ(b.at(0, 1, 0), 0.0f);
    EXPECT_EQ(b.at(4, 1, 0), 0.0f);
    EXPECT_EQ(b.at(2, 1, 0), 1.0f);
    EXPECT_EQ(b.at(1, 1, 0), 0.5f);
    EXPECT_FLOAT_EQ(h.at(0, 1, 0), 0.08f);
    EXPECT_FLOAT_EQ(h.at(2, 1, 0), 1.0f);
    // A corner takes the end weight of both directions, 0.08 * 0.08 = 0.0064.
    EXPECT_FLOAT_EQ(h.at(0, 0, 0), 0.08f * 0.08f);
}

TEST(KitWindow, ManyLengthsOnSeveralThreadsOutgrowTheKeptWeightsAndStayRight)
{
    // More lengths than the kit keeps, both shapes, on four threads at once:
    // weights are looked up, computed and dropped under one lock while the
    // other threads copy them out.
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 60; ++i) {
                const bool ham = (i + t) % 2 == 0;
                // Widths run from 3 to 99 and heights from 3 to 43, never below the accepted
                // minimum. Thread 1 at i = 10 gets w = 3 + 115 % 97 = 21 and h = 3 + 71 % 41 = 33.
                const int w = 3 + (i * 11 + t * 5) % 97, h = 3 + (i * 7 + t) % 41;
                int bytes = 0;
                (ham ? ippiWinHammingGetBufferSize : ippiWinBartlettGetBufferSize)(ipp32f, {w, h}, &bytes);
                std::vector<Ipp8u> buffer(static_cast<size_t>(bytes));
                std::vector<float> ones(size_t(w) * h, 1.0f), out(size_t(w) * h);
                const IppStatus st = (ham ? ippiWinHamming_32f_C1R : ippiWinBartlett_32f_C1R)(ones.data(), w * 4, out.data(), w * 4,
                                                                                              {w, h}, buffer.data());
                double (*weight)(int, int) = ham ? hamming : bartlett;
                const float* wx = reinterpret_cast<const float*>(buffer.data());
                bool right = st == ippStsNoErr;
                for (int x = 0; right && x < w; ++x)
                    right = wx[x] == float(weight(x, w));
                // The image is all ones, so the middle column must equal the row weight times the
                // middle column weight.
                for (int y = 0; right && y < h; ++y)
                    right = wx[w + y] == float(weight(y, h)) && out[size_t(y) * w + w / 2] == wx[w + y] * wx[w / 2];
                // Each thread writes only its own element, so the counts need no lock.
                failures[t] += right ? 0 : 1;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
