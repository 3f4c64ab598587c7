/*
 * Pairs each lock of a recursive mutex with one unlock, in reverse order for zuvoUnlock.
 */
#include "kvarscope/camera/zuvoLock.h"

zuvoLock::zuvoLock(std::recursive_mutex* i_mutex) : m_mutex(i_mutex)
{
    if (m_mutex)
        m_mutex->lock();
}

zuvoLock::~zuvoLock()
{
    if (m_mutex)
        m_mutex->unlock();
}

// Gives back one level of ownership only: a thread that entered the mutex twice still holds it
// inside this scope.
zuvoUnlock::zuvoUnlock(std::recursive_mutex* i_mutex) : m_mutex(i_mutex)
{
    if (m_mutex)
        m_mutex->unlock();
}

zuvoUnlock::~zuvoUnlock()
{
    if (m_mutex)
        m_mutex->lock();
}

zuvoTryLock::zuvoTryLock(std::recursive_mutex* i_mutex) : m_mutex(i_mutex)
{
    m_locked = m_mutex && m_mutex->try_lock();
}

zuvoTryLock::~zuvoTryLock()
{
    if (m_locked)
        m_mutex->unlock();
}

zuvoStaticLock::~zuvoStaticLock() = default;
