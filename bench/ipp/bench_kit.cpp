// Every kit entry point that has an OpenCV counterpart, on one 3840 x 2160
// frame, one thread both sides (cv::setNumThreads(1)). Each row runs ours,
// OpenCV's call on the same data and a memcpy moving the bytes our call
// reads and writes in turns, one run each a round (the arithmetic and the
// copies on the very same frames, the memcpy too); its ratios are the
// medians over the rounds. The table after the runs gives the
// ratio OpenCV / ours (above 1: we are faster; "cv inside" marks entry
// points that call OpenCV themselves, whose goal is the call overhead) and
// our speed as a fraction of memcpy's. The reductions of basecore's
// numeric helpers run against std::accumulate / std::reduce the same way.
// The 4:2:2 pack has rows of its own that alternate it with its peers.
#include "basecore/cMathOP.h"

#include "benchPeer.h"

#include <ipp/ipp.h>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

const int kW = 3840, kH = 2160;
const IppiSize kRoi{kW, kH};

// A frame of one OpenCV type with values spread over the type's range.
cv::Mat frame(int type)
{
    cv::Mat m(kH, kW, type);
    cv::RNG rng(1234);
    if (CV_MAT_DEPTH(type) == CV_32F)
        rng.fill(m, cv::RNG::UNIFORM, -1.5, 300.0);
    else if (CV_MAT_DEPTH(type) == CV_16S)
        rng.fill(m, cv::RNG::UNIFORM, -32768, 32768);
    else if (CV_MAT_DEPTH(type) == CV_16U)
        rng.fill(m, cv::RNG::UNIFORM, 0, 65536);
    else
        rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

template <typename T>
T* px(cv::Mat& m) { return m.ptr<T>(); }
template <typename T>
const T* cpx(const cv::Mat& m) { return m.ptr<T>(); }
int st(const cv::Mat& m) { return int(m.step); }

struct Case
{
    std::string name;
    std::string peer;
    bool cvInside;
    double bytes; // read + written by our call
    std::function<void()> ours, theirs;
    std::function<void()> copy; // the row's own memcpy peer, if it has one
};

struct Result
{
    double ratio = 0, ofMemcpy = 0;
};

std::vector<Case>& cases() { static std::vector<Case> c; return c; }
std::vector<Result>& results() { static std::vector<Result> r; return r; }

// Ours, the peer and a memcpy of half the bytes (which moves as many: each
// byte read and written) in turns; the medians of the rounds' ratios. A row
// with a copy of its own moves its bytes within the memory ours works on.
void run(benchmark::State& state, std::size_t index)
{
    const Case& c = cases()[index];
    const std::size_t half = std::size_t(c.bytes / 2);
    std::vector<unsigned char> a(c.copy ? 0 : half, 1), b(c.copy ? 0 : half, 2);
    const std::function<void()> copy = c.copy ? c.copy : [&] {
        std::memcpy(b.data(), a.data(), half);
        benchmark::DoNotOptimize(b.data());
    };
    benchpeer::runInTurns(state, "vs " + c.peer + ", in turns", benchpeer::timedSide(c.ours),
                          {{"ratio", benchpeer::timedSide(c.theirs)}, {"of_memcpy", benchpeer::timedSide(copy)}},
                          benchpeer::roundsWithSpread());
    Result& r = results()[index];
    r.ratio = state.counters["ratio"].value;
    r.ofMemcpy = state.counters["of_memcpy"].value;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.bytes));
}

void add(std::string name, std::string peer, bool cvInside, double bytes, std::function<void()> ours,
         std::function<void()> theirs)
{
    cases().push_back({std::move(name), std::move(peer), cvInside, bytes, std::move(ours), std::move(theirs), {}});
}

const double kPix = double(kW) * kH;

// The memcpy peer of a row that works in place on m: its bytes moved down
// by one cache line within m, as many read and written, from the same
// memory in the same cache state as ours.
std::function<void()> copyWithin(cv::Mat& m)
{
    return [&m] {
        const std::size_t bytes = m.total() * m.elemSize();
        std::memmove(m.data, m.data + 64, bytes - 64);
        benchmark::DoNotOptimize(m.data);
    };
}

// ... and of a row that reads src and writes dst of as many bytes: the same
// copy memcpy makes.
std::function<void()> copyBetween(const cv::Mat& src, cv::Mat& dst)
{
    return [&src, &dst] {
        std::memcpy(dst.data, src.data, src.total() * src.elemSize());
        benchmark::DoNotOptimize(dst.data);
    };
}

// ... and of a row that reads the sources and writes dst, more bytes read
// than written: a memcpy of half the bytes from the sources in turn into
// dst, from its start again when it is full, so that it reads and writes
// only the row's own memory.
std::function<void()> copyInto(std::vector<const cv::Mat*> sources, cv::Mat& dst, double bytes)
{
    return [sources, &dst, bytes] {
        const std::size_t room = dst.total() * dst.elemSize();
        std::size_t left = std::size_t(bytes / 2), at = 0;
        for (const cv::Mat* s : sources) {
            std::size_t from = 0;
            const std::size_t size = s->total() * s->elemSize();
            while (left && from < size) {
                const std::size_t n = std::min({left, size - from, room - at});
                std::memcpy(dst.data + at, s->data + from, n);
                left -= n, from += n, at = (at + n) % room;
            }
        }
        benchmark::DoNotOptimize(dst.data);
    };
}

// ... and of a row that reads frames into frames of other shapes (the
// 4:2:2 split and pack): the sources' bytes one after the other copied into
// the destinations' one after the other, as many as both hold.
std::function<void()> copySpans(std::vector<const cv::Mat*> sources, std::vector<cv::Mat*> destinations)
{
    return [sources, destinations] {
        std::size_t to = 0, at = 0;
        for (const cv::Mat* s : sources) {
            std::size_t from = 0;
            const std::size_t size = s->total() * s->elemSize();
            while (from < size && to < destinations.size()) {
                cv::Mat& d = *destinations[to];
                const std::size_t n = std::min(size - from, d.total() * d.elemSize() - at);
                std::memcpy(d.data + at, s->data + from, n);
                from += n, at += n;
                if (at == d.total() * d.elemSize())
                    ++to, at = 0;
            }
        }
        benchmark::DoNotOptimize(destinations.front()->data);
    };
}

// A row whose three sides (ours, OpenCV's and memcpy) work on the same
// memory, so that no side gains from where its pages lie or what the
// cache holds of them.
void addOnSameMemory(std::string name, std::string peer, double bytes, std::function<void()> ours,
                     std::function<void()> theirs, std::function<void()> copy, bool cvInside = false)
{
    add(std::move(name), std::move(peer), cvInside, bytes, std::move(ours), std::move(theirs));
    cases().back().copy = std::move(copy);
}

// What decides whether some entry points call OpenCV inside or run rows of
// their own (the kit's own rule, asked of the processor the same way).
bool cpuHasAvx2() { return __builtin_cpu_supports("avx2"); }
bool cpuHasAvx512Vbmi()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq")
        && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
}

// Whether the kit's own AVX-512 rows run for the two-image bitwise
// operations (OpenCV inside otherwise), under the cap ORV_IPP_TARGET puts
// on the kit.
bool kitRunsAvx512Rows()
{
    const char* cap = std::getenv("ORV_IPP_TARGET");
    const bool capped = cap && (std::strcmp(cap, "avx2") == 0 || std::strcmp(cap, "baseline") == 0);
    return !capped && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
}

