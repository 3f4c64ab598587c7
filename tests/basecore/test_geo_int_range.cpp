// Conversions of floating geometry values to the int forms at and beyond the
// ends of the int range, and of NaN: every one gives a defined int.

#include "basecore/c2DPoint.h"
#include "basecore/c3DLine.h"
#include "basecore/c3DPoint.h"
#include "basecore/cEllipse.h"
#include "basecore/cMatrix.h"
#include "basecore/cVector.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// Drives the floating to int conversions of the geometry types with values at, just inside and far
// outside the int range. A row carries two expected results because some types round and others
// truncate. The double test sends each row through all the types, and the two tests after it cover
// a point's second coordinate and float input, where the spacing of values near 2^31 is coarse.
// Out of range values must land on the nearest int limit and NaN on 0.
struct IntRangeCase
{
    const char* name;
    double value;
    int rounded;
    int truncated;
};

const double kInf = std::numeric_limits<double>::infinity();

const IntRangeCase kIntRangeCases[] = {
    {"largestInt", 2147483647.0, INT_MAX, INT_MAX},
    {"halfAboveLargest", 2147483647.5, INT_MAX, INT_MAX},
    {"twoToThe31", 2147483648.0, INT_MAX, INT_MAX},
    {"smallestInt", -2147483648.0, INT_MIN, INT_MIN},
    {"halfAboveSmallest", -2147483647.5, -2147483647, -2147483647},
    {"belowSmallest", -2147483649.0, INT_MIN, INT_MIN},
    {"huge", 1e300, INT_MAX, INT_MAX},
    {"hugeNegative", -1e300, INT_MIN, INT_MIN},
    {"infinity", kInf, INT_MAX, INT_MAX},
    {"negativeInfinity", -kInf, INT_MIN, INT_MIN},
    {"nan", std::numeric_limits<double>::quiet_NaN(), 0, 0},
    // Just above the bound where the conversion stops using qRound.
    {"largeHalf", 1073741824.5, 1073741825, 1073741824},
    {"largeNegativeHalf", -1073741824.5, -1073741824, -1073741824},
};

TEST(GeoIntRange, DoubleValuesClampToTheIntRange)
{
    for (const IntRangeCase& c : kIntRangeCases) {
        SCOPED_TRACE(c.name);
        // The 2D point, the 3D line, the ellipse centre and the matrix round, while the 3D point,
        // the ellipse rotation and the vector truncate. Changing one type to the other rule breaks
        // the rows with a half.
        const c2DIntPoint p{c2DDblPoint(c.value, -c.value)};
        EXPECT_EQ(p.getX(), c.rounded);
        const c3DIntPoint p3{c3DDblPoint(c.value, 0, 0)};
        EXPECT_EQ(p3.getX(), c.truncated);
        const c3DIntLine l{c3DDblLine(c.value, 0, 0, 0, 0, 0)};
        EXPECT_EQ(l.getStartX(), c.rounded);
        const cIntEllipse e{cDblEllipse(c.value, 0, 1, 1, c.value)};
        EXPECT_EQ(e.getX(), c.rounded);
        EXPECT_EQ(e.getRotation(), c.truncated);
        const cIntVector v{cDblVector(c.value, 0)};
        EXPECT_EQ(v[0], c.truncated);
        const double d[1] = {c.value};
        const cMatrix<int> m{cMatrix<double>(1, 1, d)};
        EXPECT_EQ(m(0, 0), c.rounded);
    }
}

// The negated coordinate of the point rounds on its own.
TEST(GeoIntRange, NegatedCoordinateRoundsOnItsOwn)
{
    // -2^31 is exactly INT_MIN and fits, but +2^31 is one more than INT_MAX and has to be clamped.
    EXPECT_EQ(c2DIntPoint(c2DDblPoint(0, -2147483648.0)).getY(), INT_MIN);
    EXPECT_EQ(c2DIntPoint(c2DDblPoint(0, 2147483648.0)).getY(), INT_MAX);
    // -2147483647.6 rounds to INT_MIN, spelled as a subtraction because 2147483648 does not fit an
    // int literal.
    EXPECT_EQ(c2DIntPoint(QPointF(-2147483647.6, 1e20)), c2DIntPoint(-2147483647 - 1, INT_MAX));
}

TEST(GeoIntRange, FloatValuesClampToTheIntRange)
{
    const float big = 2147483648.0f; // 2^31, the first float beyond INT_MAX
    const float below = 2147483520.0f; // the float just below 2^31
    EXPECT_EQ(c2DIntPoint(c2DFltPoint(big, -big)), c2DIntPoint(INT_MAX, INT_MIN));
    // Floats just below 2^31 are 128 apart, so this value is 2^31 - 128. It fits an int and must
    // come through unchanged, not clamped.
    EXPECT_EQ(c2DIntPoint(c2DFltPoint(below, -below)), c2DIntPoint(2147483520, -2147483520));
    EXPECT_EQ(c3DIntPoint(c3DFltPoint(3e38f, -3e38f, std::nanf(""))), c3DIntPoint(INT_MAX, INT_MIN, 0));
    const cIntVector v{cFltVector({big, -big, std::numeric_limits<float>::infinity()})};
    EXPECT_EQ(v, cIntVector(INT_MAX, INT_MIN, INT_MAX));
    // The semi-axes and the rotation truncate, so 2.9 gives 2, and they clamp like the coordinates
    // do.
    const cIntEllipse e{cFltEllipse(0, 0, 3e38f, 2.9f, -3e38f)};
    EXPECT_EQ(e.getA(), INT_MAX);
    EXPECT_EQ(e.getB(), 2);
    EXPECT_EQ(e.getRotation(), INT_MIN);
}

} // namespace
