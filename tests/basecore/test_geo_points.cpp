// Points and lines: conversions, tolerances, angles in image coordinates,
// distances and intersections.

#include "basecore/c2DLine.h"
#include "basecore/c2DPoint.h"
#include "basecore/c3DLine.h"
#include "basecore/c3DPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks 2D and 3D points and lines in int, float and double. Conversions and equality come first,
// because many later checks compare points with the tolerant operator and so depend on its bounds.
// The line tests then work in image coordinates, where y grows downwards and angles count
// anticlockwise as seen on the screen. Some functions treat a line as infinite, while the 2D
// intersection also tells whether the crossing lies within both segments. Output arguments are
// preset with marker values to show that failing calls leave them alone.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One pair of inputs with its rounded result, used for double, float and QPointF sources alike.
struct RoundCase
{
    const char* name;
    double x;
    double y;
    int expectedX;
    int expectedY;
};

// Halves go towards positive infinity.
const RoundCase kRoundCases[] = {
    {"positiveHalfUp", 2.5, -2.5, 3, -2},
    {"nearest", 1.7, -2.6, 2, -3},
    {"belowHalf", 0.49, -0.49, 0, 0},
    {"negativeHalf", -0.5, -1.5, 0, -1},
};

TEST(GeoPoint, TwoDimensionalConversionToIntRounds)
{
    for (const RoundCase& c : kRoundCases) {
        SCOPED_TRACE(c.name);
        const c2DIntPoint fromDouble{c2DDblPoint(c.x, c.y)};
        EXPECT_EQ(fromDouble.getX(), c.expectedX);
        EXPECT_EQ(fromDouble.getY(), c.expectedY);
        // The halves in the table are exact in float, and the other values are too far from a half
        // for the narrowing to change the result.
        const c2DIntPoint fromFloat{c2DFltPoint(float(c.x), float(c.y))};
        EXPECT_EQ(fromFloat.getX(), c.expectedX);
        EXPECT_EQ(fromFloat.getY(), c.expectedY);
        const c2DIntPoint fromQt{QPointF(c.x, c.y)};
        EXPECT_EQ(fromQt.getX(), c.expectedX);
        EXPECT_EQ(fromQt.getY(), c.expectedY);
    }
}

TEST(GeoPoint, ThreeDimensionalConversionToIntTruncatesButLineRounds)
{
    // Here the fraction is dropped towards zero, so -1.7 gives -1 and 2.5 gives 2. The line below
    // rounds the same numbers to -2 and 3, so converting a line is not the same as converting its
    // end points.
    const c3DIntPoint p{c3DFltPoint(1.7f, -1.7f, 2.5f)};
    EXPECT_EQ(p.getX(), 1);
    EXPECT_EQ(p.getY(), -1);
    EXPECT_EQ(p.getZ(), 2);

    const c3DIntLine l{c3DFltLine(1.7f, -1.7f, 2.5f, 0.f, 0.f, -2.5f)};
    EXPECT_EQ(l.getStartX(), 2);
    EXPECT_EQ(l.getStartY(), -2);
    EXPECT_EQ(l.getStartZ(), 3);
    EXPECT_EQ(l.getEndZ(), -2);
}

TEST(GeoPoint, WideningAndNarrowingConversions)
{
    const c2DDblPoint wide{c2DIntPoint(3, -4)};
    EXPECT_EQ(wide.getX(), 3.0);
    EXPECT_EQ(wide.getY(), -4.0);
    const c2DFltPoint narrow{c2DDblPoint(0.1, 0.2)};
    EXPECT_EQ(narrow.getX(), 0.1f);
    EXPECT_EQ(narrow.getY(), 0.2f);
    EXPECT_EQ(c2DDblPoint(cDblVector(5, 6)), c2DDblPoint(5, 6));
    EXPECT_TRUE(c2DDblPoint(cDblVector()).isNull());
    // Two components are too few for a 3D point. The result is the null point, not (1, 2, 0).
    EXPECT_TRUE(c3DDblPoint(cDblVector(1, 2)).isNull());
    EXPECT_EQ(c3DDblPoint(cDblVector(1, 2, 3)), c3DDblPoint(1, 2, 3));
}

