#pragma once
// The record of an exception caught in station, graph or data-source code:
// what was caught, at which stage of the data flow, where and what it said.
// A plain value, so that it can be queued to receivers in other threads.

#include "basecore/basecore_export.h"

#include <QMetaType>
#include <QObject>
#include <QString>

class QTextStream;

class BASECORE_EXPORT cError
{
    Q_GADGET

public:
    // The texts of the record in the user's language; out of line, so that
    // every user of the record does not parse the application header.
    static QString tr(const char* sourceText, const char* disambiguation = nullptr, int n = -1);

    // A fixed underlying type: records may carry values without a key.
    enum ErrorLevel : int
    {
        ErrorLevelException = 0,
        ErrorLevelSEHException = 1,
        ErrorLevelUnknownException = 2
    };
    Q_ENUM(ErrorLevel)

    enum DataflowState : int
    {
        DataflowStateCreate = 0,
        DataflowStateInit = 1,
        DataflowStateStart = 2,
        DataflowStatePostStart = 3,
        DataflowStateStop = 4,
        DataflowStateDestroy = 5,
        DataflowStateCallback = 6,
        DataflowStateCreateData = 7,
        DataflowStatePrepareData = 8,
        DataflowStateUnknown = 9
    };
    Q_ENUM(DataflowState)

    // Only for Qt's meta-type system, which needs to make empty values.
    cError();
    cError(ErrorLevel level, DataflowState state, const QString& message, const QString& origin);

    ErrorLevel getErrorLevel() const { return m_level; }
    QString getMessage() const { return m_message; }
    QString getOrigin() const { return m_origin; }

private:
    friend QTextStream& operator<<(QTextStream& stream, const cError& error);

    ErrorLevel m_level;
    DataflowState m_state;
    QString m_message;
    QString m_origin;
};

// "<level key>,<state key>,<origin>: <message>"; an empty message reads
// "No information available".
BASECORE_EXPORT QTextStream& operator<<(QTextStream& stream, const cError& error);

Q_DECLARE_METATYPE(cError)
