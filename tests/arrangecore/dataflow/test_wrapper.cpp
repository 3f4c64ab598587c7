// The native wrapper: what it answers without an engine, what it merges and
// how it goes away.
#include "arrangecore/YFilesDataflowWrapperUnmanaged.h"
#include "layoutTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const QList<QByteArray> kModes = {"Orthogonal", "Octilinear", "Polyline"};

TEST(DataflowWrapper, OffersTheThreeModesInMenuOrderWithOrWithoutEngine)
{
    YFilesDataflowWrapperUnmanaged wrapper;
    EXPECT_EQ(wrapper.getModes(), kModes);
    EXPECT_EQ(wrapper.getModes(), kModes);
    EXPECT_TRUE(wrapper.supportsCollapse());
    QByteArray error = "untouched";
    ASSERT_TRUE(wrapper.init(error));
    EXPECT_EQ(error, QByteArray("untouched"));
    EXPECT_EQ(wrapper.getModes(), kModes);
    EXPECT_TRUE(wrapper.supportsCollapse());
}

TEST(DataflowWrapper, DestructionWithoutInitIsSafe)
{
    // A working engine beside it must not notice it going.
    layouttest::Graph graph;
    graph.station("1", QByteArray(), 1, 1, 100, 60);
    std::unique_ptr<cDataflowLayout> layout(new YFilesDataflowWrapperUnmanaged);
    layout.reset();
    graph.engine().layout();
    EXPECT_EQ(graph.engine().getNode("1").size(), QSizeF(100, 60));
    // Nor a wrapper made afterwards.
    YFilesDataflowWrapperUnmanaged fresh;
    QByteArray error;
    EXPECT_TRUE(fresh.init(error));
    EXPECT_TRUE(error.isEmpty());
    fresh.addStation("a", "", 40, 30);
    EXPECT_EQ(fresh.getNode("a").size(), QSizeF(40, 30));
}

// Calls before init reach no engine: they change nothing and read empty.
TEST(DataflowWrapper, OperationsBeforeInitDoNothing)
{
    YFilesDataflowWrapperUnmanaged wrapper;
    wrapper.addStation("1", "", 100, 60);
    wrapper.setPorts("1", "a;|b;");
    wrapper.layout();
    wrapper.layoutNodes("1;");
    EXPECT_EQ(wrapper.getNode("1"), QRectF(0, 0, 0, 0));
    QMap<QByteArray, double> outputs, inputs;
    wrapper.getPortOffsets("1", outputs, inputs);
    EXPECT_TRUE(outputs.isEmpty() && inputs.isEmpty());
    EXPECT_TRUE(wrapper.getEdge("1.b;1.a").isEmpty());
    EXPECT_TRUE(wrapper.getConnectionPath("1.b;2.c", false).isEmpty());
}

TEST(DataflowWrapper, UnknownKeysReadEmpty)
{
    layouttest::Graph graph;
    graph.station("1");
    YFilesDataflowWrapperUnmanaged& w = graph.engine();
    EXPECT_EQ(w.getNode("2"), QRectF(0, 0, 0, 0));
    EXPECT_TRUE(w.getNode("2").isNull());
    EXPECT_TRUE(w.getEdge("1.o0;2.i0").isEmpty());
    EXPECT_TRUE(w.getConnectionPath("1.o0;2.i0", true).isEmpty());
    EXPECT_TRUE(w.getConnectionPath("1.o0;2.i0", false).isEmpty());
}

TEST(DataflowWrapper, PortOffsetsMergeIntoFilledMapsOutputsFirst)
{
    layouttest::Graph graph;
    YFilesDataflowWrapperUnmanaged& w = graph.engine();
    w.addStation("7", "", 100, 100);
    w.setPorts("7", "in;|out;other;");
    QMap<QByteArray, double> outputs{{"out", -1.0}, {"keep", 99.0}};
    QMap<QByteArray, double> inputs{{"in", -1.0}, {"stay", 42.0}};
    w.getPortOffsets("7", outputs, inputs);
    EXPECT_EQ(outputs, (QMap<QByteArray, double>{{"out", 35.0}, {"other", 55.0}, {"keep", 99.0}}));
    EXPECT_EQ(inputs, (QMap<QByteArray, double>{{"in", 35.0}, {"stay", 42.0}}));
}

// A key holds the bytes up to the first NUL; every other byte is kept as it
// is, so 8-bit keys come back unchanged.
TEST(DataflowWrapper, KeysEndAtTheFirstNulAndKeepEightBitBytes)
{
    layouttest::Graph graph;
    YFilesDataflowWrapperUnmanaged& w = graph.engine();
    const QByteArray key("\xe9t\xe9", 3);
    w.addStation(QByteArray("5\0tail", 6), "", 80, 40);
    w.addStation(key, "", 90, 50);
    w.setPorts(key, QByteArray("\xfc;|\xb5;"));
    EXPECT_EQ(w.getNode("5"), QRectF(0, 0, 80, 40));
    EXPECT_EQ(w.getNode(key).size(), QSizeF(90, 50));
    QMap<QByteArray, double> outputs, inputs;
    w.getPortOffsets(key, outputs, inputs);
    EXPECT_EQ(outputs.keys(), QList<QByteArray>{QByteArray("\xb5")});
    EXPECT_EQ(inputs.keys(), QList<QByteArray>{QByteArray("\xfc")});
}

} // namespace
