// The data manager's panels: the widened canvas, box heights and slots, the
// items of each box kind at two zooms, the information panel with its GPIO
// lamps and motion state, and the per-frame updates of the kept items.

#include "recordingFixture.h"
#include "visDataWorld.h"

#include "viewcore/cCircleViscomT.h"
#include "viewcore/cMainWindow.h"
#include "viewcore/cImageViewerStation.h"
#include "viewcore/cImageWidget.h"
#include "viewcore/cViewerCapture.h"

#include "pixcore/cImgTypeRGB24.h"

#include <QAction>
#include <QTemporaryDir>
#include <QtEndian>

using namespace kvartest;

namespace {

// Checks the panels the data manager draws beside the camera image, mostly by comparing exact
// rectangles, texts and colours of the items it sends. Test data goes into the fixture's line,
// zone and occupancy lists; rebuild() then sends a frame that lays everything out anew, while a
// plain sendFrame() should only update the items already sent. The tests keep shared pointers to
// those items and read them again after later frames, so a change in place is visible without a
// new item. Positions follow from the image width, the zoom and the slot of a box in its column.
const QString kLayer = QStringLiteral("VisDataViscom");

// Adult and Child, the classes of a classified KVAR-RS below 1.17.
class VisDataPanels : public VisDataWorld
{
protected:
    // The header goes out in the constructor, so tests in derived fixtures start with the same two
    // classes. A test that needs others sends its own header, which replaces this one.
    VisDataPanels() { sendHeader(header("KVAR-RS", "1.16.0.0", nullptr, true)); }

    // Items sorted into what the tests look at.
    QList<ViscomPtr> rebuild(const cImg& i_image = image())
    {
        // The changed flag is what asks for a new layout; without it the frame would update kept
        // items and this function would return an empty list.
        lineList.changed = true;
        lastStamp = sendFrame(i_image);
        return sentItems();
    }
    QRectF labelRect(const QList<ViscomPtr>& i_items, const char* i_label) const
    {
        // A missing label gives an empty rectangle, so the comparison in the test fails instead of
        // reading through a null pointer.
        const cTextViscom* text = textShowing(i_items, QString::fromLatin1(i_label));
        return text ? rectOf(text) : QRectF();
    }
    // The frames of the boxes: the rectangles in send order.
    static QList<QRectF> frameRects(const QList<ViscomPtr>& i_items)
    {
        QList<QRectF> rects;
        for (const cRectViscomT<int>* frame : frames(i_items))
            rects.append(rectOf(frame));
        return rects;
    }
    static MonitoredZoneVisData zone(const char* i_label, quint32 i_mask)
    {
        MonitoredZoneVisData z;
        z.label = QString::fromLatin1(i_label);
        z.name = QStringLiteral("Zone ") + z.label;
        z.colour = QColor(Qt::darkGreen);
        // The mask has one bit per class code: 0x2 selects code 1, Adult, and 0x4 code 2, Child.
        z.objClassMask = i_mask;
        return z;
    }
    static OccupancyZoneVisData occupied(qint32 i_index, quint32 i_flags, qint32 i_showOccupancy = 0)
    {
        OccupancyZoneVisData z;
        // The index doubles as the label of the box, so a zone made with index 3 is found by the
        // text "3".
        z.zoneIndex = i_index;
        z.name = QStringLiteral("Occupied");
        z.colour = QColor(Qt::darkRed);
        z.classFlags = i_flags;
        z.showOccupancy = i_showOccupancy;
        return z;
    }

    qint64 lastStamp = 0;
};

// Two classes make a box of 60 + 2 * 20 = 100 pixels, and 480 / 100 leaves 4 whole rows per
// column. Both boxes fit into the first column, so the image grows by 240 pixels once, and the
// second label lies 100 below the first.
TEST_F(VisDataPanels, TwoLinesOfTwoClassesWidenTheImageByOneColumn)
{
    lineList.lineData = {line("1", 0x6), line("2", 0x6)};
    // One coloured pixel in an otherwise black image shows that the pixels reach the canvas at the
    // same place and with their channels in order.
    cImg img = image(640, 480, 0, cImgType::RGB24);
    *img.getPixel<cRgb>(5, 5) = cRgb(10, 20, 30);
    const QList<ViscomPtr> items = rebuild(img);
    EXPECT_EQ(station->getBoxHeight(), 100);
    EXPECT_EQ(station->getRowsPerColumn(), 4);
    EXPECT_EQ(station->getInfoHeight(), 0);
    EXPECT_EQ(labelRect(items, "1"), QRectF(660, 11, 22, 22));
    EXPECT_EQ(labelRect(items, "2"), QRectF(660, 111, 22, 22));

    ASSERT_EQ(canvases->items().size(), 1);
    const cImg canvas = canvases->items().first().value;
    EXPECT_EQ(canvas.getWidth(), 880u);
    EXPECT_EQ(canvas.getHeight(), 480u);
    EXPECT_EQ(*canvas.getConstPixel<cRgb>(5, 5), cRgb(10, 20, 30)) << "the image at the left";
    EXPECT_EQ(*canvas.getConstPixel<cRgb>(639, 479), cRgb(0, 0, 0));
    // Column 640 is the first one beyond the image and 879 the last of the canvas, so the two
    // checks cover opposite corners of the panel area.
    EXPECT_EQ(*canvas.getConstPixel<cRgb>(640, 0), cRgb(255, 255, 255)) << "white panels";
    EXPECT_EQ(*canvas.getConstPixel<cRgb>(879, 479), cRgb(255, 255, 255));

    // One delete first, then every item of the layer with the frame's stamp.
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.first()->getKind(), cViscomSnapshot::Delete);
    for (const ViscomPtr& item : items)
        EXPECT_EQ(item->getName(), kLayer);
    for (const auto& recorded : viscom->items())
        EXPECT_EQ(recorded.stamp, lastStamp);
    // Per line: label, name, In, Out, two rows of name, In, Out and the frame.
    EXPECT_EQ(items.size(), 1 + 2 * (4 + 2 * 3 + 1));
}

