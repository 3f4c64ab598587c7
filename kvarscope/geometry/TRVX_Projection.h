#pragma once
// Between the sensor camera's image, its 3-D frame, the world frame of the
// floor and the floor grid. Single precision throughout; angles are degrees
// at the interface. A function that cannot give a result (a ray parallel to
// the floor, no disparity) returns false and leaves its output untouched.

#include "kvarscope/geometry/TRVX_Types.h"
#include "kvarscope/kvarscope_export.h"

KVARSCOPE_EXPORT bool TRVX_IntrinsicsFromParams(const s_INTERN_RELATIVE_CALIB_t& internal, TRVX_Intrinsics& intrinsics);
// Coordinate mode 1: the negated angles about x and y, t = 0; the floor is
// the world plane z = mounting height.
KVARSCOPE_EXPORT bool TRVX_RotationFromAngles(const sIP_ExtCalib_Params_t& mounting, TRVX_Pose& pose);
// Coordinate mode 2: the angles with a half-turn and an axis swap, moved up
// by the mounting height; the floor is the world plane y = 0.
KVARSCOPE_EXPORT bool secondModePose(const sIP_ExtCalib_Params_t& mounting, TRVX_Pose& pose);
// The world x, y of grid cell (0, 0): the grid is centred on the floor
// point on the optical axis.
KVARSCOPE_EXPORT bool TRVX_FloorOrigin(const TRVX_Pose& pose, const TRVX_Intrinsics& intrinsics,
                                       const TRVX_FloorGrid& grid, float height, TRVX_Vec2& origin);

KVARSCOPE_EXPORT bool TRVX_WorldToCamera(const TRVX_Vec3& w, TRVX_Vec3& c, const TRVX_Pose& pose);
KVARSCOPE_EXPORT bool TRVX_CameraToWorld(const TRVX_Vec3& c, TRVX_Vec3& w, const TRVX_Pose& pose);
// Always writes the pixel, with z at least 50 mm; true only beyond 50 mm.
KVARSCOPE_EXPORT bool TRVX_CameraToPixel(const TRVX_Vec3& c, TRVX_Vec2& pixel, const TRVX_Intrinsics& intrinsics);
KVARSCOPE_EXPORT bool TRVX_ProjectToPixel(const TRVX_Vec3& w, TRVX_Vec2& pixel, const TRVX_Pose& pose,
                                          const TRVX_Intrinsics& intrinsics);
KVARSCOPE_EXPORT bool TRVX_PixelDepthToCamera(const TRVX_Vec2& pixel, float z, TRVX_Vec3& c,
                                              const TRVX_Intrinsics& intrinsics);
KVARSCOPE_EXPORT bool TRVX_PixelDisparityToCamera(const TRVX_Vec2& pixel, float disparity, TRVX_Vec3& c,
                                                  const TRVX_Intrinsics& intrinsics);
KVARSCOPE_EXPORT bool TRVX_PixelDisparityToWorld(const TRVX_Vec2& pixel, float disparity, TRVX_Vec3& w,
                                                 const TRVX_Pose& pose, const TRVX_Intrinsics& intrinsics);
// The point of the pixel's ray whose camera-rotated depth is height: with a
// mode-1 pose, the floor point seen at the pixel.
KVARSCOPE_EXPORT bool TRVX_PixelHeightToWorld(const TRVX_Vec2& pixel, float height, TRVX_Vec3& w,
                                              const TRVX_Pose& pose, const TRVX_Intrinsics& intrinsics);
KVARSCOPE_EXPORT bool TRVX_WorldToGrid(const TRVX_Vec3& w, TRVX_Vec2& cell, const TRVX_FloorGrid& grid,
                                       const TRVX_Vec2& origin);
// Sets w.x and w.y; w.z is the caller's.
KVARSCOPE_EXPORT bool TRVX_GridToWorld(const TRVX_Vec2& cell, TRVX_Vec3& w, const TRVX_FloorGrid& grid,
                                       const TRVX_Vec2& origin);
