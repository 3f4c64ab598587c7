// The result-message decoders against a plain read of the same bytes: a
// memcpy into packed structs and a loop copying their fields into a
// reserved vector of the record's element type.

#include "kvarscope/converters/DebugPatchListConverter.h"
#include "kvarscope/converters/MultilineCountingResultsConverter.h"
#include "kvarscope/converters/TrackedObjectListConverter.h"
#include "kvarscope/converters/ZoneMonitoringConverter.h"
#include "kvarscope/converters/ZoneOccupancyConverter.h"

#include "benchPeer.h"
#include "mallocCount.h"

#include "pixcore/cImgType.h"

#include <QByteArray>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Writes little-endian order whatever the host's: words({1, 10}) gives the bytes 01 00 00 00 0A 00
// 00 00. The plain reads below memcpy such bytes straight into integers, so they see the same
// values only on a little-endian host.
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

// The length comes from the array alone, so the counts written inside the payload must already
// agree with it. Callers hold i_bytes in a local declared before the message, which keeps the
// buffer alive as long as the message.
cMsg msgOf(unsigned i_id, const QByteArray& i_bytes)
{
    return cMsg(cMsg::Msg, i_id, unsigned(i_bytes.size()), reinterpret_cast<const unsigned char*>(i_bytes.constData()),
                0.0);
}

#pragma pack(push, 1)
// Packing pins the fields to the payload's byte positions, since the plain reads copy sizeof a
// whole struct in one go. The array bounds below repeat the counts the benchmarks write; raising a
// count there needs the bound raised here, or the copy loops run past the array.
struct PackedCount
{
    qint32 counter, first, second;
};
struct PackedLine
{
    quint32 line, k;
    PackedCount counts[3];
};
// 8 + 10 * 44 = 448 bytes, equal to the 2 + 10 * 11 words that LongCountingLines writes.
struct PackedLines
{
    qint32 frame, n;
    PackedLine lines[10];
};
struct PackedZone
{
    // One id word and three runs of nine values: 1 + 3 * 9 = 28.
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
    // m is the number of values per entry and n the number of entries. d holds 44 in this payload,
    // the size of one entry: (3 + 8) * 4 bytes.
    quint32 unread, m, d, n;
    PackedOccupancy entries[16];
};
struct PackedPatch
{
    qint32 id, info;
    quint16 pixels[121];
    // Fills the record up to whole words: 8 + 121 * 2 + 2 = 252 bytes, so ten patches after the
    // count make 2524 bytes.
    quint16 unread;
};
struct PackedPatches
{
    quint32 n;
    PackedPatch patches[10];
};
// The tracked-object records as 32-bit words; the later layouts carry the
// state flag, the height and the extra words at the end.
struct PackedObject72
{
    qint32 w[18];
};
struct PackedObject100
{
    qint32 w[25];
};
#pragma pack(pop)

// Both sides construct their record inside the timed lambda, so growing and freeing its vectors is
// part of the measured cost, unlike the tracked-object rows further down, which reuse theirs.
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
                // k is 3 for the lines written above and must not exceed the three counts a
                // PackedLine has room for.
                line.counts.reserve(int(packed.lines[i].k));
                for (quint32 j = 0; j < packed.lines[i].k; ++j) {
                    const PackedCount& c = packed.lines[i].counts[j];
                    line.counts.append(CountEntry{c.counter, c.first, c.second});
                }
                // The local line is not used after this, so its count vector can be moved into the
                // record.
                record.lines.append(std::move(line));
            }
            benchmark::DoNotOptimize(record);
        });
}
BENCHMARK(LongCountingLines);

void ZoneMonitoring(benchmark::State& state)
{
    QByteArray bytes = words({1, 8});
    // Words are numbered through all zones: zone 1 has id 28, then 29 to 37, 38 to 46 and 47 to 55
    // as its three value runs.
    for (quint32 i = 0; i < 8 * 28; ++i)
        bytes += words({i});
    const cMsg msg = msgOf(33, bytes);
    ZoneMonitoringConverter converter;
    // Reserves once and then appends, so a run of nine values costs a single buffer allocation.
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
                // Offsets 1, 10 and 19 follow from the id word and the runs of nine: 1 + 9 = 10,
                // 10 + 9 = 19, and the last run ends at word 27.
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
    // The four header words land in unread, m, d and n of PackedOccupancies. Changing the number
    // of values means changing 8, 44 and the factor 11 below together.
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
                // The value vector starts empty and is filled below. Entry 2 begins at word 22, so
                // it gets 22, 23 and 24 here and 25 to 32 as its values.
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
        // Pixels are 16-bit and stored row by row, with value k + p: in patch 3, row 2, column 5
        // is k = 27 and holds 30.
        for (int k = 0; k < 121; k += 1) {
            char b[2];
            qToLittleEndian(quint16(k + p), b);
            bytes.append(b, 2);
        }
        // These two bytes land in the unread field; without them the patches after the first would
        // be read two bytes off for each patch before them.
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
                // Copies row by row, 11 pixels * 2 bytes = 22, because the source rows lie back to
                // back while the image is addressed through getLine, which leaves its row spacing
                // to the image class.
                for (unsigned y = 0; y < 11; ++y)
                    std::memcpy(patch.image.getLine<quint16>(y), packed.patches[i].pixels + 11 * y, 22);
                record.patches.append(std::move(patch));
            }
            benchmark::DoNotOptimize(record);
        });
}
BENCHMARK(DebugPatches);

