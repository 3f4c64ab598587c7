#pragma once
// Byte images of the sensor's calibration values files, as the parameter
// loaders send them and the geometry reads them. Little-endian, packed to at
// most 4 bytes, each record ending with its last field.

#include <cstdint>

// Camera intrinsics in fixed point.
struct s_INTERN_RELATIVE_CALIB_t
{
    int32_t mmBaseDistanceX = 0;        // stereo base, 1/256 mm
    int32_t pxFocalLength = 0;          // 1/256 pixel
    int32_t pxRightPrincipalPointX = 0; // 1/16 pixel
    int32_t pxRightPrincipalPointY = 0; // 1/16 pixel
};
static_assert(sizeof(s_INTERN_RELATIVE_CALIB_t) == 16, "the values file's layout");

// Camera mounting.
struct sIP_ExtCalib_Params_t
{
    float mountingHeight = 0.0f; // mm above the floor
    float mountingAngle1 = 0.0f; // degrees
    float mountingAngle2 = 0.0f; // degrees
};
static_assert(sizeof(sIP_ExtCalib_Params_t) == 12, "the values file's layout");

// Floor grid of the elevation map; its first 8 bytes are the geometry's grid.
struct sIP_ElevationMap_Params_t
{
    uint16_t gridWidth = 0;
    uint16_t gridHeight = 0;
    uint16_t cellSizeX = 0;
    uint16_t cellSizeY = 0;
    uint32_t elevOffset = 0;
    uint8_t reserved[4] = {};
};
static_assert(sizeof(sIP_ElevationMap_Params_t) == 16, "the values file's layout");
