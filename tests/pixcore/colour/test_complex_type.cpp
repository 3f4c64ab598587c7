// The complex pixel type: data model, text, fill, conversion and the five
// displays, odd sizes included.
#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgTypeComplex.h"

#include "basecore/cComplex.h"
#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cValueMetaTypes.h"

#include "../pixTestSupport.h"

#include <QColor>
#include <QFont>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <QImage>
#include <QSize>

namespace {

// Fills the image row by row, asking f for the value at (x, y). The tests pass short formulas, so
// each expected display byte can be worked out from the coordinates.
cImg complexImage(unsigned int w, unsigned int h, const std::function<cComplex<float>(unsigned, unsigned)>& f)
{
    cImg img(cImgType::Complex, w, h, 1);
    for (unsigned int y = 0; y < h; ++y) {
        cComplex<float>* row = img.getLine<cComplex<float>>(y);
        for (unsigned int x = 0; x < w; ++x)
            row[x] = f(x, y);
    }
    return img;
}

// Casts away const so that a test can change the type object the image itself holds. Parameters
// and style set through this reference stay in force for later drawings of the same image.
cImgType& typeOf(cImg& img) { return *const_cast<cImgType*>(img.getImgType()); }

// Sends a map with just one key, and parameters not named in it keep their values. T is deduced
// from the argument, so a double parameter needs a literal such as 2.0; a plain 2 would build a
// cDataValObj<int>.
template <typename T>
void setParam(cImg& img, const char* key, const T& v)
{
    cMapObj p;
    p.setSubObject(new cDataValObj<T>(v, 0), QString::fromLatin1(key), true);
    typeOf(img).setParams(p);
}

QImage show(cImg& img, const char* style)
{
    // The style must be set before drawing, because makeDisplayImage receives only the image and
    // takes the style from the type. The style stays selected after the call.
    typeOf(img).setStyle(QString::fromLatin1(style));
    return typeOf(img).makeDisplayImage(img);
}

TEST(ComplexType, NewTypeHasItsStylesParametersAndEmptyRange)
{
    std::unique_ptr<cImgType> t(cImageTypeFactory::create(cImgType::Complex, 5));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getName(), QStringLiteral("Complex"));
    EXPECT_EQ(t->getNumChannels(), 2u);
    EXPECT_EQ(t->getStyleList(), QStringList({"Default", "Imaginary", "Real", "Magnitude", "Phase"}));
    EXPECT_EQ(t->getStyle(), QStringLiteral("Default"));
    // A pixel is two 4-byte floats, real then imaginary, which makes 8 bytes for the pixel and 4
    // for one channel.
    EXPECT_EQ(t->getPixelSize(), 8u);
    EXPECT_EQ(t->getChannelPixelSize(), 4u);
    EXPECT_EQ(t->getRange(), cRange<double>(0, 0));
    const cMapObj p = t->getParams();
    for (const QString& key : p.getKeys())
        EXPECT_FALSE(key.startsWith(QStringLiteral("AutoRange"))) << key.toStdString();
    // The variables start at values other than the expected defaults, so a getValue that reports
    // success without writing its result would still fail the checks below.
    bool useLog = false, moveCenter = false;
    double factor = 0;
    EXPECT_TRUE(p.getValue(useLog, QStringLiteral("useLog")));
    EXPECT_TRUE(p.getValue(factor, QStringLiteral("factor")));
    EXPECT_TRUE(p.getValue(moveCenter, QStringLiteral("moveCenter")));
    EXPECT_TRUE(useLog);
    EXPECT_EQ(factor, 1.0);
    EXPECT_TRUE(moveCenter);

    // A Range parameter is accepted without effect: the range stays (0, 0), since the grey
    // displays take their limits from the pixel values instead.
    cMapObj range;
    range.setSubObject(new cDataValObj<cRange<double>>(cRange<double>(1, 2), 0), QStringLiteral("Range"), true);
    t->setParams(range);
    EXPECT_EQ(t->getRange(), cRange<double>(0, 0));
}

