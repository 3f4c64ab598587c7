#pragma once
// What a port group does: the matching of stamps, the takes and drops, the
// execution on a worker and the set-up of the ports. Included only by the
// sources that make a group over an input list the libraries do not build
// (see flowcore/cPortGroup.h) and by the sources that build those lists.

#include "flowcore/GraphHistoryEntry.h"
#include "flowcore/SEHException.h"
#include "flowcore/briefLock.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cError.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracer.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>

namespace flowcoreLists {

// Empties a list and keeps its storage, so that the next fill does not
// allocate; a list shared with a copy is let go instead.
template <typename L>
void emptyKeepingCapacity(L& io_list)
{
    if (io_list.isDetached())
        io_list.erase(io_list.begin(), io_list.end());
    else
        io_list = L();
}

} // namespace flowcoreLists

template <typename T>
inline void flowcoreLists::cFrontQueue<T>::push_back(const T& i_item)
{
    if (m_items.size() == m_items.capacity())
        makeRoom();
    m_items.push_back(i_item);
}

template <typename T>
void flowcoreLists::cFrontQueue<T>::insert(T* i_at, const T& i_item)
{
    const size_t at = size_t(i_at - m_head);
    if (m_items.size() == m_items.capacity())
        makeRoom();
    const size_t front = offset();
    m_items.insert(m_items.begin() + std::ptrdiff_t(front + at), i_item);
    m_head = m_items.data() + front;
}

template <typename T>
void flowcoreLists::cFrontQueue<T>::erase(T* i_first, T* i_last)
{
    if (i_first == m_head) {
        dropFront(size_t(i_last - i_first));
        return;
    }
    const size_t front = offset();
    m_items.erase(m_items.begin() + (i_first - m_items.data()), m_items.begin() + (i_last - m_items.data()));
    m_head = m_items.data() + front;
}

template <typename T>
inline void flowcoreLists::cFrontQueue<T>::dropFront(size_t i_count)
{
    m_head += i_count;
    if (m_head == end())
        clear();
}

// The storage is full: the room before the front is reclaimed, or, when
// there is none, the vector grows as it would.
template <typename T>
void flowcoreLists::cFrontQueue<T>::makeRoom()
{
    const size_t front = offset();
    if (front > 0)
        m_items.erase(m_items.begin(), m_items.begin() + std::ptrdiff_t(front));
    else
        m_items.reserve(m_items.empty() ? 4 : 2 * m_items.capacity());
    m_head = m_items.data();
}

template <typename B>
QList<B*>& cHeldSets<B>::append()
{
    QList<B*>& set = appendStale();
    flowcoreLists::emptyKeepingCapacity(set);
    return set;
}

template <typename B>
inline void cHeldSets<B>::append(B* const* i_buffers, int i_count)
{
    QList<B*>& set = appendStale();
    // Most takes hold as many buffers as the slot's last one did: only
    // the entries change, inline.
    if (Q_LIKELY(set.size() == i_count && set.isDetached())) {
        const auto entries = set.begin();
        for (int n = 0; n < i_count; ++n)
            entries[n] = i_buffers[n];
        return;
    }
    // Shared with a copy a processing function kept: that copy stays
    // as it is.
    if (!set.isDetached())
        set = QList<B*>();
    const int kept = std::min(int(set.size()), i_count);
    for (int n = 0; n < kept; ++n)
        set[n] = i_buffers[n];
    if (set.size() > i_count) {
        set.erase(set.begin() + i_count, set.end());
    } else {
        set.reserve(i_count);
        for (int n = kept; n < i_count; ++n)
            set.append(i_buffers[n]);
    }
}

template <typename B>
inline void cHeldSets<B>::removeAt(int i_index)
{
    for (int n = i_index; n > 0; --n)
        std::swap(m_sets[slot(n)], m_sets[slot(n - 1)]);
    m_first = int((size_t(m_first) + 1) & (m_sets.size() - 1));
    --m_count;
}

template <typename B>
inline QList<B*>& cHeldSets<B>::appendStale()
{
    if (m_count == int(m_sets.size()))
        grow();
    ++m_count;
    return m_sets[slot(m_count - 1)];
}

template <typename B>
void cHeldSets<B>::grow()
{
    std::rotate(m_sets.begin(), m_sets.begin() + m_first, m_sets.end());
    m_first = 0;
    m_sets.resize(m_sets.empty() ? 2 : 2 * m_sets.size());
}

