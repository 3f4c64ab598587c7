// The parameter loader stations: their shape, how the two inputs pair, which
// folder and which values and meta files a load takes, what the loaders do
// with outdated, newer, missing and out-of-range files, and the lines they
// leave on their channels.

#include "kvarscope/paramio/ParamLoaderStation.h"

#include "ParamFileBuilder.h"
#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"
#include "videoList.h"

#include "basecore/cFileSystem.h"
#include "basecore/cReg.h"
#include "basecore/cTracerManager.h"
#include "flowcore/cIPort.h"
#include "pixcore/cIPortImg.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

using namespace pixtest;
using kvartest::videoList;
using orvtest::ParamFileBuilder;

namespace {

// The range is written into the meta file of a grid value, so 1000 is the largest width that loads
// as a record. OutOfRangeValueStopsTheRecordButNotTheMap relies on 5000 lying outside it.
const char* const kBounds = R"(minValue="0" maxValue="1000")";

// The elevation-map set: a grid group of four uint16, a uint32 and a short
// string, 16 bytes.
ParamFileBuilder elevationSet(const QString& i_version, int i_width, int i_defaultWidth = 64)
{
    // The same set serves for both files: metaXml() carries the defaults and valuesXml() the
    // values. A test can therefore tell by the width it receives whether a values file was read or
    // one was made from the meta file.
    ParamFileBuilder b(QStringLiteral("ElevMap"), i_version);
    b.beginGroup("grid");
    // The default comes before the value. With elevationSet("1.0.0", 7, 99) a meta file says 99
    // and a values file says 7.
    b.param("uint16", "w", QString::number(i_defaultWidth), QString::number(i_width), kBounds);
    b.param("uint16", "h", "32", "32", kBounds);
    b.param("uint16", "cx", "50", "50", kBounds);
    b.param("uint16", "cy", "40", "40", kBounds);
    b.endGroup();
    b.param("uint32", "elev", "100", "100", R"(minValue="0" maxValue="5000")");
    // The text "abc" is exactly as long as maxLength allows, so the set passes validation at the
    // upper edge.
    b.param("string", "tag", "", "abc", R"(maxLength="3")");
    return b;
}

// Builds a map with one entry, in the form that both a parameter merge and the "params" input
// accept.
template <typename V>
cMapObj mapWith(const QString& i_key, const V& i_value)
{
    cMapObj map;
    map[i_key].setValData(i_value, cObj::ObjFlagNone);
    return map;
}

// The runtime folder whose "paramfiles" the loaders fall back to; one for
// the whole program, emptied after each test.
QDir runtimeParamFiles()
{
    // The lambda runs on the first call only, so the runtime path is registered once. The folder
    // object is deliberately held by a plain static pointer that is not deleted, which keeps the
    // registered path valid until the program ends.
    static QTemporaryDir* s_runtime = [] {
        auto* dir = new QTemporaryDir;
        QDir(dir->path()).mkpath(QStringLiteral("paramfiles"));
        cReg::instance().addRuntimePath(dir->path());
        return dir;
    }();
    return QDir(QDir(s_runtime->path()).filePath(QStringLiteral("paramfiles")));
}

// Reads a station parameter as text. A parameter that does not exist gives an empty string, the
// same as one set to empty, so a test that must tell the two apart has to look up the node itself
// first.
QString textParam(cStation* i_station, const char* i_name)
{
    QString text;
    const cObj* node = i_station->getParams().getSubObject(QLatin1String(i_name));
    if (node)
        node->getValue<QString>(text);
    return text;
}

// One world with the feeders and a loader "loader" whose output is recorded.
class LoaderRig
{
public:
    // The types are registered before the world is asked to create stations by those type names.
    // The feeders are made here because each rig needs them, while the loader and its recorder
    // depend on the test.
    LoaderRig()
    {
        registerOnce<Feeder<cVectorObj>>("kvartest/vectorFeeder");
        registerOnce<Feeder<cMapObj>>("kvartest/mapFeeder");
        registerOnce<Recorder<sIP_ElevationMap_Params_t>>("kvartest/elevRecorder");
        registerOnce<Recorder<ParamMap>>("kvartest/paramMapRecorder");
        registerOnce<Recorder<cImg>>("kvartest/imgRecorder");
        videos = world.add<Feeder<cVectorObj>>("kvartest/vectorFeeder", "fv");
        maps = world.add<Feeder<cMapObj>>("kvartest/mapFeeder", "fm");
    }

    // "params" is joined to the map feeder when asked.
    template <typename T>
    Recorder<T>* addLoader(const char* i_type, const char* i_recorder, bool i_withMaps)
    {
        // The instance names "loader" and "out" are part of the join paths below, so renaming one
        // means changing the joins as well.
        loader = world.add<cStation>(i_type, "loader");
        auto* out = world.add<Recorder<T>>(i_recorder, "out");
        EXPECT_TRUE(world.join("fv.o1", "loader.videoFilenames"));
        // "params" names both an input and an output of the loader. As the source of a join it
        // means the output, and as the target, as with "fm.o1" below, it means the input.
        EXPECT_TRUE(world.join("loader.params", "out.in"));
        if (i_withMaps) {
            // This join changes how the loader behaves: with it a list waits for a map, without it
            // every list loads by itself.
            EXPECT_TRUE(world.join("fm.o1", "loader.params"));
        }
        return out;
    }

    template <typename V>
    void set(const char* i_name, const V& i_value)
    {
        // Merging a map of one entry changes that parameter and leaves the others as they are, so
        // calls can follow one another in a test.
        loader->getParams().merge(mapWith(QLatin1String(i_name), i_value), {});
    }
    // Sends one video list and runs the world, so that the outcome can be checked as soon as the
    // call returns.
    void announce(qint64 i_stamp, const cVectorObj& i_list)
    {
        videos->send(videos->o1, i_list, i_stamp);
        world.run();
    }
    // With the default argument the map is empty: it completes a pair without changing any
    // parameter.
    void sendMap(qint64 i_stamp, const cMapObj& i_map = cMapObj())
    {
        maps->send(maps->o1, i_map, i_stamp);
        world.run();
    }