// Id 31: the sensor's tracked objects, the RS edition's 72-byte records
// (500 objects) and the M edition's 100-byte records (100 objects). Both
// sides fill a record whose vector has reached its size, in turns (blocks
// of 16 messages each) so that the load of a shared machine cancels; the
// allocation row counts the decoder's allocator calls for one warm message.
template <typename Packed>
void trackedObjectsRow(benchmark::State& state, bool i_rs, int i_objects, int i_state, int i_height, int i_extra1,
                       int i_extra2)
{
    // Words per record, 18 or 25. The offsets passed in are bytes and get divided by 4 below; -1
    // marks an extra word that the layout lacks.
    constexpr int kWords = int(sizeof(Packed) / 4);
    // A header of 16 bytes: the third word is the frame number 7, the fourth the object count.
    // Word w of object o is then o * 31 + w, so object 2 holds 67 in word 5.
    QByteArray bytes = words({0, 0, 7, quint32(i_objects)});
    for (int o = 0; o < i_objects; ++o)
        for (int w = 0; w < kWords; ++w)
            bytes += words({quint32(o * 31 + w)});
    const cMsg msg = msgOf(31, bytes);
    TrackedObjectListConverter converter;
    converter.setRSMode(i_rs);
    converter.setFirmwareVersion(zuvoVersion(2, 0, 0, 0));
    // Both records and the packed buffer live outside the lambdas, so their storage carries over
    // from message to message and the timing covers filling instead of growing.
    TrackedObjectList ours;
    TrackedObjectList peer;
    std::vector<Packed> packed(static_cast<std::size_t>(i_objects));
    const auto plainRead = [&] {
        std::memcpy(packed.data(), msg.getArray() + 16, packed.size() * sizeof(Packed));
        peer.objects.clear();
        peer.objects.reserve(i_objects);
        for (const Packed& p : packed) {
            const qint32* w = p.w;
            TrackedObject o;
            o.leadingWord = w[0];
            o.trackId = w[1];
            o.position = c3DPoint<double>(w[2], w[3], w[4]);
            o.secondPoint = c3DPoint<double>(w[5], w[6], w[7]);
            o.boundingBox = cRect<double>(c2DPoint<double>(w[8], w[9]), c2DPoint<double>(w[10], w[11]));
            o.dwell = w[12];
            o.auxWord = w[13];
            o.objectClass = w[14];
            o.stateFlag = w[i_state / 4] != 0;
            o.height = w[i_height / 4];
            o.extraWord1 = i_extra1 < 0 ? 0 : w[i_extra1 / 4];
            o.extraWord2 = i_extra2 < 0 ? 0 : w[i_extra2 / 4];
            peer.objects.append(o);
            // Set again for each object, so the last one decides. With these words w[3] and the
            // height word differ by 13 or 14, so the result here is 1.
            peer.coordinateMode = w[3] == w[i_height / 4] ? 2 : 1;
        }
        peer.frameNumber = 7;
        benchmark::DoNotOptimize(peer);
    };
    const auto decode = [&] {
        converter.convert(msg, ours);
        benchmark::DoNotOptimize(ours);
    };
    // One untimed run of each side brings both records to full size, and gives the final
    // comparison something to compare.
    decode();
    plainRead();
    benchpeer::runAlternatingWithPeer(state, "memcpy + copy loop", decode, plainRead);
    state.counters["records_per_s"] = benchmark::Counter(double(i_objects), benchmark::Counter::kIsIterationInvariantRate);
    // Counts around a single decode after the timed runs, when ours has already held a full
    // message.
    orvtest::MallocCount count;
    decode();
    state.counters["allocs_per_message"] = double(count.stop());
    // The last height is sensitive to the record size and the field offset: 499 * 31 + 16 = 15485
    // for the 72-byte records, 99 * 31 + 17 = 3086 for the 100-byte ones. The size test comes
    // first, so back() is not reached on an empty result.
    if (ours.objects.size() != i_objects || ours.objects.back().height != peer.objects.back().height)
        state.SkipWithError("the decoder and the plain read disagree");
}

// Byte offsets 60, 64 and 68 select words 15, 16 and 17 for state, height and first extra word;
// the second extra word is absent.
void TrackedObjectsRS72(benchmark::State& state) { trackedObjectsRow<PackedObject72>(state, true, 500, 60, 64, 68, -1); }
BENCHMARK(TrackedObjectsRS72)->UseManualTime()->Iterations(2000);

void TrackedObjectsM100(benchmark::State& state)
{
    // Here state, height and second extra word sit in words 16, 17 and 18, and the first extra
    // word is absent.
    trackedObjectsRow<PackedObject100>(state, false, 100, 64, 68, -1, 72);
}
BENCHMARK(TrackedObjectsM100)->UseManualTime()->Iterations(2000);

} // namespace
