// The kit's statistics against OpenCV on one 3840 x 2160 frame, at the
// kit's threading (cv::setNumThreads(1)); each row runs ours, the peer on
// the same data and a memcpy of the bytes our call reads in turns, and
// reports the medians over the rounds of "ratio" peer / ours (above 1: we
// are faster) and "of_memcpy" (our speed as a fraction of that copy's: the
// bound of a single-pass reduction).
#include "benchPeer.h"

#include <ipp/ipp.h>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Times whole-frame reductions and element-wise minima and maxima against a peer. Each benchmark
// picks its variant from the state's arguments, wraps our call and the peer's in two closures and
// gives them to row(), which adds a plain copy as a third side and passes all three to
// benchpeer::runInTurns. The images come from frames(), which builds them on first use and shares
// them between rows, so a benchmark must not write to them; BM_Every works on clones. The byte
// count given to row() must match what our call reads, since it sizes the copy.
const int kW = 3840, kH = 2160;
// Width first here, while the cv::Mat constructor in frame() takes rows first, so the two orders
// must not be mixed.
const IppiSize kRoi{kW, kH};

// A fixed seed gives the same pixels in every run. The upper bound of a uniform integer fill is
// exclusive, so 256 and 65536 let the samples reach 255 and 65535.
cv::Mat frame(int type, int seed)
{
    // The setting holds for the whole process; it takes effect before any timing because each
    // benchmark calls frames() first.
    cv::setNumThreads(1);
    cv::Mat m(kH, kW, type);
    cv::RNG rng(seed);
    // The float range starts below zero, so a few samples are negative and the absolute value in
    // the L1 and Inf norms has something to do.
    if (CV_MAT_DEPTH(type) == CV_32F)
        rng.fill(m, cv::RNG::UNIFORM, -1.5, 300.0);
    else if (CV_MAT_DEPTH(type) == CV_16U)
        rng.fill(m, cv::RNG::UNIFORM, 0, 65536);
    else
        rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// Each image has its own seed. The "b" images therefore differ from their partners, and a
// difference norm does not collapse to zero.
struct Frames
{
    cv::Mat u8 = frame(CV_8U, 1), u8b = frame(CV_8U, 2);
    cv::Mat u16 = frame(CV_16U, 3), u16b = frame(CV_16U, 4);
    cv::Mat f32 = frame(CV_32F, 5), f32b = frame(CV_32F, 6);
    // One byte per pixel: cv::compare writes 255 where the sample is below 128 and 0 elsewhere, so
    // 127 is selected and 128 is not.
    cv::Mat mask;
    Frames()
    {
        // Half the mask bytes set.
        cv::compare(frame(CV_8U, 7), cv::Scalar(128), mask, cv::CMP_LT);
    }
};

Frames& frames()
{
    // Built on the first call and kept until exit. At 2 + 4 + 8 bytes for the image pairs and 1
    // for the mask, it holds 15 bytes per pixel, about 124 MB.
    static Frames f;
    return f;
}

// Row distance in bytes, not in samples: 3840 for the 8-bit frame and 15360 for the float one.
int st(const cv::Mat& m) { return int(m.step); }

template <typename Ours, typename Peer>
void row(benchmark::State& state, const char* peerName, double bytesRead, Ours ours, Peer peer)
{
    // The byte counts are whole numbers far below 2^53, so the double converts without loss.
    const std::size_t n = std::size_t(bytesRead);
    // Filling both vectors touches their pages here, which keeps first-access page faults out of
    // the timed copy.
    std::vector<unsigned char> a(n, 1), b(n, 2);
    benchpeer::runInTurns(state, std::string("vs ") + peerName, benchpeer::timedSide(ours),
                          {{"ratio", benchpeer::timedSide(peer)}, {"of_memcpy", benchpeer::timedSide([&] {
                                                                        std::memcpy(b.data(), a.data(), n);
                                                                        // Nothing reads b afterwards, so without this the
                                                                        // compiler could drop the copy.
                                                                        benchmark::DoNotOptimize(b.data());
                                                                    })}},
                          benchpeer::roundsWithSpread());
}

// 8,294,400 pixels; each row multiplies this by the bytes its call reads per pixel.
const double kPix = double(kW) * kH;

// range(0): 0 L1, 1 L2, 2 Inf.
int cvNorm(int k) { return k == 0 ? cv::NORM_L1 : k == 1 ? cv::NORM_L2 : cv::NORM_INF; }

void BM_Norm_8u(benchmark::State& state)
{
    Frames& f = frames();
    // The table is indexed by range(0) without a check, so its order must stay that of cvNorm()
    // and the registered range must stay 0 to 2.
    static IppStatus (*const fn[3])(const Ipp8u*, int, IppiSize, Ipp64f*) = {ippiNorm_L1_8u_C1R, ippiNorm_L2_8u_C1R, ippiNorm_Inf_8u_C1R};
    const int k = int(state.range(0));
    Ipp64f v = 0;
    row(state, "cv::norm", kPix, [&] { fn[k](f.u8.ptr<Ipp8u>(), st(f.u8), kRoi, &v); benchmark::DoNotOptimize(v); },
        [&] { benchmark::DoNotOptimize(cv::norm(f.u8, cvNorm(k))); });
}
// Manual time makes the library report the time handed to it instead of that of the whole loop, in
// which the other sides also run. DenseRange includes both ends, giving three rows.
BENCHMARK(BM_Norm_8u)->UseManualTime()->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_Norm_16u(benchmark::State& state)
{
    Frames& f = frames();
    static IppStatus (*const fn[3])(const Ipp16u*, int, IppiSize, Ipp64f*) = {ippiNorm_L1_16u_C1R, ippiNorm_L2_16u_C1R, ippiNorm_Inf_16u_C1R};
    const int k = int(state.range(0));
    Ipp64f v = 0;
    // Two bytes per sample, so the copy moves 16,588,800 bytes.
    row(state, "cv::norm", 2 * kPix, [&] { fn[k](f.u16.ptr<Ipp16u>(), st(f.u16), kRoi, &v); benchmark::DoNotOptimize(v); },
        [&] { benchmark::DoNotOptimize(cv::norm(f.u16, cvNorm(k))); });
}
BENCHMARK(BM_Norm_16u)->UseManualTime()->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_Norm_32f(benchmark::State& state)
{
    Frames& f = frames();
    const int k = int(state.range(0));
    Ipp64f v = 0;
    row(state, "cv::norm", 4 * kPix,
        [&] {
            // The float L1 and L2 calls take a hint argument and Inf does not, so one table of
            // function pointers cannot hold the three.
            if (k == 0)
                ippiNorm_L1_32f_C1R(f.f32.ptr<Ipp32f>(), st(f.f32), kRoi, &v, ippAlgHintNone);
            else if (k == 1)
                ippiNorm_L2_32f_C1R(f.f32.ptr<Ipp32f>(), st(f.f32), kRoi, &v, ippAlgHintNone);
            else
                ippiNorm_Inf_32f_C1R(f.f32.ptr<Ipp32f>(), st(f.f32), kRoi, &v);
            benchmark::DoNotOptimize(v);
        },
        [&] { benchmark::DoNotOptimize(cv::norm(f.f32, cvNorm(k))); });
}
BENCHMARK(BM_Norm_32f)->UseManualTime()->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_NormMasked(benchmark::State& state)
{
    Frames& f = frames();
    const int type = int(state.range(0));
    Ipp64f v = 0;
    // All the operands are cv::Mat lvalues, so the reference binds to the shared frame and no
    // image header is copied.
    const cv::Mat& src = type == 0 ? f.u8 : type == 1 ? f.u16 : f.f32;
    // The mask adds one byte per pixel to the source: 2, 3 or 5 bytes in all, or 41,472,000 for
    // the float frame.
    row(state, "cv::norm masked", kPix * (1 + double(src.elemSize())),
        [&] {
            if (type == 0)
                ippiNorm_L2_8u_C1MR(f.u8.ptr<Ipp8u>(), st(f.u8), f.mask.ptr<Ipp8u>(), st(f.mask), kRoi, &v);
            else if (type == 1)
                ippiNorm_L2_16u_C1MR(f.u16.ptr<Ipp16u>(), st(f.u16), f.mask.ptr<Ipp8u>(), st(f.mask), kRoi, &v);
            else
                ippiNorm_L2_32f_C1MR(f.f32.ptr<Ipp32f>(), st(f.f32), f.mask.ptr<Ipp8u>(), st(f.mask), kRoi, &v);
            benchmark::DoNotOptimize(v);
        },
        [&] { benchmark::DoNotOptimize(cv::norm(src, cv::NORM_L2, f.mask)); });
}
BENCHMARK(BM_NormMasked)->UseManualTime()->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_NormDiff(benchmark::State& state)
{
    Frames& f = frames();
    const int type = int(state.range(0));
    Ipp64f v = 0;
    const cv::Mat& a = type == 0 ? f.u8 : type == 1 ? f.u16 : f.f32;
    const cv::Mat& b = type == 0 ? f.u8b : type == 1 ? f.u16b : f.f32b;
    // Both images are read, so the float row counts 8 bytes per pixel, 66,355,200 in total.
    row(state, "cv::norm(a, b)", 2 * kPix * double(a.elemSize()),
        [&] {
            if (type == 0)
                ippiNormDiff_L1_8u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.u8b.ptr<Ipp8u>(), st(f.u8b), kRoi, &v);
            else if (type == 1)
                ippiNormDiff_L1_16u_C1R(f.u16.ptr<Ipp16u>(), st(f.u16), f.u16b.ptr<Ipp16u>(), st(f.u16b), kRoi, &v);
            else
                ippiNormDiff_L1_32f_C1R(f.f32.ptr<Ipp32f>(), st(f.f32), f.f32b.ptr<Ipp32f>(), st(f.f32b), kRoi, &v, ippAlgHintNone);
            benchmark::DoNotOptimize(v);
        },
        [&] { benchmark::DoNotOptimize(cv::norm(a, b, cv::NORM_L1)); });
}
BENCHMARK(BM_NormDiff)->UseManualTime()->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// range(0): type 0 8u, 1 16u, 2 32f; range(1): masked.
void BM_MeanStdDev(benchmark::State& state)
{
    Frames& f = frames();
    const int type = int(state.range(0));
    const bool masked = state.range(1) != 0;
    const cv::Mat& src = type == 0 ? f.u8 : type == 1 ? f.u16 : f.f32;
    Ipp64f m = 0, s = 0;
    // Taken for unmasked rows too, where neither the pointer nor the step is used.
    const Ipp8u* k = f.mask.ptr<Ipp8u>();
    const int ks = st(f.mask);
    // The mask byte counts only when the mask is read: an 8-bit row moves 1 byte per pixel without
    // it and 2 with it.
    row(state, "cv::meanStdDev", kPix * (double(src.elemSize()) + (masked ? 1 : 0)),
        [&] {
            if (type == 0)
                masked ? ippiMean_StdDev_8u_C1MR(f.u8.ptr<Ipp8u>(), st(f.u8), k, ks, kRoi, &m, &s)
                       : ippiMean_StdDev_8u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), kRoi, &m, &s);
            else if (type == 1)
                masked ? ippiMean_StdDev_16u_C1MR(f.u16.ptr<Ipp16u>(), st(f.u16), k, ks, kRoi, &m, &s)
                       : ippiMean_StdDev_16u_C1R(f.u16.ptr<Ipp16u>(), st(f.u16), kRoi, &m, &s);
            else
                masked ? ippiMean_StdDev_32f_C1MR(f.f32.ptr<Ipp32f>(), st(f.f32), k, ks, kRoi, &m, &s)
                       : ippiMean_StdDev_32f_C1R(f.f32.ptr<Ipp32f>(), st(f.f32), kRoi, &m, &s);
            benchmark::DoNotOptimize(m);
        },
        [&] {
            // The peer also returns both values from one call, so the two sides do comparable
            // work.
            cv::Scalar mu, sigma;
            if (masked)
                cv::meanStdDev(src, mu, sigma, f.mask);
            else
                cv::meanStdDev(src, mu, sigma);
            benchmark::DoNotOptimize(mu);
        });
}
BENCHMARK(BM_MeanStdDev)->UseManualTime()->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// Three channels, the second of interest; range(0): masked. The peer
// gives every channel's values, as it cannot be asked for one.
void BM_MeanStdDevC3(benchmark::State& state)
{
    Frames& f = frames();
    const bool masked = state.range(0) != 0;
    // Made on the first call and reused by the second row, so the masked and unmasked rows see the
    // same pixels.
    static const cv::Mat rgb = [] {
        cv::Mat m(kH, kW, CV_8UC3);
        cv::RNG(8).fill(m, cv::RNG::UNIFORM, 0, 256);
        return m;
    }();
    Ipp64f m = 0, s = 0;
    // The channels are interleaved, so all three bytes of a pixel pass through the cache though
    // one channel is wanted; with the mask that is 33,177,600 bytes.
    row(state, "cv::meanStdDev", kPix * (3 + (masked ? 1 : 0)),
        [&] {
            // The channel of interest is counted from 1, so 2 is the middle one.
            masked ? ippiMean_StdDev_8u_C3CMR(rgb.ptr<Ipp8u>(), st(rgb), f.mask.ptr<Ipp8u>(), st(f.mask), kRoi, 2, &m, &s)
                   : ippiMean_StdDev_8u_C3CR(rgb.ptr<Ipp8u>(), st(rgb), kRoi, 2, &m, &s);
            benchmark::DoNotOptimize(m);
        },
        [&] {
            cv::Scalar mu, sigma;
            if (masked)
                cv::meanStdDev(rgb, mu, sigma, f.mask);
            else
                cv::meanStdDev(rgb, mu, sigma);
            benchmark::DoNotOptimize(mu);
        });
}
BENCHMARK(BM_MeanStdDevC3)->UseManualTime()->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// range(0): 0 8u, 1 16u, 2 32f; range(1): 1 max, 0 min. In place on both
// sides: after the first run the values stay, which changes neither's work.
void BM_Every(benchmark::State& state)
{
    Frames& f = frames();
    const int type = int(state.range(0));
    const bool max = state.range(1) != 0;
    // Clones keep the shared "b" frames intact for BM_NormDiff. Being static, they carry what one
    // row leaves into the next row of that type.
    static cv::Mat d8 = frames().u8b.clone(), d16 = frames().u16b.clone(), d32 = frames().f32b.clone();
    // Copied from our destinations at entry, so both sides of a row start from equal values
    // whatever earlier rows left there.
    cv::Mat p8 = d8.clone(), p16 = d16.clone(), p32 = d32.clone();
    const cv::Mat& src = type == 0 ? f.u8 : type == 1 ? f.u16 : f.f32;
    cv::Mat& peerDst = type == 0 ? p8 : type == 1 ? p16 : p32;
    // The destination is an input as well, hence the factor 2. Repeating the call is stable:
    // max(5, 3) stores 5, and max(5, 5) stores 5 again.
    row(state, max ? "cv::max" : "cv::min", 2 * kPix * double(src.elemSize()),
        [&] {
            if (type == 0)
                (max ? ippiMaxEvery_8u_C1IR : ippiMinEvery_8u_C1IR)(f.u8.ptr<Ipp8u>(), st(f.u8), d8.ptr<Ipp8u>(), st(d8), kRoi);
            else if (type == 1)
                (max ? ippiMaxEvery_16u_C1IR : ippiMinEvery_16u_C1IR)(f.u16.ptr<Ipp16u>(), st(f.u16), d16.ptr<Ipp16u>(), st(d16), kRoi);
            else
                (max ? ippiMaxEvery_32f_C1IR : ippiMinEvery_32f_C1IR)(f.f32.ptr<Ipp32f>(), st(f.f32), d32.ptr<Ipp32f>(), st(d32), kRoi);
        },
        [&] {
            if (max)
                cv::max(src, peerDst, peerDst);
            else
                cv::min(src, peerDst, peerDst);
        });
}
BENCHMARK(BM_Every)->UseManualTime()->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_CountInRange(benchmark::State& state)
{
    Frames& f = frames();
    const bool flt = state.range(0) != 0;
    int n = 0;
    // cv::inRange allocates this on its first run and reuses it afterwards, as size and type stay
    // the same.
    cv::Mat inside;
    row(state, "cv::inRange + cv::countNonZero", kPix * (flt ? 4 : 1),
        [&] {
            // Both bounds are inclusive, as in cv::inRange. In the 8-bit frame 10 to 200 covers
            // 191 of 256 values, about three quarters of the pixels.
            if (flt)
                ippiCountInRange_32f_C1R(f.f32.ptr<Ipp32f>(), st(f.f32), kRoi, &n, 10.0f, 200.0f);
            else
                ippiCountInRange_8u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), kRoi, &n, 10, 200);
            benchmark::DoNotOptimize(n);
        },
        [&] {
            // The peer needs two passes, one writing a 0 or 255 image and one counting it, while
            // our call returns the count directly.
            cv::inRange(flt ? f.f32 : f.u8, cv::Scalar(10), cv::Scalar(200), inside);
            benchmark::DoNotOptimize(cv::countNonZero(inside));
        });
}
BENCHMARK(BM_CountInRange)->UseManualTime()->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer is a memcpy of the frame: one pass over the source is the bound.
void BM_BlockMinMax(benchmark::State& state)
{
    Frames& f = frames();
    const int n = int(state.range(0));
    const bool flt = state.range(1) != 0;
    // Rounded up so that a partial block at the edge still gets an entry. The registered sizes
    // divide the frame exactly: 3 gives 1280 x 720 blocks and 16 gives 240 x 135.
    const int cols = (kW + n - 1) / n, rows = (kH + n - 1) / n;
    cv::Mat mn(rows, cols, flt ? CV_32F : CV_8U), mx(rows, cols, flt ? CV_32F : CV_8U);
    const cv::Mat& src = flt ? f.f32 : f.u8;
    cv::Mat copy(kH, kW, src.type());
    row(state, "memcpy of the frame", kPix * double(src.elemSize()),
        [&] {
            if (flt) {
                // These receive the minimum and maximum of the whole frame, next to the per-block
                // images.
                Ipp32f a = 0, b = 0;
                ippiBlockMinMax_32f_C1R(f.f32.ptr<Ipp32f>(), st(f.f32), kRoi, mn.ptr<Ipp32f>(), st(mn), mx.ptr<Ipp32f>(), st(mx), {n, n}, &a, &b);
            } else {
                Ipp8u a = 0, b = 0;
                ippiBlockMinMax_8u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), kRoi, mn.ptr<Ipp8u>(), st(mn), mx.ptr<Ipp8u>(), st(mx), {n, n}, &a, &b);
            }
        },
        [&] {
            // One copy for the whole image works because both matrices own their data without gaps
            // between rows; a view into a larger image would need a copy per row.
            std::memcpy(copy.data, src.data, src.total() * src.elemSize());
            benchmark::DoNotOptimize(copy.data);
        });
}
BENCHMARK(BM_BlockMinMax)->UseManualTime()->ArgsProduct({{3, 16}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_FindPeaks3x3(benchmark::State& state)
{
    Frames& f = frames();
    // One slot per pixel, so the list cannot fill up and cut the search short.
    const int maxPeaks = kW * kH;
    std::vector<IppiPoint> peaks(static_cast<std::size_t>(maxPeaks));
    cv::Mat dilated, isPeak, above, points;
    int n = 0;
    row(state, "cv::dilate 3x3 + cv::compare + cv::findNonZero", 4 * kPix,
        [&] {
            ippiFindPeaks3x3_32f_C1R(f.f32.ptr<Ipp32f>(), st(f.f32), kRoi, 250.0f, peaks.data(), maxPeaks, &n, ippiNormInf, 1, nullptr);
            benchmark::DoNotOptimize(n);
        },
        [&] {
            // An empty kernel means a 3 x 3 rectangle, so each result is the maximum of a pixel
            // and its eight neighbours.
            cv::dilate(f.f32, dilated, cv::Mat());
            // That maximum includes the pixel itself, so "greater or equal" holds exactly where
            // the pixel equals it. Neighbours that tie are all kept.
            cv::compare(f.f32, dilated, isPeak, cv::CMP_GE);
            // Strictly above 250, which about a sixth of the samples between -1.5 and 300 are.
            cv::compare(f.f32, cv::Scalar(250.0), above, cv::CMP_GT);
            cv::bitwise_and(isPeak, above, isPeak);
            cv::findNonZero(isPeak, points);
            benchmark::DoNotOptimize(points.data);
        });
}
BENCHMARK(BM_FindPeaks3x3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
