// The visualization data manager: its ports and actions, the object classes
// a recording header selects, the zoom factor from the viewer's height, the
// motion state of every frame read from the played recording, the GPIO
// toggle and saving the current image.

#include "recordingFixture.h"
#include "stationPorts.h"
#include "traceCapture.h"
#include "visDataWorld.h"

#include "viewcore/cMainWindow.h"

#include "flowcore/cPrompt.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

using namespace kvartest;
using orvtest::waitUntil;

namespace {

// Drives a data manager station with headers, frames, view heights and file lists, and checks what
// comes out: its getters, the recorded canvases, items and zoom factors, the traced lines and the
// main window's actions. The fixture supplies the station, the send functions and the recorders,
// and small subclasses add a temporary folder for recordings or saved images. The actions belong
// to the main window singleton and change through queued signals, so checks on them wait or flush
// events first. The tables run their rows on one station, so a row also checks that what the row
// before left behind is replaced.
QAction* action(const char* i_name)
{
    return cMainWindow::instance().getAction(QString::fromLatin1(i_name));
}

// Lets the queued self-connections of the station's signals run.
void flushSignals()
{
    // Without this turn of the event loop a check could read an action before the queued change
    // reaches it, or count signals too early.
    orvtest::spinEvents(20);
}

// Builds a motion message whose payload is zero-filled and carries the state as a little-endian
// word at the front. motion(1, 8) gives the bytes 1, 0, 0, 0 and four more zeros.
cMsg motion(qint32 i_state, int i_bytes = 4)
{
    QByteArray payload(i_bytes, '\0');
    // A payload under four bytes has no room for the word, so motion(0, 3) is just three zero
    // bytes and its state argument has no effect.
    if (i_bytes >= 4)
        qToLittleEndian(i_state, reinterpret_cast<uchar*>(payload.data()));
    return cMsg(cMsg::Verif, 38, unsigned(payload.size()), reinterpret_cast<const uchar*>(payload.constData()), 0.0);
}

using VisDataManager = VisDataWorld;

TEST_F(VisDataManager, HasItsPortsPoolsAndActions)
{
    EXPECT_EQ(inNames(station), QStringList({"mlcVisData", "zmVisData", "img", "gpioStatus", "zoVisData",
                                             "globalParamsM", "att", "viewImg", "filenames"}));
    EXPECT_EQ(outNames(station), QStringList({"img", "viscom", "zoomFactor"}));
    EXPECT_EQ(station->getOutport(QStringLiteral("img"))->getMaxBufferCount(), 5);
    EXPECT_EQ(station->getOutport(QStringLiteral("viscom"))->getMaxBufferCount(), 50000);
    EXPECT_EQ(station->getOutport(QStringLiteral("zoomFactor"))->getMaxBufferCount(), 50000);
    // These are the values before any header or frame has arrived; later layouts replace the rows
    // and the box height.
    EXPECT_EQ(station->getZoom(), 1.0f);
    EXPECT_EQ(station->getRowsPerColumn(), 4);
    EXPECT_EQ(station->getBoxHeight(), 120);

    QAction* save = action("actionSaveImage");
    QAction* toggle = action("actionToggleGpioSsd");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(save->isEnabled()) << "until the first frame";
    EXPECT_TRUE(toggle->isCheckable());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(toggle->isVisible());

    const qint64 stamp = sendFrame(image(), 30);
    EXPECT_TRUE(waitUntil([&] { return save->isEnabled(); }, 2000));
    // One frame must give exactly one canvas carrying the frame's own stamp, and both the canvas
    // and the item output must report that stamp as finished.
    ASSERT_EQ(canvases->stamps(), QList<qint64>({stamp}));
    EXPECT_EQ(canvases->finished(), QList<qint64>({stamp}));
    EXPECT_EQ(viscom->finished(), QList<qint64>({stamp}));
}

TEST_F(VisDataManager, TheHeaderSelectsTheClassesShown)
{
    struct Case
    {
        const char* name;
        const char* mode;
        const char* firmware;
        const char* format;
        bool classification;
        const char* usePersonClass; // nullptr: no global parameters
        QVector<int> classes;
        bool merge;
        bool gpio;
        bool toggleShown;
        bool error;
    };
    const Case cases[] = {
        {"no mode, no firmware", nullptr, nullptr, nullptr, false, nullptr, {0, 1, 2}, false, false, false, true},
        {"RS classified below 1.17", "KVAR-RS", "1.16.9.0", nullptr, true, nullptr, {1, 2}, false, false, false, false},
        {"RS classified 1.17", "KVAR-RS", "1.17.0.0", nullptr, true, nullptr, {1, 2, 4, 5, 8}, false, false, false,
         false},
        {"RS unclassified", "KVAR-RS", "1.17.0.0", nullptr, false, nullptr, {1}, false, false, false, false},
        {"M 2.7 with the Person class", "KVAR-M", "2.7.0.0", nullptr, false, "1", {0}, true, false, true, false},
        {"M 2.7 without it", "KVAR-M", "2.7.0.0", nullptr, false, "0", {1, 2}, true, false, true, false},
        {"M 2.7 no global parameters", "KVAR-M", "2.7.0.0", nullptr, false, nullptr, {1, 2}, true, false, true, false},
        {"M 2.7 a word for the flag", "KVAR-M", "2.7.0.0", nullptr, false, "yes", {1, 2}, true, false, true, false},
        {"M 2.7 classified", "KVAR-M", "2.7.0.0", nullptr, true, "1", {0, 3, 6}, true, false, true, false},
        {"M 2.6 classified", "KVAR-M", "2.6.9.9", nullptr, true, "1", {1, 2, 3, 6}, false, false, true, false},
        {"M below 1.4", "KVAR-M", "1.3.0.0", nullptr, false, nullptr, {1}, false, false, true, false},
        {"M 1.4", "KVAR-M", "1.4.0.0", "1.1.0.0", false, nullptr, {0}, false, true, true, false},
        {"M format below 1.1", "KVAR-M", "1.4.0.0", "1.0.9.0", false, nullptr, {0}, false, false, true, false},
    };
    const QString errors = QStringLiteral("KVAR/VisDataManagerStation/Error");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture is made inside the loop, so the lines counted below belong to this header
        // alone.
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        sendHeader(header(c.mode, c.firmware, c.format, c.classification),
                   c.usePersonClass ? usePersonClass(c.usePersonClass) : VariantMap());
        // The toggle's visibility is read below, and it follows the header only once queued
        // signals have run.
        flushSignals();
        EXPECT_EQ(station->getClassList(), c.classes);
        EXPECT_EQ(station->isMergePersonClass(), c.merge);
        EXPECT_EQ(station->isGpioAvailable(), c.gpio);
        EXPECT_EQ(action("actionToggleGpioSsd")->isVisible(), c.toggleShown);
        const QStringList lines = capture.textsOf(errors);
        // A header without a mode is reported once but still yields a usable class list, here 0, 1
        // and 2.
        if (c.error) {
            ASSERT_EQ(lines.size(), 1);
            EXPECT_TRUE(lines.first().startsWith(QLatin1String("Could not deduce 'Mode' from header")));
        } else {
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
        }
    }
}

