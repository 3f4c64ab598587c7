#pragma once
// Delaunay triangles of integer image points, with or without a value per
// point, the duplicate removal in front of it, and the rasterisation of the
// triangles with linearly interpolated values. Failures are logged through
// syslog at level 3.

#include "kvarscope/geometry/TRVX_Contour.h"
#include "kvarscope/kvarscope_export.h"
#include "kvarscope/paramio/paramFiles.h"

#include <cstdint>

struct TRVX_Point3
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t value = 0;
};

struct TRVX_Triangle2
{
    TRVX_Point2 corners[3];
};

struct TRVX_Triangle3
{
    TRVX_Point3 corners[3];
};

// Formats at most 4095 characters and writes them through syslog.
template <typename... Args>
inline void TRVX_LogFormatted(int level, const char* format, Args... args)
{
    log_msg(level, format, args...);
}

// Each keeps the first point of every (x, y), in input order; outCount is
// the room on entry and the number kept on return. The VGA forms drop
// points outside 640 x 480 and run in linear time.
KVARSCOPE_EXPORT bool removeDuplicatesVGA_2s32(const TRVX_Point2* in, uint32_t count, TRVX_Point2* out,
                                               uint32_t* outCount);
KVARSCOPE_EXPORT bool removeDuplicatesNonVGA_2s32(const TRVX_Point2* in, uint32_t count, TRVX_Point2* out,
                                                  uint32_t* outCount);
KVARSCOPE_EXPORT bool removeDuplicatesVGA_3s32(const TRVX_Point3* in, uint32_t count, TRVX_Point3* out,
                                               uint32_t* outCount);
KVARSCOPE_EXPORT bool removeDuplicatesNonVGA_3s32(const TRVX_Point3* in, uint32_t count, TRVX_Point3* out,
                                                  uint32_t* outCount);

// capacity: the room of triangles on entry, the number of triangles on
// return (also when it exceeded the room, which fails). Collinear points
// give true with no triangle; fewer than 3 distinct points fail. Corners
// are counter-clockwise with y up, so TRVX_Barycentric sees h > 0.
KVARSCOPE_EXPORT bool TRVX_Triangulate2(const TRVX_Point2* points, uint32_t count, TRVX_Triangle2* triangles,
                                        uint32_t* capacity);
KVARSCOPE_EXPORT bool TRVX_Triangulate3(const TRVX_Point3* points, uint32_t count, TRVX_Triangle3* triangles,
                                        uint32_t* capacity);

// 1 inside or on an edge, 0 outside, -1 for a degenerate triangle;
// weights are those of A, B and C.
KVARSCOPE_EXPORT int TRVX_Barycentric(const TRVX_Point2 triangle[3], const TRVX_Point2& point, float weights[3]);
// Every integer point of each triangle with its interpolated value
// (truncated). capacity: room on entry, points produced on return; false
// when they did not all fit.
KVARSCOPE_EXPORT bool TRVX_RasterizeTriangles(const TRVX_Triangle3* triangles, uint32_t count, TRVX_Point3* points,
                                              uint32_t* capacity);
