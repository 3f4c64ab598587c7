// The zone-monitoring visualizer: the per-frame value tables it reads from
// a played recording, the zones it outlines and lists, and the display
// switch.

#include "kvarscope/visualizers/ZoneMonitoringVisualizerStation.h"

#include "badFileLists.h"
#include "fileBytes.h"
#include "recordingFixture.h"
#include "resultPayloads.h"
#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"
#include "viscomLines.h"

#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace pixtest;

namespace {

using kvartest::ViscomPtr;
using Station = ZoneMonitoringVisualizerStation;
// The trace channel on which the tests look for the station's error texts.
const char* const kError = "KVAR/ZoneMonitoringVisualizer/Error";

// Nine consecutive numbers: nine(31) is 31 to 39. Starts that lie at least ten apart give lists
// without a common value, so a mix-up of lists or zones is seen.
QVector<qint32> nine(qint32 i_first)
{
    QVector<qint32> values(9);
    for (int i = 0; i < 9; ++i)
        values[i] = i_first + i;
    return values;
}
// What the tables hold for a zone that no message has reported yet: nine zeros, not an empty list.
const QVector<qint32> kZeros(9, 0);

// One zone of a message. The second and third lists are given together or both left empty, and the
// entries of one message should agree in this, because the record size is worked out from the
// message's length and count.
struct ZoneEntry
{
    qint32 zoneId;
    QVector<qint32> a;
    QVector<qint32> b; // empty: the short layout, first values only
    QVector<qint32> c;
};

// An id-33 message: full records (nine values each list) when the entries
// carry second lists, else short ones (three first values).
cMsg zoneMessage(const QVector<ZoneEntry>& i_entries)
{
    kvartest::cPayload p;
    // The header is two words, a zero and then the number of entries that follow.
    p.s32(0).u32(quint32(i_entries.size()));
    for (const ZoneEntry& e : i_entries) {
        p.s32(e.zoneId);
        // A short record is 4 words or 16 bytes, a full one 1 + 27 words or 112 bytes. With b
        // empty, nine(31) is therefore sent as 31, 32, 33 and the other six numbers are dropped.
        for (qint32 v : e.a.mid(0, e.b.isEmpty() ? 3 : 9))
            p.s32(v);
        for (qint32 v : e.b + e.c)
            p.s32(v);
    }
    return p.msg(33);
}

void setText(char* o_field, std::size_t i_size, const char* i_text)
{
    // Clearing the whole field and copying at most size - 1 bytes leaves the last byte zero, so
    // the text is terminated even when it is too long.
    std::memset(o_field, 0, i_size);
    std::strncpy(o_field, i_text, i_size - 1);
}

// Builds one zone of the parameter record. In these tests mode 1 is a zone that is outlined and
// listed, and mode 2 one that is not.
IP_ZoneMonitoring_Zone_t zone(int i_mode, const char* i_name, const char* i_colour, char i_label, quint32 i_points)
{
    IP_ZoneMonitoring_Zone_t z;
    z.zoneMode = i_mode;
    setText(z.zoneName, sizeof(z.zoneName), i_name);
    setText(z.zoneColor, sizeof(z.zoneColor), i_colour);
    z.zoneLabel = uint8_t(i_label);
    // Comes back as objClassMask in the list the station sends.
    z.zoneParam = 0x15;
    // Stored as given, without a limit, so that a test can name more points than the array has.
    z.pointCount = i_points;
    // The 20 points are filled whatever the count says. Point k is (10 + k, 100 + k), so the last
    // point drawn tells how many were taken.
    for (int k = 0; k < 20; ++k)
        z.points[k] = {uint16_t(10 + k), uint16_t(100 + k)};
    return z;
}

QAction* toggleAction()
{
    return cMainWindow::instance().getAction(QStringLiteral("actionToggleZM"));
}

// Feeders drive the station's three inputs and recorders keep what its two outputs send. A test
// sends parameters, a file list or an image through the helpers and then reads the recorders or
// the station's tables.
class ZoneMonitoringVis : public ::testing::Test
{
protected:
    ZoneMonitoringVis()
    {
        // The types must be registered before world.add() asks for them by the same names. The
        // constructor runs for each test, hence the once-only form.
        registerOnce<Feeder<IP_ZoneMonitoring_Params_t>>("kvartest/zmParamsFeeder");
        registerOnce<Feeder<cVectorObj>>("kvartest/vectorFeeder");
        registerOnce<Feeder<cImg>>("kvartest/imgFeeder");
        registerOnce<Recorder<ZoneMonitoringVisDataList>>("kvartest/zmVisRecorder");
        registerOnce<Recorder<ViscomPtr>>("kvartest/viscomRecorder");
        // The button belongs to the one main window and keeps its state from test to test, so it
        // is set back before the station is made. The action may not exist yet at this point.
        if (QAction* action = toggleAction())
            action->setChecked(true);
        params = world.add<Feeder<IP_ZoneMonitoring_Params_t>>("kvartest/zmParamsFeeder", "fp");
        files = world.add<Feeder<cVectorObj>>("kvartest/vectorFeeder", "ff");
        images = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fi");
        station = world.add<Station>("KVAR/ZoneMonitoringVisualizer", "zm");
        visData = world.add<Recorder<ZoneMonitoringVisDataList>>("kvartest/zmVisRecorder", "vis");
        viscom = world.add<Recorder<ViscomPtr>>("kvartest/viscomRecorder", "items");
        EXPECT_TRUE(world.join("fp.o1", "zm.zmParams"));
        EXPECT_TRUE(world.join("ff.o1", "zm.filenames"));
        EXPECT_TRUE(world.join("fi.o1", "zm.img"));
        EXPECT_TRUE(world.join("zm.zmVisData", "vis.in"));
        EXPECT_TRUE(world.join("zm.viscom", "items.in"));
        EXPECT_TRUE(m_dir.isValid());
    }

