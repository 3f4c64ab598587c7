// cPlane and cRange.

#include "basecore/cPlane.h"
#include "basecore/cRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Exercises planes held as a unit normal with a signed distance to the origin, and ranges held as
// an ordered pair. Planes are built from three points, from a point and a normal, or directly from
// distance and normal, then measured against points and intersected with lines and with each
// other. An intersection that does not exist returns a default or zero value and reports false
// through an optional flag. Plane equality has a tolerance that depends on the element type,
// whereas range equality is exact.
TEST(GeoPlane, DefaultAndDegeneratePlanes)
{
    const cDblPlane def;
    EXPECT_EQ(def.getDistToOrigin(), 0);
    EXPECT_EQ(def.getUnitNormal().getSize(), 0u);
    EXPECT_EQ(def.getDistToPoint(cDblVector(1, 2, 3)), 0);

    // The edges (1,1,1) and (2,2,2) have a zero cross product, so there is no normal. The result
    // equals a default plane, whose normal has no components.
    const cDblPlane collinear(cDblVector(0, 0, 0), cDblVector(1, 1, 1), cDblVector(2, 2, 2));
    EXPECT_EQ(collinear, def);
    EXPECT_EQ(collinear.getUnitNormal().getSize(), 0u);

    // A zero normal cannot be scaled to length 1. Unlike the collinear case, it stays a vector of
    // three zeros and does not become empty.
    const cDblPlane zeroNormal(cDblVector(1, 2, 3), cDblVector(0, 0, 0));
    EXPECT_EQ(zeroNormal.getUnitNormal(), cDblVector(0, 0, 0));
    EXPECT_EQ(zeroNormal.getDistToOrigin(), 0);

    // The flag starts out true so that the check proves the call wrote false. It is set again
    // before the next call for the same reason.
    bool ok = true;
    EXPECT_EQ(def.getIntersection(c3DDblLine(0, 0, 0, 1, 1, 1), &ok), cDblVector(0, 0, 0));
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(def.getIntersection(cDblPlane(1, cDblVector(1, 0, 0)), &ok), c3DDblLine());
    EXPECT_FALSE(ok);
}

TEST(GeoPlane, ThroughThreePoints)
{
    // The normal is the cross product of the edges from the first point: (1,0,0) x (0,1,0) =
    // (0,0,1). Distances are signed and positive on the side the normal points to.
    const cDblPlane xy(cDblVector(0, 0, 0), cDblVector(1, 0, 0), cDblVector(0, 1, 0));
    EXPECT_EQ(xy.getUnitNormal(), cDblVector(0, 0, 1));
    EXPECT_EQ(xy.getDistToOrigin(), 0);
    EXPECT_EQ(xy.getDistToPoint(cDblVector(0, 0, 5)), 5);
    EXPECT_EQ(xy.getDistToPoint(cDblVector(0, 0, -5)), -5);
    // Reversed order turns the normal round.
    const cDblPlane flipped(cDblVector(0, 1, 0), cDblVector(1, 0, 0), cDblVector(0, 0, 0));
    EXPECT_EQ(flipped.getUnitNormal(), cDblVector(0, 0, -1));
    // Both planes hold the same points, yet the direction of the normal is part of equality.
    EXPECT_NE(flipped, xy);

    // The edges give (3,0,0) x (0,7,0) = (0,0,21), scaled to (0,0,1). The distance 2 is the normal
    // times a point of the plane.
    const cFltPlane raised(cFltVector(0, 0, 2), cFltVector(3, 0, 2), cFltVector(0, 7, 2));
    EXPECT_EQ(raised, cFltPlane(2, cFltVector(0, 0, 1)));
    // The normal is scaled before the distance is taken, so the distance is 3 and not 30.
    EXPECT_EQ(cDblPlane(cDblVector(0, 0, 3), cDblVector(0, 0, 10)), cDblPlane(3, cDblVector(0, 0, 1)));
}

