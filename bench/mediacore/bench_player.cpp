// "source/player" in a started project, its frames arriving at a sink
// station:
// - pacing: 300 frames of a 30 fps video, the arrival times on a steady
//   clock against the 33.3 ms grid, beside a sleep_until loop on the same
//   grid, in rounds (the median p99 deviations and their difference in ms);
// - per-frame overhead: a 3840 x 2160 video played as fast as it goes,
//   against a bare getImage loop of the reader over the same frames, in
//   wall time between arrivals, and in the whole process's CPU time per
//   frame (the same decode on both sides, so what is left is the station's
//   own work; a loaded machine's waits for a core count for neither);
// - allocations per frame once warm, on every thread from the decoded frame
//   to the sink's input; FFmpeg's own are printed apart.
#include "benchPeer.h"
#include "mallocCount.h"
#include "benchMain.h"

#include "mediacore/cMultiPlayerStation.h"
#include "mediacore/cVideoReader.h"

#include "basecore/cMapObj.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"
#include "pixcore/cImg.h"

#include <QApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

// The player station asks the main window for its actions.
const bool s_application = orvbench::useApplication([](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
});

QString makeVideo(const QString& i_name, const QString& i_source, int i_frames)
{
    static QTemporaryDir s_dir;
    const QString file = s_dir.filePath(i_name);
    if (QFile::exists(file))
        return file;
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(ORV_FFMPEG_TOOL),
               {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", i_source, "-frames:v", QString::number(i_frames),
                "-c:v", "mpeg4", "-q:v", "4", "-g", "30", file});
    tool.waitForFinished(-1);
    return file;
}

const int kPacedFrames = 300;

QString pacedVideo() { return makeVideo(QStringLiteral("paced.avi"), QStringLiteral("testsrc2=size=320x240:rate=30"), kPacedFrames); }

const int kLargeFrames = 120;

QString largeVideo() { return makeVideo(QStringLiteral("large.avi"), QStringLiteral("testsrc2=size=3840x2160:rate=25"), kLargeFrames); }

// Notes when each frame arrives; the hook runs on the delivering thread.
class ArrivalSink : public cStation
{
public:
    std::vector<Clock::time_point> arrivals = std::vector<Clock::time_point>(1000);
    std::atomic<int> count{0};
    std::function<void(int)> hook;

private:
    void process(cBufferT<cImg>*)
    {
        const Clock::time_point now = Clock::now();
        const int n = count.load();
        if (n < int(arrivals.size()))
            arrivals[size_t(n)] = now;
        count.store(n + 1);
        if (hook)
            hook(n + 1);
    }

public:
    cPortGroup<cImg> group{this, &ArrivalSink::process, "img"};
};

// A project with the player on one file and the sink behind it, made the
// current project while it lives.
class PlayerFlow
{
public:
    explicit PlayerFlow(const QString& i_file, double i_timeScale) : m_project(new cProject(QStringLiteral("bench")))
    {
        static const bool registered = cStation::registercStation(QStringLiteral("mediacoreBench/arrivalSink"),
                                                                  [] { return new ArrivalSink(); });
        (void)registered;
        m_previous = cProjectManager::instance().setProject(m_project);
        cMapObj params;
        params.readString(QStringLiteral("{filenames = [\"%1\"];}").arg(i_file));
        m_project->addStation(QStringLiteral("source/player"), QStringLiteral("player"), &params);
        const cMapObj none;
        sink = dynamic_cast<ArrivalSink*>(m_project->addStation(QStringLiteral("mediacoreBench/arrivalSink"),
                                                                 QStringLiteral("sink"), &none));
        m_project->createChannel(QStringLiteral("player.video_img"), QStringLiteral("sink.img"));
        m_project->setTimeScale(i_timeScale);
    }
    ~PlayerFlow()
    {
        waitUntilStopped();
        cProjectManager::instance().setProject(m_previous);
        delete m_project;
    }
    // Plays i_frames cycles and waits until the sink has them all.
    void play(int i_frames)
    {
        m_project->startProject(i_frames);
        waitUntil([&] { return sink->count.load() >= i_frames; });
    }
    void waitUntilStopped()
    {
        waitUntil([&] { return !m_project->isPlaying(); });
    }
    // The GUI thread sleeps in its event loop, taking the events as they
    // come, and looks every 10 ms: a loop of processEvents would keep a core
    // busy polling, and even one that sleeps a millisecond between looks
    // wakes a thousand times a second, taken from the decoder's threads
    // while the player runs but not while the bare loop does. Only the
    // arrival times are measured, never this wait's end.
    template <typename Done>
    static void waitUntil(Done i_done)
    {
        if (i_done())
            return;
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (i_done())
                loop.quit();
        });
        look.start(10);
        loop.exec();
    }

    ArrivalSink* sink = nullptr;

