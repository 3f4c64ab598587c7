#pragma once
// The plug-in benches' own stations: a feeder of one value type on "o1" and
// a sink that releases and counts what arrives on "in". The GUI application
// the visualizers need comes from benchWidgets.h.

#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cStation.h"

#include <atomic>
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

} // namespace kvarbench
