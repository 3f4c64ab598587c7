// "source/player" in a project: its parameters and ports, its life cycle and
// playing videos into a sink paced by stamp.
#include "playerSupport.h"

#include "mediacore/cAbstractPlayer.h"
#include "mediacore/cImagePlayer.h"
#include "mediacore/cPlayerFactory.h"

#include "basecore/cObjIter.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"
#include "basecore/cVectorObj.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace playertest;

namespace {

class PlayerStation : public ProjectFixture
{
};

// Walks the map with its iterator and keeps the order met there, which the declaration test
// compares position by position.
QStringList parameterKeys(const cMapObj& i_params)
{
    QStringList keys;
    for (cObjIter it(&i_params); it; ++it)
        keys << it.keyAsString();
    return keys;
}

} // namespace

TEST_F(PlayerStation, DeclaresItsParametersInOrderWithTheirDefaultsAndFlags)
{
    // Built directly and not through a project, so what is read back are the declared defaults,
    // untouched by any configuration.
    cMultiPlayerStation station;
    const QStringList keys = parameterKeys(station.getParams());
    EXPECT_FALSE(keys.contains(QStringLiteral("dataRate")));
    struct Row
    {
        const char* key;
        const char* value; // the default as text
        // Compared after masking with 0xff0, so only bits 4 to 11 matter here.
        unsigned flags;
    };
    // A null value marks a parameter whose default is not compared as text; for it the name, the
    // position and the flags are still checked.
    const Row rows[] = {
        {"pluginConfig", nullptr, 0x0},    {"filenames", nullptr, 0x600}, {"filename", "", 0x60},
        {"currentFilenames", nullptr, 0x50}, {"looping", "false", 0x60},  {"allowSkip", "false", 0x0},
        {"autojump", "false", 0x0},        {"cacheDir", "", 0x0},         {"cacheSize", "0", 0x0},
        {"autoPrefix", "true", 0x0},       {"stepPort", "", 0x0},
    };
    // Other parameters may come before pluginConfig and are not compared. The assertion stops the
    // test if the key is absent, because an index of -1 would make the loop read before the list.
    const int first = keys.indexOf(QStringLiteral("pluginConfig"));
    ASSERT_GE(first, 0);
    // From pluginConfig to the end there must be exactly these rows, so a new parameter needs a
    // row in its place and a change of the 11 here and in the loop.
    ASSERT_EQ(keys.size() - first, 11) << keys.join(',').toStdString();
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(rows[i].key);
        EXPECT_EQ(keys[first + i], QLatin1String(rows[i].key));
        const cObj* node = station.getParams().getSubObject(QLatin1String(rows[i].key));
        EXPECT_EQ(unsigned(node->getFlags()) & 0xff0u, rows[i].flags);
        if (!rows[i].value)
            continue;
        const QString expected = QLatin1String(rows[i].value);
        // The text of the expected value selects the type to read: "true" or "false" as bool, "0"
        // as unsigned int and anything else, the empty string included, as QString.
        if (expected == QLatin1String("true") || expected == QLatin1String("false")) {
            // Starts as the opposite of the expected value, so a read that leaves the variable
            // alone can't pass. The number below starts at 1 and the text at "x" for the same
            // reason.
            bool flag = expected != QLatin1String("true");
            EXPECT_TRUE(node->getValue<bool>(flag));
            EXPECT_EQ(flag, expected == QLatin1String("true"));
        } else if (expected == QLatin1String("0")) {
            unsigned int number = 1;
            EXPECT_TRUE(node->getValue<unsigned int>(number));
            EXPECT_EQ(number, 0u);
        } else {
            QString text = QStringLiteral("x");
            EXPECT_TRUE(node->getValue<QString>(text));
            EXPECT_EQ(text, expected);
        }
    }
    struct PortRow
    {
        const char* name;
        bool async;
    };
    // Of the four ports, endofsnippet is the one that is not asynchronous; all have a pool of a
    // single buffer.
    for (const PortRow& port : {PortRow{"filenames", true}, PortRow{"endofsnippet", false},
                                PortRow{"endoffile", true}, PortRow{"endofseq", true}}) {
        SCOPED_TRACE(port.name);
        cOPortBase* out = station.getOutport(QLatin1String(port.name));
        ASSERT_NE(out, nullptr);
        // Preset to the wrong answer, as is poolSize, so a missing parameter shows up as a
        // failure.
        bool async = !port.async;
        int poolSize = 0;
        out->getParams().getValue<bool>(async, QStringLiteral("async"));
        out->getParams().getValue<int>(poolSize, QStringLiteral("poolSize"));
        EXPECT_EQ(async, port.async);
        EXPECT_EQ(poolSize, 1);
        out->getDefaultParams().getValue<int>(poolSize, QStringLiteral("poolSize"));
        EXPECT_EQ(poolSize, 1);
    }
}

