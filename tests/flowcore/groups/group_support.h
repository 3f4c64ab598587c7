#pragma once
// Helpers of the port-group tests: stations with one port group each (or
// two), sources with typed output ports, all inside a current project whose
// runtime has no workers: queued executions wait until a test runs them.

#include "test_port_support.h"

#include "flowcore/cPortGroup.h"
#include "flowcore/cPortGroup_impl.h"
#include "flowcore/cStation.h"

#include "runtime/cProjectPrivate.h"

#include <QList>
#include <QVector>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// A group whose queued stamps a test can read, in queue order.
template <typename... T>
class InspectableGroup : public cPortGroup<T...>
{
public:
    using cPortGroup<T...>::cPortGroup;

    template <std::size_t I>
    QList<QPair<qint64, qint64>> queuedStamps() const
    {
        std::lock_guard<cBriefMutex> lock(this->bufferMutex());
        QList<QPair<qint64, qint64>> stamps;
        for (const cBufferStamp& stamp : std::get<I>(this->m_queues).stamps)
            stamps.append(qMakePair(stamp.getStamp(), stamp.getProjectStamp()));
        return stamps;
    }
};

// A station made in a test: named, placed in a graph, enabled.
class GroupTestStation : public cStation
{
public:
    // Not among the graph's children: the test owns it.
    void place(cGraph* i_parent, const QString& i_name)
    {
        setName(i_name);
        setParentGraph(i_parent);
        setEnabled(true);
    }
    QList<cIPortBase*> inPorts() const { return getInports().values(); }
};

// What a processing function saw in one call.
struct SeenCall
{
    double value = 0;
    qint64 bufferStamp = 0;
    qint64 projectStamp = 0;
    qint64 groupStamp = 0;
    qint64 groupProjectStamp = 0;
};

// How a processing function ends.
enum class Ending
{
    Normally,
    StdException,
    Integer
};

// One double input, processed buffer by buffer.
class PerBufferStation : public GroupTestStation
{
public:
    explicit PerBufferStation(const cIPortSpec& i_spec = cIPortSpec("in"))
        : group(this, &PerBufferStation::process, i_spec)
    {
    }
    void process(cBufferT<double>* i_buffer)
    {
        SeenCall call;
        call.value = i_buffer->getValue();
        call.bufferStamp = i_buffer->getStamp().getStamp();
        call.projectStamp = i_buffer->getStamp().getProjectStamp();
        call.groupStamp = group.getStamp().getStamp();
        call.groupProjectStamp = group.getStamp().getProjectStamp();
        calls.append(call);
        if (ending == Ending::StdException)
            throw std::runtime_error("bad");
        if (ending == Ending::Integer)
            throw 7;
    }

    cPortGroup<double> group;
    QVector<SeenCall> calls; // a QList would allocate each entry
    Ending ending = Ending::Normally;
};

// One double input, processed once per execution; records the whole set.
class PerSetStation : public GroupTestStation
{
public:
    explicit PerSetStation(const cIPortSpec& i_spec = cIPortSpec("in"))
        : group(this, &PerSetStation::process, i_spec)
    {
    }
    void process()
    {
        QList<qint64> stamps;
        for (cBufferT<double>* buffer : group.getBuffers<0>())
            stamps.append(buffer->getStamp().getStamp());
        sets.append(stamps);
        values.append(group.getValue<0>());
        groupStamps.append(group.getStamp().getStamp());
        if (outPort)
            outPort->send(group.getValue<0>(), group.getStamp());
        if (onProcess)
            onProcess();
    }

    cPortGroup<double> group;
    QList<QList<qint64>> sets;
    QList<double> values;
    QList<qint64> groupStamps;
    cOPort<double>* outPort = nullptr;
    std::function<void()> onProcess;
};

