/*
 * Keeps what a group of input ports needs whatever their types: the dropping switch, the output
 * ports and the execution times. The list of times, their sum and the collecting switch change
 * under one mutex, so mean and extremes fit the same set of runs. That set starts anew at each
 * enableAndClearHistory().
 */
#include "flowcore/cPortGroupBase.h"

#include "flowcore/cIPortBase.h"
#include "flowcore/cProjectManager.h"

#include "basecore/cError.h"

#include <algorithm>

cPortGroupBase::cPortGroupBase()
{
}

cPortGroupBase::~cPortGroupBase()
{
}

QList<cIPortBase*> cPortGroupBase::getPorts() const
{
    return QList<cIPortBase*>();
}

void cPortGroupBase::disableDropping()
{
    m_dropping.store(0);
}

// One port with a reset port is enough. A false result leaves the switch as it was rather than
// clearing it.
bool cPortGroupBase::enableDropping()
{
    // A const copy: iterating a temporary list would detach (allocate) it.
    const QList<cIPortBase*> ports = getPorts();
    for (const cIPortBase* port : ports) {
        if (port->hasResetPort()) {
            m_dropping.store(1);
            return true;
        }
    }
    return false;
}

void cPortGroupBase::registerOutPort(cOPortBase& i_port)
{
    m_outPorts.append(&i_port);
    m_outPortsRegistered = true;
}

void cPortGroupBase::registerOutPorts(const QList<cOPortBase*>& i_ports)
{
    // A caller may pass the group's own list, which then needs only the flag.
    if (&i_ports != &m_outPorts)
        m_outPorts = i_ports;
    m_outPortsRegistered = true;
}

void cPortGroupBase::addExecutionTime(qint64 i_ns)
{
    // The first test spares the mutex while nothing is collected; the second, under it, catches a
    // switch-off in between.
    if (m_collectExecutionTimes.load(std::memory_order_relaxed)) {
        std::lock_guard<std::mutex> lock(m_executionTimeMutex);
        if (m_collectExecutionTimes) {
            m_executionTimes.append(i_ns);
            m_totalExecutionTime += double(i_ns) * 1e-9;
        }
    }
    // A figure for display: nothing else is handed over through it.
    m_lastExecutionTime.store(i_ns, std::memory_order_relaxed);
}

QList<qint64> cPortGroupBase::getExecutionTimes() const
{
    std::lock_guard<std::mutex> lock(m_executionTimeMutex);
    return m_executionTimes;
}

QPair<qint64, qint64> cPortGroupBase::getMinMaxExecutionTime() const
{
    std::lock_guard<std::mutex> lock(m_executionTimeMutex);
    if (m_executionTimes.isEmpty())
        return qMakePair(qint64(0), qint64(0));
    const auto range = std::minmax_element(m_executionTimes.constBegin(), m_executionTimes.constEnd());
    return qMakePair(*range.first, *range.second);
}

qint64 cPortGroupBase::getMeanExecutionTime() const
{
    std::lock_guard<std::mutex> lock(m_executionTimeMutex);
    if (m_executionTimes.isEmpty())
        return 0;
    // The sum is kept in seconds: runs of 1 ms and 3 ms add up to about 0.004 and give about
    // 2000000 ns.
    return qint64(m_totalExecutionTime / double(m_executionTimes.size()) * 1e9);
}

void cPortGroupBase::enableAndClearHistory(bool i_on)
{
    std::lock_guard<std::mutex> lock(m_executionTimeMutex);
    m_executionTimes.clear();
    m_totalExecutionTime = 0.0;
    m_collectExecutionTimes = i_on;
}

void cPortGroupBase::emitException(const cError& i_error)
{
    emit cProjectManager::instance().exceptionOccured(i_error);
}
