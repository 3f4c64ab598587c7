// The zone-occupancy visualizer: the per-frame results it takes from the
// message map, the four overlays a viewer gets and their shape and
// visibility, the data manager's list, and the hand-off of a worker's
// parameters to the GUI thread.

#include "kvarscope/visualizers/ZoneOccupancyVisualizerStation.h"

#include "resultPayloads.h"
#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"
#include "viscomLines.h"

#include "viewcore/cMainWindow.h"
#include "viewcore/cPolygonViscomT.h"

#include <QAction>
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace pixtest;

namespace {

using kvartest::ViscomPtr;
using Station = ZoneOccupancyVisualizerStation;
// The trace channel on which the tests look for this station's error texts.
const char* const kError = "KVAR/ZoneOccupancyVisualizer/Error";
// The four overlays share this name, so a single delete by name removes them together.
const char* const kLayer = "ZONE_OCCUPANCY_VIS";

// Generic layout with three values an entry: never mistaken for the simple one.
cMsg occupancy(const QVector<kvartest::OccupancyFields>& i_entries)
{
    // Three values make an entry of 3 + 3 words, which is the stride of 24 bytes. Each entry
    // handed in must therefore have exactly three values.
    return kvartest::occupancyGeneric(3, 24, quint32(i_entries.size()), i_entries).msg(41);
}

// Builds a zone that is in use. The flags and the parameter are passed through as given, and the
// tests read them back as classFlags and showOccupancy.
IP_ZoneOccupancy_Zone_t zone(const char* i_name, qint32 i_flags, qint32 i_param, quint32 i_points)
{
    IP_ZoneOccupancy_Zone_t z;
    z.zoneInUse = 1;
    std::strncpy(z.zoneName, i_name, sizeof(z.zoneName) - 1);
    z.zoneFlags = i_flags;
    z.zoneParam = i_param;
    // Not limited here, so that a count above 20 reaches the station.
    z.pointCount = i_points;
    // Point k is (20 + k, 200 + k), whatever the count, so the last point of an outline shows
    // where it was cut.
    for (int k = 0; k < 20; ++k)
        z.points[k] = {uint16_t(20 + k), uint16_t(200 + k)};
    return z;
}

QAction* toggleAction()
{
    // The same action as the zone-monitoring visualizer uses; one button switches both displays.
    return cMainWindow::instance().getAction(QStringLiteral("actionToggleZM"));
}

// The station is fed with message maps directly, so no recording has to be written. Overlays come
// with a viewer, get their shape from the parameters and are shown or hidden by a call that runs
// later in the event loop; the helpers below keep to these steps.
class ZoneOccupancyVis : public ::testing::Test
{
protected:
    ZoneOccupancyVis()
    {
        registerOnce<Feeder<MsgMap>>("kvartest/msgMapFeeder");
        registerOnce<Feeder<IP_ZoneOccupancy_Params_t>>("kvartest/zoParamsFeeder");
        registerOnce<Feeder<cImg>>("kvartest/imgFeeder");
        registerOnce<Recorder<ZoneOccupancyVisDataList>>("kvartest/zoVisRecorder");
        registerOnce<Recorder<ViscomPtr>>("kvartest/viscomRecorder");
        // The button outlives the test, and some tests here leave it off.
        if (QAction* action = toggleAction())
            action->setChecked(true);
        maps = world.add<Feeder<MsgMap>>("kvartest/msgMapFeeder", "fmap");
        params = world.add<Feeder<IP_ZoneOccupancy_Params_t>>("kvartest/zoParamsFeeder", "fp");
        images = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fi");
        station = world.add<Station>("KVAR/ZoneOccupancyVisualizer", "zo");
        visData = world.add<Recorder<ZoneOccupancyVisDataList>>("kvartest/zoVisRecorder", "vis");
        viscom = world.add<Recorder<ViscomPtr>>("kvartest/viscomRecorder", "items");
        EXPECT_TRUE(world.join("fmap.o1", "zo.msgmap"));
        EXPECT_TRUE(world.join("fp.o1", "zo.zoParams"));
        EXPECT_TRUE(world.join("fi.o1", "zo.img"));
        EXPECT_TRUE(world.join("zo.visData", "vis.in"));
        EXPECT_TRUE(world.join("zo.viscom", "items.in"));
    }
    // Calls still waiting are delivered now, while the world and its stations exist; the members
    // are destroyed after this body has run.
    ~ZoneOccupancyVis() override { QCoreApplication::sendPostedEvents(); }

