#pragma once
// The system's names of fixed-size numbers, as signals and slots declare them.

#include <QMetaType>
#include <QtGlobal>

typedef quint32 uint32;
typedef qint64 sint64;
typedef double float64;

// Makes the names known to Qt, so that signals declared with them can be
// queued and spied on; safe to call more than once.
inline void registerNumberTypeNames()
{
    qRegisterMetaType<quint32>("uint32");
    qRegisterMetaType<qint64>("sint64");
    qRegisterMetaType<double>("float64");
}
