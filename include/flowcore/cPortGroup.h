#pragma once
// The port groups through which every station receives. A group owns one
// typed input port per input, queues what arrives on each, decides per stamp
// whether to execute, skip or wait, and runs the station's processing
// function for a matched set on a worker of the station's thread group.
//
//   cPortGroup<double, unsigned int> m_group{this, &MyStation::process, "data", "size"};
//
// Locks: the group's buffer mutex guards the queues, the held sets and the
// group's stamps; inside it only leaf locks (a buffer's pool, the thread
// group's queue, the tracer) and the finish of a registered output port are
// taken. The station's input mutex is held only while the processing
// function runs, never together with the buffer mutex.

#include "flowcore/GraphHistoryEntry.h"
#include "flowcore/SEHException.h"
#include "flowcore/briefLock.h"
#include "flowcore/cBufferT.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cError.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracer.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>

// What one input of a group holds between delivery and execution.
template <typename T>
struct cIPortQueue
{
    static constexpr qint64 NoStamp = cPortGroupBase::NoStamp;

    // Delivered and neither taken nor dropped, in arrival order; one
    // reference of each belongs to the queue.
    QList<cBufferT<T>*> buffers;
    // Announced and not consumed, ascending by buffer stamp, arrival order
    // among equal ones. A vector: a stamp is two 64-bit times, which a QList
    // would allocate one by one.
    QVector<cBufferStamp> stamps;
    // spec.delay is the leaf of the port parameter "delay", written in the
    // GUI thread; delay follows it for the workers.
    cIPortSpec spec;
    cIPort<T>* port = nullptr;
    bool async = false;
    std::atomic<unsigned int> delay{0};
    // Read by display code without the buffer mutex.
    std::atomic<qint64> newestBufferStamp{NoStamp};
    std::atomic<qint64> oldestBufferStamp{NoStamp};
    std::atomic<qint64> newestStamp{NoStamp};
    std::atomic<qint64> oldestStamp{NoStamp};
    // The list sizes, for the same readers: a worker changes the lists.
    std::atomic<unsigned int> bufferCount{0};
    std::atomic<unsigned int> stampCount{0};

    void updateBufferStamps()
    {
        bufferCount.store(unsigned(buffers.size()));
        if (buffers.isEmpty()) {
            newestBufferStamp.store(NoStamp);
            oldestBufferStamp.store(NoStamp);
        } else {
            newestBufferStamp.store(buffers.last()->getStamp().getStamp());
            oldestBufferStamp.store(buffers.first()->getStamp().getStamp());
        }
    }
    void updateStamps()
    {
        stampCount.store(unsigned(stamps.size()));
        if (stamps.isEmpty()) {
            newestStamp.store(NoStamp);
            oldestStamp.store(NoStamp);
        } else {
            newestStamp.store(stamps.last().getStamp());
            oldestStamp.store(stamps.first().getStamp());
        }
    }
};

namespace flowcoreGroup {

// Empties a list and keeps its storage, so that the next fill does not allocate.
template <typename L>
void emptyKeepingCapacity(L& io_list)
{
    if (io_list.isDetached())
        io_list.erase(io_list.begin(), io_list.end());
    else
        io_list = L();
}

template <typename T>
const T& defaultValue()
{
    static const T value{};
    return value;
}

template <typename... T>
struct First;
template <typename T0, typename... T>
struct First<T0, T...>
{
    typedef T0 type;
};

} // namespace flowcoreGroup

template <typename Queues, typename HeldSets>
class cPortGroupBaseT;

