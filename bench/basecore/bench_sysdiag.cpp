// Event delivery through the application event bus against a plain queue of
// function calls guarded by std::mutex.
#include "basecore/FrameDropEvent.h"
#include "basecore/cEventManager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace {

constexpr int kBatch = 1000;

// One handler is registered by event type and one by category, so both kinds of registration take
// part. A pass posts kBatch events and then drains them, which puts allocation, posting and
// delivery in the same measurement.
void BM_EventBusDelivery(benchmark::State& state)
{
    qint64 calls = 0;
    const quint64 byType
        = cEventManager::registerEventHandler(cEvent::FrameDropEventType, [&calls](cEvent*) { ++calls; });
    const quint64 byCategory = cEventManager::registerEventHandler(
        cEvent::CategoryDataSource, [&calls](cEvent*) { ++calls; });
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            cEventManager::postEvent(new orvellane::events::FrameDropEvent(QStringLiteral("source"), 1), 0);
        // No event loop runs here, so posted events would pile up without this call; it delivers
        // the batch before the next one is posted.
        QCoreApplication::sendPostedEvents(&cEventManager::instance());
    }
    // Both handlers hold a reference to the local calls, so they have to be unregistered before
    // this function returns.
    cEventManager::unregisterEventHandler(byType);
    cEventManager::unregisterEventHandler(byCategory);
    benchmark::DoNotOptimize(calls);
    // Items are events, not handler calls: 3 passes count as 3000.
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_EventBusDelivery);

// The peer: the same two calls per event through a mutex-guarded queue.
void BM_PlainQueueDelivery(benchmark::State& state)
{
    qint64 calls = 0;
    std::mutex mutex;
    std::deque<std::unique_ptr<orvellane::events::FrameDropEvent>> queue;
    const std::function<void(cEvent*)> handlers[] = {[&calls](cEvent*) { ++calls; },
                                                     [&calls](cEvent*) { ++calls; }};
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(std::make_unique<orvellane::events::FrameDropEvent>(QStringLiteral("source"), 1));
        }
        for (;;) {
            // Declared outside the locked block, so the handlers run and the event is deleted with
            // the mutex free. The break on an empty queue releases the lock too.
            std::unique_ptr<orvellane::events::FrameDropEvent> event;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (queue.empty())
                    break;
                event = std::move(queue.front());
                queue.pop_front();
            }
            for (const auto& handler : handlers)
                handler(event.get());
        }
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PlainQueueDelivery);

} // namespace
