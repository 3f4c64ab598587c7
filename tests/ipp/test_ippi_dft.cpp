// The kit's real Fourier transforms: the packed spectrum against cv::dft's
// CCS output over a table of sizes (odd, even, prime factors, one pixel),
// the full spectrum conjugate-symmetric and equal to cv::dft's complex
// output, the packing both ways, every normalisation flag in a round trip,
// the FFT as the DFT of a power-of-two size, and the flags, orders and
// arguments refused.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using kitplane::Plane;

// The kit's work memory of one size: specification, buffer, init buffer.
struct Dft
{
    // Byte vectors own all three blocks, so the specification lives as long as this object;
    // specPtr() points into spec and would dangle after a resize.
    std::vector<Ipp8u> spec, init, buffer;
    IppStatus status = ippStsNoErr;

    // Asks for the sizes first, then initialises in memory of those sizes. If the size query
    // fails, status keeps its code and the vectors stay empty, so a test should check status
    // before it relies on the buffers.
    Dft(IppiSize size, int flag)
    {
        int specSize = 0, initSize = 0, bufSize = 0;
        status = ippiDFTGetSize_R_32f(size, flag, ippAlgHintNone, &specSize, &initSize, &bufSize);
        if (status != ippStsNoErr)
            return;
        spec.resize(specSize);
        // An initSize of 0 still gets one byte, because data() of an empty vector may be null and
        // the init call would then be handed a null pointer.
        init.resize(std::max(initSize, 1));
        buffer.resize(bufSize);
        status = ippiDFTInit_R_32f(size, flag, ippAlgHintNone, specPtr(), init.data());
    }
    IppiDFTSpec_R_32f* specPtr() { return reinterpret_cast<IppiDFTSpec_R_32f*>(spec.data()); }
};

// A fixed seed and a fixed row by row fill make the image repeatable from run to run; samples lie
// in [-1, 1), which is why later tolerances can be absolute or scaled by a known gain.
Plane<float> noise(int w, int h, unsigned seed)
{
    Plane<float> p(w, h, 1);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y, 0) = d(gen);
    return p;
}

// Wraps the plane's memory without copying it, passing the row step in bytes so that any padding
// is skipped. The plane must outlive the returned matrix.
cv::Mat matOf(Plane<float>& p)
{
    return cv::Mat(p.height, p.width, CV_32F, p.data(), size_t(p.step));
}

// minMaxLoc wants a single channel, so reshape(1) lays complex values out as separate floats. For
// a spectrum the result is thus the largest real or imaginary part, not the largest magnitude.
double maxAbs(const cv::Mat& m)
{
    double lo = 0, hi = 0;
    cv::minMaxLoc(m.reshape(1), &lo, &hi);
    return std::max(std::fabs(lo), std::fabs(hi));
}

struct Size
{
    const char* name;
    int w, h;
};

// Width and height parity decide which columns and rows of the packed form hold purely real terms,
// so the table mixes odd and even sizes. 127 is prime and 33 is 3 x 11, which leaves no
// power-of-two factor to work with.
const Size kSizes[] = {
    {"one pixel", 1, 1},  {"two by two", 2, 2},     {"odd both", 7, 5},      {"power of two", 8, 8},
    {"even both", 100, 60}, {"prime width", 127, 33}, {"video frame", 640, 480},
};

