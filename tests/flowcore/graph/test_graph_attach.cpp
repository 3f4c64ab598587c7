// Attaching the registered converter or viewer station of an output's value
// type right behind a node, connected to that output.
#include "graphTestStations.h"

#include "basecore/cTypeConverterBase.h"

#include <QObject>

using namespace graphtest;

namespace {

// An entry of one of the registry's type maps for the length of a test.
class ScopedTypeStation
{
public:
    ScopedTypeStation(cStation::tTypeStations& i_map, const std::type_info& i_type, const QString& i_spec)
        : m_map(i_map), m_type(&i_type)
    {
        // The key is the address of the type_info, which stays valid because typeid objects live
        // until the program ends.
        m_map.insert(m_type, i_spec);
    }
    ~ScopedTypeStation() { m_map.remove(m_type); }
    ScopedTypeStation(const ScopedTypeStation&) = delete;
    ScopedTypeStation& operator=(const ScopedTypeStation&) = delete;

private:
    cStation::tTypeStations& m_map;
    const std::type_info* m_type;
};

// project: before, g (graph: first, node, last), after
class GraphAttach : public GraphFixture
{
protected:
    // The base class comes first, since it registers the types used here. The neighbours around
    // node, and those around g, show whether a new station lands right behind node in its own
    // graph or somewhere else.
    void SetUp() override
    {
        GraphFixture::SetUp();
        station(project, kSink, QStringLiteral("before"));
        g = graph(project, QStringLiteral("g"));
        station(g, kSink, QStringLiteral("first"));
        node = typed<ImageStation>(g, kImage, QStringLiteral("node"));
        station(g, kSink, QStringLiteral("last"));
        station(project, kSink, QStringLiteral("after"));
        ASSERT_NE(node, nullptr);
        // Both graphs report into one list, so a station announced twice or by the wrong graph
        // still shows in the count.
        QObject::connect(g, &cGraph::viewerAdded, [this](cStation* st) { added.append(st); });
        QObject::connect(project, &cGraph::viewerAdded, [this](cStation* st) { added.append(st); });
    }

    cGraph* g = nullptr;
    ImageStation* node = nullptr;
    QList<cStation*> added;
};

TEST_F(GraphAttach, AViewerGoesRightBehindTheNodeOnTheFirstFittingInput)
{
    // Numbers do not become text, but convert among themselves.
    ASSERT_EQ(cTypeConverterBase::getTypeConverter(typeid(double), typeid(QString)), nullptr);
    ASSERT_NE(cTypeConverterBase::getTypeConverter(typeid(double), typeid(unsigned int)), nullptr);
    // The viewer's inputs are text, count and value, in that order. A double does not fit text but
    // converts to unsigned int, so count is taken and value, the exact match, is never reached.
    ScopedTypeStation viewer(cStation::viewStationsInstance(), typeid(double), kViewer);
    TraceLines lines(TraceLines::DropHeldBack);
    node->addViewer(&node->img);

    // With no name given, the station is called after the last part of its type: "view/number"
    // becomes "number".
    EXPECT_EQ(childNames(g), (QStringList{"first", "node", "number", "last"}));
    ASSERT_EQ(added.size(), 1);
    cStation* made = added.first();
    EXPECT_EQ(made->getTypename(), kViewer);
    EXPECT_EQ(made->getGraph(), g);
    // The first input that takes the value, converted if need be.
    EXPECT_EQ(channelNames(g), QStringList{"node.img->number.count"});
    EXPECT_TRUE(lines.errors().isEmpty());
    EXPECT_EQ(childNames(project), (QStringList{"before", "g", "after"}));
}

TEST_F(GraphAttach, AConverterSpecNamesItsInput)
{
    // The part after the colon picks the input: "img/picker:second" makes an "img/picker" and
    // connects its second input, although first takes a double too.
    ScopedTypeStation converter(cStation::converterStationsInstance(), typeid(double),
                                kPicker + QStringLiteral(":second"));
    node->addConverter(&node->img);
    node->addConverter(&node->img);
    // Each new station goes directly behind node, so the later one, named picker#1 because picker
    // is taken, pushes the earlier one back. The channels keep the order in which they were made.
    EXPECT_EQ(childNames(g), (QStringList{"first", "node", "picker#1", "picker", "last"}));
    EXPECT_EQ(channelNames(g), (QStringList{"node.img->picker.second", "node.img->picker#1.second"}));
    // Converters are announced through viewerAdded as well.
    EXPECT_EQ(added.size(), 2);
}

TEST_F(GraphAttach, NothingHappensWithoutARegisteredStation)
{
    TraceLines lines(TraceLines::DropHeldBack);
    // The lookup goes by the value type of the output; neither map has an entry for QString here,
    // and that counts as nothing to do, not as an error.
    node->addViewer(&node->text);
    node->addConverter(&node->text);
    EXPECT_EQ(childNames(g), (QStringList{"first", "node", "last"}));
    EXPECT_TRUE(added.isEmpty());
    EXPECT_TRUE(lines.errors().isEmpty());
}

TEST_F(GraphAttach, AStationWithoutAFittingInputStaysUnconnected)
{
    struct Row
    {
        const char* name;
        QString spec;
        QString station;
    };
    const QList<Row> rows = {
        {"no inputs at all", kBare, "bare"},
        {"a named input that is missing", kSink + QStringLiteral(":nope"), "number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Lives inside the loop so that each row's entry is gone before the next row inserts its
        // own under the same type.
        ScopedTypeStation viewer(cStation::viewStationsInstance(), typeid(QString), row.spec);
        TraceLines lines(TraceLines::DropHeldBack);
        node->addViewer(&node->text);
        // The sink of the second row has a QString input named text that would fit, but a spec
        // that names an input does not fall back to another one.
        EXPECT_EQ(lines.errors(), QStringList{row.station + " does not have an inport of type QString"});
        cDfpNode* made = g->findNode(row.station);
        ASSERT_NE(made, nullptr);
        // The station is still placed right behind node, even though no channel could be made.
        EXPECT_EQ(g->getChildren(false).indexOf(made), g->getChildren(false).indexOf(node) + 1);
        EXPECT_EQ(g->getNumChannel(), 0u);
        // A station left unconnected is not announced.
        EXPECT_TRUE(added.isEmpty());
        // Puts the graph back to what SetUp built, so that the next row starts with no channel and
        // no extra child.
        g->removeChild(made);
    }
}

TEST_F(GraphAttach, AnUnknownStationTypeChangesNothing)
{
    ScopedTypeStation viewer(cStation::viewStationsInstance(), typeid(double), QStringLiteral("view/none:in"));
    TraceLines lines(TraceLines::DropHeldBack);
    node->addViewer(&node->img);
    EXPECT_EQ(childNames(g), (QStringList{"first", "node", "last"}));
    // Only the part before the colon is looked up as a type, so the message names "view/none"
    // without the input.
    EXPECT_EQ(lines.errors(), QStringList{"Station not registered: view/none"});
    EXPECT_TRUE(added.isEmpty());
}

} // namespace