private:
    cProject* m_project;
    cProject* m_previous = nullptr;
};

// The 99th percentile of |arrival - grid| in ms, the grid at the median
// offset of the arrivals from it.
double p99DeviationMs(const std::vector<Clock::time_point>& i_arrivals, int i_count, double i_periodNs)
{
    std::vector<double> offsets;
    for (int k = 0; k < i_count; ++k)
        offsets.push_back(double(std::chrono::duration_cast<std::chrono::nanoseconds>(i_arrivals[size_t(k)]
                                                                                       - i_arrivals[0]).count())
                          - k * i_periodNs);
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::vector<double> deviations;
    for (double o : offsets)
        deviations.push_back(std::fabs(o - median));
    std::sort(deviations.begin(), deviations.end());
    return deviations[size_t(std::ceil(0.99 * double(deviations.size()))) - 1] * 1e-6;
}

// Rounds of one paced playback and one sleep_until loop, in turns: a
// p99 of 300 frames turns on its three worst ones, so one round alone says
// little on a shared machine. Each side's sample is its p99 in seconds.
void BM_PacingAt30FramesPerSecond(benchmark::State& state)
{
    const QString file = pacedVideo();
    const double period = 1e9 / 30.0;
    benchpeer::cTurns how;
    how.warmUp = false;
    how.spread = benchpeer::ESpread::range;
    how.showOursTime = true;
    benchpeer::runInTurns(
        state, "vs sleep_until on the same grid, median of rounds",
        benchpeer::selfTimedSide([&] {
            PlayerFlow flow(file, 1.0);
            flow.play(kPacedFrames);
            return p99DeviationMs(flow.sink->arrivals, kPacedFrames, period) * 1e-3;
        }),
        {{"ratio", benchpeer::selfTimedSide([&] {
              std::vector<Clock::time_point> ticks(kPacedFrames);
              const Clock::time_point start = Clock::now();
              for (int k = 0; k < kPacedFrames; ++k) {
                  std::this_thread::sleep_until(start + std::chrono::nanoseconds(qint64(k * period)));
                  ticks[size_t(k)] = Clock::now();
              }
              return p99DeviationMs(ticks, kPacedFrames, period) * 1e-3;
          })}},
        how);
    const double ours = state.counters["ours_us"] * 1e-3, peer = state.counters["peer_us"] * 1e-3;
    state.counters.erase("ours_us");
    state.counters.erase("peer_us");
    state.counters["p99_ms"] = ours;
    state.counters["peer_p99_ms"] = peer;
    state.counters["difference_ms"] = ours - peer;
    state.counters["goal_difference_ms_at_most"] = 1.0;
}
BENCHMARK(BM_PacingAt30FramesPerSecond)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

// Frames from the tenth to the last, so that opening and the first decodes
// are left out on both sides.
const int kFirstTimed = 10;

// Both sides' times per frame in ms and our overhead in percent, from the
// runner's ratio and peer time.
void perFrameCounters(benchmark::State& state, const char* i_ours, const char* i_peer)
{
    state.counters[i_ours] = state.counters["peer_us"] / state.counters["ratio"] * 1e-3;
    state.counters[i_peer] = state.counters["peer_us"] * 1e-3;
    state.counters["overhead_percent"] = (1.0 / state.counters["ratio"] - 1.0) * 100.0;
    state.counters["goal_overhead_percent_at_most"] = 5.0;
    state.counters.erase("peer_us");
}

void BM_StationOverheadPerFrame(benchmark::State& state)
{
    const QString file = largeVideo();
    const double frames = double(kLargeFrames - 1 - kFirstTimed);
    bool every = true;
    benchpeer::runTimedPairs(
        state, "a bare getImage loop, 3840 x 2160",
        [&] {
            PlayerFlow flow(file, 0.0);
            flow.play(kLargeFrames);
            return std::chrono::duration<double>(flow.sink->arrivals[kLargeFrames - 1]
                                                 - flow.sink->arrivals[kFirstTimed])
                       .count()
                   / frames;
        },
        [&] {
            std::unique_ptr<cVideoReader> reader(cVideoReader::createReader(QString()));
            reader->open(file, file);
            Clock::time_point first;
            int n = 0;
            while (reader->getImage().isValid()) {
                ++n;
                if (n == kFirstTimed + 1)
                    first = Clock::now();
            }
            every = n == kLargeFrames && every;
            return std::chrono::duration<double>(Clock::now() - first).count() / frames;
        });
    if (!every)
        state.SkipWithError("the reader did not give every frame");
    perFrameCounters(state, "ms_per_frame", "peer_ms_per_frame");
}
BENCHMARK(BM_StationOverheadPerFrame)->Iterations(30)->Unit(benchmark::kMillisecond)->UseManualTime();

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The process's page faults and context switches (every thread's), summed
// over a side's turns: where its CPU time goes besides the frames' work.
struct KernelCounts
{
    long faults = 0;
    long switches = 0;

