// The engine's graph model: nodes, ports, channels that wait for their ends,
// collapse and expansion, removal, replacement and renaming.
#include "layoutTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using layouttest::Graph;

namespace {

// After a full layout every visible node lies at x, y >= 0. A node moved far
// away before it that is still there was hidden: hidden nodes take no part
// in a layout and keep their geometry.
const QPointF kParked(-1000, -1000);

// Has to run after the steps and before the layout, so that a node's final position tells what
// that layout did with it and not where the steps left it.
void parkAll(Graph& io_graph, const std::vector<QByteArray>& i_keys)
{
    for (const QByteArray& key : i_keys)
        io_graph.engine().setNodePos(key, kParked);
}

// One row of the table. The steps build the graph and may check things on the way; the four lists
// say what must hold after one full layout. A node or channel named in no list is not checked.
struct ModelCase
{
    const char* name;
    std::function<void(Graph&)> steps;
    std::vector<QByteArray> visible;
    std::vector<QByteArray> hidden;
    std::vector<QByteArray> edges;   // channels that are edges after a full layout
    std::vector<QByteArray> noEdges; // channels that are not
};

// The braces after each lambda fill visible, hidden, edges and noEdges in that order, so an empty
// pair of braces means nothing to check for that list.
const std::vector<ModelCase> kModelCases = {
    {"channel added before its target waits for the next full layout",
     [](Graph& g) {
         g.station("a");
         g.channel("a", 0, "b", 0);
         // Neither b nor its port exists yet, so there is no edge, and an empty polygon is how
         // getEdge reports that.
         EXPECT_TRUE(g.engine().getEdge("a.o0;b.i0").isEmpty());
         g.station("b");
     },
     {"a", "b"}, {}, {"a.o0;b.i0"}, {}},
    {"two deferred channels are both made by one layout",
     [](Graph& g) {
         g.station("a", {}, 1, 2);
         g.channel("a", 0, "b", 0);
         g.channel("a", 1, "c", 0);
         // The targets arrive in the opposite order to the channels that wait for them, so making
         // the edges must not depend on the two orders matching.
         g.station("c");
         g.station("b");
     },
     {"a", "b", "c"}, {}, {"a.o0;b.i0", "a.o1;c.i0"}, {}},
    {"a channel whose ports are not set yet waits for them",
     [](Graph& g) {
         g.station("a");
         // Calls the engine directly, so that b exists for a while without port i0 and the channel
         // finds a node but no port to end at.
         g.engine().addStation("b", "", 100, 60);
         g.engine().addChannel("a.o0;b.i0");
         EXPECT_TRUE(g.engine().getEdge("a.o0;b.i0").isEmpty());
         // Inputs stand before the bar and outputs after it, each name closed by a semicolon. This
         // gives b the input i0 and no output.
         g.engine().setPorts("b", "i0;|");
     },
     {"a", "b"}, {}, {"a.o0;b.i0"}, {}},
    {"a channel added twice is one edge: one removal takes it",
     [](Graph& g) {
         g.station("a");
         g.station("b");
         g.channel("a", 0, "b", 0);
         g.channel("a", 0, "b", 0);
         // If the second call had made a second edge, this single removal would leave one behind
         // and the noEdges check would fail.
         g.engine().removeChannel("a.o0;b.i0");
     },
     {"a", "b"}, {}, {}, {"a.o0;b.i0"}},
    {"a channel removed while it waits is never made",
     [](Graph& g) {
         g.station("a");
         g.channel("a", 0, "b", 0);
         // The removal has to reach the waiting channel too. Otherwise the layout, which finds b
         // in place by then, would still make the edge.
         g.engine().removeChannel("a.o0;b.i0");
         g.station("b");
     },
     {"a", "b"}, {}, {}, {"a.o0;b.i0"}},
    {"a station added under a collapsed sub-graph is hidden at once",
     [](Graph& g) {
         g.subgraph("G");
         g.collapse("G");
         g.station("s", "G");
         g.station("t");
         // Both stations and both ports exist, but s is hidden, so the layout must leave this
         // channel without an edge.
         g.channel("t", 0, "s", 0);
     },
     {"G", "t"}, {"s"}, {}, {"t.o0;s.i0"}},
    {"a sub-graph added under a collapsed one is hidden and collapsed with it",
     [](Graph& g) {
         g.subgraph("G");
         g.collapse("G");
         // H gets no setCollapsed call of its own in this case, so its closed state after G opens
         // again comes from being added under a collapsed G.
         g.engine().addGraph("H", "G", 90, 70);
         g.engine().setPorts("H", "i0;|o0;");
         g.station("s", "H");
         g.collapse("G", false);
         // H shows again as the plain node of its own size; its content
         // stays hidden until H itself is expanded.
     },
     {"G", "H"}, {"s"}, {}, {}},
    {"collapse two deep hides every node below; expanding shows the direct children",
     [](Graph& g) {
         g.subgraph("G");
         g.station("s1", "G");
         g.subgraph("H", "G");
         g.station("s2", "H");
         g.channel("s1", 0, "s2", 0);
         g.collapse("G");
         g.collapse("G", false);
     },
     {"G", "s1", "H"}, {"s2"}, {}, {}},
    {"removing a node drops its channels, so a reused address gets a new edge",
     [](Graph& g) {
         g.station("a");
         g.station("b");
         g.channel("a", 0, "b", 0);
         g.engine().removeNode("b");
         EXPECT_TRUE(g.engine().getEdge("a.o0;b.i0").isEmpty());
         g.engine().addStation("b", "", 70, 40);
         g.engine().setPorts("b", "i0;|");
         g.engine().addChannel("a.o0;b.i0");
     },
     {"a", "b"}, {}, {"a.o0;b.i0"}, {}},
    {"adding a key in use replaces the node and its channels",
     [](Graph& g) {
         g.station("a");
         g.station("b");
         g.channel("a", 0, "b", 0);
         // No removeNode comes first: adding the key again must itself drop the old b and its
         // channel. The channel is not added again, so it has no edge even though the new b has a
         // port i0 too.
         g.engine().addStation("b", "", 50, 30);
         g.engine().setPorts("b", "i0;|");
     },
     {"a", "b"}, {}, {}, {"a.o0;b.i0"}},
};

// Each row works on a fresh graph, so nothing carries over from one row to the next.
TEST(DataflowModel, VisibilityAndChannelsFollowTheCalls)
{
    for (const ModelCase& row : kModelCases) {
        SCOPED_TRACE(row.name);
        Graph graph;
        row.steps(graph);
        std::vector<QByteArray> all = row.visible;
        all.insert(all.end(), row.hidden.begin(), row.hidden.end());
        parkAll(graph, all);
        graph.engine().layout();
        for (const QByteArray& key : row.visible) {
            const QRectF r = graph.engine().getNode(key);
            EXPECT_TRUE(r.x() >= 0 && r.y() >= 0) << key.constData() << " should be laid out";
        }
        for (const QByteArray& key : row.hidden)
            EXPECT_EQ(graph.engine().getNode(key).topLeft(), kParked) << key.constData() << " should be hidden";
        for (const QByteArray& key : row.edges) {
            // The edge runs between the ports of the nodes that hold the
            // keys now.
            const QPolygonF route = graph.engine().getEdge(key);
            // A fatal check, because first() and last() need a route with points. It leaves the
            // whole test, so later rows do not run after it fails.
            ASSERT_GE(route.size(), 2) << key.constData();
            // The key a.o0;b.i0 splits at the semicolon into a.o0 and b.i0, and each half at the
            // dot into node and port. Names in the table must therefore contain neither character.
            const QList<QByteArray> ends = key.split(';');
            const QList<QByteArray> from = ends[0].split('.');
            const QList<QByteArray> to = ends[1].split('.');
            EXPECT_EQ(route.first(), QPointF(graph.rect(from[0]).right() + 6, graph.portY(from[0], from[1], true)))
                << key.constData();
            EXPECT_EQ(route.last(), QPointF(graph.rect(to[0]).left() - 6, graph.portY(to[0], to[1], false)))
                << key.constData();
        }
        for (const QByteArray& key : row.noEdges)
            EXPECT_TRUE(graph.engine().getEdge(key).isEmpty()) << key.constData();
    }
}

TEST(DataflowModel, PortsAreSpreadFromThirtyFiveBelowTheTopTwentyApart)
{
    Graph graph;
    YFilesDataflowWrapperUnmanaged& w = graph.engine();
    w.addStation("n", "", 100, 100);
    w.setPorts("n", "x;|a;b;c;");
    QMap<QByteArray, double> outputs, inputs;
    // Outputs come first in this call and inputs second, the reverse of their order in the port
    // list. Port number k, counted from 0 on its own side, lies at 35 + 20 * k, so c is at 35 + 40
    // = 75 and x starts at 35 again.
    w.getPortOffsets("n", outputs, inputs);
    EXPECT_EQ(outputs, (QMap<QByteArray, double>{{"a", 35.0}, {"b", 55.0}, {"c", 75.0}}));
    EXPECT_EQ(inputs, (QMap<QByteArray, double>{{"x", 35.0}}));

    w.setPorts("n", "|");
    // Cleared so that entries from the first call cannot pass for ports returned by the second.
    outputs.clear();
    inputs.clear();
    w.getPortOffsets("n", outputs, inputs);
    EXPECT_TRUE(outputs.isEmpty());
    EXPECT_TRUE(inputs.isEmpty());
}

// New ports move the ends of the node's channels with them.
TEST(DataflowModel, SettingPortsMovesTheChannelEnds)
{
    Graph graph;
    graph.station("a", {}, 0, 2);
    graph.station("b", {}, 2, 0);
    graph.engine().setNodePos("b", QPointF(300, 0));
    const QByteArray key = graph.channel("a", 1, "b", 1);
    // As second output o1 lay at 55; listed first it moves to 35, and i1 does the same on b. No
    // layout runs in this test, so setPorts itself has to move the ends.
    graph.engine().setPorts("a", "|o1;o0;");
    graph.engine().setPorts("b", "i1;i0;|");
    const QPolygonF route = graph.engine().getEdge(key);
    ASSERT_GE(route.size(), 2);
    // Height 60: the first port lies 35 below the top.
    EXPECT_EQ(route.first(), QPointF(106, 35));
    // b starts at x 300, so its channels end at 300 - 6 = 294.
    EXPECT_EQ(route.last(), QPointF(294, 35));
}

TEST(DataflowModel, CollapsingGivesTheRememberedSizeAndExpandedGraphsKeepTheirs)
{
    Graph graph;
    YFilesDataflowWrapperUnmanaged& w = graph.engine();
    graph.subgraph("G", {}, 1, 1, 120, 80);
    graph.station("s", "G");
    w.layout();
    const QSizeF laidOut = w.getNode("G").size();
    // While G is expanded this size is only remembered; the drawn size stays the one the layout
    // gave it. Collapsing then brings the remembered 200 by 100 into use.
    w.setNodeSize("G", QSizeF(200, 100));
    EXPECT_EQ(w.getNode("G").size(), laidOut);
    w.setCollapsed("G", true);
    EXPECT_EQ(w.getNode("G").size(), QSizeF(200, 100));
    w.setNodeSize("G", QSizeF(150, 90));
    EXPECT_EQ(w.getNode("G").size(), QSizeF(150, 90));
    // A layout must not resize a collapsed sub-graph around its hidden member s.
    w.layout();
    EXPECT_EQ(w.getNode("G").size(), QSizeF(150, 90));
}

TEST(DataflowModel, RenamingReplacesWholeNodeKeysOnly)
{
    Graph graph;
    YFilesDataflowWrapperUnmanaged& w = graph.engine();
    graph.station("12");
    // This key contains 12 as text. A rename that replaced text inside keys would turn it into
    // 3994, which the last check of the test looks for.
    graph.station("3124");
    graph.station("5", {}, 2, 0);
    graph.channel("12", 0, "5", 0);
    graph.channel("3124", 0, "5", 1);
    w.setNodePos("12", QPointF(10, 20));
    const QRectF before = w.getNode("12");
    QMap<QByteArray, double> outputs, inputs;

    w.renameNode("12", "99");
    EXPECT_EQ(w.getNode("99"), before);
    // A key without a node gives the zero rectangle, which shows that the old name is gone.
    EXPECT_EQ(w.getNode("12"), QRectF(0, 0, 0, 0));
    w.getPortOffsets("99", outputs, inputs);
    EXPECT_EQ(outputs.keys(), QList<QByteArray>{"o0"});
    EXPECT_FALSE(w.getEdge("99.o0;5.i0").isEmpty());
    EXPECT_TRUE(w.getEdge("12.o0;5.i0").isEmpty());
    EXPECT_FALSE(w.getEdge("3124.o0;5.i1").isEmpty());
    EXPECT_TRUE(w.getEdge("3994.o0;5.i1").isEmpty());
}

TEST(DataflowModel, RemovingUnknownKeysChangesNothing)
{
    Graph graph;
    graph.station("a");
    graph.station("b");
    const QByteArray key = graph.channel("a", 0, "b", 0);
    graph.engine().removeNode("zz");
    // The target end a.i0 exists and only the source is unknown, so a match on one end must not be
    // enough to remove anything.
    graph.engine().removeChannel("zz.o0;a.i0");
    EXPECT_FALSE(graph.engine().getEdge(key).isEmpty());
    EXPECT_EQ(graph.engine().getNode("a").size(), QSizeF(100, 60));
}

} // namespace
