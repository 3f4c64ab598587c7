// The channel half of the graph: channels are made and dropped here, with
// the connection rules of the ports. A channel always lives in the graph
// that holds both of its ports' nodes; ports further apart are joined
// through a chain of exports and imports up to their common graph.
#include "flowcore/cGraph.h"

#include "flowcore/cChannel.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cProject.h"

#include "basecore/cTracer.h"

#include <QStringList>

namespace {

// The graph that owns the port's node.
cGraph* owningGraph(const cPortBase* i_port)
{
    const cDfpNode* node = i_port->getNode();
    return node ? node->getGraph() : nullptr;
}

void markChanged(const cDfpNode* i_node)
{
    if (cProject* project = i_node->getProject())
        project->setChanged();
}

// The out port and every port that takes its receivers across graph
// borders, innermost last.
void collectReceiverPorts(cPortBase* i_port, QList<cOPortBase*>& o_ports)
{
    o_ports.append(static_cast<cOPortBase*>(i_port));
    for (cPortBase* source : i_port->getExportSources())
        collectReceiverPorts(source, o_ports);
}

// The in port and every port that takes its senders across graph borders.
void collectSenderPorts(cPortBase* i_port, QList<cIPortBase*>& o_ports)
{
    o_ports.append(static_cast<cIPortBase*>(i_port));
    for (cPortBase* target : i_port->getImportTargets())
        collectSenderPorts(target, o_ports);
}

// A channel changes the lists of its two ends and of the ports that take
// theirs through borders, nothing else: those are rebuilt at once, so that
// the ports answer for the new channel while the rest of the tree waits
// for the project's next rebuild.
void refreshEnds(const cDfpNode* i_node, cOPortBase* i_out, cIPortBase* i_in)
{
    // A running project rebuilds its lists at its next start.
    cProject* project = i_node->getProject();
    if (project && project->isPlaying())
        return;
    QList<cOPortBase*> outs;
    if (i_out)
        collectReceiverPorts(i_out, outs);
    for (cOPortBase* out : outs)
        out->resetReceiver();
    QList<cIPortBase*> ins;
    if (i_in)
        collectSenderPorts(i_in, ins);
    for (cIPortBase* in : ins)
        in->resetActiveSenders();
}

// The graph and its ancestors below the project, from the project's child
// down to the graph; o_root is the project above them, null when there is
// none.
QList<cGraph*> chainOf(cGraph* i_graph, cGraph*& o_root)
{
    QList<cGraph*> chain;
    o_root = nullptr;
    for (cGraph* graph = i_graph; graph; graph = graph->getGraph()) {
        if (graph->isProject()) {
            o_root = graph;
            break;
        }
        chain.prepend(graph);
    }
    return chain;
}

cGraph* commonGraph(cGraph* i_a, cGraph* i_b)
{
    cGraph* rootA = nullptr;
    cGraph* rootB = nullptr;
    const QList<cGraph*> chainA = chainOf(i_a, rootA);
    const QList<cGraph*> chainB = chainOf(i_b, rootB);
    cGraph* common = nullptr;
    for (int i = 0; i < chainA.size() && i < chainB.size() && chainA[i] == chainB[i]; ++i)
        common = chainA[i];
    if (common)
        return common;
    // Two trees without a project above them have nothing in common.
    return rootA == rootB ? rootA : nullptr;
}

// P's own name while the graph has no output (input) of that name, else the
// name with the first free counter 1, 2, ...
template <typename Lookup>
QString freeBorderName(const QString& i_name, Lookup i_taken)
{
    QString name = i_name;
    for (int n = 1; i_taken(name); ++n)
        name = i_name + QString::number(n);
    return name;
}

cOPortBase* exportStandingFor(cGraph* i_graph, const cPortBase* i_inner)
{
    for (auto it = i_graph->outportsBegin(); it != i_graph->outportsEnd(); ++it)
        if ((*it)->isExport() && (*it)->getExportSources().contains(const_cast<cPortBase*>(i_inner)))
            return *it;
    return nullptr;
}

cIPortBase* importStandingFor(cGraph* i_graph, const cPortBase* i_inner)
{
    for (auto it = i_graph->inportsBegin(); it != i_graph->inportsEnd(); ++it)
        if ((*it)->isImport() && (*it)->getImportTargets().contains(const_cast<cPortBase*>(i_inner)))
            return *it;
    return nullptr;
}

} // namespace

