// The kit's transforms on one 3840 x 2160 frame, one thread both sides:
// the real Fourier transforms against cv::dft (real input, CCS output, and
// its inverse), also at 4095 x 2159 (odd, with the large prime factor
// 4095 = 3^2 5 7 13 and 2159 = 17 127); the cosine transforms against
// cv::dct; polar to Cartesian against memcpy of the bytes it moves and
// against cv::polarToCart; the windows against memcpy. Each row reports the
// ratio peer / ours (above 1: we are faster). Specifications and buffers
// are made, and plans cached, before the runs.
#include "benchPeer.h"

#include <ipp/ipp.h>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Times Fourier and cosine transforms, polar conversion and window functions on a frame of
// reproducible noise. The transform benchmarks ask the library for its sizes, allocate, initialise
// the specification and then hand two closures to benchpeer::runWithPeer; this order is required,
// since the specification lives inside the allocated bytes. Rows measured against a copy go
// through memcpyPeer() instead. The noise is seeded alike on every call, so equal sizes and types
// give equal images, and making it also sets OpenCV to one thread before anything is timed.
cv::Mat noise(int w, int h, int type = CV_32F)
{
    cv::setNumThreads(1);
    cv::Mat m(h, w, type);
    cv::RNG rng(5);
    rng.fill(m, cv::RNG::UNIFORM, 0, 200);
    return m;
}

// Bytes per row, as the calls expect: 16380 for 4095 floats.
int st(const cv::Mat& m)
{
    return int(m.step);
}

// Owns the memory of one transform size. The specification and the work buffer are used by each
// run, while init serves the constructor alone. An object must outlive the closures that call
// get().
struct Dft
{
    std::vector<Ipp8u> spec, init, buffer;
    explicit Dft(IppiSize size)
    {
        int s = 0, i = 0, b = 0;
        // Size, scaling flag and hint must be the same here and in the Init call below, or the
        // allocated sizes would belong to another plan.
        ippiDFTGetSize_R_32f(size, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, &s, &i, &b);
        spec.resize(std::size_t(s));
        // The extra byte keeps data() from being null when the reported size is 0, as an empty
        // vector may return null.
        init.resize(std::size_t(i) + 1);
        buffer.resize(std::size_t(b));
        // No division in either direction matches cv::dft, which does not scale unless asked to.
        ippiDFTInit_R_32f(size, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, reinterpret_cast<IppiDFTSpec_R_32f*>(spec.data()), init.data());
    }
    const IppiDFTSpec_R_32f* get() const { return reinterpret_cast<const IppiDFTSpec_R_32f*>(spec.data()); }
};

void BM_DftForward(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    const cv::Mat src = noise(w, h);
    // peer stays empty until cv::dft allocates it in its first run; later runs reuse it.
    cv::Mat packed(h, w, CV_32F), peer;
    Dft dft({w, h});
    benchpeer::runWithPeer(
        state, "cv::dft",
        [&] { ippiDFTFwd_RToPack_32f_C1R(src.ptr<Ipp32f>(), st(src), packed.ptr<Ipp32f>(), st(packed), dft.get(), dft.buffer.data()); },
        [&] { cv::dft(src, peer, 0); });
}
BENCHMARK(BM_DftForward)->Args({3840, 2160})->Args({4095, 2159})->Unit(benchmark::kMillisecond);

void BM_DftInverse(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    cv::Mat ccs;
    // Both inverses read this one spectrum, which relies on OpenCV's packed layout for real input
    // being the layout our call takes.
    cv::dft(noise(w, h), ccs, 0);
    cv::Mat out(h, w, CV_32F), peer;
    Dft dft({w, h});
    benchpeer::runWithPeer(
        state, "cv::dft inverse",
        [&] { ippiDFTInv_PackToR_32f_C1R(ccs.ptr<Ipp32f>(), st(ccs), out.ptr<Ipp32f>(), st(out), dft.get(), dft.buffer.data()); },
        [&] { cv::dft(ccs, peer, cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT); });
}
BENCHMARK(BM_DftInverse)->Args({3840, 2160})->Args({4095, 2159})->Unit(benchmark::kMillisecond);

void BM_DctForward(benchmark::State& state)
{
    // cv::dct accepts even lengths only, so the odd size of the Fourier rows cannot be used here.
    const int w = 3840, h = 2160;
    const cv::Mat src = noise(w, h);
    cv::Mat out(h, w, CV_32F), peer;
    int s = 0, i = 0, b = 0;
    ippiDCTFwdGetSize_32f({w, h}, &s, &i, &b);
    std::vector<Ipp8u> spec(static_cast<std::size_t>(s)), init(static_cast<std::size_t>(i) + 1), buffer(static_cast<std::size_t>(b));
    // Points into the vector, so spec must not be resized while dct is in use.
    auto* dct = reinterpret_cast<IppiDCTFwdSpec_32f*>(spec.data());
    ippiDCTFwdInit_32f(dct, {w, h}, init.data());
    benchpeer::runWithPeer(
        state, "cv::dct", [&] { ippiDCTFwd_32f_C1R(src.ptr<Ipp32f>(), st(src), out.ptr<Ipp32f>(), st(out), dct, buffer.data()); },
        [&] { cv::dct(src, peer); });
}
BENCHMARK(BM_DctForward)->Unit(benchmark::kMillisecond);

