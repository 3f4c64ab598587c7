// The tracked-object visualizer: which overlay items a list sends, how
// existing tracks are updated in place and gone ones deleted, the class
// colours, the info box, the MSF mode, the toggles, groups from the message
// recording, the queue of debug patches and the samples saved from them, and
// a viewer painting on another thread while lists arrive.

#include "kvarscope/geometry/TRVX_Projection.h"
#include "kvarscope/visualizers/TrackedObjListVisualizerStation.h"
#include "kvarscope/visualizers/TrackedObjVisResources.h"

#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"
#include "viscomLines.h"

#include "viewcore/cImageWidget.h"
#include "viewcore/cMainWindow.h"
#include "viewcore/cViscomViewerLink.h"

#include "basecore/cMsgFileIO.h"
#include "basecore/cVectorObj.h"

#include <QAction>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace pixtest;

namespace {

using ViscomPtr = QExplicitlySharedDataPointer<cViscom>;

// Height and dwell are the same for each object made here, so a test that cares about the info
// text sets them afterwards. Class 0, the default, is one of those drawn in white.
TrackedObject object(qint32 i_id, double i_x, double i_y, double i_z, qint32 i_class = 0)
{
    TrackedObject o;
    o.trackId = i_id;
    o.position = c3DPoint<double>(i_x, i_y, i_z);
    o.height = 1750;
    o.dwell = 40;
    o.objectClass = i_class;
    return o;
}

// The mode decides where the foot goes. In mode 2 it keeps x and z and drops y to the floor; in
// mode 1 it keeps x and y and takes the mounting height for z. The frame number matters to the
// group overlay alone: a group is drawn when the frame lies in its range.
TrackedObjectList listOf(const QVector<TrackedObject>& i_objects, qint32 i_mode = 2, qint32 i_frame = 0)
{
    TrackedObjectList list;
    list.objects = i_objects;
    list.coordinateMode = i_mode;
    list.frameNumber = i_frame;
    return list;
}

// Gives the pixel a test expects for a world point. The fraction is cut off towards zero, not
// rounded, and the comparisons with drawn circles are exact, so a change of rounding here or in
// the station shifts expected points by one pixel. Coordinates go in as float, hence the float
// casts where a position's doubles are passed.
c2DPoint<int> projected(const StereoCalibration_flt& i_calib, float i_x, float i_y, float i_z)
{
    TRVX_Vec2 pixel;
    TRVX_ProjectToPixel(TRVX_Vec3{i_x, i_y, i_z}, pixel, i_calib.pose, i_calib.intrinsics);
    return c2DPoint<int>(int(pixel.x), int(pixel.y));
}

// Builds a small world round one visualizer station: feeders drive its input ports, one recorder
// collects the overlay items it sends and another the patch images. A test sends through a helper,
// which also runs the world, and then reads the recorders or the station's entries. Nothing is
// drawn until sendCalib() has run. The tarFilename port stays unconnected here; SampleCapture
// joins it.
class TrackedObjVisualizer : public ::testing::Test
{
protected:
    TrackedObjVisualizer()
    {
        // The types are registered before world.add() asks for them by name, so a feeder for a new
        // data type needs its line up here first.
        registerOnce<Feeder<StereoCalibration_flt>>("kvartest/calibFeeder");
        kvartest::registerVisualizerPeers();
        registerOnce<Feeder<float>>("kvartest/floatFeeder");
        registerOnce<Feeder<DebugPatchList>>("kvartest/patchFeeder");
        registerOnce<Feeder<TrackedObjectList>>("kvartest/listFeeder");
        registerOnce<Recorder<cImg>>("kvartest/imgRecorder");
        calib = world.add<Feeder<StereoCalibration_flt>>("kvartest/calibFeeder", "fc");
        msf = world.add<Feeder<cMapObj>>("kvartest/mapFeeder", "fm");
        zoom = world.add<Feeder<float>>("kvartest/floatFeeder", "fz");
        patches = world.add<Feeder<DebugPatchList>>("kvartest/patchFeeder", "fp");
        lists = world.add<Feeder<TrackedObjectList>>("kvartest/listFeeder", "fl");
        files = world.add<Feeder<cVectorObj>>("kvartest/vectorFeeder", "ff");
        images = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fi");
        station = world.add<TrackedObjListVisualizerStation>("KVAR/TrackedObjListVisualizer", "vis");
        viscom = world.add<Recorder<ViscomPtr>>("kvartest/viscomRecorder", "out");
        patchImg = world.add<Recorder<cImg>>("kvartest/imgRecorder", "patch");
        // These are EXPECTs because the ASSERT macros return from the enclosing function, which a
        // constructor does not allow. A join that fails is therefore reported and the test still
        // runs, so look at the first failure before the later ones.
        EXPECT_TRUE(world.join("fc.o1", "vis.stereoCalib"));
        EXPECT_TRUE(world.join("fm.o1", "vis.msfModeInfo"));
        EXPECT_TRUE(world.join("fz.o1", "vis.zoomFactor"));
        EXPECT_TRUE(world.join("fp.o1", "vis.debugPatchList"));
        EXPECT_TRUE(world.join("fl.o1", "vis.trackedObjList"));
        EXPECT_TRUE(world.join("ff.o1", "vis.filenames"));
        EXPECT_TRUE(world.join("fi.o1", "vis.img"));
        EXPECT_TRUE(world.join("vis.viscom", "out.in"));
        EXPECT_TRUE(world.join("vis.patchImg", "patch.in"));
    }

    // Sends the fixture's own calibration, the same object the tests hand to projected(), so drawn
    // and expected pixels come from one set of numbers. Change the member before this call, not
    // after it, or the two drift apart.
    void sendCalib()
    {
        calib->send(calib->o1, calibration, 1);
        world.run();
    }
    // Sends one list and runs the world, so the entries and recorded items can be read when it
    // returns. The stamp reappears on the items sent for the list. In the painter test this runs
    // on a worker thread.
    void sendList(const TrackedObjectList& i_list, qint64 i_stamp = 10)
    {
        lists->send(lists->o1, i_list, i_stamp);
        world.run();
    }
    // The pixels do not matter here: the image serves as one step in the ageing of queued debug
    // patches.
    void sendImage(qint64 i_stamp)
    {
        images->send(images->o1, cImg(cImgType::UInt8, 8, 8, 1), i_stamp);
        world.run();
    }
    // What was sent since the last call: kind and name, one per item.
    QStringList sent() { return kvartest::viscomLinesSince(*viscom, m_seen); }
    // The index counts from the start of the whole recording and is not moved by sent(). Tests
    // that have sent several lists therefore count back from the end of the recording.
    ViscomPtr sentAt(int i_index) const { return viscom->items().at(i_index).value; }

    static QString del(const QString& i_name) { return kvartest::viscomLine(cViscomSnapshot::Delete, i_name); }
    static QString item(cViscomSnapshot::EKind i_kind, const QString& i_name)
    {
        return kvartest::viscomLine(i_kind, i_name);
    }

