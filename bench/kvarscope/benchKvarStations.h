#pragma once
// The plug-in benches' own stations: a feeder of one value type on "o1" and
// a sink that releases and counts what arrives on "in", registered once per
// name; and the GUI application the visualizers' pens, fonts and actions
// need.

#include "benchMain.h"

#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cStation.h"

#include <QApplication>

#include <atomic>
#include <memory>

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

template <typename S>
void registerStation(const char* i_name)
{
    cStation::registercStation(QString::fromLatin1(i_name), [] { return new S; });
}

// Call from a static initialiser of the program.
inline bool useGuiApplication()
{
    return orvbench::useApplication([](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    });
}

} // namespace kvarbench
