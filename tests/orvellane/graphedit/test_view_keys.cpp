// Keys, wheel, drops and the context menu of the graph view.

#include "graphEditFixture.h"

#include "graphview/cChannelItem.h"
#include "graphview/cConnectionItem.h"
#include "graphview/cResetConnectionItem.h"

#include "basecore/cReg.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

using namespace graphedittest;
using graphviewtest::WorkStation;

namespace {

// Unchecked cast: valid only for stations made with type kWork.
WorkStation* work(cStation* i_station)
{
    return static_cast<WorkStation*>(i_station);
}

// The string starts out empty, and an empty result means that the port has no reset connection.
QString resetPortOf(cPortBase* i_port)
{
    QString value;
    i_port->getParams().getValue<QString>(value, QStringLiteral("resetPort"));
    return value;
}

class DeleteTest : public GraphEditFixture
{
protected:
    // a.out -> b.in, the reset connection a.text -> sink.in, a free station.
    void build()
    {
        a = work(station(project, kWork, QStringLiteral("a")));
        b = work(station(project, kWork, QStringLiteral("b")));
        sink = station(project, kTextSink, QStringLiteral("sink"));
        loose = station(project, kBare, QStringLiteral("loose"));
        // An ordinary channel, unlike the reset connection below, which is no channel of the
        // project and is not counted by getNumChannel().
        ab = project->createChannel(&a->out, &b->in);
        ASSERT_NE(ab, nullptr);
        sinkInput = sink->getInport(QStringLiteral("in"));
        // The reset connection is stored as a name, station then port, in the parameters of the
        // receiving port. It is written before the frame opens so that the view finds it and draws
        // its line. Being a name and not a pointer, it goes stale when the station is renamed.
        sinkInput->getParams().writeObjValue<QString>(QStringLiteral("a.text"), QStringLiteral("resetPort"));
        openFrame();
        ASSERT_NE(view->findChannelItem(ab), nullptr);
        ASSERT_NE(view->findResetConnectionItem(sinkInput), nullptr);
    }
    // One item of each kind. The stations a, b and sink at the ends of the lines stay unselected,
    // so a test can tell removing a line from removing its ends.
    void selectAll()
    {
        view->findNodeItem(loose)->setSelected(true);
        view->findChannelItem(ab)->setSelected(true);
        view->findResetConnectionItem(sinkInput)->setSelected(true);
    }

