#pragma once
// The plug-in benches' own stations: a feeder of one value type on "o1" and
// a sink that releases and counts what arrives on "in"; and a stopwatch
// around a station's handler for rows that time the handler alone. The GUI
// application the visualizers need comes from benchWidgets.h.

#include "benchPeer.h"

#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <string>

namespace kvarbench {

template <typename T>
class ValueFeeder : public cStation
{
public:
    // One buffer with the stamp, then the stamp's finish.
    void send(const T& i_value, qint64 i_stamp)
    {
        o1.send(i_value, cBufferStamp(i_stamp, 0));
        o1.sendFinish(cBufferStamp(i_stamp, 0));
    }
    cOPort<T> o1{this, QStringLiteral("o1"), 8};
};

template <typename T>
class ValueSink : public cStation
{
public:
    ValueSink()
    {
        in.setBufferListCallback([this](const QList<cBufferT<T>*>& i_buffers) {
            for (cBufferT<T>* buffer : i_buffers) {
                ++received;
                buffer->releaseAndUnrefBufferAtPort();
            }
        });
    }
    cIPort<T> in{this, QStringLiteral("in")};
    // Read by the benchmark while workers run the sink.
    std::atomic<long> received{0};
};

// Once per name, however often a benchmark's world is built.
template <typename S>
void registerStation(const char* i_name)
{
    static std::set<std::string> names;
    if (names.insert(i_name).second)
        cStation::registercStation(QString::fromLatin1(i_name), [] { return new S; });
}

// The port group behind a station's input of that name; null without one.
inline cPortGroupBase* groupOfInput(cStation& i_station, const char* i_input)
{
    const QString name = QString::fromLatin1(i_input);
    for (auto in = i_station.inportsBegin(); in != i_station.inportsEnd(); ++in)
        if ((*in)->getName() == name)
            return (*in)->getPortGroup();
    return nullptr;
}

// The function a group of several inputs calls once per execution (the
// station's handler, as bound): a class derived from the groups' base may
// name the base's member, and its pointer then reaches it in any group.
struct GroupFunction : cPortGroupBase
{
    static std::function<void()>& of(cPortGroupBase& i_group) { return i_group.*(&GroupFunction::m_processFunction); }
};

// Wraps a group's bound handler so that the flow still calls it as before
// (same buffers, stamps and finishes) and io_seconds sums the wall time
// spent inside it: a row that times the handler alone, not the delivery
// around it.
template <typename... Args>
void timeHandler(std::function<void(Args...)>& io_function, double& io_seconds)
{
    io_function = [inner = io_function, &io_seconds](Args... i_args) {
        const auto start = std::chrono::steady_clock::now();
        inner(i_args...);
        io_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
}

// Ours against the peer as runAlternatingWithPeer runs them (blocks of 16
// runs, in turns), where each of our runs is i_run (a whole frame through
// the flow) but only the seconds io_seconds sums inside the handler count.
template <typename Run, typename Peer>
void runHandlerWithPeer(benchmark::State& state, const std::string& i_label, double& io_seconds, Run i_run,
                        Peer i_peer)
{
    benchpeer::cTurns how;
    how.runs = 16;
    how.showOursTime = true;
    benchpeer::runInTurns(state, i_label + " (alternating, median of blocks)",
                          benchpeer::selfTimedSide([&io_seconds, i_run]() mutable {
                              io_seconds = 0;
                              i_run();
                              return io_seconds;
                          }),
                          {{"ratio", benchpeer::timedSide(std::move(i_peer))}}, how);
}

} // namespace kvarbench
