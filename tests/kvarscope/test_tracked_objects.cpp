// Tracked-object messages (id 31): which record layout a payload is read
// with, what every field of each layout maps to, the sizes that are
// refused, and the station that filters, stamps and switches layouts.

#include "kvarscope/converters/TrackedObjectListConverterStation.h"

#include "stationPorts.h"
#include "testStations.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMsg.h"

#include <QByteArray>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

using namespace pixtest;

namespace {

// A payload: header words (two unread, frame number, count) and records
// whose words are given as (record, offset, value); everything else 0.
struct PayloadBuilder
{
    QByteArray bytes;

    // i_recordBytes is the length of all records together, and i_count is written without being
    // checked against it, so a test can build a header that disagrees with its payload, such as
    // count 3 over 68 bytes.
    PayloadBuilder(qint32 i_frame, quint32 i_count, int i_recordBytes)
    {
        // fill() also resizes the array, so it has to run before the two header writes, which need
        // the bytes to exist.
        bytes.fill('\0', 16 + i_recordBytes);
        put(8, quint32(i_frame));
        put(12, i_count);
    }
    // i_offset counts from the start of the payload, header included, and must leave four bytes
    // before the end, because the write goes through a raw pointer with no bounds check.
    void put(int i_offset, quint32 i_value) { qToLittleEndian(i_value, bytes.data() + i_offset); }
    // Record i's word at its offset.
    void word(int i_record, int i_recordSize, int i_offset, qint32 i_value)
    {
        put(16 + i_record * i_recordSize + i_offset, quint32(i_value));
    }
    // Every word of record i holds base + its offset / 4.
    void numbered(int i_record, int i_recordSize, qint32 i_base)
    {
        // Stops at the last whole word: a 68-byte record gets offsets 0 to 64 and the values base
        // to base + 16.
        for (int offset = 0; offset + 4 <= i_recordSize; offset += 4)
            word(i_record, i_recordSize, offset, i_base + offset / 4);
    }
    cMsg msg(unsigned i_id = 31) const
    {
        return cMsg(cMsg::Msg, i_id, unsigned(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()),
                    0.0);
    }
};

// Both settings have to be in place before convert(), since they decide whether a payload is
// taken: one 60-byte record passes for KVAR-RS 1.5.9 but not for 1.6.
TrackedObjectListConverter converterFor(bool i_rs, zuvoVersion i_firmware)
{
    TrackedObjectListConverter converter;
    converter.setRSMode(i_rs);
    converter.setFirmwareVersion(i_firmware);
    return converter;
}

// The word numbers (offset / 4) each field is read from, -1 for a field
// the layout leaves 0; written out per layout, apart from the decoder's table.
struct FieldWords
{
    const char* layout;
    bool rs;
    zuvoVersion firmware;
    int size;
    int posX, posY, posZ, secX, secY, secZ, left, top, right, bottom, dwell, aux, cls, state, height, extra1, extra2;
};

// In the L60 rows position Y and height are both word 6 and therefore always equal, which is why
// the accepted 60-byte rows of kSizes expect coordinate mode 2. M72 and M100 skip word 15 and have
// state and height at 16 and 17, where L68 and RS72 have them at 15 and 16. The initialisers are
// positional, so a new column must go into every row at the same place.
const FieldWords kFieldWords[] = {
    {"L60 (KVAR-RS)", true, zuvoVersion(1, 5, 9, 0), 60, 2, 6, 3, 4, -1, 5, 7, 8, 9, 10, 11, 12, 13, 14, 6, -1, -1},
    {"L60 (KVAR-M)", false, zuvoVersion(1, 1, 0, 0), 60, 2, 6, 3, 4, -1, 5, 7, 8, 9, 10, 11, 12, 13, 14, 6, -1, -1},
    {"L68 (KVAR-RS)", true, zuvoVersion(1, 17, 0, 9), 68, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, -1, -1},
    {"L68 (KVAR-M)", false, zuvoVersion(2, 0, 0, 0), 68, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, -1, -1},
    {"RS72", true, zuvoVersion(1, 17, 1, 0), 72, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, -1},
    {"M72", false, zuvoVersion(2, 0, 0, 0), 72, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, -1, -1},
    {"M100", false, zuvoVersion(2, 0, 0, 0), 100, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, -1, 18},
};

TEST(TrackedObjectLayouts, EveryFieldIsReadFromItsWordInEachLayout)
{
    // The base is nonzero so that a word that is read cannot pass for a field left at 0: word 3
    // arrives as 1003, an unmapped field as 0.
    constexpr qint32 kBase = 1000;
    const auto expected = [](int i_word) { return i_word < 0 ? 0.0 : double(kBase + i_word); };
    for (const FieldWords& row : kFieldWords) {
        SCOPED_TRACE(row.layout);
        PayloadBuilder payload(77, 1, row.size);
        payload.numbered(0, row.size, kBase);
        TrackedObjectListConverter converter = converterFor(row.rs, row.firmware);
        TrackedObjectList list;
        ASSERT_TRUE(converter.convert(payload.msg(), list));
        ASSERT_EQ(list.objects.size(), 1);
        EXPECT_EQ(list.frameNumber, 77);
        const TrackedObject& o = list.objects[0];
        // Words 0 and 1 go to these two fields in every layout, so the table has no columns for
        // them.
        EXPECT_EQ(o.leadingWord, kBase);
        EXPECT_EQ(o.trackId, kBase + 1);
        EXPECT_EQ(o.position.getX(), expected(row.posX));
        EXPECT_EQ(o.position.getY(), expected(row.posY));
        EXPECT_EQ(o.position.getZ(), expected(row.posZ));
        EXPECT_EQ(o.secondPoint.getX(), expected(row.secX));
        EXPECT_EQ(o.secondPoint.getY(), expected(row.secY));
        EXPECT_EQ(o.secondPoint.getZ(), expected(row.secZ));
        EXPECT_EQ(o.boundingBox.getLeft(), expected(row.left));
        EXPECT_EQ(o.boundingBox.getTop(), expected(row.top));
        EXPECT_EQ(o.boundingBox.getRight(), expected(row.right));
        EXPECT_EQ(o.boundingBox.getBottom(), expected(row.bottom));
        EXPECT_EQ(o.dwell, qint32(expected(row.dwell)));
        EXPECT_EQ(o.auxWord, qint32(expected(row.aux)));
        EXPECT_EQ(o.objectClass, qint32(expected(row.cls)));
        // A bool cannot carry the word's number, so only its being nonzero is seen here;
        // RecordsPastThePayloadReadAsZeros has the false side.
        EXPECT_TRUE(o.stateFlag);
        EXPECT_EQ(o.height, qint32(expected(row.height)));
        EXPECT_EQ(o.extraWord1, qint32(expected(row.extra1)));
        EXPECT_EQ(o.extraWord2, qint32(expected(row.extra2)));
    }
}

struct SizeCase
{
    const char* name;
    bool rs;
    zuvoVersion firmware;
    quint32 count;
    int recordBytes; // payload bytes after the header
    bool accepted;
    int objects;
    // 2 if the deciding record has equal position Y and height, 1 if they differ, 0 if there is no
    // record. With count 3 over one record the last one is all zeros, so 0 equals 0 and the mode
    // is 2.
    qint32 coordinateMode;
    // Used only to step through the payload while filling it; 0 switches that loop off for the
    // header-only row, where a step of 0 would never end.
    int recordSize; // where the records' words at 12 lie
};

const SizeCase kSizes[] = {
    {"RS below 1.6: two 60-byte records", true, zuvoVersion(1, 5, 9, 0), 2, 120, true, 2, 2, 60},
    {"RS 1.6: 60 bytes are no 68-byte record", true, zuvoVersion(1, 6, 0, 0), 1, 60, false, 0, 0, 60},
    {"RS 1.17.0.9 reads 68-byte records", true, zuvoVersion(1, 17, 0, 9), 1, 68, true, 1, 1, 68},
    {"RS 1.17.0.9: 72 bytes are refused", true, zuvoVersion(1, 17, 0, 9), 1, 72, false, 0, 0, 72},
    {"RS 1.17.1 reads 72-byte records", true, zuvoVersion(1, 17, 1, 0), 1, 72, true, 1, 1, 72},
    {"RS header only", true, zuvoVersion(2, 0, 0, 0), 5, 0, true, 0, 0, 0},
    {"RS count 0 with one record's bytes", true, zuvoVersion(1, 10, 0, 0), 0, 68, true, 0, 0, 68},
    {"RS count 3 over one record: the rest are zeros", true, zuvoVersion(1, 10, 0, 0), 3, 68, true, 3, 2, 68},
    {"RS count above the L60 capacity", true, zuvoVersion(1, 0, 0, 0), 1000, 60, true, 100, 2, 60},
    {"RS payload longer than the L60 area", true, zuvoVersion(1, 0, 0, 0), 101, 101 * 60, true, 100, 2, 60},
    {"M two 100-byte records", false, zuvoVersion(), 2, 200, true, 2, 1, 100},
    {"M one trailing byte is ignored", false, zuvoVersion(), 2, 201, true, 2, 1, 100},
    {"M 101 bytes a record fit no layout", false, zuvoVersion(), 2, 202, false, 0, 0, 101},
    {"M 60-byte record before 1.2", false, zuvoVersion(1, 1, 9, 9), 1, 60, true, 1, 2, 60},
    {"M 60-byte record from 1.2 on", false, zuvoVersion(1, 2, 0, 0), 1, 60, false, 0, 0, 60},
    {"M count 0", false, zuvoVersion(), 0, 100, true, 0, 0, 100},
    {"M 72-byte record", false, zuvoVersion(), 1, 72, true, 1, 1, 72},
};

TEST(TrackedObjectLayouts, SizeCountAndFirmwareChooseTheLayoutOrRefuse)
{
    for (const SizeCase& row : kSizes) {
        SCOPED_TRACE(row.name);
        PayloadBuilder payload(42, row.count, row.recordBytes);
        // Every record's position Y word differs from its height word, so the
        // coordinate mode shows whether a record decided it.
        for (int at = 0; row.recordSize > 0 && at + row.recordSize <= row.recordBytes; at += row.recordSize)
            payload.put(16 + at + 12, 5);
        TrackedObjectListConverter converter = converterFor(row.rs, row.firmware);
        TrackedObjectList list;
        // Stale objects: every accepted message replaces the list.
        list.objects.resize(4);
        // A refused message is judged by the return value alone; the state of the stale list after
        // a refusal is not pinned down here.
        EXPECT_EQ(converter.convert(payload.msg(), list), row.accepted);
        if (!row.accepted)
            continue;
        EXPECT_EQ(list.objects.size(), row.objects);
        EXPECT_EQ(list.coordinateMode, row.coordinateMode);
        // A KVAR-RS payload that ends with the header reports frame 0, although its header holds
        // 42.
        EXPECT_EQ(list.frameNumber, row.recordBytes == 0 && row.rs ? 0 : 42);
    }
}

TEST(TrackedObjectLayouts, TheLastRecordDecidesTheVerticalAxis)
{
    struct Case
    {
        const char* name;
        bool rs;
        int size;
        int heightOffset;
    };
    const Case cases[] = {{"RS L68", true, 68, 64}, {"M M72", false, 72, 68}, {"M M100", false, 100, 68}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const zuvoVersion firmware = c.rs ? zuvoVersion(1, 10, 0, 0) : zuvoVersion(2, 0, 0, 0);
        for (bool lastEqual : {false, true}) {
            PayloadBuilder payload(1, 2, 2 * c.size);
            // The first record gets the opposite relation to the last, so a decision taken from it
            // would fail both runs. With lastEqual false the pairs are 7 and 7, then 9 and 10,
            // giving mode 1; with true they are 7 and 8, then 9 and 9, giving mode 2.
            payload.word(0, c.size, 12, 7);
            payload.word(0, c.size, c.heightOffset, lastEqual ? 8 : 7);
            payload.word(1, c.size, 12, 9);
            payload.word(1, c.size, c.heightOffset, lastEqual ? 9 : 10);
            TrackedObjectListConverter converter = converterFor(c.rs, firmware);
            TrackedObjectList list;
            ASSERT_TRUE(converter.convert(payload.msg(), list));
            EXPECT_EQ(list.coordinateMode, lastEqual ? 2 : 1);
        }
    }
}

TEST(TrackedObjectLayouts, RecordsPastThePayloadReadAsZeros)
{
    // The header claims three records over the bytes of one, so records 1 and 2 lie wholly past
    // the payload, yet the list must keep the claimed length.
    PayloadBuilder payload(3, 3, 68);
    payload.numbered(0, 68, 50);
    TrackedObjectListConverter converter = converterFor(true, zuvoVersion(1, 10, 0, 0));
    TrackedObjectList list;
    ASSERT_TRUE(converter.convert(payload.msg(), list));
    ASSERT_EQ(list.objects.size(), 3);
    EXPECT_EQ(list.objects[0].trackId, 51);
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.objects[i].trackId, 0);
        EXPECT_EQ(list.objects[i].position.getX(), 0.0);
        EXPECT_EQ(list.objects[i].height, 0);
        EXPECT_FALSE(list.objects[i].stateFlag);
    }
}

