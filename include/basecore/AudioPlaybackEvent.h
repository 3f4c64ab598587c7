/*
 * Carries a request to play a sound file at a given volume, filed under the media category.
 */
#pragma once

#include "basecore/basecore_export.h"
#include "basecore/cEvent.h"

#include <QString>
#include <QtGlobal>

namespace orvellane {
namespace events {

class BASECORE_EXPORT AudioPlaybackEvent : public cEvent
{
public:
    // File and volume are fixed here; loop count and priority start at 0 and change only through
    // their setters, which have to run before the event is handed on if receivers are to see them.
    AudioPlaybackEvent(const QString& filename, double volume)
        : cEvent(AudioPlaybackEventType, CategoryMedia), m_filename(filename), m_volume(volume) {}
    const QString& filename() const { return m_filename; }
    double volume() const { return m_volume; }
    quint32 loopCount() const { return m_loopCount; }
    quint32 priority() const { return m_priority; }
    void setLoopCount(unsigned loopCount) { m_loopCount = loopCount; }
    void setPriority(unsigned priority) { m_priority = priority; }

private:
    QString m_filename;
    double m_volume;
    quint32 m_loopCount = 0;
    quint32 m_priority = 0;
};

} // namespace events
} // namespace orvellane
