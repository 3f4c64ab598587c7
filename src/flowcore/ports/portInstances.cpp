// The typed transport for flowcore's own value types, compiled once here;
// every other library finds these through the extern declarations.
#include "flowcore/cBufferConverter.h"
#include "flowcore/cBufferT.h"
#include "flowcore/cExport.h"
#include "flowcore/cIPort.h"
#include "flowcore/cImport.h"
#include "flowcore/cOPort.h"

#define FLOWCORE_PORT_INSTANCES(T)                                                                           \
    template class cBufferT<T>;                                                              \
    template class cOPort<T>;                                                                \
    template class cIPort<T>;                                                                \
    template class cImport<T>;                                                               \
    template class cExport<T>;                                                               \
    template class cBufferConverter<T>;

FLOWCORE_PORT_INSTANCES(double)
FLOWCORE_PORT_INSTANCES(unsigned int)
FLOWCORE_PORT_INSTANCES(QString)
FLOWCORE_PORT_INSTANCES(cMapObj)
FLOWCORE_PORT_INSTANCES(void*)