void BM_DctInverse(benchmark::State& state)
{
    const int w = 3840, h = 2160;
    // The noise is used directly as coefficients; both sides get the same array, so no forward
    // transform is needed first.
    const cv::Mat src = noise(w, h);
    cv::Mat out(h, w, CV_32F), peer;
    int s = 0, i = 0, b = 0;
    // The inverse has its own size query and specification type; a forward specification cannot be
    // passed to it.
    ippiDCTInvGetSize_32f({w, h}, &s, &i, &b);
    std::vector<Ipp8u> spec(static_cast<std::size_t>(s)), init(static_cast<std::size_t>(i) + 1), buffer(static_cast<std::size_t>(b));
    auto* dct = reinterpret_cast<IppiDCTInvSpec_32f*>(spec.data());
    ippiDCTInvInit_32f(dct, {w, h}, init.data());
    benchpeer::runWithPeer(
        state, "cv::dct inverse", [&] { ippiDCTInv_32f_C1R(src.ptr<Ipp32f>(), st(src), out.ptr<Ipp32f>(), st(out), dct, buffer.data()); },
        [&] { cv::dct(src, peer, cv::DCT_INVERSE); });
}
BENCHMARK(BM_DctInverse)->Unit(benchmark::kMillisecond);

// memcpy of as many bytes as the call reads, so that as many are moved.
void memcpyPeer(benchmark::State& state, std::size_t bytesRead, const std::function<void()>& ours)
{
    // Writing both vectors in full brings their pages in before the timing begins.
    std::vector<unsigned char> a(bytesRead, 1), b(bytesRead, 2);
    benchpeer::runWithPeer(state, "memcpy", ours, [&] {
        std::memcpy(b.data(), a.data(), bytesRead);
        benchmark::DoNotOptimize(b.data());
    });
}

void BM_PolarToCartAgainstMemcpy(benchmark::State& state)
{
    const int w = 3840, h = 2160;
    // Two noise() calls give the same image, so the phase is the magnitude divided by 32. It runs
    // from 0 to 6.25 radians, just under a full turn of about 6.283.
    const cv::Mat m = noise(w, h), p = noise(w, h) / 32.0;
    cv::Mat out(h, w, CV_32FC2);
    // Four bytes of magnitude and four of phase per pixel, 66,355,200 in all; the complex output
    // is equally large.
    memcpyPeer(state, std::size_t(w) * h * 8, [&] {
        // One step serves both inputs, so m and p must have the same row distance.
        ippiPolarToCart_32fc_C1R(m.ptr<Ipp32f>(), p.ptr<Ipp32f>(), st(m), {w, h}, out.ptr<Ipp32fc>(), st(out));
    });
}
BENCHMARK(BM_PolarToCartAgainstMemcpy)->Unit(benchmark::kMillisecond);

void BM_PolarToCartAgainstOpenCv(benchmark::State& state)
{
    const int w = 3840, h = 2160;
    const cv::Mat m = noise(w, h), p = noise(w, h) / 32.0;
    // Our side writes interleaved pairs into out, while the peer fills two separate planes.
    cv::Mat out(h, w, CV_32FC2), x, y;
    benchpeer::runWithPeer(
        state, "cv::polarToCart",
        [&] { ippiPolarToCart_32fc_C1R(m.ptr<Ipp32f>(), p.ptr<Ipp32f>(), st(m), {w, h}, out.ptr<Ipp32fc>(), st(out)); },
        [&] { cv::polarToCart(m, p, x, y); });
}
BENCHMARK(BM_PolarToCartAgainstOpenCv)->Unit(benchmark::kMillisecond);

template <typename T>
void windowAgainstMemcpy(benchmark::State& state, int cvType, IppDataType type,
                         IppStatus (*window)(const T*, int, T*, int, IppiSize, Ipp8u*))
{
    const int w = 3840, h = 2160;
    // Values below 200 fit each of the sample types used, so the fill never saturates.
    const cv::Mat src = noise(w, h, cvType);
    cv::Mat out(h, w, cvType);
    int bytes = 0;
    ippiWinHammingGetBufferSize(type, {w, h}, &bytes);
    std::vector<Ipp8u> buffer(static_cast<std::size_t>(bytes));
    memcpyPeer(state, std::size_t(w) * h * sizeof(T),
               [&] { window(src.ptr<T>(), st(src), out.ptr<T>(), st(out), {w, h}, buffer.data()); });
}

// The template argument, the OpenCV type and the IPP type must all name the same sample type,
// because nothing checks them against each other.
void BM_WinHamming8u(benchmark::State& state) { windowAgainstMemcpy<Ipp8u>(state, CV_8U, ipp8u, ippiWinHamming_8u_C1R); }
BENCHMARK(BM_WinHamming8u)->Unit(benchmark::kMillisecond);
void BM_WinBartlett16u(benchmark::State& state) { windowAgainstMemcpy<Ipp16u>(state, CV_16U, ipp16u, ippiWinBartlett_16u_C1R); }
BENCHMARK(BM_WinBartlett16u)->Unit(benchmark::kMillisecond);
void BM_WinHamming32f(benchmark::State& state) { windowAgainstMemcpy<Ipp32f>(state, CV_32F, ipp32f, ippiWinHamming_32f_C1R); }
BENCHMARK(BM_WinHamming32f)->Unit(benchmark::kMillisecond);

} // namespace
