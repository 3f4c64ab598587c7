#pragma once
// Outlines of the non-zero area of a 16-bit map and the integer tests on
// image polygons.

#include "kvarscope/geometry/TRVX_Image.h"
#include "kvarscope/kvarscope_export.h"

#include <cstdint>

struct TRVX_Point2
{
    int32_t x = 0;
    int32_t y = 0;
};

// points is the caller's: a trace of a w x h image needs w x h + 1 of them.
struct TRVX_Contour
{
    uint32_t count = 0;
    TRVX_Point2* points = nullptr;
};

// The room a trace of the image may need.
KVARSCOPE_EXPORT size_t TRVX_ContourCapacity(const TRVX_Image* image);
// Traces the outline of the region holding the first non-zero pixel in row
// order; the start pixel is the first and the last point. False without a
// non-zero pixel or when the first one has no non-zero neighbour.
KVARSCOPE_EXPORT bool TRVX_FindContour(const TRVX_Image* image, TRVX_Contour* contour);
// Drops every point, but the first and the last, that lies on the line of
// its neighbours.
KVARSCOPE_EXPORT void TRVX_RemoveCollinearPoints(TRVX_Contour* contour);
// Sign of (c - b) x (b - a) in the image's axes: -1, 0 or 1.
KVARSCOPE_EXPORT int TRVX_Orientation(const TRVX_Point2& a, const TRVX_Point2& b, const TRVX_Point2& c);
// Winding number; a point on the outline is outside.
KVARSCOPE_EXPORT bool TRVX_PointInPolygon(const TRVX_Contour* contour, const TRVX_Point2& point);
