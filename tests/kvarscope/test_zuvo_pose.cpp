// Rotations, translations and camera poses of the camera library: the
// quaternion and matrix forms, Euler angles in several axis orders, rotation
// vectors against OpenCV's Rodrigues, pose algebra and the text forms.

#include "kvarscope/camera/zuvoCalibration.h"
#include "kvarscope/camera/zuvoEulerOrder.h"
#include "kvarscope/camera/zuvoFThetaRadial2CodCamera.h"
#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoMath.h"
#include "kvarscope/camera/zuvoPosition.h"

#include <gtest/gtest.h>
#include <opencv2/calib3d.hpp>

#include <cmath>
#include <iomanip>
#include <sstream>

namespace {

constexpr double kPi = 3.141592653589793;

// Returns a copy, so the result does not depend on the local Mat. The type is checked because the
// conversion to Matx33d would hide a float matrix.
cv::Matx33d matrixOf(const zuvoRotation& i_rotation)
{
    cv::Mat m;
    i_rotation.getMatrix(m);
    EXPECT_EQ(m.type(), CV_64FC1);
    return cv::Matx33d(m);
}

// Elements are numbered row by row, so element 5 is row 1, column 2. A tolerance of 0 demands
// equal values.
void expectNear(const cv::Matx33d& i_actual, const cv::Matx33d& i_expected, double i_tolerance)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(i_actual.val[i], i_expected.val[i], i_tolerance) << "element " << i;
}

void expectNear(const double i_actual[3], const cv::Vec3d& i_expected, double i_tolerance)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(i_actual[i], i_expected[i], i_tolerance) << "component " << i;
}

cv::Vec3d vec(const double i_values[3]) { return cv::Vec3d(i_values[0], i_values[1], i_values[2]); }

// Translation comes first, then the axis order and its three angles. Every call builds a new pose,
// so a test can compare against an unchanged one.
zuvoPosition samplePose()
{
    zuvoPosition pose;
    pose.setPose(0.1, -0.25, 1.5, zuvoEulerOrder("XYZ"), 0.3, -0.7, 1.1);
    return pose;
}

TEST(ZuvoQuaternion, ProductAndConjugateFollowRotationMatrices)
{
    // Neither axis has unit length; only its direction counts, and the angle is given separately.
    const double axisA[3] = {1, 2, 3}, axisB[3] = {-0.5, 0.25, 1};
    const zuvoRotation a(axisA, 0.8), b(axisB, -2.1);
    zuvoRotation product(a);
    // Multiplies from the right: the result is A * B, so b acts on a point before a does.
    product.compose(b);
    expectNear(matrixOf(product), matrixOf(a) * matrixOf(b), 1e-12);

    zuvoRotation inverse(a);
    inverse.invert();
    // The inverse of a rotation matrix is its transpose, which gives an expectation without a
    // second inversion.
    expectNear(matrixOf(inverse), matrixOf(a).t(), 1e-12);

    const zuvoQuaternion q(1, 2, 3, 4), o(-2, 0.5, 1, 3);
    const zuvoQuaternion sum = q + o, difference = q - o, times = q * o;
    EXPECT_EQ(sum.getW(), -1);
    EXPECT_EQ(sum.getZ(), 7);
    EXPECT_EQ(difference.getY(), 2);
    // Hamilton product (w, x, y, z) by hand.
    EXPECT_DOUBLE_EQ(times.getW(), 1 * -2 - 2 * 0.5 - 3 * 1 - 4 * 3);
    // The order of the factors matters: q * o gives x = 0.5 - 4 + 9 - 4 = 1.5, whereas o * q flips
    // the sign of the last two terms and would give -8.5.
    EXPECT_DOUBLE_EQ(times.getX(), 1 * 0.5 + 2 * -2 + 3 * 3 - 4 * 1);
    EXPECT_DOUBLE_EQ(times.getY(), 1 * 1 - 2 * 3 + 3 * -2 + 4 * 0.5);
    EXPECT_DOUBLE_EQ(times.getZ(), 1 * 3 + 2 * 1 - 3 * 0.5 + 4 * -2);
}

