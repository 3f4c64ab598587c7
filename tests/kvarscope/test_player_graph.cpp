// The plug-in's bundled player graph: the shipped file is what the graph
// writer writes, it loads without an error line, and it plays a sensor
// archive to its end offscreen, the viewer showing the tracked objects and
// the data panels and the recorder writing the played video.
// Run with ORV_WRITE_GRAPH=1 to write the file into runtime/graphs.

#include "kvarscope/KVARPlayerStation.h"

#include "ParamFileBuilder.h"
#include "SensorRecordingBuilder.h"
#include "guiWait.h"
#include "traceCapture.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cChannel.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "mediacore/cVideoReader.h"
#include "viewcore/cViewerCapture.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

using kvartest::ETrackedLayout;
using kvartest::SensorRecordingBuilder;
using orvtest::ParamFileBuilder;

namespace {

// Builds the player graph in code, station by station and channel by channel, and holds the
// shipped graph file to that result byte for byte. The second test opens the shipped file through
// the project manager with some parameters overridden, plays an archive made on the spot and
// checks the overlays shown, the error channels and the recorded video. The helpers in between
// make what that archive needs: parameter sets, each as a values file and a meta file, and a
// lookup table that leaves the picture unchanged.
const char kGraphName[] = "kvar-player.cgraph";

// The path lies in the source tree, not in the build, so writing the graph changes the source file
// itself.
QString shippedGraph()
{
    return QStringLiteral(ORV_RUNTIME_SOURCE "/graphs/") + QLatin1String(kGraphName);
}

// A file that cannot be opened gives a text naming it instead of empty bytes. The comparison then
// fails with the reason visible, and two missing files at different paths never count as equal.
QByteArray contents(const QString& i_file)
{
    QFile f(i_file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + i_file.toUtf8() + ">");
}

// The loaders' values files, named after the sensor's parameter sets.
struct Loader
{
    const char* name;
    const char* type;
    const char* valuesFile;
};

// writePlayerGraph picks these entries by index, and the play test's loop runs over exactly four.
// A further loader needs a row in the station table and a parameter set there as well.
const Loader kLoaders[] = {
    {"internalLoader", "KVAR/Params/InternalCalibParamLoader", "ip_intern_relative_calib_values.xml"},
    {"externalLoader", "KVAR/Params/ExternalCalibParamLoader", "ip_extcalib_values.xml"},
    {"elevationLoader", "KVAR/Params/ElevMapParamLoader", "ip_elevationmap_values.xml"},
    {"globalLoader", "KVAR/Params/KvarmGlobalParamLoader", "kvarm_global_values.xml"},
};

// The order is fixed by dependence: stations first, then the loaders' parameters, then the
// channels, which refer to stations by name. The first station, parameter or channel that cannot
// be made ends the writing with false, before any file is written.
bool writePlayerGraph(const QString& i_file)
{
    cProject project(QStringLiteral("kvar-player"));
    const struct
    {
        const char* type;
        const char* name;
    } stations[] = {
        {"KVAR/KVARPlayerStation", "player"},
        {"KVAR/ConfigureKvar", "configure"},
        {"KVAR/Converter/TrackedObjectListConverter", "trackedConverter"},
        {"KVAR/Converter/DebugPatchListConverter", "patchConverter"},
        {kLoaders[0].type, kLoaders[0].name},
        {kLoaders[1].type, kLoaders[1].name},
        {kLoaders[2].type, kLoaders[2].name},
        {kLoaders[3].type, kLoaders[3].name},
        {"KVAR/Params/CreateCalibStation", "calib"},
        {"KVAR/TrackedObjListVisualizer", "trackedVis"},
        {"KVAR/Params/VgaLutLoaderStation", "vgaLut"},
        {"KVAR/Calib/TransformByLut", "rectify"},
        {"KVAR/MsgMap", "msgMap"},
        {"KVAR/MultilineCountingVisualizer", "countingVis"},
        {"KVAR/ZoneMonitoringVisualizer", "zoneMonitoringVis"},
        {"KVAR/ZoneOccupancyVisualizer", "zoneOccupancyVis"},
        {"KVAR/SmartConverterStation", "smartConverter"},
        {"KVAR/VisDataManagerStation", "dataManager"},
        {"KVAR/DateTimeVisualizer", "dateTime"},
        {"view/img", "viewer"},
        {"KVAR/RecControlStation", "recControl"},
        {"sink/imgRecorder", "recorder"},
    };
    for (const auto& station : stations)
        if (!project.addStation(QLatin1String(station.type), QLatin1String(station.name)))
            return false;
    // Each loader was added by the loop above, or the function would have returned, so findNode
    // has a station to return. Only the bare file name is stored; the loader learns of the played
    // files through its videoFilenames channel.
    for (const Loader& loader : kLoaders)
        if (!project.findNode(QLatin1String(loader.name))
                 ->getParams()
                 .writeObjValue(QString::fromLatin1(loader.valuesFile), QStringLiteral("ParamFilename")))
            return false;
    // Each row joins an output to an input, written as station.port. An output may feed many
    // inputs, and viewer.viscom takes the overlays of six stations. The viewer gets its picture
    // from dataManager, while the recorder gets the rectified one.
    const char* const channels[][2] = {
        {"player.rec_att", "configure.att"},
        {"configure.versionData", "trackedConverter.versionData"},
        {"player.rec_msg", "trackedConverter.msg"},
        {"player.rec_msg", "patchConverter.msg"},
        {"player.filenames", "internalLoader.videoFilenames"},
        {"player.filenames", "externalLoader.videoFilenames"},
        {"player.filenames", "elevationLoader.videoFilenames"},
        {"internalLoader.params", "calib.internalParams"},
        {"externalLoader.params", "calib.externalParams"},
        {"elevationLoader.params", "calib.elevGridParams"},
        {"trackedConverter.devel", "calib.trackedObjList"},
        {"calib.calib_f32", "trackedVis.stereoCalib"},
        {"trackedConverter.devel", "trackedVis.trackedObjList"},
        {"patchConverter.devel", "trackedVis.debugPatchList"},
        {"player.filenames", "trackedVis.filenames"},
        {"player.tarFilename", "trackedVis.tarFilename"},
        {"player.video_img", "trackedVis.img"},
        {"dataManager.zoomFactor", "trackedVis.zoomFactor"},
        {"player.filenames", "vgaLut.videoFilenames"},
        {"internalLoader.params", "vgaLut.internalParams"},
        {"vgaLut.lutLeft", "rectify.lut"},
        {"player.video_img", "rectify.img"},
        {"player.filenames", "msgMap.filenames"},
        {"msgMap.msgmap", "countingVis.msgmap"},
        {"player.filenames", "countingVis.filenames"},
        {"player.video_img", "countingVis.img"},
        {"player.filenames", "smartConverter.filenames"},
        {"player.video_img", "smartConverter.img"},
        {"player.filenames", "zoneMonitoringVis.filenames"},
        {"player.video_img", "zoneMonitoringVis.img"},
        {"msgMap.msgmap", "zoneOccupancyVis.msgmap"},
        {"player.video_img", "zoneOccupancyVis.img"},
        {"player.filenames", "globalLoader.videoFilenames"},
        {"countingVis.mlcVisData", "dataManager.mlcVisData"},
        {"zoneMonitoringVis.zmVisData", "dataManager.zmVisData"},
        {"zoneOccupancyVis.visData", "dataManager.zoVisData"},
        {"globalLoader.params", "dataManager.globalParamsM"},
        {"smartConverter.gpioStatus", "dataManager.gpioStatus"},
        {"player.video_img", "dataManager.img"},
        {"player.rec_att", "dataManager.att"},
        {"player.video_img", "dataManager.viewImg"},
        {"player.filenames", "dataManager.filenames"},
        {"player.rec_att", "dateTime.att"},
        {"player.video_img", "dateTime.img"},
        {"dataManager.img", "viewer.img"},
        {"trackedVis.viscom", "viewer.viscom"},
        {"countingVis.viscom", "viewer.viscom"},
        {"zoneMonitoringVis.viscom", "viewer.viscom"},
        {"zoneOccupancyVis.viscom", "viewer.viscom"},
        {"dataManager.viscom", "viewer.viscom"},
        {"dateTime.viscom", "viewer.viscom"},
        {"player.filenames", "recControl.filenames"},
        {"player.endoffile", "recControl.endoffile"},
        {"recControl.recFilename", "recorder.filename"},
        {"rectify.img", "recorder.img"},
    };
    for (const auto& channel : channels) {
        cChannel* made = project.createChannel(QLatin1String(channel[0]), QLatin1String(channel[1]));
        if (!made)
            return false;
        // The player hands its ports to the players of each archive; forced
        // channels come back with them.
        if (QLatin1String(channel[0]).startsWith(QLatin1String("player.")))
            made->getParams().writeObjValue<bool>(true, QStringLiteral("force"));
    }
    // The result is kept because the project is destroyed before returning.
    const bool written = project.writeGraph(i_file, true, false, false);
    project.destroy();
    return written;
}

// Writes the value low byte first whatever the machine's own byte order. The offset counts bytes,
// and the caller must leave room for four of them.
void put32(QByteArray& io_bytes, int i_offset, quint32 i_value)
{
    qToLittleEndian(i_value, reinterpret_cast<uchar*>(io_bytes.data()) + i_offset);
}

// A rectification table that leaves every pixel where it is: 12.4 fixed
// point, left x, left y, right x, right y per pixel.
QByteArray identityLut()
{
    // Eight bytes for each of 640 by 480 pixels, 2457600 in all.
    QByteArray bytes(640 * 480 * 8, '\0');
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // For x = 2, y = 1 the entry starts at (640 + 2) * 8 = 5136.
            const int at = (y * 640 + x) * 8;
            // Times 16 puts a whole pixel above the four fraction bits. The shift binds before the
            // "|", so y goes to the upper half: x = 2, y = 1 gives 0x00100020. The largest x, 639
            // * 16 = 10224, fits its 16 bits and cannot spill into y.
            put32(bytes, at, quint32(x * 16) | quint32(y * 16) << 16);
            put32(bytes, at + 4, quint32(x * 16) | quint32(y * 16) << 16);
        }
    return bytes;
}