TEST(KitDft, PackedSpectrumEqualsOpenCvsCcsLayout)
{
    for (const Size& s : kSizes) {
        SCOPED_TRACE(s.name);
        Plane<float> src = noise(s.w, s.h, 7u + unsigned(s.w));
        Plane<float> packed(s.w, s.h, 1);
        // cv::dft without DFT_SCALE does not divide, so the kit has to run undivided too or the
        // two spectra would differ by a factor of w * h.
        Dft dft({s.w, s.h}, IPP_FFT_NODIV_BY_ANY);
        ASSERT_EQ(dft.status, ippStsNoErr);
        ASSERT_EQ(ippiDFTFwd_RToPack_32f_C1R(src.data(), src.step, packed.data(), packed.step, dft.specPtr(), dft.buffer.data()),
                  ippStsNoErr);
        cv::Mat peer;
        cv::dft(matOf(src), peer, 0);
        // The bound follows the largest coefficient, as float error grows with the spectrum: a
        // peak of 400 allows 0.004. The floor of 1 keeps the bound from shrinking towards zero for
        // the single pixel, whose spectrum is its own small value.
        const double tolerance = 1e-5 * std::max(1.0, maxAbs(peer));
        EXPECT_LE(cv::norm(matOf(packed), peer, cv::NORM_INF), tolerance);
        EXPECT_TRUE(packed.padIntact());
        EXPECT_TRUE(src.padIntact());
    }
}

TEST(KitDft, FullSpectrumIsConjugateSymmetricAndPacksBackExactly)
{
    for (const Size& s : kSizes) {
        SCOPED_TRACE(s.name);
        Plane<float> src = noise(s.w, s.h, 11u + unsigned(s.h));
        Plane<float> packed(s.w, s.h, 1);
        Dft dft({s.w, s.h}, IPP_FFT_NODIV_BY_ANY);
        ASSERT_EQ(ippiDFTFwd_RToPack_32f_C1R(src.data(), src.step, packed.data(), packed.step, dft.specPtr(), dft.buffer.data()),
                  ippStsNoErr);
        // Two channels hold the real and imaginary parts side by side, the layout of Ipp32fc, so
        // the same floats can be handed over as complex numbers.
        Plane<float> full(s.w, s.h, 2);
        ASSERT_EQ(ippiPackToCplxExtend_32f32fc_C1R(packed.data(), {s.w, s.h}, packed.step, reinterpret_cast<Ipp32fc*>(full.data()),
                                                   full.step),
                  ippStsNoErr);
        for (int j = 0; j < s.h; ++j)
            for (int k = 0; k < s.w; ++k) {
                // The coefficient at minus the frequency, wrapped into range. For a width of 7,
                // column 2 mirrors to 5; column 0 gives 7 % 7 = 0 and is its own mirror, as is
                // column 4 of a width of 8.
                const int mj = (s.h - j) % s.h, mk = (s.w - k) % s.w;
                ASSERT_EQ(full.at(k, j, 0), full.at(mk, mj, 0)) << j << "," << k;
                // Exact equality, as one half must be the sign-flipped copy of the other. Where a
                // position is its own mirror, the value must equal its negative, which forces the
                // imaginary part to 0.
                ASSERT_EQ(full.at(k, j, 1), -full.at(mk, mj, 1)) << j << "," << k;
            }
        cv::Mat peer;
        // Complex output makes OpenCV fill in the whole w x h spectrum instead of the packed form,
        // so this checks the expanded half against an independent result and not just against its
        // mirror.
        cv::dft(matOf(src), peer, cv::DFT_COMPLEX_OUTPUT);
        cv::Mat mine(s.h, s.w, CV_32FC2, full.data(), size_t(full.step));
        EXPECT_LE(cv::norm(mine, peer, cv::NORM_INF), 1e-5 * std::max(1.0, maxAbs(peer)));

        // Back to the packed form: only the packed positions are read, so
        // the pack is the same bits.
        Plane<float> again(s.w, s.h, 1);
        ASSERT_EQ(ippiCplxExtendToPack_32fc32f_C1R(reinterpret_cast<Ipp32fc*>(full.data()), full.step, {s.w, s.h}, again.data(),
                                                   again.step),
                  ippStsNoErr);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                ASSERT_EQ(again.at(x, y, 0), packed.at(x, y, 0)) << y << "," << x;
        EXPECT_TRUE(full.padIntact());
        EXPECT_TRUE(again.padIntact());
    }
}

