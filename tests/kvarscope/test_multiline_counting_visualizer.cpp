// The counting-line visualizer: the lines it draws, the display list with the
// counts summed from the recording and the active flags of the message map,
// the jumps to count frames, and what a recording shorter than its video does.

#include "kvarscope/visualizers/MultilineCountingVisualizerStation.h"

#include "badFileLists.h"
#include "fileBytes.h"
#include "recordingFixture.h"
#include "resultPayloads.h"
#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"
#include "viscomLines.h"

#include "viewcore/cImageViewerStation.h"
#include "viewcore/cImageWidget.h"
#include "viewcore/cMainWindow.h"
#include "viewcore/cViscom.h"

#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QSet>
#include <QSignalSpy>
#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace pixtest;
using namespace kvartest;

// Found through the type's namespace; local to this program file.
static bool operator==(const CountTotal& a, const CountTotal& b)
{
    // The index is compared along with the two totals, so a counter standing at the wrong position
    // in a list fails a test even when its sums happen to agree.
    return a.counterIndex == b.counterIndex && a.firstTotal == b.firstTotal && a.secondTotal == b.secondTotal;
}

namespace {

using ViscomPtr = QExplicitlySharedDataPointer<cViscom>;
using Station = MultilineCountingVisualizerStation;
// The trace channel on which the tests look for the station's error lines.
const char* const kError = "KVAR/MultilineCountingVisualizer/Error";
// The name every item of the station carries. The Delete item uses it too, so one delete clears
// all that was drawn before.
const char* const kLayer = "CountingLinesVis";

// One counting line as a test wants it in the binary record. The last three members have defaults,
// so a short initializer such as {1, "a", "Red", "a", points} gives inLeft 0, line mode 0 and an
// empty class mask.
struct LineSpec
{
    // The position in the record's line array, not the position in the test's list; gaps between
    // indices leave unused lines.
    int index;
    const char* name;
    const char* colour;
    const char* id;
    QVector<QPoint> points;
    quint32 inLeft = 0;
    qint32 lineMode = 0;
    quint32 mask = 0;
};

// Builds the record sent to the RSParams port. Only the listed indices are written and set in use;
// the others stay as the record's own construction leaves them. The points are copied without a
// bound, so a spec must not have more than the ten points a record line holds.
KVAR_RS::MultilineCounting_Params_t rsRecord(const QVector<LineSpec>& i_lines)
{
    KVAR_RS::MultilineCounting_Params_t record;
    for (const LineSpec& spec : i_lines) {
        KVAR_RS::MultilineCounting_Line_t& line = record.lines[spec.index];
        line.InUse = 1;
        // Copying one byte less than the field holds leaves the last byte untouched, so a text
        // that fills the field does not overwrite the place of its terminator.
        std::strncpy(line.Name, spec.name, sizeof(line.Name) - 1);
        std::strncpy(line.Color, spec.colour, sizeof(line.Color) - 1);
        // The id is a plain run of characters rather than a terminated string, so the whole field
        // may be filled: strncpy pads a shorter id with zeros and adds no terminator to one that
        // fits exactly.
        std::strncpy(line.Id, spec.id, sizeof(line.Id));
        line.InLeft = spec.inLeft;
        line.lineMode = spec.lineMode;
        line.ObjClassMask = spec.mask;
        line.pointCount = quint32(spec.points.size());
        for (int k = 0; k < spec.points.size(); ++k)
            line.points[k] = sParamPoint_t{quint16(spec.points[k].x()), quint16(spec.points[k].y())};
    }
    return record;
}

// One polyline in the form the MParams port reads: numbers and flags travel as text and the points
// are keyed Point0, Point1 and so on. A negative i_count writes the real number of points; any
// other value is written as given, whatever the list holds.
QVariantMap polylineMap(const QString& i_name, const QString& i_colour, const QString& i_id, const QString& i_mask,
                        const QVector<QPoint>& i_points, int i_count = -1)
{
    QVariantMap points;
    for (int k = 0; k < i_points.size(); ++k)
        points[QStringLiteral("Point") + QString::number(k)] =
            QVariantMap{{"X", QString::number(i_points[k].x())}, {"Y", QString::number(i_points[k].y())}};
    return QVariantMap{{"Name", i_name},
                       {"Color", i_colour},
                       {"Id", i_id},
                       {"InUse", "1"},
                       {"InLeft", "1"},
                       {"ObjClassMask", i_mask},
                       {"Count", QString::number(i_count < 0 ? i_points.size() : i_count)},
                       {"PointList", points}};
}

// Wraps the polylines in the two outer keys under which the station looks for them. The keys of
// i_polylines, such as Polyline3, carry the index of the line record.
QVariantMap mTree(const QVariantMap& i_polylines)
{
    return QVariantMap{{"MultilineCounting_Params", QVariantMap{{"PolygonLines", i_polylines}}}};
}

// Every test gets a new world in which the station stands between five feeders, one for each
// input, and three recorders. The send helpers push one object and run the world before they
// return, so a test can read the station's state and the recorded output directly afterwards.
class MultilineCounting : public ::testing::Test
{
protected:
    MultilineCounting()
    {
        // The types are registered under the names used by the world.add calls below, so this has
        // to come first. GoogleTest constructs the fixture anew for each test, hence a
        // registration that may be repeated.
        registerOnce<Feeder<KVAR_RS::MultilineCounting_Params_t>>("kvartest/mlcRsFeeder");
        registerOnce<Feeder<QMap<QString, QVariant>>>("kvartest/variantMapFeeder");
        registerOnce<Feeder<MsgMap>>("kvartest/msgMapFeeder");
        registerOnce<Feeder<cVectorObj>>("kvartest/vectorFeeder");
        registerOnce<Feeder<cImg>>("kvartest/imgFeeder");
        registerOnce<Recorder<MultilineCountingVisDataList>>("kvartest/mlcRecorder");
        registerOnce<Recorder<ViscomPtr>>("kvartest/viscomRecorder");
        registerOnce<Recorder<unsigned int>>("kvartest/uintRecorder");
        rs = world.add<Feeder<KVAR_RS::MultilineCounting_Params_t>>("kvartest/mlcRsFeeder", "frs");
        m = world.add<Feeder<QMap<QString, QVariant>>>("kvartest/variantMapFeeder", "fm");
        maps = world.add<Feeder<MsgMap>>("kvartest/msgMapFeeder", "fmap");
        files = world.add<Feeder<cVectorObj>>("kvartest/vectorFeeder", "ff");
        images = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fi");
        station = world.add<Station>("KVAR/MultilineCountingVisualizer", "mlc");
        visData = world.add<Recorder<MultilineCountingVisDataList>>("kvartest/mlcRecorder", "vis");
        viscom = world.add<Recorder<ViscomPtr>>("kvartest/viscomRecorder", "items");
        jumps = world.add<Recorder<unsigned int>>("kvartest/uintRecorder", "jumps");
        // EXPECT rather than ASSERT, because the fatal assertions return from the function and
        // cannot be used in a constructor. A join that fails therefore shows up here and again in
        // whatever the test expects from that port.
        EXPECT_TRUE(world.join("frs.o1", "mlc.RSParams"));
        EXPECT_TRUE(world.join("fm.o1", "mlc.MParams"));
        EXPECT_TRUE(world.join("fmap.o1", "mlc.msgmap"));
        EXPECT_TRUE(world.join("ff.o1", "mlc.filenames"));
        EXPECT_TRUE(world.join("fi.o1", "mlc.img"));
        EXPECT_TRUE(world.join("mlc.mlcVisData", "vis.in"));
        EXPECT_TRUE(world.join("mlc.viscom", "items.in"));
        EXPECT_TRUE(world.join("mlc.jump2Frame", "jumps.in"));
    }
    ~MultilineCounting() override
    {
        // The stop a short recording asks for is queued; it must not reach
        // the next test's project.
        QCoreApplication::sendPostedEvents();
    }