// The station in a graph: feeder of messages and of version maps, recorder
// of records.
class TrackedObjectStation : public ::testing::Test
{
protected:
    // The types are registered before world.add() names them, and both ends exist before join()
    // connects them. The joins use EXPECT because gtest's ASSERT macros return from the function,
    // which a constructor does not allow.
    TrackedObjectStation()
    {
        registerOnce<Feeder<cMsg>>("kvartest/msgFeeder");
        registerOnce<Feeder<cMapObj>>("kvartest/mapFeeder");
        registerOnce<Recorder<TrackedObjectList>>("kvartest/listRecorder");
        messages = world.add<Feeder<cMsg>>("kvartest/msgFeeder", "fm");
        versions = world.add<Feeder<cMapObj>>("kvartest/mapFeeder", "fv");
        station = world.add<TrackedObjectListConverterStation>("KVAR/Converter/TrackedObjectListConverter", "conv");
        out = world.add<Recorder<TrackedObjectList>>("kvartest/listRecorder", "out");
        EXPECT_TRUE(world.join("fm.o1", "conv.msg"));
        EXPECT_TRUE(world.join("fv.o1", "conv.versionData"));
        EXPECT_TRUE(world.join("conv.devel", "out.in"));
    }

    void sendMsg(const cMsg& i_msg, qint64 i_stamp)
    {
        // The graph runs after each send, so messages are handled one at a time and the recorder
        // can be read as soon as the call returns.
        messages->send(messages->o1, i_msg, i_stamp);
        world.run();
    }
    void sendVersion(const char* i_map)
    {
        versions->send(versions->o1, mapOf(i_map), 1);
        world.run();
    }
    // A KVAR-M message of two 100-byte records.
    static cMsg twoObjects(unsigned i_id = 31)
    {
        // 200 bytes over 2 records give 100 each. All record words stay 0, so this message suits
        // checks of counts and stamps, not of field values.
        PayloadBuilder payload(5, 2, 200);
        return payload.msg(i_id);
    }

