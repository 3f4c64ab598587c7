// Routing single edges with every node fixed.

#include "layout/cEdgeRouter.h"
#include "layout/cLayeredLayout.h"

#include "../fixtures/layoutChecks.h"
#include "../fixtures/layoutFixtures.h"

#include <gtest/gtest.h>

using namespace layoutfixtures;
using namespace layoutchecks;

namespace {

// Routes single edges through hand-placed scenes and checks that each route leaves to the right,
// enters from the left, misses the obstacles and fits the angles of its style. A scene builder
// fills the fixture and stores the edge to route; the table-driven test combines each builder with
// each style. The remaining tests cover the crossing check itself, a laid-out graph, routes and
// nodes that must stay as they are, a router used again after nodes moved, and a target hemmed in
// by boxes.
struct cScene
{
    cFixture f;
    int edge = -1;
};

// Source and target with a wall between them.
void wall(cScene& s)
{
    const int a = addStation(s.f, 0, 1);
    const int b = addStation(s.f, 1, 0);
    const int w = addStation(s.f, 0, 0);
    // Both stations start at y 100 and the wall covers x 200 to 260 and y 0 to 300, so the
    // straight line meets it and the route has to pass above or below.
    s.f.graph.setPos(a, QPointF(0, 100));
    s.f.graph.setPos(b, QPointF(400, 100));
    s.f.graph.setSize(w, QSizeF(60, 300));
    s.f.graph.setPos(w, QPointF(200, 0));
    s.edge = connect(s.f, a, 0, b, 0);
}

// The target lies left of the source, with a node between them.
void backwards(cScene& s)
{
    const int a = addStation(s.f, 0, 1);
    const int b = addStation(s.f, 1, 0);
    const int w = addStation(s.f, 0, 0);
    s.f.graph.setPos(a, QPointF(400, 100));
    s.f.graph.setPos(b, QPointF(0, 100));
    // Sits between the two stations at almost their height, so the way back cannot simply run
    // straight through the middle.
    s.f.graph.setPos(w, QPointF(200, 90));
    s.edge = connect(s.f, a, 0, b, 0);
}

// The source sits inside a group, which is no obstacle to its own edge; a
// second group lies in the way.
void fromInsideAGroup(cScene& s)
{
    const int grp = addGroup(s.f);
    s.f.graph.setPos(grp, QPointF(0, 0));
    s.f.graph.setSize(grp, QSizeF(200, 200));
    const int a = addStation(s.f, 0, 1, grp);
    s.f.graph.setPos(a, QPointF(50, 60));
    const int other = addGroup(s.f);
    // Covers x 300 to 450 and y 40 to 200, across the direct way from the source at y 60 to the
    // target at y 60. The route must cross the border of the first group but go round this one.
    s.f.graph.setPos(other, QPointF(300, 40));
    s.f.graph.setSize(other, QSizeF(150, 160));
    const int b = addStation(s.f, 1, 0);
    s.f.graph.setPos(b, QPointF(600, 60));
    s.edge = connect(s.f, a, 0, b, 0);
}

// Markers that are no obstacles stay in the straight way.
void throughAMarker(cScene& s)
{
    const int a = addStation(s.f, 0, 1);
    const int b = addStation(s.f, 1, 0);
    const int m = s.f.graph.addNode(QSizeF(40, 40));
    // Must be switched off as an obstacle, since the marker covers x 150 to 190 and y 10 to 50,
    // between two stations at the same height.
    s.f.graph.setObstacle(m, false);
    s.f.graph.setPos(a, QPointF(0, 0));
    s.f.graph.setPos(b, QPointF(300, 0));
    s.f.graph.setPos(m, QPointF(150, 10));
    s.edge = connect(s.f, a, 0, b, 0);
}

struct cRouteRow
{
    const char* name;
    void (*build)(cScene&);
    bool straight; // nothing in the way
};

const cRouteRow kScenes[] = {
    {"wall", wall, false},
    {"backwards", backwards, false},
    {"fromInsideAGroup", fromInsideAGroup, false},
    {"throughAMarker", throughAMarker, true},
};

const struct
{
    const char* name;
    ERoutingStyle style;
} kStyles[] = {{"orthogonal", ERoutingStyle::Orthogonal},
               {"octilinear", ERoutingStyle::Octilinear},
               {"polyline", ERoutingStyle::Polyline}};

// The crossing check the routing tests rely on, against known answers.
TEST(EdgeRouter, crossingCheckSeesSegmentsThroughANodeButNotAlongOrOutsideIt)
{
    // Spans x 100 to 180 and y 100 to 140. The diagonal through the corner passes (100, 135) and
    // (105, 140), cutting off a piece of the inside; the one past the corner reaches x 100 only at
    // y 151, below the box.
    const QRectF node(100, 100, 80, 40);
    const struct
    {
        const char* name;
        QPointF a, b;
        bool crosses;
    } rows[] = {
        {"straight through", {50, 120}, {250, 120}, true},
        {"ends inside", {50, 120}, {140, 120}, true},
        {"down through", {140, 50}, {140, 200}, true},
        {"diagonal through a corner", {90, 125}, {110, 145}, true},
        {"along the top border", {50, 100}, {250, 100}, false},
        {"ends on the left border", {50, 120}, {100, 120}, false},
        {"passes above", {50, 90}, {250, 90}, false},
        {"diagonal past a corner", {90, 141}, {101, 152}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(segmentCrosses(row.a, row.b, node), row.crosses);
        // The same segment with its ends swapped has to give the same answer.
        EXPECT_EQ(segmentCrosses(row.b, row.a, node), row.crosses);
    }
}

TEST(EdgeRouter, routesAroundObstaclesInEveryStyleFromPortToPort)
{
    for (const auto& style : kStyles)
        for (const cRouteRow& row : kScenes) {
            SCOPED_TRACE(std::string(row.name) + " " + style.name);
            // Built anew for each style, so no route from an earlier style is left in the graph.
            cScene s;
            row.build(s);
            cLayoutGraph& g = s.f.graph;
            cEdgeRouterOptions o;
            o.routing = style.style;
            cEdgeRouter router(o);
            router.routeEdge(g, s.edge);
            const QPolygonF p = g.path(s.edge);
            // Stops here if there is no path, because the checks below index its first and last
            // two points.
            ASSERT_GE(p.size(), 2);
            EXPECT_EQ(crossedNodes(g, s.edge).join(' '), QString());
            // Leaves to the right and enters from the left.
            EXPECT_GT(p[1].x(), p[0].x());
            EXPECT_GT(p[p.size() - 1].x(), p[p.size() - 2].x());
            if (style.style == ERoutingStyle::Orthogonal) {
                EXPECT_EQ(badSegments(g, EAngles::Axis).join(' '), QString());
            }
            if (style.style == ERoutingStyle::Octilinear) {
                EXPECT_EQ(badSegments(g, EAngles::Octilinear).join(' '), QString());
            }
            if (row.straight) {
                // A straight route has only its two ports; a bend would mean that the marker was
                // avoided after all.
                EXPECT_EQ(p.size(), 2);
            } else {
                EXPECT_GT(p.size(), 2);
            }
        }
}

TEST(EdgeRouter, orthogonalRoutesOfALaidOutGraphCrossNoNodeButTheirEnds)
{
    cFixture f;
    generated(f, 200);
    cLayoutGraph& g = f.graph;
    cLayeredLayout().run(g);
    cEdgeRouter router;
    std::vector<int> some;
    // Takes every seventh channel: 0, 7, 14 and so on.
    for (size_t i = 0; i < f.channels.size(); i += 7)
        some.push_back(f.channels[i]);
    for (int e : some)
        router.routeEdge(g, e);
    // Checks in a second loop, after all routes are set, so a route disturbed by a later call
    // would be noticed.
    for (int e : some) {
        SCOPED_TRACE(e);
        EXPECT_EQ(crossedNodes(g, e).join(' '), QString());
    }
    // Covers the whole graph: the routes left over from the layered layout have to be
    // axis-parallel too.
    EXPECT_EQ(badSegments(g, EAngles::Axis).join(' '), QString());
}

TEST(EdgeRouter, changesOnlyTheRoutesItIsGivenAndNoNode)
{
    cScene s;
    wall(s);
    cLayoutGraph& g = s.f.graph;
    const int a = g.source(s.edge);
    // Shares the source port with the routed edge, which makes it the likeliest edge to be changed
    // along with it.
    const int other = connect(s.f, a, 0, g.nodes().back(), 0);
    // Arbitrary points that no router would pick, so any rerouting of this edge would show.
    g.setBends(other, {QPointF(1, 2), QPointF(3, 4)});
    std::vector<QRectF> before;
    for (int n : g.nodes())
        before.push_back(g.rect(n));
    cEdgeRouter().routeEdge(g, s.edge);
    EXPECT_EQ(g.bends(other), (QVector<QPointF>{QPointF(1, 2), QPointF(3, 4)}));
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(g.rect(g.nodes()[i]), before[i]);
}

TEST(EdgeRouter, keptIndexFollowsNodesThatMoveBetweenCalls)
{
    cScene s;
    throughAMarker(s);
    cLayoutGraph& g = s.f.graph;
    // One router serves all three calls. Whatever it keeps from one call to the next has to follow
    // the nodes added and moved in between.
    cEdgeRouter router;
    router.routeEdge(g, s.edge);
    EXPECT_EQ(g.path(s.edge).size(), 2);
    // A new obstacle right on the straight route.
    const int block = g.addNode(QSizeF(40, 200));
    // Covers x 180 to 220 and y -60 to 140, right across the line between the two stations at y 0.
    g.setPos(block, QPointF(180, -60));
    router.routeEdge(g, s.edge);
    EXPECT_GT(g.path(s.edge).size(), 2);
    EXPECT_EQ(crossedNodes(g, s.edge).join(' '), QString());
    // Moved away again: straight once more.
    g.setPos(block, QPointF(180, 400));
    // The block now starts at y 400, far below the line, so a detour here would mean that the
    // router still sees it at its old place.
    router.routeEdge(g, s.edge);
    EXPECT_EQ(g.path(s.edge).size(), 2);
}

TEST(EdgeRouter, enclosedTargetStillGetsARouteThatLeavesAndEntersOnTheRightSides)
{
    cFixture f;
    const int a = addStation(f, 0, 1);
    const int b = addStation(f, 1, 0);
    cLayoutGraph& g = f.graph;
    g.setPos(a, QPointF(0, 0));
    g.setPos(b, QPointF(400, 0));
    // A ring of boxes tight around the target's port.
    const QRectF ring[] = {{330, -40, 20, 140}, {330, -60, 160, 20}, {330, 100, 160, 20}};
    // The boxes close off the left side at x 330 to 350, the top at y -60 to -40 and the bottom at
    // y 100 to 120, so the direct way to the target's port on the left is shut.
    for (const QRectF& r : ring) {
        const int n = g.addNode(r.size());
        g.setPos(n, r.topLeft());
    }
    const int e = connect(f, a, 0, b, 0);
    cEdgeRouter().routeEdge(g, e);
    const QPolygonF p = g.path(e);
    ASSERT_GE(p.size(), 2);
    // A route that crosses the ring is accepted here. What must hold in any case is that it joins
    // the two ports, leaves to the right and enters from the left.
    EXPECT_EQ(p.first(), g.sourcePointAbs(e));
    EXPECT_EQ(p.last(), g.targetPointAbs(e));
    EXPECT_GT(p[1].x(), p[0].x());
    EXPECT_GT(p[p.size() - 1].x(), p[p.size() - 2].x());
}

} // namespace