namespace flowcoreGroup {

// Drops the first n entries of a queue's list; all of them (the usual case)
// or some, without moving the rest (cFrontQueue) and without a call.
template <typename V>
[[gnu::always_inline]] inline void eraseFront(V& io_list, size_t i_count)
{
    if (i_count == io_list.size())
        io_list.clear();
    else
        io_list.dropFront(i_count);
}

} // namespace flowcoreGroup

template <typename... T>
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::~cPortGroupBaseT()
{
    releaseEverything();
}

template <typename... T>
template <std::size_t I>
inline void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::queueBuffersLocked(
    cBufferT<TypeOf<I>>* const* i_buffers, int i_count)
{
    auto& queue = std::get<I>(m_queues);
    for (int n = 0; n < i_count; ++n)
        queue.buffers.push_back(i_buffers[n]);
    queue.async = false;
    if (!queue.buffers.empty())
        queue.updateBufferStamps();
}

template <typename... T>
template <std::size_t I>
inline void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::queueStampLocked(
    const cBufferStamp& i_stamp, bool i_async)
{
    auto& queue = std::get<I>(m_queues);
    auto& stamps = queue.stamps;
    if (stamps.empty() || stamps.back() <= i_stamp) {
        stamps.push_back(i_stamp);
    } else {
        // After the last entry, from the end, that is not later: equal
        // stamps keep their order of arrival.
        int at = int(stamps.size()) - 1;
        while (at >= 0 && i_stamp < stamps[size_t(at)])
            --at;
        stamps.insert(stamps.begin() + (at + 1), i_stamp);
    }
    queue.updateStamps();
    queue.async = i_async;
}

template <typename... T>
template <std::size_t I>
void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::onBuffers(
    const BufferList<I>& i_buffers)
{
    std::lock_guard<cBriefMutex> lock(m_bufferMutex);
    for (cBufferT<TypeOf<I>>* buffer : i_buffers)
        queueBuffersLocked<I>(&buffer, 1);
}

template <typename... T>
template <std::size_t I>
void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::onStamp(
    const cBufferStamp& i_stamp, bool i_async)
{
    std::lock_guard<cBriefMutex> lock(m_bufferMutex);
    queueStampLocked<I>(i_stamp, i_async);
    checkInputs<I>();
}

template <typename... T>
template <std::size_t I>
inline void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::onFinish(
    cBufferT<TypeOf<I>>* const* i_buffers, int i_count, const cBufferStamp* i_stamp, bool i_async)
{
    std::lock_guard<cBriefMutex> lock(m_bufferMutex);
    if (i_count > 0)
        queueBuffersLocked<I>(i_buffers, i_count);
    if (!i_stamp)
        return;
    queueStampLocked<I>(*i_stamp, i_async);
    checkInputs<I>();
}

template <typename... T>
void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::clearSender(
    cOPortBase* i_sender)
{
    std::unique_lock<cBriefMutex> lock(m_bufferMutex);
    // An execution that is running reads its front sets without the
    // lock; let it finish them. It may hold buffers of a pool that goes
    // once this returns. A run that does not end in time (a worker stuck
    // after a cancelled stop) keeps its front sets; its own release takes
    // them back then. One that starts meanwhile sees the clear counted and waits
    // for the mutex before it reads its sets.
    m_state.fetch_add(StateClearOne, std::memory_order_acq_rel);
    const auto running = [this] { return (m_state.load(std::memory_order_acquire) & StateRunMask) != 0; };
    m_executionEnded.wait_for(lock, std::chrono::seconds(5), [&] { return !running(); });
    const bool frontInUse = running();
    // A run that did not end in time may be giving back its sets without the
    // mutex just now; that takes a moment and waits for nothing of ours.
    while (m_state.load(std::memory_order_acquire) & StateReleasing)
        std::this_thread::yield();
    clearSenderLocked(i_sender, frontInUse, std::index_sequence_for<T...>());
    m_state.fetch_sub(StateClearOne, std::memory_order_release);
}

template <typename... T>
void cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::reset()
{
    clearSender(nullptr);
    std::lock_guard<cBriefMutex> lock(m_bufferMutex);
    m_stamp = cBufferStamp(NoStamp, 0);
    m_previousStamp = cBufferStamp(NoStamp, 0);
    m_shownStamp.store(NoStamp, std::memory_order_relaxed);
}

