/*
 * Builds small dataflow graphs in a layout engine and checks the geometry that comes back. Graph
 * passes each station, group, channel and connection to the engine and keeps its own record of it,
 * because visibility and nesting are answered from that record while rectangles, port offsets and
 * routes come from the engine. The fixtures fill an empty Graph. The expect functions then read a
 * graph that has already been laid out and report through GoogleTest, leaving out whatever a
 * collapsed group hides. No layout is started here, so the caller has to run it between building
 * and checking.
 */
#include "layoutTestSupport.h"

#include "segmentSampling.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <random>

namespace layouttest {

namespace {

// Slack for comparing coordinates, so that rounding in the layout does not turn touching borders
// into overlaps or misses.
constexpr double kEps = 1e-6;

QByteArray port(char i_side, int i_index)
{
    return QByteArray(1, i_side) + QByteArray::number(i_index);
}

} // namespace

// Inputs come first, then a bar, then outputs, with a semicolon after every port including the
// last. Two inputs and one output give "i0;i1;|o0;", and no ports at all give "|". The names are
// the same ones channel() puts into its keys, so both must go on using port().
QByteArray portList(int i_inputs, int i_outputs)
{
    QByteArray list;
    for (int i = 0; i < i_inputs; ++i)
        list += port('i', i) + ';';
    list += '|';
    for (int i = 0; i < i_outputs; ++i)
        list += port('o', i) + ';';
    return list;
}

// A failed init is recorded as a test failure but does not stop construction: GoogleTest's fatal
// assertions return from the function and cannot be used in a constructor.
Graph::Graph() : m_engine(new YFilesDataflowWrapperUnmanaged)
{
    QByteArray error;
    EXPECT_TRUE(m_engine->init(error)) << error.constData();
}

// The engine and m_nodes must be told the same things. A station added to the engine alone would
// be skipped by every check, as node() would not find it.
void Graph::station(const QByteArray& i_key, const QByteArray& i_parent, int i_inputs, int i_outputs,
                    double i_width, double i_height)
{
    m_engine->addStation(i_key, i_parent, i_width, i_height);
    m_engine->setPorts(i_key, portList(i_inputs, i_outputs));
    m_nodes.push_back(NodeInfo{i_key, i_parent, false, i_inputs, i_outputs});
}

void Graph::subgraph(const QByteArray& i_key, const QByteArray& i_parent, int i_inputs, int i_outputs,
                     double i_width, double i_height)
{
    m_engine->addGraph(i_key, i_parent, i_width, i_height);
    m_engine->setPorts(i_key, portList(i_inputs, i_outputs));
    // The engine is told explicitly that the group is open. m_collapsed gets no entry, which
    // isVisible() and isExpandedGraph() read as open too.
    m_engine->setCollapsed(i_key, false);
    m_nodes.push_back(NodeInfo{i_key, i_parent, true, i_inputs, i_outputs});
}

// The key joins both ends, so output 0 of a to input 1 of b is "a.o0;b.i1". Parallel channels
// between the same stations stay distinct as long as one of their ports differs. The ends are also
// stored separately, which spares the checks from parsing the key.
QByteArray Graph::channel(const QByteArray& i_source, int i_out, const QByteArray& i_target, int i_in)
{
    const QByteArray key = i_source + '.' + port('o', i_out) + ';' + i_target + '.' + port('i', i_in);
    m_engine->addChannel(key);
    m_channels.push_back(ChannelInfo{key, i_source, port('o', i_out), i_target, port('i', i_in)});
    return key;
}

// Both sides are updated together; if m_collapsed lagged behind, the checks would expect
// rectangles and routes for hidden members.
void Graph::collapse(const QByteArray& i_key, bool i_collapsed)
{
    m_engine->setCollapsed(i_key, i_collapsed);
    m_collapsed[i_key] = i_collapsed;
}

void Graph::connection(const QByteArray& i_key, bool i_in)
{
    m_engine->addConnection(i_key, i_in);
    m_connections.emplace_back(i_key, i_in);
}

// A linear search, null for an unknown key. The pointer leads into m_nodes, so do not hold it
// while adding stations or groups.
const NodeInfo* Graph::node(const QByteArray& i_key) const
{
    for (const NodeInfo& n : m_nodes)
        if (n.key == i_key)
            return &n;
    return nullptr;
}

// Walks up the parents of i_key. A node is not its own ancestor, and an unknown key has none.
bool Graph::isAncestor(const QByteArray& i_ancestor, const QByteArray& i_key) const
{
    const NodeInfo* n = node(i_key);
    while (n && !n->parent.isEmpty()) {
        if (n->parent == i_ancestor)
            return true;
        n = node(n->parent);
    }
    return false;
}

// Only the groups around the node count, not its own state: a collapsed group is still visible
// itself, while everything below it at any depth is not. An unknown key, or a parent that was
// never added, ends the walk at null and yields false.
bool Graph::isVisible(const QByteArray& i_key) const
{
    const NodeInfo* n = node(i_key);
    while (n && !n->parent.isEmpty()) {
        const auto c = m_collapsed.find(n->parent);
        if (c != m_collapsed.end() && c->second)
            return false;
        n = node(n->parent);
    }
    return n != nullptr;
}

bool Graph::isExpandedGraph(const QByteArray& i_key) const
{
    const NodeInfo* n = node(i_key);
    if (!n || !n->graph || !isVisible(i_key))
        return false;
    const auto c = m_collapsed.find(i_key);
    return c == m_collapsed.end() || !c->second;
}

// Port offsets are measured from the top of the node, so the node's y is added. A missing port
// fails the test and then counts as offset 0, so the caller still gets a number.
double Graph::portY(const QByteArray& i_key, const QByteArray& i_port, bool i_output)
{
    QMap<QByteArray, double> outputs, inputs;
    m_engine->getPortOffsets(i_key, outputs, inputs);
    const QMap<QByteArray, double>& side = i_output ? outputs : inputs;
    EXPECT_TRUE(side.contains(i_port)) << i_key.constData() << "." << i_port.constData();
    return rect(i_key).y() + side.value(i_port);
}

// ---------------------------------------------------------------------------

void generated(Graph& io_graph, int i_stations, int i_groups, int i_feedback, unsigned i_seed)
{
    // The seed fixes the generator's sequence, but how the distributions map it is left to the
    // standard library. The same graph is therefore only certain with the same library, and adding
    // or reordering draws changes every later channel.
    std::mt19937 random(i_seed);
    // Groups take consecutive runs of stations, so their members are
    // connected among themselves and to the outside.
    const int perGroup = i_groups > 0 ? std::max(2, i_stations / (4 * i_groups)) : 0;
    std::vector<QByteArray> keys;
    std::vector<QByteArray> parents;
    for (int g = 0; g < i_groups; ++g)
        io_graph.subgraph("g" + QByteArray::number(g), QByteArray(), 1, 1);
    for (int i = 0; i < i_stations; ++i) {
        QByteArray parent;
        // With 1000 stations and 10 groups a block is 25 stations, and every fourth block starting
        // with the second becomes a group: stations 25 to 49 go to g0, 125 to 149 to g1, up to 925
        // to 949 in g9. Without groups the block is -1 and all stations stay at the top level.
        const int block = perGroup > 0 ? i / perGroup : -1;
        if (block >= 0 && block % 4 == 1 && block / 4 < i_groups)
            parent = "g" + QByteArray::number(block / 4);
        const QByteArray key = "s" + QByteArray::number(i);
        io_graph.station(key, parent, 3, 2, 80 + 10 * (i % 4), 50 + 20 * (i % 3));
        keys.push_back(key);
        parents.push_back(parent);
    }
    // About 1.95 channels per station: each station but the first takes one
    // or two inputs from stations shortly before it.
    for (int i = 1; i < i_stations; ++i) {
        const int inputs = (i % 20 == 0) ? 1 : 2;
        for (int k = 0; k < inputs; ++k) {
            // The upper bound min(i, 12) keeps the source index at 0 or above: station 3 can only
            // reach back 1 to 3. Sources always have a lower index, so these channels alone form
            // no cycle.
            std::uniform_int_distribution<int> back(1, std::min(i, 12));
            const int from = i - back(random);
            io_graph.channel(keys[size_t(from)], k % 2, keys[size_t(i)], k);
        }
    }
    // Feedback runs from a later station to an earlier one. The source index is at least 10 and
    // the target at least 5: from 10 the step back is 1 to 5, giving 5 to 9. Input 2 is kept for
    // these channels, as the forward ones use only inputs 0 and 1.
    for (int f = 0; f < i_feedback && i_stations > 10; ++f) {
        std::uniform_int_distribution<int> pick(10, i_stations - 1);
        const int from = pick(random);
        std::uniform_int_distribution<int> back(1, from - 5);
        io_graph.channel(keys[size_t(from)], 1, keys[size_t(from - back(random))], 2);
    }
}

const std::vector<Fixture>& fixtures()
{
    // Built on the first call and kept until the program ends, so the reference stays valid. The
    // closing flag is false for the fixtures with a cycle, a self-loop or feedback, and true where
    // every channel leads forward.
    static const std::vector<Fixture> all = {
        {"chain", [](Graph& g) {
             for (int i = 0; i < 5; ++i)
                 g.station("c" + QByteArray::number(i));
             for (int i = 0; i + 1 < 5; ++i)
                 g.channel("c" + QByteArray::number(i), 0, "c" + QByteArray::number(i + 1), 0);
         }, true},
        {"diamond", [](Graph& g) {
             g.station("top", {}, 0, 2);
             g.station("left");
             g.station("right");
             g.station("bottom", {}, 2, 0);
             g.channel("top", 0, "left", 0);
             g.channel("top", 1, "right", 0);
             g.channel("left", 0, "bottom", 0);
             g.channel("right", 0, "bottom", 1);
         }, true},
        {"fan-out 10", [](Graph& g) {
             g.station("hub", {}, 0, 1);
             for (int i = 0; i < 10; ++i) {
                 g.station("leaf" + QByteArray::number(i), {}, 1, 0);
                 g.channel("hub", 0, "leaf" + QByteArray::number(i), 0);
             }
         }, true},
        {"cycle", [](Graph& g) {
             g.station("a", {}, 2, 1);
             g.station("b");
             g.station("c");
             g.channel("a", 0, "b", 0);
             g.channel("b", 0, "c", 0);
             // Closes the cycle on the second input of a; its first input stays unconnected.
             g.channel("c", 0, "a", 1);
         }, false},
        {"self-loop", [](Graph& g) {
             g.station("src", {}, 0, 1);
             g.station("loop", {}, 2, 2);
             g.channel("src", 0, "loop", 0);
             g.channel("loop", 1, "loop", 1);
         }, false},
        {"multi-edge", [](Graph& g) {
             g.station("a", {}, 0, 2);
             g.station("b", {}, 3, 0);
             g.channel("a", 0, "b", 0);
             // Shares output 0 with the channel before it, so one port feeds two inputs.
             g.channel("a", 0, "b", 1);
             g.channel("a", 1, "b", 2);
         }, true},
        {"nested groups", [](Graph& g) {
             g.station("in", {}, 0, 2);
             g.subgraph("outer", {}, 1, 1, 150, 90);
             g.station("o1", "outer");
             g.subgraph("inner", "outer", 1, 1, 130, 70);
             g.station("i1", "inner");
             g.station("i2", "inner");
             g.station("out", {}, 3, 0, 100, 100);
             // Into and out of the groups at their borders, and across them,
             // and links from the borders to the stations inside.
             g.channel("in", 0, "outer", 0);
             g.channel("in", 1, "i1", 0);
             g.channel("o1", 0, "inner", 0);
             g.channel("i1", 0, "i2", 0);
             g.channel("i2", 0, "out", 0);
             g.channel("inner", 0, "out", 1);
             g.channel("outer", 0, "out", 2);
             // Connections tie a group's border port to a station inside it: the flag is true on
             // the input side, false on the output side.
             g.connection("outer.i0;o1.i0", true);
             g.connection("i2.o0;inner.o0", false);
         }, true},
        {"collapsed group", [](Graph& g) {
             g.station("a", {}, 0, 1);
             g.subgraph("box", {}, 1, 1, 140, 90);
             g.station("x", "box");
             g.station("y", "box");
             g.station("z", {}, 1, 0);
             g.channel("a", 0, "box", 0);
             g.channel("x", 0, "y", 0);
             g.channel("box", 0, "z", 0);
             g.collapse("box");
         }, true},
        {"generated 1000", [](Graph& g) { generated(g, 1000, 10, 20, 7); }, false},
    };
    return all;
}

// ---------------------------------------------------------------------------

namespace {

// Rectangles that share a border, or intrude by no more than kEps, do not overlap.
bool overlaps(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() - kEps && b.left() < a.right() - kEps && a.top() < b.bottom() - kEps &&
           b.top() < a.bottom() - kEps;
}

} // namespace

void expectNoOverlaps(Graph& io_graph)
{
    std::vector<std::pair<QByteArray, QRectF>> visible;
    for (const NodeInfo& n : io_graph.nodes())
        if (io_graph.isVisible(n.key))
            visible.emplace_back(n.key, io_graph.rect(n.key));
    // Sorted by left side, so that only neighbours in x are compared.
    std::sort(visible.begin(), visible.end(),
              [](const auto& a, const auto& b) { return a.second.left() < b.second.left(); });
    int failures = 0;
    for (size_t i = 0; i < visible.size() && failures < 10; ++i) {
        for (size_t j = i + 1; j < visible.size(); ++j) {
            // Every later rectangle starts at least as far right, so none of them can reach this
            // one either.
            if (visible[j].second.left() >= visible[i].second.right())
                break;
            const QByteArray& a = visible[i].first;
            const QByteArray& b = visible[j].first;
            // A group's rectangle is meant to enclose its members, so nested pairs are left out at
            // any depth.
            if (io_graph.isAncestor(a, b) || io_graph.isAncestor(b, a))
                continue;
            if (overlaps(visible[i].second, visible[j].second)) {
                ADD_FAILURE() << a.constData() << " overlaps " << b.constData();
                ++failures;
            }
        }
    }
}

// Each member is compared with its direct parent only; deeper nesting is covered because the
// parent is checked against its own group in turn.
void expectGroupsHoldTheirMembers(Graph& io_graph)
{
    for (const NodeInfo& n : io_graph.nodes()) {
        if (n.parent.isEmpty() || !io_graph.isVisible(n.key))
            continue;
        const QRectF group = io_graph.rect(n.parent);
        const QRectF inner = group.adjusted(kInsetLeft, kInsetTop, -kInsetRight, -kInsetBottom);
        const QRectF r = io_graph.rect(n.key);
        EXPECT_TRUE(r.left() >= inner.left() - kEps && r.top() >= inner.top() - kEps &&
                    r.right() <= inner.right() + kEps && r.bottom() <= inner.bottom() + kEps)
            << n.key.constData() << " lies outside the insets of " << n.parent.constData();
    }
    // Nothing but its members lies inside a group: covered by the overlap
    // check, which compares every pair that is not nested.
}

// Routes start 6 units right of the source's border and end 6 units left of the target's, at the
// height of the port. A source whose right side is at 100 must have its route start at x 106.
void expectChannelEndsAtPorts(Graph& io_graph)
{
    for (const ChannelInfo& c : io_graph.channels()) {
        if (!io_graph.isVisible(c.source) || !io_graph.isVisible(c.target))
            continue;
        SCOPED_TRACE(c.key.constData());
        const QPolygonF route = io_graph.engine().getEdge(c.key);
        // A fatal assertion, since first() and last() need points. It leaves the function, so the
        // remaining channels go unchecked.
        ASSERT_GE(route.size(), 2);
        const QRectF s = io_graph.rect(c.source);
        const QRectF t = io_graph.rect(c.target);
        EXPECT_NEAR(route.first().x(), s.right() + 6, kEps);
        EXPECT_NEAR(route.first().y(), io_graph.portY(c.source, c.sourcePort, true), kEps);
        EXPECT_NEAR(route.last().x(), t.left() - 6, kEps);
        EXPECT_NEAR(route.last().y(), io_graph.portY(c.target, c.targetPort, false), kEps);
    }
}

// "Polyline" allows any direction and "Orthogonal" only horizontal and vertical segments; every
// other mode name also admits 45 degrees, such as dx 30 with dy 30. Reporting stops after ten
// failures over all channels.
void expectSegmentAngles(Graph& io_graph, const QByteArray& i_mode)
{
    if (i_mode == "Polyline")
        return;
    int failures = 0;
    for (const ChannelInfo& c : io_graph.channels()) {
        if (!io_graph.isVisible(c.source) || !io_graph.isVisible(c.target))
            continue;
        const QPolygonF route = io_graph.engine().getEdge(c.key);
        for (int i = 1; i < route.size() && failures < 10; ++i) {
            const double dx = std::abs(route[i].x() - route[i - 1].x());
            const double dy = std::abs(route[i].y() - route[i - 1].y());
            const bool axis = dx < kEps || dy < kEps;
            const bool diagonal = std::abs(dx - dy) < 1e-6;
            const bool fine = i_mode == "Orthogonal" ? axis : (axis || diagonal);
            if (!fine) {
                ADD_FAILURE() << c.key.constData() << " segment " << i << " runs at dx " << dx << ", dy " << dy;
                ++failures;
            }
        }
    }
}

// Meant for graphs without cycles: a channel leading back, or a self-loop, cannot satisfy the
// strict comparison.
void expectForwardEdgesRunRight(Graph& io_graph)
{
    for (const ChannelInfo& c : io_graph.channels()) {
        if (!io_graph.isVisible(c.source) || !io_graph.isVisible(c.target))
            continue;
        const QRectF s = io_graph.rect(c.source);
        const QRectF t = io_graph.rect(c.target);
        // An edge into a group's own port from inside runs the other way by
        // nature; the fixtures draw none.
        EXPECT_LT(s.right(), t.left()) << c.key.constData() << " runs right to left";
    }
}

// The top left corner of everything visible. Route points count as well, because a route may bend
// beyond all the rectangles. With nothing visible the result stays at 1e300 in both coordinates.
QPointF drawingMinimum(Graph& io_graph)
{
    double x = 1e300;
    double y = 1e300;
    for (const NodeInfo& n : io_graph.nodes()) {
        if (!io_graph.isVisible(n.key))
            continue;
        const QRectF r = io_graph.rect(n.key);
        x = std::min(x, r.left());
        y = std::min(y, r.top());
    }
    for (const ChannelInfo& c : io_graph.channels()) {
        if (!io_graph.isVisible(c.source) || !io_graph.isVisible(c.target))
            continue;
        for (const QPointF& p : io_graph.engine().getEdge(c.key)) {
            x = std::min(x, p.x());
            y = std::min(y, p.y());
        }
    }
    return QPointF(x, y);
}

bool segmentCrosses(const QLineF& i_segment, const QRectF& i_rect)
{
    // Against the rectangle shrunk a little, so that a route along a border
    // does not count.
    return orvtest::segmentEntersRect(i_segment.p1(), i_segment.p2(), i_rect, 0.5);
}

// One line per node, then one per channel, in the order they were added, so two dumps of graphs
// built alike can be compared as text. Hidden nodes and channels are included, and twelve
// significant digits keep the last bits of rounding out of the comparison.
QByteArray dump(Graph& io_graph)
{
    QByteArray text;
    for (const NodeInfo& n : io_graph.nodes()) {
        const QRectF r = io_graph.rect(n.key);
        text += n.key + ' ' + QByteArray::number(r.x(), 'g', 12) + ' ' + QByteArray::number(r.y(), 'g', 12) + ' ' +
                QByteArray::number(r.width(), 'g', 12) + ' ' + QByteArray::number(r.height(), 'g', 12) + '\n';
    }
    for (const ChannelInfo& c : io_graph.channels()) {
        text += c.key;
        for (const QPointF& p : io_graph.engine().getEdge(c.key))
            text += ' ' + QByteArray::number(p.x(), 'g', 12) + ',' + QByteArray::number(p.y(), 'g', 12);
        text += '\n';
    }
    return text;
}

} // namespace layouttest
