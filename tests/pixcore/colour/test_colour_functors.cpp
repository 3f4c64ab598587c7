// The channel extraction and constant multiplication behind the colour
// views' factor pass, and the functor base.
#include "pixcore/cExtractChannelFunctor.h"
#include "pixcore/cImg.h"
#include "pixcore/cMultiplyConstantWithImageFunctor.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cMapObj.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <cstring>
#include <string>

namespace {

// Fills row y with i % 7 - 2 + 10 * y for sample i, so neighbouring samples differ and a row's
// values do not recur in another row. T must be the image's sample type, since it sets the width
// of each write. For unsigned char the first two samples, -2 and -1, wrap to 254 and 255.
template <typename T>
cImg filled(cImgType::ImageTypes id, unsigned int w, unsigned int h, unsigned int channels, unsigned int elements)
{
    cImg img(id, w, h, channels);
    for (unsigned int y = 0; y < h; ++y) {
        T* row = img.getLine<T>(y);
        for (unsigned int i = 0; i < w * elements; ++i)
            row[i] = static_cast<T>(int(i % 7) - 2 + int(y) * 10);
    }
    return img;
}

TEST(ExtractChannelFunctor, CopiesTheChannelByTheTypeTable)
{
    // channels goes to the cImg constructor, while elements is the number of samples stored per
    // pixel. They differ for RGB24 and RGB32, which are built with 1 channel yet hold 3 and 4
    // samples.
    struct Row { const char* name; cImgType::ImageTypes in; unsigned int channels, elements, id; cImgType::ImageTypes out; };
    const Row rows[] = {
        {"RGB24 green", cImgType::RGB24, 1, 3, 1, cImgType::UInt8},
        {"RGB32 alpha", cImgType::RGB32, 1, 4, 3, cImgType::UInt8},
        {"UInt8 single channel", cImgType::UInt8, 1, 1, 0, cImgType::UInt8},
        {"SInt16 of three", cImgType::SInt16, 3, 3, 2, cImgType::SInt16},
        {"Float32 of two", cImgType::Float32, 2, 2, 1, cImgType::Float32},
        {"Gradient16 dy", cImgType::Gradient16, 2, 2, 1, cImgType::SInt16},
        {"Gradient32 dx", cImgType::Gradient32, 2, 2, 0, cImgType::SInt32},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        cImg img;
        // The fill type has to follow the stored sample: Gradient16 holds shorts and Gradient32
        // holds ints, as their expected output types SInt16 and SInt32 show.
        switch (r.in) {
        case cImgType::SInt16: case cImgType::Gradient16: img = filled<short>(r.in, 5, 3, r.channels, r.elements); break;
        case cImgType::Float32: img = filled<float>(r.in, 5, 3, r.channels, r.elements); break;
        case cImgType::Gradient32: img = filled<int>(r.in, 5, 3, r.channels, r.elements); break;
        default: img = filled<unsigned char>(r.in, 5, 3, r.channels, r.elements); break;
        }
        cExtractChannelFunctor f;
        f.channelID = r.id;
        const cImg out = f(img);
        ASSERT_TRUE(out.isKindOf(r.out));
        EXPECT_EQ(out.getNumChannels(), 1u);
        // The single-channel result keeps the display range of its source instead of starting with
        // a fresh one.
        EXPECT_EQ(out.getRange(), img.getImgType()->getRange());
        // The output has one channel, so its pixel size is also the size of one source sample. The
        // source offset below counts in that unit: for RGB24 green at x = 2 it is (2 * 3 + 1) * 1
        // = byte 7 of the row.
        const unsigned int bytes = out.getImgType()->getPixelSize();
        for (unsigned int y = 0; y < 3; ++y)
            for (unsigned int x = 0; x < 5; ++x)
                ASSERT_EQ(std::memcmp(out.getConstPixelPrivate(x, y),
                                      img.getConstPixelPrivate(0, y) + (std::size_t(x) * r.elements + r.id) * bytes, bytes),
                          0)
                    << x << "," << y;
    }
}

TEST(ExtractChannelFunctor, GivesNothingForChannelsTheImageLacks)
{
    struct Row { const char* name; cImgType::ImageTypes in; unsigned int channels, id; };
    // Each id equals the number of samples in a pixel, the first index out of bounds. The answer
    // is an invalid image, not an exception.
    const Row rows[] = {{"RGB24 channel 3", cImgType::RGB24, 1, 3}, {"RGB32 channel 4", cImgType::RGB32, 1, 4},
                        {"Gradient16 channel 2", cImgType::Gradient16, 2, 2}, {"UInt16 channel 1 of 1", cImgType::UInt16, 1, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        cExtractChannelFunctor f;
        f.channelID = r.id;
        EXPECT_FALSE(f(cImg(r.in, 4, 2, r.channels)).isValid());
    }
    // An invalid input also comes back as an invalid image, even with the channel left at its
    // default.
    EXPECT_FALSE(cExtractChannelFunctor()(cImg()).isValid());
}

TEST(ExtractChannelFunctor, PublishesItsChannelAsABoundParameter)
{
    cExtractChannelFunctor f;
    cImgFunctor& base = f;
    cMapObj params;
    // Publishing before channelID is assigned matters: a value copied into the map here would not
    // follow the later change to 2.
    base.refreshParams(&params);
    ASSERT_TRUE(params.getSubObject(QStringLiteral("channelID"))->isValid());
    // The parameter is the member itself.
    f.channelID = 2;
    unsigned int shown = 0;
    EXPECT_TRUE(params.getValue(shown, QStringLiteral("channelID")));
    EXPECT_EQ(shown, 2u);
    EXPECT_TRUE(f.isSupported(cImg())); // no list: everything
}

TEST(MultiplyConstantFunctor, ScalesWithAPowerOfTwoAndSaturates)
{
    // in and out are doubles, which hold every value of the four pixel types exactly, so the
    // results can be compared without a tolerance.
    struct Row { const char* name; cImgType::ImageTypes id; float constant; double in, out; };
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -3.5 gives -4. Out-of-range
    // products stop at the type's limit, as 70 * 4 = 280 gives 255 and -20000 * 3 = -60000 gives
    // -32768. The constant 300 does not itself fit a byte, yet must still work.
    const Row rows[] = {
        {"UInt8 halved, ties to even", cImgType::UInt8, 0.5f, 5, 2},
        {"UInt8 halved, odd half up", cImgType::UInt8, 0.5f, 7, 4},
        {"UInt8 times four", cImgType::UInt8, 4.0f, 70, 255},
        {"UInt8 times 0.3", cImgType::UInt8, 0.3f, 100, 30},
        {"UInt8 beyond a byte saturates", cImgType::UInt8, 300.0f, 1, 255},
        {"UInt16 times 1.5", cImgType::UInt16, 1.5f, 1000, 1500},
        {"SInt16 negative halved", cImgType::SInt16, 0.5f, -7, -4},
        {"SInt16 saturates", cImgType::SInt16, 3.0f, -20000, -32768},
        {"Float32", cImgType::Float32, 0.25f, -3, -0.75},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        cImg img(r.id, 2, 2, 1);
        // Writes one value to all four pixels, with the pixel type picked from the current row's
        // id.
        auto setAll = [&](cImg& im, double v) {
            for (unsigned int y = 0; y < 2; ++y)
                for (unsigned int x = 0; x < 2; ++x) {
                    switch (r.id) {
                    case cImgType::UInt8: *im.getPixel<unsigned char>(x, y) = static_cast<unsigned char>(v); break;
                    case cImgType::UInt16: *im.getPixel<unsigned short>(x, y) = static_cast<unsigned short>(v); break;
                    case cImgType::SInt16: *im.getPixel<short>(x, y) = static_cast<short>(v); break;
                    default: *im.getPixel<float>(x, y) = static_cast<float>(v); break;
                    }
                }
        };
        auto get = [&](const cImg& im, unsigned x, unsigned y) -> double {
            switch (r.id) {
            case cImgType::UInt8: return *im.getConstPixel<unsigned char>(x, y);
            case cImgType::UInt16: return *im.getConstPixel<unsigned short>(x, y);
            case cImgType::SInt16: return *im.getConstPixel<short>(x, y);
            default: return *im.getConstPixel<float>(x, y);
            }
        };
        setAll(img, r.in);
        cMultiplyConstantWithImageFunctor f;
        f.constant = r.constant;
        // The cast selects the const overload, which returns a new image; the source is checked
        // afterwards to be unchanged.
        const cImg copy = f(static_cast<const cImg&>(img));
        EXPECT_EQ(get(copy, 1, 1), r.out);
        EXPECT_EQ(get(img, 1, 1), r.in);
        // This second handle makes img a sharer of its pixels, so the in-place call below has to
        // detach before it writes.
        const cImg shared = img;
        // A non-const argument selects the in-place overload, and the result is read from img
        // itself.
        f(img);
        EXPECT_EQ(get(img, 0, 1), r.out);
        EXPECT_EQ(get(shared, 0, 1), r.in) << "shared pixels are copied first";
    }
}

TEST(MultiplyConstantFunctor, RefusesInvalidAndUnsupportedImages)
{
    cMultiplyConstantWithImageFunctor f;
    // The exception is caught by hand because its exact text is compared. FAIL() records a failure
    // and returns, so it does not land in the catch block.
    try {
        cImg none;
        f(none);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "cMultiplyConstantWithImageFunctor::operator (): Invalid image.");
    }
    try {
        // The message reports 3 channels although the image was built with 1, so the count comes
        // from the pixel type and not from the constructor argument.
        f(static_cast<const cImg&>(cImg(cImgType::RGB24, 2, 2, 1)));
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cMultiplyConstantWithImageFunctor::operator (): Unsupported image format (RGB24) or channel count (3).");
    }
    // UInt8 is accepted with one channel only; a second one is enough for a refusal.
    EXPECT_THROW(f(static_cast<const cImg&>(cImg(cImgType::UInt8, 2, 2, 2))), std::runtime_error);
    cMapObj params;
    f.refreshParams(&params);
    // Assigned after the map was filled, so reading 2.5 back shows that the entry follows the
    // member.
    f.constant = 2.5f;
    float shown = 0;
    EXPECT_TRUE(params.getValue(shown, QStringLiteral("constant")));
    EXPECT_EQ(shown, 2.5f);
}

} // namespace