// The names come from a static function, so no station or fixture is needed. Codes outside 0 to 8
// on either side fall back to the same text as code 7.
TEST(VisDataManagerClasses, NamesAndMasks)
{
    const char* const names[] = {"Person", "Adult", "Child", "Bike", "Group", "Cart", "Wheelchair", "Unknown", "Staff"};
    for (int code = 0; code < 9; ++code)
        EXPECT_EQ(VisDataManagerStation::objectClassName(code), QLatin1String(names[code]));
    EXPECT_EQ(VisDataManagerStation::objectClassName(9), QStringLiteral("Unknown"));
    EXPECT_EQ(VisDataManagerStation::objectClassName(-1), QStringLiteral("Unknown"));
}

// A class code is tested against its own bit of the mask: code 8 needs 0x100. Merging changes this
// for code 0 alone, which then asks for bit 1 or bit 2.
TEST_F(VisDataManager, PersonIsShownForAdultOrChildOnlyWhenMerged)
{
    EXPECT_FALSE(station->isClassShown(0, 0x6));
    EXPECT_TRUE(station->isClassShown(0, 0x1));
    EXPECT_TRUE(station->isClassShown(8, 0x100));
    // The mask has all bits set, so only a range check on the code can make this false; shifting a
    // 32-bit value by 40 would be undefined in C++.
    EXPECT_FALSE(station->isClassShown(40, ~0u)) << "no bit for the code";
    sendHeader(header("KVAR-M", "2.7.0.0"), usePersonClass("1"));
    EXPECT_TRUE(station->isClassShown(0, 0x2));
    EXPECT_TRUE(station->isClassShown(0, 0x4));
    EXPECT_FALSE(station->isClassShown(0, 0x1)) << "Person's own bit does not count then";
    EXPECT_TRUE(station->isClassShown(1, 0x2));
}