// The same white has to come out for one byte per pixel. The image is 64 wide, so the panel covers
// columns 64 to 303.
TEST_F(VisDataPanels, AGreyImageGetsWhitePanelsToo)
{
    lineList.lineData = {line("1", 0x2)};
    rebuild(image(64, 480));
    const cImg canvas = canvases->items().last().value;
    ASSERT_EQ(canvas.getWidth(), 64u + 240u);
    EXPECT_EQ(*canvas.getConstPixel<uchar>(63, 0), 0);
    EXPECT_EQ(*canvas.getConstPixel<uchar>(64, 0), 255);
    EXPECT_EQ(*canvas.getConstPixel<uchar>(303, 479), 255);
}

// Sizes and offsets grow with the zoom, but the start of the panel, 10 pixels for the frame and 20
// for the text beyond the image, does not. The In column starts 90 * zoom after the label: 660 +
// 90 = 750 at zoom 1 and 660 + 135 = 795 at 1.5.
TEST_F(VisDataPanels, ACountingBoxFollowsItsGeometryAtEachZoom)
{
    struct Case
    {
        float zoom;
        unsigned viewHeight;
        // label, name, In, Out, first class name, its In and Out, second
        // row's top, frame
        QRectF label, name, in, out, className, classIn, classOut;
        int secondRowTop;
        QRectF frame;
    };
    // Fractions are cut off: the name is 21 high at zoom 1, and 31.5 becomes 31. The frame is one
    // pixel lower than its slot, so 100 gives 99 and 150 gives 149.
    const Case cases[] = {
        {1.0f, 480, {660, 11, 22, 22}, {682, 11, 218, 21}, {750, 28, 20, 22}, {810, 28, 20, 22}, {660, 51, 90, 22},
         {750, 51, 40, 26}, {810, 51, 40, 26}, 71, {650, 1, 220, 99}},
        {1.5f, 320, {660, 11, 33, 33}, {693, 11, 327, 31}, {795, 36, 30, 33}, {885, 36, 30, 33}, {660, 71, 135, 33},
         {795, 71, 60, 39}, {885, 71, 60, 39}, 101, {650, 1, 330, 149}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        // The station needs an image height before a view height can give a zoom.
        sendFrame(image());
        // Height changes of up to 20 pixels are ignored, so a far-off height goes first to make
        // sure that the wanted one counts as a change.
        sendViewHeight(c.viewHeight == 480 ? 10 : 480);
        sendViewHeight(c.viewHeight);
        ASSERT_FLOAT_EQ(station->getZoom(), c.zoom);
        MultilineCountingVisData l = line("7", 0x6);
        // The counters are indexed by class code, and their last two numbers are the In and Out
        // counts: Adult gets 12 and 3.
        l.counters[1] = CountTotal{1, 12, 3};
        l.counters[2] = CountTotal{2, 4, 5};
        lineList.lineData = {l};
        const QList<ViscomPtr> items = rebuild();
        // The texts come in a fixed order: label, name, In, Out, then class name, In and Out for
        // each class row. The indices below rely on it.
        const QVector<cTextViscom*> t = texts(items);
        ASSERT_EQ(t.size(), 4 + 2 * 3);
        EXPECT_EQ(rectOf(t[0]), c.label);
        EXPECT_EQ(t[0]->getText().toString(), QStringLiteral("7"));
        EXPECT_TRUE(t[0]->isAntialiasing());
        EXPECT_EQ(t[0]->getFont().pixelSize(), int(22 * c.zoom));
        EXPECT_EQ(t[0]->getPen().color(), QColor(Qt::blue)) << "the box pen takes the line's colour";
        EXPECT_EQ(t[0]->getAlignment(), int(Qt::AlignLeft | Qt::AlignBottom));
        EXPECT_EQ(rectOf(t[1]), c.name);
        EXPECT_EQ(t[1]->getText().toString(), QStringLiteral("Line 7"));
        // The font size is cut to whole pixels as well: 13 * 1.5 = 19.5 gives 19.
        EXPECT_EQ(t[1]->getFont().pixelSize(), int(13 * c.zoom));
        EXPECT_EQ(t[1]->getFont().weight(), 25);
        EXPECT_EQ(rectOf(t[2]), c.in);
        EXPECT_EQ(t[2]->getText().toString(), QStringLiteral("In"));
        EXPECT_EQ(rectOf(t[3]), c.out);
        EXPECT_EQ(t[3]->getText().toString(), QStringLiteral("Out"));
        EXPECT_EQ(t[3]->getPen().color(), QColor(QStringLiteral("Black")));
        EXPECT_EQ(rectOf(t[4]), c.className);
        EXPECT_EQ(t[4]->getText().toString(), QStringLiteral("Adult"));
        EXPECT_EQ(rectOf(t[5]), c.classIn);
        EXPECT_EQ(t[5]->getText().toString(), QStringLiteral("12"));
        EXPECT_EQ(rectOf(t[6]), c.classOut);
        EXPECT_EQ(t[6]->getText().toString(), QStringLiteral("3"));
        EXPECT_EQ(t[7]->getText().toString(), QStringLiteral("Child"));
        // Rows are 20 * zoom apart, so the second starts at 51 + 20 = 71 or at 71 + 30 = 101.
        EXPECT_EQ(rectOf(t[7]).top(), c.secondRowTop);
        EXPECT_EQ(t[8]->getText().toString(), QStringLiteral("4"));
        EXPECT_EQ(t[9]->getText().toString(), QStringLiteral("5"));
        ASSERT_EQ(frameRects(items).size(), 1);
        EXPECT_EQ(frameRects(items).first(), c.frame);
        const cRectViscomT<int>* frame = frames(items).first();
        EXPECT_EQ(frame->getPen().color(), QColor(QStringLiteral("Grey")));
        EXPECT_EQ(frame->getPen().widthF(), 2.0);
        EXPECT_EQ(frame->getBrush().style(), Qt::NoBrush);
        EXPECT_TRUE(frame->isAntialiasing());
    }
}

// Lines come first, then monitored zones, then occupancy zones, and all share one run of slots.
// With boxes of 100 pixels the labels lie at 11, 111, 211 and 311.
TEST_F(VisDataPanels, BoxesTakeConsecutiveSlotsLinesFirst)
{
    lineList.lineData = {line("1", 0x6)};
    zoneList.mode = 2;
    zoneList.zones = {zone("A", 0x2), zone("B", 0x4)};
    occupancyList.zones = {occupied(3, 0x6)};
    const QList<ViscomPtr> items = rebuild();
    EXPECT_EQ(station->getBoxHeight(), 100);
    ASSERT_EQ(station->getRowsPerColumn(), 4);
    EXPECT_EQ(labelRect(items, "1"), QRectF(660, 11, 22, 22));
    EXPECT_EQ(labelRect(items, "A"), QRectF(660, 111, 22, 22));
    EXPECT_EQ(labelRect(items, "B"), QRectF(660, 211, 22, 22));
    EXPECT_EQ(labelRect(items, "3"), QRectF(660, 311, 22, 22));
    const QList<QRectF> boxes = frameRects(items);
    // Pairs are compared because the labels alone would not show an overlap. A frame covers 99 of
    // the 100 pixels of its slot, which keeps neighbours apart.
    ASSERT_EQ(boxes.size(), 4);
    for (int i = 0; i < boxes.size(); ++i)
        for (int j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " and " << j;
    // Four boxes are exactly the number of rows, so a rounding mistake in the column count would
    // show here as a canvas of 1120.
    EXPECT_EQ(canvases->items().last().value.getWidth(), 880u) << "four boxes fill one column";
}

// All boxes share the height of the tallest: 60 pixels plus 20 per class shown, and 40 more for a
// marked line. The rows are the whole boxes that fit into 480, so 480 / 100 = 4.8 gives 4.
TEST_F(VisDataPanels, TheTallestBoxSetsTheHeightAndTheRows)
{
    struct Case
    {
        const char* name;
        QVector<MultilineCountingVisData> lines;
        qint32 zoneMode;
        QVector<MonitoredZoneVisData> zones;
        QVector<OccupancyZoneVisData> occupancy;
        int boxHeight;
        int rows;
    };
    // The class list holds codes 1 and 2. The mask 0x1F8 covers codes 3 to 8 only, so that line
    // stays at 60. In mode 1 even a mask of 0 counts both classes and gives 100, while the
    // occupancy zone without classes still takes 80.
    const Case cases[] = {
        {"nothing", {}, 1, {}, {}, 60, 8},
        {"a line of one class", {line("1", 0x2)}, 1, {}, {}, 80, 6},
        {"a marked line", {line("1", 0x2, true)}, 1, {}, {}, 120, 4},
        {"classes off the list do not count", {line("1", 0x1F8)}, 1, {}, {}, 60, 8},
        {"a zone in mode 1 shows every class", {}, 1, {zone("A", 0)}, {}, 100, 4},
        {"a zone in mode 2 only its own", {}, 2, {zone("A", 0x4)}, {}, 80, 6},
        {"an occupancy zone needs 80", {}, 1, {}, {occupied(0, 0)}, 80, 6},
        {"one of two classes", {}, 1, {}, {occupied(0, 0x7)}, 100, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lineList.lineData = c.lines;
        zoneList.mode = c.zoneMode;
        zoneList.zones = c.zones;
        occupancyList.zones = c.occupancy;
        rebuild();
        EXPECT_EQ(station->getBoxHeight(), c.boxHeight);
        EXPECT_EQ(station->getRowsPerColumn(), c.rows);
    }
}

TEST_F(VisDataPanels, MonitoredZonesShowOneOrThreeValuesPerClass)
{
    // The mask selects Child alone, so a row for Adult tells whether the mode respects it.
    MonitoredZoneVisData z = zone("A", 0x4);
    z.valuesA[1] = 11;
    z.valuesA[2] = 21;
    z.valuesB[2] = 22;
    z.valuesC[2] = 23;
    zoneList.zones = {z};

    // Mode 1 shows one value per class, taken from valuesA, for all listed classes regardless of
    // the mask.
    zoneList.mode = 1;
    QList<ViscomPtr> items = rebuild();
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("Adult"))), QRectF(660, 51, 40, 22));
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("11"))), QRectF(740, 51, 40, 26));
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("21"))), QRectF(740, 71, 40, 26));
    const cRectViscomT<int>* frame = frames(items).first();
    EXPECT_EQ(frame->getPen().color(), QColor(QStringLiteral("SteelBlue")));
    EXPECT_EQ(frame->getBrush().color().alpha(), 15);

    // Mode 2 keeps to the mask and adds headings for three values, from valuesA, valuesB and
    // valuesC. Child moves up into the first row, so 21 is now at 51 instead of 71.
    zoneList.mode = 2;
    zoneList.changed = true;
    items = rebuild();
    EXPECT_EQ(textShowing(items, QStringLiteral("Adult")), nullptr) << "only the zone's classes";
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("Count"))), QRectF(740, 28, 40, 22));
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("Avg"))), QRectF(780, 28, 40, 22));
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("Max"))), QRectF(820, 28, 40, 22));
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("Child"))), QRectF(660, 51, 30, 22));
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("21"))), QRectF(740, 51, 40, 26));
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("22"))), QRectF(780, 51, 40, 26));
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("23"))), QRectF(820, 51, 40, 26));

    // A later frame changes the kept items only.
    zoneList.zones[0].valuesB[2] = 99;
    sendFrame(image());
    EXPECT_TRUE(sentItems().isEmpty());
    // The list still holds the items of the last rebuild, so finding the new value in it proves
    // that the text was changed in place.
    EXPECT_NE(textShowing(items, QStringLiteral("99")), nullptr);
}

