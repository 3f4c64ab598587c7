// The channel half of the graph: channels are made and dropped here, with
// the connection rules of the ports.
#include "flowcore/cGraph.h"

#include "flowcore/cChannel.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "basecore/cTracer.h"

namespace {

// The graph whose channel list holds a channel between the two ports.
const cGraph* containingGraph(const cPortBase* i_port)
{
    const cDfpNode* node = i_port->getNode();
    return node ? node->getGraph() : nullptr;
}

void markChanged()
{
    if (cProject* project = cProjectManager::instance()->getProject())
        project->setChanged();
}

} // namespace

cChannel* cGraph::createChannel(cOPortBase* i_out, cIPortBase* i_in)
{
    if (!i_out || !i_in || containingGraph(i_out) != this || containingGraph(i_in) != this)
        return nullptr;
    QString error;
    if (!i_out->canConnect(i_in, error)) {
        cTracer::cerr << error;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return nullptr;
    }
    cChannel* channel = new cChannel(this, i_out, i_in);
    m_channels.append(channel);
    markChanged();
    emit channelCreated(channel);
    return channel;
}

void cGraph::removeChannel(cChannel* i_channel)
{
    if (!i_channel)
        return;
    if (cOPortBase* out = i_channel->getOutport())
        out->removeChannel(i_channel);
    if (cIPortBase* in = i_channel->getInport())
        in->removeChannel(i_channel);
    m_channels.removeAll(i_channel);
    emit channelDeleted(i_channel);
    markChanged();
}
