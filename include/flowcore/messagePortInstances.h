#pragma once
// The message and byte-array ports are built once in libflowcore, beside
// the port groups over them. A source that includes this header before it
// uses them calls that copy instead of building its own.

#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/flowcore_export.h"

#include "basecore/cMsg.h"

#include <QByteArray>

extern template class FLOWCORE_EXPORT cIPort<cMsg>;
extern template class FLOWCORE_EXPORT cIPort<QByteArray>;
extern template class FLOWCORE_EXPORT cOPort<cMsg>;