TEST_F(VisDataPanels, OccupancyShowsPercentAndPersonAsAdultPlusChild)
{
    // This header selects Person alone and does not merge classes, so the sum checked below does
    // not depend on merging.
    sendHeader(header("KVAR-M", "1.4.0.0"));
    ASSERT_EQ(station->getClassList(), QVector<int>({0}));
    OccupancyZoneVisData z = occupied(2, 0x7, 1);
    z.occupancy = 35;
    // Entry 0 is set to 100 on purpose: showing it instead of 4 + 6 would be noticed at once.
    z.values = {100, 4, 6, 0, 0, 0, 0, 0, 0};
    occupancyList.zones = {z};
    const QList<ViscomPtr> items = rebuild();
    const cTextViscom* occupancyLabel = textShowing(items, QStringLiteral("Occupancy"));
    ASSERT_NE(occupancyLabel, nullptr);
    // The occupancy row comes before the class rows, at 31, and the first class starts 20 below it
    // at 51.
    EXPECT_EQ(rectOf(occupancyLabel), QRectF(660, 31, 70, 22));
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("Person"))), QRectF(660, 51, 70, 22));
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("35%"))), QRectF(740, 31, 70, 22));
    EXPECT_NE(textShowing(items, QStringLiteral("10")), nullptr) << "4 + 6, not entry 0";
    EXPECT_TRUE(textShowing(items, QStringLiteral("2"))->isAntialiasing());
}

