// Zone messages: id 33's four record sizes chosen by length and count, and
// id 41's simple and generic layouts, with the counts, strides and value
// numbers that name more than the payload holds.

#include "kvarscope/converters/ZoneMonitoringConverter.h"
#include "kvarscope/converters/ZoneOccupancyConverter.h"

#include "resultPayloads.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace kvartest;

namespace {

TEST(ZoneMonitoring, RecordSizeByLengthAndCount)
{
    // The payload is built from a count it names and a number of zones it really holds, so the two
    // can disagree. A record of recordSize bytes is one id word plus a + b + c value words: 112 /
    // 4 = 28 = 1 + 27, and 16 / 4 = 4 = 1 + 3.
    struct Case
    {
        const char* name;
        quint32 named;
        int zonesPresent;
        int recordSize;
        bool accepted;
        int zones;
        int a, b, c;
    };
    // R is zonesPresent times recordSize. Length alone does not settle the layout: 400 bytes are 4
    // zones of 100 or 10 zones of 40, and the count decides. With 112 bytes and n = 2 a zone would
    // have 56 bytes, which is no known size, so the message is refused.
    const Case cases[] = {
        {"R = 448, n = 4: 112-byte zones", 4, 4, 112, true, 4, 9, 9, 9},
        {"R = 400, n = 4: 100-byte zones", 4, 4, 100, true, 4, 8, 8, 8},
        {"R = 400, n = 10: 40-byte zones, the first 8", 10, 10, 40, true, 8, 3, 3, 3},
        {"R = 48, n = 3: 16-byte zones", 3, 3, 16, true, 3, 3, 0, 0},
        {"R = 320, n = 20: 16-byte zones, the first 8", 20, 20, 16, true, 8, 3, 0, 0},
        {"R = 112, n = 2: no size fits", 2, 1, 112, false, 0, 0, 0, 0},
        {"R = 448, n = 0: no size fits", 0, 4, 112, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoneMonitoringConverter converter;
        ZoneMonitoringResult result;
        const cPayload payload = zoneMonitoring(21, c.named, c.zonesPresent, c.recordSize);
        EXPECT_EQ(converter.convert(payload.msg(33), result), c.accepted);
        // A refused message has no zones to compare, so its remaining columns are unused.
        if (!c.accepted)
            continue;
        EXPECT_EQ(result.frameNumber, 21);
        // Fatal on a mismatch, because the loop below indexes the zones up to the expected count.
        ASSERT_EQ(result.zones.size(), c.zones);
        for (int z = 0; z < c.zones; ++z) {
            SCOPED_TRACE(z);
            const ZoneMonitoringZone& zone = result.zones[z];
            EXPECT_EQ(zone.zoneId, 1000 * z);
            ASSERT_EQ(zone.valuesA.size(), c.a);
            ASSERT_EQ(zone.valuesB.size(), c.b);
            ASSERT_EQ(zone.valuesC.size(), c.c);
            // The vectors follow the zone id word by word.
            const QVector<qint32> all = zone.valuesA + zone.valuesB + zone.valuesC;
            // The builder numbers the words through, so a value put in the wrong list shows up. In
            // zone 2 of the 112-byte case, w = 9 is the first entry of valuesB and must be 2000 +
            // 1 + 9 = 2010.
            for (int w = 0; w < all.size(); ++w)
                EXPECT_EQ(all[w], 1000 * z + 1 + w);
        }
    }
}

TEST(ZoneMonitoring, AHeaderOnlyPayloadLeavesTheRecord)
{
    ZoneMonitoringConverter converter;
    ZoneMonitoringResult result;
    // Filled beforehand so that a record left alone differs from one that was cleared.
    result.frameNumber = 5;
    result.zones.resize(2);
    // Two words are a header without zones. The call succeeds, yet neither the 9 nor the count of
    // 4 reaches the record.
    EXPECT_TRUE(converter.convert(cPayload().words({9, 4}).msg(33), result));
    EXPECT_EQ(result.frameNumber, 5);
    EXPECT_EQ(result.zones.size(), 2);
    // A decoded message replaces the zones.
    ASSERT_TRUE(converter.convert(zoneMonitoring(6, 1, 1, 16).msg(33), result));
    // One zone, not three: the two placed above are gone.
    EXPECT_EQ(result.zones.size(), 1);
    EXPECT_EQ(result.frameNumber, 6);
}

// "zone second third [values]; ..." for readable table failures.
std::string text(const ZoneOccupancyResultsMsg_Generic& i_record)
{
    std::ostringstream out;
    for (const ZoneOccupancyEntry& e : i_record.zones) {
        out << e.zoneIndex << " " << e.secondWord << " " << e.thirdWord << " [";
        for (quint32 v : e.values)
            out << " " << v;
        out << " ];";
    }
    return out.str();
}

TEST(ZoneOccupancy, LayoutsAndBoundsByTable)
{
    struct Case
    {
        const char* name;
        cPayload payload;
        const char* record;
    };
    // The generic header is four words: a leading word, m values per entry, stride d and count n.
    // An entry takes 12 + 4m bytes. For m = 2 that is 20, and d = 21 is cut to whole words, so the
    // second entry starts at byte 20. For m = 0x40000000 the value bytes are 2^32, which would
    // wrap to 0 in 32 bits and make the entry seem to fit. In the overlapping case 44 bytes hold
    // 44 / 20 = 2 entries, though a stride of 4 would let more begin.
    const Case cases[] = {
        {"8 bytes (W = 2), n = 0", occupancySimple(0, {}), ""},
        {"20 bytes, n = 1: simple, no values", occupancySimple(1, {{4, 5, 6, {}}}), "4 5 6 [ ];"},
        {"generic, m = 2, d = 21, n = 2: stride 20",
         occupancyGeneric(2, 21, 2, {{1, 2, 3, {4, 5}}, {6, 7, 8, {9, 10}}}).zeros(4), "1 2 3 [ 4 5 ];6 7 8 [ 9 10 ];"},
        {"generic, m = 0, d = 12", occupancyGeneric(0, 12, 2, {{1, 2, 3, {}}, {4, 5, 6, {}}}),
         "1 2 3 [ ];4 5 6 [ ];"},
        {"simple, n past the entries", occupancySimple(4, {{4, 5, 6, {}}}), "4 5 6 [ ];"},
        {"simple, a huge n over two entries", occupancySimple(0xFFFFFFFFu, {{1, 1, 1, {}}, {2, 2, 2, {}}}),
         "1 1 1 [ ];2 2 2 [ ];"},
        {"generic, stride 0 and a huge count: one entry",
         occupancyGeneric(1, 0, 0xFFFFFFFFu, {{1, 2, 3, {4}}}).zeros(4), "1 2 3 [ 4 ];"},
        {"generic, entries named past the payload", occupancyGeneric(1, 16, 5, {{1, 1, 1, {1}}, {2, 2, 2, {2}}}),
         "1 1 1 [ 1 ];2 2 2 [ 2 ];"},
        {"generic, a last entry cut short is left out",
         occupancyGeneric(1, 16, 3, {{1, 1, 1, {1}}, {2, 2, 2, {2}}}).zeros(12), "1 1 1 [ 1 ];2 2 2 [ 2 ];"},
        {"generic, values beyond the payload", occupancyGeneric(0x40000000u, 16, 1, {{1, 1, 1, {}}}).zeros(8), ""},
        {"generic, a stride shorter than an entry: only the entries that fit side by side",
         cPayload().u32(0xDEADu).u32(2).u32(4).u32(10).words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
         "1 2 3 [ 4 5 ];2 3 4 [ 5 6 ];"},
        {"4 bytes: no count word", cPayload().u32(3), ""},
        {"3 bytes", cPayload().zeros(3), ""},
        {"no payload", cPayload(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoneOccupancyConverter converter;
        ZoneOccupancyResultsMsg_Generic record;
        // Three stale entries, so the rows that expect an empty text also prove that the old zones
        // are dropped.
        record.zones.resize(3);
        // Success is expected for every row, even for 3 bytes or no payload: a short message of
        // this id gives an empty record, not a refusal.
        EXPECT_TRUE(converter.convert(c.payload.msg(41), record));
        EXPECT_EQ(text(record), c.record);
    }
}

} // namespace