    StationWorld world;
    Feeder<cVectorObj>* videos = nullptr;
    Feeder<cMapObj>* maps = nullptr;
    // Stays null until addLoader has been called, and set() uses it without a check.
    cStation* loader = nullptr;
};

// The folders: a recording folder "rec" with its parameter folder
// "run_params" and two meta folders.
class ParamLoaders : public ::testing::Test
{
protected:
    // Only folders are made. The video path names a file that is never written, because the tests
    // need the loader to take nothing but the folder from it.
    ParamLoaders()
    {
        QDir root(m_dir.path());
        root.mkpath(QStringLiteral("rec/run_params"));
        root.mkpath(QStringLiteral("meta"));
        root.mkpath(QStringLiteral("meta2"));
        video = root.filePath(QStringLiteral("rec/run.avi"));
        paramDir = QDir(root.filePath(QStringLiteral("rec/run_params")));
        metaDir = QDir(root.filePath(QStringLiteral("meta")));
        metaDir2 = QDir(root.filePath(QStringLiteral("meta2")));
        runtime = runtimeParamFiles();
    }
    ~ParamLoaders() override
    {
        // The world goes first, so no station is left when files are removed. The runtime folder
        // is shared by all tests of the program, and a values file left in it would be found by
        // the fallback of a later test.
        rig.reset();
        for (const QString& name : runtime.entryList(QDir::Files))
            runtime.remove(name);
    }

    template <typename T>
    Recorder<T>* addLoader(const char* i_type, const char* i_recorder, bool i_withMaps = false)
    {
        // The old world is destroyed before the new one is built. A single reset(new LoaderRig)
        // would construct the second world while the first still exists. Recorder pointers from an
        // earlier call must not be used after this.
        rig.reset();
        rig.reset(new LoaderRig);
        Recorder<T>* out = rig->addLoader<T>(i_type, i_recorder, i_withMaps);
        set("XmlMetaDir", metaDir.absolutePath());
        // Only the first meta folder points into the test's own directory at this stage. The
        // second and third keep the station's defaults unless the test sets them.
        return out;
    }
    Recorder<sIP_ElevationMap_Params_t>* addElevationLoader(bool i_withMaps = false)
    {
        // The values name set below fits the base "elev" that writeMeta and writeValues use by
        // default. The loader finds the meta file by that base too: elev_values.xml goes with
        // elev_meta.xml.
        auto* out = addLoader<sIP_ElevationMap_Params_t>("KVAR/Params/ElevMapParamLoader", "kvartest/elevRecorder",
                                                         i_withMaps);
        set("ParamFilename", QStringLiteral("elev_values.xml"));
        return out;
    }

    template <typename V>
    void set(const char* i_name, const V& i_value)
    {
        // Needs a rig, so addLoader has to come first. A second addLoader starts from the default
        // parameters again and earlier settings are gone.
        rig->set(i_name, i_value);
    }
    void announce(qint64 i_stamp) { rig->announce(i_stamp, videoList(video)); }
    void sendMap(qint64 i_stamp, const cMapObj& i_map = cMapObj()) { rig->sendMap(i_stamp, i_map); }
    QString param(const char* i_name) const { return textParam(rig->loader, i_name); }

    // Of the set only the defaults, ranges and version matter here. The width passed to
    // elevationSet does not reach the meta file, which is why the tests can pass an arbitrary 7.
    static void writeMeta(const ParamFileBuilder& i_set, const QDir& i_dir, const QString& i_base = QStringLiteral("elev"))
    {
        ParamFileBuilder::writeFile(i_dir.filePath(i_base + QStringLiteral("_meta.xml")), i_set.metaXml());
    }
    static void writeValues(const ParamFileBuilder& i_set, const QDir& i_dir,
                            const QString& i_base = QStringLiteral("elev"))
    {
        ParamFileBuilder::writeFile(i_dir.filePath(i_base + QStringLiteral("_values.xml")), i_set.valuesXml());
    }
    // The path is absolute because the loader reports absolute paths in its messages and in
    // "ParamFilenameLoaded".
    QString besideVideo(const QString& i_name = QStringLiteral("elev_values.xml")) const
    {
        return paramDir.absoluteFilePath(i_name);
    }
    // Returns the messages recorded since the capture began or was last cleared. One entry is one
    // message, which may span several lines.
    QStringList errors() const { return trace.textsOf(QStringLiteral("ZUVO/Params/ParamLoaderStation/Error")); }
    QStringList infos() const { return trace.textsOf(QStringLiteral("ZUVO/Params/ParamLoaderStation/Info")); }

