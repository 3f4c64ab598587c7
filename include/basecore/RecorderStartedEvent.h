/*
 * Announces that the recorder of one station has started and names the file that goes with it.
 */
#pragma once

#include "basecore/basecore_export.h"
#include "basecore/cEvent.h"

#include <QString>

namespace orvellane {
namespace events {

class BASECORE_EXPORT RecorderStartedEvent : public cEvent
{
public:
    RecorderStartedEvent(const QString& stationName, const QString& filename)
        : cEvent(RecorderStartedEventType, CategoryRecording | CategoryStorage),
          m_stationName(stationName), m_filename(filename) {}
    // Returned by value, so the result outlives the event; QString shares its data, which keeps
    // the copy cheap.
    QString stationName() const { return m_stationName; }
    QString filename() const { return m_filename; }

private:
    QString m_stationName;
    QString m_filename;
};

} // namespace events
} // namespace orvellane