TEST(GeoPlane, PointOnPlaneIsStrict)
{
    const cDblPlane p(2, cDblVector(0, 0, 1));
    EXPECT_TRUE(p.isPointOnPlane(cDblVector(5, 5, 2.0001), 0.001));
    // The distance must be less than the tolerance, not equal to it. A tolerance of 0 therefore
    // rejects even a point lying exactly on the plane, and 0.5 rejects a point 0.5 away.
    EXPECT_FALSE(p.isPointOnPlane(cDblVector(5, 5, 2), 0));
    EXPECT_FALSE(p.isPointOnPlane(cDblVector(5, 5, 2.5), 0.5));
}

TEST(GeoPlane, LineIntersection)
{
    const cDblPlane z2(2, cDblVector(0, 0, 1));
    bool ok = false;
    // The line is extended beyond its two points: it ends at z = 1 and still meets the plane at z
    // = 2.
    EXPECT_EQ(z2.getIntersection(c3DDblLine(0, 0, 0, 0, 0, 1), &ok), cDblVector(0, 0, 2));
    EXPECT_TRUE(ok);
    // From (1,1,0) along (1,2,1) the plane z = 2 is reached after two steps, at (3,5,2).
    EXPECT_EQ(z2.getIntersection(c3DDblLine(1, 1, 0, 2, 3, 1)), cDblVector(3, 5, 2));
    EXPECT_EQ(z2.getIntersection(c3DDblLine(0, 0, 0, 1, 0, 0), &ok), cDblVector(0, 0, 0));
    EXPECT_FALSE(ok);
}

struct PlanePairCase
{
    const char* name;
    cDblPlane a;
    cDblPlane b;
};

// Every pair of non-parallel planes meets in a line whose points lie on both
// planes and whose direction is nA x nB.
TEST(GeoPlane, PlanePairsMeetInALine)
{
    const double r = 1.0 / std::sqrt(2.0);
    const double s = 1.0 / std::sqrt(3.0);
    // The normals have length 1, for example 0.48^2 + 0.6^2 + 0.64^2 = 1, so the distances are
    // true distances.
    const PlanePairCase cases[] = {
        {"yAndX", cDblPlane(2, cDblVector(0, 1, 0)), cDblPlane(3, cDblVector(1, 0, 0))},
        {"xAndTilted", cDblPlane(1, cDblVector(1, 0, 0)), cDblPlane(1, cDblVector(0.6, 0, 0.8))},
        // Equal x:y ratio in both normals: no solution in the x-y coordinates.
        {"sameXYRatio", cDblPlane(1, cDblVector(r, r, 0)), cDblPlane(2, cDblVector(s, s, s))},
        {"zAndY", cDblPlane(-4, cDblVector(0, 0, 1)), cDblPlane(1, cDblVector(0, 1, 0))},
        {"skew", cDblPlane(0.5, cDblVector(0.48, 0.6, 0.64)), cDblPlane(-2, cDblVector(0, 0.6, -0.8))},
    };
    for (const PlanePairCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        const c3DDblLine line = c.a.getIntersection(c.b, &ok);
        // Stops here on failure, since the default line returned without an intersection would
        // only add misleading errors below.
        ASSERT_TRUE(ok);
        const cDblVector start = line.getStartPoint().toVector();
        const cDblVector end = line.getEndPoint().toVector();
        EXPECT_NEAR(c.a.getDistToPoint(start), 0, 1e-12);
        EXPECT_NEAR(c.b.getDistToPoint(start), 0, 1e-12);
        EXPECT_NEAR(c.a.getDistToPoint(end), 0, 1e-12);
        EXPECT_NEAR(c.b.getDistToPoint(end), 0, 1e-12);
        // The direction is the raw cross product and is not scaled to length 1, so the line gets
        // shorter as the planes come closer to parallel.
        EXPECT_EQ(end - start, c.a.getUnitNormal().crossProduct(c.b.getUnitNormal()));
    }
    // y = 2 and x = 3 fix the start at (3,2,0), and (0,1,0) x (1,0,0) = (0,0,-1) leads to the end.
    // In the tilted pair x = 1 and 0.6 + 0.8z = 1 give z = 0.5.
    EXPECT_EQ(cases[0].a.getIntersection(cases[0].b), c3DDblLine(3, 2, 0, 3, 2, -1));
    const c3DDblLine tilted = cases[1].a.getIntersection(cases[1].b);
    EXPECT_EQ(tilted.getStartPoint(), c3DDblPoint(1, 0, 0.5));
}

