/*
 * Carries a free-text warning under the warning category.
 */
#pragma once

#include "basecore/basecore_export.h"
#include "basecore/cEvent.h"

#include <QString>

namespace orvellane {
namespace events {

class BASECORE_EXPORT WarningEvent : public cEvent
{
public:
    // Explicit, so a plain string is not taken for a warning event by accident.
    explicit WarningEvent(const QString& message)
        : cEvent(WarningEventType, CategoryWarning), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace events
} // namespace orvellane
