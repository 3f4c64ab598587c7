#pragma once
// Scoped locks of the sensor-side camera library over re-entrant mutexes: a
// thread that holds one may enter it again. A lock given no mutex does
// nothing.

#include "kvarscope/kvarscope_export.h"

#include <mutex>

// Holds the mutex for its lifetime.
class KVARSCOPE_EXPORT zuvoLock
{
public:
    explicit zuvoLock(std::recursive_mutex* i_mutex);
    virtual ~zuvoLock();
    zuvoLock(const zuvoLock&) = delete;
    zuvoLock& operator=(const zuvoLock&) = delete;

private:
    std::recursive_mutex* m_mutex;
};

// Releases a held mutex for its lifetime and takes it again at the end.
class KVARSCOPE_EXPORT zuvoUnlock
{
public:
    explicit zuvoUnlock(std::recursive_mutex* i_mutex);
    virtual ~zuvoUnlock();
    zuvoUnlock(const zuvoUnlock&) = delete;
    zuvoUnlock& operator=(const zuvoUnlock&) = delete;

private:
    std::recursive_mutex* m_mutex;
};

// Holds the mutex when it was free; isLocked tells.
class KVARSCOPE_EXPORT zuvoTryLock
{
public:
    explicit zuvoTryLock(std::recursive_mutex* i_mutex);
    virtual ~zuvoTryLock();
    zuvoTryLock(const zuvoTryLock&) = delete;
    zuvoTryLock& operator=(const zuvoTryLock&) = delete;

    bool isLocked() const { return m_locked; }

private:
    std::recursive_mutex* m_mutex;
    bool m_locked = false;
};

// A mutex that lives as long as its owner.
class KVARSCOPE_EXPORT zuvoStaticLock
{
public:
    zuvoStaticLock() = default;
    virtual ~zuvoStaticLock();
    zuvoStaticLock(const zuvoStaticLock&) = delete;
    zuvoStaticLock& operator=(const zuvoStaticLock&) = delete;

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool tryLock() { return m_mutex.try_lock(); }
    std::recursive_mutex* getMutex() { return &m_mutex; }

private:
    std::recursive_mutex m_mutex;
};
