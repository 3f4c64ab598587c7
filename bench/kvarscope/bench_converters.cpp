// The result-message decoders against a plain read of the same bytes: a
// memcpy into packed structs and a loop copying their fields into a
// reserved vector of the record's element type.

#include "kvarscope/converters/DebugPatchListConverter.h"
#include "kvarscope/converters/MultilineCountingResultsConverter.h"
#include "kvarscope/converters/ZoneMonitoringConverter.h"
#include "kvarscope/converters/ZoneOccupancyConverter.h"

#include "benchPeer.h"

#include "pixcore/cImgType.h"

#include <QByteArray>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

QByteArray words(std::initializer_list<quint32> i_values)
{
    QByteArray bytes;
    for (quint32 value : i_values) {
        char b[4];
        qToLittleEndian(value, b);
        bytes.append(b, 4);
    }
    return bytes;
}

cMsg msgOf(unsigned i_id, const QByteArray& i_bytes)
{
    return cMsg(cMsg::Msg, i_id, unsigned(i_bytes.size()), reinterpret_cast<const unsigned char*>(i_bytes.constData()),
                0.0);
}

#pragma pack(push, 1)
struct PackedCount
{
    qint32 counter, first, second;
};
struct PackedLine
{
    quint32 line, k;
    PackedCount counts[3];
};
struct PackedLines
{
    qint32 frame, n;
    PackedLine lines[10];
};
struct PackedZone
{
    qint32 words[28];
};
struct PackedZones
{
    qint32 frame;
    quint32 n;
    PackedZone zones[8];
};
struct PackedOccupancy
{
    quint32 zone, second, third, values[8];
};
struct PackedOccupancies
{
    quint32 unread, m, d, n;
    PackedOccupancy entries[16];
};
struct PackedPatch
{
    qint32 id, info;
    quint16 pixels[121];
    quint16 unread;
};
struct PackedPatches
{
    quint32 n;
    PackedPatch patches[10];
};
#pragma pack(pop)

void LongCountingLines(benchmark::State& state)
{
    QByteArray bytes = words({1, 10});
    for (quint32 line = 0; line < 10; ++line) {
        bytes += words({line, 3});
        for (quint32 j = 0; j < 3; ++j)
            bytes += words({j, line + j, line * j});
    }
    const cMsg msg = msgOf(32, bytes);
    MultilineCountingResultsConverter converter;
    benchpeer::runWithPeer(
        state, "memcpy + copy loop",
        [&] {
            PolyLineCountResultList record;
            converter.convert(msg, record);
            benchmark::DoNotOptimize(record);
        },
        [&] {
            PackedLines packed;
            std::memcpy(&packed, msg.getArray(), sizeof packed);
            PolyLineCountResultList record;
            record.frameNumber = packed.frame;
            record.lines.reserve(packed.n);
            for (int i = 0; i < packed.n; ++i) {
                PolyLineCountResult line;
                line.lineIndex = packed.lines[i].line;
                line.counts.reserve(int(packed.lines[i].k));
                for (quint32 j = 0; j < packed.lines[i].k; ++j) {
                    const PackedCount& c = packed.lines[i].counts[j];
                    line.counts.append(CountEntry{c.counter, c.first, c.second});
                }
                record.lines.append(std::move(line));
            }
            benchmark::DoNotOptimize(record);
        });
}
BENCHMARK(LongCountingLines);

void ZoneMonitoring(benchmark::State& state)
{
    QByteArray bytes = words({1, 8});
    for (quint32 i = 0; i < 8 * 28; ++i)
        bytes += words({i});
    const cMsg msg = msgOf(33, bytes);
    ZoneMonitoringConverter converter;
    const auto vector = [](const qint32* i_words, int i_count) {
        QVector<qint32> values;
        values.reserve(i_count);
        for (int i = 0; i < i_count; ++i)
            values.append(i_words[i]);
        return values;
    };
    benchpeer::runWithPeer(
        state, "memcpy + copy loop",
        [&] {
            ZoneMonitoringResult record;
            converter.convert(msg, record);
            benchmark::DoNotOptimize(record);
        },
        [&] {
            PackedZones packed;
            std::memcpy(&packed, msg.getArray(), sizeof packed);
            ZoneMonitoringResult record;
            record.frameNumber = packed.frame;
            record.zones.reserve(int(packed.n));
            for (quint32 i = 0; i < packed.n; ++i) {
                ZoneMonitoringZone zone;
                zone.zoneId = packed.zones[i].words[0];
                zone.valuesA = vector(packed.zones[i].words + 1, 9);
                zone.valuesB = vector(packed.zones[i].words + 10, 9);
                zone.valuesC = vector(packed.zones[i].words + 19, 9);
                record.zones.append(std::move(zone));
            }
            benchmark::DoNotOptimize(record);
        });
}
BENCHMARK(ZoneMonitoring);

void ZoneOccupancyGeneric(benchmark::State& state)
{
    QByteArray bytes = words({0, 8, 44, 16});
    for (quint32 i = 0; i < 16 * 11; ++i)
        bytes += words({i});
    const cMsg msg = msgOf(41, bytes);
    ZoneOccupancyConverter converter;
    benchpeer::runWithPeer(
        state, "memcpy + copy loop",
        [&] {
            ZoneOccupancyResultsMsg_Generic record;
            converter.convert(msg, record);
            benchmark::DoNotOptimize(record);
        },
        [&] {
            PackedOccupancies packed;
            std::memcpy(&packed, msg.getArray(), sizeof packed);
            ZoneOccupancyResultsMsg_Generic record;
            record.zones.reserve(int(packed.n));
            for (quint32 i = 0; i < packed.n; ++i) {
                const PackedOccupancy& e = packed.entries[i];
                ZoneOccupancyEntry entry{e.zone, e.second, e.third, {}};
                entry.values.reserve(int(packed.m));
                for (quint32 v = 0; v < packed.m; ++v)
                    entry.values.append(e.values[v]);
                record.zones.append(std::move(entry));
            }
            benchmark::DoNotOptimize(record);
        });
}
BENCHMARK(ZoneOccupancyGeneric);

// Each patch is a pool image on both sides; the pool is warm after the
// first iterations.
void DebugPatches(benchmark::State& state)
{
    QByteArray bytes = words({10});
    for (quint32 p = 0; p < 10; ++p) {
        bytes += words({p, 2 * p});
        for (int k = 0; k < 121; k += 1) {
            char b[2];
            qToLittleEndian(quint16(k + p), b);
            bytes.append(b, 2);
        }
        bytes.append(2, '\0');
    }
    const cMsg msg = msgOf(43, bytes);
    DebugPatchListConverter converter;
    benchpeer::runWithPeer(
        state, "memcpy + copy loop",
        [&] {
            DebugPatchList record;
            converter.convert(msg, record);
            benchmark::DoNotOptimize(record);
        },
        [&] {
            PackedPatches packed;
            std::memcpy(&packed, msg.getArray(), sizeof packed);
            DebugPatchList record;
            record.patches.reserve(int(packed.n));
            for (quint32 i = 0; i < packed.n; ++i) {
                DebugPatch patch;
                patch.patchId = packed.patches[i].id;
                patch.patchInfo = packed.patches[i].info;
                patch.image = cImg(cImgType::UInt16, 11, 11, 1);
                for (unsigned y = 0; y < 11; ++y)
                    std::memcpy(patch.image.getLine<quint16>(y), packed.patches[i].pixels + 11 * y, 22);
                record.patches.append(std::move(patch));
            }
            benchmark::DoNotOptimize(record);
        });
}
BENCHMARK(DebugPatches);

} // namespace
