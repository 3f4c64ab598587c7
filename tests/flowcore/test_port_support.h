#pragma once
// Helpers of the port tests: plain nodes inside a project that is the
// current one, typed ports on them, and a receiver of trace lines.

#include "flowcore/cChannel.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "basecore/cTracerManager.h"

#include "traceCapture.h"

#include "test_node_support.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>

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

// Every line the tracer manager emits while it lives, with the data-flow channels.
class PortTraceLines : public orvtest::TraceCapture
{
public:
    QStringList debug() const { return textsOf(QStringLiteral("Orvellane/DataFlow/Debug")); }
    QStringList audit() const { return textsOf(QStringLiteral("Orvellane/DataFlow/Audit")); }
    QStringList errors() const { return textsOf(QStringLiteral("Orvellane/cerr")); }
};

// Takes in what an input port delivers: values and stamps of the buffers,
// the number of lists, the stamps passed on. Buffers are released at once
// unless they are to be held.
template <typename T>
struct PortCollector
{
    struct Item
    {
        T value;
        cBufferStamp stamp;
    };

    void attach(cIPort<T>& i_port, bool i_hold = false)
    {
        hold = i_hold;
        i_port.setBufferListCallback([this](const QList<cBufferT<T>*>& i_list) {
            ++lists;
            for (cBufferT<T>* buffer : i_list) {
                items.append(Item{buffer->getValue(), buffer->getStamp()});
                if (hold)
                    held.append(buffer);
                else
                    buffer->releaseAndUnrefBufferAtPort();
            }
        });
        i_port.setStampCallback([this](const cBufferStamp& i_stamp, bool i_async) {
            stamps.append(i_stamp);
            asyncFlags.append(i_async);
        });
    }
    void releaseHeld()
    {
        for (cBufferT<T>* buffer : held)
            buffer->releaseAndUnrefBufferAtPort();
        held.clear();
    }
    QList<qint64> stampValues() const
    {
        QList<qint64> values;
        for (const cBufferStamp& stamp : stamps)
            values.append(stamp.getStamp());
        return values;
    }

    bool hold = false;
    int lists = 0;
    QList<Item> items;
    QList<cBufferT<T>*> held;
    QList<cBufferStamp> stamps;
    QList<bool> asyncFlags;
};

// The smallest port group: its inputs are the ports it was given; the
// per-input queries answer what a group without queues would.
class PortTestGroup : public cPortGroupBase
{
public:
    QString getPortsDescription() const override
    {
        QString text;
        for (const cIPortBase* port : ports)
            text += port->getName() + QStringLiteral(":");
        return text;
    }
    void clearSender(cOPortBase* i_sender) override { cleared.append(i_sender); }
    void reset() override { clearSender(nullptr); }
    QList<QPair<qint64, QString>> serializeQueue(const cIPortBase*) const override { return {}; }
    const cIPortSpec& getPortSpec(const cIPortBase*) const override { return spec; }
    unsigned int getQueuedBufferCount(const cIPortBase*) const override { return 0; }
    unsigned int getQueuedStampCount(const cIPortBase*) const override { return 0; }
    qint64 getOldestBufferStamp(const cIPortBase*) const override { return NoStamp; }
    qint64 getNewestBufferStamp(const cIPortBase*) const override { return NoStamp; }
    qint64 getOldestStamp(const cIPortBase*) const override { return NoStamp; }
    qint64 getNewestStamp(const cIPortBase*) const override { return NoStamp; }
    QList<cIPortBase*> getPorts() const override { return ports; }

    QList<cIPortBase*> ports;
    QList<cOPortBase*> cleared;
    cIPortSpec spec;
};

// Puts a node among a graph's children, so that lookups by path find it
// and the graph deletes it.
struct PortGraphAccess
{
    static void insert(cGraph& i_graph, cDfpNode* i_node) { cGraphTestAccess::insert(&i_graph, i_node); }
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
