// The signal generators. The kit's families at 1,000,000 samples against a
// plain scalar loop of the same formula with std::sin / std::cos in the
// same type (the ramps also against memcpy of the output bytes), and one
// generator station's cycles at length 100 against a data source that sends
// a preallocated vector, with the allocations of a warm cycle.
#include "benchPeer.h"
#include "mallocCount.h"

#include "mediacoreLibrary.h"

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cOPort.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "basecore/cMapObj.h"

#include <QCoreApplication>

#include <ipp/ipps.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <type_traits>
#include <cstring>
#include <vector>

namespace {

constexpr int kLen = 1000000;
constexpr double kPi = 3.14159265358979323846;

template <typename T>
T roundSaturate(double v)
{
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else {
        v = std::min(std::max(v, double(std::numeric_limits<T>::lowest())), double(std::numeric_limits<T>::max()));
        return static_cast<T>(std::lround(v));
    }
}

// Our entry against the plain loop of its formula, rounded as the kit rounds.
template <typename T, typename Ours, typename Formula>
void compare(benchmark::State& state, const char* i_peerName, Ours i_ours, Formula i_formula)
{
    std::vector<T> ours(kLen), peer(kLen);
    benchpeer::runWithPeer(
        state, i_peerName,
        [&] {
            i_ours(ours.data());
            benchmark::DoNotOptimize(ours.data());
        },
        [&] {
            for (int n = 0; n < kLen; ++n)
                peer[n] = roundSaturate<T>(i_formula(n));
            benchmark::DoNotOptimize(peer.data());
        });
}

constexpr float kFreq = 0.013f;
constexpr double kAsym = 0.5;

template <typename T>
void jaehne(benchmark::State& state)
{
    compare<T>(
        state, "scalar std::sin loop",
        [](T* o_dst) {
            if constexpr (std::is_same_v<T, float>)
                ippsVectorJaehne_32f(o_dst, kLen, 100.0f);
            else
                ippsVectorJaehne_16s(o_dst, kLen, 100);
        },
        [](int n) { return 100.0 * std::sin(0.5 * kPi * double(n) * n / kLen); });
}

template <typename T>
void tone(benchmark::State& state)
{
    compare<T>(
        state, "scalar std::cos loop",
        [](T* o_dst) {
            float phase = 0;
            if constexpr (std::is_same_v<T, float>)
                ippsTone_32f(o_dst, kLen, 100.0f, kFreq, &phase, ippAlgHintNone);
            else
                ippsTone_16s(o_dst, kLen, 100, kFreq, &phase, ippAlgHintNone);
        },
        [](int n) { return 100.0 * std::cos(2 * kPi * double(kFreq) * n); });
}

template <typename T>
void triangle(benchmark::State& state)
{
    compare<T>(
        state, "scalar std::fmod loop",
        [](T* o_dst) {
            float phase = 0;
            if constexpr (std::is_same_v<T, float>)
                ippsTriangle_32f(o_dst, kLen, 100.0f, kFreq, float(kAsym), &phase);
            else
                ippsTriangle_16s(o_dst, kLen, 100, kFreq, float(kAsym), &phase);
        },
        [](int n) {
            const double a = std::fmod(2 * kPi * double(kFreq) * n, 2 * kPi);
            return 100.0 * (a < kPi + kAsym ? 1 - 2 * a / (kPi + kAsym) : -1 + 2 * (a - kPi - kAsym) / (kPi - kAsym));
        });
}

// The bench's ramp saturates the 16-bit type after 65,529 of its million
// samples; a ramp of 0.03 per sample stays inside it all the way.
template <typename T>
void slopeOurs(T* o_dst, float i_slope = 0.5f)
{
    if constexpr (std::is_same_v<T, float>)
        ippsVectorSlope_32f(o_dst, kLen, 3.0f, i_slope);
    else
        ippsVectorSlope_16s(o_dst, kLen, 3.0f, i_slope);
}

template <typename T>
void slope(benchmark::State& state)
{
    compare<T>(state, "scalar loop", [](T* o_dst) { slopeOurs<T>(o_dst); }, [](int n) { return 3.0 + 0.5 * n; });
}

template <typename T>
void slopeBandwidthOf(benchmark::State& state, float i_slope)
{
    std::vector<T> ours(kLen), source(kLen, T(1)), copy(kLen);
    benchpeer::runWithPeer(state, "memcpy of the output bytes", [&] {
                               slopeOurs(ours.data(), i_slope);
                               benchmark::DoNotOptimize(ours.data());
                           },
                           [&] {
                               std::memcpy(copy.data(), source.data(), kLen * sizeof(T));
                               benchmark::DoNotOptimize(copy.data());
                           });
}

template <typename T>
void slopeBandwidth(benchmark::State& state)
{
    slopeBandwidthOf<T>(state, 0.5f);
}

void slopeBandwidthInside16s(benchmark::State& state)
{
    slopeBandwidthOf<short>(state, 0.03f);
}

BENCHMARK_TEMPLATE(jaehne, float)->Name("jaehne_32f")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(jaehne, short)->Name("jaehne_16s")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(tone, float)->Name("tone_32f")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(tone, short)->Name("tone_16s")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(triangle, float)->Name("triangle_32f")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(triangle, short)->Name("triangle_16s")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(slope, float)->Name("slope_32f")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(slope, short)->Name("slope_16s")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(slopeBandwidth, float)->Name("slope_32f_vs_memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(slopeBandwidth, short)->Name("slope_16s_vs_memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(slopeBandwidthInside16s)->Name("slope_16s_inside_range_vs_memcpy")->Unit(benchmark::kMillisecond);

// The peer station: the same port, the same stamps, a vector made once.
class PreparedSource : public cDataSourceStation
{
public:
    PreparedSource() : cDataSourceStation(QString()), m_vector(100, 1.0f) {}
    bool supportsPause() const override { return true; }
    bool createData() override
    {
        const cBufferStamp stamp(getCycleCounter());
        m_out.send(m_vector, stamp);
        m_out.sendFinish(stamp);
        return true;
    }

private:
    QVector<float> m_vector;
    cOPort<QVector<float>> m_out{this, QStringLiteral("samples"), 50000};
};

// Runs the project for that many cycles of its sources and waits on this
// thread, which delivers the project's stop.
double runCycles(cProject* io_project, int i_cycles)
{
    bool stopped = false;
    auto connection = QObject::connect(io_project, &cProject::stopped, [&] { stopped = true; });
    const auto start = std::chrono::steady_clock::now();
    io_project->startProject(i_cycles);
    while (!stopped)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QObject::disconnect(connection);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct SourceRun
{
    double cyclesPerSecond;
    double allocationsPerCycle;
};

// One source alone in a project at "dataRate" 0, its output without
// receivers, warmed by a first run; the allocations of every thread count.
SourceRun measure(const QString& i_type, int i_cycles)
{
    cProject* project = new cProject(QStringLiteral("bench"));
    cProject* previous = cProjectManager::instance().setProject(project);
    cMapObj params;
    params.readString(QStringLiteral("{dataRate = 0;}"));
    project->addStation(i_type, QStringLiteral("source"), &params);
    runCycles(project, 1000);
    orvtest::AllThreadsCount count({});
    count.start();
    const double seconds = runCycles(project, i_cycles);
    count.stop();
    cProjectManager::instance().setProject(previous);
    delete project;
    return {i_cycles / seconds, double(count.counted()) / i_cycles};
}

void toneStationCycle(benchmark::State& state)
{
    // The generators are registered when mediacore is loaded; this keeps it linked.
    benchmark::DoNotOptimize(&mediacore::codecMutex());
    static const bool registered = cStation::registercStation(QStringLiteral("bench/preparedSource"),
                                                              [] { return new PreparedSource(); });
    (void)registered;
    const int cycles = 200000;
    SourceRun ours{}, peer{};
    for (auto _ : state) {
        ours = measure(QStringLiteral("source/tone/float32"), cycles);
        peer = measure(QStringLiteral("bench/preparedSource"), cycles);
    }
    state.SetLabel("vs data source sending a prepared vector");
    state.counters["cycles_per_s"] = ours.cyclesPerSecond;
    state.counters["peer_cycles_per_s"] = peer.cyclesPerSecond;
    state.counters["ratio"] = ours.cyclesPerSecond / peer.cyclesPerSecond;
    state.counters["allocations_per_cycle"] = ours.allocationsPerCycle;
    state.counters["peer_allocations_per_cycle"] = peer.allocationsPerCycle;
}

BENCHMARK(toneStationCycle)->Name("tone_station_cycles_length_100")->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
