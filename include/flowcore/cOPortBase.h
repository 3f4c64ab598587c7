#pragma once
// The untyped part of every output port: the pool of buffers, the list of
// buffers sent since the last finish, and the delivery of that list with
// the finish stamp to every receiver. The typed port cOPort<T> creates the
// buffers and offers the typed send.
//
// Locks: the sent-list mutex is taken before any buffer mutex; the buffer
// mutex guards the pool and is a leaf.

#include "flowcore/briefLock.h"
#include "flowcore/cBufferStamp.h"
#include "flowcore/cPortBase.h"
#include "flowcore/flowcore_export.h"

#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <typeinfo>
#include <vector>

class cBuffer;
class cBufferConverterBase;
class cIPortBase;

class FLOWCORE_EXPORT cOPortBase : public cPortBase
{
    Q_OBJECT

public:
    typedef QPair<cIPortBase*, cBufferConverterBase*> Receiver;
    typedef QList<Receiver> ReceiverList;

    // Nothing recorded yet, in every stamp field of the port.
    static constexpr qint64 NoStamp = std::numeric_limits<qint64>::min();

    cOPortBase(cDfpNode* i_node, const QString& i_name, unsigned int i_poolSize);
    ~cOPortBase() override;

    bool isOutport() const override;
    bool isConnected() const override;
    void removeLink(cPortBase* i_port) override;
    virtual ReceiverList getReceiver() const;
    virtual QList<cOPortBase*> getSender(const std::type_info& i_receiverType) const;
    // Makes one buffer of the port's value type whose parent is this port.
    virtual cBuffer* createBuffer() = 0;

    void init(cDfpNode* i_node, const QString& i_name);

    void sendBuffer(cBuffer* i_buffer);
    void sendBuffer(cBuffer* i_buffer, const cBufferStamp& i_stamp);
    void sendFinish(const cBufferStamp& i_stamp);

    void releaseAndUnrefBuffer(cBuffer* i_buffer);

    // While one lives on a thread, a producer that a buffer given back on
    // that thread must wake is woken when it ends instead. A receiver that
    // gives back its processed buffers under its group's lock thus wakes the
    // producer after letting go of that lock, which the woken producer takes
    // next for its own delivery. The scope must end while the pools it
    // touched still live.
    class FLOWCORE_EXPORT cDeferredWakes
    {
    public:
        cDeferredWakes();
        ~cDeferredWakes();
        cDeferredWakes(const cDeferredWakes&) = delete;
        cDeferredWakes& operator=(const cDeferredWakes&) = delete;

        // The thread's list of held-back wake-ups.
        struct cList;

    private:
        cList& m_list;
        int m_first;
    };
    void releaseOutBuffers();
    void resetReceiver();
    // Wakes every producer waiting for a free buffer and makes waiting and
    // later takes answer null, so a stop never hangs on an exhausted pool.
    // resetReceiver() undoes it before the next start.
    void interruptWaits();
    cChannel* connect(const cIPortBase* i_in);

    bool requestsData() const;
    bool isAsync() const { return m_async; }
    int getMaxBufferCount() const;
    int getUsedBufferCount() const;
    bool isFreeBufferCounterAcquiring() const { return m_waiting.load() > 0; }
    int getOutBuffersCount() const { return m_sentCount.load(); }
    qint64 getLastSentFinishStamp() const { return m_lastFinish.load(); }
    qint64 getLatestBufferStamp() const { return m_newestSent.load(); }
    qint64 getOldestBufferStamp() const { return m_oldestSent.load(); }
    void clearSentHistory();
    QList<QPair<qint64, QString>> serializeBuffers() const;

    void updateHistory(qint64 i_stamp, GraphHistoryEntry::HistoryEntryType i_type);

signals:
    void dataSent();
    void aboutToFinish();
    void dataSent(const QString& i_text);

protected:
    void connectNotify(const QMetaMethod& i_signal) override;
    void disconnectNotify(const QMetaMethod& i_signal) override;

    // A buffer with count 1, or null (no wait and nothing free, an
    // interrupted wait, or a wait that only this port's own finish could end).
    cBuffer* getFreeBufferBase(bool i_wait);

    // The pool limit before the first request; typed ports made without a
    // node set it in their late init.
    void setPoolSize(unsigned int i_size) { m_poolSize = i_size; }

private:
    friend class cBuffer;
    friend struct cOPortBaseTestAccess;

