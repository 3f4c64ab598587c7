#pragma once
// One value travelling through the data flow, with its stamp and reference
// count. A buffer belongs to the pool of the output port that made it; the
// last receiver that drops its reference hands it back to that pool.
//
// Reference protocol: the pool hands a buffer out with count 1 (the
// producer's); sending replaces it by one reference per receiver; each
// receiver drops exactly one; whoever drops the last returns it, always
// under the owning port's buffer mutex.

#include "flowcore/cBufferStamp.h"
#include "flowcore/flowcore_export.h"

#include <QSharedData>
#include <QString>

#include <typeinfo>

class cOPortBase;
class cPortBase;

class FLOWCORE_EXPORT cBuffer : public QSharedData
{
public:
    explicit cBuffer(cOPortBase* i_parent);
    virtual ~cBuffer();

    // The value as text, for audit lines and the list of buffers in flight.
    virtual QString toString() const = 0;
    // Runs once each time the buffer goes back to its pool.
    virtual void releaseValue() = 0;
    virtual void* getValuePtr() = 0;
    virtual const std::type_info& getTypeID() const;

    // True when the count is not zero afterwards.
    bool ref() { return QSharedData::ref.ref(); }
    // The count before the decrement: 1 means this was the last reference.
    int unref() { return QSharedData::ref.fetchAndSubOrdered(1); }
    int refCounter() const { return QSharedData::ref.loadAcquire(); }

    void setStamp(const cBufferStamp& i_stamp) { m_stamp = i_stamp; }
    cBufferStamp getStamp() const { return m_stamp; }
    cOPortBase* getParentPort() const { return m_parent; }

    // Drops a receiver's reference; the last one returns the buffer to its
    // pool under the pool's lock, so a producer never sees it half returned.
    void releaseAndUnrefBufferAtPort();

    // "(<seconds>s): <port path>: <text>" on the audit channel.
    void audit(cPortBase* i_port, const cBufferStamp& i_stamp, const QString& i_text) const;

private:
    friend class cOPortBase;
    friend struct cOPortBaseTestAccess;

    // Adds (or, negative, drops) several references at once; the count before.
    int changeRefs(int i_delta) { return QSharedData::ref.fetchAndAddOrdered(i_delta); }
    // The count of a buffer nobody else reaches: a plain store.
    void setRefs(int i_count) { QSharedData::ref.storeRelaxed(i_count); }

    // Where the buffer is in its pool; only the owning port touches these,
    // under its buffer mutex. A free list through the buffers: a return is O(1), allocates
    // nothing, and a buffer handed out is in no list, so no other buffer's line is written.
    enum EPoolList : unsigned char
    {
        PoolListNone,
        PoolListUsed,
        PoolListFree
    };

    EPoolList m_poolList = PoolListNone; // before the stamp: the fields end at 56 bytes
    cBufferStamp m_stamp;
    cOPortBase* m_parent;
    cBuffer* m_poolMade = nullptr; // the one made before it
    cBuffer* m_poolNext = nullptr; // the next free one
};
