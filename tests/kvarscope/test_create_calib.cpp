// The calibration record station: which parameter sets and tracked-object
// lists make which records, on which output and with which stamp, and what a
// start forgets.

#include "kvarscope/CreateCalibStation.h"

#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"

#include "flowcore/cIPort.h"
#include "flowcore/cOPortBase.h"

#include <gtest/gtest.h>

using namespace pixtest;

namespace {

// Feeds the station's three parameter inputs and its list input separately, and records each
// output by itself. The tests can so choose the order in which parameters and mode arrive and see
// which output answers.
class CreateCalib : public ::testing::Test
{
protected:
    CreateCalib()
    {
        registerOnce<Feeder<s_INTERN_RELATIVE_CALIB_t>>("kvartest/internalFeeder");
        registerOnce<Feeder<sIP_ExtCalib_Params_t>>("kvartest/externalFeeder");
        registerOnce<Feeder<sIP_ElevationMap_Params_t>>("kvartest/elevationFeeder");
        registerOnce<Feeder<TrackedObjectList>>("kvartest/listFeeder");
        registerOnce<Recorder<StereoCalibration_flt>>("kvartest/calibRecorder");
        internal = world.add<Feeder<s_INTERN_RELATIVE_CALIB_t>>("kvartest/internalFeeder", "fi");
        external = world.add<Feeder<sIP_ExtCalib_Params_t>>("kvartest/externalFeeder", "fe");
        elevation = world.add<Feeder<sIP_ElevationMap_Params_t>>("kvartest/elevationFeeder", "fg");
        lists = world.add<Feeder<TrackedObjectList>>("kvartest/listFeeder", "fl");
        station = world.add<CreateCalibStation>("KVAR/Params/CreateCalibStation", "calib");
        f32 = world.add<Recorder<StereoCalibration_flt>>("kvartest/calibRecorder", "f32");
        fresh = world.add<Recorder<StereoCalibration_flt>>("kvartest/calibRecorder", "new");
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(world.join("fi.o1", "calib.internalParams"));
        EXPECT_TRUE(world.join("fe.o1", "calib.externalParams"));
        EXPECT_TRUE(world.join("fg.o1", "calib.elevGridParams"));
        EXPECT_TRUE(world.join("fl.o1", "calib.trackedObjList"));
        EXPECT_TRUE(world.join("calib.calib_f32", "f32.in"));
        EXPECT_TRUE(world.join("calib.calib_new", "new.in"));
    }

    // One complete parameter set with the stamp.
    void sendParams(qint64 i_stamp, float i_height = 2500, float i_angle1 = 10, float i_angle2 = -5)
    {
        // The internal values are fixed-point: baseline and focal length count in 1/256, the
        // principal point in 1/16. 40 * 256 must come out as 40 and 330 * 16 as 330, which
        // expectRecord() checks.
        s_INTERN_RELATIVE_CALIB_t in;
        in.mmBaseDistanceX = 40 * 256;
        in.pxFocalLength = 300 * 256;
        in.pxRightPrincipalPointX = 330 * 16;
        in.pxRightPrincipalPointY = 250 * 16;
        sIP_ExtCalib_Params_t ex;
        ex.mountingHeight = i_height;
        ex.mountingAngle1 = i_angle1;
        ex.mountingAngle2 = i_angle2;
        sIP_ElevationMap_Params_t el;
        el.gridWidth = 64;
        el.gridHeight = 32;
        el.cellSizeX = 50;
        el.cellSizeY = 40;
        el.elevOffset = 999;
        // All three parts get the same stamp before the world runs once, so the station meets a
        // complete set. That stamp is the one its records carry.
        internal->send(internal->o1, in, i_stamp);
        external->send(external->o1, ex, i_stamp);
        elevation->send(elevation->o1, el, i_stamp);
        world.run();
    }

    // Sends an empty list, as only its mode matters here: 0 is no mode yet, 1 leads to records
    // with secondMode false and 2 to records with it true.
    void sendList(qint32 i_mode, qint64 i_stamp)
    {
        TrackedObjectList list;
        list.coordinateMode = i_mode;
        lists->send(lists->o1, list, i_stamp);
        world.run();
    }

