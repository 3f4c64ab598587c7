// The zone visualizers in a flow: a sensor archive of 20 frames opened by
// the player, its recording read by the message map and the monitoring
// visualizer, both visualizers feeding the data manager, and a viewer
// showing the widened image with the monitoring zones and the data
// manager's boxes and the occupancy zone's outline.
// The test world plays no video: each frame's image is fed by hand with
// its frame index, as the player's image output would send it.

#include "kvarscope/KVARPlayerStation.h"
#include "kvarscope/converters/GpioStatus.h"
#include "kvarscope/paramio/paramRecords.h"
#include "kvarscope/visualizers/MultilineCountingVisDataList.h"
#include "kvarscope/visualizers/VisDataManagerStation.h"
#include "kvarscope/visualizers/ZoneMonitoringVisDataList.h"
#include "kvarscope/visualizers/ZoneOccupancyVisDataList.h"
#include "kvarscope/visualizers/ZoneOccupancyVisualizerStation.h"
#include "kvarscope/visualizers/ZoneMonitoringVisualizerStation.h"

#include "SensorRecordingBuilder.h"
#include "guiWait.h"
#include "recordingFixture.h"
#include "resultPayloads.h"
#include "testStations.h"

#include "viewcore/cImageViewerStation.h"
#include "viewcore/cImageWidget.h"
#include "viewcore/cMainWindow.h"
#include "viewcore/cViewerCapture.h"

#include "basecore/cMapObj.h"
#include "basecore/cVectorObj.h"
#include "pixcore/cImg.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstring>

using namespace pixtest;