template <typename... T>
QList<QPair<qint64, QString>>
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::serializeQueue(
    const cIPortBase* i_port) const
{
    QList<QPair<qint64, QString>> list;
    std::lock_guard<cBriefMutex> lock(bufferMutex());
    forEachQueue([&](const auto& queue) {
        if (queue.port != i_port)
            return;
        for (const auto* buffer : queue.buffers)
            list.append(qMakePair(buffer->getStamp().getStamp(), buffer->toString()));
    });
    return list;
}

template <typename... T>
const cIPortSpec&
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::getPortSpec(
    const cIPortBase* i_port) const
{
    const cIPortSpec* found = nullptr;
    findQueue(i_port, [&](const auto& queue) { found = &queue.spec; });
    return found ? *found : defaultSpec();
}

template <typename... T>
unsigned int
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::getQueuedBufferCount(
    const cIPortBase* i_port) const
{
    unsigned int count = UnknownCount;
    findQueue(i_port, [&](const auto& queue) { count = queue.bufferCount.load(); });
    return count;
}

template <typename... T>
unsigned int
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::getQueuedStampCount(
    const cIPortBase* i_port) const
{
    unsigned int count = UnknownCount;
    findQueue(i_port, [&](const auto& queue) { count = queue.stampCount.load(); });
    return count;
}

template <typename... T>
qint64
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::getOldestBufferStamp(
    const cIPortBase* i_port) const
{
    qint64 stamp = NoStamp;
    findQueue(i_port, [&](const auto& queue) { stamp = queue.oldestBufferStamp.load(); });
    return stamp;
}

template <typename... T>
qint64
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::getNewestBufferStamp(
    const cIPortBase* i_port) const
{
    qint64 stamp = NoStamp;
    findQueue(i_port, [&](const auto& queue) { stamp = queue.newestBufferStamp.load(); });
    return stamp;
}

template <typename... T>
qint64
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::getOldestStamp(
    const cIPortBase* i_port) const
{
    qint64 stamp = NoStamp;
    findQueue(i_port, [&](const auto& queue) { stamp = queue.oldestStamp.load(); });
    return stamp;
}

template <typename... T>
qint64
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::getNewestStamp(
    const cIPortBase* i_port) const
{
    qint64 stamp = NoStamp;
    findQueue(i_port, [&](const auto& queue) { stamp = queue.newestStamp.load(); });
    return stamp;
}

template <typename... T>
template <typename F>
void cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::forEachQueue(F&& i_f)
{
    std::apply([&](auto&... queue) { (i_f(queue), ...); }, m_queues);
}

template <typename... T>
template <typename F>
void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::forEachQueue(F&& i_f) const
{
    std::apply([&](const auto&... queue) { (i_f(queue), ...); }, m_queues);
}

template <typename... T>
template <typename F>
void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::findQueue(
    const cIPortBase* i_port, F&& i_f) const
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

template <typename... T>
const cIPortSpec&
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::defaultSpec()
{
    static const cIPortSpec spec;
    return spec;
}

template <typename... T>
template <std::size_t... I>
bool
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::canServe(
    const cBufferStamp& i_candidate, std::index_sequence<I...>) const
{
    return (canServeOne<I>(i_candidate) && ...);
}

template <typename... T>
template <std::size_t I>
bool
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::canServeOne(
    const cBufferStamp& i_candidate) const
{
    const auto& queue = std::get<I>(m_queues);
    if (queue.async)
        return true;
    if (!queue.spec.required && !queue.port->receivesData())
        return true;
    return !queue.stamps.empty() && i_candidate <= queue.stamps.back();
}

template <typename... T>
template <std::size_t I>
inline void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::trimStamps(
    const cBufferStamp& i_candidate)
{
    auto& queue = std::get<I>(m_queues);
    size_t n = 0;
    while (n < queue.stamps.size() && queue.stamps[n] <= i_candidate)
        ++n;
    flowcoreGroup::eraseFront(queue.stamps, n);
    queue.updateStamps();
}

template <typename... T>
template <std::size_t I>
bool
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::hasData(
    const cBufferStamp& i_candidate) const
{
    const auto& queue = std::get<I>(m_queues);
    if (!queue.spec.required)
        return true;
    for (const auto* buffer : queue.buffers)
        if (buffer->getStamp() <= i_candidate)
            return true;
    return false;
}

