// Stereo rectification: the rectifying rotations against OpenCV's
// stereoRectify, the rectified pinhole pair, the table against
// initUndistortRectifyMap and against rectifyPoint, rectified images and the
// failure case.

#include "kvarscope/camera/zuvoFThetaRadial2CodCamera.h"
#include "kvarscope/camera/zuvoRectify.h"

#include <gtest/gtest.h>
#include <opencv2/calib3d.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Builds the f-theta lens used across the tests, with fy = fx + 1.5 and the principal point held
// away from the centre of distortion at half the image size. For 640 x 480 and fx = 400 that gives
// a principal point of (322.5, 238.75) against a centre of (320, 240). The tests rely on this gap:
// code that mixed up the two centres would not pass.
zuvoFThetaRadial2CodCamera fTheta(unsigned i_width, unsigned i_height, double i_fx)
{
    return zuvoFThetaRadial2CodCamera(i_width, i_height, i_fx, i_fx + 1.5, 0, i_width / 2.0 + 2.5,
                                      i_height / 2.0 - 1.25, -0.08, 0.006, i_width / 2.0, i_height / 2.0);
}

// The pose takes left camera coordinates to right ones, q = R p + t.
// RectifiedPointsOfOneWorldPointShareTheirRow computes q that way by hand, so the direction must
// not be reversed here.
zuvoPosition relativePose(const cv::Vec3d& i_rotationVector, const cv::Vec3d& i_translation)
{
    zuvoPosition pose;
    pose.getRotation().setRotationVector(i_rotationVector.val);
    pose.getTranslation() = zuvoTranslation(i_translation.val);
    return pose;
}

zuvoStereoCamera stereoPair(const zuvoCamera& i_left, const zuvoCamera& i_right, const cv::Vec3d& i_om,
                            const cv::Vec3d& i_t)
{
    return zuvoStereoCamera(i_left, i_right, relativePose(i_om, i_t));
}

// Widens the single-precision rotation first, so that the product itself is formed in double and
// adds no rounding of its own to the 1e-6 comparisons.
cv::Vec3d times(const cv::Mat& i_matrix, const cv::Vec3d& i_vector)
{
    cv::Mat m;
    i_matrix.convertTo(m, CV_64F);
    return cv::Matx33d(m) * i_vector;
}

// The table stores offsets from the pixel, not source coordinates, so zeros are the identity map.
// Indices run camera, component (0 for x, 1 for y), column, row, whereas the matrices behind map()
// take the row first.
TEST(ZuvoLookUpTable, FreshTablesMapPixelsOntoThemselves)
{
    zuvoLookUpTable table(5, 3);
    EXPECT_EQ(table.width(), 5);
    EXPECT_EQ(table.height(), 3);
    for (int camera = 0; camera < 2; ++camera)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 5; ++column) {
                EXPECT_EQ(table.sourceCoordinate(camera, 0, column, row), column);
                EXPECT_EQ(table.sourceCoordinate(camera, 1, column, row), row);
            }
    // Pixel (4, 2) is the last of the 5 x 3 table. The stored offsets are 10.5 - 4 = 6.5 and -1.25
    // - 2 = -3.25, which float holds exactly, so plain equality is allowed.
    table.setSourceCoordinate(1, 0, 10.5f, 4, 2);
    table.setSourceCoordinate(1, 1, -1.25f, 4, 2);
    EXPECT_EQ(table.value(1, 0, 4, 2), 6.5f);
    EXPECT_EQ(table.value(1, 1, 4, 2), -3.25f);
    EXPECT_EQ(table.sourceCoordinate(1, 0, 4, 2), 10.5f);
    // Map 2 * camera + component holds it, and no other.
    EXPECT_EQ(table.map(1, 0).at<float>(2, 4), 6.5f);
    EXPECT_EQ(table.value(0, 0, 4, 2), 0);
    // Clearing returns to the identity map. The map examined is the one that held -3.25 just
    // before, so a clear that did nothing would show.
    table.clear();
    EXPECT_EQ(cv::countNonZero(table.map(1, 1)), 0);
}

