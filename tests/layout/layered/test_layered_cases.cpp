// Single behaviours of the layered layout: reversed edges, self-loops, group
// ends, hidden nodes, collapsed boxes, and output that does not depend on the
// process's hash seed.

#include "layout/cLayeredLayout.h"

#include "../fixtures/layoutChecks.h"
#include "../fixtures/layoutFixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>

using namespace layoutfixtures;
using namespace layoutchecks;

namespace {

// Runs the layered layout on fixture graphs and reads the result back from the graph (rectangles,
// paths, bends) and from the layout object (reversed edges, layer count, crossings). A layout run
// writes into the graph it is given, so the tests and the style loops build a fresh fixture for
// each run they compare. The last two tests form a pair: the determinism test starts this same
// executable twice with different hash seeds, each child writes its layouts to the file named in
// ORV_LAYOUT_DUMP, and the parent compares the two texts with each other and with its own run.
const ERoutingStyle kAllStyles[] = {ERoutingStyle::Orthogonal, ERoutingStyle::Octilinear, ERoutingStyle::Polyline};

cLayeredLayoutOptions styled(ERoutingStyle s)
{
    cLayeredLayoutOptions o;
    o.routing = s;
    return o;
}

TEST(LayeredLayout, reversedEdgeLeavesOnTheRightAndEntersOnTheLeft)
{
    for (ERoutingStyle style : kAllStyles) {
        SCOPED_TRACE(int(style));
        cFixture f;
        cycle(f);
        cLayeredLayout layout(styled(style));
        layout.run(f.graph);
        // Has to stop the test on failure, because front() on an empty list is undefined.
        ASSERT_EQ(layout.reversedEdges().size(), size_t(1));
        const int e = layout.reversedEdges().front();
        const QPolygonF p = f.graph.path(e);
        // Three points would give two segments, and both end segments must run to the right, so
        // such a path could not finish left of its start. The fourth point makes room for a
        // segment that runs back.
        ASSERT_GE(p.size(), 4);
        EXPECT_GT(p[1].x(), p[0].x());
        EXPECT_GT(p[p.size() - 1].x(), p[p.size() - 2].x());
        // It runs back: the target lies left of the source.
        EXPECT_LT(p.last().x(), p.first().x());
        // The check returns a list of offenders; joining it and comparing with an empty string
        // makes a failure print them.
        EXPECT_EQ(crossedNodes(f.graph, e).join(' '), QString());
    }
}

TEST(LayeredLayout, cycleRemovalReversesTheFewestEdgesOfTheFeedbackLoops)
{
    cFixture f;
    generated(f, 200, 0, 20);
    cLayeredLayout layout;
    layout.run(f.graph);
    // Twenty channels run against the flow; breaking each loop once is enough.
    EXPECT_LE(layout.reversedEdges().size(), size_t(20));
    // Without a lower bound the test would also pass on a graph with no loop at all, where nothing
    // had to be reversed.
    EXPECT_GE(layout.reversedEdges().size(), size_t(1));
}

TEST(LayeredLayout, selfLoopGoesOverItsNode)
{
    for (ERoutingStyle style : kAllStyles) {
        SCOPED_TRACE(int(style));
        cFixture f;
        selfLoop(f);
        cLayoutGraph& g = f.graph;
        cLayeredLayout(styled(style)).run(g);
        // Stays at -1 if the fixture has no self-loop, and the assertion below then stops the test
        // before -1 is used as an edge id.
        int loop = -1;
        for (int e : g.edges())
            if (g.source(e) == g.target(e))
                loop = e;
        ASSERT_GE(loop, 0);
        const QRectF r = g.rect(g.source(loop));
        const QPolygonF p = g.path(loop);
        // Y grows downwards, so the smallest y is the highest point of the path. It must lie
        // strictly above the box: a path that only runs along the top border fails.
        double top = p.first().y();
        for (const QPointF& q : p)
            top = std::min(top, q.y());
        EXPECT_LT(top, r.top());
        // A self-loop keeps the port sides of other edges: it leaves to the right and comes in
        // from the left, so it has to pass round the box to get back.
        EXPECT_GT(p[1].x(), p[0].x());
        EXPECT_GT(p[p.size() - 1].x(), p[p.size() - 2].x());
        EXPECT_EQ(crossedNodes(g, loop).join(' '), QString());
        EXPECT_EQ(overlaps(g).join(' '), QString());
    }
}

TEST(LayeredLayout, edgesAtAGroupFollowItsNewBorderAndConstrainItsLayers)
{
    cFixture f;
    nestedGroups(f);
    cLayoutGraph& g = f.graph;
    // Relies on nestedGroups creating the outer group before the inner one.
    const int outer = f.groups[0], inner = f.groups[1];
    cLayeredLayout().run(g);
    for (int e : g.edges()) {
        SCOPED_TRACE(e);
        if (g.target(e) == inner) {
            // Both rectangle and path are read after the run, so the end must have moved along
            // with the border. With the inner group's left border at 200, the path has to end at x
            // 194; an edge leaving the outer group mirrors this on the right side.
            EXPECT_DOUBLE_EQ(g.path(e).last().x(), g.rect(inner).left() - 6);
            // The source lies left of the whole group.
            EXPECT_LT(g.rect(g.source(e)).right(), g.rect(inner).left());
        }
        if (g.source(e) == outer) {
            EXPECT_DOUBLE_EQ(g.path(e).first().x(), g.rect(outer).right() + 6);
            EXPECT_GT(g.rect(g.target(e)).left(), g.rect(outer).right());
        }
    }
    // Insets exactly: the content touches the insets on the left.
    double left = 1e9;
    // Finds the leftmost child. The start value of 1e9 lies right of any child, and if the group
    // had no children it would remain and fail the comparison below.
    for (int c : g.children(outer))
        left = std::min(left, g.rect(c).left());
    // With the group's left border at 30, the leftmost child has to start at exactly 80: a larger
    // gap is as wrong as a smaller one.
    EXPECT_DOUBLE_EQ(left - g.rect(outer).left(), 50);
}

TEST(LayeredLayout, hiddenNodesAndTheirEdgesKeepTheirGeometry)
{
    cFixture f;
    collapsedGroup(f);
    cLayoutGraph& g = f.graph;
    int hidden = -1;
    for (int n : g.nodes())
        if (g.isHidden(n))
            hidden = n;
    ASSERT_GE(hidden, 0);
    // Position and bend are set to odd values before the run, so that a layout which touched the
    // hidden parts would show up as a difference afterwards.
    g.setPos(hidden, QPointF(-1234, 567));
    int hiddenEdge = -1;
    // Relies on the fixture giving the hidden node an incoming edge; if there are several, the
    // last one is used.
    for (int e : g.inEdges(hidden))
        hiddenEdge = e;
    g.setBends(hiddenEdge, {QPointF(1, 1)});
    cLayeredLayout().run(g);
    EXPECT_EQ(g.pos(hidden), QPointF(-1234, 567));
    EXPECT_EQ(g.bends(hiddenEdge), QVector<QPointF>{QPointF(1, 1)});
    // The collapsed box is laid out like a station, at its own size.
    const int box = f.stations[1];
    EXPECT_EQ(g.size(box), QSizeF(100, 60));
    EXPECT_EQ(overlaps(g).join(' '), QString());
}

TEST(LayeredLayout, emptyAndSingleNodeGraphs)
{
    cLayoutGraph empty;
    cLayeredLayout layout;
    layout.run(empty);
    EXPECT_EQ(layout.layerCount(), 0);
    EXPECT_TRUE(empty.boundingBox().isNull());

    cFixture f;
    addStation(f, 0, 0);
    // The same layout object runs a second time, so the layer count must come from the latest run:
    // 0 for the empty graph, then 1.
    layout.run(f.graph);
    EXPECT_EQ(layout.layerCount(), 1);
    EXPECT_EQ(f.graph.size(f.stations[0]), QSizeF(80, 40));
}

TEST(LayeredLayout, crossingMinimisationUntanglesAChainThatStartsCrossed)
{
    // Two parallel chains created so that their first order crosses.
    cFixture f;
    // In creation order the layers read a0 b0, then b1 a1, then a2 b2. The edges a0-a1 and b0-b1
    // cross in the first gap and b1-b2 and a1-a2 in the second; swapping the middle layer removes
    // both crossings.
    const int a0 = addStation(f, 0, 1), b0 = addStation(f, 0, 1);
    const int b1 = addStation(f, 1, 1), a1 = addStation(f, 1, 1);
    const int a2 = addStation(f, 1, 0), b2 = addStation(f, 1, 0);
    connect(f, a0, 0, a1, 0);
    connect(f, b0, 0, b1, 0);
    connect(f, b1, 0, b2, 0);
    connect(f, a1, 0, a2, 0);
    cLayeredLayout layout;
    layout.run(f.graph);
    EXPECT_EQ(layout.crossings(), 0);
    EXPECT_EQ(layout.layerCount(), 3);
}

TEST(LayeredLayout, tracksInAGapKeepRoutesFromCrossingWhereTheirEndsAllowIt)
{
    const struct
    {
        const char* name;
        void (*build)(cFixture&);
    } rows[] = {{"fanOut10", fanOut}, {"diamond", diamond}, {"chain", chain}, {"multiEdge", multiEdge}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        cFixture f;
        row.build(f);
        // Runs with default options, so these fixtures are checked in the default routing style
        // only.
        cLayeredLayout().run(f.graph);
        EXPECT_EQ(routeCrossings(f.graph), 0);
    }
}

// Writes one layout per style of two fixtures as text, for the test below.
QString dumpLayouts()
{
    QString text;
    QTextStream out(&text);
    // Three styles times two fixtures give six layouts in one text, in a fixed order, so that two
    // dumps can be compared as plain strings.
    for (ERoutingStyle style : kAllStyles)
        for (auto build : {nestedGroups, cycle}) {
            cFixture f;
            build(f);
            // Adds the generated graph to the fixture just built, so each dump holds the nested
            // groups or the cycle beside many other nodes.
            generated(f, 120, 4, 6, 3);
            cLayeredLayout(styled(style)).run(f.graph);
            for (int n : f.graph.nodes()) {
                const QRectF r = f.graph.rect(n);
                // Fixed notation with six decimals gives the same number the same text in each
                // process. Ids are written in the order nodes() returns them, so a changed order
                // shows up too.
                out << n << ' ' << QString::number(r.x(), 'f', 6) << ' ' << QString::number(r.y(), 'f', 6) << ' '
                    << QString::number(r.width(), 'f', 6) << ' ' << QString::number(r.height(), 'f', 6) << '\n';
            }
            for (int e : f.graph.edges()) {
                out << 'e' << e;
                for (const QPointF& p : f.graph.path(e))
                    out << ' ' << QString::number(p.x(), 'f', 6) << ',' << QString::number(p.y(), 'f', 6);
                out << '\n';
            }
        }
    return text;
}

TEST(LayeredLayoutDump, writesTheLayoutsWhenAsked)
{
    const QString path = qEnvironmentVariable("ORV_LAYOUT_DUMP");
    // In an ordinary run the variable is unset and the test skips itself; it has work to do only
    // in the child processes.
    if (path.isEmpty())
        GTEST_SKIP() << "run by sameOutputUnderTwoHashSeeds";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when the test ends, so the whole text is on disk before the parent sees
    // the child exit.
    file.write(dumpLayouts().toUtf8());
}

TEST(LayeredLayoutDeterminism, sameOutputUnderTwoHashSeeds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList dumps;
    for (const char* seed : {"1", "2"}) {
        const QString file = dir.filePath(QString("dump-%1.txt").arg(seed));
        QProcess p;
        // Starts from the parent's environment, so the child still finds its libraries and
        // settings, and adds the two variables.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt settles its hash seed once per process, which is why a second seed needs a second
        // process.
        env.insert("QT_HASH_SEED", seed);
        env.insert("ORV_LAYOUT_DUMP", file);
        p.setProcessEnvironment(env);
        // The filter picks the dump test alone. Without it the child would run this test as well
        // and start children of its own without end.
        p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LayeredLayoutDump.*"});
        // Returns false when the child fails to start as well as when it exceeds the two minutes.
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        dumps << QString::fromUtf8(f.readAll());
    }
    // Two empty texts would also be equal, so the comparison below means something only if there
    // is content.
    EXPECT_FALSE(dumps[0].isEmpty());
    // Compares inside EXPECT_TRUE so that a failure does not print both complete dumps.
    EXPECT_TRUE(dumps[0] == dumps[1]);
    // And the same as this process's own run.
    EXPECT_TRUE(dumps[0] == dumpLayouts());
}

} // namespace