    // The world comes first among the members, and the pointers below come from its add() calls.
    // The fixture does not delete them.
    StationWorld world;
    StereoCalibration_flt calibration;
    Feeder<StereoCalibration_flt>* calib = nullptr;
    Feeder<cMapObj>* msf = nullptr;
    Feeder<float>* zoom = nullptr;
    Feeder<DebugPatchList>* patches = nullptr;
    Feeder<TrackedObjectList>* lists = nullptr;
    Feeder<cVectorObj>* files = nullptr;
    Feeder<cImg>* images = nullptr;
    TrackedObjListVisualizerStation* station = nullptr;
    Recorder<ViscomPtr>* viscom = nullptr;
    Recorder<cImg>* patchImg = nullptr;

private:
    // How far sent() has read the recording. Googletest builds a new fixture for each test, so it
    // starts at 0 with an empty recorder.
    int m_seen = 0;
};

TEST_F(TrackedObjVisualizer, HasItsPortsParametersAndActions)
{
    // The lists are compared in order, so moving a port fails this as surely as renaming one.
    EXPECT_EQ(kvartest::inNames(station), QStringList({"stereoCalib", "msfModeInfo", "zoomFactor", "debugPatchList",
                                                       "trackedObjList", "filenames", "tarFilename", "img"}));
    EXPECT_EQ(kvartest::outNames(station), QStringList({"viscom", "patchImg"}));
    for (const char* key : {"ShowPatchResults", "ExtractPatches"}) {
        SCOPED_TRACE(key);
        // Starts as true so that a getValue() which succeeds without writing the value fails the
        // check below.
        bool value = true;
        ASSERT_TRUE(station->getParams().getValue<bool>(value, QString::fromLatin1(key)));
        EXPECT_FALSE(value);
    }
    QAction* tracks = cMainWindow::instance().getAction(QStringLiteral("actionToggleTracks"));
    QAction* info = cMainWindow::instance().getAction(QStringLiteral("actionToggleInfo"));
    ASSERT_NE(tracks, nullptr);
    ASSERT_NE(info, nullptr);
    // Tracks start switched on and info switched off. Both actions belong to the one main window
    // that instance() returns, so a test that checks info has to uncheck it again before it ends.
    EXPECT_TRUE(tracks->isCheckable() && tracks->isChecked());
    EXPECT_TRUE(info->isCheckable() && !info->isChecked());
}

// Even with nothing to project with, the station clears the result layer. It does so before it
// looks at tracks or groups, which is why no GroupVis deletion follows and no entry is made.
TEST_F(TrackedObjVisualizer, WithoutCalibrationOnlyTheResultLayerIsDeleted)
{
    sendList(listOf({object(3, 100, 1000, 2000)}));
    EXPECT_EQ(sent(), QStringList({del("ClsResultVis")}));
    EXPECT_EQ(station->getEntryCount(), 0);
}

TEST_F(TrackedObjVisualizer, ANewTrackSendsItsItemsThenIsUpdatedInPlaceAndDeletedWhenGone)
{
    sendCalib();
    // One new track gives seven sends: the result layer's deletion at index 0, then foot, head,
    // line, box and text at 1 to 5, then the group layer's deletion at 6. The indices passed to
    // sentAt() below and the backward counts in later tests rest on this order.
    sendList(listOf({object(7, 100, 1200, 2500)}), 10);
    const QString name = QStringLiteral("TrackedObjVis7");
    EXPECT_EQ(sent(), QStringList({del("ClsResultVis"), item(cViscomSnapshot::Circle, name),
                                   item(cViscomSnapshot::Circle, name), item(cViscomSnapshot::Line, name),
                                   item(cViscomSnapshot::RoundRect, name), item(cViscomSnapshot::Text, name),
                                   del("GroupVis")}));
    EXPECT_EQ(viscom->stamps().first(), 10);
    // Mode 2: the foot is the position on the floor plane y = 0.
    auto foot = static_cast<cCircleViscomT<int>*>(sentAt(1).data());
    // The recorder holds the very items the station keeps, not copies. The foot pointer fetched
    // here therefore shows the new position after the next list, although no circle is sent again.
    EXPECT_EQ(c2DPoint<int>(foot->getCircle().getX(), foot->getCircle().getY()), projected(calibration, 100, 0, 2500));
    EXPECT_EQ(foot->getCircle().getRadius(), 8);
    auto head = static_cast<cCircleViscomT<int>*>(sentAt(2).data());
    EXPECT_EQ(c2DPoint<int>(head->getCircle().getX(), head->getCircle().getY()), projected(calibration, 100, 1200, 2500));
    EXPECT_EQ(head->getCircle().getRadius(), 13);

    // Mode 1: the foot is at the mounting height instead of z.
    sendList(listOf({object(7, 300, 400, 1200)}, 1), 20);
    // Track 7 is known by now, so its five items change in place and just the two layer deletions
    // are sent.
    EXPECT_EQ(sent(), QStringList({del("ClsResultVis"), del("GroupVis")}));
    EXPECT_EQ(c2DPoint<int>(foot->getCircle().getX(), foot->getCircle().getY()), projected(calibration, 300, 400, calibration.mounting.mountingHeight));
    EXPECT_EQ(station->getEntryCount(), 1);

    // A track missing from the list loses its entry, and one deletion by name covers all five of
    // its items, since they share that name.
    sendList(listOf({}), 30);
    EXPECT_EQ(sent(), QStringList({del("ClsResultVis"), del(name), del("GroupVis")}));
    EXPECT_EQ(station->getEntryCount(), 0);
}


// The station moves its entries in place; a copy of them taken earlier (by
// the parameter view, say) keeps what it held.
TEST_F(TrackedObjVisualizer, ACopyOfTheEntriesKeepsWhatItHeldWhenTheNextListMovesThem)
{
    sendCalib();
    sendList(listOf({object(7, 100, 1200, 2500)}), 10);
    // This has to be a copy by value. QVector shares its data until somebody writes, so the
    // station's write to its own entries must detach from this copy and leave it alone.
    const QVector<TrackedObjVisItem> before = station->getEntries();
    ASSERT_EQ(before.size(), 1);
    const c2DPoint<int> foot = before.first().shown.foot;
    sendList(listOf({object(7, 400, 1200, 2500)}), 20);
    // The comparison uses the plain point stored in the entry. The circles would not do: a copied
    // entry points to the same circle object as the station's, so that circle moves for both.
    EXPECT_NE(station->getEntries().first().shown.foot, foot);
    EXPECT_EQ(before.first().shown.foot, foot);
    // The drawnIn field of a track that stays goes up by one with each list, so here the copy is
    // exactly one list behind.
    EXPECT_EQ(before.first().drawnIn + 1, station->getEntries().first().drawnIn);
}
TEST_F(TrackedObjVisualizer, EveryTracksItemsShareOneLockAndEachIsToldOncePerList)
{
    // Counts how often an item tells its viewer to repaint. A separate link goes on each item, so
    // a surplus or missing call can be traced to one item.
    struct CountingLink : cViscomViewerLink
    {
        void requestRepaint() override { ++requests; }
        std::atomic<int> requests{0};
    };
    sendCalib();
    sendList(listOf({object(7, 100, 1200, 2500), object(8, -200, 1500, 3000)}), 10);
    const QVector<TrackedObjVisItem>& entries = station->getEntries();
    ASSERT_EQ(entries.size(), 2);
    std::vector<std::shared_ptr<CountingLink>> links;
    std::vector<quint64> revisions;
    for (const TrackedObjVisItem& entry : entries) {
        const cViscom* items[] = {entry.footCircle.data(), entry.headCircle.data(), entry.heightLine.data(),
                                  entry.infoBox.data(), entry.infoText.data()};
        // Links and revisions are filed in the order the items are visited: item j of track t sits
        // at 5 * t + j. The loop after the second list must visit them in the same order for k to
        // match.
        for (const cViscom* i : items) {
            EXPECT_TRUE(i->sharesLockWith(*entry.footCircle)) << entry.name.toStdString();
            links.push_back(std::make_shared<CountingLink>());
            const_cast<cViscom*>(i)->attachViewer(links.back());
            revisions.push_back(i->getRevision());
        }
    }
    EXPECT_TRUE(entries[0].footCircle->sharesLockWith(*entries[1].footCircle));

    // Both tracks move in position and height, so all ten items have a change to report.
    sendList(listOf({object(7, 150, 1250, 2600), object(8, -250, 1400, 2900)}), 20);
    size_t k = 0;
    for (const TrackedObjVisItem& entry : station->getEntries()) {
        const cViscom* items[] = {entry.footCircle.data(), entry.headCircle.data(), entry.heightLine.data(),
                                  entry.infoBox.data(), entry.infoText.data()};
        for (const cViscom* i : items) {
            SCOPED_TRACE(i->toString().toStdString());
            // One request and one revision step per item mean that the station gathers all of a
            // list's changes to an item before it tells anyone. Setting position and look in
            // separate steps would give two.
            EXPECT_EQ(links[k]->requests.load(), 1);
            EXPECT_EQ(i->getRevision(), revisions[k] + 1);
            ++k;
        }
    }
    auto head = static_cast<const cCircleViscomT<int>*>(station->getEntries()[1].headCircle.data());
    EXPECT_EQ(c2DPoint<int>(head->getCircle().getX(), head->getCircle().getY()),
              projected(calibration, -250, 1400, 2900));
}

// Viewers hear of a list's changes once all its tracks are drawn: a viewer
// told of the first track finds the last one moved too. New tracks, whose
// items are sent, and the result circles keep their places among the sends.
TEST_F(TrackedObjVisualizer, AViewerToldOfAListsFirstTrackFindsTheWholeListDrawn)
{
    // Reads the last track's foot when told of the first track's foot.
    struct PeekingLink : cViscomViewerLink
    {
        // Runs at the moment the first track is announced. It looks at another track's circle, so
        // it records whether that one had been moved by then.
        void requestRepaint() override
        {
            const cCircle<int> circle = other->getCircle();
            seen.push_back(c2DPoint<int>(circle.getX(), circle.getY()));
        }
        const cCircleViscomT<int>* other = nullptr;
        std::vector<c2DPoint<int>> seen;
    };
    // With this parameter on, a queued patch puts a result circle on the track with its id. That
    // gives the send order below a result circle to place between the new track's items and the
    // group layer.
    station->getParams().getSubObject(QStringLiteral("ShowPatchResults"))->writeObjValue<bool>(true, QString());
    sendCalib();
    DebugPatchList patchList;
    DebugPatch patch;
    // The patch belongs to track 9, which is in both of the next lists.
    patch.patchId = 9;
    patch.patchInfo = 1;
    patch.image = cImg(cImgType::UInt8, 4, 4, 1);
    patchList.patches = {patch};
    patches->send(patches->o1, patchList, 5);
    world.run();
    sendList(listOf({object(7, 100, 1200, 2500), object(8, -200, 1500, 3000), object(9, 300, 1400, 2800)}), 10);
    // Drops the sends of the first list, so the comparison below starts with the second.
    sent();
    ASSERT_EQ(station->getEntryCount(), 3);
    auto link = std::make_shared<PeekingLink>();
    link->other = station->getEntries()[2].footCircle.data();
    const_cast<cCircleViscomT<int>*>(station->getEntries()[0].footCircle.data())->attachViewer(link);

    // Tracks 7 and 9 move, 8 keeps its place, 5 is new between them.
    sendList(listOf({object(7, 150, 1250, 2600), object(8, -200, 1500, 3000), object(5, 0, 1300, 2700),
                     object(9, 350, 1450, 2900)}),
             20);
    // One call, and it already saw track 9 at its new foot (350, 0, 2900), though track 9 comes
    // last in the list. Telling viewers track by track during the drawing would have shown the old
    // place, from z = 2800.
    ASSERT_EQ(link->seen.size(), 1u);
    EXPECT_EQ(link->seen[0], projected(calibration, 350, 0, 2900));
    const QString made = QStringLiteral("TrackedObjVis5");
    EXPECT_EQ(sent(), QStringList({del("ClsResultVis"), item(cViscomSnapshot::Circle, made),
                                   item(cViscomSnapshot::Circle, made), item(cViscomSnapshot::Line, made),
                                   item(cViscomSnapshot::RoundRect, made), item(cViscomSnapshot::Text, made),
                                   item(cViscomSnapshot::Circle, QStringLiteral("ClsResultVis")), del("GroupVis")}));
    // The track made in the middle of the list joins the same lock as the older ones. A painter
    // holding that lock would otherwise see the new track change under it.
    for (const TrackedObjVisItem& entry : station->getEntries())
        EXPECT_TRUE(entry.infoText->sharesLockWith(*station->getEntries()[0].footCircle)) << entry.name.toStdString();

    // A new track listed twice gets one entry, made at its first place and
    // moved to its second.
    sendList(listOf({object(4, 100, 1200, 2500), object(4, -100, 1300, 2600)}), 30);
    // Only the first six sends are compared; the deletions of the four tracks that are gone follow
    // them.
    ASSERT_EQ(station->getEntryCount(), 1);
    const QString twice = QStringLiteral("TrackedObjVis4");
    EXPECT_EQ(sent().mid(0, 6), QStringList({del("ClsResultVis"), item(cViscomSnapshot::Circle, twice),
                                             item(cViscomSnapshot::Circle, twice), item(cViscomSnapshot::Line, twice),
                                             item(cViscomSnapshot::RoundRect, twice),
                                             item(cViscomSnapshot::Text, twice)}));
    const cCircle<int> foot = station->getEntries()[0].footCircle->getCircle();
    EXPECT_EQ(c2DPoint<int>(foot.getX(), foot.getY()), projected(calibration, -100, 0, 2600));
}

// Each row changes one thing about a drawn track. Its items then show what
// a new track drawn from the same object shows, and only the items whose
// state changed are told to their viewers.
TEST_F(TrackedObjVisualizer, AListChangingPartOfATrackTellsOnlyTheItemsItChanges)
{
    struct CountingLink : cViscomViewerLink
    {
        void requestRepaint() override { ++requests; }
        std::atomic<int> requests{0};
    };
    // Bit k stands for item k in the order foot, head, line, box, text, the order used by the
    // arrays below. Foot | Head | Line is 7: shifting it right by 0, 1 and 2 leaves a low bit of
    // 1, by 3 and 4 a 0, so box and text must stay quiet.
    enum EItem { Foot = 1, Head = 2, Line = 4, Box = 8, Text = 16 };
    struct Row
    {
        // infoBefore is the toggle's state when the base track is drawn, info the state for the
        // changed list. The told mask holds for the change and also for the way back.
        const char* change;
        TrackedObject object;
        bool infoBefore;
        bool info;
        float zoom;
        bool msf;
        int told;
    };
    // Far below the camera's centre, so that the info box fits.
    const TrackedObject base = object(7, 600, 1000, 2500, 1);
    // Each copy differs from the base in one respect. The taller one changes y alone, which mode 2
    // ignores for the foot, so its foot, box and text stay put while the head and the line to it
    // move.
    TrackedObject otherClass = base, taller = base, aside = base, older = base;
    otherClass.objectClass = 5;
    taller.position = c3DPoint<double>(600, 1300, 2500);
    aside.position = c3DPoint<double>(400, 1000, 2500);
    older.dwell = 400;
    // Two rows are easily misread. Zoom 2 with the info hidden still tells box and text, because
    // the box's rectangle follows the zoom while invisible. Older with the info hidden tells
    // nobody, because a hidden text is empty whatever the dwell is.
    const Row rows[] = {
        {"the same list", base, false, false, 1.0f, false, 0},
        {"another class", otherClass, false, false, 1.0f, false, Foot | Head | Line},
        {"the head higher", taller, false, false, 1.0f, false, Head | Line},
        {"moved aside", aside, false, false, 1.0f, false, Foot | Head | Line | Box | Text},
        {"info shown", base, false, true, 1.0f, false, Box | Text},
        {"info hidden", base, true, false, 1.0f, false, Box | Text},
        {"older with info shown", older, true, true, 1.0f, false, Text},
        {"older with info hidden", older, false, false, 1.0f, false, 0},
        {"zoom 2 with info hidden", base, false, false, 2.0f, false, Box | Text},
        {"zoom 2 with info shown", base, true, true, 2.0f, false, Box | Text},
        {"MSF mode", base, false, false, 1.0f, true, Foot},
    };
    QAction* info = cMainWindow::instance().getAction(QStringLiteral("actionToggleInfo"));
    ASSERT_NE(info, nullptr);
    sendCalib();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        // The track as drawn from the base list at zoom 1.
        info->setChecked(row.infoBefore);
        // The station takes over the action's state in toggleInfo(), and setChecked() on its own
        // does not reach it, so the call has to follow each change of the check mark.
        station->toggleInfo();
        zoom->send(zoom->o1, 1.0f, 1);
        msf->send(msf->o1, mapOf("{MSFMode_Active = false;}"), 1);
        world.run();
        sendList(listOf({base}));
        ASSERT_EQ(station->getEntryCount(), 1);

        // Taken anew for every row, since the row before ended with an empty list and its entry is
        // gone. Track 7 is in each list sent until the end of the row, so the item pointers stay
        // good.
        const TrackedObjVisItem& entry = station->getEntries().first();
        const cViscom* items[] = {entry.footCircle.data(), entry.headCircle.data(), entry.heightLine.data(),
                                  entry.infoBox.data(), entry.infoText.data()};
        std::vector<std::shared_ptr<CountingLink>> links;
        for (const cViscom* i : items) {
            links.push_back(std::make_shared<CountingLink>());
            const_cast<cViscom*>(i)->attachViewer(links.back());
        }

        // The track's items against those of a new track drawn from the same
        // object in the same state, and how often each was told since.
        const auto expectShownAsNew = [&](const TrackedObject& i_object, qint32 i_newId, bool i_info, float i_zoom,
                                          bool i_msf, int i_told) {
            info->setChecked(i_info);
            station->toggleInfo();
            zoom->send(zoom->o1, i_zoom, 1);
            msf->send(msf->o1, mapOf(i_msf ? "{MSFMode_Active = true;}" : "{MSFMode_Active = false;}"), 1);
            world.run();
            // The same object under an id not drawn before makes the station build its items from
            // nothing. They are the model for what the changed items should show. The two calls
            // use 99 and 98, so the second also gets a really new track.
            TrackedObject fresh = i_object;
            fresh.trackId = i_newId;
            sendList(listOf({i_object, fresh}));
            ASSERT_EQ(station->getEntryCount(), 2);
            // The new track is listed after track 7 and so becomes the last entry.
            const TrackedObjVisItem& made = station->getEntries().last();
            const cViscom* expected[] = {made.footCircle.data(), made.headCircle.data(), made.heightLine.data(),
                                         made.infoBox.data(), made.infoText.data()};
            const char* names[] = {"foot", "head", "line", "box", "text"};
            for (int k = 0; k < 5; ++k) {
                SCOPED_TRACE(names[k]);
                const cViscomSnapshot is = items[k]->snapshot(), shouldBe = expected[k]->snapshot();
                EXPECT_EQ(is.visible, shouldBe.visible);
                EXPECT_EQ(is.pen, shouldBe.pen);
                EXPECT_EQ(is.brush, shouldBe.brush);
                // The text and its background follow the box. A hidden text's
                // font is set when it shows next.
                EXPECT_EQ(is.rect, shouldBe.rect);
                if (k == 4 && !shouldBe.text.isEmpty()) {
                    EXPECT_EQ(is.font, shouldBe.font);
                }
                EXPECT_EQ(is.points, shouldBe.points);
                // The new track's text names its own id.
                EXPECT_EQ(is.text, shouldBe.text.isEmpty() ? QString()
                                                           : TrackedObjListVisualizerStation::makeInfoText(i_object));
                EXPECT_EQ(is.backgroundRect, shouldBe.backgroundRect);
                // Counts both ways: an item that changed must have told its viewer once, and one
                // that did not change must have kept silent.
                EXPECT_EQ(links[size_t(k)]->requests.load(), (i_told >> k) & 1);
            }
        };
        {
            SCOPED_TRACE("changed");
            expectShownAsNew(row.object, 99, row.info, row.zoom, row.msf, row.told);
        }
        // An ASSERT inside the lambda leaves the lambda alone, so the loop has to ask whether one
        // failed before it goes on with the same pointers.
        if (HasFatalFailure())
            return;
        // The counters add up, and the mask is meant for one change at a time, so they go back to
        // zero before the change is undone.
        for (const auto& link : links)
            link->requests = 0;
        {
            // Back as it was: the same items change back.
            SCOPED_TRACE("changed back");
            expectShownAsNew(base, 98, row.infoBefore, 1.0f, false, row.told);
        }
        // Removes track 7 so that the next row starts with new items that have no viewers
        // attached.
        sendList(listOf({}));
    }
    info->setChecked(false);
    station->toggleInfo();
}

