// The HSV and CMYK functors and their stations: results against OpenCV and
// the formula, strips against one thread, and the texts of their checks.
#include "pixcore/cConvertHSVToRGBFunctor.h"
#include "pixcore/cConvertRGBToCMYKFunctor.h"
#include "pixcore/cConvertRGBToHSVFunctor.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "stations/colour/cConvertHSVToRGBStation.h"
#include "stations/colour/cConvertRGBToCMKYStation.h"
#include "stations/colour/cConvertRGBToHSVStation.h"

#include "filter/filterImages.h"
#include "functor/testStations.h"

#include "basecore/cMapObj.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <functional>

using namespace filtertest;
using namespace pixtest;

namespace {

// Pseudo-random and hand-picked images go through the RGB to HSV, HSV to RGB and RGB to CMYK
// functors, each wrapped in a Convert that takes the image and a thread count. The HSV results are
// compared with OpenCV's byte for byte and the CMYK ones with worked values, and both are repeated
// with several thread counts, which may not change a pixel. Shared tests then cover the error
// texts, the numThreads parameter and one station run from feeder to recorder.
cImg noise(cImgType::ImageTypes i_type, int i_width, int i_height, unsigned i_seed)
{
    return makeImage(i_type, i_width, i_height, [i_seed](int x, int y, int c) {
        // The unsigned product wraps at 32 bits, which is well defined, and the shift keeps its
        // top eight bits, so each value is from 0 to 255.
        return double((unsigned(x * 7919 + y * 104729 + c * 31) * 2654435761u + i_seed) >> 24);
    });
}

// Wraps the image's memory without copying, using the row pitch as the step. The Mat is valid only
// while the image lives, and since const is cast away it may only be read.
cv::Mat bytesOf(const cImg& i_image)
{
    return cv::Mat(int(i_image.getHeight()), int(i_image.getWidth()), CV_8UC(int(i_image.getNumChannels())),
                   const_cast<unsigned char*>(i_image.getConstPixel<unsigned char>(0, 0)), i_image.getYPitch());
}

using Convert = std::function<cImg(const cImg&, int)>;

// Every call builds a new functor, so no thread count carries over from one call to the next.
const Convert kToHsv = [](const cImg& i, int n) { cConvertRGBToHSVFunctor f; f.numThreads = n; return f(i); };
const Convert kToRgb = [](const cImg& i, int n) { cConvertHSVToRGBFunctor f; f.numThreads = n; return f(i); };
const Convert kToCmyk = [](const cImg& i, int n) { cConvertRGBToCMYKFunctor f; f.numThreads = n; return f(i); };

TEST(HsvFunctors, RGB24IsOpenCVsFullByteHueInEveryStripCount)
{
    const cImg rgb = noise(cImgType::RGB24, 37, 23, 5);
    cv::Mat hsvRef, backRef;
    cv::cvtColor(bytesOf(rgb), hsvRef, cv::COLOR_RGB2HSV_FULL);
    // The same noise serves as HSV input: with the full-byte hue each byte value is a legal hue,
    // so no separate HSV image is needed.
    cv::cvtColor(bytesOf(rgb), backRef, cv::COLOR_HSV2RGB_FULL);
    // The image has 23 rows, so 100 asks for more strips than there are rows, and 7 doesn't divide
    // them evenly.
    for (int n : {1, 0, -2, 3, 7, 100}) {
        SCOPED_TRACE(n);
        const cImg hsv = kToHsv(rgb, n), back = kToRgb(rgb, n);
        EXPECT_EQ(hsv.getImgType()->getTypeId(), cImgType::RGB24);
        // The infinity norm is the largest difference of any byte, so 0 means the images are
        // identical.
        EXPECT_EQ(cv::norm(bytesOf(hsv), hsvRef, cv::NORM_INF), 0.0);
        EXPECT_EQ(cv::norm(bytesOf(back), backRef, cv::NORM_INF), 0.0);
    }
}

TEST(HsvFunctors, RGB32HasTheColoursOfRGB24AndAFourthChannelOf255)
{
    const cImg rgba = noise(cImgType::RGB32, 29, 17, 9);
    // A copy without the fourth channel, so a difference in the results can only come from the
    // RGB32 path.
    const cImg rgb = makeImage(cImgType::RGB24, 29, 17, [&](int x, int y, int c) { return at(rgba, x, y, c); });
    for (const Convert& convert : {kToHsv, kToRgb})
        for (int n : {1, 4}) {
            SCOPED_TRACE(n);
            const cImg four = convert(rgba, n), three = convert(rgb, 1);
            ASSERT_EQ(four.getImgType()->getTypeId(), cImgType::RGB32);
            // The flags gather the result of all 493 pixels, so a broken conversion reports one
            // failure per case and not one per pixel.
            bool same = true, opaque = true;
            for (int y = 0; y < 17; ++y)
                for (int x = 0; x < 29; ++x) {
                    for (int c = 0; c < 3; ++c)
                        same = same && at(four, x, y, c) == at(three, x, y, c);
                    opaque = opaque && at(four, x, y, 3) == 255;
                }
            EXPECT_TRUE(same);
            EXPECT_TRUE(opaque);
        }
}

TEST(CmykFunctor, PixelsGiveTheFormulaAndBlackIsKeyOnly)
{
    struct Case
    {
        int r, g, b;
        float c, m, y, k;
    };
    // Key is 1 minus the largest channel: 128 / 255 is about 0.502, which leaves about 0.498. The
    // cast comes before the subtraction, so the rounding is done in float.
    const float grey = 1.0f - float(128 / 255.0);
    // With key k, each colour is (1 - channel - k) / (1 - k). For (0, 51, 255) the key is 0, so
    // cyan is 1, magenta 1 - 0.2 = 0.8 and yellow 0. Black has k = 1 and would divide by zero, so
    // its colours are expected to be 0.
    const Case cases[] = {
        {255, 0, 0, 0, 1, 1, 0},         {255, 255, 255, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 1},
        {128, 128, 128, 0, 0, 0, grey}, {0, 51, 255, 1, 0.8f, 0, 0},
    };
    for (cImgType::ImageTypes type : {cImgType::RGB24, cImgType::RGB32})
        for (int n : {1, 2}) {
            const int count = int(sizeof(cases) / sizeof(cases[0]));
            // One case per row, the fourth RGB32 byte varying.
            const cImg input = makeImage(type, 3, count, [&](int x, int y, int c) {
                const Case& k = cases[y];
                // In RGB32 the fourth byte is 7, 47 or 87 across the row, while the expected
                // result is the same in all three columns.
                return c == 0 ? k.r : c == 1 ? k.g : c == 2 ? k.b : 40 * x + 7;
            });
            const cImg out = kToCmyk(input, n);
            ASSERT_EQ(out.getImgType()->getTypeId(), cImgType::Float32);
            ASSERT_EQ(out.getNumChannels(), 4u);
            EXPECT_EQ(out.getRange().getMin(), 0.0);
            EXPECT_EQ(out.getRange().getMax(), 1.0);
            for (int y = 0; y < count; ++y)
                for (int x = 0; x < 3; ++x) {
                    SCOPED_TRACE(testing::Message() << "case " << y << " column " << x << " threads " << n);
                    EXPECT_NEAR(at(out, x, y, 0), cases[y].c, 1e-6);
                    EXPECT_NEAR(at(out, x, y, 1), cases[y].m, 1e-6);
                    EXPECT_NEAR(at(out, x, y, 2), cases[y].y, 1e-6);
                    // Key has no division behind it and is held to a few float steps, closer than
                    // the 1e-6 allowed for the colours.
                    EXPECT_FLOAT_EQ(float(at(out, x, y, 3)), cases[y].k);
                }
        }
}

TEST(CmykFunctor, StripsGiveTheOneThreadResult)
{
    const cImg rgb = noise(cImgType::RGB24, 41, 19, 3);
    const cImg one = kToCmyk(rgb, 1);
    // For 19 rows, 19 threads can mean one row each and 64 is more than the image can use.
    for (int n : {0, 5, 19, 64})
        EXPECT_TRUE(equalPixels(kToCmyk(rgb, n), one)) << n;
}

TEST(StripFunctors, RefuseInvalidAndUnsupportedImagesByName)
{
    struct Case
    {
        Convert convert;
        const char* name;
    };
    const Case cases[] = {{kToHsv, "cConvertRGBToHSVFunctor"},
                          {kToRgb, "cConvertHSVToRGBFunctor"},
                          {kToCmyk, "cConvertRGBToCMYKFunctor"}};
    for (const Case& c : cases) {
        // The functor's own name has to lead the text, which shows that checks shared by the three
        // still report the right caller.
        const std::string where = std::string(c.name) + "::operator ()";
        EXPECT_EQ(messageOf([&] { c.convert(cImg(), 1); }), where + ": Invalid image.");
        EXPECT_EQ(messageOf([&] { c.convert(flat(cImgType::UInt8, 4, 4, 1), 1); }),
                  where + ": Unsupported image format (UInt8) or channel count (1).");
    }
}

TEST(StripFunctors, NumThreadsIsABoundParameterOfDefaultOne)
{
    cConvertRGBToHSVFunctor hsv;
    cConvertHSVToRGBFunctor rgb;
    cConvertRGBToCMYKFunctor cmyk;
    // The three classes differ, so the list is given its base pointer type explicitly.
    for (cImgFunctor* f : std::initializer_list<cImgFunctor*>{&hsv, &rgb, &cmyk}) {
        cMapObj params;
        f->refreshParams(&params);
        // Comparing the whole key list also fails when a functor gains another parameter.
        EXPECT_EQ(params.getKeys(), QStringList{QStringLiteral("numThreads")});
        // The pointer is null if the parameter holds something other than an int, so it is checked
        // before it is read.
        int* member = params.getSubObject(QStringLiteral("numThreads"))->getValuePtr<int>();
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(*member, 1);
        EXPECT_EQ(f->getSupportedInputs(),
                  (QList<QPair<cImgType::ImageTypes, unsigned>>{{cImgType::RGB24, 3}, {cImgType::RGB32, 4}}));
    }
}

// Sends one named image through the CMYK station with numThreads set to 0, and expects one result
// that keeps both stamp and name.
TEST(StripStations, AStationSendsTheConversionWithTheInputsStamp)
{
    registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
    registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
    StationWorld world;
    auto* feeder = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
    cStation* cmyk = world.add("ipp/image/colorConversion/RGBToCMYK", "cmyk");
    auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "out");
    ASSERT_TRUE(world.join("f.o1", "cmyk.img"));
    ASSERT_TRUE(world.join("cmyk.img", "out.in"));
    *cmyk->getParams().getSubObject(QStringLiteral("numThreads"))->getValuePtr<int>() = 0;
    cImg input = noise(cImgType::RGB32, 12, 9, 1);
    input.setName(QStringLiteral("frame"));
    feeder->send(feeder->o1, input, 17);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 17);
    EXPECT_EQ(out->items().first().value.getName(), QStringLiteral("frame"));
    // The reference comes from the functor on one thread, so this checks the station's pixels and
    // its threaded run together.
    EXPECT_TRUE(equalPixels(out->items().first().value, kToCmyk(input, 1)));
}

} // namespace
