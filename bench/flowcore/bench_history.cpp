// Writing the history of a long run: one million port events through
// writeHistoryFiles against one QFile::write of the very bytes it produced
// (the limit: formatting costs nothing there). Both write into the same
// temporary folder and include opening and closing their files.

#include "benchMain.h"

#include "flowcore/historyFiles.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEntries = 1000000;

// Events as a run of a small graph leaves them: a few ports, a few threads,
// growing stamps, every kind of event.
const tHistoryEntries& manyEntries()
{
    // Built on the first call and kept, so the cost of a million inserts falls before the timed
    // loop.
    static const tHistoryEntries entries = [] {
        tHistoryEntries made;
        const QStringList ports = {QStringLiteral("src/o1"), QStringLiteral("g/add/i1"), QStringLiteral("g/add/o1"),
                                   QStringLiteral("g/sub/pow/i1"), QStringLiteral("sink/i1")};
        // Made-up addresses that only tell three threads apart. No QThread lives there, so they
        // must never be dereferenced.
        QThread* const threads[] = {reinterpret_cast<QThread*>(0x7f3a10001000),
                                    reinterpret_cast<QThread*>(0x7f3a10002000),
                                    reinterpret_cast<QThread*>(0x7f3a10003000)};
        for (int i = 0; i < kEntries; ++i) {
            // Seven neighbouring entries share a stamp, and their types run from 0 to 6. The
            // product needs 64 bits: the last stamp is 142857 * 40000000, far beyond an int.
            const qint64 stamp = qint64(i / 7) * 40000000;
            const auto type = GraphHistoryEntry::HistoryEntryType(i % 7);
            // Entry 10, for example, gets the second thread, type 3, stamp 40000000, second time
            // 41234577, port "src/o1" and last value 2; odd entries get -1 there.
            made.insert(unsigned(i), GraphHistoryEntry(threads[i % 3], type, stamp, stamp + 1234567 + i,
                                                       ports.at(i % ports.size()), i % 2 ? -1 : i % 8));
        }
        return made;
    }();
    return entries;
}

double msSince(Clock::time_point i_start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - i_start).count();
}

void BM_WriteHistoryFiles(benchmark::State& state)
{
    const tHistoryEntries& entries = manyEntries();
    // Left empty, so the run measures port events alone.
    const tExecutionEntries executions;
    const QDateTime time(QDate(2024, 3, 5), QTime(14, 7, 9));
    QTemporaryDir folder;
    if (!folder.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    QByteArray bytes;
    double ours = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const QStringList written = writeHistoryFiles(folder.path(), entries, executions, time);
        ours += msSince(start);
        ++runs;
        // Reading back and deleting stay out of the benchmark's own time; `ours` has already taken
        // its span.
        state.PauseTiming();
        if (written.isEmpty()) {
            state.SkipWithError("nothing written");
            break;
        }
        QFile history(written.first());
        // Only the first iteration reads the file back; its bytes become the peer's payload.
        if (bytes.isEmpty() && history.open(QIODevice::ReadOnly))
            bytes = history.readAll();
        history.close();
        for (const QString& file : written)
            QFile::remove(file);
        state.ResumeTiming();
    }
    // Without a run or any bytes there is nothing to divide by or to give the peer.
    if (runs == 0 || bytes.isEmpty())
        return;
    ours /= runs;

    // The same bytes in one write.
    double peer = 0;
    const QString peerFile = folder.path() + QStringLiteral("/peer.txt");
    // Runs after the benchmark loop, so the peer's time reaches the counters but not the reported
    // iteration time.
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        QFile file(peerFile);
        // A short write counts as a failure, since the peer would otherwise be timed on fewer
        // bytes.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("peer could not write");
            return;
        }
        // Closing flushes what QFile still buffers, so it belongs inside the timed span; the
        // removal does not.
        file.close();
        peer += msSince(start);
        QFile::remove(peerFile);
    }
    peer /= runs;

    state.counters["entries"] = kEntries;
    state.counters["MB"] = double(bytes.size()) / 1e6;
    state.counters["ms_writeHistoryFiles"] = ours;
    state.counters["ms_one_QFile_write"] = peer;
    // Above 1 means slower than the bare write: 300 ms against 100 ms gives 3.
    state.counters["ratio_to_one_write"] = peer > 0 ? ours / peer : 0;
    std::printf("history: %d entries, %.1f MB: writeHistoryFiles %.1f ms, one QFile::write %.1f ms, ratio %.2f\n",
                kEntries, double(bytes.size()) / 1e6, ours, peer, peer > 0 ? ours / peer : 0.0);
}
BENCHMARK(BM_WriteHistoryFiles)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
