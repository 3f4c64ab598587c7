/*
 * Builds a camera record from raw calibration blocks and converts coordinates by handing its pose,
 * intrinsics, grid and floor origin to the TRVX functions. makeStereoCalibration derives the
 * intrinsics and pose first, because the floor origin is computed from them. The mode flag decides
 * how the pose is built and which plane pixelToWorld meets; the other conversions do not look at
 * it. The fields are public, and changing a raw block directly does not refresh what was derived
 * from it.
 */
#include "kvarscope/geometry/StereoCalibration_flt.h"

#include "kvarscope/geometry/TRVX_CameraModel.h"
#include "kvarscope/geometry/TRVX_Projection.h"

#include "basecore/cPolygon.h"

#include <QRectF>

#include <cmath>

namespace {

// Shared by the first build and by setMountingHeight, so a record keeps following its own mode
// when the height changes.
void buildPose(const sIP_ExtCalib_Params_t& mounting, bool secondMode, TRVX_Pose& pose)
{
    if (secondMode)
        secondModePose(mounting, pose);
    else
        TRVX_RotationFromAngles(mounting, pose);
}

} // namespace

bool makeStereoCalibration(StereoCalibration_flt& record, const s_INTERN_RELATIVE_CALIB_t& internal,
                           const sIP_ExtCalib_Params_t& mounting, const TRVX_FloorGrid& grid, bool secondMode)
{
    record.internal = internal;
    record.mounting = mounting;
    record.grid = grid;
    record.secondMode = secondMode;
    TRVX_IntrinsicsFromParams(internal, record.intrinsics);
    buildPose(mounting, secondMode, record.pose);
    // The grid lies in the first mode's floor plane (z = mounting height), so
    // its origin comes from that mode's pose in both modes: the second
    // mode's pose has no floor at constant z, and a camera looking straight
    // down would divide by zero there.
    TRVX_Pose gridPose = record.pose;
    if (secondMode)
        TRVX_RotationFromAngles(mounting, gridPose);
    return TRVX_FloorOrigin(gridPose, record.intrinsics, grid, mounting.mountingHeight, record.floorOrigin);
}

// The angles of the mounting stay at their defaults and the first mode is chosen. The grid of 128
// cells of 32 spans 4096 in each direction.
StereoCalibration_flt::StereoCalibration_flt()
{
    s_INTERN_RELATIVE_CALIB_t factory;
    factory.mmBaseDistanceX = 46080;
    factory.pxFocalLength = 69120;
    factory.pxRightPrincipalPointX = 5120;
    factory.pxRightPrincipalPointY = 3840;
    sIP_ExtCalib_Params_t hung;
    hung.mountingHeight = 3000.0f;
    TRVX_FloorGrid cells;
    cells.columns = 128;
    cells.rows = 128;
    cells.cellWidth = 32;
    cells.cellHeight = 32;
    makeStereoCalibration(*this, factory, hung, cells, false);
}

// Works from the three raw blocks alone, so a change made directly to pose, intrinsics or
// floorOrigin does not reach the model.
bool StereoCalibration_flt::toCameraModel(TRVX_CameraModel& model) const
{
    return TRVX_SetupCameraModel(model, internal, mounting, grid);
}

void StereoCalibration_flt::setMountingHeight(float height)
{
    // The height has to be stored first, since the pose is rebuilt from the mounting block.
    mounting.mountingHeight = height;
    buildPose(mounting, secondMode, pose);
}