    // Declared before the other members, so it is constructed first and destroyed last and covers
    // the whole life of the rig.
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
    QTemporaryDir m_dir;
    std::unique_ptr<LoaderRig> rig;
    QString video;
    QDir paramDir;
    QDir metaDir;
    QDir metaDir2;
    QDir runtime;
};

// One registered loader and what is expected of it. The rows differ in record type, which is why
// the port check is stored as a function.
struct ShapeRow
{
    const char* name;
    // A reference, since std::type_info cannot be copied. The object it refers to lives until the
    // program ends.
    const std::type_info& station;
    std::function<bool(cOPortBase*)> carries;
    unsigned int pool;
};

// Tells whether the port transports T. Each instantiation has the same signature, so the rows can
// keep the check without naming the type.
template <typename T>
bool carries(cOPortBase* i_port)
{
    return dynamic_cast<cOPort<T>*>(i_port) != nullptr;
}

TEST_F(ParamLoaders, EveryRegisteredLoaderHasTheSameShape)
{
    // Three names share ParamLoaderStation<ParamMap, SimpleXmlLoader>, so for them the type check
    // cannot tell one from another. The floor map loader is the one that sends images, and its
    // pool holds 5 buffers instead of 50000.
    const ShapeRow rows[] = {
        {"KVAR/Params/InternalCalibParamLoader", typeid(ParamLoaderStation<s_INTERN_RELATIVE_CALIB_t, XmlLoader>),
         carries<s_INTERN_RELATIVE_CALIB_t>, 50000},
        {"KVAR/Params/ExternalCalibParamLoader", typeid(ParamLoaderStation<sIP_ExtCalib_Params_t, XmlLoader>),
         carries<sIP_ExtCalib_Params_t>, 50000},
        {"KVAR/Params/MultilineCountingParamLoaderRS",
         typeid(ParamLoaderStation<KVAR_RS::MultilineCounting_Params_t, XmlLoader>),
         carries<KVAR_RS::MultilineCounting_Params_t>, 50000},
        {"KVAR/Params/MultilineCountingParamLoaderM", typeid(ParamLoaderStation<ParamMap, SimpleXmlLoader>),
         carries<ParamMap>, 50000},
        {"KVAR/Params/ZoneMonitoringParamLoader", typeid(ParamLoaderStation<IP_ZoneMonitoring_Params_t, XmlLoader>),
         carries<IP_ZoneMonitoring_Params_t>, 50000},
        {"KVAR/Params/ElevMapParamLoader", typeid(ParamLoaderStation<sIP_ElevationMap_Params_t, XmlLoader>),
         carries<sIP_ElevationMap_Params_t>, 50000},
        {"KVAR/Params/ElevMapAoiParamLoader", typeid(ParamLoaderStation<ParamMap, SimpleXmlLoader>), carries<ParamMap>,
         50000},
        {"KVAR/Params/CoordTrafoParamLoader", typeid(ParamLoaderStation<sIP_CoordTrafo_Params_t, XmlLoader>),
         carries<sIP_CoordTrafo_Params_t>, 50000},
        {"KVAR/Params/ZoneOccupancyParamLoader", typeid(ParamLoaderStation<IP_ZoneOccupancy_Params_t, XmlLoader>),
         carries<IP_ZoneOccupancy_Params_t>, 50000},
        {"KVAR/Params/FloorMapParamLoader", typeid(ParamLoaderStation<cImg, PgmLoader>), carries<cImg>, 5},
        {"KVAR/Params/UWBFusionParamLoader", typeid(ParamLoaderStation<UWBFusion_Params_t, XmlLoader>),
         carries<UWBFusion_Params_t>, 50000},
        {"KVAR/Params/MasterSlaveParamLoader", typeid(ParamLoaderStation<MasterSlaveParams_t, XmlLoader>),
         carries<MasterSlaveParams_t>, 50000},
        {"KVAR/Params/KvarmGlobalParamLoader", typeid(ParamLoaderStation<ParamMap, SimpleXmlLoader>),
         carries<ParamMap>, 50000},
    };
    struct Default
    {
        const char* name;
        const char* text;
    };
    // The three meta folders are relative by default. MetaFolderSearchAndItsOverride shows which
    // root a relative folder is resolved against.
    const Default defaults[] = {
        {"ParamFilename", ""},
        {"VideoSubfolder", "params"},
        {"XmlMetaDir", "Dral_Common/ParamFiles/ZUVO_ParamFiles"},
        {"XmlMetaDir2", "Dral_Common/ParamFiles/KVAR-RS_ParamFiles"},
        {"XmlMetaDir3", "Dral_Common/ParamFiles/Gen2_Devel_Params"},
        {"OldTypeMetaName", ""},
        {"ParamFilenameLoaded", ""},
    };
    for (const ShapeRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Creation goes through the registered name, so a row also fails when the name is not
        // registered. The pointer owns the node, and the station below is only a view of it.
        std::unique_ptr<cDfpNode> node(cStation::create(QString::fromLatin1(row.name)));
        auto* station = dynamic_cast<cStation*>(node.get());
        ASSERT_NE(station, nullptr);
        // Compares the exact dynamic type. A dynamic_cast would also accept a class derived from
        // the expected one.
        EXPECT_EQ(typeid(*station), row.station);
        EXPECT_EQ(kvartest::inNames(station), QStringList({"videoFilenames", "params"}));
        EXPECT_NE(dynamic_cast<cIPort<cVectorObj>*>(station->getInport(QStringLiteral("videoFilenames"))), nullptr);
        EXPECT_NE(dynamic_cast<cIPort<cMapObj>*>(station->getInport(QStringLiteral("params"))), nullptr);
        EXPECT_EQ(kvartest::outNames(station), QStringList({"params"}));
        cOPortBase* out = station->getOutport(QStringLiteral("params"));
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(row.carries(out));
        // The pool size bounds how many output buffers the port may have, so it is checked per
        // loader along with the type.
        EXPECT_EQ(out->getMaxBufferCount(), row.pool);

        const cObj* active = station->getParams().getSubObject(QStringLiteral("Active"));
        bool on = false;
        ASSERT_NE(active, nullptr);
        EXPECT_TRUE(active->getValue<bool>(on));
        EXPECT_TRUE(on);
        // "Active" carries no flag, whereas the parameters in the table below must carry
        // ObjFlagActive.
        EXPECT_EQ(active->getFlags(), cObj::ObjFlagNone);
        for (const Default& d : defaults) {
            const cObj* param = station->getParams().getSubObject(QLatin1String(d.name));
            // Checked before textParam is used, because that returns an empty string for a missing
            // parameter and would match the empty defaults.
            ASSERT_NE(param, nullptr) << d.name;
            EXPECT_EQ(textParam(station, d.name), QLatin1String(d.text)) << d.name;
            EXPECT_EQ(param->getFlags(), cObj::ObjFlagActive) << d.name;
        }
    }
}

TEST_F(ParamLoaders, FourSharedChannels)
{
    // One station is created before the channels are looked up and is kept until the end. The
    // channel names contain no loader name, so any of the registered loaders would do.
    std::unique_ptr<cDfpNode> station(cStation::create(QStringLiteral("KVAR/Params/ElevMapParamLoader")));
    struct Channel
    {
        const char* name;
        Qt::GlobalColor colour;
        bool enabled;
    };
    const Channel channels[] = {
        {"ZUVO/Params/ParamLoaderStation/Debug", Qt::blue, false},
        {"ZUVO/Params/ParamLoaderStation/Info", Qt::blue, true},
        {"ZUVO/Params/ParamLoaderStation/Warning", Qt::red, true},
        {"ZUVO/Params/ParamLoaderStation/Error", Qt::red, true},
    };
    for (const Channel& c : channels) {
        SCOPED_TRACE(c.name);
        const cTracer& tracer = cTracerManager::instance().getTracer(QLatin1String(c.name));
        EXPECT_EQ(tracer.getName(), QLatin1String(c.name));
        EXPECT_EQ(tracer.getColor(), QColor(c.colour));
        // The state is a set of bits, so only the enabled bit is compared. Debug is off from the
        // start, which is why DebugChannelNamesTheStationAndTheFolder has to switch it on.
        EXPECT_EQ(bool(tracer.getState() & cTracer::TracerStateEnabled), c.enabled);
    }
}

// Describes a sequence of inputs by letters. The first event gets stamp 1, the second stamp 2 and
// so on, so the expected stamps say which list each load belongs to.
struct PairingRow
{
    const char* what;
    bool withMaps;
    const char* events; // v: a video list, p: a map; one stamp per event
    QList<qint64> stamps; // of the records sent
};

TEST_F(ParamLoaders, AnnouncementsPairWithMapsWhenParamsIsConnected)
{
    // In "vpvpp" list 1 pairs with map 2 and list 3 with map 4; map 5 finds no list and waits,
    // which gives {1, 3}. In "vvp" list 2 takes the place of list 1 before map 3 arrives, so only
    // stamp 2 is sent.
    const PairingRow rows[] = {
        {"unconnected: every list loads", false, "vv", {1, 2}},
        {"connected: a list waits for a map", true, "v", {}},
        {"connected: list then map", true, "vp", {1}},
        {"connected: map then list", true, "pv", {2}},
        {"connected: a later list replaces the waiting one", true, "vvp", {2}},
        {"connected: maps merge until a list comes", true, "ppv", {3}},
        {"connected: one load per pair", true, "vpvpp", {1, 3}},
    };
    writeMeta(elevationSet("1.0.0", 7), metaDir);
    writeValues(elevationSet("1.0.0", 7), paramDir);
    for (const PairingRow& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets a fresh loader, since a list or map still waiting from the row before
        // would pair with the first event of this one.
        auto* out = addElevationLoader(row.withMaps);
        qint64 stamp = 0;
        for (const char* e = row.events; *e; ++e) {
            ++stamp;
            if (*e == 'v')
                announce(stamp);
            else
                sendMap(stamp);
        }
        // Comparing the whole list also catches a load too many, not just a missing one.
        EXPECT_EQ(out->stamps(), row.stamps);
    }
}

TEST_F(ParamLoaders, LoadSendsTheRecordWithTheListsStampAndNamesTheFile)
{
    writeMeta(elevationSet("1.0.0", 7), metaDir);
    // The meta file's default width is 64, so 321 can only come from this file.
    writeValues(elevationSet("1.0.0", 321), paramDir);
    auto* out = addElevationLoader(true);
    announce(5);
    // The load happens here, not at the announcement. The two stamps differ so that the check can
    // tell which input the record takes its stamp from.
    sendMap(9);
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items()[0].stamp, 5) << "the stamp of the last list, not of the map";
    const sIP_ElevationMap_Params_t record = out->items()[0].value;
    EXPECT_EQ(record.gridWidth, 321);
    EXPECT_EQ(record.gridHeight, 32);
    EXPECT_EQ(record.cellSizeX, 50);
    EXPECT_EQ(record.cellSizeY, 40);
    EXPECT_EQ(record.elevOffset, 100u);
    EXPECT_EQ(param("ParamFilenameLoaded"), besideVideo());
    // The list has one entry although the loader writes two lines: the meta file's line is held
    // back and goes out in front of the next Info message, joined by a line break.
    EXPECT_EQ(infos(), QStringList{QStringLiteral("metafilename: ") + metaDir.filePath(QStringLiteral("elev_meta.xml")) +
                                   QStringLiteral("\nSuccessfully loaded parameter file '") + besideVideo() +
                                   QLatin1Char('\'')});
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(ParamLoaders, MapOnParamsNamesTheFileForTheLoadItTriggers)
{
    writeMeta(elevationSet("1.0.0", 7), metaDir, QStringLiteral("other"));
    writeValues(elevationSet("1.0.0", 77), paramDir, QStringLiteral("other"));
    // The set named by the station's own parameter exists too, with width 11. A load that used the
    // old name would succeed and show 11 instead of 77.
    writeMeta(elevationSet("1.0.0", 7), metaDir);
    writeValues(elevationSet("1.0.0", 11), paramDir);
    auto* out = addElevationLoader(true);
    announce(1);
    // The map is merged into the parameters before the load it triggers. The new name also stays
    // in effect afterwards, as the check on "ParamFilename" shows.
    sendMap(2, mapWith(QStringLiteral("ParamFilename"), QStringLiteral("other_values.xml")));
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items()[0].value.gridWidth, 77);
    EXPECT_EQ(param("ParamFilename"), QStringLiteral("other_values.xml"));
    EXPECT_EQ(param("ParamFilenameLoaded"), besideVideo(QStringLiteral("other_values.xml")));
}

