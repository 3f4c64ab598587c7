/*
 * Supplies the data flow's time in nanoseconds, from a registered source if there is one and
 * otherwise from the steady clock. The source sits in one atomic pointer, so it can be changed
 * while other threads ask for the time.
 */
#include "flowcore/cDataflowTime.h"

#include <chrono>

namespace cDataflowTime
{

std::atomic<TimeSource*> TimeSource::currentSource{nullptr};

TimeSource::~TimeSource() = default;

qint64 TimeSource::getPulseLengthImpl(unsigned int) const
{
    return 0;
}

// The pointer is not owned: the source must outlive its registration. Null brings back the steady
// clock.
void TimeSource::registerTimeSource(TimeSource* i_source)
{
    currentSource.store(i_source, std::memory_order_release);
}

qint64 TimeSource::getTime()
{
    if (TimeSource* source = currentSource.load(std::memory_order_acquire))
        return source->getTimeImpl();
    // This clock counts from an arbitrary start, so only differences between two times mean
    // anything.
    return qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

qint64 TimeSource::getPulseLength(unsigned int i_n)
{
    if (TimeSource* source = currentSource.load(std::memory_order_acquire))
        return source->getPulseLengthImpl(i_n);
    return 0;
}

// Before C++17 a static constexpr member needs this definition outside the class as soon as its
// address or a reference to it is used.
constexpr double Seconds::toSeconds;
constexpr double Seconds::toMilli;
constexpr double Seconds::toMicro;
constexpr double Seconds::toNano;
constexpr double MilliSeconds::toSeconds;
constexpr double MilliSeconds::toMilli;
constexpr double MilliSeconds::toMicro;
constexpr double MilliSeconds::toNano;
constexpr double MicroSeconds::toSeconds;
constexpr double MicroSeconds::toMilli;
constexpr double MicroSeconds::toMicro;
constexpr double MicroSeconds::toNano;
constexpr double NanoSeconds::toSeconds;
constexpr double NanoSeconds::toMilli;
constexpr double NanoSeconds::toMicro;
constexpr double NanoSeconds::toNano;

} // namespace cDataflowTime