    void sendMap(const MsgMap& i_map)
    {
        maps->send(maps->o1, i_map, ++m_stamp);
        world.run();
    }
    // The switch the parameters ask for runs from the event loop.
    void sendParams(const IP_ZoneOccupancy_Params_t& i_params)
    {
        params->send(params->o1, i_params, ++m_stamp);
        world.run();
        // Without this the shapes would be new while the visibility was still the old one.
        QCoreApplication::sendPostedEvents();
    }
    ZoneOccupancyVisDataList sendImage(unsigned i_frame)
    {
        cImg image(cImgType::UInt8, 4, 4, 1);
        image.setFrameIndex(i_frame);
        images->send(images->o1, image, ++m_stamp);
        world.run();
        EXPECT_FALSE(visData->items().isEmpty());
        return visData->items().isEmpty() ? ZoneOccupancyVisDataList() : visData->items().last().value;
    }
    void addViewer()
    {
        // Stands for a new image viewer; the signal alone is enough, so no widget is passed. The
        // run afterwards carries the overlays to the recorder.
        emit cMainWindow::instance().imageWidgetAdded(nullptr);
        world.run();
    }
    // The polygon overlay of a slot; null when it holds none.
    const cPolygonViscomT<int>* overlay(int i_zone) const
    {
        // The copy is gone on return and the plain pointer is good only while the station keeps
        // that overlay. Call this again after addViewer(), which puts new objects into the slots.
        const Station::Overlays overlays = station->getZoneOverlays();
        return dynamic_cast<const cPolygonViscomT<int>*>(overlays[std::size_t(i_zone)].data());
    }
    QList<bool> visibility() const
    {
        QList<bool> shown;
        // A slot without an overlay counts as hidden, so the result has four entries even before a
        // viewer exists.
        for (int i = 0; i < Station::kZoneCount; ++i)
            shown.append(overlay(i) && overlay(i)->isVisible());
        return shown;
    }
    static QStringList lines(const QStringList& i_kinds)
    {
        QStringList out;
        // The word "delete" stands for a delete by name and any other word, such as "p", for a
        // polygon.
        for (const QString& kind : i_kinds)
            out.append(kvartest::viscomLine(kind == "delete" ? cViscomSnapshot::Delete : cViscomSnapshot::Polygon,
                                            kLayer));
        return out;
    }

    qint64 m_stamp = 0;
    // How far the recorded items have been compared already; the next comparison starts from there
    // and sees the newer ones.
    int m_seen = 0;
    StationWorld world;
    Feeder<MsgMap>* maps = nullptr;
    Feeder<IP_ZoneOccupancy_Params_t>* params = nullptr;
    Feeder<cImg>* images = nullptr;
    Station* station = nullptr;
    Recorder<ZoneOccupancyVisDataList>* visData = nullptr;
    Recorder<ViscomPtr>* viscom = nullptr;
};

TEST_F(ZoneOccupancyVis, HasItsPortsColoursAndTheSharedButton)
{
    EXPECT_EQ(kvartest::inNames(station), QStringList({"msgmap", "zoParams", "img"}));
    EXPECT_EQ(kvartest::outNames(station), QStringList({"viscom", "visData"}));
    ASSERT_NE(toggleAction(), nullptr);
    EXPECT_TRUE(toggleAction()->isCheckable());
    EXPECT_TRUE(toggleAction()->isChecked());
    // The checked button does not yet mean that the display is on: the station takes over the
    // state later.
    EXPECT_FALSE(station->isShown()) << "until the first switch or parameters";
    // The colours belong to the zone's slot and not to the order in which results arrive.
    EXPECT_EQ(Station::zoneColours()[0], QColor(11, 94, 177));
    EXPECT_EQ(Station::zoneColours()[1], QColor(154, 23, 5));
    EXPECT_EQ(Station::zoneColours()[2], QColor(31, 119, 63));
    EXPECT_EQ(Station::zoneColours()[3], QColor(168, 112, 0));
    for (int i = 0; i < Station::kZoneCount; ++i)
        EXPECT_EQ(overlay(i), nullptr);
}

TEST_F(ZoneOccupancyVis, BitZeroStandsAlsoForTheClassesOfBitsOneAndTwo)
{
    // Bit 0 is added when bit 1 or bit 2 is set: 2 becomes 3, 4 becomes 5, and 0x12 becomes 0x13
    // with its higher bit untouched. 8 has neither bit and stays as it is, and so does -8, whose
    // lowest three bits are clear; it also shows that a negative number keeps its bit pattern.
    const struct
    {
        qint32 flags;
        quint32 expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 8}, {0x12, 0x13}, {-8, 0xFFFFFFF8u}};
    for (const auto& row : cases)
        EXPECT_EQ(Station::classFlags(row.flags), row.expected) << "flags " << row.flags;
}