TEST_F(TrackedObjVisualizer, ClassesChooseStrongAndWeakColours)
{
    // The colour name gives red, green and blue for foot, head and line alike. strongAlpha is the
    // head's opacity; the foot and the line have 70 for all classes. Classes without a colour of
    // their own, such as 0, 4 and 9, fall back to white.
    struct Case
    {
        qint32 objectClass;
        const char* colour;
        int strongAlpha;
    };
    const Case cases[] = {{1, "Red", 110}, {2, "Yellow", 110}, {3, "Green", 110}, {5, "Blue", 255},
                          {6, "Purple", 110}, {8, "Orange", 110}, {4, "White", 110}, {0, "White", 110},
                          {9, "White", 110}};
    sendCalib();
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectClass);
        // A fresh id for every class makes the track new, and only new tracks have their items
        // sent.
        sendList(listOf({object(++id, 0, 1000, 2000, c.objectClass)}));
        const QStringList items = sent();
        ASSERT_EQ(items.size(), 7);
        // The seven sends of this list end the recording. Counting back, size - 1 is the group
        // layer's deletion, size - 2 the text, size - 3 the box, size - 4 the line, size - 5 the
        // head and size - 6 the foot, which is where first points.
        const int first = viscom->items().size() - 6;
        QColor expected(QLatin1String(c.colour));
        const QColor weak = sentAt(first)->getBrush().color();
        const QColor strong = sentAt(first + 1)->getBrush().color();
        EXPECT_EQ(strong.rgb(), expected.rgb());
        EXPECT_EQ(strong.alpha(), c.strongAlpha);
        EXPECT_EQ(weak.rgb(), expected.rgb());
        EXPECT_EQ(weak.alpha(), 70);
        // Compared with the alpha included: the line is drawn in the foot's weak colour, not in
        // the head's strong one.
        EXPECT_EQ(sentAt(first + 2)->getPen().color().rgba(), weak.rgba());
        sendList(listOf({}));
        sent();
    }
}

