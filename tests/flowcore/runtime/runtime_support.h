#pragma once
// Stations and helpers of the runtime tests: a source whose cycles can end,
// throw or fault, a sink that keeps the stamps it receives, a station without
// ports, and waiting on the GUI thread for something the runtime does.

#include "guiWait.h"
#include "test_node_support.h"

#include "runtime/cProjectPrivate.h"

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cProject.h"
#include "flowcore/cStation.h"

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace runtimetest {

// What a test source does in its cycles.
enum SourceMode
{
    Produce = 0,      // sends its cycle number on "o1"
    EndAfter = 1,     // answers false in cycle "endAfter"
    Throw = 2,        // throws a standard exception in cycle 0
    DivideByZero = 3, // divides an integer by zero in cycle 0
    AskStopAtEnd = 4  // like EndAfter, asking the project for a stop first from its own thread
};

class TestSource : public cDataSourceStation
{
public:
    TestSource()
        : cDataSourceStation(QString())
    {
        getParams()[QStringLiteral("mode")].setRefData(mode, cObj::ObjFlagNone);
        getParams()[QStringLiteral("endAfter")].setRefData(endAfter, cObj::ObjFlagNone);
        getParams()[QStringLiteral("pause")].setRefData(pause, cObj::ObjFlagNone);
    }

    bool supportsPause() const override { return pause; }

    bool createData() override
    {
        const qint64 cycle = getCycleCounter();
        calls.fetch_add(1);
        if (mode == Throw)
            throw std::runtime_error("source broke");
        if (mode == DivideByZero) {
            volatile int zero = 0;
            volatile int value = 7 / zero;
            (void)value;
        }
        if ((mode == EndAfter || mode == AskStopAtEnd) && calls.load() >= endAfter) {
            if (mode == AskStopAtEnd && getProject())
                getProject()->stopProject(EStopReasons(StopReasonUser));
            return false;
        }
        const cBufferStamp stamp(cycle, 0);
        out.send(double(cycle), stamp);
        out.sendFinish(stamp);
        return true;
    }

    int mode = Produce;
    int endAfter = 1;
    bool pause = true;
    std::atomic<int> calls{0};
    cOPort<double> out{this, QStringLiteral("o1"), 1000};
};

// Keeps the buffer stamp and project stamp of everything it receives.
class StampSink : public cStation
{
public:
    struct Seen
    {
        qint64 stamp;
        qint64 projectStamp;
        double value;
        QString thread;
    };

    std::vector<Seen> seen() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }
    // Set to block every execution until released.
    std::function<void()> hook;

private:
    void process(cBufferT<double>* i_buffer)
    {
        if (hook)
            hook();
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back({i_buffer->getStamp().getStamp(), i_buffer->getStamp().getProjectStamp(),
                            i_buffer->getValue(), QThread::currentThread()->objectName()});
    }

    mutable std::mutex mutex;
    std::vector<Seen> received;

public:
    cPortGroup<double> group{this, &StampSink::process, "i1"};
};

// A station without ports: it only has a thread group.
class PlainStation : public cStation
{
};

inline void registerTestStations()
{
    static const bool done = [] {
        cStation::registercStation(QStringLiteral("runtimeTest/source"), [] { return new TestSource; });
        cStation::registercStation(QStringLiteral("runtimeTest/sink"), [] { return new StampSink; });
        cStation::registercStation(QStringLiteral("runtimeTest/plain"), [] { return new PlainStation; });
        return true;
    }();
    (void)done;
}

using orvtest::waitUntil;

// Queues i_work as an execution of thread group 0 with the next stamp and
// waits on the GUI thread until a worker has run it; false on time-out.
inline bool runOnWorker(cProjectPrivate* i_runtime, qint64& io_stamp, const std::function<void()>& i_work,
                        int i_limitMs = 10000)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    i_runtime->enqueueCallback(
        [i_work, done] {
            i_work();
            done->store(true);
            return true;
        },
        nullptr, ++io_stamp);
    return waitUntil([&] { return done->load(); }, i_limitMs);
}

inline cTracer& startStopTracer()
{
    return cTracerManager::instance().getTracer(QStringLiteral("Orvellane/DataFlow/StartStop"));
}

// Switches the start and stop channel on for one test.
class ScopedStartStopTrace
{
public:
    ScopedStartStopTrace() { startStopTracer().enableTracer(true); }
    ~ScopedStartStopTrace() { startStopTracer().enableTracer(false); }
};

// A current project with the test stations registered; stations are added
// by type and joined by "station.port" names.
class RuntimeFixture : public ::testing::Test
{
protected:
    RuntimeFixture() { registerTestStations(); }

    cStation* add(const QString& i_type, const QString& i_name, const char* i_params = "{}")
    {
        const cMapObj params = mapOf(i_params);
        cStation* station = project->addStation(i_type, i_name, &params);
        EXPECT_NE(station, nullptr) << i_type.toStdString();
        return station;
    }
    void join(const char* i_out, const char* i_in)
    {
        EXPECT_NE(project->createChannel(QString::fromLatin1(i_out), QString::fromLatin1(i_in)), nullptr)
            << i_out << " -> " << i_in;
    }
    cProjectPrivate* runtime() const { return cProjectPrivate::of(project); }
    bool waitStopped() { return waitUntil([this] { return !project->isPlaying(); }); }

    // Takes the lines held back for the first listener, so that the
    // captures of a test see only what it caused.
    TraceLines heldBack{orvtest::TraceCapture::DropHeldBack};
    ScopedProject current{QStringLiteral("runtimeProject")};
    cProject* project = current.project;
};

} // namespace runtimetest
