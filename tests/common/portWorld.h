#pragma once
// Ports in tests: plain nodes and sub-graphs of a project that is the current
// one, typed ports on them, and what a start does to the ports before data
// flows.

#include "flowcore/cChannel.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

// A station-like node: enabled at once, holding no ports of its own.
class PortTestNode : public cDfpNode
{
public:
    PortTestNode(cGraph* i_parent, const QString& i_name) : cDfpNode(i_parent, i_name) { setEnabled(true); }
    ~PortTestNode() override {}
};

// A sub-graph, enabled at once.
class PortTestGraph : public cGraph
{
public:
    PortTestGraph(cGraph* i_parent, const QString& i_name) : cGraph(i_parent, i_name) { setEnabled(true); }
};

// A current project with nodes; channels are dropped before the ports go.
class PortWorld
{
public:
    PortWorld() : project(QStringLiteral("proj"))
    {
        project.setEnabled(true);
        m_previous = cProjectManager::instance().setProject(&project);
    }
    ~PortWorld()
    {
        for (cPortBase* port : m_ports)
            port->removeChannels();
        for (auto it = m_ports.rbegin(); it != m_ports.rend(); ++it)
            delete *it;
        m_nodes.clear();
        cProjectManager::instance().setProject(m_previous);
    }
    PortWorld(const PortWorld&) = delete;
    PortWorld& operator=(const PortWorld&) = delete;

    PortTestNode& node(const QString& i_name, cGraph* i_parent = nullptr)
    {
        m_nodes.emplace_back(new PortTestNode(i_parent ? i_parent : &project, i_name));
        return *m_nodes.back();
    }
    PortTestGraph& graph(const QString& i_name, cGraph* i_parent = nullptr)
    {
        m_graphs.emplace_back(new PortTestGraph(i_parent ? i_parent : &project, i_name));
        return *m_graphs.back();
    }

    template <typename T>
    cOPort<T>& out(cDfpNode& i_node, const QString& i_name, unsigned int i_poolSize = 0)
    {
        return adopt(new cOPort<T>(&i_node, i_name, i_poolSize));
    }
    template <typename T>
    cIPort<T>& in(cDfpNode& i_node, const QString& i_name)
    {
        return adopt(new cIPort<T>(&i_node, i_name));
    }
    // Ports made elsewhere (border ports) that the world deletes at the end.
    template <typename P>
    P& adopt(P* i_port)
    {
        m_ports.push_back(i_port);
        return *i_port;
    }
    void forget(cPortBase* i_port)
    {
        m_ports.erase(std::remove(m_ports.begin(), m_ports.end(), i_port), m_ports.end());
    }

    // Channel from the out port's graph.
    cChannel* connect(cOPortBase& i_out, cIPortBase& i_in)
    {
        return i_out.connect(&i_in);
    }
    // What a start without a history folder does: no history, receiver and
    // sender lists rebuilt, nothing pending.
    void prepare()
    {
        for (cPortBase* port : m_ports)
            port->enableAndClearHistory(false);
        for (cPortBase* port : m_ports)
            if (port->isOutport())
                static_cast<cOPortBase*>(port)->resetReceiver();
        for (cPortBase* port : m_ports)
            if (port->isInport()) {
                static_cast<cIPortBase*>(port)->resetActiveSenders();
                static_cast<cIPortBase*>(port)->clearPendingStamps();
            }
    }

    cProject project;

private:
    cProject* m_previous = nullptr;
    std::vector<std::unique_ptr<PortTestGraph>> m_graphs;
    std::vector<std::unique_ptr<PortTestNode>> m_nodes;
    std::vector<cPortBase*> m_ports;
};
