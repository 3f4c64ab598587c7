#pragma once
// What the engine's stress tests share: a record of what one group
// executed, source threads, stations placed among the project's children.

#include "groups/group_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace stresstest {

// What one group executed, readable from the test thread.
struct Record
{
    void add(qint64 i_stamp, bool i_valuesMatch)
    {
        std::lock_guard<std::mutex> lock(mutex);
        stamps.push_back(i_stamp);
        if (!i_valuesMatch)
            ++mismatches;
    }
    std::vector<qint64> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<qint64> copy;
        copy.swap(stamps);
        return copy;
    }
    int takeMismatches()
    {
        std::lock_guard<std::mutex> lock(mutex);
        const int n = mismatches;
        mismatches = 0;
        return n;
    }
    std::mutex mutex;
    std::vector<qint64> stamps;
    int mismatches = 0;
};

template <typename List>
bool valuesMatch(const List& i_buffers)
{
    for (const auto* buffer : i_buffers)
        if (qint64(buffer->getValue()) != buffer->getStamp().getStamp())
            return false;
    return true;
}

inline void setThreadGroup(cStation& i_station, unsigned int i_group)
{
    cMapObj params;
    params["threadGroup"].setValData(i_group, cObj::ObjFlagNone);
    i_station.getParams().merge(params, ObjMergeDefault);
}

// A source thread: stamps 10, 20, ... (project stamps 1, 2, ...), one
// buffer each, until told to stop, its wait for a buffer is interrupted or
// it has sent i_limit buffers (0: no limit).
template <typename T>
class SourceThread
{
public:
    explicit SourceThread(cOPort<T>& i_port) : m_port(i_port) {}
    void start(int i_limit = 0)
    {
        m_stop.store(false);
        m_count.store(0);
        sent.clear();
        m_thread = std::thread([this, i_limit] {
            for (qint64 k = 1; !m_stop.load() && (i_limit == 0 || k <= i_limit); ++k) {
                cBufferT<T>* buffer = m_port.getFreeBuffer(true);
                if (!buffer)
                    break;
                const cBufferStamp stamp(10 * k, k);
                *buffer->getWritableValue() = T(10 * k);
                buffer->setStamp(stamp);
                m_port.sendBuffer(buffer);
                m_port.sendFinish(stamp);
                sent.push_back(10 * k);
                m_count.store(int(k));
                if (k % 8 == 0)
                    std::this_thread::yield();
            }
        });
    }
    // Waits for a source with a limit to send it all.
    void join() { m_thread.join(); }
    void stop()
    {
        m_stop.store(true);
        m_port.interruptWaits();
        m_thread.join();
    }
    int count() const { return m_count.load(); }
    std::vector<qint64> sent;

private:
    std::atomic<int> m_count{0};
    cOPort<T>& m_port;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

// A station among the project's children, so that the runtime sees its
// thread group; the project deletes it when it is removed.
template <typename S, typename... A>
S& childStation(cProject& i_project, const QString& i_name, A&&... i_args)
{
    S* made = new S(std::forward<A>(i_args)...);
    made->place(&i_project, i_name);
    PortGraphAccess::insert(i_project, made);
    return *made;
}

inline bool strictlyIncreasing(const std::vector<qint64>& i_stamps)
{
    for (size_t n = 1; n < i_stamps.size(); ++n)
        if (!(i_stamps[n - 1] < i_stamps[n]))
            return false;
    return true;
}

// What a start does to the stations' inputs and their groups.
inline void prepareInputs(const std::vector<cStation*>& i_stations)
{
    for (cStation* station : i_stations)
        for (cIPortBase* in : static_cast<GroupTestStation*>(station)->inPorts()) {
            in->enableAndClearHistory(false);
            in->resetActiveSenders();
            in->clearPendingStamps();
            in->getPortGroup()->reset();
        }
}

// Waits until the runtime is idle at three looks in a row (at most 30 s);
// false when it never was.
inline bool waitUntilIdle(cProjectPrivate* i_runtime)
{
    int idleChecks = 0;
    for (int wait = 0; wait < 60000 && idleChecks < 3; ++wait) {
        idleChecks = i_runtime->isIdle() ? idleChecks + 1 : 0;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return idleChecks == 3;
}

// After a drained cycle every group is empty and ready again.
inline void expectGroupsEmpty(const std::vector<cStation*>& i_stations)
{
    for (cStation* station : i_stations)
        for (cIPortBase* in : static_cast<GroupTestStation*>(station)->inPorts()) {
            EXPECT_EQ(in->getPortGroup()->getQueuedBufferCount(in), 0u);
            EXPECT_EQ(in->getPortGroup()->getQueuedStampCount(in), 0u);
            EXPECT_TRUE(in->getPortGroup()->isReady());
        }
}

} // namespace stresstest
