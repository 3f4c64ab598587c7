// Window settings: the bytes as an INI file, applied by the main-window
// shell as a view set (user settings: geometry, window states, style,
// remembered actions) and as the project's settings file (the sub-window
// states read when a project comes). Every input ends in a usable shell.
#include "fuzzSupport.h"

#include "viewcore/cMainWindow.h"

#include "flowcore/cProjectManager.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QTextEdit>
#include <QToolBar>

namespace {

// The program's window as the shell sees it: docks and a toolbar around an
// inner main window whose middle is a workspace with one sub-window.
struct Window
{
    Window()
    {
        outer.setObjectName(QStringLiteral("MainWindow"));
        inner = new QMainWindow(&outer);
        inner->setObjectName(QStringLiteral("subMainWidget"));
        inner->setWindowFlags(Qt::Widget);
        area = new QMdiArea(inner);
        inner->setCentralWidget(area);
        outer.setCentralWidget(inner);
        for (const char* name : {"logWindowDockWidget", "parameterDockWidget"}) {
            QDockWidget* dock = new QDockWidget(QString::fromLatin1(name), &outer);
            dock->setObjectName(QString::fromLatin1(name));
            dock->setWidget(new QTextEdit);
            outer.addDockWidget(Qt::LeftDockWidgetArea, dock);
        }
        QToolBar* toolbar = new QToolBar(QStringLiteral("Speed"), &outer);
        toolbar->setObjectName(QStringLiteral("Data Flow Speed"));
        outer.addToolBar(toolbar);
        QMdiSubWindow* sub = area->addSubWindow(new QTextEdit);
        sub->setObjectName(QStringLiteral("graph"));
        cMainWindow& shell = cMainWindow::instance();
        shell.setMainWindow(&outer);
        shell.setMainArea(inner);
        shell.init();
    }

    QMainWindow outer;
    QMainWindow* inner = nullptr;
    QMdiArea* area = nullptr;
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
    const QString viewSet = fuzzsupport::scratchPath(QStringLiteral("viewset.ini"));
    if (fuzzsupport::writeFile(viewSet, reinterpret_cast<const char*>(data), size))
        shell.loadViewSet(viewSet);
    const QString project = shell.getProjectSettingsFilename();
    if (!project.isEmpty() && fuzzsupport::writeFile(project, reinterpret_cast<const char*>(data), size))
        emit cProjectManager::instance().projectLoaded();
    fuzzsupport::require(shell.getMainWindow() == &s_window->outer, "the shell keeps its window");
    QCoreApplication::processEvents();
    return 0;
}