void addArithmetic()
{
    static cv::Mat a8 = frame(CV_8U), a8c3 = frame(CV_8UC3), a8c4 = frame(CV_8UC4);
    static cv::Mat a16 = frame(CV_16U), a16s = frame(CV_16S);
    static cv::Mat d8(kH, kW, CV_8U), d16(kH, kW, CV_16U), d16s(kH, kW, CV_16S);
    static cv::Mat f = frame(CV_32F), df(kH, kW, CV_32F);
    // In place on both sides, on the same frame, and the memcpy peer moves
    // that frame within itself; the values settle after a few runs, to the
    // same for both sides, which changes neither side's work. The copying
    // forms read and write the same frames on all three sides.
    addOnSameMemory("AddC_8u_C1IRSfs/sf0", "cv::add", 2 * kPix,
        [] { ippiAddC_8u_C1IRSfs(3, px<Ipp8u>(a8), st(a8), kRoi, 0); },
        [] { cv::add(a8, cv::Scalar(3), a8); }, copyWithin(a8));
    addOnSameMemory("AddC_8u_C1IRSfs/sf1", "convertTo(0.5, 1.5)", 2 * kPix,
        [] { ippiAddC_8u_C1IRSfs(3, px<Ipp8u>(a8), st(a8), kRoi, 1); },
        [] { a8.convertTo(a8, CV_8U, 0.5, 1.5); }, copyWithin(a8));
    addOnSameMemory("SubC_8u_C1IRSfs/sf0", "cv::subtract", 2 * kPix,
        [] { ippiSubC_8u_C1IRSfs(3, px<Ipp8u>(a8), st(a8), kRoi, 0); },
        [] { cv::subtract(a8, cv::Scalar(3), a8); }, copyWithin(a8));
    addOnSameMemory("MulC_8u_C1IRSfs/sf0", "cv::multiply", 2 * kPix,
        [] { ippiMulC_8u_C1IRSfs(1, px<Ipp8u>(a8), st(a8), kRoi, 0); },
        [] { cv::multiply(a8, cv::Scalar(1), a8); }, copyWithin(a8));
    addOnSameMemory("MulC_8u_C1IRSfs/sf7", "cv::multiply(scale)", 2 * kPix,
        [] { ippiMulC_8u_C1IRSfs(129, px<Ipp8u>(a8), st(a8), kRoi, 7); },
        [] { cv::multiply(a8, cv::Scalar(129), a8, 1.0 / 128); }, copyWithin(a8));
    addOnSameMemory("AddC_8u_C3IRSfs/sf1", "convertTo(0.5, 1.5)", 6 * kPix,
        [] { const Ipp8u v[3] = {3, 3, 3}; ippiAddC_8u_C3IRSfs(v, px<Ipp8u>(a8c3), st(a8c3), kRoi, 1); },
        [] { a8c3.convertTo(a8c3, CV_8U, 0.5, 1.5); }, copyWithin(a8c3));
    addOnSameMemory("SubC_8u_C4IRSfs/sf0", "cv::subtract", 8 * kPix,
        [] { const Ipp8u v[4] = {3, 3, 3, 3}; ippiSubC_8u_C4IRSfs(v, px<Ipp8u>(a8c4), st(a8c4), kRoi, 0); },
        [] { cv::subtract(a8c4, cv::Scalar(3, 3, 3, 3), a8c4); }, copyWithin(a8c4));
    addOnSameMemory("MulC_8u_AC4IRSfs/sf1", "cv::multiply(scale)", 8 * kPix,
        [] { const Ipp8u v[3] = {3, 3, 3}; ippiMulC_8u_AC4IRSfs(v, px<Ipp8u>(a8c4), st(a8c4), kRoi, 1); },
        [] { cv::multiply(a8c4, cv::Scalar(3, 3, 3, 1), a8c4, 0.5); }, copyWithin(a8c4));
    addOnSameMemory("AddC_16u_C1IRSfs/sf1", "convertTo(0.5, 1.5)", 4 * kPix,
        [] { ippiAddC_16u_C1IRSfs(3, px<Ipp16u>(a16), st(a16), kRoi, 1); },
        [] { a16.convertTo(a16, CV_16U, 0.5, 1.5); }, copyWithin(a16));
    addOnSameMemory("SubC_16u_C1IRSfs/sf0", "cv::subtract", 4 * kPix,
        [] { ippiSubC_16u_C1IRSfs(3, px<Ipp16u>(a16), st(a16), kRoi, 0); },
        [] { cv::subtract(a16, cv::Scalar(3), a16); }, copyWithin(a16));
    addOnSameMemory("MulC_16u_C1IRSfs/sf15", "cv::multiply(scale)", 4 * kPix,
        [] { ippiMulC_16u_C1IRSfs(40001, px<Ipp16u>(a16), st(a16), kRoi, 15); },
        [] { cv::multiply(a16, cv::Scalar(40001), a16, 1.0 / 32768); }, copyWithin(a16));
    addOnSameMemory("MulC_16s_C1IRSfs/sf2", "cv::multiply(scale)", 4 * kPix,
        [] { ippiMulC_16s_C1IRSfs(-3, px<Ipp16s>(a16s), st(a16s), kRoi, 2); },
        [] { cv::multiply(a16s, cv::Scalar(-3), a16s, 0.25); }, copyWithin(a16s));
    addOnSameMemory("AddC_16s_C1IRSfs/sf0", "cv::add", 4 * kPix,
        [] { ippiAddC_16s_C1IRSfs(-3, px<Ipp16s>(a16s), st(a16s), kRoi, 0); },
        [] { cv::add(a16s, cv::Scalar(-3), a16s); }, copyWithin(a16s));
    addOnSameMemory("SubC_16s_C1IRSfs/sf1", "convertTo(0.5, -1.5)", 4 * kPix,
        [] { ippiSubC_16s_C1IRSfs(3, px<Ipp16s>(a16s), st(a16s), kRoi, 1); },
        [] { a16s.convertTo(a16s, CV_16S, 0.5, -1.5); }, copyWithin(a16s));
    addOnSameMemory("AddC_16s_C1IRSfs/sf3", "convertTo(0.125, -0.625)", 4 * kPix,
        [] { ippiAddC_16s_C1IRSfs(-5, px<Ipp16s>(a16s), st(a16s), kRoi, 3); },
        [] { a16s.convertTo(a16s, CV_16S, 0.125, -0.625); }, copyWithin(a16s));
    addOnSameMemory("SubC_16s_C1IRSfs/sf-1", "convertTo(2, -6)", 4 * kPix,
        [] { ippiSubC_16s_C1IRSfs(3, px<Ipp16s>(a16s), st(a16s), kRoi, -1); },
        [] { a16s.convertTo(a16s, CV_16S, 2, -6); }, copyWithin(a16s));
    addOnSameMemory("DivC_8u_C1IRSfs/sf0", "cv::divide", 2 * kPix,
        [] { ippiDivC_8u_C1IRSfs(3, px<Ipp8u>(a8), st(a8), kRoi, 0); },
        [] { cv::divide(a8, cv::Scalar(3), a8); }, copyWithin(a8));
    addOnSameMemory("DivC_16u_C1IRSfs/sf0", "cv::divide", 4 * kPix,
        [] { ippiDivC_16u_C1IRSfs(3, px<Ipp16u>(a16), st(a16), kRoi, 0); },
        [] { cv::divide(a16, cv::Scalar(3), a16); }, copyWithin(a16));
    addOnSameMemory("MulC_8u_C1RSfs/sf3", "cv::multiply(scale)", 2 * kPix,
        [] { ippiMulC_8u_C1RSfs(px<Ipp8u>(a8), st(a8), 9, px<Ipp8u>(d8), st(d8), kRoi, 3); },
        [] { cv::multiply(a8, cv::Scalar(9), d8, 0.125); }, copyBetween(a8, d8));
    addOnSameMemory("SubC_8u_C1RSfs/sf0", "cv::subtract", 2 * kPix,
        [] { ippiSubC_8u_C1RSfs(px<Ipp8u>(a8), st(a8), 9, px<Ipp8u>(d8), st(d8), kRoi, 0); },
        [] { cv::subtract(a8, cv::Scalar(9), d8); }, copyBetween(a8, d8));
    addOnSameMemory("SubC_16u_C1RSfs/sf0", "cv::subtract", 4 * kPix,
        [] { ippiSubC_16u_C1RSfs(px<Ipp16u>(a16), st(a16), 9, px<Ipp16u>(d16), st(d16), kRoi, 0); },
        [] { cv::subtract(a16, cv::Scalar(9), d16); }, copyBetween(a16, d16));
    addOnSameMemory("AddC_16s_C1RSfs/sf1", "convertTo(0.5, 4.5)", 4 * kPix,
        [] { ippiAddC_16s_C1RSfs(px<Ipp16s>(a16s), st(a16s), 9, px<Ipp16s>(d16s), st(d16s), kRoi, 1); },
        [] { a16s.convertTo(d16s, CV_16S, 0.5, 4.5); }, copyBetween(a16s, d16s));
    addOnSameMemory("AddC_32f_C1IR", "cv::add", 8 * kPix, [] { ippiAddC_32f_C1IR(0.5f, px<Ipp32f>(f), st(f), kRoi); },
        [] { cv::add(f, cv::Scalar(0.5), f); }, copyWithin(f));
    addOnSameMemory("SubC_32f_C1IR", "cv::subtract", 8 * kPix, [] { ippiSubC_32f_C1IR(0.5f, px<Ipp32f>(f), st(f), kRoi); },
        [] { cv::subtract(f, cv::Scalar(0.5), f); }, copyWithin(f));
    addOnSameMemory("MulC_32f_C1IR", "cv::multiply", 8 * kPix, [] { ippiMulC_32f_C1IR(1.0f, px<Ipp32f>(f), st(f), kRoi); },
        [] { cv::multiply(f, cv::Scalar(1.0), f); }, copyWithin(f));
    addOnSameMemory("DivC_32f_C1IR", "cv::divide", 8 * kPix, [] { ippiDivC_32f_C1IR(1.0f, px<Ipp32f>(f), st(f), kRoi); },
        [] { cv::divide(f, cv::Scalar(1.0), f); }, copyWithin(f));
    addOnSameMemory("SubC_32f_C1R", "cv::subtract", 8 * kPix,
        [] { ippiSubC_32f_C1R(px<Ipp32f>(f), st(f), 0.5f, px<Ipp32f>(df), st(df), kRoi); },
        [] { cv::subtract(f, cv::Scalar(0.5), df); }, copyBetween(f, df));
}

