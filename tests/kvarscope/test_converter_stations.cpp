// The six converter stations of the counting-line, zone, debug-patch and
// UWB messages: each created by its path, with its ports and "MsgID", and
// sending one stamped record for each accepted message of its own id.

#include "kvarscope/converters/CountResultsConverter.h"
#include "kvarscope/converters/ConverterStation.h"
#include "kvarscope/converters/DebugPatchListConverter.h"
#include "kvarscope/converters/MultilineCountingResultsConverter.h"
#include "kvarscope/converters/UWBDataConverter.h"
#include "kvarscope/converters/ZoneMonitoringConverter.h"
#include "kvarscope/converters/ZoneOccupancyConverter.h"

#include "resultPayloads.h"
#include "stationPorts.h"
#include "testStations.h"

#include "basecore/cMsg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

using namespace pixtest;
using namespace kvartest;

namespace {

// One station's messages: one its converter accepts as empty (the
// fixed-size UWB message: any it accepts) and one it refuses.
template <typename Conv>
struct StationCase
{
    using Record = typename Conv::RecordType;
    const char* path;
    unsigned id;
    // Sent twice: once under the id after the station's own, where it must give nothing, and once
    // under the station's own id, where it must give the single record.
    cPayload accepted;
    // Empty for id 41, which refuses nothing.
    cPayload refused;
    // Holds for the record the accepted payload gives.
    std::function<bool(const Record&)> isExpected;
};

// Builds feeder, station and recorder in a world of its own, checks ports and parameters, then
// sends three messages stamped 100, 200 and 300. The stamps tell which message made a record, so a
// wrongly accepted one shows up by number. An ASSERT here leaves only this call; the test goes on
// to the next station.
template <typename Conv, unsigned Id>
void checkStation(const StationCase<Conv>& i_case)
{
    using Record = typename Conv::RecordType;
    using Station = ConverterStation<Conv, Id>;
    SCOPED_TRACE(i_case.path);
    ASSERT_EQ(i_case.id, Id);
    registerOnce<Feeder<cMsg>>("kvartest/msgFeeder");
    // The registry knows a class under one name: one recorder per record type.
    const std::string recorderPath = std::string("kvartest/recorder/") + typeid(Record).name();
    // Both counting converters give a PolyLineCountResultList, so their two calls arrive here with
    // the same path. Building the path from the record type keeps that to one name per class.
    registerOnce<Recorder<Record>>(recorderPath.c_str());

    StationWorld world;
    auto* feeder = world.add<Feeder<cMsg>>("kvartest/msgFeeder", "fm");
    auto* station = world.add<Station>(i_case.path, "conv");
    auto* out = world.add<Recorder<Record>>(recorderPath.c_str(), "out");
    // The checks below dereference the station, so a path that creates nothing, or another class,
    // has to end the call here.
    ASSERT_NE(station, nullptr);
    ASSERT_TRUE(world.join("fm.o1", "conv.msg"));
    ASSERT_TRUE(world.join("conv.devel", "out.in"));

    EXPECT_EQ(inNames(station), QStringList({"msg"}));
    EXPECT_EQ(outNames(station), QStringList({"devel"}));
    EXPECT_EQ(station->getOutport(QStringLiteral("devel"))->getMaxBufferCount(), 50000);
    unsigned id = 0;
    // The word "template" is needed because the station's type depends on the template parameters;
    // without it the "<" would be read as less-than.
    ASSERT_TRUE(station->getParams().template getValue<unsigned>(id, QStringLiteral("MsgID")));
    EXPECT_EQ(id, Id);
    const cObj* node = station->getParams().getSubObject(QStringLiteral("MsgID"));
    // Only bit 0x10 is compared, so other flags on the parameter may change without failing this.
    EXPECT_EQ(node->getFlags() & 0x10u, 0x10u);
    EXPECT_EQ(node->getComment(), QStringLiteral("The message ID of the converted cMsg object."));
    bool active = false;
    ASSERT_TRUE(station->getParams().template getValue<bool>(active, QStringLiteral("IsActive")));
    EXPECT_TRUE(active);

    // Runs the world after each message, so one is dealt with before the next is sent.
    const auto send = [&](const cMsg& i_msg, qint64 i_stamp) {
        feeder->send(feeder->o1, i_msg, i_stamp);
        world.run();
    };
    // The payload is one the converter accepts, so only the id can stop it: the station for 32
    // gets a 33 here.
    send(i_case.accepted.msg(Id + 1), 100); // another id
    if (Id != 41)
        send(i_case.refused.msg(Id), 200);
    send(i_case.accepted.msg(Id), 300);
    // Compares the whole list, so an extra record fails as well as a missing one, and stops before
    // items()[0] is read from an empty list.
    ASSERT_EQ(out->stamps(), QList<qint64>({300}));
    EXPECT_TRUE(i_case.isExpected(out->items()[0].value));
}

TEST(ConverterStations, EachHasItsPathPortsAndIdAndSendsAcceptedRecords)
{
    // Two words are a bare header. Its 7 must not reach the record, whose frameNumber stays 0. One
    // byte more and the message is refused.
    checkStation<MultilineCountingResultsConverter, 32>(
        {"KVAR/Converter/MultilineCountingResultsConverter", 32, cPayload().words({7, 0}),
         cPayload().words({7, 0}).zeros(1),
         [](const PolyLineCountResultList& r) { return r.lines.isEmpty() && r.frameNumber == 0; }});
    // Unlike id 32, an empty list keeps its frame number here: 8 goes in and 8 comes out.
    checkStation<CountResultsConverter, 35>(
        {"KVAR/Converter/CountResultsConverter", 35, countResults(8, 0, {}), cPayload(),
         [](const PolyLineCountResultList& r) { return r.lines.isEmpty() && r.frameNumber == 8; }});
    checkStation<ZoneMonitoringConverter, 33>(
        {"KVAR/Converter/ZoneMonitoringConverter", 33, cPayload().words({4, 2}), zoneMonitoring(4, 2, 1, 112),
         [](const ZoneMonitoringResult& r) { return r.zones.isEmpty() && r.frameNumber == 0; }});
    checkStation<ZoneOccupancyConverter, 41>({"KVAR/Converter/ZoneOccupancyConverter", 41, occupancySimple(0, {}),
                                              cPayload(), [](const ZoneOccupancyResultsMsg_Generic& r) {
                                                  return r.zones.isEmpty();
                                              }});
    checkStation<DebugPatchListConverter, 43>({"KVAR/Converter/DebugPatchListConverter", 43, debugPatches(0, {}),
                                               cPayload(),
                                               [](const DebugPatchList& r) { return r.patches.isEmpty(); }});
    // Four different values, so two swapped fields would be noticed; three words are one short and
    // refused.
    checkStation<UWBDataConverter, 45>({"KVAR/Converter/UWBDataConverter", 45, cPayload().words({1, 2, 3, 4}),
                                        cPayload().words({1, 2, 3}), [](const VR_UWB_Data_t& r) {
                                            return r.anchorIndex == 1 && r.tagId == 2 && r.distance == 3 &&
                                                   r.tagHeight == 4;
                                        }});
}

} // namespace