TEST_F(ParamLoaders, InactiveLoaderConsumesAndClearsThePair)
{
    writeMeta(elevationSet("1.0.0", 7), metaDir);
    writeValues(elevationSet("1.0.0", 7), paramDir);
    auto* out = addElevationLoader(true);
    set("Active", false);
    // Drops whatever was traced while the world was set up, so the checks for silence concern the
    // two inputs only.
    trace.clear();
    announce(1);
    sendMap(2);
    EXPECT_TRUE(out->items().isEmpty());
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_TRUE(infos().isEmpty());
    EXPECT_TRUE(trace.general().isEmpty());
    // The pair was used up while inactive: a map alone does not load now.
    set("Active", true);
    // Had list 1 still been waiting, this map would complete the pair and send a record with stamp
    // 1.
    sendMap(3);
    EXPECT_TRUE(out->items().isEmpty());
    // Map 3 is still waiting, so this list completes a pair at once and the record carries stamp
    // 4.
    announce(4);
    EXPECT_EQ(out->stamps(), QList<qint64>{4});
}

TEST_F(ParamLoaders, ValuesBesideTheVideoWinOverTheRuntimeFolder)
{
    writeMeta(elevationSet("1.0.0", 7), metaDir);
    writeValues(elevationSet("1.0.0", 111), paramDir);
    // The two copies differ in width only: 111 stands for the video's folder and 222 for the
    // runtime folder.
    writeValues(elevationSet("1.0.0", 222), runtime);
    auto* out = addElevationLoader();
    announce(1);
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items()[0].value.gridWidth, 111);

    // With the copy beside the video gone, the loader turns to the runtime folder before it would
    // create a new file from the meta defaults, which would give width 64.
    QFile::remove(besideVideo());
    announce(2);
    ASSERT_EQ(out->items().size(), 2);
    EXPECT_EQ(out->items()[1].value.gridWidth, 222);
    // Canonical paths are compared because the same temporary folder may be spelled in two ways,
    // for instance through a symbolic link.
    EXPECT_EQ(QFileInfo(param("ParamFilenameLoaded")).canonicalFilePath(),
              QFileInfo(runtime.filePath(QStringLiteral("elev_values.xml"))).canonicalFilePath());
}

