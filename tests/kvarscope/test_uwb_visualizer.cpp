// The UWB visualizer: the radius of a distance circle, the anchors' pixels
// from the calibration and the master and slave set-up, one set of ten
// circles per tag in its colour, hiding by frame, and what a start forgets.

#include "kvarscope/visualizers/UWBDataVisualizerStation.h"

#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"
#include "viscomLines.h"

#include "pixcore/cOPortImg.h"

#include <QColor>

#include <gtest/gtest.h>

#include <climits>

using namespace pixtest;

namespace {

using kvartest::ViscomPtr;
// Trace channel of the station's info lines; the tests compare its complete list of texts, so an
// extra line there fails them as well.
const char* const kInfo = "KVAR/UWBDataVisualizer/Info";

// The default height of 1000 equals the reference height a new station starts with, so dz is 0 and
// the radius follows from the distance alone: 2000 mm at 90 pixels a metre gives 180.
VR_UWB_Data_t record(quint32 i_anchor, quint32 i_tag, qint32 i_distance, quint32 i_height = 1000)
{
    VR_UWB_Data_t r;
    r.anchorIndex = i_anchor;
    r.tagId = i_tag;
    r.distance = i_distance;
    r.tagHeight = i_height;
    return r;
}

// The default calibration hangs 3 m above the floor looking straight down
// (focal length 270, principal point (320, 240)): a floor point (x, y) is
// seen at (320 + 0.09 x, 240 + 0.09 y), 90 pixels a metre.
c2DPoint<int> floorPixel(int i_x, int i_y)
{
    // Both coordinates are cut to whole pixels after the float sum, and the tests compare the
    // station's pixels for equality. (1000, 2000) gives (410, 420) and (-1000, 500) gives (230,
    // 285).
    return c2DPoint<int>(int(320 + 0.09f * float(i_x)), int(240 + 0.09f * float(i_y)));
}

// Surrounds one station with a feeder for each input and a recorder for its output. Each send
// helper runs the world before it returns, so a test can check the effect on the next line. The
// order of the sends is the order in which the station sees the data.
class UWBVisualizer : public ::testing::Test
{
protected:
    // Wiring is checked with EXPECT, because the fatal ASSERT macros return from the function and
    // cannot be used in a constructor.
    UWBVisualizer()
    {
        registerOnce<Feeder<StereoCalibration_flt>>("kvartest/calibFeeder");
        registerOnce<Feeder<VR_UWB_Data_t>>("kvartest/uwbFeeder");
        registerOnce<Feeder<UWBFusion_Params_t>>("kvartest/uwbFusionFeeder");
        registerOnce<Feeder<MasterSlaveParams_t>>("kvartest/masterSlaveFeeder");
        registerOnce<Feeder<cImg>>("kvartest/imgFeeder");
        registerOnce<Recorder<ViscomPtr>>("kvartest/viscomRecorder");
        calib = world.add<Feeder<StereoCalibration_flt>>("kvartest/calibFeeder", "fc");
        records = world.add<Feeder<VR_UWB_Data_t>>("kvartest/uwbFeeder", "fu");
        fusion = world.add<Feeder<UWBFusion_Params_t>>("kvartest/uwbFusionFeeder", "fp");
        masterSlave = world.add<Feeder<MasterSlaveParams_t>>("kvartest/masterSlaveFeeder", "fs");
        images = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fi");
        station = world.add<UWBDataVisualizerStation>("KVAR/UWBDataVisualizer", "vis");
        viscom = world.add<Recorder<ViscomPtr>>("kvartest/viscomRecorder", "out");
        EXPECT_TRUE(world.join("fc.o1", "vis.stereoCalib"));
        EXPECT_TRUE(world.join("fu.o1", "vis.UWBData"));
        EXPECT_TRUE(world.join("fp.o1", "vis.UWBFusionParams"));
        EXPECT_TRUE(world.join("fs.o1", "vis.MasterSlaveParams"));
        EXPECT_TRUE(world.join("fi.o1", "vis.img"));
        EXPECT_TRUE(world.join("vis.viscom", "out.in"));
    }