void addConversions()
{
    static const cv::Mat s8 = frame(CV_8U), s16 = frame(CV_16U), sf = frame(CV_32F);
    static cv::Mat d8(kH, kW, CV_8U), d8s(kH, kW, CV_8S), d16(kH, kW, CV_16U), d16s(kH, kW, CV_16S),
        df(kH, kW, CV_32F), e;
    auto conv = [](const char* name, double bytes, bool inside, std::function<void()> ours, const cv::Mat& src,
                   int depth) {
        add(name, "convertTo", inside, bytes, std::move(ours), [&src, depth] { src.convertTo(e, depth); });
    };
    // A 4K frame passes the cache: the widenings and the 16u to 8u then run
    // rows of the kit's own with streamed stores where AVX2 is present.
    conv("Convert_8u16u_C1R", 3 * kPix, !cpuHasAvx2(), [] { ippiConvert_8u16u_C1R(cpx<Ipp8u>(s8), st(s8), px<Ipp16u>(d16), st(d16), kRoi); }, s8, CV_16U);
    conv("Convert_8u32f_C1R", 5 * kPix, !cpuHasAvx2(), [] { ippiConvert_8u32f_C1R(cpx<Ipp8u>(s8), st(s8), px<Ipp32f>(df), st(df), kRoi); }, s8, CV_32F);
    conv("Convert_16u32f_C1R", 6 * kPix, !cpuHasAvx2(), [] { ippiConvert_16u32f_C1R(cpx<Ipp16u>(s16), st(s16), px<Ipp32f>(df), st(df), kRoi); }, s16, CV_32F);
    conv("Convert_16u8u_C1R", 3 * kPix, !cpuHasAvx2(), [] { ippiConvert_16u8u_C1R(cpx<Ipp16u>(s16), st(s16), px<Ipp8u>(d8), st(d8), kRoi); }, s16, CV_8U);
    conv("Convert_32f8u_C1R", 5 * kPix, false, [] { ippiConvert_32f8u_C1R(cpx<Ipp32f>(sf), st(sf), px<Ipp8u>(d8), st(d8), kRoi, ippRndNear); }, sf, CV_8U);
    conv("Convert_32f8s_C1R", 5 * kPix, false, [] { ippiConvert_32f8s_C1R(cpx<Ipp32f>(sf), st(sf), px<Ipp8s>(d8s), st(d8s), kRoi, ippRndNear); }, sf, CV_8S);
    conv("Convert_32f16u_C1R", 6 * kPix, false, [] { ippiConvert_32f16u_C1R(cpx<Ipp32f>(sf), st(sf), px<Ipp16u>(d16), st(d16), kRoi, ippRndNear); }, sf, CV_16U);
    conv("Convert_32f16s_C1R", 6 * kPix, false, [] { ippiConvert_32f16s_C1R(cpx<Ipp32f>(sf), st(sf), px<Ipp16s>(d16s), st(d16s), kRoi, ippRndNear); }, sf, CV_16S);
}