    // All send helpers draw from the same stamp counter and raise it before use, so stamps start
    // at 1 and keep growing across the ports, whichever order a test sends in.
    void sendRs(const KVAR_RS::MultilineCounting_Params_t& i_record)
    {
        rs->send(rs->o1, i_record, ++m_stamp);
        world.run();
    }
    void sendM(const QVariantMap& i_tree)
    {
        m->send(m->o1, i_tree, ++m_stamp);
        world.run();
    }
    void sendMap(const MsgMap& i_map)
    {
        maps->send(maps->o1, i_map, ++m_stamp);
        world.run();
    }
    void sendFiles(const cVectorObj& i_files)
    {
        files->send(files->o1, i_files, ++m_stamp);
        world.run();
    }
    // A recording of the frames with the given messages, sent as "filenames".
    void sendRecording(int i_frames, const QMap<int, QList<cMsg>>& i_messages)
    {
        // A number per recording gives each its own file, so a test that sends a second one does
        // not write over the first.
        const QString path = m_dir.filePath(QStringLiteral("run%1.rec").arg(++m_recordings));
        // A failed ASSERT leaves only this helper: the file list is not sent, but the calling test
        // goes on with the failure noted.
        ASSERT_TRUE(writeRecording(path, framedMessages(i_frames, i_messages)));
        // The recording stands second, after a video name for which no file is ever written; the
        // station has to pick the recording out of the list by itself.
        sendFiles(fileList({m_dir.filePath(QStringLiteral("video.avi")), path}));
    }
    // Sends a tiny image whose frame index alone matters, and returns the newest display list. The
    // frame index is independent of the stamp, so tests may jump forwards and backwards through
    // the recording.
    MultilineCountingVisDataList sendImage(unsigned i_frame)
    {
        cImg image(cImgType::UInt8, 4, 4, 1);
        image.setFrameIndex(i_frame);
        images->send(images->o1, image, ++m_stamp);
        world.run();
        EXPECT_FALSE(visData->items().isEmpty());
        // The check before it does not end the function, so an empty recorder is answered with an
        // empty list instead of calling last() on nothing.
        return visData->items().isEmpty() ? MultilineCountingVisDataList() : visData->items().last().value;
    }
    // The items one image step sent, after the step before.
    QList<cViscomSnapshot> itemsSince(int i_before) const { return kvartest::snapshotsSince(*viscom, i_before); }
    // The actions live in the main window singleton, not in the fixture's world, and are found by
    // their name.
    static QAction* action(const char* i_name)
    {
        return cMainWindow::instance().getAction(QString::fromLatin1(i_name));
    }
    // Switches the display through the menu action, as a user would. Triggering a checkable action
    // flips it, so it is triggered only when its state differs from the wanted one; the last check
    // makes sure the station followed.
    void setDisplay(bool i_on)
    {
        QAction* toggle = action("actionToggleMLC");
        ASSERT_NE(toggle, nullptr);
        if (toggle->isChecked() != i_on)
            toggle->trigger();
        ASSERT_EQ(station->isDisplayOn(), i_on);
    }

