#include "flowcore/cProject.h"

#include "flowcore/cDataflowTime.h"

#include "basecore/cObjTypedAccess.h"
#include "basecore/cReg.h"

#include <limits>

cProject::cProject(const QString& i_name)
    : cGraph(nullptr, i_name)
{
}

cProject::~cProject() = default;

qint64 cProject::getStamp() const
{
    if (!m_running.load(std::memory_order_acquire))
        return 0;
    if (!(m_timeScale > 0.0))
        return std::numeric_limits<qint64>::max();
    return qint64(double(m_runClock.nsecsElapsed()) * m_timeScale);
}

qint64 cProject::getAbsoluteStamp()
{
    return cDataflowTime::TimeSource::getTime();
}

void cProject::startClock()
{
    double scale = 1.0;
    const cObj* setting = cReg::instance().getData(QStringLiteral("globals/dataflow/timeScale"));
    if (!setting || !setting->getValue(scale))
        scale = 1.0;
    m_timeScale = scale;
    m_runClock.start();
    m_running.store(true, std::memory_order_release);
}

void cProject::stopClock()
{
    m_running.store(false, std::memory_order_release);
}

void cProject::setChanged()
{
    m_changed = true;
    emit changedSignal(true);
}
