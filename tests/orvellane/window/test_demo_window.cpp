// The main window as a new user first sees it: the demo playing, its graph
// window opened inside the visible workspace with its graph in view, the
// title with one blank, the status bar naming the project's state and the
// last error line. With ORV_SCREENSHOT_DIR set the picture is saved there.
#include "urlCatcher.h"
#include "windowTestSupport.h"

#include "graphview/cDataFlowWidget.h"
#include "graphview/cDataFlowWidgetFrame.h"
#include "navigator/cDataFlowNavigator.h"
#include "ui_MainWindow.h"

#include "flowcore/cProject.h"

#include "basecore/cTracer.h"

#include "viewcore/cMainWindow.h"

#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QWindow>

using windowtest::WindowFixture;

namespace {

QString demoGraph()
{
    return QStringLiteral(ORV_RUNTIME_CONFIG "/../graphs/demo.cgraph");
}

cDataFlowWidgetFrame* onlyFrame()
{
    cDataFlowWidgetFrame* found = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* frame = qobject_cast<cDataFlowWidgetFrame*>(widget))
            found = frame;
    return found;
}

// More than a few colours: the widget draws something of its own.
bool drawsSomething(const QImage& i_image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < i_image.height() && colours.size() < 4; y += 2)
        for (int x = 0; x < i_image.width() && colours.size() < 4; x += 2)
            colours.insert(i_image.pixel(x, y));
    return colours.size() >= 4;
}

void waitUntil(const std::function<bool()>& i_done)
{
    QElapsedTimer timer;
    timer.start();
    while (!i_done() && timer.elapsed() < 10000)
        QTest::qWait(20);
}

} // namespace

class DemoWindow : public WindowFixture
{
protected:
    // Started as the program starts it: the window's deferred set-up runs
    // and the demo opens as the configured autostart, stopped.
    OrvellaneWidget* shownWindow()
    {
        // The values the demo's own configuration gives it.
        cObj* autostart = cObj::createFromString(
            "{ graph = \"" + demoGraph()
            + "\"; play = false; param = { number = { dataRate = 10.0; val = 7.5; }; add = { constant = 5.0; }; "
              "pow = { exponent = 2; }; }; }");
        EXPECT_NE(autostart, nullptr);
        cReg::instance().setData(autostart, "autostart");
        OrvellaneWidget* w = window();
        w->setWindowOpacity(1.0);
        w->resize(1000, 800);
        w->show();
        // The result lines reach the log window as in the program.
        cTracer::cout.enableTracer(true);
        cReg::instance().sendApplicationStarted();
        QApplication::processEvents();
        return w;
    }

    void TearDown() override
    {
        if (cProject* project = cProjectManager::instance().getProject())
            if (project->isPlaying()) {
                project->stopProject(EStopReasons(StopReasonUser));
                waitUntil([project] { return !project->isPlaying(); });
            }
        WindowFixture::TearDown();
    }

    orvtest::UrlCatcher m_pages{QStringLiteral("https")};
};

TEST_F(DemoWindow, TheGraphWindowOpensInsideTheVisibleWorkspaceWithItsToolBarsWhole)
{
    OrvellaneWidget* w = shownWindow();
    ASSERT_NE(cProjectManager::instance().getProject(), nullptr);
    w->showGraphWindow(cProjectManager::instance().getProject());
    QApplication::processEvents();
    cDataFlowWidgetFrame* frame = onlyFrame();
    ASSERT_NE(frame, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget());
    ASSERT_NE(sub, nullptr);
    const QRect visible = sub->mdiArea()->viewport()->rect();
    EXPECT_TRUE(visible.contains(sub->geometry()))
        << sub->geometry().x() << "," << sub->geometry().y() << " " << sub->width() << "x" << sub->height()
        << " in " << visible.width() << "x" << visible.height();
    for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
        SCOPED_TRACE(bar->windowTitle().toStdString());
        EXPECT_GE(bar->width(), qMin(bar->sizeHint().width(), visible.width() - 40));
    }
    // Every station of the graph is in view.
    cDataFlowWidget* view = frame->getView();
    const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect().adjusted(-1, -1, 1, 1);
    EXPECT_TRUE(shown.contains(view->contentRect()));
}