    static KernelCounts now()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return {usage.ru_minflt + usage.ru_majflt, usage.ru_nvcsw + usage.ru_nivcsw};
    }
    void addSince(const KernelCounts& i_start)
    {
        const KernelCounts end = now();
        faults += end.faults - i_start.faults;
        switches += end.switches - i_start.switches;
    }
};

// Every frame of the file on each side, from the making of the flow (the
// project, the station, the opening of the file) or of the reader to the
// last frame: the station's set-up counts against it.
void BM_StationCpuPerFrame(benchmark::State& state)
{
    const QString file = largeVideo();
    bool every = true;
    KernelCounts ours, peer;
    benchpeer::cTurns how;
    how.warmUp = false;
    how.spread = benchpeer::ESpread::quartiles;
    benchpeer::runInTurns(
        state, "a bare getImage loop, 3840 x 2160, process CPU time per frame, median of turns",
        benchpeer::selfTimedSide([&] {
            const KernelCounts counts = KernelCounts::now();
            const double start = processCpuSeconds();
            PlayerFlow flow(file, 0.0);
            flow.play(kLargeFrames);
            flow.waitUntilStopped();
            const double seconds = processCpuSeconds() - start;
            ours.addSince(counts);
            every = flow.sink->count.load() == kLargeFrames && every;
            return seconds / kLargeFrames;
        }),
        {{"ratio", benchpeer::selfTimedSide([&] {
              const KernelCounts counts = KernelCounts::now();
              const double start = processCpuSeconds();
              std::unique_ptr<cVideoReader> reader(cVideoReader::createReader(QString()));
              reader->open(file, file);
              int n = 0;
              while (reader->getImage().isValid())
                  ++n;
              every = n == kLargeFrames && every;
              const double seconds = processCpuSeconds() - start;
              reader.reset();
              peer.addSince(counts);
              return seconds / kLargeFrames;
          })}},
        how);
    if (!every)
        state.SkipWithError("a side did not give every frame");
    perFrameCounters(state, "cpu_ms_per_frame", "peer_cpu_ms_per_frame");
    const double frames = double(kLargeFrames) * double(state.iterations());
    state.counters["faults_per_frame"] = double(ours.faults) / frames;
    state.counters["peer_faults_per_frame"] = double(peer.faults) / frames;
    state.counters["switches_per_frame"] = double(ours.switches) / frames;
    state.counters["peer_switches_per_frame"] = double(peer.switches) / frames;
}
BENCHMARK(BM_StationCpuPerFrame)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();

// Warm means every pool on the way has been as deep as it gets: the sink
// stalls once early on, so that the player fills the port's buffers and the
// image pool gets every image a full port holds (a new image brings its own
// type record, about a hundred allocations). The GUI thread is off the
// frames' path: its own timers, which arm and disarm while it waits here,
// are printed apart. The playback goes on for a few frames behind the
// counted ones, so that its end (the players stopped at the cycle limit)
// falls outside.
void BM_AllocationsPerFrame(benchmark::State& state)
{
    const QString file = pacedVideo();
    const int stall = 10, warm = 50, counted = 200, behind = 20;
    long ours = 0, ffmpeg = 0, gui = 0;
    for (auto _ : state) {
        PlayerFlow flow(file, 0.0);
        orvtest::AllThreadsCount count({"libavcodec", "libavformat", "libavutil", "libavdevice", "libswscale",
                                        "libswresample"});
        flow.sink->hook = [&](int i_frames) {
            if (i_frames == stall)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            else if (i_frames == warm)
                count.start();
            else if (i_frames == warm + counted)
                count.stop();
        };
        orvtest::AllThreadsCount::setThisThreadApart(true);
        flow.play(warm + counted + behind);
        orvtest::AllThreadsCount::setThisThreadApart(false);
        ours += count.counted();
        ffmpeg += count.excluded();
        gui += count.apart();
        if (count.excludedRanges() == 0)
            state.SkipWithError("FFmpeg's libraries were not found");
    }
    const double frames = double(counted) * double(state.iterations());
    state.counters["allocations_per_frame"] = double(ours) / frames;
    state.counters["ffmpeg_allocations_per_frame"] = double(ffmpeg) / frames;
    state.counters["gui_thread_allocations_per_frame"] = double(gui) / frames;
}
BENCHMARK(BM_AllocationsPerFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