// An inactive line gets a half-transparent grey fill, but a marked line keeps an empty brush even
// when inactive.
TEST_F(VisDataPanels, LinesAreGreyedWhileInactiveExceptMarkedOnes)
{
    MultilineCountingVisData inactive = line("1", 0x2);
    inactive.active = false;
    MultilineCountingVisData marked = line("2", 0x2, true);
    marked.active = false;
    marked.counters[1] = CountTotal{1, 42, 7};
    lineList.lineData = {inactive, marked, line("3", 0x2)};
    const QList<ViscomPtr> items = rebuild();
    const QVector<cRectViscomT<int>*> boxes = frames(items);
    ASSERT_EQ(boxes.size(), 3);
    const QBrush grey = boxes[0]->getBrush();
    EXPECT_EQ(grey.style(), Qt::SolidPattern);
    EXPECT_EQ(grey.color().name(), QColor(QStringLiteral("gray")).name());
    EXPECT_NEAR(grey.color().alphaF(), 0.5, 0.01);
    EXPECT_EQ(boxes[1]->getBrush().style(), Qt::NoBrush);
    EXPECT_EQ(boxes[2]->getBrush().style(), Qt::NoBrush);
    for (const char* text : {"External Line", "Sum", "42"})
        EXPECT_NE(textShowing(items, QString::fromLatin1(text)), nullptr) << text;
    // The marked line raises the box height to 120, so the second slot starts there. Its first
    // class row lies 61 below the slot's top, ten more than in an unmarked box, which gives 181.
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("42"))), QRectF(750, 181, 40, 26));

    lineList.lineData[0].active = true;
    sendFrame(image());
    // The brush is read from the item kept since the rebuild, so becoming active has to clear the
    // fill without a new layout.
    EXPECT_EQ(boxes[0]->getBrush().style(), Qt::NoBrush);
}