TEST(KitDft, EachFlagScalesTheRoundTripAsNamed)
{
    const struct
    {
        const char* name;
        int flag;
        // With no division in either direction the round trip multiplies by the number of pixels,
        // 7 x 5 = 35. Dividing by 35 once, or by its root in both directions, brings the gain back
        // to 1.
        double gain; // forward then inverse: input times gain
    } rows[] = {
        {"no division", IPP_FFT_NODIV_BY_ANY, 35.0},
        {"forward by N", IPP_FFT_DIV_FWD_BY_N, 1.0},
        {"inverse by N", IPP_FFT_DIV_INV_BY_N, 1.0},
        {"both by root N", IPP_FFT_DIV_BY_SQRTN, 1.0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Plane<float> src = noise(7, 5, 3u);
        Plane<float> packed(7, 5, 1), back(7, 5, 1);
        // One specification serves both directions; the flag given here decides which of the two
        // calls divides, so the forward and inverse below must share it.
        Dft dft({7, 5}, r.flag);
        ASSERT_EQ(dft.status, ippStsNoErr);
        ASSERT_EQ(ippiDFTFwd_RToPack_32f_C1R(src.data(), src.step, packed.data(), packed.step, dft.specPtr(), dft.buffer.data()),
                  ippStsNoErr);
        ASSERT_EQ(ippiDFTInv_PackToR_32f_C1R(packed.data(), packed.step, back.data(), back.step, dft.specPtr(), dft.buffer.data()),
                  ippStsNoErr);
        // The tolerance grows with the gain, since the undivided result is 35 times larger: 3.5e-4
        // there and 1e-5 in the divided rows.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_NEAR(back.at(x, y, 0), src.at(x, y, 0) * r.gain, 1e-5 * r.gain);
    }
}

// Starting from OpenCV's own packed spectrum tests the inverse apart from the kit's forward
// transform; a layout mistake shared by both directions would cancel out in a round trip but shows
// here.
TEST(KitDft, InverseMatchesOpenCvsInverseOfTheCcsForm)
{
    for (const Size& s : kSizes) {
        SCOPED_TRACE(s.name);
        Plane<float> src = noise(s.w, s.h, 5u);
        cv::Mat ccs;
        cv::dft(matOf(src), ccs, 0);
        Plane<float> packed(s.w, s.h, 1), back(s.w, s.h, 1);
        // Copied element by element through at(), because the matrix and the plane may have
        // different row steps.
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                packed.at(x, y, 0) = ccs.at<float>(y, x);
        Dft dft({s.w, s.h}, IPP_FFT_NODIV_BY_ANY);
        ASSERT_EQ(ippiDFTInv_PackToR_32f_C1R(packed.data(), packed.step, back.data(), back.step, dft.specPtr(), dft.buffer.data()),
                  ippStsNoErr);
        cv::Mat peer;
        // Without DFT_SCALE this inverse is undivided, matching the kit's flag. Both results are
        // then w * h times the source: for 640 x 480 the peak nears 307200, so the bound is about
        // 3, still 1e-5 of the peak.
        cv::dft(ccs, peer, cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT);
        EXPECT_LE(cv::norm(matOf(back), peer, cv::NORM_INF), 1e-5 * std::max(1.0, maxAbs(peer)));
        EXPECT_TRUE(back.padIntact());
    }
}

TEST(KitDft, FftIsTheDftOfTheOrdersSizeInBothDirections)
{
    // Orders are base-two logarithms, width first: {0, 0} is a single pixel, {3, 2} is 8 x 4 and
    // {9, 8} is 512 x 256.
    const int orders[][2] = {{0, 0}, {3, 2}, {9, 8}};
    for (const auto& o : orders) {
        const int w = 1 << o[0], h = 1 << o[1];
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        int specSize = 0, initSize = 0, bufSize = 0;
        ASSERT_EQ(ippiFFTGetSize_R_32f(o[0], o[1], IPP_FFT_DIV_INV_BY_N, ippAlgHintNone, &specSize, &initSize, &bufSize), ippStsNoErr);
        std::vector<Ipp8u> spec(specSize), init(std::max(initSize, 1)), buffer(bufSize);
        auto* fft = reinterpret_cast<IppiFFTSpec_R_32f*>(spec.data());
        ASSERT_EQ(ippiFFTInit_R_32f(o[0], o[1], IPP_FFT_DIV_INV_BY_N, ippAlgHintNone, fft, init.data()), ippStsNoErr);
        Plane<float> src = noise(w, h, 9u), viaFft(w, h, 1), viaDft(w, h, 1), back(w, h, 1);
        ASSERT_EQ(ippiFFTFwd_RToPack_32f_C1R(src.data(), src.step, viaFft.data(), viaFft.step, fft, buffer.data()), ippStsNoErr);
        // The flag has to match the one given to the FFT, since the spectra are compared for
        // equality and not within a tolerance.
        Dft dft({w, h}, IPP_FFT_DIV_INV_BY_N);
        ASSERT_EQ(ippiDFTFwd_RToPack_32f_C1R(src.data(), src.step, viaDft.data(), viaDft.step, dft.specPtr(), dft.buffer.data()),
                  ippStsNoErr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(viaFft.at(x, y, 0), viaDft.at(x, y, 0));
        // The flag divides on the way back, so the round trip returns the source itself and an
        // absolute tolerance suits samples within [-1, 1).
        ASSERT_EQ(ippiFFTInv_PackToR_32f_C1R(viaFft.data(), viaFft.step, back.data(), back.step, fft, buffer.data()), ippStsNoErr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_NEAR(back.at(x, y, 0), src.at(x, y, 0), 1e-5);
    }
}

TEST(KitDft, TheSameSizeGivesTheSameBitsOnAnyBufferAndStep)
{
    Plane<float> src = noise(33, 17, 21u);
    // Holds the same pixels as src in a plane built with other arguments; copying through at()
    // keeps the pixels equal however the rows are laid out.
    Plane<float> wide(33, 17, 1, 40);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x)
            wide.at(x, y, 0) = src.at(x, y, 0);
    Plane<float> a(33, 17, 1), b(33, 17, 1, 24);
    Dft first({33, 17}, IPP_FFT_NODIV_BY_ANY);
    Dft second({33, 17}, IPP_FFT_NODIV_BY_ANY);
    // Another start within its memory than the first buffer.
    second.buffer.insert(second.buffer.begin(), 12, 0);
    ASSERT_EQ(ippiDFTFwd_RToPack_32f_C1R(src.data(), src.step, a.data(), a.step, first.specPtr(), first.buffer.data()), ippStsNoErr);
    // The 12 bytes put in front leave the full required size after the offset. The pointer is
    // taken after the insertion, which may have moved the vector's memory. As 12 is not a multiple
    // of 16, the start's alignment changes as well.
    ASSERT_EQ(ippiDFTFwd_RToPack_32f_C1R(wide.data(), wide.step, b.data(), b.step, second.specPtr(), second.buffer.data() + 12),
              ippStsNoErr);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x)
            ASSERT_EQ(a.at(x, y, 0), b.at(x, y, 0));
}

TEST(KitDft, ManySizesOnSeveralThreadsOutgrowThePlanCacheAndStayRight)
{
    // More sizes than the cache keeps, on four threads at once: plans are
    // made, shared and dropped under one lock while others execute.
    std::vector<std::thread> threads;
    // One counter per thread: the threads write to different elements, so no lock is needed, and
    // the vector is not resized while they run.
    std::vector<int> failures(4, 0);
    // t is captured by value because the loop changes it while threads start; failures is captured
    // by reference and outlives the threads, which are joined below.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 40; ++i) {
                // Widths run from 3 to 63 and do not repeat within a thread, as 7 and 61 share no
                // factor and i stays below 61. Thread 0 starts with 3 x 2 and 10 x 7, thread 1
                // with 6 x 3.
                const int w = 3 + (i * 7 + t * 3) % 61, h = 2 + (i * 5 + t) % 37;
                Plane<float> src = noise(w, h, unsigned(i + 100 * t));
                Plane<float> packed(w, h, 1);
                Dft dft({w, h}, IPP_FFT_NODIV_BY_ANY);
                // The status is tested first, so a failed setup with empty buffers does not reach
                // the transform. A failure is counted and the loop goes on to the next size.
                if (dft.status != ippStsNoErr
                    || ippiDFTFwd_RToPack_32f_C1R(src.data(), src.step, packed.data(), packed.step, dft.specPtr(),
                                                  dft.buffer.data())
                           != ippStsNoErr) {
                    ++failures[t];
                    continue;
                }
                cv::Mat peer;
                cv::dft(matOf(src), peer, 0);
                if (cv::norm(matOf(packed), peer, cv::NORM_INF) > 1e-5 * std::max(1.0, maxAbs(peer)))
                    ++failures[t];
            }
        });
    // Joining comes before the counters are read; it makes the threads' writes visible here and
    // keeps the captured vector alive for them.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(KitDft, RefusesFlagsOrdersSizesAndPointers)
{
    int spec = 0, init = 0, buf = 0;
    // The valid flags are the single bits 1, 2, 4 and 8. So 0 names none, 3 names two at once, 16
    // lies past the last, and -1 sets them all with others.
    for (int flag : {0, 3, -1, 16}) {
        SCOPED_TRACE(flag);
        EXPECT_EQ(ippiDFTGetSize_R_32f({8, 8}, flag, ippAlgHintNone, &spec, &init, &buf), ippStsFftFlagErr);
        EXPECT_EQ(ippiFFTGetSize_R_32f(3, 3, flag, ippAlgHintNone, &spec, &init, &buf), ippStsFftFlagErr);
        std::vector<Ipp8u> memory(256);
        // The init buffer is null here, yet the flag error is the one expected: a bad flag must be
        // reported whatever the init pointer is.
        EXPECT_EQ(ippiDFTInit_R_32f({8, 8}, flag, ippAlgHintNone, reinterpret_cast<IppiDFTSpec_R_32f*>(memory.data()), nullptr),
                  ippStsFftFlagErr);
        EXPECT_EQ(ippiFFTInit_R_32f(3, 3, flag, ippAlgHintNone, reinterpret_cast<IppiFFTSpec_R_32f*>(memory.data()), nullptr),
                  ippStsFftFlagErr);
    }
    EXPECT_EQ(ippiFFTGetSize_R_32f(-1, 2, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, &spec, &init, &buf), ippStsFftOrderErr);
    EXPECT_EQ(ippiFFTGetSize_R_32f(2, -1, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, &spec, &init, &buf), ippStsFftOrderErr);
    EXPECT_EQ(ippiDFTGetSize_R_32f({0, 8}, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, &spec, &init, &buf), ippStsSizeErr);
    EXPECT_EQ(ippiDFTGetSize_R_32f({8, 8}, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, nullptr, &init, &buf), ippStsNullPtrErr);

    // A valid specification and valid planes, so that each refusal below comes from the one
    // argument that was spoilt.
    Dft dft({8, 8}, IPP_FFT_NODIV_BY_ANY);
    Plane<float> src(8, 8, 1), dst(8, 8, 1);
    EXPECT_EQ(ippiDFTFwd_RToPack_32f_C1R(src.data(), src.step, dst.data(), dst.step, dft.specPtr(), nullptr), ippStsNullPtrErr);
    // A row of 8 floats takes 32 bytes, so a step of 16 would make rows overlap and has to be
    // refused.
    EXPECT_EQ(ippiDFTFwd_RToPack_32f_C1R(src.data(), 16, dst.data(), dst.step, dft.specPtr(), dft.buffer.data()), ippStsStepErr);
    // A DFT specification is not an FFT one.
    EXPECT_EQ(ippiFFTFwd_RToPack_32f_C1R(src.data(), src.step, dst.data(), dst.step,
                                         reinterpret_cast<IppiFFTSpec_R_32f*>(dft.spec.data()), dft.buffer.data()),
              ippStsContextMatchErr);
    EXPECT_TRUE(dst.padIntact());
}

} // namespace