// A pair of values with separate verdicts for float and double, whose bounds differ by several
// orders of magnitude.
struct ToleranceCase
{
    const char* name;
    double a;
    double b;
    bool floatEqual;
    bool doubleEqual;
};

// A difference of 0.0001 still counts as equal in float and 0.0002 does not. Double already
// rejects 1e-9. NaN is unequal even to itself.
const ToleranceCase kToleranceCases[] = {
    {"identical", 1.0, 1.0, true, true},
    {"withinFloatBound", 0.0, 0.0001, true, false},
    {"beyondFloatBound", 0.0, 0.0002, false, false},
    {"withinDoubleBound", 0.0, 9.9e-10, true, true},
    // The double bound is the single-precision 1e-9 widened, which is below 1e-9.
    {"oneNanoBeyondDoubleBound", 0.0, 1e-9, true, false},
    {"nanIsNeverEqual", kNaN, kNaN, false, false},
};

TEST(GeoPoint, EqualityTolerances)
{
    for (const ToleranceCase& c : kToleranceCases) {
        SCOPED_TRACE(c.name);
        // The differing value moves between x, y and z over these checks, so a comparison that
        // skips one of those coordinates shows up.
        EXPECT_EQ(c2DFltPoint(float(c.a), 0) == c2DFltPoint(float(c.b), 0), c.floatEqual);
        EXPECT_EQ(c2DFltPoint(float(c.a), 0) != c2DFltPoint(float(c.b), 0), !c.floatEqual);
        EXPECT_EQ(c2DDblPoint(0, c.a) == c2DDblPoint(0, c.b), c.doubleEqual);
        EXPECT_EQ(c3DFltPoint(0, 0, float(c.a)) == c3DFltPoint(0, 0, float(c.b)), c.floatEqual);
        EXPECT_EQ(c3DDblPoint(c.a, 0, 0) == c3DDblPoint(c.b, 0, 0), c.doubleEqual);
    }
    EXPECT_NE(c2DIntPoint(0, 0), c2DIntPoint(0, 1));
}

TEST(GeoPoint, NullIsExactWhileNullLineUsesTolerance)
{
    // isNull on a point compares with exact zero, so 1e-7 is not null although it would pass as
    // equal to the origin. Negative zero is null. The line below is null when its ends are equal
    // within the tolerance.
    EXPECT_FALSE(c2DFltPoint(1e-7f, 0).isNull());
    EXPECT_TRUE(c2DFltPoint(-0.0f, 0).isNull());
    EXPECT_TRUE(c2DFltLine(0, 0, 1e-5f, 0).isNull());
    EXPECT_FALSE(c2DFltLine(0, 0, 1e-3f, 0).isNull());
}

TEST(GeoPoint, Arithmetic)
{
    c2DIntPoint p(7, -7);
    // Integer division truncates towards zero, giving (3,-3). Doubling yields (6,-6), not the
    // original (7,-7), and adding (1,1) gives (7,-5).
    p /= 2;
    EXPECT_EQ(p, c2DIntPoint(3, -3));
    p *= 2;
    p += c2DIntPoint(1, 1);
    EXPECT_EQ(p, c2DIntPoint(7, -5));
    EXPECT_EQ(-p, c2DIntPoint(-7, 5));
    EXPECT_EQ(p.manhattanLength(), 12);
    EXPECT_EQ(p.dotProduct(c2DIntPoint(1, 2)), -3);
    EXPECT_EQ(2 * p - p, p);
    EXPECT_EQ(c2DDblPoint(3, 4) / 2.0, c2DDblPoint(1.5, 2));
    EXPECT_EQ(c2DFltPoint(3, 4) / 2, c2DFltPoint(1.5f, 2));
    EXPECT_EQ(c2DDblPoint(0, 0).distanceTo(c2DDblPoint(3, 4)), 5.0);
    EXPECT_EQ(c3DDblPoint(1, 2, 3).translated(1, 1, 1), c3DDblPoint(2, 3, 4));
    EXPECT_EQ(c3DFltPoint(0, 0, 0).distanceTo(c3DFltPoint(2, 3, 6)), 7.0);
    EXPECT_EQ(c3DIntPoint(1, 2, 3).toVector(), cIntVector(1, 2, 3));
}