    WorkStation* a = nullptr;
    WorkStation* b = nullptr;
    cStation* sink = nullptr;
    cStation* loose = nullptr;
    cChannel* ab = nullptr;
    cIPortBase* sinkInput = nullptr;
};

TEST_F(DeleteTest, StationChannelAndResetConnectionGoTogether)
{
    build();
    selectAll();
    key(Qt::Key_Delete);
    EXPECT_EQ(project->findNode(QStringLiteral("loose")), nullptr);
    EXPECT_EQ(project->getNumChannel(), 0u);
    EXPECT_EQ(resetPortOf(sinkInput), QString());
    EXPECT_EQ(view->findResetConnectionItem(sinkInput), nullptr);
    // Deleted items must not linger in the scene's selection.
    EXPECT_TRUE(view->scene()->selectedItems().isEmpty());
    // What was not selected stays.
    EXPECT_NE(project->findNode(QStringLiteral("a")), nullptr);
    EXPECT_NE(project->findNode(QStringLiteral("b")), nullptr);
}

TEST_F(DeleteTest, NothingGoesWhileTheProjectPlays)
{
    build();
    // Keeps the project playing until the end of the test; the assertion below makes sure that it
    // really started, or the refusal would prove nothing.
    PlayingScope playing(project);
    ASSERT_TRUE(playing.playing());
    selectAll();
    key(Qt::Key_Delete);
    EXPECT_NE(project->findNode(QStringLiteral("loose")), nullptr);
    EXPECT_EQ(project->getNumChannel(), 1u);
    EXPECT_EQ(resetPortOf(sinkInput), QStringLiteral("a.text"));
    // The refused key leaves the selection alone as well, so all three items are still selected.
    EXPECT_EQ(view->scene()->selectedItems().size(), 3);
}

TEST_F(DeleteTest, StaleResetConnectionEndsTheLoopAndTheRestStillGoes)
{
    build();
    // Kept to show below that the rename leaves the very same item in the view.
    cResetConnectionItem* reset = view->findResetConnectionItem(sinkInput);
    // The station the value names gets another name: the value names nothing.
    a->setName(QStringLiteral("renamed"));
    ASSERT_EQ(project->findNode(QStringLiteral("a")), nullptr);
    view->findNodeItem(loose)->setSelected(true);
    view->findChannelItem(ab)->setSelected(true);
    // The line stays: its end cannot be found under the old name any more.
    ASSERT_EQ(view->findResetConnectionItem(sinkInput), reset);
    reset->setSelected(true);

    // Returns at all: every selected item is handled once.
    key(Qt::Key_Delete);
    // Only the station and the channel are checked; what becomes of the stale line itself is left
    // open here.
    EXPECT_EQ(project->findNode(QStringLiteral("loose")), nullptr);
    EXPECT_EQ(project->getNumChannel(), 0u);
}

TEST_F(DeleteTest, SelectedBorderLinkIsRemovedWithItsImport)
{
    auto* outside = work(station(project, kWork, QStringLiteral("outside")));
    cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
    auto* inner = work(station(g, kWork, QStringLiteral("inner")));
    // The channel enters g through an import linked to inner.in.
    ASSERT_NE(project->createChannel(&outside->out, &inner->in), nullptr);
    // Creating a channel across the border of g has added this import by itself, so there is
    // exactly one to lose.
    ASSERT_EQ(g->getNumInports(), 1);
    openFrame();
    // Opens g so that its inside is shown, with the link between the import and inner.in.
    expand(g);
    ASSERT_EQ(view->connectionItems().size(), 1);
    view->connectionItems().first()->setSelected(true);
    key(Qt::Key_Delete);
    EXPECT_TRUE(view->connectionItems().isEmpty());
    // Removing the link takes the import with it, while the station behind it stays.
    EXPECT_EQ(g->getNumInports(), 0);
    EXPECT_NE(g->findNode(QStringLiteral("inner")), nullptr);
}

TEST_F(DeleteTest, DeletingASubGraphTakesItsContentAndSkipsItsSelectedChildren)
{
    cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
    cStation* inner = station(g, kBare, QStringLiteral("inner"));
    openFrame();
    // Qt refuses to select a hidden item, so g has to be open before its child can join the
    // selection.
    expand(g);
    // The sub-graph is handled first or second; either way its child is
    // removed exactly once.
    view->findNodeItem(g)->setSelected(true);
    view->findNodeItem(inner)->setSelected(true);
    key(Qt::Key_Delete);
    // With g gone the project is empty; the child went with it. The pointers g and inner must not
    // be followed from here on, only compared.
    EXPECT_EQ(project->getNumChildren(), 0u);
    EXPECT_EQ(view->findNodeItem(g), nullptr);
}

class KeypadTest : public GraphEditFixture
{
protected:
    // a.out -> b.in and a.out -> c.in; b and c far away from a.
    void build()
    {
        a = work(station(project, kWork, QStringLiteral("a")));
        b = work(station(project, kWork, QStringLiteral("b")));
        c = work(station(project, kWork, QStringLiteral("c")));
        // The order matters: the channel to b becomes output 0 of a and the one to c output 1, and
        // a walk downstream starts with output 0.
        ASSERT_NE(project->createChannel(&a->out, &b->in), nullptr);
        ASSERT_NE(project->createChannel(&a->out, &c->in), nullptr);
        openFrame();
        if (cNodeItem* shown = view->findNodeItem(project))
            shown->setGeometry(QRectF(0, 0, 4000, 3000), false);
        // A fixed scene rectangle, far larger than the viewport, makes the scroll range
        // predictable: it starts at 0 and leaves room to bring b to the middle.
        view->setSceneRect(QRectF(0, 0, 4000, 3000));
        place(a, 100, 100);
        place(b, 2000, 1500);
        place(c, 3800, 2900);
        // Scrolls to the top-left corner, so both bars start at 0.
        view->centerOn(0, 0);
        view->findNodeItem(a)->setSelected(true);
    }
    // Collects nodes only; selected channels are passed over. Qt gives selected items in no
    // particular order, so compare the result only with lists of one node.
    QList<cDfpNode*> selectedNodes() const
    {
        QList<cDfpNode*> nodes;
        for (QGraphicsItem* item : view->scene()->selectedItems())
            if (auto* node = dynamic_cast<cNodeItem*>(item))
                nodes.append(node->getNode());
        return nodes;
    }
    QPoint scroll() const { return QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()); }
    // The scroll animation moves the bars from the event loop.
    void keypadAndScroll(int i_key)
    {
        // Read before the key goes out, as the movement is recognised by comparison with this
        // position.
        const QPoint before = scroll();
        key(i_key, Qt::KeypadModifier);
        // Waits up to two seconds for a movement and fails without one, so it suits only steps
        // that must scroll. Tests whose stations lie close together send the key directly.
        EXPECT_TRUE(QTest::qWaitFor([&] { return scroll() != before; }, 2000)) << "the view scrolled";
    }

