// The player controls:
// - the sequence list given the same 10,000 scenes again with a new index,
//   against giving it another list of 10,000 (a rebuild each time);
// - GUI-thread CPU time per second while a 1,000 fps video plays with the
//   slider and the dock bound to the station, against the same stream with
//   the station detached (activate(false)), and the slider refreshes per
//   second.
#include "benchWidgets.h"

#include "mediacore/cFrameSlider.h"
#include "mediacore/cMultiPlayerStation.h"
#include "mediacore/cPlayerGUI.h"
#include "mediacore/cSceneFile.h"
#include "mediacore/cSequenceFileWidget.h"

#include "basecore/cMapObj.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "viewcore/cMainWindow.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

// Being a namespace-scope constant, this is initialised before main runs, so the call is made
// before a benchmark body creates its first widget.
const bool s_widgets = orvbench::useWidgets(true);

// The scenes are names only, such as "/a/scene0.avi", and no such file is created here. Different
// folder names give two lists of equal length with no entry in common.
QList<cSceneFile> scenes(const QString& i_folder, int i_count)
{
    QList<cSceneFile> list;
    for (int i = 0; i < i_count; ++i) {
        const QString file = QStringLiteral("/%1/scene%2.avi").arg(i_folder).arg(i);
        list << cSceneFile(file, file, cRange<qint64>(0, 0), QString());
    }
    return list;
}

void BM_SequenceListNewIndexOnTheSameList(benchmark::State& state)
{
    const int count = 10000;
    const QList<cSceneFile> first = scenes(QStringLiteral("a"), count);
    const QList<cSceneFile> second = scenes(QStringLiteral("b"), count);
    cSequenceFileWidget list;
    // Fills the list before the clock starts, so the timed loop pays only for the change of index.
    list.setSequence(first, 0);
    int index = 0;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // The index moves on before each call, so the first pass asks for 1 and the twentieth for 20,
    // and no call repeats the index already set.
    for (auto _ : state)
        list.setSequence(first, index = (index + 1) % count);
    const double ours = std::chrono::duration<double>(Clock::now() - start).count();
    bool which = false;
    const Clock::time_point peerStart = Clock::now();
    // The flag flips before it is used: the first pass gives the second list, while the widget
    // still holds the first one from the loop above. From then on the lists alternate, so each
    // call brings a list other than the current one.
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        list.setSequence((which = !which) ? second : first, 0);
    const double peer = std::chrono::duration<double>(Clock::now() - peerStart).count();
    state.SetLabel("vs a rebuild with another list; cost_ratio = ours / peer, goal <= 0.2");
    state.counters["peer_ms"] = peer / double(state.iterations()) * 1e3;
    // Both sums cover the same number of calls, so they divide directly. With 2 ms against 20 ms
    // in total the ratio is 0.1.
    state.counters["cost_ratio"] = ours / peer;
}
BENCHMARK(BM_SequenceListNewIndexOnTheSameList)->Iterations(20)->Unit(benchmark::kMillisecond);

QString fastVideo()
{
    // The static folder lasts until the process exits, so the video is encoded on the first call
    // and later calls find it through the exists check.
    static QTemporaryDir s_dir;
    const QString file = s_dir.filePath(QStringLiteral("fast.avi"));
    if (QFile::exists(file))
        return file;
    QProcess tool;
    // 6000 frames at 1000 per second make 6 s of video, more than the 300 ms warm-up and the 2000
    // ms measurement together, so playback does not run out while it is measured.
    tool.start(QStringLiteral(ORV_FFMPEG_TOOL),
               {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=1000", "-frames:v",
                "6000", "-c:v", "mpeg4", "-g", "100", file});
    tool.waitForFinished(-1);
    return file;
}

double threadCpuSeconds()
{
    // This clock counts only the calling thread, so both readings of a difference must come from
    // the GUI thread. Work on other threads does not show in it.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The event loop of the GUI thread for i_ms.
void runEvents(int i_ms)
{
    QEventLoop loop;
    QTimer::singleShot(i_ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Measure
{
    // Seconds of CPU time per second of playback: 0.05 is a twentieth of one core.
    double cpuPerSecond;
    double refreshesPerSecond;
};

// Two seconds of playback, measured after a warm-up, with the station bound
// to the controls or detached from them.
Measure playFor(bool i_bound)
{
    QMainWindow window;
    cMainWindow& shell = cMainWindow::instance();
    shell.setMainWindow(&window);
    shell.createMenus();
    QMetaObject::invokeMethod(&playerGuiInstance(), "applicationStarted", Qt::DirectConnection);
    cProject* project = new cProject(QStringLiteral("bench"));
    // The project that was current is kept, to be put back before the bench project is deleted.
    cProject* previous = cProjectManager::instance().setProject(project);
    cMapObj params;
    params.readString(QStringLiteral("{filenames = [\"%1\"];}").arg(fastVideo()));
    cMultiPlayerStation* station = dynamic_cast<cMultiPlayerStation*>(
        project->addStation(QStringLiteral("source/player"), QStringLiteral("player"), &params));
    // This is the one difference between the two sides; project, video and measurement are
    // otherwise the same.
    station->activate(i_bound);
    int refreshes = 0;
    // The window is the connection's context object, so the connection ends when the window is
    // destroyed at the end of this call, and a later run cannot reach this run's counter.
    QObject::connect(playerGuiInstance().getSlider()->getFrameEdit(), &QLineEdit::textChanged, &window,
                     [&refreshes] { ++refreshes; });

    project->setTimeScale(1.0);
    project->startProject(0);
    runEvents(300);
    // Drops the changes counted during the warm-up, so the refreshes and the CPU reading below
    // start at the same moment.
    refreshes = 0;
    const double cpu = threadCpuSeconds();
    const int measuredMs = 2000;
    runEvents(measuredMs);
    // Scales both values to one second: 0.1 s of CPU time over 2000 ms gives 0.05, and 120 text
    // changes give 60.
    const Measure measure{(threadCpuSeconds() - cpu) * 1000.0 / measuredMs, double(refreshes) * 1000.0 / measuredMs};
    project->stopProject(EStopReasons(StopReasonUser));
    // The project can still be playing after stopProject returns. Events are handled until it has
    // stopped, because it is deleted just below.
    while (project->isPlaying())
        runEvents(5);
    cProjectManager::instance().setProject(previous);
    delete project;
    return measure;
}

void BM_GuiThreadTimeAtAThousandFramesPerSecond(benchmark::State& state)
{
    Measure bound{0, 0}, detached{0, 0};
    for (auto _ : state) {
        const Measure ours = playFor(true);
        const Measure peer = playFor(false);
        bound.cpuPerSecond += ours.cpuPerSecond;
        bound.refreshesPerSecond += ours.refreshesPerSecond;
        detached.cpuPerSecond += peer.cpuPerSecond;
    }
    const double n = double(state.iterations());
    state.SetLabel("vs the station detached; cost_ratio = ours / peer, goal <= 1.1");
    state.counters["gui_cpu_ms_per_s"] = bound.cpuPerSecond / n * 1e3;
    state.counters["peer_gui_cpu_ms_per_s"] = detached.cpuPerSecond / n * 1e3;
    state.counters["refreshes_per_s"] = bound.refreshesPerSecond / n;
    state.counters["cost_ratio"] = bound.cpuPerSecond / detached.cpuPerSecond;
}
BENCHMARK(BM_GuiThreadTimeAtAThousandFramesPerSecond)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
