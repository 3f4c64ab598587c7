#pragma once
// Stations of the station tests, for the shared station world: a station
// whose outputs the test sends on, and a station that records what reaches
// its input, finish stamps included.

#include "flowcore/cBufferStamp.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cStation.h"

#include "guiWait.h"
#include "stationWorld.h"

#include <QList>
#include <QString>

#include <mutex>

namespace pixtest {

using orvtest::mapOf;
using orvtest::registerOnce;
using orvtest::StationWorld;
using orvtest::waitUntil;

// Sends on "o1" and "o2" when the test says so.
template <typename T>
class Feeder : public cStation
{
public:
    // One buffer with the stamp, then the stamp's finish.
    void send(cOPort<T>& i_port, const T& i_value, qint64 i_stamp)
    {
        i_port.send(i_value, cBufferStamp(i_stamp, 0));
        i_port.sendFinish(cBufferStamp(i_stamp, 0));
    }

    cOPort<T> o1{this, QStringLiteral("o1"), 200};
    cOPort<T> o2{this, QStringLiteral("o2"), 200};
};

// Keeps the values and stamps reaching "in" and the stamps finished on it;
// every buffer is released at once.
template <typename T>
class Recorder : public cStation
{
public:
    struct Item
    {
        T value;
        qint64 stamp;
    };

    Recorder()
    {
        in.setBufferListCallback([this](const QList<cBufferT<T>*>& i_buffers) {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (cBufferT<T>* buffer : i_buffers) {
                m_items.append(Item{buffer->getValue(), buffer->getStamp().getStamp()});
                buffer->releaseAndUnrefBufferAtPort();
            }
        });
        in.setStampCallback([this](const cBufferStamp& i_stamp, bool) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished.append(i_stamp.getStamp());
        });
    }

    QList<Item> items() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items;
    }
    QList<qint64> stamps() const
    {
        QList<qint64> stamps;
        for (const Item& item : items())
            stamps.append(item.stamp);
        return stamps;
    }
    QList<qint64> finished() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_finished;
    }
    // Lets go of the values and stamps recorded so far.
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.clear();
        m_finished.clear();
    }

    cIPort<T> in{this, QStringLiteral("in")};

private:
    mutable std::mutex m_mutex;
    QList<Item> m_items;
    QList<qint64> m_finished;
};

} // namespace pixtest
