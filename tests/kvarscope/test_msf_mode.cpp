// The MSF mode station: which recording folders switch the stitched view on,
// how the correction file changes the calibration records, and which image
// goes out for each camera image.

#include "kvarscope/MSFModeStation.h"

#include "fileBytes.h"
#include "recordingFixture.h"
#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"

#include "basecore/cDataValObj.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pixtest;

namespace {

// The station also reports the picture it found and the correction it read on this channel, so a
// line here does not always mean a failure.
const char* const kError = "KVAR/MSFModeStation/Error";

// Each test gets a fresh station between four feeders and four recorders, so mode and recorded
// items do not carry over from test to test. They do carry over between the cases inside one test.
class MSFMode : public ::testing::Test
{
protected:
    // The types are registered before world.add asks for them by name. The constructor runs for
    // each test, hence registerOnce.
    MSFMode()
    {
        registerOnce<Feeder<sIP_ExtCalib_Params_t>>("kvartest/externalFeeder");
        registerOnce<Feeder<s_INTERN_RELATIVE_CALIB_t>>("kvartest/internalFeeder");
        registerOnce<Feeder<cVectorObj>>("kvartest/vectorFeeder");
        registerOnce<Feeder<cImg>>("kvartest/imgFeeder");
        registerOnce<Recorder<cImg>>("kvartest/imgRecorder");
        registerOnce<Recorder<s_INTERN_RELATIVE_CALIB_t>>("kvartest/internalRecorder");
        registerOnce<Recorder<sIP_ExtCalib_Params_t>>("kvartest/externalRecorder");
        registerOnce<Recorder<cMapObj>>("kvartest/mapRecorder");
        // The last argument is the short name that the join calls below use before the dot.
        external = world.add<Feeder<sIP_ExtCalib_Params_t>>("kvartest/externalFeeder", "fe");
        internal = world.add<Feeder<s_INTERN_RELATIVE_CALIB_t>>("kvartest/internalFeeder", "fi");
        files = world.add<Feeder<cVectorObj>>("kvartest/vectorFeeder", "ff");
        images = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fm");
        station = world.add<MSFModeStation>("KVAR/MSFMode", "msf");
        imgOut = world.add<Recorder<cImg>>("kvartest/imgRecorder", "img");
        internalOut = world.add<Recorder<s_INTERN_RELATIVE_CALIB_t>>("kvartest/internalRecorder", "int");
        externalOut = world.add<Recorder<sIP_ExtCalib_Params_t>>("kvartest/externalRecorder", "ext");
        infoOut = world.add<Recorder<cMapObj>>("kvartest/mapRecorder", "info");
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow.
        EXPECT_TRUE(world.join("fe.o1", "msf.externalParams"));
        EXPECT_TRUE(world.join("fi.o1", "msf.internalParams"));
        EXPECT_TRUE(world.join("ff.o1", "msf.videoFilenames"));
        EXPECT_TRUE(world.join("fm.o1", "msf.img"));
        // The station has an input and an output called img. The first argument of join names the
        // output and the second the input, so this is the outgoing one.
        EXPECT_TRUE(world.join("msf.img", "img.in"));
        EXPECT_TRUE(world.join("msf.internalParams", "int.in"));
        EXPECT_TRUE(world.join("msf.externalParams", "ext.in"));
        EXPECT_TRUE(world.join("msf.msfModeInfo", "info.in"));
    }

    // The principal point is in sixteenths of a pixel, 5280 and 4000 here, and differs from every
    // corrected value expected below, so an uncorrected record cannot pass for a corrected one.
    static s_INTERN_RELATIVE_CALIB_t sentInternal()
    {
        s_INTERN_RELATIVE_CALIB_t record;
        record.mmBaseDistanceX = 40 * 256;
        record.pxFocalLength = 300 * 256;
        record.pxRightPrincipalPointX = 330 * 16;
        record.pxRightPrincipalPointY = 250 * 16;
        return record;
    }
    // The angles are nonzero so that clearing them can be seen.
    static sIP_ExtCalib_Params_t sentExternal()
    {
        sIP_ExtCalib_Params_t record;
        record.mountingHeight = 2500;
        record.mountingAngle1 = 10;
        record.mountingAngle2 = -5;
        return record;
    }

