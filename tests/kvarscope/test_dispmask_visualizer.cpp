// The disparity-mask visualizer: which mask file a played video's list
// picks, how its bits become tinted pixels, the button's state through
// loads and the fusion mode, and what a frame sends.

#include "kvarscope/visualizers/DisparityMaskVisualizerStation.h"
#include "kvarscope/visualizers/maskRows.h"

#include "fileBytes.h"
#include "recordingFixture.h"
#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"
#include "viscomLines.h"
#include "visualizerButtons.h"

#include "viewcore/cImageViscom.h"
#include "viewcore/cMainWindow.h"

#include "pixcore/cOPortImg.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>


using namespace pixtest;

namespace {

using kvartest::ViscomPtr;
const char* const kError = "KVAR/DispMaskVisualizer/Error";

QAction* toggleAction()
{
    return kvartest::mainAction("actionToggleDM");
}

// The four bytes of a mask pixel as they lie in memory.
QByteArray pixelBytes(const cImg& i_mask, unsigned i_x, unsigned i_y)
{
    // Comparing raw bytes keeps the expected values independent of how a quint32 is laid out on
    // the machine.
    return QByteArray(reinterpret_cast<const char*>(i_mask.getConstPixel<quint32>(i_x, i_y)), 4);
}

// The fourth byte is the alpha: 0x7D is 125, the value the last test of the fixture reads back
// from the sent image.
const QByteArray kTint = QByteArray::fromHex("ff00ff7d");
const QByteArray kClear(4, '\0');

// Runs one station between three feeders and a recorder. Each send helper posts one object and
// then runs the world, so a test can check the station, the button and the recorded output as soon
// as the helper returns.
class DispMaskVisualizer : public ::testing::Test
{
protected:
    DispMaskVisualizer()
    {
        kvartest::registerVisualizerPeers();
        // The reset comes before the station is created, because the station sets this button up
        // itself and the first test checks the state it leaves.
        kvartest::resetButton("actionToggleDM");
        files = world.add<Feeder<cVectorObj>>("kvartest/vectorFeeder", "ff");
        images = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fi");
        msf = world.add<Feeder<cMapObj>>("kvartest/mapFeeder", "fm");
        station = world.add<DisparityMaskVisualizerStation>("KVAR/DispMaskVisualizer", "vis");
        viscom = world.add<Recorder<ViscomPtr>>("kvartest/viscomRecorder", "out");
        EXPECT_TRUE(world.join("ff.o1", "vis.filenames"));
        EXPECT_TRUE(world.join("fi.o1", "vis.img"));
        EXPECT_TRUE(world.join("fm.o1", "vis.msfModeInfo"));
        EXPECT_TRUE(world.join("vis.viscom", "out.in"));
        EXPECT_TRUE(tmp.isValid());
    }

    // A video "rec/video.avi" in the temporary folder, with the listed
    // sub-folders; returns the video's path.
    QString makeVideo(const QStringList& i_subFolders)
    {
        // Folders that exist already are accepted by mkpath(), so a test may call this again. The
        // three bytes written to the video merely make the file exist; the tests use its path.
        QDir root(tmp.path());
        root.mkpath(QStringLiteral("rec"));
        for (const QString& sub : i_subFolders)
            root.mkpath(QStringLiteral("rec/") + sub);
        const QString video = tmp.filePath(QStringLiteral("rec/video.avi"));
        EXPECT_TRUE(kvartest::writeBytes(video, "avi"));
        return video;
    }
    QString recPath(const QString& i_relative) const { return tmp.filePath(QStringLiteral("rec/") + i_relative); }

    void sendFiles(const cVectorObj& i_list)
    {
        files->send(files->o1, i_list, 1);
        world.run();
    }
    void sendVideo(const QString& i_video) { sendFiles(kvartest::fileList({i_video})); }
    void sendImage(qint64 i_stamp)
    {
        images->send(images->o1, cImg(cImgType::UInt8, 8, 8, 1), i_stamp);
        world.run();
    }
    void sendMsfMode(bool i_active)
    {
        msf->send(msf->o1, kvartest::fusionModeReport(i_active), 1);
        world.run();
    }
    void toggle(bool i_checked)
    {
        // setChecked() emits toggled() but not triggered(), so the station's slot is called by
        // hand afterwards. The order matters, as the slot has to find the new state on the button.
        toggleAction()->setChecked(i_checked);
        station->toggleDispMask();
    }
    // Each call returns what was recorded since the previous call, with m_seen as the running
    // position. A test that skips a call gets the older lines together with the newer ones.
    QStringList sent() { return kvartest::viscomLinesSince(*viscom, m_seen); }
    static QString line(cViscomSnapshot::EKind i_kind) { return kvartest::viscomLine(i_kind, "DispMaskVis"); }