TEST(ZuvoQuaternion, NormalizeReturnsTheOldNormAndTurnsZeroIntoTheIdentity)
{
    zuvoQuaternion q(0, 3, 0, 4);
    // The return value is the length before scaling, sqrt(9 + 16), and the elements are then
    // divided by it.
    EXPECT_DOUBLE_EQ(q.normalize(), 5);
    EXPECT_DOUBLE_EQ(q.getX(), 0.6);
    EXPECT_DOUBLE_EQ(q.getY(), 0.0);
    EXPECT_DOUBLE_EQ(q.getZ(), 0.8);

    zuvoQuaternion zero(0, 0, 0, 0);
    // There is no length to divide by, so the quaternion becomes (1, 0, 0, 0); the returned 0
    // still tells the caller what it was.
    EXPECT_EQ(zero.normalize(), 0);
    EXPECT_EQ(zero.getW(), 1);
    EXPECT_EQ(zero.getX(), 0);
    EXPECT_EQ(zero.getAngle(), 0);
    double axis[3];
    zero.getAxis(axis);
    // The identity has no axis of its own, so x stands in and callers still get a unit vector.
    expectNear(axis, {1, 0, 0}, 0);
}

TEST(ZuvoRotation, PowerScalesTheAngleAboutTheSameAxis)
{
    // Length 5, so the unit axis is (0, 0.6, 0.8), the factors used for the expected rotation
    // vector below.
    const double axis[3] = {0, 3, 4};
    const struct {
        double t;
        double angle;
    } rows[] = {{1, 1.2}, {0.5, 0.6}, {0, 0}, {2, 2.4}};
    // Every resulting angle, up to 2.4, stays below pi; beyond that the same rotation could come
    // back as the shorter turn the other way.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.t);
        zuvoRotation rotation(axis, 1.2);
        rotation.power(row.t);
        EXPECT_NEAR(rotation.getAngle(), row.angle, 1e-12);
        const double scaled[3] = {0, 0.6 * row.angle, 0.8 * row.angle};
        double vector[3];
        rotation.getRotationVector(vector);
        expectNear(vector, vec(scaled), 1e-12);
        const zuvoRotation expected(axis, row.angle);
        expectNear(matrixOf(rotation), matrixOf(expected), 1e-12);
    }
}

TEST(ZuvoRotation, EulerXyzOfHalfTurnAboutXIsDiagonal)
{
    const zuvoRotation rotation(zuvoEulerOrder("XYZ"), kPi, 0, 0);
    expectNear(matrixOf(rotation), cv::Matx33d(1, 0, 0, 0, -1, 0, 0, 0, -1), 1e-15);
    double vector[3];
    rotation.getRotationVector(vector);
    EXPECT_NEAR(cv::norm(vec(vector)), kPi, 1e-12);
    // Half turns about +x and -x are the same rotation, so the sign of the vector is left open.
    EXPECT_NEAR(std::fabs(vector[0]), kPi, 1e-12);
}

TEST(ZuvoRotation, EulerXyzMatchesTheMathLibraryAndRoundTrips)
{
    // The middle angles stay within +-pi/2, 1.5 being close to the pole, so each rotation has just
    // one set of angles to return.
    const cv::Vec3d angles[] = {{0.3, -0.7, 1.1}, {-2.5, 1.2, -3.0}, {0, 0, 0}, {0.01, 1.5, -0.2}};
    const zuvoEulerOrder order("XYZ");
    for (const cv::Vec3d& a : angles) {
        SCOPED_TRACE(cv::format("%g %g %g", a[0], a[1], a[2]));
        const zuvoRotation rotation(order, a[0], a[1], a[2]);
        cv::Mat expected;
        // A separate path to the same matrix: eulerToMatrix works on matrices alone, which ties
        // the sign and order conventions of the two classes together.
        zuvoMath::eulerToMatrix(a, expected);
        expectNear(matrixOf(rotation), cv::Matx33d(expected), 1e-12);
        double back[3];
        rotation.getEuler(order, back[0], back[1], back[2]);
        expectNear(back, a, 1e-9);
    }
}

TEST(ZuvoRotation, EulerAnglesRoundTripInEveryAxisOrder)
{
    // Repeated first axes take the third axis as k; the last text has
    // offsets, which the angles carry both ways.
    const char* orders[] = {"XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX", "XYX", "ZXZ", "ZYZ", "X90YZ-45"};
    for (const char* text : orders) {
        SCOPED_TRACE(text);
        const zuvoEulerOrder order(text);
        const bool repeated = order.repetition();
        // The middle angle stays inside its principal range, which for a
        // repeated axis is signed by the parity.
        const double middle = repeated ? (order.parity() ? -1.1 : 1.1) : -0.6;
        // Offsets are added to the inputs so that the turns left after removing them are 0.4, the
        // middle angle and -1.3 in every order. For "X90YZ-45" the angles passed in are about
        // 1.971, -0.6 and -2.085.
        const cv::Vec3d a(0.4 + order.offset(0), middle + order.offset(1), -1.3 + order.offset(2));
        zuvoRotation rotation;
        rotation.setEuler(order, a[0], a[1], a[2]);
        double back[3];
        rotation.getEuler(order, back[0], back[1], back[2]);
        expectNear(back, a, 1e-9);
        // A rotation is orthonormal whatever the order.
        const cv::Matx33d m = matrixOf(rotation);
        // A matrix times its transpose is the identity only if its rows have unit length and are
        // perpendicular to each other.
        expectNear(m * m.t(), cv::Matx33d::eye(), 1e-12);
    }
}