template <typename... T>
class cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>
    : public cPortGroupBase
{
public:
    static constexpr std::size_t InputCount = sizeof...(T);
    static_assert(InputCount >= 1, "a port group has at least one input");

    typedef typename flowcoreGroup::First<T...>::type FirstType;
    template <std::size_t I>
    using TypeOf = std::tuple_element_t<I, std::tuple<T...>>;
    template <std::size_t I>
    using BufferList = QList<cBufferT<TypeOf<I>>*>;

    ~cPortGroupBaseT() override { releaseEverything(); }

    // For the processing function: the set of input I being processed.
    // Const, so that iterating the copy does not detach it from the set.
    template <std::size_t I>
    const BufferList<I> getBuffers() const
    {
        const auto& held = std::get<I>(m_held);
        return held.isEmpty() ? BufferList<I>() : held.first();
    }
    template <std::size_t I>
    cBufferT<TypeOf<I>>* getBuffer() const
    {
        const auto& held = std::get<I>(m_held);
        return held.isEmpty() || held.first().isEmpty() ? nullptr : held.first().first();
    }
    template <std::size_t I>
    const TypeOf<I>& getValue() const
    {
        const cBufferT<TypeOf<I>>* buffer = getBuffer<I>();
        return buffer ? buffer->getValue() : flowcoreGroup::defaultValue<TypeOf<I>>();
    }

    // The port's callbacks, on the thread that finishes the sender.
    template <std::size_t I>
    void onBuffers(const BufferList<I>& i_buffers)
    {
        cBriefLock lock(m_bufferMutex);
        auto& queue = std::get<I>(m_queues);
        for (cBufferT<TypeOf<I>>* buffer : i_buffers)
            queue.buffers.append(buffer);
        queue.async = false;
        if (!queue.buffers.isEmpty())
            queue.updateBufferStamps();
    }

    template <std::size_t I>
    void onStamp(const cBufferStamp& i_stamp, bool i_async)
    {
        cBriefLock lock(m_bufferMutex);
        auto& queue = std::get<I>(m_queues);
        QVector<cBufferStamp>& stamps = queue.stamps;
        if (stamps.isEmpty() || stamps.last() <= i_stamp) {
            stamps.append(i_stamp);
        } else {
            // After the last entry, from the end, that is not later: equal
            // stamps keep their order of arrival.
            int at = stamps.size() - 1;
            while (at >= 0 && i_stamp < stamps.at(at))
                --at;
            stamps.insert(at + 1, i_stamp);
        }
        queue.updateStamps();
        queue.async = i_async;
        checkInputs<I>();
    }

    void clearSender(cOPortBase* i_sender) override
    {
        std::unique_lock<std::mutex> lock(m_bufferMutex);
        // An execution that is running reads its front sets without the
        // lock; let it finish them. It may hold buffers of a pool that goes
        // once this returns. A run that does not end in time (a worker stuck
        // after a cancelled stop) keeps its front sets; its own release takes
        // them back then.
        ++m_endWaiters;
        m_executionEnded.wait_for(lock, std::chrono::seconds(5), [this] { return !m_running; });
        --m_endWaiters;
        const bool frontInUse = m_running;
        clearSenderLocked(i_sender, frontInUse, std::index_sequence_for<T...>());
    }

    void reset() override
    {
        clearSender(nullptr);
        std::lock_guard<std::mutex> lock(m_bufferMutex);
        m_stamp = cBufferStamp(NoStamp, 0);
        m_previousStamp = cBufferStamp(NoStamp, 0);
        m_shownStamp.store(NoStamp, std::memory_order_relaxed);
    }

    QList<QPair<qint64, QString>> serializeQueue(const cIPortBase* i_port) const override
    {
        QList<QPair<qint64, QString>> list;
        std::lock_guard<std::mutex> lock(bufferMutex());
        forEachQueue([&](const auto& queue) {
            if (queue.port != i_port)
                return;
            for (const auto* buffer : queue.buffers)
                list.append(qMakePair(buffer->getStamp().getStamp(), buffer->toString()));
        });
        return list;
    }

    const cIPortSpec& getPortSpec(const cIPortBase* i_port) const override
    {
        const cIPortSpec* found = nullptr;
        findQueue(i_port, [&](const auto& queue) { found = &queue.spec; });
        return found ? *found : defaultSpec();
    }
    unsigned int getQueuedBufferCount(const cIPortBase* i_port) const override
    {
        unsigned int count = UnknownCount;
        findQueue(i_port, [&](const auto& queue) { count = queue.bufferCount.load(); });
        return count;
    }
    unsigned int getQueuedStampCount(const cIPortBase* i_port) const override
    {
        unsigned int count = UnknownCount;
        findQueue(i_port, [&](const auto& queue) { count = queue.stampCount.load(); });
        return count;
    }
    qint64 getOldestBufferStamp(const cIPortBase* i_port) const override
    {
        qint64 stamp = NoStamp;
        findQueue(i_port, [&](const auto& queue) { stamp = queue.oldestBufferStamp.load(); });
        return stamp;
    }
    qint64 getNewestBufferStamp(const cIPortBase* i_port) const override
    {
        qint64 stamp = NoStamp;
        findQueue(i_port, [&](const auto& queue) { stamp = queue.newestBufferStamp.load(); });
        return stamp;
    }
    qint64 getOldestStamp(const cIPortBase* i_port) const override
    {
        qint64 stamp = NoStamp;
        findQueue(i_port, [&](const auto& queue) { stamp = queue.oldestStamp.load(); });
        return stamp;
    }
    qint64 getNewestStamp(const cIPortBase* i_port) const override
    {
        qint64 stamp = NoStamp;
        findQueue(i_port, [&](const auto& queue) { stamp = queue.newestStamp.load(); });
        return stamp;
    }

    // Number of sets input I holds (more than one only with a delay).
    template <std::size_t I>
    int getHeldSetCount() const
    {
        std::lock_guard<std::mutex> lock(bufferMutex());
        return std::get<I>(m_held).size();
    }

    // The check; the caller holds the buffer mutex. I only chooses which
    // execute<I> is queued.
    template <std::size_t I>
    void checkInputs();

    // One queued execution, on a worker; the caller holds no lock of the group.
    template <std::size_t I>
    bool execute();

    // Per-buffer forms of the processing function; only a one-input group
    // binds them.
    std::function<void(cBufferT<FirstType>*)> m_processFunctionBuffer;
    std::function<void(int, cBufferT<FirstType>*)> m_processFunctionIdBuffer;

protected:
    static constexpr unsigned int UnknownCount = 0xffffffffu;

    cPortGroupBaseT() {}

    std::mutex& bufferMutex() const { return const_cast<std::mutex&>(m_bufferMutex); }

    template <std::size_t I>
    cIPort<TypeOf<I>>* portOf() const
    {
        return std::get<I>(m_queues).port;
    }

    template <typename F>
    void forEachQueue(F&& i_f)
    {
        std::apply([&](auto&... queue) { (i_f(queue), ...); }, m_queues);
    }
    template <typename F>
    void forEachQueue(F&& i_f) const
    {
        std::apply([&](const auto&... queue) { (i_f(queue), ...); }, m_queues);
    }
    // The first input whose port has the name of the given port.
    template <typename F>
    void findQueue(const cIPortBase* i_port, F&& i_f) const
    {
        if (!i_port)
            return;
        const QString name = i_port->getName();
        bool found = false;
        forEachQueue([&](const auto& queue) {
            if (!found && queue.port && queue.port->getName() == name) {
                found = true;
                i_f(queue);
            }
        });
    }

    static const cIPortSpec& defaultSpec()
    {
        static const cIPortSpec spec;
        return spec;
    }

    std::tuple<cIPortQueue<T>...> m_queues;
    std::tuple<QList<QList<cBufferT<T>*>>...> m_held;
    // Emptied sets, kept with their storage for the next take.
    std::tuple<QList<QList<cBufferT<T>*>>...> m_spareSets;
    // The node the group was made for; its path names the group in messages.
    cDfpNode* m_node = nullptr;
    // An execution is inside execute(), from its start to its release.
    bool m_running = false;
    std::condition_variable m_executionEnded;
    // Threads in clearSender() waiting for m_executionEnded, under the buffer
    // mutex: an execution that nobody waits for signals nothing.
    int m_endWaiters = 0;

private:
    template <std::size_t... I>
    bool canServe(const cBufferStamp& i_candidate, std::index_sequence<I...>) const
    {
        return (canServeOne<I>(i_candidate) && ...);
    }
    template <std::size_t I>
    bool canServeOne(const cBufferStamp& i_candidate) const
    {
        const auto& queue = std::get<I>(m_queues);
        if (queue.async)
            return true;
        if (!queue.spec.required && !queue.port->receivesData())
            return true;
        return !queue.stamps.isEmpty() && i_candidate <= queue.stamps.last();
    }

    template <std::size_t I>
    void trimStamps(const cBufferStamp& i_candidate)
    {
        auto& queue = std::get<I>(m_queues);
        int n = 0;
        while (n < queue.stamps.size() && queue.stamps.at(n) <= i_candidate)
            ++n;
        if (n > 0)
            queue.stamps.erase(queue.stamps.begin(), queue.stamps.begin() + n);
        queue.updateStamps();
    }

    template <std::size_t I>
    bool hasData(const cBufferStamp& i_candidate) const
    {
        const auto& queue = std::get<I>(m_queues);
        if (!queue.spec.required)
            return true;
        for (const auto* buffer : queue.buffers)
            if (buffer->getStamp() <= i_candidate)
                return true;
        return false;
    }

    template <std::size_t I>
    void takeBuffers(const cBufferStamp& i_candidate)
    {
        auto& queue = std::get<I>(m_queues);
        auto& held = std::get<I>(m_held);
        auto& spare = std::get<I>(m_spareSets);
        if (spare.isEmpty())
            held.append(BufferList<I>());
        else
            held.append(spare.takeLast());
        BufferList<I>& set = held.last();
        set.reserve(queue.buffers.size());
        auto& buffers = queue.buffers;
        if (queue.port->getEnabledChannelCount() == 1) {
            int n = 0;
            while (n < buffers.size() && buffers.at(n)->getStamp() <= i_candidate) {
                set.append(buffers.at(n));
                ++n;
            }
            if (n > 0)
                buffers.erase(buffers.begin(), buffers.begin() + n);
        } else {
            // Several senders: earliest stamp first, arrival order within a stamp.
            for (;;) {
                bool any = false;
                cBufferStamp earliest;
                for (const auto* buffer : buffers) {
                    const cBufferStamp stamp = buffer->getStamp();
                    if (stamp <= i_candidate && (!any || stamp < earliest)) {
                        earliest = stamp;
                        any = true;
                    }
                }
                if (!any)
                    break;
                for (int n = 0; n < buffers.size();) {
                    if (buffers.at(n)->getStamp() == earliest) {
                        set.append(buffers.at(n));
                        buffers.removeAt(n);
                    } else {
                        ++n;
                    }
                }
            }
        }
        queue.updateBufferStamps();
    }

    template <std::size_t I>
    void dropOlderThan(const cBufferStamp& i_candidate)
    {
        auto& queue = std::get<I>(m_queues);
        auto& buffers = queue.buffers;
        for (int n = 0; n < buffers.size();) {
            cBufferT<TypeOf<I>>* buffer = buffers.at(n);
            if (!(buffer->getStamp() <= i_candidate)) {
                ++n;
                continue;
            }
            if (queue.spec.warnOnDrop) {
                const cOPortBase* parent = buffer->getParentPort();
                cTracer::cerr << nodePath() << " has dropped data (" << i_candidate.getStamp()
                              << ") got from station: " << (parent ? parent->getPortPath() : QString()) << "\n";
                cTracer::cerr.endMessage(__FILE__, 770);
            }
            buffers.removeAt(n);
            buffer->releaseAndUnrefBufferAtPort();
        }
        queue.updateBufferStamps();
    }

    // Only buffers this group holds alone: a buffer other receivers still
    // hold is theirs too, and its stamp is not ours to change.
    template <std::size_t I>
    void shiftHeldStamps(const cBufferStamp& i_difference)
    {
        for (auto& set : std::get<I>(m_held))
            for (auto* buffer : set)
                if (buffer->refCounter() == 1) {
                    const cBufferStamp stamp = buffer->getStamp();
                    buffer->setStamp(cBufferStamp(stamp.getStamp() + i_difference.getStamp(),
                                                  stamp.getProjectStamp() + i_difference.getProjectStamp()));
                }
    }

    template <std::size_t I>
    void releaseSet(BufferList<I>& io_set)
    {
        for (auto* buffer : io_set)
            buffer->releaseAndUnrefBufferAtPort();
        flowcoreGroup::emptyKeepingCapacity(io_set);
    }

    // Releases front sets while more than the delay are held: a delay
    // lowered while running must not leave surplus sets behind.
    template <std::size_t I>
    void releaseProcessed()
    {
        auto& queue = std::get<I>(m_queues);
        auto& held = std::get<I>(m_held);
        auto& spare = std::get<I>(m_spareSets);
        const int delay = int(queue.delay.load());
        while (held.size() > delay) {
            releaseSet<I>(held.first());
            spare.append(held.takeFirst());
        }
    }

    template <std::size_t... I>
    void clearSenderLocked(cOPortBase* i_sender, bool i_frontInUse, std::index_sequence<I...>)
    {
        (clearSenderOne<I>(i_sender, i_frontInUse), ...);
    }
    template <std::size_t I>
    void clearSenderOne(cOPortBase* i_sender, bool i_frontInUse)
    {
        auto& queue = std::get<I>(m_queues);
        auto& buffers = queue.buffers;
        for (int n = 0; n < buffers.size();) {
            cBufferT<TypeOf<I>>* buffer = buffers.at(n);
            if (i_sender && buffer->getParentPort() != i_sender) {
                ++n;
                continue;
            }
            buffers.removeAt(n);
            buffer->releaseAndUnrefBufferAtPort();
        }
        auto& held = std::get<I>(m_held);
        auto& spare = std::get<I>(m_spareSets);
        for (int s = i_frontInUse ? 1 : 0; s < held.size();) {
            BufferList<I>& set = held[s];
            for (int n = 0; n < set.size();) {
                cBufferT<TypeOf<I>>* buffer = set.at(n);
                if (i_sender && buffer->getParentPort() != i_sender) {
                    ++n;
                    continue;
                }
                set.removeAt(n);
                buffer->releaseAndUnrefBufferAtPort();
            }
            if (!i_sender) {
                flowcoreGroup::emptyKeepingCapacity(set);
                spare.append(held.takeAt(s));
            } else {
                ++s;
            }
        }
        flowcoreGroup::emptyKeepingCapacity(queue.stamps);
        queue.async = false;
        queue.bufferCount.store(unsigned(buffers.size()));
        queue.stampCount.store(0);
        queue.newestBufferStamp.store(NoStamp);
        queue.oldestBufferStamp.store(NoStamp);
        queue.newestStamp.store(NoStamp);
        queue.oldestStamp.store(NoStamp);
    }

    void releaseEverything()
    {
        std::apply([](auto&... queue) { (releaseAll(queue.buffers), ...); }, m_queues);
        std::apply([this](auto&... held) { (releaseAllSets(held), ...); }, m_held);
    }
    template <typename L>
    static void releaseAll(L& io_list)
    {
        for (auto* buffer : io_list)
            buffer->releaseAndUnrefBufferAtPort();
        io_list.clear();
    }
    template <typename L>
    static void releaseAllSets(L& io_sets)
    {
        for (auto& set : io_sets)
            releaseAll(set);
        io_sets.clear();
    }

    template <std::size_t... I>
    bool anyStampPending(std::index_sequence<I...>) const
    {
        return (!std::get<I>(m_queues).stamps.isEmpty() || ...);
    }
    template <std::size_t... I>
    bool anyTimeless(std::index_sequence<I...>) const
    {
        return (hasTimeless(std::get<I>(m_queues).stamps) || ...);
    }
    static bool hasTimeless(const QVector<cBufferStamp>& i_stamps)
    {
        for (const cBufferStamp& stamp : i_stamps)
            if (stamp.getStamp() == -1)
                return true;
        return false;
    }

    // 1: a candidate was chosen; 0: wait.
    template <std::size_t... I>
    bool chooseCandidate(cBufferStamp& o_candidate, std::index_sequence<I...> i_all) const
    {
        // A leading input sets the pace.
        bool led = false;
        (void)((std::get<I>(m_queues).spec.leading && !std::get<I>(m_queues).stamps.isEmpty()
                    ? (o_candidate = std::get<I>(m_queues).stamps.first(), led = true)
                    : false)
               || ...);
        if (led)
            return true;
        // The latest of the inputs' oldest pending stamps, examined from the
        // last input to the first.
        int counted = 0;
        bool wait = false;
        examineFromLast<InputCount>(o_candidate, counted, wait);
        (void)i_all;
        return !wait && counted != int(InputCount);
    }
    template <std::size_t N>
    void examineFromLast(cBufferStamp& io_candidate, int& io_counted, bool& io_wait) const
    {
        if constexpr (N > 0) {
            const auto& queue = std::get<N - 1>(m_queues);
            if (!queue.stamps.isEmpty()) {
                if (io_candidate < queue.stamps.first())
                    io_candidate = queue.stamps.first();
            } else if (queue.port->receivesData()) {
                if (!queue.async) {
                    io_wait = true;
                    return;
                }
                ++io_counted;
            }
            examineFromLast<N - 1>(io_candidate, io_counted, io_wait);
        }
    }

    template <std::size_t... I>
    void forEachInput(std::index_sequence<I...>, const cBufferStamp& i_candidate, int i_step)
    {
        switch (i_step) {
        case 0:
            (trimStamps<I>(i_candidate), ...);
            break;
        case 1:
            (takeBuffers<I>(i_candidate), ...);
            break;
        case 2:
            (dropOlderThan<I>(i_candidate), ...);
            break;
        }
    }
    template <std::size_t... I>
    bool candidateHasData(const cBufferStamp& i_candidate, std::index_sequence<I...>) const
    {
        return (hasData<I>(i_candidate) && ...);
    }
    template <std::size_t... I>
    void shiftAll(const cBufferStamp& i_difference, std::index_sequence<I...>)
    {
        (shiftHeldStamps<I>(i_difference), ...);
    }
    template <std::size_t... I>
    void releaseAllProcessed(std::index_sequence<I...>)
    {
        (releaseProcessed<I>(), ...);
    }

    template <std::size_t I>
    void runProcessing();
    template <std::size_t I>
    void report(cError::ErrorLevel i_level, const QString& i_message, int i_line);

    QString nodePath() const { return m_node ? m_node->getPathName() : QString(); }

    static bool carriesTime(const cBufferStamp& i_stamp)
    {
        return i_stamp.getStamp() != -1 && i_stamp.getStamp() != NoStamp;
    }
};

