// The floor-area visualizer: the area from its parameters, the buttons
// through loads and sensor modes, what a frame draws, the floor map's
// colour scale and the floor maps it refuses.

#include "kvarscope/visualizers/FloorAreaVisualizerStation.h"
#include "kvarscope/visualizers/floorMapRows.h"

#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"
#include "viscomLines.h"

#include "viewcore/cMainWindow.h"

#include "basecore/cDataValObj.h"

#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace pixtest;

namespace {

using kvartest::ViscomPtr;
using Station = FloorAreaVisualizerStation;
// The trace channel whose texts the tests compare; capture.textsOf filters by this name, so errors
// on other channels do not disturb the comparisons.
const char* const kError = "KVAR/FloorAreaVisualizer/Error";

// The buttons belong to the main window's single instance, so they outlive a test. The result can
// be null, which the fixture and some tests check before using it.
QAction* action(const char* i_name)
{
    return cMainWindow::instance().getAction(QString::fromLatin1(i_name));
}

// Builds the two nested maps the station reads: the outer one has the single key
// IP_ElevMapAoi_Params, the inner one holds Count and PointList. With i_withList false the
// PointList key is absent altogether, which is a different input from an empty list.
QVariantMap areaParams(const QVariant& i_count, const QVariantMap& i_points, bool i_withList = true)
{
    QVariantMap params{{"Count", i_count}};
    if (i_withList)
        params.insert("PointList", i_points);
    return QVariantMap{{"IP_ElevMapAoi_Params", params}};
}

// The keys count from 1, not 0, and both coordinates follow from the number: Point1 is (10, 101),
// Point3 is (30, 103), Point20 is (200, 120). A test can therefore tell from the last point's
// values which entry was read.
QVariantMap pointList(int i_count)
{
    QVariantMap list;
    for (int i = 1; i <= i_count; ++i)
        list.insert(QStringLiteral("Point%1").arg(i), QVariantMap{{"X", 10 * i}, {"Y", 100 + i}});
    return list;
}

// A null key gives an empty map and leaves i_value out of it.
cMapObj modeMap(const char* i_key, cObj* i_value)
{
    cMapObj map;
    if (i_key)
        map[QString::fromLatin1(i_key)] = i_value;
    return map;
}

// Wires one feeder to each of the station's six inputs and a recorder to its output, all inside
// one StationWorld. A test sends values through the helpers, which run the world so that the
// effects can be checked on return. gtest builds a new fixture for each test, so stamps, inputs
// and recorded items start afresh, but the main window's buttons do not.
class FloorAreaVis : public ::testing::Test
{
protected:
    FloorAreaVis()
    {
        // This constructor runs once per test in the same process, so the type names are
        // registered again and again; the registration has to put up with repeats.
        registerOnce<Feeder<QMap<QString, QVariant>>>("kvartest/variantMapFeeder");
        registerOnce<Feeder<StereoCalibration_flt>>("kvartest/stereoCalibFeeder");
        registerOnce<Feeder<cImg>>("kvartest/imgFeeder");
        registerOnce<Feeder<cMapObj>>("kvartest/mapFeeder");
        registerOnce<Recorder<ViscomPtr>>("kvartest/viscomRecorder");
        // Resets what an earlier test left on the shared buttons, before the station is created.
        // Enabled and visible are set to true on purpose: when a test then finds the area button
        // disabled or the map button hidden, the station did it. The null check covers an action
        // the window does not know yet.
        for (const char* name : {"actionToggleFA", "actionToggleFloorMap"})
            if (QAction* a = action(name)) {
                a->setChecked(false);
                a->setEnabled(true);
                a->setVisible(true);
            }
        area = world.add<Feeder<QMap<QString, QVariant>>>("kvartest/variantMapFeeder", "fa");
        calib = world.add<Feeder<StereoCalibration_flt>>("kvartest/stereoCalibFeeder", "fc");
        floorMap = world.add<Feeder<cImg>>("kvartest/imgFeeder", "ffm");
        images = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fi");
        version = world.add<Feeder<cMapObj>>("kvartest/mapFeeder", "fv");
        msf = world.add<Feeder<cMapObj>>("kvartest/mapFeeder", "fm");
        station = world.add<Station>("KVAR/FloorAreaVisualizer", "fav");
        viscom = world.add<Recorder<ViscomPtr>>("kvartest/viscomRecorder", "out");
        // The joins go by the short names given to world.add above, so both ends must have been
        // added before.
        EXPECT_TRUE(world.join("fa.o1", "fav.elevMapAoi"));
        EXPECT_TRUE(world.join("fc.o1", "fav.calib"));
        EXPECT_TRUE(world.join("ffm.o1", "fav.floorMap"));
        EXPECT_TRUE(world.join("fi.o1", "fav.img"));
        EXPECT_TRUE(world.join("fv.o1", "fav.version"));
        EXPECT_TRUE(world.join("fm.o1", "fav.msfModeInfo"));
        EXPECT_TRUE(world.join("fav.viscom", "out.in"));
    }