// The end point of a line from the origin and its expected angle, in the range from 0 up to but
// not including 360.
struct AngleCase
{
    const char* name;
    double dx;
    double dy;
    double degrees;
};

// y grows downwards, so a line going up the screen has a positive angle.
const AngleCase kAngleCases[] = {
    {"right", 1, 0, 0},
    {"up", 0, -1, 90},
    {"left", -1, 0, 180},
    {"down", 0, 1, 270},
    {"upRight", 1, -1, 45},
};

TEST(GeoLine, AnglesInImageCoordinates)
{
    for (const AngleCase& c : kAngleCases) {
        SCOPED_TRACE(c.name);
        const c2DDblLine d(0, 0, c.dx, c.dy);
        EXPECT_NEAR(d.getAngle(false), c.degrees, 1e-12);
        EXPECT_NEAR(d.getAngle(true), c.degrees * M_PI / 180.0, 1e-12);
        const c2DFltLine f(0, 0, float(c.dx), float(c.dy));
        // Float values near 270 are about 3e-5 apart, hence the wider tolerance.
        EXPECT_NEAR(f.getAngle(false), c.degrees, 1e-4);
    }
}

TEST(GeoLine, AngleAHairBelowTheAxisIsZero)
{
    // The angle is about -5.7e-6 degrees. Adding 360 in float rounds to exactly 360, because
    // neighbouring values there are about 3e-5 apart. The result has to be 0 to stay below a full
    // turn, and the same holds for radians.
    EXPECT_EQ(c2DFltLine(0, 0, 1, 0.0000001f).getAngle(false), 0.0f);
    EXPECT_EQ(c2DFltLine(0, 0, 1, 0.0000001f).getAngle(true), 0.0f);
}

TEST(GeoLine, AngleToWrapsNegativeDifferences)
{
    c2DDblLine at10(0, 0, 1, 0);
    at10.setAngle(10, false);
    c2DDblLine at350(0, 0, 1, 0);
    at350.setAngle(350, false);
    // The result is the other line's angle minus this one's: 350 - 10 = 340. The other way round,
    // 10 - 350 = -340 is raised by 360 to 20.
    EXPECT_NEAR(at10.getAngleTo(at350, false), 340, 1e-9);
    EXPECT_NEAR(at350.getAngleTo(at10, false), 20, 1e-9);
}

TEST(GeoLine, SetAngleKeepsStartAndLength)
{
    // The line has length 5, from the offset (3,4). Turned to point up the screen, it ends at y =
    // 1 - 5 = -4.
    c2DDblLine l(1, 1, 4, 5);
    l.setAngle(M_PI / 2, true);
    EXPECT_EQ(l.getStartPoint(), c2DDblPoint(1, 1));
    EXPECT_NEAR(l.getEndX(), 1, 1e-12);
    EXPECT_NEAR(l.getEndY(), -4, 1e-12);
    EXPECT_NEAR(l.getLength(), 5, 1e-12);
}

TEST(GeoLine, FromPolarPointsUpForNinetyDegrees)
{
    // The arguments are a length and an angle in degrees, and the line starts at the origin. Up is
    // negative y, so the end is (0,-2).
    const c2DDblLine l = c2DDblLine::fromPolar(2, 90);
    EXPECT_TRUE(l.getStartPoint().isNull());
    EXPECT_NEAR(l.getEndX(), 0, 1e-12);
    EXPECT_NEAR(l.getEndY(), -2, 1e-12);
}

// The expected kind of intersection for one line, and whether the output point is written at all.
struct IntersectionCase
{
    const char* name;
    c2DDblLine other;
    c2DDblLine::EIntersectionType type;
    bool pointWritten;
    c2DDblPoint point;
};