TEST_F(ParamLoaders, MissingValuesAreCreatedBesideTheVideoFromTheDefaults)
{
    // No values file is written. The 99 is the default in the meta file; the 7 is not part of it
    // and must not turn up.
    writeMeta(elevationSet("1.0.0", 7, 99), metaDir);
    auto* out = addElevationLoader();
    announce(1);
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items()[0].value.gridWidth, 99);
    EXPECT_TRUE(QFileInfo::exists(besideVideo()));
    EXPECT_EQ(param("ParamFilenameLoaded"), besideVideo());
    // The new file goes only into the video's parameter folder. The fallback folder is read but
    // not written.
    EXPECT_TRUE(runtime.entryList(QDir::Files).isEmpty());
}

TEST_F(ParamLoaders, LastFolderEndingWithTheSuffixIsChosen)
{
    // Case-insensitive order: a_params, B_params, run_params, z_PARAMS; the
    // last does not end with "params" when case counts.
    QDir rec(QFileInfo(video).absolutePath());
    // Together with run_params from the fixture this makes four candidates. Each gets its own
    // width, so the record tells which folder was read.
    for (const char* name : {"a_params", "B_params", "z_PARAMS"})
        rec.mkpath(QLatin1String(name));
    writeMeta(elevationSet("1.0.0", 7), metaDir);
    writeValues(elevationSet("1.0.0", 1), QDir(rec.filePath(QStringLiteral("a_params"))));
    writeValues(elevationSet("1.0.0", 2), QDir(rec.filePath(QStringLiteral("B_params"))));
    writeValues(elevationSet("1.0.0", 3), paramDir);
    writeValues(elevationSet("1.0.0", 4), QDir(rec.filePath(QStringLiteral("z_PARAMS"))));
    auto* out = addElevationLoader();
    announce(1);
    ASSERT_EQ(out->items().size(), 1);
    // z_PARAMS sorts last but fails the case-sensitive suffix test, so run_params with width 3 is
    // the last one that matches.
    EXPECT_EQ(out->items()[0].value.gridWidth, 3);

    // Another suffix picks another folder; none at all loads nothing, silently.
    set("VideoSubfolder", QStringLiteral("B_params"));
    // Only one folder ends with "B_params", so the sort order plays no part in this load.
    announce(2);
    ASSERT_EQ(out->items().size(), 2);
    EXPECT_EQ(out->items()[1].value.gridWidth, 2);
    set("VideoSubfolder", QStringLiteral("nothing"));
    trace.clear();
    announce(3);
    // The count is still 2: no matching folder means no load, not a fallback to the runtime folder
    // or a created file.
    EXPECT_EQ(out->items().size(), 2);
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_TRUE(infos().isEmpty());
}

// One combination of meta and values versions, with what must be sent and what version the values
// file must have on disk afterwards.
struct VersionRow
{
    const char* what;
    QString metaVersion;
    QString valueVersion;
    QString steps; // update steps of the meta file, as XML
    int widthSent; // -1: nothing is sent
    QString versionAfter;
    QString coutLine; // one line the loader must leave on the standard output tracer
};