TEST(ZuvoRotation, RotationVectorsAgreeWithRodrigues)
{
    // Every length is below pi, the longest being sqrt(5.25), about 2.29, so reading back gives
    // the same vector and not the opposite turn.
    const cv::Vec3d vectors[] = {{0, 0, kPi / 2}, {0.3, -0.2, 0.1}, {1e-9, 0, 0}, {-2, 1, 0.5}};
    for (const cv::Vec3d& v : vectors) {
        SCOPED_TRACE(cv::format("%g %g %g", v[0], v[1], v[2]));
        zuvoRotation rotation;
        rotation.setRotationVector(v.val);
        cv::Mat expected;
        cv::Rodrigues(cv::Mat(v), expected);
        expectNear(matrixOf(rotation), cv::Matx33d(expected), 1e-12);
        double back[3];
        rotation.getRotationVector(back);
        expectNear(back, v, 1e-9);
    }
    zuvoRotation identity;
    // Filled with nines so that zeros can only come from the call.
    double vector[3] = {9, 9, 9};
    identity.getRotationVector(vector);
    expectNear(vector, {0, 0, 0}, 0);
    const double tiny[3] = {1e-16, 0, 0}, zeroAxis[3] = {0, 0, 0};
    // Starts from a real turn, so the identity checked below must have been set by the call and
    // not left over.
    zuvoRotation turned(zuvoEulerOrder("XYZ"), 1, 2, 3);
    // A length of 1e-16 counts as no rotation and gives the exact identity, as the zero tolerance
    // demands.
    turned.setRotationVector(tiny);
    expectNear(matrixOf(turned), cv::Matx33d::eye(), 0);
    // Turned again, so the next check does not pass on the identity set just before.
    turned.setEuler(zuvoEulerOrder("XYZ"), 1, 2, 3);
    // A zero axis names no direction, so the angle 2.0 is ignored and the identity results.
    turned.setAxisAngle(zeroAxis, 2.0);
    expectNear(matrixOf(turned), cv::Matx33d::eye(), 0);
}

