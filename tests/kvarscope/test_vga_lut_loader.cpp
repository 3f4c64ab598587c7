// The table loader station: its ports, which file of the parameter folder it
// takes, and when a load runs as recordings and internal calibration records
// arrive in either order.

#include "kvarscope/camera/zuvoLookUpTable.h"
#include "kvarscope/paramio/VgaLutLoaderStation.h"

#include "stationPorts.h"
#include "stereoIniFile.h"
#include "testStations.h"
#include "traceCapture.h"
#include "videoList.h"

#include "flowcore/cIPort.h"
#include "flowcore/cPortGroupBase.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace pixtest;

namespace {

constexpr int W = LookUpTableVGA::kWidth;
constexpr int H = LookUpTableVGA::kHeight;

// The entries are source coordinates in sixteenths of a pixel: 1.5 is stored as 24. Index 0 gives
// the horizontal and index 1 the vertical coordinate. Column and row are passed on without a range
// check.
uint16_t at(const LookUpTableVGA& t, int index, int c, int r)
{
    return *t.map(index).getConstPixel<uint16_t>(unsigned(c), unsigned(r));
}

// A recording "rec/run.avi" with its parameter folder "rec/run_params".
class VgaLutLoaderStationTest : public ::testing::Test
{
protected:
    // Creates the folder only. No file "run.avi" is ever written, because the station gets just
    // its name and finds the folder from that.
    VgaLutLoaderStationTest()
    {
        registerOnce<Feeder<cVectorObj>>("kvartest/vectorFeeder");
        registerOnce<Feeder<s_INTERN_RELATIVE_CALIB_t>>("kvartest/internalFeeder");
        registerOnce<Recorder<LookUpTableVGA>>("kvartest/lutRecorder");
        QDir root(m_dir.path());
        root.mkpath(QStringLiteral("rec/run_params"));
        m_video = root.filePath(QStringLiteral("rec/run.avi"));
        m_folder = QDir(root.filePath(QStringLiteral("rec/run_params")));
        build();
    }

    // A new world and station: the load flags live in the station.
    void build()
    {
        // Emptied first on purpose: reset(new ...) alone would build the new world while the old
        // one still exists. The pointers to the old feeders, loader and recorders are invalid from
        // here on and are all assigned again below.
        m_world.reset();
        m_world.reset(new StationWorld);
        m_videos = m_world->add<Feeder<cVectorObj>>("kvartest/vectorFeeder", "fv");
        m_records = m_world->add<Feeder<s_INTERN_RELATIVE_CALIB_t>>("kvartest/internalFeeder", "fi");
        // Taken as the base class by its registered name; the port test then checks which class
        // was really made. The input "params" stays unconnected throughout.
        m_loader = m_world->add<cStation>("KVAR/Params/VgaLutLoaderStation", "loader");
        m_left = m_world->add<Recorder<LookUpTableVGA>>("kvartest/lutRecorder", "left");
        m_right = m_world->add<Recorder<LookUpTableVGA>>("kvartest/lutRecorder", "right");
        EXPECT_TRUE(m_world->join("fv.o1", "loader.videoFilenames"));
        EXPECT_TRUE(m_world->join("fi.o1", "loader.internalParams"));
        EXPECT_TRUE(m_world->join("loader.lutLeft", "left.in"));
        EXPECT_TRUE(m_world->join("loader.lutRight", "right.in"));
    }

    // Both cameras map pixel (0, 0) to (1.5, 2.25) and the rest onto
    // themselves.
    void writeVgalut()
    {
        // With sixteenths of a pixel the changed pixel must come out of the station as 24 and 36,
        // which differs from the 0 of an identity table and so proves that this file was read.
        zuvoLookUpTable t(W, H);
        for (int camera = 0; camera < 2; ++camera) {
            t.setSourceCoordinate(camera, 0, 1.5f, 0, 0);
            t.setSourceCoordinate(camera, 1, 2.25f, 0, 0);
        }
        ASSERT_TRUE(t.saveLut(m_folder.filePath(QStringLiteral("vgalut")).toStdString(), 0, 0, 0));
    }
    void writeIni()
    {
        ASSERT_TRUE(kvartest::writeStereoIni(m_folder.filePath(QStringLiteral("intern_640x480.ini")).toStdString()));
    }

    // Sends the same recording name every time; only the stamp differs. A repeated name still
    // counts as a new recording.
    void announce(qint64 i_stamp)
    {
        m_videos->send(m_videos->o1, kvartest::videoList(m_video), i_stamp);
        m_world->run();
    }
    // All other fields are zero. The focal length goes in multiplied by 256 and cut to a whole
    // number.
    void record(qint64 i_stamp)
    {
        s_INTERN_RELATIVE_CALIB_t r{};
        r.pxFocalLength = int32_t(kvartest::kStereoIniMeanFocal * 256);
        m_records->send(m_records->o1, r, i_stamp);
        m_world->run();
    }
    // Path of the file loaded last, empty until a load has succeeded; a failed load leaves it as
    // it was.
    QString loadedFile() const
    {
        QString text;
        m_loader->getParams().getSubObject(QStringLiteral("ParamFilenameLoaded"))->getValue<QString>(text);
        return text;
    }
    // The trace channels begin with ZUVO although the station is registered under KVAR; with the
    // station's own name these lists would stay empty.
    QStringList infos() const { return m_trace.textsOf(QStringLiteral("ZUVO/Params/ParamLoaderStation/Info")); }
    QStringList errors() const { return m_trace.textsOf(QStringLiteral("ZUVO/Params/ParamLoaderStation/Error")); }