namespace flowcoreGroup {

// The set of a take from several senders: earliest stamp first, arrival
// order within a stamp.
template <typename V, typename L>
void takeMerged(V& buffers, L& set, const cBufferStamp& i_candidate)
{
    int taken = 0;
    for (const auto* buffer : buffers)
        taken += buffer->getStamp() <= i_candidate ? 1 : 0;
    set.reserve(taken);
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
        for (size_t n = 0; n < buffers.size();) {
            if (buffers[n]->getStamp() == earliest) {
                set.append(buffers[n]);
                buffers.erase(buffers.begin() + std::ptrdiff_t(n));
            } else {
                ++n;
            }
        }
    }
}

} // namespace flowcoreGroup

template <typename... T>
template <std::size_t I>
inline void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::takeBuffers(
    const cBufferStamp& i_candidate)
{
    auto& queue = std::get<I>(m_queues);
    auto& buffers = queue.buffers;
    if (queue.port->getEnabledChannelCount() == 1) {
        size_t n = 0;
        while (n < buffers.size() && buffers[n]->getStamp() <= i_candidate)
            ++n;
        // The set gets room for what is taken, not for the whole queue, and
        // keeps its storage from take to take.
        std::get<I>(m_held).append(buffers.data(), int(n));
        flowcoreGroup::eraseFront(buffers, n);
    } else {
        // Several senders: out of line, so that the usual take stays short.
        [&]() __attribute__((noinline)) {
            flowcoreGroup::takeMerged(buffers, std::get<I>(m_held).append(), i_candidate);
        }();
    }
    queue.updateBufferStamps();
}

template <typename... T>
template <std::size_t I>
void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::dropOlderThan(
    const cBufferStamp& i_candidate)
{
    auto& queue = std::get<I>(m_queues);
    auto& buffers = queue.buffers;
    for (size_t n = 0; n < buffers.size();) {
        cBufferT<TypeOf<I>>* buffer = buffers[n];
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
        buffers.erase(buffers.begin() + std::ptrdiff_t(n));
        buffer->releaseAndUnrefBufferAtPort();
    }
    queue.updateBufferStamps();
}

template <typename... T>
template <std::size_t I>
void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::shiftHeldStamps(
    const cBufferStamp& i_difference)
{
    auto& held = std::get<I>(m_held);
    for (int s = 0; s < held.size(); ++s)
        for (auto* buffer : held[s])
            if (buffer->refCounter() == 1) {
                const cBufferStamp stamp = buffer->getStamp();
                buffer->setStamp(cBufferStamp(stamp.getStamp() + i_difference.getStamp(),
                                              stamp.getProjectStamp() + i_difference.getProjectStamp()));
            }
}

template <typename... T>
template <std::size_t I>
inline void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::releaseSet(
    BufferList<I>& io_set)
{
    // The set keeps its entries: its next take overwrites them (cHeldSets).
    for (auto* buffer : io_set)
        buffer->getParentPort()->releaseAndUnrefBuffer(buffer);
}

template <typename... T>
template <std::size_t I>
inline void cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::releaseProcessed()
{
    auto& queue = std::get<I>(m_queues);
    auto& held = std::get<I>(m_held);
    const int delay = int(queue.delay.load());
    while (held.size() > delay) {
        releaseSet<I>(held[0]);
        held.removeFirst();
    }
}

template <typename... T>
template <std::size_t... I>
void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::clearSenderLocked(
    cOPortBase* i_sender, bool i_frontInUse, std::index_sequence<I...>)
{
    (clearSenderOne<I>(i_sender, i_frontInUse), ...);
}

template <typename... T>
template <std::size_t I>
void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::clearSenderOne(
    cOPortBase* i_sender, bool i_frontInUse)
{
    auto& queue = std::get<I>(m_queues);
    auto& buffers = queue.buffers;
    for (size_t n = 0; n < buffers.size();) {
        cBufferT<TypeOf<I>>* buffer = buffers[n];
        if (i_sender && buffer->getParentPort() != i_sender) {
            ++n;
            continue;
        }
        buffers.erase(buffers.begin() + std::ptrdiff_t(n));
        buffer->releaseAndUnrefBufferAtPort();
    }
    auto& held = std::get<I>(m_held);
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
            flowcoreLists::emptyKeepingCapacity(set);
            held.removeAt(s);
        } else {
            ++s;
        }
    }
    queue.stamps.clear();
    queue.async = false;
    queue.bufferCount.store(unsigned(buffers.size()));
    queue.stampCount.store(0);
    queue.newestBufferStamp.store(NoStamp);
    queue.oldestBufferStamp.store(NoStamp);
    queue.newestStamp.store(NoStamp);
    queue.oldestStamp.store(NoStamp);
}