TEST(ZuvoRectify, RotationsMatchOpenCvStereoRectify)
{
    // The axis carries a sign as well as a direction: the turned baseline keeps pointing the way T
    // already leaned, so a negative x component ends on -x and is not flipped round to +x.
    const struct {
        const char* name;
        cv::Vec3d om;
        cv::Vec3d t;
        cv::Vec3d axis; // where R_R T must point
    } rows[] = {
        {"side by side", {0.01, -0.02, 0.003}, {-0.12, 0.0005, -0.00125}, {-1, 0, 0}},
        {"baseline along +x", {-0.02, 0.015, -0.01}, {0.12, -0.003, 0.002}, {1, 0, 0}},
        {"vertical baseline", {0.005, 0.01, 0.02}, {0.01, -0.12, 0.003}, {0, -1, 0}},
        // |T1.x| = |T1.y| chooses the y axis.
        {"diagonal baseline", {0, 0, 0}, {0.1, 0.1, 0}, {0, 1, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const zuvoCamera pinhole(640, 480, 400, 400, 0, 320, 240);
        const zuvoRectify rectify(stereoPair(pinhole, pinhole, row.om, row.t), 1.0, false);
        const cv::Vec3d turned = times(rectify.rotation(1), row.t);
        // The dot product is the signed length along the expected axis, and a baseline turned the
        // wrong way round would give -|T|. The next check bounds what is left over across the
        // axis.
        EXPECT_NEAR(turned.dot(row.axis), cv::norm(row.t), 1e-6);
        EXPECT_NEAR(cv::norm(turned - cv::norm(row.t) * row.axis), 0, 1e-6);
        cv::Mat r;
        cv::Rodrigues(cv::Mat(row.om), r);
        const cv::Mat k = (cv::Mat_<double>(3, 3) << 400, 0, 320, 0, 400, 240, 0, 0, 1);
        cv::Mat r1, r2, p1, p2, q;
        // Both sides share one matrix without distortion, so the rotations depend on the pose
        // alone. The flags value 0 affects only the principal points in p1 and p2, which are not
        // compared.
        cv::stereoRectify(k, cv::Mat(), k, cv::Mat(), cv::Size(640, 480), r, cv::Mat(row.t), r1, r2, p1, p2, q, 0);
        cv::Mat left, right;
        rectify.rotation(0).convertTo(left, CV_64F);
        rectify.rotation(1).convertTo(right, CV_64F);
        // Single precision: the small angle comes from acos near 1.
        EXPECT_LT(cv::norm(left, r1, cv::NORM_INF), 2e-5);
        EXPECT_LT(cv::norm(right, r2, cv::NORM_INF), 2e-5);

        // Only the x component of the turned baseline is kept, in metres.
        const zuvoTranslation& translNew = rectify.rectifiedCamera().getRelativePosition().getTranslation();
        // For the vertical and diagonal rows the turned baseline lies along y, so the x component
        // kept here is close to 0 and not the length of the baseline.
        EXPECT_NEAR(translNew.x, turned[0], 1e-6);
        EXPECT_EQ(translNew.y, 0);
        EXPECT_EQ(translNew.z, 0);
    }
}

// Both rectified cameras must have the same focal length and principal point, since otherwise one
// world point would land on different rows. The odd size 641 x 481 puts the middle pixel at the
// integers (320, 240), while half the size is (320.5, 240.5), so the two notions of centre can be
// told apart.
TEST(ZuvoRectify, BothSidesCarryTheSamePinhole)
{
    const zuvoFThetaRadial2CodCamera left = fTheta(641, 481, 400), right = fTheta(641, 481, 404);
    const zuvoStereoCamera stereo = stereoPair(left, right, {0.01, -0.02, 0.003}, {-0.12, 0.0005, -0.00125});
    // The mean runs over fx and fy of both cameras: (400 + 401.5 + 404 + 405.5) / 4 = 402.75. A
    // scale of 0.5 then makes the rectified focal length 201.375, while the image keeps its width
    // of 641 pixels.
    const double meanFocal = 0.25 * (400 + 401.5 + 404 + 405.5);
    const struct {
        bool centre;
        double scale;
    } rows[] = {{false, 1.0}, {false, 0.5}, {true, 1.0}, {true, 0.75}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.centre) + " " + std::to_string(row.scale));
        const zuvoRectify rectify(stereo, row.scale, row.centre);
        const zuvoStereoCamera& rectified = rectify.rectifiedCamera();
        EXPECT_EQ(rectified.getFocalFactor(), row.scale);
        for (int side = 0; side < 2; ++side) {
            const zuvoCamera& camera = *rectified.getCamera(side);
            EXPECT_EQ(camera.getModelName(), "Pinhole");
            EXPECT_DOUBLE_EQ(camera.getFx(), meanFocal * row.scale);
            EXPECT_EQ(camera.getFy(), camera.getFx());
            EXPECT_EQ(camera.getSkew(), 0);
            EXPECT_EQ(camera.getPixelCountX(), 641u);
            EXPECT_EQ(camera.getCx(), rectified.getCamera(0)->getCx());
            EXPECT_EQ(camera.getCy(), rectified.getCamera(0)->getCy());
        }
        const zuvoCamera& camera = *rectified.getCamera(0);
        if (!row.centre) {
            // Without centring the principal point is half the image size, whatever the lenses
            // say: theirs is (323, 239.25) here.
            EXPECT_EQ(camera.getCx(), 320.5);
            EXPECT_EQ(camera.getCy(), 240.5);
            continue;
        }
        // The border midpoints, at integer halves, centre on (320, 240).
        cv::Point2d mean(0, 0);
        // Four edge midpoints on each of two sides make eight points, hence the division by 8. The
        // last column is 640 and the last row 480, one less than the size. Both sides enter one
        // mean because they share a single principal point.
        for (int side = 0; side < 2; ++side)
            for (const cv::Point2d& p : {cv::Point2d(320, 0), cv::Point2d(640, 240), cv::Point2d(320, 480),
                                         cv::Point2d(0, 240)})
                mean += rectify.rectifyPoint(side, p.x, p.y) / 8;
        EXPECT_NEAR(mean.x, 320, 1e-3);
        EXPECT_NEAR(mean.y, 240, 1e-3);
    }
}

