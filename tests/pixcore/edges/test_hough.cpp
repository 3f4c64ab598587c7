// Hough lines: the standard functor's segments, capacity, region switch and
// refusals; the probabilistic functor's segments; both stations' ports,
// parameters and lists on "lines".
#include "pixcore/cHoughLinesFunctor.h"
#include "pixcore/cHoughLinesPFunctor.h"

#include "stations/edges/cHoughLinesPStation.h"
#include "stations/edges/cHoughLinesStation.h"

#include "edgeImages.h"

#include "basecore/c2DLine.h"
#include "flowcore/cOPortBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace edgetest;
using namespace filtertest;
using namespace pixtest;

namespace {

// Looks for lines in images made of bright rows, where the position of each line is known. The
// standard functor returns long segments through the line it found and throws when the lines
// outnumber its capacity, while the probabilistic one returns the pieces it followed and cuts the
// list to the capacity. The station test registers a recorder for line lists first, since the
// fixture only registers one for images.
typedef QVector<c2DLine<float>> Lines;

cImg row50() { return makeImage(cImgType::UInt8, 200, 100, [](int, int y, int) { return y == 50 ? 255 : 0; }); }

// Rows at y = 10, 30, ..., 90 of a 120 x 100 image.
cImg manyRows() { return makeImage(cImgType::UInt8, 120, 100, [](int, int y, int) { return y % 20 == 10 ? 255 : 0; }); }

TEST(HoughLinesFunctor, AnEdgeRowBecomesASegmentAcrossTheImage)
{
    cipp::cHoughLinesFunctor hough;
    const Lines lines = hough(row50());
    ASSERT_EQ(lines.size(), 1);
    // The segment runs 200 pixels both ways from (0, 50), so it starts left of the image. The
    // tolerance allows for rounding in the angle's sine and cosine.
    EXPECT_NEAR(lines[0].getStartX(), -200.0f, 1e-3);
    EXPECT_NEAR(lines[0].getStartY(), 50.0f, 1e-3);
    EXPECT_NEAR(lines[0].getEndX(), 200.0f, 1e-3);
    EXPECT_NEAR(lines[0].getEndY(), 50.0f, 1e-3);
    // An image without edge pixels gives an empty list and no exception.
    EXPECT_TRUE(hough(flat(cImgType::UInt8, 30, 20, 0)).isEmpty());
}

TEST(HoughLinesFunctor, TheCapacityIsTruncatedAndMoreLinesThanItThrow)
{
    cipp::cHoughLinesFunctor hough;
    // A bright row is 120 pixels wide and so gathers 120 votes, enough for this threshold.
    hough.threshold = 100;
    EXPECT_EQ(hough(manyRows()).size(), 5);
    // A capacity of 5.9 holds the five rows exactly; 2.9 is too small, and the call throws instead
    // of returning part of the list.
    hough.maxLineCount = 5.9;
    EXPECT_EQ(hough(manyRows()).size(), 5);
    hough.maxLineCount = 2.9;
    EXPECT_EQ(messageOf([&] { hough(manyRows()); }),
              "cipp::cHoughLinesFunctor::operator (): ippStsDstSizeLessExpected: destination holds fewer entries than were found");
    struct Row
    {
        const char* name;
        double count;
    };
    // The count 3e8 would fit an int by itself, but even at 8 bytes an entry it needs 2.4e9 bytes,
    // more than the int maximum of 2147483647.
    const Row refused[] = {{"zero", 0.0}, {"negative", -4.0}, {"NaN", std::nan("")}, {"huge", 1e12}, {"past the int bytes", 3e8}};
    for (const Row& row : refused) {
        SCOPED_TRACE(row.name);
        hough.maxLineCount = row.count;
        EXPECT_EQ(messageOf([&] { hough(manyRows()); }), "cipp::cHoughLinesFunctor::operator (): ippStsSizeErr: Incorrect size or length argument");
    }
}

TEST(HoughLinesFunctor, AnyRegionBoundSwitchesToTheRegionForm)
{
    cipp::cHoughLinesFunctor hough;
    hough.threshold = 100;
    // Upper theta alone: the lower bound stays (0, 0), so no distance fits.
    hough.upperTheta = 3.0f;
    EXPECT_TRUE(hough(manyRows()).isEmpty());
    // Rows at 10 and 30 lie below the bound and those at 50, 70 and 90 above it, so two lines
    // remain. Their angle, about 1.571, is within the upper theta of 3.
    hough.upperRho = 45.0f;
    const Lines lines = hough(manyRows());
    ASSERT_EQ(lines.size(), 2);
    // For a horizontal line the distance from the origin equals its y, so the start point shows
    // whether the bound was kept.
    for (const c2DLine<float>& line : lines)
        EXPECT_LT(line.getStartY(), 45.0f);
    EXPECT_EQ(messageOf([&] { cipp::cHoughLinesFunctor()(cImg(cImgType::RGB24, 4, 4, 3)); }),
              "cipp::cHoughLinesFunctor::operator (): Unsupported image format (RGB24) or channel count (3).");
    EXPECT_EQ(messageOf([&] { cipp::cHoughLinesFunctor()(cImg()); }), "cipp::cHoughLinesFunctor::operator (): Invalid image.");
}

TEST(HoughLinesPFunctor, FindsTheSegmentTheSameWayEveryTimeAndKeepsWhatFits)
{
    const cImg segment = makeImage(cImgType::UInt8, 120, 60, [](int x, int y, int) { return y == 20 && x >= 10 && x <= 90 ? 255 : 0; });
    cipp::cHoughLinesPFunctor hough;
    hough.threshold = 10;
    hough.lineGap = 5;
    const Lines lines = hough(segment);
    ASSERT_EQ(lines.size(), 1);
    // Either end may come first, so the ends are sorted before comparing with the segment's 10 and
    // 90.
    EXPECT_EQ(std::min(lines[0].getStartX(), lines[0].getEndX()), 10.0f);
    EXPECT_EQ(std::max(lines[0].getStartX(), lines[0].getEndX()), 90.0f);
    EXPECT_EQ(lines[0].getStartY(), 20.0f);

    cipp::cHoughLinesPFunctor many;
    const Lines first = many(manyRows());
    // One row may come back as several pieces, so five is only the lower limit.
    EXPECT_GE(first.size(), 5);
    // The probabilistic method visits pixels in random order, so equal lists mean that the order
    // repeats from call to call.
    EXPECT_EQ(many(manyRows()), first);
    many.maxLineCount = 2;
    // A small capacity keeps the first two lines in the same order, and does not throw as the
    // standard functor does.
    EXPECT_EQ(many(manyRows()), first.mid(0, 2));
    many.maxLineCount = 0;
    EXPECT_EQ(messageOf([&] { many(manyRows()); }), "cipp::cHoughLinesPFunctor::operator (): ippStsSizeErr: Incorrect size or length argument");
    // This is 2147483648, one more than an int can hold, though the unsigned setting accepts it.
    many.maxLineCount = 0x80000000u;
    EXPECT_EQ(messageOf([&] { many(manyRows()); }), "cipp::cHoughLinesPFunctor::operator (): ippStsSizeErr: Incorrect size or length argument");
}

class HoughStations : public StationFixture
{
};

TEST_F(HoughStations, TakeAnyImageAndSendTheListEvenWhenEmpty)
{
    registerOnce<Recorder<Lines>>("pixtest/linesRecorder");
    struct Row
    {
        const char* path;
        QStringList keys;
    };
    const Row rows[] = {{"ipp/image/computerVision/houghLine", {"threadGroup", "rho", "theta", "threshold", "maxLineCount", "lower", "upper"}},
                        {"ipp/image/computerVision/houghLineP", {"threadGroup", "rho", "theta", "threshold", "maxLineCount", "lineLength", "lineGap"}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // A world per row keeps these stations apart from the one that the fixture joins and runs
        // below.
        StationWorld own;
        cStation* station = own.add(row.path, "h");
        ASSERT_NE(station, nullptr);
        EXPECT_EQ(station->getParams().getKeys(), row.keys);
        auto* in = dynamic_cast<cIPort<cImg>*>(station->getInport(QStringLiteral("img")));
        ASSERT_NE(in, nullptr);
        // An empty list means that the port does not restrict the type, so unsuitable images get
        // as far as the functor.
        EXPECT_TRUE(in->getSupportedTypes().isEmpty());
        cOPortBase* out = station->getOutport(QStringLiteral("lines"));
        ASSERT_NE(dynamic_cast<cOPort<Lines>*>(out), nullptr);
        EXPECT_EQ(out->getMaxBufferCount(), 50000);
    }
    cStation* standard = add("ipp/image/computerVision/houghLine");
    ASSERT_NE(dynamic_cast<cipp::cHoughLinesStation*>(standard), nullptr);
    // The starting values differ from the expected ones, so a read that leaves its variable alone
    // would fail.
    double theta = 0, maxLines = 0;
    float upperTheta = 1;
    int threshold = 0;
    ASSERT_TRUE(standard->getParams().getValue(theta, QStringLiteral("theta")));
    ASSERT_TRUE(standard->getParams().getValue(threshold, QStringLiteral("threshold")));
    ASSERT_TRUE(standard->getParams().getValue(maxLines, QStringLiteral("maxLineCount")));
    // The bounds are groups of values, reached with a path through the "upper" key.
    ASSERT_TRUE(standard->getParams().getValue(upperTheta, QStringLiteral("upper/theta")));
    EXPECT_EQ(theta, 0.017453292519943295);
    EXPECT_EQ(threshold, 100);
    EXPECT_EQ(maxLines, 1000.0);
    EXPECT_EQ(upperTheta, 0.0f);

    Recorder<Lines>* out = record<Lines>("lines", "pixtest/linesRecorder");
    // The blank image goes first: its empty list must still arrive, or the second item would take
    // its place.
    feeder->send(feeder->o1, flat(cImgType::UInt8, 20, 10, 0), 1);
    feeder->send(feeder->o1, row50(), 2);
    world.run();
    ASSERT_EQ(out->items().size(), 2);
    EXPECT_TRUE(out->items()[0].value.isEmpty());
    EXPECT_EQ(out->items()[1].value.size(), 1);
    EXPECT_EQ(out->items()[1].stamp, 2);
    feeder->send(feeder->o1, cImg(cImgType::RGB24, 4, 4, 3), 3);
    world.run();
    // The colour image passes the port but is refused by the functor, so an error is logged and no
    // third list is sent.
    EXPECT_EQ(out->items().size(), 2);
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("Unsupported image format (RGB24)")));
}

} // namespace
