// The kit's morphology against OpenCV on one 3840 x 2160 frame, one thread
// both sides; each row runs ours, then the peer on the same data as many
// times, and reports the ratio peer / ours (above 1: we are faster). States
// and work buffers are made once, before the runs.
#include "benchPeer.h"

#include <ipp/ipp.h>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

const int kW = 3840, kH = 2160;
const IppiSize kRoi{kW, kH};

// Input and outputs shared by the rows. After construction nothing writes u8, so each row reads
// the same pixels, while out and peer are overwritten from row to row. peer starts empty and gets
// its size and type from the OpenCV call that writes it.
struct Frames
{
    cv::Mat u8 = cv::Mat(kH, kW, CV_8UC1), out = cv::Mat(kH, kW, CV_8UC1), peer;
    Frames()
    {
        // The fixed seed gives the same noise in each run of the program; the upper bound 256 is
        // exclusive, so values span 0 to 255.
        cv::RNG rng(77);
        rng.fill(u8, cv::RNG::UNIFORM, 0, 256);
        // This setting is global to OpenCV and is made only here, so a row has to call frames()
        // before it times the peer.
        cv::setNumThreads(1);
    }
};

Frames& frames()
{
    // Built on the first call and kept until the program ends, so the cost of filling the noise
    // falls outside the timed lambdas.
    static Frames f;
    return f;
}

int st(const cv::Mat& m) { return int(m.step); }

// A state and buffer for an n x n square, of either kind.
struct State
{
    std::vector<Ipp8u> spec, buffer;
    std::vector<Ipp8u> mask;
    // The mask is n * n ones, a full square: 49 bytes for n = 7. adv picks the pair of size and
    // init functions, and with it which of the two accessors below is valid.
    State(int n, bool adv) : mask(std::size_t(n * n), 1)
    {
        int specSize = 0, bufferSize = 0;
        (adv ? ippiMorphAdvGetSize_8u_C1R : ippiMorphologyBorderGetSize_8u_C1R)(kRoi, {n, n}, &specSize, &bufferSize);
        // Both vectors need their final size before the init call, which receives their raw
        // pointers; resizing them later could move the state away.
        spec.resize(std::size_t(specSize));
        buffer.resize(std::size_t(bufferSize));
        if (adv)
            ippiMorphAdvInit_8u_C1R(kRoi, mask.data(), {n, n}, reinterpret_cast<IppiMorphAdvState*>(spec.data()), buffer.data());
        else
            ippiMorphologyBorderInit_8u_C1R(kRoi, mask.data(), {n, n}, reinterpret_cast<IppiMorphState*>(spec.data()), buffer.data());
    }
    // Only for a State built with adv false; adv() is its counterpart for true. The cast itself
    // checks nothing.
    const IppiMorphState* plain() const { return reinterpret_cast<const IppiMorphState*>(spec.data()); }
    const IppiMorphAdvState* adv() const { return reinterpret_cast<const IppiMorphAdvState*>(spec.data()); }
};

