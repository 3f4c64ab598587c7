// The typed transport of colours, compiled once here.
#include "pixcore/cColourPorts.h"

template class cBufferT<QColor>;
template class cOPort<QColor>;
template class cIPort<QColor>;
template class cImport<QColor>;
template class cExport<QColor>;
template class cBufferConverter<QColor>;