    void sendParams(const IP_ZoneMonitoring_Params_t& i_params)
    {
        // Each send takes the next stamp, so m_stamp is afterwards the stamp of the latest input
        // and can be compared with that of an output.
        params->send(params->o1, i_params, ++m_stamp);
        world.run();
    }
    void sendFiles(const cVectorObj& i_files)
    {
        files->send(files->o1, i_files, ++m_stamp);
        world.run();
    }
    QString writeRec(const QString& i_name, int i_frames, const QMap<int, QList<cMsg>>& i_messages)
    {
        const QString path = m_dir.filePath(i_name);
        // Does not stop the test on failure; the path is returned in either case, and the checks
        // on the tables would then fail too.
        EXPECT_TRUE(kvartest::writeRecording(path, kvartest::framedMessages(i_frames, i_messages)));
        return path;
    }
    void sendRecording(int i_frames, const QMap<int, QList<cMsg>>& i_messages)
    {
        // The video is named but not created: the station has to pick the recording out of the
        // list by its suffix. The counter gives a new file for each call, run1.rec, then run2.rec,
        // so an earlier recording is not overwritten.
        sendFiles(kvartest::fileList({m_dir.filePath(QStringLiteral("video.avi")),
                                      writeRec(QStringLiteral("run%1.rec").arg(++m_recordings), i_frames, i_messages)}));
    }
    ZoneMonitoringVisDataList sendImage(unsigned i_frame)
    {
        cImg image(cImgType::UInt8, 4, 4, 1);
        // The frame index selects the table row; the picture content plays no part in the checks.
        image.setFrameIndex(i_frame);
        images->send(images->o1, image, ++m_stamp);
        world.run();
        EXPECT_FALSE(visData->items().isEmpty());
        // The guard is needed because the check above does not end the function and last() must
        // not be called on an empty list.
        return visData->items().isEmpty() ? ZoneMonitoringVisDataList() : visData->items().last().value;
    }

    // Declared before world and so destroyed after it: the recordings stay on disk while the
    // stations are torn down.
    QTemporaryDir m_dir;
    qint64 m_stamp = 0;
    int m_recordings = 0;
    StationWorld world;
    Feeder<IP_ZoneMonitoring_Params_t>* params = nullptr;
    Feeder<cVectorObj>* files = nullptr;
    Feeder<cImg>* images = nullptr;
    Station* station = nullptr;
    Recorder<ZoneMonitoringVisDataList>* visData = nullptr;
    Recorder<ViscomPtr>* viscom = nullptr;
};

TEST_F(ZoneMonitoringVis, HasItsPortsAndACheckedButton)
{
    // The lists are compared in order, so the order of the ports counts as well as their names.
    EXPECT_EQ(kvartest::inNames(station), QStringList({"zmParams", "filenames", "img"}));
    EXPECT_EQ(kvartest::outNames(station), QStringList({"zmVisData", "viscom"}));
    QAction* action = toggleAction();
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isCheckable());
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(station->isShown());
}

