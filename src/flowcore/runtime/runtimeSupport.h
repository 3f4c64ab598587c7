#pragma once
// Small helpers the runtime's sources share: the tree walk, the history
// folder setting, the monotonic clock and the guarded call of one execution.

#include "flowcore/briefLock.h"
#include "flowcore/cGraph.h"
#include "flowcore/cStation.h"
#include "flowcore/flowcore_export.h"

#include <QString>

#include <chrono>
#include <functional>

class cPortGroupBase;

namespace runtimeSupport {

// Calls f for every station below graph, sub-graphs included.
template <typename F>
void forEachStation(cGraph* i_graph, F&& f)
{
    for (cDfpNode* node : i_graph->getChildren(true)) {
        if (node->isStation())
            f(static_cast<cStation*>(node));
    }
}

// "globals/dataflow/historyFilePath"; empty when not set.
QString readHistoryPath();

qint64 monotonicNs();
// Milliseconds of the monotonic clock at the resolution of the scheduler's
// tick, for checks that need no more and are made per execution.
qint64 coarseMonotonicMs();

// An execution that lets an exception escape would end the process from a
// worker thread; it counts as one that could not be processed.
// i_execute, when given, is called with the group instead of i_function.
bool runExecution(bool (*i_execute)(cPortGroupBase*), const std::function<bool()>& i_function,
                  cPortGroupBase* i_group);

// Called by a worker's execution before it waits for something another
// execution must do (a free buffer): an entry the worker kept for itself goes
// to another worker.
FLOWCORE_EXPORT void beforeBlocking();

// The calling worker's execution kept an entry for itself: what it waits for
// may be that entry's work, so it must not linger before beforeBlocking().
bool holdsOwnEntry();

// How long a thread looks for what it waits for before it sleeps: a wait
// that another thread ends within a few microseconds then costs no trip
// through the kernel on either side. A time rather than a number of rounds,
// since a pause lasts from a few to 140 cycles depending on the processor.
constexpr std::chrono::microseconds SpinTime{20};
// A brief look: an idle worker's, and a producer's whose last wait lasted
// longer than SpinTime.
constexpr std::chrono::microseconds ShortSpinTime{2};

// A thread woken through the kernel was most often woken by the thread that
// hands it its work (a worker by the producer that queued an execution, a
// producer by the worker that gave its buffers back), and that thread is
// still in the system call, several microseconds, before it hands over the
// next piece. A woken thread that found nothing more on its first look and
// fell asleep again would need the next wake too, and the two would go on
// waking each other every few buffers instead of both staying awake. So for
// a while after it was woken so, a thread's waits look longer before they
// sleep.
constexpr std::chrono::microseconds WakeCoverTime{20};

// How long a thread looks for what it waits for while a stream of work
// flows past it and there is a processor for it to look on: every hand-over
// in a chain of threads costs a wake through the kernel once one of them
// sleeps (here 10-60 us for the woken one, 8-13 us in the system call for
// its waker), and that thread's own receivers then run dry and sleep in
// turn, so one sleep costs the stream far more than the look. Long enough
// to ride out the machine putting a thread of the chain off its processor
// for a while.
constexpr std::chrono::microseconds LongLookTime{1000};
// A wait shorter than this says the stream is tight: the next wait looks
// long. After a longer one (a paced source, a slow receiver, a pause) the
// looks stay brief, so that a worker fed every few milliseconds does not
// spend them looking.
constexpr std::chrono::microseconds TightWaitTime{100};

// Whether the processors leave room for the long looks of the calling
// thread: set by the last start for every thread that is not a worker (its
// sources), and by each worker for itself (the project's own rule).
FLOWCORE_EXPORT void setRoomForLongLooks(bool i_room);
FLOWCORE_EXPORT void setThreadRoomForLongLooks(int i_room); // 1, 0, or -1 to follow the start's
// The room, and the calling thread not put off its processor by the
// scheduler (another thread wanted it) within the last few ms: looking on
// would then take a processor from a thread with work. Asks the kernel at
// most every few ms.
FLOWCORE_EXPORT bool mayLookLong();

// How long an idle worker looks for work before it sleeps. The thread's
// dispatcher goes to sleep within a microsecond or two; Qt's own took
// several more, in which a wake cost no trip through the kernel, and a
// producer that reacts to an execution's end often comes just then.
constexpr std::chrono::microseconds IdleSpinTime{6};
// How long it looks where every worker and a source have a processor of
// their own and the thread was not put off its processor lately
// (mayLookLong()), after a wait that was not a tight stream's. Waking a
// sleeping worker costs its sender 8-13 us in the kernel, so a worker that
// falls asleep between two buffers of a stream costs the sender more than
// the whole look, and the sender's own receivers starve meanwhile and fall
// asleep in turn. Where looks could outnumber the processors, they would
// take them from the threads with work: there the brief look stays.
constexpr std::chrono::microseconds LongIdleSpinTime{40};

// The length of an idle worker's next look, after its last wait lasted
// i_lastWaitNs (-1 before the first): after a tight stream's wait it rides
// out a stall upstream.
inline std::chrono::nanoseconds idleLookTime(bool i_mayLookLong, qint64 i_lastWaitNs)
{
    if (!i_mayLookLong)
        return IdleSpinTime;
    if (i_lastWaitNs >= 0 && i_lastWaitNs < std::chrono::nanoseconds(TightWaitTime).count())
        return LongLookTime;
    return LongIdleSpinTime;
}

// Marks that the calling thread has just been woken through the kernel.
FLOWCORE_EXPORT void noteWokenThroughKernel();
// The monotonic time (ns) at which the cover of the calling thread's last
// wake through the kernel ends; 0 when none lasts, or while covers are
// paused after several that ended without what the thread waited for.
FLOWCORE_EXPORT qint64 wakeCoverEndNs();
// How a wait that looked on past its usual time under a cover ended.
FLOWCORE_EXPORT void noteCoverEnded(bool i_found);

// now + i_time, held at the clock's last instant rather than wrapping round
// into the past for a time longer than what is left of the clock's range.
inline std::chrono::steady_clock::time_point deadlineAfter(std::chrono::steady_clock::time_point i_now,
                                                           std::chrono::nanoseconds i_time)
{
    using Clock = std::chrono::steady_clock;
    if (i_time <= std::chrono::nanoseconds::zero())
        return i_now;
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::time_point::max() - i_now);
    if (i_time >= left)
        return Clock::time_point::max();
    return i_now + std::chrono::duration_cast<Clock::duration>(i_time);
}

// True as soon as ready() is; false once the time passed without it.
template <typename F>
bool spinUntil(F&& ready, std::chrono::nanoseconds i_time = SpinTime)
{
    const auto end = deadlineAfter(std::chrono::steady_clock::now(), i_time);
    for (;;) {
        for (int round = 0; round < 32; ++round) {
            if (ready())
                return true;
            flowcoreSync::relaxCpu();
        }
        if (std::chrono::steady_clock::now() >= end)
            return ready();
    }
}

// spinUntil() for i_time, then on while the cover of the thread's last wake
// through the kernel lasts.
template <typename F>
bool lookUntil(F&& ready, std::chrono::nanoseconds i_time)
{
    if (spinUntil(ready, i_time))
        return true;
    const qint64 coverEnd = wakeCoverEndNs();
    if (coverEnd == 0)
        return false;
    const qint64 left = coverEnd - monotonicNs();
    const bool found = left > 0 && spinUntil(ready, std::chrono::nanoseconds(left));
    noteCoverEnded(found);
    return found;
}

} // namespace runtimeSupport
