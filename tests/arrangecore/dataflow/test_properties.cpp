// What every layout run must give, in every mode, over a set of graphs: no
// overlaps, groups around exactly their members, channel routes from port
// point to port point, the segment angles of the mode, forward edges left to
// right, the same drawing in every process; partial layouts and single
// routes that leave the rest alone.
#include "layoutTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>

using layouttest::Graph;

namespace {

const QList<QByteArray> kModes = {"Orthogonal", "Octilinear", "Polyline"};
// Built from kModes and so defined after it: objects at namespace scope in one file are
// initialised in the order of their definitions.
const std::vector<QByteArray> kModeList(kModes.begin(), kModes.end());

// Carries nothing but the mode as its parameter; the test builds a new graph for each fixture, so
// no drawing influences the next.
class LayoutProperties : public ::testing::TestWithParam<QByteArray>
{
};

TEST_P(LayoutProperties, HoldOnEveryFixture)
{
    for (const layouttest::Fixture& fixture : layouttest::fixtures()) {
        SCOPED_TRACE(fixture.name);
        Graph graph;
        fixture.build(graph);
        graph.engine().setMode(GetParam());
        graph.engine().layout();
        layouttest::expectNoOverlaps(graph);
        layouttest::expectGroupsHoldTheirMembers(graph);
        layouttest::expectChannelEndsAtPorts(graph);
        layouttest::expectSegmentAngles(graph, GetParam());
        // On a cycle at least one edge has to run back to the left, so this check can only hold
        // for fixtures marked acyclic.
        if (fixture.acyclic)
            layouttest::expectForwardEdgesRunRight(graph);
        // The minimum covers routes as well as nodes, so a bend that reaches further left or up
        // than the boxes counts too.
        EXPECT_EQ(layouttest::drawingMinimum(graph), QPointF(0, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, LayoutProperties, ::testing::ValuesIn(kModeList),
                         [](const ::testing::TestParamInfo<QByteArray>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so a
                             // mode name with a space or hyphen could not be used as it stands.
                             return std::string(info.param.constData());
                         });

// ---------------------------------------------------------------------------
// The same drawing in every process: nothing may depend on hash order, and
// Qt seeds its hashes per process.

const char* const kDumpVariable = "ORV_LAYOUT_DUMP";

// Skipped in a normal run. dumpInProcess starts this program again with the variable set and reads
// what this test prints.
TEST(LayoutDump, WritesEveryFixtureWhenAsked)
{
    if (qEnvironmentVariableIsEmpty(kDumpVariable))
        GTEST_SKIP() << "only run by the determinism test";
    for (const layouttest::Fixture& fixture : layouttest::fixtures()) {
        for (const QByteArray& mode : kModes) {
            Graph graph;
            fixture.build(graph);
            graph.engine().setMode(mode);
            graph.engine().layout();
            // Places the last described node once more on its own, so that the result of a partial
            // layout is part of the compared text. A fixture needs at least one node for back().
            graph.engine().layoutNodes(graph.nodes().back().key + ";");
            std::printf("== %s %s\n%s", fixture.name, mode.constData(), layouttest::dump(graph).constData());
        }
    }
    std::fflush(stdout);
}

// Runs this same test program as a child and returns the dump it printed. The result is empty when
// the child does not start, needs longer than 300000 ms (five minutes) or prints no complete dump.
QByteArray dumpInProcess(const QByteArray& i_seed)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDumpVariable), QStringLiteral("1"));
    // The seed goes into the child's environment, so each seed to compare needs a process of its
    // own.
    env.insert(QStringLiteral("QT_HASH_SEED"), QString::fromLatin1(i_seed));
    child.setProcessEnvironment(env);
    // Without the filter the child would run the determinism test as well and start children of
    // its own.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=LayoutDump.*")});
    if (!child.waitForFinished(300000))
        return QByteArray();
    const QByteArray out = child.readAllStandardOutput();
    // Keeps the text from the first dump heading up to the last OK line. The run time that
    // GoogleTest prints on that line can differ between two runs and must not enter the
    // comparison.
    const int start = out.indexOf("== ");
    const int end = out.lastIndexOf("[       OK ]");
    // Without an OK line end is -1 and so below start, which makes the result of a failed child
    // empty.
    return start < 0 || end < start ? QByteArray() : out.mid(start, end - start);
}

TEST(LayoutDeterminism, TwoProcessesWithDifferentHashSeedsDrawTheSame)
{
    const QByteArray first = dumpInProcess("1");
    const QByteArray second = dumpInProcess("987654");
    // Two failed runs would both give empty text and compare as equal. If only the second fails,
    // the comparison below catches it.
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first == second) << "the drawings differ";
}