    // Declared before the world and therefore destroyed after it, so it is listening during the
    // whole life of every station.
    orvtest::TraceCapture m_trace{orvtest::TraceCapture::DropHeldBack};
    QTemporaryDir m_dir;
    QString m_video;
    QDir m_folder;
    // Owns the stations the pointers below lead to; those hold only until the next build().
    std::unique_ptr<StationWorld> m_world;
    Feeder<cVectorObj>* m_videos = nullptr;
    Feeder<s_INTERN_RELATIVE_CALIB_t>* m_records = nullptr;
    cStation* m_loader = nullptr;
    Recorder<LookUpTableVGA>* m_left = nullptr;
    Recorder<LookUpTableVGA>* m_right = nullptr;
};

TEST_F(VgaLutLoaderStationTest, PortsAndPools)
{
    // Dereferencing gives the type of the object itself, not that of the cStation pointer.
    EXPECT_EQ(typeid(*m_loader), typeid(VgaLutLoaderStation));
    EXPECT_EQ(kvartest::inNames(m_loader), QStringList({"videoFilenames", "params", "internalParams"}));
    auto* internal = dynamic_cast<cIPort<s_INTERN_RELATIVE_CALIB_t>*>(
        m_loader->getInport(QStringLiteral("internalParams")));
    ASSERT_NE(internal, nullptr);
    QList<cOPortBase*> tables;
    for (const char* name : {"lutLeft", "lutRight"}) {
        SCOPED_TRACE(name);
        // The cast also checks the element type: a port of this name that carries something else
        // gives null.
        auto* out = dynamic_cast<cOPort<LookUpTableVGA>*>(m_loader->getOutport(QLatin1String(name)));
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->getMaxBufferCount(), 50000u);
        tables.append(out);
    }
    EXPECT_TRUE(kvartest::outNames(m_loader).contains(QStringLiteral("lutLeft")));
    // Each group's load sends both tables, so each group declares both.
    for (const char* name : {"videoFilenames", "params", "internalParams"}) {
        SCOPED_TRACE(name);
        // Each input is asked for its own group, so a table missing from a single group is caught.
        const QList<cOPortBase*>& outs = m_loader->getInport(QLatin1String(name))->getPortGroup()->getOutPorts();
        for (cOPortBase* table : tables)
            EXPECT_TRUE(outs.contains(table));
    }
}

// Which file a load takes: "vgalut" before the ini file, nothing without
// either.
TEST_F(VgaLutLoaderStationTest, FolderContentsChooseTheSource)
{
    struct Row
    {
        const char* name;
        bool vgalut;
        bool ini;
        const char* used; // nullptr: nothing loaded
    };
    const Row rows[] = {
        {"both files", true, true, "vgalut"},
        {"ini file only", false, true, "intern_640x480.ini"},
        {"neither", false, false, nullptr},
    };
    // Each row gets a new station and one successful load first, so that the failing row can show
    // that earlier results stay.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        build();
        // A first recording loads; the row's recording follows it.
        writeVgalut();
        // The record comes before the recording, so the set-up makes exactly one load, which runs
        // at the recording.
        record(1);
        announce(2);
        // The list of names is complete before the first file is removed, so removing does not
        // disturb the loop. It also clears what an earlier row left behind.
        for (const QString& name : m_folder.entryList(QDir::Files))
            m_folder.remove(name);
        if (row.vgalut)
            writeVgalut();
        if (row.ini)
            writeIni();
        const int before = 1;
        const QString loadedBefore = loadedFile();
        ASSERT_EQ(m_left->items().size(), before);
        // Drops the lines of the first load; the checks below are about the second one only.
        m_trace.clear();
        // The first load used up its record, so a fresh one is needed. By itself it does not load
        // here; the recording after it does, which makes one load and not two.
        record(10);
        announce(20);
        // Without a source nothing is sent and the name of the loaded file stays that of the first
        // load. The error comes as two lines, the text and then the folder searched.
        if (!row.used) {
            EXPECT_EQ(m_left->items().size(), before);
            EXPECT_EQ(m_right->items().size(), before);
            EXPECT_EQ(loadedFile(), loadedBefore);
            EXPECT_EQ(errors(), QStringList({"Failed loading lut file(s). I was looking in following directories: ",
                                             m_folder.absolutePath()}));
            continue;
        }
        const QString path = m_folder.absoluteFilePath(QLatin1String(row.used));
        ASSERT_EQ(m_left->items().size(), before + 1);
        ASSERT_EQ(m_right->items().size(), before + 1);
        EXPECT_EQ(loadedFile(), path);
        EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
        const QString prefix = row.vgalut ? "Using vgalut for rectification: " : "Using ini-file for rectification: ";
        EXPECT_TRUE(infos().contains(prefix + path)) << infos().join('\n').toStdString();
        const LookUpTableVGA left = m_left->items().last().value;
        const LookUpTableVGA right = m_right->items().last().value;
        if (row.vgalut) {
            for (const LookUpTableVGA* t : {&left, &right}) {
                // 1.5 times 16 is 24 and 2.25 times 16 is 36. Column 300, which was not touched,
                // maps onto itself as 4800.
                EXPECT_EQ(at(*t, 0, 0, 0), 24);
                EXPECT_EQ(at(*t, 1, 0, 0), 36);
                EXPECT_EQ(at(*t, 0, 300, 200), 300 * 16);
            }
        } else {
            // A rectified view: the centre does not map onto itself, and the
            // two cameras differ.
            EXPECT_NE(at(left, 0, 320, 240), 320 * 16);
            EXPECT_NE(at(left, 0, 320, 240), at(right, 0, 320, 240));
        }
        // The tables carry the recording's stamp 20, not the record's stamp 10.
        EXPECT_EQ(m_left->items().last().stamp, 20);
        EXPECT_EQ(m_right->items().last().stamp, 20);
    }
}

