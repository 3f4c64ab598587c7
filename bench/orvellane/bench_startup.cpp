// Start-up costs of the program against plain Qt programs doing the least of
// the same: the process from its start to the demo's first result line
// against a process that shows and closes a main window with seven docks,
// and the main window's construction with a station menu of 150 and 2,000
// types against a main window with the same docks and a flat menu of as many
// actions.
#include "benchMain.h"

#include "window/OrvellaneWidget.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <memory>

// Times two child processes up to a marker in their output, and two window constructions inside
// this process. The program doubles as its own peer: an initializer that runs before main looks
// for a switch and, if it is there, shows the small window and exits. Two further initializers
// hand a QApplication factory and a ratio printer to the shared benchmark support. The ratio
// printer finds its rows by the start of their names, so renaming a benchmark means changing its
// prefix there as well.
struct OrvellaneWidgetTestAccess
{
    // The caller owns the window; the construction benchmark holds it in a unique_ptr.
    static OrvellaneWidget* make() { return new OrvellaneWidget; }
};

namespace {

const char* const kMinimalSwitch = "--minimal-window-peer";

void addSevenDocks(QMainWindow& window)
{
    // One area per dock, read by index: three on the left (0, 1, 4), one at the bottom (2) and
    // three on the right (3, 5, 6). The loop's 7 must match this length.
    const Qt::DockWidgetArea areas[] = {Qt::LeftDockWidgetArea,  Qt::LeftDockWidgetArea,
                                        Qt::BottomDockWidgetArea, Qt::RightDockWidgetArea,
                                        Qt::LeftDockWidgetArea,  Qt::RightDockWidgetArea,
                                        Qt::RightDockWidgetArea};
    for (int i = 0; i < 7; ++i) {
        auto* dock = new QDockWidget(QStringLiteral("Dock %1").arg(i), &window);
        dock->setObjectName(QStringLiteral("dock%1").arg(i));
        dock->setWidget(new QWidget);
        window.addDockWidget(areas[i], dock);
    }
}

// The peer process: the same program started with the switch shows a main
// window with seven docks, says so, closes it and ends.
const bool s_minimalPeer = [] {
    // Before main there are no argc and argv to look at, so the arguments come from Linux's /proc,
    // separated by NUL bytes. After the split the switch must equal a whole argument. If the file
    // cannot be opened, the process goes on as an ordinary benchmark run.
    QFile cmdline(QStringLiteral("/proc/self/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().split('\0').contains(kMinimalSwitch))
        return false;
    // QApplication keeps referring to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "peer";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    addSevenDocks(window);
    window.show();
    // Handles the events that show() queued before the line goes out, so their cost is in the
    // measured time.
    QApplication::processEvents();
    std::printf("ready\n");
    // Into a pipe stdout is fully buffered: without the flush the line would leave at exit, and
    // closing the window would be timed too.
    std::fflush(stdout);
    window.close();
    // Ends the peer before main, so it runs no benchmark. std::exit does not destroy local
    // objects, so app and window are not torn down.
    std::exit(0);
}();

const bool s_application = orvbench::useApplication([](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    // Must precede the constructor, which picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
});

// Seconds from the start of a process until a line containing marker shows;
// the process is then ended with SIGINT.
double secondsToLine(const QString& program, const QStringList& arguments, const QByteArray& marker)
{
    // A new directory for each call keeps settings saved under XDG_CONFIG_HOME from carrying over
    // between runs. Declared before process, it is removed after the process object is gone.
    QTemporaryDir config;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("ORV_FAIL_ON_QUESTION"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    // Started before the launch, so creating the process counts.
    clock.start();
    process.start(program, arguments);
    QByteArray seen;
    double seconds = -1.0;
    // The second condition keeps reading what a process left behind when it ended. Without a
    // marker, by the end of the output or after 60 seconds, the result stays -1.
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        process.waitForReadyRead(20);
        // Output is collected, so a marker split over two reads is still found. The wait above
        // returns as soon as data arrives; 20 ms is its upper limit.
        seen += process.readAll();
        if (seen.contains(marker)) {
            seconds = clock.nsecsElapsed() / 1e9;
            break;
        }
        if (clock.elapsed() > 60000)
            break;
    }
    // The time is already taken, so a slow shutdown does not change it. SIGINT gets 20 seconds to
    // work before the process is killed.
    if (process.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        if (!process.waitForFinished(20000))
            process.kill();
    }
    process.waitForFinished(5000);
    return seconds;
}

void BM_Startup_Program(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = secondsToLine(QStringLiteral(ORV_PROGRAM),
                                             {QStringLiteral("default.cfg"), QStringLiteral(ORV_DEMO_CFG)},
                                             QByteArrayLiteral("printer --> 156.25"));
        if (seconds < 0) {
            state.SkipWithError("the demo printed no result");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
// Manual time leaves out the shutdown after the marker; the fixed count keeps it to three
// launches.
BENCHMARK(BM_Startup_Program)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Startup_MinimalWidgets(benchmark::State& state)
{
    for (auto _ : state) {
        // Launches this same executable, which the switch turns into the peer.
        const double seconds = secondsToLine(QCoreApplication::applicationFilePath(),
                                             {QString::fromLatin1(kMinimalSwitch)}, QByteArrayLiteral("ready"));
        if (seconds < 0) {
            state.SkipWithError("the peer did not start");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_Startup_MinimalWidgets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Construction_Window(benchmark::State& state)
{
    const int types = static_cast<int>(state.range(0));
    QStringList names;
    // Two levels and a leaf: i = 149 gives "group5/family2/station149". As 12 and 7 share no
    // factor, 84 group and family pairs occur.
    for (int i = 0; i < types; ++i)
        names.append(QStringLiteral("group%1/family%2/station%3").arg(i % 12).arg(i % 7).arg(i));
    names.sort();
    for (auto _ : state) {
        // Menu and window are destroyed at the end of each pass, so the time covers teardown as
        // well as construction, as it does for the plain window.
        std::unique_ptr<OrvellaneWidget> window(OrvellaneWidgetTestAccess::make());
        QMenu menu;
        for (const QString& name : names)
            window->addStationMenuEntry(&menu, name, name);
        benchmark::DoNotOptimize(menu.actions().size());
    }
}
BENCHMARK(BM_Construction_Window)->Arg(150)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_Construction_PlainMainWindow(benchmark::State& state)
{
    const int types = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QMainWindow window;
        window.setCentralWidget(new QWidget);
        addSevenDocks(window);
        QMenu* menu = new QMenu(&window);
        for (int i = 0; i < types; ++i)
            menu->addAction(QStringLiteral("station%1").arg(i));
        benchmark::DoNotOptimize(menu->actions().size());
    }
}
BENCHMARK(BM_Construction_PlainMainWindow)->Arg(150)->Arg(2000)->Unit(benchmark::kMillisecond);

const bool s_ratios = orvbench::useRatioReporter([](const orvbench::RunTimes& times) {
    std::printf("\nTime relative to the peer (above 1: ours takes longer)\n");
    // Matches by prefix because the library appends settings such as the iteration count to a
    // row's name. A row that did not run gives -1, and its ratio is then left out.
    auto find = [&](const std::string& prefix) {
        for (const auto& [name, time] : times)
            if (name.rfind(prefix, 0) == 0)
                return time;
        return -1.0;
    };
    const double program = find("BM_Startup_Program");
    const double minimal = find("BM_Startup_MinimalWidgets");
    if (program > 0 && minimal > 0)
        std::printf("  start to first result vs minimal widgets program  %6.2f\n", program / minimal);
    for (const char* n : {"150", "2000"}) {
        const double ours = find(std::string("BM_Construction_Window/") + n);
        const double plain = find(std::string("BM_Construction_PlainMainWindow/") + n);
        if (ours > 0 && plain > 0)
            std::printf("  window with %5s station types vs plain window    %6.2f\n", n, ours / plain);
    }
});

} // namespace
