#pragma once
// Application events: a Qt event of one of the system's type numbers plus a
// set of category bits. Events are posted to cEventManager from any thread
// and handed to the registered handlers in the main thread.

#include "basecore/basecore_export.h"

#include <QDateTime>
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

namespace orvellane {
namespace events {

class BASECORE_EXPORT WarningEvent : public cEvent
{
public:
    explicit WarningEvent(const QString& message)
        : cEvent(WarningEventType, CategoryWarning), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

class BASECORE_EXPORT FrameDropEvent : public cEvent
{
public:
    FrameDropEvent(const QString& sourceName, quint32 droppedFrames)
        : cEvent(FrameDropEventType, CategoryWarning | CategoryDataSource | CategoryData),
          m_droppedFrames(droppedFrames), m_sourceName(sourceName) {}
    quint32 droppedFrames() const { return m_droppedFrames; }
    const QString& sourceName() const { return m_sourceName; }

private:
    quint32 m_droppedFrames;
    QString m_sourceName;
};

class BASECORE_EXPORT DiskUsageEvent : public cEvent
{
public:
    DiskUsageEvent(qint64 freeBytes, qint64 maxBytes, const QString& path, EventCategory category)
        : cEvent(DiskUsageEventType, category | CategoryStorage | CategoryMedia),
          m_freeBytes(freeBytes), m_maxBytes(maxBytes), m_path(path) {}
    qint64 freeBytes() const { return m_freeBytes; }
    qint64 maxBytes() const { return m_maxBytes; }
    const QString& path() const { return m_path; }

private:
    qint64 m_freeBytes;
    qint64 m_maxBytes;
    QString m_path;
};

class BASECORE_EXPORT RecordingStartedEvent : public cEvent
{
public:
    explicit RecordingStartedEvent(const QDateTime& startTime)
        : cEvent(RecordingStartedEventType, CategoryRecording | CategoryStorage), m_startTime(startTime) {}
    QDateTime startTime() const { return m_startTime; }

private:
    QDateTime m_startTime;
};

class BASECORE_EXPORT RecordingStoppedEvent : public cEvent
{
public:
    RecordingStoppedEvent()
        : cEvent(RecordingStoppedEventType, CategoryRecording | CategoryStorage) {}
};

class BASECORE_EXPORT RecorderStartedEvent : public cEvent
{
public:
    RecorderStartedEvent(const QString& stationName, const QString& filename)
        : cEvent(RecorderStartedEventType, CategoryRecording | CategoryStorage),
          m_stationName(stationName), m_filename(filename) {}
    QString stationName() const { return m_stationName; }
    QString filename() const { return m_filename; }

private:
    QString m_stationName;
    QString m_filename;
};

class BASECORE_EXPORT RecorderStoppedEvent : public cEvent
{
public:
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

// Expected against actual figures of one source; the timeout and the data
// rate reports carry the same fields.
class BASECORE_EXPORT TimeoutEvent : public cEvent
{
public:
    TimeoutEvent(const QString& sourceName, quint32 expected, quint32 actual)
        : cEvent(TimeoutEventType, CategoryWarning | CategoryDataSource | CategoryData),
          m_sourceName(sourceName), m_expected(expected), m_actual(actual) {}
    const QString& sourceName() const { return m_sourceName; }
    quint32 expected() const { return m_expected; }
    quint32 actual() const { return m_actual; }

private:
    QString m_sourceName;
    quint32 m_expected;
    quint32 m_actual;
};

class BASECORE_EXPORT DatarateEvent : public cEvent
{
public:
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

class BASECORE_EXPORT RecordingErrorEvent : public cEvent
{
public:
    RecordingErrorEvent(const QString& message, const QString& source)
        : cEvent(RecordingErrorEventType, CategoryError), m_message(message), m_source(source) {}
    const QString& message() const { return m_message; }
    const QString& source() const { return m_source; }

private:
    QString m_message;
    QString m_source;
};

class BASECORE_EXPORT PlaybackErrorEvent : public cEvent
{
public:
    PlaybackErrorEvent(const QString& message, const QString& source)
        : cEvent(PlaybackErrorEventType, CategoryError), m_message(message), m_source(source) {}
    const QString& message() const { return m_message; }
    const QString& source() const { return m_source; }

private:
    QString m_message;
    QString m_source;
};

class BASECORE_EXPORT UnexpectedValueEvent : public cEvent
{
public:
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

class BASECORE_EXPORT AudioPlaybackEvent : public cEvent
{
public:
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