// Checks the purpose of rectification from end to end: a world point is projected through each
// distorted lens, each pixel is rectified by its own side, and the two results must lie on one
// row.
TEST(ZuvoRectify, RectifiedPointsOfOneWorldPointShareTheirRow)
{
    const zuvoFThetaRadial2CodCamera left = fTheta(640, 480, 400), right = fTheta(640, 480, 404);
    const cv::Vec3d om(0.01, -0.02, 0.003), t(-0.12, 0.0005, -0.00125);
    const zuvoRectify rectify(stereoPair(left, right, om, t), 1.0, true);
    cv::Mat r;
    cv::Rodrigues(cv::Mat(om), r);
    for (const cv::Vec3d& p : {cv::Vec3d(0.3, -0.2, 2), cv::Vec3d(-0.5, 0.4, 3), cv::Vec3d(0, 0, 1.2)}) {
        // The translation lowers x by about 0.12 in right camera coordinates, which is why b.x
        // must come out below a.x. At depth 2 and a focal length of 402.75 the shift is roughly
        // 402.75 * 0.12 / 2, or 24 pixels.
        const cv::Vec3d q = cv::Matx33d(r) * p + t;
        double pixelLeft[2], pixelRight[2];
        left.projectPoint(p.val, pixelLeft);
        right.projectPoint(q.val, pixelRight);
        const cv::Point2d a = rectify.rectifyPoint(0, pixelLeft[0], pixelLeft[1]);
        const cv::Point2d b = rectify.rectifyPoint(1, pixelRight[0], pixelRight[1]);
        EXPECT_NEAR(a.y, b.y, 2e-3);
        // The right camera sits at -x: the point lies further left there.
        EXPECT_LT(b.x, a.x);
    }
}

