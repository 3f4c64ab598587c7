// Gradient16 and Gradient32: data model, texts, fill, conversion and the
// five displays.
#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgTypeGradI16.h"
#include "pixcore/cImgTypeGradI32.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"

#include "../pixTestSupport.h"

#include <QColor>
#include <QFont>

#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <QImage>
#include <QSize>

namespace {

// Builds a one-row image whose components lie interleaved: element 2 * i is dx of pixel i and 2 *
// i + 1 its dy. C must match id, short for Gradient16 and int for Gradient32; int written into
// 4-byte pixels would run past the row.
template <typename C>
cImg pairs(cImgType::ImageTypes id, const std::vector<std::pair<C, C>>& values)
{
    cImg img(id, unsigned(values.size()), 1, 1);
    C* row = img.getLine<C>(0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        row[2 * i] = values[i].first;
        row[2 * i + 1] = values[i].second;
    }
    return img;
}

// Gives write access to the type object held by the image, so settings made through it last from
// one drawing to the next.
cImgType& typeOf(cImg& img) { return *const_cast<cImgType*>(img.getImgType()); }

// Changes one parameter and leaves the others as they were. The stored type follows the argument:
// 2.0 gives a double and false a bool.
template <typename T>
void setParam(cImg& img, const char* key, const T& v)
{
    cMapObj p;
    p.setSubObject(new cDataValObj<T>(v, 0), QString::fromLatin1(key), true);
    typeOf(img).setParams(p);
}

QImage show(cImg& img, const char* style)
{
    // Selects the style first, since the drawing call has no style argument. The returned picture
    // does not follow later parameter changes, so tests call show again after each setParam.
    typeOf(img).setStyle(QString::fromLatin1(style));
    return typeOf(img).makeDisplayImage(img);
}

TEST(GradientType, NewTypesHaveFiveStylesAndTheirParameters)
{
    struct Row { cImgType::ImageTypes id; unsigned int size; };
    for (const Row& r : {Row{cImgType::Gradient16, 4}, Row{cImgType::Gradient32, 8}}) {
        SCOPED_TRACE(cImgType::typeName(r.id).toStdString());
        std::unique_ptr<cImgType> t(cImageTypeFactory::create(r.id, 7));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->getNumChannels(), 2u);
        EXPECT_EQ(t->getStyleList(),
                  QStringList({"Dx", "Dy", "Absolute", "AbsoluteAndDirection", "ProjectionOfDirection"}));
        EXPECT_EQ(t->getStyle(), QStringLiteral("Dx"));
        EXPECT_EQ(t->getPixelSize(), r.size);
        // The channel size equals the whole pixel size, 4 or 8 bytes, not half of it, although the
        // type reports two channels.
        EXPECT_EQ(t->getChannelPixelSize(), r.size);
        // Both types start with the 16-bit range. Gradient32 can hold values far outside it, and
        // its displays saturate them.
        EXPECT_EQ(t->getRange(), cRange<double>(-32768, 32767));
        EXPECT_EQ(t->getConversionTargets(), QSet<cImgType::ImageTypes>({r.id}));
        const cMapObj p = t->getParams();
        for (const QString& key : p.getKeys())
            EXPECT_FALSE(key.startsWith(QStringLiteral("AutoRange"))) << key.toStdString();
        // Starting values differ from the expected defaults 1, true and 0, so a read that left
        // them untouched would be noticed.
        double factor = 0, angle = -1;
        bool absolute = false;
        EXPECT_TRUE(p.getValue(factor, QStringLiteral("factor")));
        EXPECT_TRUE(p.getValue(absolute, QStringLiteral("absolute")));
        EXPECT_TRUE(p.getValue(angle, QStringLiteral("angle")));
        EXPECT_EQ(factor, 1.0);
        EXPECT_TRUE(absolute);
        EXPECT_EQ(angle, 0.0);
    }
}

