// The model keeps its rows by what they show; every cached answer must be
// the row a plain depth-first search of the tree finds first, while the
// tree grows, moves and shrinks.

#include "navigatorSupport.h"

#include <QSet>

using namespace navtest;

// Compares the model's cached row lookups with plain searches through the items after each change
// to the node tree. The access class opens the model's three lookups, for nodes, ports and
// channels, to the tests. The fixture gathers the objects from the node tree rather than from the
// rows, so objects without a row are asked for too, and then repeats the lookups below each row.
// The test drives this through a chain of changes that build on one another.
class cDataFlowModelTestAccess
{
public:
    static cDataFlowModelItem* nodeRow(cDataFlowModel& i_model, const cDfpNode* i_node, const cDataFlowModelItem* i_below)
    {
        return i_model.nodeRow(i_node, i_below);
    }
    static cDataFlowModelItem* portRow(cDataFlowModel& i_model, const cPortBase* i_port, bool i_link,
                                       const cDataFlowModelItem* i_below)
    {
        return i_model.portRow(i_port, i_link, i_below);
    }
    static cDataFlowModelItem* channelRow(cDataFlowModel& i_model, const cChannel* i_channel,
                                          const cDataFlowModelItem* i_below)
    {
        return i_model.channelRow(i_channel, i_below);
    }
};

namespace {

class LookupTest : public ModelFixture
{
protected:
    // Every node, port and channel of the project, with or without a row.
    void collect(cGraph* i_graph, QSet<cDfpNode*>& o_nodes, QSet<cPortBase*>& o_ports, QSet<cChannel*>& o_channels)
    {
        auto ports = [&](cDfpNode* i_node) {
            for (auto it = i_node->inportsBegin(); it != i_node->inportsEnd(); ++it)
                o_ports.insert(*it);
            for (auto it = i_node->outportsBegin(); it != i_node->outportsEnd(); ++it)
                o_ports.insert(*it);
        };
        // A nested graph is inserted by its parent's loop and again by its own call; the set keeps
        // it once. The same holds for a channel reached from the ports at both its ends.
        o_nodes.insert(i_graph);
        ports(i_graph);
        for (auto it = i_graph->childBegin(); it != i_graph->childEnd(); ++it) {
            o_nodes.insert(*it);
            ports(*it);
            if ((*it)->isGraph())
                collect(static_cast<cGraph*>(*it), o_nodes, o_ports, o_channels);
        }
        // This runs after the recursion, so the outermost call goes over the ports of all levels.
        for (cPortBase* port : qAsConst(o_ports))
            for (auto it = port->channelBegin(); it != port->channelEnd(); ++it)
                o_channels.insert(*it);
    }

    // Compares the cached lookups with the item searches from the root and
    // from every row; returns the number of lookups that found a row.
    int compareLookups()
    {
        QSet<cDfpNode*> nodes;
        QSet<cPortBase*> ports;
        QSet<cChannel*> channels;
        collect(project, nodes, ports, channels);
        const QList<cDataFlowModelItem*> rows = model->allItems();
        int found = 0;
        for (cDataFlowModelItem* below : rows) {
            // The first item is the root of the tree; for the cached lookups a null start stands
            // for it and means the whole model.
            const cDataFlowModelItem* from = below == rows.first() ? nullptr : below;
            for (cDfpNode* node : qAsConst(nodes)) {
                // The search may find nothing, because the node is hidden or lies outside this
                // row's subtree. The cached lookup must then answer null as well, so a row cached
                // elsewhere in the tree must not leak into the result.
                cDataFlowModelItem* expected = below->findNode(node);
                EXPECT_EQ(cDataFlowModelTestAccess::nodeRow(*model, node, from), expected)
                    << node->getPathName().toStdString();
                found += expected != nullptr;
            }
            for (cPortBase* port : qAsConst(ports))
                for (bool link : {false, true}) {
                    cDataFlowModelItem* expected = below->findPort(port, link);
                    EXPECT_EQ(cDataFlowModelTestAccess::portRow(*model, port, link, from), expected)
                        << port->getPortPath().toStdString() << (link ? " link" : " port");
                    found += expected != nullptr;
                }
            for (cChannel* channel : qAsConst(channels)) {
                cDataFlowModelItem* expected = below->findChannel(channel);
                EXPECT_EQ(cDataFlowModelTestAccess::channelRow(*model, channel, from), expected);
                found += expected != nullptr;
            }
            // A stale cache entry would fail below many rows, so the comparison stops after the
            // first row with a failure.
            if (::testing::Test::HasFailure())
                break;
        }
        return found;
    }
};

TEST_F(LookupTest, CachedRowsEqualTheFirstRowOfAPlainSearch)
{
    cStation* c = add("source/numbers/const", "c");
    cStation* hidden = add("sink/print", "h", "{hidden = true;}");
    cGraph* graph = subGraph(project, "g");
    cStation* a = add(graph, "mathematics/add", "a");
    cStation* b = add(graph, "mathematics/add", "b");
    cStation* p = add("sink/print", "p");
    join(c, "o1", hidden, "i1");
    join(a, "o1", b, "i1");
    // One import linked to two inner ports: its link entries stand under
    // both, so the first of them depends on the order of the rows.
    cIPortBase* import = graph->createImport(a->getInport("i1"), "in");
    ASSERT_NE(import, nullptr);
    model->addLink(graph, b->getInport("i2"), import);
    cOPortBase* exportPort = graph->createExport(b->getOutport("o1"), "out");
    ASSERT_NE(exportPort, nullptr);
    join(c, "o1", a, "i2");
    cChannel* channel = nullptr;

    // The steps are cumulative and their order matters. Moving b before a, for example, makes the
    // import's link entry below b's i2 come before the one below a's i1, so a lookup that kept its
    // earlier answer would now return the wrong row.
    struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"built", [] {}},
        {"b moves before a", [&] { ASSERT_TRUE(graph->moveChildTo(b, graph, 0)); }},
        {"a moves out to the project", [&] { ASSERT_TRUE(graph->moveChildTo(a, project, 0)); }},
        {"a moves back to the end", [&] { ASSERT_TRUE(project->moveChildTo(a, graph, 1)); }},
        {"p moves into the graph", [&] { ASSERT_TRUE(project->moveChildTo(p, graph, 0)); }},
        {"a channel comes", [&] { channel = join(a, "o1", b, "i1"); }},
        {"the channel goes", [&] { channel->removeFromGraphAndDelete(); }},
        {"a nested graph with a station", [&] { add(subGraph(graph, "inner"), "mathematics/add", "x"); }},
        {"the import goes", [&] { model->removePort(import); }},
        {"a station goes", [&] { project->removeChild(c); }},
        {"the graph goes", [&] { project->removeChild(graph); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const int found = compareLookups();
        // Guards against a comparison in which both sides found nothing; even after the last step
        // the project's own row remains.
        EXPECT_GT(found, 0);
        // An ASSERT inside a step's lambda leaves only the lambda, so the failure is checked here.
        // Later steps rely on the tree the failed one should have left.
        if (HasFailure())
            return;
    }
}

} // namespace