template <typename... T>
void cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::releaseEverything()
{
    std::apply([](auto&... queue) { (releaseAll(queue.buffers), ...); }, m_queues);
    std::apply([this](auto&... held) { (releaseAllSets(held), ...); }, m_held);
}

template <typename... T>
template <typename L>
void cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::releaseAll(L& io_list)
{
    for (auto* buffer : io_list)
        buffer->releaseAndUnrefBufferAtPort();
    io_list.clear();
}

template <typename... T>
template <typename L>
void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::releaseAllSets(L& io_sets)
{
    while (!io_sets.isEmpty()) {
        releaseAll(io_sets[0]);
        io_sets.removeFirst();
    }
}

template <typename... T>
template <std::size_t... I>
bool
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::anyStampPending(
    std::index_sequence<I...>) const
{
    return (!std::get<I>(m_queues).stamps.empty() || ...);
}

template <typename... T>
template <std::size_t... I>
bool
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::anyHeld(
    std::index_sequence<I...>) const
{
    return (!std::get<I>(m_held).isEmpty() || ...);
}

template <typename... T>
template <std::size_t... I>
bool
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::anyTimeless(
    std::index_sequence<I...>) const
{
    return (hasTimeless(std::get<I>(m_queues).stamps) || ...);
}

template <typename... T>
template <std::size_t... I>
bool
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::anyResetPort(
    std::index_sequence<I...>) const
{
    return (std::get<I>(m_queues).port->hasResetPort() || ...);
}

template <typename... T>
bool
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::hasTimeless(
    const flowcoreLists::cFrontQueue<cBufferStamp>& i_stamps)
{
    for (const cBufferStamp& stamp : i_stamps)
        if (stamp.getStamp() == -1)
            return true;
    return false;
}

