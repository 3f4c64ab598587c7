// The sensor geometry: poses from mounting angles, projections between
// image, camera, world and floor grid, the calibration record and the rays
// that never meet the floor.

#include "kvarscope/geometry/StereoCalibration_flt.h"
#include "kvarscope/geometry/TRVX_CameraModel.h"
#include "kvarscope/geometry/TRVX_Projection.h"
#include "kvarscope/geometry/TRVX_VecMath.h"

#include "basecore/cPolygon.h"

#include <QRectF>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace {

TRVX_Vec3 vec(float x, float y, float z)
{
    TRVX_Vec3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

TRVX_Vec2 pixel(float x, float y)
{
    TRVX_Vec2 p;
    p.x = x;
    p.y = y;
    return p;
}

// The height is in millimetres and the angles are in degrees, as the 30-degree case below shows
// with its tangent.
sIP_ExtCalib_Params_t mounted(float height, float angle1, float angle2)
{
    sIP_ExtCalib_Params_t m;
    m.mountingHeight = height;
    m.mountingAngle1 = angle1;
    m.mountingAngle2 = angle2;
    return m;
}

// A tolerance of 0 demands equal values; the tests use it to show that a failed call left its
// output untouched.
void expectNear(const TRVX_Vec3& a, const TRVX_Vec3& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The integers are fixed-point forms of the floats below them: 46080 / 256 = 180 and 69120 / 256 =
// 270 for baseline and focal length, 5120 / 16 = 320 and 3840 / 16 = 240 for the principal point.
TEST(SensorGeometry, TheDefaultRecordIsTheFactoryCalibrationLookingDown)
{
    const StereoCalibration_flt record;
    EXPECT_EQ(record.internal.mmBaseDistanceX, 46080);
    EXPECT_EQ(record.internal.pxFocalLength, 69120);
    EXPECT_EQ(record.internal.pxRightPrincipalPointX, 5120);
    EXPECT_EQ(record.internal.pxRightPrincipalPointY, 3840);
    EXPECT_FLOAT_EQ(record.intrinsics.baseline, 180.0f);
    EXPECT_FLOAT_EQ(record.intrinsics.focal, 270.0f);
    EXPECT_FLOAT_EQ(record.intrinsics.cx, 320.0f);
    EXPECT_FLOAT_EQ(record.intrinsics.cy, 240.0f);
    EXPECT_FLOAT_EQ(record.mounting.mountingHeight, 3000.0f);
    EXPECT_EQ(record.grid.columns, 128);
    EXPECT_EQ(record.grid.rows, 128);
    EXPECT_EQ(record.grid.cellWidth, 32);
    EXPECT_EQ(record.grid.cellHeight, 32);
    EXPECT_FALSE(record.secondMode);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(record.pose.R[i], identity[i]) << i;
    // The grid is centred under the sensor: 128 cells of 32 mm span 4096 mm, so it starts at -2048
    // on both axes.
    EXPECT_FLOAT_EQ(record.floorOrigin.x, -2048.0f);
    EXPECT_FLOAT_EQ(record.floorOrigin.y, -2048.0f);
}

// With the identity pose world and camera coordinates are the same, so a pixel is focal x offset /
// depth plus the principal point: 270 x 100 / 3000 = 9 gives 329, and 270 x 100 / 1500 = 18 gives
// 258.
TEST(SensorGeometry, ProjectionOfTheIdentityPose)
{
    const StereoCalibration_flt record;
    struct Row
    {
        const char* name;
        TRVX_Vec3 world;
        float u, v;
        bool visible;
    };
    const Row rows[] = {
        {"on the axis", vec(0, 0, 3000), 320, 240, true},
        {"100 mm right", vec(100, 0, 3000), 329, 240, true},
        {"100 mm down at 1.5 m", vec(0, 100, 1500), 320, 258, true},
        {"at 50 mm", vec(10, 0, 50), 374, 240, false},
        {"just beyond 50 mm", vec(0, 0, 50.1f), 320, 240, true},
        // Behind the camera the depth is taken as 50 mm all the same.
        {"behind", vec(10, -10, -400), 374, 186, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts at a value no row expects, so the rows that return false also prove that the
        // pixel was written.
        TRVX_Vec2 p = pixel(-1, -1);
        EXPECT_EQ(TRVX_ProjectToPixel(row.world, p, record.pose, record.intrinsics), row.visible);
        EXPECT_NEAR(p.x, row.u, 1e-3);
        EXPECT_NEAR(p.y, row.v, 1e-3);
    }
}

TEST(SensorGeometry, MountingAnglesTurnTheViewAndKeepTheAxisOnTheFloorPoint)
{
    // Tilted by 30 degrees about x: the floor point on the optical axis is at
    // 3000 tan 30 in world y, and projects to the principal point.
    TRVX_Pose pose;
    ASSERT_TRUE(TRVX_RotationFromAngles(mounted(3000, 30, 0), pose));
    TRVX_Intrinsics intrinsics;
    intrinsics.focal = 270;
    intrinsics.cx = 320;
    intrinsics.cy = 240;
    TRVX_Vec3 floor;
    ASSERT_TRUE(TRVX_PixelHeightToWorld(pixel(320, 240), 3000, floor, pose, intrinsics));
    EXPECT_NEAR(floor.z, 3000, 1e-2);
    // 3000 x tan 30 is about 1732 mm. The absolute value leaves open to which side a positive
    // angle tilts the view.
    EXPECT_NEAR(std::fabs(floor.y), 3000 * std::tan(30 * 3.1415927f / 180), 0.5);
    EXPECT_NEAR(floor.x, 0, 1e-2);
    TRVX_Vec2 back;
    // The way back through the projection must end at the pixel the ray started from, which ties
    // the two functions to the same pose convention.
    EXPECT_TRUE(TRVX_ProjectToPixel(floor, back, pose, intrinsics));
    EXPECT_NEAR(back.x, 320, 1e-2);
    EXPECT_NEAR(back.y, 240, 1e-2);

    // A rotation: its transpose is its inverse.
    float Rt[9], product[9];
    TRVX_Mat3Transpose(pose.R, Rt);
    TRVX_Mat3Mul(pose.R, Rt, product);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(product[i], i % 4 == 0 ? 1.0f : 0.0f, 1e-6) << i;
}

TEST(SensorGeometry, BackProjectionsOfThePrincipalPoint)
{
    const StereoCalibration_flt record;
    TRVX_Vec3 w;
    ASSERT_TRUE(TRVX_PixelHeightToWorld(pixel(320, 240), 3000, w, record.pose, record.intrinsics));
    expectNear(w, vec(0, 0, 3000), 1e-3f);

    TRVX_Vec3 c = vec(7, 7, 7);
    // Disparity 0 would mean an infinite depth, so the call reports failure and leaves the point
    // at its 7s.
    EXPECT_FALSE(TRVX_PixelDisparityToCamera(pixel(320, 240), 0.0f, c, record.intrinsics));
    expectNear(c, vec(7, 7, 7), 0);
    // focal 270 x base 180 / disparity 16.2 = 3000 mm
    ASSERT_TRUE(TRVX_PixelDisparityToCamera(pixel(329, 240), 16.2f, c, record.intrinsics));
    expectNear(c, vec(100, 0, 3000), 0.05f);

    TRVX_Vec2 cell;
    // World (0, 0) lies 2048 mm from the grid's origin, and 2048 / 32 = 64 cells. The way back
    // below gets its z from the mounting height, as a cell has no height of its own.
    ASSERT_TRUE(record.pixelHeightToGrid(pixel(320, 240), 3000, cell));
    EXPECT_FLOAT_EQ(cell.x, 64.0f);
    EXPECT_FLOAT_EQ(cell.y, 64.0f);
    TRVX_Vec3 centre;
    ASSERT_TRUE(record.gridToWorld(cell, centre));
    expectNear(centre, vec(0, 0, 3000), 1e-3f);
}

// In the second mode the floor is the plane y = 0 and its points differ in x and z, whereas in the
// first mode the floor lies at z = mounting height.
TEST(SensorGeometry, SecondModeRoundTripStaysOnTheFloor)
{
    StereoCalibration_flt record;
    s_INTERN_RELATIVE_CALIB_t internal = record.internal;
    TRVX_FloorGrid grid = record.grid;
    ASSERT_TRUE(makeStereoCalibration(record, internal, mounted(2800, 20, -10), grid, true));
    EXPECT_TRUE(record.secondMode);
    for (const TRVX_Vec3& floor : {vec(0, 0, 0), vec(400, 0, -300), vec(-800, 0, 500)}) {
        SCOPED_TRACE(floor.x);
        TRVX_Vec2 p;
        ASSERT_TRUE(record.projectToPixel(floor, p));
        // Values far from any floor point, so an output that was not written fails the comparison.
        TRVX_Vec3 back = vec(1e9f, 1e9f, 1e9f);
        ASSERT_TRUE(record.pixelToWorld(p, back));
        expectNear(back, floor, 0.5f);
        EXPECT_NEAR(back.y, 0.0f, 1e-2);
    }
    // Straight down, the camera's depth of the floor is the mounting height,
    // and the grid is centred under the camera as in the first mode.
    ASSERT_TRUE(makeStereoCalibration(record, internal, mounted(2800, 0, 0), grid, true));
    TRVX_Vec3 c;
    record.worldToCamera(vec(0, 0, 0), c);
    expectNear(c, vec(0, 0, 2800), 1e-2f);
    EXPECT_FLOAT_EQ(record.floorOrigin.x, -2048.0f);
    EXPECT_FLOAT_EQ(record.floorOrigin.y, -2048.0f);
}

// Two ways to the same numbers: the record made directly, and the camera model derived from it. A
// change to one of them has to keep the other in step.
TEST(SensorGeometry, ModeOneRecordsOfMakeAndModelAgree)
{
    StereoCalibration_flt record;
    // The record hands in its own calibration and grid while it is being rebuilt, so these inputs
    // have to survive the writing of the output.
    ASSERT_TRUE(makeStereoCalibration(record, record.internal, mounted(3200, 12, 5), record.grid, false));
    TRVX_CameraModel model;
    ASSERT_TRUE(record.toCameraModel(model));
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(model.pose.R[i], record.pose.R[i]);
    EXPECT_FLOAT_EQ(model.floorOrigin.x, record.floorOrigin.x);
    EXPECT_FLOAT_EQ(model.floorOrigin.y, record.floorOrigin.y);

    TRVX_Vec2 viaModel, viaRecord;
    EXPECT_EQ(TRVX_ModelGridToPixel(model, pixel(10, 100), 3200, viaModel),
              record.projectToPixel(vec(10 * 32 + record.floorOrigin.x, 100 * 32 + record.floorOrigin.y, 3200),
                                    viaRecord));
    EXPECT_FLOAT_EQ(viaModel.x, viaRecord.x);
    EXPECT_FLOAT_EQ(viaModel.y, viaRecord.y);

    // A changed height moves the pose's use, not the origin.
    const TRVX_Vec2 origin = record.floorOrigin;
    record.setMountingHeight(2000);
    EXPECT_FLOAT_EQ(record.mounting.mountingHeight, 2000);
    EXPECT_FLOAT_EQ(record.floorOrigin.x, origin.x);
}

// Every function on the way must report the failure, from the single ray up to the whole record,
// and the first two must leave their outputs as they were.
TEST(SensorGeometry, ARayParallelToTheFloorGivesNoPointAndTouchesNothing)
{
    // Looking along the floor: the optical axis never meets it.
    const sIP_ExtCalib_Params_t level = mounted(3000, 90, 0);
    StereoCalibration_flt record;
    TRVX_Pose pose;
    TRVX_RotationFromAngles(level, pose);
    const TRVX_Intrinsics intrinsics = record.intrinsics;

    TRVX_Vec3 w = vec(1, 2, 3);
    EXPECT_FALSE(TRVX_PixelHeightToWorld(pixel(320, 240), 3000, w, pose, intrinsics));
    expectNear(w, vec(1, 2, 3), 0);

    TRVX_Vec2 origin = pixel(5, 6);
    // The floor origin depends on where the optical axis meets the floor, so without that point
    // there is none to give.
    EXPECT_FALSE(TRVX_FloorOrigin(pose, intrinsics, record.grid, 3000, origin));
    EXPECT_EQ(origin.x, 5);
    EXPECT_EQ(origin.y, 6);

    TRVX_CameraModel model;
    EXPECT_FALSE(TRVX_SetupCameraModel(model, record.internal, level, record.grid));
    EXPECT_FALSE(makeStereoCalibration(record, record.internal, level, record.grid, false));

    // Mode 2 looking along the floor: the principal point has no floor
    // point, and the record fails as in mode 1.
    StereoCalibration_flt second;
    EXPECT_FALSE(makeStereoCalibration(second, second.internal, level, second.grid, true));
    // The mode is stored even though the record could not be completed, so the call below takes
    // the second mode's path.
    EXPECT_TRUE(second.secondMode);
    w = vec(1, 2, 3);
    EXPECT_FALSE(second.pixelToWorld(pixel(320, 240), w));
    expectNear(w, vec(1, 2, 3), 0);
}

// The corners lie 100 mm from the axis, so each is 270 x 100 / 3000 = 9 pixels from (320, 240).
// The order counts as well: it goes round the quadrilateral from the corner with the smallest x
// and y, with x growing first.
TEST(SensorGeometry, FloorRectangleBecomesAnImageQuadrilateral)
{
    StereoCalibration_flt record;
    ASSERT_TRUE(makeStereoCalibration(record, record.internal, mounted(3000, 0, 0), record.grid, true));
    const cPolygon<double> polygon = record.floorRectToImagePolygon(QRectF(-100, -100, 200, 200));
    ASSERT_EQ(polygon.size(), 4);
    // 100 mm at 3 m depth is 9 pixels with focal 270.
    const double expected[4][2] = {{311, 231}, {329, 231}, {329, 249}, {311, 249}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(polygon[i].getX(), expected[i][0], 1e-2);
        EXPECT_NEAR(polygon[i].getY(), expected[i][1], 1e-2);
    }
}

} // namespace

// Projections run for every tracked object of every list: each must give the
// very bits of rotating by the transposed pose, adding its offset and
// dividing by the depth, whatever pose, point or alias it is given.
TEST(SensorGeometry, AProjectionGivesTheBitsOfTransposingMultiplyingAndAdding)
{
    struct Row
    {
        const char* name;
        sIP_ExtCalib_Params_t mounting;
        bool secondMode;
    };
    // Both modes with zero, positive and negative angles, so that the matrix has entries of either
    // sign.
    const Row rows[] = {
        {"mode 1, looking down", mounted(3000, 0, 0), false},
        {"mode 1, both angles", mounted(2800, 17.5f, -8.25f), false},
        {"mode 2, tilted", mounted(3200, 30, 5), true},
        {"mode 2, steep", mounted(4100, -52, 71), true},
    };
    TRVX_Intrinsics intrinsics;
    // Fractions instead of the round defaults, so the intrinsics take part in the rounding too.
    intrinsics.focal = 270.5f;
    intrinsics.cx = 319.25f;
    intrinsics.cy = 241.75f;
    // Compares bits, not values: +0 and -0 differ here, though == would call them equal.
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    unsigned seed = 12345;
    // A small generator with a fixed start. Sixteen bits of the seed are scaled onto low to high,
    // both ends included; the multiplication wraps, which is well defined for unsigned.
    auto next = [&seed](float low, float high) {
        seed = seed * 1103515245u + 12345u;
        return low + (high - low) * float((seed >> 8) & 0xffff) / 65535.0f;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TRVX_Pose pose;
        ASSERT_TRUE(row.secondMode ? secondModePose(row.mounting, pose) : TRVX_RotationFromAngles(row.mounting, pose));
        // An offset in every axis, so that each sum is checked.
        pose.t = vec(next(-900, 900), next(-900, 900), next(-900, 900));
        float Rt[9];
        TRVX_Mat3Transpose(pose.R, Rt);
        for (int k = 0; k < 400; ++k) {
            // C++ leaves open in which order the three arguments are drawn, so the points can
            // differ between compilers. The check does not mind, as it computes its expectation
            // from the same w.
            const TRVX_Vec3 w = vec(next(-4000, 4000), next(-500, 2500), next(-4000, 4000));
            TRVX_Vec3 rotated, expected;
            TRVX_Mat3MulVec(Rt, w, rotated);
            TRVX_Vec3Add(rotated, pose.t, expected);
            TRVX_Vec3 c;
            ASSERT_TRUE(TRVX_WorldToCamera(w, c, pose));
            ASSERT_TRUE(same(c.x, expected.x) && same(c.y, expected.y) && same(c.z, expected.z)) << k;
            // The point given as its own output.
            TRVX_Vec3 inPlace = w;
            TRVX_WorldToCamera(inPlace, inPlace, pose);
            ASSERT_TRUE(same(inPlace.x, expected.x) && same(inPlace.y, expected.y) && same(inPlace.z, expected.z))
                << k;

            // The same lower limit of 50 as in the projection: points nearer or behind still get a
            // pixel, which is compared too, while the return value tells them apart.
            const float z = std::max(expected.z, 50.0f);
            TRVX_Vec2 p;
            EXPECT_EQ(TRVX_ProjectToPixel(w, p, pose, intrinsics), expected.z > 50.0f) << k;
            // The order of operations matters: multiply by the focal length, divide by the depth,
            // then add the centre. Dividing first can round differently in the last bit and fail
            // here.
            ASSERT_TRUE(same(p.x, intrinsics.focal * expected.x / z + intrinsics.cx)) << k;
            ASSERT_TRUE(same(p.y, intrinsics.focal * expected.y / z + intrinsics.cy)) << k;
        }
    }
}