// With merging on, a line's single Person row adds only those of Adult and Child that the mask
// selects. For 0x6 that is 3 + 5 = 8 in and 4 + 6 = 10 out; for 0x2 it is Adult's 3 and 4.
TEST_F(VisDataPanels, MergedPersonCountsAreAdultPlusChild)
{
    sendHeader(header("KVAR-M", "2.7.0.0"), usePersonClass("1"));
    struct Case
    {
        qint32 mask;
        const char* in;
        const char* out;
    };
    const Case cases[] = {{0x6, "8", "10"}, {0x2, "3", "4"}, {0x4, "5", "6"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        MultilineCountingVisData l = line("1", c.mask);
        // The counter of Person itself is filled with large values that must not enter the sums.
        l.counters[0] = CountTotal{0, 100, 100};
        l.counters[1] = CountTotal{1, 3, 4};
        l.counters[2] = CountTotal{2, 5, 6};
        lineList.lineData = {l};
        const QVector<cTextViscom*> t = texts(rebuild());
        // Four header texts and one row of three show that Adult and Child have no rows of their
        // own.
        ASSERT_EQ(t.size(), 7);
        EXPECT_EQ(t[4]->getText().toString(), QStringLiteral("Person"));
        EXPECT_EQ(t[5]->getText().toString(), QLatin1String(c.in));
        EXPECT_EQ(t[6]->getText().toString(), QLatin1String(c.out));
    }
}

// The number of rows is fixed by the last layout. A header may lengthen the class list in between,
// and the update must then stop at the rows that exist.
TEST_F(VisDataPanels, CountsChangeInPlaceAndANewClassListWaitsForTheRebuild)
{
    lineList.lineData = {line("1", 0x6)};
    const QList<ViscomPtr> items = rebuild();
    ASSERT_EQ(texts(items).size(), 10);
    lineList.lineData[0].counters[2] = CountTotal{2, 9, 8};
    sendFrame(image());
    EXPECT_TRUE(sentItems().isEmpty());
    // Index 8 is the In count of the second row, Child: four header texts, three for Adult, then
    // Child's name at 7.
    EXPECT_EQ(texts(items)[8]->getText().toString(), QStringLiteral("9"));
    EXPECT_EQ(texts(items)[9]->getText().toString(), QStringLiteral("8"));

    // Five classes, two rows: the frame updates what exists and sends nothing.
    sendHeader(header("KVAR-RS", "1.17.0.0", nullptr, true));
    // 0x136 has bits 1, 2, 4, 5 and 8 set, the five classes the new header selects. The first two
    // are still Adult and Child, so the existing rows keep their meaning.
    lineList.lineData[0].objClassMask = 0x136;
    lineList.lineData[0].counters[4] = CountTotal{4, 77, 77};
    sendFrame(image());
    EXPECT_TRUE(sentItems().isEmpty());
    EXPECT_EQ(texts(items)[8]->getText().toString(), QStringLiteral("9"));
    // Class 4 would need a third row, so its 77 must not show up in any kept item.
    EXPECT_EQ(textShowing(items, QStringLiteral("77")), nullptr);
    EXPECT_EQ(texts(rebuild()).size(), 4 + 5 * 3) << "the rebuild shows Adult, Child, Group, Cart and Staff";
}

// A frame with the same list leaves the counts alone; a header choosing
// other classes, or a changed count, still reaches the items with the next
// frame.
TEST_F(VisDataPanels, TheSameListKeepsItsCountsUntilAHeaderOrACountChangesThem)
{
    MultilineCountingVisData counted = line("1", 0x6);
    counted.counters[1] = CountTotal{1, 3, 4};
    counted.counters[2] = CountTotal{2, 5, 6};
    lineList.lineData = {counted};
    const QVector<cTextViscom*> t = texts(rebuild());
    ASSERT_EQ(t.size(), 10);
    // Reads the two In and Out pairs from the kept items; 4 and 7 are left out because they hold
    // the class names.
    const auto shown = [&] {
        QStringList values;
        for (int i : {5, 6, 8, 9})
            values << t[i]->getText().toString();
        return values;
    };
    EXPECT_EQ(shown(), QStringList({"3", "4", "5", "6"}));
    sendFrame(image());
    EXPECT_EQ(shown(), QStringList({"3", "4", "5", "6"}));

    // Person as Adult plus Child, in the first row; the second waits for the
    // rebuild.
    sendHeader(header("KVAR-M", "2.7.0.0"), usePersonClass("1"));
    sendFrame(image());
    // The list now has one class, so only the first row is written again: 3 + 5 and 4 + 6. The
    // second row keeps the 5 and 6 it had.
    EXPECT_EQ(shown(), QStringList({"8", "10", "5", "6"}));
    sendFrame(image());
    EXPECT_EQ(shown(), QStringList({"8", "10", "5", "6"}));

    lineList.lineData[0].counters[2] = CountTotal{2, 7, 6};
    sendFrame(image());
    // Person sums to 3 + 7 = 10 in and 4 + 6 = 10 out. The second row still shows 5, not the new
    // 7, as it no longer belongs to a class of the list.
    EXPECT_EQ(shown(), QStringList({"10", "10", "5", "6"}));
}

// The revision of an item tells whether it was touched, which its text alone cannot: writing the
// same value again would leave the text equal but could cause a repaint.
TEST_F(VisDataPanels, OnlyValuesThatChangeTouchTheirItems)
{
    MultilineCountingVisData counted = line("1", 0x6);
    counted.active = false;
    lineList.lineData = {counted};
    const QList<ViscomPtr> items = rebuild();
    const QVector<cTextViscom*> shown = texts(items);
    ASSERT_EQ(shown.size(), 10);
    ASSERT_EQ(frames(items).size(), 1);
    const cRectViscomT<int>* box = frames(items)[0];
    // Covers all sent items, not only the texts, so a needless change to the frame is caught as
    // well.
    const auto revisions = [&] {
        QVector<quint64> values;
        for (const ViscomPtr& item : items)
            values.append(item->getRevision());
        return values;
    };
    // The item of each text, in the order of revisions().
    const auto changedTexts = [&](const QVector<quint64>& i_before) {
        QStringList changed;
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->getRevision() != i_before[i] && items[i]->getKind() == cViscomSnapshot::Text)
                changed << QString::number(shown.indexOf(static_cast<cTextViscom*>(items[i].data())));
        return changed;
    };

    // The baseline stays valid for the next check too, because the frame in between is required to
    // change nothing.
    QVector<quint64> before = revisions();
    sendFrame(image());
    EXPECT_EQ(revisions(), before) << "the same counts and an inactive box change nothing to repaint";

    // The Out count stays 0, so only text 8 may change and text 9 must keep its revision.
    lineList.lineData[0].counters[2] = CountTotal{2, 9, 0};
    sendFrame(image());
    EXPECT_EQ(changedTexts(before), QStringList({"8"})) << "Child's in count only";
    EXPECT_EQ(shown[8]->getText().toString(), QStringLiteral("9"));

    // A new baseline is needed now, or the change to 9 would be counted again.
    before = revisions();
    lineList.lineData[0].counters[2] = CountTotal{2, 0, 0};
    sendFrame(image());
    EXPECT_EQ(changedTexts(before), QStringList({"8"}));
    EXPECT_EQ(shown[8]->getText().toString(), QStringLiteral("0")) << "back to the value it showed first";

    // The frame is checked like the counts: becoming active raises its revision once, and a second
    // active frame leaves it alone. Becoming inactive again brings the fill back.
    const quint64 greyed = box->getRevision();
    lineList.lineData[0].active = true;
    sendFrame(image());
    EXPECT_EQ(box->getBrush().style(), Qt::NoBrush);
    EXPECT_GT(box->getRevision(), greyed);
    const quint64 cleared = box->getRevision();
    sendFrame(image());
    EXPECT_EQ(box->getRevision(), cleared);
    lineList.lineData[0].active = false;
    sendFrame(image());
    EXPECT_EQ(box->getBrush().style(), Qt::SolidPattern);
}

