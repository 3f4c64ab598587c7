#pragma once
// The typed transport of float numbers (the "constant" inputs of the
// comparison stations), compiled once in pixcore; every other user finds it
// there.

#include "flowcore/cBufferConverter.h"
#include "flowcore/cBufferT.h"
#include "flowcore/cExport.h"
#include "flowcore/cIPort.h"
#include "flowcore/cImport.h"
#include "flowcore/cOPort.h"

#include "pixcore/pixcore_export.h"

extern template class PIXCORE_EXPORT cBufferT<float>;
extern template class PIXCORE_EXPORT cOPort<float>;
extern template class PIXCORE_EXPORT cIPort<float>;
extern template class PIXCORE_EXPORT cImport<float>;
extern template class PIXCORE_EXPORT cExport<float>;
extern template class PIXCORE_EXPORT cBufferConverter<float>;
