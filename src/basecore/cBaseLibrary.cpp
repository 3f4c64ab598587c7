// Start-up of basecore: the library's registrations run from one static
// object in this file, so that their order is fixed in one place.

#include "basecore/cReg.h"
#include "basecore/cTracer.h"
#include "basecore/cTypeConverter.h"
#include "basecore/cTypeConverterBase.h"
#include "basecore/cValueTypeRegistration.h"

#include "obj/objSupport.h"
#include "trace/traceStartup.h"

#include <QDebug>
#include <QEvent>

#include <cstdio>
#include <cstdlib>

// Reserves the application's event types 1000 to 2000; every one is asked
// for, also after a refusal, so that the whole range is taken from Qt.
bool registerEventTypes()
{
    bool ok = true;
    for (int type = 1000; type <= 2000; ++type) {
        if (QEvent::registerEventType(type) != type)
            ok = false;
    }
    return ok;
}

void initBaseLibrary()
{
    if (!registerEventTypes()) {
        cTracer::cerr << "Error: Could not register Orvellane events.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        std::fflush(stderr);
        std::_Exit(1);
    }
    cReg::instance();
    registerTraceMetaTypes();
    registerValueTypes();
    objMakeSharedState();
    registerTypeConverters();
}

namespace {

struct cBaseLibrary
{
    cBaseLibrary()
    {
        qDebug() << "Starting " << "basecore" << "....";
        initBaseLibrary();
    }
    ~cBaseLibrary()
    {
        qDebug() << "Terminating " << "basecore" << "...";
        cTypeConverterBase::deleteTypeConverter();
    }
};

const cBaseLibrary s_baseLibrary;

} // namespace
