// The visualizers' pixel passes against a plain copy of the bytes they
// write: the disparity mask's bits expanded into a 640 x 480 RGBA overlay
// against memcpy of those 1228800 bytes (the goal: at least 70% of its
// bandwidth, a ratio of 0.7 or more).

#include "kvarscope/visualizers/DisparityMaskVisualizerStation.h"

#include "benchPeer.h"

#include "pixcore/cImg.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

void MaskExpansion(benchmark::State& state)
{
    // Alternating bytes, so neither all-set nor all-clear runs dominate.
    QByteArray bits(DisparityMaskVisualizerStation::kMaskBytes, '\0');
    for (int i = 0; i < bits.size(); ++i)
        bits[i] = char((i * 37) & 0xFF);
    cImg mask(cImgType::RGB32, 640, 480, 1);
    const size_t bytes = size_t(640) * 480 * 4;
    std::vector<unsigned char> source(bytes, 0x5A), target(bytes);
    benchpeer::runWithPeer(
        state, "memcpy of the overlay's bytes",
        [&] {
            DisparityMaskVisualizerStation::expandMask(bits, mask);
            benchmark::DoNotOptimize(mask.getConstLine<quint32>(0));
            benchmark::ClobberMemory();
        },
        [&] {
            std::memcpy(target.data(), source.data(), bytes);
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        });
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(bytes));
}
BENCHMARK(MaskExpansion);

} // namespace
