// A 1920 x 1080 float matrix converted into an image and back through the
// registered converters, against memcpy of the same bytes (the bandwidth
// limit of two copies). Each benchmark runs its peer right after itself on
// the same data and reports the ratio peer time / our time.
#include "pixcore/cImg.h"

#include "basecore/cMatrix.h"
#include "basecore/cTypeConverterBase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned W = 1920;
constexpr unsigned H = 1080;
// The cast comes first so the whole product is computed in size_t: 1920 * 1080 * 4 = 8294400 bytes
// for one frame.
constexpr size_t Bytes = size_t(W) * H * sizeof(float);

// Times ours in the benchmark's own loop, then repeats peer by hand for the same count, so both
// averages divide by the same number. A ratio above 1 means ours is faster: a peer of 3 ms against
// ours of 2 ms prints 1.50.
template <typename Ours, typename Peer>
void runWithPeer(benchmark::State& state, const char* ourName, const char* peerName, Ours ours, Peer peer)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        ours();
    const double iterations = double(state.iterations());
    const double ourSeconds = std::chrono::duration<double>(Clock::now() - start).count() / iterations;
    const Clock::time_point peerStart = Clock::now();
    // The count is final once the state loop has ended. The peer runs outside that loop, so its
    // time shows only in the counters and the printed line, not in the benchmark's reported time.
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        peer();
    const double peerSeconds = std::chrono::duration<double>(Clock::now() - peerStart).count() / iterations;
    state.SetLabel(std::string("vs ") + peerName);
    state.counters["peer_us"] = peerSeconds * 1e6;
    state.counters["ratio"] = peerSeconds / ourSeconds;
    std::printf("%s: ratio %s time / our time %.2f\n", ourName, peerName, peerSeconds / ourSeconds);
}

// Builds the source data, height first and then width. The values repeat after 4093 elements and
// run from 0 to 4092 * 0.25 = 1023, in quarter steps that a float holds exactly. As 4093 is no
// multiple of the width, neighbouring rows differ.
cMatrix<float> frameMatrix()
{
    cMatrix<float> matrix(H, W, nullptr);
    float* data = matrix.data();
    for (size_t i = 0; i < size_t(W) * H; ++i)
        data[i] = float(i % 4093) * 0.25f;
    return matrix;
}

// Looks a converter up by its source and destination types and ends the program if there is none,
// so callers can use the reference without a check. They call it before the timed part, which
// keeps the look-up out of the figures.
const cTypeConverterBase& converter(const std::type_info& from, const std::type_info& to)
{
    const cTypeConverterBase* found = cTypeConverterBase::getTypeConverter(from, to);
    if (!found) {
        std::fprintf(stderr, "no converter registered\n");
        std::abort();
    }
    return *found;
}

// Matrix to image and back, into destinations that live across iterations,
// as a buffer converter's pooled buffers do.
void BM_MatrixToImageAndBack(benchmark::State& state)
{
    const cMatrix<float> source = frameMatrix();
    const cTypeConverterBase& toImage = converter(typeid(cMatrix<float>), typeid(cImg));
    const cTypeConverterBase& toMatrix = converter(typeid(cImg), typeid(cMatrix<float>));
    cImg image;
    cMatrix<float> back;
    std::vector<unsigned char> middle(Bytes);
    std::vector<unsigned char> end(Bytes);
    runWithPeer(
        state, "matrix to image and back", "memcpy twice",
        [&] {
            // The destination is the first argument. The second conversion reads the image that
            // this one has just filled, so the order of the two is fixed.
            toImage.convert(&image, &source);
            toMatrix.convert(&back, &image);
            benchmark::DoNotOptimize(back.data());
        },
        [&] {
            // The second copy reads what the first wrote, the same chain as matrix, image, matrix
            // on the other side.
            std::memcpy(middle.data(), source.data(), Bytes);
            std::memcpy(end.data(), middle.data(), Bytes);
            benchmark::DoNotOptimize(end.data());
        });
    // Two passes over the frame count as 16588800 bytes per iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * Bytes));
}
BENCHMARK(BM_MatrixToImageAndBack)->Unit(benchmark::kMicrosecond);

void BM_MatrixToImage(benchmark::State& state)
{
    const cMatrix<float> source = frameMatrix();
    const cTypeConverterBase& toImage = converter(typeid(cMatrix<float>), typeid(cImg));
    cImg image;
    std::vector<unsigned char> copy(Bytes);
    runWithPeer(
        state, "matrix to image", "memcpy",
        [&] {
            toImage.convert(&image, &source);
            benchmark::DoNotOptimize(image.getConstPixelPrivate(0, 0));
        },
        [&] {
            std::memcpy(copy.data(), source.data(), Bytes);
            benchmark::DoNotOptimize(copy.data());
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Bytes));
}
BENCHMARK(BM_MatrixToImage)->Unit(benchmark::kMicrosecond);

void BM_ImageToMatrix(benchmark::State& state)
{
    const cMatrix<float> source = frameMatrix();
    cImg image;
    // The image is filled once before timing, so the loop measures only the way back to a matrix.
    converter(typeid(cMatrix<float>), typeid(cImg)).convert(&image, &source);
    const cTypeConverterBase& toMatrix = converter(typeid(cImg), typeid(cMatrix<float>));
    cMatrix<float> matrix;
    std::vector<unsigned char> copy(Bytes);
    runWithPeer(
        state, "image to matrix", "memcpy",
        [&] {
            toMatrix.convert(&matrix, &image);
            benchmark::DoNotOptimize(matrix.data());
        },
        [&] {
            // Copying from the first pixel in one go relies on the rows lying back to back, 1920 *
            // 4 = 7680 bytes apart.
            std::memcpy(copy.data(), image.getConstPixelPrivate(0, 0), Bytes);
            benchmark::DoNotOptimize(copy.data());
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Bytes));
}
BENCHMARK(BM_ImageToMatrix)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Initialize takes the benchmark flags out of argv, so it has to come before the run that
    // obeys them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
