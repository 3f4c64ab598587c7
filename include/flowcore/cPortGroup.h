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
//
// This header declares the groups; the matching and execution live in
// flowcore/cPortGroup_impl.h. The libraries build the common input lists
// once (flowcore: the values and value trees listed at the end; pixcore:
// one and two images, pixcore/cIPortImg.h); the source that makes a
// group over any other list includes flowcore/cPortGroup_impl.h.

#include "flowcore/EmptyType.h"
#include "flowcore/cBufferT.h"
#include "flowcore/cIPort.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/flowcore_export.h"

#include "basecore/cError.h"
#include "basecore/cMapObj.h"
#include "basecore/cMsg.h"
#include "basecore/cVectorObj.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

class cDfpNode;

namespace flowcoreLists {

// A vector taken from at the front without moving the rest: a deliverer
// appending and a worker taking on another processor write different
// lines. The room before the front comes back when the queue empties or,
// by one move, at the capacity: no allocation while the queue fits.
template <typename T>
class cFrontQueue
{
public:
    cFrontQueue() = default;
    cFrontQueue(const cFrontQueue&) = delete; // the front points into the storage
    cFrontQueue& operator=(const cFrontQueue&) = delete;
    void reserve(size_t i_count) { m_items.reserve(i_count); m_head = m_items.data(); } // while empty
    bool empty() const { return m_head == end(); }
    size_t size() const { return size_t(end() - m_head); }
    T* data() { return m_head; }
    const T* data() const { return m_head; }
    T* begin() { return m_head; }
    const T* begin() const { return m_head; }
    T* end() { return m_items.data() + m_items.size(); }
    const T* end() const { return m_items.data() + m_items.size(); }
    const T& front() const { return *m_head; }
    const T& back() const { return m_items.back(); }
    T& operator[](size_t i_index) { return m_head[i_index]; }
    const T& operator[](size_t i_index) const { return m_head[i_index]; }
    // In flowcore/cPortGroup_impl.h.
    void push_back(const T& i_item);
    void insert(T* i_at, const T& i_item);
    void erase(T* i_first, T* i_last); // from the front without a move
    void erase(T* i_at) { erase(i_at, i_at + 1); }
    [[gnu::always_inline]] void dropFront(size_t i_count);
    void clear() { m_items.clear(); m_head = m_items.data(); }

private:
    size_t offset() const { return m_head ? size_t(m_head - m_items.data()) : 0; }
    [[gnu::noinline]] void makeRoom();

    std::vector<T> m_items;
    T* m_head = nullptr; // the first entry; null only before the storage exists
};

} // namespace flowcoreLists

// What one input of a group holds between delivery and execution; on lines
// of its own, the fields a delivery and a take write first.
template <typename T>
struct alignas(64) cIPortQueue
{
    static constexpr qint64 NoStamp = cPortGroupBase::NoStamp;

    // Room the lists have from the start, so that a queue running deeper
    // than it did while the pools warmed up allocates nothing.
    static constexpr int ReservedDepth = 32;

    cIPortQueue()
    {
        buffers.reserve(ReservedDepth);
        stamps.reserve(ReservedDepth);
    }

    // Delivered and neither taken nor dropped, in arrival order; one
    // reference of each belongs to the queue. Never shared: no detach check
    // per append, and a take from the front leaves no room to regain.
    flowcoreLists::cFrontQueue<cBufferT<T>*> buffers;
    // Announced and not consumed, ascending by buffer stamp, arrival order
    // among equal ones. A vector: a stamp is two 64-bit times, which a QList
    // would allocate one by one.
    flowcoreLists::cFrontQueue<cBufferStamp> stamps;
    bool async = false;
    // The list sizes, for the readers below: a worker changes the lists.
    std::atomic<unsigned int> bufferCount{0};
    std::atomic<unsigned int> stampCount{0};
    // Read by display code without the buffer mutex.
    std::atomic<qint64> newestBufferStamp{NoStamp};
    std::atomic<qint64> oldestBufferStamp{NoStamp};
    std::atomic<qint64> newestStamp{NoStamp};
    std::atomic<qint64> oldestStamp{NoStamp};
    cIPort<T>* port = nullptr;
    std::atomic<unsigned int> delay{0};
    // spec.delay is the leaf of the port parameter "delay", written in the
    // GUI thread; delay follows it for the workers.
    cIPortSpec spec;