class VisDataInfo : public VisDataPanels
{
protected:
    QString path(const char* i_name) const { return dir.filePath(QLatin1String(i_name)); }
    void turnOnGpioSsd()
    {
        QAction* toggle = cMainWindow::instance().getAction(QStringLiteral("actionToggleGpioSsd"));
        // setChecked() alone does not emit triggered(), so the slot is called by name to let the
        // station take over the new state.
        toggle->setChecked(true);
        QMetaObject::invokeMethod(station, "toggleGpioSsd");
    }
    QTemporaryDir dir;
};

// The panel takes 16 pixels per line and 20 in all for margins. Shop, Door, the heading Contact
// and its entry Phone are 4 lines, which gives 84.
TEST_F(VisDataInfo, CustomerInformationCountsNestedEntries)
{
    cMapObj h = header("KVAR-M", "1.4.0.0", "1.1.0.0");
    h[QStringLiteral("CustomerInfo/Shop")].setValData("North", cObj::ObjFlagNone);
    h[QStringLiteral("CustomerInfo/Door")].setValData("2", cObj::ObjFlagNone);
    h[QStringLiteral("CustomerInfo/Contact/Phone")].setValData("123", cObj::ObjFlagNone);
    sendHeader(h);
    // One class makes boxes of 80 pixels and 6 rows; the line uses one, and the 84 pixels fit
    // easily into the 400 left below it.
    lineList.lineData = {line("1", 0x1)};
    const QList<ViscomPtr> items = rebuild();
    EXPECT_EQ(station->getInfoHeight(), 84);
    EXPECT_FALSE(station->isInfoInOwnColumn());
    // Slot 1 of the first column; 80-pixel boxes.
    const cTextViscom* shop = textShowing(items, QStringLiteral("Shop:  North"));
    ASSERT_NE(shop, nullptr);
    // The panel's slot starts at 80 and its first text 11 below that. The lines after it follow 16
    // apart, at 107, 123 and 139.
    EXPECT_EQ(rectOf(shop), QRectF(660, 91, 205, 15));
    EXPECT_EQ(shop->getFont().weight(), 12);
    EXPECT_EQ(shop->getPen().color(), QColor(QStringLiteral("DarkSlateGray")));
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("Door:  2"))), QRectF(660, 107, 205, 15));
    const cTextViscom* contact = textShowing(items, QStringLiteral("Contact"));
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(rectOf(contact), QRectF(660, 123, 205, 15));
    EXPECT_EQ(contact->getFont().weight(), 75);
    // Nested entries move 10 to the right and lose 10 in width, so their right edge stays at 865.
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("Phone:  123"))), QRectF(670, 139, 195, 15));
    // Unlike the boxes, whose frames are one pixel lower than their slot, this frame has the full
    // panel height.
    EXPECT_EQ(frameRects(items).last(), QRectF(650, 81, 220, 84));
}

