/*
 * Converts points between image pixels, the camera frame, the world frame and the floor grid with
 * a pinhole model and a rigid pose. Towards the image, a world point is rotated and shifted into
 * the camera and then divided by its depth. On the way back a pixel fixes just a ray, so a depth,
 * a disparity or a height must choose the point on it. The pose comes from the mounting angles in
 * one of two conventions, and the grid functions rely on an origin such as TRVX_FloorOrigin
 * computes.
 */
#include "kvarscope/geometry/TRVX_Projection.h"

#include "kvarscope/geometry/TRVX_VecMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

float radians(float degrees)
{
    return degrees * TRVX_Pi / 180.0f;
}

// The minus sign sits below the diagonal, so a = 90 degrees takes (0, 1, 0) to (0, 0, -1).
// Reversing the angle gives the transpose, which the pose builders depend on.
void rotationX(float a, float R[9])
{
    const float c = std::cos(a), s = std::sin(a);
    const float m[9] = {1, 0, 0, 0, c, s, 0, -s, c};
    TRVX_Mat3Copy(m, R);
}

// Same sense as rotationX: b = 90 degrees takes (0, 0, 1) to (-1, 0, 0).
void rotationY(float b, float R[9])
{
    const float c = std::cos(b), s = std::sin(b);
    const float m[9] = {c, 0, -s, 0, 1, 0, s, 0, c};
    TRVX_Mat3Copy(m, R);
}

// Either sign passes, since a scale may be negative. NaN fails the comparison and is refused as
// well.
bool usable(float denominator)
{
    return std::fabs(denominator) >= TRVX_Epsilon;
}

// The normalised viewing ray of a pixel.
TRVX_Vec3 ray(const TRVX_Vec2& pixel, const TRVX_Intrinsics& intrinsics)
{
    TRVX_Vec3 r;
    r.x = (pixel.x - intrinsics.cx) / intrinsics.focal;
    r.y = (pixel.y - intrinsics.cy) / intrinsics.focal;
    // With z at 1, the factor that scales the ray is itself the camera depth of the point reached.
    r.z = 1.0f;
    return r;
}

// w = R (s r - t)
void rayPointToWorld(const TRVX_Vec3& r, float s, const TRVX_Pose& pose, TRVX_Vec3& w)
{
    TRVX_Vec3 c;
    c.x = s * r.x;
    c.y = s * r.y;
    c.z = s * r.z;
    TRVX_CameraToWorld(c, w, pose);
}

// c = Rᵀ w + t, reading Rᵀ from R's columns where it lies: the products and
// sums of transposing, multiplying and adding, in their order, without the
// matrix copies and calls that cost a projection more than its arithmetic.
inline void worldToCamera(const TRVX_Vec3& w, TRVX_Vec3& c, const TRVX_Pose& pose)
{
    const float* R = pose.R;
    // Both inputs are copied before c is written, so c may be the same object as w.
    const TRVX_Vec3 in = w;
    const TRVX_Vec3 t = pose.t;
    const float x = R[0] * in.x + R[3] * in.y + R[6] * in.z;
    const float y = R[1] * in.x + R[4] * in.y + R[7] * in.z;
    const float z = R[2] * in.x + R[5] * in.y + R[8] * in.z;
    c.x = x + t.x;
    c.y = y + t.y;
    c.z = z + t.z;
}

// The pixel in one 8-byte store, which forwards to a caller reading it as a
// pair as well as one coordinate at a time (two 4-byte stores would not
// forward to the pair).
inline void storePixel(float x, float y, TRVX_Vec2& pixel)
{
    static_assert(sizeof(TRVX_Vec2) == 2 * sizeof(std::uint32_t), "a pixel is its two coordinates");
    std::uint32_t bitsX, bitsY;
    std::memcpy(&bitsX, &x, sizeof bitsX);
    std::memcpy(&bitsY, &y, sizeof bitsY);
    // x takes the low half, which a little-endian machine stores at the lower address, where
    // pixel.x lies.
    const std::uint64_t both = std::uint64_t(bitsX) | std::uint64_t(bitsY) << 32;
    std::memcpy(static_cast<void*>(&pixel), &both, sizeof both);
}

