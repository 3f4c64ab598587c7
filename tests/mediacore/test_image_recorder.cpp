// "sink/imgRecorder" in a project, fed by the player: its files read back
// through the reader, its stamp files through the message reader.
#include "playerSupport.h"

#include "cFFMpegWriter.h"
#include "cRecorder.h"

#include "mediacore/cImagePlayer.h"
#include "mediacore/cRecorderStation.h"
#include "mediacore/cVideoReader.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMsgFileIO.h"
#include "basecore/cReg.h"
#include "flowcore/cProject.h"
#include "pixcore/cIPortImg.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace playertest;

namespace {

// Records images into video files, mostly with a recorder station fed by a player inside a
// project, and reads the results back to count frames and compare pixels and stamps. A test adds
// the recorder first; playInto() then adds the player, connects the two, starts recording and runs
// the project until it stops by itself. Files are read after the recording has been stopped,
// destroyed or moved on to another name, since only then are they complete. One test drives
// cRecorder directly, without a project.
class ImageRecorder : public ProjectFixture
{
protected:
    // Parameters are collected before the station exists and handed to addStation(), so it starts
    // out with them. A null codec leaves "codec/name" unset, and the station picks its own. The
    // result is null if the station cannot be made or has another type, so callers check it. The
    // fixed name "rec" is what playInto() connects to.
    cRecorderStation* addRecorder(const QString& i_filename, const QString& i_codec, bool i_stampFile = false,
                                  double i_maxDuration = 0.0)
    {
        cMapObj params;
        params.setSubObject(new cDataValObj<QString>(i_filename, 0), QStringLiteral("filename"), true);
        if (!i_codec.isNull())
            params.setSubObject(new cDataValObj<QString>(i_codec, 0), QStringLiteral("codec/name"), true);
        params.setSubObject(new cDataValObj<bool>(i_stampFile, 0), QStringLiteral("createStampFile"), true);
        params.setSubObject(new cDataValObj<double>(i_maxDuration, 0), QStringLiteral("maxDuration"), true);
        return dynamic_cast<cRecorderStation*>(
            project->addStation(QStringLiteral("sink/imgRecorder"), QStringLiteral("rec"), &params));
    }

    // Plays the video through the recorder, recording from the first frame.
    void playInto(const QString& i_video, cRecorderStation* i_recorder, bool i_stop = true)
    {
        // The assertions below return only from this helper; a test that goes on after a failure
        // here works with a half-built project.
        player = addPlayer({i_video});
        ASSERT_NE(player, nullptr);
        ASSERT_NE(project->createChannel(QStringLiteral("player.video_img"), QStringLiteral("rec.img")), nullptr);
        // Recording is switched on before the project starts; otherwise the first frames could
        // pass unrecorded and the exact frame counts would not hold.
        ASSERT_TRUE(i_recorder->startRecordingLocked());
        // The spy is connected before the start, so that a project which stops quickly is not
        // missed.
        QSignalSpy stopped(project, &cProject::stopped);
        project->startProject(0);
        ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 1; }, 60000));
        // Tests that need a recording still open after the video has ended pass false and finish
        // it in their own way.
        if (i_stop)
            i_recorder->stopRecordingLocked();
    }

    // Names come back sorted, so the first entry and the order of several parts are well defined.
    QStringList filesIn(const QString& i_folder, const QString& i_pattern) const
    {
        return QDir(i_folder).entryList({i_pattern}, QDir::Files, QDir::Name);
    }

    static std::vector<cImg> readAll(const QString& i_file, std::vector<qint64>* o_stamps = nullptr)
    {
        std::unique_ptr<cVideoReader> reader(cVideoReader::createReader(QString()));
        reader->open(i_file, i_file);
        std::vector<cImg> images;
        // An invalid image marks the end of the video. The limit of 1000 ends the loop even if the
        // reader never reports an end.
        for (cImg img = reader->getImage(); img.isValid() && images.size() < 1000; img = reader->getImage()) {
            images.push_back(img);
            if (o_stamps)
                o_stamps->push_back(reader->getStamp());
        }
        return images;
    }

    QTemporaryDir dir;
    // Null until playInto() has run.
    cMultiPlayerStation* player = nullptr;
};

} // namespace

