// The image viewer station "view/img": its registration as the viewer of
// images, its sub-window and title, the announcement of its widget, and a
// real data flow of frames and overlay objects into it.

#include "viewcore/cImageViewerStation.h"
#include "viewcore/cImageWidget.h"
#include "viewcore/cMainWindow.h"
#include "viewcore/cViewerCapture.h"
#include "viewcore/cDeleteViscom.h"
#include "viewcore/cTextViscom.h"
#include "viewcore/cViscomPort.h"

#include "basecore/cDataValObj.h"

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "pixcore/cOPortImg.h"

#include "guiWait.h"
#include "viewer_support.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>
#include <QThread>

#include <memory>

namespace {

using Ptr = QExplicitlySharedDataPointer<cViscom>;

// Sends a frame per cycle and redraws the layer "T" with its cycle's text.
class FrameSource : public cDataSourceStation
{
public:
    FrameSource() : cDataSourceStation(QString()) {}
    bool supportsPause() const override { return false; }
    // One cycle sends the overlay operations first and then the frame, all under the same stamp,
    // so the viewer can show the text together with the frame it belongs to.
    bool createData() override
    {
        const qint64 cycle = getCycleCounter();
        const cBufferStamp stamp(cycle, 0);
        // The delete must go out before the new text. Without it the layer "T" would gain one text
        // per cycle, and after the delete the new text would be lost.
        viscom.send(Ptr(new cDeleteViscom("T")), stamp);
        viscom.send(Ptr(new cTextViscom(QStringLiteral("cycle %1").arg(cycle), "T", cRect<int>(0, 0, 40, 10),
                                        QPen(Qt::red), 1)),
                    stamp);
        viscom.sendFinish(stamp);
        img.send(filledImg(cImgType::UInt8, 64, 48, static_cast<unsigned char>(cycle)), stamp);
        img.sendFinish(stamp);
        return true;
    }
    cOPort<cImg> img{this, QStringLiteral("img"), 8};
    cOPort<Ptr> viscom{this, QStringLiteral("viscom"), 64};
};

// Sends objects outside any run, as a station does when it hears of a new
// viewer: stamped with the stamp of an input that has seen no data yet.
class Greeter : public cStation
{
public:
    void greet(const QString& i_name)
    {
        const cBufferStamp noDataYet(cPortGroupBase::NoStamp, 0);
        viscom.send(Ptr(new cTextViscom(i_name, i_name, cRect<int>(0, 20, 40, 30), QPen(Qt::blue), 1)), noDataYet);
        viscom.sendFinish(noDataYet);
    }
    cOPort<Ptr> viscom{this, QStringLiteral("viscom"), 8};
};

using orvtest::waitUntil;

struct StationFixture : ::testing::Test
{
    StationFixture()
    {
        // The registry is shared by the whole process while a fixture is built for each test, so
        // the static makes the registration run once.
        static const bool registered =
            cStation::registercStation(QStringLiteral("viewerTest/source"), [] { return new FrameSource; }) &&
            cStation::registercStation(QStringLiteral("viewerTest/greeter"), [] { return new Greeter; });
        (void)registered;
        // The manager hands back the project it had until now, which the destructor puts in place
        // again.
        previous = cProjectManager::instance().setProject(project);
    }
    ~StationFixture() override
    {
        // The manager is pointed away first, so that it does not refer to the project while that
        // is taken down and deleted.
        cProjectManager::instance().setProject(previous);
        // The tear-down drops the channels, which the graph does not own.
        project->destroy();
        delete project;
        // Objects released with deleteLater would otherwise wait for an event loop and reach into
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Returns null if the station is missing or of another type. The checks in here report a
    // failure but do not stop the test, so callers assert on the result before using it.
    cImageViewerStation* addViewer(const QString& i_name, const char* i_params = "{}")
    {
        cMapObj params;
        EXPECT_TRUE(params.readString(QString::fromLatin1(i_params)));
        auto* station = qobject_cast<cImageViewerStation*>(project->addStation("view/img", i_name, &params));
        EXPECT_NE(station, nullptr);
        return station;
    }

    // Initialised before the constructor body runs, which already passes it to the manager.
    cProject* project = new cProject(QStringLiteral("viewerProject"));
    cProject* previous = nullptr;
};

} // namespace

TEST(ViewerStation, IsTheViewerOfImages)
{
    // The answer names the station type and, after the colon, its input port; the flow tests below
    // connect their frames to that same port.
    EXPECT_EQ(cStation::findViewer(&typeid(cImg)), QStringLiteral("view/img:img"));
    EXPECT_TRUE(cStation::getRegistry().contains(QStringLiteral("view/img")));
}

TEST_F(StationFixture, SubWindowIsNamedByThePathAndTitledByTheParameter)
{
    cImageViewerStation* viewer = addViewer("viewer");
    ASSERT_NE(viewer, nullptr);
    auto* widget = qobject_cast<cImageWidget*>(viewer->getView());
    ASSERT_NE(widget, nullptr);
    // The sub-window is found as the parent of the widget, since the station gives out just its
    // view.
    auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->objectName(), QStringLiteral("viewer"));
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("viewer"));
    EXPECT_TRUE(widget->isFitToWindow());

    viewer->getParam(QStringLiteral("title"))->assign(cDataValObj<QString>(QStringLiteral("Viewer - rec1"), 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("Viewer - rec1"));
    // An empty title falls back to the name of the station, so the title is cleared before the
    // rename is checked.
    viewer->getParam(QStringLiteral("title"))->assign(cDataValObj<QString>(QString(), 0));
    viewer->setName(QStringLiteral("renamed"));
    QCoreApplication::processEvents();
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("renamed"));

    viewer->getParam(QStringLiteral("fitToWindow"))->assign(cDataValObj<bool>(false, 0));
    // The event loop runs before the widget is read, as after the title changes above.
    QCoreApplication::processEvents();
    EXPECT_FALSE(widget->isFitToWindow());

    // Files dropped on the viewer go on to the shell.
    QList<const QMimeData*> shellDrops;
    QObject receiver;
    // The main window outlives this test, so the connection is tied to the local receiver. That is
    // destroyed before the list the lambda writes to, and the connection ends with it.
    QObject::connect(&cMainWindow::instance(), &cMainWindow::sigDropEvent, &receiver,
                     [&](const QMimeData* i_data) { shellDrops.append(i_data); });
    QSignalSpy widgetDrops(widget, &cImageWidget::sigDropEvent);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/clip.avi"))});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // A drag enters before it drops, and Qt delivers a real drop only to a widget that has
    // accepted the enter.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QCoreApplication::sendEvent(widget, &drop);
    EXPECT_EQ(widgetDrops.count(), 1);
    ASSERT_EQ(shellDrops.size(), 1);
    // The shell receives the very data object of the drop and not a copy.
    EXPECT_EQ(shellDrops.first(), &files);
}