// The second header also shows that the information of the first does not linger: a plain text
// under the same key must leave no entries rather than keep "Shop".
TEST_F(VisDataManager, CustomerInformationIsCopiedOnlyFromAMap)
{
    cMapObj withInfo = header("KVAR-RS", "1.17.0.0");
    // The slash in the key makes a nested entry, so CustomerInfo becomes a map with the key Shop.
    withInfo[QStringLiteral("CustomerInfo/Shop")].setValData("North", cObj::ObjFlagNone);
    sendHeader(withInfo);
    EXPECT_EQ(station->getCustomerInfo().getKeys(), QStringList({"Shop"}));

    cMapObj textInfo = header("KVAR-RS", "1.17.0.0");
    textInfo[QStringLiteral("CustomerInfo")].setValData("just text", cObj::ObjFlagNone);
    sendHeader(textInfo);
    EXPECT_EQ(station->getCustomerInfo().getNumEntries(), 0u);
}

// The zoom is the image height divided by the view height, and not below 1: 480 / 240 gives 2,
// while 480 / 960 would give 0.5 and is raised to 1.
TEST_F(VisDataManager, TheZoomFollowsViewHeightChangesAboveTwentyPixels)
{
    struct Step
    {
        unsigned viewHeight;
        float zoom;
        bool sent;
    };
    sendViewHeight(100);
    EXPECT_TRUE(zooms->items().isEmpty()) << "no image yet";
    sendFrame(image(640, 480));
    // The change is measured from the last height that was accepted, not from the last one
    // received. 260 is 20 away from 240 and is ignored; 261 is only 1 away from 260 but 21 away
    // from 240, so it counts.
    const Step steps[] = {
        {110, 1.0f, false},        // 10 from the height remembered without an image
        {240, 2.0f, true},         //
        {260, 2.0f, false},        // a change of exactly 20 keeps the zoom
        {261, 480.0f / 261, true}, //
        {960, 1.0f, true},         // a view higher than the image
    };
    int sent = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.viewHeight);
        const qint64 stamp = sendViewHeight(s.viewHeight);
        EXPECT_FLOAT_EQ(station->getZoom(), s.zoom);
        // Rows that send nothing leave the counter alone, so the size check below also catches a
        // zoom factor sent without need.
        if (s.sent)
            ++sent;
        ASSERT_EQ(zooms->items().size(), sent);
        if (s.sent) {
            EXPECT_FLOAT_EQ(zooms->items().last().value, s.zoom);
            // The zoom factor carries the stamp of the view height that caused it.
            EXPECT_EQ(zooms->items().last().stamp, stamp);
        }
    }
}

class VisDataMotion : public VisDataWorld
{
protected:
    QString path(const char* i_name) const { return dir.filePath(QLatin1String(i_name)); }
    // The folder and the recordings in it are removed when the fixture is destroyed.
    QTemporaryDir dir;
};