    // Members are destroyed in reverse order, so the world is gone before the temporary folder
    // with the mask files is removed.
    QTemporaryDir tmp;
    StationWorld world;
    Feeder<cVectorObj>* files = nullptr;
    Feeder<cImg>* images = nullptr;
    Feeder<cMapObj>* msf = nullptr;
    DisparityMaskVisualizerStation* station = nullptr;
    Recorder<ViscomPtr>* viscom = nullptr;

private:
    int m_seen = 0;
};

TEST_F(DispMaskVisualizer, HasItsPortsAndADisabledUncheckedButton)
{
    EXPECT_EQ(kvartest::inNames(station), QStringList({"filenames", "img", "msfModeInfo"}));
    EXPECT_EQ(kvartest::outNames(station), QStringList({"viscom"}));
    EXPECT_EQ(kvartest::outPools(station), QList<int>({50000}));
    // A frame is the one input declared to cause output; file lists and fusion reports just change
    // the state that the next frame draws from.
    EXPECT_EQ(kvartest::declaredOutputs(station), QStringList({"filenames: ", "img: viscom", "msfModeInfo: "}));
    QAction* action = toggleAction();
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->isChecked());
    EXPECT_FALSE(action->isEnabled());
    EXPECT_FALSE(station->isMaskLoaded());
    EXPECT_EQ(pixelBytes(station->getMask(), 0, 0), kClear);
    // The mask exists at its full 640 x 480 size and is clear up to its last pixel before anything
    // has been loaded.
    EXPECT_EQ(pixelBytes(station->getMask(), 639, 479), kClear);
}