bool StereoCalibration_flt::pixelToWorld(const TRVX_Vec2& pixel, TRVX_Vec3& w) const
{
    if (!secondMode)
        return TRVX_PixelHeightToWorld(pixel, mounting.mountingHeight, w, pose, intrinsics);
    // The ray's point whose world y is 0.
    const float* R = pose.R;
    // The ray through the pixel in camera coordinates, scaled to depth 1, so that the factor s
    // found below is itself the camera z.
    const float rx = (pixel.x - intrinsics.cx) / intrinsics.focal;
    const float ry = (pixel.y - intrinsics.cy) / intrinsics.focal;
    const float denominator = R[3] * rx + R[4] * ry + R[5];
    // The ray runs almost parallel to the plane y = 0; leaving here avoids the division and keeps
    // w unchanged.
    if (std::fabs(denominator) < TRVX_Epsilon)
        return false;
    // World y is the middle row of R times (s * ray - t); setting it to 0 gives s. With that row
    // (0, 1, 0), t.y = 2000 and ry = 0.5, s is 4000 and c.y is 2000, equal to t.y.
    const float s = (R[3] * pose.t.x + R[4] * pose.t.y + R[5] * pose.t.z) / denominator;
    TRVX_Vec3 c;
    c.x = s * rx;
    c.y = s * ry;
    c.z = s;
    return TRVX_CameraToWorld(c, w, pose);
}

bool StereoCalibration_flt::gridToPixel(const TRVX_Vec2& cell, float z, TRVX_Vec2& pixel) const
{
    TRVX_Vec3 w;
    TRVX_GridToWorld(cell, w, grid, floorOrigin);
    w.z = z;
    // The projection's result is dropped on purpose of the contract: a cell outside the image
    // still gives true, unlike in TRVX_ModelGridToPixel.
    TRVX_ProjectToPixel(w, pixel, pose, intrinsics);
    return true;
}

bool StereoCalibration_flt::worldToGrid(const TRVX_Vec3& w, TRVX_Vec2& cell) const
{
    return TRVX_WorldToGrid(w, cell, grid, floorOrigin);
}

bool StereoCalibration_flt::gridToWorld(const TRVX_Vec2& cell, TRVX_Vec3& w) const
{
    TRVX_GridToWorld(cell, w, grid, floorOrigin);
    w.z = mounting.mountingHeight;
    return true;
}

// Goes through the world point at the given height. If the ray gives no such point, cell is left
// alone; otherwise the result is that of worldToGrid.
bool StereoCalibration_flt::pixelHeightToGrid(const TRVX_Vec2& pixel, float height, TRVX_Vec2& cell) const
{
    TRVX_Vec3 w;
    if (!pixelHeightToWorld(pixel, height, w))
        return false;
    return worldToGrid(w, cell);
}

// The same call that pixelToWorld makes in the first mode, with the caller's height in place of
// the mounting height and without regard to the record's mode.
bool StereoCalibration_flt::pixelHeightToWorld(const TRVX_Vec2& pixel, float height, TRVX_Vec3& w) const
{
    return TRVX_PixelHeightToWorld(pixel, height, w, pose, intrinsics);
}

bool StereoCalibration_flt::cameraToPixel(const TRVX_Vec3& c, TRVX_Vec2& pixel) const
{
    return TRVX_CameraToPixel(c, pixel, intrinsics);
}

bool StereoCalibration_flt::pixelDisparityToCamera(const TRVX_Vec2& pixel, float disparity, TRVX_Vec3& c) const
{
    return TRVX_PixelDisparityToCamera(pixel, disparity, c, intrinsics);
}

bool StereoCalibration_flt::projectToPixel(const TRVX_Vec3& w, TRVX_Vec2& pixel) const
{
    return TRVX_ProjectToPixel(w, pixel, pose, intrinsics);
}

bool StereoCalibration_flt::cameraToWorld(const TRVX_Vec3& c, TRVX_Vec3& w) const
{
    return TRVX_CameraToWorld(c, w, pose);
}

bool StereoCalibration_flt::worldToCamera(const TRVX_Vec3& w, TRVX_Vec3& c) const
{
    return TRVX_WorldToCamera(w, c, pose);
}

cPolygon<double> StereoCalibration_flt::floorRectToImagePolygon(const QRectF& rect) const
{
    const QPointF corners[4] = {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
    cPolygon<double> polygon;
    for (const QPointF& corner : corners) {
        TRVX_Vec3 w;
        w.x = float(corner.x());
        w.z = float(corner.y());
        TRVX_Vec2 pixel;
        // The result is not checked, so the polygon has four points in the order of the corners
        // even when some lie outside the image.
        projectToPixel(w, pixel);
        polygon.append(c2DPoint<double>(pixel.x, pixel.y));
    }
    return polygon;
}