TEST(TrackedObjVisualizerText, InfoTextDividesHeightAndDwell)
{
    // The values show which way the divisions go. A height of -15 reads -1 and not -2, so the
    // remainder is dropped towards zero, and a dwell of 39 reads 1.
    TrackedObject o = object(42, 0, 0, 0);
    o.height = -15;
    o.dwell = 39;
    EXPECT_EQ(TrackedObjListVisualizerStation::makeInfoText(o), QStringLiteral("ID: 42\nHeight: -1\nDwell: 1\n"));
    // The id is printed as an unsigned 32-bit number, so -1 comes out as 4294967295, which is 2 to
    // the power 32 less 1.
    o.trackId = -1;
    EXPECT_TRUE(TrackedObjListVisualizerStation::makeInfoText(o).startsWith(QStringLiteral("ID: 4294967295\n")));
}

TEST(TrackedObjVisualizerText, TheInfoBoxSitsLeftOfAndAboveTheFootWhenItFits)
{
    struct Case
    {
        const char* name;
        c2DPoint<int> foot;
        float zoom;
        bool fits;
        cRect<int> box;
    };
    // The box is 65 by 45 pixels times the zoom, with its lower right corner on the foot. At zoom
    // 2 that is 130 by 90, so a foot at (200, 100) starts it at (70, 10). At zoom 0.5 the half
    // pixels of 32.5 and 22.5 are dropped, so a foot at (32, 22) still fits with the corner at (0,
    // 0). A foot at x = 64 is one pixel short at zoom 1.
    const Case cases[] = {
        {"zoom 1", {100, 100}, 1.0f, true, cRect<int>(c2DPoint<int>(35, 55), c2DPoint<int>(100, 100))},
        {"zoom 2", {200, 100}, 2.0f, true, cRect<int>(c2DPoint<int>(70, 10), c2DPoint<int>(200, 100))},
        {"zoom 0.5", {32, 22}, 0.5f, true, cRect<int>(c2DPoint<int>(0, 0), c2DPoint<int>(32, 22))},
        {"left of 65", {64, 100}, 1.0f, false, cRect<int>(0, 0, 0, 0)},
        {"above 45", {100, 44}, 1.0f, false, cRect<int>(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with other numbers first, so the cases that do not fit show that the function
        // resets the rectangle to zeros and does not merely leave it alone.
        cRect<int> box(1, 2, 3, 4);
        EXPECT_EQ(TrackedObjListVisualizerStation::infoBoxRect(c.foot, c.zoom, box), c.fits);
        EXPECT_EQ(box, c.box);
    }
}

TEST_F(TrackedObjVisualizer, InfoShowsOnlyWhenVisibleAndFittingInTheZoomsFont)
{
    sendCalib();
    QAction* info = cMainWindow::instance().getAction(QStringLiteral("actionToggleInfo"));
    info->setChecked(true);
    station->toggleInfo();
    // The zoom must arrive before the list, because the box size and the font are worked out when
    // the list is drawn.
    zoom->send(zoom->o1, 2.0f, 1);
    world.run();
    // A point far below the camera's centre so the foot lies well inside.
    const TrackedObject o = object(5, 600, 1000, 2500);
    sendList(listOf({o}));
    sent();
    // This is the foot's index, six from the end as for any single new track, which puts the box
    // at first + 3 and the text at first + 4.
    const int first = viscom->items().size() - 6;
    auto box = static_cast<cRoundRectViscomT<int>*>(sentAt(first + 3).data());
    auto text = static_cast<cTextViscom*>(sentAt(first + 4).data());
    cRect<int> expected;
    const bool fits = TrackedObjListVisualizerStation::infoBoxRect(projected(calibration, 600, 0, 2500), 2.0f,
                                                                    expected);
    ASSERT_TRUE(fits) << "the fixture's point must leave room for the box";
    EXPECT_EQ(box->getRect(), expected);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(text->getText().toString(), TrackedObjListVisualizerStation::makeInfoText(o));
    EXPECT_EQ(text->getFont().pointSize(), 14);

    info->setChecked(false);
    station->toggleInfo();
    // The same object again: the toggle takes effect on the items when the next list is drawn.
    // They are changed in place, so the pointers taken above see it.
    sendList(listOf({o}));
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(text->getText().toString(), QString());
    info->setChecked(false);
}

// With the info shown, a track that walks to where its box no longer fits
// hides box and text, and shows them again with its text where it fits.
TEST_F(TrackedObjVisualizer, AMovingTracksBoxHidesWhereItNoLongerFitsAndShowsWhereItFitsAgain)
{
    sendCalib();
    QAction* info = cMainWindow::instance().getAction(QStringLiteral("actionToggleInfo"));
    info->setChecked(true);
    station->toggleInfo();
    world.run();
    const TrackedObject inside = object(5, 600, 1000, 2500);
    TrackedObject atTheEdge = inside;
    atTheEdge.position = c3DPoint<double>(-2800, 1000, 2500);
    cRect<int> box;
    // These two checks guard the test's own points. If another calibration made both fit or
    // neither, the steps below would no longer cross the edge and would prove nothing.
    ASSERT_TRUE(TrackedObjListVisualizerStation::infoBoxRect(projected(calibration, 600, 0, 2500), 1.0f, box));
    ASSERT_FALSE(TrackedObjListVisualizerStation::infoBoxRect(projected(calibration, -2800, 0, 2500), 1.0f, box))
        << "the fixture's second point must leave no room for the box";
    sendList(listOf({inside}));
    // Track 5 is in every list from here on, so its entry and items live through all the steps and
    // are changed in place.
    const TrackedObjVisItem& entry = station->getEntries().first();
    ASSERT_TRUE(entry.infoBox->isVisible());
    const struct
    {
        const TrackedObject& object;
        bool shown;
    } steps[] = {{atTheEdge, false}, {atTheEdge, false}, {inside, true}, {inside, true}, {atTheEdge, false}};
    // The steps cover showing to hidden, hidden to hidden, hidden to showing, showing to showing
    // and back to hidden. The repeated ones catch code that flips the state where it should set
    // it.
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(step++);
        sendList(listOf({s.object}));
        EXPECT_EQ(entry.infoBox->isVisible(), s.shown);
        EXPECT_EQ(entry.infoText->getText().toString(),
                  s.shown ? TrackedObjListVisualizerStation::makeInfoText(s.object) : QString());
        // The foot goes on following the track while its box is hidden.
        EXPECT_EQ(entry.footCircle->getCircle().getX(), projected(calibration, float(s.object.position.getX()), 0, 2500).getX());
    }
    info->setChecked(false);
    station->toggleInfo();
}

// The station's real use: lists arrive on a worker while the GUI thread
// paints, reading the drawn items under their lock. A reader holding the
// items' lock, and the viewer's own paint, see every track, its geometry and
// its info text, as one list drew them, never some items moved and others
// not yet.
TEST_F(TrackedObjVisualizer, APainterOnAnotherThreadSeesEveryTrackAsOneListDrewIt)
{
    constexpr int kTracks = 4;
    constexpr int kLists = 300;
    // Track i of list k; the height changes the info text with each list.
    // The first track starts too far left for its box, which shows once the
    // track has come far enough in.
    auto objectAt = [](int i_track, int i_list) {
        // Track 0 runs from x = -2700 in list 0 to -2700 + 3 * 299 = -1803 in the last list.
        // Tracks 1 to 3 start at -150, 150 and 450 and move by the same 3 per list. Height and
        // depth change as well, so neighbouring lists describe different scenes.
        const double x = (i_track == 0 ? -2700.0 : -450.0 + 300.0 * i_track) + 3.0 * i_list;
        TrackedObject o = object(i_track + 1, x, 1200.0 + 2.0 * i_list, 2500.0 + 4.0 * i_list);
        o.height = 1500 + 10 * i_list;
        return o;
    };
    auto listAt = [&](int i_list) {
        QVector<TrackedObject> objects;
        for (int i = 0; i < kTracks; ++i)
            objects.append(objectAt(i, i_list));
        // A track that comes and goes: its items are sent and deleted while
        // the others move.
        if (i_list % 2 == 1)
            objects.append(object(99, 0, 1300, 2600));
        // The visiting track is appended after the four steady ones, so it does not disturb their
        // places in the list.
        return listOf(objects);
    };
    struct Drawn
    {
        c2DPoint<int> foot;
        c2DPoint<int> head;
        cRect<int> box;
        bool info;
        QString text;
        // Compares all that the painter reads of a track, so one item left over from another list
        // makes the track unequal.
        bool operator==(const Drawn& i_other) const
        {
            return foot == i_other.foot && head == i_other.head && box == i_other.box && info == i_other.info &&
                   text == i_other.text;
        }
    };
    // What each list draws, track by track.
    std::vector<std::array<Drawn, kTracks>> expected(kLists);
    // Counts the boxes expected over all lists and tracks. The two assertions below need some to
    // show and some not, or the painter would not meet texts being filled and cleared.
    int boxesShown = 0;
    for (int k = 0; k < kLists; ++k)
        for (int i = 0; i < kTracks; ++i) {
            const TrackedObject o = objectAt(i, k);
            Drawn& d = expected[size_t(k)][size_t(i)];
            d.foot = projected(calibration, float(o.position.getX()), 0.0f, float(o.position.getZ()));
            d.head = projected(calibration, float(o.position.getX()), float(o.position.getY()),
                               float(o.position.getZ()));
            // Works with zoom 1, as this test sends no zoom. The rectangle of a box that does not
            // fit comes back as zeros, and the item's hidden box is compared with just that.
            d.info = TrackedObjListVisualizerStation::infoBoxRect(d.foot, 1.0f, d.box);
            d.text = d.info ? TrackedObjListVisualizerStation::makeInfoText(o) : QString();
            boxesShown += d.info ? 1 : 0;
        }
    ASSERT_GT(boxesShown, 0) << "some boxes must show, so that texts change with the moves";
    ASSERT_LT(boxesShown, kLists * kTracks) << "some boxes must hide, so that texts are cleared too";

    QAction* infoAction = cMainWindow::instance().getAction(QStringLiteral("actionToggleInfo"));
    infoAction->setChecked(true);
    station->toggleInfo();
    sendCalib();
    // List 0 is drawn before the second thread exists, so the entries can be collected here
    // without a race. Its number is even, so it has the four steady tracks and no visitor.
    sendList(listAt(0));
    ASSERT_EQ(station->getEntryCount(), kTracks);
    // The painter's own references, as a viewer holds them.
    struct Items
    {
        QExplicitlySharedDataPointer<cCircleViscomT<int>> foot;
        QExplicitlySharedDataPointer<cCircleViscomT<int>> head;
        QExplicitlySharedDataPointer<cLineViscomT<int>> line;
        QExplicitlySharedDataPointer<cRoundRectViscomT<int>> box;
        QExplicitlySharedDataPointer<cTextViscom> text;
    };
    // Collected once, up front. While the worker sends lists, this thread works on these
    // references and leaves the station's entry vector alone.
    std::vector<Items> items;
    for (const TrackedObjVisItem& entry : station->getEntries())
        items.push_back(Items{entry.footCircle, entry.headCircle, entry.heightLine, entry.infoBox, entry.infoText});
    struct RepaintFlag : cViscomViewerLink
    {
        void requestRepaint() override { ++requests; }
        std::atomic<int> requests{0};
    };
    // One link serves all twenty items; the test only needs to know in the end that viewers were
    // told at all.
    auto link = std::make_shared<RepaintFlag>();
    for (const Items& i : items)
        for (cViscom* v : {static_cast<cViscom*>(i.foot.data()), static_cast<cViscom*>(i.head.data()),
                           static_cast<cViscom*>(i.line.data()), static_cast<cViscom*>(i.box.data()),
                           static_cast<cViscom*>(i.text.data())})
            v->attachViewer(link);

    // The viewer itself shows them too, each track's items in the order sent.
    cImageWidget widget;
    for (const Items& i : items)
        for (cViscom* v : {static_cast<cViscom*>(i.foot.data()), static_cast<cViscom*>(i.head.data()),
                           static_cast<cViscom*>(i.line.data()), static_cast<cViscom*>(i.box.data()),
                           static_cast<cViscom*>(i.text.data())})
            widget.postViscom(QExplicitlySharedDataPointer<cViscom>(v), -1);
    // Delivers the posted items to the widget at once, as no event loop runs here to do it.
    QCoreApplication::sendPostedEvents(&widget, QEvent::MetaCall);
    ASSERT_EQ(widget.overlaySnapshots().size(), 5 * kTracks);
    // The paint's view of a track: its snapshots' geometry and text.
    auto shotOf = [](const Drawn& i_drawn) {
        // Builds throwaway items from the expected geometry and takes their snapshots, so the test
        // need not repeat how a circle or line becomes a rectangle or points. The radii 8 and 13
        // are those of foot and head outside MSF mode.
        std::array<cViscomSnapshot, 5> shots;
        shots[0].rect = cCircleViscomT<int>(cCircle<int>(i_drawn.foot, 8), "f", QPen(), QBrush(), 0).snapshot().rect;
        shots[1].rect = cCircleViscomT<int>(cCircle<int>(i_drawn.head, 13), "h", QPen(), QBrush(), 0).snapshot().rect;
        shots[2].points = cLineViscomT<int>(c2DLine<int>(i_drawn.foot, i_drawn.head), "l", QPen(), 0).snapshot().points;
        shots[3].rect = cRoundRectViscomT<int>(i_drawn.box, "b", 6.0, 6.0, Qt::AbsoluteSize, QPen(), QBrush(), 0)
                            .snapshot()
                            .rect;
        shots[3].visible = i_drawn.info;
        shots[4].text = i_drawn.text;
        return shots;
    };
    std::vector<std::array<std::array<cViscomSnapshot, 5>, kTracks>> expectedShots(kLists);
    for (int k = 0; k < kLists; ++k)
        for (int i = 0; i < kTracks; ++i)
            expectedShots[size_t(k)][size_t(i)] = shotOf(expected[size_t(k)][size_t(i)]);
    // Item j of a track: the circles' and the box's rectangles, the line's
    // end points, whether the box shows, the text.
    auto sameShot = [](int j, const cViscomSnapshot& i_seen, const cViscomSnapshot& i_drawn) {
        switch (j) {
        case 2: return i_seen.points == i_drawn.points;
        case 3: return i_seen.rect == i_drawn.rect && i_seen.visible == i_drawn.visible;
        case 4: return i_seen.text == i_drawn.text;
        default: return i_seen.rect == i_drawn.rect;
        }
    };
    // Whether the paint shows every track as list k drew it.
    auto paintShows = [&](const QVector<cViscomSnapshot>& i_shots, int k) {
        // The widget lists its snapshots in the order they were posted, five to a track, so item j
        // of track i is at 5 * i + j.
        for (int i = 0; i < kTracks; ++i)
            for (int j = 0; j < 5; ++j)
                if (!sameShot(j, i_shots.at(5 * i + j), expectedShots[size_t(k)][size_t(i)][size_t(j)]))
                    return false;
        return true;
    };
    // Counts the viewer's paints that match no single list. The paints made by hand under the lock
    // are counted apart from these, in halfMoved and unknown.
    int widgetHalfMoved = 0;

    std::atomic<bool> painting{false};
    std::atomic<bool> done{false};
    // Once the thread is started, nothing may leave the test before join(): destroying a
    // std::thread that is still joinable ends the program. That rules out ASSERT macros between
    // here and the join.
    std::thread worker([&] {
        while (!painting.load())
            std::this_thread::yield();
        // The worker waits for the painting flag, so the first paint meets list 0 undisturbed.
        // From then on it alone sends lists and runs the world, until it sets done after list 299.
        for (int k = 1; k < kLists; ++k)
            sendList(listAt(k), 10 + k);
        done = true;
    });

    int paints = 0, halfMoved = 0, unknown = 0;
    std::vector<int> listsSeen;
    auto paint = [&] {
        std::array<Drawn, kTracks> seen;
        {
            // Takes the lock through one item, which covers all of them because all tracks' items
            // share it. It is held over the whole loop: taking it anew for each track would let a
            // list slip in between two of them. The block ends before the widget takes its own
            // snapshots.
            const cViscomUpdate hold(*items[0].foot);
            for (int i = 0; i < kTracks; ++i) {
                const Items& it = items[size_t(i)];
                const cCircle<int> foot = it.foot->getCircle();
                const cViscomSnapshot text = it.text->snapshot();
                Drawn& d = seen[size_t(i)];
                d.foot = c2DPoint<int>(foot.getX(), foot.getY());
                const cCircle<int> head = it.head->getCircle();
                d.head = c2DPoint<int>(head.getX(), head.getY());
                d.box = it.box->getRect();
                d.info = it.box->isVisible();
                d.text = text.text;
                // The line joins this track's foot and head.
                if (it.line->getLine() != c2DLine<int>(d.foot, d.head))
                    ++halfMoved;
            }
        }
        // The viewer's paint: every track whole, all from one list.
        const QVector<cViscomSnapshot> shots = widget.overlaySnapshots();
        bool whole = false;
        for (int k = 0; k < kLists && !whole; ++k)
            whole = paintShows(shots, k);
        widgetHalfMoved += whole ? 0 : 1;
        ++paints;
        // Looks for the one list that drew all four tracks as they were read; -1 means there is
        // none.
        int list = -1;
        for (int k = 0; k < kLists && list < 0; ++k)
            if (expected[size_t(k)] == seen)
                list = k;
        // Sorts the misses. If the first track by itself matches some list, the reading mixes
        // lists and counts as half moved; if not, the first track shows something no list drew.
        if (list < 0) {
            bool anyTrack = false;
            for (int k = 0; k < kLists && !anyTrack; ++k)
                anyTrack = expected[size_t(k)][0] == seen[0];
            ++(anyTrack ? halfMoved : unknown);
        } else if (listsSeen.empty() || listsSeen.back() != list) {
            // A list is noted when it differs from the one noted last. Paints may skip lists or
            // see one several times, so just the order is checked in the end, not the number.
            listsSeen.push_back(list);
        }
    };
    // One paint before the worker is let go, so list 0 is seen for certain.
    paint();
    painting = true;
    while (!done.load())
        paint();
    // Joined before the last paint, which therefore has to find the final list, number 299.
    worker.join();
    paint();
    infoAction->setChecked(false);
    station->toggleInfo();

    EXPECT_EQ(halfMoved, 0) << "of " << paints << " paints";
    EXPECT_EQ(widgetHalfMoved, 0) << "of " << paints << " paints";
    EXPECT_EQ(unknown, 0) << "of " << paints << " paints";
    ASSERT_FALSE(listsSeen.empty());
    EXPECT_EQ(listsSeen.back(), kLists - 1);
    EXPECT_TRUE(std::is_sorted(listsSeen.begin(), listsSeen.end())) << "a paint went back to an older list";
    EXPECT_GT(link->requests.load(), 0);
}

TEST_F(TrackedObjVisualizer, MsfModeSendsOnlyTheFootCircleOfANewTrack)
{
    sendCalib();
    // Track 1 is drawn while the mode is off, so it has all five items and the small foot circle
    // before the mode changes.
    sendList(listOf({object(1, 0, 1000, 2000)}));
    msf->send(msf->o1, mapOf("{MSFMode_Active = true;}"), 1);
    world.run();
    sent();
    sendList(listOf({object(1, 0, 1000, 2000), object(2, 50, 1000, 2000)}));
    const QString name = QStringLiteral("TrackedObjVis2");
    // A new track in this mode comes without head circle and line, so there are five sends in
    // place of seven.
    EXPECT_EQ(sent(), QStringList({del("ClsResultVis"), item(cViscomSnapshot::Circle, name),
                                   item(cViscomSnapshot::RoundRect, name), item(cViscomSnapshot::Text, name),
                                   del("GroupVis")}));
    // Counting back from the end: group deletion, text, box, and at size - 4 the foot. Its radius
    // is 14 in this mode, and the track that was there before changes from 8 to 14 in place.
    EXPECT_EQ(static_cast<cCircleViscomT<int>*>(sentAt(viscom->items().size() - 4).data())->getCircle().getRadius(), 14);
    EXPECT_EQ(station->getEntries().first().footCircle->getCircle().getRadius(), 14);
}

TEST_F(TrackedObjVisualizer, HiddenTracksAndStartsDeleteEntriesResumeKeepsThem)
{
    sendCalib();
    sendList(listOf({object(1, 0, 1000, 2000), object(2, 50, 1000, 2000)}));
    sent();
    // A resumed start keeps the entries, so the next list would go on updating them. A restart
    // drops them, and the same tracks are then built anew.
    station->start(StartReasonResume);
    EXPECT_EQ(station->getEntryCount(), 2);
    station->start(StartReasonRestart);
    EXPECT_EQ(station->getEntryCount(), 0);

    sendList(listOf({object(1, 0, 1000, 2000), object(2, 50, 1000, 2000)}));
    sent();
    QAction* tracks = cMainWindow::instance().getAction(QStringLiteral("actionToggleTracks"));
    QAction* repeat = cMainWindow::instance().getAction(QStringLiteral("actionRepeat"));
    // Each toggle in this test triggers the repeat action once: one after hiding the tracks, three
    // after showing them again and toggling the info. The setChecked() calls add none.
    QSignalSpy repeats(repeat, &QAction::triggered);
    tracks->setChecked(false);
    station->toggleTracks();
    EXPECT_EQ(repeats.count(), 1) << "a project that does not play replays its frame";
    // With the tracks hidden, a list deletes all entries, the last one first, even track 1, which
    // is still in the list. The group layer's deletion is not sent then.
    sendList(listOf({object(1, 0, 1000, 2000)}));
    EXPECT_EQ(sent(), QStringList({del("ClsResultVis"), del("TrackedObjVis2"), del("TrackedObjVis1")}));
    tracks->setChecked(true);
    station->toggleTracks();
    station->toggleInfo();
    EXPECT_EQ(repeats.count(), 3);
}

// Writes the payload the station reads: a 4-byte count, then 120 bytes a record, all
// little-endian. A record has 24 member ids in its first 96 bytes, the first frame at 96, the last
// at 100 and the member count at 104; the rest stays zero. Three records take 4 + 360 = 364 bytes.
// The count is passed separately so that a test can make it disagree with the records.
QByteArray groupMessage(const QVector<GroupRecord>& i_records, qint32 i_count)
{
    std::vector<char> bytes(size_t(4 + 120 * i_records.size()), '\0');
    qToLittleEndian(i_count, bytes.data());
    for (int r = 0; r < i_records.size(); ++r) {
        char* p = bytes.data() + 4 + 120 * r;
        for (int i = 0; i < 24; ++i)
            qToLittleEndian(i_records[r].memberIds[size_t(i)], p + 4 * i);
        qToLittleEndian(i_records[r].firstFrame, p + 96);
        qToLittleEndian(i_records[r].lastFrame, p + 100);
        qToLittleEndian(i_records[r].memberCount, p + 104);
    }
    return QByteArray(bytes.data(), int(bytes.size()));
}

cMsg msgOf(unsigned i_id, const QByteArray& i_bytes)
{
    return cMsg(cMsg::Msg, i_id, unsigned(i_bytes.size()), reinterpret_cast<const unsigned char*>(i_bytes.constData()),
                0.0);
}

// The ids fill memberIds from the front and memberCount is the number given. The list has to fit
// the 24 ids a record carries, as the index is not checked here.
GroupRecord group(std::initializer_list<qint32> i_members, quint32 i_first, quint32 i_last)
{
    GroupRecord g;
    int i = 0;
    for (qint32 m : i_members)
        g.memberIds[size_t(i++)] = m;
    g.memberCount = i;
    g.firstFrame = i_first;
    g.lastFrame = i_last;
    return g;
}

TEST(TrackedObjVisualizerGroups, RecordsAreReadWithinThePayloadAndAHundredAtMost)
{
    const QVector<GroupRecord> three = {group({1, 2}, 0, 9), group({3}, 5, 6), group({4, 5, 6}, 1, 2)};
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int expected;
    };
    QByteArray many = groupMessage(QVector<GroupRecord>(120, group({1}, 0, 1)), 120);
    // The number of records read is the smallest of the stated count, what the payload holds and
    // 100. So 50 stated over three records gives 3, and 120 over 120 gives 100. A negative count,
    // or a payload too short for the count word, gives none.
    const Case cases[] = {
        {"as counted", groupMessage(three, 3), 3},
        {"count beyond the payload", groupMessage(three, 50), 3},
        {"count below the records", groupMessage(three, 2), 2},
        {"negative count", groupMessage(three, -1), 0},
        {"a hundred at most", many, 100},
        {"shorter than the count word", QByteArray(3, '\x01'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVector<GroupRecord> records;
        TrackedObjListVisualizerStation::appendGroupRecords(msgOf(40, c.bytes), records);
        ASSERT_EQ(records.size(), c.expected);
        // The expected values are those of the second group in three, so they apply only where
        // that set was sent and at least two records were read.
        if (c.expected == 2 || c.expected == 3) {
            EXPECT_EQ(records[1].memberCount, three[1].memberCount);
            EXPECT_EQ(records[1].memberIds[0], 3);
            EXPECT_EQ(records[1].firstFrame, 5u);
            EXPECT_EQ(records[1].lastFrame, 6u);
        }
    }
}

// One "filenames" element: a played source's file name first.
cVectorObj* element(const QString& i_name)
{
    cVectorObj* e = new cVectorObj;
    (*e)[0u].setValData(i_name.toLatin1().constData(), cObj::ObjFlagNone);
    return e;
}

TEST_F(TrackedObjVisualizer, GroupsFromTheRecordingJoinTheirMembersFeet)
{
    QTemporaryDir dir;
    const QString rec = dir.filePath(QStringLiteral("run.rec"));
    {
        cMsgFileIO file;
        ASSERT_TRUE(file.createFile(rec, cMapObj()));
        // Two messages with different groups, a frame after each. Their records are gathered into
        // one vector, which makes the three records checked below.
        file.writeMessage(msgOf(40, groupMessage({group({1, 2}, 3, 5), group({9}, 3, 5)}, 2)));
        file.writeMessage(cMsg(cMsg::Frame, 0, 0, nullptr, 0.0));
        file.writeMessage(msgOf(40, groupMessage({group({1}, 0, 1)}, 1)));
        file.writeMessage(cMsg(cMsg::Frame, 1, 0, nullptr, 0.1));
        file.closeFile();
    }
    cVectorObj names;
    // The video's name comes first and the recording second, so the station has to pick the entry
    // by its suffix and not by its place. The video file need not exist.
    names.setSubObject(element(dir.filePath(QStringLiteral("run.avi"))), 0u, true);
    names.setSubObject(element(rec), 1u, true);
    files->send(files->o1, names, 1);
    world.run();
    ASSERT_EQ(station->getGroupRecords().size(), 3);

    sendCalib();
    // Frame 4 lies within 3 to 5, the range of the groups {1, 2} and {9}, but not within 0 to 1,
    // the range of the group {1} from the second message. So there is one pair and one single.
    const TrackedObject a = object(1, -200, 1000, 2000), b = object(2, 300, 1000, 2500), c = object(9, 0, 900, 3000);
    sendList(listOf({a, b, c}, 2, 4));
    QStringList items = sent();
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items.mid(items.size() - 4), QStringList({del("GroupVis"), item(cViscomSnapshot::Line, "GroupVis"),
                                                        item(cViscomSnapshot::Line, "GroupVis"),
                                                        item(cViscomSnapshot::Circle, "GroupVis")}));
    const int last = viscom->items().size() - 1;
    const c2DPoint<int> fa = projected(calibration, -200, 0, 2000), fb = projected(calibration, 300, 0, 2500);
    // The middle of the two feet in pixels, with integer division. The lines of a group run from
    // there to each member's foot.
    const c2DPoint<int> centre((fa.getX() + fb.getX()) / 2, (fa.getY() + fb.getY()) / 2);
    auto line = static_cast<cLineViscomT<int>*>(sentAt(last - 2).data());
    EXPECT_EQ(c2DPoint<int>(line->getLine().getStartX(), line->getLine().getStartY()), centre);
    EXPECT_EQ(c2DPoint<int>(line->getLine().getEndX(), line->getLine().getEndY()), fa);
    // A group of one has nothing to join and gets a circle round its foot instead.
    auto single = static_cast<cCircleViscomT<int>*>(sentAt(last).data());
    EXPECT_EQ(c2DPoint<int>(single->getCircle().getX(), single->getCircle().getY()), projected(calibration, 0, 0, 3000));
    EXPECT_EQ(single->getCircle().getRadius(), 14);

    // Frame 7 lies in no group's range.
    sendList(listOf({a, b, c}, 2, 7));
    EXPECT_EQ(sent().last(), del("GroupVis"));
}

TEST_F(TrackedObjVisualizer, GroupRecordingErrorsAreTracedAndLeaveNoGroups)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* name;
        QStringList files;
        const char* message;
    };
    // The second case shows that the suffix must be exactly rec: a name ending in recbin does not
    // count as a recording. The third has the right suffix but no file behind it.
    const Case cases[] = {
        {"no element", {}, "Empty object received in port: "},
        {"no recording", {dir.filePath("a.avi"), dir.filePath("b.recbin")}, "No rec file found"},
        {"unreadable recording", {dir.filePath("missing.rec")}, "Could not read rec file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        cVectorObj names;
        for (int i = 0; i < c.files.size(); ++i)
            names.setSubObject(element(c.files[i]), unsigned(i), true);
        files->send(files->o1, names, 1);
        world.run();
        EXPECT_TRUE(station->getGroupRecords().isEmpty());
        const QString tracer = QStringLiteral("KVAR/TrackedObjListVisualizer/Error");
        // Trace messages may arrive after world.run() has returned, so the test waits for up to
        // two seconds. The text is compared by its beginning only, since it can go on with
        // details.
        ASSERT_TRUE(waitUntil([&] { return !capture.textsOf(tracer).isEmpty(); }, 2000));
        EXPECT_TRUE(capture.textsOf(tracer).first().startsWith(QLatin1String(c.message)))
            << capture.textsOf(tracer).first().toStdString();
    }
}