// Without distortion the table must agree with OpenCV's own map. That map holds absolute source
// coordinates, so it is compared with sourceCoordinate and not with the stored offsets.
TEST(ZuvoRectify, TableOfPinholesMatchesInitUndistortRectifyMap)
{
    const zuvoCamera left(160, 120, 100, 101, 0, 81, 59), right(160, 120, 99, 100, 0, 79, 61);
    const zuvoRectify rectify(stereoPair(left, right, {0.02, -0.01, 0.005}, {-0.12, 0.002, 0.001}), 1.0, true);
    const zuvoLookUpTable& table = rectify.lookUpTable();
    ASSERT_EQ(table.width(), 160);
    ASSERT_EQ(table.height(), 120);
    cv::Mat newK;
    // The left rectified matrix serves both sides, as the two rectified cameras have the same
    // intrinsics.
    rectify.rectifiedCamera().getCamera(0)->getCameraMatrix(newK);
    const zuvoCamera* sides[2] = {&left, &right};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        cv::Mat k, mapX, mapY;
        sides[side]->getCameraMatrix(k);
        cv::initUndistortRectifyMap(k, cv::Mat(), rectify.rotation(side), newK, cv::Size(160, 120), CV_32FC1, mapX,
                                    mapY);
        // Keeping the largest error and asserting once per side avoids a separate failure message
        // for each of the 38,400 coordinates.
        double worst = 0;
        for (int row = 0; row < 120; ++row)
            for (int column = 0; column < 160; ++column) {
                worst = std::max(worst, double(std::fabs(table.sourceCoordinate(side, 0, column, row) -
                                                         mapX.at<float>(row, column))));
                worst = std::max(worst, double(std::fabs(table.sourceCoordinate(side, 1, column, row) -
                                                         mapY.at<float>(row, column))));
            }
        EXPECT_LT(worst, 2e-3);
    }
}

// The table leads from a rectified pixel to its source and rectifyPoint leads from the source to
// the rectified pixel, so one after the other must return the starting pixel. This ties the lens
// model to its inverse without an outside reference; every third row and column is enough.
TEST(ZuvoRectify, TableOfFThetaCamerasInvertsRectifyPoint)
{
    const zuvoFThetaRadial2CodCamera left = fTheta(64, 48, 40), right = fTheta(64, 48, 41);
    const zuvoRectify rectify(stereoPair(left, right, {0.01, 0.02, -0.01}, {-0.12, 0.001, 0.002}), 1.0, true);
    const zuvoLookUpTable& table = rectify.lookUpTable();
    double worst = 0;
    for (int side = 0; side < 2; ++side)
        for (int row = 0; row < 48; row += 3)
            for (int column = 0; column < 64; column += 3) {
                const cv::Point2d back = rectify.rectifyPoint(side, table.sourceCoordinate(side, 0, column, row),
                                                              table.sourceCoordinate(side, 1, column, row));
                worst = std::max(worst, cv::norm(back - cv::Point2d(column, row)));
            }
    EXPECT_LT(worst, 1e-3);
}

