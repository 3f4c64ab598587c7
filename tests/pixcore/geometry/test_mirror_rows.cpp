// The mirror of a 3 x 2 image with rows (1 2 3) and (4 5 6) for each pair
// of axes, on a kit layout and a general one, copying and in place.

#include "geometryImages.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgMirrorFunctor.h"

#include <gtest/gtest.h>

using namespace geometrytest;

namespace {

// Mirrors one small image with all four flag pairs and compares every pixel with rows written out
// by hand. The flag vertical reverses each row from left to right, while horizontal swaps the
// rows, so mixed-up axes fail.
TEST(MirrorRows, EachPairOfAxesOnBothPaths)
{
    struct Case
    {
        bool horizontal, vertical;
        double rows[2][3];
    };
    const Case cases[] = {
        {false, true, {{3, 2, 1}, {6, 5, 4}}},
        {true, false, {{4, 5, 6}, {1, 2, 3}}},
        {true, true, {{6, 5, 4}, {3, 2, 1}}},
        {false, false, {{1, 2, 3}, {4, 5, 6}}},
    };
    for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::Float64})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(type) + (c.horizontal ? " horizontal" : "") + (c.vertical ? " vertical" : ""));
            const cImg src = imageOf(type, 3, 2, [](int x, int y, int) { return 1 + x + 3 * y; });
            cImgMirrorFunctor mirror;
            mirror.horizontal = c.horizontal;
            mirror.vertical = c.vertical;
            const cImg copy = mirror(src);
            // Begins as a copy of src. The check of src below fails if mirroring this copy changes
            // pixels that the two still share.
            cImg inPlace = src;
            mirror(inPlace);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) {
                    EXPECT_EQ(elementAt(copy, x, y), c.rows[y][x]);
                    EXPECT_EQ(elementAt(inPlace, x, y), c.rows[y][x]);
                    EXPECT_EQ(elementAt(src, x, y), 1 + x + 3 * y);
                }
            if (!c.horizontal && !c.vertical) {
                // With no axis set there is nothing to move, and the result shares the source's
                // pixel memory instead of holding a copy.
                EXPECT_EQ(copy.getConstPixelPrivate(0, 0), src.getConstPixelPrivate(0, 0));
            }
        }
}

} // namespace
