// Line items: route blending, routes with and without animation, colours,
// fading, hover, the engine calls of each kind of line, guarded reset ends,
// and the data indicator, also while its item is deleted under senders.
#include "graphview/cChannelItem.h"
#include "graphview/cConnectionItem.h"
#include "graphview/cPolylineItem.h"
#include "graphview/cResetConnectionItem.h"
#include "graphview/layoutKeys.h"

#include "graphviewStations.h"
#include "guiWait.h"
#include "recordingLayout.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSignalSpy>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace graphview;
using namespace graphviewtest;

namespace {

const QString kDuration = QStringLiteral("globals/GUI/layoutWindowsAnimationDuration");

// Keeps the route tables short: a braced list of points goes through a QVector into a polygon.
QPolygonF P(std::initializer_list<QPointF> i_points)
{
    return QPolygonF(QVector<QPointF>(i_points));
}

using orvtest::waitUntil;

TEST(InterpolatePolygon, BlendsPointByPointAfterMatchingTheCounts)
{
    // Counts are matched before blending, always to the target's count. An empty start becomes
    // (10,10) twice, so halfway to (30,10) the second point is (20,10). A single (0,0) is doubled,
    // and halfway to (10,20) gives (5,10). A start of three points against a target of two drops
    // (100,100) and blends the remaining (0,0) and (0,10).
    struct Case
    {
        const char* name;
        QPolygonF from;
        QPolygonF to;
        qreal progress;
        QPolygonF expected;
    };
    const Case cases[] = {
        {"first route grows out of its first point", {}, P({{10, 10}, {30, 10}}), 0.5, P({{10, 10}, {20, 10}})},
        {"shorter start repeats its last point", P({{0, 0}}), P({{10, 0}, {10, 20}}), 0.5, P({{5, 0}, {5, 10}})},
        {"longer start loses its first points", P({{100, 100}, {0, 0}, {0, 10}}), P({{10, 0}, {10, 10}}), 0.5,
         P({{5, 0}, {5, 10}})},
        {"progress 0 keeps the start", P({{0, 0}, {4, 0}}), P({{8, 8}, {16, 8}}), 0.0, P({{0, 0}, {4, 0}})},
        {"progress 1 reaches the target", P({{0, 0}, {4, 0}}), P({{8, 8}, {16, 8}}), 1.0, P({{8, 8}, {16, 8}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant blended = interpolatePolygon(c.from, c.to, c.progress);
        // The blend comes back inside a QVariant. Checking the type first matters because value()
        // on an unsuitable variant returns an empty polygon, which would hide the real cause.
        ASSERT_TRUE(blended.canConvert<QPolygonF>());
        EXPECT_EQ(blended.value<QPolygonF>(), c.expected);
    }
    // With an empty target there is nothing to match, so the result is empty whatever the start
    // holds.
    EXPECT_TRUE(interpolatePolygon(P({{1, 1}}), QPolygonF(), 0.5).value<QPolygonF>().isEmpty());
}

// Fixture with two stations joined by one channel, a scene for the items and an engine that writes
// its calls to a log. Items get the engine as a raw pointer, so it has to outlive them.
class LineItems : public ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // Signals that carry such a pair can be queued or recorded by a spy only once the type is
        // known to the meta-object system at run time.
        qRegisterMetaType<QPair<cPortBase*, cPortBase*>>();
        a = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("a")));
        b = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("b")));
        ASSERT_TRUE(a && b);
        channel = project->createChannel(&a->out, &b->in);
        ASSERT_NE(channel, nullptr);
        engine = std::make_unique<RecordingLayout>(&log, &tables);
    }
    void TearDown() override
    {
        // Deletes the items still in the scene while the project, its ports and the engine exist.
        // The base class teardown has to come second, because the items were built on objects of
        // the project.
        scene.clear();
        ProjectFixture::TearDown();
    }

    // Source and target rectangles are equal, so one scene unit is one pixel and a test can look
    // up a scene point directly in the image. The white fill is the background to compare against.
    QImage render()
    {
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 200, 200), QRectF(0, 0, 200, 200));
        return image;
    }

    // Sends the event straight to the item, so no view, window or real mouse position is needed.
    void hover(QGraphicsItem* i_item, QEvent::Type i_type)
    {
        QGraphicsSceneHoverEvent event(i_type);
        scene.sendEvent(i_item, &event);
    }

    WorkStation* a = nullptr;
    WorkStation* b = nullptr;
    cChannel* channel = nullptr;
    // The engine holds pointers to the log and the tables. They are declared before it and so are
    // destroyed after it.
    QStringList log;
    RecordingLayout::Tables tables;
    std::unique_ptr<RecordingLayout> engine;
    QGraphicsScene scene;
};