// projectPoints handles a run of points at once and must give exactly the numbers of projectPoint,
// hence equality without a tolerance. The depths differ from 1 so that a missing division by z
// would show.
TEST(ZuvoRectify, RowsOfDistortionMatchOnePointAtATime)
{
    const zuvoFThetaRadial2CodCamera fThetaCamera = fTheta(640, 480, 400);
    const zuvoCodCamera cod(640, 480, 400, 402, 1, 320, 240, 318, 236);
    const zuvoCamera pinhole(640, 480, 400, 402, 1, 320, 240);
    const zuvoCamera* const cameras[] = {&fThetaCamera, &cod, &pinhole};
    for (const zuvoCamera* camera : cameras) {
        SCOPED_TRACE(camera->getModelName());
        double x[4] = {0.1, -0.4, 0, 0.8}, y[4] = {-0.2, 0.3, 0, 0.5};
        const double z[4] = {1, 2, 0.5, 1.5};
        double expected[4][2];
        // The expected pixels are taken before the call on the whole run. The arrays x and y are
        // not const, so this order keeps the comparison valid even if that call uses them as
        // working space.
        for (int i = 0; i < 4; ++i) {
            const double point[3] = {x[i], y[i], z[i]};
            camera->projectPoint(point, expected[i]);
        }
        double u[4], v[4];
        camera->projectPoints(x, y, z, u, v, 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(u[i], expected[i][0]);
            EXPECT_EQ(v[i], expected[i][1]);
        }
    }
}

// Rt Kinv of a side as the table is made of it, in single precision.
cv::Mat tableMatrix(const zuvoRectify& i_rectify, int i_side)
{
    cv::Mat k, kInverse, m;
    i_rectify.rectifiedCamera().getCamera(0)->getCameraMatrix(k);
    // The conversion has to come before the inversion. Inverting in double and rounding afterwards
    // could change the last bits, and the tests using this matrix compare floats for equality or
    // nearly so.
    k.convertTo(k, CV_32F);
    cv::invert(k, kInverse, cv::DECOMP_LU);
    cv::gemm(i_rectify.rotation(i_side), kInverse, 1, cv::noArray(), 0, m, cv::GEMM_1_T);
    return m;
}

// The ray of a rectified pixel, in the single-precision steps of the table.
cv::Vec3d tableRay(const float* i_a, int i_column, int i_row)
{
    // The grouping matters as much as the formula. Each product and the part that is constant
    // along a row are formed in float, and only the final sum is in double; regrouping the terms
    // could alter the last bits and break the exact comparison with the table. The third component
    // is generally not 1, so the projection still has to divide by it.
    const float c = float(i_column), r = float(i_row);
    return {double(i_a[0] * c) + double(i_a[1] * r + i_a[2]), double(i_a[3] * c) + double(i_a[4] * r + i_a[5]),
            double(i_a[6] * c) + double(i_a[7] * r + i_a[8])};
}

// A lens the table's rows do not know: its own distortion must be used.
class StretchedFThetaCamera : public zuvoFThetaRadial2CodCamera
{
public:
    using zuvoFThetaRadial2CodCamera::zuvoFThetaRadial2CodCamera;
    // Without this override a clone would be a plain f-theta camera and lose the distortion below.
    // The caller owns the returned object.
    zuvoCamera* clone() const override { return new StretchedFThetaCamera(*this); }
    void distortCentred(const double i_in[2], double o_out[2]) const override
    {
        // Unequal linear factors keep this far from the f-theta rule: an offset of (0.2, 0.2)
        // becomes (0.22, 0.18), whereas the arc tangent with the coefficients used here would
        // shrink both components.
        o_out[0] = 1.1 * i_in[0];
        o_out[1] = 0.9 * i_in[1];
    }
};