TEST_F(ImageRecorder, DeclaresItsPathPortsAndParameters)
{
    cRecorderStation* recorder = addRecorder(QString(), QString());
    ASSERT_NE(recorder, nullptr);
    const cMapObj& params = recorder->getParams();
    // The variables start with values other than the expected ones, for instance true for the
    // stamp file, so a value that was never read cannot pass as a default.
    double framerate = 0, qscale = 0;
    int bitrate = 0;
    QString codec;
    bool stampFile = true;
    EXPECT_TRUE(params.getValue<double>(framerate, QStringLiteral("framerate")));
    EXPECT_TRUE(params.getValue<QString>(codec, QStringLiteral("codec/name")));
    EXPECT_TRUE(params.getValue<int>(bitrate, QStringLiteral("codec/bitrate")));
    EXPECT_TRUE(params.getValue<double>(qscale, QStringLiteral("codec/qscale")));
    EXPECT_EQ(framerate, -1.0);
    EXPECT_EQ(codec, QStringLiteral("None"));
    EXPECT_EQ(bitrate, 3000000);
    EXPECT_EQ(qscale, -1.0);
    EXPECT_TRUE(params.getValue<bool>(stampFile, QStringLiteral("createStampFile")));
    EXPECT_FALSE(stampFile);

    auto* input = dynamic_cast<cIPort<cImg>*>(recorder->getInport(QStringLiteral("img")));
    ASSERT_NE(input, nullptr);
    const cIPort<cImg>::ImageFormatList expected{
        {cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::RGB24, 3}, {cImgType::RGB32, 4}};
    EXPECT_EQ(input->getSupportedTypes(), expected);
    EXPECT_NE(recorder->getOutport(QStringLiteral("writtenDataCurrent")), nullptr);
    EXPECT_NE(recorder->getOutport(QStringLiteral("writtenDataTotal")), nullptr);

    QString preset;
    // The station passes on the writer's own list. The preset is filled in by the call and checked
    // on the next line.
    EXPECT_EQ(recorder->getFileFilters(preset), cFFMpegWriter::getVideoFilterList(preset));
    EXPECT_TRUE(preset.endsWith(QStringLiteral("(*.avi)")));
    EXPECT_EQ(cRecorderStationCounter::Count, 0u);
}

TEST_F(ImageRecorder, ANewStationOnAnAviNameTakesTheListsProposalAndRecords)
{
    QString proposal;
    // Asks the writer directly which encoder it proposes for an AVI name; the station, made
    // without a codec, has to arrive at the same one.
    cFFMpegWriter::getEncoderNames(dir.filePath(QStringLiteral("x.avi")), proposal);
    ASSERT_FALSE(proposal.isEmpty());
    cRecorderStation* recorder = addRecorder(dir.filePath(QStringLiteral("new.avi")), QString());
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->getCodecName(), proposal);
    playInto(Videos::instance().make(QStringLiteral("a.mp4"), 100), recorder);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("new.avi"))).size(), 100u);
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
}

TEST_F(ImageRecorder, NoneWithoutEncoderListFailsToWriteWithItsTrace)
{
    cRecorderStation* recorder = addRecorder(dir.filePath(QStringLiteral("x.abc")), QString());
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->getCodecName(), QStringLiteral("None"));
    // Starting the recorder still succeeds, as playInto() asserts. The missing encoder shows only
    // when the first image is to be written, and the recording then ends with both error messages.
    playInto(Videos::instance().make(QStringLiteral("b.mp4"), 50), recorder);
    EXPECT_TRUE(trace.errors().contains(QStringLiteral("Error: Codec not found: None!")))
        << trace.errors().join('\n').toStdString();
    EXPECT_TRUE(trace.errors().contains(QStringLiteral("Could not write file '%1'").arg(dir.filePath("x.abc"))));
    EXPECT_EQ(recorder->getState(), 0);
}