// Two double inputs, processed once per execution.
class PairStation : public GroupTestStation
{
public:
    PairStation(const cIPortSpec& i_first, const cIPortSpec& i_second)
        : group(this, &PairStation::process, i_first, i_second)
    {
    }
    void process()
    {
        QList<qint64> first;
        for (cBufferT<double>* buffer : group.getBuffers<0>())
            first.append(buffer->getStamp().getStamp());
        QList<qint64> second;
        for (cBufferT<double>* buffer : group.getBuffers<1>())
            second.append(buffer->getStamp().getStamp());
        firstSets.append(first);
        secondSets.append(second);
        secondNull.append(group.getBuffer<1>() == nullptr);
        secondValue.append(group.getValue<1>());
        groupStamps.append(group.getStamp().getStamp());
    }

    InspectableGroup<double, double> group;
    QList<QList<qint64>> firstSets;
    QList<QList<qint64>> secondSets;
    QList<bool> secondNull;
    QList<double> secondValue;
    QList<qint64> groupStamps;
};

// A project with sources and stations; executions are run by the test.
class GroupWorld
{
public:
    ~GroupWorld()
    {
        // Channels go with their converters while both ends still live.
        for (cOPortBase* out : m_outs)
            deleteChannels(out);
        for (GroupTestStation* station : m_stations)
            for (cIPortBase* in : station->inPorts())
                deleteChannels(in);
        // Queued executions point into the stations.
        run();
        for (auto it = m_stations.rbegin(); it != m_stations.rend(); ++it)
            delete *it;
    }

    template <typename S, typename... A>
    S& station(const QString& i_name, A&&... i_args)
    {
        S* made = new S(std::forward<A>(i_args)...);
        made->place(&graph(), i_name);
        m_stations.push_back(made);
        return *made;
    }
    template <typename T = double>
    cOPort<T>& source(const QString& i_name, unsigned int i_pool = 8)
    {
        // Beside the stations, so that a channel needs no border ports.
        PortTestNode& node = world.node(i_name, &graph());
        cOPort<T>& out = world.out<T>(node, QStringLiteral("out"), i_pool);
        m_outs.push_back(&out);
        return out;
    }
    // An output port of a station (the world deletes it).
    template <typename T = double>
    cOPort<T>& outOf(cStation& i_station, const QString& i_name, unsigned int i_pool = 8)
    {
        cOPort<T>& out = world.adopt(new cOPort<T>(&i_station, i_name, i_pool));
        m_outs.push_back(&out);
        return out;
    }
    cChannel* connect(cOPortBase& i_out, cIPortBase& i_in) { return i_out.connect(&i_in); }
    // The graph the stations live in: their paths read "g/<name>".
    cGraph& graph()
    {
        if (!m_graph)
            m_graph = &world.graph(QStringLiteral("g"));
        return *m_graph;
    }

    // What a start does to the ports and groups, without history.
    void prepare(bool i_history = false)
    {
        for (cOPortBase* out : m_outs) {
            out->enableAndClearHistory(i_history);
            out->resetReceiver();
        }
        for (GroupTestStation* station : m_stations)
            for (cIPortBase* in : station->inPorts()) {
                in->enableAndClearHistory(i_history);
                in->resetActiveSenders();
                in->clearPendingStamps();
                in->getPortGroup()->reset();
            }
    }

    cProjectPrivate* runtime() { return cProjectPrivate::of(&world.project); }
    int pending() { return runtime()->pendingExecutions(); }
    int run() { return runtime()->runPendingExecutions(); }

    // Sends one buffer per value with the stamp, then finishes the stamp.
    static void send(cOPort<double>& i_out, qint64 i_stamp, int i_buffers = 1, qint64 i_projectStamp = 0)
    {
        for (int n = 0; n < i_buffers; ++n)
            i_out.send(double(i_stamp + n), cBufferStamp(i_stamp, i_projectStamp));
        i_out.sendFinish(cBufferStamp(i_stamp, i_projectStamp));
    }

    PortWorld world;

private:
    static void deleteChannels(cPortBase* i_port)
    {
        const QList<cChannel*> channels = i_port->getChannels();
        for (cChannel* channel : channels) {
            channel->getOutport()->removeChannel(channel);
            channel->getInport()->removeChannel(channel);
            delete channel;
        }
    }

    std::vector<cOPortBase*> m_outs;
    std::vector<GroupTestStation*> m_stations;
    cGraph* m_graph = nullptr;
};
