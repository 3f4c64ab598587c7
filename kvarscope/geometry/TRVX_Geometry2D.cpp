/*
 * Answers small questions about points, lines, segments and rectangles without keeping any state.
 * Most tests come as a float and an integer overload that share one template or helper and differ
 * in their tolerance: floats allow for small errors, integers are compared exactly. The segment
 * test builds on the orientation and point-on-segment tests, so a change to either orientation
 * rule changes all three.
 */
#include "kvarscope/geometry/TRVX_Geometry2D.h"

#include <algorithm>
#include <cmath>

namespace {

float cross(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}

// Only equal sides count as empty; a rectangle with left beyond right does not.
template <typename R>
bool isEmpty(const R& r)
{
    return r.left == r.right || r.top == r.bottom;
}

template <typename R>
bool overlap(const R& a, const R& b)
{
    if (isEmpty(a) || isEmpty(b))
        return false;
    // The strict comparison excludes a shared edge: 0 to 10 and 10 to 20 give 10 < 10, which is
    // false.
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The squared distance for a line given by a point and a direction.
float distSq(double px, double py, double ox, double oy, double dx, double dy, bool integer)
{
    const double length = dx * dx + dy * dy;
    // A non-zero integer direction has a squared length of at least 1, so comparing with zero is
    // enough there.
    if (integer ? length <= 0 : length <= double(TRVX_Epsilon))
        return 0.0f;
    // The cross product is distance times length, so no root is needed. For (3, 4) and the
    // direction (10, 0) from the origin, c is 40 and the result 1600 / 100 = 16.
    const double c = dx * (py - oy) - dy * (px - ox);
    return float(c * c / length);
}

template <typename P>
bool insideBox(const P& p, const P& a, const P& b, float slack)
{
    return float(p.x) >= float(std::min(a.x, b.x)) - slack && float(p.x) <= float(std::max(a.x, b.x)) + slack
           && float(p.y) >= float(std::min(a.y, b.y)) - slack && float(p.y) <= float(std::max(a.y, b.y)) + slack;
}

// A proper crossing, or an end point of one segment on the other.
template <typename P>
bool segmentsMeet(const P& a1, const P& a2, const P& b1, const P& b2, int (*orient)(const P&, const P&, const P&))
{
    // Negative products mean that each segment has its ends strictly on both sides of the other.
    // Touching and collinear segments give a zero product and are left to the end point tests
    // below.
    if (orient(a1, a2, b1) * orient(a1, a2, b2) < 0 && orient(b1, b2, a1) * orient(b1, b2, a2) < 0)
        return true;
    return TRVX_PointOnSegment(b1, a1, a2) || TRVX_PointOnSegment(b2, a1, a2) || TRVX_PointOnSegment(a1, b1, b2)
           || TRVX_PointOnSegment(a2, b1, b2);
}

} // namespace

bool TRVX_PointsEqual(const TRVX_Vec2& a, const TRVX_Vec2& b)
{
    return std::fabs(a.x - b.x) < TRVX_Tolerance && std::fabs(a.y - b.y) < TRVX_Tolerance;
}

float TRVX_PointLineDistSqDir(const TRVX_Vec2& p, const TRVX_Vec2& origin, const TRVX_Vec2& direction)
{
    return distSq(p.x, p.y, origin.x, origin.y, direction.x, direction.y, false);
}

float TRVX_PointLineDistSqDir(const TRVX_Point2& p, const TRVX_Point2& origin, const TRVX_Point2& direction)
{
    return distSq(p.x, p.y, origin.x, origin.y, direction.x, direction.y, true);
}

float TRVX_PointLineDistSq(const TRVX_Vec2& p, const TRVX_Vec2& a, const TRVX_Vec2& b)
{
    return distSq(p.x, p.y, a.x, a.y, double(b.x) - a.x, double(b.y) - a.y, false);
}

float TRVX_PointLineDistSq(const TRVX_Point2& p, const TRVX_Point2& a, const TRVX_Point2& b)
{
    return distSq(p.x, p.y, a.x, a.y, double(b.x) - a.x, double(b.y) - a.y, true);
}

int TRVX_OrientationTol(const TRVX_Vec2& a, const TRVX_Vec2& b, const TRVX_Vec2& c)
{
    // The sense of TRVX_Orientation: (c - b) x (b - a).
    const float v = cross(b.x - a.x, b.y - a.y, c.x - b.x, c.y - b.y) * -1.0f;
    const float longer = std::max(std::hypot(b.x - a.x, b.y - a.y), std::hypot(c.x - b.x, c.y - b.y));
    // The quotient makes the test a distance, independent of length. For (0, 0), (10, 0) and (20,
    // 0.005) the product 0.05 passes the first test, but 0.05 / 10 = 0.005 still counts as
    // collinear.
    if (std::fabs(v) < TRVX_Tolerance || (longer > 0 && std::fabs(v) / longer < TRVX_Tolerance))
        return 0;
    return v > 0 ? 1 : -1;
}

bool TRVX_PointOnSegment(const TRVX_Vec2& p, const TRVX_Vec2& a, const TRVX_Vec2& b)
{
    // The orientation covers the endless line, and the box cuts it to the segment. With a equal to
    // b the box alone decides.
    return TRVX_OrientationTol(a, b, p) == 0 && insideBox(p, a, b, TRVX_Tolerance);
}

bool TRVX_PointOnSegment(const TRVX_Point2& p, const TRVX_Point2& a, const TRVX_Point2& b)
{
    return TRVX_Orientation(a, b, p) == 0 && insideBox(p, a, b, 0.0f);
}

bool TRVX_SegmentsIntersect(const TRVX_Vec2& a1, const TRVX_Vec2& a2, const TRVX_Vec2& b1, const TRVX_Vec2& b2)
{
    return segmentsMeet(a1, a2, b1, b2, TRVX_OrientationTol);
}

bool TRVX_SegmentsIntersect(const TRVX_Point2& a1, const TRVX_Point2& a2, const TRVX_Point2& b1,
                            const TRVX_Point2& b2)
{
    return segmentsMeet(a1, a2, b1, b2, TRVX_Orientation);
}

bool TRVX_LineIntersection(const TRVX_Point2& p1, const TRVX_Point2& d1, const TRVX_Point2& p2,
                           const TRVX_Point2& d2, TRVX_Point2& out)
{
    const int64_t c = int64_t(d1.x) * d2.y - int64_t(d1.y) * d2.x;
    if (c == 0)
        return false;
    const int64_t ex = int64_t(p2.x) - p1.x, ey = int64_t(p2.y) - p1.y;
    // t is the position on the first line in units of d1 and may lie outside 0 to 1, as these are
    // lines and not segments. From (0, 0) along (2, 0), the line through (3, -1) along (0, 1)
    // gives t = 3 / 2 and the point (3, 0).
    const double t = double(ex * d2.y - ey * d2.x) / double(c);
    out.x = int32_t(std::lround(p1.x + t * d1.x));
    out.y = int32_t(std::lround(p1.y + t * d1.y));
    return true;
}

bool TRVX_LineIntersection(const TRVX_Vec2& p1, const TRVX_Vec2& d1, const TRVX_Vec2& p2, const TRVX_Vec2& d2,
                           TRVX_Vec2& out)
{
    const float c = cross(d1.x, d1.y, d2.x, d2.y);
    // The product also shrinks with the lengths of d1 and d2, so very short directions count as
    // parallel. out is then left unchanged.
    if (std::fabs(c) < TRVX_Tolerance)
        return false;
    const float t = cross(p2.x - p1.x, p2.y - p1.y, d2.x, d2.y) / c;
    out.x = p1.x + t * d1.x;
    out.y = p1.y + t * d1.y;
    return true;
}

bool TRVX_RectsOverlap(const TRVX_Rect& a, const TRVX_Rect& b)
{
    return overlap(a, b);
}

bool TRVX_RectsOverlap(const TRVX_URect& a, const TRVX_URect& b)
{
    return overlap(a, b);
}

TRVX_Rect TRVX_RectUnion(const TRVX_Rect& a, const TRVX_Rect& b)
{
    if (isEmpty(a))
        return b;
    if (isEmpty(b))
        return a;
    return TRVX_Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
}

TRVX_Rect TRVX_RectIntersection(const TRVX_Rect& a, const TRVX_Rect& b)
{
    const TRVX_Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    // Rectangles apart from each other give crossed sides here, and touching ones equal sides;
    // both become the zero rectangle.
    if (r.left >= r.right || r.top >= r.bottom)
        return TRVX_Rect();
    return r;
}

TRVX_Rect TRVX_InflateRect(const TRVX_Rect& r, int32_t a, int32_t b)
{
    // Negative amounts shrink: 10, 10, 20, 20 with a = 2 and b = -3 gives 8, 13, 22, 17. The sides
    // may cross, as nothing is checked.
    return TRVX_Rect{r.left - a, r.top - b, r.right + a, r.bottom + b};
}