template <typename... T>
template <std::size_t I>
void cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::checkInputs()
{
    const auto all = std::index_sequence_for<T...>();
    const int dropping = m_dropping.load();
    if (!m_ready.load() && dropping != 1)
        return;
    for (;;) {
        // An idle group whose inputs are all optional would otherwise execute
        // without time for ever: nothing pending, nothing to do.
        if (!anyStampPending(all))
            return;
        cBufferStamp candidate;
        const bool timeless = anyTimeless(all);
        if (!timeless) {
            if (!chooseCandidate(candidate, all))
                return;
            if (!canServe(candidate, all))
                return;
        }
        forEachInput(all, candidate, 0);
        const bool data = candidateHasData(candidate, all);
        if (dropping != 1) {
            m_previousStamp = m_stamp;
            m_stamp = candidate;
            m_shownStamp.store(candidate.getStamp(), std::memory_order_relaxed);
            if (data) {
                // Delayed sets move to the new time; the first take after a
                // reset, or one without time, has nothing to move them by.
                if (carriesTime(m_previousStamp) && carriesTime(m_stamp))
                    shiftAll(m_stamp - m_previousStamp, all);
                forEachInput(all, candidate, 1);
                enableDropping();
                m_ready.store(false);
                std::function<bool()> execution = [this] { return execute<I>(); };
                if (m_station)
                    m_station->add2CallbackQueue(std::move(execution), this, m_stamp.getStamp());
                return;
            }
        }
        if (timeless)
            continue;
        forEachInput(all, candidate, 2);
        if (dropping != 1)
            for (cOPortBase* port : m_outPorts)
                port->sendFinish(m_stamp);
    }
}

