// The colour key functor and station: keyed pixels, the checks in their
// order, grey keys that fit and keys that do not.
#include "pixcore/cColorKeyFunctor.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "stations/colour/cColorKeyStation.h"

#include "filter/filterImages.h"
#include "functor/testStations.h"

#include "basecore/cMapObj.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"

#include <gtest/gtest.h>

using namespace filtertest;
using namespace pixtest;

namespace {

// Images built from formulas run through the colour key functor, and each output pixel is compared
// with the rule that a pixel of the first image equal to the key is replaced by the second image's
// pixel. The RGB tests cover the default black key and a key with alpha; the grey test covers keys
// inside and beyond the pixel type's range. The last test feeds bad image pairs and compares the
// whole error text.
TEST(ColorKeyFunctor, BlackPixelsOfTheFirstShowTheSecond)
{
    // Pixels with odd x + y are black, and so are the even ones in column 0. In columns 2 and 4
    // the even ones are (0, 0, 1) and (9, 9, 9), so a key match needs all three channels.
    const cImg first = makeImage(cImgType::RGB24, 5, 4, [](int x, int y, int c) {
        return (x + y) % 2 ? 0.0 : (x == 2 && c == 2 ? 1.0 : 0.0) + (x == 4 ? 9.0 : 0.0);
    });
    const cImg second = makeImage(cImgType::RGB24, 5, 4, [](int x, int y, int c) { return 50 + x + 10 * y + c; });
    const cImg out = cColorKeyFunctor()(first, second);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool black = at(first, x, y, 0) == 0 && at(first, x, y, 1) == 0 && at(first, x, y, 2) == 0;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(at(out, x, y, c), black ? at(second, x, y, c) : at(first, x, y, c)) << x << ", " << y;
        }
    EXPECT_EQ(at(out, 2, 0, 2), 1.0); // (0, 0, 1) stays
}

TEST(ColorKeyFunctor, RGB32KeysAlphaToo)
{
    cColorKeyFunctor f;
    f.colorKeyRGB = QColor(10, 20, 30, 40);
    // Both pixels carry 10, 20, 30; alpha is 40 at x = 0 and 41 at x = 1, so alpha alone decides
    // which one is replaced.
    const cImg first = makeImage(cImgType::RGB32, 2, 1, [](int x, int, int c) { return (c + 1) * 10 + (x && c == 3 ? 1 : 0); });
    const cImg out = f(first, flat(cImgType::RGB32, 2, 1, 7));
    EXPECT_EQ(at(out, 0, 0, 3), 7);
    EXPECT_EQ(at(out, 1, 0, 3), 41);
}

TEST(ColorKeyFunctor, GreyKeysThatFitReplaceAndOthersMatchNothing)
{
    struct Case
    {
        cImgType::ImageTypes type;
        unsigned key;
        bool replaces; // the pixels of value key % 2^bits
    };
    const Case cases[] = {
        {cImgType::UInt8, 5, true},     {cImgType::UInt8, 300, false},     {cImgType::UInt8, 255, true},
        {cImgType::UInt16, 5, true},    {cImgType::UInt16, 65536 + 5, false}, {cImgType::UInt16, 65535, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key);
        // Holds the number of values the type has, 256 or 65536, not a bit count.
        const unsigned bits = c.type == cImgType::UInt8 ? 256 : 65536;
        // Key 300 gives 300 % 256 = 44, so pixels hold what a key cut to eight bits would match;
        // they still have to stay.
        const double keyed = c.key % bits;
        const cImg first = makeImage(c.type, 6, 2, [&](int x, int, int) { return x % 2 ? keyed : 44.0; });
        cColorKeyFunctor f;
        f.colorKeyGray = c.key;
        const cImg out = f(first, flat(c.type, 6, 2, 9));
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(at(out, x, 1), x % 2 && c.replaces ? 9.0 : at(first, x, 1)) << x;
    }
}

TEST(ColorKeyFunctor, ChecksRunInOrderWithTheirTexts)
{
    const std::string where = "cColorKeyFunctor::operator ()";
    struct Case
    {
        cImg a, b;
        const char* text;
    };
    // Each row is meant to stop at the next check: the last pair agrees in type and size, so only
    // its format is left to refuse.
    const Case cases[] = {
        {cImg(), flat(cImgType::UInt8, 4, 4, 0), ": Invalid image."},
        {flat(cImgType::UInt8, 4, 4, 0), flat(cImgType::UInt16, 4, 4, 0), ": Image types must be equal."},
        {flat(cImgType::UInt8, 4, 4, 0), flat(cImgType::UInt8, 5, 4, 0), ": Image sizes must be equal."},
        {flat(cImgType::Float32, 4, 4, 0), flat(cImgType::Float32, 4, 4, 0),
         ": Unsupported image format (Float32) or channel count (1)."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf([&] { cColorKeyFunctor()(c.a, c.b); }), where + c.text);
}

} // namespace