TEST(ZuvoRectify, TableGivesEachPixelTheCamerasOwnProjection)
{
    const zuvoFThetaRadial2CodCamera fThetaLeft = fTheta(160, 120, 100), fThetaRight = fTheta(160, 120, 102);
    const zuvoCodCamera codLeft(160, 120, 100, 101, 1, 80, 60, 78, 57), codRight(160, 120, 99, 100, 0, 81, 59, 83, 62);
    const zuvoCamera pinholeLeft(160, 120, 100, 101, 0.5, 81, 59), pinholeRight(160, 120, 99, 100, 0, 79, 61);
    const StretchedFThetaCamera stretched(160, 120, 100, 101, 0, 80, 60, -0.08, 0.006, 80, 60);
    const struct {
        const char* name;
        // References to the base class avoid slicing, so the derived type and its overrides
        // survive in the table of cases. The cameras are locals declared above and outlive it.
        const zuvoCamera& left;
        const zuvoCamera& right;
    } rows[] = {
        {"f-theta", fThetaLeft, fThetaRight},
        {"centre of distortion", codLeft, codRight},
        {"pinhole", pinholeLeft, pinholeRight},
        {"a model of its own beside an f-theta one", stretched, fThetaRight},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const zuvoRectify rectify(stereoPair(row.left, row.right, {0.01, -0.02, 0.003}, {-0.12, 0.0005, -0.00125}),
                                  1.0, true);
        const zuvoCamera* sides[2] = {&row.left, &row.right};
        for (int side = 0; side < 2; ++side) {
            const cv::Mat m = tableMatrix(rectify, side);
            int differing = 0;
            for (int r = 0; r < 120; ++r)
                for (int c = 0; c < 160; ++c) {
                    const cv::Vec3d ray = tableRay(m.ptr<float>(), c, r);
                    double pixel[2];
                    sides[side]->projectPoint(ray.val, pixel);
                    const zuvoLookUpTable& table = rectify.lookUpTable();
                    // The pixel is rounded to float before the column is subtracted, in the order
                    // the table uses; subtracting in double first could give another last bit.
                    // Since a NaN is unequal to everything, it counts as a difference too.
                    differing += table.value(side, 0, c, r) != float(pixel[0]) - float(c);
                    differing += table.value(side, 1, c, r) != float(pixel[1]) - float(r);
                }
            EXPECT_EQ(differing, 0) << "side " << side;
        }
    }
}

// The f-theta rule with the C library's arc tangent and the plain divisions,
// as the tables were first made.
cv::Point2d libraryProjection(const zuvoFThetaRadial2CodCamera& i_camera, const cv::Vec3d& i_ray)
{
    // The centre of distortion in normalised coordinates. With fTheta(640, 480, 400) it is (320 -
    // 322.5) / 400 = -0.00625 in x.
    const double ox = (i_camera.getCodX() - i_camera.getCx()) / i_camera.getFx();
    const double oy = (i_camera.getCodY() - i_camera.getCy()) / i_camera.getFy();
    const double x = i_ray[0] / i_ray[2] - ox, y = i_ray[1] / i_ray[2] - oy;
    const double r = std::sqrt(x * x + y * y), r2 = r * r;
    // At radius 0 the quotient would be 0 / 0, and 1 is its limit because atan(r) / r tends to 1.
    // A ray through the centre then keeps its place: 400 * -0.00625 + 322.5 = 320, the centre of
    // distortion itself.
    const double factor =
        r > 0 ? std::atan(r) * (1 + r2 * (i_camera.getK0() + i_camera.getK1() * r2)) / r : 1.0;
    const double dx = x * factor + ox, dy = y * factor + oy;
    return {i_camera.getFx() * dx + i_camera.getSkew() * dy + i_camera.getCx(),
            i_camera.getFy() * dy + i_camera.getCy()};
}

