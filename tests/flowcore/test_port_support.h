#pragma once
// Helpers of the port tests: the shared port world, a receiver of trace
// lines, a collector of what an input port delivers and a bare port group.

#include "flowcore/cChannel.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "basecore/cTracerManager.h"

#include "portWorld.h"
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