TEST_F(ImageRecorder, ALosslessRecordingKeepsEveryFrameAndItsStampFileListsThem)
{
    // A dot in a folder name is no suffix: the stamp file sits beside the video.
    const QString folder = dir.filePath(QStringLiteral("v1.2"));
    const QString video = Videos::instance().make(QStringLiteral("a.mp4"), 100);
    // The folder does not exist yet and has to be made by the recorder. The %t in the name is
    // replaced while recording, so the files are looked up by pattern below.
    cRecorderStation* recorder = addRecorder(folder + QStringLiteral("/rec_%t.avi"), QStringLiteral("ffv1"), true);
    ASSERT_NE(recorder, nullptr);
    // 10 frames per second in the video, 25 in the stamps.
    ASSERT_TRUE(recorder->getParams().writeObjValue<double>(10.0, QStringLiteral("framerate")));
    playInto(video, recorder);
    const QStringList videos = filesIn(folder, QStringLiteral("rec_*.avi"));
    ASSERT_EQ(videos.size(), 1);
    const QStringList stamps = filesIn(folder, QStringLiteral("rec_*.recbin"));
    // The stamp file carries the video's final name with only the suffix exchanged, so the two can
    // be found as a pair.
    ASSERT_EQ(stamps, QStringList{QString(videos.first()).replace(QStringLiteral(".avi"), QStringLiteral(".recbin"))});

    const std::vector<cImg> original = readAll(video);
    const std::vector<cImg> recorded = readAll(folder + QLatin1Char('/') + videos.first());
    // Checked before the loop, which uses one index for both lists.
    ASSERT_EQ(recorded.size(), original.size());
    for (size_t k = 0; k < recorded.size(); ++k) {
        ASSERT_EQ(recorded[k].getWidth(), original[k].getWidth());
        // Compares three bytes per pixel row by row. ffv1 is lossless, so the recorded frames have
        // to equal the decoded frames of the source exactly.
        for (unsigned int y = 0; y < recorded[k].getHeight(); ++y)
            ASSERT_EQ(0, memcmp(recorded[k].getConstPixelPrivate(0, y), original[k].getConstPixelPrivate(0, y),
                                recorded[k].getWidth() * 3))
                << "frame " << k << " row " << y;
    }

    cMsgFileIO stampFile;
    cMapObj header;
    ASSERT_TRUE(stampFile.readRecFile(folder + QLatin1Char('/') + stamps.first(), stamps.first(), header));
    int count = 0;
    // The next message is read before the counter goes up, so inside the body count is the index
    // of the message in hand. An invalid message ends the loop.
    for (cMsg msg = stampFile.readMessage(); msg.getType() != cMsg::Invalid; msg = stampFile.readMessage(), ++count) {
        SCOPED_TRACE(count);
        EXPECT_EQ(msg.getType(), cMsg::Frame);
        EXPECT_EQ(msg.getLength(), 0u);
        // The reader counts from the first frame message, which holds 1.
        EXPECT_EQ(msg.getFrameNumber(), count);
        EXPECT_EQ(msg.getFwStamp(), 0xFFFFFFFFu);
        // Stamps are in seconds and follow the source's 25 frames per second, not the 10 set for
        // the video: message 99 stands at 3.96.
        EXPECT_NEAR(msg.getStamp(), count * 0.04, 1e-9);
        // Keeps the loop from running on if the reader never reports the end.
        ASSERT_LT(count, 200);
    }
    EXPECT_EQ(count, 100);
}

// Without a suffix in the file name, the last dot of the whole path is the one in "v1.2". Cutting
// there would put "v1.recbin" into the parent folder, so the suffix may be looked for only behind
// the last slash.
TEST_F(ImageRecorder, AStampFileWithoutSuffixReplacesNoFolderName)
{
    const QString folder = dir.filePath(QStringLiteral("v1.2"));
    ASSERT_TRUE(QDir().mkpath(folder));
    cRecorderStation* recorder = addRecorder(folder + QStringLiteral("/clip"), QStringLiteral("ffv1"), true);
    ASSERT_NE(recorder, nullptr);
    // No image is ever sent: starting and stopping alone has to leave a stamp file behind.
    ASSERT_TRUE(recorder->startRecordingLocked());
    recorder->stopRecordingLocked();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/clip.recbin")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("v1.recbin"))));
}

TEST_F(ImageRecorder, MaxDurationSplitsAfterTheImageTenSecondsOnIntoANewFile)
{
    // 300 frames at 25 per second last 12 seconds, enough to pass the limit of 10 seconds once.
    const QString video = Videos::instance().make(QStringLiteral("long.mp4"), 300);
    cRecorderStation* recorder =
        addRecorder(dir.filePath(QStringLiteral("part_%id.avi")), QStringLiteral("mpeg4"), false, 10.0);
    ASSERT_NE(recorder, nullptr);
    playInto(video, recorder);
    const QStringList parts = filesIn(dir.path(), QStringLiteral("part_*.avi"));
    ASSERT_EQ(parts.size(), 2) << parts.join(' ').toStdString();
    std::vector<qint64> stamps;
    // Frame k stands at k * 0.04 seconds. Frame 250 is exactly 10 seconds after the first and
    // still goes into the first file, which makes 251 frames; the remaining 49 go into the second.
    EXPECT_EQ(readAll(dir.filePath(parts[0]), &stamps).size(), 251u);
    EXPECT_EQ(readAll(dir.filePath(parts[1])).size(), 49u);
    // The total runs on across the split: 251 + 49.
    EXPECT_EQ(recorder->totalDataCount(), 300u);
}

