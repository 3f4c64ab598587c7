#pragma once
// Small 2-D helpers of the geometry library: tolerant float tests (0.01),
// exact integer tests, and rectangles given as left, top, right, bottom.

#include "kvarscope/geometry/TRVX_Contour.h"
#include "kvarscope/geometry/TRVX_Types.h"
#include "kvarscope/kvarscope_export.h"

#include <cstdint>

struct TRVX_Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct TRVX_URect
{
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t right = 0;
    uint32_t bottom = 0;
};

constexpr float TRVX_Tolerance = 0.01f;

// Both coordinate differences below the tolerance.
KVARSCOPE_EXPORT bool TRVX_PointsEqual(const TRVX_Vec2& a, const TRVX_Vec2& b);
// Squared distance of p from the line through origin along direction; 0
// for a direction of (almost) no length.
KVARSCOPE_EXPORT float TRVX_PointLineDistSqDir(const TRVX_Vec2& p, const TRVX_Vec2& origin, const TRVX_Vec2& direction);
KVARSCOPE_EXPORT float TRVX_PointLineDistSqDir(const TRVX_Point2& p, const TRVX_Point2& origin,
                                               const TRVX_Point2& direction);
// The same for the line through a and b.
KVARSCOPE_EXPORT float TRVX_PointLineDistSq(const TRVX_Vec2& p, const TRVX_Vec2& a, const TRVX_Vec2& b);
KVARSCOPE_EXPORT float TRVX_PointLineDistSq(const TRVX_Point2& p, const TRVX_Point2& a, const TRVX_Point2& b);
// TRVX_Orientation's sign, 0 when the cross product, or the cross product
// over the longer side, is below the tolerance.
KVARSCOPE_EXPORT int TRVX_OrientationTol(const TRVX_Vec2& a, const TRVX_Vec2& b, const TRVX_Vec2& c);
// Collinear within the tolerance and inside the end points' box.
KVARSCOPE_EXPORT bool TRVX_PointOnSegment(const TRVX_Vec2& p, const TRVX_Vec2& a, const TRVX_Vec2& b);
KVARSCOPE_EXPORT bool TRVX_PointOnSegment(const TRVX_Point2& p, const TRVX_Point2& a, const TRVX_Point2& b);
// True when the segments cross or touch.
KVARSCOPE_EXPORT bool TRVX_SegmentsIntersect(const TRVX_Vec2& a1, const TRVX_Vec2& a2, const TRVX_Vec2& b1,
                                             const TRVX_Vec2& b2);
KVARSCOPE_EXPORT bool TRVX_SegmentsIntersect(const TRVX_Point2& a1, const TRVX_Point2& a2, const TRVX_Point2& b1,
                                             const TRVX_Point2& b2);
// Lines through p1 along d1 and p2 along d2; false when parallel. The
// integer form gives the nearest integer point.
KVARSCOPE_EXPORT bool TRVX_LineIntersection(const TRVX_Point2& p1, const TRVX_Point2& d1, const TRVX_Point2& p2,
                                            const TRVX_Point2& d2, TRVX_Point2& out);
KVARSCOPE_EXPORT bool TRVX_LineIntersection(const TRVX_Vec2& p1, const TRVX_Vec2& d1, const TRVX_Vec2& p2,
                                            const TRVX_Vec2& d2, TRVX_Vec2& out);
// False when either is empty; else true for an overlap of positive area.
KVARSCOPE_EXPORT bool TRVX_RectsOverlap(const TRVX_Rect& a, const TRVX_Rect& b);
KVARSCOPE_EXPORT bool TRVX_RectsOverlap(const TRVX_URect& a, const TRVX_URect& b);
// The bounding rectangle; an empty operand is ignored.
KVARSCOPE_EXPORT TRVX_Rect TRVX_RectUnion(const TRVX_Rect& a, const TRVX_Rect& b);
// The common rectangle, all zero when there is none.
KVARSCOPE_EXPORT TRVX_Rect TRVX_RectIntersection(const TRVX_Rect& a, const TRVX_Rect& b);
// The first corner moves by (-a, -b), the second by (+a, +b).
KVARSCOPE_EXPORT TRVX_Rect TRVX_InflateRect(const TRVX_Rect& r, int32_t a, int32_t b);