    // Both calibration records and the file list carry the same stamp and are queued before the
    // world runs once, so the results can be checked as soon as this returns.
    void sendFiles(const cVectorObj& i_list, qint64 i_stamp = 3)
    {
        external->send(external->o1, sentExternal(), i_stamp);
        internal->send(internal->o1, sentInternal(), i_stamp);
        files->send(files->o1, i_list, i_stamp);
        world.run();
    }
    void sendVideo(const QString& i_video, qint64 i_stamp = 3) { sendFiles(kvartest::fileList({i_video}), i_stamp); }
    // The camera image is 4 x 2 while the pictures on disk are 6 x 3, so the width of an outgoing
    // image tells where it came from. Its pixels are not set and not compared.
    void sendImage(unsigned i_frameIndex, qint64 i_stamp)
    {
        cImg image(cImgType::UInt8, 4, 2, 1);
        image.setFrameIndex(i_frameIndex);
        images->send(images->o1, image, i_stamp);
        world.run();
    }

    // The format is taken from the suffix, so STITCH.JPG is saved as a JPEG. A failed ASSERT
    // leaves this helper alone, not the test that called it.
    static void writePicture(const QString& i_path, int i_width, int i_height)
    {
        QImage picture(i_width, i_height, QImage::Format_Grayscale8);
        picture.fill(128);
        ASSERT_TRUE(picture.save(i_path, QFileInfo(i_path).suffix().toUpper().toLatin1().constData()));
    }