TEST_F(ImageRecorder, DestroyingARecordingStationFinishesItsFile)
{
    cRecorderStation* recorder = addRecorder(dir.filePath(QStringLiteral("kept.mkv")), QStringLiteral("mpeg4"));
    ASSERT_NE(recorder, nullptr);
    // The false leaves the recording open, so that destroy() alone has to close the file.
    playInto(Videos::instance().make(QStringLiteral("b.mp4"), 50), recorder, false);
    ASSERT_NE(recorder->getState(), 0);
    recorder->destroy();
    // The station is still asked for its state after destroy(), so the object has to outlive that
    // call.
    EXPECT_EQ(recorder->getState(), 0);
    // Matroska writes its index and duration with the trailer.
    std::unique_ptr<cVideoReader> reader(cVideoReader::createReader(QString()));
    reader->open(dir.filePath(QStringLiteral("kept.mkv")), QString());
    EXPECT_EQ(reader->getNumFrames(), 50);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("kept.mkv"))).size(), 50u);
}

TEST_F(ImageRecorder, TheImagePlayerPlaysAVideoWithItsStampFileAtTheRecordedStamps)
{
    const QString folder = dir.filePath(QStringLiteral("pair"));
    cRecorderStation* recorder = addRecorder(folder + QStringLiteral("/rec_%t.avi"), QStringLiteral("mpeg4"), true);
    ASSERT_NE(recorder, nullptr);
    // The video's own rate differs from the recorded stamps.
    ASSERT_TRUE(recorder->getParams().writeObjValue<double>(10.0, QStringLiteral("framerate")));
    playInto(Videos::instance().make(QStringLiteral("b.mp4"), 50), recorder);
    const QStringList videos = filesIn(folder, QStringLiteral("rec_*.avi"));
    ASSERT_EQ(videos.size(), 1);

    // The same pair of files is played twice, first with the video's own timing and then with the
    // recorded stamps.
    for (bool useStamps : {false, true}) {
        SCOPED_TRACE(useStamps);
        // The image player is built on the player station that playInto() made, so it cannot be
        // created before that call.
        std::unique_ptr<cImagePlayer> pair(new cImagePlayer({folder + QLatin1Char('/') + videos.first()}, player));
        ASSERT_TRUE(pair->init(QStringLiteral("video"),
                               mapOf(useStamps ? QStringLiteral("{useStampFile = true;}") : QStringLiteral("{}"))));
        // Covers the whole video, in time and in frames, and is set before start().
        pair->setRange(cRange<qint64>(0, qint64(pair->getDuration())), cRange<qint64>(0, pair->getNumFrames()));
        EXPECT_EQ(pair->getNumFrames(), 50);
        pair->start();
        for (int k = 0; k < 50; ++k) {
            qint64 stamp = -1;
            int frame = -1;
            ASSERT_TRUE(pair->sendData(stamp, frame)) << k;
            // Stamps count in nanoseconds. A frame lasts 1/25 second, 40000000, by the stamp file
            // and 1/10 second, 100000000, by the video, so frame 49 comes at 1.96 or at 4.9
            // seconds.
            EXPECT_EQ(stamp, qint64(k) * (useStamps ? 40000000 : 100000000)) << k;
        }
    }
}