namespace {

// Builds a recording whose figures differ from frame to frame, sends it through the joined
// stations and checks that the picture shown for frame f carries the zones and figures of frame f.
// Helpers make the message payloads, the zone parameters and the header, while the fixture
// redirects the temporary folder and registers the feeders. The test joins the stations, opens the
// archive, sends the file list, header and parameters, and then feeds one image at a time. After
// each image it waits for the presentation with that image's stamp, so the rising stamp counter
// links what was sent to what was shown.
constexpr int kFrames = 20;

// The field is zeroed first and at most i_size - 1 characters are copied, so the text ends in a
// zero even when it is cut. i_size must be at least 1, since 0 - 1 wraps to a huge length, and
// callers must pass the size of the array, not of a pointer.
void setText(char* o_field, std::size_t i_size, const char* i_text)
{
    std::memset(o_field, 0, i_size);
    std::strncpy(o_field, i_text, i_size - 1);
}

// Frame f's values: monitoring zone 0 counts 500 + f in every class, the
// occupancy of zone 1 is 40 + f percent.
QByteArray monitoringValues(int i_frame)
{
    // Three leading words, then 27 equal figures: for frame 7 each of them is 507. As they are
    // equal, the test need not know which class a shown number belongs to.
    kvartest::cPayload p;
    p.s32(0).u32(1).s32(0);
    for (int v = 0; v < 27; ++v)
        p.s32(500 + i_frame);
    return p.bytes();
}

// Frames 1 to 20 give 41 to 60 percent, a different value for each, so a percentage on the screen
// tells which frame it came from.
QByteArray occupancyValues(int i_frame)
{
    return kvartest::occupancyGeneric(3, 24, 1, {{1, 0, quint32(40 + i_frame), {7, 8, 9}}}).bytes();
}

// Fills entry 0 and leaves the rest as constructed. pointCount has to agree with the number of
// corners copied, because the copy does not set it. The test expects these same four corners in
// the viewer, so both places change together.
IP_ZoneMonitoring_Params_t monitoringZones()
{
    IP_ZoneMonitoring_Params_t params;
    IP_ZoneMonitoring_Zone_t& zone = params.zones[0];
    zone.zoneMode = 1;
    setText(zone.zoneName, sizeof(zone.zoneName), "Entrance");
    setText(zone.zoneColor, sizeof(zone.zoneColor), "SteelBlue");
    zone.zoneLabel = uint8_t('A');
    zone.zoneParam = 0x4;
    zone.pointCount = 4;
    const sParamPoint_t corners[] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
    std::copy(std::begin(corners), std::end(corners), zone.points);
    return params;
}

// Entry 1 is filled because the occupancy payload reports on zone 1. Entry 0 stays as constructed,
// which lets the test check that the overlay of a zone not in use is hidden.
IP_ZoneOccupancy_Params_t occupancyZones()
{
    IP_ZoneOccupancy_Params_t params;
    IP_ZoneOccupancy_Zone_t& zone = params.zones[1];
    zone.zoneInUse = 1;
    setText(zone.zoneName, sizeof(zone.zoneName), "Queue");
    zone.zoneFlags = 1;
    zone.zoneParam = 1;
    zone.pointCount = 3;
    const sParamPoint_t corners[] = {{400, 50}, {600, 50}, {500, 250}};
    std::copy(std::begin(corners), std::end(corners), zone.points);
    return params;
}

// The recording's header as the player sends it: a sensor that classifies.
cMapObj sensorHeader()
{
    cMapObj header;
    header[QStringLiteral("Mode")].setValData("KVAR-RS", cObj::ObjFlagNone);
    header[QStringLiteral("FirmwareVersion")].setValData("1.16.0.0", cObj::ObjFlagNone);
    cVectorObj* licences = new cVectorObj;
    (*licences)[0u].setValData("Recording", cObj::ObjFlagNone);
    (*licences)[1u].setValData("ObjectClassification", cObj::ObjFlagNone);
    header.setSubObject(licences, QStringLiteral("Licences"), true);
    return header;
}

// The order of the members matters at the end of a test: the destructor first puts TMPDIR back,
// then the members go in reverse, so the world is destroyed before the two temporary folders are
// deleted.
class ZoneVisualizersFlow : public ::testing::Test
{
protected:
    // Both temporary folders are made before this body runs and so lie in the ordinary temporary
    // folder. What is created through TMPDIR from here on lands in m_tmp and is deleted with it.
    // The feeder types must be registered before the test adds stations by these names.
    ZoneVisualizersFlow()
    {
        m_savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        registerOnce<Feeder<cVectorObj>>("kvartest/vectorFeeder");
        registerOnce<Feeder<IP_ZoneMonitoring_Params_t>>("kvartest/zmParamsFeeder");
        registerOnce<Feeder<IP_ZoneOccupancy_Params_t>>("kvartest/zoParamsFeeder");
        registerOnce<Feeder<cImg>>("kvartest/imgFeeder");
        registerOnce<Feeder<MultilineCountingVisDataList>>("kvartest/mlcFeeder");
        registerOnce<Feeder<GpioStatus>>("kvartest/gpioFeeder");
        registerOnce<Feeder<QMap<QString, QVariant>>>("kvartest/variantMapFeeder");
        registerOnce<Feeder<cMapObj>>("kvartest/mapFeeder");
        if (QAction* action = cMainWindow::instance().getAction(QStringLiteral("actionToggleZM")))
            action->setChecked(true);
    }
    ~ZoneVisualizersFlow() override { qputenv("TMPDIR", m_savedTmp); }