template <typename... T>
template <std::size_t I>
void cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::runProcessing()
{
    if (m_processFunction) {
        m_threadWatch.start();
        m_processFunction();
        addExecutionTime(m_threadWatch.elapsed());
        return;
    }
    if (InputCount > 1 || m_processFunctionId) {
        // With several inputs an unbound function throws bad_function_call,
        // which the caller reports.
        m_threadWatch.start();
        m_processFunctionId(std::get<I>(m_queues).spec.id);
        addExecutionTime(m_threadWatch.elapsed());
        return;
    }
    const auto& held = std::get<0>(m_held);
    if (held.isEmpty())
        return;
    const auto& set = held.first();
    const int id = std::get<0>(m_queues).spec.id;
    for (int n = 0; n < set.size(); ++n) {
        m_threadWatch.start();
        if (m_processFunctionBuffer)
            m_processFunctionBuffer(set.at(n));
        else if (m_processFunctionIdBuffer)
            m_processFunctionIdBuffer(id, set.at(n));
        addExecutionTime(m_threadWatch.elapsed());
    }
}

template <typename... T>
template <std::size_t I>
void cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::report(
    cError::ErrorLevel i_level, const QString& i_message, int i_line)
{
    const cError error(i_level, cError::DataflowStateCallback, i_message, nodePath());
    cTracer::cerr << error;
    cTracer::cerr.endMessage(__FILE__, i_line);
    emitException(error);
}

