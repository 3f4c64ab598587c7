#pragma once
// Dense maps of the camera image from sparse floor measurements: a floor
// grid's non-zero cells are projected into the 640 x 480 image, triangulated,
// kept inside the projected outline of the measured area and filled with
// interpolated values. Also hole filling, averaging over frames and the
// floor-height map of measured points.

#include "kvarscope/geometry/TRVX_Image.h"
#include "kvarscope/geometry/TRVX_Triangulation.h"
#include "kvarscope/geometry/TRVX_Types.h"
#include "kvarscope/kvarscope_export.h"

#include <cstdint>

// Optional output: 6 values (x0, y0, x1, y1, x2, y2) per triangle; count is
// the room on entry and the number of triangles on return.
struct TRVX_TriangleList
{
    int32_t* corners = nullptr;
    uint32_t count = 0;
};

struct TRVX_FloorPoint
{
    TRVX_Vec2 pixel;
    float height = 0.0f;
};

// valid 0: no measurement, the floor lies at the mounting height.
struct TRVX_FloorPointList
{
    int32_t valid = 0;
    uint32_t count = 0;
    const TRVX_FloorPoint* points = nullptr;
};

enum TRVX_DepthMapResult
{
    TRVX_DepthMapOk = 0,
    TRVX_DepthMapNullArgument = 1,
    TRVX_DepthMapWrongImage = 2,
    TRVX_DepthMapNoMemory = 3,
    TRVX_DepthMapTriangulationFailed = 4,
    TRVX_DepthMapRasterFailed = 5,
    TRVX_DepthMapNoContour = 6,
    TRVX_DepthMapTooManyPoints = 7
};

// sparse: a U16 floor grid whose non-zero cells hold world z (mm); out: a
// U16 640 x 480 image the caller has cleared, written only inside the kept
// triangles. At most 2 measured cells clear out and succeed.
KVARSCOPE_EXPORT int TRVX_CreateDepthMap(const TRVX_Image* sparse, const TRVX_CameraModel* model, TRVX_Image* out,
                                         TRVX_TriangleList* triangles);
// The same into a cleared work map, then with its holes filled into out.
// 7 for an out that is not U16 640 x 480 or a failed filling; 1 for a null
// sparse map; otherwise the code of TRVX_CreateDepthMap.
KVARSCOPE_EXPORT int TRVX_CreateDenseDepthMap(const TRVX_Image* sparse, const TRVX_CameraModel* model,
                                              TRVX_Image* out, TRVX_TriangleList* triangles);
// dst = src with every zero pixel taken from the coarsest mean of the
// non-zero pixels around it. Both U16 and of one size.
KVARSCOPE_EXPORT bool TRVX_FillHoles(const TRVX_Image* src, TRVX_Image* dst);
// Averages a series of 20 U16 maps: first starts a series (and forgets any
// earlier one). The 20th call returns the mean of the pixels valid in more
// than half of the frames, holes filled; every other call, and a call
// outside a series or with an image of another size, returns null. The map
// returned stays valid until the next series starts.
KVARSCOPE_EXPORT const TRVX_Image* TRVX_AverageDepthMaps(const TRVX_Image* image, bool first);
KVARSCOPE_EXPORT void TRVX_ReleaseAverageBuffers();
// out: a U16 map of the model's grid size, each cell the interpolated
// height of the measured points around it.
KVARSCOPE_EXPORT bool TRVX_CreateFloorMap(const TRVX_FloorPointList* points, const TRVX_CameraModel* model,
                                          TRVX_Image* out);
KVARSCOPE_EXPORT bool TRVX_PixelToGridCell(const TRVX_CameraModel& model, const TRVX_Point2& pixel, float height,
                                           TRVX_Point2& cell);
// The value of the first listed point equal to point; 0 when none is.
KVARSCOPE_EXPORT float TRVX_ValueAtPoint(const TRVX_Point2& point, const TRVX_Point2* points, const float* values,
                                         uint32_t count);
// World z of the 12.4 disparity at the pixel of a U16 image; 0 without one.
KVARSCOPE_EXPORT float TRVX_DepthAtPixel(const TRVX_Vec2& pixel, const TRVX_Image* disparity,
                                         const TRVX_Intrinsics& intrinsics, const TRVX_Pose& pose);