TEST_F(ParamLoaders, OutdatedValuesAreUpdatedOrRecreatedAndNewerOnesRefused)
{
    // The step applies to values of version 1.0.0 and lifts them to 1.1.0. "grid/w" addresses a
    // value by group and name.
    const QString setWidth = QStringLiteral(R"(<update_step><src_value_version major="1" minor="0" patch="0"/>)"
                                            R"(<dest_value_version major="1" minor="1" patch="0"/>)"
                                            R"(<change action="set" which="grid/w" value="555"/></update_step>)");
    // The same version step, but it asks for a new file instead of a change to a value.
    const QString recreate = QStringLiteral(R"(<update_step><src_value_version major="1" minor="0" patch="0"/>)"
                                            R"(<dest_value_version major="1" minor="1" patch="0"/>)"
                                            R"(<change action="recreate"/></update_step>)");
    // The values file holds 9 and the meta default is 64. So 555 proves the update step, 64 proves
    // that the file was made anew, and in the last row the file keeps its newer version 1.1.0
    // because it is refused.
    const VersionRow rows[] = {
        {"older, updated in place", "1.1.0", "1.0.0", setWidth, 555, "1.1.0", {}},
        {"older, no step applies: recreated", "1.1.0", "1.0.0", recreate, 64, "1.1.0",
         "XmlLoader::load [ERROR]: Could not update file (PUR_ErrNoUpdatePerfomed): %1. File will be created from "
         "metafile."},
        {"newer: not loaded", "1.0.0", "1.1.0", {}, -1, "1.1.0", "XmlLoader::load [ERROR]: Update error for file %1"},
    };
    for (const VersionRow& row : rows) {
        SCOPED_TRACE(row.what);
        ParamFileBuilder meta = elevationSet(row.metaVersion, 7);
        // The update steps belong to the meta file, so they are added to this builder alone and
        // not to the set that writes the values.
        if (!row.steps.isEmpty())
            meta.rawMeta(QStringLiteral("<_update_procedure>") + row.steps + QStringLiteral("</_update_procedure>"));
        writeMeta(meta, metaDir);
        // Written again for every row, because a load can rewrite the file and leave the version
        // of the row before.
        writeValues(elevationSet(row.valueVersion, 9), paramDir);
        auto* out = addElevationLoader();
        trace.clear();
        announce(1);
        if (row.widthSent < 0) {
            EXPECT_TRUE(out->items().isEmpty());
            EXPECT_EQ(errors(), QStringList{QStringLiteral("Failed loading parameter file '") + besideVideo() +
                                            QLatin1Char('\'')});
        } else {
            ASSERT_EQ(out->items().size(), 1);
            EXPECT_EQ(out->items()[0].value.gridWidth, row.widthSent);
        }
        // A file that cannot be opened gives empty text, which then fails the version check below.
        const QByteArray text = [&] {
            QFile file(besideVideo());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        const QStringList version = row.versionAfter.split(QLatin1Char('.'));
        // The file is inspected as raw text for the major and minor number. The patch number is 0
        // in all rows and is not compared.
        EXPECT_TRUE(text.contains(QStringLiteral("value_version_major=\"%1\" value_version_minor=\"%2\"")
                                      .arg(version[0], version[1])
                                      .toUtf8()))
            << text.constData();
        // An empty line means that the row makes no demand on the standard output tracer.
        if (!row.coutLine.isEmpty()) {
            EXPECT_TRUE(trace.general().contains(row.coutLine.arg(besideVideo())))
                << trace.general().join('\n').toStdString();
        }
    }
}

TEST_F(ParamLoaders, MetaFolderSearchAndItsOverride)
{
    // The first meta folder lacks the file: the second has it. The override
    // wins over both.
    QDir old(QDir(m_dir.path()).filePath(QStringLiteral("old")));
    QDir(m_dir.path()).mkpath(QStringLiteral("old"));
    // There is no values file in this test, so each load creates one from the meta file it finds.
    // The defaults 20 and 30 show which meta file that was.
    writeMeta(elevationSet("1.0.0", 7, 20), metaDir2);
    writeMeta(elevationSet("1.0.0", 7, 30), old);
    auto* out = addElevationLoader();
    set("XmlMetaDir2", metaDir2.absolutePath());
    announce(1);
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items()[0].value.gridWidth, 20);
    EXPECT_TRUE(infos().value(0).startsWith(QStringLiteral("metafilename: ") +
                                            metaDir2.filePath(QStringLiteral("elev_meta.xml"))));

    // The first load left a values file with width 20 beside the video. If it stayed, the second
    // load would read 20 from it and say nothing about the meta file used.
    QFile::remove(besideVideo());
    set("OldTypeMetaName", old.absolutePath());
    announce(2);
    ASSERT_EQ(out->items().size(), 2);
    EXPECT_EQ(out->items()[1].value.gridWidth, 30);

    // With no meta file anywhere the third folder is named, unchecked.
    QFile::remove(besideVideo());
    set("OldTypeMetaName", QString());
    set("XmlMetaDir2", metaDir.absolutePath());
    set("XmlMetaDir3", QStringLiteral("nowhere"));
    // Every folder in the search is now without the meta file: metaDir is empty and serves as
    // first and second folder, and "nowhere" is the third.
    trace.clear();
    announce(3);
    EXPECT_EQ(out->items().size(), 2);
    EXPECT_TRUE(infos().isEmpty()) << "the meta file's line waits for the next Info message";
    EXPECT_TRUE(trace.general().contains(QStringLiteral("XmlLoader::load [ERROR]: Meta filename must not be empty!")));
    // The quoted name is empty because no values file existed and none could be created without a
    // meta file.
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Failed loading parameter file ''")});
    set("XmlMetaDir3", metaDir2.absolutePath());
    announce(4);
    ASSERT_EQ(out->items().size(), 3);
    // A relative meta folder is resolved against the folder four levels above the executable. The
    // test has to build the same root to predict the path in the message.
    const QString rootDir = QDir::cleanPath(cFileSystem::getExefolder() + QStringLiteral("/../../../../"));
    // cleanPath: at a build four levels below "/" the root is "/" itself.
    EXPECT_EQ(infos(), QStringList{QStringLiteral("metafilename: ") +
                                   QDir::cleanPath(rootDir + QStringLiteral("/nowhere/elev_meta.xml")) +
                                   QStringLiteral("\nmetafilename: ") +
                                   metaDir2.filePath(QStringLiteral("elev_meta.xml")) +
                                   QStringLiteral("\nSuccessfully loaded parameter file '") + besideVideo() +
                                   QLatin1Char('\'')});
}

TEST_F(ParamLoaders, OutOfRangeValueStopsTheRecordButNotTheMap)
{
    writeMeta(elevationSet("1.0.0", 7), metaDir);
    // The width 5000 exceeds the maximum of 1000 in the meta file, while the version matches, so
    // only the range check can reject it.
    writeValues(elevationSet("1.0.0", 5000), paramDir);
    auto* out = addElevationLoader();
    announce(1);
    EXPECT_TRUE(out->items().isEmpty());
    // The two spaces after "file" are part of the loader's message and must stay for the
    // comparison to match.
    EXPECT_TRUE(trace.general().contains(QStringLiteral("XmlLoader::load [ERROR]: Validation error for file  ") +
                                         besideVideo() + QStringLiteral(" and ") +
                                         metaDir.filePath(QStringLiteral("elev_meta.xml"))));
    EXPECT_TRUE(trace.general().contains(QStringLiteral("XmlLoader::load [ERROR]: Failed loading parameter file")));

    // The same files are read again by a loader of string maps. It does not check ranges, so the
    // 5000 that stopped the record arrives in the map.
    auto* maps = addLoader<ParamMap>("KVAR/Params/KvarmGlobalParamLoader", "kvartest/paramMapRecorder");
    set("ParamFilename", QStringLiteral("elev_values.xml"));
    announce(2);
    ASSERT_EQ(maps->items().size(), 1);
    const ParamMap map = maps->items()[0].value;
    EXPECT_EQ(map.value(QStringLiteral("version")).toString(), QStringLiteral("1.0.0"));
    // The top level holds the version and the set's name. Groups become nested maps, so the width
    // is found at ElevMap, then grid, then w.
    const QVariantMap root = map.value(QStringLiteral("ElevMap")).toMap();
    EXPECT_EQ(root.value(QStringLiteral("grid")).toMap().value(QStringLiteral("w")).toString(), QStringLiteral("5000"));
}