TEST_F(TrackedObjVisualizer, DebugPatchesLiveTwoImageStepsAndMarkResults)
{
    DebugPatchList list;
    for (qint32 id : {7, 8}) {
        DebugPatch patch;
        patch.patchId = id;
        patch.patchInfo = id == 7 ? 1 : 0;
        patch.image = cImg(cImgType::UInt16, 11, 11, 1);
        patch.image.setName(QStringLiteral("patch%1").arg(id));
        list.patches.append(patch);
    }
    patches->send(patches->o1, list, 50);
    world.run();
    // Two patches came in the list but just the first is sent on as an image, with the list's
    // stamp.
    ASSERT_EQ(patchImg->items().size(), 1);
    EXPECT_EQ(patchImg->items()[0].value.getName(), QStringLiteral("patch7"));
    EXPECT_EQ(patchImg->items()[0].stamp, 50);
    patches->send(patches->o1, DebugPatchList(), 51);
    world.run();
    EXPECT_EQ(patchImg->items().size(), 1) << "an empty list sends no patch image";
    // The empty list did not clear the queue either; patches leave it through image steps.
    ASSERT_EQ(station->getPatchQueue().size(), 2);

    // The queued patches mark their tracks' feet.
    station->getParams().getSubObject(QStringLiteral("ShowPatchResults"))->writeObjValue<bool>(true, QString());
    sendCalib();
    sendList(listOf({object(7, 0, 1000, 2000), object(8, 100, 1000, 2000)}));
    QList<ViscomPtr> results;
    // Goes by name and kind, because the deletions of the result layer carry the same name and
    // would be counted too.
    for (const auto& sentItem : viscom->items())
        if (sentItem.value->getName() == QLatin1String("ClsResultVis") &&
            sentItem.value->getKind() == cViscomSnapshot::Circle)
            results.append(sentItem.value);
    ASSERT_EQ(results.size(), 2);
    // The colour follows patchInfo: 1 on patch 7 gives green, 0 on patch 8 gives red. The circle
    // is unfilled and, at radius 17, lies outside both track circles.
    EXPECT_EQ(results[0]->getPen().color(), QColor(QStringLiteral("Green")));
    EXPECT_EQ(results[1]->getPen().color(), QColor(QStringLiteral("Red")));
    EXPECT_EQ(static_cast<cCircleViscomT<int>*>(results[0].data())->getCircle().getRadius(), 17);
    EXPECT_EQ(results[0]->getBrush().style(), Qt::NoBrush);

    sendImage(60);
    EXPECT_EQ(station->getPatchQueue().size(), 2) << "aged by the first image";
    sendImage(70);
    EXPECT_TRUE(station->getPatchQueue().isEmpty()) << "retired by the second";
}

