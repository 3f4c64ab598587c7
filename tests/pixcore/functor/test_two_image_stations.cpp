// The stations that combine two images pixel by pixel, and their functors:
// the operand order of subtract and divide, saturation, the checks in their
// order and words, the in-place forms, the ports' accepted kinds and the
// stamp and name of what is sent.

#include "basecore/cRect.h"
#include "pixcore/cAddImagesFunctor.h"
#include "pixcore/cDivideImagesFunctor.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImageDifferencesFunctor.h"
#include "pixcore/cImg.h"
#include "pixcore/cMultiplyImagesFunctor.h"
#include "pixcore/cOPortImg.h"
#include "pixcore/cSubtractImagesFunctor.h"

#include "basecore/cDataValObj.h"

#include "imageRows.h"
#include "pixTestSupport.h"
#include "testStations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace pixtest;

namespace {

using Combine = std::function<cImg(const cImg&, const cImg&)>;
using CombineInPlace = std::function<void(const cImg&, cImg&)>;

// The const reference to b selects the functor's form that returns a new image. A default-built
// functor is made for each call, so nothing is carried from one row to the next.
template <typename F>
Combine copying()
{
    return [](const cImg& a, const cImg& b) { return F()(a, b); };
}

// b is not const here, so the same call expression picks the form that writes into b. With a const
// b it would silently be the copying form, its result dropped.
template <typename F>
CombineInPlace inPlace()
{
    return [](const cImg& a, cImg& b) { F()(a, b); };
}

// One operation on one pair of pixel values. result is expected in all channels, from both forms
// where there are two.
struct PairRow
{
    const char* name;
    Combine combine;
    CombineInPlace combineInPlace; // empty for the difference
    cImgType::ImageTypes type;
    double first, second, result;
};

TEST(TwoImageFunctors, EachOperationPerPixelType)
{
    const auto add = copying<cAddImagesFunctor>();
    const auto sub = copying<cSubtractImagesFunctor>();
    const auto mul = copying<cMultiplyImagesFunctor>();
    const auto div = copying<cDivideImagesFunctor>();
    const auto diff = copying<cImageDifferencesFunctor>();
    const auto addI = inPlace<cAddImagesFunctor>();
    const auto subI = inPlace<cSubtractImagesFunctor>();
    const auto mulI = inPlace<cMultiplyImagesFunctor>();
    const auto divI = inPlace<cDivideImagesFunctor>();
    // The second image is the left operand of subtract and divide: 2 and 8 give 8 / 2 = 4. Results
    // that do not fit the type saturate: -32700 - 100 is -32800 and becomes -32768, 20 * 20 is 400
    // and becomes 255. Quotients of integer types round to nearest, 2 / 3 to 1, with a tie going
    // to the even side, so 10 / -4 = -2.5 gives -2. Float32 keeps -0.5 and 0.25.
    const PairRow rows[] = {
        {"add saturates", add, addI, cImgType::UInt8, 200, 100, 255},
        {"add RGB32 all four", add, addI, cImgType::RGB32, 200, 30, 230},
        {"add SInt16 saturates low", add, addI, cImgType::SInt16, -30000, -30000, -32768},
        {"add Float32", add, addI, cImgType::Float32, 0.25, 0.5, 0.75},
        {"subtract is img2 - img1", sub, subI, cImgType::UInt8, 10, 30, 20},
        {"subtract swapped saturates", sub, subI, cImgType::UInt8, 30, 10, 0},
        {"subtract UInt16", sub, subI, cImgType::UInt16, 1000, 65000, 64000},
        {"subtract SInt16", sub, subI, cImgType::SInt16, 100, -32700, -32768},
        {"subtract RGB24", sub, subI, cImgType::RGB24, 5, 7, 2},
        {"subtract Float32", sub, subI, cImgType::Float32, 1.5, 1, -0.5},
        {"multiply saturates", mul, mulI, cImgType::UInt8, 20, 20, 255},
        {"multiply UInt16", mul, mulI, cImgType::UInt16, 300, 200, 60000},
        {"multiply SInt16", mul, mulI, cImgType::SInt16, -300, 100, -30000},
        {"multiply Float32", mul, mulI, cImgType::Float32, -3, 0.5, -1.5},
        {"divide is img2 / img1", div, divI, cImgType::UInt8, 2, 8, 4},
        {"divide rounds to nearest", div, divI, cImgType::UInt16, 3, 2, 1},
        {"divide ties to even", div, divI, cImgType::SInt16, -4, 10, -2},
        {"divide RGB32", div, divI, cImgType::RGB32, 3, 255, 85},
        {"divide Float32", div, divI, cImgType::Float32, 4, 1, 0.25},
        {"difference UInt8", diff, {}, cImgType::UInt8, 10, 30, 20},
        {"difference UInt16", diff, {}, cImgType::UInt16, 65000, 1, 64999},
        {"difference RGB24", diff, {}, cImgType::RGB24, 200, 7, 193},
        {"difference Float32", diff, {}, cImgType::Float32, -1, 1.5, 2.5},
    };
    for (const PairRow& r : rows) {
        SCOPED_TRACE(r.name);
        // The second pixel is 1 in the first image because that image is the divisor; a 0 there
        // would make the divide rows throw. It is not compared.
        const cImg first = imageOf(r.type, {r.first, 1}), second = imageOf(r.type, {r.second, 0});
        const cImg result = r.combine(first, second);
        EXPECT_TRUE(result.isKindOf(r.type));
        for (unsigned c = 0; c < result.getNumChannels(); ++c)
            EXPECT_EQ(valueAt(result, 0, c), r.result) << "channel " << c;
        EXPECT_EQ(valueAt(first, 0), r.first);
        EXPECT_EQ(valueAt(second, 0), r.second);
        if (!r.combineInPlace)
            continue;
        // second := second op first; another holder of second keeps its pixels.
        cImg into = second;
        r.combineInPlace(first, into);
        for (unsigned c = 0; c < into.getNumChannels(); ++c)
            EXPECT_EQ(valueAt(into, 0, c), r.result) << "in place, channel " << c;
        EXPECT_EQ(valueAt(second, 0), r.second);
    }
}

TEST(TwoImageFunctors, TheChecksComeInTheirOrder)
{
    const cAddImagesFunctor add;
    const cImg u8 = imageOf(cImgType::UInt8, {1, 2});
    // none is not const, unlike u8. As second operand it selects the in-place form, as first
    // operand the copying form, so the invalid-image check is covered for both.
    cImg none;
    EXPECT_EQ(thrownBy([&] { add(u8, none); }), "cAddImagesFunctor::operator (): Invalid image.");
    EXPECT_EQ(thrownBy([&] { add(none, u8); }), "cAddImagesFunctor::operator (): Invalid image.");
    // The type test comes before the size test.
    EXPECT_EQ(thrownBy([&] { add(u8, imageOf(cImgType::UInt16, {1, 2, 3})); }),
              "cAddImagesFunctor::operator (): Image types must be equal.");
    EXPECT_EQ(thrownBy([&] { add(cImg(cImgType::UInt8, 2, 1, 3), u8); }),
              "cAddImagesFunctor::operator (): Number of channels must be equal.");
    EXPECT_EQ(thrownBy([&] { add(u8, imageOf(cImgType::UInt8, {1, 2, 3})); }),
              "cAddImagesFunctor::operator (): Image sizes must be equal.");
    // Two 640 x 480 images whose line pitches differ.
    const cImg wide(cImgType::UInt8, 700, 480, 1);
    // The view keeps the line pitch of the 700 pixel wide image, so it is as large as plain in
    // pixels but not in bytes per line. The size check refuses that too.
    const cImg view(wide, false, cRect<int>(0, 0, 640, 480));
    const cImg plain(cImgType::UInt8, 640, 480, 1);
    // This guard rules out the width as the reason for the size message.
    ASSERT_EQ(view.getWidth(), 640u);
    EXPECT_EQ(thrownBy([&] { cSubtractImagesFunctor()(view, plain); }),
              "cSubtractImagesFunctor::operator (): Image sizes must be equal.");
    // Three UInt8 channels are not RGB24. Passing the image as both operands gets it past the
    // pairwise checks to the test of the format.
    const cImg three(cImgType::UInt8, 2, 2, 3);
    EXPECT_EQ(thrownBy([&] { cMultiplyImagesFunctor()(three, three); }),
              "cMultiplyImagesFunctor::operator (): Unsupported image format (UInt8) or channel count (3).");
    const cImg s16 = imageOf(cImgType::SInt16, {1});
    EXPECT_EQ(thrownBy([&] { cImageDifferencesFunctor()(s16, s16); }),
              "cImageDifferencesFunctor::operator (): Unsupported image format (SInt16) or channel count (1).");
    // A zero divisor anywhere is the kit's warning, as an error.
    EXPECT_EQ(thrownBy([&] { cDivideImagesFunctor()(imageOf(cImgType::UInt8, {2, 0}), imageOf(cImgType::UInt8, {8, 8})); }),
              "cDivideImagesFunctor::operator (): ippStsDivByZero: Division by zero, IEEE result written");
    // into is not const, so this covers the in-place form. For Float32 the quotient 1 / 0 has an
    // IEEE value, yet the warning is still thrown.
    cImg into = imageOf(cImgType::Float32, {1});
    EXPECT_EQ(thrownBy([&] { cDivideImagesFunctor()(imageOf(cImgType::Float32, {0}), into); }),
              "cDivideImagesFunctor::operator (): ippStsDivByZero: Division by zero, IEEE result written");
}

// ---- the stations ----

class TwoImageStation : public ::testing::Test
{
protected:
    // Stations are created from their paths, so the two test kinds must be registered before
    // world.add asks for them.
    TwoImageStation()
    {
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        images = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
    }