TEST_F(ZoneOccupancyVis, EachFrameTakesItsLastResultOrRepeatsTheLatestEarlierOne)
{
    MsgMap map;
    // The map goes from message id to frames to the messages of a frame. The outer size gives the
    // number of frames, here five, of which two have messages.
    map[41] = QVector<QVector<cMsg>>(5);
    // Two messages in one frame: the second one counts, so zone 1 with 20 is expected and not zone
    // 0 with 10.
    map[41][1] = {occupancy({{0, 0, 10, {1, 2, 3}}}), occupancy({{1, 0, 20, {4, 5, 6}}})};
    map[41][3] = {occupancy({{2, 0, 30, {7, 8, 9}}})};
    sendMap(map);
    const QVector<ZoneOccupancyResultsMsg_Generic>& results = station->getFrameResults();
    ASSERT_EQ(results.size(), 5);
    // Frame 0 has nothing before it and stays empty. Frame 2 repeats frame 1, and frame 4 repeats
    // frame 3.
    const struct
    {
        int frame;
        int entries;
        quint32 zoneIndex;
        quint32 occupancy;
    } cases[] = {{0, 0, 0, 0}, {1, 1, 1, 20}, {2, 1, 1, 20}, {3, 1, 2, 30}, {4, 1, 2, 30}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.frame);
        ASSERT_EQ(results[row.frame].zones.size(), row.entries);
        // An empty result has no first entry to look at.
        if (row.entries) {
            EXPECT_EQ(results[row.frame].zones[0].zoneIndex, row.zoneIndex);
            EXPECT_EQ(results[row.frame].zones[0].thirdWord, row.occupancy);
        }
    }

    // A map without the id replaces the results: nothing is listed, and
    // nothing is missing either.
    sendMap(MsgMap{{33, QVector<QVector<cMsg>>(5)}});
    EXPECT_TRUE(station->getFrameResults().isEmpty());
    // The station starts as not shown although the button is checked. Two clicks turn it off and
    // on again and so leave it shown without any parameters.
    toggleAction()->trigger();
    toggleAction()->trigger();
    // Needed for the next check to mean something, since a hidden display would also give an empty
    // list.
    ASSERT_TRUE(station->isShown());
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    EXPECT_TRUE(sendImage(3).zones.isEmpty());
    EXPECT_TRUE(capture.textsOf(QString::fromLatin1(kError)).isEmpty());
}

TEST_F(ZoneOccupancyVis, ParametersBeforeAnyViewerAreTracedPerZone)
{
    IP_ZoneOccupancy_Params_t record;
    record.zones[0] = zone("A", 0, 0, 3);
    record.zones[2] = zone("C", 0, 0, 3);
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    sendParams(record);
    const QString polygon = QStringLiteral("Could not find polygon viscom for ZO");
    const QString toggle = QStringLiteral("Could not toggle ZO visibility");
    // Two of the four zones are in use and each misses its polygon, which gives two lines. The
    // visibility is set for all four slots, used or not, which gives four.
    EXPECT_EQ(capture.textsOf(QString::fromLatin1(kError)),
              QStringList({polygon, polygon, toggle, toggle, toggle, toggle}));
    // The missing overlays do not keep the display from being switched on.
    EXPECT_TRUE(station->isShown());
    EXPECT_TRUE(viscom->items().isEmpty());
}