void addCopies()
{
    static const cv::Mat s8 = frame(CV_8U), s8c3 = frame(CV_8UC3), s8c4 = frame(CV_8UC4), s16 = frame(CV_16U);
    static cv::Mat d8 = s8.clone(), d8c3 = s8c3.clone(), d8c4 = s8c4.clone(), d16 = s16.clone(), e;
    static cv::Mat view8(kH, kW + 64, CV_8U), viewOut(kH, kW + 64, CV_8U);
    // The copies' three sides copy the same source into the same
    // destination: where each side's own destination lies (its pages, its
    // line in the cache) moved the ratio by several percent either way.
    auto copy = [](const char* name, double bytes, std::function<void()> ours, const cv::Mat& src, cv::Mat& dst) {
        addOnSameMemory(name, "copyTo", bytes, std::move(ours), [&src, &dst] { src.copyTo(dst); }, copyBetween(src, dst));
    };
    copy("Copy_8u_C1R", 2 * kPix, [] { ippiCopy_8u_C1R(cpx<Ipp8u>(s8), st(s8), px<Ipp8u>(d8), st(d8), kRoi); }, s8, d8);
    copy("Copy_8u_C3R", 6 * kPix, [] { ippiCopy_8u_C3R(cpx<Ipp8u>(s8c3), st(s8c3), px<Ipp8u>(d8c3), st(d8c3), kRoi); }, s8c3, d8c3);
    copy("Copy_8u_C4R", 8 * kPix, [] { ippiCopy_8u_C4R(cpx<Ipp8u>(s8c4), st(s8c4), px<Ipp8u>(d8c4), st(d8c4), kRoi); }, s8c4, d8c4);
    copy("Copy_16u_C1R", 4 * kPix, [] { ippiCopy_16u_C1R(cpx<Ipp16u>(s16), st(s16), px<Ipp16u>(d16), st(d16), kRoi); }, s16, d16);
    static cv::Mat viewIn = view8(cv::Rect(0, 0, kW, kH)), viewDst = viewOut(cv::Rect(0, 0, kW, kH));
    // The view's memcpy peer moves as many bytes between the same two
    // frames in one block.
    addOnSameMemory("Copy_8u_C1R/view", "copyTo(view)", 2 * kPix,
        [] { ippiCopy_8u_C1R(cpx<Ipp8u>(viewIn), st(viewIn), px<Ipp8u>(viewDst), st(viewDst), kRoi); },
        [] { viewIn.copyTo(viewDst); }, copyBetween(viewIn, viewDst));
    add("Copy_8u_C3C1R", "extractChannel", false, 4 * kPix,
        [] { ippiCopy_8u_C3C1R(cpx<Ipp8u>(s8c3) + 1, st(s8c3), px<Ipp8u>(d8), st(d8), kRoi); },
        [] { cv::extractChannel(s8c3, e, 1); });
    add("Copy_8u_C1C4R", "insertChannel", false, 5 * kPix,
        [] { ippiCopy_8u_C1C4R(cpx<Ipp8u>(s8), st(s8), px<Ipp8u>(d8c4) + 2, st(d8c4), kRoi); },
        [] { static cv::Mat t = s8c4.clone(); cv::insertChannel(s8, t, 2); });
    add("Copy_8u_C3AC4R", "mixChannels", true, 7 * kPix,
        [] { ippiCopy_8u_C3AC4R(cpx<Ipp8u>(s8c3), st(s8c3), px<Ipp8u>(d8c4), st(d8c4), kRoi); },
        [] { static cv::Mat t = s8c4.clone(); const int ft[] = {0, 0, 1, 1, 2, 2}; cv::mixChannels(&s8c3, 1, &t, 1, ft, 3); });
    // With AVX-512 VBMI the duplication is the kit's own byte permute.
    add("Dup_8u_C1C3R", "cvtColor(GRAY2RGB)", !cpuHasAvx512Vbmi(), 4 * kPix,
        [] { ippiDup_8u_C1C3R(cpx<Ipp8u>(s8), st(s8), px<Ipp8u>(d8c3), st(d8c3), kRoi); },
        [] { cv::cvtColor(s8, e, cv::COLOR_GRAY2RGB); });
    add("Dup_8u_C1C4R", "cvtColor(GRAY2RGBA)", false, 5 * kPix,
        [] { ippiDup_8u_C1C4R(cpx<Ipp8u>(s8), st(s8), px<Ipp8u>(d8c4), st(d8c4), kRoi); },
        [] { cv::cvtColor(s8, e, cv::COLOR_GRAY2RGBA); });
    add("Set_8u_C1R", "setTo", false, kPix, [] { ippiSet_8u_C1R(7, px<Ipp8u>(d8), st(d8), kRoi); },
        [] { e.create(kH, kW, CV_8U); e.setTo(cv::Scalar(7)); });
    // A frame four times as large, past the cache (the kit streams it).
    static cv::Mat big8(2 * kH, 2 * kW, CV_8U), bigPeer(2 * kH, 2 * kW, CV_8U);
    add("Set_8u_C1R/8K", "setTo", false, 4 * kPix,
        [] { ippiSet_8u_C1R(7, px<Ipp8u>(big8), st(big8), IppiSize{2 * kW, 2 * kH}); },
        [] { bigPeer.setTo(cv::Scalar(7)); });
    add("SwapChannels_8u_C4IR", "mixChannels", false, 8 * kPix,
        [] { const int o[4] = {2, 1, 0, 3}; ippiSwapChannels_8u_C4IR(px<Ipp8u>(d8c4), st(d8c4), kRoi, o); },
        [] { static cv::Mat t = s8c4.clone(); const int ft[] = {0, 2, 1, 1, 2, 0, 3, 3}; cv::mixChannels(&s8c4, 1, &t, 1, ft, 4); });
    // With AVX2 the kit's own rows (cv::cvtColor inside otherwise).
    add("RGBToGray_8u_C3C1R", "cvtColor(RGB2GRAY)", !cpuHasAvx2(), 4 * kPix,
        [] { ippiRGBToGray_8u_C3C1R(cpx<Ipp8u>(s8c3), st(s8c3), px<Ipp8u>(d8), st(d8), kRoi); },
        [] { cv::cvtColor(s8c3, e, cv::COLOR_RGB2GRAY); });
}

