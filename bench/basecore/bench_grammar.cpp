// Attribute-text parsing against Qt's JSON reader on the same data: a large
// generated configuration, read from a string and from a text stream over
// its UTF-8 bytes (as from a file), and a small block.

#include "basecore/cMapObj.h"
#include "basecore/cObjType.h"

#include "benchPeer.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTextStream>
#include <QVariantMap>

#include <benchmark/benchmark.h>

namespace {

// Times reading attribute text into a cMapObj, with Qt's JSON reader as the peer on matching
// content. makeConfiguration writes both texts section by section, and largeConfiguration keeps
// one shared result for the two large benchmarks. These collect read failures in a flag inside the
// timed function and report them once the runs are over. The small block uses its own pair of
// literals.
struct Configuration
{
    QString attributeText;
    QByteArray json;
    qint64 nodes = 0;
};

// About `bytes` of configuration text, the same content as JSON, and the
// number of nodes it holds.
Configuration makeConfiguration(int bytes)
{
    Configuration c;
    QString& text = c.attributeText;
    QString json;
    // The loop tests the size before it adds a section, so the text ends somewhat above bytes; the
    // extra room takes that last section and the closing brace.
    text.reserve(bytes + 4096);
    json.reserve(bytes + 4096);
    text += "{\n";
    json += "{\n";
    c.nodes = 1;
    int section = 0;
    // Only the attribute text is measured. The JSON gets the same number of sections, whatever
    // length that makes it.
    while (text.size() < bytes) {
        text += QStringLiteral("  section%1 =\n  {\n").arg(section);
        text += QStringLiteral("    // generated block %1\n").arg(section);
        text += QStringLiteral("    name = \"station %1\";\n").arg(section);
        text += QStringLiteral("    enabled = true;\n    rate = %1.5f;\n    gain = %2e-3;\n").arg(section).arg(section);
        // Section 26 gives count = -26, mask = 0x1a and id = 26u. JSON has neither hex numbers nor
        // suffixes, so the same values are written there in plain decimal.
        text += QStringLiteral("    count = %1; mask = 0x%2; id = %3u;\n").arg(-section).arg(section, 0, 16).arg(section);
        text += QStringLiteral("    list = [1, 2, 3, 4, 5, 6, 7, 8];\n");
        // The path stands for nested entries, which the JSON spells out as objects within objects.
        text += QStringLiteral("    sub/path/value = sint32(%1);\n  };\n").arg(section);

        // The comma goes in front of every section but the first, because JSON allows none after
        // the last.
        json += QStringLiteral("%1  \"section%2\":\n  {\n").arg(section ? "," : "").arg(section);
        json += QStringLiteral("    \"name\": \"station %1\",\n").arg(section);
        json += QStringLiteral("    \"enabled\": true,\n    \"rate\": %1.5,\n    \"gain\": %2e-3,\n").arg(section).arg(section);
        json += QStringLiteral("    \"count\": %1, \"mask\": %2, \"id\": %3,\n").arg(-section).arg(section).arg(section);
        json += QStringLiteral("    \"list\": [1, 2, 3, 4, 5, 6, 7, 8],\n");
        json += QStringLiteral("    \"sub\": { \"path\": { \"value\": %1 } }\n  }\n").arg(section);
        // The section itself, its 7 scalars from name to id, the list, its 8 elements, and sub,
        // path and value: 20 in all. With the root counted above, 3 sections make 61. Adjust this
        // sum whenever the section text changes.
        c.nodes += 1 + 7 + 1 + 8 + 3;
        ++section;
    }
    text += "}\n";
    json += "}\n";
    c.json = json.toUtf8();
    return c;
}

const Configuration& largeConfiguration()
{
    // Built on the first call and then shared. The benchmarks fetch it before the measured
    // functions start, so generating it is not timed.
    static const Configuration s_configuration = makeConfiguration(10 * 1024 * 1024);
    return s_configuration;
}

// The peer of the large reads: the same content as JSON, into Qt's values.
void jsonPeer(const Configuration& i_configuration)
{
    const QVariantMap map = QJsonDocument::fromJson(i_configuration.json).object().toVariantMap();
    benchmark::DoNotOptimize(map.size());
}

void BM_ParseLargeConfiguration(benchmark::State& state)
{
    const Configuration& c = largeConfiguration();
    bool failed = false;
    benchpeer::runWithPeer(
        state, "QJsonDocument::fromJson + toVariantMap",
        [&] {
            // A new root for each run, so no run meets entries left by an earlier one. Its
            // destruction falls within the measured function too.
            cMapObj root;
            const bool ok = root.readString(c.attributeText);
            benchmark::DoNotOptimize(ok);
            failed = failed || !ok;
        },
        [&] { jsonPeer(c); });
    if (failed)
        state.SkipWithError("parse failed");
    // Characters stand for bytes here: the generated text is pure ASCII, so each character is one
    // byte in UTF-8.
    state.SetBytesProcessed(state.iterations() * c.attributeText.size());
    state.counters["nodes/s"] = benchmark::Counter(double(c.nodes * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseLargeConfiguration)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadStreamLargeConfiguration(benchmark::State& state)
{
    const Configuration& c = largeConfiguration();
    // Encoded once beforehand; the measured function pays only for the stream's decoding and the
    // parsing.
    const QByteArray bytes = c.attributeText.toUtf8();
    bool failed = false;
    benchpeer::runWithPeer(
        state, "QJsonDocument::fromJson + toVariantMap",
        [&] {
            // Reading uses the stream up, so every run needs a new one at the start of the bytes.
            QTextStream stream(bytes, QIODevice::ReadOnly);
            cMapObj root;
            const bool ok = root.readStream(stream);
            benchmark::DoNotOptimize(ok);
            failed = failed || !ok;
        },
        [&] { jsonPeer(c); });
    if (failed)
        state.SkipWithError("read failed");
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadStreamLargeConfiguration)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadSmallBlock(benchmark::State& state)
{
    const QString text = QStringLiteral("{ x = 1; y = 2.5; name = \"abcdef\"; on = true; n=7; }");
    const QByteArray json = QByteArrayLiteral("{\"x\":1,\"y\":2.5,\"name\":\"abcdef\",\"on\":true,\"n\":7}");
    benchpeer::runWithPeer(
        state, "QJsonDocument::fromJson",
        [&] {
            cMapObj root;
            // The peer for the small block stops at the QJsonDocument, without the conversion to a
            // QVariantMap that the large reads include.
            benchmark::DoNotOptimize(root.readString(text));
        },
        [&] { benchmark::DoNotOptimize(QJsonDocument::fromJson(json).isObject()); });
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadSmallBlock)->Unit(benchmark::kMicrosecond);

} // namespace
