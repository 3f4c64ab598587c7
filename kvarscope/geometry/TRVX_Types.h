#pragma once
// The value types of the sensor geometry: single-precision points, camera
// intrinsics, camera pose, floor grid and the camera model that bundles them
// with the raw calibration blocks they came from. World lengths are mm.

#include "kvarscope/sensorParamRecords.h"

#include <cstdint>

struct TRVX_Vec2
{
    float x = 0.0f;
    float y = 0.0f;
};

struct TRVX_Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct TRVX_Intrinsics
{
    float baseline = 0.0f; // stereo base, mm
    float focal = 0.0f;    // pixels, both image axes
    float cx = 0.0f;
    float cy = 0.0f;
};

// w = R (c - t), c = Rᵀ w + t; R row by row. Camera x right, y down, z along
// the optical axis.
struct TRVX_Pose
{
    float R[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    TRVX_Vec3 t;
};

struct TRVX_FloorGrid
{
    uint16_t columns = 0;
    uint16_t rows = 0;
    uint16_t cellWidth = 0;  // mm
    uint16_t cellHeight = 0; // mm
};
static_assert(sizeof(TRVX_FloorGrid) == 8, "the elevation map's first 8 bytes");

struct TRVX_CameraModel
{
    TRVX_Intrinsics intrinsics;
    TRVX_Pose pose;
    TRVX_Vec2 floorOrigin; // world x, y of grid cell (0, 0)
    s_INTERN_RELATIVE_CALIB_t internal;
    sIP_ExtCalib_Params_t mounting;
    TRVX_FloorGrid grid;
};

// Below this a denominator counts as zero: a ray parallel to the floor.
constexpr float TRVX_Epsilon = 1.1920929e-7f;
constexpr float TRVX_Pi = 3.1415927f;