void addThresholdsAndStatistics()
{
    static const cv::Mat s8 = frame(CV_8U), s16 = frame(CV_16U), sf = frame(CV_32F);
    static cv::Mat d8 = s8.clone(), d16 = s16.clone(), df = sf.clone();
    // The clamps write the same destination on all three sides; memcpy
    // copies their source into it.
    addOnSameMemory("Threshold_LTValGTVal_8u_C1R", "max+min", 2 * kPix,
        [] { ippiThreshold_LTValGTVal_8u_C1R(cpx<Ipp8u>(s8), st(s8), px<Ipp8u>(d8), st(d8), kRoi, 20, 20, 200, 200); },
        [] { cv::max(s8, 20, d8); cv::min(d8, 200, d8); }, copyBetween(s8, d8));
    addOnSameMemory("Threshold_LTValGTVal_16u_C1R", "max+min", 4 * kPix,
        [] { ippiThreshold_LTValGTVal_16u_C1R(cpx<Ipp16u>(s16), st(s16), px<Ipp16u>(d16), st(d16), kRoi, 2000, 2000, 60000, 60000); },
        [] { cv::max(s16, 2000, d16); cv::min(d16, 60000, d16); }, copyBetween(s16, d16));
    addOnSameMemory("Threshold_LTValGTVal_32f_C1R", "max+min", 8 * kPix,
        [] { ippiThreshold_LTValGTVal_32f_C1R(cpx<Ipp32f>(sf), st(sf), px<Ipp32f>(df), st(df), kRoi, 0.f, 0.f, 255.f, 255.f); },
        [] { cv::max(sf, 0.0, df); cv::min(df, 255.0, df); }, copyBetween(sf, df));
    add("MinMax_8u_C1R", "minMaxLoc", false, kPix,
        [] { Ipp8u a, b; ippiMinMax_8u_C1R(cpx<Ipp8u>(s8), st(s8), kRoi, &a, &b); benchmark::DoNotOptimize(a + b); },
        [] { double a, b; cv::minMaxLoc(s8, &a, &b); benchmark::DoNotOptimize(a + b); });
    add("MinMax_16u_C1R", "minMaxLoc", false, 2 * kPix,
        [] { Ipp16u a, b; ippiMinMax_16u_C1R(cpx<Ipp16u>(s16), st(s16), kRoi, &a, &b); benchmark::DoNotOptimize(a + b); },
        [] { double a, b; cv::minMaxLoc(s16, &a, &b); benchmark::DoNotOptimize(a + b); });
    add("MinMax_32f_C1R", "minMaxLoc", false, 4 * kPix,
        [] { Ipp32f a, b; ippiMinMax_32f_C1R(cpx<Ipp32f>(sf), st(sf), kRoi, &a, &b); benchmark::DoNotOptimize(a + b); },
        [] { double a, b; cv::minMaxLoc(sf, &a, &b); benchmark::DoNotOptimize(a + b); });
    static std::vector<int> ints = [] {
        std::vector<int> v(std::size_t(kW) * kH);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = int((i * 2654435761u) % 20001) - 10000;
        return v;
    }();
    static std::vector<double> doubles(ints.begin(), ints.end());
    const unsigned n = unsigned(ints.size());
    add("cMathOP sum<int>", "std::accumulate", false, 4 * kPix,
        [n] { benchmark::DoNotOptimize(cMathOP::cStatistic::sum<int>(ints.data(), n)); },
        [] { benchmark::DoNotOptimize(std::accumulate(ints.begin(), ints.end(), 0LL)); });
    add("cMathOP sum<double>", "std::reduce", false, 8 * kPix,
        [n] { benchmark::DoNotOptimize(cMathOP::cStatistic::sum<double>(doubles.data(), n)); },
        [] { benchmark::DoNotOptimize(std::reduce(doubles.begin(), doubles.end(), 0.0)); });
    add("cMathOP mean<int>", "std::accumulate", false, 4 * kPix,
        [n] { benchmark::DoNotOptimize(cMathOP::cStatistic::mean<int>(ints.data(), n)); },
        [] { benchmark::DoNotOptimize(std::accumulate(ints.begin(), ints.end(), 0LL) / (long long)ints.size()); });
    add("cMathOP minMax<int>", "std::minmax_element", false, 4 * kPix,
        [n] { int a, b; unsigned i, j; cMathOP::cStatistic::minMax<int>(ints.data(), n, a, b, &i, &j); benchmark::DoNotOptimize(a + b); },
        [] { auto r = std::minmax_element(ints.begin(), ints.end()); benchmark::DoNotOptimize(*r.first + *r.second); });
    // The other reductions, each against the standard algorithm doing the
    // same work: float sums are taken in double on both sides, the standard
    // deviation in two passes, the extremes with their index.
    static std::vector<float> floats(ints.begin(), ints.end());
    add("cMathOP sum<float>", "std::reduce", false, 4 * kPix,
        [n] { benchmark::DoNotOptimize(cMathOP::cStatistic::sum<float>(floats.data(), n)); },
        [] { benchmark::DoNotOptimize(float(std::reduce(floats.begin(), floats.end(), 0.0))); });
    add("cMathOP mean<double>", "std::reduce", false, 8 * kPix,
        [n] { benchmark::DoNotOptimize(cMathOP::cStatistic::mean<double>(doubles.data(), n)); },
        [] { benchmark::DoNotOptimize(std::reduce(doubles.begin(), doubles.end(), 0.0) / double(doubles.size())); });
    add("cMathOP stdDev<double>", "std::transform_reduce", false, 8 * kPix,
        [n] { benchmark::DoNotOptimize(cMathOP::cStatistic::stdDev<double>(doubles.data(), n)); },
        [] {
            const double m = std::reduce(doubles.begin(), doubles.end(), 0.0) / double(doubles.size());
            const double sq = std::transform_reduce(doubles.begin(), doubles.end(), 0.0, std::plus<>(),
                                                    [m](double v) { return (v - m) * (v - m); });
            benchmark::DoNotOptimize(std::sqrt(sq / double(doubles.size() - 1)));
        });
    add("cMathOP minValue<int>", "std::min_element", false, 4 * kPix,
        [n] { unsigned i; benchmark::DoNotOptimize(cMathOP::cStatistic::minValue<int>(ints.data(), n, &i) + int(i)); },
        [] { auto r = std::min_element(ints.begin(), ints.end()); benchmark::DoNotOptimize(*r + int(r - ints.begin())); });
    add("cMathOP maxValue<double>", "std::max_element", false, 8 * kPix,
        [n] { unsigned i; benchmark::DoNotOptimize(cMathOP::cStatistic::maxValue<double>(doubles.data(), n, &i) + i); },
        [] { auto r = std::max_element(doubles.begin(), doubles.end()); benchmark::DoNotOptimize(*r + double(r - doubles.begin())); });
    add("cMathOP maxAbs<int>", "std::transform_reduce", false, 4 * kPix,
        [n] { benchmark::DoNotOptimize(cMathOP::cStatistic::maxAbs<int>(ints.data(), n, nullptr)); },
        [] {
            benchmark::DoNotOptimize(std::transform_reduce(ints.begin(), ints.end(), 0, [](int a, int b) { return std::max(a, b); },
                                                           [](int v) { return std::abs(v); }));
        });
    add("cMathOP minMax<double>", "std::minmax_element", false, 8 * kPix,
        [n] { double a, b; unsigned i, j; cMathOP::cStatistic::minMax<double>(doubles.data(), n, a, b, &i, &j); benchmark::DoNotOptimize(a + b); },
        [] { auto r = std::minmax_element(doubles.begin(), doubles.end()); benchmark::DoNotOptimize(*r.first + *r.second); });
    add("cMathOP countInRange", "std::count_if", false, 4 * kPix,
        [n] { benchmark::DoNotOptimize(cMathOP::cStatistic::countInRange(ints.data(), int(n), -2500, 2500)); },
        [] { benchmark::DoNotOptimize(std::count_if(ints.begin(), ints.end(), [](int v) { return v >= -2500 && v <= 2500; })); });
}

// The uniform histograms against cv::calcHist with the same bins, and the
// look-up tables (256 levels, nearest) against cv::LUT, in place both sides.
void addHistogramsAndTables()
{
    static const cv::Mat s8 = frame(CV_8U), s16 = frame(CV_16U), sf = frame(CV_32F);
    struct Hist
    {
        std::vector<unsigned char> spec, buffer;
        std::vector<Ipp32u> bins;
        IppiHistogramSpec* get() { return reinterpret_cast<IppiHistogramSpec*>(spec.data()); }
    };
    auto histOf = [](IppDataType type, int bins, float lo, float hi) {
        Hist h;
        int levels[1] = {bins + 1}, specSize = 0, bufferSize = 0;
        ippiHistogramGetBufferSize(type, kRoi, levels, 1, 1, &specSize, &bufferSize);
        h.spec.resize(std::size_t(specSize));
        h.buffer.resize(std::size_t(bufferSize) + 1);
        h.bins.resize(std::size_t(bins));
        Ipp32f lower[1] = {lo}, upper[1] = {hi};
        ippiHistogramUniformInit(type, lower, upper, levels, 1, h.get());
        return h;
    };
    static Hist h8 = histOf(ipp8u, 256, 0, 256), h16 = histOf(ipp16u, 1024, 0, 65536),
                hf = histOf(ipp32f, 256, -1.5f, 300.0f);
    auto calcHist = [](const cv::Mat& src, int bins, float lo, float hi) {
        static cv::Mat hist;
        const int channels[] = {0};
        const int sizes[] = {bins};
        const float span[] = {lo, hi};
        const float* ranges[] = {span};
        cv::calcHist(&src, 1, channels, cv::Mat(), hist, 1, sizes, ranges);
        benchmark::DoNotOptimize(hist.data);
    };
    add("Histogram_8u_C1R/256", "calcHist", false, kPix,
        [] { ippiHistogram_8u_C1R(cpx<Ipp8u>(s8), st(s8), kRoi, h8.bins.data(), h8.get(), h8.buffer.data()); },
        [calcHist] { calcHist(s8, 256, 0, 256); });
    // A camera-like frame (smooth, a little noise) besides the uniform noise
    // above: neighbours alike enough that the kit counts them in pairs.
    static const cv::Mat smooth8 = [] {
        cv::Mat m(kH, kW, CV_8U);
        cv::RNG rng(1234);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                m.at<uchar>(y, x) = cv::saturate_cast<uchar>(128 + 100 * std::sin(x * 0.01 + y * 0.02) + rng.uniform(0, 8));
        return m;
    }();
    add("Histogram_8u_C1R/256 smooth", "calcHist", false, kPix,
        [] { ippiHistogram_8u_C1R(cpx<Ipp8u>(smooth8), st(smooth8), kRoi, h8.bins.data(), h8.get(), h8.buffer.data()); },
        [calcHist] { calcHist(smooth8, 256, 0, 256); });
    add("Histogram_16u_C1R/1024", "calcHist", false, 2 * kPix,
        [] { ippiHistogram_16u_C1R(cpx<Ipp16u>(s16), st(s16), kRoi, h16.bins.data(), h16.get(), h16.buffer.data()); },
        [calcHist] { calcHist(s16, 1024, 0, 65536); });
    add("Histogram_32f_C1R/256", "calcHist", false, 4 * kPix,
        [] { ippiHistogram_32f_C1R(cpx<Ipp32f>(sf), st(sf), kRoi, hf.bins.data(), hf.get(), hf.buffer.data()); },
        [calcHist] { calcHist(sf, 256, -1.5f, 300.0f); });

    struct Table
    {
        std::vector<Ipp32s> values, levels;
        std::vector<unsigned char> spec;
        cv::Mat peer;
        IppiLUT_Spec* get() { return reinterpret_cast<IppiLUT_Spec*>(spec.data()); }
    };
    auto tableOf = [](IppChannels channels) {
        Table t;
        t.values.resize(256);
        t.levels.resize(256);
        t.peer.create(1, 256, CV_8U);
        for (int i = 0; i < 256; ++i) {
            t.values[std::size_t(i)] = 255 - i;
            t.levels[std::size_t(i)] = i;
            t.peer.at<uchar>(i) = uchar(255 - i);
        }
        int levels[4] = {256, 256, 256, 256}, size = 0;
        ippiLUT_GetSize(ippNearest, ipp8u, channels, kRoi, levels, &size);
        t.spec.resize(std::size_t(size));
        const Ipp32s* values[4] = {t.values.data(), t.values.data(), t.values.data(), t.values.data()};
        const Ipp32s* lv[4] = {t.levels.data(), t.levels.data(), t.levels.data(), t.levels.data()};
        ippiLUT_Init_8u(ippNearest, channels, kRoi, values, lv, levels, t.get());
        return t;
    };
    static Table t1 = tableOf(ippC1), t3 = tableOf(ippC3);
    static cv::Mat a8 = frame(CV_8U), b8 = a8.clone(), a8c3 = frame(CV_8UC3), b8c3 = a8c3.clone();
    add("LUT_8u_C1IR", "cv::LUT", true, 2 * kPix, [] { ippiLUT_8u_C1IR(px<Ipp8u>(a8), st(a8), kRoi, t1.get()); },
        [] { cv::LUT(b8, t1.peer, b8); });
    add("LUT_8u_C3IR", "cv::LUT", true, 6 * kPix, [] { ippiLUT_8u_C3IR(px<Ipp8u>(a8c3), st(a8c3), kRoi, t3.get()); },
        [] { cv::LUT(b8c3, t3.peer, b8c3); });
}