TEST(Recorder, AnImageUnlikeTheFirstEndsTheFileWithItsTrace)
{
    QTemporaryDir dir;
    cMapObj settings;
    settings.setSubObject(new cDataValObj<QString>(QStringLiteral("ffv1"), 0), QStringLiteral("codec/name"), true);
    struct Row
    {
        cImg second;
        const char* trace;
    };
    // Each row is compared with a first image of type UInt8 and size 32x16: the first differs in
    // type, the second in width, and the third matches, so it has no message.
    const Row rows[] = {
        {cImg(cImgType::RGB24, 32, 16, 3), "Image format has been changed, recording will be stopped: "},
        {cImg(cImgType::UInt8, 16, 16, 1), "Image size has been changed, recording will be stopped: "},
        {cImg(cImgType::UInt8, 32, 16, 1), nullptr},
    };
    int n = 0;
    for (const Row& row : rows) {
        const QString file = dir.filePath(QStringLiteral("made/below/r%1.mkv").arg(n++));
        SCOPED_TRACE(file.toStdString());
        orvtest::TraceCapture traces(orvtest::TraceCapture::DropHeldBack);
        cRecorder recorder;
        EXPECT_TRUE(recorder.write(row.second, &settings)); // not open: nothing happens
        // Setting the name already creates the missing folders, before anything is recorded.
        ASSERT_TRUE(recorder.setFilename(file));
        EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("made/below"))).exists());
        ASSERT_TRUE(recorder.start());
        // A second start on a running recording is refused.
        EXPECT_FALSE(recorder.start());
        // The first image fixes format and size for the rest of the file.
        ASSERT_TRUE(recorder.write(cImg(cImgType::UInt8, 32, 16, 1), &settings));
        // write() returns false exactly for the rows that expect a message.
        EXPECT_EQ(recorder.write(row.second, &settings), row.trace == nullptr);
        if (row.trace) {
            EXPECT_TRUE(traces.errors().contains(QLatin1String(row.trace) + file))
                << traces.errors().join('|').toStdString();
        }
        recorder.stop();
        EXPECT_FALSE(recorder.isOpen());
        std::unique_ptr<cVideoReader> reader(cVideoReader::createReader(QString()));
        reader->open(file, file);
        // The image that does not fit is left out, but the one before it stays readable: one frame
        // in the file, against two for the matching row.
        EXPECT_EQ(reader->getNumFrames(), row.trace ? 1 : 2);
    }

    // A folder below a plain file cannot be made.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    orvtest::TraceCapture traces(orvtest::TraceCapture::DropHeldBack);
    cRecorder recorder;
    EXPECT_FALSE(recorder.setFilename(dir.filePath(QStringLiteral("plain/sub/x.avi"))));
    // The message names the folder with its closing slash, not the whole file name.
    EXPECT_TRUE(traces.errors().contains(QStringLiteral("Path %1 does not exist and cannot be created.")
                                             .arg(dir.filePath(QStringLiteral("plain/sub/")))))
        << traces.errors().join('|').toStdString();
    // An empty name is refused as well.
    EXPECT_FALSE(recorder.setFilename(QString()));
}

TEST_F(ImageRecorder, AFileNameChangeStopsAndOffersTheEncodersOfTheNewName)
{
    cRecorderStation* recorder = addRecorder(dir.filePath(QStringLiteral("a.avi")), QStringLiteral("ffv1"));
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->getCodecName(), QStringLiteral("ffv1"));
    ASSERT_TRUE(recorder->startRecordingLocked());
    // Changes the parameter in place and then fires its changed signal. The callers check the
    // station right afterwards, so it has to react within that call.
    auto rename = [&](const char* i_name) {
        cObj* filename = recorder->getParams().getSubObject(QStringLiteral("filename"));
        ASSERT_TRUE(filename->writeObjValue<QString>(dir.filePath(QLatin1String(i_name)), QString()));
        filename->fireChangedSignal();
    };
    // The encoder list hangs on the codec parameter as meta data. Without it the result is an
    // empty list, which the "x.abc" step relies on.
    auto choice = [&] {
        QStringList list;
        const cObj* codec = recorder->getParams().getSubObject(QStringLiteral("codec/name"));
        const cObj* meta = codec->getMetaData(QStringLiteral("choice"));
        if (meta)
            meta->getValue<QStringList>(list);
        return list;
    };
    // ffv1 is not on offer for PNG, so the codec changes to the only entry in the new list, and
    // the running recording is stopped.
    rename("x.png");
    EXPECT_EQ(recorder->getState(), 0);
    EXPECT_EQ(recorder->getCodecName(), QStringLiteral("png"));
    EXPECT_EQ(choice(), QStringList{QStringLiteral("png")});
    rename("x.abc");
    // An unknown suffix met by renaming leaves the codec empty, while a station created on such a
    // name reports "None".
    EXPECT_EQ(recorder->getCodecName(), QString());
    EXPECT_TRUE(choice().isEmpty());
    // The station recovers from the empty codec: a name with known encoders fills the list and the
    // choice again.
    rename("x.avi");
    EXPECT_FALSE(recorder->getCodecName().isEmpty());
    EXPECT_TRUE(choice().contains(recorder->getCodecName()));
    EXPECT_TRUE(choice().contains(QStringLiteral("ffv1")));
}