// With an empty play list the frame count is -1, not 0, while the range is the plain 0 to 0. A
// step is refused, yet going to time 0 is accepted.
TEST_F(PlayerStation, WithoutFilesItCannotStartAndHasNoFramesOrRange)
{
    cMultiPlayerStation* station = addPlayer({});
    ASSERT_NE(station, nullptr);
    EXPECT_FALSE(station->canStart());
    EXPECT_EQ(station->getNumFrames(), -1);
    EXPECT_EQ(station->getRange().getMin(), 0);
    EXPECT_EQ(station->getRange().getMax(), 0);
    EXPECT_FALSE(station->setStep(3, true));
    EXPECT_TRUE(station->setTime(0, true));
}

TEST_F(PlayerStation, OnlyOnePlayerPerDataFlow)
{
    ASSERT_NE(addPlayer({}), nullptr);
    // The first player is still enabled in the project, so adding the second yields null and one
    // error message.
    EXPECT_EQ(add(QStringLiteral("source/player"), QStringLiteral("second")), nullptr);
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("Only one player per data flow allowed.")), 1);
}

TEST_F(PlayerStation, RegistersItsTypesAndPlayerFileTypesWithTheRowsOfLaterPartsPending)
{
    cStation* station = cStation::create(QStringLiteral("source/player"));
    EXPECT_NE(dynamic_cast<cMultiPlayerStation*>(station), nullptr);
    // If the cast failed, this deletes a null pointer, which does nothing; the expectation above
    // has reported it by then.
    delete dynamic_cast<cMultiPlayerStation*>(station);
    struct Row
    {
        const char* name;
        // A pending row is skipped, not checked for absence, so registering its type doesn't break
        // the test. The flag has to be set to false for the row to be checked.
        bool pending;
    };
    // The library's station types; pending: not built yet.
    const Row stations[] = {
        {"sink/audio", false}, {"sink/cache", false}, {"source/player", false}, {"sink/imgRecorder", false},
        {"sink/binaryRecorder", false}, {"sink/msgRecorder", false}, {"source/serialPort", false},
        {"sink/sceneFile", false}, {"source/jaehne/uint8", false}, {"source/jaehne/uint16", false},
        {"source/jaehne/sint16", false}, {"source/jaehne/sint32", false}, {"source/jaehne/float32", false},
        {"source/jaehne/float64", false}, {"source/tone/sint16", false}, {"source/tone/float32", false},
        {"source/tone/float64", false}, {"source/tone/complex32", false}, {"source/tone/complex64", false},
        {"source/triangle/sint16", false}, {"source/triangle/float32", false}, {"source/triangle/float64", false},
        {"source/triangle/complex32", false}, {"source/triangle/complex64", false}, {"source/slope/uint16", false},
        {"source/slope/sint16", false}, {"source/slope/sint32", false}, {"source/slope/uint32", false},
        {"source/slope/float32", false}, {"source/slope/float64", false}, {"source/udp", false}, {"source/tcp", false},
        {"sink/imageSplitter", false},
    };
    // Guards the table itself: a row dropped by accident would otherwise just reduce what is
    // checked.
    EXPECT_EQ(sizeof(stations) / sizeof(stations[0]), 33u);
    for (const Row& row : stations) {
        SCOPED_TRACE(row.name);
        if (!row.pending) {
            EXPECT_TRUE(cStation::getRegistry().contains(QLatin1String(row.name)));
        }
    }
    // The player file types: raw, video and image, message files, play lists.
    const Row extensions[] = {
        {"*.bin", true},
        {"*.m2v;MPEG-2 Video", false}, {"*.m4v;MPEG-4 Video File", false}, {"*.mpeg1;MPEG-1 Video", false},
        {"*.mpeg2;MPEG-2 Video", false}, {"*.mts;AVCHD Video File", false}, {"*.divx;DivX Movie", false},
        {"*.dv;Digital Video", false}, {"*.flv;Flash Video", false}, {"*.m1v;MPEG-1 Video", false},
        {"*.m2ts;MPEG-2 Transport Stream Videos", false}, {"*.mkv;Matroska Video Stream", false},
        {"*.mov;Apple QuickTime Movie", false}, {"*.mpeg4; MPEG-4 Video", false}, {"*.mp4; MPEG-4 Video", false},
        {"*.vob;DVD Video Object", false}, {"*.3g2;3G Mobile Phone Video", false},
        {"*.avi;Audio Video Interleave", false}, {"*.mpeg;MPEG Video", false}, {"*.mpg;MPEG Video", false},
        {"*.3gp;3G Mobile Phone Video", false}, {"*.wmv;Windows Media Video", false},
        {"*.asf;Advanced Systems Format Video", false}, {"*.tga;Targa Image File", false},
        {"*.rec;Orvellane Message File", true}, {"*.recbin;Orvellane Binary Message File", true},
        {"*.cseq;Orvellane Continuous Sequence File", false}, {"*.scene;Orvellane Scene File", false},
        {"*.seq;Orvellane Sequence File", false},
    };
    EXPECT_EQ(sizeof(extensions) / sizeof(extensions[0]), 29u);
    const QStringList& registered = cReg::instance().getPlayerExtensions();
    for (const Row& row : extensions) {
        SCOPED_TRACE(row.name);
        if (!row.pending) {
            // Exactly one, so a type registered twice fails as well as one that is missing.
            EXPECT_EQ(registered.count(QLatin1String(row.name)), 1);
        }
    }
}

