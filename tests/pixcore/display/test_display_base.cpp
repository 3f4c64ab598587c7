// What every pixel type shares for its display: the grey display image and
// its reuse, the work image, the gamma table and its application, and the
// automatic range with quantiles, history and borders.
#include "displayTestSupport.h"

#include "pixcore/cImgTypeUInt8.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace disptest;

namespace {

// Reaches the protected helpers.
class Probe : public cImgTypeUInt8
{
public:
    // The probe is built directly and not through the factory, which takes the channel count as an
    // argument, so the constructor sets the count to one channel itself.
    Probe() { initNumChannels(*this, 1); }
    using cImgType::adjustRange;
    using cImgType::applyGamma;
    using cImgType::greyColorTable;
    using cImgType::makeDisplayImageHelper;
    using cImgType::makeDisplayImageHelperIPP;
    // The work image stays owned by the type. A later helper call with another size or pixel type
    // may replace it, so a pointer kept from here is only good for comparing addresses while the
    // image still fits.
    const cImg* scratch() const { return displayScratch.get(); }
    const std::vector<int>& values() const { return gammaValues; }
    // Both histories run from the oldest frame to the newest. The minima are stored as found, the
    // maxima with one added, so a frame [10, 110] leaves 10 here and 111 in the maxima.
    QList<int> minHistory() const { return autoRangeMinHistory; }
    QList<int> maxHistory() const { return autoRangeMaxHistory; }
};

TEST(DisplayHelper, MakesAGreyIndexedImageOfTheImageSize)
{
    Probe p;
    QImage image;
    p.makeDisplayImageHelper(cImg(cImgType::UInt8, 7, 3, 1), image);
    ASSERT_EQ(image.size(), QSize(7, 3));
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    ASSERT_EQ(image.colorCount(), 256);
    // Every entry must be opaque and grey at its own index, since the pixel bytes are used
    // directly as grey levels.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(image.color(i), qRgba(i, i, i, 255)) << i;
    // Equal addresses show that the table is one shared object handed out by reference and not
    // built anew for each call.
    EXPECT_EQ(&Probe::greyColorTable(), &Probe::greyColorTable());
}

TEST(DisplayHelper, KeepsOrReplacesTheGivenImage)
{
    // The flag kept tells whether the given image, recognised by its colour table, must survive
    // the helper call.
    struct Row { const char* name; QImage given; bool kept; };
    QImage fitting(7, 3, QImage::Format_Indexed8);
    // All 256 entries get the same non-grey colour as a marker. The helper's own table has (5, 5,
    // 5) at index 5, so one look at that entry shows which image came back.
    fitting.setColorTable(QVector<QRgb>(256, qRgb(1, 2, 3)));
    QImage noTable(7, 3, QImage::Format_Indexed8);
    QImage wrongSize(8, 3, QImage::Format_Indexed8);
    wrongSize.setColorTable(QVector<QRgb>(256, qRgb(1, 2, 3)));
    QImage wrongFormat(7, 3, QImage::Format_RGB888);
    const Row rows[] = {
        {"fitting image keeps its own table", fitting, true},
        {"empty colour table is replaced", noTable, false},
        {"other size is replaced", wrongSize, false},
        {"other format is replaced", wrongFormat, false},
        {"null image is replaced", QImage(), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Probe p;
        // QImage shares its data until it is written to, so this copy is cheap and a change made
        // by the helper does not reach the row's own image.
        QImage image = r.given;
        p.makeDisplayImageHelper(cImg(cImgType::UInt8, 7, 3, 1), image);
        EXPECT_EQ(image.size(), QSize(7, 3));
        EXPECT_EQ(image.format(), QImage::Format_Indexed8);
        EXPECT_EQ(image.color(5), r.kept ? qRgb(1, 2, 3) : qRgb(5, 5, 5));
    }
}

TEST(DisplayHelper, WorkImageFollowsTypeAndSize)
{
    Probe p;
    QImage image;
    // The source has three channels, yet the work image must have one: its size and pixel type
    // follow the source, its channel count does not.
    p.makeDisplayImageHelperIPP(cImg(cImgType::UInt8, 5, 4, 3), image);
    const cImg* first = p.scratch();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getImgType()->getTypeId(), cImgType::UInt8);
    EXPECT_EQ(first->getNumChannels(), 1u);
    EXPECT_EQ(first->getSize(), QSize(5, 4));
    // The channel count of the source drops from 3 to 1 while type and size stay, so the work
    // image still fits and must be the very same object.
    p.makeDisplayImageHelperIPP(cImg(cImgType::UInt8, 5, 4, 1), image);
    EXPECT_EQ(p.scratch(), first) << "a fitting work image is kept";
    // From here on only the properties are compared. A replaced image could be allocated at the
    // old address, so a pointer comparison would prove nothing.
    p.makeDisplayImageHelperIPP(cImg(cImgType::UInt8, 6, 4, 1), image);
    EXPECT_EQ(p.scratch()->getSize(), QSize(6, 4));
    p.makeDisplayImageHelperIPP(cImg(cImgType::UInt16, 6, 4, 1), image);
    EXPECT_EQ(p.scratch()->getImgType()->getTypeId(), cImgType::UInt16);
}

TEST(DisplayGamma, TableFollowsThePowerLaw)
{
    // The wanted values fit 256 * (level / 256)^(1 / gamma), cut to an integer. Gamma 2 at level
    // 64 gives 256 * 0.5 = 128, and gamma 0.5 at level 255 gives 256 * 0.9922 = 254.004, hence
    // 254.
    struct Row { const char* name; double gamma; int level, want; };
    const Row rows[] = {
        {"gamma 2 level 64", 2.0, 64, 128},
        {"gamma 2 level 255 (255.5 is above 255)", 2.0, 255, 255},
        {"gamma 2 level 0", 2.0, 0, 0},
        {"gamma 0.5 level 128", 0.5, 128, 64},
        {"gamma 0.5 level 255 truncates 254.004", 0.5, 255, 254},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Probe p;
        p.setGamma(r.gamma);
        QImage image(1, 1, QImage::Format_Indexed8);
        image.setColorTable(Probe::greyColorTable());
        image.setPixel(0, 0, uint(r.level));
        p.applyGamma(image);
        // The fatal check ends the test if the table is not filled, so the index by level below
        // stays in range.
        ASSERT_EQ(p.values().size(), 256u);
        EXPECT_EQ(p.values()[std::size_t(r.level)], r.want);
    }
}

TEST(DisplayGamma, MapsEveryByteOfEachFormat)
{
    // Gamma 2 maps 64 to 128; a level at or above the last one (255) stays.
    struct Row { const char* name; QImage::Format format; int bytes; };
    // The last column is the number of bytes per pixel, which sets how many bytes of each row are
    // compared.
    const Row rows[] = {
        {"indexed: the colour indices", QImage::Format_Indexed8, 1},
        {"RGB888: three channels", QImage::Format_RGB888, 3},
        {"ARGB32: four channels, alpha included", QImage::Format_ARGB32, 4},
        {"Grayscale8: one channel", QImage::Format_Grayscale8, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Probe p;
        p.setGamma(2.0);
        QImage image(3, 2, r.format);
        // An Indexed8 image starts with an empty colour table, so it gets the grey one. The other
        // formats carry their colour in the pixels.
        if (r.format == QImage::Format_Indexed8)
            image.setColorTable(Probe::greyColorTable());
        // The fill covers the whole scan line with its alignment bytes: three RGB888 pixels take 9
        // bytes, but the line has 12. The comparison below stops after the pixel bytes and demands
        // nothing of the rest.
        for (int y = 0; y < 2; ++y)
            std::memset(image.scanLine(y), 64, std::size_t(image.bytesPerLine()));
        p.applyGamma(image);
        for (int y = 0; y < 2; ++y)
            for (int i = 0; i < 3 * r.bytes; ++i)
                ASSERT_EQ(image.constScanLine(y)[i], 128) << "row " << y << " byte " << i;
    }
}

TEST(DisplayGamma, SkippedWithAutoRangeOrGammaOne)
{
    struct Row { const char* name; double gamma; bool autoRange; int want; };
    const Row rows[] = {
        {"gamma 1 changes nothing", 1.0, false, 64},
        {"auto range on: no gamma", 2.0, true, 64},
        {"gamma 2 applies", 2.0, false, 128},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(cImgType::UInt8);
        type->setGamma(r.gamma);
        if (r.autoRange)
            setParam(*type, QStringLiteral("AutoRange/Use"), true);
        // The auto range of [0, 64, 255] is [0, 255]: the identity.
        const QImage shown = type->makeDisplayImage(rowOf<unsigned char>(cImgType::UInt8, {0, 64, 255}));
        // Only the middle pixel can tell the cases apart, because 0 and 255 stay where they are
        // under gamma 2 as well.
        EXPECT_EQ(shown.pixelIndex(1, 0), r.want);
    }
}

TEST(DisplayGamma, RebuildsTheTableAfterAChange)
{
    Probe p;
    QImage image(1, 1, QImage::Format_Indexed8);
    image.setColorTable(Probe::greyColorTable());
    image.setPixel(0, 0, 64);
    p.setGamma(2.0);
    p.applyGamma(image);
    EXPECT_EQ(image.pixelIndex(0, 0), 128);
    // The second gamma must not meet the first one's table: gamma 2 would send 128 to 181 (256 *
    // sqrt(0.5)), while gamma 0.5 sends it to 64.
    p.setGamma(0.5);
    image.setPixel(0, 0, 128);
    p.applyGamma(image);
    EXPECT_EQ(image.pixelIndex(0, 0), 64);
}

// The automatic range of the base, through the UInt8, UInt16 and SInt16
// displays.
TEST(DisplayAutoRange, ConstantImageSignalsOnce)
{
    auto type = typeOf(cImgType::UInt8);
    useAutoRange(*type);
    QSignalSpy spy(type.get(), &cImgType::rangeChanged);
    cImg img(cImgType::UInt8, 4, 4, 1);
    type->fill(img, QVariant(7));
    type->makeDisplayImage(img);
    // With a quantile of 0 and a buffer of one frame the range is the plain minimum and maximum.
    // The one added to the maximum shows up only when a longer history is averaged.
    EXPECT_EQ(type->getRange(), cRange<double>(7, 7));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<cDblRange>(), cRange<double>(7, 7));
    type->makeDisplayImage(img);
    EXPECT_EQ(spy.count(), 1) << "an unchanged frame emits nothing";
}

TEST(DisplayAutoRange, OffLeavesEverythingAlone)
{
    auto type = typeOf(cImgType::UInt8);
    // The range is set before the spy exists, so a signal from this call cannot be counted as one
    // from the display.
    type->setRange(cRange<double>(3, 30));
    QSignalSpy spy(type.get(), &cImgType::rangeChanged);
    type->makeDisplayImage(rowOf<unsigned char>(cImgType::UInt8, {100, 200}));
    EXPECT_EQ(type->getRange(), cRange<double>(3, 30));
    EXPECT_EQ(spy.count(), 0);
}

// 0 .. 99, each 100 times.
template <typename T>
cImg hundredEach(cImgType::ImageTypes id, int offset)
{
    // The value depends on the column alone, so each of the 100 rows repeats the same 100 values.
    // The column is made an int first so that a negative offset adds as a signed number: column 0
    // with offset -50 gives -50.
    return imageFrom<T>(id, 100, 100, 1, [offset](unsigned x, unsigned, unsigned) { return T(int(x) + offset); });
}

TEST(DisplayAutoRange, QuantilesCutTheHistogram)
{
    // A quantile of 0.1 cuts 1000 of the 10000 pixels at each end, which is ten bins of 100. Bins
    // 0 to 9 go at the bottom, so the range starts at 10; bins 99 down to 90 go at the top, so it
    // ends at 90. From a quantile of 1 on, each scan runs to its far end, giving 254 below and 0
    // above.
    struct Row { const char* name; cImgType::ImageTypes id; int offset; double q; double lo, hi; };
    const Row rows[] = {
        {"UInt8 q 0.1", cImgType::UInt8, 0, 0.1, 10, 90},
        {"UInt8 q 0 keeps min and max", cImgType::UInt8, 0, 0.0, 0, 99},
        {"UInt16 q 0.1", cImgType::UInt16, 1000, 0.1, 1010, 1090},
        {"SInt16 q 0.1, bins offset by -32768", cImgType::SInt16, -50, 0.1, -40, 40},
        {"UInt8 q 1 stops at the last bin", cImgType::UInt8, 0, 1.0, 254, 0},
        {"UInt8 q 5 stops at the last bin", cImgType::UInt8, 0, 5.0, 254, 0},
        {"UInt8 q huge stays inside", cImgType::UInt8, 0, 1e300, 254, 0},
        {"UInt8 q infinite stays inside", cImgType::UInt8, 0, std::numeric_limits<double>::infinity(), 254, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(r.id);
        useAutoRange(*type, r.q);
        // The element type must agree with the type id, because the rows are filled through a
        // pointer to that element type.
        cImg img = r.id == cImgType::UInt8    ? hundredEach<unsigned char>(r.id, r.offset)
                   : r.id == cImgType::UInt16 ? hundredEach<unsigned short>(r.id, r.offset)
                                              : hundredEach<short>(r.id, r.offset);
        type->makeDisplayImage(img);
        EXPECT_EQ(type->getRange(), cRange<double>(r.lo, r.hi));
    }
}

TEST(DisplayAutoRange, HistoryAveragesTheLastFrames)
{
    // Frames [0, 100], [10, 110], [20, 120], [30, 130] with BufferSize 3:
    // minima 10, 20, 30 and maxima plus one 111, 121, 131 remain.
    auto type = std::make_unique<Probe>();
    useAutoRange(*type, 0.0, 3);
    for (int start = 0; start <= 30; start += 10)
        type->makeDisplayImage(rowOf<unsigned char>(cImgType::UInt8, {uchar(start), uchar(start + 100)}));
    // The limits are the means of the kept frames: (10 + 20 + 30) / 3 = 20 and (111 + 121 + 131) /
    // 3 = 121. The first frame has dropped out.
    EXPECT_EQ(type->getRange(), cRange<double>(20, 121));
    EXPECT_EQ(type->minHistory(), (QList<int>{10, 20, 30}));
    EXPECT_EQ(type->maxHistory(), (QList<int>{111, 121, 131}));
}

TEST(DisplayAutoRange, BordersSelectTheRegion)
{
    // Borders count pixels inwards from each edge. The inner block keeps columns 2 to 5 and rows 3
    // to 8, hence 32 to 85. Left -5 with right 5 leaves columns -5 to 4, of which 0 to 4 exist, so
    // the maximum is 94.
    struct Row { const char* name; int left, top, right, bottom; double lo, hi; };
    // Pixel (x, y) holds 10 * y + x on a 10 x 10 image.
    const Row rows[] = {
        {"no borders: whole image", 0, 0, 0, 0, 0, 99},
        {"inner block", 2, 3, 4, 1, 32, 85},
        {"borders beyond the image keep the whole image", 20, 20, 20, 20, 0, 99},
        {"huge borders do not overflow", std::numeric_limits<int>::max(), 0, std::numeric_limits<int>::max(), 0, 0, 99},
        {"negative left border is clipped to the image", -5, 0, 5, 0, 0, 94},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(cImgType::UInt8);
        useAutoRange(*type);
        setParam(*type, QStringLiteral("AutoRange/BorderLeft"), r.left);
        setParam(*type, QStringLiteral("AutoRange/BorderTop"), r.top);
        setParam(*type, QStringLiteral("AutoRange/BorderRight"), r.right);
        setParam(*type, QStringLiteral("AutoRange/BorderBottom"), r.bottom);
        const cImg img = imageFrom<unsigned char>(cImgType::UInt8, 10, 10, 1,
                                                  [](unsigned x, unsigned y, unsigned) { return uchar(10 * y + x); });
        type->makeDisplayImage(img);
        EXPECT_EQ(type->getRange(), cRange<double>(r.lo, r.hi));
    }
}

TEST(DisplayAutoRange, BordersOutsideTheImageGiveTheFunctorsError)
{
    // Left 50 and right -60 make a region of width 20 starting beyond the
    // image: the view is empty and the functor refuses it.
    auto type = typeOf(cImgType::UInt8);
    useAutoRange(*type);
    setParam(*type, QStringLiteral("AutoRange/BorderLeft"), 50);
    setParam(*type, QStringLiteral("AutoRange/BorderRight"), -60);
    // All pixels hold 3, so no frame could produce this range. Finding it again after the
    // exception shows that the error comes before the range is written.
    type->setRange(cRange<double>(1, 2));
    cImg img(cImgType::UInt8, 10, 10, 1);
    type->fill(img, QVariant(3));
    EXPECT_THROW(type->makeDisplayImage(img), std::runtime_error);
    EXPECT_EQ(type->getRange(), cRange<double>(1, 2));
}

TEST(DisplayAutoRange, TypesTheFunctorRefusesThrowItsMessage)
{
    auto type = typeOf(cImgType::SInt8);
    useAutoRange(*type);
    cImg img(cImgType::SInt8, 2, 2, 1);
    // The exception is caught by hand because its text is compared as well as its type.
    try {
        type->makeDisplayImage(img);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The whole text is compared, with the type name and the channel count in it, so rewording
        // the message means changing this line too.
        EXPECT_STREQ(e.what(), "cMinMaxFunctor::operator (): Unsupported image format (SInt8) or channel count (1).");
    }
}

TEST(DisplayAutoRange, MultiChannelImagesUseChannelZero)
{
    auto type = typeOf(cImgType::UInt16, 2);
    useAutoRange(*type);
    // The channels are kept far apart. If channel 1 took part, the upper limit would be 5002 and
    // not 102.
    const cImg img = imageFrom<unsigned short>(cImgType::UInt16, 3, 1, 2, [](unsigned x, unsigned, unsigned c) {
        return (unsigned short)(c == 0 ? 100 + x : 5000 + x);
    });
    type->makeDisplayImage(img);
    EXPECT_EQ(type->getRange(), cRange<double>(100, 102));
}

} // namespace

namespace {

TEST(DisplayAutoRange, HistoryStopsAtTheDeclaredMaximum)
{
    // A buffer size from a file far beyond its maximum 20 keeps 20 frames.
    auto type = std::make_unique<Probe>();
    useAutoRange(*type, 0.0, 1000000);
    // Forty frames are twice what the history keeps, so the frames starting at 0 to 19 must have
    // been pushed out and the oldest minimum left is 20.
    for (int start = 0; start < 40; ++start)
        type->makeDisplayImage(rowOf<unsigned char>(cImgType::UInt8, {uchar(start), uchar(start + 100)}));
    EXPECT_EQ(type->minHistory().size(), 20);
    EXPECT_EQ(type->maxHistory().size(), 20);
    EXPECT_EQ(type->minHistory().first(), 20);
    // Means of 20 .. 39 and 121 .. 140.
    EXPECT_EQ(type->getRange(), cRange<double>(29.5, 130.5));
}

} // namespace