TEST_F(LineItems, EachKindOfLineHasItsColourAndDefaults)
{
    auto* counter = static_cast<CountSink*>(station(project, kCountSink, QStringLiteral("c")));
    ASSERT_NE(counter, nullptr);
    // The two ports must differ in type for this channel to get a converter. The assertion below
    // makes sure of it, otherwise the second colour case would test an ordinary channel.
    cChannel* converting = project->createChannel(&a->out, &counter->count);
    ASSERT_NE(converting, nullptr);
    ASSERT_NE(converting->getConverter(), nullptr);

    auto* channelItem = new cChannelItem(channel, nullptr, nullptr, engine.get());
    auto* convertingItem = new cChannelItem(converting, nullptr, nullptr, engine.get());
    auto* connection = new cConnectionItem(project, {&a->out, &b->out}, engine.get());
    auto* reset = new cResetConnectionItem({&a->out, &b->in}, engine.get());
    // The colour tells the kinds apart, and a channel's colour also depends on whether it has a
    // converter. The reset connection is built without a graph and reports null, so callers of
    // getGraph() must allow for that.
    struct Case
    {
        const char* name;
        cPolylineItem* item;
        QColor colour;
        cGraph* graph;
    };
    const Case cases[] = {
        {"channel, equal types", channelItem, QColor(0, 0, 155, 150), project},
        {"channel through a converter", convertingItem, QColor(0, 155, 155, 150), project},
        {"connection", connection, QColor(0, 155, 0, 150), project},
        {"reset connection", reset, QColor(255, 55, 0, 150), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From here the scene owns the item, and the fixture's teardown deletes it.
        scene.addItem(c.item);
        EXPECT_EQ(c.item->brushColor(), c.colour);
        EXPECT_EQ(c.item->getGraph(), c.graph);
        EXPECT_EQ(c.item->zValue(), 2);
        EXPECT_TRUE(c.item->acceptHoverEvents());
        EXPECT_TRUE(c.item->flags() & QGraphicsItem::ItemIsSelectable);
        EXPECT_TRUE(c.item->flags() & QGraphicsItem::ItemSendsGeometryChanges);
        EXPECT_FALSE(c.item->hasPositionAnimation()) << "no duration key";
        EXPECT_TRUE(c.item->carriesData());
    }
}

TEST_F(LineItems, RouteWithoutAnimationIsShownAtOnceAndAnEmptyOneChangesNothing)
{
    auto* item = new cConnectionItem(project, {&a->out, &b->out}, engine.get());
    scene.addItem(item);
    // The first point becomes the item's position and the path is stored relative to it: (20,30),
    // (60,30), (60,90) turn into (0,0), (40,0), (40,60), which span 40 by 60. routePolygon() still
    // returns the scene coordinates.
    const QPolygonF route = P({{20, 30}, {60, 30}, {60, 90}});
    item->setPath(route);
    EXPECT_EQ(item->pos(), QPointF(20, 30));
    EXPECT_EQ(item->routePath().toFillPolygon().boundingRect(), QRectF(0, 0, 40, 60));
    EXPECT_EQ(item->routePolygon(), route);
    // Half the outline width is 2, and with the extra 3 that makes 5 on each side: 40 by 60
    // becomes 50 by 70, starting at (-5,-5).
    EXPECT_EQ(item->boundingRect(), QRectF(-5, -5, 50, 70)) << "outline of width 4 grown by 3";

    // An empty route is remembered as the route, but what is shown stays: the position and the
    // three path elements are those of the previous call. routePolygon() and routePath() can
    // therefore disagree.
    item->setPath(QPolygonF());
    EXPECT_TRUE(item->routePolygon().isEmpty());
    EXPECT_EQ(item->pos(), QPointF(20, 30));
    EXPECT_EQ(item->routePath().elementCount(), 3);
}

TEST_F(LineItems, RouteWithAnimationMovesOnlyAsTheAnimationSteps)
{
    // A non-zero duration in force when the item is made gives it a position animation. Without
    // the setting, setPath() would move it at once.
    ScopedSetting duration(kDuration, 40);
    auto* item = new cConnectionItem(project, {&a->out, &b->out}, engine.get());
    scene.addItem(item);
    ASSERT_TRUE(item->hasPositionAnimation());
    item->setPath(P({{50, 50}, {90, 50}}));
    // The polygon is the target and is available immediately, while position and path follow with
    // the animation. The wait therefore looks for the final state: position (50,50) and a second
    // point at 90 - 50 = 40.
    EXPECT_EQ(item->routePolygon(), P({{50, 50}, {90, 50}}));
    ASSERT_TRUE(waitUntil([&] { return item->pos() == QPointF(50, 50) && item->routePath().elementCount() == 2
                                       && item->routePath().elementAt(1).x == 40; }));
}

TEST_F(LineItems, HoverRaisesAndDotsTheLineAndLeavingRestoresIt)
{
    auto* item = new cChannelItem(channel, nullptr, nullptr, engine.get());
    scene.addItem(item);
    hover(item, QEvent::GraphicsSceneHoverEnter);
    // The raised value lies far above the normal 2, so the hovered line is drawn over other lines
    // that cross it.
    EXPECT_EQ(item->zValue(), 1000);
    EXPECT_EQ(item->dashStyle(), Qt::DotLine);
    EXPECT_EQ(item->cursor().shape(), Qt::CrossCursor);
    hover(item, QEvent::GraphicsSceneHoverLeave);
    EXPECT_EQ(item->zValue(), 2);
    EXPECT_EQ(item->dashStyle(), Qt::SolidLine);
    // The cursor is removed, not set back to an arrow, so the item falls back on whatever the view
    // shows.
    EXPECT_FALSE(item->hasCursor());
}

TEST_F(LineItems, BlockedChannelIsPaintedFadedAndConnectionsNeverAre)
{
    auto* item = new cChannelItem(channel, nullptr, nullptr, engine.get());
    auto* connection = new cConnectionItem(project, {&a->out, &b->out}, engine.get());
    scene.addItem(item);
    scene.addItem(connection);
    item->setPath(P({{10, 10}, {150, 10}}));
    connection->setPath(P({{10, 50}, {150, 50}}));
    // The scene reports changes from the event loop and not inside the call that causes them,
    // which is why the count is awaited at the end of the test.
    QSignalSpy repaint(&scene, &QGraphicsScene::changed);

    channel->setEnabled(false);
    EXPECT_FALSE(item->carriesData());
    // The opacity is checked after a paint, here and after enabling again. Both lines are painted
    // in the same pass, so the connection's 1.0 shows that fading stays with the blocked channel.
    render();
    EXPECT_DOUBLE_EQ(item->opacity(), 0.2);
    EXPECT_DOUBLE_EQ(connection->opacity(), 1.0);

    channel->setEnabled(true);
    const QImage image = render();
    EXPECT_DOUBLE_EQ(item->opacity(), 1.0);
    // The route runs from x 10 to 150 at y 10, so (80,10) lies on its middle. Any colour but white
    // proves that something was painted there.
    EXPECT_NE(image.pixelColor(80, 10), QColor(Qt::white)) << "the band is drawn";
    EXPECT_TRUE(waitUntil([&] { return repaint.count() > 0; })) << "toggling repaints the scene";
}

TEST_F(LineItems, EveryLineTellsTheEngineItsOwnCalls)
{
    // The expected texts are made before any item exists, with the same key functions whose format
    // the layout key tests pin down.
    const QByteArray channelText = channelKey(channel);
    const QPair<cPortBase*, cPortBase*> pair{&a->out, &b->in};
    const QByteArray pairText = connectionKey(pair);

    // The items in this test are not added to the scene, so the test owns them and can delete each
    // one to see what its destruction tells the engine.
    auto* channelItem = new cChannelItem(channel, nullptr, nullptr, engine.get());
    QSignalSpy channelRouted(channelItem, &cChannelItem::reRouted);
    channelItem->reRoute();
    // One reroute makes one engine call and emits one signal carrying the channel.
    EXPECT_EQ(log, QStringList{QString::fromLatin1("routeEdge " + channelText)});
    ASSERT_EQ(channelRouted.count(), 1);
    EXPECT_EQ(channelRouted.at(0).at(0).value<cChannel*>(), channel);
    delete channelItem;
    EXPECT_EQ(log.size(), 1) << "the view removes channels from the engine, not the item";

    log.clear();
    auto* connection = new cConnectionItem(project, pair, engine.get());
    EXPECT_TRUE(log.isEmpty()) << "the view declares connections";
    connection->reRoute();
    delete connection;
    // The log is read after the deletion, so the update comes from reRoute() and the removal from
    // the destructor. Unlike a channel item, a connection item takes itself out of the engine.
    EXPECT_EQ(log, QStringList({QString::fromLatin1("updateConnection " + pairText + " 0 0 1"),
                                QString::fromLatin1("removeConnection " + pairText)}));

    log.clear();
    auto* reset = new cResetConnectionItem(pair, engine.get());
    QSignalSpy resetRouted(reset, &cResetConnectionItem::reRouted);
    reset->reRoute();
    delete reset;
    // Creation, rerouting and deletion together leave these two entries. The edge has to be added
    // before it can be routed, and deleting the item logs no removal.
    EXPECT_EQ(log, QStringList({QString::fromLatin1("addChannel " + pairText),
                                QString::fromLatin1("routeEdge " + pairText)}));
    EXPECT_EQ(resetRouted.count(), 1);
}

TEST_F(LineItems, ResetConnectionOutlivesAnEndStationWithoutTouchingIt)
{
    auto* reset = new cResetConnectionItem({&a->out, &b->in}, engine.get());
    scene.addItem(reset);
    reset->setPath(P({{10, 10}, {100, 100}}));
    EXPECT_TRUE(reset->hasPort(&a->out));
    QSignalSpy routed(reset, &cResetConnectionItem::reRouted);

    // Losing one end voids the whole pair: the second port reads as null too, although its station
    // is still in the project. Code that uses the pair needs to test for null first.
    project->removeChild(a);
    EXPECT_EQ(reset->getPair().first, nullptr);
    EXPECT_EQ(reset->getPair().second, nullptr);
    log.clear();
    // With the pair gone both calls must return without reaching the engine and without emitting
    // reRouted. The log was cleared just before, so anything in it would come from them.
    reset->reRoute();
    reset->removeResetPort();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(routed.count(), 0);
    // No expectation follows; the paint just has to get through with both ports gone.
    render();
}

// Adds a visible view on the scene for the tests of the moving dot. The view is destroyed before
// the scene is cleared, so it does not watch the items being deleted.
class ChannelIndicator : public LineItems
{
protected:
    void SetUp() override
    {
        LineItems::SetUp();
        view = std::make_unique<QGraphicsView>(&scene);
        view->resize(300, 300);
        view->show();
    }
    void TearDown() override
    {
        view.reset();
        LineItems::TearDown();
    }
    std::unique_ptr<QGraphicsView> view;
};

TEST_F(ChannelIndicator, RunsOncePerBurstAlongTheRouteAndHidesAfterwards)
{
    ScopedSetting duration(kDuration, 300);
    auto* item = new cChannelItem(channel, nullptr, nullptr, engine.get());
    scene.addItem(item);
    item->setPath(P({{10, 10}, {200, 10}}));
    // The route itself is animated here, so the test waits until its end point has arrived at 200
    // - 10 = 190. Sending earlier could start the dot on a half-grown path.
    ASSERT_TRUE(waitUntil([&] {
        const QPainterPath path = item->routePath();
        return path.elementCount() == 2 && path.elementAt(1).x == 190;
    }));

    // All five signals are sent without returning to the event loop, so they reach the item as one
    // burst and must be merged into a single run.
    for (int i = 0; i < 5; ++i)
        emit a->out.dataSent();
    // The animation does not exist until the first send has been handled, so the pointer must be
    // awaited before it is used.
    ASSERT_TRUE(waitUntil([&] { return item->indicatorAnimation() != nullptr; }));
    QPropertyAnimation* animation = item->indicatorAnimation();
    EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
    EXPECT_TRUE(item->indicator()->isVisible());
    // 51 key values divide the run into 50 steps, counting both ends. The last one is (190,0) and
    // not (200,10), because the dot moves in the coordinates of its line.
    EXPECT_EQ(animation->keyValues().size(), 51);
    EXPECT_EQ(animation->keyValues().last().second.toPointF(), QPointF(190, 0));
    QSignalSpy finished(animation, &QAbstractAnimation::finished);
    ASSERT_TRUE(waitUntil([&] { return finished.count() > 0; }));
    // Gives events still pending after the end of the run a chance to be handled before the count
    // and the visibility are checked.
    QApplication::processEvents();
    EXPECT_EQ(finished.count(), 1) << "a burst gives one run";
    EXPECT_FALSE(item->indicator()->isVisible());

    // The signal is still emitted, but the blocked channel must ignore it. Events are processed
    // before the check so that a late start would be noticed.
    channel->setEnabled(false);
    emit a->out.dataSent();
    QApplication::processEvents();
    EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped) << "a blocked channel shows nothing";
}

