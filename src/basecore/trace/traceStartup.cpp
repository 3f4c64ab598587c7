/*
 * Registers two record types by name, so that queued signals can carry them.
 */
#include "trace/traceStartup.h"

#include "basecore/cError.h"
#include "basecore/cTracerManager.h"

#include <QMetaType>

void registerTraceMetaTypes()
{
    qRegisterMetaType<cTracerManager::Info>("cTracerManager::Info");
    qRegisterMetaType<cError>("cError");
}
