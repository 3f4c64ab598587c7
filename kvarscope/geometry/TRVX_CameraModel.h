#pragma once
// A camera model made from the three raw calibration blocks, and the
// projections applied with the model's pose, intrinsics, grid and origin.

#include "kvarscope/geometry/TRVX_Types.h"
#include "kvarscope/kvarscope_export.h"

// Always a mode-1 pose. False when the optical axis never meets the floor;
// the model then holds the blocks, intrinsics and pose but its old origin.
KVARSCOPE_EXPORT bool TRVX_SetupCameraModel(TRVX_CameraModel& model, const s_INTERN_RELATIVE_CALIB_t& internal,
                                            const sIP_ExtCalib_Params_t& mounting, const TRVX_FloorGrid& grid);

KVARSCOPE_EXPORT bool TRVX_ModelProjectToPixel(const TRVX_CameraModel& model, const TRVX_Vec3& w, TRVX_Vec2& pixel);
// The cell's floor point with value as its z.
KVARSCOPE_EXPORT bool TRVX_ModelGridToWorld(const TRVX_CameraModel& model, const TRVX_Vec2& cell, float value,
                                            TRVX_Vec3& w);
// True only when the projection is visible.
KVARSCOPE_EXPORT bool TRVX_ModelGridToPixel(const TRVX_CameraModel& model, const TRVX_Vec2& cell, float value,
                                            TRVX_Vec2& pixel);
KVARSCOPE_EXPORT bool TRVX_ModelPixelHeightToGrid(const TRVX_CameraModel& model, const TRVX_Vec2& pixel, float height,
                                                  TRVX_Vec2& cell);
KVARSCOPE_EXPORT bool TRVX_ModelPixelHeightToWorld(const TRVX_CameraModel& model, const TRVX_Vec2& pixel,
                                                   float height, TRVX_Vec3& w);
KVARSCOPE_EXPORT bool TRVX_ModelPixelDisparityToWorld(const TRVX_CameraModel& model, const TRVX_Vec2& pixel,
                                                      float disparity, TRVX_Vec3& w);
KVARSCOPE_EXPORT bool TRVX_ModelWorldToCamera(const TRVX_CameraModel& model, const TRVX_Vec3& w, TRVX_Vec3& c);
KVARSCOPE_EXPORT bool TRVX_ModelWorldToGrid(const TRVX_CameraModel& model, const TRVX_Vec3& w, TRVX_Vec2& cell);
KVARSCOPE_EXPORT bool TRVX_ModelCameraToWorld(const TRVX_CameraModel& model, const TRVX_Vec3& c, TRVX_Vec3& w);
KVARSCOPE_EXPORT bool TRVX_ModelCameraToPixel(const TRVX_CameraModel& model, const TRVX_Vec3& c, TRVX_Vec2& pixel);
