// Mouse editing in the graph view: a rubber line between two ports makes a
// channel, nodes dragged over a sub-graph move into it, nodes dragged out
// move to the shown graph.

#include "graphEditFixture.h"

#include "../../common/traceCapture.h"

#include "basecore/cTracer.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"

#include <QGraphicsLineItem>
#include <QSignalSpy>

using namespace graphedittest;

namespace {

class ViewMouseTest : public GraphEditFixture
{
protected:
    // Counts plain line items over the whole scene, children included. Other items may be lines as
    // well, so the number means something only when compared with one taken before.
    int lineItems() const
    {
        int lines = 0;
        for (QGraphicsItem* item : view->scene()->items())
            if (dynamic_cast<QGraphicsLineItem*>(item))
                ++lines;
        return lines;
    }
};

TEST_F(ViewMouseTest, RubberLineMakesAChannelFromTheOutputToTheInputWhicheverEndItStarts)
{
    enum End { AOut, AText, AIn, BIn, BOut, Empty };
    struct Row
    {
        const char* name;
        End from;
        End to;
        bool made; // channel a.out -> b.in
    };
    const Row rows[] = {
        {"output to input", AOut, BIn, true},
        {"input to output", BIn, AOut, true},
        {"two outputs", AOut, BOut, false},
        {"two inputs", AIn, BIn, false},
        {"output to empty space", AOut, Empty, false},
        {"input to empty space", BIn, Empty, false},
    };
    // Stations and frame are made anew in each round. The second row expects exactly one channel,
    // so the one made by the first row has to be gone by then, along with its stations.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* a = static_cast<graphviewtest::WorkStation*>(station(project, kWork, QStringLiteral("a")));
        auto* b = static_cast<graphviewtest::WorkStation*>(station(project, kWork, QStringLiteral("b")));
        openFrame();
        place(a, 50, 50);
        place(b, 450, 50);
        // Works out the position at the time of the call, in view pixels. Empty leaves the switch
        // and gets the scene point (300, 600), between the stations in x and far below their y of
        // 50.
        auto spot = [&](End i_end) {
            switch (i_end) {
            case AOut: return spotOf(portItem(&a->out));
            case AText: return spotOf(portItem(&a->text));
            case AIn: return spotOf(portItem(&a->in));
            case BIn: return spotOf(portItem(&b->in));
            case BOut: return spotOf(portItem(&b->out));
            case Empty: break;
            }
            return view->mapFromScene(QPointF(300, 600));
        };
        const int before = lineItems();
        // In these calls the first button is the one that caused the event and the second the set
        // still held, so a move has no causing button and a release no held one.
        mouse(QEvent::MouseButtonPress, spot(row.from), Qt::LeftButton, Qt::LeftButton);
        ASSERT_NE(view->newChannelLine(), nullptr);
        mouse(QEvent::MouseMove, spot(row.to), Qt::NoButton, Qt::LeftButton);
        // Both ends are compared in view pixels, because mapFromScene() rounds to whole ones and a
        // scene comparison could differ by a fraction. The line's own coordinates are taken as
        // scene coordinates, which needs a line item at the scene's origin.
        EXPECT_EQ(view->mapFromScene(view->newChannelLine()->line().p2()), spot(row.to));
        mouse(QEvent::MouseButtonRelease, spot(row.to), Qt::LeftButton, Qt::NoButton);

        EXPECT_EQ(view->newChannelLine(), nullptr);
        EXPECT_EQ(lineItems(), before);
        ASSERT_EQ(project->getNumChannel(), row.made ? 1u : 0u);
        if (row.made) {
            cChannel* made = *project->channelBegin();
            EXPECT_EQ(made->getOutport(), &a->out);
            EXPECT_EQ(made->getInport(), &b->in);
        }
        // The view goes before the nodes it shows, and the next round opens a fresh one.
        frame.reset();
        project->removeChild(a);
        project->removeChild(b);
    }
}

TEST_F(ViewMouseTest, PressReportsTheNodeUnderTheCursorOrTheShownGraph)
{
    cStation* a = station(project, kBare, QStringLiteral("a"));
    openFrame();
    place(a, 50, 50);
    QSignalSpy selected(view, &cDataFlowWidget::nodeSelectedSig);
    const QPoint spots[] = {centreOf(view->findNodeItem(a)), view->mapFromScene(QPointF(500, 500))};
    for (const QPoint& spot : spots) {
        mouse(QEvent::MouseButtonPress, spot, Qt::RightButton, Qt::RightButton);
        mouse(QEvent::MouseButtonRelease, spot, Qt::RightButton, Qt::NoButton);
    }
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(0).at(0).value<cDfpNode*>(), a);
    EXPECT_EQ(selected.at(1).at(0).value<cDfpNode*>(), project);
}

