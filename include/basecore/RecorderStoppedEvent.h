/*
 * Announces that the recorder of one station has stopped and carries two pairs of figures, current
 * and total, each a data count with a duration.
 */
#pragma once

#include "basecore/basecore_export.h"
#include "basecore/cEvent.h"

#include <QString>
#include <QtGlobal>

namespace orvellane {
namespace events {

class BASECORE_EXPORT RecorderStoppedEvent : public cEvent
{
public:
    // Each count is followed by its duration, current pair before total pair. The integer types
    // convert into each other silently, so a swapped argument would not be rejected. The totals
    // are taken as given and not derived from the current figures.
    RecorderStoppedEvent(const QString& stationName, quint32 currentDataCount, qint64 currentDuration,
                         quint32 totalDataCount, qint64 totalDuration)
        : cEvent(RecorderStoppedEventType, CategoryRecording | CategoryStorage),
          m_stationName(stationName), m_currentDataCount(currentDataCount), m_currentDuration(currentDuration),
          m_totalDataCount(totalDataCount), m_totalDuration(totalDuration) {}
    QString stationName() const { return m_stationName; }
    quint32 currentDataCount() const { return m_currentDataCount; }
    qint64 currentDuration() const { return m_currentDuration; }
    quint32 totalDataCount() const { return m_totalDataCount; }
    qint64 totalDuration() const { return m_totalDuration; }

private:
    QString m_stationName;
    quint32 m_currentDataCount;
    qint64 m_currentDuration;
    quint32 m_totalDataCount;
    qint64 m_totalDuration;
};

} // namespace events
} // namespace orvellane