TEST(GeoLine, IntersectionTable)
{
    const c2DDblLine base(0, 0, 2, 0);
    // The kind depends on both segments. "beyondTheOtherEnd" hits the base segment at (1,0), but
    // the other line covers only y = 1 to 2, so the crossing is outside. Touching an end point
    // counts as within. Collinear and zero-length lines are reported as parallel and give no
    // point.
    const IntersectionCase cases[] = {
        {"crossing", c2DDblLine(1, -1, 1, 1), c2DDblLine::WithinSegments, true, c2DDblPoint(1, 0)},
        {"beyondTheEnd", c2DDblLine(3, -1, 3, 1), c2DDblLine::OutsideSegments, true, c2DDblPoint(3, 0)},
        {"beyondTheOtherEnd", c2DDblLine(1, 1, 1, 2), c2DDblLine::OutsideSegments, true, c2DDblPoint(1, 0)},
        {"parallel", c2DDblLine(0, 1, 2, 1), c2DDblLine::Parallel, false, c2DDblPoint()},
        {"collinear", c2DDblLine(3, 0, 5, 0), c2DDblLine::Parallel, false, c2DDblPoint()},
        {"zeroLength", c2DDblLine(1, 1, 1, 1), c2DDblLine::Parallel, false, c2DDblPoint()},
        {"touchingAtTheEnd", c2DDblLine(2, 0, 2, 1), c2DDblLine::WithinSegments, true, c2DDblPoint(2, 0)},
        {"touchingAtTheStart", c2DDblLine(0, -3, 0, 0), c2DDblLine::WithinSegments, true, c2DDblPoint(0, 0)},
    };
    // A value no row expects, so an output point that should have been left alone is noticed if
    // written.
    const c2DDblPoint untouched(-99, -99);
    for (const IntersectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        c2DDblPoint p = untouched;
        EXPECT_EQ(base.intersection(c.other, &p), c.type);
        EXPECT_EQ(p, c.pointWritten ? c.point : untouched);
        EXPECT_EQ(base.intersection(c.other), c.type);
    }
    c2DFltPoint fp;
    EXPECT_EQ(c2DFltLine(0, 0, 1, 0).intersection(c2DFltLine(1, 0, 1, 1), &fp), c2DFltLine::WithinSegments);
    EXPECT_EQ(fp, c2DFltPoint(1, 0));
}

TEST(GeoLine, DistancesMeasureTheInfiniteLine)
{
    const c2DDblLine l(0, 0, 2, 0);
    EXPECT_DOUBLE_EQ(l.distance(c2DDblPoint(1, 5)), 5);
    // The perpendicular distance to the extended line is 3. Measured to the nearest end, (2,0), it
    // would be about 8.5.
    EXPECT_DOUBLE_EQ(l.distance(c2DDblPoint(10, 3)), 3);
    // The sign is positive on the side that is up the screen for a line going right, so y = 3
    // gives -3.
    EXPECT_DOUBLE_EQ(l.signedDistance(c2DDblPoint(10, 3)), -3);
    EXPECT_DOUBLE_EQ(l.signedDistance(c2DDblPoint(10, -3)), 3);
    // A null line measures from its start.
    EXPECT_DOUBLE_EQ(c2DDblLine(1, 1, 1, 1).distance(c2DDblPoint(4, 5)), 5);
    // The z axis is extended as well: the height 100 does not matter, and sqrt(9 + 16) = 5
    // remains.
    EXPECT_DOUBLE_EQ(c3DDblLine(0, 0, 0, 0, 0, 1).distance(c3DDblPoint(3, 4, 100)), 5);
}

TEST(GeoLine, DirectionsAndInterpolation)
{
    const c2DDblLine l(1, 2, 4, 6);
    EXPECT_EQ(l.getDir(), cDblVector(3, 4));
    EXPECT_EQ(l.getUnitVector(), cDblVector(0.6, 0.8));
    // The normal is (dy, -dx), with the length of the line kept. For a line going right it points
    // up the screen, the side where signedDistance is positive.
    EXPECT_EQ(l.getNormalVector(), cDblVector(4, -3));
    // The parameter counts line lengths from the start, not units: (1,2) + 2 * (3,4) = (7,10).
    EXPECT_EQ(l.getPoint(2), c2DDblPoint(7, 10));
    // Returns y at a given x: 2 + (7 - 1) * 4 / 3 = 10. A vertical line has no single y and gives
    // that of its start.
    EXPECT_DOUBLE_EQ(l.linearInterpolate(7), 10);
    EXPECT_DOUBLE_EQ(c2DDblLine(1, 2, 1, 9).linearInterpolate(7), 2);
    EXPECT_EQ(c2DDblLine(1, 1, 1, 1).getUnitVector(), cDblVector(0, 0));

    c2DDblLine grown = l;
    grown.setLength(10);
    EXPECT_EQ(grown.getEndPoint(), c2DDblPoint(7, 10));
    // A null line has no direction to grow in, so its end stays where it is.
    c2DDblLine null(1, 1, 1, 1);
    null.setLength(10);
    EXPECT_EQ(null.getEndPoint(), c2DDblPoint(1, 1));
}