TEST(ComplexType, TextSizeAndFill)
{
    std::unique_ptr<cImgType> t(cImageTypeFactory::create(cImgType::Complex, 2));
    // getPixelText reads raw pixel bytes, so two adjacent floats stand in for a complex pixel. The
    // flag that selects hexadecimal for the integer gradients changes nothing here: three decimals
    // are printed either way.
    const float z[2] = {1.5f, -2.0f};
    EXPECT_EQ(t->getPixelText(reinterpret_cast<const uchar*>(z), false), QStringLiteral("Re:1.500 Im:-2.000"));
    EXPECT_EQ(t->getPixelText(reinterpret_cast<const uchar*>(z), true), QStringLiteral("Re:1.500 Im:-2.000"));
    const QSize size = t->getPixelTextSize(QFont(QStringLiteral("Sans"), 10), false);
    EXPECT_GT(size.width(), 0);
    // Font metrics differ between systems, so only a multiple of three is demanded rather than a
    // fixed height.
    EXPECT_EQ(size.height() % 3, 0);

    cImg img = complexImage(3, 2, [](unsigned, unsigned) { return cComplex<float>(0, 0); });
    // The checks read (2, 1), the last column of the last row, to show that the fill reaches the
    // end of the image.
    typeOf(img).fill(img, QVariant::fromValue(cComplex<float>(2.5f, -1.0f)));
    EXPECT_EQ(img.getConstPixel<cComplex<float>>(2, 1)->getReal(), 2.5f);
    EXPECT_EQ(img.getConstPixel<cComplex<float>>(2, 1)->getImaginary(), -1.0f);
    // A variant that holds no complex value must leave the pixels alone, so the 2.5 from the fill
    // before is still there.
    typeOf(img).fill(img, QVariant(QStringLiteral("nothing complex")));
    EXPECT_EQ(img.getConstPixel<cComplex<float>>(0, 0)->getReal(), 2.5f);
    // Only a complex image is filled.
    cImg grey(cImgType::Float32, 2, 1, 1);
    grey.getLine<float>(0)[0] = grey.getLine<float>(0)[1] = 0.0f;
    typeOf(img).fill(grey, QVariant::fromValue(cComplex<float>(2.5f, -1.0f)));
    // One complex pixel covers two floats. A fill that ignored the image's type would have put the
    // imaginary part, -1, into this second float.
    EXPECT_EQ(grey.getConstLine<float>(0)[1], 0.0f);
}

TEST(ComplexType, ConvertsOnlyToComplex)
{
    // Each pixel stores its own coordinates, so a copy that mixed up x and y would show: (1, 0)
    // must give real part 1, not 0.
    cImg img = complexImage(2, 2, [](unsigned x, unsigned y) { return cComplex<float>(float(x), float(y)); });
    cImg dst;
    {
        TraceLines trace;
        EXPECT_FALSE(img.convertTo(cImgType::Float32, dst));
    }
    ASSERT_TRUE(img.convertTo(cImgType::Complex, dst));
    EXPECT_EQ(dst.getConstPixel<cComplex<float>>(1, 1)->getImaginary(), 1.0f);
    EXPECT_EQ(dst.getConstPixel<cComplex<float>>(1, 0)->getReal(), 1.0f);
}