TEST(GeoPlane, ParallelPlanesDoNotMeet)
{
    const cDblPlane a(1, cDblVector(0, 0, 1));
    bool ok = true;
    EXPECT_EQ(a.getIntersection(cDblPlane(5, cDblVector(0, 0, 1)), &ok), c3DDblLine());
    EXPECT_FALSE(ok);
    ok = true;
    // Identical planes share more than one line, so they are reported like separate parallel ones.
    EXPECT_EQ(a.getIntersection(a, &ok), c3DDblLine());
    EXPECT_FALSE(ok);
    ok = true;
    // These normals are not parallel, but x = huge and 0.6x + 0.8y = -huge need y = -2 * huge,
    // which overflows a double. A line that is not finite counts as no intersection.
    const double huge = std::numeric_limits<double>::max();
    cDblPlane(huge, cDblVector(1, 0, 0)).getIntersection(cDblPlane(-huge, cDblVector(0.6, 0.8, 0)), &ok);
    EXPECT_FALSE(ok);
}

TEST(GeoPlane, EqualityTolerancesAndConversion)
{
    // A distance difference of 0.00005 is within the float tolerance and beyond the double one.
    EXPECT_EQ(cFltPlane(1, cFltVector(0, 0, 1)), cFltPlane(1.00005f, cFltVector(0, 0, 1)));
    EXPECT_NE(cDblPlane(1, cDblVector(0, 0, 1)), cDblPlane(1.00005, cDblVector(0, 0, 1)));
    // Distance and normal both negated describe the same set of points, but the planes do not
    // compare equal.
    EXPECT_NE(cDblPlane(1, cDblVector(0, 0, 1)), cDblPlane(-1, cDblVector(0, 0, -1)));
    EXPECT_NE(cDblPlane(1, cDblVector(0, 0, 1)), cDblPlane(1, cDblVector(0, 1)));
    EXPECT_EQ(cFltPlane(cDblPlane(0.1, cDblVector(0, 0.6, 0.8))), cFltPlane(0.1f, cFltVector(0, 0.6f, 0.8f)));
}

TEST(GeoRange, TwoValuesAreOrdered)
{
    EXPECT_EQ(cIntRange(7, 3).getMin(), 3);
    EXPECT_EQ(cIntRange(7, 3).getMax(), 7);
    EXPECT_EQ(cIntRange(7, 3), cIntRange(3, 7));
    EXPECT_EQ(cDblRange(-1.5, -1.5).getMin(), -1.5);
    EXPECT_EQ(cDblRange(-1.5, -1.5).getMax(), -1.5);
    // 9000000000 needs more than 32 bits, so a detour through int would change it.
    EXPECT_EQ(cRange<qint64>(Q_INT64_C(9000000000), -1).getMin(), -1);
    EXPECT_EQ(cIntRange(), cIntRange(0, 0));
}

TEST(GeoRange, ExactComparison)
{
    EXPECT_NE(cDblRange(0, 1), cDblRange(0, 1 + 1e-15));
    EXPECT_NE(cFltRange(0, 1), cFltRange(0, 1.00001f));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Comparisons with NaN are false, so the two values are not swapped and NaN stays the minimum.
    // It also makes the range unequal to itself.
    const cDblRange withNan(nan, 1);
    EXPECT_NE(withNan, withNan);
    EXPECT_TRUE(std::isnan(withNan.getMin()));
    EXPECT_EQ(withNan.getMax(), 1);
}

} // namespace
