// The stations that combine an RGB image with one constant per colour, and
// their functors: the colour's channels, the packed colour of "value", the
// shared exponent of the multipliers, the three number inputs, and the
// mended cases (the RGB32 exponent cap, saturated multipliers, packed
// numbers beyond 64 bits, the held buffer of a throwing in-place execution).

#include "pixcore/cAddConstantToImageRGBFunctor.h"
#include "pixcore/cColourPorts.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cMultiplyConstantWithImageRGBFunctor.h"
#include "pixcore/cOPortImg.h"
#include "pixcore/cSubtractConstantFromImageRGBFunctor.h"

#include "stations/arithmetic/cSubtractConstantFromImageRGBStation.h"

#include "imageRows.h"
#include "pixTestSupport.h"
#include "testStations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pixtest;

namespace {

// Both call forms on one image; the in-place form on a shared copy, whose
// other holder keeps its pixels.
template <typename F>
cImg bothForms(const F& i_f, const cImg& i_source)
{
    // Constness picks the call form: the const i_source binds to the form that returns a new
    // image, the non-const inPlace below to the form that writes into its argument.
    const cImg copied = i_f(i_source);
    cImg inPlace = i_source;
    i_f(inPlace);
    for (unsigned x = 0; x < copied.getWidth(); ++x)
        for (unsigned c = 0; c < copied.getNumChannels(); ++c) {
            // The checks here are EXPECT because a gtest ASSERT returns without a value, which a
            // function returning an image cannot do.
            EXPECT_EQ(valueAt(copied, x, c), valueAt(inPlace, x, c)) << "the forms differ at " << x << "/" << c;
            // Reached with four-channel images such as RGB32; an RGB24 image ends at c == 2.
            // Because copied equals inPlace here, comparing one of them with the source covers
            // both forms.
            if (c == 3) {
                EXPECT_EQ(valueAt(copied, x, 3), valueAt(i_source, x, 3)) << "the fourth channel changed at " << x;
            }
        }
    return copied;
}

// One input value fills each channel of the pixel, so differing results per colour can come only
// from the constant.
struct RgbRow
{
    const char* name;
    cImgType::ImageTypes type;
    double in;
    double red, green, blue;
};

// Adding clamps at the top and subtracting at the bottom of a byte. For input 230 and the colour
// (10, 20, 30) the sums are 240, 250 and 260, and the last is stored as 255.
TEST(RgbConstantFunctors, AddAndSubtractTheColoursChannelsAndKeepTheFourth)
{
    const RgbRow adds[] = {
        {"RGB24 (10, 20, 30)", cImgType::RGB24, 100, 110, 120, 130},
        {"RGB32 saturates", cImgType::RGB32, 230, 240, 250, 255},
    };
    for (const RgbRow& r : adds) {
        SCOPED_TRACE(r.name);
        // A new functor per row, so no constant carries over from the row before.
        cAddConstantToImageRGBFunctor f;
        f.constant = QColor(10, 20, 30);
        const cImg result = bothForms(f, imageOf(r.type, {r.in}));
        EXPECT_EQ(valueAt(result, 0, 0), r.red);
        EXPECT_EQ(valueAt(result, 0, 1), r.green);
        EXPECT_EQ(valueAt(result, 0, 2), r.blue);
    }
    cAddConstantToImageRGBFunctor unchanged; // the invalid colour reads 0
    EXPECT_EQ(valueAt(bothForms(unchanged, imageOf(cImgType::RGB32, {77})), 0, 1), 77);

    // From 100 the three channels give 90, -100 and 100; the negative one is stored as 0 instead
    // of wrapping round.
    cSubtractConstantFromImageRGBFunctor subtract;
    subtract.constant = QColor(10, 200, 0);
    const cImg result = bothForms(subtract, imageOf(cImgType::RGB32, {100}));
    EXPECT_EQ(valueAt(result, 0, 0), 90);
    EXPECT_EQ(valueAt(result, 0, 1), 0);
    EXPECT_EQ(valueAt(result, 0, 2), 100);
}

// The constants become whole-number multipliers over one shared power of two, so the result
// depends on the largest exponent asked for. With (0.5, 1, 2) the input 101 gives 101*1/2, 101*2/2
// and 101*4/2, that is 50.5, 101 and 202; the tie 50.5 goes down to 50.
TEST(RgbConstantFunctors, MultiplyKeepsTheDigitsOfTheConstantsWithOneExponent)
{
    struct Row
    {
        const char* name;
        cImgType::ImageTypes type;
        double r, g, b;
        double in;
        double red, green, blue;
    };
    // The two rows with 0.01 show the price of the shared exponent. On RGB32 200*1/128 is 1.56 and
    // rounds to 2, while 1 becomes 128 of 128 and stays exact. On RGB24 0.01 becomes 164 of 16384
    // and still gives 2, but the constants 1 saturate at 255 of 16384, so 200 shrinks to 3.
    const Row rows[] = {
        // (0.5, 1, 2): multipliers (1, 2, 4) with scale factor 1.
        {"halved, kept, doubled", cImgType::RGB24, 0.5, 1, 2, 101, 50, 101, 202},
        {"doubled saturates", cImgType::RGB32, 0.5, 1, 2, 200, 100, 200, 255},
        {"the defaults", cImgType::RGB32, 1, 1, 1, 77, 77, 77, 77},
        // 0.01 asks for 14 digits; on RGB32 7 (multiplier 1 of 128), so the
        // fourth multiplier 128 fits and the fourth channel stays.
        {"RGB32 caps the exponent at 7", cImgType::RGB32, 0.01, 1, 1, 200, 2, 200, 200},
        // 2^14 * 1 does not fit a byte: it saturates to 255 (of 16384).
        {"RGB24 saturates the multipliers", cImgType::RGB24, 0.01, 1, 1, 200, 2, 3, 3},
        {"a negative constant is 0", cImgType::RGB24, -2, 1, 1, 200, 0, 200, 200},
        {"NaN is 0", cImgType::RGB24, std::nan(""), 1, 1, 200, 0, 200, 200},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        cMultiplyConstantWithImageRGBFunctor f;
        f.constantRed = r.r;
        f.constantGreen = r.g;
        f.constantBlue = r.b;
        // For the RGB32 rows bothForms also checks that the fourth channel is unchanged, which
        // needs a fourth multiplier equal to the full scale.
        const cImg result = bothForms(f, imageOf(r.type, {r.in}));
        EXPECT_EQ(valueAt(result, 0, 0), r.red);
        EXPECT_EQ(valueAt(result, 0, 1), r.green);
        EXPECT_EQ(valueAt(result, 0, 2), r.blue);
    }
}

TEST(RgbConstantFunctors, OneChannelImagesAreRefused)
{
    cMultiplyConstantWithImageRGBFunctor f;
    // The temporary image goes to the copying form, the named one below to the in-place form, so a
    // refusal is checked once in each. The whole message is compared, so a changed wording fails
    // here.
    EXPECT_EQ(thrownBy([&] { f(imageOf(cImgType::UInt8, {1})); }),
              "cMultiplyConstantWithImageRGBFunctor::operator (): Unsupported image format (UInt8) or channel count (1).");
    cImg none;
    EXPECT_EQ(thrownBy([&] { cAddConstantToImageRGBFunctor()(none); }),
              "cAddConstantToImageRGBFunctor::operator (): Invalid image.");
}

// The number is cut to a whole number, limited to 64 bits, and its low 32 bits are read as a
// colour without the alpha. 16711680 is 0xFF0000, hence red; 2^32 + 255 leaves 255, hence blue; -1
// has its low bits all set, hence white.
TEST(RgbConstantFunctors, APackedNumberIsTheColourOfItsLow32Bits)
{
    struct Row
    {
        const char* name;
        double value;
        int r, g, b;
    };
    // The huge values follow from the 64-bit limits: the largest signed number ends in 32 set bits
    // and gives white, the smallest ends in 32 zero bits and gives black.
    const Row rows[] = {
        {"red", 16711680.0, 255, 0, 0},
        {"alpha ignored, fraction dropped", double(0xAA102030u) + 0.9, 0x10, 0x20, 0x30},
        {"beyond 32 bits keeps the low ones", 4294967296.0 + 255.0, 0, 0, 255},
        {"negative", -1.0, 255, 255, 255},
        {"beyond 64 bits saturates", 1e300, 255, 255, 255},
        {"beyond -64 bits saturates", -1e300, 0, 0, 0},
        {"NaN", std::nan(""), 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QColor c = cSubtractConstantFromImageRGBStation::packedColour(r.value);
        // QColor compares the alpha too, and the expected colour is opaque, so the 0xAA of the
        // second row must not get into the result.
        EXPECT_EQ(c, QColor(r.r, r.g, r.b));
    }
}

// ---- the stations ----

class RgbConstantStation : public ::testing::Test
{
protected:
    // gtest builds the fixture anew for each test, so the same type names come by repeatedly and
    // registerOnce has to cope with that. The node names "f", "n" and "c" are the ones the tests
    // use in join().
    RgbConstantStation()
    {
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Feeder<double>>("pixtest/numberFeeder");
        registerOnce<Feeder<QColor>>("pixtest/colourFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        images = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
        numbers = world.add<Feeder<double>>("pixtest/numberFeeder", "n");
        colours = world.add<Feeder<QColor>>("pixtest/colourFeeder", "c");
    }

    // Builds the chain feeder, station, recorder. "s.img" names the station's input in the first
    // join and its output in the second. The other inputs stay unconnected until a test joins
    // them.
    Recorder<cImg>* station(const char* i_path, const char* i_params = "{}")
    {
        created = world.add(i_path, "s", i_params);
        EXPECT_NE(created, nullptr);
        auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "r");
        EXPECT_TRUE(world.join("f.o1", "s.img"));
        EXPECT_TRUE(world.join("s.img", "r.in"));
        return out;
    }

    // Declared before the world, so it is already capturing when the world is built and still
    // there when the world is torn down.
    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* images = nullptr;
    Feeder<double>* numbers = nullptr;
    Feeder<QColor>* colours = nullptr;
    cStation* created = nullptr;
};

// Image and colour carry the same stamp 10 and meet in one execution: 100 + 10 is 110, 240 + 30 is
// stored as 255, and the fourth channel keeps 240.
TEST_F(RgbConstantStation, AddConstantRgbTakesAColourFromValueAndComputesInPlace)
{
    Recorder<cImg>* out = station("ipp/image/arithmetic/addConstantRGB");
    ASSERT_TRUE(world.join("c.o1", "s.value"));
    cImg image = imageOf(cImgType::RGB32, {100, 240});
    image.setName(QStringLiteral("frame"));
    images->send(images->o1, image, 10);
    colours->send(colours->o1, QColor(10, 20, 30), 10);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    const cImg result = out->items().first().value;
    EXPECT_EQ(valueAt(result, 0, 0), 110);
    EXPECT_EQ(valueAt(result, 1, 2), 255);
    EXPECT_EQ(valueAt(result, 1, 3), 240);
    EXPECT_EQ(result.getName(), QStringLiteral("frame"));
    EXPECT_EQ(out->items().first().stamp, 10);
    EXPECT_EQ(valueAt(image, 0, 0), 100); // the sender's image is its own
    // The colour that came in has replaced the "constant" parameter, which is why it still holds
    // for the second image.
    QColor shown;
    ASSERT_TRUE(created->getParams().getValue(shown, QStringLiteral("constant")));
    EXPECT_EQ(shown, QColor(10, 20, 30));
    // Without a colour this time the colour stays.
    images->send(images->o1, imageOf(cImgType::RGB24, {1}), 20);
    // Tells the station that no colour comes for stamp 20. The kept blue of 30 then turns 1 into
    // 31.
    colours->o1.sendFinish(cBufferStamp(20, 0));
    world.run();
    ASSERT_EQ(out->items().size(), 2);
    EXPECT_EQ(valueAt(out->items().at(1).value, 0, 2), 31);
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

// 16711680 is pure red, so 200 - 255 is stored as 0 in the first channel and the others stay 200.
TEST_F(RgbConstantStation, SubtractConstantRgbReadsValueAsAPackedColour)
{
    Recorder<cImg>* out = station("ipp/image/arithmetic/subtractConstantRGB");
    ASSERT_TRUE(world.join("n.o1", "s.value"));
    cImg image = imageOf(cImgType::RGB24, {200});
    image.setName(QStringLiteral("frame"));
    images->send(images->o1, image, 10);
    numbers->send(numbers->o1, 16711680.0, 10);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    const cImg result = out->items().first().value;
    EXPECT_EQ(valueAt(result, 0, 0), 0);
    EXPECT_EQ(valueAt(result, 0, 1), 200);
    EXPECT_EQ(valueAt(result, 0, 2), 200);
    EXPECT_EQ(result.getName(), QStringLiteral("frame"));
    // Connected without a number this time: 0.0, the colour black.
    images->send(images->o1, imageOf(cImgType::RGB24, {200}), 20);
    // Unlike the colour input of addConstantRGB, an empty number input does not keep the last
    // value; otherwise red would be 0 again here.
    numbers->o1.sendFinish(cBufferStamp(20, 0));
    world.run();
    ASSERT_EQ(out->items().size(), 2);
    EXPECT_EQ(valueAt(out->items().at(1).value, 0, 0), 200);
}

// Each colour gets its constant by another way: green from the parameter text, blue from its
// input, red from an input that is joined but stays empty. For 100 that gives 200, 50 and 0.
TEST_F(RgbConstantStation, MultiplyConstantRgbTakesEachColourFromItsInput)
{
    Recorder<cImg>* out = station("ipp/image/arithmetic/multiplyConstantRGB", "{constantGreen = 2.0;}");
    ASSERT_TRUE(world.join("n.o1", "s.red"));
    ASSERT_TRUE(world.join("n.o2", "s.blue"));
    images->send(images->o1, imageOf(cImgType::RGB32, {100}), 10);
    numbers->send(numbers->o2, 0.5, 10);
    numbers->o1.sendFinish(cBufferStamp(10, 0)); // "red" connected without a value: 0.0
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    const cImg result = out->items().first().value;
    EXPECT_EQ(valueAt(result, 0, 0), 0);
    EXPECT_EQ(valueAt(result, 0, 1), 200);
    EXPECT_EQ(valueAt(result, 0, 2), 50);
    EXPECT_EQ(valueAt(result, 0, 3), 100);
    // Starts at a value other than the expected 0.0. The empty input has overwritten the default
    // of 1.0 in the parameters.
    double red = -1;
    ASSERT_TRUE(created->getParams().getValue(red, QStringLiteral("constantRed")));
    EXPECT_EQ(red, 0.0);
}

// Ten failures are twice the five buffers the output may have, so a buffer lost with each throw
// would block the station before the loop ends.
TEST_F(RgbConstantStation, ThrowingInPlaceExecutionsGiveTheirBuffersBack)
{
    Recorder<cImg>* out = station("ipp/image/arithmetic/addConstantRGB");
    for (qint64 stamp = 1; stamp <= 10; ++stamp) {
        // An RGB image of no pixels passes the port; the functor throws.
        images->send(images->o1, cImg(cImgType::RGB24, 0, 0, 1), stamp);
        world.run();
    }
    EXPECT_TRUE(out->items().isEmpty());
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("cAddConstantToImageRGBFunctor::operator (): Invalid image.")))
        << lines.errors().join('\n').toStdString();
    EXPECT_EQ(images->o1.getUsedBufferCount(), 0);
    EXPECT_EQ(created->getOutport(QStringLiteral("img"))->getUsedBufferCount(), 0);
    // A proper image must still get through after the failures.
    images->send(images->o1, imageOf(cImgType::RGB24, {1}), 11);
    world.run();
    EXPECT_EQ(out->items().size(), 1);
}

} // namespace