TEST_F(ZoneOccupancyVis, AViewerGetsFourHiddenDashedOutlinesThatTheParametersShapeAndShow)
{
    // A stamp of its own, far from the counter's values, so that it can be recognised on the
    // overlays below.
    params->send(params->o1, IP_ZoneOccupancy_Params_t(), 40);
    world.run();
    QCoreApplication::sendPostedEvents();
    // The parameters came first, yet the viewer starts with hidden overlays; it takes the next
    // parameters to give them a shape.
    addViewer();
    EXPECT_EQ(kvartest::viscomLinesSince(*viscom, m_seen), lines({"p", "p", "p", "p"}));
    const QList<cViscomSnapshot> shots = kvartest::snapshotsSince(*viscom, 0);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(shots[i].visible);
        EXPECT_TRUE(shots[i].points.isEmpty());
        EXPECT_EQ(shots[i].pen.color(), Station::zoneColours()[std::size_t(i)]);
        EXPECT_EQ(shots[i].pen.style(), Qt::DashLine);
        EXPECT_EQ(shots[i].pen.widthF(), 3.0);
        EXPECT_EQ(shots[i].pen.capStyle(), Qt::SquareCap);
        EXPECT_EQ(shots[i].pen.joinStyle(), Qt::BevelJoin);
        EXPECT_EQ(shots[i].brush.style(), Qt::NoBrush);
        // A viewer's arrival carries no stamp, so the overlays take that of the latest parameters.
        EXPECT_EQ(viscom->items()[i].stamp, 40) << "the parameters' stamp";
    }

    QAction* repeat = cMainWindow::instance().getAction(QStringLiteral("actionRepeat"));
    ASSERT_NE(repeat, nullptr);
    // Set up after the first parameters, so that the replay counted below belongs to the next
    // ones.
    QSignalSpy repeats(repeat, &QAction::triggered);
    IP_ZoneOccupancy_Params_t record;
    record.zones[1] = zone("B", 0, 0, 4);
    record.zones[3] = zone("D", 0, 0, 25); // clipped to the record's 20 points
    sendParams(record);
    EXPECT_EQ(viscom->items().size(), 4) << "shaped in place, nothing sent";
    // The zones in use are shown, the two others stay hidden.
    EXPECT_EQ(visibility(), QList<bool>({false, true, false, true}));
    ASSERT_NE(overlay(1), nullptr);
    EXPECT_EQ(overlay(1)->getPolygon().size(), 4);
    EXPECT_EQ(overlay(3)->getPolygon().size(), 20);
    // The twentieth point, k = 19, is (20 + 19, 200 + 19); the five beyond it are dropped.
    EXPECT_EQ(overlay(3)->getPolygon().last(), c2DPoint<int>(39, 219));
    // One replay for the whole record and not one for each zone.
    EXPECT_EQ(repeats.count(), 1);

    // Zone 3 out of use keeps its shape and is hidden.
    record.zones[3].zoneInUse = 0;
    sendParams(record);
    EXPECT_EQ(visibility(), QList<bool>({false, true, false, false}));
    // The visibility alone follows the in-use mark, so the old outline is still there behind the
    // hidden overlay.
    EXPECT_EQ(overlay(3)->getPolygon().size(), 20);

    // The switch hides all four.
    toggleAction()->trigger();
    EXPECT_EQ(visibility(), QList<bool>({false, false, false, false}));

    // A second viewer: the old ones are deleted by name, four new hidden ones come.
    const Station::Overlays before = station->getZoneOverlays();
    addViewer();
    // The delete stands before the new polygons because they bear the same name and would
    // otherwise be removed with the old ones.
    EXPECT_EQ(kvartest::viscomLinesSince(*viscom, m_seen), lines({"delete", "p", "p", "p", "p"}));
    EXPECT_NE(station->getZoneOverlays()[0].data(), before[0].data());
    // Zone 1 is still in use, but the display is off, so its new overlay is hidden too.
    EXPECT_EQ(visibility(), QList<bool>({false, false, false, false}));
}