TEST_F(VisDataInfo, GpioLampsAndMotionStateFollowEveryFrame)
{
    // The word 1 stands between the ends of frames 1 and 2, so frame 2 is the first one moving.
    ASSERT_TRUE(writeRecording(path("m.rec"), {frameEnd(0), frameEnd(1), [] {
                                                   unsigned char word[4];
                                                   qToLittleEndian(qint32(1), word);
                                                   return cMsg(cMsg::Verif, 38, 4, word, 0.0);
                                               }(),
                                               frameEnd(2)}));
    sendFiles(fileList({path("m.rec")}));
    ASSERT_EQ(station->getMotionStates(), QVector<bool>({false, false, true}));
    sendHeader(header("KVAR-M", "1.4.0.0", "1.1.0.0"));
    turnOnGpioSsd();
    // Of the states, 1 lights a lamp gold, 0 makes it dark and -1, unknown, grey. One known state
    // in a row is enough for the row to appear.
    gpioStatus.inputs = {1, 0, -1};
    gpioStatus.outputs = {-1, -1, 0};
    lineList.lineData = {line("1", 0x1)};
    const QList<ViscomPtr> items = rebuild(image(640, 480, 0));
    // Three lines: the motion state, the inputs and the outputs.
    EXPECT_EQ(station->getInfoHeight(), 3 * 16 + 20);

    const cTextViscom* state = textShowing(items, QStringLiteral("Standing"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("Motion State: "))), QRectF(660, 91, 90, 15));
    EXPECT_EQ(rectOf(state), QRectF(750, 91, 90, 15));
    EXPECT_EQ(state->getPen().color(), QColor(QStringLiteral("SteelBlue")));
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("GP Status IN: "))), QRectF(660, 107, 90, 15));
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("GP Status OUT: "))), QRectF(660, 123, 90, 15));
    // The lamps are 40 apart and their numbers stand 20 to the left of the centres, so the third
    // lamp at 850 has its number at 830.
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("2:"))), QRectF(830, 107, 90, 15));

    // The pointers stay usable because items keeps the circles alive; the later colour checks read
    // the same lamps again.
    QVector<cCircleViscomT<int>*> lamps;
    for (const ViscomPtr& item : items)
        if (item->getKind() == cViscomSnapshot::Circle)
            lamps.append(static_cast<cCircleViscomT<int>*>(item.data()));
    ASSERT_EQ(lamps.size(), 6);
    // The centre lies 8 below the top of its text line: 107 + 8 for the inputs and 123 + 8 for the
    // outputs. The three inputs come first, then the three outputs.
    EXPECT_EQ(lamps[0]->getCircle().getCenter(), c2DPoint<int>(770, 115));
    EXPECT_EQ(lamps[0]->getCircle().getRadius(), 5);
    EXPECT_EQ(lamps[5]->getCircle().getCenter(), c2DPoint<int>(850, 131));
    const auto colours = [&] {
        QStringList names;
        for (const cCircleViscomT<int>* lamp : lamps)
            names.append(lamp->getBrush().color().name());
        return names;
    };
    const QString gold = QColor(QStringLiteral("Gold")).name(), dark = QColor(QStringLiteral("DarkSlateGray")).name(),
                  grey = QColor(QStringLiteral("LightGrey")).name();
    EXPECT_EQ(colours(), QStringList({gold, dark, grey, grey, grey, dark}));

    // The inputs change without a new layout, so the kept lamps have to take the new colours with
    // the next frame.
    gpioStatus.inputs = {0, 1, 1};
    struct Step
    {
        unsigned frame;
        const char* state;
        const char* colour;
    };
    // Frames beyond the recording keep its last state.
    const Step steps[] = {{1, "Standing", "SteelBlue"}, {2, "Moving", "OrangeRed"}, {9, "Moving", "OrangeRed"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frame);
        sendFrame(image(640, 480, s.frame));
        EXPECT_EQ(state->getText().toString(), QLatin1String(s.state));
        EXPECT_EQ(state->getPen().color(), QColor(QLatin1String(s.colour)));
    }
    // Only the three input lamps differ from before. No items were sent meanwhile, so all updates
    // happened in place.
    EXPECT_EQ(colours(), QStringList({dark, gold, gold, grey, grey, dark}));
    EXPECT_TRUE(sentItems().isEmpty());
}

