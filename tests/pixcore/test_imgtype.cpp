// The pixel type base and the construction, sizes, channels, styles and
// parameters of the integer, floating and colour types.
#include "test_convertSupport.h"

#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImgType.h"
#include "pixcore/cImgTypeFloat32.h"
#include "pixcore/cImgTypeFloat64.h"
#include "pixcore/cImgTypeRGB24.h"
#include "pixcore/cImgTypeRGB32.h"
#include "pixcore/cImgTypeSInt64.h"
#include "pixcore/cImgTypeUInt16.h"
#include "pixcore/cImgTypeUInt8.h"
#include "pixcore/cImgTypeUtils.h"

#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QMetaType>

#include <memory>
#include "basecore/cRect.h"

using namespace convtest;

namespace {

// Reaches the protected and private parts the tests look at.
class ProbeType : public cImgType
{
public:
    // The base is fixed to one UInt8 channel and only the maximum range varies, so the range tests
    // choose their own limits instead of those of a concrete type.
    ProbeType(const cRange<double>& maxRange) : cImgType(1, UInt8, maxRange) {}
    using cImgType::getStyleID;
    // Changes the channel count of a finished object, which lets a test shrink it while a later
    // channel is still the selected style.
    void channels(unsigned int n) { initNumChannels(*this, n); }
};

// Takes ownership of the raw pointer from the factory. The result may be null, so callers assert
// it before dereferencing.
std::unique_ptr<cImgType> made(cImgType::ImageTypes id, unsigned int channels)
{
    return std::unique_ptr<cImgType>(cImageTypeFactory::create(id, channels));
}

TEST(ImgTypeRange, IsClampedIntoTheMaximumRange)
{
    // `max` goes to the constructor, `set` to setRange, and `want` is what getRange has to return
    // afterwards.
    struct Row { const char* name; cRange<double> max, set, want; };
    // In the third row -10 is raised to 0 while -5 is already below the upper limit, and the pair
    // (0, -5) is then put in order as (-5, 0). In the last row the maximum range has no width, so
    // the result is (0, 0) and not the bound 5.
    const Row rows[] = {
        {"wider on both sides", {0, 255}, {-10, 300}, {0, 255}},
        {"inside stays", {0, 255}, {10, 20}, {10, 20}},
        {"below the minimum exchanges the raised bound", {0, 255}, {-10, -5}, {-5, 0}},
        {"upper end lowered", {0, 255}, {100, 1000}, {100, 255}},
        {"empty maximum range gives zero", {0, 0}, {-10, 300}, {0, 0}},
        {"negative maximum span gives zero", {5, 5}, {1, 2}, {0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh object per row keeps the range of one row from leaking into the next.
        ProbeType t(r.max);
        t.setRange(r.set);
        EXPECT_EQ(t.getRange(), r.want);
        // Setting a range must leave the limits alone, otherwise a narrow range would restrict
        // every later one.
        EXPECT_EQ(t.getMaxRange(), r.max);
    }
}

TEST(ImgTypeSettings, GammaAtOrBelowZeroBecomesOne)
{
    ProbeType t({0, 255});
    for (double g : {0.0, -2.0}) {
        // Starting from 3.0 tells replacing from ignoring: a setter that merely rejected the bad
        // value would leave 3.0 here, not 1.0.
        t.setGamma(3.0);
        t.setGamma(g);
        EXPECT_EQ(t.getGamma(), 1.0) << g;
    }
    t.setGamma(2.2);
    EXPECT_EQ(t.getGamma(), 2.2);
}

TEST(ImgTypeSettings, ChannelsGiveOneStylePerChannel)
{
    // `styles` holds the expected names, and its size is also the expected channel count. A
    // request of 0 therefore has to report one channel.
    struct Row { const char* name; unsigned int n; QStringList styles; };
    const Row rows[] = {
        {"zero means one", 0, {"Channel 0"}},
        {"one", 1, {"Channel 0"}},
        {"three", 3, {"Channel 0", "Channel 1", "Channel 2"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ProbeType t({0, 255});
        t.channels(r.n);
        EXPECT_EQ(t.getNumChannels(), static_cast<unsigned int>(r.styles.size()));
        EXPECT_EQ(t.getStyleList(), r.styles);
        // The first channel is the selected style without any call to setStyle.
        EXPECT_EQ(t.getStyle(), QStringLiteral("Channel 0"));
    }
}

TEST(ImgTypeSettings, OnlyOfferedStylesAreTakenAndTheStyleIdStaysInRange)
{
    ProbeType t({0, 255});
    // Offers "Channel 0" to "Channel 2", so the style ID checked below is the index into that
    // list.
    t.channels(3);
    t.setStyle(QStringLiteral("Channel 2"));
    EXPECT_EQ(t.getStyleID(), 2);
    // An unknown name is dropped and the earlier choice stays; there is no fallback to the first
    // style.
    t.setStyle(QStringLiteral("Channel 7"));
    EXPECT_EQ(t.getStyle(), QStringLiteral("Channel 2"));
    t.setStyle(QStringLiteral("channel 1"));
    EXPECT_EQ(t.getStyle(), QStringLiteral("Channel 2")) << "compared case-sensitively";
    // "Channel 2" is still the chosen style when the count falls to one. The ID must then be 0,
    // because 2 would point past the only channel.
    t.channels(1);
    EXPECT_EQ(t.getStyleID(), 0);
}

TEST(ImgTypeParams, WrittenInOrderWithTheirMetadata)
{
    ProbeType t({0, 255});
    const cMapObj p = t.getParams();
    // The lists are compared element by element, so the order of the keys counts as well as their
    // presence.
    EXPECT_EQ(p.getKeys(), QStringList({"Range", "Gamma", "AutoRange"}));
    // AutoRange is a map of its own. The cast is unchecked and relies on the entry staying a
    // cMapObj.
    EXPECT_EQ(static_cast<const cMapObj*>(p.getSubObject(QStringLiteral("AutoRange")))->getKeys(),
              QStringList({"Use", "BufferSize", "Quantil", "BorderLeft", "BorderTop", "BorderRight", "BorderBottom"}));
    // Shared by both metadata checks. The asserts around getValue matter, since a failed second
    // read would leave the 100 of the first one in place.
    int max = 0;
    ASSERT_TRUE(p.getSubObject(QStringLiteral("Gamma"))->getMetaData(QStringLiteral("max"))->getValue(max));
    EXPECT_EQ(max, 100);
    ASSERT_TRUE(p.getSubObject(QStringLiteral("AutoRange/BufferSize"))->getMetaData(QStringLiteral("max"))->getValue(max));
    EXPECT_EQ(max, 20);
    cRange<double> r;
    ASSERT_TRUE(p.getValue(r, QStringLiteral("Range")));
    EXPECT_EQ(r, cRange<double>(0, 255));
}

TEST(ImgTypeParams, GetThenSetCopiesAllNineSettings)
{
    // The slash paths build the nested AutoRange map inside a map that starts empty. The four
    // borders and the buffer size all differ (1, 2, 3, 5 and 4), so two settings swapped on the
    // way would show up.
    cMapObj in;
    in.setSubObject(new cDataValObj<cRange<double>>(cRange<double>(10, 20), 0), QStringLiteral("Range"), true);
    in.setSubObject(new cDataValObj<double>(2.5, 0), QStringLiteral("Gamma"), true);
    in.setSubObject(new cDataValObj<bool>(true, 0), QStringLiteral("AutoRange/Use"), true);
    in.setSubObject(new cDataValObj<int>(4, 0), QStringLiteral("AutoRange/BufferSize"), true);
    in.setSubObject(new cDataValObj<double>(0.05, 0), QStringLiteral("AutoRange/Quantil"), true);
    in.setSubObject(new cDataValObj<int>(1, 0), QStringLiteral("AutoRange/BorderLeft"), true);
    in.setSubObject(new cDataValObj<int>(2, 0), QStringLiteral("AutoRange/BorderTop"), true);
    in.setSubObject(new cDataValObj<int>(3, 0), QStringLiteral("AutoRange/BorderRight"), true);
    in.setSubObject(new cDataValObj<int>(5, 0), QStringLiteral("AutoRange/BorderBottom"), true);
    // `a` is filled from the handmade map and `b` only from what `a` writes, so a setting lost in
    // either getParams or setParams is noticed. The range 10 to 20 lies within 0 to 255 and the
    // gamma is positive, so no correction alters the values.
    ProbeType a({0, 255}), b({0, 255});
    a.setParams(in);
    b.setParams(a.getParams());
    const cMapObj got = b.getParams();
    cRange<double> r;
    // The start values differ from the expected ones, so a read that leaves its variable unchanged
    // cannot pass.
    double gamma = 0, q = 0;
    bool use = false;
    int size = 0, l = 0, t = 0, rr = 0, bb = 0;
    ASSERT_TRUE(got.getValue(r, QStringLiteral("Range")));
    ASSERT_TRUE(got.getValue(gamma, QStringLiteral("Gamma")));
    ASSERT_TRUE(got.getValue(use, QStringLiteral("AutoRange/Use")));
    ASSERT_TRUE(got.getValue(size, QStringLiteral("AutoRange/BufferSize")));
    ASSERT_TRUE(got.getValue(q, QStringLiteral("AutoRange/Quantil")));
    ASSERT_TRUE(got.getValue(l, QStringLiteral("AutoRange/BorderLeft")));
    ASSERT_TRUE(got.getValue(t, QStringLiteral("AutoRange/BorderTop")));
    ASSERT_TRUE(got.getValue(rr, QStringLiteral("AutoRange/BorderRight")));
    ASSERT_TRUE(got.getValue(bb, QStringLiteral("AutoRange/BorderBottom")));
    EXPECT_EQ(r, cRange<double>(10, 20));
    EXPECT_EQ(gamma, 2.5);
    EXPECT_TRUE(use);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(q, 0.05);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(t, 2);
    EXPECT_EQ(rr, 3);
    EXPECT_EQ(bb, 5);
}

TEST(ImgTypeParams, ReadingCorrectsGammaAndClampsTheRange)
{
    // Holds only two of the settings, so setParams must also cope with a map that lacks the
    // AutoRange entries.
    cMapObj in;
    in.setSubObject(new cDataValObj<cRange<double>>(cRange<double>(-50, 500), 0), QStringLiteral("Range"), true);
    in.setSubObject(new cDataValObj<double>(-1.0, 0), QStringLiteral("Gamma"), true);
    ProbeType t({0, 255});
    t.setParams(in);
    // Reading goes by the same rule as setRange: -50 is raised to 0 and 500 lowered to 255.
    EXPECT_EQ(t.getRange(), cRange<double>(0, 255));
    EXPECT_EQ(t.getGamma(), 1.0);
    // Narrower than the maximum range, so that a reset to 0 to 255 by the empty map would be seen.
    t.setRange(cRange<double>(3, 4));
    t.setParams(cMapObj());
    EXPECT_EQ(t.getRange(), cRange<double>(3, 4)) << "an empty map reads nothing";
}

TEST(ImgTypeIdentity, SameIdWithOtherChannelCountsCompareEqual)
{
    // `a` and `c` have the same channel count and differ only in the type ID, which shows that the
    // ID decides the comparison.
    auto a = made(cImgType::UInt16, 1), b = made(cImgType::UInt16, 4), c = made(cImgType::SInt16, 1);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*a == *c);
    EXPECT_EQ(a->getName(), QStringLiteral("UInt16"));
    EXPECT_EQ(cImgType::typeName(cImgType::Gradient16), QStringLiteral("Gradient16"));
    // 15 belongs to no type ID, and the name is then empty. QString() compares equal to both null
    // and empty strings, so either is accepted.
    EXPECT_EQ(cImgType::typeName(static_cast<cImgType::ImageTypes>(15)), QString());
}

TEST(ImgTypeIdentity, TheMetaObjectNamesTheRangeSignalAndTheTypeKeys)
{
    const QMetaObject& meta = cImgType::staticMetaObject;
    // Qt looks signals up by the text of their signature and returns -1 if there is none. The
    // parameter must be spelled as in the declaration, because a type alias is not resolved.
    EXPECT_GE(meta.indexOfSignal("rangeChanged(cDblRange)"), 0);
    const QStringList keys = enumKeys<cImgType>(QStringLiteral("ImageTypes"));
    EXPECT_EQ(keys, QStringList({"Invalid", "RGB24", "RGB32", "UInt8", "UInt16", "UInt32", "SInt8", "SInt16", "SInt32",
                                 "SInt64", "Float32", "Float64", "Gradient16", "Gradient32", "Complex"}));
}

TEST(ImgTypeColour, ChannelsAreFixedAndTheModesAreTheStyles)
{
    // The requested counts 1 and 7 are deliberately wrong for these types, which keep their 3 and
    // 4 channels.
    auto rgb = made(cImgType::RGB24, 1), rgba = made(cImgType::RGB32, 7);
    ASSERT_TRUE(rgb && rgba);
    EXPECT_EQ(rgb->getNumChannels(), 3u);
    // Three channels of one byte each give 3 bytes per pixel.
    EXPECT_EQ(rgb->getPixelSize(), 3u);
    EXPECT_EQ(rgb->getChannelPixelSize(), 1u);
    EXPECT_EQ(rgb->getStyleList(), QStringList({"Default", "Red", "Green", "Blue", "Intensity", "Hue", "Value", "Saturation"}));
    EXPECT_EQ(rgb->getStyle(), QStringLiteral("Default"));
    EXPECT_EQ(rgba->getNumChannels(), 4u);
    EXPECT_EQ(rgba->getPixelSize(), 4u);
    EXPECT_EQ(rgba->getStyleList(),
              QStringList({"Default", "Red", "Green", "Blue", "Alpha", "Intensity", "Hue", "Value", "Saturation"}));
    // Checks that the name as text and the C++ type lead to the same Qt meta type ID.
    EXPECT_EQ(QMetaType::type("cRgb"), qMetaTypeId<cRgb>());
    EXPECT_EQ(QMetaType::type("cRgba"), qMetaTypeId<cRgba>());
}

TEST(ImgTypeColour, FactorsFollowTheBaseParameters)
{
    cImgTypeRGB24 a, b;
    // Starts from a complete map, so only the two entries replaced below differ from the defaults.
    cMapObj in = a.getParams();
    const QStringList keys = in.getKeys();
    // mid(3) skips Range, Gamma and AutoRange, the keys of the base type, which come first.
    EXPECT_EQ(keys.mid(3), QStringList({"Brightness", "Hue", "Saturation", "Red", "Green", "Blue"}));
    in.setSubObject(new cDataValObj<double>(0.5, 0), QStringLiteral("Red"), true);
    in.setSubObject(new cDataValObj<double>(1.5, 0), QStringLiteral("Brightness"), true);
    b.setParams(in);
    EXPECT_EQ(b.getRedFactor(), 0.5);
    EXPECT_EQ(b.getBrightnessFactor(), 1.5);
    // Left untouched in the map, so the neutral 1.0 shows that the changed factors do not spill
    // over into others.
    EXPECT_EQ(b.getHueFactor(), 1.0);
}

TEST(ImgTypeUInt8, ColorizeIsAParameter)
{
    cImgTypeUInt8 a, b;
    EXPECT_EQ(a.getColorize(), QColor(Qt::black));
    cMapObj p = a.getParams();
    // The key of the derived type comes after those of the base.
    EXPECT_EQ(p.getKeys().last(), QStringLiteral("Colorize"));
    p.setSubObject(new cDataValObj<QColor>(QColor(255, 128, 0), 0), QStringLiteral("Colorize"), true);
    b.setParams(p);
    EXPECT_EQ(b.getColorize(), QColor(255, 128, 0));
}

TEST(ImgTypeTargets, AreKnownBeforeTheFirstConversion)
{
    // `count` is the expected number of targets and `absent` one type that must not be among them.
    // SInt64 has a single target, and as each type must contain itself, that target is SInt64.
    struct Row { cImgType::ImageTypes id; int count; cImgType::ImageTypes absent; };
    const Row rows[] = {
        {cImgType::UInt8, 9, cImgType::UInt32},   {cImgType::UInt16, 10, cImgType::SInt64},
        {cImgType::SInt32, 10, cImgType::Complex}, {cImgType::SInt64, 1, cImgType::SInt32},
        {cImgType::Float32, 10, cImgType::SInt64}, {cImgType::Float64, 10, cImgType::Gradient16},
        {cImgType::RGB24, 10, cImgType::SInt64},   {cImgType::RGB32, 10, cImgType::Complex},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(cImgType::typeName(r.id).toStdString());
        // The object is new and converts nothing here, so its targets must be there from
        // construction on.
        auto t = made(r.id, 1);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->getConversionTargets().size(), r.count);
        EXPECT_TRUE(t->getConversionTargets().contains(r.id));
        EXPECT_FALSE(t->getConversionTargets().contains(r.absent));
    }
}

// ---- typed utilities ----

TEST(ImgTypeUtils, FillWritesEveryChannelAndNothingBetweenRows)
{
    // A view's rows are followed by pixels of the larger image.
    cImg big = makeImg<unsigned short>(cImgType::UInt16, 8, 2, 3, [](unsigned, unsigned, unsigned) { return 99; });
    // Covers columns 1 to 5 of the 8 and shares the pixels of `big`. A fill that took the view for
    // one block of 10 pixels would run on into columns 6 and 7 of the first row.
    cImg view(big, false, cRect<int>(1, 0, 5, 2));
    ASSERT_EQ(view.getWidth(), 5u);
    fillImage<unsigned short>(view, 7);
    // Reads `big` and not the view, because only there are the untouched columns 0, 6 and 7
    // visible.
    for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 0; x < 8; ++x)
            for (unsigned int c = 0; c < 3; ++c)
                EXPECT_EQ(px<unsigned short>(big, x, y, c), x >= 1 && x <= 5 ? 7 : 99) << x << "," << y;
}

TEST(ImgTypeUtils, FillLeavesAnImageSharingThePixelsAlone)
{
    cImg img = makeImg<unsigned short>(cImgType::UInt16, 5, 2, 3, [](unsigned, unsigned, unsigned) { return 99; });
    const cImg other = img;
    // Unlike with a view, the fill must give `img` its own pixels before writing, or the 7 would
    // appear in `other` too.
    fillImage<unsigned short>(img, 7);
    for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 0; x < 5; ++x)
            for (unsigned int c = 0; c < 3; ++c) {
                EXPECT_EQ(px<unsigned short>(img, x, y, c), 7);
                EXPECT_EQ(px<unsigned short>(other, x, y, c), 99);
            }
}

TEST(ImgTypeUtils, NarrowValuesGoIntoTheLastBytesOfAChannel)
{
    cImg img = makeImg<unsigned int>(cImgType::UInt32, 2, 1, 1, [](unsigned, unsigned, unsigned) { return 0x11223344u; });
    const unsigned short v = 0xABCD;
    // The channel has 4 bytes and the value 2, so it is written from offset 4 - 2 = 2. On a
    // little-endian machine the bytes 44 33 22 11 become 44 33 CD AB.
    fillImage<unsigned short>(img, v);
    const unsigned char* p = img.getConstLine<unsigned char>(0);
    EXPECT_EQ(p[0], 0x44);
    EXPECT_EQ(p[1], 0x33);
    EXPECT_EQ(p[2], 0xCD);
    EXPECT_EQ(p[3], 0xAB);
}

TEST(ImgTypeUtils, CopyChannelTakesTheChosenChannel)
{
    // Each coordinate has its own decimal digit, so a mix-up shows in the value. The largest, 3 +
    // 20 + 200 = 223, still fits into a byte.
    cImg src = makeImg<unsigned char>(cImgType::UInt8, 4, 3, 3,
                                      [](unsigned x, unsigned y, unsigned c) { return static_cast<unsigned char>(x + 10 * y + 100 * c); });
    for (unsigned int ch : {0u, 2u}) {
        SCOPED_TRACE(ch);
        // The target has one channel, so the chosen source channel always lands in channel 0.
        cImg dst(cImgType::UInt8, 4, 3, 1);
        copyChannel<unsigned char>(src, dst, ch);
        for (unsigned int y = 0; y < 3; ++y)
            for (unsigned int x = 0; x < 4; ++x)
                EXPECT_EQ(px<unsigned char>(dst, x, y), px<unsigned char>(src, x, y, ch));
    }
}

TEST(ImgTypeUtils, EnumerationsByName)
{
    // Hue follows Default, Red, Green, Blue and Intensity, which makes it 5. In RGB32 the
    // additional Alpha moves it to 6.
    EXPECT_EQ(enumKeyToValue<cImgTypeRGB24>(QStringLiteral("Hue"), QStringLiteral("Modes"), 0), 5);
    EXPECT_EQ(enumKeyToValue<cImgTypeRGB32>(QStringLiteral("Hue"), QStringLiteral("Modes"), 0), 6);
    // RGB24 has no Alpha, so the passed default comes back. An unknown enumeration name behaves
    // the same way.
    EXPECT_EQ(enumKeyToValue<cImgTypeRGB24>(QStringLiteral("Alpha"), QStringLiteral("Modes"), -7), -7);
    EXPECT_EQ(enumKeyToValue<cImgTypeRGB24>(QStringLiteral("Hue"), QStringLiteral("NoSuchEnum"), 3), 3);
    EXPECT_TRUE(enumKeys<cImgTypeRGB24>(QStringLiteral("NoSuchEnum")).isEmpty());
}

} // namespace