TEST_F(ParamLoaders, StringMapsWithoutAMetaFile)
{
    // This local variable hides the fixture's set() method, which is why the parameter below is
    // set through this->set.
    ParamFileBuilder set(QStringLiteral("Global"), QStringLiteral("2.1.3"));
    set.param("uint8", "a", "1", "7");
    // The builder calls can be chained, and "inner" is opened before "outer" is closed. It takes
    // two endGroup calls to get back to the top level.
    set.beginGroup("outer").param("string", "s", "", "text").beginGroup("inner").param("float32", "f", "0", "1.5");
    set.endGroup().endGroup();
    // A second entry named "a" follows the first, which holds 7. The map keeps one value per key,
    // so the later 8 remains.
    set.rawValue(R"(<uint8 name="a" value="8"/>)");
    writeValues(set, paramDir, QStringLiteral("global"));
    auto* out = addLoader<ParamMap>("KVAR/Params/ElevMapAoiParamLoader", "kvartest/paramMapRecorder");
    this->set("ParamFilename", QStringLiteral("global_values.xml"));
    announce(1);
    ASSERT_EQ(out->items().size(), 1);
    const ParamMap map = out->items()[0].value;
    EXPECT_EQ(map.keys(), QStringList({"Global", "version"}));
    EXPECT_EQ(map.value(QStringLiteral("version")).toString(), QStringLiteral("2.1.3"));
    const QVariantMap root = map.value(QStringLiteral("Global")).toMap();
    EXPECT_EQ(root.value(QStringLiteral("a")).toString(), QStringLiteral("8")) << "a later key replaces";
    const QVariantMap outer = root.value(QStringLiteral("outer")).toMap();
    EXPECT_EQ(outer.value(QStringLiteral("s")).toString(), QStringLiteral("text"));
    EXPECT_EQ(outer.value(QStringLiteral("inner")).toMap().value(QStringLiteral("f")).toString(), QStringLiteral("1.5"));
    EXPECT_TRUE(trace.general().contains(QStringLiteral("Successfully parsed xml file ") +
                                         besideVideo(QStringLiteral("global_values.xml"))));
}

TEST_F(ParamLoaders, FloorMapsAreImagesByName)
{
    auto* out = addLoader<cImg>("KVAR/Params/FloorMapParamLoader", "kvartest/imgRecorder");
    // The header announces 4 by 2 pixels of one byte each, which the 8 bytes after it fill
    // exactly. The upper-case extension shows that the loader ignores case there.
    ParamFileBuilder::writeFile(paramDir.filePath(QStringLiteral("floor.PGM")),
                                QByteArray("P5\n4 2\n255\n") + QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    ParamFileBuilder::writeFile(paramDir.filePath(QStringLiteral("broken.pgm")), "not an image");
    // The content is a complete PGM image and only the name differs. The refusal below therefore
    // rests on the extension, not on the data.
    ParamFileBuilder::writeFile(paramDir.filePath(QStringLiteral("floor.png")), "P5\n4 2\n255\n12345678");
    set("ParamFilename", QStringLiteral("floor.PGM"));
    announce(1);
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_TRUE(out->items()[0].value.isValid());
    EXPECT_EQ(out->items()[0].value.getWidth(), 4u);
    set("ParamFilename", QStringLiteral("broken.pgm"));
    announce(2);
    ASSERT_EQ(out->items().size(), 2);
    EXPECT_FALSE(out->items()[1].value.isValid()) << "an undecodable image is still sent";
    set("ParamFilename", QStringLiteral("floor.png"));
    trace.clear();
    announce(3);
    EXPECT_EQ(out->items().size(), 2);
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Failed loading parameter file '") +
                                    besideVideo(QStringLiteral("floor.png")) + QLatin1Char('\'')});
}

// An announcement without a usable video path. The list is built by a function because one case
// needs the path, which is known only once the fixture exists.
struct RefusedRow
{
    const char* what;
    std::function<cVectorObj(const QString&)> list;
    QString error; // %1: the video path
};

TEST_F(ParamLoaders, UnusableAnnouncementsAreTraced)
{
    // The loader expects a list whose first element is itself a list, with the path as its first
    // entry. The rows break this at each level: no element, a text in place of the inner list, and
    // a list in place of the text.
    const RefusedRow rows[] = {
        {"empty list", [](const QString&) { return cVectorObj(); },
         "Empty object received in port: videoFilenames"},
        {"element without entries", [](const QString& v) {
             cVectorObj list;
             list[0u].setValData(v.toUtf8().constData(), cObj::ObjFlagNone);
             return list;
         }, "Could not extract videopath from obj[0]: "},
        {"entry that is no text", [](const QString&) {
             cVectorObj* inner = new cVectorObj;
             inner->setSubObject(new cVectorObj, 0u, true);
             cVectorObj list;
             list.setSubObject(inner, 0u, true);
             return list;
         }, "Could not extract videopath from obj[0]: "},
    };
    // Both files exist and match, so a record would be sent if the announcement were accepted. The
    // error can only come from the list.
    writeMeta(elevationSet("1.0.0", 7), metaDir);
    writeValues(elevationSet("1.0.0", 7), paramDir);
    for (const RefusedRow& row : rows) {
        SCOPED_TRACE(row.what);
        auto* out = addElevationLoader();
        trace.clear();
        rig->announce(1, row.list(video));
        EXPECT_TRUE(out->items().isEmpty());
        ASSERT_EQ(errors().size(), 1);
        // Only the beginning is compared, since what follows the colon depends on the object
        // received.
        EXPECT_TRUE(errors()[0].startsWith(row.error)) << errors()[0].toStdString();
    }
}

TEST_F(ParamLoaders, NamesThatAreNoPlainFileNamesAreRefused)
{
    writeMeta(elevationSet("1.0.0", 7), metaDir);
    writeMeta(elevationSet("1.0.0", 7), QDir(QFileInfo(video).absolutePath()), QStringLiteral("x"));
    // The names cover a way up, a backslash, the bare parent folder and an absolute path. The
    // backslash is refused on every platform, also where it is an ordinary character in file
    // names.
    const QString names[] = {QStringLiteral("../x_values.xml"), QStringLiteral("sub\\x_values.xml"),
                             QStringLiteral(".."), paramDir.absoluteFilePath(QStringLiteral("x_values.xml"))};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto* out = addElevationLoader();
        set("ParamFilename", name);
        trace.clear();
        announce(1);
        EXPECT_TRUE(out->items().isEmpty());
        EXPECT_EQ(errors(), QStringList{QStringLiteral("Parameter filename is not a plain file name: ") + name});
        // The standard output tracer is where the loaders report their own failures. Its silence
        // shows that the name was rejected before one of them was called.
        EXPECT_TRUE(trace.general().isEmpty());
        // This is where "../x_values.xml" would end up when taken relative to run_params. Together
        // with the next check it shows that nothing was created inside or above the folder.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(video).absolutePath() + QStringLiteral("/x_values.xml")));
        EXPECT_TRUE(paramDir.entryList(QDir::Files).isEmpty());
    }
}