// Logic, shifts, one-sided thresholds, Otsu's level and comparisons; the
// shifts have no OpenCV twin (their row's peer copies the source into the
// same destination). Every row writes the same destination on all three
// sides, and its memcpy peer reads the row's own sources.
void addLogicThresholdsAndComparisons()
{
    static const cv::Mat a8 = frame(CV_8U), b8 = frame(CV_8U), a16 = frame(CV_16U), af = frame(CV_32F);
    static const cv::Mat bf = frame(CV_32F), a16s = frame(CV_16S);
    static cv::Mat d8 = a8.clone(), d16 = a16.clone(), df = af.clone(), d16s = a16s.clone();
    static cv::Mat d32s(kH, kW, CV_32S, df.data, df.step); // df's bytes as OpenCV's 32-bit integer output
    auto same = [](const char* name, const char* peer, bool cvInside, double bytes, std::function<void()> ours,
                   std::function<void()> theirs, std::vector<const cv::Mat*> sources, cv::Mat& dst) {
        addOnSameMemory(name, peer, bytes, std::move(ours), std::move(theirs),
                        sources.size() == 1 && sources[0]->total() * sources[0]->elemSize() == dst.total() * dst.elemSize()
                            ? copyBetween(*sources[0], dst)
                            : copyInto(std::move(sources), dst, bytes),
                        cvInside);
    };
    same("And_8u_C1R", "bitwise_and", !kitRunsAvx512Rows(), 3 * kPix,
        [] { ippiAnd_8u_C1R(cpx<Ipp8u>(a8), st(a8), cpx<Ipp8u>(b8), st(b8), px<Ipp8u>(d8), st(d8), kRoi); },
        [] { cv::bitwise_and(a8, b8, d8); }, {&a8, &b8}, d8);
    same("Or_8u_C1R", "bitwise_or", !kitRunsAvx512Rows(), 3 * kPix,
        [] { ippiOr_8u_C1R(cpx<Ipp8u>(a8), st(a8), cpx<Ipp8u>(b8), st(b8), px<Ipp8u>(d8), st(d8), kRoi); },
        [] { cv::bitwise_or(a8, b8, d8); }, {&a8, &b8}, d8);
    same("Xor_8u_C1R", "bitwise_xor", !kitRunsAvx512Rows(), 3 * kPix,
        [] { ippiXor_8u_C1R(cpx<Ipp8u>(a8), st(a8), cpx<Ipp8u>(b8), st(b8), px<Ipp8u>(d8), st(d8), kRoi); },
        [] { cv::bitwise_xor(a8, b8, d8); }, {&a8, &b8}, d8);
    same("Not_8u_C1R", "bitwise_not", true, 2 * kPix,
        [] { ippiNot_8u_C1R(cpx<Ipp8u>(a8), st(a8), px<Ipp8u>(d8), st(d8), kRoi); }, [] { cv::bitwise_not(a8, d8); },
        {&a8}, d8);
    same("AndC_8u_C1R", "bitwise_and scalar", false, 2 * kPix,
        [] { ippiAndC_8u_C1R(cpx<Ipp8u>(a8), st(a8), 0x5A, px<Ipp8u>(d8), st(d8), kRoi); },
        [] { cv::bitwise_and(a8, cv::Scalar(0x5A), d8); }, {&a8}, d8);
    same("OrC_16u_C1R", "bitwise_or scalar", false, 4 * kPix,
        [] { ippiOrC_16u_C1R(cpx<Ipp16u>(a16), st(a16), 0x5A5A, px<Ipp16u>(d16), st(d16), kRoi); },
        [] { cv::bitwise_or(a16, cv::Scalar(0x5A5A), d16); }, {&a16}, d16);
    same("XorC_32s_C1R", "bitwise_xor scalar", false, 8 * kPix,
        [] { ippiXorC_32s_C1R(reinterpret_cast<const Ipp32s*>(af.data), st(af), 0x5A5A5A5A, reinterpret_cast<Ipp32s*>(df.data), st(df), kRoi); },
        [] { cv::bitwise_xor(cv::Mat(kH, kW, CV_32S, af.data, af.step), cv::Scalar(0x5A5A5A5A), d32s); }, {&af}, df);
    same("LShiftC_8u_C1R", "copyTo (no twin)", false, 2 * kPix,
        [] { ippiLShiftC_8u_C1R(cpx<Ipp8u>(a8), st(a8), 3, px<Ipp8u>(d8), st(d8), kRoi); }, [] { a8.copyTo(d8); },
        {&a8}, d8);
    same("RShiftC_16u_C1R", "copyTo (no twin)", false, 4 * kPix,
        [] { ippiRShiftC_16u_C1R(cpx<Ipp16u>(a16), st(a16), 3, px<Ipp16u>(d16), st(d16), kRoi); }, [] { a16.copyTo(d16); },
        {&a16}, d16);
    same("RShiftC_32s_C1R", "copyTo (no twin)", false, 8 * kPix,
        [] { ippiRShiftC_32s_C1R(reinterpret_cast<const Ipp32s*>(af.data), st(af), 3, reinterpret_cast<Ipp32s*>(df.data), st(df), kRoi); },
        [] { af.copyTo(df); }, {&af}, df);
    same("Threshold_8u_C1R", "THRESH_TRUNC", false, 2 * kPix,
        [] { ippiThreshold_8u_C1R(cpx<Ipp8u>(a8), st(a8), px<Ipp8u>(d8), st(d8), kRoi, 100, ippCmpGreater); },
        [] { cv::threshold(a8, d8, 100, 255, cv::THRESH_TRUNC); }, {&a8}, d8);
    same("Threshold_16s_C1R", "THRESH_TRUNC", false, 4 * kPix,
        [] { ippiThreshold_16s_C1R(cpx<Ipp16s>(a16s), st(a16s), px<Ipp16s>(d16s), st(d16s), kRoi, 100, ippCmpGreater); },
        [] { cv::threshold(a16s, d16s, 100, 255, cv::THRESH_TRUNC); }, {&a16s}, d16s);
    same("Threshold_32f_C1R", "THRESH_TRUNC", false, 8 * kPix,
        [] { ippiThreshold_32f_C1R(cpx<Ipp32f>(af), st(af), px<Ipp32f>(df), st(df), kRoi, 100.f, ippCmpGreater); },
        [] { cv::threshold(af, df, 100, 255, cv::THRESH_TRUNC); }, {&af}, df);
    same("Threshold_Val_8u_C1R", "THRESH_TOZERO", false, 2 * kPix,
        [] { ippiThreshold_Val_8u_C1R(cpx<Ipp8u>(a8), st(a8), px<Ipp8u>(d8), st(d8), kRoi, 101, 0, ippCmpLess); },
        [] { cv::threshold(a8, d8, 100, 255, cv::THRESH_TOZERO); }, {&a8}, d8);
    same("Threshold_Val_32f_C1R", "THRESH_TOZERO", false, 8 * kPix,
        [] { ippiThreshold_Val_32f_C1R(cpx<Ipp32f>(af), st(af), px<Ipp32f>(df), st(df), kRoi, 100.f, 0.f, ippCmpLess); },
        [] { cv::threshold(af, df, 100, 255, cv::THRESH_TOZERO); }, {&af}, df);
    // Otsu's level only reads; OpenCV's call also writes the thresholded
    // image, into the destination the other rows share, and memcpy moves
    // as many bytes as ours reads from the source into it.
    addOnSameMemory("ComputeThreshold_Otsu_8u_C1R", "THRESH_OTSU", kPix,
        [] { Ipp8u t = 0; ippiComputeThreshold_Otsu_8u_C1R(cpx<Ipp8u>(a8), st(a8), kRoi, &t); benchmark::DoNotOptimize(t); },
        [] { benchmark::DoNotOptimize(cv::threshold(a8, d8, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU)); },
        copyInto({&a8}, d8, kPix));
    same("Compare_8u_C1R", "compare", true, 3 * kPix,
        [] { ippiCompare_8u_C1R(cpx<Ipp8u>(a8), st(a8), cpx<Ipp8u>(b8), st(b8), px<Ipp8u>(d8), st(d8), kRoi, ippCmpLess); },
        [] { cv::compare(a8, b8, d8, cv::CMP_LT); }, {&a8, &b8}, d8);
    same("Compare_32f_C1R", "compare", true, 9 * kPix,
        [] { ippiCompare_32f_C1R(cpx<Ipp32f>(af), st(af), cpx<Ipp32f>(bf), st(bf), px<Ipp8u>(d8), st(d8), kRoi, ippCmpGreaterEq); },
        [] { cv::compare(af, bf, d8, cv::CMP_GE); }, {&af, &bf}, d8);
    same("CompareC_16u_C1R", "compare scalar", false, 3 * kPix,
        [] { ippiCompareC_16u_C1R(cpx<Ipp16u>(a16), st(a16), 30000, px<Ipp8u>(d8), st(d8), kRoi, ippCmpGreater); },
        [] { cv::compare(a16, 30000, d8, cv::CMP_GT); }, {&a16}, d8);
    same("CompareC_32f_C1R", "compare scalar", false, 5 * kPix,
        [] { ippiCompareC_32f_C1R(cpx<Ipp32f>(af), st(af), 100.f, px<Ipp8u>(d8), st(d8), kRoi, ippCmpEq); },
        [] { cv::compare(af, 100.0, d8, cv::CMP_EQ); }, {&af}, d8);
    same("CompareEqualEps_32f_C1R", "absdiff+compare", false, 9 * kPix,
        [] { ippiCompareEqualEps_32f_C1R(cpx<Ipp32f>(af), st(af), cpx<Ipp32f>(bf), st(bf), px<Ipp8u>(d8), st(d8), kRoi, 0.5f); },
        [] { static cv::Mat diff; cv::absdiff(af, bf, diff); cv::compare(diff, 0.5, d8, cv::CMP_LE); }, {&af, &bf}, d8);
}