// Sample capture: "ExtractPatches" on, a recording named "run.avi" in a
// temporary folder.
class SampleCapture : public TrackedObjVisualizer
{
protected:
    // The base constructor has run by now, so the world and the station are there to be joined.
    // Capture is on from the start; the test for capture switched off turns it off itself.
    SampleCapture()
    {
        registerOnce<Feeder<QString>>("kvartest/textFeeder");
        names = world.add<Feeder<QString>>("kvartest/textFeeder", "ft");
        EXPECT_TRUE(world.join("ft.o1", "vis.tarFilename"));
        setExtract(true);
    }

    void setExtract(bool i_on)
    {
        station->getParams().getSubObject(QStringLiteral("ExtractPatches"))->writeObjValue<bool>(i_on, QString());
    }
    void sendName(const QString& i_name)
    {
        names->send(names->o1, i_name, 1);
        world.run();
    }
    void writeFile(const QString& i_path, const QByteArray& i_bytes)
    {
        QFile file(i_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(i_bytes);
    }
    // Gives each sample its own value, starting from one that depends on the id: patch 7 runs from
    // 7250 to 7370. The values need both bytes, so swapped bytes, rows or columns show up when
    // files are compared. Ids above 65 would overflow 16 bits and wrap.
    static DebugPatch patchOf(qint32 i_id)
    {
        DebugPatch patch;
        patch.patchId = i_id;
        patch.image = cImg(cImgType::UInt16, 11, 11, 1);
        for (unsigned y = 0; y < 11; ++y)
            for (unsigned x = 0; x < 11; ++x)
                patch.image.getLine<quint16>(y)[x] = quint16(1000 * i_id + 11 * y + x + 250);
        return patch;
    }
    void sendPatches(const QVector<qint32>& i_ids)
    {
        DebugPatchList list;
        for (qint32 id : i_ids)
            list.patches.append(patchOf(id));
        patches->send(patches->o1, list, 50);
        world.run();
    }
    // The pixels of frame 3 run from 120 to 167 and those of frame 4 from 160 to 207. At any one
    // place neighbouring frames differ by 40, so a file shows which frame it was written from.
    // Later frames wrap at 256. The frame index set here reappears in the sample folder's name.
    static cImg cameraImage(unsigned i_frame)
    {
        cImg image(cImgType::UInt8, 8, 6, 1);
        for (unsigned y = 0; y < 6; ++y)
            for (unsigned x = 0; x < 8; ++x)
                image.getLine<quint8>(y)[x] = quint8(i_frame * 40 + y * 8 + x);
        image.setFrameIndex(i_frame);
        return image;
    }
    void sendFrame(unsigned i_frame)
    {
        images->send(images->o1, cameraImage(i_frame), 100 + i_frame);
        world.run();
    }
    // Every file below i_root, relative to it, sorted.
    static QStringList filesBelow(const QString& i_root)
    {
        // The iterator's order is not defined, hence the sort. Folders without files do not show
        // up, so an empty one would go unnoticed.
        QStringList found;
        QDirIterator it(i_root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(QDir(i_root).relativeFilePath(it.next()));
        found.sort();
        return found;
    }
    static QByteArray bytesOf(const QString& i_path)
    {
        QFile file(i_path);
        // A file that cannot be opened gives no bytes, so comparing it with expected content fails
        // in the ordinary way.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The raw PGM the handler writes: big-endian samples after the header.
    static QByteArray rawPgm(const cImg& i_image)
    {
        const bool words = i_image.isKindOf(cImgType::UInt16);
        QByteArray bytes = QByteArray("P5\n") + QByteArray::number(i_image.getWidth()) + ' ' +
                           QByteArray::number(i_image.getHeight()) + '\n' + (words ? "65535" : "255") + '\n';
        for (unsigned y = 0; y < i_image.getHeight(); ++y)
            for (unsigned x = 0; x < i_image.getWidth(); ++x) {
                if (words) {
                    // The high byte goes first, as binary PGM asks for samples above 255. The
                    // value 7250, 0x1C52, is written as 0x1C and then 0x52.
                    const quint16 v = i_image.getConstLine<quint16>(y)[x];
                    bytes += char(v >> 8);
                    bytes += char(v & 0xff);
                } else {
                    bytes += char(i_image.getConstLine<quint8>(y)[x]);
                }
            }
        return bytes;
    }
    static QStringList errorsOf(const orvtest::TraceCapture& i_capture)
    {
        return i_capture.textsOf(QStringLiteral("KVAR/TrackedObjListVisualizer/Error"));
    }

    Feeder<QString>* names = nullptr;
};

TEST_F(SampleCapture, TheSelectionFileNamesEachPatchsClassFolder)
{
    struct Case
    {
        const char* name;
        const char* selection; // nullptr: no file
        QVector<qint32> ids;
        QStringList entries; // class and track id of each entry read
        QStringList files;
        QStringList refused; // class folders that must not be made
    };
    // The first line is skipped as a header. Without any valid entry all patches go to the folder
    // adult; once there is one, a patch without an entry of its own is not saved, as track 7 in
    // the fourth column of "one entry" shows. Id 0 is not saved either. Skipped and refused
    // patches use up no number, so track 9 still becomes Patch1 among the unsafe names.
    const Case cases[] = {
        {"no file", nullptr, {7, 0, 9}, {}, {"patches/adult/run/Track7Patch1.pgm", "patches/adult/run/Track9Patch2.pgm"}, {}},
        {"header only", "class;id\n", {7, 9}, {}, {"patches/adult/run/Track7Patch1.pgm", "patches/adult/run/Track9Patch2.pgm"}, {}},
        {"one entry", "class;id\nchild;9\n", {7, 9}, {"child 9"}, {"patches/child/run/Track9Patch1.pgm"}, {}},
        {"last entry wins", "h\nchild;7\nteen;7\n", {7}, {"child 7", "teen 7"}, {"patches/teen/run/Track7Patch1.pgm"}, {}},
        {"three parts ignored", "h\nchild;7;x\n", {7}, {}, {"patches/adult/run/Track7Patch1.pgm"}, {}},
        {"not a number", "h\nchild;x7\nteen;7\n", {7}, {"child 0", "teen 7"}, {"patches/teen/run/Track7Patch1.pgm"}, {}},
        {"empty parts kept", "h\n;7\n", {7}, {" 7"}, {}, {"/patches//run/"}},
        {"CRLF lines", "h\r\nchild;7\r\n", {7}, {"child 7"}, {"patches/child/run/Track7Patch1.pgm"}, {}},
        {"unsafe class names", "h\n..;7\na/b;8\nx\\y;10\n.;11\nchild;9\n", {7, 8, 9, 10, 11},
         {".. 7", "a/b 8", "x\\y 10", ". 11", "child 9"}, {"patches/child/run/Track9Patch1.pgm"},
         {"/patches/../run/", "/patches/a/b/run/", "/patches/x\\y/run/", "/patches/./run/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // The selection file lies beside the recording and shares its base name, so it has to be
        // there before the name is sent, which is when it is read.
        if (c.selection)
            writeFile(dir.filePath(QStringLiteral("run.sel")), c.selection);
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        sendName(dir.filePath(QStringLiteral("run.avi")));
        QStringList entries;
        for (const SelEntry& entry : station->getSelEntries())
            entries.append(entry.className + QLatin1Char(' ') + QString::number(entry.trackId));
        EXPECT_EQ(entries, c.entries);

        sendPatches(c.ids);
        // The error tracer also carries plain progress messages: one when a selection file is
        // found and one for each patch, even those not saved. They belong to the expected list, in
        // this order.
        QStringList expected;
        if (c.selection)
            expected.append(QStringLiteral("Select File found. "));
        for (qint32 id : c.ids) {
            expected.append(QStringLiteral("Debug Patch ID: ") + QString::number(id));
            // Takes the class name back out of the refused folder: the part from the third piece
            // to the third from the end. For "/patches/a/b/run/" that is "a/b", which with the id
            // 8 matches the entry "a/b 8", so the refusal is expected right after patch 8's own
            // message.
            for (const QString& folder : c.refused)
                if (entries.contains(folder.section(QLatin1Char('/'), 2, -3) + QLatin1Char(' ') + QString::number(id)))
                    expected.append(QStringLiteral("Could not create path: ") + dir.path() + folder);
        }
        // Waits for the number of messages and then compares the whole list, so a wrong text or
        // order fails at once.
        ASSERT_TRUE(waitUntil([&] { return errorsOf(capture).size() >= expected.size(); }, 2000));
        EXPECT_EQ(errorsOf(capture), expected);
        QStringList files = c.files;
        if (c.selection)
            files.prepend(QStringLiteral("run.sel"));
        files.sort();
        EXPECT_EQ(filesBelow(dir.path()), files);
    }
}

TEST_F(SampleCapture, PatchFilesHoldTheRawPatchAndCountOnUntilTheNextName)
{
    QTemporaryDir dir;
    sendName(dir.filePath(QStringLiteral("run.avi")));
    // The same track twice in one list gives two files, and the next list goes on at 3: the number
    // counts saved patches and does not belong to a track.
    sendPatches({7, 7});
    sendPatches({3});
    EXPECT_EQ(filesBelow(dir.path()),
              QStringList({"patches/adult/run/Track3Patch3.pgm", "patches/adult/run/Track7Patch1.pgm",
                           "patches/adult/run/Track7Patch2.pgm"}));
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("patches/adult/run/Track7Patch2.pgm"))), rawPgm(patchOf(7).image));
    // The header is "P5", "11 11" and "65535" with their line ends, 3 + 6 + 6 = 15 bytes, followed
    // by two bytes for each of the 121 samples.
    EXPECT_EQ(rawPgm(patchOf(7).image).size(), 15 + 2 * 121) << "the header this test expects";

    // A new name starts the numbering again; the suffix alone is dropped.
    sendName(dir.filePath(QStringLiteral("take.two.avi")));
    sendPatches({5});
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("patches/adult/take.two/Track5Patch1.pgm"))));
}

