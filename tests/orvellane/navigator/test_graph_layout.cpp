// Both navigators of the main window open the graph window of the current
// project.

#include "navigatorSupport.h"

#include "ui_MainWindow.h"

#include "graphview/cDataFlowWidget.h"
#include "graphview/cDataFlowWidgetFrame.h"
#include "navigator/cDataFlowNavigator.h"
#include "navigator/cParameterNavigator.h"
#include "window/OrvellaneWidget.h"

#include <QApplication>

#include <functional>

namespace {

// Asks both navigators of the main window for the graph window and checks that the frames opened
// show the whole project. Frames are found by scanning the application's widgets, so the test
// first makes sure that none exist. They are closed before the project and the main window are
// taken down.
QList<cDataFlowWidgetFrame*> frames()
{
    QList<cDataFlowWidgetFrame*> found;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* frame = qobject_cast<cDataFlowWidgetFrame*>(widget))
            found.append(frame);
    return found;
}

TEST(GraphLayoutTest, BothNavigatorsOpenTheProjectsGraphWindow)
{
    cProjectManager::instance().removeProject();
    // The program's one main window; its form holds the navigators.
    OrvellaneWidget* window = OrvellaneWidget::instance();
    ASSERT_NE(window, nullptr);
    cProject* project = cProjectManager::instance().newProject(QStringLiteral("demo"));
    ASSERT_NE(project->addStation(QStringLiteral("mathematics/add"), QStringLiteral("a")), nullptr);
    // A sub-graph as the navigator's current row: the window still shows the project.
    cMapObj params;
    ASSERT_NE(project->createGraph(&params, QStringLiteral("g")), nullptr);
    ASSERT_TRUE(frames().isEmpty());

    struct Caller {
        const char* name;
        std::function<void()> call;
    } callers[] = {
        {"navigator", [&] { window->form()->dataFlowNavigator->showGraphLayout(); }},
        {"parameter navigator", [&] { window->form()->parametersTreeView->showGraphLayout(); }},
    };
    int expected = 0;
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        caller.call();
        const QList<cDataFlowWidgetFrame*> opened = frames();
        // The list is rebuilt from the live widgets after each call: one frame after the first
        // caller, two after the second, so the second call adds a window instead of reusing the
        // first.
        ASSERT_EQ(opened.size(), ++expected);
        for (cDataFlowWidgetFrame* frame : opened) {
            ASSERT_TRUE(frame->hasLayoutEngine());
            EXPECT_EQ(frame->getView()->getShownNode(), project);
        }
    }
    for (cDataFlowWidgetFrame* frame : frames())
        frame->close();
    // The test runs no event loop of its own, so deletions queued by closing the frames are
    // carried out here, while the project they show still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cProjectManager::instance().removeProject();
    deleteOrvellaneWidget();
}

} // namespace
