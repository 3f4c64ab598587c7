// The kit's region operations against OpenCV on one 3840 x 2160 frame, one
// thread both sides: flood fill, inpainting, marker labelling, speckles and
// gradient segmentation report the ratio peer / ours (above 1: we are
// faster); the watershed, which has no peer, its nanoseconds per pixel.
// Where an operation works in place, both sides restore their input in
// every run, and that copy is timed with them.
#include "benchPeer.h"

#include <ipp/ipp.h>

#include <benchmark/benchmark.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <chrono>
#include <vector>

namespace {

const int kW = 3840, kH = 2160;
const IppiSize kRoi{kW, kH};

int st(const cv::Mat& m) { return int(m.step); }

// Smooth noise: plateaus and basins rather than single-pixel detail.
cv::Mat smoothNoise(int type, double sigma, unsigned seed)
{
    cv::setNumThreads(1);
    cv::Mat noise(kH, kW, type);
    cv::RNG rng(seed);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
    cv::Mat smooth;
    cv::GaussianBlur(noise, smooth, cv::Size(0, 0), sigma);
    cv::normalize(smooth, smooth, 0, 255, cv::NORM_MINMAX);
    return smooth;
}

// n markers 1..n at fixed places on a grid, as 8-bit and as cv::watershed's 32-bit.
void drawMarkers(int n, cv::Mat& o_u8, cv::Mat& o_s32)
{
    o_u8 = cv::Mat::zeros(kH, kW, CV_8UC1);
    o_s32 = cv::Mat::zeros(kH, kW, CV_32SC1);
    cv::RNG rng(9);
    for (int i = 1; i <= n; ++i) {
        const int x = rng.uniform(1, kW - 1), y = rng.uniform(1, kH - 1);
        o_u8.at<Ipp8u>(y, x) = Ipp8u(i);
        o_s32.at<int>(y, x) = i;
    }
}

// The left half 0, the right half 200: a 4-connected fill of the left
// half, toggling its value so that every run fills the same region.
void BM_FloodFill(benchmark::State& state)
{
    cv::Mat ours(kH, kW, CV_8UC1, cv::Scalar(0)), peer;
    ours(cv::Rect(kW / 2, 0, kW / 2, kH)).setTo(200);
    peer = ours.clone();
    int bytes = 0;
    ippiFloodFillGetSize(kRoi, &bytes);
    std::vector<Ipp8u> buffer(static_cast<size_t>(bytes));
    IppiConnectedComp region;
    Ipp8u ourValue = 0, peerValue = 0;
    benchpeer::runAgainst(
        state, "vs cv::floodFill, median of pairs",
        [&] {
            ourValue = ourValue == 50 ? 60 : 50;
            ippiFloodFill_4Con_8u_C1IR(ours.ptr<Ipp8u>(), st(ours), kRoi, {10, 10}, ourValue, &region, buffer.data());
        },
        [&] {
            peerValue = peerValue == 50 ? 60 : 50;
            cv::floodFill(peer, cv::Point(10, 10), cv::Scalar(peerValue), nullptr, cv::Scalar(), cv::Scalar(), 4);
        });
}
BENCHMARK(BM_FloodFill)->Iterations(31)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1% of the pixels masked, as squares of 8 x 8, radius 3; range(0) 0 Telea, 1 Navier-Stokes.
void BM_Inpaint(benchmark::State& state)
{
    const IppiInpaintFlag flag = state.range(0) == 0 ? IPP_INPAINT_TELEA : IPP_INPAINT_NS;
    const cv::Mat src = smoothNoise(CV_8UC1, 4.0, 3);
    cv::Mat mask = cv::Mat::zeros(kH, kW, CV_8UC1);
    cv::RNG rng(4);
    for (int i = 0; i < kW * kH / 100 / 64; ++i)
        mask(cv::Rect(rng.uniform(0, kW - 8), rng.uniform(0, kH - 8), 8, 8)).setTo(255);
    cv::Mat dst(kH, kW, CV_8UC1), peer;
    cv::Mat dist(kH, kW, CV_32FC1);
    const float radius = 3.0f;
    std::vector<Ipp8u> march, spec, work;
    benchpeer::runAgainst(
        state, "vs cv::inpaint (ours with its fast marching), median of pairs",
        [&] {
            int bytes = 0;
            ippiFastMarchingGetBufferSize_8u32f_C1R(kRoi, &bytes);
            march.resize(static_cast<size_t>(bytes));
            ippiFastMarching_8u32f_C1R(mask.ptr<Ipp8u>(), st(mask), dist.ptr<Ipp32f>(), st(dist), kRoi, radius, march.data());
            int specBytes = 0, workBytes = 0;
            ippiInpaintGetSize(mask.ptr<Ipp8u>(), st(mask), kRoi, radius, flag, 1, &specBytes, &workBytes);
            spec.resize(static_cast<size_t>(specBytes));
            work.resize(static_cast<size_t>(workBytes));
            IppiInpaintState_8u_C1R* s = nullptr;
            ippiInpaintInit_8u_C1R(&s, dist.ptr<Ipp32f>(), st(dist), mask.ptr<Ipp8u>(), st(mask), kRoi, radius, flag, spec.data(),
                                   work.data());
            ippiInpaint_8u_C1R(src.ptr<Ipp8u>(), st(src), dst.ptr<Ipp8u>(), st(dst), kRoi, s, work.data());
        },
        [&] { cv::inpaint(src, mask, peer, radius, flag == IPP_INPAINT_TELEA ? cv::INPAINT_TELEA : cv::INPAINT_NS); });
}
BENCHMARK(BM_Inpaint)->Arg(0)->Arg(1)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// Blobs of smooth noise above its middle, labelled as 16 bits (there are
// more than 254); range(0) 4 or 8 neighbours.
void BM_LabelMarkers(benchmark::State& state)
{
    const int connectivity = int(state.range(0));
    cv::Mat binary;
    cv::threshold(smoothNoise(CV_8UC1, 3.0, 5), binary, 140, 255, cv::THRESH_BINARY);
    cv::Mat source16, ours, peer;
    binary.convertTo(source16, CV_16U);
    ours = source16.clone();
    int bytes = 0, count = 0;
    ippiLabelMarkersGetBufferSize_16u_C1R(kRoi, &bytes);
    std::vector<Ipp8u> buffer(static_cast<size_t>(bytes));
    const IppiNorm norm = connectivity == 4 ? ippiNormL1 : ippiNormInf;
    benchpeer::runAgainst(
        state, "vs copy + cv::connectedComponents (ours with the copy), median of pairs",
        [&] {
            source16.copyTo(ours);
            ippiLabelMarkers_16u_C1IR(ours.ptr<Ipp16u>(), st(ours), kRoi, 1, 65534, norm, &count, buffer.data());
        },
        [&] { cv::connectedComponents(binary, peer, connectivity, CV_16U); });
    state.counters["labels"] = count;
}
BENCHMARK(BM_LabelMarkers)->Arg(4)->Arg(8)->Iterations(31)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 16-bit disparity-like frame: smooth values with one noisy pixel in 50;
// blobs of at most 100 pixels within a difference of 2 become 0.
void BM_MarkSpeckles(benchmark::State& state)
{
    cv::Mat smooth;
    smoothNoise(CV_8UC1, 6.0, 6).convertTo(smooth, CV_16S, 4.0);
    cv::RNG rng(8);
    for (int i = 0; i < kW * kH / 50; ++i)
        smooth.at<short>(rng.uniform(0, kH), rng.uniform(0, kW)) = short(rng.uniform(0, 1024));
    cv::Mat ours = smooth.clone(), peer = smooth.clone(), peerBuffer;
    int bytes = 0;
    ippiMarkSpecklesGetBufferSize(kRoi, ipp16s, 1, &bytes);
    std::vector<Ipp8u> buffer(static_cast<size_t>(bytes));
    benchpeer::runAgainst(
        state, "vs copy + cv::filterSpeckles, median of pairs",
        [&] {
            smooth.copyTo(ours);
            ippiMarkSpeckles_16s_C1IR(ours.ptr<Ipp16s>(), st(ours), kRoi, 0, 100, 2, ippiNormL1, buffer.data());
        },
        [&] {
            smooth.copyTo(peer);
            cv::filterSpeckles(peer, 0, 100, 2, peerBuffer);
        });
}
BENCHMARK(BM_MarkSpeckles)->Iterations(31)->UseManualTime()->Unit(benchmark::kMillisecond);

// RGB24 smooth noise and 50 markers; cv::watershed's boundaries are ours
// with the 4-connected border flag and the maximum of the channel
// differences.
void BM_SegmentGradient(benchmark::State& state)
{
    const cv::Mat src = smoothNoise(CV_8UC3, 5.0, 12);
    cv::Mat markers, peerMarkers, ours, peer;
    drawMarkers(50, markers, peerMarkers);
    int bytes = 0;
    ippiSegmentGradientGetBufferSize_8u_C3R(kRoi, &bytes);
    std::vector<Ipp8u> buffer(static_cast<size_t>(bytes));
    benchpeer::runAgainst(
        state, "vs copy + cv::watershed (ours with the copy), median of pairs",
        [&] {
            markers.copyTo(ours);
            ippiSegmentGradient_8u_C3IR(src.ptr<Ipp8u>(), st(src), ours.ptr<Ipp8u>(), st(ours), kRoi, ippiNormInf,
                                        IPP_SEGMENT_BORDER_4, buffer.data());
        },
        [&] {
            peerMarkers.copyTo(peer);
            cv::watershed(src, peer);
        });
}
BENCHMARK(BM_SegmentGradient)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// 50 markers on smooth noise; range(0) the flag word: queue or distance,
// with 8-connected borders.
void BM_SegmentWatershed(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const int flag = int(state.range(0));
    const cv::Mat src = smoothNoise(CV_8UC1, 5.0, 13);
    cv::Mat markers, unused, ours;
    drawMarkers(50, markers, unused);
    int bytes = 0;
    ippiSegmentWatershedGetBufferSize_8u_C1R(kRoi, &bytes);
    std::vector<Ipp8u> buffer(static_cast<size_t>(bytes));
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        markers.copyTo(ours);
        ippiSegmentWatershed_8u_C1IR(src.ptr<Ipp8u>(), st(src), ours.ptr<Ipp8u>(), st(ours), kRoi, ippiNormL2, flag, buffer.data());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
    state.SetLabel(flag & IPP_SEGMENT_DISTANCE ? "distance, with the marker copy" : "queue, with the marker copy");
    state.counters["ns_per_pixel"] = seconds * 1e9 / (double(kW) * kH);
}
BENCHMARK(BM_SegmentWatershed)
    ->Arg(IPP_SEGMENT_QUEUE | IPP_SEGMENT_BORDER_8)
    ->Arg(IPP_SEGMENT_DISTANCE | IPP_SEGMENT_BORDER_8)
    ->Unit(benchmark::kMillisecond);

} // namespace