// Limits wide enough for every value used with them, which run from -5 to 76800.
const char kBounds[] = R"(minValue="-100000" maxValue="100000")";

// The three parameter sets of the calibration: a camera 2.5 m above the
// floor looking down.
ParamFileBuilder internalSet()
{
    ParamFileBuilder b(QStringLiteral("InternRelativeCalib"), QStringLiteral("1.0.0"));
    b.param("sint32", "mmBaseDistanceX", "0", "10240", kBounds);
    b.param("sint32", "pxFocalLength", "0", "76800", kBounds);
    b.param("sint32", "pxRightPrincipalPointX", "0", "5280", kBounds);
    b.param("sint32", "pxRightPrincipalPointY", "0", "4000", kBounds);
    return b;
}

ParamFileBuilder externalSet()
{
    ParamFileBuilder b(QStringLiteral("ExtCalib"), QStringLiteral("1.0.0"));
    // The height is in millimetres: 2500 is the 2.5 m named above.
    b.param("float32", "mountingHeight", "0", "2500", kBounds);
    b.param("float32", "mountingAngle1", "0", "10", kBounds);
    b.param("float32", "mountingAngle2", "0", "-5", kBounds);
    return b;
}

// The KVAR-M global parameters arrive as a map of whatever the file holds.
ParamFileBuilder globalSet()
{
    ParamFileBuilder b(QStringLiteral("KvarmGlobal"), QStringLiteral("1.0.0"));
    b.param("uint32", "CountingMode", "0", "1", R"(minValue="0" maxValue="9")");
    return b;
}