    StationWorld world;
    Feeder<cMsg>* messages = nullptr;
    Feeder<cMapObj>* versions = nullptr;
    TrackedObjectListConverterStation* station = nullptr;
    Recorder<TrackedObjectList>* out = nullptr;
};

TEST_F(TrackedObjectStation, HasItsPortsAndShowsItsIdAndSwitch)
{
    EXPECT_EQ(kvartest::inNames(station), QStringList({"msg", "versionData"}));
    EXPECT_EQ(kvartest::outNames(station), QStringList({"devel"}));
    unsigned id = 0;
    ASSERT_TRUE(station->getParams().getValue<unsigned>(id, QStringLiteral("MsgID")));
    EXPECT_EQ(id, 31u);
    const cObj* node = station->getParams().getSubObject(QStringLiteral("MsgID"));
    EXPECT_EQ(node->getFlags() & cObj::ObjFlagActive, cObj::ObjFlagActive);
    EXPECT_EQ(node->getComment(), QStringLiteral("The message ID of the converted cMsg object."));
    bool active = false;
    ASSERT_TRUE(station->getParams().getValue<bool>(active, QStringLiteral("IsActive")));
    EXPECT_TRUE(active);
}

TEST_F(TrackedObjectStation, SendsOneRecordPerAcceptedMessageWithTheBuffersStamp)
{
    sendMsg(twoObjects(), 100);
    sendMsg(PayloadBuilder(6, 0, 0).msg(), 200);   // accepted, empty
    sendMsg(twoObjects(32), 300);                   // another id
    sendMsg(PayloadBuilder(7, 2, 202).msg(), 400);  // refused size
    // The empty message still sends a record, while the other id and the refused size (202 / 2 =
    // 101) send nothing at all, not even an empty list.
    ASSERT_EQ(out->stamps(), QList<qint64>({100, 200}));
    EXPECT_EQ(out->items()[0].value.objects.size(), 2);
    EXPECT_EQ(out->items()[1].value.objects.size(), 0);
    EXPECT_EQ(out->items()[1].value.frameNumber, 6);
}