void BM_Dilate(benchmark::State& state)
{
    Frames& f = frames();
    const int n = int(state.range(0));
    State s(n, false);
    // A header over s.mask, not a copy, so both sides use the same element and s must outlive it.
    const cv::Mat element(n, n, CV_8U, s.mask.data());
    // The centre of the odd square: 1 for n = 3, 3 for n = 7.
    const cv::Point anchor((n - 1) / 2, (n - 1) / 2);
    // Both sides replicate the edge pixels and make one pass, so they do the same work at the rim
    // too.
    benchpeer::runWithPeer(
        state, "cv::dilate",
        [&] { ippiDilateBorder_8u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.out.ptr<Ipp8u>(), st(f.out), kRoi, ippBorderRepl, 0, s.plain(), s.buffer.data()); },
        [&] { cv::dilate(f.u8, f.peer, element, anchor, 1, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_Dilate)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_Erode(benchmark::State& state)
{
    Frames& f = frames();
    const int n = int(state.range(0));
    State s(n, false);
    const cv::Mat element(n, n, CV_8U, s.mask.data());
    const cv::Point anchor((n - 1) / 2, (n - 1) / 2);
    benchpeer::runWithPeer(
        state, "cv::erode",
        [&] { ippiErodeBorder_8u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.out.ptr<Ipp8u>(), st(f.out), kRoi, ippBorderRepl, 0, s.plain(), s.buffer.data()); },
        [&] { cv::erode(f.u8, f.peer, element, anchor, 1, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_Erode)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

// The signature shared by the five compound operations, which lets one row pick its function by
// index.
typedef IppStatus (*AdvOp)(const Ipp8u*, int, Ipp8u*, int, IppiSize, IppiBorderType, Ipp8u, const IppiMorphAdvState*, Ipp8u*);

// range(0): 0 open, 1 close, 2 gradient, 3 tophat, 4 blackhat, with the 3 x 3 square.
void BM_MorphAdv(benchmark::State& state)
{
    // ops and peers run in parallel: index 3 is the top-hat in both. A new operation needs an
    // entry at the same place in each, and a wider DenseRange below.
    static const AdvOp ops[] = {ippiMorphOpenBorder_8u_C1R, ippiMorphCloseBorder_8u_C1R, ippiMorphGradientBorder_8u_C1R,
                                ippiMorphTophatBorder_8u_C1R, ippiMorphBlackhatBorder_8u_C1R};
    static const int peers[] = {cv::MORPH_OPEN, cv::MORPH_CLOSE, cv::MORPH_GRADIENT, cv::MORPH_TOPHAT, cv::MORPH_BLACKHAT};
    Frames& f = frames();
    const int k = int(state.range(0));
    State s(3, true);
    const cv::Mat element(3, 3, CV_8U, s.mask.data());
    benchpeer::runWithPeer(
        state, "cv::morphologyEx",
        [&] { ops[k](f.u8.ptr<Ipp8u>(), st(f.u8), f.out.ptr<Ipp8u>(), st(f.out), kRoi, ippBorderRepl, 0, s.adv(), s.buffer.data()); },
        [&] { cv::morphologyEx(f.u8, f.peer, peers[k], element, cv::Point(1, 1), 1, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_MorphAdv)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A marker of one bright seed under the frame smoothed into large plateaus;
// the peer dilates and clips until nothing changes.
void BM_ReconstructDilate(benchmark::State& state)
{
    Frames& f = frames();
    cv::Mat mask;
    cv::GaussianBlur(f.u8, mask, cv::Size(31, 31), 8);
    cv::Mat seed = cv::Mat::zeros(kH, kW, CV_8UC1);
    // The only nonzero pixel, at column 1920 and row 1080; the reconstruction can spread from
    // nowhere else.
    seed.at<Ipp8u>(kH / 2, kW / 2) = 255;
    cv::Mat marker(kH, kW, CV_8UC1), work, next;
    int bytes = 0;
    ippiMorphReconstructGetBufferSize(kRoi, ipp8u, 1, &bytes);
    std::vector<Ipp8u> buffer(static_cast<std::size_t>(bytes));
    // The 3 x 3 square reaches all eight neighbours, matching the ippiNormInf passed to our side.
    const cv::Mat square = cv::getStructuringElement(cv::MORPH_RECT, {3, 3});
    benchpeer::runWithPeer(
        state, "cv::dilate+cv::min until stable",
        [&] {
            // The reconstruction works in place, so the marker is restored on each run; without
            // this a second run would start from the finished result. The copy is timed with it.
            seed.copyTo(marker);
            ippiMorphReconstructDilate_8u_C1IR(mask.ptr<Ipp8u>(), st(mask), marker.ptr<Ipp8u>(), st(marker), kRoi, buffer.data(), ippiNormInf);
        },
        [&] {
            // Clipping the seed first keeps work at or below the mask, and dilating then clipping
            // can only raise it, so the loop climbs to a fixed point and ends.
            cv::min(seed, mask, work);
            // One pass carries the seed's value at most one pixel further, so reaching column 0
            // from column 1920 takes at least 1920 passes over the whole frame.
            for (;;) {
                cv::dilate(work, next, square, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
                cv::min(next, mask, next);
                if (cv::countNonZero(next != work) == 0)
                    break;
                // Swaps the headers, not the pixels, so the two allocated frames are reused from
                // pass to pass.
                std::swap(work, next);
            }
        });
}
BENCHMARK(BM_ReconstructDilate)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