TEST_F(ZoneMonitoringVis, TheTablesKeepEachZonesLastValuesFrameByFrame)
{
    // Frame 0: zone 0 full, zone 9 outside the table; frame 1 nothing;
    // frame 2: zone 1 with first values only; frame 3: zone 0 again.
    sendRecording(4, {{0, {zoneMessage({{0, nine(1), nine(11), nine(21)}, {9, nine(91), nine(92), nine(93)}})}},
                      {2, {zoneMessage({{1, nine(31), {}, {}}})}},
                      {3, {zoneMessage({{0, nine(41), nine(51), nine(61)}})}}});
    // One table for each of the three value lists, indexed by frame and then by zone.
    const QVector<Station::ZoneRow>& a = station->getZoneTableA();
    const QVector<Station::ZoneRow>& b = station->getZoneTableB();
    const QVector<Station::ZoneRow>& c = station->getZoneTableC();
    // The sizes follow the recording's four frames, not the three that carry a message. They are
    // fatal because the rows below index by frame.
    ASSERT_EQ(a.size(), 4);
    ASSERT_EQ(b.size(), 4);
    ASSERT_EQ(c.size(), 4);
    const struct
    {
        int frame;
        int zone;
        QVector<qint32> a, b, c;
    } cases[] = {
        {0, 0, nine(1), nine(11), nine(21)},
        {0, 1, kZeros, kZeros, kZeros},
        {0, 7, kZeros, kZeros, kZeros},
        {1, 0, nine(1), nine(11), nine(21)},
        {2, 1, {31, 32, 33}, kZeros, kZeros},
        {2, 0, nine(1), nine(11), nine(21)},
        {3, 0, nine(41), nine(51), nine(61)},
        {3, 1, {31, 32, 33}, kZeros, kZeros},
    };
    // Frame 1 has no message and repeats frame 0. In frame 2 the short record gives zone 1 a first
    // list of just three values, while its other two lists stay at nine zeros; zone 0, not named
    // there, keeps its values. Frame 3 replaces zone 0 and carries zone 1 on.
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << row.frame << " zone " << row.zone);
        EXPECT_EQ(a[row.frame][std::size_t(row.zone)], row.a);
        EXPECT_EQ(b[row.frame][std::size_t(row.zone)], row.b);
        EXPECT_EQ(c[row.frame][std::size_t(row.zone)], row.c);
    }
    // Equal rows share their lists.
    EXPECT_EQ(a[1][0].constData(), a[0][0].constData());
    EXPECT_EQ(sendImage(0).mode, 2);
}

TEST_F(ZoneMonitoringVis, ModeIsOneBeforeAnyListAndWithoutSecondValues)
{
    // An image that comes before any file list still gets an answer, with mode 1.
    EXPECT_EQ(sendImage(0).mode, 1);
    sendRecording(3, {{1, {zoneMessage({{2, nine(5), {}, {}}})}}});
    EXPECT_EQ(station->getZoneTableA().size(), 3);
    // Frame 1 has a record, but with first values only, so the mode stays 1; the full record sent
    // next raises it to 2.
    EXPECT_EQ(sendImage(1).mode, 1);
    sendRecording(2, {{1, {zoneMessage({{2, nine(5), nine(6), nine(7)}})}}});
    EXPECT_EQ(sendImage(1).mode, 2);
    sendFiles(kvartest::fileList({QStringLiteral("x.REC")}));
    // The list without a usable recording must take the mode back to 1, or the value from the
    // recording before would linger.
    EXPECT_EQ(sendImage(1).mode, 1);
}

