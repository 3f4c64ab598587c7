#pragma once
// The replaceable process clock of the data flow and the duration units.
// Stamps are nanoseconds, so a stamp times NanoSeconds::toMilli is
// milliseconds.

#include "flowcore/flowcore_export.h"

#include <QtGlobal>

#include <atomic>

namespace cDataflowTime
{

// An external clock. Without a registered source the data flow runs on the
// steady clock of the standard library, in nanoseconds.
class FLOWCORE_EXPORT TimeSource
{
public:
    TimeSource() = default;
    TimeSource(const TimeSource&) = default;
    TimeSource(TimeSource&&) = default;
    TimeSource& operator=(const TimeSource&) = default;
    TimeSource& operator=(TimeSource&&) = default;

    // The first operation of the interface: a source is released through it.
    virtual ~TimeSource() = 0;
    // The source's current time in nanoseconds.
    virtual qint64 getTimeImpl() = 0;

    // Makes source the current one (not owned; the caller keeps it alive);
    // null returns to the built-in clock.
    static void registerTimeSource(TimeSource* i_source);
    static qint64 getTime();
    // The current source's pulse length for n, or 0 without a source.
    static qint64 getPulseLength(unsigned int i_n);

private:
    virtual qint64 getPulseLengthImpl(unsigned int i_n) const;

    // Every thread reads it, so it is atomic.
    static std::atomic<TimeSource*> currentSource;
};

struct FLOWCORE_EXPORT Seconds
{
    static constexpr double toSeconds = 1.0;
    static constexpr double toMilli = 1000.0;
    static constexpr double toMicro = 1000000.0;
    static constexpr double toNano = 1000000000.0;
};

struct FLOWCORE_EXPORT MilliSeconds
{
    static constexpr double toSeconds = 0.001;
    static constexpr double toMilli = 1.0;
    static constexpr double toMicro = 1000.0;
    static constexpr double toNano = 1000000.0;
};

struct FLOWCORE_EXPORT MicroSeconds
{
    static constexpr double toSeconds = 1e-06;
    static constexpr double toMilli = 0.001;
    static constexpr double toMicro = 1.0;
    static constexpr double toNano = 1000.0;
};

struct FLOWCORE_EXPORT NanoSeconds
{
    static constexpr double toSeconds = 1e-09;
    static constexpr double toMilli = 1e-06;
    static constexpr double toMicro = 0.001;
    static constexpr double toNano = 1.0;
};

} // namespace cDataflowTime