    // Takes a fresh stamp, sends the parameters alone and runs the world, so the station has
    // handled them when the call returns.
    void sendArea(const QVariantMap& i_params)
    {
        area->send(area->o1, i_params, ++m_stamp);
        world.run();
    }
    // The calibration and the floor map go out under one stamp, as a pair. The calibration is the
    // default record: looking straight down from 3000 mm.
    void sendFloorMap(const cImg& i_map)
    {
        ++m_stamp;
        calib->send(calib->o1, StereoCalibration_flt(), m_stamp);
        floorMap->send(floorMap->o1, i_map, m_stamp);
        world.run();
    }
    // The version map and the fusion flag share one stamp as well. Both are sent on every call, so
    // a case cannot inherit either value from the case before.
    void sendMode(const cMapObj& i_version, bool i_msf)
    {
        ++m_stamp;
        version->send(version->o1, i_version, m_stamp);
        msf->send(msf->o1, modeMap("MSFMode_Active", new cDataValObj<bool>(i_msf, 0)), m_stamp);
        world.run();
    }
    // Sends one frame and returns only the viscom lines recorded since the previous call, m_seen
    // marking how far the recorder has been read. An empty list therefore means that this frame
    // drew nothing, not that the recorder is empty.
    QStringList sendImage()
    {
        images->send(images->o1, cImg(cImgType::UInt8, 8, 8, 1), ++m_stamp);
        world.run();
        return kvartest::viscomLinesSince(*viscom, m_seen);
    }
    // QAction::setChecked emits toggled but not triggered, so the slot is called by hand. The
    // state is set first, the order a real click gives. Calling it with the state already set
    // still runs the slot, which the tests use to ask for another redraw.
    void toggleArea(bool i_on)
    {
        action("actionToggleFA")->setChecked(i_on);
        station->toggleFA();
    }
    static QString line(cViscomSnapshot::EKind i_kind) { return kvartest::viscomLine(i_kind, "FloorAreaVis"); }

