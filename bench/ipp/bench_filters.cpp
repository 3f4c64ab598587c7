// The kit's neighbourhood filters against OpenCV on one 3840 x 2160 frame,
// one thread both sides (cv::setNumThreads(1)); each row runs ours and the
// peer on the same data in turn and reports the median ratio peer / ours of
// the pairs (above 1: we are faster). Work buffers are sized once, before
// the runs.
#include "benchPeer.h"

#include <ipp/ipp.h>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

// Times neighbourhood filters against OpenCV calls on shared random images. Each row takes the
// static Frames from frames(), asks the library how much work memory the filter needs, gets it
// from sized(), and passes ours and the peer to benchpeer::runAlternating. Filters with a
// specification also have it sized, allocated and initialised before the runs. The outputs and the
// work buffer are shared by the rows, which must therefore run one at a time.
const int kW = 3840, kH = 2160;
const IppiSize kRoi{kW, kH};

cv::Mat frame(int type)
{
    cv::Mat m(kH, kW, type);
    cv::RNG rng(77);
    // The upper bound is exclusive and follows the depth, whatever the channel count: bytes cover
    // 0 to 255, floats 0 to 1.
    rng.fill(m, cv::RNG::UNIFORM, 0, CV_MAT_DEPTH(type) == CV_32F ? 1.0 : 256.0);
    return m;
}

struct Frames
{
    // Inputs, filled once; the rows only read them, so every row sees the same pixels.
    cv::Mat u8 = frame(CV_8UC1), f32 = frame(CV_32FC1);
    cv::Mat u8Out = cv::Mat(kH, kW, CV_8UC1), s16Out = cv::Mat(kH, kW, CV_16SC1), f32Out = cv::Mat(kH, kW, CV_32FC1);
    cv::Mat peer;
    std::vector<Ipp8u> buffer;
    Ipp8u* sized(int bytes)
    {
        // Growing may move the memory, so a pointer returned earlier is valid only until the next
        // call. Each row calls this once, before its lambda captures the pointer. A smaller
        // request keeps the memory already held.
        buffer.resize(std::size_t(bytes));
        return buffer.data();
    }
};

Frames& frames()
{
    static Frames f;
    // Repeated on every call, unlike the construction above, so each row starts with OpenCV on one
    // thread even if something changed the setting in between.
    cv::setNumThreads(1);
    return f;
}

int st(const cv::Mat& m) { return int(m.step); }