TEST(GradientType, PixelTextsKeepTheSignInBothBases)
{
    const short a[2] = {-5, 12};
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int, and
    // negating it would not yield an int literal either.
    const int b[2] = {-2147483647 - 1, 255};
    std::unique_ptr<cImgType> g16(cImageTypeFactory::create(cImgType::Gradient16, 2));
    std::unique_ptr<cImgType> g32(cImageTypeFactory::create(cImgType::Gradient32, 2));
    EXPECT_EQ(g16->getPixelText(reinterpret_cast<const uchar*>(a), false), QStringLiteral("dx:-5 dy:12"));
    EXPECT_EQ(g16->getPixelText(reinterpret_cast<const uchar*>(a), true), QStringLiteral("dx:-5 dy:c"));
    // Hexadecimal text is a minus sign plus the magnitude, not the two's complement pattern. For
    // the smallest int that magnitude is 80000000, which an int cannot hold, so a plain negation
    // in int would overflow.
    EXPECT_EQ(g32->getPixelText(reinterpret_cast<const uchar*>(b), true), QStringLiteral("dx:-80000000 dy:ff"));
    const QFont font(QStringLiteral("Sans"), 10);
    const QSize s16 = g16->getPixelTextSize(font, false);
    const QSize s32 = g32->getPixelTextSize(font, false);
    EXPECT_GT(s16.width(), 0);
    EXPECT_EQ(s16.height() % 2, 0);
    EXPECT_EQ(s16.height(), s32.height());
    // Both types use the same number of text lines and so the same height, but 32-bit components
    // have more digits and need more width.
    EXPECT_GT(s32.width(), s16.width());
}

TEST(GradientType, ComponentDisplaysMapTheRange)
{
    cImg img = pairs<short>(cImgType::Gradient16, {{-32768, 5}, {32767, -5}, {0, 0}, {-1, 32767}});
    const QImage dx = show(img, "Dx");
    ASSERT_EQ(dx.format(), QImage::Format_Indexed8);
    EXPECT_EQ(dx.pixelIndex(0, 0), 0);
    EXPECT_EQ(dx.pixelIndex(1, 0), 255);
    // Zero is not quite the middle of the range: 32768 * 255 / 65535 = 127.502, and the fraction
    // is dropped. Byte 127 therefore stands for a zero component in the signed displays.
    EXPECT_EQ(dx.pixelIndex(2, 0), 127);
    EXPECT_EQ(dx.colorTable().value(127), qRgb(127, 127, 127));
    const QImage dy = show(img, "Dy");
    EXPECT_EQ(dy.pixelIndex(3, 0), 255);
    EXPECT_EQ(dy.pixelIndex(2, 0), 127);

    // A zero span shows the bound as a threshold.
    setParam(img, "Range", cRange<double>(0, 0));
    // With both bounds at 0 there is no span to divide by. Values above the bound become 255,
    // while the bound itself and anything below it become 0.
    const QImage flat = show(img, "Dx");
    EXPECT_EQ(flat.pixelIndex(0, 0), 0);
    EXPECT_EQ(flat.pixelIndex(1, 0), 255);
    EXPECT_EQ(flat.pixelIndex(2, 0), 0);
}

TEST(GradientType, Gradient32BeyondTheRangeSaturates)
{
    cImg img = pairs<int>(cImgType::Gradient32, {{40000, 0}, {-100000, 0}, {0, 2000000}});
    const QImage dx = show(img, "Dx");
    // 40000 and -100000 lie outside -32768 to 32767 and are held at the ends of the scale; they
    // must not wrap round to a byte in between.
    EXPECT_EQ(dx.pixelIndex(0, 0), 255);
    EXPECT_EQ(dx.pixelIndex(1, 0), 0);
    const QImage proj = show(img, "ProjectionOfDirection");
    EXPECT_EQ(proj.pixelIndex(0, 0), 254); // index 255 gives 127, twice that
    const QImage len = show(img, "Absolute");
    // The dy of 2000000 saturates at level 127 before the length is taken, so the length is 127 as
    // well.
    EXPECT_EQ(len.pixelIndex(2, 0), 127);
}

