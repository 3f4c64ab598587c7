#pragma once
// A recorder made for the tests: it "opens" and "closes" files by listing
// their names and follows the base's order for every received double, so
// the hooks of the base can be watched from outside.

#include "test_port_support.h"

#include "flowcore/cAbstractRecorderStation.h"
#include "flowcore/cPortGroup.h"

#include "runtime/cProjectPrivate.h"

#include "basecore/RecorderStartedEvent.h"
#include "basecore/RecorderStoppedEvent.h"
#include "basecore/cEvent.h"
#include "basecore/cEventManager.h"
#include "basecore/cObjTypedAccess.h"

#include <QCoreApplication>
#include <QStringList>

#include <memory>
#include <vector>

class TestRecorder : public cAbstractRecorderStation
{
public:
    TestRecorder() : m_data(this, &TestRecorder::process, "in")
    {
        m_data.registerOutPorts({getOutport(QStringLiteral("writtenDataCurrent")),
                                 getOutport(QStringLiteral("writtenDataTotal"))});
    }

    void place(cGraph* i_parent, const QString& i_name)
    {
        setName(i_name);
        setParentGraph(i_parent);
        setEnabled(true);
    }

    QStringList getFileFilters(QString& o_default) const override
    {
        o_default = QStringLiteral("*.bin");
        return {QStringLiteral("*.bin")};
    }

    bool startRecording() override
    {
        // The state, not isRecording(): that one stays true through a split.
        if (getState() != 0)
            return true;
        if (!prepareFilenames())
            return false;
        opened.append(getCurrentFilename());
        return cAbstractRecorderStation::startRecording();
    }

    void stopRecording() override
    {
        if (getState() == 0)
            return;
        closed.append(getCurrentFilename());
        cAbstractRecorderStation::stopRecording();
    }

    // The base alone, as a recorder that has nothing to close reaches it.
    void stopBase() { cAbstractRecorderStation::stopRecording(); }
    bool prepare() { return prepareFilenames(); }
    void split() { splitRecording(); }
    bool splitting() const { return isSplitting(); }

    cIPortBase* dataPort() const { return getInport(QStringLiteral("in")); }
    QList<cIPortBase*> inPorts() const { return getInports().values(); }

    QStringList opened;
    QStringList closed;
    QList<qint64> written;

private:
    void process(cBufferT<double>* i_buffer)
    {
        if (getState() == 0)
            return;
        const qint64 stamp = i_buffer->getStamp().getStamp();
        initRecording(stamp);
        written.append(stamp);
        updateDuration(stamp, 1);
        sendDataCount(i_buffer->getStamp());
        if (getMaxDuration() > 0 && getMaxDuration() <= currentDuration() * 1e-9)
            splitRecording();
    }

    cPortGroup<double> m_data;
};

// What one recorder event carried.
struct SeenRecorderEvent
{
    int type = 0;
    QString station;
    QString filename;
    quint32 currentCount = 0;
    qint64 currentDuration = 0;
    quint32 totalCount = 0;
    qint64 totalDuration = 0;
};

// Takes in the recorder events delivered while it lives.
class RecorderEvents
{
public:
    RecorderEvents()
    {
        // What earlier tests posted goes before it starts listening.
        QCoreApplication::sendPostedEvents();
        m_ids.push_back(cEventManager::registerEventHandler(cEvent::RecorderStartedEventType, [this](cEvent* e) {
            auto* event = static_cast<orvellane::events::RecorderStartedEvent*>(e);
            SeenRecorderEvent seen;
            seen.type = cEvent::RecorderStartedEventType;
            seen.station = event->stationName();
            seen.filename = event->filename();
            events.append(seen);
        }));
        m_ids.push_back(cEventManager::registerEventHandler(cEvent::RecorderStoppedEventType, [this](cEvent* e) {
            auto* event = static_cast<orvellane::events::RecorderStoppedEvent*>(e);
            SeenRecorderEvent seen;
            seen.type = cEvent::RecorderStoppedEventType;
            seen.station = event->stationName();
            seen.currentCount = event->currentDataCount();
            seen.currentDuration = event->currentDuration();
            seen.totalCount = event->totalDataCount();
            seen.totalDuration = event->totalDuration();
            events.append(seen);
        }));
    }
    ~RecorderEvents()
    {
        for (quint64 id : m_ids)
            cEventManager::unregisterEventHandler(id);
    }
    // Delivers what was posted so far.
    const QList<SeenRecorderEvent>& deliver()
    {
        QCoreApplication::sendPostedEvents();
        return events;
    }
    QList<SeenRecorderEvent> events;

private:
    std::vector<quint64> m_ids;
};

// A current project with one recorder "g/rec" and sources beside it.
class RecorderWorld
{
public:
    RecorderWorld()
    {
        m_graph = &world.graph(QStringLiteral("g"));
        recorder.place(m_graph, QStringLiteral("rec"));
    }
    ~RecorderWorld()
    {
        // The recorder goes first: no channel may lead to its ports then.
        for (cPortBase* in : recorder.inPorts())
            in->removeChannels();
        for (const char* name : {"writtenDataCurrent", "writtenDataTotal"})
            recorder.getOutport(QString::fromLatin1(name))->removeChannels();
        run();
    }

    template <typename T>
    cOPort<T>& source(const QString& i_name)
    {
        PortTestNode& node = world.node(i_name, m_graph);
        cOPort<T>& out = world.out<T>(node, QStringLiteral("out"), 8);
        m_outs.push_back(&out);
        return out;
    }
    void connect(cOPortBase& i_out, const QString& i_input) { i_out.connect(recorder.getInport(i_input)); }
    // What a start does to the ports and groups.
    void prepare()
    {
        for (cOPortBase* out : m_outs)
            out->resetReceiver();
        for (cIPortBase* in : recorder.inPorts()) {
            in->resetActiveSenders();
            in->clearPendingStamps();
            in->getPortGroup()->reset();
        }
    }
    cGraph* graph() const { return m_graph; }
    int run() { return cProjectPrivate::of(&world.project)->runPendingExecutions(); }

    PortWorld world;
    TestRecorder recorder;

private:
    cGraph* m_graph = nullptr;
    std::vector<cOPortBase*> m_outs;
};