    // Relaxed: the readers only show the figures, and the lists themselves
    // are handed on under the group's buffer mutex.
    [[gnu::always_inline]] void updateBufferStamps()
    {
        constexpr auto relaxed = std::memory_order_relaxed;
        bufferCount.store(unsigned(buffers.size()), relaxed);
        if (buffers.empty()) {
            newestBufferStamp.store(NoStamp, relaxed);
            oldestBufferStamp.store(NoStamp, relaxed);
        } else {
            newestBufferStamp.store(buffers.back()->getStamp().getStamp(), relaxed);
            oldestBufferStamp.store(buffers.front()->getStamp().getStamp(), relaxed);
        }
    }
    [[gnu::always_inline]] void updateStamps()
    {
        constexpr auto relaxed = std::memory_order_relaxed;
        stampCount.store(unsigned(stamps.size()), relaxed);
        if (stamps.empty()) {
            newestStamp.store(NoStamp, relaxed);
            oldestStamp.store(NoStamp, relaxed);
        } else {
            newestStamp.store(stamps.back().getStamp(), relaxed);
            oldestStamp.store(stamps.front().getStamp(), relaxed);
        }
    }
};

// The sets one input of a group holds, oldest first: the set being
// processed, and with a delay the sets kept from earlier executions. A ring
// of lists that keep their storage, so that a take and a release move no
// list and allocate nothing once the ring has seen its largest count. A
// released set keeps its entries until its slot is filled again: a take of
// as many buffers as last time then only overwrites them.
template <typename B>
class cHeldSets
{
public:
    bool isEmpty() const { return m_count == 0; }
    int size() const { return m_count; }
    const QList<B*>& first() const { return m_sets[size_t(m_first)]; }
    QList<B*>& operator[](int i_index) { return m_sets[slot(i_index)]; }
    const QList<B*>& operator[](int i_index) const { return m_sets[slot(i_index)]; }
    // In flowcore/cPortGroup_impl.h: a new last set, empty, or holding
    // exactly the given buffers; dropping the set at i_index, which the
    // caller has emptied (the later sets move up).
    QList<B*>& append();
    [[gnu::always_inline]] void append(B* const* i_buffers, int i_count);
    void removeAt(int i_index);
    void removeFirst() { removeAt(0); }

private:
    // The next slot, with whatever its last use left in it.
    [[gnu::always_inline]] QList<B*>& appendStale();
    // The ring's size is a power of two (see grow()): a mask, not a division,
    // finds a slot.
    size_t slot(int i_index) const { return (size_t(m_first) + size_t(i_index)) & (m_sets.size() - 1); }
    [[gnu::noinline]] void grow();

    std::vector<QList<B*>> m_sets;
    int m_first = 0;
    int m_count = 0;
};

namespace flowcoreGroup {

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

    ~cPortGroupBaseT() override;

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

    // The port's callbacks, on the thread that finishes the sender: the
    // buffers and the stamp apart, or a finish with both under one lock
    // (i_stamp null when the finish passes none on).
    template <std::size_t I>
    void onBuffers(const BufferList<I>& i_buffers);
    template <std::size_t I>
    void onStamp(const cBufferStamp& i_stamp, bool i_async);
    template <std::size_t I> [[gnu::always_inline]]
    void onFinish(cBufferT<TypeOf<I>>* const* i_buffers, int i_count, const cBufferStamp* i_stamp, bool i_async);

    void clearSender(cOPortBase* i_sender) override;
    void reset() override;
    QList<QPair<qint64, QString>> serializeQueue(const cIPortBase* i_port) const override;
    const cIPortSpec& getPortSpec(const cIPortBase* i_port) const override;
    unsigned int getQueuedBufferCount(const cIPortBase* i_port) const override;
    unsigned int getQueuedStampCount(const cIPortBase* i_port) const override;
    qint64 getOldestBufferStamp(const cIPortBase* i_port) const override;
    qint64 getNewestBufferStamp(const cIPortBase* i_port) const override;
    qint64 getOldestStamp(const cIPortBase* i_port) const override;
    qint64 getNewestStamp(const cIPortBase* i_port) const override;

    // Number of sets input I holds (more than one only with a delay).
    template <std::size_t I>
    int getHeldSetCount() const
    {
        std::lock_guard<cBriefMutex> lock(bufferMutex());
        return std::get<I>(m_held).size();
    }