    WorkStation* a = nullptr;
    WorkStation* b = nullptr;
    WorkStation* c = nullptr;
};

TEST_F(KeypadTest, KeypadSixSelectsTheNextStationDownstreamAndCentresIt)
{
    build();
    keypadAndScroll(Qt::Key_6);
    EXPECT_EQ(selectedNodes(), QList<cDfpNode*>{b});
    // b lies well inside the scene, so it can be brought right to the middle; one pixel is left
    // for rounding to whole view coordinates.
    const QPoint centre = view->mapFromScene(view->findNodeItem(b)->sceneBoundingRect().center());
    const QPoint middle = view->viewport()->rect().center();
    EXPECT_LE(std::abs(centre.x() - middle.x()), 1);
    EXPECT_LE(std::abs(centre.y() - middle.y()), 1);

    // Back upstream along the walked channel.
    keypadAndScroll(Qt::Key_4);
    EXPECT_EQ(selectedNodes(), QList<cDfpNode*>{a});
    // Centring a, which sits near (100, 100), would need bar values below 0, so both bars stop at
    // 0.
    EXPECT_EQ(scroll(), QPoint(0, 0));
}

TEST_F(KeypadTest, ScrollingStopsAtTheEndOfTheScrollRange)
{
    build();
    // c sits in the bottom-right corner: it cannot come to the middle.
    view->findNodeItem(a)->currentOutputChannel();
    // Steps from output 0, which leads to b, to output 1, so that the next keypad 6 walks to c.
    view->findNodeItem(a)->nextOutputChannel();
    keypadAndScroll(Qt::Key_6);
    EXPECT_EQ(selectedNodes(), QList<cDfpNode*>{c});
    // With a viewport 800 wide, centring x = 3800 would need a left edge of 3400, but the scene
    // ends at 4000 and the bar stops at 3200. The same holds for the height.
    EXPECT_EQ(scroll(), QPoint(view->horizontalScrollBar()->maximum(), view->verticalScrollBar()->maximum()));
}

