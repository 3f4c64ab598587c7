// Window settings: the bytes as an INI file, applied by the main-window
// shell as a view set (user settings: geometry, window states, style,
// remembered actions, sub-windows) and as the project's settings file (the
// sub-window states read when a project comes), and read by a sub-window
// that opens afterwards, as a graph window does. Every input ends in a
// usable shell.
#include "fuzzSupport.h"

#include "viewcore/cDockWidgetHandler.h"
#include "viewcore/cMainWindow.h"

#include "flowcore/cProjectManager.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTextEdit>
#include <QToolBar>

namespace {

void addDock(QMainWindow* window, const char* name)
{
    QDockWidget* dock = new QDockWidget(QString::fromLatin1(name), window);
    dock->setObjectName(QString::fromLatin1(name));
    dock->setWidget(new QTextEdit);
    window->addDockWidget(Qt::LeftDockWidgetArea, dock);
}

// The program's window as the shell sees it: docks and a toolbar around an
// inner main window (with a dock of its own) whose middle is the shell's
// sub-window area, holding the graph window from the start.
struct Window
{
    Window()
    {
        outer.setObjectName(QStringLiteral("MainWindow"));
        inner = new QMainWindow(&outer);
        inner->setObjectName(QStringLiteral("subMainWidget"));
        inner->setWindowFlags(Qt::Widget);
        outer.setCentralWidget(inner);
        addDock(&outer, "logWindowDockWidget");
        addDock(&outer, "parameterDockWidget");
        addDock(inner, "dataFlowNavigatorDockWidget");
        QToolBar* toolbar = new QToolBar(QStringLiteral("Speed"), &outer);
        toolbar->setObjectName(QStringLiteral("Data Flow Speed"));
        outer.addToolBar(toolbar);
        cMainWindow& shell = cMainWindow::instance();
        shell.setMainWindow(&outer);
        shell.setMainArea(inner);
        shell.init();
        outer.resize(1000, 800);
        outer.show();
        graph = new cDockWidgetHandler(new QTextEdit, QStringLiteral("graph"));
        graph->getWidget()->show();
    }

    QMainWindow outer;
    QMainWindow* inner = nullptr;
    cDockWidgetHandler* graph = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Window* s_window = [] {
        // Widgets need a GUI application, made before the shared one.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        static int argc = 1;
        static char name[] = "orv_fuzz_settings";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        fuzzsupport::init();
        return new Window;
    }();

    cMainWindow& shell = cMainWindow::instance();
    const char* bytes = reinterpret_cast<const char*>(data);
    const QString viewSet = fuzzsupport::scratchPath(QStringLiteral("viewset.ini"));
    if (fuzzsupport::writeFile(viewSet, bytes, size))
        shell.loadViewSet(viewSet);
    const QString project = shell.getProjectSettingsFilename();
    if (!project.isEmpty() && fuzzsupport::writeFile(project, bytes, size)) {
        emit cProjectManager::instance().projectLoaded();
        // A graph window opened later takes what the project kept for its
        // name, then its own group.
        cDockWidgetHandler later(new QTextEdit, QStringLiteral("later"));
        later.getWidget()->show();
        QSettings settings(project, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("layout"));
        later.restoreSettings(settings);
        settings.endGroup();
    }
    // The sub-window the handler gave up goes now, not at the end of the run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    fuzzsupport::require(shell.getMainWindow() == &s_window->outer, "the shell keeps its window");
    fuzzsupport::require(s_window->graph->getSubWindow() && shell.getMdiArea()->subWindowList().size() == 1,
                         "the area holds the graph window alone");
    return 0;
}
