// Reading a 1516-byte zone record (a head and 8 zone groups) through the
// parameter-file library against Mini-XML loading the same two files alone:
// the library validates and packs from one load of the values file, the
// meta file staying parsed while it is unchanged. And the string-map loader
// over the same values file against a bare QXmlStreamReader pass over it:
// the loader validates first, as the stations run it.

#include "kvarscope/paramio/paramFiles.h"
#include "kvarscope/paramio/paramLoaders.h"
#include "kvarscope/paramio/paramRecords.h"

#include "ParamFileBuilder.h"
#include "benchPeer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "basecore/cTracer.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Describes both files at once; parameters go into the group opened last, so beginGroup and
// endGroup must stay paired. The head entries, zones and points have to match
// IP_ZoneMonitoring_Params_t, because BM_ReadZoneRecord refuses to run unless the record is filled
// exactly.
orvtest::ParamFileBuilder zoneSet()
{
    orvtest::ParamFileBuilder b(QStringLiteral("IP_ZoneMonitoring_Params"));
    for (int i = 0; i < 3; ++i)
        b.param("uint32", QStringLiteral("head%1").arg(i), "0", "1", R"(minValue="0" maxValue="9")");
    for (int zone = 0; zone < 8; ++zone) {
        b.beginGroup(QStringLiteral("Zone%1").arg(zone));
        b.param("sint32", "mode", "0", "1", R"(minValue="0" maxValue="1")");
        b.param("string", "name", "", QStringLiteral("zone %1").arg(zone), R"(maxLength="60")");
        b.param("string", "color", "", "red", R"(maxLength="31")");
        b.param("uint8", "label", "65", "66", R"(minValue="0" maxValue="255")");
        b.param("sint32", "param", "0", "3", R"(minValue="0" maxValue="511")");
        // The value 20 agrees with the number of point groups written below and is also the
        // permitted maximum.
        b.param("uint32", "count", "0", "20", R"(minValue="0" maxValue="20")");
        b.beginGroup("points");
        // Points stay inside their limits: point 7 is (70, 35), and the last one, point 19, is
        // (190, 95).
        for (int p = 0; p < 20; ++p) {
            b.beginGroup(QStringLiteral("Point%1").arg(p));
            b.param("uint16", "x", "0", QString::number(10 * p), R"(minValue="0" maxValue="639")");
            b.param("uint16", "y", "0", QString::number(5 * p), R"(minValue="0" maxValue="479")");
            b.endGroup();
        }
        b.endGroup();
        b.endGroup();
    }
    return b;
}

void BM_ReadZoneRecord(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto paths = zoneSet().write(QDir(dir.path()), QStringLiteral("ip_zonemonitoring"));
    // Named locals on purpose: files keeps only the raw pointers from constData(), so both arrays
    // must outlive it.
    const QByteArray values = QFile::encodeName(paths.first);
    const QByteArray meta = QFile::encodeName(paths.second);
    const param_files_t files{values.constData(), meta.constData()};
    IP_ZoneMonitoring_Params_t record;
    int32_t filled = 0;
    // A zero return alone is not enough; the byte count must equal the record size, or a partly
    // filled record would be timed. This call also loads the meta file once before the timing
    // starts.
    if (read_param_file(files, sizeof record, &record, &filled) != 0 || filled != int32_t(sizeof record)) {
        state.SkipWithError("the zone set does not fill the record");
        return;
    }
    benchpeer::runWithPeer(
        state, "mxmlLoadFile of both files",
        [&] {
            benchmark::DoNotOptimize(read_param_file(files, sizeof record, &record, &filled));
            benchmark::DoNotOptimize(&record);
        },
        [&] {
            // Loads and deletes both trees on each pass, so the meta file is parsed anew here,
            // whereas the library side can keep its parsed copy.
            for (const char* path : {meta.constData(), values.constData()}) {
                FILE* fp = std::fopen(path, "rb");
                mxml_node_t* document = mxmlLoadFile(nullptr, fp, xml_load_type_cb);
                std::fclose(fp);
                benchmark::DoNotOptimize(document);
                mxmlDelete(document);
            }
        });
}

BENCHMARK(BM_ReadZoneRecord)->Unit(benchmark::kMicrosecond);

void BM_LoadZoneMap(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto paths = zoneSet().write(QDir(dir.path()), QStringLiteral("ip_zonemonitoring"));
    // The loader's success line would be printed once per run.
    cTracer::cout.enableTracer(false);
    QString values = paths.first;
    QMap<QString, QVariant> map;
    bool ok = false;
    SimpleXmlLoader::load(values, paths.second, map, ok, QString());
    // The map must hold exactly two entries at its top level, a cheap check that the loader really
    // produced something before it is timed.
    if (!ok || map.size() != 2) {
        // The tracer is shared by the whole process, so this early exit has to switch it back on
        // just as the normal end does.
        cTracer::cout.enableTracer(true);
        state.SkipWithError("the zone set does not load as a map");
        return;
    }
    benchpeer::runWithPeer(
        state, "a bare QXmlStreamReader pass",
        [&] {
            // A fresh map per pass, so entries from the previous load cannot shorten the work.
            QMap<QString, QVariant> loaded;
            SimpleXmlLoader::load(values, paths.second, loaded, ok, QString());
            benchmark::DoNotOptimize(loaded);
        },
        [&] {
            QFile file(paths.first);
            file.open(QIODevice::ReadOnly | QIODevice::Text);
            QXmlStreamReader xml(&file);
            int elements = 0;
            // atEnd() also turns true after a parse error, so the loop ends on malformed input as
            // well. Counting the start elements gives the pass a result to keep.
            while (!xml.atEnd())
                if (xml.readNext() == QXmlStreamReader::StartElement)
                    ++elements;
            benchmark::DoNotOptimize(elements);
        });
    cTracer::cout.enableTracer(true);
}

BENCHMARK(BM_LoadZoneMap)->Unit(benchmark::kMicrosecond);

} // namespace
