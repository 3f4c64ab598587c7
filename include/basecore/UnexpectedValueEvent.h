/*
 * Reports a named value of a source that differs from the expected one, filed as a data warning.
 */
#pragma once

#include "basecore/basecore_export.h"
#include "basecore/cEvent.h"

#include <QString>

namespace orvellane {
namespace events {

class BASECORE_EXPORT UnexpectedValueEvent : public cEvent
{
public:
    // Four strings in a row, so only their order tells them apart: source, data name, expected,
    // current. The values travel as text, which lets one event type serve values of different
    // kinds.
    UnexpectedValueEvent(const QString& sourceName, const QString& dataName, const QString& expectedValue,
                         const QString& currentValue)
        : cEvent(UnexpectedValueEventType, CategoryWarning | CategoryData), m_sourceName(sourceName),
          m_dataName(dataName), m_expectedValue(expectedValue), m_currentValue(currentValue) {}
    const QString& sourceName() const { return m_sourceName; }
    const QString& dataName() const { return m_dataName; }
    const QString& expectedValue() const { return m_expectedValue; }
    const QString& currentValue() const { return m_currentValue; }

private:
    QString m_sourceName;
    QString m_dataName;
    QString m_expectedValue;
    QString m_currentValue;
};

} // namespace events
} // namespace orvellane