    // Joins the station under test between feeder and recorder: o1 feeds img1, o2 feeds img2. The
    // names s and r are fixed, so it is meant for one call per test. The checks are EXPECT because
    // a fatal ASSERT cannot be used in a function that returns a value.
    Recorder<cImg>* station(const char* i_path)
    {
        created = world.add(i_path, "s");
        EXPECT_NE(created, nullptr);
        auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "r");
        EXPECT_TRUE(world.join("f.o1", "s.img1"));
        EXPECT_TRUE(world.join("f.o2", "s.img2"));
        EXPECT_TRUE(world.join("s.img", "r.in"));
        return out;
    }

    // Both images carry the same stamp, which makes them one group for the station. Running the
    // world before returning finishes this pair before the next is sent.
    void sendPair(const cImg& i_first, const cImg& i_second, qint64 i_stamp)
    {
        images->send(images->o1, i_first, i_stamp);
        images->send(images->o2, i_second, i_stamp);
        world.run();
    }

    // Members are built in this order and destroyed in reverse, so the trace collector exists
    // before the world and outlives it.
    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* images = nullptr;
    cStation* created = nullptr;
};

TEST_F(TwoImageStation, SubtractSendsImg2MinusImg1WithTheGroupsStampAndNoName)
{
    Recorder<cImg>* out = station("ipp/image/arithmetic/subtract");
    // Name and attribute are put on the first image so that their absence from the result can be
    // checked: a combination of two images belongs to neither.
    cImg first = imageOf(cImgType::UInt8, {10});
    first.setName(QStringLiteral("first"));
    first.setImgAttr(QStringLiteral("exposure"), new cDataValObj<double>(2.5, 0));
    sendPair(first, imageOf(cImgType::UInt8, {30}), 40);
    // The same values swapped: 10 - 30 saturates to 0, which shows that the operand order is fixed
    // by the ports.
    sendPair(imageOf(cImgType::UInt8, {30}), imageOf(cImgType::UInt8, {10}), 50);
    ASSERT_EQ(out->items().size(), 2);
    EXPECT_EQ(valueAt(out->items().at(0).value, 0), 20);
    EXPECT_EQ(valueAt(out->items().at(1).value, 0), 0);
    EXPECT_EQ(out->stamps(), (QList<qint64>{40, 50}));
    EXPECT_TRUE(out->items().at(0).value.getName().isEmpty());
    double exposure = 0;
    EXPECT_FALSE(out->items().at(0).value.getImgAttributes().getValue(exposure, QStringLiteral("exposure")));
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

TEST_F(TwoImageStation, DivideByAZeroPixelIsTheStationsErrorAndSendsNothing)
{
    Recorder<cImg>* out = station("ipp/image/arithmetic/divide");
    // A good pair goes before and after the bad one: 8 / 2 = 4 and 8 / 4 = 2 arrive, the pair with
    // stamp 20 does not. The station thus goes on working after its error.
    sendPair(imageOf(cImgType::UInt8, {2}), imageOf(cImgType::UInt8, {8}), 10);
    sendPair(imageOf(cImgType::UInt8, {2, 0}), imageOf(cImgType::UInt8, {8, 8}), 20);
    sendPair(imageOf(cImgType::UInt8, {4}), imageOf(cImgType::UInt8, {8}), 30);
    ASSERT_EQ(out->items().size(), 2);
    EXPECT_EQ(valueAt(out->items().at(0).value, 0), 4);
    EXPECT_EQ(valueAt(out->items().at(1).value, 0), 2);
    EXPECT_TRUE(lines.errors().join('\n').contains(
        QStringLiteral("cDivideImagesFunctor::operator (): ippStsDivByZero: Division by zero")))
        << lines.errors().join('\n').toStdString();
}

TEST_F(TwoImageStation, MismatchedTypesAreTheTypesMessage)
{
    Recorder<cImg>* out = station("ipp/image/arithmetic/multiply");
    sendPair(imageOf(cImgType::UInt8, {1}), imageOf(cImgType::UInt16, {1, 2}), 10);
    EXPECT_TRUE(out->items().isEmpty());
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("cMultiplyImagesFunctor::operator (): Image types must be equal.")))
        << lines.errors().join('\n').toStdString();
}

TEST_F(TwoImageStation, DifferenceRefusesSInt16AndRgb32AtItsPorts)
{
    Recorder<cImg>* out = station("ipp/image/arithmetic/difference");
    // The first two pairs stop at the ports, whose own message names type and channel count; only
    // the RGB24 pair goes on and gives 3 - 1 = 2.
    sendPair(imageOf(cImgType::SInt16, {1}), imageOf(cImgType::SInt16, {3}), 10);
    sendPair(imageOf(cImgType::RGB32, {1}), imageOf(cImgType::RGB32, {3}), 20);
    sendPair(imageOf(cImgType::RGB24, {1}), imageOf(cImgType::RGB24, {3}), 30);
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(valueAt(out->items().first().value, 0, 2), 2);
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral(" does not support images of type: SInt16 with 1 channels.")))
        << lines.errors().join('\n').toStdString();
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral(" does not support images of type: RGB32 with 4 channels.")));
}

} // namespace