    // Fits only sets sent with the default height and angles of sendParams(), since 2500 and 10
    // are fixed here. Given values are compared with literals; the derived pose and floor origin
    // are compared with a fresh calculation.
    static void expectRecord(const StereoCalibration_flt& i_record, bool i_secondMode)
    {
        EXPECT_EQ(i_record.secondMode, i_secondMode);
        EXPECT_FLOAT_EQ(i_record.intrinsics.baseline, 40);
        EXPECT_FLOAT_EQ(i_record.intrinsics.focal, 300);
        EXPECT_FLOAT_EQ(i_record.intrinsics.cx, 330);
        EXPECT_FLOAT_EQ(i_record.intrinsics.cy, 250);
        EXPECT_FLOAT_EQ(i_record.mounting.mountingHeight, 2500);
        EXPECT_FLOAT_EQ(i_record.mounting.mountingAngle1, 10);
        EXPECT_EQ(i_record.grid.columns, 64);
        EXPECT_EQ(i_record.grid.rows, 32);
        EXPECT_EQ(i_record.grid.cellWidth, 50);
        EXPECT_EQ(i_record.grid.cellHeight, 40);
        StereoCalibration_flt expected;
        // Computes from the record's own inputs but with the mode the caller expects, so a pose
        // made for the other mode is caught wherever the two differ. A failure here leaves only
        // this helper, not the test.
        ASSERT_TRUE(makeStereoCalibration(expected, i_record.internal, i_record.mounting, i_record.grid,
                                          i_secondMode));
        for (int i = 0; i < 9; ++i)
            EXPECT_FLOAT_EQ(i_record.pose.R[i], expected.pose.R[i]) << i;
        EXPECT_FLOAT_EQ(i_record.pose.t.y, expected.pose.t.y);
        EXPECT_FLOAT_EQ(i_record.floorOrigin.x, expected.floorOrigin.x);
    }