// Packed YUV 4:2:2, colour twist and colour key against their nearest
// OpenCV calls; the 4:2:2 moves also against memcpy in the table's column.
void addColourConversions()
{
    static cv::Mat yuyv = frame(CV_8UC2), rgb(kH, kW, CV_8UC3), rgbCv(kH, kW, CV_8UC3);
    static cv::Mat y(kH, kW, CV_8U), u(kH, kW / 2, CV_8U), v(kH, kW / 2, CV_8U);
    static cv::Mat packed(kH, kW, CV_8UC2);
    // The 4:2:2 rows' three sides read and write the same memory: OpenCV's
    // four quarter planes (Y0, U, Y1, V) are the left and right halves of
    // our Y plane and our U and V planes, and its packed pixel pairs are our
    // output; where a side's own buffers lay moved the ratio by more than
    // the difference measured. The values differ, the bytes moved do not.
    static cv::Mat mergedCv(kH, kW / 2, CV_8UC4, packed.data, packed.step);
    static std::vector<cv::Mat> quads = {y(cv::Rect(0, 0, kW / 2, kH)), u, y(cv::Rect(kW / 2, 0, kW / 2, kH)), v};
    // The merge reads planes the split writes: filled here, so that either
    // row can run alone.
    static const bool planesFilled = [] {
        Ipp8u* planes[3] = {px<Ipp8u>(y), px<Ipp8u>(u), px<Ipp8u>(v)};
        int steps[3] = {st(y), st(u), st(v)};
        return ippiYCbCr422_8u_C2P3R(cpx<Ipp8u>(yuyv), st(yuyv), planes, steps, kRoi) == ippStsNoErr;
    }();
    (void)planesFilled;
    add("YUV422ToRGB_8u_C2C3R", "cvtColor(YUV2RGB_YUY2)", false, 5 * kPix,
        [] { ippiYUV422ToRGB_8u_C2C3R(cpx<Ipp8u>(yuyv), st(yuyv), px<Ipp8u>(rgb), st(rgb), kRoi); },
        [] { cv::cvtColor(yuyv, rgbCv, cv::COLOR_YUV2RGB_YUY2); });
    // The same bytes as four channels of pixel pairs: Y0, U, Y1, V.
    addOnSameMemory("YCbCr422_8u_C2P3R", "cv::split", 4 * kPix,
        [] {
            Ipp8u* planes[3] = {px<Ipp8u>(y), px<Ipp8u>(u), px<Ipp8u>(v)};
            int steps[3] = {st(y), st(u), st(v)};
            ippiYCbCr422_8u_C2P3R(cpx<Ipp8u>(yuyv), st(yuyv), planes, steps, kRoi);
        },
        [] {
            cv::split(cv::Mat(kH, kW / 2, CV_8UC4, yuyv.data, yuyv.step), quads);
            // split must have written into the planes it was given.
            if (quads[0].data != y.data || quads[3].data != v.data)
                std::abort();
        },
        copySpans({&yuyv}, {&y, &u, &v}));
    addOnSameMemory("YCbCr422_8u_P3C2R", "cv::merge", 4 * kPix,
        [] {
            const Ipp8u* planes[3] = {cpx<Ipp8u>(y), cpx<Ipp8u>(u), cpx<Ipp8u>(v)};
            int steps[3] = {st(y), st(u), st(v)};
            ippiYCbCr422_8u_P3C2R(planes, steps, px<Ipp8u>(packed), st(packed), kRoi);
        },
        [] {
            cv::merge(quads, mergedCv);
            if (mergedCv.data != packed.data)
                std::abort();
        },
        copySpans({&y, &u, &v}, {&packed}));
    static cv::Mat twistIn = frame(CV_8UC3), twistOut(kH, kW, CV_8UC3), twistCv;
    static const Ipp32f twist[3][4] = {{0.299f, 0.587f, 0.114f, 0}, {-0.169f, -0.331f, 0.5f, 128}, {0.5f, -0.419f, -0.081f, 128}};
    static const cv::Mat twistM(3, 4, CV_32F, const_cast<Ipp32f*>(&twist[0][0]));
    add("ColorTwist32f_8u_C3R", "cv::transform", false, 6 * kPix,
        [] { ippiColorTwist32f_8u_C3R(cpx<Ipp8u>(twistIn), st(twistIn), px<Ipp8u>(twistOut), st(twistOut), kRoi, twist); },
        [] { cv::transform(twistIn, twistCv, twistM); });
    static cv::Mat key1 = frame(CV_8UC3) / 64, key2 = frame(CV_8UC3), keyOut(kH, kW, CV_8UC3), keyCv, mask;
    add("CompColorKey_8u_C3R", "inRange + copyTo(mask)", false, 9 * kPix,
        [] {
            const Ipp8u key[3] = {0, 0, 0};
            ippiCompColorKey_8u_C3R(cpx<Ipp8u>(key1), st(key1), cpx<Ipp8u>(key2), st(key2), px<Ipp8u>(keyOut), st(keyOut), kRoi, key);
        },
        [] {
            cv::inRange(key1, cv::Scalar(0, 0, 0), cv::Scalar(0, 0, 0), mask);
            key1.copyTo(keyCv);
            key2.copyTo(keyCv, mask);
        });
}