// Compares the tables with the reference formula in two ways: the float offsets must nearly
// coincide, and the fixed-point coordinates made from them must be identical.
TEST(ZuvoRectify, FThetaTablesMatchTheRuleWithTheLibraryArcTangent)
{
    // Stronger coefficients, a skew and a centre of distortion 3 and 5 pixels off the principal
    // point reach larger corrections than fTheta does.
    const auto strong = [](double fx, double k0, double k1) {
        return zuvoFThetaRadial2CodCamera(640, 480, fx, fx + 2, 0.25, 318, 243, k0, k1, 321, 238);
    };
    const struct {
        const char* name;
        zuvoFThetaRadial2CodCamera left, right;
        cv::Vec3d om, t;
        double scale;
    } rows[] = {
        {"side by side", fTheta(640, 480, 400), fTheta(640, 480, 404), {0.01, -0.02, 0.003},
         {-0.12, 0.0005, -0.00125}, 1.0},
        {"wider view", fTheta(640, 480, 400), fTheta(640, 480, 404), {0.01, -0.02, 0.003},
         {-0.12, 0.0005, -0.00125}, 0.7},
        {"strong lenses, vertical baseline", strong(300, -0.2, 0.03), strong(302, 0.05, -0.01), {-0.03, 0.01, 0.02},
         {0.002, -0.1, 0.003}, 1.0},
        {"small images", fTheta(64, 48, 40), fTheta(64, 48, 41), {0.01, 0.02, -0.01}, {-0.12, 0.001, 0.002}, 1.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const zuvoRectify rectify(stereoPair(row.left, row.right, row.om, row.t), row.scale, true);
        const zuvoLookUpTable& table = rectify.lookUpTable();
        const zuvoFThetaRadial2CodCamera* sides[2] = {&row.left, &row.right};
        double worst = 0;
        int otherFixedPoint = 0;
        for (int side = 0; side < 2; ++side) {
            const cv::Mat m = tableMatrix(rectify, side);
            for (int r = 0; r < table.height(); ++r)
                for (int c = 0; c < table.width(); ++c) {
                    const cv::Point2d p = libraryProjection(*sides[side], tableRay(m.ptr<float>(), c, r));
                    const float dx = float(p.x) - float(c), dy = float(p.y) - float(r);
                    worst = std::max({worst, double(std::fabs(table.value(side, 0, c, r) - dx)),
                                      double(std::fabs(table.value(side, 1, c, r) - dy))});
                    // Adding the pixel back turns the offset into a source coordinate before
                    // conversion. A tiny float error matters only if it crosses a fixed-point
                    // rounding boundary, and this counter finds those cases.
                    otherFixedPoint += zuvoLookUpTable::toFixed12_4(c + double(table.value(side, 0, c, r))) !=
                                       zuvoLookUpTable::toFixed12_4(c + double(dx));
                    otherFixedPoint += zuvoLookUpTable::toFixed12_4(r + double(table.value(side, 1, c, r))) !=
                                       zuvoLookUpTable::toFixed12_4(r + double(dy));
                }
        }
        // The bound is tighter than it looks. A float between 512 and 1024 moves in steps of
        // 2^-14, about 6e-5, so a source coordinate there cannot be off by even one step.
        EXPECT_LE(worst, 1e-6);
        EXPECT_EQ(otherFixedPoint, 0);
    }
}

TEST(ZuvoRectify, RectifiedImagesKeepTheirBorderWithoutFourNeighbours)
{
    // Scale 0 fails the computation: the table maps each pixel onto itself.
    const zuvoCamera pinhole(6, 4, 100, 100, 0, 3, 2);
    const zuvoRectify identity(stereoPair(pinhole, pinhole, {0, 0, 0}, {-0.1, 0, 0}), 0.0, false);
    cv::Mat source(4, 6, CV_8UC1);
    // A freshly allocated matrix is continuous, so index i is row * 6 + column. The values run
    // from 7 to 237, all distinct and none 0, so a copied pixel cannot be mistaken for the black
    // border.
    for (int i = 0; i < 24; ++i)
        source.data[i] = uchar(10 * i + 7);
    cv::Mat grey, colour;
    ASSERT_TRUE(identity.rectifyImage(0, source, grey, false));
    ASSERT_TRUE(identity.rectifyImage(1, source, colour, true));
    ASSERT_EQ(colour.type(), CV_8UC3);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column) {
            SCOPED_TRACE(cv::format("%d %d", column, row));
            // Interpolation needs the neighbours one column right and one row down, which column 5
            // and row 3 lack even when the offset is zero. Such pixels become black in grey output
            // and red, (0, 0, 255) in BGR order, in colour output.
            const bool inside = column < 5 && row < 3;
            EXPECT_EQ(grey.at<uchar>(row, column), inside ? source.at<uchar>(row, column) : 0);
            const uchar value = source.at<uchar>(row, column);
            EXPECT_EQ(colour.at<cv::Vec3b>(row, column),
                      inside ? cv::Vec3b(value, value, value) : cv::Vec3b(0, 0, 255));
        }

    // A smaller source is only read inside its own size.
    const cv::Mat small = source(cv::Rect(0, 0, 3, 2)).clone();
    // The output takes the size of the source, not of the 6 x 4 table. In a 3 x 2 image only (0,
    // 0) and (1, 0) have all four neighbours; column 2 and row 1 turn black.
    ASSERT_TRUE(identity.rectifyImage(0, small, grey, false));
    ASSERT_EQ(grey.size(), cv::Size(3, 2));
    EXPECT_EQ(grey.at<uchar>(0, 0), small.at<uchar>(0, 0));
    EXPECT_EQ(grey.at<uchar>(0, 1), small.at<uchar>(0, 1));
    EXPECT_EQ(grey.at<uchar>(0, 2), 0);
    EXPECT_EQ(grey.at<uchar>(1, 0), 0);
    // The size is right but the depth is 16 bits, so the call must report failure.
    EXPECT_FALSE(identity.rectifyImage(0, cv::Mat(4, 6, CV_16UC1), grey, false));
}

