#pragma once
// Helpers of the station tests: a current, enabled project that is not
// started, so that the executions port groups queue wait until the test
// runs them on its own thread; a station whose outputs the test sends on;
// a station that records what reaches its input, finish stamps included.

#include "flowcore/cBufferStamp.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include "flowcore/internal/projectRuntime.h"

#include "basecore/cMapObj.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace pixtest {

inline cMapObj mapOf(const char* i_text)
{
    cMapObj map;
    if (!map.readString(QString::fromLatin1(i_text)))
        ADD_FAILURE() << "unreadable parameter text: " << i_text;
    return map;
}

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

    cIPort<T> in{this, QStringLiteral("in")};

private:
    mutable std::mutex m_mutex;
    QList<Item> m_items;
    QList<qint64> m_finished;
};

// Registers a test station type once per process.
template <typename S>
void registerOnce(const char* i_type)
{
    static const bool done = cStation::registercStation(QString::fromLatin1(i_type), [] { return new S; });
    (void)done;
}

// Processes GUI events until the condition holds; false after the limit,
// which only guards against a hang.
inline bool waitUntil(const std::function<bool()>& i_condition, int i_limitMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!i_condition()) {
        if (timer.elapsed() > i_limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

class StationWorld
{
public:
    explicit StationWorld(const QString& i_name = QStringLiteral("world"))
        : project(new cProject(i_name))
    {
        project->setEnabled(true);
        m_previous = cProjectManager::instance().setProject(project);
    }
    ~StationWorld()
    {
        // Each child leaves with its channels, so that no group keeps buffers
        // of a sender that is gone.
        while (project->getNumChildren() > 0)
            project->removeChild(*project->childBegin());
        cProjectManager::instance().setProject(m_previous);
        cProject::deleteProject(project);
    }
    StationWorld(const StationWorld&) = delete;
    StationWorld& operator=(const StationWorld&) = delete;

    // A station of a registered type, made through the registry.
    template <typename S = cStation>
    S* add(const char* i_type, const char* i_name, const char* i_params = "{}")
    {
        const cMapObj params = mapOf(i_params);
        cStation* station = project->addStation(QString::fromLatin1(i_type), QString::fromLatin1(i_name), &params);
        EXPECT_NE(station, nullptr) << i_type;
        S* typed = dynamic_cast<S*>(station);
        EXPECT_NE(typed, nullptr) << i_type;
        return typed;
    }
    // "station.port" to "station.port".
    bool join(const char* i_out, const char* i_in)
    {
        return project->createChannel(QString::fromLatin1(i_out), QString::fromLatin1(i_in)) != nullptr;
    }
    // Runs every queued execution; how many ran.
    int run() { return flowcoreInternal::runPendingExecutions(*project); }

    cProject* project;

private:
    cProject* m_previous = nullptr;
};

} // namespace pixtest
