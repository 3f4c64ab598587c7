/*
 * Gathers pose, intrinsics, grid and floor origin in one model and applies the plain projection
 * functions with it. TRVX_SetupCameraModel must succeed before the grid conversions are used,
 * since they depend on the floor origin it computes last. Conversions between camera, world and
 * pixel need only the pose and intrinsics. The pixel-to-grid and grid-to-pixel calls pass through
 * world coordinates, using the single steps defined here.
 */
#include "kvarscope/geometry/TRVX_CameraModel.h"

#include "kvarscope/geometry/TRVX_Projection.h"

bool TRVX_SetupCameraModel(TRVX_CameraModel& model, const s_INTERN_RELATIVE_CALIB_t& internal,
                           const sIP_ExtCalib_Params_t& mounting, const TRVX_FloorGrid& grid)
{
    model.internal = internal;
    model.mounting = mounting;
    model.grid = grid;
    TRVX_IntrinsicsFromParams(internal, model.intrinsics);
    TRVX_RotationFromAngles(mounting, model.pose);
    // Needs the intrinsics and pose from the two calls above, so it has to stay last.
    return TRVX_FloorOrigin(model.pose, model.intrinsics, grid, mounting.mountingHeight, model.floorOrigin);
}

bool TRVX_ModelProjectToPixel(const TRVX_CameraModel& model, const TRVX_Vec3& w, TRVX_Vec2& pixel)
{
    return TRVX_ProjectToPixel(w, pixel, model.pose, model.intrinsics);
}

bool TRVX_ModelGridToWorld(const TRVX_CameraModel& model, const TRVX_Vec2& cell, float value, TRVX_Vec3& w)
{
    TRVX_GridToWorld(cell, w, model.grid, model.floorOrigin);
    // The grid conversion is given no height, so the caller's value is put in afterwards.
    w.z = value;
    return true;
}

bool TRVX_ModelGridToPixel(const TRVX_CameraModel& model, const TRVX_Vec2& cell, float value, TRVX_Vec2& pixel)
{
    TRVX_Vec3 w;
    // This step returns true for every cell, so the projection alone decides the result.
    TRVX_ModelGridToWorld(model, cell, value, w);
    return TRVX_ModelProjectToPixel(model, w, pixel);
}

bool TRVX_ModelPixelHeightToGrid(const TRVX_CameraModel& model, const TRVX_Vec2& pixel, float height,
                                 TRVX_Vec2& cell)
{
    TRVX_Vec3 w;
    // A pixel without a world point at this height ends the call before cell is written.
    if (!TRVX_ModelPixelHeightToWorld(model, pixel, height, w))
        return false;
    return TRVX_ModelWorldToGrid(model, w, cell);
}

bool TRVX_ModelPixelHeightToWorld(const TRVX_CameraModel& model, const TRVX_Vec2& pixel, float height, TRVX_Vec3& w)
{
    return TRVX_PixelHeightToWorld(pixel, height, w, model.pose, model.intrinsics);
}

bool TRVX_ModelPixelDisparityToWorld(const TRVX_CameraModel& model, const TRVX_Vec2& pixel, float disparity,
                                     TRVX_Vec3& w)
{
    return TRVX_PixelDisparityToWorld(pixel, disparity, w, model.pose, model.intrinsics);
}

bool TRVX_ModelWorldToCamera(const TRVX_CameraModel& model, const TRVX_Vec3& w, TRVX_Vec3& c)
{
    return TRVX_WorldToCamera(w, c, model.pose);
}

bool TRVX_ModelWorldToGrid(const TRVX_CameraModel& model, const TRVX_Vec3& w, TRVX_Vec2& cell)
{
    return TRVX_WorldToGrid(w, cell, model.grid, model.floorOrigin);
}

bool TRVX_ModelCameraToWorld(const TRVX_CameraModel& model, const TRVX_Vec3& c, TRVX_Vec3& w)
{
    return TRVX_CameraToWorld(c, w, model.pose);
}

bool TRVX_ModelCameraToPixel(const TRVX_CameraModel& model, const TRVX_Vec3& c, TRVX_Vec2& pixel)
{
    return TRVX_CameraToPixel(c, pixel, model.intrinsics);
}
