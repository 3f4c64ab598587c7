// Graph windows opened by the main window: a new frame per request, shown in
// the main area, its view's selection reaching the navigator, deleted when
// it closes.
#include "commandsTestSupport.h"

#include "ui_MainWindow.h"

#include "graphview/cDataFlowWidget.h"
#include "graphview/cDataFlowWidgetFrame.h"
#include "navigator/cDataFlowModel.h"
#include "navigator/cDataFlowNavigator.h"

#include <QApplication>
#include <QPointer>

using commandstest::CommandsFixture;

namespace {

// The scan covers the application's whole widget list, so a frame is found whatever its parent and
// even while hidden. A closed frame still counts until its deferred delete has been delivered.
QList<cDataFlowWidgetFrame*> frames()
{
    QList<cDataFlowWidgetFrame*> found;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* frame = qobject_cast<cDataFlowWidgetFrame*>(widget))
            found.append(frame);
    return found;
}

} // namespace

class GraphWindow : public CommandsFixture
{
};

TEST_F(GraphWindow, EveryRequestOpensAFrameThatFollowsTheNavigator)
{
    OrvellaneWidget* w = window();
    cProject* p = newProject();
    cStation* station = addStation(p, "commandstest/source", "source");
    ASSERT_NE(station, nullptr);
    // Events queued while the project and station were created are delivered here, before the
    // frames open.
    QCoreApplication::processEvents();

    w->showGraphWindow(p);
    w->showGraphWindow(p);
    const QList<cDataFlowWidgetFrame*> opened = frames();
    ASSERT_EQ(opened.size(), 2) << "two requests for one graph, two frames";
    for (cDataFlowWidgetFrame* frame : opened) {
        ASSERT_TRUE(frame->hasLayoutEngine());
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->getView()->getShownNode(), p);
    }

    // The signal is emitted by hand, so the link from view to navigator is tested without a mouse
    // click.
    emit opened.first()->getView()->nodeSelectedSig(station);
    EXPECT_EQ(w->form()->dataFlowNavigator->currentIndex(), cDataFlowModel::instance()->indexOfNode(station));

    // The QPointer turns null when the frame is destroyed, while the plain pointer in the list
    // would dangle.
    QPointer<cDataFlowWidgetFrame> first = opened.first();
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "a closed frame deletes itself";
    EXPECT_EQ(frames().size(), 1);

    // A null graph must open nothing, so the count stays at the one surviving frame.
    w->showGraphWindow(nullptr);
    EXPECT_EQ(frames().size(), 1);
}
