// Attribute-text writing throughput, and the text form of a large matrix.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

#include "basecore/cMapObj.h"
#include "basecore/cMatrix.h"
#include "basecore/cValueTypes.h"
#include "basecore/cDataValObj.h"
#include "basecore/cVectorObj.h"

namespace {

// A tree of small leaves, about bytes long as text: maps of a few numbers,
// a string and a short vector each.
std::unique_ptr<cMapObj> makeTree(qint64 bytes)
{
    // The target is checked before each entry, so zero or less gives an empty root and the last
    // entry may overshoot.
    auto root = std::make_unique<cMapObj>();
    qint64 written = 0;
    for (int i = 0; written < bytes; ++i) {
        auto* entry = new cMapObj();
        entry->setSubObject(new cDataValObj<int>(i, {}), QStringLiteral("index"), true);
        entry->setSubObject(new cDataValObj<double>(i * 0.25, {}), QStringLiteral("scale"), true);
        entry->setSubObject(new cDataValObj<QString>(QStringLiteral("station %1").arg(i), {}),
                            QStringLiteral("name"), true);
        auto* list = new cVectorObj();
        *list << new cDataValObj<unsigned int>(unsigned(i), {}) << new cDataValObj<bool>(i % 2 == 0, {});
        entry->setSubObject(list, QStringLiteral("flags"), true);
        root->setSubObject(entry, QStringLiteral("entry%1").arg(i), true);
        // An estimate of one entry's text, not a measurement: 10 MiB takes 10485760 / 110, rounded
        // up, so 95326 entries. The benchmarks therefore report throughput from the real output
        // size.
        written += 110;
    }
    return root;
}

const qint64 treeBytes = 10 * 1024 * 1024;

void BM_WriteTreeToString(benchmark::State& state)
{
    const auto tree = makeTree(treeBytes);
    qint64 bytes = 0;
    for (auto _ : state) {
        QString text;
        QTextStream stream(&text);
        tree->write(stream);
        stream.flush();
        // size() counts UTF-16 units, so the reported rate takes one byte per character, whatever
        // the string uses in memory.
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteTreeToString)->Unit(benchmark::kMillisecond);

void BM_WriteTreeToFile(benchmark::State& state)
{
    const auto tree = makeTree(treeBytes);
    QTemporaryDir dir;
    const QString fileName = QDir(dir.path()).filePath(QStringLiteral("tree.cfg"));
    qint64 bytes = 0;
    for (auto _ : state) {
        if (!tree->write(fileName)) {
            // SkipWithError marks the run as failed; the break is what leaves the loop.
            state.SkipWithError("writing the file failed");
            break;
        }
        // A new QFileInfo per pass, since one object may keep a cached size. The lookup is part of
        // the timed work.
        bytes += QFileInfo(fileName).size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteTreeToFile)->Unit(benchmark::kMillisecond);

cMatrix<double> makeMatrix(unsigned n)
{
    cMatrix<double> m(n, n, nullptr);
    double* d = m.data();
    // Values step by 0.001 from -0.5 to 0.499 and repeat every 1000 elements: index 1250 gives 250
    // * 0.001 - 0.5 = -0.25. With n = 1000 every row is therefore the same.
    for (unsigned i = 0; i < n * n; ++i)
        d[i] = (i % 1000) * 0.001 - 0.5;
    return m;
}

void BM_WriteMatrix1000(benchmark::State& state)
{
    const cMatrix<double> m = makeMatrix(1000);
    qint64 bytes = 0;
    for (auto _ : state) {
        QString text;
        QTextStream stream(&text);
        writeText<cMatrix<double>>(stream, m);
        stream.flush();
        bytes += text.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteMatrix1000)->Unit(benchmark::kMillisecond);

void BM_ReadMatrix1000(benchmark::State& state)
{
    QString text;
    {
        // The inner scope ends the stream, and with it any buffered output, before text is
        // converted below.
        QTextStream stream(&text);
        writeText<cMatrix<double>>(stream, makeMatrix(1000));
    }
    const QByteArray bytes = text.toLatin1();
    for (auto _ : state) {
        // Matrix and length are new in each pass, so no read starts from what the previous one
        // left.
        cMatrix<double> m;
        unsigned length = unsigned(bytes.size());
        if (!readText<cMatrix<double>>(bytes.constData(), length, m)) {
            state.SkipWithError("reading the matrix failed");
            break;
        }
        benchmark::DoNotOptimize(m.data());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ReadMatrix1000)->Unit(benchmark::kMillisecond);

} // namespace