TEST_F(ZoneMonitoringVis, TheLastRecordingOfTheListIsReadAndBadListsEmptyTheTables)
{
    // The two recordings differ in length, 2 and 5 frames, so the table size alone tells which of
    // them was read.
    const QString first = writeRec(QStringLiteral("first.rec"), 2, {});
    const QString second = writeRec(QStringLiteral("second.rec"), 5, {});
    sendFiles(kvartest::fileList({first, m_dir.filePath(QStringLiteral("video.avi")), second}));
    EXPECT_EQ(station->getZoneTableA().size(), 5);

    // The file exists and can be opened but is not a recording, which makes this a failure to read
    // and not a missing file.
    const QString broken = m_dir.filePath(QStringLiteral("broken.rec"));
    ASSERT_TRUE(kvartest::writeBytes(broken, "no recording"));
    // The second row places an element without entries between two good recordings: the whole list
    // is then rejected, not just that element. The third shows that the suffix is matched with
    // regard to case.
    const kvartest::BadFileList cases[] = {
        {"no elements", cVectorObj(), "Empty object received in port: filenames"},
        {"an element without entries", kvartest::fileList({first, QString(), second}), nullptr},
        {"upper-case suffix", kvartest::fileList({QStringLiteral("x.REC")}), "No rec file found"},
        {"an unreadable recording", kvartest::fileList({broken}), "Could not read rec file"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // Every row begins with five good frames. Empty tables afterwards are then the work of the
        // bad list and not left over from the row before.
        sendFiles(kvartest::fileList({second}));
        ASSERT_EQ(station->getZoneTableA().size(), 5);
        // Started after the good list, so that the lines belong to the bad one.
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        sendFiles(row.list);
        EXPECT_TRUE(station->getZoneTableA().isEmpty());
        EXPECT_TRUE(station->getZoneTableB().isEmpty());
        const QStringList lines = capture.textsOf(QString::fromLatin1(kError));
        EXPECT_TRUE(kvartest::saysOnly(lines, row.line));
    }
}

TEST_F(ZoneMonitoringVis, ActiveZonesAreOutlinedOnceAndListedWithTheirFrameValues)
{
    IP_ZoneMonitoring_Params_t record;
    // Zones 0 and 2 are active and zone 1 is not. The gap shows whether the outlines and the list
    // keep a zone's own index or merely count the active ones.
    record.zones[0] = zone(1, "Entry", "red", 'E', 4);
    record.zones[1] = zone(2, "Off", "blue", 'O', 3);
    record.zones[2] = zone(1, "Desk", "#00ff80", 'D', 25); // clipped to 20 points
    sendParams(record);
    sendRecording(3, {{1, {zoneMessage({{2, nine(7), nine(8), nine(9)}})}}});

    // Remembers how many items are there already, so that the next check looks at those of this
    // image alone.
    const int before = viscom->items().size();
    const ZoneMonitoringVisDataList first = sendImage(1);
    const QList<cViscomSnapshot> shots = kvartest::snapshotsSince(*viscom, before);
    // One delete and two polygons; the inactive zone gives none.
    ASSERT_EQ(shots.size(), 3);
    // The delete has to come first. It goes by the name that the new outlines share, so sent later
    // it would take them away as well.
    EXPECT_EQ(shots[0].kind, cViscomSnapshot::Delete);
    EXPECT_EQ(shots[0].name, QStringLiteral("ZoneVis"));
    const struct
    {
        QColor colour;
        int points;
    } outlines[] = {{QColor("red"), 4}, {QColor("#00ff80"), 20}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const cViscomSnapshot& shot = shots[i + 1];
        EXPECT_EQ(shot.kind, cViscomSnapshot::Polygon);
        EXPECT_EQ(shot.name, QStringLiteral("ZoneVis"));
        EXPECT_EQ(shot.pen.color(), outlines[i].colour);
        EXPECT_EQ(shot.pen.widthF(), 3.0);
        EXPECT_EQ(shot.pen.style(), Qt::SolidLine);
        EXPECT_EQ(shot.pen.capStyle(), Qt::SquareCap);
        EXPECT_EQ(shot.pen.joinStyle(), Qt::BevelJoin);
        EXPECT_EQ(shot.brush.style(), Qt::NoBrush);
        EXPECT_TRUE(shot.antialiasing);
        ASSERT_EQ(shot.points.size(), outlines[i].points);
        // Four points end at (13, 103). The 25 named for the other zone are cut to 20 and end at
        // (29, 119).
        EXPECT_EQ(shot.points.last(), QPointF(10 + outlines[i].points - 1, 100 + outlines[i].points - 1));
    }
    // The outlines bear the stamp of the image that caused them, not that of the parameters.
    EXPECT_EQ(viscom->items().last().stamp, m_stamp);

    // The flag goes with the redraw: set for the first image after new parameters, clear for the
    // next one.
    EXPECT_TRUE(first.changed);
    ASSERT_EQ(first.zones.size(), 2);
    EXPECT_EQ(first.zones[0].zoneIndex, 0);
    EXPECT_EQ(first.zones[0].label, QStringLiteral("E"));
    EXPECT_EQ(first.zones[0].name, QStringLiteral("Entry"));
    EXPECT_EQ(first.zones[0].objClassMask, 0x15u);
    // No message names zone 0, yet it is listed, because the parameters decide which zones appear
    // and the tables merely supply the numbers.
    EXPECT_EQ(first.zones[0].valuesA, kZeros);
    // Position 1 in the list is zone 2 of the parameters, and its values are looked up under that
    // index.
    EXPECT_EQ(first.zones[1].zoneIndex, 2);
    EXPECT_EQ(first.zones[1].colour, QColor("#00ff80"));
    EXPECT_EQ(first.zones[1].valuesA, nine(7));
    EXPECT_EQ(first.zones[1].valuesC, nine(9));

    const int afterFirst = viscom->items().size();
    const ZoneMonitoringVisDataList second = sendImage(0);
    EXPECT_EQ(viscom->items().size(), afterFirst) << "drawn only after a change";
    EXPECT_FALSE(second.changed);
    ASSERT_EQ(second.zones.size(), 2);
    // The message came in frame 1, so going back to frame 0 shows the zeros from before it.
    EXPECT_EQ(second.zones[1].valuesA, kZeros);

    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    // Three frames have rows 0 to 2, so 3 is the first index without one. The error is traced and
    // the list is still sent, with the zeros of frame 0 shown last and not the 7 to 15 of frame 1.
    const ZoneMonitoringVisDataList beyond = sendImage(3);
    EXPECT_EQ(capture.textsOf(QString::fromLatin1(kError)), QStringList({"Error in parsing of Rec File"}));
    EXPECT_EQ(beyond.zones[1].valuesA, kZeros) << "the values it had";
}

TEST_F(ZoneMonitoringVis, TheSwitchRedrawsWithoutZonesAndReplaysAPausedFrame)
{
    IP_ZoneMonitoring_Params_t record;
    record.zones[3] = zone(1, "Door", "green", 'D', 3);
    sendParams(record);
    sendRecording(2, {{0, {zoneMessage({{3, nine(1), {}, {}}})}}});
    // Draws the zone once, so that the switch has something to remove and no change is pending any
    // more.
    ASSERT_EQ(sendImage(0).zones.size(), 1);

    QAction* repeat = cMainWindow::instance().getAction(QStringLiteral("actionRepeat"));
    ASSERT_NE(repeat, nullptr);
    QSignalSpy repeats(repeat, &QAction::triggered);
    // trigger() acts like a click: it flips the check mark and emits the signals. The station
    // answers by triggering the repeat action once, so a paused picture is redrawn at once.
    toggleAction()->trigger();
    EXPECT_FALSE(station->isShown());
    EXPECT_EQ(repeats.count(), 1);

    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    int seen = viscom->items().size();
    const ZoneMonitoringVisDataList off = sendImage(7); // no row: no check while off
    // With the display off the old outlines are deleted and no new ones follow.
    EXPECT_EQ(kvartest::viscomLinesSince(*viscom, seen),
              QStringList({kvartest::viscomLine(cViscomSnapshot::Delete, "ZoneVis")}));
    EXPECT_TRUE(off.changed);
    EXPECT_TRUE(off.zones.isEmpty());
    EXPECT_EQ(off.mode, 1);
    // The change is reported once; a second image in the same state is not a change.
    EXPECT_FALSE(sendImage(1).changed);
    // Covers both images above, including frame 7, although the recording has two frames.
    EXPECT_TRUE(capture.textsOf(QString::fromLatin1(kError)).isEmpty());

    toggleAction()->trigger();
    const ZoneMonitoringVisDataList on = sendImage(1);
    // Switching on counts as a change too, even though no new parameters were sent.
    EXPECT_TRUE(on.changed);
    ASSERT_EQ(on.zones.size(), 1);
    // Frame 1 has no message of its own, so these are the values of frame 0, three of them because
    // that record was short. The tables outlived the time the display was off.
    EXPECT_EQ(on.zones[0].valuesA, (QVector<qint32>{1, 2, 3}));
}

} // namespace
