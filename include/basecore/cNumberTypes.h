#pragma once
// The system's names of fixed-size numbers, as signals and slots declare them.

#include <QtGlobal>

typedef quint32 uint32;
typedef qint64 sint64;
typedef double float64;