TEST(ComplexType, GreyDisplaysNormaliseTheirPart)
{
    // A constant real part: no span, every byte 0.
    cImg flat = complexImage(4, 3, [](unsigned, unsigned) { return cComplex<float>(3.0f, 1.0f); });
    // The logarithm is on by default, so the constant is ln 3 at each pixel. Minimum and maximum
    // are equal, and the scaling must not divide by that zero span.
    const QImage real = show(flat, "Real");
    ASSERT_EQ(real.format(), QImage::Format_Indexed8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(real.pixelIndex(x, y), 0);

    // Moduli 1 and 100 with the logarithm: 0 and 255, placed without a swap.
    cImg mod = complexImage(2, 1, [](unsigned x, unsigned) { return x ? cComplex<float>(0, 100) : cComplex<float>(1, 0); });
    // With a width of 2 the swap would exchange the two pixels and reverse the expected bytes. The
    // logarithms are ln 1 = 0 and ln 100 = 4.6, the two ends of the scale.
    setParam(mod, "moveCenter", false);
    const QImage m = show(mod, "Magnitude");
    EXPECT_EQ(m.pixelIndex(0, 0), 0);
    EXPECT_EQ(m.pixelIndex(1, 0), 255);
    EXPECT_EQ(m.colorTable().value(200), qRgb(200, 200, 200));

    // The imaginary parts, linear: -1, 0, 1 give 0, 128 (127.5 halves up), 255.
    cImg im = complexImage(3, 1, [](unsigned x, unsigned) { return cComplex<float>(5, float(x) - 1.0f); });
    // The logarithm has to be off because the parts include -1 and 0. moveCenter is still on, yet
    // the bytes are expected in source order: the Imaginary view is not shifted, and neither is
    // Real in the next test.
    setParam(im, "useLog", false);
    const QImage i = show(im, "Imaginary");
    EXPECT_EQ(i.pixelIndex(0, 0), 0);
    EXPECT_EQ(i.pixelIndex(1, 0), 128);
    EXPECT_EQ(i.pixelIndex(2, 0), 255);
}

TEST(ComplexType, LogarithmWarningsDoNotThrow)
{
    // A real spectrum's zeros: the logarithm warns, the views still draw.
    cImg img = complexImage(4, 2, [](unsigned x, unsigned) { return cComplex<float>(float(x), 0.0f); });
    // Guards the premise of the test: if the logarithm were off by default, the zeros below would
    // never reach it.
    ASSERT_TRUE(static_cast<const cImgTypeComplex*>(img.getImgType())->getUseLog());
    QImage im;
    EXPECT_NO_THROW(im = show(img, "Imaginary"));
    EXPECT_FALSE(im.isNull());
    // Each imaginary part is 0 and its logarithm -inf, so there is no finite value to scale by,
    // and the whole row falls back to 0.
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(im.pixelIndex(x, 0), 0);
    QImage re;
    EXPECT_NO_THROW(re = show(img, "Real"));
    // ln 0 = -inf shows as 0; ln 1 = 0, ln 2, ln 3 span the rest.
    EXPECT_EQ(re.pixelIndex(0, 0), 0);
    // ln 1 = 0 is the smallest finite logarithm and takes byte 0 as the lower end of the scale.
    // The -inf beside it must not stretch the range.
    EXPECT_EQ(re.pixelIndex(1, 0), 0);
    EXPECT_EQ(re.pixelIndex(3, 0), 255);
}

TEST(ComplexType, PhaseTakesNoLogarithm)
{
    // Angles -pi/2, 0, pi/2 with useLog on: linear 0, 128, 255 on the phase table.
    cImg img = complexImage(3, 1, [](unsigned x, unsigned) {
        return x == 0 ? cComplex<float>(0, -1) : x == 1 ? cComplex<float>(1, 0) : cComplex<float>(0, 1);
    });
    setParam(img, "moveCenter", false);
    const QImage p = show(img, "Phase");
    EXPECT_EQ(p.pixelIndex(0, 0), 0);
    // The angle 0 lies halfway along the span from -pi/2 to pi/2, so 0.5 * 255 = 127.5 rounds up
    // to 128. A logarithm would have turned it into -inf and byte 0.
    EXPECT_EQ(p.pixelIndex(1, 0), 128);
    EXPECT_EQ(p.pixelIndex(2, 0), 255);
    EXPECT_EQ(p.color(0), qRgb(0, 0, 255));
    EXPECT_EQ(p.color(127), qRgb(254, 254, 1));
    EXPECT_EQ(p.color(255), qRgb(128, 1, 0));
}

TEST(ComplexType, SwapMovesTheZeroFrequencyToTheCentre)
{
    struct Row { const char* name; unsigned int w, h; };
    // The sizes cover even and odd edges, a mix of both, and edges of length 1, where the shift 1
    // / 2 is 0 and that axis stays in place.
    const Row rows[] = {{"4 x 4", 4, 4}, {"5 x 3", 5, 3}, {"4 x 3", 4, 3}, {"1 x 1", 1, 1}, {"3 x 1", 3, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A distinct modulus per pixel, the largest at (0, 0).
        cImg img = complexImage(r.w, r.h, [&](unsigned x, unsigned y) {
            return cComplex<float>(x == 0 && y == 0 ? 1000.0f : float(1 + x + y * r.w), 0.0f);
        });
        setParam(img, "useLog", false);
        for (const char* style : {"Magnitude", "Phase"}) {
            SCOPED_TRACE(style);
            // Set explicitly on each pass, because the previous style leaves moveCenter switched
            // on in the same type object.
            setParam(img, "moveCenter", false);
            const QImage plain = show(img, style);
            setParam(img, "moveCenter", true);
            // The shift is w / 2 rounded down, with wrap-around. For width 5 it is 2, so source
            // columns 0 to 4 land on 2, 3, 4, 0, 1; exchanging two halves of 2 columns would leave
            // one column out.
            const QImage swapped = show(img, style);
            // Every display pixel is the shifted source pixel: none is left unwritten.
            for (unsigned int y = 0; y < r.h; ++y)
                for (unsigned int x = 0; x < r.w; ++x)
                    ASSERT_EQ(swapped.pixelIndex(int((x + r.w / 2) % r.w), int((y + r.h / 2) % r.h)),
                              plain.pixelIndex(int(x), int(y)))
                        << x << "," << y;
        }
        // The colour display is placed the same way.
        setParam(img, "moveCenter", false);
        // Default yields 32-bit colours rather than table indexes, so whole pixel values are
        // compared here.
        const QImage plainColour = show(img, "Default");
        setParam(img, "moveCenter", true);
        const QImage swappedColour = show(img, "Default");
        for (unsigned int y = 0; y < r.h; ++y)
            for (unsigned int x = 0; x < r.w; ++x)
                ASSERT_EQ(swappedColour.pixel(int((x + r.w / 2) % r.w), int((y + r.h / 2) % r.h)),
                          plainColour.pixel(int(x), int(y)))
                    << x << "," << y;
        // moveCenter is still on from the colour drawing, so the peak of 1000 at (0, 0) moves to
        // (w / 2, h / 2), for example (2, 1) in the 5 x 3 image.
        const QImage m = show(img, "Magnitude");
        // A single pixel is minimum and maximum at once. Its zero span displays as 0, so the 255
        // is expected only for larger images.
        if (r.w * r.h > 1) {
            EXPECT_EQ(m.pixelIndex(int(r.w / 2), int(r.h / 2)), 255);
        }
    }
}

TEST(ComplexType, ColourDisplayShowsPhaseAsHue)
{
    // Left half (1, 0) and (0, 1): the largest left-half modulus is 1.
    cImg img = complexImage(4, 1, [](unsigned x, unsigned) {
        const cComplex<float> z[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        return z[x];
    });
    setParam(img, "useLog", false);
    setParam(img, "moveCenter", false);
    const QImage shown = show(img, "Default");
    ASSERT_EQ(shown.format(), QImage::Format_ARGB32);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
    // The angles of the four values are 0, 90, 180 and -90 degrees; the last appears as hue 270.
    const int hues[4] = {0, 90, 180, 270};
    for (int x = 0; x < 4; ++x) {
        const QColor c(shown.pixel(x, 0));
        // The hue read back from 8-bit RGB may lie one degree off.
        EXPECT_NEAR(c.hsvHue(), hues[x], 1) << x;
        EXPECT_EQ(c.value(), 255) << x;
    }
    // The factor enters only the largest length: 2 halves every brightness.
    setParam(img, "factor", 2.0);
    // Length 1 against a largest length of 1 * 2 gives 255 / 2 = 127.5, which comes out as 127.
    // The grey views would round the same half up to 128.
    EXPECT_EQ(QColor(show(img, "Default").pixel(0, 0)).value(), 127);
    // The swap places (0, 0) at (2, 0).
    setParam(img, "factor", 1.0);
    setParam(img, "moveCenter", true);
    EXPECT_EQ(show(img, "Default").pixel(2, 0), qRgb(255, 0, 0));
}

TEST(ComplexType, AllZeroColourDisplayIsOpaqueBlack)
{
    for (bool useLog : {false, true}) {
        SCOPED_TRACE(useLog ? "log" : "linear");
        // The swap is on by default and the size is odd, so checking all 15 pixels also catches a
        // display pixel that the shift failed to write. Neither a division by the largest length 0
        // nor ln 0 may show in the result.
        cImg img = complexImage(5, 3, [](unsigned, unsigned) { return cComplex<float>(0, 0); });
        setParam(img, "useLog", useLog);
        const QImage shown = show(img, "Default");
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(shown.pixel(x, y), 0xFF000000u);
    }
}

TEST(ComplexType, NonFiniteValuesShowAsZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    cImg img = complexImage(4, 1, [&](unsigned x, unsigned) {
        const cComplex<float> z[4] = {{inf, nan}, {1, 1}, {nan, 1}, {3, 3}};
        return z[x];
    });
    setParam(img, "useLog", false);
    setParam(img, "moveCenter", false);
    const QImage m = show(img, "Magnitude");
    EXPECT_EQ(m.pixelIndex(0, 0), 0);
    // The modulus of (1, 1) is 1.41, the smallest finite one, so it takes byte 0. If the
    // non-finite pixels entered the range as 0, it would be a third of 4.24 and show as 85.
    EXPECT_EQ(m.pixelIndex(1, 0), 0);
    EXPECT_EQ(m.pixelIndex(2, 0), 0);
    EXPECT_EQ(m.pixelIndex(3, 0), 255);
    const QImage re = show(img, "Real");
    EXPECT_EQ(re.pixelIndex(0, 0), 0); // +inf counts as 0
    EXPECT_EQ(re.pixelIndex(3, 0), 255);
}

} // namespace
