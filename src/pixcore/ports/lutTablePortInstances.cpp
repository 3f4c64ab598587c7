// The transport of look-up tables, compiled once here.
#include "pixcore/cLutTablePorts.h"

// Six templates per table type. An explicit instantiation compiles all ordinary members, so each
// must be valid for the type.
template class cBufferT<QVector<int>>;
template class cOPort<QVector<int>>;
template class cIPort<QVector<int>>;
template class cImport<QVector<int>>;
template class cExport<QVector<int>>;
template class cBufferConverter<QVector<int>>;

// QVector<float> is a separate type, so nothing instantiated above serves it.
template class cBufferT<QVector<float>>;
template class cOPort<QVector<float>>;
template class cIPort<QVector<float>>;
template class cImport<QVector<float>>;
template class cExport<QVector<float>>;
template class cBufferConverter<QVector<float>>;

// The element is itself a QVector<int>, one table per entry.
template class cBufferT<QVector<QVector<int>>>;
template class cOPort<QVector<QVector<int>>>;
template class cIPort<QVector<QVector<int>>>;
template class cImport<QVector<QVector<int>>>;
template class cExport<QVector<QVector<int>>>;
template class cBufferConverter<QVector<QVector<int>>>;