TEST(GradientType, LengthDisplayFollowsTheFactor)
{
    cImg img = pairs<short>(cImgType::Gradient16, {{0, 0}, {32767, 0}, {32767, 32767}, {-32768, 0}});
    QImage len = show(img, "Absolute");
    EXPECT_EQ(len.pixelIndex(0, 0), 0);
    EXPECT_EQ(len.pixelIndex(1, 0), 127);
    // Each full component counts as 127, so the diagonal has length 127 * 1.414 = 179.6, shown as
    // 179. The next check expects 127 for -32768 too: both directions along an axis have the same
    // greatest length.
    EXPECT_EQ(len.pixelIndex(2, 0), 179);
    EXPECT_EQ(len.pixelIndex(3, 0), 127);
    setParam(img, "factor", 2.0);
    EXPECT_EQ(static_cast<const cImgTypeGradI16*>(img.getImgType())->getFactor(), 2.0);
    len = show(img, "Absolute");
    // The factor multiplies the length: 2 * 127 = 254 still fits, whereas the diagonal's 2 * 179.6
    // = 359 is capped at 255.
    EXPECT_EQ(len.pixelIndex(1, 0), 254);
    EXPECT_EQ(len.pixelIndex(2, 0), 255);
}

TEST(GradientType, DirectionDisplayColoursLengthAndDirection)
{
    cImg img = pairs<short>(cImgType::Gradient16, {{0, 0}, {32767, 0}});
    QImage dir = show(img, "AbsoluteAndDirection");
    ASSERT_EQ(dir.colorTable().size(), 256);
    // (0, 0) lands on the cell (-1, -1): length level 0, black.
    EXPECT_EQ(dir.pixel(0, 0), qRgb(0, 0, 0));
    // (32767, 0) lands on (127, -1): level 1, bucket 125 of 252, index 64 + 31.
    EXPECT_EQ(dir.pixelIndex(1, 0), 95);
    EXPECT_EQ(dir.color(95), QColor::fromHsv(31 * 252 / 64, 64, 64, 255).rgb());
    // The index packs two numbers: index / 64 is the length level, 0 to 3, and index % 64 the hue
    // step. Index 200 is level 3, step 8: hue 8 * 252 / 64 = 31, saturation and value 192. Level 0
    // has value 0, so its 64 entries are all black.
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(dir.color(k), QColor::fromHsv((k % 64) * 252 / 64, (k / 64) * 64, (k / 64) * 64, 255).rgb()) << k;
    // Signed directions fold the circle: the angle just below 0 joins the top of the half circle.
    setParam(img, "absolute", false);
    dir = show(img, "AbsoluteAndDirection");
    EXPECT_EQ(dir.pixelIndex(1, 0), 64 + 63);
    // The length level follows the factor.
    setParam(img, "factor", 0.25);
    dir = show(img, "AbsoluteAndDirection");
    // A quarter of length 127 is about 31, below the 64 needed for level 1. Only the level is
    // checked here, so the hue step may be anything from 0 to 63.
    EXPECT_LT(dir.pixelIndex(1, 0), 64);
}

TEST(GradientType, ProjectionFollowsAngleAndSign)
{
    struct Row { const char* name; double angle; bool absolute; short dx, dy; int expected; };
    // Signed results are 128 plus the projection: full dx gives 128 + 127 = 255 or 128 - 127 = 1,
    // and a zero component, being -1, gives 127. At 45 degrees each component has weight one half,
    // cut to 63 before adding. With absolute on, the result is twice the magnitude, 2 * 127 = 254.
    const Row rows[] = {
        {"angle 0, along x", 0, false, 32767, 0, 255},
        {"angle 0, against x", 0, false, -32768, 0, 1},
        {"angle 0 ignores dy", 0, false, 0, 12345, 127},
        {"angle 90 uses dy", 90, false, 0, 32767, 255},
        {"angle 90 ignores dx", 90, false, 32767, 0, 127},
        {"angle 45 halves each", 45, false, 32767, 32767, 128 + 63 + 63},
        {"absolute folds the sign", 0, true, -32768, 0, 254},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new image for each row keeps parameters from carrying over. absolute is set each time
        // because its default, true, would fold the signed rows.
        cImg img = pairs<short>(cImgType::Gradient16, {{r.dx, r.dy}});
        setParam(img, "angle", r.angle);
        setParam(img, "absolute", r.absolute);
        EXPECT_EQ(show(img, "ProjectionOfDirection").pixelIndex(0, 0), r.expected);
    }
}