    // Shared by all inputs and raised before each send, so stamps rise strictly across the whole
    // test; only the values sent together in one helper have the same one.
    qint64 m_stamp = 0;
    int m_seen = 0;
    StationWorld world;
    Feeder<QMap<QString, QVariant>>* area = nullptr;
    Feeder<StereoCalibration_flt>* calib = nullptr;
    Feeder<cImg>* floorMap = nullptr;
    Feeder<cImg>* images = nullptr;
    Feeder<cMapObj>* version = nullptr;
    Feeder<cMapObj>* msf = nullptr;
    Station* station = nullptr;
    Recorder<ViscomPtr>* viscom = nullptr;
};

TEST_F(FloorAreaVis, HasItsPortsParametersAndButtons)
{
    EXPECT_EQ(kvartest::inNames(station),
              QStringList({"elevMapAoi", "calib", "floorMap", "img", "version", "msfModeInfo"}));
    EXPECT_EQ(kvartest::outNames(station), QStringList({"viscom"}));
    // Both start at 0, so the expected defaults can only come from the station's parameters. 1900
    // and 3000 are also the heights between which the colour table changes its hue.
    unsigned int minDepth = 0, maxDepth = 0;
    EXPECT_TRUE(station->getParams().getValue<unsigned int>(minDepth, QStringLiteral("FloorMapMinDepth")));
    EXPECT_TRUE(station->getParams().getValue<unsigned int>(maxDepth, QStringLiteral("FloorMapMaxDepth")));
    EXPECT_EQ(minDepth, 1900u);
    EXPECT_EQ(maxDepth, 3000u);
    QAction* areaAction = action("actionToggleFA");
    QAction* mapAction = action("actionToggleFloorMap");
    ASSERT_NE(areaAction, nullptr);
    ASSERT_NE(mapAction, nullptr);
    EXPECT_TRUE(areaAction->isCheckable());
    EXPECT_FALSE(areaAction->isChecked());
    // The fixture enabled this button and made the map button visible before creating the station,
    // so these states are the station's own doing.
    EXPECT_FALSE(areaAction->isEnabled());
    EXPECT_TRUE(mapAction->isCheckable());
    EXPECT_FALSE(mapAction->isChecked());
    EXPECT_FALSE(mapAction->isVisible());
}

// The cases run on one station without a restart between them, so each also shows that new
// parameters replace the old ones. After "three points", the second case has a count of 2 but no
// list, and its last point must read (0, 0) rather than the earlier (20, 102).
TEST_F(FloorAreaVis, TheAreaParametersGiveUpToTwentyPoints)
{
    const struct
    {
        const char* what;
        QVariantMap params;
        quint32 count;
        quint16 lastX, lastY;
    } cases[] = {
        {"three points", areaParams(3, pointList(3)), 3, 30, 103},
        {"no point list", areaParams(2, {}, false), 2, 0, 0},
        {"a count of 25", areaParams(25, pointList(25)), 20, 200, 120},
        {"a count of 0", areaParams(0, pointList(3)), 0, 0, 0},
        {"no parameters at all", QVariantMap(), 0, 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        sendArea(row.params);
        // Even an empty map counts as received parameters; it gives a count of 0.
        EXPECT_TRUE(station->isParamsReceived());
        ASSERT_EQ(station->getPointCount(), row.count);
        // The count is unsigned: with 0, count - 1 would wrap round and index far outside the
        // points.
        if (row.count) {
            EXPECT_EQ(station->getPoints()[row.count - 1].x, row.lastX);
            EXPECT_EQ(station->getPoints()[row.count - 1].y, row.lastY);
        }
    }
    EXPECT_TRUE(action("actionToggleFA")->isEnabled());
}

// Follows the redraw request through a station's life. The first frame, a toggle and a data
// restart each ask for one redraw; the next frame carries it out and uses it up, so the frame
// after that sends nothing.
TEST_F(FloorAreaVis, AFrameDrawsOnlyAfterAStartOrAToggle)
{
    EXPECT_EQ(sendImage(), QStringList({line(cViscomSnapshot::Delete)})) << "the first frame";
    EXPECT_TRUE(sendImage().isEmpty());

    // The parameters alone do not draw; the toggle below asks for the redraw. It also triggers
    // actionRepeat, which the spy counts.
    sendArea(areaParams(3, pointList(3)));
    QAction* repeat = action("actionRepeat");
    ASSERT_NE(repeat, nullptr);
    QSignalSpy repeats(repeat, &QAction::triggered);
    toggleArea(true);
    EXPECT_EQ(repeats.count(), 1) << "a paused project replays its frame";
    // Remembers the recorder's size so that the snapshots below start with this frame: shots[0] is
    // the Delete, shots[1] the outline and shots[2] the circle of the first point.
    const int before = viscom->items().size();
    EXPECT_EQ(sendImage(), QStringList({line(cViscomSnapshot::Delete), line(cViscomSnapshot::Polygon),
                                        line(cViscomSnapshot::Circle), line(cViscomSnapshot::Circle),
                                        line(cViscomSnapshot::Circle)}));
    const QList<cViscomSnapshot> shots = kvartest::snapshotsSince(*viscom, before);
    EXPECT_EQ(shots[1].pen.color(), QColor(255, 175, 0));
    EXPECT_EQ(shots[1].pen.widthF(), 3.0);
    EXPECT_EQ(shots[1].brush.style(), Qt::NoBrush);
    EXPECT_EQ(shots[1].points.size(), 3);
    // The rectangle is the circle's bounding box: 10 - 8 = 2, 101 - 8 = 93, and twice the radius
    // gives 16 for both sides.
    EXPECT_EQ(shots[2].rect, QRectF(2, 93, 16, 16)) << "radius 8 around (10, 101)";
    EXPECT_EQ(shots[2].pen.color(), QColor(Qt::black));
    EXPECT_EQ(shots[2].pen.widthF(), 2.0);
    EXPECT_EQ(shots[2].brush.color(), QColor(255, 175, 0));
    EXPECT_TRUE(sendImage().isEmpty());

    // A count of 0: an empty outline and no vertices.
    sendArea(areaParams(0, {}));
    // The button is already checked, so only the slot call asks for the redraw here.
    toggleArea(true);
    EXPECT_EQ(sendImage(), QStringList({line(cViscomSnapshot::Delete), line(cViscomSnapshot::Polygon)}));
    EXPECT_TRUE(kvartest::snapshotsSince(*viscom, viscom->items().size() - 1)[0].points.isEmpty());

    // Reason 8 keeps everything; reason 4 forgets the inputs and redraws.
    QSignalSpy enables(station, &Station::sigEnableButton);
    station->start(StartReasonRestart);
    EXPECT_TRUE(station->isParamsReceived());
    EXPECT_EQ(enables.count(), 0);
    EXPECT_TRUE(sendImage().isEmpty());
    // The restart with new data sends a single sigEnableButton with false, since the area has no
    // parameters left to draw from.
    station->start(StartReasonRestartData);
    EXPECT_FALSE(station->isParamsReceived());
    ASSERT_EQ(enables.count(), 1);
    EXPECT_FALSE(enables.at(0).at(0).toBool());
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    // The old drawing is still deleted when the parameters are gone; the outline is left out and
    // the error says why.
    EXPECT_EQ(sendImage(), QStringList({line(cViscomSnapshot::Delete)}));
    EXPECT_EQ(capture.textsOf(QString::fromLatin1(kError)),
              QStringList({"Could not draw Floor AOI because parameter is missing!"}));
}

// Walks through the choice between the two sources of the area. RS mode and firmware 1 use the
// parameters, firmware 2 outside RS mode uses the floor map's outline. The area button is enabled
// when the chosen source has arrived, and in RS mode fusion disables it all the same. The map
// button shows only with the outline as source and a floor map received.
TEST_F(FloorAreaVis, TheSensorModeChoosesTheAreaAndTheButtons)
{
    const struct
    {
        const char* what;
        const char* key;
        bool value;
        quint16 fw;
        bool msf, params, floorMap;
        bool outline, buttonEnabled, floorMapVisible;
    } cases[] = {
        {"RS mode", "isRSMode", true, 2, false, true, true, false, true, false},
        {"RS mode in fusion", "isRSMode", true, 2, true, true, true, false, false, false},
        {"firmware 1", "FW_Major", false, 1, false, true, true, false, true, false},
        {"firmware 1 without parameters", "FW_Major", false, 1, false, false, true, false, false, false},
        {"firmware 2 with a floor map", "FW_Major", false, 2, true, false, true, true, true, true},
        {"firmware 2 without a floor map", "FW_Major", false, 2, false, true, false, true, false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // The data restart forgets parameters and floor map, so a row has just the inputs it sends
        // itself.
        station->start(StartReasonRestartData);
        if (row.params)
            sendArea(areaParams(1, pointList(1)));
        if (row.floorMap)
            sendFloorMap(cImg(cImgType::UInt16, 4, 4, 1));
        cMapObj versionMap;
        versionMap[QStringLiteral("isRSMode")] = new cDataValObj<bool>(row.value, 0);
        versionMap[QStringLiteral("FW_Major")] = new cDataValObj<unsigned int>(row.fw, 0);
        // The mode is sent last, so the buttons are judged with the row's other inputs already in
        // place.
        sendMode(versionMap, row.msf);
        EXPECT_EQ(station->isAreaFromOutline(), row.outline);
        EXPECT_EQ(action("actionToggleFA")->isEnabled(), row.buttonEnabled);
        EXPECT_EQ(action("actionToggleFloorMap")->isVisible(), row.floorMapVisible);
    }

    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    // An empty version map gives one error per key, in the order in which the keys are read. The
    // last row left the station on the outline, so the final check shows that a key not found
    // falls back to firmware 0 and the parameters instead of keeping the old mode.
    sendMode(cMapObj(), false);
    const QStringList lines = capture.textsOf(QString::fromLatin1(kError));
    ASSERT_EQ(lines.size(), 2);
    // Only the start is compared, as the message goes on with text about the map.
    EXPECT_TRUE(lines[0].startsWith("Could not receive key 'isRSMode' from map ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Could not receive key 'FW_Major' from map ")) << lines[1].toStdString();
    EXPECT_FALSE(station->isAreaFromOutline()) << "firmware 0";
}

// The format must match exactly: 32 bits are refused just like 8, and a second channel is refused
// even at 16 bits.
TEST_F(FloorAreaVis, OnlyOneChannelSixteenBitFloorMapsAreTaken)
{
    const struct
    {
        const char* what;
        cImg map;
        bool taken;
    } cases[] = {
        {"8 bits", cImg(cImgType::UInt8, 4, 4, 1), false},
        {"two channels", cImg(cImgType::UInt16, 4, 4, 2), false},
        {"32 bits", cImg(cImgType::UInt32, 4, 4, 1), false},
        {"16 bits", cImg(cImgType::UInt16, 4, 4, 1), true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        station->start(StartReasonRestartData);
        // Created after the restart because start() itself emits sigEnableButton; made earlier,
        // the spy would count that signal as well.
        QSignalSpy enables(station, &Station::sigEnableButton);
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        sendFloorMap(row.map);
        EXPECT_EQ(station->isFloorMapReceived(), row.taken);
        EXPECT_EQ(enables.count(), row.taken ? 1 : 0);
        EXPECT_EQ(capture.textsOf(QString::fromLatin1(kError)),
                  row.taken ? QStringList() : QStringList({"Floor map must be a 16-bit image with one channel"}));
    }
}

// Checks chosen entries of the table first, then that colourFloorMap writes them as bytes in the
// order red, green, blue, alpha.
TEST_F(FloorAreaVis, TheColourScaleRunsFromMagentaOverBlueAndFadesAboveThreeMetres)
{
    const Station::ColourTable& table = Station::colourTable();
    const auto colour = [&](int i_entry) {
        const std::array<quint8, 3>& rgb = table[std::size_t(i_entry)];
        return QColor(rgb[0], rgb[1], rgb[2]);
    };
    EXPECT_EQ(colour(0), QColor(0, 0, 0));
    const struct
    {
        int entry;
        double hue;
        double value;
    } cases[] = {
        {1, 0.8055556, 1.0}, {1900, 0.8055556, 1.0}, {2450, 0.2152778, 0.9}, {3000, 0.625, 0.6}, {3500, 0.625, 0.3273},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.entry);
        EXPECT_NEAR(colour(row.entry).hsvHueF(), row.hue, 0.003);
        EXPECT_NEAR(colour(row.entry).valueF(), row.value, 0.004);
    }

    // colourFloorMap gets a bare pointer with no size, so the buffer has to hold a height for
    // every one of the 640 x 480 pixels, row after row.
    std::vector<quint16> heights(640 * 480, 0);
    cImg rgba(cImgType::RGB32, 640, 480, 1);
    Station::colourFloorMap(heights.data(), rgba);
    bool clear = true;
    for (unsigned y = 0; y < 480 && clear; ++y)
        for (unsigned x = 0; x < 640 && clear; ++x)
            clear = *rgba.getConstPixel<quint32>(x, y) == 0;
    EXPECT_TRUE(clear) << "an all-zero map is fully transparent";

    heights[1] = 3000;
    heights[2] = 60000; // beyond the table: its last entry
    Station::colourFloorMap(heights.data(), rgba);
    const auto* bytes = reinterpret_cast<const quint8*>(rgba.getConstPixel<quint32>(0, 0));
    const auto pixel = [&](int i_entry) {
        const std::array<quint8, 3>& rgb = table[std::size_t(i_entry)];
        // Alpha is the same 180 for every height but 0; a height of 0 gives four zero bytes
        // instead.
        const char expected[] = {char(rgb[0]), char(rgb[1]), char(rgb[2]), char(180)};
        return QByteArray(expected, 4);
    };
    // The 12 bytes are the first three pixels of row 0: height 0, height 3000, and 60000, which is
    // clamped to entry 4094.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes), 12), QByteArray(4, '\0') + pixel(3000) + pixel(4094));
    // Pins the colour itself, not just its agreement with the table: blue is 0.6 x 255 = 153 =
    // 0x99, and alpha 180 is 0xb4.
    EXPECT_EQ(pixel(3000), QByteArray::fromHex("002699b4"));
}

TEST_F(FloorAreaVis, TheColourPassGivesEveryHeightItsTableEntryByteForByte)
{
    // Heights over the whole 16-bit range, with zeros and the table's edges
    // among them.
    std::mt19937 random(73);
    std::uniform_int_distribution<int> any(0, 65535);
    std::vector<quint16> heights(640 * 480);
    for (quint16& height : heights)
        height = quint16(any(random) % 5 == 0 ? 0 : any(random) % 2 ? any(random) % 4200 : any(random));
    const quint16 edges[] = {0, 1, 4093, 4094, 4095, 4096, 65535};
    // Index 641 is row 1, column 1, so the edge values stand inside a row and not at its start.
    std::copy(std::begin(edges), std::end(edges), heights.begin() + 641);
    cImg rgba(cImgType::RGB32, 640, 480, 1);
    Station::colourFloorMap(heights.data(), rgba);

    const Station::ColourTable& table = Station::colourTable();
    int wrong = 0;
    for (unsigned y = 0; y < 480; ++y) {
        // The line is fetched anew for every y, so the check does not assume that the image's rows
        // follow each other without padding.
        const auto* row = reinterpret_cast<const quint8*>(rgba.getConstLine<quint32>(y));
        for (unsigned x = 0; x < 640; ++x) {
            const quint16 v = heights[y * 640 + x];
            const std::array<quint8, 3>& rgb = table[std::min<std::size_t>(v, 4094)];
            const quint8 expected[4] = {v ? rgb[0] : quint8(0), v ? rgb[1] : quint8(0), v ? rgb[2] : quint8(0),
                                        v ? quint8(180) : quint8(0)};
            // The counter goes up before it is compared, so every wrong pixel is counted while
            // only the first five are reported.
            if (std::memcmp(row + 4 * x, expected, 4) != 0 && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") of height " << v;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Calls the row functions directly, since colourFloorMap does not show which of them ran. All must
// agree with the table for widths that do and do not fill whole vectors.
TEST(FloorMapRows, EachRowFormGivesEveryHeightItsPixelAndWritesNothingBeyondTheRow)
{
    struct Form
    {
        const char* name;
        void (*row)(const quint16*, quint32*, int);
        // A form whose instructions the processor lacks must not be called; it would stop the test
        // with an illegal instruction. Taking its address in the list below does no harm.
        bool available;
    };
    const Form forms[] = {{"one pixel at a time", floorMapRows::colourRow, true},
                          {"eight per store", floorMapRows::colourRowAvx2, floorMapRows::hasAvx2()},
                          {"masked broadcasts", floorMapRows::colourRowAvx512, floorMapRows::hasAvx512()}};
    const Station::ColourTable& table = Station::colourTable();
    const auto expected = [&](quint16 i_height) {
        const std::array<quint8, 3>& rgb = table[std::min<std::size_t>(i_height, 4094)];
        const quint8 bytes[4] = {rgb[0], rgb[1], rgb[2], 180};
        quint32 pixel = 0;
        // Copying the bytes keeps their order in memory, so the expected pixel does not depend on
        // the machine's byte order.
        if (i_height)
            std::memcpy(&pixel, bytes, 4);
        return pixel;
    };
    std::mt19937 random(66);
    std::uniform_int_distribution<int> any(0, 65535);
    std::vector<quint16> heights(1000);
    for (quint16& height : heights)
        height = quint16(any(random) % 3 == 0 ? any(random) : any(random) % 4200);
    const quint16 edges[] = {0, 1, 1900, 1901, 2999, 3000, 4093, 4094, 4095, 65535};
    // The edges come first so that short rows meet them too: width 8 reaches 4094, width 9 reaches
    // 4095, and from width 15 on all ten are covered.
    std::copy(std::begin(edges), std::end(edges), heights.begin());
    const quint32 guard = 0xDEADBEEF;
    for (const Form& form : forms) {
        if (!form.available)
            continue;
        // The widths lie on and next to multiples of 8, 16 and 32, where a leftover of no, one or
        // nearly a full vector is handled: 41 is five eights and one. 640 is a whole image row.
        for (const int width : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 41, 640, 1000}) {
            SCOPED_TRACE(std::string(form.name) + ", width " + std::to_string(width));
            // Eight guard pixels follow the row, so a last store of eight that is not cut to the
            // width is noticed.
            std::vector<quint32> row(std::size_t(width) + 8, guard);
            form.row(heights.data(), row.data(), width);
            int wrong = 0;
            for (int x = 0; x < width; ++x)
                if (row[std::size_t(x)] != expected(heights[std::size_t(x)]) && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << " of height " << heights[std::size_t(x)];
            EXPECT_EQ(wrong, 0);
            EXPECT_TRUE(std::all_of(row.begin() + width, row.end(), [&](quint32 p) { return p == guard; }));
        }
    }
}

// The path for firmware 2 from end to end: floor map, mode, both buttons, then one frame that must
// carry the outline and the coloured map together.
TEST_F(FloorAreaVis, WorkingOnTheFloorMapDrawsItsOutlineWithinTheFrameAndTheColouredMap)
{
    cImg map(cImgType::UInt16, 8, 8, 1);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x)
            *map.getPixel<quint16>(x, y) = (x >= 2 && x < 6 && y >= 2 && y < 6) ? 2000 : 0;
    sendFloorMap(map);
    cMapObj versionMap;
    versionMap[QStringLiteral("isRSMode")] = new cDataValObj<bool>(false, 0);
    versionMap[QStringLiteral("FW_Major")] = new cDataValObj<unsigned int>(2, 0);
    sendMode(versionMap, false);
    ASSERT_TRUE(station->isAreaFromOutline());
    ASSERT_TRUE(action("actionToggleFloorMap")->isVisible());
    // Uses up the redraw of the first frame, so that the lines below come from the two toggles
    // alone.
    sendImage();

    toggleArea(true);
    action("actionToggleFloorMap")->setChecked(true);
    station->toggleFloorMap();
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    const int before = viscom->items().size();
    const QStringList lines = sendImage();
    const QStringList errors = capture.textsOf(QString::fromLatin1(kError));
    // Asserted before lines and shots are indexed; the trace errors are printed because they can
    // say why the outline was not drawn.
    ASSERT_GE(lines.size(), 2) << errors.join('\n').toStdString();
    EXPECT_EQ(lines[0], line(cViscomSnapshot::Delete));
    EXPECT_EQ(lines[1], line(cViscomSnapshot::Polygon));
    const QList<cViscomSnapshot> shots = kvartest::snapshotsSince(*viscom, before);
    EXPECT_EQ(shots[1].z, 2.0);
    // The points are in pixels of the 640 x 480 frame, so the last valid column is 639 and the
    // last row 479.
    for (const QPointF& p : shots[1].points)
        EXPECT_TRUE(p.x() >= 0 && p.x() <= 639 && p.y() >= 0 && p.y() <= 479) << p.x() << ", " << p.y();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Exactly three lines: unlike the area from the parameters, the outline brings no circles at
    // its vertices.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2], line(cViscomSnapshot::Image));
    // The coloured map has the size of the frame, although the floor map sent has 8 x 8 cells.
    EXPECT_EQ(shots[2].image.size(), QSize(640, 480));
    EXPECT_EQ(shots[2].rect.topLeft(), QPointF(0, 0));
}

} // namespace