// A motion message applies to the frames that end after it, until the next usable one. Frames that
// end before the first message count as standing, and a recording without motion messages gives an
// empty list, not a list of false.
TEST_F(VisDataMotion, EveryFrameGetsTheStateInForce)
{
    struct Case
    {
        const char* name;
        QList<cMsg> messages;
        QVector<bool> states;
    };
    // In the first row the message comes between the ends of frames 4 and 5, so the list turns
    // true at index 5. Any word other than 0 means moving, as the 7 shows. An empty payload sets
    // standing, but one of 3 bytes is ignored and the state before it stays.
    const Case cases[] = {
        {"moving from frame 5",
         {frameEnd(0), frameEnd(1), frameEnd(2), frameEnd(3), frameEnd(4), motion(1), frameEnd(5), frameEnd(6)},
         {false, false, false, false, false, true, true}},
        {"standing from frame 0, moving from 2",
         {motion(0), frameEnd(0), frameEnd(1), motion(7), frameEnd(2)},
         {false, false, true}},
        {"the first word only", {motion(0, 8), frameEnd(0), motion(1, 8), frameEnd(1)}, {false, true}},
        {"an empty payload stands", {motion(1), frameEnd(0), motion(0, 0), frameEnd(1)}, {true, false}},
        {"an odd length keeps the value", {motion(1), frameEnd(0), motion(0, 3), frameEnd(1)}, {true, true}},
        {"no motion messages", {frameEnd(0), frameEnd(1)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows overwrite the same path, so the station has to read the file again although its
        // name has not changed.
        ASSERT_TRUE(writeRecording(path("motion.rec"), c.messages));
        sendFiles(fileList({path("motion.rec")}));
        EXPECT_EQ(station->getMotionStates(), c.states);
    }
}

// The two recordings differ both in state and in number of frames, so the result tells which was
// read. The video entry between them must not stop the search.
TEST_F(VisDataMotion, TheLastRecordingOfTheListIsRead)
{
    ASSERT_TRUE(writeRecording(path("first.rec"), {motion(1), frameEnd(0)}));
    ASSERT_TRUE(writeRecording(path("second.rec"), {motion(0), frameEnd(0), frameEnd(1)}));
    sendFiles(fileList({path("first.rec"), path("video.avi"), path("second.rec")}));
    EXPECT_EQ(station->getMotionStates(), QVector<bool>({false, false}));
}

TEST_F(VisDataMotion, UnusableListsAreTracedAndLeaveNoStates)
{
    ASSERT_TRUE(writeRecording(path("good.rec"), {motion(1), frameEnd(0)}));
    struct Case
    {
        const char* name;
        QStringList files;
        const char* message; // nullptr: no line
    };
    const Case cases[] = {
        {"no element", {}, "Empty object received in port: filenames"},
        {"upper-case suffix", {path("x.REC")}, "No rec file found"},
        {"unreadable recording", {path("missing.rec")}, "Could not read rec file"},
        {"an element without entries", {path("good.rec"), QString()}, nullptr},
    };
    const QString errors = QStringLiteral("KVAR/VisDataManagerStation/Error");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good recording is loaded first in each pass, so an empty list afterwards means the
        // states were cleared and not just absent from the start.
        sendFiles(fileList({path("good.rec")}));
        ASSERT_EQ(station->getMotionStates().size(), 1);
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        sendFiles(fileList(c.files));
        EXPECT_TRUE(station->getMotionStates().isEmpty());
        const QStringList lines = capture.textsOf(errors);
        if (!c.message) {
            EXPECT_TRUE(lines.isEmpty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().startsWith(QLatin1String(c.message))) << lines.first().toStdString();
    }
}

class VisDataSave : public VisDataWorld
{
protected:
    // The image of the last frame: a gradient the saved file must show.
    cImg sendGradientFrame()
    {
        cImg img = image(32, 16);
        // The largest value is 31 * 4 + 15 = 139, so no pixel wraps around in a byte and none is
        // as bright as the white panels.
        for (unsigned y = 0; y < 16; ++y)
            for (unsigned x = 0; x < 32; ++x)
                *img.getPixel<uchar>(x, y) = uchar(x * 4 + y);
        // A line to show puts a panel column beside the image, which makes the canvas wider than
        // the 32 pixels a saved file must have.
        lineList.changed = true;
        lineList.lineData = {line("1", 0x2)};
        sendFrame(img);
        return img;
    }
    void save()
    {
        // Enabling arrives through the event loop after the frame. A failed assertion leaves only
        // this helper, and the calling test goes on.
        ASSERT_TRUE(waitUntil([] { return action("actionSaveImage")->isEnabled(); }, 2000));
        action("actionSaveImage")->trigger();
    }

    QTemporaryDir dir;
    QList<cPrompt::SaveFileRequest> asked;
};

TEST_F(VisDataSave, SavesTheLastImageWithoutPanelsAndAppendsPng)
{
    const cImg img = sendGradientFrame();
    const QString chosen = dir.filePath(QStringLiteral("shot"));
    // The scope answers the file question in place of a dialog and records what was asked. The
    // chosen name has no suffix, so the file is expected under the name with .png added.
    cPrompt::HandlerScope answers(nullptr, [&](const cPrompt::SaveFileRequest& i_request) {
        asked.append(i_request);
        return chosen;
    });
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    save();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().title, QStringLiteral("Save Image"));
    EXPECT_EQ(asked.first().filter, QStringLiteral("Images (*.png *.jpg *.bmp)"));
    EXPECT_EQ(asked.first().parent, static_cast<QWidget*>(cMainWindow::instance().getMainWindow()));

    const QImage saved(chosen + QStringLiteral(".png"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(32, 16)) << "the canvas is wider";
    // PNG keeps pixels exactly, so the gradient can be compared value by value: pixel (3, 2) must
    // read 14.
    EXPECT_EQ(qGray(saved.pixel(3, 2)), 3 * 4 + 2);
    EXPECT_EQ(qGray(saved.pixel(31, 15)), 31 * 4 + 15);
    EXPECT_EQ(capture.textsOf(QStringLiteral("KVAR/VisDataManagerStation/Info")).value(0),
              QStringLiteral("Successfully saved image to ") + chosen + QStringLiteral(".png"));

    // The next dialog opens in the folder chosen last; a given suffix
    // picks the format.
    const QString jpeg = dir.filePath(QStringLiteral("shot.jpg"));
    // The first scope is still alive here; the newer one has to answer the second question.
    cPrompt::HandlerScope second(nullptr, [&](const cPrompt::SaveFileRequest& i_request) {
        asked.append(i_request);
        return jpeg;
    });
    save();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last().directory, QFileInfo(chosen).absolutePath());
    QFile written(jpeg);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // JPEG changes pixel values, so the test looks at the three bytes such a file starts with
    // instead of comparing the gradient.
    EXPECT_TRUE(written.read(3) == QByteArray("\xFF\xD8\xFF", 3)) << "a JPEG file";
}

TEST_F(VisDataSave, AFailedSaveIsTracedAndACancelDoesNothing)
{
    sendGradientFrame();
    QString answer = dir.filePath(QStringLiteral("no/such/folder/shot.bmp"));
    // The answer is captured by reference, so assigning to it later changes what the next save
    // receives without a new scope.
    cPrompt::HandlerScope answers(nullptr, [&](const cPrompt::SaveFileRequest&) { return answer; });
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    save();
    EXPECT_EQ(capture.textsOf(QStringLiteral("KVAR/VisDataManagerStation/Error")).value(0),
              QStringLiteral("Could not save image to ") + answer);

    // A suffix no image writer knows: nothing is left behind.
    answer = dir.filePath(QStringLiteral("shot.xyz"));
    save();
    EXPECT_EQ(capture.textsOf(QStringLiteral("KVAR/VisDataManagerStation/Error")).value(1),
              QStringLiteral("Could not save image to ") + answer);

    // An empty answer stands for a cancelled dialog. The error count must stay at the 2 from the
    // failed saves, and no success line may appear.
    answer.clear();
    save();
    EXPECT_EQ(capture.textsOf(QStringLiteral("KVAR/VisDataManagerStation/Error")).size(), 2);
    EXPECT_TRUE(capture.textsOf(QStringLiteral("KVAR/VisDataManagerStation/Info")).isEmpty());
    // Neither failed save may leave a file in the folder, not even an empty one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(VisDataSave, NothingIsAskedBeforeAnImage)
{
    cPrompt::HandlerScope answers(nullptr, [&](const cPrompt::SaveFileRequest& i_request) {
        asked.append(i_request);
        return dir.filePath(QStringLiteral("x.png"));
    });
    // Calling the slot by name goes around the action, which is still disabled, so the station
    // itself must notice that it has no image.
    QMetaObject::invokeMethod(station, "saveImage");
    EXPECT_TRUE(asked.isEmpty());
}

// Frames leave an enabled "Save Image" alone; whoever disables it (a data
// manager made later does), the next frame enables it again.
TEST_F(VisDataManager, TheNextFrameEnablesSaveImageAgainWheneverItWasDisabled)
{
    QAction* save = action("actionSaveImage");
    ASSERT_NE(save, nullptr);
    QSignalSpy enables(station, &VisDataManagerStation::sigEnableSaveImage);
    sendFrame(image());
    ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }, 2000));
    flushSignals();
    // The signals of the first frame are taken as a baseline; the two frames after it must add
    // none.
    const int first = enables.count();
    EXPECT_GE(first, 1);
    sendFrame(image());
    sendFrame(image());
    flushSignals();
    EXPECT_EQ(enables.count(), first) << "an enabled action is not enabled again";

    struct Disable
    {
        const char* how;
        std::function<void()> disable;
    };
    // Both ways act on the one action shared through the main window. The second disables it
    // without telling the first station, which must therefore look at the action's real state when
    // a frame arrives.
    const Disable ways[] = {
        {"disabled directly", [&] { save->setEnabled(false); }},
        {"another data manager made", [&] { world.add<VisDataManagerStation>("KVAR/VisDataManagerStation", "dm2"); }},
    };
    for (const Disable& way : ways) {
        SCOPED_TRACE(way.how);
        way.disable();
        // The disabling may itself be queued, so it has to take effect before the next frame is
        // sent.
        flushSignals();
        ASSERT_FALSE(save->isEnabled());
        sendFrame(image());
        EXPECT_TRUE(waitUntil([&] { return save->isEnabled(); }, 2000));
    }
}