TEST(GradientType, DisplaysGoThroughTheGamma)
{
    // Range [0, 255] makes dx the display byte; gamma 2 takes level 64 to 128.
    cImg img = pairs<short>(cImgType::Gradient16, {{64, 0}, {255, 0}, {0, 0}});
    setParam(img, "Range", cRange<double>(0, 255));
    const QImage plain = show(img, "Dx");
    ASSERT_EQ(plain.pixelIndex(0, 0), 64);
    setParam(img, "Gamma", 2.0);
    const QImage bright = show(img, "Dx");
    // Gamma 2 takes the square root of the level's share: 255 * sqrt(64 / 255) = 127.7, rounded to
    // 128. The ends 0 and 255 map to themselves.
    EXPECT_EQ(bright.pixelIndex(0, 0), 128);
    EXPECT_EQ(bright.pixelIndex(1, 0), 255);
    EXPECT_EQ(bright.pixelIndex(2, 0), 0);
}

TEST(GradientType, ConvertsOnlyToItsOwnType)
{
    cImg img = pairs<short>(cImgType::Gradient16, {{1, -2}, {300, 400}});
    cImg dst;
    {
        TraceLines trace;
        EXPECT_FALSE(img.convertTo(cImgType::Float32, dst));
    }
    // An output range of 0 to 10 is passed to show that it is ignored: the components 300 and 400
    // must arrive unscaled and unclipped.
    cMapObj params;
    params.setSubObject(new cDataValObj<cRange<double>>(cRange<double>(0, 10), 0), QStringLiteral("outputRange"), true);
    ASSERT_TRUE(img.convertTo(cImgType::Gradient16, dst, &params));
    ASSERT_TRUE(dst.isKindOf(cImgType::Gradient16));
    EXPECT_EQ(dst.getConstLine<short>(0)[2], 300);
    EXPECT_EQ(dst.getConstLine<short>(0)[3], 400);
    EXPECT_EQ(dst.getConstLine<short>(0)[1], -2);
    TraceLines trace;
    // Even the step from 16 to 32 bits, which could lose nothing, is refused.
    EXPECT_FALSE(img.convertTo(cImgType::Gradient32, dst));
}

TEST(GradientType, FillWritesOnlyItsOwnType)
{
    cImg img = pairs<short>(cImgType::Gradient16, {{0, 0}, {0, 0}, {0, 0}});
    typeOf(img).fill(img, QVariant::fromValue(QPair<short, short>(3, -4)));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(img.getConstLine<short>(0)[2 * i], 3);
        EXPECT_EQ(img.getConstLine<short>(0)[2 * i + 1], -4);
    }
    // Wider pairs into narrower pixels would run past each row: refused.
    cImg wide = pairs<int>(cImgType::Gradient32, {{7, 7}});
    std::unique_ptr<cImgType> g16(cImageTypeFactory::create(cImgType::Gradient16, 2));
    // The type object is Gradient16 but the image is Gradient32, so fill has to compare the
    // image's type with its own before writing; the 7 must survive.
    g16->fill(wide, QVariant::fromValue(QPair<short, short>(1, 1)));
    EXPECT_EQ(wide.getConstLine<int>(0)[0], 7);
    // The variant must hold a pair of the image's own component type: int for Gradient32, short
    // for Gradient16.
    typeOf(wide).fill(wide, QVariant::fromValue(QPair<int, int>(-9, 10)));
    EXPECT_EQ(wide.getConstLine<int>(0)[0], -9);
    EXPECT_EQ(wide.getConstLine<int>(0)[1], 10);
    // A variant without a pair writes nothing, so the 3 from the first fill remains.
    typeOf(img).fill(img, QVariant(QStringLiteral("not a pair")));
    EXPECT_EQ(img.getConstLine<short>(0)[0], 3);
}

} // namespace
