// The mirror functor over the kit's layouts and the general path alike:
// every pixel moves as a whole to its mirrored place, copying and in place,
// a shared image keeps its pixels, and neither axis leaves the data alone.

#include "pixcore/cImg.h"
#include "pixcore/cImgMirrorFunctor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// One pixel layout to mirror; the name appears only in failure messages.
struct Layout
{
    const char* name;
    cImgType::ImageTypes type;
    unsigned channels;
};

const Layout kLayouts[] = {
    {"UInt8 (kit)", cImgType::UInt8, 1},     {"UInt16 (kit)", cImgType::UInt16, 1},
    {"SInt16 (kit)", cImgType::SInt16, 1},   {"SInt32 (kit)", cImgType::SInt32, 1},
    {"RGB32 (kit)", cImgType::RGB32, 1},     {"RGB24 (kit)", cImgType::RGB24, 1},
    {"Float32 (kit)", cImgType::Float32, 1}, {"Float64 (general)", cImgType::Float64, 1},
    {"UInt32 (general)", cImgType::UInt32, 1}, {"UInt16 with 3 channels (general)", cImgType::UInt16, 3},
    {"UInt8 with 2 channels (general)", cImgType::UInt8, 2},
};

// Odd sizes give a middle row and column that must stay in place. The 15 pixels number their bytes
// in steps of 16, so the highest start is 224 and no two bytes of the pattern are equal for pixels
// of up to 16 bytes.
const unsigned kW = 5, kH = 3;

// Every byte of pixel (x, y) tells the pixel and its place in it.
unsigned char byteOf(unsigned x, unsigned y, unsigned b) { return static_cast<unsigned char>(16 * (y * kW + x) + b); }

// Fills the image byte by byte, whatever its type. Float pixels therefore hold arbitrary bit
// patterns and are compared as bytes, not as numbers.
cImg patterned(const Layout& i_layout)
{
    cImg img(i_layout.type, kW, kH, i_layout.channels);
    const unsigned pixel = img.getImgType()->getPixelSize();
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x)
            for (unsigned b = 0; b < pixel; ++b)
                img.getPixelPrivate(x, y)[b] = byteOf(x, y, b);
    return img;
}

// The mismatching bytes of a mirror of the pattern.
int mismatches(const cImg& i_img, bool i_horizontal, bool i_vertical)
{
    int wrong = 0;
    const unsigned pixel = i_img.getImgType()->getPixelSize();
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x) {
            // Mirroring about the horizontal axis swaps rows, about the vertical axis columns.
            // With both, (0, 0) must hold what was at (4, 2).
            const unsigned sx = i_vertical ? kW - 1 - x : x, sy = i_horizontal ? kH - 1 - y : y;
            for (unsigned b = 0; b < pixel; ++b)
                wrong += i_img.getConstPixelPrivate(x, y)[b] != byteOf(sx, sy, b);
        }
    return wrong;
}

} // namespace

TEST(MirrorFunctor, EveryPixelMovesWholeToItsMirroredPlaceCopyingAndInPlace)
{
    struct Axes
    {
        const char* name;
        bool horizontal, vertical;
    };
    for (const Layout& layout : kLayouts)
        for (const Axes& axes : {Axes{"vertical axis (default)", false, true}, Axes{"horizontal axis", true, false},
                                 Axes{"both axes", true, true}}) {
            SCOPED_TRACE(std::string(layout.name) + ", " + axes.name);
            cImgMirrorFunctor mirror;
            mirror.horizontal = axes.horizontal;
            mirror.vertical = axes.vertical;
            const cImg source = patterned(layout);
            ASSERT_TRUE(source.isValid());
            const cImg copy = mirror(source);
            EXPECT_EQ(copy.getImgType()->getTypeId(), layout.type);
            // Compared with the source and not with the table, which passes 1 for the RGB kinds
            // too.
            EXPECT_EQ(copy.getNumChannels(), source.getNumChannels());
            EXPECT_EQ(mismatches(copy, axes.horizontal, axes.vertical), 0);
            EXPECT_EQ(mismatches(source, false, false), 0) << "the source is left as it was";

            // Shares the source's pixels at first, so the mirror has to detach before it moves
            // anything.
            cImg inPlace = source;
            mirror(inPlace);
            EXPECT_EQ(mismatches(inPlace, axes.horizontal, axes.vertical), 0);
            EXPECT_EQ(mismatches(source, false, false), 0) << "the shared handle keeps its pixels";
        }
}

TEST(MirrorFunctor, NeitherAxisLeavesTheDataAndAnInvalidImageThrows)
{
    cImgMirrorFunctor mirror;
    // Only the vertical axis is on by default, so switching it off leaves neither.
    mirror.vertical = false;
    const cImg source = patterned(kLayouts[0]);
    const cImg same = mirror(source);
    // Equal addresses, not just equal values: with nothing to mirror, the result shares the
    // source's buffer.
    EXPECT_EQ(same.getConstPixelPrivate(0, 0), source.getConstPixelPrivate(0, 0));
    cImg inPlace = source;
    mirror(inPlace);
    EXPECT_EQ(mismatches(inPlace, false, false), 0);
    try {
        mirror(cImg());
        // Without this line, a call that returned normally would let the test pass.
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cImgMirrorFunctor::operator (): Invalid image.");
    }
}