ParamFileBuilder elevationSet()
{
    ParamFileBuilder b(QStringLiteral("ElevMap"), QStringLiteral("1.0.0"));
    b.param("uint16", "gridWidth", "64", "64", R"(minValue="0" maxValue="1000")");
    b.param("uint16", "gridHeight", "32", "32", R"(minValue="0" maxValue="1000")");
    b.param("uint16", "cellSizeX", "50", "50", R"(minValue="0" maxValue="1000")");
    b.param("uint16", "cellSizeY", "40", "40", R"(minValue="0" maxValue="1000")");
    b.param("uint32", "elevOffset", "999", "999", R"(minValue="0" maxValue="5000")");
    // The three characters fill the maxLength of 3 exactly.
    b.param("string", "reserved", "", "abc", R"(maxLength="3")");
    return b;
}

// Turns ip_extcalib_values.xml into ip_extcalib_meta.xml. A name without that ending comes back
// unchanged, and the meta file would then carry the values file's name.
QString metaName(const char* i_valuesFile)
{
    return QString::fromLatin1(i_valuesFile).replace(QStringLiteral("_values.xml"), QStringLiteral("_meta.xml"));
}

// Counts images until the reader gives an invalid one. A missing file gives -1, which differs from
// 0 for a file without a readable image. The limit of 1000 ends the loop even if the reader never
// stops.
int framesIn(const QString& i_file)
{
    std::unique_ptr<cVideoReader> reader(cVideoReader::createReader(QString()));
    if (!QFile::exists(i_file))
        return -1;
    reader->open(i_file, i_file);
    int frames = 0;
    for (cImg image = reader->getImage(); image.isValid() && frames < 1000; image = reader->getImage())
        ++frames;
    return frames;
}

} // namespace

