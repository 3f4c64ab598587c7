// The structuring elements: every shape's size and bytes from its two
// parameters, the user matrix, the fallback for a text that is no shape,
// and the elements no parameters define.

#include "pixcore/cMorphHelper.h"
#include "pixcore/cImgTypeUtils.h"

#include "basecore/cObj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how structuring elements are built from a shape and two parameters, how a user matrix
// becomes a byte mask, and how shape names map to enum values. Each Case gives the parameters with
// the expected size, bytes and number of ones. The table test turns the name into a value with
// enumKeyToValue and passes that to createShapeMask.
struct Case
{
    const char* shape;
    int p1, p2;
    int width, height;
    std::vector<int> bytes; // empty: count only
    int ones;
};

std::vector<int> full(int n) { return std::vector<int>(size_t(n), 1); }

TEST(StructuringElements, ShapesBuildTheirSizeAndBytes)
{
    // Square and rectangle take the parameters as side lengths; the other shapes take them as
    // radii, so a side is 2 * p + 1. Diamond 3, 3 is 7 by 7 with rows of 1, 3, 5, 7, 5, 3 and 1
    // ones, 25 in all. A radius of 2147483647 would overflow that side and yields no element.
    const Case cases[] = {
        {"SquareShape", 3, 3, 3, 3, full(9), 9},
        {"DiamondShape", 1, 1, 3, 3, {0, 1, 0, 1, 1, 1, 0, 1, 0}, 5},
        {"DiamondShape", 2, 1, 5, 3, {0, 0, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0}, 7},
        {"DiamondShape", 3, 3, 7, 7, {}, 25},
        {"DiamondShape", 0, 0, 1, 1, {1}, 1},
        {"DiskShape", 0, 0, 1, 1, {1}, 1},
        {"PairShape", 0, 0, 1, 1, {1}, 1},
        {"CrossShape", 0, 0, 1, 1, {1}, 1},
        {"PairShape", 1, 1, 3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 1}, 2},
        {"CrossShape", 2, 9, 5, 5, {1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1}, 9},
        {"SquareShape", 4, 7, 4, 4, full(16), 16},
        {"RectangleShape", 2, 5, 2, 5, full(10), 10},
        {"DiskShape", 1, 1, 3, 3, full(9), 9},
        {"DiskShape", 2, 2, 5, 5, {0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0}, 21},
        {"DiskShape", 3, 3, 7, 7, {}, 37},
        // No element for negative parameters the shape uses, nor for a side of 0.
        {"DiamondShape", -1, 2, 0, 0, {}, 0},
        {"DiskShape", 2, -3, 0, 0, {}, 0},
        {"SquareShape", -2, 3, 0, 0, {}, 0},
        {"CrossShape", -1, 0, 0, 0, {}, 0},
        {"RectangleShape", 0, 3, 0, 3, {}, 0},
        // The square and the cross ignore the second parameter.
        {"SquareShape", 2, -5, 2, 2, full(4), 4},
        {"DiamondShape", 2147483647, 1, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " " + std::to_string(c.p1) + ", " + std::to_string(c.p2));
        const int shape = enumKeyToValue<cMorphHelper>(QLatin1String(c.shape), QStringLiteral("EMorphShape"), 4);
        // Both are in-out arguments: the parameters go in and the element's size comes out.
        int width = c.p1, height = c.p2;
        QVarLengthArray<Ipp8u, 256> mask;
        createShapeMask(shape, width, height, mask);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        ASSERT_EQ(mask.size(), c.width * c.height);
        int ones = 0;
        std::vector<int> bytes;
        for (Ipp8u b : mask) {
            // The mask holds zeros and ones, so the sum is the number of set elements.
            ones += b;
            bytes.push_back(b);
        }
        EXPECT_EQ(ones, c.ones);
        if (!c.bytes.empty()) {
            EXPECT_EQ(bytes, c.bytes);
        }
    }
}

TEST(StructuringElements, TheUserMatrixSaturatesToBytes)
{
    // Read row by row as 3 rows of 2 columns, so the width becomes 2 and the height 3. Negative
    // values become 0 and 300 becomes 255.
    const int values[6] = {-5, 0, 1, 300, 2, -1};
    QVarLengthArray<Ipp8u, 256> mask;
    // Starts at a size that matches no expected result, so the call has to overwrite it.
    IppiSize size{9, 9};
    createUserMask(cMatrix<int>(3, 2, values), size, mask);
    EXPECT_EQ(size.width, 2);
    EXPECT_EQ(size.height, 3);
    EXPECT_EQ(std::vector<int>(mask.begin(), mask.end()), (std::vector<int>{0, 0, 1, 255, 2, 0}));
    // A matrix lacking just its rows or just its columns also gives 0 by 0, unlike the 0 by 3
    // rectangle above.
    for (const cMatrix<int>& empty : {cMatrix<int>(), cMatrix<int>(0, 3, nullptr), cMatrix<int>(2, 0, nullptr)}) {
        createUserMask(empty, size, mask);
        EXPECT_EQ(size.width, 0);
        EXPECT_EQ(size.height, 0);
        EXPECT_TRUE(mask.isEmpty());
    }
}

TEST(StructuringElements, TheShapeKeysAndTheirFallback)
{
    EXPECT_EQ(enumKeys<cMorphHelper>(QStringLiteral("EMorphShape")),
              (QStringList{"DiamondShape", "DiskShape", "PairShape", "RectangleShape", "SquareShape", "CrossShape", "UserShape"}));
    // Matching is exact, including case; a text that matches no key gets the fallback 4, the
    // square.
    for (const char* key : {"SqaureShape", "", "squareshape"})
        EXPECT_EQ(enumKeyToValue<cMorphHelper>(QLatin1String(key), QStringLiteral("EMorphShape"), 4), int(cMorphHelper::SquareShape));
    EXPECT_EQ(enumKeyToValue<cMorphHelper>(QStringLiteral("UserShape"), QStringLiteral("EMorphShape"), 4), 6);
}

} // namespace
