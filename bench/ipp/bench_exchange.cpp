// The kit's integral images, rectangle deviation, proximity measures and
// data-exchange primitives against OpenCV (and memcpy) on one 3840 x 2160
// frame, one thread both sides; each row runs ours and the peer on the
// same data in turns and reports the median ratio peer / ours (above 1: we
// are faster). The proximity rows also count the allocations of one warm
// call (the transform's plans are made by the first).
#include "benchPeer.h"

#include <ipp/ipp.h>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

// Last: it replaces the allocator entry points that the headers above declare.
#include "mallocCount.h"

namespace {

// Times image routines against OpenCV or memcpy peers on one shared set of random images. Each row
// fetches the single Frames object from frames(), whose constructor fills the inputs, then builds
// the integrals from them and limits OpenCV to one thread. The row allocates its own outputs
// before timing and hands two lambdas, ours and the peer's, to benchpeer::runAgainst. Many peers
// write into the shared f.peer and f.peer2, which OpenCV reallocates when a row needs another size
// or type, so rows must run one after another and must not rely on what these hold.
const int kW = 3840, kH = 2160;
const IppiSize kRoi{kW, kH};

struct Frames
{
    // Each matrix owns its whole allocation, so its rows lie without gaps. The rows that memcpy
    // total() elements in one block depend on that.
    cv::Mat u8 = cv::Mat(kH, kW, CV_8UC1), rgb = cv::Mat(kH, kW, CV_8UC3), rgba = cv::Mat(kH, kW, CV_8UC4);
    cv::Mat f32, mask = cv::Mat(kH, kW, CV_8UC1);
    // Integrals have one extra row and column of zeros. A full frame of 255 sums to 3840 * 2160 *
    // 255 = 2115072000, which still fits a signed 32-bit integer; the squares can reach about
    // 5.4e11 and need the double.
    cv::Mat sum = cv::Mat(kH + 1, kW + 1, CV_32SC1), sqsum = cv::Mat(kH + 1, kW + 1, CV_64FC1);
    cv::Mat out, peer, peer2;
    Frames()
    {
        // A fixed seed gives the same pixels in every run, so ratios from different runs compare
        // like with like.
        cv::RNG rng(56);
        // The upper bound is exclusive: 256 gives bytes 0 to 255.
        rng.fill(u8, cv::RNG::UNIFORM, 0, 256);
        rng.fill(rgb, cv::RNG::UNIFORM, 0, 256);
        rng.fill(rgba, cv::RNG::UNIFORM, 0, 256);
        // Mask bytes are 0 or 1, about half of each in random order, so a masked copy meets no
        // long runs it could move as a block.
        rng.fill(mask, cv::RNG::UNIFORM, 0, 2);
        u8.convertTo(f32, CV_32F);
        // Must follow the fill of u8. RectStdDev reads these two as its input, so the integrals
        // are not part of its time.
        cv::integral(u8, sum, sqsum, CV_32S, CV_64F);
        // This setting is global to OpenCV and takes effect with the first call of frames(),
        // before that row's timed runs.
        cv::setNumThreads(1);
    }
};

Frames& frames()
{
    // Built on the first call and kept until exit. Rows call frames() before runAgainst, so the
    // cost of filling stays out of their times.
    static Frames f;
    return f;
}

// OpenCV keeps the row step in bytes as size_t; the ippi calls take it in bytes as int.
int st(const cv::Mat& m) { return int(m.step); }

// Both sides write the same sums into the same memory: two outputs of a
// frame's size each would differ in where their pages lie, and the row is
// bound by its stores.
void BM_Integral(benchmark::State& state)
{
    Frames& f = frames();
    cv::Mat out(kH + 1, kW + 1, CV_32SC1);
    // out already has the size and type that cv::integral asks for, so OpenCV keeps the buffer and
    // both sides do write the same memory.
    benchpeer::runAgainst(
        state, "vs cv::integral", [&] { ippiIntegral_8u32s_C1R(f.u8.data, st(f.u8), out.ptr<Ipp32s>(), st(out), kRoi, 0); },
        [&] { cv::integral(f.u8, out, CV_32S); });
}
// With manual time the library reports the durations handed to it for each iteration, not the time
// of the whole loop, which here holds the peer's runs too.
BENCHMARK(BM_Integral)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SqrIntegral(benchmark::State& state)
{
    Frames& f = frames();
    cv::Mat out(kH + 1, kW + 1, CV_32SC1), sq(kH + 1, kW + 1, CV_64FC1);
    // Unlike the row above, the peer has outputs of its own; its first call allocates them and
    // later calls reuse them.
    benchpeer::runAgainst(
        state, "vs cv::integral with squares",
        [&] { ippiSqrIntegral_8u32s64f_C1R(f.u8.data, st(f.u8), out.ptr<Ipp32s>(), st(out), sq.ptr<Ipp64f>(), st(sq), kRoi, 0, 0); },
        [&] { cv::integral(f.u8, f.peer, f.peer2, CV_32S, CV_64F); });
}
BENCHMARK(BM_SqrIntegral)->UseManualTime()->Unit(benchmark::kMillisecond);

// The float forms: sums of bytes as floats, and of floats.
void BM_IntegralFloat(benchmark::State& state)
{
    Frames& f = frames();
    // A float holds every integer only up to 16777216, far below the largest possible sum of a
    // frame, so later entries may be rounded. The row compares time, not values.
    cv::Mat out(kH + 1, kW + 1, CV_32FC1);
    benchpeer::runAgainst(
        state, "vs cv::integral", [&] { ippiIntegral_8u32f_C1R(f.u8.data, st(f.u8), out.ptr<Ipp32f>(), st(out), kRoi, 0.0f); },
        [&] { cv::integral(f.u8, f.peer, CV_32F); });
}
BENCHMARK(BM_IntegralFloat)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IntegralOfFloats(benchmark::State& state)
{
    Frames& f = frames();
    cv::Mat out(kH + 1, kW + 1, CV_32FC1);
    benchpeer::runAgainst(
        state, "vs cv::integral", [&] { ippiIntegral_32f_C1R(f.f32.ptr<Ipp32f>(), st(f.f32), out.ptr<Ipp32f>(), st(out), kRoi); },
        [&] { cv::integral(f.f32, f.peer, CV_32F); });
}
BENCHMARK(BM_IntegralOfFloats)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SqrIntegralFloat(benchmark::State& state)
{
    Frames& f = frames();
    cv::Mat out(kH + 1, kW + 1, CV_32FC1), sq(kH + 1, kW + 1, CV_64FC1);
    benchpeer::runAgainst(
        state, "vs cv::integral with squares",
        [&] { ippiSqrIntegral_8u32f64f_C1R(f.u8.data, st(f.u8), out.ptr<Ipp32f>(), st(out), sq.ptr<Ipp64f>(), st(sq), kRoi, 0.0f, 0); },
        [&] { cv::integral(f.u8, f.peer, f.peer2, CV_32F, CV_64F); });
}
BENCHMARK(BM_SqrIntegralFloat)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RectStdDev(benchmark::State& state)
{
    Frames& f = frames();
    const IppiRect rect{0, 0, 10, 10};
    // The window reaches 10 columns and rows beyond its output pixel. The last output column,
    // 3829, reads integral column 3839, inside the 3841 present.
    const IppiSize roi{kW - 10, kH - 10};
    cv::Mat out(roi.height, roi.width, CV_32FC1);
    // The bytes it reads: both integrals once.
    std::vector<unsigned char> target(f.sum.total() * 4 + f.sqsum.total() * 8);
    benchpeer::runAgainst(
        state, "vs memcpy of the integrals (goal 0.7)",
        [&] { ippiRectStdDev_32s32f_C1R(f.sum.ptr<Ipp32s>(), st(f.sum), f.sqsum.ptr<Ipp64f>(), st(f.sqsum), out.ptr<Ipp32f>(), st(out), roi, rect); },
        [&] {
            std::memcpy(target.data(), f.sum.data, f.sum.total() * 4);
            std::memcpy(target.data() + f.sum.total() * 4, f.sqsum.data, f.sqsum.total() * 8);
            // Nothing reads target afterwards; the barrier tells the compiler to treat memory as
            // observed, so that the copies count as needed.
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_RectStdDev)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ranges: template side, region (0 Full, 1 Same, 2 Valid), measure (0
// cross-correlation, 1 squared distance), normalisation (0, 1, 2).
void BM_Proximity(benchmark::State& state)
{
    Frames& f = frames();
    const int n = int(state.range(0));
    const int region = int(state.range(1));
    const bool sqr = state.range(2) != 0;
    // Moves the index above the low byte so that it can be combined with the region flag: 2
    // becomes 512, and norm / 256 gives the 2 back when the peer's method is picked.
    const int norm = int(state.range(3)) * 256;
    const IppEnum shapes[] = {ippiROIFull, ippiROISame, ippiROIValid};
    const IppEnum alg = shapes[region] | norm;
    // The clone packs the template into n * 4 bytes a row instead of keeping the frame's long
    // step.
    const cv::Mat templ = f.f32(cv::Rect(100, 100, n, n)).clone();
    const IppiSize tplRoi{n, n};
    int size = 0;
    (sqr ? ippiSqrDistanceNormGetBufferSize : ippiCrossCorrNormGetBufferSize)(kRoi, tplRoi, alg, &size);
    std::vector<Ipp8u> buffer(static_cast<std::size_t>(size));
    // For n = 16 the output is 3855 columns wide for Full, 3840 for Same and 3825 for Valid; the
    // height follows the same rule.
    const int ow = region == 0 ? kW + n - 1 : region == 1 ? kW : kW - n + 1;
    const int oh = region == 0 ? kH + n - 1 : region == 1 ? kH : kH - n + 1;
    cv::Mat out(oh, ow, CV_32FC1);
    auto ours = [&] {
        (sqr ? ippiSqrDistanceNorm_32f_C1R : ippiCrossCorrNorm_32f_C1R)(f.f32.ptr<Ipp32f>(), st(f.f32), kRoi, templ.ptr<Ipp32f>(), st(templ),
                                                                         tplRoi, out.ptr<Ipp32f>(), st(out), alg, buffer.data());
    };
    // Indexed by sqr, then by normalisation. matchTemplate has no coefficient form of the squared
    // distance, so that row repeats SQDIFF_NORMED.
    const int methods[2][3] = {{cv::TM_CCORR, cv::TM_CCORR_NORMED, cv::TM_CCOEFF_NORMED},
                               {cv::TM_SQDIFF, cv::TM_SQDIFF_NORMED, cv::TM_SQDIFF_NORMED}};
    // The peer makes the same map from the same image: for Full and Same it
    // pads the image with zeros first, as matchTemplate has only the valid
    // region (ours pads inside the call too).
    cv::Mat source;
    // The valid region of the padded image must have our output's size. For n = 16, Full pads 15
    // on each side: 3840 + 30 - 15 = 3855. Same pads 7 and 8: 3840 + 15 - 15 = 3840.
    const int l = region == 0 ? n - 1 : (n - 1) / 2, r = region == 0 ? n - 1 : n / 2;
    benchpeer::runAgainst(state, "vs cv::matchTemplate", ours, [&] {
        // The padding stays inside the timed lambda, since our call's time includes its own.
        if (region != 2)
            cv::copyMakeBorder(f.f32, source, l, r, l, r, cv::BORDER_CONSTANT, 0);
        cv::matchTemplate(region != 2 ? source : f.f32, templ, f.peer, methods[sqr][norm / 256]);
    });
    // Counting comes after the timed runs, when ours() has been called already; out and buffer
    // were allocated above and do not add to it.
    orvtest::MallocCount count;
    ours();
    state.counters["allocs_per_call"] = double(count.stop());
}
// 2 * 3 * 2 * 3 = 36 rows. The fixed count of 9 replaces the library's own search for an iteration
// count.
BENCHMARK(BM_Proximity)->UseManualTime()
    ->ArgsProduct({{16, 64}, {0, 1, 2}, {0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

void BM_ConstBorder(benchmark::State& state)
{
    Frames& f = frames();
    // 10 pixels are added on each side. Our call is given only the top and left widths; the others
    // follow from the sizes: 3860 - 3840 - 10 = 10.
    cv::Mat out(kH + 20, kW + 20, CV_8UC1);
    benchpeer::runAgainst(
        state, "vs cv::copyMakeBorder",
        [&] { ippiCopyConstBorder_8u_C1R(f.u8.data, st(f.u8), kRoi, out.data, st(out), {kW + 20, kH + 20}, 10, 10, 0); },
        [&] { cv::copyMakeBorder(f.u8, f.peer, 10, 10, 10, 10, cv::BORDER_CONSTANT, 0); });
}
BENCHMARK(BM_ConstBorder)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReplicateBorder(benchmark::State& state)
{
    Frames& f = frames();
    cv::Mat out(kH + 20, kW + 20, CV_8UC3);
    benchpeer::runAgainst(
        state, "vs cv::copyMakeBorder",
        [&] { ippiCopyReplicateBorder_8u_C3R(f.rgb.data, st(f.rgb), kRoi, out.data, st(out), {kW + 20, kH + 20}, 10, 10); },
        [&] { cv::copyMakeBorder(f.rgb, f.peer, 10, 10, 10, 10, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_ReplicateBorder)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Copy(benchmark::State& state)
{
    Frames& f = frames();
    cv::Mat out(kH, kW, CV_8UC3);
    benchpeer::runAgainst(
        state, "vs memcpy (goal 0.7)", [&] { ippiCopy_8u_C3R(f.rgb.data, st(f.rgb), out.data, st(out), kRoi); },
        [&] {
            // total() counts pixels, so the three channels must be multiplied in: 24883200 bytes.
            std::memcpy(out.data, f.rgb.data, f.rgb.total() * 3);
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_Copy)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MaskedCopy(benchmark::State& state)
{
    Frames& f = frames();
    // Pixels with a zero mask keep what the destination held, so both start from zeros. peer
    // already fits, so copyTo does not allocate.
    cv::Mat out(kH, kW, CV_8UC3, cv::Scalar::all(0)), peer(kH, kW, CV_8UC3, cv::Scalar::all(0));
    benchpeer::runAgainst(
        state, "vs copyTo(mask)", [&] { ippiCopy_8u_C3MR(f.rgb.data, st(f.rgb), out.data, st(out), kRoi, f.mask.data, st(f.mask)); },
        [&] { f.rgb.copyTo(peer, f.mask); });
}
BENCHMARK(BM_MaskedCopy)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Transpose(benchmark::State& state)
{
    Frames& f = frames();
    // Rows and columns are swapped for the output, while the ROI passed to the call stays the
    // source's.
    cv::Mat out(kW, kH, CV_8UC4);
    benchpeer::runAgainst(
        state, "vs cv::transpose", [&] { ippiTranspose_8u_C4R(f.rgba.data, st(f.rgba), out.data, st(out), kRoi); },
        [&] { cv::transpose(f.rgba, f.peer); });
}
BENCHMARK(BM_Transpose)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ExtractChannel(benchmark::State& state)
{
    Frames& f = frames();
    cv::Mat out(kH, kW, CV_8UC1);
    // The channel is chosen by where the source pointer starts: one byte in is channel 1, the
    // index the peer is given.
    benchpeer::runAgainst(
        state, "vs cv::extractChannel", [&] { ippiCopy_8u_C3C1R(f.rgb.data + 1, st(f.rgb), out.data, st(out), kRoi); },
        [&] { cv::extractChannel(f.rgb, f.peer, 1); });
}
BENCHMARK(BM_ExtractChannel)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ExtractHue(benchmark::State& state)
{
    Frames& f = frames();
    cv::Mat hsv(kH, kW, CV_8UC3), out(kH, kW, CV_8UC1);
    benchpeer::runAgainst(
        state, "vs cv::cvtColor + cv::extractChannel",
        [&] {
            ippiRGBToHSV_8u_C3R(f.rgb.data, st(f.rgb), hsv.data, st(hsv), kRoi);
            ippiCopy_8u_C3C1R(hsv.data, st(hsv), out.data, st(out), kRoi);
        },
        [&] {
            // The three-channel image and the hue go to different matrices; a single one would
            // change type, and so be reallocated, in every run.
            cv::cvtColor(f.rgb, f.peer2, cv::COLOR_RGB2HSV_FULL);
            cv::extractChannel(f.peer2, f.peer, 0);
        });
}
BENCHMARK(BM_ExtractHue)->UseManualTime()->Unit(benchmark::kMillisecond);

// The colour conversions on their own, each against OpenCV's full-range form
// (hue over 0 .. 255, as ours).
void BM_RGBToHSV(benchmark::State& state)
{
    Frames& f = frames();
    cv::Mat hsv(kH, kW, CV_8UC3);
    benchpeer::runAgainst(
        state, "vs cv::cvtColor RGB2HSV_FULL", [&] { ippiRGBToHSV_8u_C3R(f.rgb.data, st(f.rgb), hsv.data, st(hsv), kRoi); },
        [&] { cv::cvtColor(f.rgb, f.peer2, cv::COLOR_RGB2HSV_FULL); });
}
BENCHMARK(BM_RGBToHSV)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HSVToRGB(benchmark::State& state)
{
    Frames& f = frames();
    cv::Mat hsv(kH, kW, CV_8UC3), rgb(kH, kW, CV_8UC3);
    // The HSV input is made once, untimed, and by our conversion, so both sides decode the same
    // bytes.
    ippiRGBToHSV_8u_C3R(f.rgb.data, st(f.rgb), hsv.data, st(hsv), kRoi);
    benchpeer::runAgainst(
        state, "vs cv::cvtColor HSV2RGB_FULL", [&] { ippiHSVToRGB_8u_C3R(hsv.data, st(hsv), rgb.data, st(rgb), kRoi); },
        [&] { cv::cvtColor(hsv, f.peer2, cv::COLOR_HSV2RGB_FULL); });
}
BENCHMARK(BM_HSVToRGB)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
