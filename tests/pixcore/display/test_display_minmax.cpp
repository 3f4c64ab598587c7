// The minimum/maximum functor the automatic range stands on.
#include "displayTestSupport.h"

#include "pixcore/cMinMaxFunctor.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <limits>
#include <stdexcept>
#include <string>
#include "basecore/cRect.h"

using namespace disptest;

namespace {

// Checks cMinMaxFunctor through its two call forms: one writes a double per channel into arrays,
// the other returns a pair of QVariants in the pixel's own type. The tests build small images
// whose extremes follow from a formula or a literal list, run the functor and compare exactly.
// Refusals go through errorOf, which turns a std::runtime_error into its text and a call that
// returns normally into "no error", so one string comparison covers both a missing exception and a
// wrong message. Exceptions of other types are not caught here and fail the test.
std::string errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

// Covers RGB32, a two-channel Float32 image and Float64. The colour values are 10 * c + x + 3 * y
// over 3 x 2 pixels, so channel 1 runs from 10 to 15. Alpha holds 30 to 35, yet its entries must
// come back as the start values of the search.
TEST(DisplayMinMaxFunctor, ArrayFormGivesEveryChannel)
{
    const cMinMaxFunctor f;
    const cImg rgba = imageFrom<unsigned char>(cImgType::RGB32, 3, 2, 4, [](unsigned x, unsigned y, unsigned c) {
        return uchar(10 * c + x + 3 * y);
    });
    double mn[4], mx[4];
    f(rgba, mn, mx);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(mn[c], 10 * c);
        EXPECT_EQ(mx[c], 10 * c + 2 + 3);
    }
    EXPECT_EQ(mn[3], std::numeric_limits<double>::max()) << "alpha keeps its start value";
    EXPECT_EQ(mx[3], -std::numeric_limits<double>::max());

    const cImg twoChannels = imageFrom<float>(cImgType::Float32, 4, 1, 2, [](unsigned x, unsigned, unsigned c) {
        return c == 0 ? float(x) - 1.5f : 100.0f * float(x);
    });
    // Reuses the arrays of the RGB32 call, so entries 0 and 1 must be started afresh: a 0 left
    // over from the first channel would not hide a minimum of -1.5, but the old maximum of 5 would
    // hide 1.5.
    f(twoChannels, mn, mx);
    EXPECT_EQ(mn[0], -1.5);
    EXPECT_EQ(mx[0], 1.5);
    EXPECT_EQ(mn[1], 0);
    EXPECT_EQ(mx[1], 300);

    const cImg doubles = rowOf<double>(cImgType::Float64, {2.5, -8.0, 4.0});
    double dmn = 0, dmx = 0;
    f(doubles, &dmn, &dmx);
    EXPECT_EQ(dmn, -8.0);
    EXPECT_EQ(dmx, 4.0);
}

TEST(DisplayMinMaxFunctor, VariantFormKeepsThePixelType)
{
    struct Row { const char* name; cImg img; int type; double mn, mx; };
    const Row rows[] = {
        {"UInt8", rowOf<unsigned char>(cImgType::UInt8, {9, 3, 200}), QMetaType::UChar, 3, 200},
        {"UInt16", rowOf<unsigned short>(cImgType::UInt16, {9, 65535, 7}), QMetaType::UShort, 7, 65535},
        {"SInt16", rowOf<short>(cImgType::SInt16, {-9, 3}), QMetaType::Short, -9, 3},
        {"SInt32", rowOf<int>(cImgType::SInt32, {-100000, 5}), QMetaType::Int, -100000, 5},
        {"Float32", rowOf<float>(cImgType::Float32, {0.25f, -0.5f}), QMetaType::Float, -0.5, 0.25},
        {"Float64", rowOf<double>(cImgType::Float64, {1e300, -1e-300}), QMetaType::Double, -1e-300, 1e300},
    };
    const cMinMaxFunctor f;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QVariant mn, mx;
        f(r.img, mn, mx);
        EXPECT_EQ(mn.userType(), r.type);
        EXPECT_EQ(mx.userType(), r.type);
        EXPECT_EQ(mn.toDouble(), r.mn);
        EXPECT_EQ(mx.toDouble(), r.mx);
    }
}

TEST(DisplayMinMaxFunctor, VariantFormWalksTheImagesOwnRows)
{
    // A view one row down in a buffer whose rows are padded with extreme
    // values: neither the padding nor the row above may count.
    for (cImgType::ImageTypes id : {cImgType::SInt32, cImgType::Float64}) {
        SCOPED_TRACE(cImgType::typeName(id).toStdString());
        const unsigned int bytes = id == cImgType::SInt32 ? 4 : 8;
        auto buffer = std::make_shared<PaddedBuffer>();
        // The pitch leaves two pixels of padding per row, 20 bytes for SInt32 and 40 for Float64.
        // Bytes of 0x7f read as 2139062143 in an int and as a huge positive double, so counting
        // padding would spoil the maximum.
        cImg whole = paddedImage(id, 3, 3, 1, bytes, 3 * bytes + 2 * bytes, buffer, 0x7f);
        for (unsigned int y = 0; y < 3; ++y)
            for (unsigned int x = 0; x < 3; ++x) {
                const double v = y == 0 ? -1e6 : double(x + 10 * y);
                if (id == cImgType::SInt32)
                    whole.getPixel<int>(x, y)[0] = int(v);
                else
                    whole.getPixel<double>(x, y)[0] = v;
            }
        // The view covers rows 1 and 2 of the buffer. Its smallest value is 0 + 10 * 1 = 10 and
        // its largest 2 + 10 * 2 = 22, while the -1e6 of row 0 would show up in the minimum.
        const cImg view(whole, false, cRect<int>(0, 1, 3, 2));
        QVariant mn, mx;
        cMinMaxFunctor()(view, mn, mx);
        EXPECT_EQ(mn.toDouble(), 10);
        EXPECT_EQ(mx.toDouble(), 22);
    }
}

TEST(DisplayMinMaxFunctor, RefusesWhatItCannotTake)
{
    const cMinMaxFunctor f;
    double mn[4], mx[4];
    QVariant a, b;
    struct Row { const char* name; std::function<void()> call; const char* want; };
    const cImg rgb(cImgType::RGB24, 2, 2, 3);
    const cImg sint8(cImgType::SInt8, 2, 2, 1);
    // The two forms accept different formats, so each has its own refused one. The texts are
    // compared whole, including the format name and channel count that the functor puts into them.
    const Row rows[] = {
        {"empty image, array form", [&] { f(cImg(), mn, mx); }, "cMinMaxFunctor::operator (): Invalid image."},
        {"empty image, variant form", [&] { f(cImg(), a, b); }, "cMinMaxFunctor::operator (): Invalid image."},
        {"RGB24 in the variant form", [&] { f(rgb, a, b); },
         "cMinMaxFunctor::operator (): Unsupported image format (RGB24) or channel count (3)."},
        {"SInt8 in the array form", [&] { f(sint8, mn, mx); },
         "cMinMaxFunctor::operator (): Unsupported image format (SInt8) or channel count (1)."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(errorOf(r.call), r.want);
    }
}

} // namespace
