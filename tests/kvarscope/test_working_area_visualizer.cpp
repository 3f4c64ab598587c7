// The working-area visualizer: the area's corners from the calibration and
// the parameters, the values file beside the video, the two shading
// polygons, the button through parameters, fusion mode and starts, and the
// geometry that has no answer.

#include "kvarscope/visualizers/WorkingAreaVisualizer.h"

#include "recordingFixture.h"
#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"
#include "viscomLines.h"
#include "visualizerButtons.h"

#include "viewcore/cMainWindow.h"
#include "viewcore/cPolygonViscomT.h"

#include "pixcore/cOPortImg.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pixtest;

namespace {

using kvartest::ViscomPtr;
using Area = QVector<c2DPoint<int>>;
// Trace channel the station's error lines are read from; the tests on unusable file lists and on
// the calibration without an answer filter the capture by it.
const char* const kError = "KVAR/WorkingAreaVisualizer/Error";

QAction* toggleAction()
{
    return kvartest::mainAction("actionToggleWA");
}

// Cell size times grid width gives the side of the map's square in millimetres: 50 x 100 is 5000,
// so 2500 either way. Both are 16 bits wide, which makes 65535 x 65535 the largest map a caller
// can ask for. Fields not set here keep their defaults.
sIP_ElevationMap_Params_t elevation(quint16 i_cellSizeX, quint16 i_gridWidth, quint32 i_elevOffset)
{
    sIP_ElevationMap_Params_t params;
    params.cellSizeX = i_cellSizeX;
    params.gridWidth = i_gridWidth;
    params.elevOffset = i_elevOffset;
    return params;
}

// The edges are frame pixels in the order left, top, right, bottom. They are unsigned, so an area
// can start at the frame's border but not left of it or above it; 65535 reaches far beyond the
// right and lower borders.
sIP_CoordTrafo_Params_t areaOf(quint16 i_left, quint16 i_top, quint16 i_right, quint16 i_bottom)
{
    sIP_CoordTrafo_Params_t params;
    params.areaLeft = i_left;
    params.areaTop = i_top;
    params.areaRight = i_right;
    params.areaBottom = i_bottom;
    return params;
}

// The default calibration looks straight down from 3 m (focal length 270,
// principal point (320, 240)). With an elevation offset of 1000 the area of
// interest (100, 50)-(540, 430) is seen at two thirds of its distance from
// the centre and moved 9 pixels inwards; with a values file at 17/30 of it
// and moved 18 pixels outwards. The map's square (cells 50 x 100: 2500 mm
// either way) reaches (95, 15)-(545, 465) and does not limit either.
const Area kAreaWithout = {{182, 122}, {182, 357}, {457, 357}, {457, 122}};
// Corners run top left, bottom left, bottom right, top right, and fractions are cut off. Left
// edge: 320 - 220 * 17/30 = 195.33, less 18 gives 177. Right edge: 320 + 220 * 17/30 = 444.67,
// plus 18 gives 462. Without the values file the left edge is 320 - 220 * 2/3 + 9 = 182.33, so
// 182.
const Area kAreaWithValues = {{177, 114}, {177, 365}, {462, 365}, {462, 114}};
const sIP_CoordTrafo_Params_t kArea = areaOf(100, 50, 540, 430);
const sIP_ElevationMap_Params_t kElevation = elevation(50, 100, 1000);

// A camera tilted by 90 degrees: the ray through its principal point never
// meets the floor.
StereoCalibration_flt horizontalCamera()
{
    StereoCalibration_flt calibration;
    calibration.mounting.mountingAngle1 = 90.0f;
    // The height is handed back unchanged, so it is still the default 3000 mm that the test below
    // expects after the computation.
    calibration.setMountingHeight(calibration.mounting.mountingHeight);
    return calibration;
}

// The rows share one camera and vary one influence at a time: the values file, the map's size,
// then the elevation offset. Corners are compared as exact integers, so a change in rounding or in
// corner order fails here too.
TEST(WorkingAreaGeometry, CornersAreTheTighterOfTheMapSquareAndTheAreaOfInterest)
{
    // Worked rows: 20 x 100 cells are 2000 mm, 1000 either way, and 1000 * 270 / 3000 = 90 pixels
    // around (320, 240), with no inward move. An offset of 9000 gives the factor (3000 - 9000) /
    // 3000 = -2, so the left edge 0 lands at 320 + 640 = 960 and is limited to 639, while the
    // right edge goes far below zero and is limited to 0.
    const struct
    {
        const char* what;
        sIP_ElevationMap_Params_t elevation;
        sIP_CoordTrafo_Params_t area;
        bool valuesFile;
        Area expected;
    } cases[] = {
        {"no values file: moved inwards", kElevation, kArea, false, kAreaWithout},
        {"values file: moved outwards", kElevation, kArea, true, kAreaWithValues},
        // 20 x 100 cells: the square (230, 150)-(410, 330) is the tighter.
        {"the map's square limits", elevation(20, 100, 1000), kArea, false, {{230, 150}, {230, 330}, {410, 330}, {410, 150}}},
        // 65535 x 65535 overflows an int; in 64 bits the square lies far
        // outside and the area of interest decides.
        {"largest map", elevation(65535, 65535, 1000), kArea, false, kAreaWithout},
        // An offset above the camera turns the area inside out: every
        // corner is limited to the frame's border.
        {"corners beyond the frame", elevation(65535, 65535, 9000), areaOf(0, 0, 65535, 65535), false,
         {{639, 479}, {639, 0}, {0, 0}, {0, 479}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // A fresh calibration for each row, so a height or pose left changed by one row cannot
        // shift the corners of the next.
        StereoCalibration_flt calibration;
        // Copied before the call, because the computation works on the caller's calibration
        // object; the rotation is compared with this copy afterwards.
        const TRVX_Pose pose = calibration.pose;
        EXPECT_EQ(WorkingAreaVisualizer::computeWorkingArea(row.elevation, row.area, calibration, row.valuesFile),
                  row.expected);
        EXPECT_EQ(calibration.mounting.mountingHeight, 3000.0f) << "the height is set back";
        EXPECT_EQ(std::vector<float>(calibration.pose.R, calibration.pose.R + 9),
                  std::vector<float>(pose.R, pose.R + 9));
    }
}

// No intersection with the floor has to come back as an empty area, not as corners from a division
// by zero. The height must be set back on this early way out as well.
TEST(WorkingAreaGeometry, RaysParallelToTheFloorGiveNoArea)
{
    StereoCalibration_flt calibration = horizontalCamera();
    EXPECT_TRUE(WorkingAreaVisualizer::computeWorkingArea(kElevation, kArea, calibration, false).isEmpty());
    EXPECT_EQ(calibration.mounting.mountingHeight, 3000.0f);
}

// Builds a small world around one station: a feeder on each of its six inputs and a recorder on
// its output. Each test gets a new fixture, and so a new station, with nothing received yet.
class WorkingAreaVisualizerTest : public ::testing::Test
{
protected:
    WorkingAreaVisualizerTest()
    {
        registerOnce<Feeder<sIP_ElevationMap_Params_t>>("kvartest/elevationFeeder");
        registerOnce<Feeder<sIP_CoordTrafo_Params_t>>("kvartest/coordTrafoFeeder");
        registerOnce<Feeder<StereoCalibration_flt>>("kvartest/calibFeeder");
        kvartest::registerVisualizerPeers();
        // The button is found by name and not created by this fixture, so its state could carry
        // over from an earlier test. It is reset before the station is added.
        kvartest::resetButton("actionToggleWA");
        elevations = world.add<Feeder<sIP_ElevationMap_Params_t>>("kvartest/elevationFeeder", "fe");
        areas = world.add<Feeder<sIP_CoordTrafo_Params_t>>("kvartest/coordTrafoFeeder", "fa");
        calib = world.add<Feeder<StereoCalibration_flt>>("kvartest/calibFeeder", "fc");
        images = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fi");
        files = world.add<Feeder<cVectorObj>>("kvartest/vectorFeeder", "ff");
        msf = world.add<Feeder<cMapObj>>("kvartest/mapFeeder", "fm");
        station = world.add<WorkingAreaVisualizer>("KVAR/WorkingAreaVisualizer", "vis");
        viscom = world.add<Recorder<ViscomPtr>>("kvartest/viscomRecorder", "out");
        EXPECT_TRUE(world.join("fe.o1", "vis.elevMapParams"));
        EXPECT_TRUE(world.join("fa.o1", "vis.coordTrafoParams"));
        EXPECT_TRUE(world.join("fc.o1", "vis.calib"));
        EXPECT_TRUE(world.join("fi.o1", "vis.img"));
        EXPECT_TRUE(world.join("ff.o1", "vis.filenames"));
        EXPECT_TRUE(world.join("fm.o1", "vis.msfModeInfo"));
        EXPECT_TRUE(world.join("vis.viscom", "out.in"));
    }

    // Both parameter sets go out under the same stamp and before the world runs, so the station
    // gets them as a pair.
    void sendParams(const sIP_ElevationMap_Params_t& i_elevation = kElevation,
                    const sIP_CoordTrafo_Params_t& i_area = kArea)
    {
        // One counter feeds all the senders, so stamps rise through a test whatever order the
        // inputs are sent in.
        const qint64 stamp = m_stamp++;
        elevations->send(elevations->o1, i_elevation, stamp);
        areas->send(areas->o1, i_area, stamp);
        world.run();
    }
    void sendCalib(const StereoCalibration_flt& i_calibration = StereoCalibration_flt())
    {
        calib->send(calib->o1, i_calibration, m_stamp++);
        world.run();
    }
    // The image's content does not matter, only its arrival: the shading goes out when an image
    // comes. The stamp is returned so that a test can check that the output carries it.
    qint64 sendImage()
    {
        const qint64 stamp = m_stamp++;
        images->send(images->o1, cImg(cImgType::UInt8, 8, 8, 1), stamp);
        world.run();
        return stamp;
    }
    void sendFiles(const cVectorObj& i_list)
    {
        files->send(files->o1, i_list, m_stamp++);
        world.run();
    }
    void sendMsfMode(bool i_active)
    {
        msf->send(msf->o1, kvartest::fusionModeReport(i_active), m_stamp++);
        world.run();
    }
    // QAction::setChecked does not emit triggered as a user's click would, so the station's slot
    // is called by hand, after the button already has its new state.
    void toggle(bool i_checked)
    {
        toggleAction()->setChecked(i_checked);
        station->toggleWA();
    }
    // Gives the lines recorded since the last call and moves m_seen on, so each call consumes what
    // it returns. Calling it twice without an image in between gives an empty list the second
    // time.
    QStringList sent() { return kvartest::viscomLinesSince(*viscom, m_seen); }
    static QString del() { return kvartest::viscomLine(cViscomSnapshot::Delete, "WorkingAreaVis"); }
    static QString shade() { return kvartest::viscomLine(cViscomSnapshot::Polygon, "WorkingAreaVis"); }
    // Counts from the newest item: 0 is the last one sent, 1 the one before. The cast is
    // unchecked, so a caller must know from sent() that the item there is a polygon and not a
    // delete.
    cPolygon<int> polygonAt(int i_fromEnd) const
    {
        const auto items = viscom->items();
        // The local list keeps the item alive during the cast, and the polygon is returned by
        // value, so nothing points into the recorder afterwards.
        return static_cast<const cPolygonViscomT<int>*>(items.at(items.size() - 1 - i_fromEnd).value.data())
            ->getPolygon();
    }

    StationWorld world;
    Feeder<sIP_ElevationMap_Params_t>* elevations = nullptr;
    Feeder<sIP_CoordTrafo_Params_t>* areas = nullptr;
    Feeder<StereoCalibration_flt>* calib = nullptr;
    Feeder<cImg>* images = nullptr;
    Feeder<cVectorObj>* files = nullptr;
    Feeder<cMapObj>* msf = nullptr;
    WorkingAreaVisualizer* station = nullptr;
    Recorder<ViscomPtr>* viscom = nullptr;

private:
    // Next stamp to send; it only ever goes up.
    qint64 m_stamp = 10;
    // How many recorded items sent() has already reported.
    int m_seen = 0;
};

TEST_F(WorkingAreaVisualizerTest, HasItsPortsAndADisabledUncheckedButton)
{
    EXPECT_EQ(kvartest::inNames(station),
              QStringList({"elevMapParams", "coordTrafoParams", "calib", "img", "filenames", "msfModeInfo"}));
    EXPECT_EQ(kvartest::outNames(station), QStringList({"viscom"}));
    EXPECT_EQ(kvartest::outPools(station), QList<int>({50000}));
    // Only the image input declares an output. Parameters, calibrations, file lists and mode
    // reports change the station's state, and the next image brings the result out.
    EXPECT_EQ(kvartest::declaredOutputs(station),
              QStringList({"elevMapParams: ", "coordTrafoParams: ", "calib: ", "img: viscom", "filenames: ",
                           "msfModeInfo: "}));
    QAction* action = toggleAction();
    // Stops the test here if the button does not exist, since the checks below dereference it.
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->isChecked());
    EXPECT_FALSE(action->isEnabled());
}

// The order matters: a calibration that comes before the parameters is not kept for later use, so
// it has to be sent again once they are there.
TEST_F(WorkingAreaVisualizerTest, TheAreaNeedsParametersAndThenACalibration)
{
    toggle(true);
    sendCalib();
    sendParams();
    EXPECT_TRUE(station->getWorkingArea().isEmpty()) << "parameters alone never compute it";
    sendImage();
    // Switching on made a redraw due, so the old shading is deleted even though there is no area
    // to draw in its place.
    EXPECT_EQ(sent(), QStringList({del()}));

    sendCalib();
    EXPECT_EQ(station->getWorkingArea(), kAreaWithout);
    const qint64 stamp = sendImage();
    EXPECT_EQ(sent(), QStringList({del(), shade(), shade()}));
    // The delete and both polygons take the stamp of the image that set them off, not that of the
    // calibration behind the area.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(viscom->items().at(viscom->items().size() - 1 - i).stamp, stamp);
    const c2DPoint<int> q0(182, 122), q1(182, 357), q2(457, 357), q3(457, 122);
    // The first polygon sent runs round the frame and back along the area's right, upper and left
    // sides. It leaves out the area and the strip below it, which the second polygon fills between
    // q1, q2 and the lower border. They share edges but do not overlap, so the translucent red has
    // one strength everywhere.
    EXPECT_EQ(polygonAt(1), cPolygon<int>({{0, 0}, {640, 0}, {640, 480}, q2, q3, q0, q1, {0, 480}, {0, 0}}));
    EXPECT_EQ(polygonAt(0), cPolygon<int>({{0, 480}, q1, q2, {640, 480}, {0, 480}}));
    const ViscomPtr polygon = viscom->items().last().value;
    EXPECT_EQ(polygon->getPen().style(), Qt::NoPen);
    EXPECT_EQ(polygon->getBrush().style(), Qt::SolidPattern);
    EXPECT_EQ(polygon->getBrush().color(), QColor(255, 0, 0, 40));
    EXPECT_TRUE(polygon->isAntialiasing());

    sendImage();
    EXPECT_TRUE(sent().isEmpty()) << "drawn once per change";
}

// Uses the inside-out area from the geometry test, whose left corners lie at x = 639 and right
// ones at 0. The outlines reach 640 and 480, the frame's outer border, while the corners
// themselves stop at 639 and 479.
TEST_F(WorkingAreaVisualizerTest, CornersOutsideTheFrameKeepBothPolygonsInside)
{
    toggle(true);
    sendParams(elevation(65535, 65535, 9000), areaOf(0, 0, 65535, 65535));
    sendCalib();
    sendImage();
    ASSERT_EQ(sent(), QStringList({del(), shade(), shade()}));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        for (const c2DPoint<int>& point : polygonAt(i)) {
            EXPECT_GE(point.getX(), 0);
            EXPECT_LE(point.getX(), 640);
            EXPECT_GE(point.getY(), 0);
            EXPECT_LE(point.getY(), 480);
        }
    }
}

TEST_F(WorkingAreaVisualizerTest, TheValuesFileIsLookedForInTheParameterFolderFirst)
{
    // A params folder, once there, decides alone: the video's own folder is searched only when
    // there is none. With a_params and b_params side by side, a file in a_params is not found.
    const struct
    {
        const char* what;
        QStringList folders;
        QStringList files;
        bool present;
    } cases[] = {
        {"in the params folder", {"cam_params"}, {"cam_params/ip_zonemonitoring_values.xml"}, true},
        {"in the video's folder without a params folder", {"other"}, {"ip_zonemonitoring_values.xml"}, true},
        {"only in the video's folder beside a params folder", {"cam_params"}, {"ip_zonemonitoring_values.xml"}, false},
        {"in an earlier params folder", {"a_params", "b_params"}, {"a_params/ip_zonemonitoring_values.xml"}, false},
        {"nowhere", {"cam_params"}, {}, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        for (const QString& folder : row.folders)
            ASSERT_TRUE(QDir(tmp.path()).mkpath(folder));
        for (const QString& file : row.files) {
            QFile out(tmp.filePath(file));
            // Opening for writing creates an empty file, which is enough because only its presence
            // counts. The video itself is never created; its path alone leads the search.
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        }
        // The working folder belongs to the whole process, so a search that changed it would
        // disturb relative paths elsewhere.
        const QString before = QDir::currentPath();
        sendFiles(kvartest::fileList({tmp.filePath("video.avi")}));
        EXPECT_EQ(station->isValuesFilePresent(), row.present);
        EXPECT_EQ(QDir::currentPath(), before) << "the working folder never changes";
    }

    // The flag takes effect with the next calibration.
    sendParams();
    // The last row found no file, so the flag is false here and the area without a values file is
    // expected.
    sendCalib();
    EXPECT_EQ(station->getWorkingArea(), kAreaWithout);
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath("cam_params"));
    QFile out(tmp.filePath("cam_params/ip_zonemonitoring_values.xml"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // This list sets the flag, yet the area stays as computed until the calibration below is sent.
    sendFiles(kvartest::fileList({tmp.filePath("video.avi")}));
    EXPECT_EQ(station->getWorkingArea(), kAreaWithout);
    sendCalib();
    EXPECT_EQ(station->getWorkingArea(), kAreaWithValues);
}

TEST_F(WorkingAreaVisualizerTest, UnusableFileListsAreTracedAndClearTheFlag)
{
    QTemporaryDir tmp;
    QFile out(tmp.filePath("ip_zonemonitoring_values.xml"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const cVectorObj good = kvartest::fileList({tmp.filePath("video.avi")});
    const struct
    {
        const char* what;
        cVectorObj list;
        QString line;
    } cases[] = {
        {"no entries", cVectorObj(), QStringLiteral("Empty object received in port: filenames")},
        {"empty first entry", kvartest::fileList({QString()}),
         QStringLiteral("Could not extract videopath from obj[0]: ")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // A usable list first raises the flag in each row, so that finding it false afterwards
        // proves that the bad list cleared it.
        sendFiles(good);
        ASSERT_TRUE(station->isValuesFilePresent());
        // Starts after the usable list was handled, so the lines counted below come from the bad
        // list.
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        sendFiles(row.list);
        const QStringList lines = capture.textsOf(QString::fromLatin1(kError));
        // Must stop the test on a wrong count, as lines[0] is read next.
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[0].startsWith(row.line)) << lines[0].toStdString();
        EXPECT_FALSE(station->isValuesFilePresent());
    }
}

// Switching off does not send anything by itself. It leaves a redraw due, and the next image turns
// that into a single delete without polygons; the image after that finds nothing to do.
TEST_F(WorkingAreaVisualizerTest, DisplayOffWithARedrawPendingSendsOnlyTheDelete)
{
    sendParams();
    sendCalib();
    toggle(true);
    sendImage();
    EXPECT_EQ(sent(), QStringList({del(), shade(), shade()}));

    // Watched because a stopped project brings no new image by itself: the frame has to be
    // repeated for the delete to go out.
    QAction* repeat = cMainWindow::instance().getAction(QStringLiteral("actionRepeat"));
    QSignalSpy repeats(repeat, &QAction::triggered);
    toggle(false);
    EXPECT_EQ(repeats.count(), 1) << "a project that does not play replays its frame";
    sendImage();
    EXPECT_EQ(sent(), QStringList({del()}));
    sendImage();
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(WorkingAreaVisualizerTest, TheButtonFollowsParametersFusionModeAndStarts)
{
    sendParams();
    EXPECT_TRUE(toggleAction()->isEnabled());
    sendCalib();
    toggle(true);
    sendImage();
    // Discards the first drawing, so that the next check sees only what fusion mode leads to.
    sent();

    // Fusion mode locks the button but leaves its checked state alone, so a new calibration still
    // redraws the shading.
    sendMsfMode(true);
    EXPECT_FALSE(toggleAction()->isEnabled());
    sendCalib();
    sendImage();
    EXPECT_EQ(sent(), QStringList({del(), shade(), shade()})) << "the shading already on stays on";
    sendMsfMode(false);
    EXPECT_TRUE(toggleAction()->isEnabled());

    // Resume and a restart after a user stop keep everything.
    station->start(QFlags<EStartReason>(StartReasonRestart));
    station->start(QFlags<EStartReason>(StartReasonResume));
    EXPECT_TRUE(toggleAction()->isEnabled());
    EXPECT_TRUE(station->isParamsReceived());
    EXPECT_EQ(station->getWorkingArea(), kAreaWithout);
    sendImage();
    EXPECT_TRUE(sent().isEmpty());

    // Restart together with RestartData is the start that forgets: parameters, area and button go
    // back to their beginning, whereas Restart alone, above, kept them.
    station->start(QFlags<EStartReason>(StartReasonRestart | StartReasonRestartData));
    EXPECT_FALSE(toggleAction()->isEnabled());
    EXPECT_FALSE(station->isParamsReceived());
    EXPECT_TRUE(station->getWorkingArea().isEmpty());
    sendImage();
    EXPECT_EQ(sent(), QStringList({del()})) << "the old shading goes";
    // Leaving fusion mode enables the button only when parameters have been received, and the
    // start above has dropped them.
    sendMsfMode(false);
    EXPECT_FALSE(toggleAction()->isEnabled()) << "no parameters, no button";
    sendCalib();
    EXPECT_TRUE(station->getWorkingArea().isEmpty()) << "the parameters must come again";
}

// A failed computation must not leave the previous corners in place, as they belong to another
// camera position. The valid area is set up first so that its removal can be seen.
TEST_F(WorkingAreaVisualizerTest, ACalibrationWithoutAnAnswerLeavesNoAreaAndSaysSo)
{
    toggle(true);
    sendParams();
    sendCalib();
    ASSERT_EQ(station->getWorkingArea(), kAreaWithout);
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    sendCalib(horizontalCamera());
    EXPECT_EQ(capture.textsOf(QString::fromLatin1(kError)), QStringList({"Could not compute working area"}));
    EXPECT_TRUE(station->getWorkingArea().isEmpty());
    // The emptied area still counts as a change, so the next image deletes the shading and draws
    // none.
    sendImage();
    EXPECT_EQ(sent(), QStringList({del()}));
}

} // namespace