TEST_F(KeypadTest, OtherDigitsAndKeysChangeNothing)
{
    struct Row
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    // The last row uses a key that does work elsewhere; it has no effect because a has only
    // outgoing channels.
    const Row rows[] = {
        {"keypad 5", Qt::Key_5, Qt::KeypadModifier},
        {"main keyboard 6", Qt::Key_6, Qt::NoModifier},
        {"keypad 6 with Ctrl", Qt::Key_6, Qt::KeypadModifier | Qt::ControlModifier},
        {"keypad 4 without input channels", Qt::Key_4, Qt::KeypadModifier},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        build();
        const QPoint before = scroll();
        key(row.key, row.modifiers);
        // Scrolling is animated from the event loop, so an unwanted movement needs a moment to
        // become visible before the position is compared.
        QTest::qWait(50);
        EXPECT_EQ(selectedNodes(), QList<cDfpNode*>{a});
        EXPECT_EQ(scroll(), before);
        // The next row builds the same three names again, so the frame and then the stations are
        // cleared away.
        frame.reset();
        project->removeChild(a);
        project->removeChild(b);
        project->removeChild(c);
    }
}

TEST_F(KeypadTest, StepKeysChangeTheCurrentChannelAndKeepTheSelection)
{
    build();
    cNodeItem* item = view->findNodeItem(a);
    // Fixes the starting point: a has a current output before the step keys are tried.
    ASSERT_NE(item->currentOutputChannel(), nullptr);
    // Keypad 3 goes on to the next output, index 0 to 1, and keypad 9 below goes back to 0.
    // Neither walks along the channel, so a stays selected.
    key(Qt::Key_3, Qt::KeypadModifier);
    EXPECT_EQ(item->outputChannelIndex(), 1);
    EXPECT_EQ(selectedNodes(), QList<cDfpNode*>{a});
    key(Qt::Key_9, Qt::KeypadModifier);
    EXPECT_EQ(item->outputChannelIndex(), 0);
    EXPECT_EQ(selectedNodes(), QList<cDfpNode*>{a});
}

TEST_F(KeypadTest, WalkDownAndBackUpAChainRetracesThePath)
{
    cStation* x = station(project, kWork, QStringLiteral("x"));
    cStation* y = station(project, kWork, QStringLiteral("y"));
    cStation* z = station(project, kWork, QStringLiteral("z"));
    cStation* side = station(project, kWork, QStringLiteral("side"));
    // side's channel comes first among z's inputs.
    ASSERT_NE(project->createChannel(&work(side)->out, &work(z)->in), nullptr);
    ASSERT_NE(project->createChannel(&work(x)->out, &work(y)->in), nullptr);
    ASSERT_NE(project->createChannel(&work(y)->out, &work(z)->in), nullptr);
    openFrame();
    place(x, 100, 100);
    place(y, 400, 100);
    place(z, 700, 100);
    place(side, 400, 400);
    view->findNodeItem(x)->setSelected(true);
    // Sent without waiting for a scroll, since the stations lie close together and the view may
    // have no reason to move.
    key(Qt::Key_6, Qt::KeypadModifier);
    EXPECT_EQ(selectedNodes(), QList<cDfpNode*>{y});
    key(Qt::Key_6, Qt::KeypadModifier);
    EXPECT_EQ(selectedNodes(), QList<cDfpNode*>{z});
    // z remembers that the walk came from y, not from side.
    key(Qt::Key_4, Qt::KeypadModifier);
    EXPECT_EQ(selectedNodes(), QList<cDfpNode*>{y});
    key(Qt::Key_4, Qt::KeypadModifier);
    EXPECT_EQ(selectedNodes(), QList<cDfpNode*>{x});
}