// The toggle is on and the header allows GPIO, but no state is known and no recording was sent.
// The panel then has no lines, and its height is 0 rather than the 20 of the margins.
TEST_F(VisDataInfo, UnknownGpioStatesAddNoLines)
{
    sendHeader(header("KVAR-M", "1.4.0.0", "1.1.0.0"));
    turnOnGpioSsd();
    lineList.lineData = {line("1", 0x1)};
    const QList<ViscomPtr> items = rebuild();
    EXPECT_EQ(station->getInfoHeight(), 0);
    EXPECT_EQ(textShowing(items, QStringLiteral("GP Status IN: ")), nullptr);
    EXPECT_EQ(canvases->items().last().value.getWidth(), 880u) << "no column for the panel";
}

TEST_F(VisDataInfo, APanelTallerThanTheRowsLeftTakesItsOwnColumn)
{
    cMapObj h = header("KVAR-RS", "1.16.0.0", nullptr, true);
    // Twelve entries need 12 * 16 + 20 = 212 pixels.
    for (int i = 0; i < 12; ++i)
        h[QStringLiteral("CustomerInfo/k%1").arg(i)].setValData("v", cObj::ObjFlagNone);
    sendHeader(h);
    lineList.lineData = {line("1", 0x6), line("2", 0x6), line("3", 0x6)};
    const QList<ViscomPtr> items = rebuild();
    // Three boxes of 100 pixels leave one of the four rows free, too little for the panel.
    ASSERT_EQ(station->getRowsPerColumn(), 4);
    EXPECT_TRUE(station->isInfoInOwnColumn()) << "212 does not fit into 100";
    // The second column starts 240 further right, so the text moves from 660 to 900 and begins at
    // the top again.
    EXPECT_EQ(rectOf(textShowing(items, QStringLiteral("k0:  v"))), QRectF(900, 11, 205, 15));
    EXPECT_EQ(canvases->items().last().value.getWidth(), 640u + 2 * 240u);
}

// Runs the items through a real viewer station, to show that they arrive there, can be told apart
// by their layer name and change on screen when the manager updates them.
TEST_F(VisDataPanels, TheViewerShowsThePanelsOverTheWidenedImage)
{
    auto* viewer = world.add<cImageViewerStation>("view/img", "viewer");
    ASSERT_NE(viewer, nullptr);
    auto* widget = qobject_cast<cImageWidget*>(viewer->getView());
    ASSERT_NE(widget, nullptr);
    cViewerCapture capture;
    capture.attach(widget);
    // Both outputs have to be joined before the rebuild, since the items are sent only once, with
    // the new layout.
    ASSERT_TRUE(world.join("dm.img", "viewer.img"));
    ASSERT_TRUE(world.join("dm.viscom", "viewer.viscom"));
    lineList.lineData = {line("1", 0x2), line("2", 0x2)};
    rebuild(image(640, 480));
    // Two lines of one class have 4 header texts, 3 texts for the class and 1 frame each, 16
    // objects in all. The leading delete is not an object and does not count.
    ASSERT_TRUE(orvtest::waitUntil([&] { return capture.objectsNamed(kLayer).size() == 2 * (4 + 3 + 1); }, 5000))
        << capture.objectsNamed(kLayer).size();
    const QVector<cViscomSnapshot> shown = capture.objectsNamed(kLayer);
    EXPECT_EQ(shown.first().text, QStringLiteral("1"));
    EXPECT_EQ(shown.first().rect, QRectF(660, 11, 22, 22));
    lineList.lineData[0].counters[1] = CountTotal{1, 5, 0};
    sendFrame(image(640, 480));
    // Object 5 is the In count of the first line, after its four header texts and the class name.
    // The viewer updates with a delay, so the test waits for the text instead of reading it once.
    ASSERT_TRUE(orvtest::waitUntil([&] { return capture.objectsNamed(kLayer)[5].text == QStringLiteral("5"); }, 5000));
    EXPECT_EQ(capture.objectsNamed(kLayer).size(), 16) << "kept, not sent again";
}

} // namespace
