// The arithmetic primitives of the image stations on 3840 x 2160 frames,
// each against the nearest OpenCV call on the same planes (one thread each
// side) and against memcpy of the bytes the pass reads and writes: with a
// constant, of two images, absolute differences, the single-precision
// functions and the accumulation. A table after the runs gives the ratios
// (above 1: ours is faster; of memcpy: the share of its bandwidth).
#include <ipp/ippi.h>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Pairs IPP primitives with OpenCV calls in one list of cases, which drives both the registration
// and the closing table. The planes, the list and the figures are function-local statics, built on
// first use and kept to the end of the program, so the stored lambdas can refer to them. runCase
// times the three sides one after the other and stores seconds per pass under the case's index.
// main prints the table from those figures once the runs are over, so list and figures must keep
// the same order and length.
constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
// Counted in pixels, not bytes, so the same region serves the one-channel and three-channel calls.
const IppiSize kRoi{kWidth, kHeight};

// Three planes of one type, filled with values that keep every operation
// in its ordinary range (no zero divisor, positive logarithms).
struct Planes
{
    explicit Planes(int i_type) : a(kHeight, kWidth, i_type), b(kHeight, kWidth, i_type), d(kHeight, kWidth, i_type)
    {
        // The fixed seed gives the same pixels in every run. b continues the generator's sequence,
        // so it differs from a. The upper bound is exclusive: integer planes hold 1 to 199.
        cv::RNG rng(7);
        rng.fill(a, cv::RNG::UNIFORM, 1, 200);
        rng.fill(b, cv::RNG::UNIFORM, 1, 200);
        // The accumulating cases read the destination before writing it, so it needs defined
        // values from the start.
        d.setTo(1);
    }
    template <typename T> const T* pa() const { return a.ptr<T>(); }
    template <typename T> const T* pb() const { return b.ptr<T>(); }
    template <typename T> T* pd() { return d.ptr<T>(); }
    // Bytes per row, valid for b and d too because the three share size and type: 3840 for 8u,
    // 11520 for 8uC3, 7680 for 16u and 15360 for 32f.
    int step() const { return int(a.step); }
    cv::Mat a, b, d;
};

// Cases of one type share one set, so a case may write d but must leave a and b alone.
Planes& planes8u() { static Planes p(CV_8UC1); return p; }
Planes& planes8uC3() { static Planes p(CV_8UC3); return p; }
Planes& planes32f() { static Planes p(CV_32FC1); return p; }
Planes& planes16u() { static Planes p(CV_16UC1); return p; }

// One row of the comparison. ours and opencv take no arguments and write the same destination
// plane; name serves as benchmark name and table label.
struct Case
{
    std::string name;
    std::function<void()> ours;
    std::function<void()> opencv;
    std::size_t bytes; // read and written by one pass
};

// One plane's bytes: 8,294,400 at one byte per pixel, 33,177,600 at four. A case adds one such
// term per plane read and one per plane written.
std::size_t frame(int i_bytesPerPixel) { return std::size_t(kWidth) * kHeight * i_bytesPerPixel; }

