// The shell's two costs that the program pays often or at start-up: looking
// actions up by name, and building the menus then applying a view set.

#include "benchMain.h"
#include "benchPeer.h"

#include "viewcore/cMainWindow.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QHash>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

namespace {

// The names that both look-up benchmarks ask for; one benchmark iteration walks the whole list.
const char* const kActionNames[] = {
    "actionAbout", "actionAddSubGraph", "actionAuditOverview", "actionCascadeWindows", "actionCheckStationDoc",
    "actionCheckUpdate", "actionCloseAll", "actionCloseCurrent", "actionDataflowLayout", "actionDataflowNavigator",
    "actionEmptyProject", "actionExit", "actionFusionStyle", "actionHelpInfo", "actionIncludeDependencies",
    "actionLoadViewSet", "actionLogWindow", "actionOpenProject", "actionOpenTempFile", "actionPlayerFilename",
    "actionPluginManager", "actionProgramFreeze", "actionProgramPause", "actionProgramPlay", "actionProgramStop",
    "actionRecorderFilename", "actionReloadProject", "actionRepeat", "actionResetSettings", "actionSaveProject",
    "actionSaveProjectAs", "actionSaveProjectInMultipleFiles", "actionSaveViewSet", "actionStartRecording",
    "actionStationFactory", "actionStationParameter", "actionStationParameterDialog", "actionStationStep",
    "actionStationStepBackward", "actionStatusBar", "actionSystemInformation", "actionTileWindows",
    "actionTipOfDay", "actionToolBar", "actionTracerConfiguration", "actionTutorialGallery", "actionVistaStyle",
    "actionWindowsStyle", "actionWindowsXPStyle", "actionCyclic", "actionEnableFileCache", "actionFileBegin",
    "actionJumpNextFile", "actionJumpPrevFile", "actionPlayerExportScene", "actionSequenceWidget",
    "actionBatchRecording", "actionJumpNextFileKVAR", "actionJumpPrevFileKVAR", "actionKVARAbout", "actionNextCnt",
    "actionPrevCnt", "actionRecorderSettings", "actionSaveImage", "actionSelectTar", "actionSpeedUp",
    "actionStartRecKVAR", "actionToggleDM", "actionToggleFA", "actionToggleFloorMap", "actionToggleGpioSsd",
    "actionToggleInfo", "actionToggleMLC", "actionToggleTracks", "actionToggleWA", "actionToggleZM"};

// Makes the QStrings ahead of the timed loops, so the conversion from Latin-1 is not part of a
// look-up's cost.
QStringList actionNames()
{
    QStringList names;
    for (const char* name : kActionNames)
        names << QString::fromLatin1(name);
    return names;
}

// Carries out pending deleteLater requests at once. No event loop runs between iterations here, so
// without this call such objects would pile up from one iteration to the next.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// getAction over every name, against Qt's search of the shell's children
// by object name.
void BM_GetActionAllNames_vsFindChild(benchmark::State& state)
{
    cMainWindow& shell = cMainWindow::instance();
    const QStringList names = actionNames();
    benchpeer::runWithPeer(
        state, "findChild<QAction*>",
        [&] {
            for (const QString& name : names)
                benchmark::DoNotOptimize(shell.getAction(name));
        },
        [&] {
            // The search stays on the shell's direct children and does not descend into theirs,
            // which keeps the peer's work to a single level.
            for (const QString& name : names)
                benchmark::DoNotOptimize(shell.findChild<QAction*>(name, Qt::FindDirectChildrenOnly));
        });
    // Counts single look-ups, so the reported rate is per name although an iteration covers the
    // full list.
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_GetActionAllNames_vsFindChild);

// The same against a bare hash of the actions: the limit of a look-up by
// name.
void BM_GetActionAllNames_vsBareHash(benchmark::State& state)
{
    cMainWindow& shell = cMainWindow::instance();
    const QStringList names = actionNames();
    QHash<QString, QAction*> bare;
    // Filled through getAction itself, so the two sides hand back the same pointers and differ
    // only in how they find them.
    for (const QString& name : names)
        bare.insert(name, shell.getAction(name));
    benchpeer::runWithPeer(
        state, "QHash",
        [&] {
            for (const QString& name : names)
                benchmark::DoNotOptimize(shell.getAction(name));
        },
        [&] {
            for (const QString& name : names)
                benchmark::DoNotOptimize(bare.value(name));
        });
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_GetActionAllNames_vsBareHash);

// A main window like the program's: docks, a toolbar and an inner main
// window holding the sub-window area.
struct BenchWindow
{
    // Builds the window tree with a fixed object name on the docks and the toolbar.
    // QMainWindow::saveState and restoreState match docks and toolbars by object name, so a
    // changed or absent name would leave that part out of the restored layout.
    BenchWindow()
    {
        window.reset(new QMainWindow);
        inner = new QMainWindow(window.get());
        inner->setObjectName("subMainWidget");
        QWidget* central = new QWidget(inner);
        new QVBoxLayout(central);
        inner->setCentralWidget(central);
        // A QMainWindow is a top-level window by default, even with a parent. Qt::Widget turns it
        // into an ordinary child that can sit inside the outer window.
        inner->setWindowFlags(Qt::Widget);
        window->setCentralWidget(inner);
        for (const char* name : {"dataFlowDockWidget", "parameterDockWidget", "logWindowDockWidget",
                                 "stationFactoryDockWidget", "performanceDockWidget", "tracerDockWidget",
                                 "auditDockWidget"}) {
            QDockWidget* dock = new QDockWidget(QString::fromLatin1(name), window.get());
            dock->setObjectName(QString::fromLatin1(name));
            dock->setWidget(new QTextEdit);
            window->addDockWidget(Qt::LeftDockWidgetArea, dock);
        }
        QToolBar* speed = new QToolBar("Data Flow Speed", window.get());
        speed->setObjectName("Data Flow Speed");
        window->addToolBar(speed);
        window->resize(1000, 760);
    }
    // Owns the whole tree: inner, the docks and the toolbar are its children and go with it. The
    // plain pointer inner is therefore valid only as long as window is.
    std::unique_ptr<QMainWindow> window;
    QMainWindow* inner = nullptr;
};

// A view set as the program saves one: window geometry and state, the
// inner state, sub-windows and remembered actions.
QString viewSetFile()
{
    static QTemporaryDir dir;
    static QString file;
    if (file.isEmpty()) {
        file = dir.path() + "/bench.ini";
        BenchWindow window;
        cMainWindow::instance().setMainWindow(window.window.get());
        cMainWindow::instance().setMainArea(window.inner);
        QSettings settings(file, QSettings::IniFormat);
        // The version 0 given to saveState has to match the one given to restoreState later, as Qt
        // refuses a state saved under another version.
        settings.setValue("MainWindow/geometry", window.window->saveGeometry());
        settings.setValue("MainWindow/state", window.window->saveState(0));
        settings.setValue("MainWindow/style", "QFusionStyle");
        settings.setValue("subState", window.inner->saveState(0));
        // arg() fills the lowest-numbered marker, which is %1, and leaves %20 as text: for i = 2
        // the key part is view%202 and the rectangle starts at 20, 20.
        for (int i = 0; i < 4; ++i)
            settings.setValue(QString("viewcore/subWindows/view%20%1/geometry").arg(i), QRect(10 * i, 10 * i, 300, 200));
        cMainWindow::instance().writeGlobalSettings(settings);
        // The shell goes before the window it was given, which lives until the end of this block.
        // The settings object also ends there and writes out what is still unsaved, so the file is
        // complete when the path is returned.
        cMainWindow::destroyInstance();
        flushDeletes();
    }
    return file;
}

// createMenus and restoreSettings of a view set on a fresh shell and
// window, against QMainWindow::restoreState of the same state alone. Only
// those calls are timed; building the windows is not.
void BM_CreateMenusAndViewSet_vsRestoreState(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    // Fetched before the loop, so writing the view set is never part of an iteration.
    const QString file = viewSetFile();
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        {
            // Drops the shell left by earlier code, so createMenus starts from a new instance each
            // time.
            cMainWindow::destroyInstance();
            cMainWindow& shell = cMainWindow::instance();
            BenchWindow window;
            shell.setMainWindow(window.window.get());
            shell.setMainArea(window.inner);
            const Clock::time_point start = Clock::now();
            shell.createMenus();
            // Opening and parsing the ini file is inside the timed part on both sides, so it does
            // not favour either.
            QSettings settings(file, QSettings::IniFormat);
            shell.restoreSettings(settings);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            ours += seconds;
            // With UseManualTime this is the only time the library reports; the peer's part of the
            // iteration reaches the counters alone.
            state.SetIterationTime(seconds);
            cMainWindow::destroyInstance();
        }
        {
            // A second window of the same make, as the first has already had the state applied to
            // it.
            BenchWindow window;
            const Clock::time_point start = Clock::now();
            QSettings settings(file, QSettings::IniFormat);
            window.window->restoreState(settings.value("MainWindow/state").toByteArray(), 0);
            peer += std::chrono::duration<double>(Clock::now() - start).count();
        }
        // Both windows are gone by now, so whatever they or the shell left for deferred deletion
        // is cleared outside the timed parts.
        flushDeletes();
    }
    const double iterations = double(state.iterations());
    state.SetLabel("vs QMainWindow::restoreState");
    state.counters["peer_us"] = peer / iterations * 1e6;
    // Total peer time over our total; the iteration count cancels out. If ours takes 4 ms and the
    // peer 1 ms the ratio is 0.25. The test avoids a division by zero when no time was gathered.
    state.counters["ratio"] = ours > 0 ? peer / ours : 0;
}
BENCHMARK(BM_CreateMenusAndViewSet_vsRestoreState)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Widgets need a widget application; the settings of the runs stay out of
// the user's own. The shell goes while the application still lives.
const bool s_application = orvbench::useApplication([](int& argc, char** argv) {
    // Qt reads the platform choice while QApplication is constructed, so the variable must be set
    // before that. A value from the environment wins; otherwise the run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    return std::unique_ptr<QCoreApplication>(new QApplication(argc, argv));
});
const bool s_cleanUp = orvbench::aroundRuns(nullptr, [] {
    cMainWindow::destroyInstance();
    flushDeletes();
});

} // namespace