cChannel* cGraph::createChannel(const QString& i_out, const QString& i_in)
{
    cIPortBase* in = nullptr;
    const QStringList inParts = i_in.split(QLatin1Char('.'));
    if (inParts.size() == 2) {
        in = findInPort(inParts[0], inParts[1]);
        if (!in) {
            cTracer::cout << QStringLiteral("Inport %1 not found.").arg(i_in);
            cTracer::cout.endMessage(__FILE__, __LINE__);
        }
    }

    cOPortBase* out = nullptr;
    const QStringList outParts = i_out.split(QLatin1Char('.'));
    if (outParts.size() == 2) {
        out = findOutPort(outParts[0], outParts[1]);
        if (!out) {
            cTracer::cerr << QStringLiteral("Outport %1 not found.").arg(i_out);
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
    }

    if (out && in)
        return createChannel(out, in);
    cTracer::cerr << QStringLiteral("Could not create channel from %1 to %2.").arg(i_out, i_in);
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    return nullptr;
}

cChannel* cGraph::createChannel(cOPortBase* i_out, cIPortBase* i_in)
{
    if (!i_out || !i_in)
        return nullptr;
    cGraph* outGraph = owningGraph(i_out);
    cGraph* inGraph = owningGraph(i_in);
    if (!outGraph || !inGraph)
        return nullptr;

    if (outGraph == inGraph) {
        // Registered where both nodes live, so the channel goes with them.
        if (outGraph != this)
            return outGraph->createChannel(i_out, i_in);
        QString error;
        if (!i_out->canConnect(i_in, error)) {
            if (!error.isEmpty()) {
                cTracer::cerr << error;
                cTracer::cerr.endMessage(__FILE__, __LINE__);
            }
            return nullptr;
        }
        cChannel* channel = new cChannel(this, i_out, i_in);
        m_channelSlots.insert(channel, m_channels.size());
        m_channels.append(channel);
        markChanged(this);
        refreshEnds(this, i_out, i_in);
        emit channelCreated(channel);
        return channel;
    }

    cGraph* common = commonGraph(outGraph, inGraph);
    if (!common)
        return nullptr;

    // Out through the borders of every graph from the output's up to the
    // common one; an export that already stands for the port is reused.
    cOPortBase* out = i_out;
    for (cGraph* graph = outGraph; graph != common; graph = graph->getGraph()) {
        if (!graph)
            return nullptr;
        if (cOPortBase* reused = exportStandingFor(graph, out)) {
            out = reused;
            continue;
        }
        const QString name = freeBorderName(out->getName(), [graph](const QString& n) { return graph->getOutport(n); });
        out = graph->createExport(out, name, false);
        if (!out)
            return nullptr;
    }

    cIPortBase* in = i_in;
    for (cGraph* graph = inGraph; graph != common; graph = graph->getGraph()) {
        if (!graph)
            return nullptr;
        if (cIPortBase* reused = importStandingFor(graph, in)) {
            in = reused;
            continue;
        }
        const QString name = freeBorderName(in->getName(), [graph](const QString& n) { return graph->getInport(n); });
        in = graph->createImport(in, name, false);
        if (!in)
            return nullptr;
    }

    return out->connect(in);
}

void cGraph::closeChannelGaps() const
{
    m_channels.removeAll(nullptr);
    m_channelHoles = 0;
    for (int i = 0; i < m_channels.size(); ++i)
        m_channelSlots[m_channels.at(i)] = i;
}

void cGraph::removeChannel(cChannel* i_channel)
{
    if (!i_channel)
        return;
    if (cOPortBase* out = i_channel->getOutport())
        out->removeChannel(i_channel);
    if (cIPortBase* in = i_channel->getInport())
        in->removeChannel(i_channel);
    const auto slot = m_channelSlots.find(i_channel);
    if (slot != m_channelSlots.end()) {
        m_channels[slot.value()] = nullptr;
        m_channelSlots.erase(slot);
        if (++m_channelHoles > m_channels.size() / 2)
            closeChannelGaps();
    }
    emit channelDeleted(i_channel);
    markChanged(this);
    refreshEnds(this, i_channel->getOutport(), i_channel->getInport());
}
