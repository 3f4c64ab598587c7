/*
 * Carries a playback failure as a message and the source it concerns, under the error category
 * alone.
 */
#pragma once

#include "basecore/basecore_export.h"
#include "basecore/cEvent.h"

#include <QString>

namespace orvellane {
namespace events {

class BASECORE_EXPORT PlaybackErrorEvent : public cEvent
{
public:
    // Both arguments are strings, so the order matters: message first, then source.
    PlaybackErrorEvent(const QString& message, const QString& source)
        : cEvent(PlaybackErrorEventType, CategoryError), m_message(message), m_source(source) {}
    const QString& message() const { return m_message; }
    const QString& source() const { return m_source; }

private:
    QString m_message;
    QString m_source;
};

} // namespace events
} // namespace orvellane
