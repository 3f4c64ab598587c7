// Message recordings against the plain file copy and read of the same size:
// binary writing and reading, and the keyword scan of a text recording.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include "basecore/cMapObj.h"
#include "basecore/cMsg.h"
#include "basecore/cMsgFileIO.h"

namespace {

const qint64 s_chunk = 1024 * 1024;

QTemporaryDir& folder()
{
    static QTemporaryDir s_dir;
    return s_dir;
}

cMsg sampleRecord(int i)
{
    const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, static_cast<unsigned char>(i)};
    if (i % 100 == 0)
        return cMsg(cMsg::Frame, unsigned(i / 100), 0, nullptr, i * 0.001);
    return cMsg(cMsg::CAN, 0x100u + unsigned(i % 64), 8, bytes, i * 0.001);
}

void writeRecording(const QString& path, int records)
{
    cMsgFileIO writer;
    cMapObj header;
    writer.createFile(path, header);
    for (int i = 0; i < records; ++i)
        writer.writeMessage(sampleRecord(i));
    writer.closeFile();
}

// The dd peers: the same number of bytes through a 1 MB buffer.
double plainWriteSeconds(const QString& path, qint64 bytes)
{
    std::vector<char> buffer(s_chunk, 'x');
    QElapsedTimer clock;
    clock.start();
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (qint64 done = 0; done < bytes; done += s_chunk)
        file.write(buffer.data(), qMin(s_chunk, bytes - done));
    file.close();
    return double(clock.nsecsElapsed()) / 1e9;
}

double plainReadSeconds(const QString& path)
{
    std::vector<char> buffer(s_chunk);
    QElapsedTimer clock;
    clock.start();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    qint64 total = 0;
    qint64 got = 0;
    while ((got = file.read(buffer.data(), s_chunk)) > 0)
        total += got;
    benchmark::DoNotOptimize(total);
    return double(clock.nsecsElapsed()) / 1e9;
}

template <typename F>
double secondsOf(F&& run)
{
    QElapsedTimer clock;
    clock.start();
    run();
    return double(clock.nsecsElapsed()) / 1e9;
}

// Sets the throughput counters of one benchmark against its dd peer.
void report(benchmark::State& state, qint64 bytes, qint64 records, double ownSeconds,
            double peerSeconds)
{
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * records);
    ownSeconds /= double(state.iterations());
    state.counters["dd_MB/s"] = double(bytes) / peerSeconds / 1e6;
    state.counters["own_MB/s"] = double(bytes) / ownSeconds / 1e6;
    state.counters["ratio_vs_dd"] = peerSeconds / ownSeconds;
    state.counters["own_GB/s"] = double(bytes) / ownSeconds / 1e9;
}

void openRecording(const QString& path, bool readAll)
{
    cMsgFileIO reader;
    cMapObj header;
    reader.readRecFile(path, QString(), header);
    int read = 0;
    while (readAll && reader.readMessage().getType() != cMsg::Invalid)
        ++read;
    benchmark::DoNotOptimize(read);
    benchmark::DoNotOptimize(reader.getNumEntries());
}

void BM_BinaryWrite(benchmark::State& state)
{
    const int records = int(state.range(0));
    const QString path = folder().filePath(QStringLiteral("write.recbin"));
    double own = 0.0;
    for (auto _ : state)
        own += secondsOf([&] { writeRecording(path, records); });
    const qint64 bytes = QFile(path).size();
    const double peer = plainWriteSeconds(folder().filePath(QStringLiteral("plain.bin")), bytes);
    report(state, bytes, records, own, peer);
}

void BM_BinaryRead(benchmark::State& state)
{
    const int records = int(state.range(0));
    const QString path = folder().filePath(QStringLiteral("read.recbin"));
    writeRecording(path, records);
    double own = 0.0;
    for (auto _ : state)
        own += secondsOf([&] { openRecording(path, true); });
    report(state, QFile(path).size(), records, own, plainReadSeconds(path));
}

// Opening a text recording without index counts its records by scanning.
void BM_TextScan(benchmark::State& state)
{
    const int records = int(state.range(0));
    const QString path = folder().filePath(QStringLiteral("scan.rec"));
    writeRecording(path, records);
    double own = 0.0;
    for (auto _ : state)
        own += secondsOf([&] { openRecording(path, false); });
    report(state, QFile(path).size(), records, own, plainReadSeconds(path));
}

// Opening a text recording whose last record is far from the end: a 1 MB
// payload in the last record, or a long tail of lines without records. The
// search for the last record must cost one pass over the tail, so the open
// stays close to a plain read of the file.
void writeFarLastRecord(const QString& path, bool hugePayload)
{
    cMsgFileIO writer;
    cMapObj header;
    writer.createFile(path, header);
    for (int i = 0; i < 1000; ++i)
        writer.writeMessage(sampleRecord(i));
    if (hugePayload) {
        const std::vector<unsigned char> bytes(1024 * 1024, 0x5a);
        writer.writeMessage(cMsg(cMsg::CAN, 0x7u, unsigned(bytes.size()), bytes.data(), 2.0));
    }
    writer.closeFile();
    if (!hugePayload) {
        QFile file(path);
        file.open(QIODevice::Append);
        for (int i = 0; i < 1000000; ++i)
            file.write("x\n", 2);
    }
}

void BM_TextOpenFarLastRecord(benchmark::State& state)
{
    const bool hugePayload = state.range(0) != 0;
    const QString path = folder().filePath(QStringLiteral("far.rec"));
    writeFarLastRecord(path, hugePayload);
    double own = 0.0;
    for (auto _ : state)
        own += secondsOf([&] { openRecording(path, false); });
    state.SetLabel(hugePayload ? "1 MB last record" : "2 MB tail without records");
    report(state, QFile(path).size(), 1001, own, plainReadSeconds(path));
}

} // namespace

BENCHMARK(BM_TextOpenFarLastRecord)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryWrite)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryRead)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextScan)->Arg(2000000)->Unit(benchmark::kMillisecond);
