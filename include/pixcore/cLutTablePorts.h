/*
 * Declares the flowcore buffer, port, import, export and converter templates for three table types
 * as instantiated elsewhere, so sources that include it link to the shared copies instead of
 * generating their own.
 */
#pragma once
// The transport of look-up tables (integer and float vectors, and one
// integer vector per channel) between stations, compiled once in pixcore;
// every other user finds it there.

#include "flowcore/cBufferConverter.h"
#include "flowcore/cBufferT.h"
#include "flowcore/cExport.h"
#include "flowcore/cIPort.h"
#include "flowcore/cImport.h"
#include "flowcore/cOPort.h"

#include "pixcore/pixcore_export.h"

#include <QVector>

// Each extern line needs one matching explicit instantiation definition in the library; without
// it, users fail to link.
extern template class PIXCORE_EXPORT cBufferT<QVector<int>>;
extern template class PIXCORE_EXPORT cOPort<QVector<int>>;
extern template class PIXCORE_EXPORT cIPort<QVector<int>>;
extern template class PIXCORE_EXPORT cImport<QVector<int>>;
extern template class PIXCORE_EXPORT cExport<QVector<int>>;
extern template class PIXCORE_EXPORT cBufferConverter<QVector<int>>;

// QVector<float> is unrelated to QVector<int>, so it needs its own full set.
extern template class PIXCORE_EXPORT cBufferT<QVector<float>>;
extern template class PIXCORE_EXPORT cOPort<QVector<float>>;
extern template class PIXCORE_EXPORT cIPort<QVector<float>>;
extern template class PIXCORE_EXPORT cImport<QVector<float>>;
extern template class PIXCORE_EXPORT cExport<QVector<float>>;
extern template class PIXCORE_EXPORT cBufferConverter<QVector<float>>;

// The outer vector's constData() fits cLutApplyFunctor's per-channel form, which reads three inner
// tables for RGB24, four for RGB32.
extern template class PIXCORE_EXPORT cBufferT<QVector<QVector<int>>>;
extern template class PIXCORE_EXPORT cOPort<QVector<QVector<int>>>;
extern template class PIXCORE_EXPORT cIPort<QVector<QVector<int>>>;
extern template class PIXCORE_EXPORT cImport<QVector<QVector<int>>>;
extern template class PIXCORE_EXPORT cExport<QVector<QVector<int>>>;
extern template class PIXCORE_EXPORT cBufferConverter<QVector<QVector<int>>>;