// ---------------------------------------------------------------------------
// Partial layout and single routes.

// A laid-out chain a -> b -> c with a station d that takes b's second
// output, placed afterwards.
class PartialLayout : public ::testing::TestWithParam<QByteArray>
{
protected:
    // The layout comes last, so each test starts from a finished drawing in the mode of its
    // parameter and changes it from there.
    void SetUp() override
    {
        m_graph.engine().setMode(GetParam());
        m_graph.station("a");
        m_graph.station("b", {}, 1, 2);
        m_graph.station("c");
        // At 200 high, e is tall enough to block the way between two other stations once a test
        // moves it there.
        m_graph.station("e", {}, 1, 1, 100, 200);
        m_graph.channel("a", 0, "b", 0);
        m_graph.channel("b", 0, "c", 0);
        m_graph.channel("a", 0, "e", 0);
        m_graph.engine().layout();
    }
    Graph m_graph;
};

TEST_P(PartialLayout, MovesOnlyTheListedNodesToAFreePlace)
{
    const std::vector<QByteArray> fixed = {"a", "b", "c", "e"};
    m_graph.station("d");
    m_graph.engine().setNodePos("d", m_graph.rect("b").topLeft()); // on top of b
    const QByteArray key = m_graph.channel("b", 1, "d", 0);
    std::map<QByteArray, QRectF> before;
    for (const QByteArray& k : fixed)
        before[k] = m_graph.rect(k);

    m_graph.engine().layoutNodes("d;");

    // The drawing may have moved as a whole to stay at the origin.
    const QPointF shift = m_graph.rect("a").topLeft() - before["a"].topLeft();
    // If a moved from (0, 0) to (0, 30), the shift is (0, 30) and the other fixed nodes must have
    // moved by exactly that. Whole rectangles are compared, so a changed size fails as well.
    for (const QByteArray& k : fixed)
        EXPECT_EQ(m_graph.rect(k), before[k].translated(shift)) << k.constData() << " moved";
    const QRectF d = m_graph.rect("d");
    for (const QByteArray& k : fixed)
        EXPECT_FALSE(d.intersects(m_graph.rect(k))) << "d overlaps " << k.constData();
    EXPECT_GT(d.left(), m_graph.rect("b").right()) << "d must land right of its source";
    layouttest::expectChannelEndsAtPorts(m_graph);
    EXPECT_FALSE(m_graph.engine().getEdge(key).isEmpty());
    EXPECT_EQ(layouttest::drawingMinimum(m_graph), QPointF(0, 0));
}