TEST_F(ChannelIndicator, ExportSourcesTriggerTheOuterChannel)
{
    // The source lies two graphs below the project, so the outer channel starts at an export and
    // not at the station's own output. The item has to follow the exports down to that output to
    // notice the send.
    cGraph* inner = project->createGraph(nullptr, QStringLiteral("inner"));
    cGraph* deeper = inner->createGraph(nullptr, QStringLiteral("deeper"));
    auto* deep = static_cast<WorkStation*>(station(deeper, kWork, QStringLiteral("deep")));
    ASSERT_NE(deep, nullptr);
    cChannel* outer = project->createChannel(&deep->out, &b->in);
    ASSERT_NE(outer, nullptr);
    ASSERT_TRUE(outer->getOutport()->isExport());

    auto* item = new cChannelItem(outer, nullptr, nullptr, engine.get());
    scene.addItem(item);
    // No duration is set in this test, so the route is in place at once and the send needs no wait
    // before it.
    item->setPath(P({{10, 10}, {200, 10}}));
    emit deep->out.dataSent();
    EXPECT_TRUE(waitUntil([&] { return item->indicatorAnimation() != nullptr; }))
        << "a station output two exports down sends";
}

// Stress test for items that are destroyed while other threads emit the signals they listen to.
// Each source has its own channel, and 20 rounds with four items give 80 deletions under load.
TEST_F(ChannelIndicator, ItemsDeletedWhileFourSourcesSend)
{
    std::vector<WorkStation*> sources;
    std::vector<cChannel*> channels;
    for (int i = 0; i < 4; ++i) {
        auto* source = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("s%1").arg(i)));
        auto* sink = static_cast<TextSink*>(station(project, kTextSink, QStringLiteral("t%1").arg(i)));
        ASSERT_TRUE(source && sink);
        cChannel* made = project->createChannel(&source->text, &sink->in);
        ASSERT_NE(made, nullptr);
        sources.push_back(source);
        channels.push_back(made);
    }
    for (int round = 0; round < 20; ++round) {
        std::vector<cChannelItem*> items;
        for (cChannel* c : channels) {
            auto* item = new cChannelItem(c, nullptr, nullptr, engine.get());
            scene.addItem(item);
            item->setPath(P({{0, 0}, {100, 0}}));
            items.push_back(item);
        }
        // The flag is shared by the main thread and the four senders, hence atomic. They hold a
        // reference to it, so all of them must be joined before the round ends and the flag goes
        // out of scope.
        std::atomic<bool> stop{false};
        std::vector<std::thread> senders;
        for (WorkStation* source : sources) {
            // The source pointer is copied into the lambda because the loop variable changes with
            // each pass; only the flag is captured by reference.
            senders.emplace_back([source, &stop] {
                while (!stop.load())
                    emit source->text.dataSent();
            });
        }
        // Lets the items handle sends while they are all alive. The same call before each deletion
        // keeps the remaining items working between removals.
        QApplication::processEvents();
        for (cChannelItem* item : items) {
            QApplication::processEvents();
            // Leaving the scene comes first, then the test deletes the item itself. The item's
            // sender is still emitting at that moment, which is the case under test.
            item->removeFromScene();
            delete item;
        }
        // Set only after the last item is gone, so that every destructor runs while the senders
        // are active.
        stop = true;
        for (std::thread& sender : senders)
            sender.join();
        // Handles whatever the senders left in the queue, now that the items it was meant for no
        // longer exist.
        QApplication::processEvents();
    }
    // What the churn leaves: no line and no dot in the scene, and a line made
    // afterwards still runs its dot when its source sends.
    for (QGraphicsItem* left : scene.items()) {
        EXPECT_EQ(dynamic_cast<cChannelItem*>(left), nullptr);
        EXPECT_EQ(dynamic_cast<cDataflowAliveItem*>(left), nullptr);
    }
    // Reuses a channel that has already lost 20 items, to show that their removal did not cut the
    // source off from items made later.
    auto* after = new cChannelItem(channels.front(), nullptr, nullptr, engine.get());
    scene.addItem(after);
    after->setPath(P({{0, 0}, {100, 0}}));
    emit sources.front()->text.dataSent();
    EXPECT_TRUE(waitUntil([&] { return after->indicatorAnimation() != nullptr; }));
}

} // namespace