TEST_F(SampleCapture, SamplesPairARetiredPatchWithTheImageBeforeAndEachObjectOfItsTrack)
{
    QTemporaryDir dir;
    sendName(dir.filePath(QStringLiteral("run.avi")));
    sendCalib();
    // Two objects of track 7, one of them far left so that its head lies
    // left of the image; track 8 has no patch.
    sendList(listOf({object(7, 100, 1200, 2500), object(8, 300, 1000, 2000), object(7, -4000, 1500, 1500)}));
    // Read before the patches arrive: there is one candidate for each object in the list, also
    // where two share a track.
    const QVector<SampleCandidate> candidates = station->getSampleCandidates();
    ASSERT_EQ(candidates.size(), 3);
    sendPatches({7});
    // The first image ages the patch and is held. The second retires the patch, and the samples
    // are written with the image held, which is why the folders say frame3.
    sendFrame(3);
    EXPECT_EQ(station->getPatchQueue().size(), 1);
    sendFrame(4);
    EXPECT_TRUE(station->getPatchQueue().isEmpty());

    // The patch file took counter 1; the two samples 2 and 3.
    const QStringList sampleFiles = {"elevImg.pgm", "img.pgm", "labelProto.json"};
    QStringList expected = {"patches/adult/run/Track7Patch1.pgm"};
    for (const char* folder : {"Samples/run/frame3_obj2/", "Samples/run/frame3_obj3/"})
        for (const QString& file : sampleFiles)
            expected.append(QLatin1String(folder) + file);
    expected.sort();
    ASSERT_EQ(filesBelow(dir.path()), expected);

    // The candidates of track 7 are the first and the third; the one between them belongs to track
    // 8, which has no patch and so gives no sample.
    const int sampleOf[] = {0, 2};
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const QString folder = dir.filePath(QStringLiteral("Samples/run/frame3_obj%1/").arg(s + 2));
        EXPECT_EQ(bytesOf(folder + "elevImg.pgm"), rawPgm(patchOf(7).image));
        EXPECT_EQ(bytesOf(folder + "img.pgm"), rawPgm(cameraImage(3)));
        const SampleCandidate& candidate = candidates[sampleOf[s]];
        // Label coordinates are whole pixels with the fraction cut off, and a point left of or
        // above the image is written as 0.
        auto coordinate = [](float v) { return QString::number(v < 0 ? 0 : int(v)); };
        const QStringList label = QString::fromLatin1(bytesOf(folder + "labelProto.json")).split('\n');
        // The position in the patch is [5, 5], the middle of 11 by 11. The empty string at the end
        // stands for the line end after the closing brace.
        EXPECT_EQ(label, QStringList({"{", "\"elevPos\": [5, 5],",
                                      "\"posImgTop\": [" + coordinate(candidate.headPoint.getX()) + ", " +
                                          coordinate(candidate.headPoint.getY()) + "],",
                                      "\"posImgBottom\": [" + coordinate(candidate.footPoint.getX()) + ", " +
                                          coordinate(candidate.footPoint.getY()) + "]",
                                      "}", ""}));
    }
    // Both candidates of track 7 take the last object's points.
    EXPECT_LT(candidates[0].headPoint.getX(), 0.0f);
    EXPECT_TRUE(bytesOf(dir.filePath("Samples/run/frame3_obj2/labelProto.json")).contains("\"posImgTop\": [0, "));
}