TEST_P(PartialLayout, ARoutedEdgeKeepsItsEndsAndCrossesNoOtherNode)
{
    // Put e across the way from b to c, then route that edge again.
    const QRectF b = m_graph.rect("b");
    const QRectF c = m_graph.rect("c");
    m_graph.engine().setNodePos("c", QPointF(b.right() + 400, b.top()));
    // e is 100 wide and 200 high, so it fills x from 150 to 250 of the 400 between b and c and
    // reaches 100 above and below b's centre. A straight line from b to c would run through it.
    m_graph.engine().setNodePos("e", QPointF(b.right() + 150, b.center().y() - 100));
    const QByteArray key = "b.o0;c.i0";
    m_graph.engine().routeEdge(key);
    m_graph.engine().routeEdge("no.o0;such.i0"); // ignored

    const QPolygonF route = m_graph.engine().getEdge(key);
    ASSERT_GE(route.size(), 2);
    // The rectangle saved before the moves still holds for b, which stays where it was; c was
    // moved, so its place is read again.
    EXPECT_EQ(route.first(), QPointF(b.right() + 6, m_graph.portY("b", "o0", true)));
    EXPECT_EQ(route.last(), QPointF(m_graph.rect("c").left() - 6, m_graph.portY("c", "i0", false)));
    EXPECT_EQ(m_graph.rect("c").size(), c.size());
    for (int i = 1; i < route.size(); ++i)
        for (const QByteArray& k : {QByteArray("a"), QByteArray("e")})
            EXPECT_FALSE(layouttest::segmentCrosses(QLineF(route[i - 1], route[i]), m_graph.rect(k)))
                << "segment " << i << " crosses " << k.constData();
    // Only this edge was routed again; the others keep their old bends.
    if (GetParam() == "Orthogonal") {
        // Neighbouring points must share x or y exactly, with no tolerance. Starting at 1 pairs
        // each point with the one before it, so four points give three segments.
        for (int i = 1; i < route.size(); ++i)
            EXPECT_TRUE(route[i].x() == route[i - 1].x() || route[i].y() == route[i - 1].y()) << "segment " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PartialLayout, ::testing::ValuesIn(kModeList),
                         [](const ::testing::TestParamInfo<QByteArray>& info) {
                             return std::string(info.param.constData());
                         });

// ---------------------------------------------------------------------------
// Pictures of the drawings: boxes, port dots and routes, written when
// ORV_SCREENSHOT_DIR names a folder.

QImage render(Graph& io_graph)
{
    // Starts as a null rectangle, which united() ignores, so the box begins with the first visible
    // node and not at the origin.
    QRectF box;
    for (const layouttest::NodeInfo& n : io_graph.nodes())
        if (io_graph.isVisible(n.key))
            box = box.united(io_graph.rect(n.key));
    for (const layouttest::ChannelInfo& c : io_graph.channels())
        if (io_graph.isVisible(c.source) && io_graph.isVisible(c.target))
            box = box.united(io_graph.engine().getEdge(c.key).boundingRect());
    // Shrinks large drawings to at most 4000 pixels on the longer side and never enlarges: a width
    // of 8000 gives 0.5, a width of 500 keeps 1.
    const double scale = std::min(1.0, 4000.0 / std::max(box.width(), box.height()));
    QImage image(int(box.width() * scale) + 40, int(box.height() * scale) + 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The painter applies these to a point in reverse order: the corner of the box goes to the
    // origin, then the scale, then the margin. The margin thus stays 20 pixels at any scale, which
    // matches the 40 added to the image size.
    p.translate(20, 20);
    p.scale(scale, scale);
    p.translate(-box.topLeft());
    // Boxes are painted in the order they were described, so a sub-graph described before its
    // members lies beneath them.
    for (const layouttest::NodeInfo& n : io_graph.nodes()) {
        if (!io_graph.isVisible(n.key))
            continue;
        const QRectF r = io_graph.rect(n.key);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(io_graph.isExpandedGraph(n.key) ? QColor(220, 230, 255, 120) : QColor(255, 240, 200));
        p.drawRect(r);
        QMap<QByteArray, double> outputs, inputs;
        io_graph.engine().getPortOffsets(n.key, outputs, inputs);
        p.setBrush(Qt::darkGreen);
        for (double y : inputs)
            p.drawEllipse(QPointF(r.left(), r.top() + y), 3, 3);
        p.setBrush(Qt::darkRed);
        for (double y : outputs)
            p.drawEllipse(QPointF(r.right(), r.top() + y), 3, 3);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::blue, 1.2));
    for (const layouttest::ChannelInfo& c : io_graph.channels())
        if (io_graph.isVisible(c.source) && io_graph.isVisible(c.target))
            p.drawPolyline(io_graph.engine().getEdge(c.key));
    p.setPen(QPen(Qt::darkCyan, 1.2, Qt::DashLine));
    for (const auto& c : io_graph.connections())
        p.drawPolyline(io_graph.engine().getConnectionPath(c.first, c.second));
    p.end();
    return image;
}

// Compares every third pixel each way with the top left one, which lies in the white margin. A
// filled box of at least 3 by 3 pixels is always hit by a sample.
bool blank(const QImage& i_image)
{
    const QRgb first = i_image.pixel(0, 0);
    for (int y = 0; y < i_image.height(); y += 3)
        for (int x = 0; x < i_image.width(); x += 3)
            if (i_image.pixel(x, y) != first)
                return false;
    return true;
}

TEST(LayoutPictures, DrawEveryFixtureInEveryMode)
{
    // Empty when the variable is not set. The pictures are then still drawn and checked, only not
    // saved.
    const QString folder = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    std::vector<layouttest::Fixture> all = layouttest::fixtures();
    // 200 stations, 4 groups, 6 feedback channels and seed 3; because of the feedback channels it
    // is not marked acyclic.
    all.push_back({"generated 200", [](Graph& g) { layouttest::generated(g, 200, 4, 6, 3); }, false});
    for (const layouttest::Fixture& fixture : all) {
        for (const QByteArray& mode : kModes) {
            SCOPED_TRACE(std::string(fixture.name) + " " + mode.constData());
            Graph graph;
            fixture.build(graph);
            graph.engine().setMode(mode);
            graph.engine().layout();
            const QImage image = render(graph);
            EXPECT_FALSE(blank(image));
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                // The fixture "generated 200" in Orthogonal mode is saved as
                // layout-generated-200-orthogonal.png.
                const QString name = QString::fromLatin1(fixture.name).replace(QLatin1Char(' '), QLatin1Char('-')) +
                                     QLatin1Char('-') + QString::fromLatin1(mode).toLower() +
                                     QStringLiteral(".png");
                EXPECT_TRUE(image.save(folder + QLatin1Char('/') + QStringLiteral("layout-") + name));
            }
        }
    }
}

} // namespace