    // The check; the caller holds the buffer mutex. I only chooses which
    // execute<I> is queued. Most checks, the one after every execution
    // among them, find no stamp pending: that look is inline, the rest is
    // not, so that it costs no full call.
    template <std::size_t I>
    void checkInputs()
    {
        if (anyStampPending(std::index_sequence_for<T...>()))
            checkPendingInputs<I>();
    }
    template <std::size_t I>
    [[gnu::noinline]] void checkPendingInputs();

    // One queued execution, on a worker; the caller holds no lock of the group.
    template <std::size_t I>
    bool execute();
    // execute<I>() of the given group, as the queue calls it.
    template <std::size_t I>
    static bool executeGroup(cPortGroupBase* i_group);

    // Per-buffer forms of the processing function; only a one-input group
    // binds them.
    std::function<void(cBufferT<FirstType>*)> m_processFunctionBuffer;
    std::function<void(int, cBufferT<FirstType>*)> m_processFunctionIdBuffer;

protected:
    static constexpr unsigned int UnknownCount = 0xffffffffu;

    cPortGroupBaseT() {}

    cBriefMutex& bufferMutex() const { return const_cast<cBriefMutex&>(m_bufferMutex); }

    template <std::size_t I>
    cIPort<TypeOf<I>>* portOf() const
    {
        return std::get<I>(m_queues).port;
    }

    template <typename F>
    void forEachQueue(F&& i_f);
    template <typename F>
    void forEachQueue(F&& i_f) const;
    // The first input whose port has the name of the given port.
    template <typename F>
    void findQueue(const cIPortBase* i_port, F&& i_f) const;

    static const cIPortSpec& defaultSpec();

    std::tuple<cIPortQueue<T>...> m_queues;
    std::tuple<cHeldSets<cBufferT<T>>...> m_held;
    // The node the group was made for; its path names the group in messages.
    cDfpNode* m_node = nullptr;
    // Woken by the last execution to leave while a clear waits (m_state).
    std::condition_variable_any m_executionEnded;

private:
    // Under the buffer mutex.
    template <std::size_t I>
    [[gnu::always_inline]] void queueBuffersLocked(cBufferT<TypeOf<I>>* const* i_buffers, int i_count);
    template <std::size_t I>
    [[gnu::always_inline]] void queueStampLocked(const cBufferStamp& i_stamp, bool i_async);
    template <std::size_t... I>
    bool canServe(const cBufferStamp& i_candidate, std::index_sequence<I...>) const;
    template <std::size_t I>
    bool canServeOne(const cBufferStamp& i_candidate) const;
    template <std::size_t I>
    [[gnu::always_inline]] void trimStamps(const cBufferStamp& i_candidate);
    template <std::size_t I>
    bool hasData(const cBufferStamp& i_candidate) const;
    template <std::size_t I>
    [[gnu::always_inline]] void takeBuffers(const cBufferStamp& i_candidate);
    template <std::size_t I>
    void dropOlderThan(const cBufferStamp& i_candidate);
    template <std::size_t I>
    void shiftHeldStamps(const cBufferStamp& i_difference);
    template <std::size_t I>
    [[gnu::always_inline]] void releaseSet(BufferList<I>& io_set);
    template <std::size_t I>
    [[gnu::always_inline]] void releaseProcessed();
    template <std::size_t... I>
    void clearSenderLocked(cOPortBase* i_sender, bool i_frontInUse, std::index_sequence<I...>);
    template <std::size_t I>
    void clearSenderOne(cOPortBase* i_sender, bool i_frontInUse);
    void releaseEverything();
    template <typename L>
    static void releaseAll(L& io_list);
    template <typename L>
    static void releaseAllSets(L& io_sets);
    template <std::size_t... I>
    bool anyStampPending(std::index_sequence<I...>) const;
    template <std::size_t... I>
    bool anyHeld(std::index_sequence<I...>) const;
    template <std::size_t I>
    void releaseAndCheck();
    // m_state with ready set and pending and releasing cleared, and unless
    // told to stay counted or a stamp was pending one execution fewer; the
    // state before.
    unsigned becomeReady(bool i_staysCounted);
    void executionLeft(unsigned i_stateAfter);
    template <std::size_t... I>
    bool anyTimeless(std::index_sequence<I...>) const;
    template <std::size_t... I>
    bool anyResetPort(std::index_sequence<I...>) const;
    static bool hasTimeless(const flowcoreLists::cFrontQueue<cBufferStamp>& i_stamps);
    template <std::size_t... I>
    bool chooseCandidate(cBufferStamp& o_candidate, std::index_sequence<I...> i_all) const;
    template <std::size_t N>
    void examineFromLast(cBufferStamp& io_candidate, int& io_counted, bool& io_wait) const;
    template <std::size_t... I>
    void forEachInput(std::index_sequence<I...>, const cBufferStamp& i_candidate, int i_step);
    template <std::size_t... I>
    bool candidateHasData(const cBufferStamp& i_candidate, std::index_sequence<I...>) const;
    template <std::size_t... I>
    void shiftAll(const cBufferStamp& i_difference, std::index_sequence<I...>);
    template <std::size_t... I>
    [[gnu::always_inline]] void releaseAllProcessed(std::index_sequence<I...>);
    template <std::size_t I>
    [[gnu::always_inline]] void runProcessing();
    template <std::size_t I>
    void report(cError::ErrorLevel i_level, const QString& i_message, int i_line);
    QString nodePath() const;
    static bool carriesTime(const cBufferStamp& i_stamp);
};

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
        const cIPortSpec specs[] = {cIPortSpec(i_specs)...};
        setUpGroup(i_station, specs);
    }
    ~cPortGroup() override;

    QString getPortsDescription() const override;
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

    // The node, the station's input mutex and the inputs, after the
    // processing function is bound.
    void setUpGroup(cDfpNode* i_station, const cIPortSpec* i_specs);
    template <std::size_t... I>
    void setUp(cDfpNode* i_station, const cIPortSpec* i_specs, std::index_sequence<I...>);
    template <std::size_t I>
    void setUpInput(cDfpNode* i_station, const cIPortSpec& i_spec);
    // The workers read the delay from an atomic; the leaf tells it every change.
    template <std::size_t I>
    void watchDelay();

    std::tuple<cIPort<T>...> m_ports;
    QList<cIPortBase*> m_portList;
    // Serves a group whose node is not a station (the station's own is used
    // otherwise).
    std::recursive_mutex m_ownInputMutex;
};