TEST_F(DemoWindow, TheStatusBarNamesTheStateAndTheLastErrorLine)
{
    OrvellaneWidget* w = shownWindow();
    ASSERT_NE(w->projectStateLabel(), nullptr);
    EXPECT_EQ(w->projectStateLabel()->text(), "Stopped");
    cTracer::cerr << "first line of the trouble\nand all the rest of it";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    QApplication::processEvents();
    ASSERT_NE(w->lastErrorLabel(), nullptr);
    EXPECT_EQ(w->lastErrorLabel()->text(), "first line of the trouble");
    EXPECT_TRUE(w->lastErrorLabel()->toolTip().contains("and all the rest of it"));

    cProject* project = cProjectManager::instance().getProject();
    ASSERT_NE(project, nullptr);
    project->startProject(0);
    waitUntil([w] { return w->projectStateLabel()->text() == "Playing"; });
    EXPECT_EQ(w->projectStateLabel()->text(), "Playing");
    if (QAction* pause = cMainWindow::instance().getAction("actionProgramPause"); pause && project->supportsPause()) {
        pause->trigger();
        waitUntil([w] { return w->projectStateLabel()->text() == "Paused"; });
        EXPECT_EQ(w->projectStateLabel()->text(), "Paused");
        project->startProject(0);
        waitUntil([w] { return w->projectStateLabel()->text() == "Playing"; });
    }
    project->stopProject(EStopReasons(StopReasonUser));
    waitUntil([w] { return w->projectStateLabel()->text() == "Stopped"; });
    EXPECT_EQ(w->projectStateLabel()->text(), "Stopped");
}

TEST_F(DemoWindow, ScreenshotOfTheDemoPlayingWithItsGraphWindow)
{
    OrvellaneWidget* w = shownWindow();
    cProject* project = cProjectManager::instance().getProject();
    ASSERT_NE(project, nullptr);
    w->showGraphWindow(project);
    // The user picks the printer: its parameters show.
    cDfpNode* printer = project->findNode(QStringLiteral("printer"));
    ASSERT_NE(printer, nullptr);
    emit w->form()->dataFlowNavigator->nodeSelected(printer);
    project->startProject(0);
    waitUntil([w] { return w->projectStateLabel()->text() == "Playing"; });
    waitUntil([w] { return w->form()->logTextEdit->toPlainText().contains("printer --> 156.25"); });
    EXPECT_TRUE(w->form()->logTextEdit->toPlainText().contains("printer --> 156.25"))
        << w->form()->logTextEdit->toPlainText().toStdString() << " playing " << project->isPlaying();

    // The title as the window system gets it: one blank on either side of
    // the dash.
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->title() + QString::fromUtf8(" \u2014 ") + QGuiApplication::applicationDisplayName(),
              QString::fromUtf8("Orvellane Studio \u2014 demo"));
    EXPECT_EQ(w->projectStateLabel()->text(), "Playing");

    const QImage image = w->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QString folder = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(QDir(folder).filePath("orvellane-demo-playing.png")));
    }
    // No dock stands empty: each shown one draws content of its own.
    for (QDockWidget* dock : w->findChildren<QDockWidget*>()) {
        if (!dock->isVisible() || dock->widget() == nullptr)
            continue;
        SCOPED_TRACE(dock->objectName().toStdString() + " " + dock->windowTitle().toStdString());
        const QRect area(dock->widget()->mapTo(w, QPoint(0, 0)), dock->widget()->size());
        EXPECT_FALSE(area.isEmpty());
        EXPECT_TRUE(drawsSomething(image.copy(area))) << area.width() << "x" << area.height();
    }
    // The status bar shows the state in its picture too.
    const QRect state(w->projectStateLabel()->mapTo(w, QPoint(0, 0)), w->projectStateLabel()->size());
    EXPECT_TRUE(drawsSomething(image.copy(state)));

}
