#pragma once
// A hardware fault (access violation, division by zero, illegal instruction)
// raised in station code, thrown by value as an ordinary exception so that
// the execution boundary can catch and report it.

#include "flowcore/flowcore_export.h"

#include <QMetaType>
#include <QObject>
#include <QString>

struct FLOWCORE_EXPORT SEHException
{
    Q_GADGET

public:
    SEHException(unsigned int i_code, const QString& i_file, unsigned int i_line);

    // "SEH Exception in file <file> at line <line>: <code in lower-case hex>"
    QString what() const;

    unsigned int code;
    QString file; // empty when unknown
    unsigned int line; // 0 when unknown
};

namespace orvos {
class FaultTranslationScope;
}

// While it lives, hardware faults of the calling thread are thrown as
// SEHException(code, "", 0); the destructor restores the thread's earlier
// state. Data-flow threads hold one around their loop.
class FLOWCORE_EXPORT seTranslatorScope
{
public:
    seTranslatorScope();
    ~seTranslatorScope();

    seTranslatorScope(const seTranslatorScope&) = delete;
    seTranslatorScope& operator=(const seTranslatorScope&) = delete;

private:
    orvos::FaultTranslationScope* m_scope;
};