inline bool cameraToPixel(const TRVX_Vec3& c, TRVX_Vec2& pixel, const TRVX_Intrinsics& intrinsics)
{
    // The divisor is held at 50 or more, so points near or behind the camera neither divide by
    // zero nor flip sign. With focal 500, x = 100 and z = 10 the offset from cx is 500 * 100 / 50
    // = 1000 and the result is false.
    const float z = std::max(c.z, 50.0f);
    storePixel(intrinsics.focal * c.x / z + intrinsics.cx, intrinsics.focal * c.y / z + intrinsics.cy, pixel);
    return c.z > 50.0f;
}

} // namespace

bool TRVX_IntrinsicsFromParams(const s_INTERN_RELATIVE_CALIB_t& internal, TRVX_Intrinsics& intrinsics)
{
    // The raw values are fixed point, with 8 fractional bits here and 4 for the principal point: a
    // focal length of 128128 is 500.5 pixels, and 5128 for the principal point is 320.5.
    intrinsics.baseline = float(internal.mmBaseDistanceX) / 256.0f;
    intrinsics.focal = float(internal.pxFocalLength) / 256.0f;
    intrinsics.cx = float(internal.pxRightPrincipalPointX) / 16.0f;
    intrinsics.cy = float(internal.pxRightPrincipalPointY) / 16.0f;
    return true;
}

bool TRVX_RotationFromAngles(const sIP_ExtCalib_Params_t& mounting, TRVX_Pose& pose)
{
    float Rx[9], Ry[9], M[9];
    rotationX(radians(-mounting.mountingAngle1), Rx);
    rotationY(radians(-mounting.mountingAngle2), Ry);
    TRVX_Mat3Mul(Ry, Rx, M);
    // M takes world to camera, while pose.R is kept as camera to world. Transposing undoes the
    // negated angles, so pose.R equals rotationX(angle1) times rotationY(angle2).
    TRVX_Mat3Transpose(M, pose.R);
    // Clears whatever translation the caller's pose held before.
    pose.t = TRVX_Vec3();
    return true;
}