    QTemporaryDir m_tmp;
    QTemporaryDir m_archives;
    QByteArray m_savedTmp;
    StationWorld world;
};

TEST_F(ZoneVisualizersFlow, EachShownFrameCarriesItsOwnZonesAndFigures)
{
    kvartest::SensorRecordingBuilder builder(QStringLiteral("zones"));
    // A frame's messages come before its marker: the builder's frame f - 1
    // holds those of frame f, and frame 0 has none.
    builder.setFrameCount(kFrames + 1);
    // Frame 1 puts 501 and 41 percent at builder index 0, frame 20 puts 520 and 60 percent at
    // index 19. Index 20 holds no messages and is there so that those of frame 20 have a marker
    // after them.
    for (int f = 1; f <= kFrames; ++f) {
        builder.addMessage(f - 1, 33, monitoringValues(f));
        builder.addMessage(f - 1, 41, occupancyValues(f));
    }
    const QString archive = QDir(m_archives.path()).filePath(QStringLiteral("zones.tar"));
    QString error;
    ASSERT_TRUE(builder.writeTar(archive, &error)) << error.toStdString();

    auto* player = world.add<KVARPlayerStation>("KVAR/KVARPlayerStation", "player");
    auto* files = world.add<Feeder<cVectorObj>>("kvartest/vectorFeeder", "ff");
    auto* zmParams = world.add<Feeder<IP_ZoneMonitoring_Params_t>>("kvartest/zmParamsFeeder", "fzm");
    auto* zoParams = world.add<Feeder<IP_ZoneOccupancy_Params_t>>("kvartest/zoParamsFeeder", "fzo");
    auto* images = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fi");
    auto* lines = world.add<Feeder<MultilineCountingVisDataList>>("kvartest/mlcFeeder", "fl");
    auto* gpio = world.add<Feeder<GpioStatus>>("kvartest/gpioFeeder", "fg");
    auto* globals = world.add<Feeder<QMap<QString, QVariant>>>("kvartest/variantMapFeeder", "fp");
    auto* headers = world.add<Feeder<cMapObj>>("kvartest/mapFeeder", "fh");
    ASSERT_NE(world.add<cStation>("KVAR/MsgMap", "map"), nullptr);
    auto* zmS = world.add<ZoneMonitoringVisualizerStation>("KVAR/ZoneMonitoringVisualizer", "zm");
    auto* zoS = world.add<ZoneOccupancyVisualizerStation>("KVAR/ZoneOccupancyVisualizer", "zo");
    ASSERT_NE(world.add<VisDataManagerStation>("KVAR/VisDataManagerStation", "dm"), nullptr);
    auto* viewer = world.add<cImageViewerStation>("view/img", "viewer");
    ASSERT_NE(viewer, nullptr);
    // The first pair is spelled out because it fixes the element type of the list, which the
    // braced pairs after it cannot do. The image feeder goes to both visualizers and to two inputs
    // of the data manager, so one send drives them all. The monitoring visualizer gets the file
    // list itself, while the occupancy visualizer gets its messages through the map.
    for (const auto& channel : {std::make_pair("ff.o1", "map.filenames"), {"ff.o1", "zm.filenames"},
                                {"map.msgmap", "zo.msgmap"}, {"fzm.o1", "zm.zmParams"}, {"fzo.o1", "zo.zoParams"},
                                {"fi.o1", "zm.img"}, {"fi.o1", "zo.img"}, {"fi.o1", "dm.img"},
                                {"fl.o1", "dm.mlcVisData"}, {"fg.o1", "dm.gpioStatus"},
                                {"fp.o1", "dm.globalParamsM"}, {"fh.o1", "dm.att"}, {"fi.o1", "dm.viewImg"},
                                {"zm.zmVisData", "dm.zmVisData"}, {"zo.visData", "dm.zoVisData"},
                                {"dm.img", "viewer.img"}, {"dm.viscom", "viewer.viscom"},
                                {"zm.viscom", "viewer.viscom"}, {"zo.viscom", "viewer.viscom"}})
        ASSERT_TRUE(world.join(channel.first, channel.second)) << channel.first << " -> " << channel.second;
    auto* widget = qobject_cast<cImageWidget*>(viewer->getView());
    ASSERT_NE(widget, nullptr);
    // Attached before the first image is sent, so no presentation is missed. As a local it is also
    // gone before the fixture's world.
    cViewerCapture capture;
    capture.attach(widget);

    // The player unpacks the archive; its scene names the video and the
    // recording, which is the list the played files arrive as.
    player->openTarFile(archive, false);
    // The recording must be on disk as soon as openTarFile returns, since no event loop runs in
    // between and the paths sent below are built from this folder.
    const QDir base(QDir(player->getTempFolder()).filePath(QStringLiteral("zones")));
    ASSERT_TRUE(base.exists(QStringLiteral("zones.rec")));
    // The viewer's announcement brings the occupancy overlays, which the
    // parameters then shape; the switch they ask for runs from the event
    // loop.
    QCoreApplication::sendPostedEvents();
    world.run();
    qint64 stamp = 0;
    // One counter stamps everything: the file list gets 1, the global parameters and the header 2,
    // the monitoring zones 3 and the occupancy zones 4. Frame f therefore has stamp 4 + f, which
    // is not its frame index.
    files->send(files->o1,
                kvartest::fileList({base.filePath(QStringLiteral("video.avi")), base.filePath(QStringLiteral("zones.rec"))}),
                ++stamp);
    ++stamp;
    globals->send(globals->o1, QMap<QString, QVariant>(), stamp);
    headers->send(headers->o1, sensorHeader(), stamp);
    zmParams->send(zmParams->o1, monitoringZones(), ++stamp);
    zoParams->send(zoParams->o1, occupancyZones(), ++stamp);
    // The first run lets the stations take the parameters, the posted events then carry out what
    // they asked of the event loop, and the second run handles whatever that set going. The
    // overlays are read after all three.
    world.run();
    QCoreApplication::sendPostedEvents();
    world.run();

    // The occupancy zone in use is shown by its overlay, zone 0 is not.
    const ZoneOccupancyVisualizerStation::Overlays overlays = zoS->getZoneOverlays();
    ASSERT_TRUE(overlays[1]);
    EXPECT_TRUE(overlays[1]->isVisible());
    EXPECT_FALSE(overlays[0]->isVisible()) << "a zone not in use";
    EXPECT_TRUE(zmS->isShown());

    const QString monitoring = QStringLiteral("ZoneVis");
    const QString occupancy = QStringLiteral("ZONE_OCCUPANCY_VIS");
    for (int f = 1; f <= kFrames; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        cImg image(cImgType::UInt8, 640, 480, 1);
        for (unsigned y = 0; y < 480; ++y)
            std::memset(image.getLine<uchar>(y), 0, 640);
        // The frame index is what ties this black image to its recorded messages; the image itself
        // holds nothing that tells the frames apart.
        image.setFrameIndex(unsigned(f));
        ++stamp;
        // The data manager's line and GPIO inputs get empty values under the same stamp, ahead of
        // the image, so its inputs for this frame agree.
        lines->send(lines->o1, MultilineCountingVisDataList(), stamp);
        gpio->send(gpio->o1, GpioStatus(), stamp);
        images->send(images->o1, image, stamp);
        world.run();
        // Queued calls to the widget are delivered by hand while waiting. The count is tested
        // before last() is read, and the stamp is compared so that a presentation of the previous
        // frame does not end the wait.
        ASSERT_TRUE(orvtest::waitUntil([&] {
            QCoreApplication::sendPostedEvents(widget, QEvent::MetaCall);
            return capture.presentationCount() > 0 && capture.last().stamp == stamp;
        }, 10000)) << "last shown " << capture.last().stamp << ", sent " << stamp;
        const cViewerPresentation shown = capture.last();
        QVector<QPolygonF> outlines;
        QVector<QPolygonF> occupancyOutlines;
        QStringList texts;
        for (const cViscomSnapshot& item : shown.overlays) {
            if (!item.visible)
                continue;
            // Polygons are told apart by name, as both visualizers send theirs to the same viewer.
            // Texts are collected from every visible overlay, whatever its name.
            if (item.kind == cViscomSnapshot::Polygon && item.name == monitoring)
                outlines.append(item.points);
            if (item.kind == cViscomSnapshot::Polygon && item.name == occupancy)
                occupancyOutlines.append(item.points);
            if (item.kind == cViscomSnapshot::Text)
                texts.append(item.text);
        }
        // Other monitoring outlines may be present, so this looks for the square among them. The
        // occupancy list below is compared whole, which also fails on a second outline.
        EXPECT_TRUE(outlines.contains(QPolygonF({{100, 100}, {300, 100}, {300, 300}, {100, 300}})));
        EXPECT_EQ(occupancyOutlines, QVector<QPolygonF>({QPolygonF({{400, 50}, {600, 50}, {500, 250}})}))
            << "the viewer shows the occupancy zone in use, and only it";
        // For frame 7 the viewer must show 507 and 47%, and 506 must be gone. The last check
        // catches figures that lag by one frame or pile up.
        EXPECT_TRUE(texts.contains(QString::number(500 + f))) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("%1%").arg(40 + f))) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(texts.contains(QString::number(500 + f - 1))) << "the frame before";
    }
}

} // namespace
