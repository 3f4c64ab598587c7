// The date-time visualizer: the recording's start time plus each frame's
// stamp, shown through the one text item sent when an image widget is added.

#include "kvarscope/visualizers/DateTimeVisualizerStation.h"

#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"

#include "viewcore/cMainWindow.h"

#include "basecore/cMapObj.h"

#include <gtest/gtest.h>

using namespace pixtest;

namespace {

using ViscomPtr = QExplicitlySharedDataPointer<cViscom>;

// Headers and frames come from separate feeders, and the recorder sees what the station sends
// towards the display. The displayed text is read from the station's item itself, as later changes
// are not sent again.
class DateTimeVisualizer : public ::testing::Test
{
protected:
    DateTimeVisualizer()
    {
        registerOnce<Feeder<cMapObj>>("kvartest/mapFeeder");
        registerOnce<Feeder<cImg>>("kvartest/imgFeeder");
        registerOnce<Recorder<ViscomPtr>>("kvartest/viscomRecorder");
        headers = world.add<Feeder<cMapObj>>("kvartest/mapFeeder", "fh");
        images = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fi");
        station = world.add<DateTimeVisualizerStation>("KVAR/DateTimeVisualizer", "time");
        viscom = world.add<Recorder<ViscomPtr>>("kvartest/viscomRecorder", "out");
        EXPECT_TRUE(world.join("fh.o1", "time.att"));
        EXPECT_TRUE(world.join("fi.o1", "time.img"));
        EXPECT_TRUE(world.join("time.viscom", "out.in"));
    }

    // A null start time sends a header without the StartTime entry, which is a different case from
    // an entry that cannot be read.
    void sendHeader(const char* i_startTime, qint64 i_stamp = 1)
    {
        cMapObj header;
        if (i_startTime)
            header[QStringLiteral("StartTime")].setValData(i_startTime, cObj::ObjFlagNone);
        headers->send(headers->o1, header, i_stamp);
        world.run();
    }
    // The image is only a carrier for its stamp in nanoseconds; size and content do not matter.
    void sendFrame(qint64 i_stampNs)
    {
        images->send(images->o1, cImg(cImgType::UInt8, 4, 4, 1), i_stampNs);
        world.run();
    }
    // On the GUI thread; what it sends goes out with the station's next step.
    static void addImageWidget() { emit cMainWindow::instance().imageWidgetAdded(nullptr); }
    // Writes the parameter of the running station; the tests see the new format with the next
    // frame.
    void setFormat(const QString& i_format)
    {
        station->getParams().getSubObject(QStringLiteral("DateTimeFormatString"))->writeObjValue<QString>(i_format,
                                                                                                         QString());
    }
    // Gives "(hidden)" both for no item and for an invisible one, so a test that must tell them
    // apart asks getTimeText() itself.
    QString shown() const
    {
        const auto text = station->getTimeText();
        return text && text->isVisible() ? text->getText().toString() : QStringLiteral("(hidden)");
    }