    // Declared before the world, so it is built first and destroyed last and is already there when
    // the stations are created.
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
    StationWorld world;
    // These pointers come from world.add() in the constructor; the tests never delete them.
    Feeder<s_INTERN_RELATIVE_CALIB_t>* internal = nullptr;
    Feeder<sIP_ExtCalib_Params_t>* external = nullptr;
    Feeder<sIP_ElevationMap_Params_t>* elevation = nullptr;
    Feeder<TrackedObjectList>* lists = nullptr;
    CreateCalibStation* station = nullptr;
    Recorder<StereoCalibration_flt>* f32 = nullptr;
    Recorder<StereoCalibration_flt>* fresh = nullptr;
};

TEST_F(CreateCalib, PortsAndPools)
{
    EXPECT_EQ(kvartest::inNames(station),
              QStringList({"trackedObjList", "internalParams", "externalParams", "elevGridParams"}));
    // A port's name does not tell its data type; the cast gives null when the port carries another
    // one.
    EXPECT_NE(dynamic_cast<cIPort<TrackedObjectList>*>(station->getInport(QStringLiteral("trackedObjList"))), nullptr);
    EXPECT_NE(dynamic_cast<cIPort<s_INTERN_RELATIVE_CALIB_t>*>(station->getInport(QStringLiteral("internalParams"))),
              nullptr);
    EXPECT_NE(dynamic_cast<cIPort<sIP_ExtCalib_Params_t>*>(station->getInport(QStringLiteral("externalParams"))),
              nullptr);
    EXPECT_NE(dynamic_cast<cIPort<sIP_ElevationMap_Params_t>*>(station->getInport(QStringLiteral("elevGridParams"))),
              nullptr);
    EXPECT_EQ(kvartest::outNames(station), QStringList({"calib_f32", "calib_new"}));
    for (const char* name : {"calib_f32", "calib_new"}) {
        cOPortBase* out = station->getOutport(QLatin1String(name));
        EXPECT_NE(dynamic_cast<cOPort<StereoCalibration_flt>*>(out), nullptr) << name;
        EXPECT_EQ(out->getMaxBufferCount(), 50000) << name;
    }
}

TEST_F(CreateCalib, ParametersFirstThenTheModeOfTheFirstList)
{
    // With parameters but no mode, calib_new sends at once and calib_f32 waits.
    sendParams(10);
    EXPECT_TRUE(f32->items().isEmpty());
    ASSERT_EQ(fresh->items().size(), 1);
    EXPECT_EQ(fresh->items()[0].stamp, 10);
    expectRecord(fresh->items()[0].value, false);

    // A list without a mode yet changes nothing.
    sendList(0, 11);
    EXPECT_TRUE(f32->items().isEmpty());

    sendList(1, 12);
    // The waiting set goes out as soon as a mode is known. It keeps its own stamp 10 and does not
    // take the list's 12.
    ASSERT_EQ(f32->items().size(), 1);
    EXPECT_EQ(f32->items()[0].stamp, 10) << "the parameter set's stamp";
    expectRecord(f32->items()[0].value, false);

    // The mode is taken once.
    sendList(2, 13);
    // Mode 2 comes too late: it sends nothing now, and the set stamped 20 below still comes out
    // with secondMode false.
    EXPECT_EQ(f32->items().size(), 1);
    sendParams(20);
    ASSERT_EQ(f32->items().size(), 2);
    EXPECT_EQ(f32->items()[1].stamp, 20);
    expectRecord(f32->items()[1].value, false);
    ASSERT_EQ(fresh->items().size(), 2);
    expectRecord(fresh->items()[1].value, false);
}

// The reverse order: the mode is kept until the parameters come, and then one set serves both
// outputs. Only calib_f32 follows the mode; calib_new has secondMode false even after a list of
// mode 2.
TEST_F(CreateCalib, SecondModeListBeforeParameters)
{
    sendList(2, 1);
    EXPECT_TRUE(f32->items().isEmpty());
    EXPECT_TRUE(fresh->items().isEmpty());
    sendParams(5);
    ASSERT_EQ(f32->items().size(), 1);
    EXPECT_EQ(f32->items()[0].stamp, 5);
    expectRecord(f32->items()[0].value, true);
    ASSERT_EQ(fresh->items().size(), 1);
    expectRecord(fresh->items()[0].value, false);
}

TEST_F(CreateCalib, OnlyARestartOfTheDataForgetsModeAndParameters)
{
    struct Row
    {
        const char* name;
        QFlags<EStartReason> reason;
        bool forgets;
    };
    // Reasons are flags and may be combined: 12 is 8 and 4 together. Only the row that contains
    // StartReasonRestartData, the 4, may forget; the 8 in it does not do so alone, as the first
    // row shows.
    const Row rows[] = {
        {"restart after a user stop (8)", StartReasonRestart, false},
        {"resume (2)", StartReasonResume, false},
        {"restart of the data after a user stop (12)", StartReasonRestartData | StartReasonRestart, true},
        {"first start (1)", StartReasonFirstStart, false},
    };
    qint64 stamp = 100;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what the row before left behind. Without it, the mode of an earlier row could
        // still be in force and the list of mode 1 would be ignored.
        station->start(StartReasonRestartData);
        sendParams(++stamp);
        sendList(1, ++stamp);
        // The recorder keeps its items over all rows, so counts are taken relative to this one.
        const int before = f32->items().size();
        ASSERT_GE(before, 1);

        station->start(row.reason);
        // Forgotten parameters: the new mode waits for a set. Kept ones: the
        // mode is already known and the list changes nothing.
        sendList(2, ++stamp);
        // No record in either case, so this count cannot tell kept from forgotten; the next set
        // does.
        EXPECT_EQ(f32->items().size(), before);
        sendParams(++stamp);
        ASSERT_EQ(f32->items().size(), before + 1);
        // After forgetting, the mode 2 just sent is in force and secondMode is true; otherwise the
        // earlier mode 1 still holds and it is false.
        EXPECT_EQ(f32->items().last().value.secondMode, row.forgets);
    }
}

TEST_F(CreateCalib, AFloorOutOfSightSendsNothingForTheSet)
{
    // The mode is set first, so that calib_f32 has no other reason to stay silent.
    sendList(1, 1);
    // A first mounting angle of 90 leaves no visible floor plane, and the set is dropped for both
    // outputs with an error line naming the angles.
    sendParams(2, 2500, 90, 0);
    EXPECT_TRUE(f32->items().isEmpty());
    EXPECT_TRUE(fresh->items().isEmpty());
    EXPECT_GE(trace.countContaining(cTracer::cerr, QStringLiteral("Floor plane not visible for mounting angles 90, 0")),
              1)
        << trace.errors().join('\n').toStdString();

    // A refused set does no lasting harm: the next good one goes out on both outputs, with the
    // mode still known. The count of one also shows that the refused set is not sent later.
    sendParams(3);
    EXPECT_EQ(f32->items().size(), 1);
    EXPECT_EQ(fresh->items().size(), 1);
}

} // namespace