// Builds the world-to-camera matrix M = Rz Ry Rx F, so F acts first on a world vector and turns
// (x, y, z) into (-x, -z, -y). With both angles 0 and a height of 2500, t becomes (0, 0, 2500) and
// the camera centre, R (0 - t), lands at world (0, 2500, 0), up to rounding.
bool secondModePose(const sIP_ExtCalib_Params_t& mounting, TRVX_Pose& pose)
{
    float Rx[9], Ry[9];
    rotationX(radians(mounting.mountingAngle1), Rx);
    rotationY(radians(mounting.mountingAngle2), Ry);
    const float c = std::cos(TRVX_Pi), s = std::sin(TRVX_Pi);
    const float Rz[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
    const float F[9] = {-1, 0, 0, 0, 0, -1, 0, -1, 0};
    float M[9];
    TRVX_Mat3Mul(Rz, Ry, M);
    // M is input and output at once, which TRVX_Mat3Mul permits.
    TRVX_Mat3Mul(M, Rx, M);
    TRVX_Mat3Mul(M, F, M);
    TRVX_Mat3Transpose(M, pose.R);
    TRVX_Vec3 up;
    up.y = -mounting.mountingHeight;
    // t belongs to the camera frame, so the offset goes through M itself and not through the
    // transpose just stored in pose.R.
    TRVX_Mat3MulVec(M, up, pose.t);
    return true;
}

bool TRVX_FloorOrigin(const TRVX_Pose& pose, const TRVX_Intrinsics&, const TRVX_FloorGrid& grid, float height,
                      TRVX_Vec2& origin)
{
    if (!usable(pose.R[8]))
        return false;
    TRVX_Vec3 c, w;
    // A point on the optical axis has x = y = 0, so its rotated z is R[8] * c.z, and this depth
    // makes that equal height.
    c.z = height / pose.R[8];
    TRVX_CameraToWorld(c, w, pose);
    // The division is on integers: 128 or 129 columns of 50 mm both give 64 * 50 = 3200 mm.
    const float d = float(grid.columns / 2) * float(grid.cellWidth);
    origin.x = w.x - d;
    origin.y = w.y - d;
    return true;
}

bool TRVX_WorldToCamera(const TRVX_Vec3& w, TRVX_Vec3& c, const TRVX_Pose& pose)
{
    worldToCamera(w, c, pose);
    return true;
}

bool TRVX_CameraToWorld(const TRVX_Vec3& c, TRVX_Vec3& w, const TRVX_Pose& pose)
{
    TRVX_Vec3 moved;
    // Subtracting t before rotating exactly reverses worldToCamera, apart from rounding, because
    // the inverse of a rotation is its transpose.
    TRVX_Vec3Sub(c, pose.t, moved);
    TRVX_Mat3MulVec(pose.R, moved, w);
    return true;
}

bool TRVX_CameraToPixel(const TRVX_Vec3& c, TRVX_Vec2& pixel, const TRVX_Intrinsics& intrinsics)
{
    return cameraToPixel(c, pixel, intrinsics);
}

bool TRVX_ProjectToPixel(const TRVX_Vec3& w, TRVX_Vec2& pixel, const TRVX_Pose& pose,
                         const TRVX_Intrinsics& intrinsics)
{
    TRVX_Vec3 c;
    worldToCamera(w, c, pose);
    return cameraToPixel(c, pixel, intrinsics);
}

bool TRVX_PixelDepthToCamera(const TRVX_Vec2& pixel, float z, TRVX_Vec3& c, const TRVX_Intrinsics& intrinsics)
{
    // Undoes cameraToPixel for depths above 50: a pixel 100 right of cx, with focal 500 and z
    // 2000, gives x = 400.
    c.x = (pixel.x - intrinsics.cx) / intrinsics.focal * z;
    c.y = (pixel.y - intrinsics.cy) / intrinsics.focal * z;
    c.z = z;
    return true;
}

bool TRVX_PixelDisparityToCamera(const TRVX_Vec2& pixel, float disparity, TRVX_Vec3& c,
                                 const TRVX_Intrinsics& intrinsics)
{
    // Negative disparities are refused together with zero, so the depth keeps the sign of focal *
    // baseline. For focal 500, baseline 100 and disparity 25 it is 2000 mm.
    if (disparity <= TRVX_Epsilon)
        return false;
    return TRVX_PixelDepthToCamera(pixel, intrinsics.focal * intrinsics.baseline / disparity, c, intrinsics);
}

bool TRVX_PixelDisparityToWorld(const TRVX_Vec2& pixel, float disparity, TRVX_Vec3& w, const TRVX_Pose& pose,
                                const TRVX_Intrinsics& intrinsics)
{
    TRVX_Vec3 c;
    if (!TRVX_PixelDisparityToCamera(pixel, disparity, c, intrinsics))
        return false;
    return TRVX_CameraToWorld(c, w, pose);
}

bool TRVX_PixelHeightToWorld(const TRVX_Vec2& pixel, float height, TRVX_Vec3& w, const TRVX_Pose& pose,
                             const TRVX_Intrinsics& intrinsics)
{
    const TRVX_Vec3 r = ray(pixel, intrinsics);
    // This is the z of the ray after rotation by R. Scaling by height / denominator therefore
    // brings the rotated depth to height; the pose's t is subtracted afterwards, in
    // rayPointToWorld.
    const float denominator = pose.R[6] * r.x + pose.R[7] * r.y + pose.R[8];
    if (!usable(denominator))
        return false;
    rayPointToWorld(r, height / denominator, pose, w);
    return true;
}

bool TRVX_WorldToGrid(const TRVX_Vec3& w, TRVX_Vec2& cell, const TRVX_FloorGrid& grid, const TRVX_Vec2& origin)
{
    // The cell is fractional and not limited to the grid, and the cell sizes must not be 0. With
    // origin -3200 and 50 mm cells, x = -3175 gives 0.5, which TRVX_GridToWorld turns back into
    // -3175.
    cell.x = (w.x - origin.x) / float(grid.cellWidth);
    cell.y = (w.y - origin.y) / float(grid.cellHeight);
    return true;
}

bool TRVX_GridToWorld(const TRVX_Vec2& cell, TRVX_Vec3& w, const TRVX_FloorGrid& grid, const TRVX_Vec2& origin)
{
    w.x = float(grid.cellWidth) * cell.x + origin.x;
    w.y = float(grid.cellHeight) * cell.y + origin.y;
    return true;
}
