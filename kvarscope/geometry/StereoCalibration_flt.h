#pragma once
// One sensor camera's complete geometry as it travels on ports: pose,
// intrinsics, floor-grid origin, the raw calibration blocks it was built
// from and which coordinate mode the pose follows. A default record is the
// sensor's factory calibration hung 3 m above the floor, looking straight
// down.

#include "kvarscope/geometry/TRVX_Types.h"
#include "kvarscope/kvarscope_export.h"

class QRectF;
template <typename T>
class cPolygon;

class KVARSCOPE_EXPORT StereoCalibration_flt
{
public:
    StereoCalibration_flt();

    // A mode-1 model from the raw blocks, whatever the record's mode.
    bool toCameraModel(TRVX_CameraModel& model) const;
    // Rebuilds the pose for the record's mode; the floor origin stays.
    void setMountingHeight(float height);

    // The floor point seen at the pixel: mode 2 the plane y = 0, mode 1 the
    // plane at the mounting height.
    bool pixelToWorld(const TRVX_Vec2& pixel, TRVX_Vec3& w) const;
    // A floor-grid cell at height z into the image, visible or not.
    bool gridToPixel(const TRVX_Vec2& cell, float z, TRVX_Vec2& pixel) const;

    bool worldToGrid(const TRVX_Vec3& w, TRVX_Vec2& cell) const;
    // The cell's point at the mounting height.
    bool gridToWorld(const TRVX_Vec2& cell, TRVX_Vec3& w) const;
    bool pixelHeightToGrid(const TRVX_Vec2& pixel, float height, TRVX_Vec2& cell) const;
    bool pixelHeightToWorld(const TRVX_Vec2& pixel, float height, TRVX_Vec3& w) const;
    bool cameraToPixel(const TRVX_Vec3& c, TRVX_Vec2& pixel) const;
    bool pixelDisparityToCamera(const TRVX_Vec2& pixel, float disparity, TRVX_Vec3& c) const;
    bool projectToPixel(const TRVX_Vec3& w, TRVX_Vec2& pixel) const;
    bool cameraToWorld(const TRVX_Vec3& c, TRVX_Vec3& w) const;
    bool worldToCamera(const TRVX_Vec3& w, TRVX_Vec3& c) const;
    // The corners of a floor rectangle of the mode-2 world (x along world x,
    // y along world z, at y = 0) as an image quadrilateral, in the order
    // top-left, top-right, bottom-right, bottom-left.
    cPolygon<double> floorRectToImagePolygon(const QRectF& rect) const;

    TRVX_Pose pose;
    TRVX_Intrinsics intrinsics;
    TRVX_Vec2 floorOrigin;
    s_INTERN_RELATIVE_CALIB_t internal;
    sIP_ExtCalib_Params_t mounting;
    TRVX_FloorGrid grid;
    bool secondMode = false;
};

// Fills the record from the raw blocks with the pose of the chosen mode.
// False, with the record only partly filled, when the optical axis never
// meets the floor.
KVARSCOPE_EXPORT bool makeStereoCalibration(StereoCalibration_flt& record, const s_INTERN_RELATIVE_CALIB_t& internal,
                                            const sIP_ExtCalib_Params_t& mounting, const TRVX_FloorGrid& grid,
                                            bool secondMode);