void BM_FilterMax(benchmark::State& state)
{
    Frames& f = frames();
    const int n = int(state.range(0));
    int size = 0;
    // The ROI, mask size, data type and channel count given here must match those of the filter
    // call below, or the buffer is sized for other work.
    ippiFilterMaxBorderGetBufferSize(kRoi, {n, n}, ipp8u, 1, &size);
    Ipp8u* buffer = f.sized(size);
    // A rectangle of ones makes the dilation the maximum over the full n x n square. The anchor
    // (-1, -1) in the peer's call means its centre.
    const cv::Mat rect = cv::getStructuringElement(cv::MORPH_RECT, {n, n});
    // Both sides replicate the edge pixels, so the border costs each the same kind of work.
    benchpeer::runAlternating(
        state, "cv::dilate",
        [&] { ippiFilterMaxBorder_8u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.u8Out.ptr<Ipp8u>(), st(f.u8Out), kRoi, {n, n}, ippBorderRepl, 0, buffer); },
        [&] { cv::dilate(f.u8, f.peer, rect, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_FilterMax)->UseManualTime()->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_FilterMin(benchmark::State& state)
{
    Frames& f = frames();
    const int n = int(state.range(0));
    int size = 0;
    ippiFilterMinBorderGetBufferSize(kRoi, {n, n}, ipp8u, 1, &size);
    Ipp8u* buffer = f.sized(size);
    // With the same element of ones, erosion is the minimum over the n x n square.
    const cv::Mat rect = cv::getStructuringElement(cv::MORPH_RECT, {n, n});
    benchpeer::runAlternating(
        state, "cv::erode",
        [&] { ippiFilterMinBorder_8u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.u8Out.ptr<Ipp8u>(), st(f.u8Out), kRoi, {n, n}, ippBorderRepl, 0, buffer); },
        [&] { cv::erode(f.u8, f.peer, rect, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_FilterMin)->UseManualTime()->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_FilterBox(benchmark::State& state)
{
    Frames& f = frames();
    int size = 0;
    ippiFilterBoxBorderGetBufferSize(kRoi, {3, 3}, ipp8u, 1, &size);
    Ipp8u* buffer = f.sized(size);
    // The call takes the border value by pointer, but replicated borders do not use it. It has to
    // outlive the runs, as the lambda holds a reference.
    const Ipp8u zero = 0;
    // Depth -1 keeps the source's 8 bits, and true divides the sum by 9, so the peer gives a mean
    // as well.
    benchpeer::runAlternating(
        state, "cv::boxFilter",
        [&] { ippiFilterBoxBorder_8u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.u8Out.ptr<Ipp8u>(), st(f.u8Out), kRoi, {3, 3}, ippBorderRepl, &zero, buffer); },
        [&] { cv::boxFilter(f.u8, f.peer, -1, {3, 3}, cv::Point(-1, -1), true, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_FilterBox)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FilterBorder5x5(benchmark::State& state)
{
    Frames& f = frames();
    std::vector<float> kernel(25);
    // The weights cycle through -3 to 3: the first row is -3, -2, -1, 0, 1 and the second 2, 3,
    // -3, -2, -1. The rows are not multiples of each other, so the kernel cannot be split into one
    // row pass and one column pass.
    for (int i = 0; i < 25; ++i)
        kernel[std::size_t(i)] = float(i % 7) - 3.0f;
    int specSize = 0, size = 0;
    // Gives two sizes: the specification, which is kept for all runs, and the work buffer.
    ippiFilterBorderGetSize({5, 5}, kRoi, ipp32f, ipp32f, 1, &specSize, &size);
    std::vector<Ipp8u> spec(static_cast<std::size_t>(specSize));
    // s points into spec's bytes, so the vector must neither be resized nor go out of scope before
    // the runs end.
    auto* s = reinterpret_cast<IppiFilterBorderSpec*>(spec.data());
    ippiFilterBorderInit_32f(kernel.data(), {5, 5}, ipp32f, 1, ippRndNear, s);
    Ipp8u* buffer = f.sized(size);
    const Ipp32f zero = 0;
    // This header wraps the kernel's memory without copying it, so the vector must outlive the
    // peer's runs. Point (2, 2) below is the centre of the 5 x 5 mask.
    const cv::Mat k(5, 5, CV_32F, kernel.data());
    benchpeer::runAlternating(
        state, "cv::filter2D",
        [&] { ippiFilterBorder_32f_C1R(f.f32.ptr<Ipp32f>(), st(f.f32), f.f32Out.ptr<Ipp32f>(), st(f.f32Out), kRoi, ippBorderRepl, &zero, s, buffer); },
        [&] { cv::filter2D(f.f32, f.peer, -1, k, cv::Point(2, 2), 0, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_FilterBorder5x5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SobelHoriz(benchmark::State& state)
{
    Frames& f = frames();
    int size = 0;
    ippiFilterSobelHorizBorderGetBufferSize(kRoi, ippMskSize3x3, ipp8u, ipp16s, 1, &size);
    Ipp8u* buffer = f.sized(size);
    // The peer derives once in y and not in x (0, 1). The weights 1, 2, 1 on bytes reach 4 * 255 =
    // 1020 in either sign, hence the signed 16-bit output.
    benchpeer::runAlternating(
        state, "cv::Sobel CV_16S",
        [&] { ippiFilterSobelHorizBorder_8u16s_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.s16Out.ptr<Ipp16s>(), st(f.s16Out), kRoi, ippMskSize3x3, ippBorderRepl, 0, buffer); },
        [&] { cv::Sobel(f.u8, f.peer, CV_16S, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_SobelHoriz)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScharrVert(benchmark::State& state)
{
    Frames& f = frames();
    int size = 0;
    ippiFilterScharrVertMaskBorderGetBufferSize(kRoi, ippMskSize3x3, ipp8u, ipp16s, 1, &size);
    Ipp8u* buffer = f.sized(size);
    // The peer derives in x (1, 0). Its scale of -1 flips the sign: a step that would give (3 + 10
    // + 3) * 255 = 4080 gives -4080.
    benchpeer::runAlternating(
        state, "cv::Scharr CV_16S",
        [&] { ippiFilterScharrVertMaskBorder_8u16s_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.s16Out.ptr<Ipp16s>(), st(f.s16Out), kRoi, ippMskSize3x3, ippBorderRepl, 0, buffer); },
        [&] { cv::Scharr(f.u8, f.peer, CV_16S, 1, 0, -1, 0, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_ScharrVert)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Lowpass(benchmark::State& state)
{
    Frames& f = frames();
    int size = 0;
    ippiFilterLowpassGetBufferSize_8u_C1R(kRoi, ippMskSize3x3, &size);
    Ipp8u* buffer = f.sized(size);
    // The peer is the same 3 x 3 mean as in BM_FilterBox, so the two rows can be read side by
    // side.
    benchpeer::runAlternating(
        state, "cv::boxFilter",
        [&] { ippiFilterLowpassBorder_8u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.u8Out.ptr<Ipp8u>(), st(f.u8Out), kRoi, ippMskSize3x3, ippBorderRepl, 0, buffer); },
        [&] { cv::boxFilter(f.u8, f.peer, -1, {3, 3}, cv::Point(-1, -1), true, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_Lowpass)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Hipass(benchmark::State& state)
{
    Frames& f = frames();
    int size = 0;
    ippiFilterHipassBorderGetBufferSize(kRoi, ippMskSize3x3, ipp8u, ipp8u, 1, &size);
    Ipp8u* buffer = f.sized(size);
    cv::Mat k(3, 3, CV_32F, cv::Scalar(-1.0f));
    // The weights add up to 0, so flat areas become 0. A pixel of 100 among neighbours of 90 gives
    // 800 - 720 = 80; negative results saturate to 0 in 8 bits.
    k.at<float>(1, 1) = 8.0f;
    benchpeer::runAlternating(
        state, "cv::filter2D",
        [&] { ippiFilterHipassBorder_8u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.u8Out.ptr<Ipp8u>(), st(f.u8Out), kRoi, ippMskSize3x3, ippBorderRepl, 0, buffer); },
        [&] { cv::filter2D(f.u8, f.peer, -1, k, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_Hipass)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Wiener(benchmark::State& state)
{
    Frames& f = frames();
    // The ROI one pixel inside the frame: the mask reads the memory around it.
    const IppiSize roi{kW - 2, kH - 2};
    int size = 0;
    ippiFilterWienerGetBufferSize(roi, {3, 3}, 1, &size);
    Ipp8u* buffer = f.sized(size);
    // An array because the noise level is given per channel; there is one channel here.
    Ipp32f noise[1] = {0.5f};
    cv::Mat mean, square;
    // The source pointer starts at row 1, column 1, so the centred 3 x 3 mask reads from column 0
    // to column 3839 and stays inside the frame. The peer computes only the local means of the
    // pixels and of their squares, over the whole frame, without combining them into a filtered
    // image.
    benchpeer::runAlternating(
        state, "two cv::boxFilter",
        [&] { ippiFilterWiener_8u_C1R(f.u8.ptr<Ipp8u>(1) + 1, st(f.u8), f.u8Out.ptr<Ipp8u>(), st(f.u8Out), roi, {3, 3}, {1, 1}, noise, buffer); },
        [&] {
            cv::boxFilter(f.u8, mean, CV_32F, {3, 3});
            cv::sqrBoxFilter(f.u8, square, CV_32F, {3, 3});
        });
}
BENCHMARK(BM_Wiener)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ThresholdAdaptiveBox(benchmark::State& state)
{
    Frames& f = frames();
    int size = 0;
    ippiThresholdAdaptiveBoxGetBufferSize(kRoi, {5, 5}, ipp8u, 1, &size);
    Ipp8u* buffer = f.sized(size);
    // The 2.0 is taken off the local mean before comparing. With a mean of 100 the peer's limit is
    // 98: a pixel of 99 becomes 255, one of 98 becomes 0.
    benchpeer::runAlternating(
        state, "cv::adaptiveThreshold mean",
        [&] { ippiThresholdAdaptiveBox_8u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.u8Out.ptr<Ipp8u>(), st(f.u8Out), kRoi, {5, 5}, 2.0f, 255, 0, ippBorderRepl, 0, buffer); },
        [&] { cv::adaptiveThreshold(f.u8, f.peer, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, 5, 2.0); });
}
BENCHMARK(BM_ThresholdAdaptiveBox)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ThresholdAdaptiveGauss(benchmark::State& state)
{
    Frames& f = frames();
    int specSize = 0, size = 0;
    ippiThresholdAdaptiveGaussGetBufferSize(kRoi, {5, 5}, ipp8u, 1, &specSize, &size);
    std::vector<Ipp8u> spec(static_cast<std::size_t>(specSize));
    auto* s = reinterpret_cast<IppiThresholdAdaptiveSpec*>(spec.data());
    // The mask size is fixed here, in the specification, which is why the call in the runs does
    // not take it. The peer has no sigma argument and derives its own from the block size of 5.
    ippiThresholdAdaptiveGaussInit(kRoi, {5, 5}, ipp8u, 1, 0.0f, s);
    Ipp8u* buffer = f.sized(size);
    benchpeer::runAlternating(
        state, "cv::adaptiveThreshold Gaussian",
        [&] { ippiThresholdAdaptiveGauss_8u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.u8Out.ptr<Ipp8u>(), st(f.u8Out), kRoi, 2.0f, 255, 0, ippBorderRepl, 0, s, buffer); },
        [&] { cv::adaptiveThreshold(f.u8, f.peer, 255, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY, 5, 2.0); });
}
BENCHMARK(BM_ThresholdAdaptiveGauss)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