    // Declared before the world, so it is destroyed after it: the directory with the recordings is
    // still there while the stations are taken down.
    QTemporaryDir m_dir;
    qint64 m_stamp = 0;
    int m_recordings = 0;
    StationWorld world;
    // The pointers below are handed out by the world and are valid as long as it is; the fixture
    // deletes none of them.
    Feeder<KVAR_RS::MultilineCounting_Params_t>* rs = nullptr;
    Feeder<QMap<QString, QVariant>>* m = nullptr;
    Feeder<MsgMap>* maps = nullptr;
    Feeder<cVectorObj>* files = nullptr;
    Feeder<cImg>* images = nullptr;
    Station* station = nullptr;
    Recorder<MultilineCountingVisDataList>* visData = nullptr;
    Recorder<ViscomPtr>* viscom = nullptr;
    Recorder<unsigned int>* jumps = nullptr;
};

TEST_F(MultilineCounting, HasItsPortsParameterAndActions)
{
    EXPECT_EQ(inNames(station), QStringList({"RSParams", "MParams", "msgmap", "filenames", "img"}));
    EXPECT_EQ(outNames(station), QStringList({"mlcVisData", "viscom", "cntEventList", "jump2Frame"}));
    // Each output is expected to have the same large buffer limit, the unjoined cntEventList
    // included.
    for (const QString& name : outNames(station))
        EXPECT_EQ(station->getOutport(name)->getMaxBufferCount(), 50000) << name.toStdString();
    // Starts as the opposite of the expected default, so a read that left the variable alone could
    // not pass for the value false.
    bool ignore = true;
    ASSERT_TRUE(station->getParams().getValue<bool>(ignore, QStringLiteral("IgnoreParamObjClassMask")));
    EXPECT_FALSE(ignore);
    ASSERT_NE(action("actionToggleMLC"), nullptr);
    EXPECT_TRUE(action("actionToggleMLC")->isCheckable());
    EXPECT_TRUE(action("actionToggleMLC")->isChecked());
    EXPECT_FALSE(action("actionPrevCnt")->isEnabled());
    EXPECT_FALSE(action("actionNextCnt")->isEnabled());
    // Without counts the first frame lies above the last one, which makes the range empty: no
    // frame can be both at or after 1000000 and at or before 0.
    EXPECT_EQ(station->getFirstCountFrame(), 1000000u);
    EXPECT_EQ(station->getLastCountFrame(), 0u);
}

// Calls the static geometry function directly, without running the world. The expected corners
// come in a fixed order: the base corner ahead of the middle of the segment, the one behind it,
// then the tip.
TEST_F(MultilineCounting, TheSegmentTriangleMarksTheLinesSide)
{
    struct Case
    {
        const char* name;
        QPoint a, b;
        bool inLeft;
        QVector<QPoint> corners; // empty: no triangle
    };
    // For (100,100) to (200,100) the middle is (150,100): the base runs 6 pixels to either side, x
    // 156 and 144, and the tip is 12 pixels off. Image y grows downwards, so the left of a line
    // going right is y 88 and the right is y 112. A segment needs 12 pixels to get a triangle, the
    // length of the base itself; at 11 none is drawn.
    const Case cases[] = {
        {"to the right, in left", {100, 100}, {200, 100}, true, {{156, 100}, {144, 100}, {150, 88}}},
        {"to the right, in right", {100, 100}, {200, 100}, false, {{156, 100}, {144, 100}, {150, 112}}},
        {"downwards, in left", {50, 0}, {50, 40}, true, {{50, 26}, {50, 14}, {62, 20}}},
        {"toward zero, not down", {-3, 0}, {-20, 0}, false, {{-16, 0}, {-4, 0}, {-10, -11}}},
        {"11 pixels", {0, 0}, {11, 0}, true, {}},
        {"12 pixels", {0, 0}, {12, 0}, true, {{12, 0}, {0, 0}, {6, -11}}},
        {"one point twice", {5, 5}, {5, 5}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cPolygon<int> got = Station::arrowTriangle(c2DPoint<int>(c.a.x(), c.a.y()),
                                                         c2DPoint<int>(c.b.x(), c.b.y()), c.inLeft);
        // The corners are copied into Qt points so that the comparison covers number, order and
        // values at once, and an empty result equals the empty list of the cases without a
        // triangle.
        QVector<QPoint> corners;
        for (const c2DPoint<int>& p : got)
            corners.append(QPoint(p.getX(), p.getY()));
        EXPECT_EQ(corners, c.corners);
    }
}

TEST_F(MultilineCounting, DrawsTheLinesInUseAndListsThemForTheDataManager)
{
    // The recording comes first so that frame 0 has a count table; an image without one would ask
    // for the end of the project while this test only looks at the drawing.
    sendRecording(3, {});
    sendRs(rsRecord({
        {0, "Entrance", "Red", "A", {{100, 100}, {200, 100}, {205, 100}}, 1, 0, 0x6},
        {2, "External", "Green", "E", {{10, 10}, {60, 10}}, 0, 1, 0x1},
        {4, "Dot", "#0000ff", "DX", {{30, 40}}, 0, 0, 0x2},
        {6, "Other mode", "Red", "O", {{10, 10}, {60, 10}}, 0, 2, 0x1},
    }));
    const MultilineCountingVisDataList list = sendImage(0);

    // Counting from 0 takes everything since the fixture was built. Neither the recording nor the
    // parameters draw; the items come with the first image and begin with the Delete that clears
    // the layer.
    const QList<cViscomSnapshot> items = itemsSince(0);
    QList<cViscomSnapshot::EKind> kinds;
    for (const cViscomSnapshot& item : items) {
        kinds.append(item.kind);
        EXPECT_EQ(item.name, QString::fromLatin1(kLayer));
        EXPECT_EQ(item.flags, 0);
    }
    using K = cViscomSnapshot;
    // Line 0: a circle and a label per point, a triangle on the long segment
    // only, then the polyline; line 4: one point, no triangle.
    const QList<cViscomSnapshot::EKind> expected = {K::Delete, K::Circle, K::Text,  K::Circle,  K::Text,  K::Polygon,
                                                    K::Circle, K::Text,  K::Polyline, K::Circle, K::Text, K::Polyline};
    ASSERT_EQ(kinds, expected);
    // The leading Delete is left out, as it draws nothing.
    for (const cViscomSnapshot& item : items.mid(1))
        EXPECT_TRUE(item.antialiasing);

    const cViscomSnapshot& circle = items[3];
    // A circle of radius 10 around the second point: (200,100) gives a square from (190,90) with
    // sides of 20.
    EXPECT_EQ(circle.rect, QRectF(190, 90, 20, 20));
    EXPECT_DOUBLE_EQ(circle.z, 0.06);
    EXPECT_EQ(circle.pen.color(), QColor(Qt::black));
    EXPECT_EQ(circle.pen.widthF(), 2.0);
    EXPECT_EQ(circle.brush.color(), QColor(QStringLiteral("Red")));
    const cViscomSnapshot& label = items[4];
    EXPECT_EQ(label.text, QStringLiteral("A"));
    // The label's box starts 4 pixels left of the point and 6 above it: (200,100) gives (196,94).
    EXPECT_EQ(label.rect, QRectF(196, 94, 10, 10));
    // In Qt's alignment flags this is AlignHCenter, 0x04, together with AlignVCenter, 0x80.
    EXPECT_EQ(label.alignment, 0x84);
    // The heights fix what covers what: the triangle at 0, the circles at 0.06 above it, and the
    // labels at 0.07 so that no circle hides its own text.
    EXPECT_DOUBLE_EQ(label.z, 0.07);
    const cViscomSnapshot& triangle = items[5];
    EXPECT_EQ(triangle.points, QPolygonF(QVector<QPointF>{{156, 100}, {144, 100}, {150, 88}}));
    EXPECT_EQ(triangle.pen.style(), Qt::NoPen);
    EXPECT_EQ(triangle.brush.color(), QColor(QStringLiteral("Red")));
    EXPECT_DOUBLE_EQ(triangle.z, 0.0);
    const cViscomSnapshot& polyline = items[8];
    EXPECT_EQ(polyline.points, QPolygonF(QVector<QPointF>{{100, 100}, {200, 100}, {205, 100}}));
    EXPECT_EQ(polyline.pen.color(), QColor(QStringLiteral("Red")));
    EXPECT_EQ(polyline.pen.widthF(), 3.0);
    EXPECT_EQ(polyline.pen.capStyle(), Qt::SquareCap);
    EXPECT_EQ(polyline.pen.joinStyle(), Qt::BevelJoin);
    EXPECT_EQ(items[11].pen.color(), QColor(0, 0, 255)) << "each line its own colour";
    EXPECT_EQ(items[11].points.size(), 1);
    EXPECT_EQ(items[10].text, QStringLiteral("D")) << "the first character of the id";

    EXPECT_TRUE(list.changed);
    ASSERT_EQ(list.lineData.size(), 4);
    // What the data manager must receive for each line, in the order of the record indices. Only
    // the line with mode 1 comes out marked; mode 2 is listed like an ordinary line though it is
    // not drawn.
    const struct
    {
        qint32 index;
        const char* id;
        const char* name;
        QColor colour;
        bool marked;
        qint32 mask;
    } lines[] = {
        {0, "A", "Entrance", QColor(QStringLiteral("Red")), false, 6},
        {2, "E", "External", QColor(QStringLiteral("Green")), true, 1},
        {4, "D", "Dot", QColor(0, 0, 255), false, 2},
        {6, "O", "Other mode", QColor(QStringLiteral("Red")), false, 1},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const MultilineCountingVisData& data = list.lineData[i];
        EXPECT_EQ(data.lineIndex, lines[i].index);
        EXPECT_EQ(data.idText, QString::fromLatin1(lines[i].id));
        EXPECT_EQ(data.name, QString::fromLatin1(lines[i].name));
        EXPECT_EQ(data.colour, lines[i].colour);
        EXPECT_EQ(data.markedLine, lines[i].marked);
        EXPECT_EQ(data.objClassMask, lines[i].mask);
        // A line always brings nine counters, numbered 0 to 8, even when nothing was counted.
        ASSERT_EQ(data.counters.size(), 9);
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(data.counters[k], (CountTotal{k, 0, 0}));
        // No message map was sent in this test, and without one a line counts as active.
        EXPECT_TRUE(data.active);
    }

    // The next image only updates: nothing drawn, the list unchanged.
    const int before = viscom->items().size();
    EXPECT_FALSE(sendImage(1).changed);
    EXPECT_EQ(viscom->items().size(), before);
}

// Joins a real viewer beside the recorder, to show that the sent items add up to the right
// picture: a redraw replaces the old one and switching the display off removes it.
TEST_F(MultilineCounting, AViewerShowsTheLinesOfTheFrameAndNoneWithTheDisplayOff)
{
    auto* viewer = world.add<cImageViewerStation>("view/img", "viewer");
    ASSERT_TRUE(world.join("fi.o1", "viewer.img"));
    ASSERT_TRUE(world.join("mlc.viscom", "viewer.viscom"));
    cImageWidget* widget = viewer->getImageWidget();
    ASSERT_NE(widget, nullptr);
    // The overlay is changed through calls queued to the widget, so those have to be delivered
    // before the snapshots show the current state.
    const auto shown = [&] {
        QCoreApplication::sendPostedEvents(widget, QEvent::MetaCall);
        QStringList items;
        for (const cViscomSnapshot& shot : widget->overlaySnapshots())
            items.append(QStringLiteral("%1 %2").arg(shot.name).arg(int(shot.kind)));
        return items;
    };
    sendRecording(3, {});
    sendRs(rsRecord({{1, "a", "Red", "a", {{10, 10}, {40, 10}}}}));
    sendImage(0);
    const QString layer = QString::fromLatin1(kLayer);
    const auto item = [&](cViscomSnapshot::EKind i_kind) { return layer + QLatin1Char(' ') + QString::number(i_kind); };
    using K = cViscomSnapshot;
    // In paint order: the line and its triangle below the points, each
    // point's label above its circle.
    const QStringList painted = shown();
    // Two points give two circles and two labels, and the one segment of 30 pixels is long enough
    // for a triangle; with the polyline that makes six.
    ASSERT_EQ(painted.size(), 6);
    // The line and its triangle are compared as a set, because only their place below the points
    // matters, not which of the two is painted first.
    EXPECT_EQ(QSet<QString>(painted.begin(), painted.begin() + 2),
              QSet<QString>({item(K::Polygon), item(K::Polyline)}));
    EXPECT_EQ(painted.mid(2), QStringList({item(K::Circle), item(K::Text), item(K::Circle), item(K::Text)}));
    sendImage(1);
    EXPECT_EQ(shown().size(), 6) << "kept while nothing changes";

    // The viewer is cleared only by the next image, since the station sends its Delete when it
    // handles a frame.
    setDisplay(false);
    sendImage(2);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(MultilineCounting, CountsAddUpFromTheStartOfTheRecording)
{
    const cMsg twoLines = longLines(0, 2, {{2, 1, {{1, 1, 10}}}, {9, 2, {{0, 5, 0}, {8, 0, 7}}}}).msg(32);
    const cMsg sameCounter = longLines(0, 1, {{2, 1, {{1, 2, 20}}}}).msg(32);
    const cMsg shortLayout = shortLines(0, 1, {{2, 4, 40}}).msg(32);
    const cMsg countResult = countResults(0, 1, {{2, 3, 100, 200}}).msg(35);
    // Outside the table: a line 10, a counter 9 and a negative counter.
    const cMsg outside = countResults(0, 3, {{10, 0, 1000, 1000}, {2, 9, 1000, 1000}, {2, 0xffff, 1, 1}}).msg(35);
    const cMsg noEntries = longLines(0, 1, {{3, 0, {}}}).msg(32);
    const cMsg otherId = longLines(0, 1, {{2, 1, {{1, 50, 50}}}}).msg(31);
    // Frame 2 holds only a message of an id that is not counted and one whose line has no entries,
    // so it must not become a count frame.
    sendRecording(7, {{1, {twoLines, sameCounter}},
                      {2, {otherId, noEntries}},
                      {3, {shortLayout, countResult}},
                      {5, {outside}}});
    // Frame 5 is listed although none of its entries fits the table: it had entries, and that
    // makes it a count frame even where the sums stay as they were.
    EXPECT_EQ(station->getCountFrames(), (QVector<unsigned>{1, 3, 5}));
    EXPECT_EQ(station->getFirstCountFrame(), 1u);
    EXPECT_EQ(station->getLastCountFrame(), 5u);
    // One table for each recorded frame, not just for the count frames, so the totals of a frame
    // can be looked up directly.
    ASSERT_EQ(station->getCountTables().size(), 7);

    // The parameters arrive after the recording on purpose: the tables are summed without knowing
    // which lines are in use, and the parameters only choose which rows are shown.
    sendRs(rsRecord({{2, "two", "Red", "2", {}}, {9, "nine", "Blue", "9", {}}}));
    const struct
    {
        unsigned frame;
        // line 2 counters 1 and 3 (first, second), line 9 counters 0 and 8.
        qint32 l2c1[2], l2c3[2], l9c0[2], l9c8[2];
    } cases[] = {
        {0, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {1, {3, 30}, {0, 0}, {5, 0}, {0, 7}},
        {2, {3, 30}, {0, 0}, {5, 0}, {0, 7}},
        {3, {7, 70}, {100, 200}, {5, 0}, {0, 7}},
        {6, {7, 70}, {100, 200}, {5, 0}, {0, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const MultilineCountingVisDataList list = sendImage(c.frame);
        ASSERT_EQ(list.lineData.size(), 2);
        const QVector<CountTotal>& two = list.lineData[0].counters;
        const QVector<CountTotal>& nine = list.lineData[1].counters;
        EXPECT_EQ(two[1], (CountTotal{1, c.l2c1[0], c.l2c1[1]}));
        EXPECT_EQ(two[3], (CountTotal{3, c.l2c3[0], c.l2c3[1]}));
        EXPECT_EQ(nine[0], (CountTotal{0, c.l9c0[0], c.l9c0[1]}));
        EXPECT_EQ(nine[8], (CountTotal{8, c.l9c8[0], c.l9c8[1]}));
        for (int k : {0, 2, 4, 5, 6, 7, 8})
            EXPECT_EQ(two[k], (CountTotal{k, 0, 0})) << k;
    }
}

// A frame whose counts and line states are those of the frame before sends
// the same lines, shared, so nothing is copied and the data manager keeps
// its items; a frame that changes one sends lines of its own.
TEST_F(MultilineCounting, AFrameChangingNoCountSendsTheLinesOfTheFrameBefore)
{
    QVector<QVector<cMsg>> flags(7);
    // Lines 2 and 9 inactive from frame 3, active again from frame 5.
    flags[3] = {cPayload().u32(0x80000000u | 0x1u).msg(46)};
    flags[5] = {cPayload().u32(0x80000000u | 0x3FFu).msg(46)};
    MsgMap map;
    map[46] = flags;
    // The map has no messages under id 32, yet the totals below rise: the counts are taken from
    // the recording, the map only supplies the line states.
    map[32] = QVector<QVector<cMsg>>(7);
    sendMap(map);
    sendRs(rsRecord({{2, "two", "Red", "2", {}}, {9, "nine", "Blue", "9", {}}}));
    const cMsg counted = longLines(0, 1, {{2, 1, {{1, 1, 10}}}}).msg(32);
    sendRecording(7, {{1, {counted}}, {4, {counted}}});
    // Frame 1 changes only a count, frame 3 only the states, frame 4 again only a count and frame
    // 5 only the states; each must bring lines of its own. Frames 2 and 6 change neither and
    // share.
    const struct
    {
        unsigned frame;
        bool shared;
        qint32 l2c1First;
        bool l2Active;
    } cases[] = {
        {0, true, 0, true},   {1, false, 1, true}, {2, true, 1, true},  {3, false, 1, false},
        {4, false, 2, false}, {5, false, 2, true}, {6, true, 2, true},
    };
    // Frame 0 is sent once before the loop, so its first case compares the frame with itself and
    // must already find the lines shared.
    MultilineCountingVisDataList before = sendImage(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const MultilineCountingVisDataList list = sendImage(c.frame);
        ASSERT_EQ(list.lineData.size(), 2);
        // Asks whether both vectors use the same block of memory, which equal contents alone would
        // not show; it is this sharing that proves nothing was copied.
        EXPECT_EQ(list.lineData.isSharedWith(before.lineData), c.shared);
        EXPECT_EQ(list.lineData[0].counters[1].firstTotal, c.l2c1First);
        EXPECT_EQ(list.lineData[0].active, c.l2Active);
        EXPECT_EQ(list.lineData[1].counters[1].firstTotal, 0);
        before = list;
    }
}

// The jump goes to the nearest count frame strictly before or after the current one: from 51 back
// to 50, but from 50 itself there is nothing before. Where no neighbour exists the action is
// disabled, and a jump made all the same sends frame 0.
TEST_F(MultilineCounting, TheJumpsGoToTheNeighbouringCountFrames)
{
    QMap<int, QList<cMsg>> messages;
    for (int frame : {50, 100, 120, 200})
        messages[frame] = {countResults(frame, 1, {{0, 0, 1, 0}}).msg(35)};
    // Long enough that 250, the highest frame tried, still has its count table.
    sendRecording(260, messages);
    ASSERT_EQ(station->getCountFrames(), (QVector<unsigned>{50, 100, 120, 200}));
    const struct
    {
        unsigned current;
        unsigned previous, next;
        bool prevEnabled, nextEnabled;
    } cases[] = {
        {120, 100, 200, true, true}, {30, 0, 50, false, true},   {250, 200, 0, true, false},
        {50, 0, 100, false, true},   {200, 120, 0, true, false}, {51, 50, 100, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        sendImage(c.current);
        EXPECT_EQ(action("actionPrevCnt")->isEnabled(), c.prevEnabled);
        EXPECT_EQ(action("actionNextCnt")->isEnabled(), c.nextEnabled);
        const int before = jumps->items().size();
        // A disabled action ignores trigger(), so both are enabled by force to see the frame sent
        // when there is no neighbour. The station sets them right again with the next image.
        action("actionPrevCnt")->setEnabled(true);
        action("actionPrevCnt")->trigger();
        action("actionNextCnt")->setEnabled(true);
        action("actionNextCnt")->trigger();
        ASSERT_EQ(jumps->items().size(), before + 2);
        EXPECT_EQ(jumps->items()[before].value, c.previous);
        EXPECT_EQ(jumps->items()[before + 1].value, c.next);
        // The jump carries the stamp of a default-constructed cBufferStamp and not that of an
        // image, as it comes from a click; that stamp must also be finished for the receiver.
        EXPECT_EQ(jumps->items()[before].stamp, cBufferStamp().getStamp());
        EXPECT_TRUE(jumps->finished().contains(cBufferStamp().getStamp()));
    }
}

// The jump actions are asked for a state only when it changes, or when
// anyone else changed the action since; each frame still leaves them as its
// position wants.
TEST_F(MultilineCounting, TheJumpsAreAskedOnlyWhenTheirStateChangesOrAnotherChangedThem)
{
    QMap<int, QList<cMsg>> messages;
    for (int frame : {50, 200})
        messages[frame] = {countResults(frame, 1, {{0, 0, 1, 0}}).msg(35)};
    sendRecording(260, messages);
    // The spies are set up after the recording was sent, so they count only what the images cause.
    QSignalSpy prevAsked(station, &Station::sigEnablePrevCnt);
    QSignalSpy nextAsked(station, &Station::sigEnableNextCnt);
    QAction* prev = action("actionPrevCnt");
    QAction* next = action("actionNextCnt");
    // The expected counts are running totals over all steps. In the fifth step another party
    // disables the previous jump and enables the next one; frame 240 wants the reverse, so both
    // totals go from 2 to 3. In the last step the actions are set to what they already are, so
    // nothing is asked.
    const struct
    {
        const char* step;
        unsigned frame;
        // Another's change of the actions before the frame.
        int prevSetTo, nextSetTo;
        bool prevEnabled, nextEnabled;
        int prevAskedSoFar, nextAskedSoFar;
    } steps[] = {
        {"first frame", 30, -1, -1, false, true, 1, 1},
        {"the same states", 40, -1, -1, false, true, 1, 1},
        {"past the first count", 60, -1, -1, true, true, 2, 1},
        {"past the last count", 250, -1, -1, true, false, 2, 2},
        {"both changed by another", 240, 0, 1, true, false, 3, 3},
        {"the same states again", 230, -1, -1, true, false, 3, 3},
        {"changed to what the frame wants", 220, 1, 0, true, false, 3, 3},
    };
    for (const auto& c : steps) {
        SCOPED_TRACE(c.step);
        // A negative value leaves the action alone; 0 and 1 disable and enable it.
        if (c.prevSetTo >= 0)
            prev->setEnabled(c.prevSetTo == 1);
        if (c.nextSetTo >= 0)
            next->setEnabled(c.nextSetTo == 1);
        sendImage(c.frame);
        EXPECT_EQ(prev->isEnabled(), c.prevEnabled);
        EXPECT_EQ(next->isEnabled(), c.nextEnabled);
        EXPECT_EQ(prevAsked.count(), c.prevAskedSoFar);
        EXPECT_EQ(nextAsked.count(), c.nextAskedSoFar);
    }
}

TEST_F(MultilineCounting, ARecordingWithoutCountsDisablesBothJumps)
{
    // The message has a counted id, but its only line has no entries, so the recording ends up
    // without a count frame and the first and last frame keep their starting values.
    sendRecording(5, {{2, {longLines(2, 1, {{0, 0, {}}}).msg(32)}}});
    EXPECT_TRUE(station->getCountFrames().isEmpty());
    EXPECT_EQ(station->getFirstCountFrame(), 1000000u);
    EXPECT_EQ(station->getLastCountFrame(), 0u);
    for (unsigned frame : {0u, 4u}) {
        sendImage(frame);
        EXPECT_FALSE(action("actionPrevCnt")->isEnabled()) << frame;
        EXPECT_FALSE(action("actionNextCnt")->isEnabled()) << frame;
    }
}

// A good recording comes first so that there is something to lose: the tables and the list of
// count frames go, while first and last stay at 1 and 2 through all the bad lists.
TEST_F(MultilineCounting, ABadFileListEmptiesTheTablesAndKeepsTheFirstAndLastCountFrames)
{
    const cMsg count = countResults(1, 1, {{0, 0, 1, 0}}).msg(35);
    sendRecording(4, {{1, {count}}, {2, {count}}});
    ASSERT_EQ(station->getCountTables().size(), 4);
    const QString broken = m_dir.filePath(QStringLiteral("broken.rec"));
    // The file exists and has the right ending, so it gets past the search for a recording and
    // fails only when it is read.
    ASSERT_TRUE(kvartest::writeBytes(broken, "no recording"));
    const kvartest::BadFileList cases[] = {
        {"no elements", cVectorObj(), "Empty object received in port: "},
        {"an element without entries", fileList({QString()}), nullptr},
        {"no recording", fileList({m_dir.filePath(QStringLiteral("video.avi")), QStringLiteral("x.rec.gz")}),
         "No rec file found"},
        {"an unreadable recording", fileList({broken}), "Could not read rec file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so that the lines checked at the end belong to this file
        // list alone.
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        sendFiles(c.list);
        EXPECT_TRUE(station->getCountTables().isEmpty());
        EXPECT_TRUE(station->getCountFrames().isEmpty());
        EXPECT_EQ(station->getFirstCountFrame(), 1u);
        EXPECT_EQ(station->getLastCountFrame(), 2u);
        const QStringList lines = capture.textsOf(QString::fromLatin1(kError));
        EXPECT_TRUE(kvartest::saysOnly(lines, c.line));
    }
}

TEST_F(MultilineCounting, TheStatusWordsOfTheMessageMapSetTheActiveLines)
{
    const auto status = [](quint32 i_word) { return cPayload().u32(i_word).msg(46); };
    QVector<QVector<cMsg>> frames(10);
    frames[3] = {status(0x80000000u | 0x4u | 0x1u)};
    // The last message of a frame counts; a word without bit 31 changes nothing.
    frames[8] = {status(0x80000000u | 0x3FFu), status(0x80000000u | 0x2u)};
    // Word 5 lacks bit 31: frame 9 keeps its flags, all active.
    frames[9] = {status(5)};
    MsgMap map;
    map[46] = frames;
    map[32] = QVector<QVector<cMsg>>(10);
    sendMap(map);
    ASSERT_EQ(station->getLineFlags().size(), 10);

    // All ten lines are put in use, since only lines in use appear in the display list and a
    // missing one could not be told from an inactive one.
    QVector<LineSpec> specs;
    for (int i = 0; i < 10; ++i)
        specs.append(LineSpec{i, "l", "Red", "x", {}});
    sendRs(rsRecord(specs));
    // Two frames longer than the map: frame 11 has a count table but no flags, and is expected to
    // show every line active.
    sendRecording(12, {});
    // Sends an image on each call and collects the indices of the lines the list reports as
    // active.
    const auto activeLines = [&](unsigned i_frame) {
        QVector<int> active;
        for (const MultilineCountingVisData& data : sendImage(i_frame).lineData)
            if (data.active)
                active.append(data.lineIndex);
        return active;
    };
    const QVector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const struct
    {
        unsigned frame;
        QVector<int> active;
    } cases[] = {
        {0, all}, {2, all}, {3, {0, 2}}, {7, {0, 2}}, {8, {1}}, {9, all}, {11, all},
    };
    for (const auto& c : cases)
        EXPECT_EQ(activeLines(c.frame), c.active) << c.frame;

    // A map without id 46 leaves every line active.
    sendMap(MsgMap());
    EXPECT_TRUE(station->getLineFlags().isEmpty());
    EXPECT_EQ(activeLines(3), all);
}

TEST_F(MultilineCounting, MParametersBecomeLineRecords)
{
    // The accented letter takes two bytes in UTF-8 and lies across the end of the name field. The
    // name has to stop before it, after 59 letters, instead of keeping its first byte.
    const QString longName = QString(59, QLatin1Char('n')) + QStringLiteral("\u00e9x");
    QVector<QPoint> eleven;
    for (int k = 0; k < 11; ++k)
        eleven.append(QPoint(10 * k, 5));
    QVariantMap polylines;
    polylines["Polyline0"] = polylineMap(QStringLiteral("Door"), QStringLiteral("Yellow"), QStringLiteral("Dq"),
                                         QStringLiteral("12"), {{1, 2}, {300, 70000}});
    polylines["Polyline3"] = polylineMap(longName, QString(40, QLatin1Char('c')), QStringLiteral("\u00c4"),
                                         QStringLiteral("x"), eleven, 11);
    // Rows without the map stay unused; keys it lacks read as empty.
    polylines["Polyline5"] = QVariantMap{{"InUse", "1"}};

    KVAR_RS::MultilineCounting_Params_t before;
    std::memset(before.head, 0x5a, sizeof(before.head));
    before.lines[0].lineMode = 1;
    before.lines[0].unread1[0] = 0x77;
    before.lines[7].InUse = 1;
    sendRs(before);
    sendM(mTree(polylines));

    const KVAR_RS::MultilineCounting_Params_t& got = station->getLineRecords();
    EXPECT_EQ(got.head[0], 0x5a) << "the head is kept";
    const KVAR_RS::MultilineCounting_Line_t& door = got.lines[0];
    EXPECT_EQ(door.InUse, 1u);
    EXPECT_EQ(door.InLeft, 1u);
    EXPECT_STREQ(door.Name, "Door");
    EXPECT_STREQ(door.Color, "Yellow");
    EXPECT_EQ(door.Id[0], 'D');
    EXPECT_EQ(door.Id[1], 'q');
    EXPECT_EQ(door.lineMode, 0);
    EXPECT_EQ(door.unread1[0], 0x77) << "unnamed bytes are kept";
    EXPECT_EQ(door.ObjClassMask, 12u);
    EXPECT_EQ(door.pointCount, 2u);
    EXPECT_EQ(door.points[1].x, 300);
    // 70000 does not fit into 16 bits and keeps its low part: 70000 - 65536 = 4464.
    EXPECT_EQ(door.points[1].y, quint16(70000)) << "stored as 16-bit values";

    const KVAR_RS::MultilineCounting_Line_t& cut = got.lines[3];
    EXPECT_EQ(cut.pointCount, 10u) << "the record holds ten points";
    EXPECT_EQ(cut.ObjClassMask, 0u) << "no number";
    EXPECT_EQ(QByteArray(cut.Name), QString(59, QLatin1Char('n')).toUtf8()) << "no half character";
    // The colour of 40 letters is cut to 31, which leaves one byte for the terminator.
    EXPECT_EQ(QByteArray(cut.Color), QByteArray(31, 'c'));
    EXPECT_EQ(cut.Id[1], '\0');

    EXPECT_EQ(got.lines[5].InUse, 1u);
    EXPECT_EQ(got.lines[5].pointCount, 0u);
    EXPECT_EQ(got.lines[7].InUse, 0u) << "a missing polyline is not in use";

    // No recording was sent, so this image also asks for the end of the project; the list goes out
    // all the same, and the fixture's destructor delivers the queued stop.
    const MultilineCountingVisDataList list = sendImage(0);
    ASSERT_EQ(list.lineData.size(), 3);
    EXPECT_EQ(list.lineData[0].colour, QColor(QStringLiteral("Yellow")));
    EXPECT_EQ(list.lineData[1].name, QString(59, QLatin1Char('n')));
    EXPECT_EQ(list.lineData[1].idText, QStringLiteral("\u00c4")) << "the id's Latin-1 code";
}

TEST_F(MultilineCounting, IgnoringTheParameterClassMaskAppliesToMParametersOnly)
{
    // Set before the M parameters are sent. Their masks 6 and 1 differ, so seeing -1, all bits
    // set, for both lines shows that neither mask was used.
    station->getParams().getSubObject(QStringLiteral("IgnoreParamObjClassMask"))->writeObjValue<bool>(true, QString());
    QVariantMap polylines;
    polylines["Polyline1"] =
        polylineMap(QStringLiteral("a"), QStringLiteral("Red"), QStringLiteral("a"), QStringLiteral("6"), {{0, 0}});
    polylines["Polyline2"] =
        polylineMap(QStringLiteral("b"), QStringLiteral("Red"), QStringLiteral("b"), QStringLiteral("1"), {{0, 0}});
    sendRecording(1, {});
    sendM(mTree(polylines));
    QVector<qint32> masks;
    for (const MultilineCountingVisData& data : sendImage(0).lineData)
        masks.append(data.objClassMask);
    EXPECT_EQ(masks, (QVector<qint32>{-1, -1}));

    // The parameter is still on here, yet the masks of the RS record come through unchanged.
    sendRs(rsRecord({{1, "a", "Red", "a", {}, 0, 0, 6}, {2, "b", "Red", "b", {}, 0, 0, 1}}));
    masks.clear();
    for (const MultilineCountingVisData& data : sendImage(0).lineData)
        masks.append(data.objClassMask);
    EXPECT_EQ(masks, (QVector<qint32>{6, 1}));
}

// With the display off the station needs no count table, so frame 77 without a recording raises no
// error. The list is still sent, marked as changed and empty, so that the receiver drops its old
// items.
TEST_F(MultilineCounting, WithTheDisplayOffNothingIsDrawnOrListed)
{
    sendRs(rsRecord({{0, "a", "Red", "a", {{0, 0}, {50, 0}}}}));
    setDisplay(false);
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    // No recording at all: no count tables, and still no error.
    const MultilineCountingVisDataList list = sendImage(77);
    EXPECT_TRUE(list.changed);
    EXPECT_TRUE(list.lineData.isEmpty());
    const QList<cViscomSnapshot> items = itemsSince(0);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].kind, cViscomSnapshot::Delete);
    EXPECT_EQ(items[0].name, QString::fromLatin1(kLayer));
    EXPECT_TRUE(capture.textsOf(QString::fromLatin1(kError)).isEmpty());

    setDisplay(true);
    // Needed before the next image: with the display on, frame 77 must lie inside a recording,
    // here one of 100 frames.
    sendRecording(100, {});
    EXPECT_EQ(sendImage(77).lineData.size(), 1);
    // Skips the single Delete recorded above, so only what was drawn after switching the display
    // on again is counted.
    EXPECT_GT(itemsSince(1).size(), 1);
}

// Whether the stop or the close comes, and how often; the start-stop
// channel is off unless a test turns it on.
class MultilineCountingEnd : public MultilineCounting
{
protected:
    MultilineCountingEnd() { startStop().enableTracer(true); }
    ~MultilineCountingEnd() override
    {
        startStop().enableTracer(false);
        // The window is a local of the test and already gone when the fixture is destroyed, while
        // the singleton lives on; its pointer must not reach the next test. This body also runs
        // before the base destructor delivers events that are still queued.
        cMainWindow::instance().setMainWindow(nullptr);
    }
    static cTracer& startStop()
    {
        return cTracerManager::instance().getTracer(QStringLiteral("Orvellane/DataFlow/StartStop"));
    }
    // Picks the stop messages out of the start-stop channel, so that other lines on it do not
    // disturb the count.
    static QStringList stops(const orvtest::TraceCapture& i_capture)
    {
        QStringList found;
        for (const QString& line : i_capture.textsOf(startStop()))
            if (line.startsWith(QStringLiteral("Project stopped with reason")))
                found.append(line);
        return found;
    }
};

// Two images lie outside the count tables: frame 0 before there is a recording, and frame 3 of a
// recording whose last frame is 2. Each gives an error line, but only the first one asks for the
// stop.
TEST_F(MultilineCountingEnd, AnImageBeyondTheRecordingStopsTheProjectOncePerRun)
{
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    sendRs(rsRecord({{0, "a", "Red", "a", {}}}));
    // With the display on and no recording yet.
    const MultilineCountingVisDataList list = sendImage(0);
    EXPECT_EQ(list.lineData.size(), 1) << "the list still goes out";
    sendRecording(3, {});
    sendImage(2);
    sendImage(3);
    // The stop is queued, so the events must be processed before the trace lines can be counted.
    QCoreApplication::processEvents();

    EXPECT_EQ(capture.textsOf(QString::fromLatin1(kError)),
              QStringList({"Error in parsing of cMsg", "Error in parsing of cMsg"}));
    const QStringList lines = stops(capture);
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Project stopped with reason 4 "))) << lines[0].toStdString();

    // The next run may ask again.
    capture.clear();
    // Starting the station again allows a new request; frame 5 is still beyond the three recorded
    // frames and brings exactly one more stop.
    station->start(QFlags<EStartReason>(StartReasonRestartData));
    sendImage(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(stops(capture).size(), 1);
}

// With a main window set, the same condition closes the window instead of stopping the project. No
// recording is sent, so frame 0 is enough to cause it.
TEST_F(MultilineCountingEnd, WithAMainWindowTheProgramClosesAsForTheUser)
{
    QMainWindow window;
    window.show();
    cMainWindow::instance().setMainWindow(&window);
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    sendImage(0);
    // Checked before the events are processed: a close made directly from the station's step would
    // already have hidden the window here.
    EXPECT_TRUE(window.isVisible()) << "queued to the GUI thread";
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(stops(capture).isEmpty()) << "the close stops the project itself";
    EXPECT_EQ(capture.textsOf(QString::fromLatin1(kError)), QStringList({"Error in parsing of cMsg"}));
}

} // namespace
