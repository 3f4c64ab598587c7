// The typed transport of images, compiled once here; every other library
// finds it through the extern declarations of the image port headers.
#include "pixcore/cIPortImg.h"
#include "pixcore/cOPortImg.h"

template class cBufferT<cImg>;
template class cImport<cImg>;
template class cExport<cImg>;
template class cBufferConverter<cImg>;
