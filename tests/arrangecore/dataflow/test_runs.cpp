// Layout runs and connections: deferred channels at full and partial
// layouts, the drawing moved to the origin, sub-graph port placement by
// connections, and the routes stored for connections.
#include "layoutTestSupport.h"
#include "portSearch.h"

#include <gtest/gtest.h>

using layouttest::Graph;

namespace {

TEST(DataflowRuns, DeferredChannelsAppearAtAFullLayoutNotAPartialOne)
{
    Graph graph;
    graph.station("a");
    const QByteArray key = graph.channel("a", 0, "b", 0);
    graph.station("b");
    graph.engine().layoutNodes("b;");
    EXPECT_TRUE(graph.engine().getEdge(key).isEmpty());
    graph.engine().layout();
    EXPECT_FALSE(graph.engine().getEdge(key).isEmpty());
}

TEST(DataflowRuns, BothRunsLeaveTheDrawingAtTheOrigin)
{
    const struct
    {
        const char* name;
        QByteArray nodes; // empty: full layout
        bool full;
    } rows[] = {
        {"full layout", "", true},
        {"partial layout of one node", "c;", false},
        {"partial layout of no node", "", false},
        {"partial layout of only empty entries", ";;", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Graph graph;
        graph.station("a");
        graph.subgraph("G");
        graph.station("b", "G");
        graph.station("c");
        graph.channel("a", 0, "G", 0);
        graph.channel("b", 0, "c", 0);
        graph.engine().layout();
        // Shift everything away from the origin, then run.
        for (const QByteArray& key : {QByteArray("a"), QByteArray("G"), QByteArray("b"), QByteArray("c")}) {
            const QRectF r = graph.rect(key);
            graph.engine().setNodePos(key, r.topLeft() + QPointF(300, 200));
        }
        if (row.full)
            graph.engine().layout();
        else
            graph.engine().layoutNodes(row.nodes);
        EXPECT_EQ(layouttest::drawingMinimum(graph), QPointF(0, 0));
    }
}

TEST(PortSearchValue, TakesTheFirstShiftTenFromEveryOtherPort)
{
    const struct
    {
        const char* name;
        double candidate;
        std::vector<double> others;
        double expected;
    } rows[] = {
        {"free", 50, {}, 50},
        {"free among far ports", 50, {20, 80}, 50},
        {"one port in the way", 50, {45}, 55},
        // 55 passes 45 but not 52; 42 would pass 52 but not 45.
        {"two ports in the way", 50, {45, 52}, 62},
        {"on top of a port: up first", 50, {50}, 60},
        {"room below only", 50, {55, 65}, 45},
        {"exactly ten away is far enough", 50, {40, 60}, 50},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(arrange::searchPortOffset(row.candidate, row.others), row.expected);
    }
}

// The sub-graph G (400 x 300 at 0, 0, centre y 150) has the input ports
// a, b, c, spread at -115, -95, -75 from its centre. Each inner station
// (100 x 100, port i0 at -15) is placed so that its port lies at the wanted
// candidate below G's centre.
class PortSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w().addGraph("G", "", 400, 300);
        w().setPorts("G", "a;b;c;|");
    }
    YFilesDataflowWrapperUnmanaged& w() { return m_graph.engine(); }

    QByteArray connect(const QByteArray& i_port, const QByteArray& i_station, double i_candidate)
    {
        w().addStation(i_station, "G", 100, 100);
        w().setPorts(i_station, "i0;|");
        w().setNodePos(i_station, QPointF(100, 150 + i_candidate + 15 - 50));
        const QByteArray key = "G." + i_port + ";" + i_station + ".i0";
        w().addConnection(key, true);
        w().updateConnection(key, true, true, true);
        return key;
    }
    double offset(const QByteArray& i_port)
    {
        QMap<QByteArray, double> outputs, inputs;
        w().getPortOffsets("G", outputs, inputs);
        return inputs.value(i_port) - 150;
    }

    Graph m_graph;
};

TEST_F(PortSearch, TakesTheNearestPlaceTenFromEveryOtherPort)
{
    connect("a", "s1", 45);
    EXPECT_EQ(offset("a"), 45);
    connect("b", "s2", 50);
    EXPECT_EQ(offset("b"), 55); // 50 lies within 10 of 45
    // 45 and 55 are both in the way: +15 comes before -15. A single pass over
    // the table would stop at 45 again, on top of port a.
    connect("c", "s3", 50);
    EXPECT_EQ(offset("c"), 65);
}

TEST_F(PortSearch, ThePortsOwnOldPlaceIsNoObstacle)
{
    const QByteArray key = connect("a", "s1", 45);
    w().setNodePos("s1", QPointF(100, 150 + 48 + 15 - 50));
    w().updateConnection(key, true, true, true);
    EXPECT_EQ(offset("a"), 48);
}

TEST_F(PortSearch, WithoutResetThePortKeepsItsPlace)
{
    const QByteArray key = connect("a", "s1", 45);
    w().setNodePos("s1", QPointF(100, 150 + 80 + 15 - 50));
    w().updateConnection(key, true, false, true);
    EXPECT_EQ(offset("a"), 45);
}