TEST_F(DispMaskVisualizer, TheMaskComesFromTheLastParamsFolderOrElseTheVideoFolder)
{
    // Each candidate file is all ones but for its first byte, which tells
    // the files apart by pixel (0, 0): 0x00 tints it, 0xFF leaves it clear.
    const struct
    {
        const char* what;
        QStringList folders;
        QStringList clearFiles;   // first byte 0xFF
        QStringList tintedFiles;  // first byte 0x00
        // False also for a params folder without the file, although the video's folder holds one:
        // once a params folder exists, there is no falling back.
        bool loaded;
        bool firstPixelTinted;
    } cases[] = {
        {"the later of two params folders", {"a_params", "B_params"}, {"a_params/dispmask.bit"},
         {"B_params/dispmask.bit"}, true, true},
        {"name order ignores case", {"A_params", "b_params"}, {"b_params/dispmask.bit"}, {"A_params/dispmask.bit"},
         true, false},
        {"no params folder: the video's folder", {"other"}, {}, {"dispmask.bit"}, true, true},
        {"suffix case counts", {"x_Params"}, {"x_Params/dispmask.bit"}, {"dispmask.bit"}, true, true},
        {"a params folder without the file", {"cam_params"}, {}, {"dispmask.bit"}, false, false},
        {"no file at all", {}, {}, {}, false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // Removes the folders of the previous case, which would otherwise take part in the choice;
        // makeVideo() then builds the tree afresh.
        QDir(recPath(QString())).removeRecursively();
        const QString video = makeVideo(row.folders);
        // One bit per pixel makes 640 * 480 / 8 = 38400 bytes for a whole mask.
        QByteArray ones(DisparityMaskVisualizerStation::kMaskBytes, char(0xFF));
        for (const QString& file : row.clearFiles)
            ASSERT_TRUE(kvartest::writeBytes(recPath(file), ones));
        // The array is changed between the two loops, so the order counts: files written before
        // this keep 0xFF in front, files written after it start with 0x00.
        ones[0] = '\0';
        for (const QString& file : row.tintedFiles)
            ASSERT_TRUE(kvartest::writeBytes(recPath(file), ones));

        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        sendVideo(video);
        // This holds for the cases without a mask file too: an absent file is an ordinary result
        // and leaves no error trace.
        EXPECT_TRUE(capture.textsOf(QString::fromLatin1(kError)).isEmpty());
        EXPECT_EQ(station->isMaskLoaded(), row.loaded);
        if (row.loaded) {
            EXPECT_EQ(pixelBytes(station->getMask(), 0, 0), row.firstPixelTinted ? kTint : kClear);
            // Pixel 8 is the first one of the second byte, which is 0xFF in both kinds of file, so
            // the tint must end with the first byte.
            EXPECT_EQ(pixelBytes(station->getMask(), 8, 0), kClear);
        }
    }
}

TEST_F(DispMaskVisualizer, BitsBecomePixelsMostSignificantFirstAndMissingBytesTint)
{
    cImg mask(cImgType::RGB32, 640, 480, 1);
    QByteArray bits(DisparityMaskVisualizerStation::kMaskBytes, char(0xFF));
    // 0x80 has just its top bit set. A set bit means clear, so pixel 0 stays clear and pixels 1 to
    // 7 are tinted.
    bits[0] = char(0x80);
    // A row takes 640 / 8 = 80 bytes, so byte 80 holds the first eight pixels of row 1.
    bits[80] = char(0x01); // row 1: only pixel 7 clear
    DisparityMaskVisualizerStation::expandMask(bits, mask);
    EXPECT_EQ(pixelBytes(mask, 0, 0), kClear);
    for (unsigned x = 1; x < 8; ++x)
        EXPECT_EQ(pixelBytes(mask, x, 0), kTint) << "x " << x;
    EXPECT_EQ(pixelBytes(mask, 8, 0), kClear);
    for (unsigned x = 0; x < 7; ++x)
        EXPECT_EQ(pixelBytes(mask, x, 1), kTint) << "x " << x;
    EXPECT_EQ(pixelBytes(mask, 7, 1), kClear);
    EXPECT_EQ(pixelBytes(mask, 639, 479), kClear);

    // A short file: every pixel past its 100 bytes (800 pixels) is tinted.
    DisparityMaskVisualizerStation::expandMask(QByteArray(100, char(0xFF)), mask);
    // The 800 pixels cover row 0 with 640 and the first 160 of row 1, so x = 159 is the last clear
    // one. The mask is reused from above, where its last pixel was clear, so the missing bytes
    // have to overwrite old content.
    EXPECT_EQ(pixelBytes(mask, 639, 0), kClear);
    EXPECT_EQ(pixelBytes(mask, 159, 1), kClear);
    EXPECT_EQ(pixelBytes(mask, 160, 1), kTint);
    EXPECT_EQ(pixelBytes(mask, 639, 479), kTint);
}

// Checks the three row expanders against a plain bit-by-bit calculation, over run lengths on both
// sides of 4, 8, 16 and 80 bytes. The last of these is a full mask row.
TEST(MaskRows, EachFormGivesEveryBitItsPixelAndWritesNothingBeyondTheRun)
{
    struct Form
    {
        const char* name;
        void (*expand)(const unsigned char*, int, quint32*);
        // A form the processor lacks the instructions for is skipped, since calling it would end
        // the test program with an illegal instruction.
        bool available;
    };
    const Form forms[] = {{"byte table", maskRows::expandRow, true},
                          {"AVX2 lanes", maskRows::expandRowAvx2, rowIsa::hasAvx2()},
                          {"AVX-512 masks", maskRows::expandRowAvx512, rowIsa::hasAvx512()}};
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(73);
    std::vector<unsigned char> bits(96);
    for (unsigned char& byte : bits)
        byte = static_cast<unsigned char>(random());
    const unsigned char edges[] = {0x00, 0xFF, 0x80, 0x01, 0x7F, 0xFE, 0x55, 0xAA, 0x0F, 0xF0};
    // The first ten random bytes are replaced by the edge patterns, so runs of ten bytes or more
    // include them all.
    std::copy(std::begin(edges), std::end(edges), bits.begin());
    // The guard differs from both values an expander may write, clear 0 and the tint, so a stray
    // write of either shows up.
    const quint32 guard = 0xDEADBEEF;
    for (const Form& form : forms) {
        if (!form.available)
            continue;
        for (const int bytes : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 79, 80, 81, 96}) {
            SCOPED_TRACE(std::string(form.name) + ", " + std::to_string(bytes) + " bytes");
            // Sixteen guard pixels follow the run, more than one 512-bit store of 16 pixels could
            // pass unnoticed if it began at the run's end. For 0 bytes the buffer is nothing but
            // guard.
            std::vector<quint32> pixels(std::size_t(8 * bytes) + 16, guard);
            form.expand(bits.data(), bytes, pixels.data());
            int wrong = 0;
            for (int x = 0; x < 8 * bytes; ++x) {
                // The top bit comes first: pixel 10 is in byte 10 / 8 = 1, at bit 7 - 10 % 8 = 5.
                const bool set = (bits[std::size_t(x / 8)] >> (7 - x % 8)) & 1;
                const quint32 expected = set ? 0u : DisparityMaskVisualizerStation::kMaskedPixel;
                // The counter rises only on a mismatch, because && stops before it otherwise.
                // Three failures are printed at most, while the total goes on counting.
                if (pixels[std::size_t(x)] != expected && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << " of byte " << int(bits[std::size_t(x / 8)]);
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_TRUE(std::all_of(pixels.begin() + 8 * bytes, pixels.end(), [&](quint32 p) { return p == guard; }));
        }
    }
}

TEST_F(DispMaskVisualizer, FilesOfAnySizeFillTheWholeMaskAndNoMore)
{
    const struct
    {
        const char* what;
        int size;
        bool lastPixelTinted;
    } cases[] = {
        {"empty file", 0, true},
        {"100 bytes", 100, true},
        {"exact size", DisparityMaskVisualizerStation::kMaskBytes, false},
        {"larger than the mask", 3 * DisparityMaskVisualizerStation::kMaskBytes, false},
    };
    const QString video = makeVideo({"cam_params"});
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        QByteArray bytes(row.size, char(0xFF));
        // A zero right behind the last byte that belongs to the mask would tint something if the
        // reader went on or wrapped round.
        if (row.size > DisparityMaskVisualizerStation::kMaskBytes)
            bytes[DisparityMaskVisualizerStation::kMaskBytes] = '\0'; // past the mask: not read
        ASSERT_TRUE(kvartest::writeBytes(recPath("cam_params/dispmask.bit"), bytes));
        // The path is the same in each case, so this also relies on a repeated list reading the
        // file again.
        sendVideo(video);
        ASSERT_TRUE(station->isMaskLoaded());
        // An empty file still counts as loaded, and as all its bits are missing, it tints even the
        // first pixel.
        EXPECT_EQ(pixelBytes(station->getMask(), 0, 0), row.size > 0 ? kClear : kTint);
        EXPECT_EQ(pixelBytes(station->getMask(), 639, 479), row.lastPixelTinted ? kTint : kClear);
    }
}

TEST_F(DispMaskVisualizer, EveryListDisablesTheButtonFirstAndTheFusionModeOverridesALoadedMask)
{
    const QString video = makeVideo({"cam_params"});
    // Ten bytes are enough, since a short file counts as a loaded mask; this test looks at the
    // button and not at pixels.
    ASSERT_TRUE(kvartest::writeBytes(recPath("cam_params/dispmask.bit"), QByteArray(10, '\0')));
    QSignalSpy enables(station, &DisparityMaskVisualizerStation::sigEnableButton);
    // Returns the signals since the last call and empties the spy, so each check below sees just
    // the effect of the step before it.
    const auto states = [&] {
        QList<bool> out;
        for (const QList<QVariant>& call : enables)
            out.append(call.at(0).toBool());
        enables.clear();
        return out;
    };

    sendVideo(video);
    // The list first disables the button, and the successful load then enables it again.
    EXPECT_EQ(states(), QList<bool>({false, true}));
    EXPECT_TRUE(toggleAction()->isEnabled());

    sendMsfMode(true);
    EXPECT_EQ(states(), QList<bool>({false}));
    EXPECT_FALSE(toggleAction()->isEnabled());
    // The fusion mode blocks the button but keeps the mask, which is why switching it off enables
    // the button without a new file list.
    EXPECT_TRUE(station->isMaskLoaded());
    sendMsfMode(false);
    EXPECT_EQ(states(), QList<bool>({true}));
    // A map without the key counts as fusion mode off.
    msf->send(msf->o1, cMapObj(), 2);
    world.run();
    EXPECT_EQ(states(), QList<bool>({true}));

    QFile::remove(recPath("cam_params/dispmask.bit"));
    sendVideo(video);
    // With the file gone, the disabling at the start of the list is the one signal; no enabling
    // follows it.
    EXPECT_EQ(states(), QList<bool>({false}));
    EXPECT_FALSE(station->isMaskLoaded());
    sendMsfMode(false);
    EXPECT_EQ(states(), QList<bool>({false})) << "no mask, no button";
}

TEST_F(DispMaskVisualizer, UnusableListsAndUnreadableFilesAreTracedAndLeaveNoMask)
{
    const QString video = makeVideo({"cam_params"});
    ASSERT_TRUE(kvartest::writeBytes(recPath("cam_params/dispmask.bit"), QByteArray(10, '\0')));
    sendVideo(video);
    ASSERT_TRUE(station->isMaskLoaded());

    const cVectorObj numberFirst = kvartest::containerInsteadOfName();
    const struct
    {
        const char* what;
        cVectorObj list;
        QString line;
    } cases[] = {
        {"no entries", cVectorObj(), QStringLiteral("Empty object received in port: filenames")},
        {"empty first entry", kvartest::fileList({QString()}),
         QStringLiteral("Could not extract videopath from obj[0]: ")},
        {"path not text", numberFirst, QStringLiteral("Could not extract videopath from obj[0]: ")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // A good list goes first in each case, so that the missing mask afterwards is the work of
        // the bad list and not left over from the case before.
        sendVideo(video);
        ASSERT_TRUE(station->isMaskLoaded());
        // Capturing starts after the good list has been handled, so the single line expected below
        // belongs to the bad one.
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        sendFiles(row.list);
        const QStringList lines = capture.textsOf(QString::fromLatin1(kError));
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[0].startsWith(row.line)) << lines[0].toStdString();
        EXPECT_FALSE(station->isMaskLoaded());
        EXPECT_FALSE(toggleAction()->isEnabled());
    }

    // A "dispmask.bit" that exists but cannot be opened: a folder of that name.
    QFile::remove(recPath("cam_params/dispmask.bit"));
    // The path exists but cannot be read as a file. Unlike an absent file, this is traced as an
    // error.
    QDir().mkpath(recPath("cam_params/dispmask.bit"));
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    sendVideo(video);
    const QStringList lines = capture.textsOf(QString::fromLatin1(kError));
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Mask File ") + QDir(recPath("cam_params")).absolutePath() +
                                    QStringLiteral("/dispmask.bit not found")))
        << lines[0].toStdString();
    EXPECT_FALSE(station->isMaskLoaded());
}