// A failed computation must leave the object usable: identity rotations, zero offsets, a default
// rectified camera, and false again when the computation is repeated.
TEST(ZuvoRectify, FailedComputationsLeaveIdentityRotationsAndAnIdentityTable)
{
    const zuvoCamera pinhole(8, 6, 100, 100, 0, 4, 3);
    zuvoCamera broken(pinhole);
    // Only this copy is changed. It is used as the left camera, so the finite result asked of side
    // 1 below does not depend on the bad focal length.
    broken.fx() = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        zuvoStereoCamera stereo;
        double scale;
    } rows[] = {
        {"zero scale", stereoPair(pinhole, pinhole, {0.01, 0, 0}, {-0.1, 0, 0}), 0.0},
        {"negative scale", stereoPair(pinhole, pinhole, {0.01, 0, 0}, {-0.1, 0, 0}), -1.0},
        {"focal length not a number", stereoPair(broken, pinhole, {0.01, 0, 0}, {-0.1, 0, 0}), 1.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A table of the same size made and dropped before, so that the
        // failed one's memory is likely to hold its values.
        { const zuvoRectify good(stereoPair(pinhole, pinhole, {0.01, 0, 0}, {-0.1, 0, 0}), 1.0, true); }
        // Not const, because computeRectification is called on it again below. That call takes the
        // centring flag before the scale, the reverse of the constructor.
        zuvoRectify rectify(row.stereo, row.scale, true);
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(cv::norm(rectify.rotation(side), cv::Mat::eye(3, 3, CV_32FC1), cv::NORM_INF), 0);
            EXPECT_EQ(rectify.lookUpTable().sourceCoordinate(side, 0, 7, 5), 7);
            EXPECT_EQ(rectify.lookUpTable().sourceCoordinate(side, 1, 7, 5), 5);
            // Every element, not only the one above.
            for (int component = 0; component < 2; ++component)
                EXPECT_EQ(cv::countNonZero(rectify.lookUpTable().map(side, component)), 0);
        }
        // The rectified camera stays default.
        EXPECT_EQ(rectify.rectifiedCamera().getWidth(), 1);
        EXPECT_FALSE(rectify.computeRectification(true, row.scale));
        // The identity rotation is read, never an unset matrix.
        EXPECT_TRUE(std::isfinite(rectify.rectifyPoint(1, 4, 5).y));
    }

    // A zero baseline is no failure: the rotations are the half turns.
    const zuvoRectify zero(stereoPair(pinhole, pinhole, {0, 0.2, 0}, {0, 0, 0}), 1.0, false);
    cv::Mat half;
    cv::Rodrigues(cv::Mat(cv::Vec3d(0, 0.1, 0)), half);
    cv::Mat right;
    zero.rotation(1).convertTo(right, CV_64F);
    EXPECT_LT(cv::norm(right, half.t(), cv::NORM_INF), 1e-6);
}

} // namespace