TEST_F(VisDataManager, TheGpioToggleRedrawsWithTheNextFrame)
{
    sendHeader(header("KVAR-M", "1.4.0.0", "1.1.0.0"));
    gpioStatus.inputs = {1, 0, -1};
    lineList.changed = true;
    sendFrame(image());
    ASSERT_TRUE(waitUntil([] { return action("actionToggleGpioSsd")->isVisible(); }, 2000));
    // The result is dropped on purpose: this takes out the items of the first layout, so the next
    // check sees only what the second frame sends.
    sentItems();
    sendFrame(image());
    EXPECT_TRUE(sentItems().isEmpty()) << "nothing changed";

    QAction* toggle = action("actionToggleGpioSsd");
    QAction* repeat = action("actionRepeat");
    // The repeat action has to be enabled for the toggle to show the paused frame again.
    repeat->setEnabled(true);
    QSignalSpy repeats(repeat, &QAction::triggered);
    toggle->trigger();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(station->isShowGpioSsd());
    EXPECT_EQ(repeats.count(), 1) << "the paused frame is shown again";
    sendFrame(image());
    const QList<ViscomPtr> items = sentItems();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.first()->getKind(), cViscomSnapshot::Delete);
    EXPECT_NE(textShowing(items, QStringLiteral("GP Status IN: ")), nullptr);
    // Two text lines of 16 pixels plus 20 for the margins give 52.
    EXPECT_EQ(station->getInfoHeight(), 2 * 16 + 20);

    toggle->trigger();
    EXPECT_FALSE(station->isShowGpioSsd());
    // Turning the toggle off must also lead to a new layout with the next frame, this time without
    // the GPIO lines.
    sendFrame(image());
    EXPECT_EQ(textShowing(sentItems(), QStringLiteral("GP Status IN: ")), nullptr);
}

} // namespace