    // Under the buffer mutex.
    void releaseBuffer(cBuffer* i_buffer);
    // Returns the buffer to the free list; true when a producer waits for
    // one. It wakes that producer itself unless told to leave the wake-up to
    // the caller, who gives it after letting go of the pool's lock.
    bool releaseIntern(cBuffer* i_buffer, bool i_wake = true);
    cBuffer* takeFreeLocked();
    void markUsedLocked(cBuffer* i_buffer);

    // The stamp as receivers see it: asynchronous ports send no time, data
    // sources are moved by "sendTimeOffset" and get the project time. Most
    // ports pass it as it is, and look at no more than two flags for that.
    bool changesStamps() const { return m_async || m_dataSource; }
    cBufferStamp passedStamp(const cBufferStamp& i_stamp) const
    {
        return changesStamps() ? changedStamp(i_stamp) : i_stamp;
    }
    cBufferStamp changedStamp(const cBufferStamp& i_stamp) const;
    void debugLine(const QString& i_text) const;
    void clearSentLocked();
    // Leaves the wake-up of this port's producer to the thread's open
    // cDeferredWakes; false when none is open (or it is full).
    bool deferWake();
    bool bound() const { return getNode() != nullptr; }
    // Whether a dataSent signal has receivers, after the state its
    // connects and disconnects left; an unknown state is asked of Qt once.
    enum EListeners { ListenersNone, ListenersHeard, ListenersUnknown };
    bool isHeard(std::atomic<int>& io_state, const QMetaMethod& i_signal) const;

    unsigned int m_poolSize;

    // Pool: free buffers (first in first out) and every buffer made as intrusive lists, the
    // used ones counted; the lock and what a take and a return touch share one line.
    alignas(64) mutable cBriefMutex m_bufferMutex;
    int m_created = 0;
    int m_usedCount = 0;
    // Written under the pool's lock.
    std::atomic<int> m_freeCount{0};
    cBuffer* m_madeHead = nullptr;
    cBuffer* m_freeHead = nullptr;
    cBuffer* m_freeTail = nullptr;
    std::atomic<int> m_waiting{0};
    std::atomic<int> m_lookers{0}; // producers looking before they sleep, counted under the lock
    // Batched wake-ups of waiting producers, under the pool's lock (see getFreeBufferBase).
    int m_boundedWaiters = 0;
    bool m_batchAnnounced = false;
    std::atomic<bool> m_interrupted{false};
    // The producer's alone, from here to the signal.
    bool m_poolReady = false;
    int m_poolLimit = 0;
    int m_unboundedWaits = 0;
    // A waiting producer's bounded sleep: a receiver returning one buffer
    // every few tens of microseconds fills a batch within it, a slower one
    // leaves the producer to sleep unbounded. Tests lengthen it, so that a
    // loaded machine cannot end it before they look.
    qint64 m_batchWaitUs = 200;
    // How long a producer looks for a free buffer before it sleeps, after
    // what the last wait took (under the pool's lock).
    qint64 m_spinNs;
    alignas(64) std::atomic<int> m_freeSignal{0}, m_sleepers{0}; // see signalFree() in the source
    // The latest signal a sleeper counted itself for, and the signal up to
    // which every sleeper has been woken (see wakeSleepers() in the source).
    std::atomic<int> m_sleptOn{-1}, m_wokenUpTo{0};

    // Sent since the last finish; each entry with the references it carries.
    // Vectors: a send appends and a finish empties them without a call into
    // the list code, and they keep their storage.
    alignas(64) mutable cBriefMutex m_sentMutex;
    std::vector<cBuffer*> m_sent;
    std::vector<int> m_sentRefs;
    std::atomic<int> m_sentCount{0};

    qint64 m_sendTimeOffset = 0;
    ReceiverList m_receivers;
    bool m_async = false;
    bool m_dataSource = false;
    std::atomic<qint64> m_lastSent{NoStamp};
    std::atomic<qint64> m_lastFinish{NoStamp};
    std::atomic<qint64> m_oldestSent{NoStamp};
    std::atomic<qint64> m_newestSent{NoStamp};
    // Whether dataSent() and dataSent(text) have receivers (EListeners), as
    // Qt's connects and disconnects left it: a send looks at a flag, not at
    // the connection lists. Changed by whoever connects, so atomic.
    mutable std::atomic<int> m_sentHeard{ListenersNone};
    mutable std::atomic<int> m_sentTextHeard{ListenersNone};
    // The same for aboutToFinish(), which a finish emits only when heard.
    mutable std::atomic<int> m_finishHeard{ListenersNone};
};