TEST(PlayerGraph, TheShippedFileIsWhatTheWriterWrites)
{
    // With the variable set the shipped file is rewritten first. The comparison below then still
    // shows that two separate writes give the same bytes.
    if (qEnvironmentVariableIsSet("ORV_WRITE_GRAPH")) {
        ASSERT_TRUE(writePlayerGraph(shippedGraph()));
    }
    QTemporaryDir dir;
    const QString written = dir.filePath(QLatin1String(kGraphName));
    ASSERT_TRUE(writePlayerGraph(written));
    EXPECT_EQ(contents(shippedGraph()), contents(written));
    // The sensor's meta folders belong to its installation.
    EXPECT_TRUE(contents(written).contains("XmlMetaDir = \"Dral_Common/ParamFiles/ZUVO_ParamFiles\";"));
}

TEST(PlayerGraph, ItLoadsAndPlaysASensorArchiveToItsEndShowingObjectsAndPanelsAndRecording)
{
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    const QByteArray savedTmp = qgetenv("TMPDIR");
    // Set before the graph is opened, so that its player extracts below this test's folder. The
    // old value is put back at the end.
    qputenv("TMPDIR", QFile::encodeName(root.absolutePath()));
    root.mkpath(QStringLiteral("meta"));
    root.mkpath(QStringLiteral("out"));
    const QDir meta(root.filePath(QStringLiteral("meta")));

    const int frames = 20;
    SensorRecordingBuilder builder(QStringLiteral("recPlay"));
    builder.setFrameCount(frames);
    // The same size as the table from identityLut(), which has one entry per pixel.
    builder.setVideoSize(640, 480);
    builder.header()[QStringLiteral("Mode")].setValData(QStringLiteral("KVAR-RS"), cObj::ObjFlagNone);
    builder.header()[QStringLiteral("FirmwareVersion")].setValData(QStringLiteral("1.17.1.0"), cObj::ObjFlagNone);
    // What the information panel shows.
    auto* customer = new cMapObj;
    (*customer)[QStringLiteral("Site")].setValData(QStringLiteral("North entrance"), cObj::ObjFlagNone);
    builder.header().setSubObject(customer, QStringLiteral("CustomerInfo"), true);
    TrackedObject person;
    // The id returns in the name of the overlay expected later, TrackedObjVis7.
    person.trackId = 7;
    person.position = c3DPoint<double>(100, 1700, 400);
    person.height = 1700;
    // Frames 1 to 18 of the 20 carry the object; the first and the last have none.
    for (int f = 1; f < frames - 1; ++f)
        builder.addMessage(f, 31, kvartest::encodeTrackedObjects(ETrackedLayout::RS72, f, {person}));
    // In the order of kLoaders, because the loop pairs both by index. Swapping two sets would
    // store a set under another loader's file name.
    const ParamFileBuilder sets[] = {internalSet(), externalSet(), elevationSet(), globalSet()};
    for (int k = 0; k < 4; ++k) {
        // The values travel inside the archive, as they belong to the recording, while the meta
        // files lie in a folder outside it that the loaders are pointed to below.
        builder.addFile(QStringLiteral("run_params/") + QLatin1String(kLoaders[k].valuesFile),
                        sets[k].valuesXml());
        ParamFileBuilder::writeFile(meta.filePath(metaName(kLoaders[k].valuesFile)), sets[k].metaXml());
    }
    builder.addFile(QStringLiteral("run_params/vgalut"), identityLut());
    const QString archive = root.filePath(QStringLiteral("play.tar"));
    QString error;
    ASSERT_TRUE(builder.writeTar(archive, &error)) << error.toStdString();

    // The test's parameters: the meta folder, and recording into "out".
    cMapObj overrides;
    // The keys are station name and parameter, such as "internalLoader/XmlMetaDir". They replace
    // the folder written in the shipped graph.
    for (const Loader& loader : kLoaders)
        overrides[QLatin1String(loader.name) + QStringLiteral("/XmlMetaDir")].setValData(meta.absolutePath(),
                                                                                       cObj::ObjFlagNone);
    overrides[QStringLiteral("recControl/ActivateAutoRecording")].setValData(true, cObj::ObjFlagNone);
    overrides[QStringLiteral("recControl/ResultDirName")].setValData(root.filePath(QStringLiteral("out")),
                                                                     cObj::ObjFlagNone);
    // The played file's name reaches the recorder with the first frame, after
    // the start: the recording starts under a name of its own and goes on
    // under the played file's.
    overrides[QStringLiteral("recorder/filename")].setValData(root.filePath(QStringLiteral("out/first.avi")),
                                                             cObj::ObjFlagNone);

    // Every error channel the graph's stations write to; this build has no
    // sensor version file, which the player says once.
    const auto errorLines = [&trace] {
        // Joins the general error lines with those of the named channels and drops the version
        // line by a negative lookahead. The trace is never cleared, so the second call covers
        // loading and playing together.
        QStringList lines = trace.errors();
        for (const char* channel :
             {"KVAR/TrackedObjListVisualizer/Error", "KVAR/VisDataManagerStation/Error",
              "KVAR/TransformByLutStation/Error", "ZUVO/Params/ParamLoaderStation/Error", "KVAR/LUTLoader/Error",
              "KVAR/MultilineCountingVisualizer/Error", "KVAR/ZoneMonitoringVisualizer/Error",
              "KVAR/ZoneOccupancyVisualizer/Error", "KVAR/DateTimeVisualizer/Error", "KVAR/ConfigureKvar/Error",
              "KVAR/SmartConverter/Error", "KVAR/MsgMap/Error", "KVAR/LUT/Error"})
            lines += trace.textsOf(QLatin1String(channel));
        return lines.filter(QRegularExpression(QStringLiteral("^(?!Could not get version string from file )")));
    };
    // Set up before the graph is opened, ahead of the first picture the viewer could show.
    cViewerCapture capture;
    capture.attachAll();
    ASSERT_TRUE(cProjectManager::instance().openProject(shippedGraph(), &overrides))
        << cProjectManager::instance().getOpenError().toStdString();
    EXPECT_EQ(errorLines(), QStringList()) << "loading";
    cProject* project = cProjectManager::instance().getProject();
    ASSERT_NE(project, nullptr);
    auto* player = dynamic_cast<KVARPlayerStation*>(project->findNode(QStringLiteral("player")));
    ASSERT_NE(player, nullptr);
    // Opened without playing, since the test starts the project itself once its spy on the end is
    // in place.
    player->openTarFile(archive, false);
    ASSERT_TRUE(project->canStart());
    QSignalSpy stopped(project, &cProject::stopped);
    project->startProject(0);
    // An EXPECT, so that after a timeout the project is still removed and TMPDIR restored.
    EXPECT_TRUE(orvtest::waitUntil([&] { return stopped.count() >= 1 && !project->isPlaying(); }, 60000));
    // Lets events still queued at the end of play be handled before the capture is read.
    orvtest::spinEvents(200);

    // Each overlay has to be visible in at least one presentation, not in all. The object, for
    // example, is not in the messages of the first and last frame.
    bool objectShown = false, panelShown = false;
    for (const cViewerPresentation& shown : capture.presentations())
        for (const cViscomSnapshot& item : shown.overlays) {
            objectShown |= item.visible && item.name == QStringLiteral("TrackedObjVis7");
            panelShown |= item.visible && item.name == QStringLiteral("VisDataViscom");
        }
    EXPECT_TRUE(objectShown);
    EXPECT_TRUE(panelShown);
    EXPECT_EQ(errorLines(), QStringList());

    // Removes the recorder along with the project, so that its file is complete before the frames
    // are counted.
    cProjectManager::instance().removeProject();
    const QString recorded = root.filePath(QStringLiteral("out/video.avi"));
    // Two frames of the 20 may be missing, because recording begins in first.avi and moves to
    // video.avi only when the played file's name arrives. A missing file counts as -1 and fails
    // here too.
    EXPECT_GE(framesIn(recorded), frames - 2) << recorded.toStdString();
    qputenv("TMPDIR", savedTmp);
}