    // The parameter is off by default, and while it is off a record adds no tag, so a test that
    // wants circles has to call this first.
    void showDistances(bool i_on)
    {
        station->getParams().getSubObject(QStringLiteral("ShowDistData"))->writeObjValue<bool>(i_on, QString());
    }
    // Sends the default-constructed calibration, the one floorPixel() does its sums for; another
    // calibration here would need other constants there.
    void sendCalib()
    {
        calib->send(calib->o1, StereoCalibration_flt(), m_stamp++);
        world.run();
    }
    void sendRecord(const VR_UWB_Data_t& i_record)
    {
        records->send(records->o1, i_record, m_stamp++);
        world.run();
    }
    // What matters is that a frame arrives: it makes the next record hide the circles.
    void sendImage()
    {
        images->send(images->o1, cImg(cImgType::UInt8, 8, 8, 1), m_stamp++);
        world.run();
    }
    void sendReferenceHeight(qint32 i_height)
    {
        UWBFusion_Params_t params;
        params.referenceHeight = i_height;
        fusion->send(fusion->o1, params, m_stamp++);
        world.run();
    }
    // The position in the list is the anchor index, so entry 0 belongs to the master and the first
    // slave is entry 1. Entries past the end of the list keep their defaults. The list must not be
    // longer than params.entries, as the loop copies without a check.
    void sendSlaves(const QVector<MasterSlaveEntry_t>& i_entries)
    {
        MasterSlaveParams_t params;
        for (int k = 0; k < i_entries.size(); ++k)
            params.entries[k] = i_entries[k];
        masterSlave->send(masterSlave->o1, params, m_stamp++);
        world.run();
    }
    // Gives only what has arrived since the previous call and moves the mark on. Some tests call
    // it and drop the result, so that a later check starts from an empty list.
    QStringList sent() { return kvartest::viscomLinesSince(*viscom, m_seen); }
    // Expected output for i_count circles sent in a row. All lines are alike, so a comparison
    // checks the number, the kind and the name, but not which anchor a circle belongs to.
    static QStringList circles(int i_count)
    {
        return QStringList(QVector<QString>(i_count, kvartest::viscomLine(cViscomSnapshot::Circle, "UWBDistVis")).toList());
    }
    // i_tag is the position in the station's list, which follows the order of arrival, not the
    // tag's id: after a first record of tag 7 its circles are at position 0. The reference leads
    // to the station's own object, so its address can be compared too.
    const cCircleViscomT<int>& circle(int i_tag, int i_anchor) const
    {
        return *station->getTags().at(i_tag).circles[size_t(i_anchor)];
    }
    // The anchors whose circle of the tag is shown.
    QList<int> shownAnchors(int i_tag) const
    {
        QList<int> shown;
        for (int a = 0; a < UWBDataVisualizerStation::kAnchorCount; ++a)
            if (circle(i_tag, a).isVisible())
                shown.append(a);
        return shown;
    }

