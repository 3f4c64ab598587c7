/*
 * Reports a data source whose rate differs from what was expected, as a bare pair of numbers next
 * to the source name.
 */
#pragma once

#include "basecore/basecore_export.h"
#include "basecore/cEvent.h"

#include <QString>
#include <QtGlobal>

namespace orvellane {
namespace events {

class BASECORE_EXPORT DatarateEvent : public cEvent
{
public:
    // Both numbers are quint32, so swapping expected and actual compiles silently; neither is
    // compared or checked here.
    DatarateEvent(const QString& sourceName, quint32 expected, quint32 actual)
        : cEvent(DatarateEventType, CategoryWarning | CategoryDataSource | CategoryData),
          m_sourceName(sourceName), m_expected(expected), m_actual(actual) {}
    const QString& sourceName() const { return m_sourceName; }
    quint32 expected() const { return m_expected; }
    quint32 actual() const { return m_actual; }

private:
    QString m_sourceName;
    quint32 m_expected;
    quint32 m_actual;
};

} // namespace events
} // namespace orvellane