    StationWorld world;
    // These pointers come from world.add and are not deleted here.
    Feeder<sIP_ExtCalib_Params_t>* external = nullptr;
    Feeder<s_INTERN_RELATIVE_CALIB_t>* internal = nullptr;
    Feeder<cVectorObj>* files = nullptr;
    Feeder<cImg>* images = nullptr;
    MSFModeStation* station = nullptr;
    Recorder<cImg>* imgOut = nullptr;
    Recorder<s_INTERN_RELATIVE_CALIB_t>* internalOut = nullptr;
    Recorder<sIP_ExtCalib_Params_t>* externalOut = nullptr;
    Recorder<cMapObj>* infoOut = nullptr;
};

TEST_F(MSFMode, HasItsPortsAndPools)
{
    // The lists are compared in order, so swapping two ports is a failure as well.
    EXPECT_EQ(kvartest::inNames(station), QStringList({"externalParams", "internalParams", "videoFilenames", "img"}));
    EXPECT_EQ(kvartest::outNames(station), QStringList({"img", "internalParams", "externalParams", "msfModeInfo"}));
    // The image port has a small pool, the three others a very large one.
    EXPECT_EQ(station->getOutport(QStringLiteral("img"))->getMaxBufferCount(), 5);
    for (const char* name : {"internalParams", "externalParams", "msfModeInfo"})
        EXPECT_EQ(station->getOutport(QString::fromLatin1(name))->getMaxBufferCount(), 50000) << name;
    EXPECT_FALSE(station->isMsfActive());
}

TEST_F(MSFMode, TheRecordingFolderDecidesTheModeAndTheCorrection)
{
    struct Case
    {
        const char* name;
        QStringList pictures;   // in the recording folder
        const char* paramsName; // nullptr: no parameter sub-folder
        QStringList csvNames;   // in the parameter sub-folder
        const char* firstLine;  // of every correction file
        // Whether the two records and the mode info go out. Without a parameter folder nothing is
        // sent.
        bool sent;
        // The mode needs exactly one picture and a parameter folder; a usable correction file is
        // not required.
        bool active;
        qint32 principalX, principalY; // 1/16 pixel
        // The angles are cleared exactly when the principal point is replaced.
        bool anglesCleared;
    };
    const s_INTERN_RELATIVE_CALIB_t in = sentInternal();
    // 5280 and 4000, for the cases in which the record must pass unchanged.
    const qint32 x0 = in.pxRightPrincipalPointX, y0 = in.pxRightPrincipalPointY;
    // The correction is in pixels and is stored times 16: 320.5 gives 5128 and 240 gives 3840. The
    // cut drops the fraction: -1.7 * 16 = -27.2 becomes -27, and 240.99 * 16 = 3855.84 becomes
    // 3855. It takes exactly one correction file whose first line has two parts split at single
    // blanks. A part that is no number counts as 0 and still corrects, so "320,5 240" gives 0 and
    // 3840.
    const Case cases[] = {
        {"two pictures", {"a.png", "b.png"}, "params", {"c.csv"}, "320.5 240", true, false, x0, y0, false},
        {"a picture but no parameter folder", {"a.jpg"}, nullptr, {}, "", false, false, 0, 0, false},
        {"no picture", {}, "params", {"c.csv"}, "320.5 240", true, false, x0, y0, false},
        {"the correction", {"a.png"}, "params", {"c.csv"}, "320.5 240", true, true, 5128, 3840, true},
        {"names of any case", {"STITCH.JPG"}, "cam_params", {"C.CSV"}, "320.5 240", true, true, 5128, 3840, true},
        {"cut toward zero", {"a.png"}, "params", {"c.csv"}, "-1.7 240.99", true, true, -27, 3855, true},
        {"no number counts as 0", {"a.png"}, "params", {"c.csv"}, "abc 12x", true, true, 0, 0, true},
        {"the first line only", {"a.png"}, "params", {"c.csv"}, "10 20\n30 40", true, true, 160, 320, true},
        {"two blanks give three parts", {"a.png"}, "params", {"c.csv"}, "320.5  240", true, true, x0, y0, false},
        {"three numbers", {"a.png"}, "params", {"c.csv"}, "1 2 3", true, true, x0, y0, false},
        {"two correction files", {"a.png"}, "params", {"c.csv", "d.csv"}, "320.5 240", true, true, x0, y0, false},
        {"no correction file", {"a.png"}, "params", {}, "", true, true, x0, y0, false},
        {"a comma is no decimal point", {"a.png"}, "params", {"c.csv"}, "320,5 240", true, true, 0, 3840, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no picture or correction file is left over from the case
        // before.
        QTemporaryDir tmp;
        const QString video = tmp.filePath(QStringLiteral("video.avi"));
        // The station looks at the folder around the video, so the file needs no real content.
        ASSERT_TRUE(kvartest::writeBytes(video, "not played"));
        for (const QString& picture : c.pictures)
            writePicture(tmp.filePath(picture), 6, 3);
        if (c.paramsName) {
            const QString folder = tmp.filePath(QString::fromLatin1(c.paramsName));
            ASSERT_TRUE(QDir().mkpath(folder));
            for (const QString& csv : c.csvNames)
                ASSERT_TRUE(kvartest::writeBytes(folder + QLatin1Char('/') + csv, QByteArray(c.firstLine) + "\n"));
        }
        // The recorders keep their items over all cases, so each check is relative to this count.
        // One count serves for the three of them because a case sends to all or to none.
        const int before = internalOut->items().size();
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        // The stamp grows with each case that sends; the case that sends nothing leaves its stamp
        // to the next one.
        sendVideo(video, 10 + before);

        // The station remembers its mode between cases, so this also checks that an earlier case
        // is switched off or on again.
        EXPECT_EQ(station->isMsfActive(), c.active);
        // The checks further down read the last item, which here would belong to an earlier case.
        if (!c.sent) {
            EXPECT_EQ(internalOut->items().size(), before);
            EXPECT_EQ(externalOut->items().size(), before);
            EXPECT_EQ(infoOut->items().size(), before);
            EXPECT_TRUE(capture.textsOf(QString::fromLatin1(kError)).isEmpty());
            continue;
        }
        ASSERT_EQ(internalOut->items().size(), before + 1);
        ASSERT_EQ(externalOut->items().size(), before + 1);
        ASSERT_EQ(infoOut->items().size(), before + 1);
        const s_INTERN_RELATIVE_CALIB_t got = internalOut->items().last().value;
        EXPECT_EQ(got.pxRightPrincipalPointX, c.principalX);
        EXPECT_EQ(got.pxRightPrincipalPointY, c.principalY);
        // The correction must leave the other fields of the record alone.
        EXPECT_EQ(got.pxFocalLength, in.pxFocalLength);
        EXPECT_EQ(got.mmBaseDistanceX, in.mmBaseDistanceX);
        const sIP_ExtCalib_Params_t mounting = externalOut->items().last().value;
        EXPECT_FLOAT_EQ(mounting.mountingHeight, 2500);
        EXPECT_FLOAT_EQ(mounting.mountingAngle1, c.anglesCleared ? 0.0f : 10.0f);
        EXPECT_FLOAT_EQ(mounting.mountingAngle2, c.anglesCleared ? 0.0f : -5.0f);
        // Starts as the opposite of the expected value, so a getValue that does not write it fails
        // the comparison below.
        bool active = !c.active;
        EXPECT_TRUE(infoOut->items().last().value.getValue<bool>(active, QStringLiteral("MSFMode_Active")));
        EXPECT_EQ(active, c.active);
        EXPECT_EQ(infoOut->items().last().stamp, 10 + before);
        EXPECT_EQ(internalOut->items().last().stamp, 10 + before);

        const QStringList lines = capture.textsOf(QString::fromLatin1(kError));
        QStringList expected;
        // The picture is reported before the correction line, and an inactive case reports nothing
        // even if it has a correction file.
        if (c.active)
            expected << QStringLiteral("Stitcher Image found");
        // The line is reported as read, also when it cannot be used, such as "1 2 3". With two
        // correction files none is reported.
        if (c.active && c.csvNames.size() == 1)
            expected << QString::fromLatin1(c.firstLine).section(QLatin1Char('\n'), 0, 0);
        EXPECT_EQ(lines, expected);
    }
}

TEST_F(MSFMode, BadFileListsSendNothingAndSayWhy)
{
    cVectorObj emptyElement;
    emptyElement.append(new cVectorObj);
    // Its first element begins with an entry that is not a text, so no path can be taken from it.
    const cVectorObj numberFirst = kvartest::containerInsteadOfName();
    const struct
    {
        const char* what;
        cVectorObj list;
        // Beginning of the expected line; it is compared with startsWith because the station may
        // add more behind it.
        QString line;
    } cases[] = {
        {"no elements", cVectorObj(), QStringLiteral("Empty object received in port: ")},
        {"an element without entries", emptyElement,
         QStringLiteral("Could not extract videopath from obj[0]: ") + emptyElement.toString(true)},
        {"an entry that is no text", numberFirst,
         QStringLiteral("Could not extract videopath from obj[0]: ") + numberFirst.getSubObject(0)->toString(true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        sendFiles(c.list);
        const QStringList lines = capture.textsOf(QString::fromLatin1(kError));
        // Stops here if nothing was reported, since first() needs an element.
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.first().startsWith(c.line)) << lines.first().toStdString();
        // Plain emptiness is enough, because no case of this test may send anything.
        EXPECT_TRUE(internalOut->items().isEmpty());
        EXPECT_TRUE(externalOut->items().isEmpty());
        EXPECT_TRUE(infoOut->items().isEmpty());
    }
}

TEST_F(MSFMode, TheStitchedImageTakesEachCameraImagesPlace)
{
    QTemporaryDir tmp;
    const QString video = tmp.filePath(QStringLiteral("video.avi"));
    ASSERT_TRUE(kvartest::writeBytes(video, "not played"));
    // An empty parameter folder is enough for the mode; just the correction would need a file in
    // it.
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("params")));

    // No calibration record or file list has been sent yet, so images must not wait for them.
    sendImage(56, 100);
    ASSERT_EQ(imgOut->items().size(), 1);
    EXPECT_EQ(imgOut->items()[0].value.getWidth(), 4u) << "passed through before any recording";
    EXPECT_EQ(imgOut->items()[0].value.getFrameIndex(), 56u);

    // Written before the list is sent, because the folder is searched when the list arrives.
    writePicture(tmp.filePath(QStringLiteral("stitched.png")), 6, 3);
    sendVideo(video);
    ASSERT_TRUE(station->isMsfActive());
    sendImage(57, 200);
    ASSERT_EQ(imgOut->items().size(), 2);
    const cImg stitched = imgOut->items()[1].value;
    EXPECT_EQ(stitched.getWidth(), 6u);
    EXPECT_EQ(stitched.getHeight(), 3u);
    // The pixels and the size come from the picture, but the frame index and the stamp stay those
    // of the camera image, so later stations can still match them.
    EXPECT_EQ(stitched.getFrameIndex(), 57u);
    EXPECT_EQ(imgOut->items()[1].stamp, 200);
    // The replaced image must also complete its stamp, not just deliver data.
    EXPECT_TRUE(imgOut->finished().contains(200));

    // Announcing a recording without a picture switches back.
    ASSERT_TRUE(QFile::remove(tmp.filePath(QStringLiteral("stitched.png"))));
    // The same path with a later stamp: the folder is searched again and the earlier result is not
    // kept.
    sendVideo(video, 4);
    EXPECT_FALSE(station->isMsfActive());
    sendImage(58, 300);
    ASSERT_EQ(imgOut->items().size(), 3);
    EXPECT_EQ(imgOut->items()[2].value.getWidth(), 4u);
    EXPECT_EQ(imgOut->items()[2].value.getFrameIndex(), 58u);
}

TEST_F(MSFMode, AStitchedImageThatCannotBeOpenedStillSwitchesTheModeOn)
{
    QTemporaryDir tmp;
    const QString video = tmp.filePath(QStringLiteral("video.avi"));
    ASSERT_TRUE(kvartest::writeBytes(video, "not played"));
    // The name alone makes it count as the one picture; its content cannot be decoded.
    ASSERT_TRUE(kvartest::writeBytes(tmp.filePath(QStringLiteral("broken.png")), "no picture"));
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("params")));
    sendVideo(video);
    EXPECT_TRUE(station->isMsfActive());
    sendImage(7, 50);
    ASSERT_EQ(imgOut->items().size(), 1);
    // A width of 0 instead of 4 shows that the camera image is still replaced, not passed through.
    EXPECT_EQ(imgOut->items()[0].value.getWidth(), 0u) << "the empty image it holds";
}

} // namespace