TEST_F(SampleCapture, WithoutARecordingsNameNothingIsWrittenAndTheStepEndsOnce)
{
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    sendCalib();
    sendList(listOf({object(7, 100, 1200, 2500)}));
    sendPatches({7, 9});
    sendFrame(3);
    // The list step stops at patch 7, so no second message for patch 9 comes. No patch was saved
    // and no number used, so the sample tried here is obj1.
    sendFrame(4);
    // The list ends at its first patch; the image step at its first sample.
    const QStringList expected = {"Debug Patch ID: 7", "Could not create path: /patches/adult//",
                                  "Could not create path: /Samples//frame3_obj1/"};
    ASSERT_TRUE(waitUntil([&] { return errorsOf(capture).size() >= expected.size(); }, 2000));
    EXPECT_EQ(errorsOf(capture), expected);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/patches")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/Samples")));
    // Track 9 has no object and retires; track 7 waits for the next image.
    ASSERT_EQ(station->getPatchQueue().size(), 1);
    EXPECT_EQ(station->getPatchQueue()[0].patchId, 7);
}

TEST_F(SampleCapture, AFailedSampleKeepsItsPatchAndTheImageBeforeForTheNextStep)
{
    QTemporaryDir dir;
    sendName(dir.filePath(QStringLiteral("run.avi")));
    sendCalib();
    sendList(listOf({object(7, 100, 1200, 2500)}));
    // A plain file with the folder's name keeps the folder from being made, which makes the sample
    // fail while the patch file, in another folder, is still written.
    writeFile(dir.filePath(QStringLiteral("Samples")), "in the way");
    sendPatches({7});
    sendFrame(3);
    {
        // The capture starts after the patch list, so that list's own message is not part of what
        // is compared here.
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        sendFrame(4);
        const QString message = "Could not create path: " + dir.path() + "/Samples/run/frame3_obj2/";
        ASSERT_TRUE(waitUntil([&] { return !errorsOf(capture).isEmpty(); }, 2000));
        EXPECT_EQ(errorsOf(capture), QStringList({message}));
    }
    EXPECT_EQ(station->getPatchQueue().size(), 1);

    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("Samples"))));
    // The next image tries again. The failed try used up number 2, so the sample is now obj3, yet
    // it still holds frame 3.
    sendFrame(5);
    EXPECT_TRUE(station->getPatchQueue().isEmpty());
    // Frame 4 was not kept: the sample still pairs with frame 3.
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("Samples/run/frame3_obj3/img.pgm"))), rawPgm(cameraImage(3)));
}

TEST_F(SampleCapture, CaptureOffStillQueuesSendsAndRetiresButWritesNothing)
{
    setExtract(false);
    QTemporaryDir dir;
    sendName(dir.filePath(QStringLiteral("run.avi")));
    sendCalib();
    sendList(listOf({object(7, 100, 1200, 2500)}));
    // Off affects the files and the candidates alone: the patch is still sent on as an image,
    // queued, and retired by the second image.
    sendPatches({7});
    EXPECT_EQ(patchImg->items().size(), 1);
    EXPECT_TRUE(station->getSampleCandidates().isEmpty());
    sendFrame(3);
    sendFrame(4);
    EXPECT_TRUE(station->getPatchQueue().isEmpty());
    EXPECT_TRUE(filesBelow(dir.path()).isEmpty());

    // Switched on with a patch already aged and no image held yet: the patch
    // retires unsaved, and the image is held for the next one.
    sendPatches({7});
    sendFrame(5);
    // The switch comes between the two image steps. Frame 5 passed with capture off and was not
    // held, so at frame 6 there is no earlier image to pair the patch with. Frame 6 is held from
    // then on.
    setExtract(true);
    sendFrame(6);
    EXPECT_TRUE(station->getPatchQueue().isEmpty());
    EXPECT_EQ(filesBelow(dir.path()), QStringList());
    sendList(listOf({object(7, 100, 1200, 2500)}));
    sendPatches({7});
    sendFrame(7);
    sendFrame(8);
    // Patch and sample share one counter: the patch file took 1, the first to be saved under this
    // name, and the sample 2. Frame 7 was the image held when frame 8 retired the patch.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Samples/run/frame7_obj2/img.pgm"))));
}

} // namespace