TEST(GeoLine, QtLinesAndConversion)
{
    const c2DIntLine fromQLine(QLine(1, 2, 3, 4));
    EXPECT_EQ(fromQLine, c2DIntLine(1, 2, 3, 4));
    const c2DFltLine fromQLineF(QLineF(0.5, 1.5, 2.5, 3.5));
    EXPECT_EQ(fromQLineF, c2DFltLine(0.5f, 1.5f, 2.5f, 3.5f));
    // Halves round up here too: 0.5, 1.5, 2.5 and 3.5 become 1, 2, 3 and 4.
    EXPECT_EQ(c2DIntLine(fromQLineF), c2DIntLine(1, 2, 3, 4));
    EXPECT_EQ(c2DIntLine(1, 2, 3, 4).translated(1, -1), c2DIntLine(2, 1, 4, 3));
}

TEST(GeoLine, ThreeDimensionalNormalizeAndSetLength)
{
    c3DFltLine l(1, 1, 1, 1, 1, 3);
    // normalized returns a changed copy, and the next check confirms that the line still ends at z
    // = 3. setLength and normalize change the line itself and keep its start.
    EXPECT_EQ(l.normalized().getEndPoint(), c3DFltPoint(1, 1, 2));
    EXPECT_EQ(l.getEndPoint(), c3DFltPoint(1, 1, 3));
    l.setLength(5);
    EXPECT_EQ(l.getEndPoint(), c3DFltPoint(1, 1, 6));
    l.normalize();
    EXPECT_EQ(l.getEndPoint(), c3DFltPoint(1, 1, 2));
    EXPECT_FLOAT_EQ(l.getLength(), 1);
    EXPECT_EQ(c3DDblLine(0, 0, 0, 1, 2, 2).getDir(), cDblVector(1, 2, 2));
    EXPECT_EQ(c3DDblLine(0, 0, 0, 1, 2, 2).getPoint(0.5), c3DDblPoint(0.5, 1, 1));
}

TEST(GeoLine, NearestPointOfTwoLines)
{
    const c3DDblLine xAxis(0, 0, 0, 1, 0, 0);
    c3DDblPoint p;
    double gap = -1;
    // The closest points are (0,0,0) and (0,1,0). The result is the midpoint between them and the
    // gap is their distance, 1. The second line is given only from z = 2 to 3, so both lines are
    // taken as infinite.
    EXPECT_TRUE(xAxis.nearestPoint2Line(c3DDblLine(0, 1, 2, 0, 1, 3), p, &gap));
    EXPECT_EQ(p, c3DDblPoint(0, 0.5, 0));
    EXPECT_DOUBLE_EQ(gap, 1);
    // The closest points (5,0,0) and (5,0,4) give the midpoint (5,0,2). The gap argument can be
    // left out.
    EXPECT_TRUE(xAxis.nearestPoint2Line(c3DDblLine(5, -1, 4, 5, 1, 4), p));
    EXPECT_EQ(p, c3DDblPoint(5, 0, 2));

    c3DDblPoint untouched(7, 7, 7);
    double untouchedGap = 42;
    // Parallel lines have no unique closest pair. The call returns false and leaves both the point
    // and the gap as they were.
    EXPECT_FALSE(xAxis.nearestPoint2Line(c3DDblLine(0, 1, 0, 3, 1, 0), untouched, &untouchedGap));
    EXPECT_EQ(untouched, c3DDblPoint(7, 7, 7));
    EXPECT_EQ(untouchedGap, 42);

    c3DFltPoint fp;
    float fgap = 0;
    EXPECT_TRUE(c3DFltLine(0, 0, 0, 1, 0, 0).nearestPoint2Line(c3DFltLine(0, 1, 2, 0, 1, 3), fp, &fgap));
    EXPECT_EQ(fp, c3DFltPoint(0, 0.5f, 0));
    EXPECT_FLOAT_EQ(fgap, 1);
}

} // namespace
