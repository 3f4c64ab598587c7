#include "basecore/internal/cSystemInfoTestAccess.h"

#include "sysinfo/cSystemInfoPrivate.h"

#include <QCoreApplication>
#include <QTimerEvent>

cSystemInfoTestAccess::Handle cSystemInfoTestAccess::create(const cSystemInfoPlatform* platform)
{
    return Handle(new cSystemInfo(platform));
}

void cSystemInfoTestAccess::tick(cSystemInfo& info)
{
    // The monitor's own timer event: the private part stays inside basecore.
    QTimerEvent event(info.d->m_timer.timerId());
    QCoreApplication::sendEvent(static_cast<QObject*>(info.d.get()), &event);
}
