#pragma once
// Byte images of the sensor's values files, as the parameter loaders send
// them. The library fills a record slot by slot in the meta file's order:
// 8-bit values unaligned, 16-bit values on 2, everything wider on 4, strings
// unaligned, so no field sits on more than 4 and a record ends with its last
// field. Only the fields some station reads are named; the other bytes are
// carried along as arrays. Little-endian.

#include <cstddef>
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
static_assert(offsetof(s_INTERN_RELATIVE_CALIB_t, pxFocalLength) == 4, "the values file's layout");
static_assert(offsetof(s_INTERN_RELATIVE_CALIB_t, pxRightPrincipalPointX) == 8, "the values file's layout");
static_assert(offsetof(s_INTERN_RELATIVE_CALIB_t, pxRightPrincipalPointY) == 12, "the values file's layout");

// Camera mounting.
struct sIP_ExtCalib_Params_t
{
    float mountingHeight = 0.0f; // mm above the floor
    float mountingAngle1 = 0.0f; // degrees
    float mountingAngle2 = 0.0f; // degrees
};
static_assert(sizeof(sIP_ExtCalib_Params_t) == 12, "the values file's layout");
static_assert(offsetof(sIP_ExtCalib_Params_t, mountingAngle1) == 4, "the values file's layout");
static_assert(offsetof(sIP_ExtCalib_Params_t, mountingAngle2) == 8, "the values file's layout");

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
static_assert(offsetof(sIP_ElevationMap_Params_t, gridHeight) == 2, "the values file's layout");
static_assert(offsetof(sIP_ElevationMap_Params_t, cellSizeX) == 4, "the values file's layout");
static_assert(offsetof(sIP_ElevationMap_Params_t, cellSizeY) == 6, "the values file's layout");
static_assert(offsetof(sIP_ElevationMap_Params_t, elevOffset) == 8, "the values file's layout");

// The working area in the image.
struct sIP_CoordTrafo_Params_t
{
    uint16_t areaLeft = 0;
    uint16_t areaTop = 0;
    uint16_t areaRight = 0;
    uint16_t areaBottom = 0;
    uint8_t unread[16] = {};
};
static_assert(sizeof(sIP_CoordTrafo_Params_t) == 24, "the values file's layout");
static_assert(offsetof(sIP_CoordTrafo_Params_t, areaTop) == 2, "the values file's layout");
static_assert(offsetof(sIP_CoordTrafo_Params_t, areaRight) == 4, "the values file's layout");
static_assert(offsetof(sIP_CoordTrafo_Params_t, areaBottom) == 6, "the values file's layout");

// A polygon or polyline corner in image pixels.
struct sParamPoint_t
{
    uint16_t x = 0;
    uint16_t y = 0;
};
static_assert(sizeof(sParamPoint_t) == 4, "the values file's layout");

struct IP_ZoneMonitoring_Zone_t
{
    int32_t zoneMode = 0; // drawn and listed only when 1
    char zoneName[61] = {};
    char zoneColor[32] = {}; // a colour name QColor understands
    uint8_t zoneLabel = 0;   // Latin-1 code of the one-character label
    uint8_t gap[2] = {};
    int32_t zoneParam = 0; // object-class bit mask
    uint32_t pointCount = 0; // at most 20
    sParamPoint_t points[20] = {};
};
static_assert(sizeof(IP_ZoneMonitoring_Zone_t) == 188, "the values file's layout");
static_assert(offsetof(IP_ZoneMonitoring_Zone_t, zoneName) == 4, "the values file's layout");
static_assert(offsetof(IP_ZoneMonitoring_Zone_t, zoneColor) == 65, "the values file's layout");
static_assert(offsetof(IP_ZoneMonitoring_Zone_t, zoneLabel) == 97, "the values file's layout");
static_assert(offsetof(IP_ZoneMonitoring_Zone_t, zoneParam) == 100, "the values file's layout");
static_assert(offsetof(IP_ZoneMonitoring_Zone_t, pointCount) == 104, "the values file's layout");
static_assert(offsetof(IP_ZoneMonitoring_Zone_t, points) == 108, "the values file's layout");

struct IP_ZoneMonitoring_Params_t
{
    uint8_t head[12] = {};
    IP_ZoneMonitoring_Zone_t zones[8];
};
static_assert(sizeof(IP_ZoneMonitoring_Params_t) == 1516, "the values file's layout");
static_assert(offsetof(IP_ZoneMonitoring_Params_t, zones) == 12, "the values file's layout");

