#pragma once
// The transport of colours (QColor) between stations, compiled once in
// pixcore; every other user finds it there.

#include "flowcore/cBufferConverter.h"
#include "flowcore/cBufferT.h"
#include "flowcore/cExport.h"
#include "flowcore/cIPort.h"
#include "flowcore/cImport.h"
#include "flowcore/cOPort.h"

#include "pixcore/pixcore_export.h"

#include <QColor>

extern template class PIXCORE_EXPORT cBufferT<QColor>;
extern template class PIXCORE_EXPORT cOPort<QColor>;
extern template class PIXCORE_EXPORT cIPort<QColor>;
extern template class PIXCORE_EXPORT cImport<QColor>;
extern template class PIXCORE_EXPORT cExport<QColor>;
extern template class PIXCORE_EXPORT cBufferConverter<QColor>;