// The file's presence settles the choice: once "vgalut" is there, a failed load ends the attempt,
// even with a usable ini file next to it.
TEST_F(VgaLutLoaderStationTest, VgalutThatCannotBeLoadedDoesNotFallBackToTheIni)
{
    writeIni();
    QFile short_(m_folder.filePath(QStringLiteral("vgalut")));
    ASSERT_TRUE(short_.open(QIODevice::WriteOnly));
    // 100 bytes are far too few for a table of this size, so the file exists and loading it fails.
    short_.write(QByteArray(100, '\0'));
    // Closing flushes the bytes, so the station finds them when it opens the file.
    short_.close();
    record(1);
    announce(2);
    EXPECT_TRUE(m_left->items().isEmpty());
    const QString path = m_folder.absoluteFilePath(QStringLiteral("vgalut"));
    EXPECT_TRUE(infos().contains("Using vgalut for rectification: " + path)) << infos().join('\n').toStdString();
    EXPECT_EQ(errors().size(), 2);
    EXPECT_EQ(loadedFile(), QString());
}

// When loads run: each event is a recording ('V') or a record ('R') with its
// stamp; a load sends both tables with the stamp of the last recording.
TEST_F(VgaLutLoaderStationTest, LoadsNeedAFolderAndAnUnusedRecord)
{
    // Kind and stamp of one step; the loop treats every kind other than 'V' as a record.
    struct Event
    {
        char kind;
        qint64 stamp;
    };
    struct Row
    {
        const char* name;
        std::vector<Event> events;
        // Stamps of the expected loads in order. These are recordings' stamps, so one of them
        // repeats when several records follow a single recording.
        QList<qint64> sent;
    };
    // It matters which comes first. After a folder that came before any record, each record loads
    // at once: V5 R6 R7 R8 gives 5, 5, 5. After a record that came first, the recording loads and
    // the next record waits for the next recording: R1 V5 R6 V9 gives 5 and 9, with nothing at 6.
    const Row rows[] = {
        {"records before any folder", {{'R', 1}, {'R', 2}, {'R', 3}}, {}},
        {"records then a folder", {{'R', 1}, {'R', 2}, {'V', 5}}, {5}},
        {"folder then three records", {{'V', 5}, {'R', 6}, {'R', 7}, {'R', 8}}, {5, 5, 5}},
        {"record, folder, record", {{'R', 1}, {'V', 5}, {'R', 6}}, {5}},
        {"record, folder, record, folder", {{'R', 1}, {'V', 5}, {'R', 6}, {'V', 9}}, {5, 9}},
        {"folders without a record", {{'V', 5}, {'V', 6}}, {}},
    };
    // Once is enough, since the folder belongs to the fixture and stays when build() replaces the
    // station.
    writeVgalut();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Folder and record state from the previous row would otherwise change when this row
        // loads.
        build();
        m_trace.clear();
        for (const Event& e : row.events) {
            if (e.kind == 'V')
                announce(e.stamp);
            else
                record(e.stamp);
        }
        // Comparing whole lists checks the number of loads along with their stamps; an empty list
        // means that none ran.
        EXPECT_EQ(m_left->stamps(), row.sent);
        EXPECT_EQ(m_right->stamps(), row.sent);
        // Waiting for the missing half is no failure, so rows without a load must not report an
        // error either.
        EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    }
}

} // namespace