TEST_F(ParamLoaders, EmptyFileNameFailsTheLoad)
{
    auto* out = addElevationLoader();
    set("ParamFilename", QString());
    trace.clear();
    announce(1);
    EXPECT_TRUE(out->items().isEmpty());
    // Two messages in this order: first the cause, then the general failure with an empty name.
    EXPECT_EQ(errors(), QStringList({"Parameter filename is empty!", "Failed loading parameter file ''"}));
}

} // namespace

namespace {

// A direct call of the loader without a station. The flags say which of the inputs are present.
struct SimpleCase
{
    const char* what;
    QByteArray values; // empty: no values file
    bool withMeta;
    bool withFolder;   // a folder to create a missing values file in
    bool named;        // the loader is given the values file's name
    bool ok;
    QString line;      // on the standard output tracer; %1 the values path
};

TEST(SimpleXmlLoaderTest, FailuresAndWhatTheyPrint)
{
    ParamFileBuilder set(QStringLiteral("S"));
    set.param("uint8", "a", "4", "5", kBounds);
    // A named file that is missing is not created, even with a meta file and a folder at hand.
    // Only the last case, which passes a folder but no name, leads to a new file from the
    // defaults. The third case is malformed because parameter_root is never closed.
    const SimpleCase cases[] = {
        {"no name, no folder", {}, true, false, false, false,
         "SimpleXmlLoader::load [ERROR]: io_valuesFilename and  i_tempDir is empty!"},
        {"missing values file", {}, true, true, true, false, "SimpleXmlLoader::load [ERROR]: Could not find xml file %1"},
        {"not XML", "<parameter_root name=\"S\"><uint8 name=\"a\" value=\"1\">", false, true, true, false,
         "SimpleXmlLoader::load [ERROR]: Could not parse xml file %1"},
        {"created from the meta defaults", {}, true, true, false, true, "Successfully parsed xml file %1"},
    };
    for (const SimpleCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        const QString meta = folder.filePath(QStringLiteral("s_meta.xml"));
        const QString path = folder.filePath(QStringLiteral("s_values.xml"));
        if (c.withMeta)
            ParamFileBuilder::writeFile(meta, set.metaXml());
        if (!c.values.isEmpty())
            ParamFileBuilder::writeFile(path, c.values);
        // Passed by reference and changed by the call: when it is empty and a file is created,
        // load stores the new path in it, as the success check below confirms.
        QString values = c.named ? path : QString();
        ParamMap map;
        // Starts as true, so a failing case passes only if load really sets it to false.
        bool ok = true;
        orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
        SimpleXmlLoader::load(values, meta, map, ok, c.withFolder ? dir.path() : QString());
        EXPECT_EQ(ok, c.ok);
        // Uses replace rather than arg because the first case has no placeholder, and arg would
        // print a warning for that.
        const QString line = QString(c.line).replace(QStringLiteral("%1"), path);
        EXPECT_TRUE(trace.general().contains(line)) << trace.general().join('\n').toStdString();
        if (c.ok) {
            EXPECT_EQ(values, path);
            // The value 4 is the default from the meta file. The set's own value 5 is not written
            // anywhere in this test.
            EXPECT_EQ(map.value(QStringLiteral("S")).toMap().value(QStringLiteral("a")).toString(), QStringLiteral("4"));
        }
    }
}

TEST(SimpleXmlLoaderTest, NestingIsBounded)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("deep_values.xml"));
    // The groups are nested 300 deep and closed as many times, so the document is well formed.
    // What makes load refuse it is the depth alone.
    QByteArray text = "<?xml version=\"1.0\"?><parameter_root name=\"d\">";
    for (int i = 0; i < 300; ++i)
        text += "<parameter_group name=\"g\">";
    for (int i = 0; i < 300; ++i)
        text += "</parameter_group>";
    text += "</parameter_root>";
    ParamFileBuilder::writeFile(path, text);
    QString values = path;
    ParamMap map;
    bool ok = true;
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    // An empty meta name and folder are enough here, since the values file exists and no file has
    // to be created.
    SimpleXmlLoader::load(values, QString(), map, ok, QString());
    EXPECT_FALSE(ok);
    // Too much nesting is reported with the same message as malformed XML, so the two cannot be
    // told apart by the text.
    EXPECT_TRUE(trace.general().contains(QStringLiteral("SimpleXmlLoader::load [ERROR]: Could not parse xml file ") + path));
}

TEST_F(ParamLoaders, DebugChannelNamesTheStationAndTheFolder)
{
    writeMeta(elevationSet("1.0.0", 7), metaDir);
    writeValues(elevationSet("1.0.0", 7), paramDir);
    addElevationLoader();
    // The tracer manager is shared by the whole program. The channel is switched off again before
    // the checks, so that neither a failing check nor a later test such as FourSharedChannels
    // finds it enabled.
    cTracerManager::instance().setTracing(QStringLiteral("ZUVO/Params/ParamLoaderStation/Debug"), true);
    trace.clear();
    announce(1);
    cTracerManager::instance().setTracing(QStringLiteral("ZUVO/Params/ParamLoaderStation/Debug"), false);
    // Two separate messages are expected, first the received video and then the chosen folder. The
    // station's path name comes first in the text because the loaders share the channel.
    EXPECT_EQ(trace.textsOf(QStringLiteral("ZUVO/Params/ParamLoaderStation/Debug")),
              QStringList({rig->loader->getPathName() + QStringLiteral(": Received video. Start loading params."),
                           QStringLiteral("Full parameter folder in video dir: '") + paramDir.absolutePath() +
                               QLatin1Char('\'')}));
}

} // namespace
