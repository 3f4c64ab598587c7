// The play action of the main window, from its trigger until the project
// manager announces projectStarted (a project with one source), against a
// queued QMetaObject::invokeMethod round trip on the same event loop: what a
// start costs beyond handing one request to the loop.
#include "benchMain.h"

#include "window/OrvellaneWidget.h"

#include "viewcore/cMainWindow.h"

#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>

#include <cstdio>

namespace {

const bool s_application = orvbench::useApplication([](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window reads and writes user settings: not the user's own.
    QStandardPaths::setTestModeEnabled(true);
    return std::make_unique<QApplication>(argc, argv);
});

const bool s_around = orvbench::aroundRuns([] {},
                                           [] {
                                               cMainWindow::destroyInstance();
                                               deleteOrvellaneWidget();
                                               cProjectManager::instance().removeProject();
                                           });

void stopProject(cProject* i_project)
{
    if (i_project->isPlaying())
        i_project->stopProject(EStopReasons(StopReasonUser));
    QCoreApplication::processEvents();
}

void BM_PlayUntilStarted(benchmark::State& state)
{
    OrvellaneWidget* window = OrvellaneWidget::instance();
    cProjectManager* manager = &cProjectManager::instance();
    cProject* project = manager->newProject(QStringLiteral("bench"));
    if (!window || !project || !project->addStation(QStringLiteral("source/numbers/const"), QStringLiteral("source"))) {
        state.SkipWithError("no window or project");
        return;
    }
    QAction* play = cMainWindow::instance().getAction(QStringLiteral("actionProgramPlay"));
    if (!play) {
        state.SkipWithError("the shell has no play action");
        return;
    }
    bool started = false;
    const QMetaObject::Connection watch
        = QObject::connect(manager, &cProjectManager::projectStarted, [&started](int) { started = true; });
    for (auto _ : state) {
        started = false;
        play->trigger();
        // A start that does not come (an unwired action, a refused start)
        // ends the run instead of spinning.
        QElapsedTimer waited;
        waited.start();
        while (!started && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!started) {
            state.SkipWithError("the play action did not start the project");
            break;
        }
        state.PauseTiming();
        stopProject(project);
        state.ResumeTiming();
    }
    QObject::disconnect(watch);
    stopProject(project);
}
// Every iteration stops the project outside the timing, which costs far more
// than the start: a fixed count keeps the run short.
BENCHMARK(BM_PlayUntilStarted)->Unit(benchmark::kMicrosecond)->Iterations(100);

void BM_QueuedRoundTripPeer(benchmark::State& state)
{
    QObject receiver;
    bool ran = false;
    for (auto _ : state) {
        ran = false;
        QMetaObject::invokeMethod(&receiver, [&ran] { ran = true; }, Qt::QueuedConnection);
        while (!ran)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}
BENCHMARK(BM_QueuedRoundTripPeer)->Unit(benchmark::kMicrosecond);

const bool s_ratios = orvbench::useRatioReporter([](const orvbench::RunTimes& times) {
    const auto ours = times.find("BM_PlayUntilStarted/iterations:100");
    const auto peer = times.find("BM_QueuedRoundTripPeer");
    if (ours == times.end() || peer == times.end() || ours->second <= 0 || peer->second <= 0)
        return;
    std::printf("\nTime relative to the peer (above 1: ours takes longer)\n");
    std::printf("  %-44s %7.2f\n", "play until projectStarted vs queued call", ours->second / peer->second);
});

} // namespace