// An in-connection runs from 8 inside the sub-graph's left side at its
// port's height to 6 before the station's left side at the station's port;
// an out-connection from 6 beyond the station's right side to 8 inside the
// sub-graph's right side.
TEST(DataflowConnections, EndPointsLieEightInsideTheSubGraphAndSixBeforeTheStation)
{
    Graph graph;
    graph.station("src", {}, 0, 1);
    graph.subgraph("G", {}, 1, 1);
    graph.station("s", "G");
    graph.station("dst", {}, 1, 0);
    graph.channel("src", 0, "G", 0);
    graph.channel("G", 0, "dst", 0);
    const QByteArray in = "G.i0;s.i0";
    const QByteArray out = "s.o0;G.o0";
    graph.engine().addConnection(in, true);
    graph.engine().addConnection(out, false);
    for (const QByteArray mode : {"Orthogonal", "Octilinear", "Polyline"}) {
        SCOPED_TRACE(mode.constData());
        graph.engine().setMode(mode);
        graph.engine().layout();
        const QRectF g = graph.rect("G");
        const QRectF s = graph.rect("s");

        const QPolygonF inRoute = graph.engine().getConnectionPath(in, true);
        ASSERT_GE(inRoute.size(), 2);
        EXPECT_EQ(inRoute.first(), QPointF(g.left() + 8, graph.portY("G", "i0", false)));
        EXPECT_EQ(inRoute.last(), QPointF(s.left() - 6, graph.portY("s", "i0", false)));

        const QPolygonF outRoute = graph.engine().getConnectionPath(out, false);
        ASSERT_GE(outRoute.size(), 2);
        EXPECT_EQ(outRoute.first(), QPointF(s.right() + 6, graph.portY("s", "o0", true)));
        EXPECT_EQ(outRoute.last(), QPointF(g.right() - 8, graph.portY("G", "o0", true)));

        // The channels at the border meet the same port heights.
        EXPECT_EQ(graph.engine().getEdge("src.o0;G.i0").last(), QPointF(g.left() - 6, inRoute.first().y()));
        EXPECT_EQ(graph.engine().getEdge("G.o0;dst.i0").first(), QPointF(g.right() + 6, outRoute.last().y()));
    }
}

TEST(DataflowConnections, TwoConnectionsOfOnePortShareItsPosition)
{
    Graph graph;
    graph.subgraph("G", {}, 1, 0);
    graph.station("s1", "G");
    graph.station("s2", "G");
    const QByteArray first = "G.i0;s1.i0";
    const QByteArray second = "G.i0;s2.i0";
    graph.engine().addConnection(first, true);
    graph.engine().addConnection(second, true);
    graph.engine().layout();
    const QPolygonF a = graph.engine().getConnectionPath(first, true);
    const QPolygonF b = graph.engine().getConnectionPath(second, true);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_EQ(a.first(), b.first());
    EXPECT_EQ(a.first().y(), graph.portY("G", "i0", false));
    EXPECT_NE(a.last(), b.last());
}

TEST(DataflowConnections, UnplacedAndOutOnlyPaths)
{
    Graph graph;
    graph.subgraph("G", {}, 1, 1);
    graph.station("s", "G");
    const QByteArray in = "G.i0;s.i0";
    const QByteArray out = "s.o0;G.o0";
    graph.engine().addConnection(in, true);
    EXPECT_TRUE(graph.engine().getConnectionPath(in, true).isEmpty()) << "never placed";

    graph.engine().addConnection(out, false);
    graph.engine().updateConnection(out, false, true, true);
    const QPolygonF route = graph.engine().getConnectionPath(out, false);
    ASSERT_FALSE(route.isEmpty());
    // Asked as an in-connection, a key that is only an out-connection gives
    // the out-connection's route.
    EXPECT_EQ(graph.engine().getConnectionPath(out, true), route);
    EXPECT_TRUE(graph.engine().getConnectionPath(in, true).isEmpty());

    graph.engine().removeConnection(out);
    EXPECT_TRUE(graph.engine().getConnectionPath(out, false).isEmpty());
    graph.engine().removeConnection(out); // already gone: nothing happens
    graph.engine().layout();
    EXPECT_TRUE(graph.engine().getConnectionPath(out, false).isEmpty());
}

// A connection inside a collapsed sub-graph keeps its route until the
// sub-graph opens again.
TEST(DataflowConnections, HiddenConnectionsKeepTheirRoutes)
{
    Graph graph;
    graph.subgraph("G", {}, 1, 0);
    graph.station("s", "G");
    const QByteArray in = "G.i0;s.i0";
    graph.engine().addConnection(in, true);
    graph.engine().layout();
    const QPolygonF before = graph.engine().getConnectionPath(in, true);
    ASSERT_FALSE(before.isEmpty());
    graph.collapse("G");
    graph.station("t");
    graph.engine().layout();
    EXPECT_EQ(graph.engine().getConnectionPath(in, true), before);
    graph.collapse("G", false);
    graph.engine().layout();
    const QPolygonF after = graph.engine().getConnectionPath(in, true);
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(after.last(), QPointF(graph.rect("s").left() - 6, graph.portY("s", "i0", false)));
}

// Ports without a connection keep a place below the connected ones, and a
// collapsed sub-graph spreads its ports again in the order the view gave.
TEST(DataflowConnections, EveryPortOfASubGraphKeepsAnOffset)
{
    Graph graph;
    YFilesDataflowWrapperUnmanaged& w = graph.engine();
    w.addGraph("G", "", 120, 80);
    w.setPorts("G", "p;q;r;|");
    w.setCollapsed("G", false);
    graph.station("s", "G");
    w.addConnection("G.q;s.i0", true);
    w.layout();
    QMap<QByteArray, double> outputs, inputs;
    w.getPortOffsets("G", outputs, inputs);
    ASSERT_EQ(inputs.size(), 3);
    EXPECT_GE(inputs["p"], inputs["q"] + 20);
    EXPECT_EQ(inputs["r"], inputs["p"] + 20);

    w.setCollapsed("G", true);
    w.layout();
    inputs.clear();
    w.getPortOffsets("G", outputs, inputs);
    EXPECT_EQ(inputs, (QMap<QByteArray, double>{{"p", 35.0}, {"q", 55.0}, {"r", 75.0}}));
}

} // namespace