TEST_F(StationFixture, WidgetAnnouncementReachesStationsBuiltLater)
{
    cImageViewerStation* viewer = addViewer("viewer");
    ASSERT_NE(viewer, nullptr);
    // A station of the same graph, built after the viewer, connects now.
    QObject laterStation;
    QList<cImageWidget*> heard;
    // The connection is made after the viewer was added and still has to hear of its widget. That
    // works only because the announcement waits for the event loop.
    QObject::connect(&cMainWindow::instance(), &cMainWindow::imageWidgetAdded, &laterStation,
                     [&](cImageWidget* i_widget) { heard.append(i_widget); });
    EXPECT_TRUE(heard.isEmpty());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Two rounds of events have passed, and the widget must have been announced once and not
    // again.
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard.first(), viewer->getView());
}

TEST_F(StationFixture, FramesAndOverlaysFlowIntoTheViewer)
{
    cViewerCapture capture;
    // Attached before the viewer exists, so that the widget the station creates is followed from
    // its first frame.
    capture.attachAll();
    // FrameSource has no meta-object of its own, so qobject_cast could not tell it from its base;
    // dynamic_cast can.
    auto* source = dynamic_cast<FrameSource*>(project->addStation("viewerTest/source", "source"));
    ASSERT_NE(source, nullptr);
    cImageViewerStation* viewer = addViewer("viewer");
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(project->createChannel(QStringLiteral("source.img"), QStringLiteral("viewer.img")), nullptr);
    ASSERT_NE(project->createChannel(QStringLiteral("source.viscom"), QStringLiteral("viewer.viscom")), nullptr);
    // Five cycles carry the stamps 0 to 4, so the run is complete once frame 4 is shown.
    project->startProject(5);
    // Both conditions are needed: the project may have stopped while its last frame is still on
    // the way to the widget.
    ASSERT_TRUE(waitUntil([&] { return !project->isPlaying() && capture.last().stamp == 4; }));
    const cViewerPresentation last = capture.last();
    EXPECT_EQ(last.size, QSize(64, 48));
    EXPECT_EQ(last.pixelType, int(cImgType::UInt8));
    EXPECT_TRUE(last.wrapped);
    const QVector<cViscomSnapshot> layer = capture.objectsNamed("T");
    // Five texts were sent to this layer, and the delete in front of each one leaves just the
    // last, "cycle 4".
    ASSERT_EQ(layer.size(), 1);
    EXPECT_EQ(layer.first().text, QStringLiteral("cycle 4"));
}

TEST_F(StationFixture, ObjectsSentBeforeARunAreShownWithItsFrames)
{
    cViewerCapture capture;
    capture.attachAll();
    auto* source = dynamic_cast<FrameSource*>(project->addStation("viewerTest/source", "source"));
    auto* first = dynamic_cast<Greeter*>(project->addStation("viewerTest/greeter", "first"));
    auto* second = dynamic_cast<Greeter*>(project->addStation("viewerTest/greeter", "second"));
    ASSERT_TRUE(source && first && second);
    cImageViewerStation* viewer = addViewer("viewer");
    ASSERT_NE(viewer, nullptr);
    for (const char* from : {"source.viscom", "first.viscom", "second.viscom"})
        ASSERT_NE(project->createChannel(QString::fromLatin1(from), QStringLiteral("viewer.viscom")), nullptr) << from;
    ASSERT_NE(project->createChannel(QStringLiteral("source.img"), QStringLiteral("viewer.img")), nullptr);
    // Three senders on one input, two of them with no time of their own.
    first->greet(QStringLiteral("A"));
    second->greet(QStringLiteral("B"));
    project->startProject(5);
    ASSERT_TRUE(waitUntil([&] { return !project->isPlaying() && capture.last().stamp == 4; }));
    for (const char* name : {"A", "B"}) {
        SCOPED_TRACE(name);
        const QVector<cViscomSnapshot> shown = capture.objectsNamed(QString::fromLatin1(name));
        // The source's deletes name "T" and must not touch the layers "A" and "B".
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().text, QString::fromLatin1(name));
    }
    EXPECT_EQ(capture.objectsNamed(QStringLiteral("T")).size(), 1) << "the frames' own objects";
}
