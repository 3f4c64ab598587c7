// The kit's corner detectors against OpenCV on one 3840 x 2160 frame, one
// thread both sides: Harris against cv::cornerHarris (the kit makes the
// same response row by row in one pass; the central difference row is
// against cv::cornerHarris's Sobel 3x3), and FAST-9 on the 16-pixel ring without
// suppression against cv::FAST TYPE_9_16 (which then scores nothing, while
// the kit writes every corner's score image). Buffers and the spec are made
// once, before the runs; ratio = peer / ours (above 1: we are faster).
#include "benchPeer.h"

#include <ipp/ipp.h>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

const int kW = 3840, kH = 2160;
const IppiSize kRoi{kW, kH};

struct Frames
{
    cv::Mat u8 = cv::Mat(kH, kW, CV_8UC1), f32, response = cv::Mat(kH, kW, CV_32FC1), peer;
    Frames()
    {
        // Blurred noise: structure everywhere, corners on a few per cent of the pixels.
        cv::RNG rng(21);
        rng.fill(u8, cv::RNG::UNIFORM, 0, 256);
        cv::GaussianBlur(u8.clone(), u8, cv::Size(5, 5), 1.5);
        u8.convertTo(f32, CV_32F);
        cv::setNumThreads(1);
    }
};

Frames& frames()
{
    static Frames f;
    return f;
}

int st(const cv::Mat& m) { return int(m.step); }

std::vector<Ipp8u> harrisBuffer(IppiMaskSize mask, IppDataType type)
{
    int size = 0;
    ippiHarrisCornerGetBufferSize(kRoi, mask, 3, type, 1, &size);
    return std::vector<Ipp8u>(std::size_t(size));
}

// Arg: 0 Sobel 3x3, 1 Sobel 5x5, 2 Scharr.
void BM_HarrisBytes(benchmark::State& state)
{
    Frames& f = frames();
    const IppiDifferentialKernel filter = state.range(0) == 2 ? ippFilterScharr : ippFilterSobel;
    const IppiMaskSize mask = state.range(0) == 1 ? ippMskSize5x5 : ippMskSize3x3;
    const int aperture = state.range(0) == 2 ? -1 : state.range(0) == 1 ? 5 : 3;
    std::vector<Ipp8u> buffer = harrisBuffer(mask, ipp8u);
    benchpeer::runWithPeer(
        state, "cv::cornerHarris",
        [&] {
            ippiHarrisCorner_8u32f_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.response.ptr<Ipp32f>(), st(f.response), kRoi, filter, mask, 3,
                                       0.04f, 1.0f, ippBorderRepl, 0, buffer.data());
        },
        [&] { cv::cornerHarris(f.u8, f.peer, 3, aperture, 0.04, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_HarrisBytes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_HarrisFloats(benchmark::State& state)
{
    Frames& f = frames();
    std::vector<Ipp8u> buffer = harrisBuffer(ippMskSize3x3, ipp32f);
    benchpeer::runWithPeer(
        state, "cv::cornerHarris",
        [&] {
            ippiHarrisCorner_32f_C1R(f.f32.ptr<Ipp32f>(), st(f.f32), f.response.ptr<Ipp32f>(), st(f.response), kRoi, ippFilterSobel,
                                     ippMskSize3x3, 3, 0.04f, 1.0f, ippBorderConst, 0.0f, buffer.data());
        },
        [&] { cv::cornerHarris(f.f32, f.peer, 3, 3, 0.04, cv::BORDER_CONSTANT); });
}
BENCHMARK(BM_HarrisFloats)->Unit(benchmark::kMillisecond);

// The central difference against OpenCV's nearest kernel (Sobel 3x3).
void BM_HarrisCentralDiff(benchmark::State& state)
{
    Frames& f = frames();
    std::vector<Ipp8u> buffer = harrisBuffer(ippMskSize3x3, ipp8u);
    benchpeer::runWithPeer(
        state, "cv::cornerHarris (Sobel 3x3)",
        [&] {
            ippiHarrisCorner_8u32f_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.response.ptr<Ipp32f>(), st(f.response), kRoi,
                                       ippFilterCentralDiff, ippMskSize3x3, 3, 0.04f, 1.0f, ippBorderRepl, 0, buffer.data());
        },
        [&] { cv::cornerHarris(f.u8, f.peer, 3, 3, 0.04, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_HarrisCentralDiff)->Unit(benchmark::kMillisecond);

// Arg: the threshold.
void BM_Fast9(benchmark::State& state)
{
    Frames& f = frames();
    const int threshold = int(state.range(0));
    int specSize = 0, bufferSize = 0;
    ippiFastNGetSize(kRoi, 3, 9, 1, IPP_FASTN_CIRCLE, ipp8u, 1, &specSize);
    std::vector<Ipp8u> spec(static_cast<std::size_t>(specSize));
    auto* pSpec = reinterpret_cast<IppiFastNSpec*>(spec.data());
    ippiFastNInit(kRoi, 3, 9, 1, IPP_FASTN_CIRCLE, float(threshold), ipp8u, 1, pSpec);
    ippiFastNGetBufferSize(pSpec, kRoi, &bufferSize);
    std::vector<Ipp8u> buffer(static_cast<std::size_t>(bufferSize));
    cv::Mat corner(kH, kW, CV_8UC1), score(kH, kW, CV_8UC1);
    std::vector<cv::KeyPoint> keys;
    int count = 0;
    benchpeer::runAgainst(
        state, "vs cv::FAST TYPE_9_16, median of pairs",
        [&] {
            ippiFastN_8u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), corner.ptr<Ipp8u>(), st(corner), score.ptr<Ipp8u>(), st(score), &count,
                             IppiPoint{0, 0}, kRoi, pSpec, buffer.data());
        },
        [&] { cv::FAST(f.u8, keys, threshold, false, cv::FastFeatureDetector::TYPE_9_16); });
    state.counters["corners"] = double(count);
    state.counters["peer_corners"] = double(keys.size());
}
BENCHMARK(BM_Fast9)->Arg(10)->Arg(30)->Iterations(31)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