struct IP_ZoneOccupancy_Zone_t
{
    uint32_t zoneInUse = 0;
    char zoneName[88] = {};
    int32_t zoneFlags = 0;   // object-class bit mask
    int32_t zoneParam = 0;   // non-zero shows the occupancy value
    uint32_t pointCount = 0; // at most 20
    sParamPoint_t points[20] = {};
};
static_assert(sizeof(IP_ZoneOccupancy_Zone_t) == 184, "the values file's layout");
static_assert(offsetof(IP_ZoneOccupancy_Zone_t, zoneName) == 4, "the values file's layout");
static_assert(offsetof(IP_ZoneOccupancy_Zone_t, zoneFlags) == 92, "the values file's layout");
static_assert(offsetof(IP_ZoneOccupancy_Zone_t, zoneParam) == 96, "the values file's layout");
static_assert(offsetof(IP_ZoneOccupancy_Zone_t, pointCount) == 100, "the values file's layout");
static_assert(offsetof(IP_ZoneOccupancy_Zone_t, points) == 104, "the values file's layout");

struct IP_ZoneOccupancy_Params_t
{
    uint8_t head[4] = {};
    IP_ZoneOccupancy_Zone_t zones[4];
};
static_assert(sizeof(IP_ZoneOccupancy_Params_t) == 740, "the values file's layout");
static_assert(offsetof(IP_ZoneOccupancy_Params_t, zones) == 4, "the values file's layout");

namespace KVAR_RS {

struct MultilineCounting_Line_t
{
    uint32_t InUse = 0;
    char Name[61] = {};
    uint8_t gap1[3] = {};
    uint32_t InLeft = 0; // 1: the direction arrow points left of each segment
    uint8_t unread1[8] = {};
    char Color[32] = {};
    char Id[2] = {}; // the first character is the label
    uint8_t gap2[2] = {};
    int32_t lineMode = 0; // drawn only when 0
    uint32_t ObjClassMask = 0;
    uint8_t unread2[8] = {};
    uint32_t pointCount = 0; // at most 10
    sParamPoint_t points[10] = {};
};
static_assert(sizeof(MultilineCounting_Line_t) == 176, "the values file's layout");
static_assert(offsetof(MultilineCounting_Line_t, Name) == 4, "the values file's layout");
static_assert(offsetof(MultilineCounting_Line_t, InLeft) == 68, "the values file's layout");
static_assert(offsetof(MultilineCounting_Line_t, Color) == 80, "the values file's layout");
static_assert(offsetof(MultilineCounting_Line_t, Id) == 112, "the values file's layout");
static_assert(offsetof(MultilineCounting_Line_t, lineMode) == 116, "the values file's layout");
static_assert(offsetof(MultilineCounting_Line_t, ObjClassMask) == 120, "the values file's layout");
static_assert(offsetof(MultilineCounting_Line_t, pointCount) == 132, "the values file's layout");
static_assert(offsetof(MultilineCounting_Line_t, points) == 136, "the values file's layout");

struct MultilineCounting_Params_t
{
    uint8_t head[16] = {};
    MultilineCounting_Line_t lines[10];
};
static_assert(sizeof(MultilineCounting_Params_t) == 1776, "the values file's layout");
static_assert(offsetof(MultilineCounting_Params_t, lines) == 16, "the values file's layout");

} // namespace KVAR_RS

struct UWBFusion_Params_t
{
    uint8_t unread1[8] = {};
    int32_t referenceHeight = 0;
    uint8_t unread2[56] = {};
};
static_assert(sizeof(UWBFusion_Params_t) == 68, "the values file's layout");
static_assert(offsetof(UWBFusion_Params_t, referenceHeight) == 8, "the values file's layout");

// One slave sensor's entry; the master stands at the origin.
struct MasterSlaveEntry_t
{
    int32_t slaveInUse = 0;
    uint8_t unread1[80] = {};
    int32_t slaveX = 0;
    int32_t slaveY = 0;
    uint8_t unread2[4] = {};
};
static_assert(sizeof(MasterSlaveEntry_t) == 96, "the values file's layout");
static_assert(offsetof(MasterSlaveEntry_t, slaveX) == 84, "the values file's layout");
static_assert(offsetof(MasterSlaveEntry_t, slaveY) == 88, "the values file's layout");

// Entry 0 is read by no station; entries 1 to 9 are the slaves.
struct MasterSlaveParams_t
{
    uint8_t head[4] = {};
    MasterSlaveEntry_t entries[10];
};
static_assert(sizeof(MasterSlaveParams_t) == 964, "the values file's layout");
static_assert(offsetof(MasterSlaveParams_t, entries) == 4, "the values file's layout");