TEST_F(PlayerStation, AFileNoPlayerCanOpenIsReportedAndLeftOut)
{
    QTemporaryDir dir;
    QFile broken(dir.filePath(QStringLiteral("broken.avi")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The suffix is a known one but the bytes are no video, so the file is turned down for its
    // content and not for its name.
    broken.write(QByteArray(4096, 'x'));
    // Closed before the player is added, so the 4096 bytes are on disk when it tries to open the
    // file.
    broken.close();
    cMultiPlayerStation* station = addPlayer({broken.fileName()});
    // The station itself is still created; the bad file is reported and left out of the play list,
    // which is then empty.
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("Unknown or invalid file: ") + broken.fileName()), 1);
    EXPECT_FALSE(station->canStart());
}

TEST_F(PlayerStation, AnUnreadableFileIsReportedAndLeavesNothingToStart)
{
    // Only the path is asked for and no video of that name is made, so the failure comes before
    // any decoding.
    cMultiPlayerStation* station = addPlayer({Videos::instance().path(QStringLiteral("missing.avi"))});
    ASSERT_NE(station, nullptr);
    EXPECT_FALSE(station->canStart());
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral(" is not readable!")), 1);
}

TEST_F(PlayerStation, PlaysEveryFrameIntoTheSinkWithItsStampAndEndsTheSequence)
{
    const QString video = Videos::instance().make(QStringLiteral("a.mp4"), 100);
    cMultiPlayerStation* station = addPlayer({video});
    ASSERT_NE(station, nullptr);
    ASSERT_TRUE(station->canStart());
    EXPECT_EQ(station->getNumFrames(), 100);
    auto* sink = dynamic_cast<ImageSink*>(add(QStringLiteral("mediacoreTest/imageSink"), QStringLiteral("sink")));
    ASSERT_NE(sink, nullptr);
    ASSERT_NE(project->createChannel(QStringLiteral("player.video_img"), QStringLiteral("sink.img")), nullptr);
    EXPECT_EQ(trace.countContaining(cTracer::cout, QStringLiteral("100 entries. (25 entries per second)")), 1)
        << trace.general().join('\n').toStdString();
    QSignalSpy ended(station, &cMultiPlayerStation::endOfSequence);
    QSignalSpy stopped(project, &cProject::stopped);
    project->startProject(0);
    // Paced by stamp, 100 frames at 25 per second take about 4 seconds, hence a limit of its own.
    ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 1; }, 30000));
    const std::vector<ImageSink::Seen> seen = sink->seen();
    // An assertion, so that the loop below runs over a complete list.
    ASSERT_EQ(seen.size(), 100u);
    for (size_t k = 0; k < seen.size(); ++k) {
        // 25 frames per second are 40 ms apart, or 40000000 ns. Frame 99 is due at 3960000000,
        // which no longer fits a signed 32-bit number, so the product is formed in 64 bits.
        EXPECT_EQ(seen[k].stamp, qint64(k) * 40000000) << k;
        EXPECT_EQ(seen[k].frameIndex, k);
    }
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(trace.countContaining(cTracer::cout, QStringLiteral("End of file reached.")), 1);
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
}

TEST_F(PlayerStation, ThreeCyclesSendThreeFramesAndPauseWhereTheyEnded)
{
    const QString video = Videos::instance().make(QStringLiteral("a.mp4"), 100);
    cMultiPlayerStation* station = addPlayer({video});
    auto* sink = dynamic_cast<ImageSink*>(add(QStringLiteral("mediacoreTest/imageSink"), QStringLiteral("sink")));
    ASSERT_NE(project->createChannel(QStringLiteral("player.video_img"), QStringLiteral("sink.img")), nullptr);
    QSignalSpy stopped(project, &cProject::stopped);
    // The argument limits the cycles, and one cycle sends one frame. With 0, as in the test above,
    // the run goes on to the end of the video.
    project->startProject(3);
    ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 1; }));
    EXPECT_EQ(sink->seen().size(), 3u);
    project->startProject(2);
    ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 2; }));
    // The sink keeps what it saw across runs, so 3 + 2 frames make 5.
    ASSERT_EQ(sink->seen().size(), 5u);
    // The second run sends frames 3 and 4. Had it begun again at the start of the video, the last
    // index would be 1.
    EXPECT_EQ(sink->seen()[4].frameIndex, 4u);
    (void)station;
}