std::vector<Case>& cases()
{
    static std::vector<Case> list = [] {
        std::vector<Case> c;
        Planes& u8 = planes8u();
        Planes& c3 = planes8uC3();
        Planes& f32 = planes32f();
        Planes& u16 = planes16u();
        // Locals of this initializer, gone once the list is built, so the lambdas copy the steps.
        // The planes can be captured by reference, as they are static.
        const int s8 = u8.step(), s3 = c3.step(), sf = f32.step(), s16 = u16.step();
        // With a constant.
        c.push_back({"AddC_8u_C1RSfs", [&, s8] { ippiAddC_8u_C1RSfs(u8.pa<Ipp8u>(), s8, 10, u8.pd<Ipp8u>(), s8, kRoi, 0); },
                     [&] { cv::add(u8.a, cv::Scalar(10), u8.d); }, 2 * frame(1)});
        c.push_back({"MulC_8u_C1RSfs", [&, s8] { ippiMulC_8u_C1RSfs(u8.pa<Ipp8u>(), s8, 3, u8.pd<Ipp8u>(), s8, kRoi, 0); },
                     [&] { cv::multiply(u8.a, cv::Scalar(3), u8.d); }, 2 * frame(1)});
        c.push_back({"DivC_8u_C1RSfs", [&, s8] { ippiDivC_8u_C1RSfs(u8.pa<Ipp8u>(), s8, 3, u8.pd<Ipp8u>(), s8, kRoi, 0); },
                     [&] { cv::divide(u8.a, cv::Scalar(3), u8.d); }, 2 * frame(1)});
        // One constant per channel; the byte count uses three bytes per pixel.
        c.push_back({"AddC_8u_C3RSfs", [&, s3] { const Ipp8u v[3] = {10, 20, 30}; ippiAddC_8u_C3RSfs(c3.pa<Ipp8u>(), s3, v, c3.pd<Ipp8u>(), s3, kRoi, 0); },
                     [&] { cv::add(c3.a, cv::Scalar(10, 20, 30), c3.d); }, 2 * frame(3)});
        c.push_back({"AddC_32f_C1R", [&, sf] { ippiAddC_32f_C1R(f32.pa<Ipp32f>(), sf, 0.5f, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::add(f32.a, cv::Scalar(0.5), f32.d); }, 2 * frame(4)});
        c.push_back({"MulC_32f_C1R", [&, sf] { ippiMulC_32f_C1R(f32.pa<Ipp32f>(), sf, 0.5f, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::multiply(f32.a, cv::Scalar(0.5), f32.d); }, 2 * frame(4)});
        c.push_back({"DivC_32f_C1R", [&, sf] { ippiDivC_32f_C1R(f32.pa<Ipp32f>(), sf, 3.0f, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::divide(f32.a, cv::Scalar(3.0), f32.d); }, 2 * frame(4)});
        // Two images (OpenCV's order: a op b is ours with the sources swapped).
        c.push_back({"Add_8u_C1RSfs", [&, s8] { ippiAdd_8u_C1RSfs(u8.pa<Ipp8u>(), s8, u8.pb<Ipp8u>(), s8, u8.pd<Ipp8u>(), s8, kRoi, 0); },
                     [&] { cv::add(u8.b, u8.a, u8.d); }, 3 * frame(1)});
        // Scale factor 1 halves the sum: 150 and 100 give 125. The OpenCV side gets there with two
        // weights of 0.5.
        c.push_back({"Add_8u_C1RSfs scale 1", [&, s8] { ippiAdd_8u_C1RSfs(u8.pa<Ipp8u>(), s8, u8.pb<Ipp8u>(), s8, u8.pd<Ipp8u>(), s8, kRoi, 1); },
                     [&] { cv::addWeighted(u8.b, 0.5, u8.a, 0.5, 0.0, u8.d); }, 3 * frame(1)});
        // IPP subtracts the first source from the second: a = 3 and b = 10 give 7 on both sides.
        c.push_back({"Sub_8u_C1RSfs", [&, s8] { ippiSub_8u_C1RSfs(u8.pa<Ipp8u>(), s8, u8.pb<Ipp8u>(), s8, u8.pd<Ipp8u>(), s8, kRoi, 0); },
                     [&] { cv::subtract(u8.b, u8.a, u8.d); }, 3 * frame(1)});
        // With scale 0 products saturate: 20 times 20 is stored as 255 on both sides.
        c.push_back({"Mul_8u_C1RSfs", [&, s8] { ippiMul_8u_C1RSfs(u8.pa<Ipp8u>(), s8, u8.pb<Ipp8u>(), s8, u8.pd<Ipp8u>(), s8, kRoi, 0); },
                     [&] { cv::multiply(u8.b, u8.a, u8.d); }, 3 * frame(1)});
        c.push_back({"Div_8u_C1RSfs", [&, s8] { ippiDiv_8u_C1RSfs(u8.pa<Ipp8u>(), s8, u8.pb<Ipp8u>(), s8, u8.pd<Ipp8u>(), s8, kRoi, 0); },
                     [&] { cv::divide(u8.b, u8.a, u8.d); }, 3 * frame(1)});
        c.push_back({"Add_16u_C1RSfs", [&, s16] { ippiAdd_16u_C1RSfs(u16.pa<Ipp16u>(), s16, u16.pb<Ipp16u>(), s16, u16.pd<Ipp16u>(), s16, kRoi, 0); },
                     [&] { cv::add(u16.b, u16.a, u16.d); }, 3 * frame(2)});
        c.push_back({"Add_32f_C1R", [&, sf] { ippiAdd_32f_C1R(f32.pa<Ipp32f>(), sf, f32.pb<Ipp32f>(), sf, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::add(f32.b, f32.a, f32.d); }, 3 * frame(4)});
        c.push_back({"Sub_32f_C1R", [&, sf] { ippiSub_32f_C1R(f32.pa<Ipp32f>(), sf, f32.pb<Ipp32f>(), sf, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::subtract(f32.b, f32.a, f32.d); }, 3 * frame(4)});
        c.push_back({"Mul_32f_C1R", [&, sf] { ippiMul_32f_C1R(f32.pa<Ipp32f>(), sf, f32.pb<Ipp32f>(), sf, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::multiply(f32.b, f32.a, f32.d); }, 3 * frame(4)});
        c.push_back({"Div_32f_C1R", [&, sf] { ippiDiv_32f_C1R(f32.pa<Ipp32f>(), sf, f32.pb<Ipp32f>(), sf, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::divide(f32.b, f32.a, f32.d); }, 3 * frame(4)});
        // The absolute difference is symmetric, so the sources need no swapping.
        c.push_back({"AbsDiff_8u_C1R", [&, s8] { ippiAbsDiff_8u_C1R(u8.pa<Ipp8u>(), s8, u8.pb<Ipp8u>(), s8, u8.pd<Ipp8u>(), s8, kRoi); },
                     [&] { cv::absdiff(u8.a, u8.b, u8.d); }, 3 * frame(1)});
        c.push_back({"AbsDiff_32f_C1R", [&, sf] { ippiAbsDiff_32f_C1R(f32.pa<Ipp32f>(), sf, f32.pb<Ipp32f>(), sf, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::absdiff(f32.a, f32.b, f32.d); }, 3 * frame(4)});
        // Functions of one single-precision image.
        c.push_back({"Exp_32f_C1R", [&, sf] { ippiExp_32f_C1R(f32.pa<Ipp32f>(), sf, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::exp(f32.a, f32.d); }, 2 * frame(4)});
        c.push_back({"Ln_32f_C1R", [&, sf] { ippiLn_32f_C1R(f32.pa<Ipp32f>(), sf, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::log(f32.a, f32.d); }, 2 * frame(4)});
        c.push_back({"Sqrt_32f_C1R", [&, sf] { ippiSqrt_32f_C1R(f32.pa<Ipp32f>(), sf, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::sqrt(f32.a, f32.d); }, 2 * frame(4)});
        // The source is multiplied by itself and counted as read once.
        c.push_back({"Sqr_32f_C1R", [&, sf] { ippiSqr_32f_C1R(f32.pa<Ipp32f>(), sf, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::multiply(f32.a, f32.a, f32.d); }, 2 * frame(4)});
        c.push_back({"Abs_32f_C1R", [&, sf] { ippiAbs_32f_C1R(f32.pa<Ipp32f>(), sf, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { f32.d = cv::abs(f32.a); }, 2 * frame(4)});
        // Accumulation into single precision.
        c.push_back({"AddProduct_8u32f_C1IR", [&, s8, sf] { ippiAddProduct_8u32f_C1IR(u8.pa<Ipp8u>(), s8, u8.pb<Ipp8u>(), s8, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::accumulateProduct(u8.a, u8.b, f32.d); }, 2 * frame(1) + 2 * frame(4)});
        // Two sources read, and the destination both read and written, make four planes. The 8u
        // variant above comes to 2 + 8 = 10 bytes per pixel.
        c.push_back({"AddProduct_32f_C1IR", [&, sf] { ippiAddProduct_32f_C1IR(f32.pa<Ipp32f>(), sf, f32.pb<Ipp32f>(), sf, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::accumulateProduct(f32.a, f32.b, f32.d); }, 4 * frame(4)});
        c.push_back({"AddSquare_8u32f_C1IR", [&, s8, sf] { ippiAddSquare_8u32f_C1IR(u8.pa<Ipp8u>(), s8, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::accumulateSquare(u8.a, f32.d); }, frame(1) + 2 * frame(4)});
        c.push_back({"AddSquare_32f_C1IR", [&, sf] { ippiAddSquare_32f_C1IR(f32.pa<Ipp32f>(), sf, f32.pd<Ipp32f>(), sf, kRoi); },
                     [&] { cv::accumulateSquare(f32.a, f32.d); }, 3 * frame(4)});
        return c;
    }();
    return list;
}

struct Figures
{
    double ours = 0, opencv = 0, memcpy = 0;
};

// Sized from the case list on first use. Entries start at zero, which marks a case that has not
// run.
std::vector<Figures>& figures()
{
    static std::vector<Figures> f(cases().size());
    return f;
}

// Mean wall time of one pass; i_iterations must be above zero.
double secondsPerRun(const std::function<void()>& i_run, benchmark::IterationCount i_iterations)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (benchmark::IterationCount i = 0; i < i_iterations; ++i)
        i_run();
    return std::chrono::duration<double>(Clock::now() - start).count() / double(i_iterations);
}

// Ours under the benchmark's own clock, then OpenCV and memcpy of the same
// bytes as many times.
void runCase(benchmark::State& state, std::size_t i_index)
{
    const Case& c = cases()[i_index];
    // memcpy copies half the bytes from one buffer into another: it reads
    // and writes as many bytes as the pass.
    static std::vector<unsigned char> from(4 * frame(4)), to(4 * frame(4));
    // Half must fit the two buffers. The largest case counts 132,710,400 bytes, of which
    // 66,355,200 are copied.
    const std::size_t half = c.bytes / 2;
    const auto copy = [half] {
        std::memcpy(to.data(), from.data(), half);
        // Makes the copied data count as used, so the compiler cannot drop the copy.
        benchmark::DoNotOptimize(to.data());
    };
    // One untimed pass of each side first, so that first-use costs stay out of the figures.
    c.ours();
    c.opencv();
    copy();
    using Clock = std::chrono::steady_clock;
    // A clock of its own besides the library's, so that ours is measured with the same
    // steady_clock as the other two sides.
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        c.ours();
    const double ours = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
    // Runs after the state loop, so it adds nothing to the benchmark's reported time.
    const double opencv = secondsPerRun(c.opencv, state.iterations());
    const double mem = secondsPerRun(copy, state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.bytes));
    state.SetLabel("vs OpenCV, memcpy");
    // With OpenCV at 4 ms and ours at 2 ms this is 2.
    state.counters["opencv_ratio"] = opencv / ours;
    // With memcpy at 1 ms and ours at 2 ms this is 0.5, half of memcpy's bandwidth.
    state.counters["of_memcpy"] = mem / ours;
    // The library may call this function several times while it looks for an iteration count; the
    // last call's figures stay.
    figures()[i_index] = {ours, opencv, mem};
}

} // namespace

int main(int argc, char** argv)
{
    // Keeps OpenCV from spreading a pass over several threads, which would skew the ratios.
    cv::setNumThreads(1);
    // The first call to cases() creates and fills the planes, outside any timing. The lambda
    // copies i, since the loop variable is gone when the benchmark runs.
    for (std::size_t i = 0; i < cases().size(); ++i)
        benchmark::RegisterBenchmark(cases()[i].name.c_str(), [i](benchmark::State& s) { runCase(s, i); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the library's own flags; whatever is left is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-24s %10s %10s %10s %10s\n", "primitive", "ours ms", "OpenCV ms", "vs OpenCV", "of memcpy");
    for (std::size_t i = 0; i < cases().size(); ++i) {
        const Figures& f = figures()[i];
        // Cases left out by a filter still hold zero; skipping them also avoids dividing by it.
        if (f.ours <= 0)
            continue;
        std::printf("%-24s %10.2f %10.2f %9.2fx %9.2f\n", cases()[i].name.c_str(), f.ours * 1e3, f.opencv * 1e3,
                    f.opencv / f.ours, f.memcpy / f.ours);
    }
    benchmark::Shutdown();
    return 0;
}
