#pragma once
// Application events: a Qt event of one of the system's type numbers plus a
// set of category bits. Events are posted to cEventManager from any thread
// and handed to the registered handlers in the main thread. Each kind of
// event (orvellane::events) has a header of its own, named after it.

#include "basecore/basecore_export.h"

#include <QEvent>
#include <QString>
#include <QtGlobal>

class BASECORE_EXPORT cEvent : public QEvent
{
public:
    enum EventType
    {
        WarningEventType = 1000,
        FrameDropEventType = 1001,
        DiskUsageEventType = 1002,
        RecordingStartedEventType = 1003,
        RecordingStoppedEventType = 1004,
        RecorderStartedEventType = 1005,
        RecorderStoppedEventType = 1006,
        TimeoutEventType = 1007,
        DatarateEventType = 1008,
        RecordingErrorEventType = 1009,
        PlaybackErrorEventType = 1010,
        UnexpectedValueEventType = 1011,
        AudioPlaybackEventType = 1012
    };

    // Single bits, combined by bitwise or.
    enum EventCategory : quint32
    {
        CategoryNone = 0x0,
        CategoryRecording = 0x1,
        CategoryWarning = 0x2,
        CategoryError = 0x4,
        CategoryDataSource = 0x10,
        CategoryData = 0x20,
        CategoryStorage = 0x80,
        CategoryMedia = 0x100
    };

    cEvent(EventType type, EventCategory category)
        : QEvent(QEvent::Type(type)), m_category(category) {}
    cEvent(QEvent::Type type, EventCategory category)
        : QEvent(type), m_category(category) {}
    cEvent(const cEvent&) = default;
    cEvent& operator=(const cEvent&) = default;
    ~cEvent() override = default;

    virtual EventType type() const { return EventType(QEvent::type()); }
    EventCategory category() const { return m_category; }

private:
    EventCategory m_category;
};

inline constexpr cEvent::EventCategory operator|(cEvent::EventCategory a, cEvent::EventCategory b)
{
    return cEvent::EventCategory(quint32(a) | quint32(b));
}