template <typename... T>
template <std::size_t I>
bool cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::execute()
{
    {
        cBriefLock lock(m_bufferMutex);
        m_running = true;
    }
    cIPortBase* port = portOf<I>();
    const qint64 stamp = m_stamp.getStamp();
    const bool history = port->collectHistory();
    bool result = true;
    bool locked = false;
    try {
        if (history)
            port->updateHistory(stamp, GraphHistoryEntry::LockStation);
        m_inputMutex->lock();
        locked = true;
        if (history)
            port->updateHistory(stamp, GraphHistoryEntry::ExecuteCallback);
        runProcessing<I>();
        if (history)
            port->updateHistory(stamp, GraphHistoryEntry::CallbackLeft);
        locked = false;
        m_inputMutex->unlock();
    } catch (const std::exception& e) {
        // Only a lock this execution took is given back.
        if (locked)
            m_inputMutex->unlock();
        result = false;
        report<I>(cError::ErrorLevelException, QString::fromLocal8Bit(e.what()), 1200);
    } catch (const SEHException& e) {
        if (locked)
            m_inputMutex->unlock();
        result = false;
        report<I>(cError::ErrorLevelSEHException, e.what(), 1210);
    } catch (...) {
        if (locked)
            m_inputMutex->unlock();
        result = false;
        report<I>(cError::ErrorLevelUnknownException, QString(), 1219);
    }

    for (cOPortBase* out : m_outPorts)
        out->sendFinish(m_stamp);

    cBriefLock lock(m_bufferMutex);
    releaseAllProcessed(std::index_sequence_for<T...>());
    m_running = false;
    if (m_endWaiters > 0)
        m_executionEnded.notify_all();
    m_ready.store(true);
    checkInputs<I>();
    return result;
}

