// The plain node-and-edge layout of the include view.
#include "arrangecore/YFilesSimpleWrapperUnmanaged.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Drives the wrapper through string keys: nodes and edges are added, layout() computes the
// drawing, and getNode and getEdge read it back. The fixture gives each of its tests a separate
// wrapper that is initialised before the test body; the last test skips init on purpose and so
// does without the fixture. A node reads as left, top, width and height, a route as a list of
// points, and an empty result stands for a key that has nothing to show.
class SimpleLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT is fatal, so when init fails the framework skips the test body and reports the
        // error text instead.
        QByteArray error;
        ASSERT_TRUE(m_layout.init(error)) << error.constData();
    }

    YFilesSimpleWrapperUnmanaged m_layout;
};

TEST_F(SimpleLayout, NodesWithoutASizeMeasureSixtyByForty)
{
    m_layout.addNode("a");
    m_layout.addNode("b");
    m_layout.setNodeSize("b", 150, 70);
    m_layout.layout();
    const std::vector<double> a = m_layout.getNode("a");
    // Unknown nodes read as an empty vector, so the size has to be settled before a[2] and a[3]
    // are indexed.
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[2], 60);
    EXPECT_EQ(a[3], 40);
    const std::vector<double> b = m_layout.getNode("b");
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[2], 150);
    EXPECT_EQ(b[3], 70);
}

// Includers lie in layers before the files they include; routes run from
// the source node through the bends to the target, axis-parallel.
TEST_F(SimpleLayout, LaysOutLeftToRightWithOrthogonalRoutesFromSourceToTarget)
{
    for (const char* n : {"main", "a", "b", "c"})
        m_layout.addNode(n);
    const char* edges[] = {"main;a", "main;b", "a;c", "b;c"};
    for (const char* e : edges)
        m_layout.addEdge(e);
    m_layout.layout();
    for (const char* e : edges) {
        SCOPED_TRACE(e);
        const QList<QByteArray> ends = QByteArray(e).split(';');
        const std::vector<double> s = m_layout.getNode(ends[0].constData());
        const std::vector<double> t = m_layout.getNode(ends[1].constData());
        // Strictly less: a source at x = 0 with the default width of 60 needs its target to start
        // beyond 60.
        EXPECT_LT(s[0] + s[2], t[0]);
        const auto route = m_layout.getEdge(e);
        ASSERT_GE(route.size(), 2u);
        // The route leaves on the source's right side, at any height within the node, and arrives
        // on the target's left side.
        EXPECT_DOUBLE_EQ(route.front().first, s[0] + s[2]);
        EXPECT_GE(route.front().second, s[1]);
        EXPECT_LE(route.front().second, s[1] + s[3]);
        EXPECT_DOUBLE_EQ(route.back().first, t[0]);
        // Starts at 1 because each point is compared with the one before; a slanted segment
        // changes both x and y and fails.
        for (size_t i = 1; i < route.size(); ++i)
            EXPECT_TRUE(std::abs(route[i].first - route[i - 1].first) < 1e-9 ||
                        std::abs(route[i].second - route[i - 1].second) < 1e-9)
                << "segment " << i;
    }
}

TEST_F(SimpleLayout, EdgeKeysWithMorePartsUseTheFirstTwo)
{
    m_layout.addNode("a");
    m_layout.addNode("b");
    m_layout.addNode("c");
    m_layout.addEdge("a;b;c");
    m_layout.layout();
    const auto route = m_layout.getEdge("a;b;c");
    ASSERT_GE(route.size(), 2u);
    // No size was set, so the right side lies the default 60 after the left one.
    EXPECT_DOUBLE_EQ(route.front().first, m_layout.getNode("a")[0] + 60);
    EXPECT_DOUBLE_EQ(route.back().first, m_layout.getNode("b")[0]);
    // The edge is filed under its full key, so the two parts that chose its ends do not find it.
    EXPECT_TRUE(m_layout.getEdge("a;b").empty());
}

TEST_F(SimpleLayout, TwoLayoutsWithoutChangesGiveTheSameDrawing)
{
    for (const char* n : {"1", "2", "3", "4", "5"})
        m_layout.addNode(n);
    for (const char* e : {"1;2", "1;3", "3;4", "2;4", "4;5", "1;5"})
        m_layout.addEdge(e);
    m_layout.layout();
    std::vector<std::vector<double>> first;
    for (const char* n : {"1", "2", "3", "4", "5"})
        first.push_back(m_layout.getNode(n));
    const auto route = m_layout.getEdge("1;5");
    m_layout.layout();
    int i = 0;
    // Exact comparison, without a tolerance; i follows the order in which first was filled.
    for (const char* n : {"1", "2", "3", "4", "5"})
        EXPECT_EQ(m_layout.getNode(n), first[size_t(i++)]) << n;
    EXPECT_EQ(m_layout.getEdge("1;5"), route);
}

TEST_F(SimpleLayout, UnknownAndRepeatedKeysAreIgnored)
{
    m_layout.addNode("a");
    m_layout.setNodeSize("a", 90, 50);
    m_layout.addNode("a"); // no second node, and the size stays
    m_layout.setNodeSize("zz", 10, 10);
    m_layout.addEdge("a;zz");
    // A key with a single part names no target, so no edge comes of it.
    m_layout.addEdge("a");
    m_layout.layout();
    EXPECT_EQ(m_layout.getNode("a")[2], 90);
    EXPECT_TRUE(m_layout.getNode("zz").empty());
    EXPECT_TRUE(m_layout.getEdge("a;zz").empty());
    EXPECT_TRUE(m_layout.getEdge("a").empty());
}

TEST(SimpleLayoutWithoutEngine, ReadsEmptyAndIsDestroyedSafely)
{
    std::unique_ptr<YFilesSimpleWrapperUnmanaged> layout(new YFilesSimpleWrapperUnmanaged);
    layout->addNode("a");
    layout->layout();
    EXPECT_TRUE(layout->getNode("a").empty());
    EXPECT_TRUE(layout->getEdge("a;a").empty());
    layout.reset();
    // Never used at all, it is destroyed at the end of the scope.
    std::unique_ptr<YFilesSimpleWrapperUnmanaged> unused(new YFilesSimpleWrapperUnmanaged);
}

} // namespace