class ViewInputTest : public GraphEditFixture
{
protected:
    // The delta is the vertical wheel angle in eighths of a degree, so 120 is one notch of an
    // ordinary wheel and a negative value turns towards the user. The pixel delta stays empty, as
    // with a plain mouse.
    void wheel(const QPoint& i_pos, int i_delta, Qt::KeyboardModifiers i_modifiers)
    {
        QWidget* port = view->viewport();
        QWheelEvent event(QPointF(i_pos), QPointF(port->mapToGlobal(i_pos)), QPoint(), QPoint(0, i_delta),
                          Qt::NoButton, i_modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(port, &event);
    }
    // Plays a whole drag by hand in Qt's order: enter, move, drop. The data stays with the caller
    // and must live until this returns.
    void drop(const QPoint& i_pos, QMimeData* i_data)
    {
        QWidget* port = view->viewport();
        QDragEnterEvent enter(i_pos, Qt::CopyAction, i_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &enter);
        QDragMoveEvent move(i_pos, Qt::CopyAction, i_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
        // Holds for every kind of data passed in, even without a known station type; such data is
        // turned down only at the drop.
        EXPECT_TRUE(move.isAccepted());
        QDropEvent dropped(QPointF(i_pos), Qt::CopyAction, i_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &dropped);
    }
    // The caller owns the returned object. The format name and the Latin-1 type name match what a
    // Ctrl drag of a station carries.
    static QMimeData* stationDrag(const QString& i_type)
    {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("StationWidgetItem"), i_type.toLatin1());
        return data;
    }
};

TEST_F(ViewInputTest, CtrlWheelZoomsWithoutScrollingAndThePlainWheelScrolls)
{
    openFrame();
    if (cNodeItem* shown = view->findNodeItem(project))
        shown->setGeometry(QRectF(0, 0, 4000, 3000), false);
    view->setSceneRect(QRectF(0, 0, 4000, 3000));
    // Starts in the middle of the scene, leaving the bars room to move both ways; at an end of the
    // range a scroll could go unnoticed.
    view->centerOn(2000, 1500);
    const QPoint at = view->viewport()->rect().center();
    const int vertical = view->verticalScrollBar()->value();

    // One notch multiplies the zoom by the square root of two, and the notch back divides by it,
    // which returns to 1.0.
    wheel(at, 120, Qt::ControlModifier);
    EXPECT_NEAR(frame->getZoom(), std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(view->transform().m11(), std::sqrt(2.0), 1e-9);
    wheel(at, -120, Qt::ControlModifier);
    EXPECT_NEAR(frame->getZoom(), 1.0, 1e-9);
    // Zooming under the mouse in the middle of the view scrolls nothing.
    EXPECT_NEAR(view->verticalScrollBar()->value(), vertical, 2);

    wheel(at, -120, Qt::NoModifier);
    EXPECT_NEAR(frame->getZoom(), 1.0, 1e-9);
    // Turning the wheel towards the user moves the view down, so the bar's value grows.
    EXPECT_GT(view->verticalScrollBar()->value(), vertical);
}

TEST_F(ViewInputTest, StationDropAddsTheStationWhereItWasDropped)
{
    cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
    openFrame();
    expand(g);
    // g now covers x from 500 to 800 and y from 300 to 550. The drop at (790, 540) is only 10
    // units from both far edges, so the frame may have to grow to hold the new station.
    place(g, 500, 300, QSizeF(300, 250));

    struct Row
    {
        const char* name;
        QPointF at; // scene position
        cGraph* graph;
    };
    const Row rows[] = {
        {"free space of the shown graph", QPointF(120, 160), project},
        {"inside an open sub-graph", QPointF(640, 420), g},
        {"near the edge of an open sub-graph", QPointF(790, 540), g},
        {"beyond the shown graph's frame", QPointF(1900, 1400), project},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Counted for the receiving graph in each row, because earlier rows leave their stations
        // in place.
        const unsigned before = row.graph->getNumChildren();
        std::unique_ptr<QMimeData> data(stationDrag(kWork));
        drop(view->mapFromScene(row.at), data.get());
        ASSERT_EQ(row.graph->getNumChildren(), before + 1);
        // The new station is the last child; reading it this way relies on the count check above.
        cDfpNode* added = *(row.graph->childEnd() - 1);
        EXPECT_EQ(static_cast<cStation*>(added)->getTypename(), kWork);
        cNodeItem* item = view->findNodeItem(added);
        ASSERT_NE(item, nullptr);
        // The drop travels in whole view pixels, so the expected point is sent through the same
        // rounding before the two are compared.
        EXPECT_LE((item->scenePos() - view->mapToScene(view->mapFromScene(row.at))).manhattanLength(), 1.0);
        // The drop position serves for one station only and is back at the null point once that
        // station has been placed.
        EXPECT_EQ(view->insertionPoint(), QPointF());
        // Its graph's frame holds it, and every frame around that one.
        for (cGraph* graph = row.graph; graph; graph = graph == project ? nullptr : graph->getGraph()) {
            // For a drop into g this checks g's frame and then the project's; for a drop into the
            // project just its own, where the walk ends.
            cNodeItem* frameItem = view->findNodeItem(graph);
            ASSERT_NE(frameItem, nullptr);
            const QRectF frameRect = frameItem->mapRectToScene(frameItem->boundingRect());
            const QRectF itemRect = item->mapRectToScene(item->boundingRect());
            // Corners, not contains(): the recording engine gives stations no size.
            EXPECT_TRUE(frameRect.contains(itemRect.topLeft()) && frameRect.contains(itemRect.bottomRight()))
                << graph->getName().toStdString() << ": " << frameRect.x() << "," << frameRect.y() << " "
                << frameRect.width() << "x" << frameRect.height() << " does not hold " << itemRect.x() << ","
                << itemRect.y() << " " << itemRect.width() << "x" << itemRect.height();
        }
    }
}

TEST_F(ViewInputTest, DropsWithoutAKnownStationTypeAddNothing)
{
    openFrame();
    struct Row
    {
        const char* name;
        QMimeData* data;
    };
    // Holds a valid type name, but as plain text; without the station format it must not create
    // anything.
    auto* text = new QMimeData;
    text->setText(kWork);
    const Row rows[] = {
        {"no station data", text},
        {"unknown type", stationDrag(QStringLiteral("graphviewTest/none"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Takes over the raw pointer from the table, so each row's data is freed when its round
        // ends, after the drop has used it.
        std::unique_ptr<QMimeData> owned(row.data);
        drop(view->mapFromScene(QPointF(200, 200)), row.data);
        EXPECT_EQ(project->getNumChildren(), 0u);
        // The drop point does not linger for the next station made elsewhere.
        EXPECT_EQ(view->insertionPoint(), QPointF());
    }
}

TEST_F(ViewInputTest, RightClickOnFreeSpaceOpensTheGraphMenuAndItsStationLandsThere)
{
    openFrame();
    const QPointF at(300, 240);
    const QPoint pos = view->mapFromScene(at);
    // The watch is set up before the event is sent, since its callback picks the entry while the
    // menu is open.
    MenuWatch watch([](QMenu* menu) {
        // Every type the catalogue shows is offered; ours is among them.
        for (QMenu* sub : menu->findChildren<QMenu*>()) {
            for (QAction* entry : sub->actions()) {
                // Entries are matched by object name, which holds the type name, and not by the
                // text shown. The return after the first match keeps it to a single new station.
                if (entry->objectName() == kWork) {
                    entry->trigger();
                    return;
                }
            }
        }
    });
    // The context menu event is sent alone, without a mouse press, so nothing is selected or
    // dragged beforehand.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view->viewport(), &event);

    ASSERT_EQ(watch.opened(), 1);
    // These two entries belong to the menu of a sub-graph item; the graph being shown offers
    // neither.
    EXPECT_FALSE(watch.entries().contains(QStringLiteral("Remove")));
    EXPECT_FALSE(watch.entries().contains(QStringLiteral("Visualize Graph")));
    ASSERT_EQ(project->getNumChildren(), 1u);
    cNodeItem* item = view->findNodeItem(*project->childBegin());
    ASSERT_NE(item, nullptr);
    // The click point is rounded to a view pixel on its way in, so up to one scene unit of
    // difference is allowed.
    EXPECT_LE((item->scenePos() - at).manhattanLength(), 1.0);
}

} // namespace
