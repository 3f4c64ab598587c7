#pragma once
// Part of basecore's internal interface: the tests of the system monitor
// and of the panels that show it make a monitor over known figures and
// drive its sampling tick by hand.

#include "basecore/internal/cSystemInfoPlatform.h"
#include "basecore/internal/internalExport.h"
#include "basecore/cSystemInfo.h"

#include <memory>

struct BASECORE_INTERNAL_EXPORT cSystemInfoTestAccess
{
    struct Deleter
    {
        void operator()(cSystemInfo* info) const { delete info; }
    };
    typedef std::unique_ptr<cSystemInfo, Deleter> Handle;

    // A monitor that reads the given figures (the running system's for null).
    static Handle create(const cSystemInfoPlatform* platform);
    // Runs one sampling tick now, as the monitor's own timer does.
    static void tick(cSystemInfo& info);
};
