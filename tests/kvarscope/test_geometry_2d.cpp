// The geometry library's small 2-D helpers: tolerant float tests, exact
// integer tests, line intersections and rectangles.

#include "kvarscope/geometry/TRVX_Geometry2D.h"

#include <gtest/gtest.h>

namespace {

// Building points through v and p also picks the overload under test: several helpers exist for
// both TRVX_Vec2 and TRVX_Point2 under one name, so the argument type alone decides whether the
// tolerant or the exact version runs.
TRVX_Vec2 v(float x, float y)
{
    return TRVX_Vec2{x, y};
}

TRVX_Point2 p(int x, int y)
{
    return TRVX_Point2{x, y};
}

TEST(Geometry2D, TolerantPointAndLineTests)
{
    // The tolerance applies to x and y separately. Both differ by 0.009 here, a straight distance
    // of about 0.0127, and still count as equal, while 0.011 on one axis alone does not.
    EXPECT_TRUE(TRVX_PointsEqual(v(1, 2), v(1.009f, 1.991f)));
    EXPECT_FALSE(TRVX_PointsEqual(v(1, 2), v(1.011f, 2)));
    EXPECT_FALSE(TRVX_PointsEqual(v(1, 2), v(1, 2.011f)));

    struct Row
    {
        const char* what;
        TRVX_Vec2 point, a, b;
        // Squared distance to the endless line through a and b, not to the segment. For the
        // diagonal row the cross product is -2 and the squared length 2, so 4 / 2 = 2.
        float distSq;
    };
    // The second row lies past b and must still give 0. In the last row a and b coincide, and the
    // expected result is 0 rather than the squared distance to that point, which would be 32.
    const Row rows[] = {
        {"3 above the x axis", v(5, 3), v(0, 0), v(10, 0), 9},
        {"on the line beyond the segment", v(20, 0), v(0, 0), v(10, 0), 0},
        {"diagonal", v(0, 2), v(0, 0), v(1, 1), 2},
        {"a line of no length", v(5, 5), v(1, 1), v(1, 1), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_FLOAT_EQ(TRVX_PointLineDistSq(row.point, row.a, row.b), row.distSq);
        // The Dir form takes the direction b - a in place of a second point, so both forms must
        // agree on the same row.
        EXPECT_FLOAT_EQ(TRVX_PointLineDistSqDir(row.point, row.a, v(row.b.x - row.a.x, row.b.y - row.a.y)), row.distSq);
        // The casts lose nothing because the rows hold whole numbers; a fractional row would make
        // the integer checks test another geometry.
        const TRVX_Point2 ip = p(int(row.point.x), int(row.point.y)), ia = p(int(row.a.x), int(row.a.y));
        const TRVX_Point2 ib = p(int(row.b.x), int(row.b.y));
        EXPECT_FLOAT_EQ(TRVX_PointLineDistSq(ip, ia, ib), row.distSq);
        EXPECT_FLOAT_EQ(TRVX_PointLineDistSqDir(ip, ia, p(ib.x - ia.x, ib.y - ia.y)), row.distSq);
    }
    // Measured against the x axis the answer would be 25. A direction this short is treated like a
    // line of no length and gives 0.
    EXPECT_FLOAT_EQ(TRVX_PointLineDistSqDir(v(5, 5), v(0, 0), v(0.0001f, 0)), 0.0f) << "direction below epsilon";
}

TEST(Geometry2D, OrientationWithToleranceFollowsTheExactSign)
{
    struct Row
    {
        TRVX_Vec2 a, b, c;
        // Negative when c lies on the side of growing y for a side a to b along x, positive on the
        // other side, 0 when c counts as on the line.
        int expected;
    };
    // The last row separates the two ways to apply the tolerance: its cross product is 100 *
    // 0.0005 = 0.05, but divided by the side of 100 it is 0.0005, well inside.
    const Row rows[] = {
        {v(0, 0), v(4, 0), v(2, 3), -1},
        {v(0, 0), v(4, 0), v(2, -3), 1},
        {v(0, 0), v(4, 0), v(8, 0), 0},
        // A cross product of 0.08 over a side of 4 is 0.02: not below.
        {v(0, 0), v(4, 0), v(8, 0.02f), -1},
        // 0.036 itself is not below the tolerance, over the side it is.
        {v(0, 0), v(4, 0), v(8, 0.009f), 0},
        {v(0, 0), v(100, 0), v(200, 0.0005f), 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TRVX_OrientationTol(row.a, row.b, row.c), row.expected) << row.c.x << "," << row.c.y;
        // The exact test has no tolerance, so it is compared just where a side is expected.
        // Scaling y of c by 100 keeps 0.02 from being cut to 0 by the cast, and as a and b have y
        // = 0 it cannot change the sign.
        if (row.expected != 0) {
            EXPECT_EQ(TRVX_Orientation(p(int(row.a.x), int(row.a.y)), p(int(row.b.x), int(row.b.y)),
                                       p(int(row.c.x), int(row.c.y * 100))),
                      row.expected);
        }
    }
}

TEST(Geometry2D, SegmentsCrossTouchOrMiss)
{
    struct Row
    {
        const char* what;
        TRVX_Point2 a1, a2, b1, b2;
        bool meet;
    };
    // In the last row the line through b1 and b2 would hit the first segment at (2, 0), but the
    // segment starts at y = 1. The collinear rows have no single crossing point, so their extents
    // must decide.
    const Row rows[] = {
        {"crossing", p(0, 0), p(4, 4), p(0, 4), p(4, 0), true},
        {"an end on the other", p(0, 0), p(4, 0), p(2, 0), p(2, 5), true},
        {"sharing an end", p(0, 0), p(4, 0), p(4, 0), p(6, 3), true},
        {"collinear and overlapping", p(0, 0), p(4, 0), p(3, 0), p(8, 0), true},
        {"collinear apart", p(0, 0), p(4, 0), p(5, 0), p(8, 0), false},
        {"parallel", p(0, 0), p(4, 0), p(0, 1), p(4, 1), false},
        {"short of each other", p(0, 0), p(4, 0), p(2, 1), p(2, 5), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(TRVX_SegmentsIntersect(row.a1, row.a2, row.b1, row.b2), row.meet);
        // The same corners go to the float overload, so both versions are held to one table.
        const auto f = [](const TRVX_Point2& q) { return v(float(q.x), float(q.y)); };
        EXPECT_EQ(TRVX_SegmentsIntersect(f(row.a1), f(row.a2), f(row.b1), f(row.b2)), row.meet);
    }
    // Within the tolerance counts as touching for floats.
    EXPECT_TRUE(TRVX_SegmentsIntersect(v(0, 0), v(4, 0), v(2, 0.005f), v(2, 5)));
    EXPECT_FALSE(TRVX_SegmentsIntersect(v(0, 0), v(4, 0), v(2, 0.05f), v(2, 5)));
    EXPECT_TRUE(TRVX_PointOnSegment(v(2, 0.001f), v(0, 0), v(4, 0)));
    // The point is on the line but 0.5 past the end, so being collinear is not enough.
    EXPECT_FALSE(TRVX_PointOnSegment(v(4.5f, 0), v(0, 0), v(4, 0)));
    EXPECT_TRUE(TRVX_PointOnSegment(p(2, 2), p(0, 0), p(4, 4)));
    EXPECT_FALSE(TRVX_PointOnSegment(p(5, 5), p(0, 0), p(4, 4)));
}

TEST(Geometry2D, LineIntersections)
{
    TRVX_Point2 at;
    // Each line is a point followed by a direction, not two points: (0, 0) + 5 * (1, 1) and (0,
    // 10) + 5 * (1, -1) both give (5, 5).
    ASSERT_TRUE(TRVX_LineIntersection(p(0, 0), p(1, 1), p(0, 10), p(1, -1), at));
    EXPECT_EQ(at.x, 5);
    EXPECT_EQ(at.y, 5);
    // (1.5, 1.5) rounds to the nearest integer point.
    ASSERT_TRUE(TRVX_LineIntersection(p(0, 0), p(1, 1), p(0, 3), p(1, -1), at));
    EXPECT_EQ(at.x, 2);
    EXPECT_EQ(at.y, 2);
    EXPECT_FALSE(TRVX_LineIntersection(p(0, 0), p(2, 2), p(0, 3), p(1, 1), at));

    TRVX_Vec2 real;
    ASSERT_TRUE(TRVX_LineIntersection(v(0, 0), v(1, 1), v(0, 3), v(1, -1), real));
    EXPECT_FLOAT_EQ(real.x, 1.5f);
    EXPECT_FLOAT_EQ(real.y, 1.5f);
    // Exactly computed, these lines would meet at x = -600. The cross product of the directions is
    // 0.005, which the float version takes as parallel.
    EXPECT_FALSE(TRVX_LineIntersection(v(0, 0), v(1, 0), v(0, 3), v(1, 0.005f), real));
}

TEST(Geometry2D, Rectangles)
{
    struct Row
    {
        const char* what;
        TRVX_Rect a, b;
        bool overlap;
        TRVX_Rect unionRect, common;
    };
    // Sharing an edge is no overlap. An empty rectangle adds nothing to a union: the fourth row
    // keeps bottom 4 although the empty operand reaches down to 9.
    const Row rows[] = {
        {"overlapping", {0, 0, 10, 10}, {5, 5, 15, 20}, true, {0, 0, 15, 20}, {5, 5, 10, 10}},
        {"touching edges", {0, 0, 10, 10}, {10, 0, 20, 10}, false, {0, 0, 20, 10}, {0, 0, 0, 0}},
        {"disjoint", {0, 0, 2, 2}, {5, 5, 6, 6}, false, {0, 0, 6, 6}, {0, 0, 0, 0}},
        {"an empty operand", {3, 3, 3, 9}, {1, 1, 4, 4}, false, {1, 1, 4, 4}, {3, 3, 3, 4}},
        {"contained", {0, 0, 10, 10}, {2, 3, 4, 5}, true, {0, 0, 10, 10}, {2, 3, 4, 5}},
    };
    auto same = [](const TRVX_Rect& x, const TRVX_Rect& y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(TRVX_RectsOverlap(row.a, row.b), row.overlap);
        EXPECT_EQ(TRVX_RectsOverlap(row.b, row.a), row.overlap);
        // The unsigned overload gets the same corners, which works because no row has a negative
        // coordinate.
        const TRVX_URect ua{uint32_t(row.a.left), uint32_t(row.a.top), uint32_t(row.a.right), uint32_t(row.a.bottom)};
        const TRVX_URect ub{uint32_t(row.b.left), uint32_t(row.b.top), uint32_t(row.b.right), uint32_t(row.b.bottom)};
        EXPECT_EQ(TRVX_RectsOverlap(ua, ub), row.overlap);
        EXPECT_TRUE(same(TRVX_RectUnion(row.a, row.b), row.unionRect));
        const TRVX_Rect common = TRVX_RectIntersection(row.a, row.b);
        // A common part without width or height is expected back as a default TRVX_Rect. The {3,
        // 3, 3, 4} of the empty operand is thus the bare corner arithmetic, not the value the
        // function returns.
        const bool none = row.common.left == row.common.right || row.common.top == row.common.bottom;
        EXPECT_TRUE(same(common, none ? TRVX_Rect() : row.common)) << common.left << "," << common.top;
    }
    // The amounts are added on both sides: 2 takes left from 10 to 8 and right from 30 to 32, 5
    // takes top from 20 to 15 and bottom from 40 to 45.
    EXPECT_TRUE(same(TRVX_InflateRect(TRVX_Rect{10, 20, 30, 40}, 2, 5), TRVX_Rect{8, 15, 32, 45}));
}

} // namespace