TEST_F(TrackedObjectStation, IsActiveStopsRecordsAndMsgIdChangesNothing)
{
    station->getParams().getSubObject(QStringLiteral("IsActive"))->writeObjValue<bool>(false, QString());
    sendMsg(twoObjects(), 100);
    EXPECT_TRUE(out->items().isEmpty());
    station->getParams().getSubObject(QStringLiteral("IsActive"))->writeObjValue<bool>(true, QString());
    // With the parameter at 32, a message with id 32 is still skipped and one with id 31 still
    // converted, so writing it does not select messages.
    station->getParams().getSubObject(QStringLiteral("MsgID"))->writeObjValue<unsigned>(32u, QString());
    sendMsg(twoObjects(32), 200);
    sendMsg(twoObjects(31), 300);
    // Stamp 100 is missing too: a message that arrives while the station is inactive is dropped,
    // not held until it is switched on again.
    EXPECT_EQ(out->stamps(), QList<qint64>({300}));
}

TEST_F(TrackedObjectStation, VersionDataSwitchesEditionAndFirmware)
{
    struct Case
    {
        const char* map;
        bool rs;
        zuvoVersion firmware;
    };
    const Case cases[] = {
        {"{isRSMode = true; FW_Major = 1; FW_Minor = 17; FW_Patch = 1;}", true, zuvoVersion(1, 17, 1, 0)},
        {"{isRSMode = true; FW_Major = 1; FW_Minor = 5;}", true, zuvoVersion(1, 5, 0, 0)},
        {"{FW_Major = 3; FW_Minor = 4; FW_Patch = 5;}", false, zuvoVersion(3, 4, 5, 0)},
        {"{isRSMode = {a = 1;}; FW_Major = 2;}", false, zuvoVersion(2, 0, 0, 0)},
        {"{}", false, zuvoVersion()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        // Each case starts from KVAR-RS 9.9.9, so a key left out of the next map must fall back to
        // its default instead of keeping the old value: without FW_Patch the patch becomes 0, not
        // 9. An isRSMode that is a nested map counts as false.
        sendVersion("{isRSMode = true; FW_Major = 9; FW_Minor = 9; FW_Patch = 9;}");
        sendVersion(c.map);
        EXPECT_EQ(station->getConverter().getRSMode(), c.rs);
        EXPECT_EQ(station->getConverter().getFirmwareVersion(), c.firmware);
    }

    // The switch decides the layout: 60-byte KVAR-RS records from 1.5.
    sendVersion("{isRSMode = true; FW_Major = 1; FW_Minor = 5;}");
    sendMsg(PayloadBuilder(1, 1, 60).msg(), 500);
    // Only the message's stamp appears, so none of the version maps sent above produced a record.
    ASSERT_EQ(out->stamps(), QList<qint64>({500}));
    EXPECT_EQ(out->items()[0].value.coordinateMode, 2);
}

} // namespace