TEST_F(PlayerStation, TwoFilesPlayTogetherAsOneSceneAndTheSameFileTwiceAsOnePlayer)
{
    const QString a = Videos::instance().make(QStringLiteral("a.mp4"), 100);
    const QString b = Videos::instance().make(QStringLiteral("b.mp4"), 50);
    cMultiPlayerStation* station = addPlayer({a, b});
    ASSERT_NE(station, nullptr);
    EXPECT_NE(station->getOutport(QStringLiteral("video_img")), nullptr);
    // The second file gets ports of its own, told apart by the number in "video1".
    EXPECT_NE(station->getOutport(QStringLiteral("video1_img")), nullptr);
    // The scene is as long as its longest file, 100 and not 100 + 50, because the two play side by
    // side.
    EXPECT_EQ(station->getNumFrames(), 100);
    // Disabling the first player makes room for another one, as a data flow accepts a single
    // player.
    station->setEnabled(false);
    cMultiPlayerStation* twice = addPlayer({a, a});
    ASSERT_NE(twice, nullptr);
    EXPECT_NE(twice->getOutport(QStringLiteral("video_img")), nullptr);
    // A repeated file doesn't open a second player, so no numbered port appears.
    EXPECT_EQ(twice->getOutport(QStringLiteral("video1_img")), nullptr);
}

TEST_F(PlayerStation, AFolderOfVideosBecomesScenesInNaturalOrderStartingAtTheNamedFile)
{
    QTemporaryDir dir;
    const QString a = Videos::instance().make(QStringLiteral("a.mp4"), 100);
    // The copies go to a folder of their own, so exactly two videos are found there. In natural
    // order f2 comes before f10; plain text order would put f10 first.
    ASSERT_TRUE(QFile::copy(a, dir.filePath(QStringLiteral("f2.mp4"))));
    ASSERT_TRUE(QFile::copy(a, dir.filePath(QStringLiteral("f10.mp4"))));
    cMultiPlayerStation* station = addPlayer({dir.filePath(QStringLiteral("f10.mp4"))});
    ASSERT_NE(station, nullptr);
    // Naming one file adds its neighbours too, hence two entries from a list of one.
    EXPECT_EQ(trace.countContaining(cTracer::cout, QStringLiteral("2 files have been added to the play list.")), 1);
    const QStringList opened = trace.general().filter(QStringLiteral("Opened file "));
    // Two files are in the play list but one is opened, the named f10.mp4, so the other scene is
    // not opened ahead of its turn.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].contains(QStringLiteral("f10.mp4")));
}

TEST_F(PlayerStation, PostStartSendsFileListsAndMetadataByItsReasons)
{
    const QString a = Videos::instance().make(QStringLiteral("a.mp4"), 100);
    cMultiPlayerStation* station = addPlayer({a});
    ASSERT_NE(station, nullptr);
    struct Row
    {
        const char* name;
        int reasons;
        bool lists;
    };
    // 13 is 1 + 4 + 8 and shares no bit with 2. The resume row must come first: it expects the
    // current file list to be still empty, and the first start fills it.
    for (const Row& row : {Row{"resume", 2, false}, Row{"first start", 13, true}}) {
        SCOPED_TRACE(row.name);
        // Called directly and without a project start, so the reasons are the only thing that
        // differs between the rows.
        station->postStart(QFlags<EStartReason>(row.reasons));
        cVectorObj* current = dynamic_cast<cVectorObj*>(station->getParams().getSubObject(QStringLiteral("currentFilenames")));
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->getNumEntries(), row.lists ? 1u : 0u);
    }
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("No filename specified!")), 1);
}

TEST_F(PlayerStation, AStepPortOfThreePartsBindsNothing)
{
    const QString a = Videos::instance().make(QStringLiteral("a.mp4"), 100);
    // A port is named in two parts, station and port, as in "sink.img" for the channel below; the
    // third part makes this name fit no port.
    cMultiPlayerStation* station = addPlayer({a}, QStringLiteral("stepPort = \"sink.img.x\";"));
    auto* sink = dynamic_cast<ImageSink*>(add(QStringLiteral("mediacoreTest/imageSink"), QStringLiteral("sink")));
    ASSERT_NE(project->createChannel(QStringLiteral("player.video_img"), QStringLiteral("sink.img")), nullptr);
    QSignalSpy stopped(project, &cProject::stopped);
    project->startProject(4);
    // Unbound, the frames are paced by time alone and all four arrive.
    ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 1; }));
    EXPECT_EQ(sink->seen().size(), 4u);
    (void)station;
}