// The 4:2:2 pack in turns with its rivals on the same planes (median of
// the per-round ratios): cv::merge of the four quarter planes; the same bytes
// streamed without any interleaving (each output row takes its Y, U and V
// rows in 16-byte blocks: the pack's three read streams and one write
// stream, none of its shuffles, plain stores); and the output bytes stored
// alone. A 4K frame is too large for the cache beside its planes, so the
// pack and cv::merge both store past the cache.
//
// Every sample is one run that starts from memory: before it, untimed, a
// read of 64 MB (twice this machine's last-level cache) leaves no side's
// data there and writes back what the side before left dirty. Samples of many runs in a
// row let each side find its own planes in the cache from its run before
// (both store past the cache, so the 16 MB of planes stay), a start each
// side profits from differently and a frame from the station before need
// not have.
void BM_YCbCr422PackPaired(benchmark::State& state)
{
    static cv::Mat y = frame(CV_8U), u = frame(CV_8U)(cv::Rect(0, 0, kW / 2, kH)).clone(),
                   v = frame(CV_8U)(cv::Rect(kW / 2, 0, kW / 2, kH)).clone();
    // All three write the same output bytes, so that no side gains from
    // where its pages happen to lie.
    static cv::Mat packed(kH, kW, CV_8UC2), mergedCv(kH, kW / 2, CV_8UC4, packed.data, packed.step), moved = packed;
    const auto pack = [] {
        const Ipp8u* planes[3] = {cpx<Ipp8u>(y), cpx<Ipp8u>(u), cpx<Ipp8u>(v)};
        int steps[3] = {st(y), st(u), st(v)};
        ippiYCbCr422_8u_P3C2R(planes, steps, px<Ipp8u>(packed), st(packed), kRoi);
        benchmark::DoNotOptimize(packed.data);
    };
    // The same pixels as OpenCV's four quarter planes Y0, U, Y1, V.
    static std::vector<cv::Mat> quads = [&] {
        pack();
        std::vector<cv::Mat> out;
        cv::split(mergedCv, out);
        return out;
    }();
    const auto merge = [] {
        cv::merge(quads, mergedCv);
        benchmark::DoNotOptimize(mergedCv.data);
    };
    const auto stream = [] {
        for (int r = 0; r < kH; ++r) {
            const __m128i* py = reinterpret_cast<const __m128i*>(y.ptr<Ipp8u>(r));
            const __m128i* pu = reinterpret_cast<const __m128i*>(u.ptr<Ipp8u>(r));
            const __m128i* pv = reinterpret_cast<const __m128i*>(v.ptr<Ipp8u>(r));
            __m128i* d = reinterpret_cast<__m128i*>(moved.ptr<Ipp8u>(r));
            for (int i = 0; i < kW / 32; ++i) {
                _mm_storeu_si128(d + 4 * i, _mm_loadu_si128(py + 2 * i));
                _mm_storeu_si128(d + 4 * i + 1, _mm_loadu_si128(pu + i));
                _mm_storeu_si128(d + 4 * i + 2, _mm_loadu_si128(py + 2 * i + 1));
                _mm_storeu_si128(d + 4 * i + 3, _mm_loadu_si128(pv + i));
            }
        }
        benchmark::DoNotOptimize(moved.data);
    };
    const auto store = [] {
        std::memset(moved.data, 3, moved.total() * moved.elemSize());
        benchmark::DoNotOptimize(moved.data);
    };
    static std::vector<unsigned char> elsewhere(std::size_t(64) << 20, 1);
    const auto fromMemory = [] {
        unsigned sum = 0;
        for (std::size_t i = 0; i < elsewhere.size(); i += 64)
            sum += elsewhere[i];
        benchmark::DoNotOptimize(sum);
    };
    // The three in the same rounds, so that each round's ratios see one load.
    benchpeer::cTurns how;
    how.runs = 1;
    how.spread = benchpeer::ESpread::quartiles;
    benchpeer::runInTurns(state, "vs cv::merge; the same bytes streamed; memset of the output; each from memory",
                          benchpeer::timedSide(pack, fromMemory),
                          {{"ratio", benchpeer::timedSide(merge, fromMemory)},
                           {"stream_ratio", benchpeer::timedSide(stream, fromMemory)},
                           {"store_ratio", benchpeer::timedSide(store, fromMemory)}},
                          how);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(4 * kPix));
}

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    addArithmetic();
    addConversions();
    addCopies();
    addThresholdsAndStatistics();
    addHistogramsAndTables();
    addLogicThresholdsAndComparisons();
    addColourConversions();
    results().resize(cases().size());
    for (std::size_t i = 0; i < cases().size(); ++i)
        benchmark::RegisterBenchmark(cases()[i].name.c_str(), [i](benchmark::State& s) { run(s, i); })
            ->Unit(benchmark::kMillisecond)->UseManualTime();
    benchmark::RegisterBenchmark("YCbCr422_8u_P3C2R/paired", BM_YCbCr422PackPaired)
        ->Iterations(301)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-30s %-22s %9s %10s\n", "entry point", "OpenCV peer", "ratio", "of memcpy");
    for (std::size_t i = 0; i < cases().size(); ++i) {
        const Case& c = cases()[i];
        if (results()[i].ratio == 0)
            continue;
        std::printf("%-30s %-22s %8.2fx %10.2f%s\n", c.name.c_str(), c.peer.c_str(), results()[i].ratio,
                    results()[i].ofMemcpy, c.cvInside ? "  (cv inside)" : "");
    }
    benchmark::Shutdown();
    return 0;
}
