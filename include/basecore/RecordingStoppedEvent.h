/*
 * Announces the end of a recording; it has no data of its own, so type and categories are the
 * entire message.
 */
#pragma once

#include "basecore/basecore_export.h"
#include "basecore/cEvent.h"

#include <QString>

namespace orvellane {
namespace events {

class BASECORE_EXPORT RecordingStoppedEvent : public cEvent
{
public:
    RecordingStoppedEvent()
        : cEvent(RecordingStoppedEventType, CategoryRecording | CategoryStorage) {}
};

} // namespace events
} // namespace orvellane