TEST_F(DispMaskVisualizer, AFrameRedrawsOnlyWhenAskedAndShowsTheMaskOnlyWhenOnAndLoaded)
{
    sendImage(5);
    EXPECT_EQ(sent(), QStringList({line(cViscomSnapshot::Delete)})) << "a redraw is pending after construction";
    // The first frame used up the pending redraw, and nothing has changed since, so this one sends
    // nothing.
    sendImage(6);
    EXPECT_TRUE(sent().isEmpty());

    QAction* repeat = cMainWindow::instance().getAction(QStringLiteral("actionRepeat"));
    ASSERT_NE(repeat, nullptr);
    QSignalSpy repeats(repeat, &QAction::triggered);
    // Switching on asks for a redraw and triggers the repeat action, so the change can be seen
    // without waiting for a next frame.
    toggle(true);
    EXPECT_EQ(repeats.count(), 1) << "a project that does not play replays its frame";
    EXPECT_TRUE(station->isShown());
    sendImage(7);
    EXPECT_EQ(sent(), QStringList({line(cViscomSnapshot::Delete)})) << "shown but no mask";

    const QString video = makeVideo({});
    ASSERT_TRUE(kvartest::writeBytes(recPath("dispmask.bit"), QByteArray(10, '\0')));
    sendVideo(video);
    // No toggle came before this frame: loading the mask has asked for the redraw by itself.
    sendImage(8);
    // The delete goes first, so the old drawing is removed before the new image is shown.
    EXPECT_EQ(sent(), QStringList({line(cViscomSnapshot::Delete), line(cViscomSnapshot::Image)}));
    const QList<Recorder<ViscomPtr>::Item> items = viscom->items();
    // The output carries the stamp of the frame that caused it.
    EXPECT_EQ(items.last().stamp, 8);
    const cViscomSnapshot image = items.last().value->snapshot();
    EXPECT_EQ(image.rect, QRectF(0, 0, 640, 480));
    EXPECT_EQ(image.image.size(), QSize(640, 480));
    // Ten zero bytes tint the first 80 pixels of row 0, so pixel (0, 0) has the tint's alpha.
    EXPECT_EQ(qAlpha(image.image.pixel(0, 0)), 125);

    toggle(false);
    EXPECT_EQ(repeats.count(), 2);
    // Switched off, the station removes its drawing and sends no image, although the mask is still
    // loaded.
    sendImage(9);
    EXPECT_EQ(sent(), QStringList({line(cViscomSnapshot::Delete)}));

    // Start and stop keep the state.
    station->start(StartReasonRestartData);
    // Starting must not ask for a redraw, so a frame after it sends nothing, and the mask needs no
    // second file list.
    sendImage(10);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(station->isMaskLoaded());
}

} // namespace