TEST_F(ZoneOccupancyVis, TheListNamesEachResultEntryWithItsZonesParameters)
{
    IP_ZoneOccupancy_Params_t record;
    record.zones[0] = zone("Till", 2, 1, 3);
    record.zones[2] = zone("Queue", 4, 0, 3);
    sendParams(record);
    MsgMap map;
    map[41] = QVector<QVector<cMsg>>(2);
    // The entries are out of order, and the middle one names zone 4 while the slots run from 0 to
    // 3. The second word, 9, does not turn up in the list; the third becomes the occupancy.
    map[41][0] = {occupancy({{2, 9, 55, {1, 2, 3}}, {4, 9, 66, {4, 5, 6}}, {0, 9, 77, {7, 8, 9}}})};
    sendMap(map);

    // Frame 1 has no message and shows the result of frame 0.
    const ZoneOccupancyVisDataList first = sendImage(1);
    EXPECT_TRUE(first.changed);
    ASSERT_EQ(first.zones.size(), 2) << "zone index 4 is not listed";
    // The list keeps the order of the message, so zone 2 comes before zone 0.
    const OccupancyZoneVisData& queue = first.zones[0];
    EXPECT_EQ(queue.zoneIndex, 2);
    EXPECT_EQ(queue.name, QStringLiteral("Queue"));
    EXPECT_EQ(queue.colour, QColor(0x1F, 0x77, 0x3F)) << "its own colour, wherever it stands";
    // The flags pass through classFlags(): 4 becomes 5 here, and Till's 2 becomes 3.
    EXPECT_EQ(queue.classFlags, 5u);
    EXPECT_EQ(queue.showOccupancy, 0);
    EXPECT_EQ(queue.occupancy, 55);
    EXPECT_EQ(queue.values, (QVector<qint32>{1, 2, 3}));
    const OccupancyZoneVisData& till = first.zones[1];
    EXPECT_EQ(till.zoneIndex, 0);
    EXPECT_EQ(till.colour, QColor(0x0B, 0x5E, 0xB1));
    EXPECT_EQ(till.classFlags, 3u);
    EXPECT_EQ(till.showOccupancy, 1);
    EXPECT_EQ(till.occupancy, 77);
    // The list carries the stamp of the image it was made for.
    EXPECT_EQ(visData->items().last().stamp, m_stamp);

    EXPECT_FALSE(sendImage(0).changed);

    // Parameters after the map name the entries anew, in frames with a
    // result of their own and in those that repeat one.
    record.zones[2] = zone("Exit", 1, 1, 3);
    // The map is not sent again, so the results already held must be joined with the new
    // parameters.
    sendParams(record);
    // Frame 1 repeats a result and frame 0 has its own, so both ways of filling a frame are
    // covered.
    for (unsigned frame : {1u, 0u}) {
        SCOPED_TRACE(frame);
        const ZoneOccupancyVisDataList renamed = sendImage(frame);
        ASSERT_EQ(renamed.zones.size(), 2);
        EXPECT_EQ(renamed.zones[0].name, QStringLiteral("Exit"));
        EXPECT_EQ(renamed.zones[0].classFlags, 1u);
        EXPECT_EQ(renamed.zones[0].showOccupancy, 1);
        // The name, the flags and the occupancy setting are new; the measured values are those of
        // the map.
        EXPECT_EQ(renamed.zones[0].values, (QVector<qint32>{1, 2, 3}));
        EXPECT_EQ(renamed.zones[1].name, QStringLiteral("Till"));
    }

    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    // The map has two frames, so 5 is past the end: the error names both numbers and the list is
    // empty, with nothing kept from the image before.
    const ZoneOccupancyVisDataList beyond = sendImage(5);
    EXPECT_TRUE(beyond.zones.isEmpty());
    EXPECT_EQ(capture.textsOf(QString::fromLatin1(kError)),
              QStringList({"Could not find zone occupancy results for this frame (5 >= 2)"}));

    // Display off: the next lists are empty, the first marked changed.
    toggleAction()->trigger();
    const ZoneOccupancyVisDataList off = sendImage(0);
    // Turning the display off is itself the change; the image after it reports none.
    EXPECT_TRUE(off.changed);
    EXPECT_TRUE(off.zones.isEmpty());
    EXPECT_FALSE(sendImage(0).changed);
}

TEST_F(ZoneOccupancyVis, AWorkersParametersReachTheOverlaysAndTheSwitchRunsOnTheGuiThread)
{
    // The overlays must exist first, or the parameters would find no polygon to shape.
    addViewer();
    QAction* repeat = cMainWindow::instance().getAction(QStringLiteral("actionRepeat"));
    ASSERT_NE(repeat, nullptr);
    QSignalSpy repeats(repeat, &QAction::triggered);
    IP_ZoneOccupancy_Params_t record;
    record.zones[1] = zone("B", 0, 0, 5);
    params->send(params->o1, record, ++m_stamp);
    // The message was queued on the test's own thread, but the station handles it in the worker.
    std::thread worker([this] { world.run(); });
    // Joined before anything is read, so the checks below do not run alongside the station.
    worker.join();
    ASSERT_NE(overlay(1), nullptr);
    EXPECT_EQ(overlay(1)->getPolygon().size(), 5) << "the shape is set by the worker";
    EXPECT_EQ(visibility(), QList<bool>({false, false, false, false})) << "the switch waits for the GUI thread";
    // The replay is part of the waiting switch and must not be triggered from the worker.
    EXPECT_EQ(repeats.count(), 0);
    // Delivers the waiting call on this thread, which stands for the GUI thread; the visibility
    // and the single replay follow from it together.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(visibility(), QList<bool>({false, true, false, false}));
    EXPECT_EQ(repeats.count(), 1);
}

} // namespace
