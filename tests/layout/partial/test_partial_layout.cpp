// Placing a few nodes into a drawing that otherwise stays as it is.

#include "layout/cLayeredLayout.h"
#include "layout/cPartialLayout.h"

#include "../fixtures/layoutChecks.h"
#include "../fixtures/layoutFixtures.h"

#include <gtest/gtest.h>

#include <map>

using namespace layoutfixtures;
using namespace layoutchecks;

namespace {

// Checks the partial layout, which places the listed nodes and leaves the rest of the drawing
// alone. The tests build a graph, position it by hand or with the layered layout, take a snapshot
// of the rectangles where nothing else may move, run the partial layout and compare. A group that
// holds a listed node is the exception to standing still, because it may have to grow.
std::map<int, QRectF> rects(const cLayoutGraph& g)
{
    std::map<int, QRectF> m;
    for (int n : g.nodes())
        m[n] = g.rect(n);
    return m;
}

// Nodes other than `n` and those related to it that come closer to it than
// the clearance.
QStringList tooClose(const cLayoutGraph& g, int n, double clearance)
{
    QStringList out;
    // Grows the box by just under the clearance, so a node at exactly that distance passes. With
    // clearance 20 and a right border at 100, the grown box ends at 119.999999 and does not reach
    // a neighbour at 120.
    const QRectF r = g.rect(n).adjusted(-clearance + 1e-6, -clearance + 1e-6, clearance - 1e-6, clearance - 1e-6);
    for (int o : g.nodes()) {
        // Hidden nodes take no room, and a group around the node overlaps it by nature.
        if (o == n || g.isHidden(o) || related(g, o, n))
            continue;
        if (r.intersects(g.rect(o)))
            out << QString::number(o);
    }
    return out;
}

TEST(PartialLayout, movesOnlyTheListedNodesAndPlacesThemClearOfEveryOther)
{
    const struct
    {
        const char* name;
        size_t count;
    } rows[] = {{"one node", 1}, {"ten nodes", 10}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        cFixture f;
        generated(f, 200);
        cLayoutGraph& g = f.graph;
        cLayeredLayout().run(g);
        std::vector<int> marked;
        for (size_t i = 0; i < row.count; ++i) {
            // For ten nodes the indexes run 5, 22, 39 and so on up to 158, so the fixture needs at
            // least 159 stations. The nodes they are dropped on have the indexes 4 to 157 in the
            // same steps and are never listed themselves.
            const int n = f.stations[5 + i * 17];
            marked.push_back(n);
            // Dropped onto another node, as a newly inserted station is.
            g.setPos(n, g.pos(f.stations[4 + i * 17]));
        }
        // Taken after the nodes were dropped and before the partial layout, so that only its own
        // changes count.
        const std::map<int, QRectF> before = rects(g);
        cPartialLayout().run(g, marked);
        for (int n : g.nodes()) {
            const bool listed = std::find(marked.begin(), marked.end(), n) != marked.end();
            // A group around a listed node may change its size, so it is left out of the
            // comparison, like the listed nodes.
            bool holdsListed = false;
            for (int m : marked)
                holdsListed = holdsListed || g.isAncestor(n, m);
            if (!listed && !holdsListed) {
                EXPECT_EQ(g.rect(n), before.at(n)) << n;
            }
        }
        for (int n : marked) {
            SCOPED_TRACE(n);
            EXPECT_EQ(tooClose(g, n, 20).join(' '), QString());
        }
        // Looks at the whole graph, so the routes that were kept have to fit the axis-parallel
        // style as well as the new ones.
        EXPECT_EQ(badSegments(g, EAngles::Axis).join(' '), QString());
        EXPECT_EQ(outsideInsets(g).join(' '), QString());
    }
}

TEST(PartialLayout, nodeWithOneInputLandsRightOfItsSourceAtThePortHeight)
{
    cFixture f;
    const int a = addStation(f, 0, 1);
    const int b = addStation(f, 1, 0);
    cLayoutGraph& g = f.graph;
    g.setPos(a, QPointF(100, 100));
    // Starts up and to the left of its source, so the node has to be moved for the checks to hold.
    g.setPos(b, QPointF(0, 0));
    const int e = connect(f, a, 0, b, 0);
    cPartialLayout().run(g, {b});
    EXPECT_GE(g.rect(b).left(), g.rect(a).right());
    // Nothing in the way: the ports line up and the route is straight.
    EXPECT_DOUBLE_EQ(g.sourcePointAbs(e).y(), g.targetPointAbs(e).y());
    // Two points are the two ports alone, with no bend between them.
    EXPECT_EQ(g.path(e).size(), 2);
}

TEST(PartialLayout, heightIsTheMedianOfTheNeighboursPortHeights)
{
    cFixture f;
    cLayoutGraph& g = f.graph;
    const int s1 = addStation(f, 0, 1), s2 = addStation(f, 0, 1), s3 = addStation(f, 0, 1);
    const int t = addStation(f, 3, 0);
    // The sources are spaced unevenly on purpose: the mean of 0, 300 and 900 is 400, while the
    // median is 300, so averaging the heights would fail the test.
    g.setPos(s1, QPointF(0, 0));
    g.setPos(s2, QPointF(0, 300));
    g.setPos(s3, QPointF(0, 900));
    // Far below all three sources, so that the node cannot already be at the right height.
    g.setPos(t, QPointF(0, 2000));
    connect(f, s1, 0, t, 0);
    const int e2 = connect(f, s2, 0, t, 1);
    connect(f, s3, 0, t, 2);
    cPartialLayout().run(g, {t});
    // The middle of the three wanted tops: the second input level with s2.
    EXPECT_DOUBLE_EQ(g.targetPointAbs(e2).y(), g.sourcePointAbs(e2).y());
}

TEST(PartialLayout, placedNodeStaysInItsGroupWhichGrowsAndOutOfOtherGroups)
{
    cFixture f;
    cLayoutGraph& g = f.graph;
    const int src = addStation(f, 0, 1);
    const int own = addGroup(f);
    const int other = addGroup(f);
    const int member = addStation(f, 1, 0, own);
    g.setPos(src, QPointF(0, 100));
    // The member's own group lies up and to the left of the source, so the group has to grow for
    // the member to land right of the source and still be inside.
    g.setPos(own, QPointF(-400, -400));
    g.setSize(own, QSizeF(150, 120));
    // The other group covers the place the member would take.
    g.setPos(other, QPointF(120, 40));
    // Covers x 120 to 420 and y 40 to 240, which includes the height of the source at y 100.
    g.setSize(other, QSizeF(300, 200));
    g.setPos(member, QPointF(-350, -350));
    connect(f, src, 0, member, 0);
    cPartialLayout().run(g, {member});
    const QRectF m = g.rect(member);
    const cLayoutInsets in = g.insets(own);
    // Shrinks the group by its inset on each side; the member has to fit into what is left, not
    // merely within the border.
    EXPECT_TRUE(g.rect(own).adjusted(in.left, in.top, -in.right, -in.bottom).contains(m));
    // The other group is grown by 20 on each side, so touching that margin counts as too close.
    EXPECT_FALSE(g.rect(other).adjusted(-20, -20, 20, 20).intersects(m));
    EXPECT_GE(m.left(), g.rect(src).right());
}

TEST(PartialLayout, emptyListChangesNothing)
{
    cFixture f;
    diamond(f);
    cLayeredLayout().run(f.graph);
    const std::map<int, QRectF> before = rects(f.graph);
    // Rectangles say nothing about routes, so the bends are recorded separately.
    std::map<int, QVector<QPointF>> bends;
    for (int e : f.graph.edges())
        bends[e] = f.graph.bends(e);
    cPartialLayout().run(f.graph, {});
    EXPECT_EQ(rects(f.graph), before);
    for (int e : f.graph.edges())
        EXPECT_EQ(f.graph.bends(e), bends[e]);
}

TEST(PartialLayout, hiddenAndUnknownNodesAreSkipped)
{
    cFixture f;
    chain(f);
    cLayoutGraph& g = f.graph;
    cLayeredLayout().run(g);
    cLayoutHider(g).hide(f.stations[2]);
    // Taken after hiding, so a change that hiding itself might cause is not blamed on the partial
    // layout.
    const std::map<int, QRectF> before = rects(g);
    // One id is a real node that is hidden, the other is meant to be no node of the graph; neither
    // may move anything.
    cPartialLayout().run(g, {f.stations[2], 999});
    EXPECT_EQ(rects(g), before);
}

} // namespace