    StationWorld world;
    Feeder<cMapObj>* headers = nullptr;
    Feeder<cImg>* images = nullptr;
    DateTimeVisualizerStation* station = nullptr;
    Recorder<ViscomPtr>* viscom = nullptr;
};

TEST_F(DateTimeVisualizer, HasItsPortsAndFormat)
{
    EXPECT_EQ(kvartest::inNames(station), QStringList({"att", "img"}));
    EXPECT_EQ(kvartest::outNames(station), QStringList({"viscom"}));
    QString format;
    ASSERT_TRUE(station->getParams().getValue<QString>(format, QStringLiteral("DateTimeFormatString")));
    EXPECT_EQ(format, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

TEST_F(DateTimeVisualizer, AnImageWidgetGetsOneHiddenRedTextItem)
{
    // A frame alone creates nothing; the item exists only once an image widget has been added.
    sendFrame(5);
    EXPECT_EQ(station->getTimeText(), nullptr) << "no widget, no item";
    sendHeader("2017-03-01T08:00:00", 7);
    addImageWidget();
    const auto text = station->getTimeText();
    ASSERT_NE(text, nullptr);
    // The header is already there, but the item stays invisible until a frame brings a stamp to
    // add.
    EXPECT_FALSE(text->isVisible());
    EXPECT_EQ(text->getName(), QStringLiteral("VIS_DATETIME"));
    EXPECT_EQ(text->getAlignment(), int(Qt::AlignLeft));
    EXPECT_EQ(text->getPen().color(), QColor(Qt::red));
    EXPECT_EQ(text->getPen().widthF(), 1.0);
    EXPECT_EQ(text->getPen().capStyle(), Qt::SquareCap);
    EXPECT_EQ(text->getPen().joinStyle(), Qt::BevelJoin);
    EXPECT_EQ(text->getFont().family(), QStringLiteral("Times"));
    EXPECT_EQ(text->getFont().pointSize(), 12);

    // 1,500,000,000 ns are 1500 ms, so 08:00:00 becomes 08:00:01.500.
    sendFrame(1500000000);
    ASSERT_EQ(viscom->items().size(), 1);
    // The very same object, not a copy: this is why the station can change the text later without
    // sending anything more.
    EXPECT_EQ(viscom->items().first().value.data(), text.data());
    // The frame's stamp is 1500000000, so a 7 can only come from the header.
    EXPECT_EQ(viscom->stamps().first(), 7) << "the header group's stamp";
    EXPECT_EQ(shown(), QStringLiteral("2017-03-01 08:00:01.500"));
}

TEST_F(DateTimeVisualizer, ShowsTheStartTimePlusTheStampInItsFormat)
{
    struct Case
    {
        const char* name;
        const char* startTime; // nullptr: no entry
        qint64 stampNs;
        const char* format; // nullptr: the default
        const char* shown;
    };
    // Stamps count in whole milliseconds: 999,999 ns add nothing. 3,600,000,000,000 ns are one
    // hour, and 08:00 becomes 09:00. A start time that is absent or not ISO 8601 hides the item
    // rather than showing a wrong time.
    const Case cases[] = {
        {"a stamp of 1.5 s", "2017-03-01T08:00:00", 1500000000, nullptr, "2017-03-01 08:00:01.500"},
        {"less than a millisecond adds none", "2017-03-01T08:00:00", 999999, nullptr, "2017-03-01 08:00:00.000"},
        {"hours and minutes", "2017-03-01T08:00:00", 3600000000000, "hh:mm", "09:00"},
        {"no start time hides", nullptr, 1500000000, nullptr, "(hidden)"},
        {"not ISO 8601 hides", "1.3.2017 08:00", 1500000000, nullptr, "(hidden)"},
    };
    // Added once for all rows, so they share one item and each row starts from what the last one
    // left.
    addImageWidget();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shown first, so that hiding is seen.
        setFormat(QStringLiteral("yyyy"));
        // Brings the item back to a visible "2000", also after a row that hid it.
        sendHeader("2000-01-01T00:00:00");
        sendFrame(1);
        ASSERT_EQ(shown(), QStringLiteral("2000"));

        sendHeader(c.startTime);
        // The reset above has set "yyyy", so rows without a format of their own must write the
        // default again.
        setFormat(c.format ? QString::fromLatin1(c.format) : QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        sendFrame(c.stampNs);
        EXPECT_EQ(shown(), QString::fromLatin1(c.shown));
    }
    // Ten frames and as many headers have passed, yet the recorder holds one item.
    EXPECT_EQ(viscom->items().size(), 1) << "changes go through the item sent";
}

TEST_F(DateTimeVisualizer, ASecondImageWidgetReplacesTheItemShownFromTheNextFrame)
{
    addImageWidget();
    sendHeader("2017-03-01T08:00:00");
    sendFrame(0);
    // Holding this pointer keeps the first item alive, so the second cannot be given the same
    // address and the comparison below means something.
    const auto first = station->getTimeText();
    ASSERT_TRUE(first->isVisible());

    addImageWidget();
    const auto second = station->getTimeText();
    EXPECT_NE(second.data(), first.data());
    // The new item does not take over the old one's visible text; it waits for a frame.
    EXPECT_EQ(shown(), QStringLiteral("(hidden)"));
    // No header is sent again: the start time outlives the change of item, and 2,000,000 ns add 2
    // ms to it.
    sendFrame(2000000);
    EXPECT_EQ(shown(), QStringLiteral("2017-03-01 08:00:00.002"));
    // The order counts: the first item, then a Delete that names it, then the second item. Both go
    // by one name, so a Delete after the second could not say which is meant.
    ASSERT_EQ(viscom->items().size(), 3);
    EXPECT_EQ(viscom->items()[0].value.data(), first.data());
    EXPECT_EQ(viscom->items()[1].value->getKind(), cViscomSnapshot::Delete);
    EXPECT_EQ(viscom->items()[1].value->getName(), QStringLiteral("VIS_DATETIME"));
    EXPECT_EQ(viscom->items()[2].value.data(), second.data());
}

// A start time that cannot be read and one that is absent are both handled by hiding the text,
// without a line from the station's Info or Error tracer.
TEST_F(DateTimeVisualizer, WritesNoTraceLines)
{
    // Created before the first message, so lines from any step of the test would be caught.
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    addImageWidget();
    sendHeader("garbage");
    sendFrame(1);
    sendHeader(nullptr);
    sendFrame(2);
    EXPECT_TRUE(capture.textsOf(QStringLiteral("KVAR/DateTimeVisualizer/Info")).isEmpty());
    EXPECT_TRUE(capture.textsOf(QStringLiteral("KVAR/DateTimeVisualizer/Error")).isEmpty());
}

} // namespace