    // The pointers below come from this world's add() and are not deleted here; they are of use
    // only while it exists.
    StationWorld world;
    Feeder<StereoCalibration_flt>* calib = nullptr;
    Feeder<VR_UWB_Data_t>* records = nullptr;
    Feeder<UWBFusion_Params_t>* fusion = nullptr;
    Feeder<MasterSlaveParams_t>* masterSlave = nullptr;
    Feeder<cImg>* images = nullptr;
    UWBDataVisualizerStation* station = nullptr;
    Recorder<ViscomPtr>* viscom = nullptr;

private:
    // Each send takes the next stamp, whatever its port. Tests count on the start value: the third
    // item sent carries stamp 12.
    qint64 m_stamp = 10;
    int m_seen = 0;
};

// The flag is a number, not a bool: the tests use 7 as well as 1 for a slave in use, and 0 for one
// that is not.
MasterSlaveEntry_t slave(qint32 i_inUse, qint32 i_x, qint32 i_y)
{
    MasterSlaveEntry_t entry;
    entry.slaveInUse = i_inUse;
    entry.slaveX = i_x;
    entry.slaveY = i_y;
    return entry;
}

TEST_F(UWBVisualizer, HasItsPortsAndParameterAndNoMetaObjectOfItsOwn)
{
    EXPECT_EQ(kvartest::inNames(station),
              QStringList({"stereoCalib", "UWBData", "UWBFusionParams", "MasterSlaveParams", "img"}));
    EXPECT_EQ(kvartest::outNames(station), QStringList({"viscom"}));
    EXPECT_EQ(kvartest::outPools(station), QList<int>({50000}));
    // Each line is an input followed by the outputs its port group declares; the records are the
    // one input that declares viscom.
    EXPECT_EQ(kvartest::declaredOutputs(station),
              QStringList({"stereoCalib: ", "UWBData: viscom", "UWBFusionParams: ", "MasterSlaveParams: ", "img: "}));
    bool show = true;
    ASSERT_TRUE(station->getParams().getValue<bool>(show, QStringLiteral("ShowDistData")));
    EXPECT_FALSE(show);
    // Holds as long as the class has no Q_OBJECT of its own: metaObject() is then the one
    // inherited from cStation.
    EXPECT_EQ(station->metaObject(), &cStation::staticMetaObject);
    EXPECT_EQ(station->getReferenceHeight(), 1000);
}

// The radius is sqrt(distance² - dz²) in millimetres, cut to a whole number, times the pixels per
// metre, divided by 1000. With 5000 and 3000 that is 4000 mm, or 400 pixels at 100 a metre.
// Results below 5 become 5, such as 40 mm at 90 a metre, which is 3.6, and so do distances that do
// not reach across dz.
TEST(UWBVisualizerRadius, IsTheScaledHorizontalDistanceAndAtLeastFive)
{
    const struct
    {
        const char* what;
        qint32 distance;
        // Needs 64 bits: an unsigned tag height minus a signed reference can reach 6442450943. The
        // square of that, about 4.2e19, does not even fit a qint64, and the row with this value
        // still expects 5.
        qint64 dz;
        float pixelsPerMetre;
        // The last row would come to about 2.1e15 pixels and expects the largest int instead of an
        // overflowed number.
        int radius;
    } cases[] = {
        {"flat", 2000, 0, 90.0f, 180},
        {"3-4-5 triangle", 5000, 3000, 100.0f, 400},
        {"below the reference as above it", 5000, -3000, 100.0f, 400},
        {"integer part before the scale", 1001, 1000, 1000.0f, 44}, // sqrt(2001) = 44.7
        {"d smaller than |dz|", 900, 1000, 90.0f, 5},
        {"d equal to |dz|", 1000, -1000, 90.0f, 5},
        {"small circle", 40, 0, 90.0f, 5},
        {"negative distance counts by its square", -2000, 0, 90.0f, 180},
        {"tag height far above any reference", 2000, qint64(UINT_MAX) - qint64(INT_MIN), 90.0f, 5},
        {"beyond the int range", INT_MAX, 0, 1.0e9f, INT_MAX},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(UWBDataVisualizerStation::circleRadius(row.distance, row.dz, row.pixelsPerMetre), row.radius);
    }
}

TEST_F(UWBVisualizer, ANewTagSendsTenHiddenCirclesAndShowsTheOneOfItsAnchor)
{
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    showDistances(true);
    sendCalib();
    sendReferenceHeight(1200);
    EXPECT_EQ(capture.textsOf(QString::fromLatin1(kInfo)), QStringList({"Received StereoCalib", "Received Params"}));

    sendRecord(record(0, 7, 5000, 4200)); // dz 3000: 4000 mm on the floor
    // All ten circles go out with the tag's first record, although only one anchor has measured so
    // far. Later records change these objects and send nothing.
    EXPECT_EQ(sent(), circles(10));
    // The calibration took stamp 10, the parameters 11 and the record 12, so the circles carry the
    // stamp of the record that created them.
    for (const auto& item : viscom->items())
        EXPECT_EQ(item.stamp, 12);
    ASSERT_EQ(station->getTags().size(), 1);
    // Focal length 270 over a height of 3 m gives 90 pixels a metre.
    EXPECT_FLOAT_EQ(station->getPixelsPerMetre(), 90.0f);
    EXPECT_EQ(shownAnchors(0), QList<int>({0}));
    // 4000 mm on the floor at 90 pixels a metre is a radius of 360, around the master's pixel
    // (320, 240).
    EXPECT_EQ(circle(0, 0).getCircle(), cCircle<int>(floorPixel(0, 0), 360));
    // The nine others wait hidden at the origin with radius 0, but their drawing attributes are
    // already set.
    for (int a = 1; a < 10; ++a) {
        EXPECT_EQ(circle(0, a).getCircle(), cCircle<int>(0, 0, 0)) << a;
        EXPECT_TRUE(circle(0, a).isAntialiasing());
    }
    // Anchor 3 has not measured anything, so its pen shows what a circle gets at creation.
    const QPen pen = circle(0, 3).getPen();
    EXPECT_EQ(pen.color(), QColor("lightblue"));
    EXPECT_EQ(pen.width(), 4);
    EXPECT_EQ(pen.capStyle(), Qt::SquareCap);
    EXPECT_EQ(pen.joinStyle(), Qt::BevelJoin);
    EXPECT_EQ(circle(0, 3).getBrush().style(), Qt::NoBrush);
    // The items the viewer got are the station's own: changes show there.
    EXPECT_EQ(viscom->items().first().value.data(), &circle(0, 0));

    // The same tag again changes its circle in place.
    sendRecord(record(0, 7, 2000, 1200));
    // An empty list here means the viewer got no second set; the change reaches it through the
    // shared objects.
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(circle(0, 0).getCircle().getRadius(), 180);

    // A tag below the reference height: dz -1200, 4853 mm on the floor.
    sendRecord(record(0, 8, 5000, 0));
    ASSERT_EQ(station->getTags().size(), 2);
    // sqrt(5000² - 1200²) is 4853.9, cut to 4853; times 0.09 that is 436.77, cut to 436. The sign
    // of dz makes no difference.
    EXPECT_EQ(circle(1, 0).getCircle().getRadius(), 436);
}

// There are five colours, handed out in the order in which tags first appear, so the sixth tag
// starts over with the first one.
TEST_F(UWBVisualizer, TheSixthNewTagTakesTheFirstColourAgain)
{
    showDistances(true);
    sendCalib();
    const char* const colours[] = {"lightblue", "lightpink", "darkseagreen", "cadetblue", "peachpuff", "lightblue"};
    for (quint32 tag = 0; tag < 6; ++tag)
        sendRecord(record(0, 100 + tag, 2000));
    ASSERT_EQ(station->getTags().size(), 6);
    EXPECT_EQ(sent(), circles(60));
    for (int tag = 0; tag < 6; ++tag) {
        EXPECT_EQ(station->getTags().at(tag).tagId, quint32(100 + tag));
        EXPECT_EQ(circle(tag, 0).getPen().color(), QColor(colours[tag])) << tag;
    }
}

TEST_F(UWBVisualizer, TheFirstRecordAfterAFrameHidesAllCirclesThenShowsItsOwn)
{
    showDistances(true);
    sendCalib();
    sendRecord(record(0, 1, 2000));
    sendRecord(record(0, 2, 3000));
    sendImage();
    // Two rules show here: the second tag's record did not hide the first tag's circle, as no
    // frame came between them, and the frame by itself hides nothing.
    EXPECT_EQ(shownAnchors(0), QList<int>({0})) << "a frame without records leaves the circles shown";
    EXPECT_EQ(shownAnchors(1), QList<int>({0}));
    sendRecord(record(0, 2, 2500));
    // Tag 1 is hidden by a record of tag 2: the first record after a frame clears the circles of
    // every tag, not only those of its own.
    EXPECT_TRUE(shownAnchors(0).isEmpty());
    EXPECT_EQ(shownAnchors(1), QList<int>({0}));
    sendRecord(record(0, 1, 2500));
    EXPECT_EQ(shownAnchors(0), QList<int>({0})) << "only the first record after the frame hides";
}

TEST_F(UWBVisualizer, SlavesInUseArePlacedAndTheOthersStayAtTheMaster)
{
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    showDistances(true);
    sendCalib();
    // Entry 0 is in use at (9000, 9000), yet anchor 0 is expected at the floor's origin, because
    // the master defines it. Entry 2 has a position but is not in use, and entry 3 is in use with
    // the flag 7.
    sendSlaves({slave(1, 9000, 9000), slave(1, 1000, 2000), slave(0, 3000, 3000), slave(7, -1000, 500)});
    EXPECT_EQ(capture.textsOf(QString::fromLatin1(kInfo)),
              QStringList({"Received StereoCalib", "Received MasterSlave Params"}));
    // The pixels are read after a record, because handling a record is what places the anchors.
    sendRecord(record(1, 5, 2000));
    EXPECT_EQ(station->getAnchorPixel(0), floorPixel(0, 0));
    EXPECT_EQ(station->getAnchorPixel(1), floorPixel(1000, 2000));
    EXPECT_EQ(station->getAnchorPixel(2), floorPixel(0, 0)) << "not in use";
    EXPECT_EQ(station->getAnchorPixel(3), floorPixel(-1000, 500));
    EXPECT_EQ(station->getAnchorPixel(9), floorPixel(0, 0));
    EXPECT_EQ(shownAnchors(0), QList<int>({1}));
    // The tag is at the reference height, so 2000 mm gives 180 pixels, now around the slave's
    // pixel (410, 420).
    EXPECT_EQ(circle(0, 1).getCircle(), cCircle<int>(floorPixel(1000, 2000), 180));

    // New parameters clear the slaves they no longer use.
    sendSlaves({slave(0, 0, 0), slave(0, 1000, 2000)});
    // No frame came since the last record, yet anchor 1 moves from (410, 420) back to (320, 240):
    // new parameters alone make the next record place the anchors again.
    sendRecord(record(2, 5, 2000));
    EXPECT_EQ(station->getAnchorPixel(1), floorPixel(0, 0));
    EXPECT_EQ(circle(0, 2).getCircle(), cCircle<int>(floorPixel(0, 0), 180));
}

// Goes through the reasons one at a time: the parameter is off, there is no calibration, the
// anchor index is outside 0 to 9, and the parameter is off again with everything else in place.
TEST_F(UWBVisualizer, RecordsThatCannotBeDrawnAddNoTagButStillHideAndPlaceAnchors)
{
    // Off, before any calibration and with an anchor the set-up cannot have.
    sendRecord(record(0, 1, 2000));
    EXPECT_TRUE(station->getTags().isEmpty()) << "ShowDistData off";
    showDistances(true);
    sendRecord(record(0, 1, 2000));
    EXPECT_TRUE(station->getTags().isEmpty()) << "no calibration";
    // The scale stays at 0 until a record is handled with a calibration present.
    EXPECT_FLOAT_EQ(station->getPixelsPerMetre(), 0.0f);

    sendCalib();
    sendRecord(record(0, 1, 2000));
    ASSERT_EQ(station->getTags().size(), 1);
    // Drops the ten circles just sent, so that the check below sees only what the impossible
    // anchors cause.
    sent();
    sendSlaves({slave(0, 0, 0), slave(1, 1000, 2000)});
    sendImage();
    // This is the first record after the frame, so hiding and placing must come before its anchor
    // index is turned down.
    sendRecord(record(12, 1, 2000));
    // As a signed int this index would be -1, so a check of the upper bound alone on a signed
    // value would let it through. Tag 2 is new as well and must not be added.
    sendRecord(record(UINT_MAX, 2, 2000));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(station->getTags().size(), 1) << "anchor 12 adds no tag";
    EXPECT_TRUE(shownAnchors(0).isEmpty()) << "the frame's first record still hid the circles";
    EXPECT_EQ(station->getAnchorPixel(1), floorPixel(1000, 2000)) << "and placed the anchors";

    // Switching off keeps the tag already there, while the new tag 3 is not added, although its
    // anchor and the calibration are fine.
    showDistances(false);
    sendRecord(record(0, 3, 2000));
    EXPECT_EQ(station->getTags().size(), 1);
}

TEST_F(UWBVisualizer, AStartAfterTheDataEndedForgetsTagsCalibrationAndAnchors)
{
    showDistances(true);
    sendCalib();
    sendReferenceHeight(1500);
    sendSlaves({slave(0, 0, 0), slave(1, 1000, 2000)});
    sendRecord(record(0, 1, 2000));
    sent();

    // These two reasons leave tags and circles alone; of the three starts tried here, only
    // StartReasonRestartData resets.
    station->start(StartReasonRestart);
    station->start(StartReasonResume);
    EXPECT_EQ(station->getTags().size(), 1);
    EXPECT_TRUE(sent().isEmpty());

    // Created after the set-up, so the "Received" lines of the earlier sends are not in the list.
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    station->start(StartReasonRestartData);
    EXPECT_EQ(capture.textsOf(QString::fromLatin1(kInfo)), QStringList({"Reset"}));
    // A single delete by the shared name takes the place of one for each of the ten circles.
    EXPECT_EQ(sent(), QStringList({kvartest::viscomLine(cViscomSnapshot::Delete, "UWBDistVis")}));
    // No input item stands behind a start, so the delete carries the stamp of a
    // default-constructed cBufferStamp.
    EXPECT_EQ(viscom->items().last().stamp, cBufferStamp().getStamp());
    EXPECT_TRUE(station->getTags().isEmpty());
    EXPECT_FLOAT_EQ(station->getPixelsPerMetre(), 0.0f);
    // This is the image's origin, not the master's pixel (320, 240): the anchors are unplaced
    // until a record meets a calibration again.
    EXPECT_EQ(station->getAnchorPixel(1), c2DPoint<int>(0, 0));
    // The reference height is the one received value that outlives the reset; it is still 1500,
    // not the initial 1000.
    EXPECT_EQ(station->getReferenceHeight(), 1500);

    sendRecord(record(0, 1, 2000));
    EXPECT_TRUE(station->getTags().isEmpty()) << "the calibration must come again";
    sendCalib();
    // The record comes from anchor 1, which was at (1000, 2000) before the start and now falls
    // back to the master's place.
    sendRecord(record(1, 1, 2000));
    EXPECT_EQ(station->getAnchorPixel(1), floorPixel(0, 0)) << "the slaves were forgotten";
}

} // namespace