// The lists flowcore builds (their members are in libflowcore): the plain
// values and value trees most stations pass. HOW is
// "extern template class FLOWCORE_EXPORT" here and "template class" where
// they are built.
#define FLOWCORE_PORT_GROUP_ONE(HOW, T)                                                      \
    HOW cPortGroupBaseT<std::tuple<cIPortQueue<T>>, std::tuple<QList<QList<cBufferT<T>*>>>>; \
    HOW cPortGroup<T>;
#define FLOWCORE_PORT_GROUP_TWO(HOW, A, B)                                                   \
    HOW cPortGroupBaseT<std::tuple<cIPortQueue<A>, cIPortQueue<B>>,                          \
                        std::tuple<QList<QList<cBufferT<A>*>>, QList<QList<cBufferT<B>*>>>>; \
    HOW cPortGroup<A, B>;
#define FLOWCORE_PORT_GROUP_LISTS(HOW)                 \
    FLOWCORE_PORT_GROUP_ONE(HOW, double)               \
    FLOWCORE_PORT_GROUP_ONE(HOW, int)                  \
    FLOWCORE_PORT_GROUP_ONE(HOW, unsigned int)         \
    FLOWCORE_PORT_GROUP_ONE(HOW, bool)                 \
    FLOWCORE_PORT_GROUP_ONE(HOW, QString)              \
    FLOWCORE_PORT_GROUP_ONE(HOW, QByteArray)           \
    FLOWCORE_PORT_GROUP_ONE(HOW, cMapObj)              \
    FLOWCORE_PORT_GROUP_ONE(HOW, cVectorObj)           \
    FLOWCORE_PORT_GROUP_ONE(HOW, cMsg)                 \
    FLOWCORE_PORT_GROUP_ONE(HOW, EmptyType)            \
    FLOWCORE_PORT_GROUP_TWO(HOW, double, double)       \
    FLOWCORE_PORT_GROUP_TWO(HOW, double, unsigned int)

FLOWCORE_PORT_GROUP_LISTS(extern template class FLOWCORE_EXPORT)