template <typename... T>
template <std::size_t... I>
bool
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::chooseCandidate(
    cBufferStamp& o_candidate, std::index_sequence<I...> i_all) const
{
    // A leading input sets the pace.
    bool led = false;
    (void)((std::get<I>(m_queues).spec.leading && !std::get<I>(m_queues).stamps.empty()
                ? (o_candidate = std::get<I>(m_queues).stamps.front(), led = true)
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

template <typename... T>
template <std::size_t N>
void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::examineFromLast(
    cBufferStamp& io_candidate, int& io_counted, bool& io_wait) const
{
    if constexpr (N > 0) {
        const auto& queue = std::get<N - 1>(m_queues);
        if (!queue.stamps.empty()) {
            if (io_candidate < queue.stamps.front())
                io_candidate = queue.stamps.front();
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

template <typename... T>
template <std::size_t... I>
void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::forEachInput(
    std::index_sequence<I...>, const cBufferStamp& i_candidate, int i_step)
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

template <typename... T>
template <std::size_t... I>
bool
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::candidateHasData(
    const cBufferStamp& i_candidate, std::index_sequence<I...>) const
{
    return (hasData<I>(i_candidate) && ...);
}

template <typename... T>
template <std::size_t... I>
void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::shiftAll(
    const cBufferStamp& i_difference, std::index_sequence<I...>)
{
    (shiftHeldStamps<I>(i_difference), ...);
}

template <typename... T>
template <std::size_t... I>
inline void
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::releaseAllProcessed(
    std::index_sequence<I...>)
{
    (releaseProcessed<I>(), ...);
}

template <typename... T>
QString cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::nodePath() const
{
    return m_node ? m_node->getPathName() : QString();
}

template <typename... T>
bool
cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::carriesTime(
    const cBufferStamp& i_stamp)
{
    return i_stamp.getStamp() != -1 && i_stamp.getStamp() != NoStamp;
}

template <typename... T>
template <std::size_t I>
void cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::checkPendingInputs()
{
    const auto all = std::index_sequence_for<T...>();
    const int dropping = m_dropping.load();
    // A group that an execution owns is left to that execution's end, told
    // so by pending. Set in the same word as the end makes the group ready:
    // either the end sees pending and checks, or this sees ready and does.
    // Only a holder of the mutex clears ready or sets pending, and only the
    // end sets ready and clears pending: seen unset here, pending stays so,
    // and adding it carries into nothing. Seen set without ready, the end
    // has yet to clear it and will check.
    unsigned state = m_state.load(std::memory_order_acquire);
    if ((state & (StateReady | StatePending)) == 0)
        state = m_state.fetch_add(StatePending, std::memory_order_acq_rel);
    if (!(state & StateReady) && dropping != 1)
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
                if (anyHeld(all) && carriesTime(m_previousStamp) && carriesTime(m_stamp))
                    shiftAll(m_stamp - m_previousStamp, all);
                forEachInput(all, candidate, 1);
                // enableDropping() over the inputs themselves, without a
                // copy of the port list per take.
                if (anyResetPort(all))
                    m_dropping.store(1);
                // The sets are the new execution's until it ends; stamps
                // left over are for that end to check. Ready, so no end
                // changes either bit now.
                const unsigned left = anyStampPending(all) ? StatePending : 0u;
                const unsigned had = m_state.load(std::memory_order_relaxed) & StatePending;
                m_state.fetch_add(left - had - StateReady, std::memory_order_acq_rel);
                if (m_station)
                    m_station->add2CallbackQueue(&executeGroup<I>, this, m_stamp.getStamp());
                return;
            }
        }
        if (timeless)
            continue;
        forEachInput(all, candidate, 2);
        if (dropping != 1)
            for (cOPortBase* port : qAsConst(m_outPorts))
                port->sendFinish(m_stamp);
    }
}

template <typename... T>
template <std::size_t I>
inline void cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::runProcessing()
{
    // The watch is switched on or off for the process's life; off, it reads
    // no clock and every time is 0.
    const bool timed = m_threadWatch.isEnabled();
    const auto timedCall = [&](auto&& i_call) {
        if (timed)
            m_threadWatch.start();
        i_call();
        addExecutionTime(timed ? m_threadWatch.elapsed() : 0);
    };
    if (m_processFunction) {
        timedCall([&] { m_processFunction(); });
        return;
    }
    if (InputCount > 1 || m_processFunctionId) {
        // With several inputs an unbound function throws bad_function_call,
        // which the caller reports.
        timedCall([&] { m_processFunctionId(std::get<I>(m_queues).spec.id); });
        return;
    }
    const auto& held = std::get<0>(m_held);
    if (held.isEmpty())
        return;
    const auto& set = held.first();
    const int id = std::get<0>(m_queues).spec.id;
    for (int n = 0; n < set.size(); ++n) {
        timedCall([&] {
            if (m_processFunctionBuffer)
                m_processFunctionBuffer(set.at(n));
            else if (m_processFunctionIdBuffer)
                m_processFunctionIdBuffer(id, set.at(n));
        });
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
    // Seen by a clear that has not yet looked, or it is seen here: then its
    // end, under the mutex, comes before the sets are read.
    if (m_state.fetch_add(StateRunOne, std::memory_order_acq_rel) >= StateClearOne) {
        std::lock_guard<cBriefMutex> clearEnded(m_bufferMutex);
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

    for (cOPortBase* out : qAsConst(m_outPorts))
        out->sendFinish(m_stamp);

    releaseAndCheck<I>();
    return result;
}

template <typename... T>
template <std::size_t I>
void cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::releaseAndCheck()
{
    // While the group is not ready its held sets are this execution's alone:
    // a check takes into them only once ready is set, and a clear leaves
    // them to the executions it counts. So they go back without the buffer
    // mutex, which is taken only when a stamp is pending. Every change of
    // m_state is a read-modify-write, so all of them fall in one order:
    // - releasing against a clear: this execution sees the clear's count and
    //   takes the mutex, or the clear sees releasing (and, before that, this
    //   execution counted) and keeps off the sets;
    // - ready against a delivery: the delivery sets pending before its check
    //   looks at ready, the end sets ready and clears pending in one step. If
    //   the delivery came first, the end sees pending and checks under the
    //   mutex; if the end came first, the delivery sees ready and checks. A
    //   take that leaves stamps queued sets pending for its execution's end.
    // Three full barriers per execution (count, releasing, ready) when no
    // stamp is pending; one more when the check runs.
    const auto all = std::index_sequence_for<T...>();
    bool released = false;
    if (m_state.fetch_add(StateReleasing, std::memory_order_acq_rel) < StateClearOne) {
        releaseAllProcessed(all);
        const unsigned before = becomeReady(false);
        if (!(before & StatePending)) {
            executionLeft(before - StateRunOne);
            return;
        }
        released = true;
    } else {
        m_state.fetch_sub(StateReleasing, std::memory_order_release);
    }
    {
        // A producer waiting for what this execution gives back or drops
        // comes next for this group's lock: it is woken once the lock is
        // free, and the pool it waits on lives until this execution is no
        // longer counted.
        cOPortBase::cDeferredWakes wakes;
        std::lock_guard<cBriefMutex> lock(m_bufferMutex);
        if (!released) {
            releaseAllProcessed(all);
            becomeReady(true);
        }
        checkInputs<I>();
    }
    executionLeft(m_state.fetch_sub(StateRunOne, std::memory_order_acq_rel) - StateRunOne);
}

template <typename... T>
unsigned cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::becomeReady(
    bool i_staysCounted)
{
    unsigned state = m_state.load(std::memory_order_relaxed);
    unsigned next;
    do {
        next = (state | StateReady) & ~(StatePending | StateReleasing);
        if (!i_staysCounted && !(state & StatePending))
            next -= StateRunOne;
    } while (!m_state.compare_exchange_weak(state, next, std::memory_order_acq_rel, std::memory_order_relaxed));
    return state;
}

template <typename... T>
void cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::executionLeft(
    unsigned i_stateAfter)
{
    // The last execution to leave wakes a clear that waits for it.
    if ((i_stateAfter & StateRunMask) == 0 && i_stateAfter >= StateClearOne) {
        std::lock_guard<cBriefMutex> lock(m_bufferMutex);
        m_executionEnded.notify_all();
    }
}

template <typename... T>
template <std::size_t I>
bool cPortGroupBaseT<std::tuple<cIPortQueue<T>...>, std::tuple<QList<QList<cBufferT<T>*>>...>>::executeGroup(
    cPortGroupBase* i_group)
{
    return static_cast<cPortGroupBaseT*>(i_group)->template execute<I>();
}

template <typename... T>
void cPortGroup<T...>::setUpGroup(cDfpNode* i_station, const cIPortSpec* i_specs)
{
    this->m_node = i_station;
    this->m_station = dynamic_cast<cStation*>(i_station);
    this->m_inputMutex = this->m_station ? this->m_station->getInputMutex() : &m_ownInputMutex;
    setUp(i_station, i_specs, std::index_sequence_for<T...>());
}

template <typename... T>
cPortGroup<T...>::~cPortGroup()
{
    // The ports go before the queues: no delivery may reach a group
    // that is being torn down.
    std::apply([](auto&... port) { (port.setFinishCallback(nullptr), ...); }, m_ports);
    std::apply([](auto&... port) { (port.setBufferListCallback(nullptr), ...); }, m_ports);
    std::apply([](auto&... port) { (port.setStampCallback(nullptr), ...); }, m_ports);
}

template <typename... T>
QString cPortGroup<T...>::getPortsDescription() const
{
    QString text;
    this->forEachQueue([&](const auto& queue) { text += queue.spec.name + QStringLiteral(":"); });
    return text;
}

template <typename... T>
template <std::size_t... I>
void cPortGroup<T...>::setUp(cDfpNode* i_station, const cIPortSpec* i_specs, std::index_sequence<I...>)
{
    (setUpInput<I>(i_station, i_specs[I]), ...);
    (m_portList.append(&std::get<I>(m_ports)), ...);
    if (sizeof...(T) == 1)
        std::get<0>(this->m_queues).spec.required = true;
}

template <typename... T>
template <std::size_t I>
void cPortGroup<T...>::setUpInput(cDfpNode* i_station, const cIPortSpec& i_spec)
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
    port.setFinishCallback([this](cBufferT<typename Base::template TypeOf<I>>* const* i_buffers, int i_count,
                                  const cBufferStamp* i_stamp, bool i_async) {
        this->template onFinish<I>(i_buffers, i_count, i_stamp, i_async);
    });
    queue.stamps.clear();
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

template <typename... T>
template <std::size_t I>
void cPortGroup<T...>::watchDelay()
{
    auto& queue = std::get<I>(this->m_queues);
    cObj* leaf = std::get<I>(m_ports).getParams().getSubObject(QStringLiteral("delay"));
    if (!leaf || !leaf->isValid())
        return;
    QObject::disconnect(leaf, SIGNAL(changed()), this, nullptr);
    QObject::connect(leaf, &cObj::changed, this, [&queue] { queue.delay.store(queue.spec.delay); },
                     Qt::DirectConnection);
}
