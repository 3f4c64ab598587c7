// The log window under load: four threads trace 100,000 lines a second in
// all for three seconds while the GUI thread shows them, measuring the time
// of each drain, the lateness of a 10 ms GUI timer, lines shown against
// lines sent and the cost of a trace under contention. Peers on the same
// batch: line-by-line appendPlainText, one raw insertText of the whole text
// (the text engine's limit), and a std::mutex + std::deque queue of the
// same records.
#include "benchWidgets.h"

#include "docks/cLogWindow.h"

#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// At that rate 5,000 lines are 50 ms of output. The same number bounds the peers' text documents
// and their deque, so a change here moves the window's load and the peers' limits together.
constexpr int kBatch = 5000; // one busy tick at 100,000 lines a second

// Exists for its initialiser: useWidgets(true) is called while this file's statics are set up,
// ahead of the benchmarks that create widgets.
const bool s_application = orvbench::useWidgets(true);

// Times every tick of the window's timer.
class cTimedLogWindow : public cLogWindow
{
public:
    // Milliseconds of each timer event, in order of arrival. The benchmarks clear it to drop the
    // ticks from before a measurement.
    std::vector<double> tickMs;

protected:
    void timerEvent(QTimerEvent* i_event) override
    {
        QElapsedTimer timer;
        timer.start();
        cLogWindow::timerEvent(i_event);
        tickMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
};

// Every line the same length, so that characters added count lines.
QString lineText(int i_thread, int i_n)
{
    return QStringLiteral("worker %1 line %2 of the load run").arg(i_thread).arg(i_n, 8, 10, QLatin1Char('0'));
}

cTracerManager::Info infoOf(int i_n)
{
    cTracerManager::Info info;
    info.position = QStringLiteral(" bench_logwindow.cpp (1)");
    info.text = lineText(0, i_n);
    info.tracer = QStringLiteral("Bench/LogWindow");
    info.color = QColor(200, 0, 0);
    return info;
}

// Sorts its own copy, so the caller's samples keep their order. i_p must lie within 0 to 1, or the
// index leaves the list.
double percentile(std::vector<double> i_values, double i_p)
{
    if (i_values.empty())
        return 0.0;
    std::sort(i_values.begin(), i_values.end());
    // The index is cut down, not rounded: with 60 values, 0.99 gives 58.41 and so index 58, the
    // second largest, while 1.0 gives index 59, the maximum.
    return i_values[size_t(i_p * double(i_values.size() - 1))];
}

// Serves the event loop for at least i_ms instead of sleeping, so that the window's timer keeps
// firing. One long handler can overrun the time.
void waitEvents(int i_ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < i_ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The whole live run, once.
void BM_LogWindowLiveLoad(benchmark::State& state)
{
    cTracer tracer(QColor(200, 0, 0), QStringLiteral("Bench/LogWindow/Live"), true);
    constexpr int kThreads = 4;
    constexpr int kSeconds = 3;
    constexpr int kPerThreadPerSecond = 100000 / kThreads;
    for (auto _ : state) {
        cTimedLogWindow window;
        window.resize(800, 600);
        window.show();
        // appendText runs in whichever thread emits newText, so the cost of queueing falls into
        // that thread's time. An automatic connection would post an event to the GUI thread for
        // every emission from another thread.
        QObject::connect(&cTracerManager::instance(), &cTracerManager::newText, &window, &cLogWindow::appendText,
                         Qt::DirectConnection);
        qint64 charsAdded = 0;
        // Only added characters are summed, so lines the document drops later do not lower the
        // count.
        QObject::connect(window.document(), &QTextDocument::contentsChange,
                         [&](int, int, int i_added) { charsAdded += i_added; });
        waitEvents(600); // lines held back for the first listener are shown first
        // Both measures restart here, so that the backlog counts neither as shown lines nor as
        // ticks under load.
        charsAdded = 0;
        window.tickMs.clear();

        double worstLateMs = 0.0;
        QElapsedTimer sinceTick;
        QTimer probe;
        // A coarse timer may be off by several per cent by design, which would be counted as
        // lateness.
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(10);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            // Lateness is the gap between two timeouts beyond the interval: a gap of 37 ms counts
            // as 27 ms. An early timeout gives a negative value and leaves the maximum alone.
            worstLateMs = std::max(worstLateMs, double(sinceTick.nsecsElapsed()) / 1e6 - 10.0);
            sinceTick.restart();
        });
        // Started before the probe, since the first timeout already reads it.
        sinceTick.start();
        probe.start();

        std::atomic<int> running{kThreads};
        // One list per thread, all created before the threads start: each worker appends to its
        // own without a lock, and the lists are read only after the join.
        std::vector<std::vector<double>> traceNs(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                using Clock = std::chrono::steady_clock;
                const Clock::time_point start = Clock::now();
                // Bursts of 100 lines paced to the wanted rate.
                constexpr int kBurst = 100;
                // 100 lines at 25,000 a second give 4,000,000 ns, so each thread sends a burst
                // every 4 ms.
                const auto burstPeriod = std::chrono::nanoseconds(1000000000LL * kBurst / kPerThreadPerSecond);
                traceNs[t].reserve(kPerThreadPerSecond * kSeconds);
                for (int n = 0; n < kPerThreadPerSecond * kSeconds; ++n) {
                    // Built before the clock is read, so formatting the text is not part of the
                    // trace cost.
                    const QString text = lineText(t, n);
                    const Clock::time_point before = Clock::now();
                    tracer << text;
                    tracer.endMessage(__FILE__, __LINE__);
                    traceNs[t].push_back(double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - before).count()));
                    // Deadlines count from the thread's start: after 200 lines it waits until 8
                    // ms. A late burst is therefore caught up by shorter sleeps and does not lower
                    // the overall rate.
                    if ((n + 1) % kBurst == 0)
                        std::this_thread::sleep_until(start + burstPeriod * ((n + 1) / kBurst));
                }
                running.fetch_sub(1);
            });
        // Joining at once would block the GUI thread, and with it the drains and the probe being
        // measured.
        while (running.load() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (std::thread& thread : threads)
            thread.join();
        // Gives the window time to show what is still queued. The probe keeps running, so a slow
        // last drain still counts as lateness.
        waitEvents(700);
        probe.stop();
        cTracerManager::instance().disconnectReceiver(&window);

        const qint64 sent = qint64(kThreads) * kPerThreadPerSecond * kSeconds;
        // A line is 38 characters plus one for its break, so 39 added characters count as one
        // line. All 300,000 lines sent would add about 11,700,000.
        const qint64 shown = charsAdded / (lineText(0, 0).size() + 1);
        std::vector<double> allTrace;
        for (const auto& list : traceNs)
            allTrace.insert(allTrace.end(), list.begin(), list.end());
        state.counters["tick_p50_ms"] = percentile(window.tickMs, 0.5);
        state.counters["tick_p99_ms"] = percentile(window.tickMs, 0.99);
        state.counters["tick_max_ms"] = percentile(window.tickMs, 1.0);
        state.counters["gui_late_max_ms"] = worstLateMs;
        state.counters["shown_per_sent"] = double(shown) / double(sent);
        state.counters["trace_p50_ns"] = percentile(allTrace, 0.5);
        state.counters["trace_p99_ns"] = percentile(allTrace, 0.99);
        std::printf("live load: %lld lines sent, %lld shown; tick p50 %.2f ms, p99 %.2f ms (target < 20 ms); "
                    "worst GUI timer lateness %.2f ms (target < 50 ms)\n",
                    static_cast<long long>(sent), static_cast<long long>(shown), percentile(window.tickMs, 0.5),
                    percentile(window.tickMs, 0.99), worstLateMs);
    }
}
BENCHMARK(BM_LogWindowLiveLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One busy tick: a full batch queued, then shown by the window's drain.
void BM_ShowBatch_LogWindow(benchmark::State& state)
{
    cTimedLogWindow window;
    window.resize(800, 600);
    window.show();
    std::vector<cTracerManager::Info> batch;
    for (int n = 0; n < kBatch; ++n)
        batch.push_back(infoOf(n));
    for (auto _ : state) {
        for (const cTracerManager::Info& info : batch)
            window.appendText(info);
        // Read after queueing and before events are processed again, so a changed revision tells
        // that a drain has edited the document.
        const int revision = window.document()->revision();
        window.tickMs.clear();
        while (window.document()->revision() == revision)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Reports the last tick alone, without the wait for the timer to fire. Manual time is in
        // seconds, so 12 ms becomes 0.012.
        state.SetIterationTime(window.tickMs.empty() ? 0.0 : window.tickMs.back() / 1e3);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ShowBatch_LogWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Peer: the same batch appended line by line.
void BM_ShowBatch_AppendPlainText(benchmark::State& state)
{
    QPlainTextEdit edit;
    // Once the edit holds a full batch, each further line also pushes out the oldest one, and that
    // removal is part of the measured time.
    edit.setMaximumBlockCount(kBatch);
    edit.resize(800, 600);
    edit.show();
    std::vector<cTracerManager::Info> batch;
    for (int n = 0; n < kBatch; ++n)
        batch.push_back(infoOf(n));
    for (auto _ : state) {
        for (const cTracerManager::Info& info : batch) {
            QTextCharFormat format;
            format.setForeground(QBrush(info.color));
            format.setToolTip(info.tracer + QStringLiteral(": ") + info.position);
            // appendPlainText writes with the current character format, so the format has to be
            // set before each line.
            edit.setCurrentCharFormat(format);
            edit.appendPlainText(info.text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ShowBatch_AppendPlainText)->Unit(benchmark::kMillisecond)->Iterations(20);

// Peer: the whole batch as one text in one insertion, no formats.
void BM_ShowBatch_RawInsert(benchmark::State& state)
{
    QPlainTextEdit edit;
    edit.setMaximumBlockCount(kBatch);
    edit.resize(800, 600);
    edit.show();
    QStringList lines;
    for (int n = 0; n < kBatch; ++n)
        lines.append(infoOf(n).text);
    // The leading break starts a new block, so the first line does not join the last one of the
    // previous insertion and each pass adds exactly 5,000 blocks.
    const QString text = QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    for (auto _ : state) {
        QTextCursor cursor(edit.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ShowBatch_RawInsert)->Unit(benchmark::kMillisecond)->Iterations(20);

// Queueing one line under contention: the window's ring against a plain
// std::mutex + std::deque of the same records.
cLogWindow* queueWindow()
{
    // Shared by all threads of a run and never deleted. Initialising a local static is
    // thread-safe, so concurrent first calls get the same window.
    static cLogWindow* window = new cLogWindow;
    return window;
}

void BM_Queue_AppendText(benchmark::State& state)
{
    const cTracerManager::Info info = infoOf(1);
    cLogWindow* window = queueWindow();
    // No events are processed between the calls, so the loop times appendText without any drain in
    // this thread.
    for (auto _ : state)
        window->appendText(info);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Queue_AppendText)->Threads(1)->Threads(4)->UseRealTime();

std::mutex s_dequeMutex;
std::deque<cTracerManager::Info> s_deque;

void BM_Queue_Deque(benchmark::State& state)
{
    const cTracerManager::Info info = infoOf(1);
    for (auto _ : state) {
        std::lock_guard<std::mutex> lock(s_dequeMutex);
        s_deque.push_back(info);
        // Holds the deque at 5,000 records: once it is full, each push to 5,001 is followed by a
        // pop under the same lock.
        if (s_deque.size() > size_t(kBatch))
            s_deque.pop_front();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Queue_Deque)->Threads(1)->Threads(4)->UseRealTime();

const bool s_ratioReporter = orvbench::useRatioReporter([](const orvbench::RunTimes& times) {
    std::printf("\nTime relative to the peer (below 1: ours is faster)\n");
    const std::pair<const char*, const char*> pairs[] = {
        {"LogWindow", "AppendPlainText"}, {"LogWindow", "RawInsert"}, {"AppendText", "Deque"}};
    // A run with its own clock carries "/manual_time" in its name; its peers do not.
    orvbench::RunTimes plain;
    // Puts both sides under comparable names: "BM_ShowBatch_LogWindow/iterations:20/manual_time"
    // is stored as "BM_ShowBatch_LogWindow/iterations:20", the form its peers have.
    for (const auto& [name, time] : times) {
        std::string key = name;
        const size_t manual = key.find("/manual_time");
        if (manual != std::string::npos)
            key.erase(manual, std::string("/manual_time").size());
        plain[key] = time;
    }
    for (const auto& [name, time] : plain) {
        for (const auto& [ours, peer] : pairs) {
            const size_t at = name.find(std::string("_") + ours);
            if (at == std::string::npos)
                continue;
            std::string other = name;
            // at points to the underscore, so the replacement starts one further:
            // "BM_Queue_AppendText/real_time/threads:4" becomes
            // "BM_Queue_Deque/real_time/threads:4", which pairs runs of equal thread count.
            other.replace(at + 1, std::string(ours).size(), peer);
            // BM_LogWindowLiveLoad also contains "_LogWindow", but the name made from it belongs
            // to no run, so it drops out here, as do pairs whose peer was not run.
            const auto it = plain.find(other);
            if (it != plain.end() && it->second > 0)
                std::printf("  %-40s vs %-16s %6.2f\n", name.c_str(), peer, time / it->second);
        }
    }
});

} // namespace
