// The kit's edge, line and distance primitives against OpenCV on one
// 3840 x 2160 frame, one thread both sides; each row runs ours and the
// peer on the same data in turn and reports the median ratio peer / ours
// of the pairs.
#include "benchPeer.h"

#include <ipp/ipp.h>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

#include <malloc.h>

namespace {

// Each row sizes its work buffers, then hands benchPeer two callables, the IPP call and its OpenCV
// counterpart, with parameters matched so that both do comparable work. The rows share one set of
// images, built on the first call of frames(): the inputs are not written after that, while the
// IPP outputs are overwritten on each run. OpenCV writes into containers local to the row. IPP
// needs its calls in order: get the size, allocate, initialise the spec if there is one, then run.
const int kW = 3840, kH = 2160;
const IppiSize kRoi{kW, kH};
// Hough steps for both sides: rho by 1 pixel, theta by one degree in radians, about 0.01745.
const IppPointPolar kDelta{1.0f, float(CV_PI / 180)};

// The IPP output images are allocated up front, because the primitives write through raw pointers
// and cannot allocate them.
struct Frames
{
    cv::Mat u8 = cv::Mat(kH, kW, CV_8UC1), edges, sparse, out = cv::Mat(kH, kW, CV_8UC1);
    cv::Mat dx = cv::Mat(kH, kW, CV_16SC1), dy = cv::Mat(kH, kW, CV_16SC1), mag = cv::Mat(kH, kW, CV_16SC1);
    cv::Mat angle = cv::Mat(kH, kW, CV_32FC1), dist = cv::Mat(kH, kW, CV_32FC1);
    Frames()
    {
        // Process-wide, so it also holds for the peer calls of the rows, each of which calls
        // frames() before it runs.
        cv::setNumThreads(1);
        cv::RNG rng(31);
        // A 240 x 135 noise image enlarged 16 times gives smooth blobs with connected contours,
        // where per-pixel noise would give Canny and Hough only clutter. The fixed seed repeats
        // the same frame in every run.
        cv::Mat noise(kH / 16, kW / 16, CV_8UC1);
        rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
        cv::resize(noise, u8, u8.size(), 0, 0, cv::INTER_CUBIC);
        // Input of both Hough rows, so the two sides vote on the same edge pixels.
        cv::Canny(u8, edges, 60, 180);
        // Mostly non-zero with scattered zero pixels, as distance inputs are.
        sparse = cv::Mat(kH, kW, CV_8UC1, cv::Scalar(255));
        // Positions may repeat, so at most 4000 of the 8294400 pixels are zero, about one in 2074.
        for (int i = 0; i < 4000; ++i)
            sparse.at<Ipp8u>(rng.uniform(0, kH), rng.uniform(0, kW)) = 0;
    }
};

Frames& frames()
{
    static Frames f;
    return f;
}

// IPP takes row steps in bytes as int, not in pixels: 15360 for a 3840 pixel wide float image.
int st(const cv::Mat& m) { return int(m.step); }

void BM_Canny(benchmark::State& state)
{
    Frames& f = frames();
    int size = 0;
    ippiCannyBorderGetSize(kRoi, ippFilterSobel, ippMskSize3x3, ipp8u, &size);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    cv::Mat peer;
    // cv::Canny allocates its derivatives (33 MB) on every call: thresholds
    // that keep freed blocks in the heap spare it a fresh mapping, faulting
    // every page in, whatever ran before.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Each 16-bit derivative takes 3840 x 2160 x 2 = 16588800 bytes, below the 32 MiB mapping
    // threshold, so it comes from the heap. Both settings outlast this row.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchpeer::runAlternating(
        state, "cv::Canny",
        [&] {
            ippiCannyBorder_8u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.out.ptr<Ipp8u>(), st(f.out), kRoi, ippFilterSobel, ippMskSize3x3,
                                   ippBorderRepl, 0, 60.f, 180.f, ippNormL1, buffer.data());
        },
        [&] { cv::Canny(f.u8, peer, 60, 180); });
}
BENCHMARK(BM_Canny)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GradientVectorSobel(benchmark::State& state)
{
    Frames& f = frames();
    int size = 0;
    ippiGradientVectorGetBufferSize(kRoi, ippMskSize3x3, ipp8u, 1, &size);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    cv::Mat px, py, fx, fy, pm, pa;
    benchpeer::runAlternating(
        state, "cv::Sobel x2 + magnitude + phase",
        [&] {
            // One call fills both derivatives, the magnitude and the angle. The L2 norm matches
            // cv::magnitude.
            ippiGradientVectorSobel_8u16s_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.dx.ptr<Ipp16s>(), st(f.dx), f.dy.ptr<Ipp16s>(), st(f.dy),
                                              f.mag.ptr<Ipp16s>(), st(f.mag), f.angle.ptr<Ipp32f>(), st(f.angle), kRoi,
                                              ippMskSize3x3, ippNormL2, ippBorderRepl, 0, buffer.data());
        },
        [&] {
            cv::Sobel(f.u8, px, CV_16S, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
            cv::Sobel(f.u8, py, CV_16S, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE);
            // cv::magnitude and cv::phase accept only floating-point input, so the conversion is
            // part of the peer's cost.
            px.convertTo(fx, CV_32F);
            py.convertTo(fy, CV_32F);
            cv::magnitude(fx, fy, pm);
            cv::phase(fx, fy, pa);
        });
}
BENCHMARK(BM_GradientVectorSobel)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HoughLine(benchmark::State& state)
{
    Frames& f = frames();
    // Must hold the maximum line count given to the size query and the call, 1000 in both.
    std::vector<IppPointPolar> lines(1000);
    int size = 0;
    ippiHoughLineGetSize_8u_C1R(kRoi, kDelta, 1000, &size);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    std::vector<cv::Vec2f> peer;
    int count = 0;
    benchpeer::runAlternating(
        state, "cv::HoughLines",
        [&] {
            ippiHoughLine_8u32f_C1R(f.edges.ptr<Ipp8u>(), st(f.edges), kRoi, kDelta, 300, lines.data(), 1000, &count, buffer.data());
        },
        [&] { cv::HoughLines(f.edges, peer, kDelta.rho, kDelta.theta, 300); });
}
BENCHMARK(BM_HoughLine)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HoughProbLine(benchmark::State& state)
{
    Frames& f = frames();
    int specSize = 0, size = 0;
    ippiHoughProbLineGetSize_8u_C1R(kRoi, kDelta, &specSize, &size);
    std::vector<Ipp8u> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(size));
    auto* pSpec = reinterpret_cast<IppiHoughProbSpec*>(spec.data());
    ippiHoughProbLineInit_8u32f_C1R(kRoi, kDelta, ippAlgHintNone, pSpec);
    // A segment takes two end points, so 1000 segments need 2000 points.
    std::vector<IppiPoint> points(2000);
    std::vector<cv::Vec4i> peer;
    int count = 0;
    benchpeer::runAlternating(
        state, "cv::HoughLinesP",
        [&] {
            // 50 votes, minimum length 30 and maximum gap 3, as for cv::HoughLinesP. The rho and
            // theta steps come from the spec.
            ippiHoughProbLine_8u32f_C1R(f.edges.ptr<Ipp8u>(), st(f.edges), kRoi, 50, 30, 3, points.data(), 1000, &count, buffer.data(),
                                        pSpec);
        },
        [&] { cv::HoughLinesP(f.edges, peer, kDelta.rho, kDelta.theta, 50, 30, 3); });
}
BENCHMARK(BM_HoughProbLine)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DistanceTransformL1(benchmark::State& state)
{
    Frames& f = frames();
    Ipp32f metrics[4] = {};
    // Fills in the step costs of the 3x3 mask; for L1 a diagonal step costs 2, as much as two
    // straight ones.
    ippiGetDistanceTransformMask_32f(3, ippiNormL1, metrics);
    cv::Mat peer;
    benchpeer::runAlternating(
        state, "cv::distanceTransform(DIST_L1, 3)",
        [&] {
            ippiDistanceTransform_3x3_8u32f_C1R(f.sparse.ptr<Ipp8u>(), st(f.sparse), f.dist.ptr<Ipp32f>(), st(f.dist), kRoi, metrics);
        },
        [&] { cv::distanceTransform(f.sparse, peer, cv::DIST_L1, 3, CV_32F); });
}
BENCHMARK(BM_DistanceTransformL1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TrueDistanceTransform(benchmark::State& state)
{
    Frames& f = frames();
    int size = 0;
    ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(kRoi, &size);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    cv::Mat peer;
    benchpeer::runPairedWithPeer(
        state, "cv::distanceTransform(DIST_MASK_PRECISE)",
        [&] {
            // Exact Euclidean distances, hence the precise mask on the peer's side and a work
            // buffer instead of metrics.
            ippiTrueDistanceTransform_8u32f_C1R(f.sparse.ptr<Ipp8u>(), st(f.sparse), f.dist.ptr<Ipp32f>(), st(f.dist), kRoi,
                                                buffer.data());
        },
        [&] { cv::distanceTransform(f.sparse, peer, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F); });
}
BENCHMARK(BM_TrueDistanceTransform)->Iterations(31)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
