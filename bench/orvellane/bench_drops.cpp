// A drop of 10,000 files on the project's player: the play list replaced
// with one change notification (a watcher counts it), against filling a
// QStringList with the same names.
#include "benchMain.h"

#include "window/OrvellaneWidget.h"

#include "basecore/cVectorObj.h"

#include <QObject>
#include <QStringList>

#include <cstdio>

namespace {

constexpr int kFiles = 10000;

QStringList fileNames()
{
    QStringList names;
    names.reserve(kFiles);
    // Spreads the names over ten sessions of 1,000 files, with the number padded to six digits:
    // 1234 gives session_1/frame_001234.png.
    for (int i = 0; i < kFiles; ++i)
        names.append(QStringLiteral("/data/recordings/session_%1/frame_%2.png").arg(i / 1000).arg(i, 6, 10,
                                                                                                   QLatin1Char('0')));
    return names;
}

void BM_ReplacePlayerFiles(benchmark::State& state)
{
    const QStringList names = fileNames();
    // Kept across iterations: the first drop fills an empty list, each later one replaces 10,000
    // entries.
    cVectorObj list;
    long notifications = 0;
    // The connection's context object. It is declared after the list and so destroyed first, which
    // ends the connection before the list goes away.
    QObject watcher;
    QObject::connect(&list, &cObj::changed, &watcher, [&notifications] { ++notifications; });
    for (auto _ : state) {
        OrvellaneWidget::replacePlayerFiles(&list, names);
        benchmark::DoNotOptimize(list.getNumEntries());
    }
    // The average over all iterations: exactly 1 when each drop announces itself once.
    state.counters["notifications per drop"] =
        benchmark::Counter(double(notifications) / double(state.iterations()));
    // Checked after the loop, so the test adds nothing to the time; a wrong count marks the run as
    // failed.
    if (list.getNumEntries() != unsigned(kFiles))
        state.SkipWithError("the play list lost names");
}
BENCHMARK(BM_ReplacePlayerFiles)->Unit(benchmark::kMillisecond);

void BM_ReplacePlayerFilesPeer(benchmark::State& state)
{
    const QStringList names = fileNames();
    for (auto _ : state) {
        // A new list each time and no reserve, so the peer's time includes growing the storage.
        QStringList list;
        for (const QString& name : names)
            list.append(name);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_ReplacePlayerFilesPeer)->Unit(benchmark::kMillisecond);

const bool s_ratios = orvbench::useRatioReporter([](const orvbench::RunTimes& times) {
    const auto ours = times.find("BM_ReplacePlayerFiles");
    const auto peer = times.find("BM_ReplacePlayerFilesPeer");
    // Prints nothing unless both benchmarks ran and the divisor is positive.
    if (ours == times.end() || peer == times.end() || peer->second <= 0)
        return;
    std::printf("\nTime relative to the peer (above 1: ours takes longer)\n");
    std::printf("  %-52s %7.2f\n", "10,000 names into the play list vs a QStringList", ours->second / peer->second);
});

} // namespace