// The group with its ports. The constructor takes the station, the member
// function that processes the group and one specification (or plain name)
// per input; the function's signature selects how it is called:
//   void()                      once per execution
//   void(int id)                once per execution, with the input's id
//   void(cBufferT<T>*)          once per buffer (one input only)
//   void(int id, cBufferT<T>*)  once per buffer, with the id (one input only)
template <typename... T>
class cPortGroup
    : public cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>
{
    typedef cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>> Base;

public:
    typedef typename Base::FirstType FirstType;

    template <typename C, typename... Args, typename... Specs,
              typename = std::enable_if_t<sizeof...(Specs) == sizeof...(T)>>
    cPortGroup(cDfpNode* i_station, void (C::*i_function)(Args...), const Specs&... i_specs)
    {
        static_assert((std::is_convertible<Specs, cIPortSpec>::value && ...),
                      "each input is given by a cIPortSpec or a name");
        bind(static_cast<C*>(i_station), i_function);
        this->m_node = i_station;
        this->m_station = dynamic_cast<cStation*>(i_station);
        this->m_inputMutex = this->m_station ? this->m_station->getInputMutex() : &m_ownInputMutex;
        const cIPortSpec specs[] = {cIPortSpec(i_specs)...};
        setUp(i_station, specs, std::index_sequence_for<T...>());
    }
    ~cPortGroup() override
    {
        // The ports go before the queues: no delivery may reach a group
        // that is being torn down.
        std::apply([](auto&... port) { (port.setBufferListCallback(nullptr), ...); }, m_ports);
        std::apply([](auto&... port) { (port.setStampCallback(nullptr), ...); }, m_ports);
    }

    QString getPortsDescription() const override
    {
        QString text;
        this->forEachQueue([&](const auto& queue) { text += queue.spec.name + QStringLiteral(":"); });
        return text;
    }
    QList<cIPortBase*> getPorts() const override { return m_portList; }

    template <std::size_t I>
    cIPort<typename Base::template TypeOf<I>>& getPort()
    {
        return std::get<I>(m_ports);
    }

private:
    template <typename C>
    void bind(C* i_station, void (C::*i_function)())
    {
        this->m_processFunction = [i_station, i_function] { (i_station->*i_function)(); };
    }
    template <typename C>
    void bind(C* i_station, void (C::*i_function)(int))
    {
        this->m_processFunctionId = [i_station, i_function](int i_id) { (i_station->*i_function)(i_id); };
    }
    template <typename C>
    void bind(C* i_station, void (C::*i_function)(cBufferT<FirstType>*))
    {
        static_assert(sizeof...(T) == 1, "a function taking a buffer serves a group with one input only");
        this->m_processFunctionBuffer = [i_station, i_function](cBufferT<FirstType>* i_buffer) {
            (i_station->*i_function)(i_buffer);
        };
    }
    template <typename C>
    void bind(C* i_station, void (C::*i_function)(int, cBufferT<FirstType>*))
    {
        static_assert(sizeof...(T) == 1, "a function taking a buffer serves a group with one input only");
        this->m_processFunctionIdBuffer = [i_station, i_function](int i_id, cBufferT<FirstType>* i_buffer) {
            (i_station->*i_function)(i_id, i_buffer);
        };
    }

    template <std::size_t... I>
    void setUp(cDfpNode* i_station, const cIPortSpec* i_specs, std::index_sequence<I...>)
    {
        (setUpInput<I>(i_station, i_specs[I]), ...);
        (m_portList.append(&std::get<I>(m_ports)), ...);
        if (sizeof...(T) == 1)
            std::get<0>(this->m_queues).spec.required = true;
    }

    template <std::size_t I>
    void setUpInput(cDfpNode* i_station, const cIPortSpec& i_spec)
    {
        auto& port = std::get<I>(m_ports);
        auto& queue = std::get<I>(this->m_queues);
        queue.spec = i_spec;
        queue.delay.store(i_spec.delay);
        queue.port = &port;
        // "delay" is declared before the port takes its parameters from the
        // station, so that a delay given there is taken.
        port.getParams()["delay"].setRefData(queue.spec.delay, cObj::ObjFlagNone);
        watchDelay<I>();
        if (!port.getNode() && i_station)
            port.init(i_station, this, i_spec.name);
        watchDelay<I>();
        queue.delay.store(queue.spec.delay);
        port.setBufferListCallback(
            [this](const typename Base::template BufferList<I>& i_buffers) { this->template onBuffers<I>(i_buffers); });
        port.setStampCallback(
            [this](const cBufferStamp& i_stamp, bool i_async) { this->template onStamp<I>(i_stamp, i_async); });
        flowcoreGroup::emptyKeepingCapacity(queue.stamps);
        queue.async = false;
        queue.bufferCount.store(unsigned(queue.buffers.size()));
        queue.stampCount.store(0);
        queue.newestBufferStamp.store(Base::NoStamp);
        queue.oldestBufferStamp.store(Base::NoStamp);
        queue.newestStamp.store(Base::NoStamp);
        queue.oldestStamp.store(Base::NoStamp);
        // The parameters as made here are the port's defaults.
        port.setParams(port.getParams());
    }

    // The workers read the delay from an atomic; the leaf tells it every change.
    template <std::size_t I>
    void watchDelay()
    {
        auto& queue = std::get<I>(this->m_queues);
        cObj* leaf = std::get<I>(m_ports).getParams().getSubObject(QStringLiteral("delay"));
        if (!leaf || !leaf->isValid())
            return;
        QObject::disconnect(leaf, SIGNAL(changed()), this, nullptr);
        QObject::connect(leaf, &cObj::changed, this, [&queue] { queue.delay.store(queue.spec.delay); },
                         Qt::DirectConnection);
    }

    std::tuple<cIPort<T>...> m_ports;
    QList<cIPortBase*> m_portList;
    // Serves a group whose node is not a station (the station's own is used
    // otherwise).
    std::recursive_mutex m_ownInputMutex;
};