TEST_F(ImageRecorder, DirectRecordingIsReadAtConstructionAndWritesEveryImage)
{
    const QString key = QStringLiteral("globals/dataflow/directRecording");
    // Has to be set before the station is made, because the constructor is where it is read.
    cReg::instance().setData(new cDataValObj<bool>(true, 0), key);
    cRecorderStation* recorder = addRecorder(dir.filePath(QStringLiteral("direct.avi")), QStringLiteral("mpeg4"));
    // Read once: a later change leaves the station as it was made.
    cReg::instance().setData(new cDataValObj<bool>(false, 0), key);
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(recorder->getInport(QStringLiteral("img"))->hasDirectCallback());
    playInto(Videos::instance().make(QStringLiteral("b.mp4"), 50), recorder);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("direct.avi"))).size(), 50u);
    EXPECT_EQ(recorder->totalDataCount(), 50u);

    // This station is made after the setting went back to false, so its port has no direct
    // callback. It belongs to no project, so the test owns and deletes it.
    std::unique_ptr<cRecorderStation> queued(
        dynamic_cast<cRecorderStation*>(cStation::create(QStringLiteral("sink/imgRecorder"))));
    ASSERT_NE(queued, nullptr);
    EXPECT_FALSE(queued->getInport(QStringLiteral("img"))->hasDirectCallback());
}

TEST_F(ImageRecorder, AFileNameReceivedWhileRecordingFinishesTheFileAndRecordsOnIntoTheNewName)
{
    cRecorderStation* recorder = addRecorder(dir.filePath(QStringLiteral("first.avi")), QStringLiteral("ffv1"), true);
    ASSERT_NE(recorder, nullptr);
    // Plays the part of a connected port and calls the station directly, which is why it takes the
    // input mutex itself. The mutex is recursive, so the station may lock it again in the same
    // thread.
    auto receive = [&](const QString& i_name) {
        cBufferT<QString> name(nullptr);
        name.ref();
        *name.getWritableValue() = i_name;
        std::lock_guard<std::recursive_mutex> lock(*recorder->getInputMutex());
        recorder->receiveFilename(&name);
    };
    playInto(Videos::instance().make(QStringLiteral("b.mp4"), 50), recorder, false);
    ASSERT_NE(recorder->getState(), 0);

    // One second of slack lets a start time without milliseconds pass too.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    receive(dir.filePath(QStringLiteral("second.mkv")));
    // The first video has its trailer and its stamp file is complete.
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("first.avi"))).size(), 50u);
    cMsgFileIO stamps;
    cMapObj header;
    const QString stampName = dir.filePath(QStringLiteral("first.recbin"));
    ASSERT_TRUE(stamps.readRecFile(stampName, stampName, header));
    int messages = 0;
    // The limit lets the counter reach 51 at most, so a file with too many messages ends the loop
    // and still fails the check for 50.
    while (stamps.readMessage().getType() != cMsg::Invalid && messages <= 50)
        ++messages;
    EXPECT_EQ(messages, 50);
    // Recording goes on into the new name, started anew, with an encoder
    // the new container takes.
    EXPECT_NE(recorder->getState(), 0);
    EXPECT_EQ(recorder->getCurrentFilename(), dir.filePath(QStringLiteral("second.mkv")));
    EXPECT_GE(recorder->getStartTime(), before);
    // Matroska takes ffv1, so the codec set at the beginning is kept.
    EXPECT_EQ(recorder->getCodecName(), QStringLiteral("ffv1"));

    QSignalSpy stopped(project, &cProject::stopped);
    // Player and channel are still in place, so a second run sends the 50 frames again, this time
    // into the new file.
    project->startProject(0);
    ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 1; }, 60000));
    recorder->stopRecordingLocked();
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("second.mkv"))).size(), 50u);
    // The stamp file setting carries over to the new name.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("second.recbin"))));

    // Without a running recording the name is only taken.
    receive(dir.filePath(QStringLiteral("third.png")));
    EXPECT_EQ(recorder->getState(), 0);
    EXPECT_EQ(recorder->getFilename(), dir.filePath(QStringLiteral("third.png")));
    EXPECT_EQ(recorder->getCodecName(), QStringLiteral("png"));
    // Taking over the name and its encoder creates no file, since nothing is being recorded.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("third.png"))));
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
}