TEST(ZuvoRotation, SetMatrixTakesEachBranchAndKeepsTheMatrix)
{
    // The half turns have trace -1 and a quaternion with w = 0. Nothing can be divided by w there,
    // so the largest diagonal element decides which component is computed first.
    const struct {
        const char* name;
        cv::Matx33d matrix;
    } rows[] = {
        {"positive trace", cv::Matx33d(0.36, 0.48, -0.8, -0.8, 0.6, 0, 0.48, 0.64, 0.6)},
        // A cyclic permutation: trace exactly 0 and m00 = m11 = m22.
        {"trace 0", cv::Matx33d(0, 0, 1, 1, 0, 0, 0, 1, 0)},
        {"largest m00", cv::Matx33d(1, 0, 0, 0, -1, 0, 0, 0, -1)},
        {"largest m11", cv::Matx33d(-1, 0, 0, 0, 1, 0, 0, 0, -1)},
        {"largest m22", cv::Matx33d(-1, 0, 0, 0, -1, 0, 0, 0, 1)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        zuvoRotation rotation;
        rotation.setMatrix(cv::Mat(row.matrix));
        // Tolerance 0: the nine given values are kept as they are. updateMatrix below replaces
        // them with values computed from the quaternion, which is what the second comparison
        // tests.
        expectNear(matrixOf(rotation), row.matrix, 0);
        EXPECT_NEAR(rotation.norm(), 1, 1e-12);
        // The derived quaternion reproduces the matrix.
        rotation.updateMatrix();
        expectNear(matrixOf(rotation), row.matrix, 1e-12);
    }
    zuvoRotation rotation;
    // Float input is accepted too. The trace is 1 + 2 cos(angle) = 0, so the angle is 2 pi / 3.
    rotation.setMatrix(cv::Mat(cv::Matx33f(0, 0, 1, 1, 0, 0, 0, 1, 0)));
    EXPECT_NEAR(rotation.getAngle(), 2 * kPi / 3, 1e-12);
    // A 2x2 matrix is refused and the earlier rotation stays, as the unchanged angle shows.
    rotation.setMatrix(cv::Mat::eye(2, 2, CV_64FC1));
    EXPECT_NEAR(rotation.getAngle(), 2 * kPi / 3, 1e-12);
}

TEST(ZuvoPosition, InverseAndCompositionFollowThePointMaps)
{
    const zuvoPosition pose = samplePose();
    const double p[3] = {0.5, 2, -1};
    double inCamera[3], back[3];
    pose.worldToCamera(p, inCamera);
    pose.cameraToWorld(inCamera, back);
    expectNear(back, vec(p), 1e-12);
    // M (p - T) by hand.
    const cv::Vec3d expected = matrixOf(pose.getRotation()) * (vec(p) - cv::Vec3d(0.1, -0.25, 1.5));
    expectNear(inCamera, expected, 1e-12);

    zuvoPosition inverse(pose);
    // The map M (p - T) becomes its own inverse map when M is transposed and T replaced by -M T.
    inverse.invert();
    double viaInverse[3];
    // The inverse's forward map does the work of the original's cameraToWorld.
    inverse.worldToCamera(inCamera, viaInverse);
    expectNear(viaInverse, vec(p), 1e-12);
    inverse.invert();
    expectNear(matrixOf(inverse.getRotation()), matrixOf(pose.getRotation()), 1e-12);
    // Inverting twice has to restore the translation as well, apart from rounding.
    EXPECT_NEAR(cv::norm(cv::Point3d(inverse.getTranslation()) - cv::Point3d(pose.getTranslation())), 0, 1e-12);

    zuvoPosition identity(pose);
    zuvoPosition undo(pose);
    undo.invert();
    // compose applies its argument first: the inverse maps a point out and the original pose maps
    // it back.
    identity.compose(undo);
    expectNear(matrixOf(identity.getRotation()), cv::Matx33d::eye(), 1e-12);
    EXPECT_NEAR(cv::norm(cv::Point3d(identity.getTranslation())), 0, 1e-12);

    zuvoPosition other;
    other.setPose(-1, 0.5, 0.25, zuvoEulerOrder("ZYX"), 0.2, 0.1, -0.4);
    zuvoPosition composed(pose);
    // The argument acts first again, so the expected point goes through other and then through
    // pose.
    composed.compose(other);
    double first[3], both[3], direct[3];
    other.worldToCamera(p, first);
    pose.worldToCamera(first, both);
    composed.worldToCamera(p, direct);
    expectNear(direct, vec(both), 1e-12);
}

TEST(ZuvoPosition, ChangesOfFrameConjugateTheOtherPose)
{
    const zuvoPosition pose = samplePose();
    zuvoPosition other;
    other.setPose(-1, 0.5, 0.25, zuvoEulerOrder("XYZ"), 0.2, 0.1, -0.4);
    zuvoPosition inverse(pose);
    inverse.invert();
    const double p[3] = {0.5, 2, -1};
    const auto apply = [](const zuvoPosition& i_pose, const double i_in[3], double o_out[3]) {
        i_pose.worldToCamera(i_in, o_out);
    };

    zuvoPosition result;
    // The result stands for three maps in a row: the inverse of pose, then other, then pose
    // itself. The steps below carry one point through them singly.
    pose.transformPose(other, result);
    double a[3], b[3], c[3], direct[3];
    apply(inverse, p, a);
    apply(other, a, b);
    apply(pose, b, c);
    apply(result, p, direct);
    expectNear(direct, vec(c), 1e-12);

    // The inverse change: this first, then other, then the inverse of this.
    pose.transformPoseInverse(other, result);
    apply(pose, p, a);
    apply(other, a, b);
    apply(inverse, b, c);
    apply(result, p, direct);
    expectNear(direct, vec(c), 1e-12);
    // The source stays as it was.
    expectNear(matrixOf(pose.getRotation()), matrixOf(samplePose().getRotation()), 0);
}

TEST(ZuvoPosition, IntersectsTheRayWithAWorldPlane)
{
    const zuvoPosition pose = samplePose();
    // Normalized image coordinates, that is camera x and y divided by camera z.
    const double n[2] = {0.1, -0.2};
    double hit[3] = {0, 0, 0};
    // The centre lies at Z = 1.5 and this ray climbs in Z, so the plane at -2 is met on its
    // backward extension. Camera z is negative there, yet the ratios still equal n: the whole line
    // is intersected, not only its front half.
    ASSERT_TRUE(pose.intersectPlaneZ(n, hit, -2.0));
    EXPECT_EQ(hit[2], -2.0);
    double inCamera[3];
    pose.worldToCamera(hit, inCamera);
    EXPECT_NEAR(inCamera[0] / inCamera[2], n[0], 1e-12);
    EXPECT_NEAR(inCamera[1] / inCamera[2], n[1], 1e-12);

    // Looking along world x: the ray never meets Z = const.
    zuvoPosition sideways;
    // Rounding can leave the ray a tiny Z component, which still has to count as parallel to the
    // plane.
    sideways.setPose(0, 0, 1, zuvoEulerOrder("XYZ"), 0, kPi / 2, 0);
    const double centre[2] = {0, 0};
    // Marked values: a refused intersection must leave the output alone.
    double untouched[3] = {7, 8, 9};
    EXPECT_FALSE(sideways.intersectPlaneZ(centre, untouched, 0));
    expectNear(untouched, {7, 8, 9}, 0);
}

TEST(ZuvoPosition, MatrixFormsAndTheEssentialMatrix)
{
    const zuvoPosition pose = samplePose();
    cv::Mat m34;
    pose.getMatrix34(m34);
    // cv::Size is width before height: four columns and three rows.
    ASSERT_EQ(m34.size(), cv::Size(4, 3));
    zuvoPosition copy;
    copy.setMatrix34(m34);
    expectNear(matrixOf(copy.getRotation()), matrixOf(pose.getRotation()), 1e-15);
    EXPECT_EQ(copy.getTranslation().z, 1.5);

    zuvoPosition baseline;
    // The translation is reached by reference and changed in place; the rotation remains the
    // identity.
    baseline.getTranslation() = zuvoTranslation(0.12, 0, 0);
    cv::Mat e;
    baseline.getEssentialMatrix(e);
    ASSERT_EQ(e.type(), CV_64FC1);
    // With no rotation the result is the negated cross-product matrix of the translation, because
    // a point maps to M (p - T) and T enters with a minus sign.
    expectNear(cv::Matx33d(e), cv::Matx33d(0, 0, 0, 0, 0, 0.12, 0, -0.12, 0), 1e-15);

    // Corresponding normalized points satisfy x2' E x1 = 0.
    cv::Mat essential;
    pose.getEssentialMatrix(essential);
    const double world[3] = {0.3, 0.2, 4};
    double inCamera[3];
    pose.worldToCamera(world, inCamera);
    // The world frame plays the first camera, sitting at the origin, so the world point divided by
    // its own z is x1.
    const cv::Vec3d x1 = cv::Vec3d(world) / world[2], x2 = vec(inCamera) / inCamera[2];
    EXPECT_NEAR(x2.dot(cv::Matx33d(essential) * x1), 0, 1e-12);
}

TEST(ZuvoPosition, ParameterVectorsRoundTripAndShortOnesAreRefused)
{
    const zuvoPosition pose = samplePose();
    // Only two rows to begin with: the call has to extend the vector to eight and keep the 42s
    // that stand before the index.
    cv::Mat vector(2, 1, CV_64FC1, cv::Scalar(42));
    int index = 2;
    pose.getParameters(vector, index);
    EXPECT_EQ(index, 8);
    ASSERT_EQ(vector.rows, 8);
    EXPECT_EQ(vector.at<double>(0), 42);
    // From the index on come three XYZ angles in rows 2 to 4, then the translation in rows 5 to 7.
    // The index moves on by six, ready for the next block.
    EXPECT_NEAR(vector.at<double>(2), 0.3, 1e-12);
    EXPECT_NEAR(vector.at<double>(4), 1.1, 1e-12);
    EXPECT_EQ(vector.at<double>(7), 1.5);

    zuvoPosition back;
    index = 2;
    back.setParameters(vector, index);
    EXPECT_EQ(index, 8);
    expectNear(matrixOf(back.getRotation()), matrixOf(pose.getRotation()), 1e-12);

    zuvoPosition kept(pose);
    // Starting at 3, the six values would need nine rows, but there are eight. The call refuses as
    // a whole: index and pose stay, and an error is logged.
    index = 3;
    kept.setParameters(vector, index);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(kept.getTranslation().x, 0.1);
    // The level prefix, ten characters long, contains " - " itself, so the search starts behind it
    // and finds the one after the time stamp.
    EXPECT_EQ(zuvoLog::entry(0).substr(zuvoLog::entry(0).find(" - ", 10) + 3),
              "zuvoPosition::setParameters: Parameter vector too short!");
}

TEST(ZuvoPosition, AxesConstructorBuildsRowsFromTheAxes)
{
    const double t[3] = {1, 2, 3}, xAxis[3] = {0, 2, 0}, yAxis[3] = {0, 0, -5};
    const zuvoPosition pose(t, xAxis, yAxis);
    // The axes are scaled to unit length and become rows 0 and 1. Row 2 is their cross product,
    // (0, 1, 0) x (0, 0, -1) = (-1, 0, 0).
    expectNear(matrixOf(pose.getRotation()), cv::Matx33d(0, 1, 0, 0, 0, -1, -1, 0, 0), 1e-15);
    EXPECT_EQ(pose.getTranslation().y, 2);
}

TEST(ZuvoPosition, TextFormsWriteMillimetresAndRadians)
{
    std::ostringstream ini;
    // The stream's own number format applies, so the digits depend on the caller. The lengths are
    // multiplied by 1000: 0.12 is written as 120.00000.
    ini << std::fixed << std::setprecision(5);
    zuvoTranslation(0.12, 0, -0.0005).writeIni(ini);
    EXPECT_EQ(ini.str(), "[Translation Vector]\r\nT0 = 120.00000\r\nT1 = 0.00000\r\nT2 = -0.50000\r\n\r\n");

    // A stream in its default format writes 0.5 without trailing zeros; rotation values are not
    // scaled.
    std::ostringstream rotationIni;
    const double vector[3] = {0, 0, 0.5};
    zuvoRotation rotation;
    rotation.setRotationVector(vector);
    rotation.writeIni(rotationIni);
    EXPECT_EQ(rotationIni.str(), "[Rotation Vector]\r\nR0 = 0\r\nR1 = 0\r\nR2 = 0.5\r\n\r\n");

    zuvoRotation(zuvoEulerOrder("XYZ"), kPi, 0, 0).print();
    const std::string line = zuvoLog::entry(0);
    // The whole multi-line text is one log entry, so the prefix and the stamp are cut off once, at
    // the front.
    const std::string body = line.substr(line.find(" - ", 10) + 3);
    // Rx(-pi), with sin(pi) rounded to 1.22465e-16.
    EXPECT_EQ(body, "zuvoRotation::print: Rotation:\neulerp: XYZ\nangles rad: 3.14159,0,0\n"
                    "angles deg: 180,0,0\nmat:    1,0,0\n        -0,-1,1.22465e-16\n"
                    "        0,-1.22465e-16,-1\n");
}

TEST(ZuvoCalibration, CopiesCloneTheCameraAndProjectWorldPoints)
{
    const zuvoFThetaRadial2CodCamera camera(640, 480, 400, 401, 0, 320, 240, -0.1, 0.01, 318, 236);
    const zuvoCalibration record(camera, samplePose());
    zuvoCalibration copy(record);
    // The copy owns another camera object with the same model and values, so neither record
    // depends on the other's lifetime.
    ASSERT_NE(copy.getCamera(), record.getCamera());
    EXPECT_EQ(copy.getCamera()->getModelName(), "FThetaRadial2Cod");
    EXPECT_EQ(copy.getCamera()->getFx(), 400);

    // A new record already has a camera, so the assignment has to replace one, not just fill an
    // empty place.
    zuvoCalibration assigned;
    EXPECT_EQ(assigned.getCamera()->getModelName(), "FThetaRadial2Cod");
    assigned = record;
    EXPECT_NE(assigned.getCamera(), record.getCamera());
    EXPECT_EQ(assigned.getCamera()->getCx(), 320);

    const double world[3] = {0.3, 0.2, 4};
    double inCamera[3], expected[2], pixel[2];
    record.getPosition().worldToCamera(world, inCamera);
    // The expected pixel takes the same two steps by hand, world to camera and camera to image,
    // which is why exact equality can be asked for.
    camera.projectPoint(inCamera, expected);
    copy.projectWorldPoint(world, pixel);
    EXPECT_EQ(pixel[0], expected[0]);
    EXPECT_EQ(pixel[1], expected[1]);
}

} // namespace