// Turns the debug tracer on for the length of a test, because moves are checked by the lines
// written to it as well as by the graphs, and puts its former state back afterwards.
class ReparentTest : public ViewMouseTest
{
protected:
    void SetUp() override
    {
        ViewMouseTest::SetUp();
        m_debugWasOn = cTracer::debug.getState().testFlag(cTracer::TracerStateEnabled);
        cTracer::debug.enableTracer(true);
    }
    void TearDown() override
    {
        cTracer::debug.enableTracer(m_debugWasOn);
        ViewMouseTest::TearDown();
    }
    // Press on the first node's item, move, release with the modifiers.
    void dragTo(cDfpNode* i_node, const QPoint& i_to, Qt::KeyboardModifiers i_releaseModifiers = Qt::NoModifier)
    {
        const QPoint from = titleOf(view->findNodeItem(i_node));
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // Dividing last makes the fourth step land exactly on i_to: for a way of (100, 40) the
        // moves lie at (25, 10), (50, 20), (75, 30) and (100, 40) from the start.
        for (int step = 1; step <= 4; ++step)
            mouse(QEvent::MouseMove, from + (i_to - from) * step / 4, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, i_to, Qt::LeftButton, Qt::NoButton, i_releaseModifiers);
    }
    // Builds the whole trace line, with both addresses in decimal. A node s1 at address 4096 moved
    // into g at 8192 gives "Reparenting s1(4096) to graph: g(8192)".
    static QString traceOf(cDfpNode* i_node, const QString& i_path, cGraph* i_target)
    {
        return QStringLiteral("Reparenting ") + i_path + '(' + QString::number(quintptr(i_node)) +
               QStringLiteral(") to graph: ") + i_target->getName() + '(' + QString::number(quintptr(i_target)) + ')';
    }

private:
    bool m_debugWasOn = false;
};

TEST_F(ReparentTest, TwoSelectedStationsReleasedOverAnUnselectedSubGraphMoveIntoIt)
{
    cStation* s1 = station(project, kBare, QStringLiteral("s1"));
    cStation* s2 = station(project, kBare, QStringLiteral("s2"));
    cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
    openFrame();
    place(s1, 50, 50);
    place(s2, 50, 200);
    place(g, 600, 300, QSizeF(250, 150));
    // The drag grips s1 alone; s2 has to come along because it is selected too. The target g stays
    // unselected.
    view->findNodeItem(s1)->setSelected(true);
    view->findNodeItem(s2)->setSelected(true);
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);

    dragTo(s1, centreOf(view->findNodeItem(g)));

    EXPECT_EQ(s1->getGraph(), g);
    EXPECT_EQ(s2->getGraph(), g);
    QStringList lines = trace.textsOf(cTracer::debug).filter(QStringLiteral("Reparenting"));
    // Sorted on both sides, since the order in which the two stations move is not part of the
    // test. Comparing whole lists also shows a station reported twice or not at all.
    lines.sort();
    QStringList expected{traceOf(s1, QStringLiteral("s1"), g), traceOf(s2, QStringLiteral("s2"), g)};
    expected.sort();
    EXPECT_EQ(lines, expected);
    // The moved stations have items of the sub-graph now.
    ASSERT_NE(view->findNodeItem(s1), nullptr);
    EXPECT_EQ(view->findNodeItem(s1)->parentItem(), view->findNodeItem(g));
}

TEST_F(ReparentTest, StationDraggedOutOfASubGraphMovesToTheShownGraph)
{
    struct Row
    {
        const char* name;
        QPointF releaseAt; // scene position
    };
    // g will cover x 400 to 800 and y 100 to 400. The first point lies left of it and below, the
    // second right of it and below.
    const Row rows[] = {
        {"onto the shown graph's free space", QPointF(150, 700)},
        {"beyond every graph item", QPointF(1400, 1000)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
        cStation* inner = station(g, kBare, QStringLiteral("inner"));
        openFrame();
        view->setSceneRect(QRectF(0, 0, 1600, 1200));
        expand(g);
        place(g, 400, 100, QSizeF(400, 300));
        place(inner, 40, 60);
        view->findNodeItem(inner)->setSelected(true);

        dragTo(inner, view->mapFromScene(row.releaseAt));

        EXPECT_EQ(inner->getGraph(), project);
        EXPECT_EQ(g->getNumChildren(), 0u);
        frame.reset();
        // inner is a child of the project by now, so it is taken from there and not from g.
        project->removeChild(inner);
        project->removeChild(g);
    }
}

TEST_F(ReparentTest, SubGraphReleasedOverItsOwnParentStaysWhereItIs)
{
    cGraph* outer = project->createGraph(nullptr, QStringLiteral("outer"));
    cGraph* inner = outer->createGraph(nullptr, QStringLiteral("inner"));
    openFrame();
    expand(outer);
    // outer covers x 300 to 900 and y 100 to 600, so the release point (600, 400) is inside it.
    place(outer, 300, 100, QSizeF(600, 500));
    place(inner, 40, 60, QSizeF(150, 100));
    view->findNodeItem(inner)->setSelected(true);
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);

    // Still over the parent's item after the move.
    dragTo(inner, view->mapFromScene(QPointF(600, 400)));

    EXPECT_EQ(inner->getGraph(), outer);
    // The graph alone would look the same after a move into the graph it was already in, so the
    // trace has to show that none took place.
    EXPECT_TRUE(trace.textsOf(cTracer::debug).filter(QStringLiteral("Reparenting")).isEmpty());
}

TEST_F(ReparentTest, ReleasingWithShiftOrCtrlMovesNothingBetweenGraphs)
{
    struct Row
    {
        const char* name;
        Qt::KeyboardModifiers modifiers;
    };
    const Row rows[] = {
        {"Shift", Qt::ShiftModifier},
        {"Ctrl", Qt::ControlModifier},
        {"Shift and Ctrl", Qt::ShiftModifier | Qt::ControlModifier},
    };
    // Positions and target are those of the test with two selected stations, where a release
    // without modifiers does move them.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cStation* s = station(project, kBare, QStringLiteral("s"));
        cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
        openFrame();
        place(s, 50, 50);
        place(g, 600, 300, QSizeF(250, 150));
        view->findNodeItem(s)->setSelected(true);

        dragTo(s, centreOf(view->findNodeItem(g)), row.modifiers);

        EXPECT_EQ(s->getGraph(), project);
        EXPECT_EQ(g->getNumChildren(), 0u);
        frame.reset();
        project->removeChild(s);
        project->removeChild(g);
    }
}

} // namespace
