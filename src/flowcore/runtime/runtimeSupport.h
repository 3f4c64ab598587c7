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
