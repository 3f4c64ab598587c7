/*
 * Announces the start of a recording as a whole, with its start time and no station or file.
 */
#pragma once

#include "basecore/basecore_export.h"
#include "basecore/cEvent.h"

#include <QDateTime>
#include <QString>

namespace orvellane {
namespace events {

class BASECORE_EXPORT RecordingStartedEvent : public cEvent
{
public:
    // Explicit, so a bare QDateTime never turns into an event by itself.
    explicit RecordingStartedEvent(const QDateTime& startTime)
        : cEvent(RecordingStartedEventType, CategoryRecording | CategoryStorage), m_startTime(startTime) {}
    QDateTime startTime() const { return m_startTime; }

private:
    QDateTime m_startTime;
};

} // namespace events
} // namespace orvellane
