// The camera models: pixel and ray mappings, the f-theta distortion and its
// Newton inversion, rescaling, parameter vectors, text forms and the
// undistorted image.

#include "kvarscope/camera/zuvoCalFile.h"
#include "kvarscope/camera/zuvoFThetaRadial2CodCamera.h"
#include "kvarscope/camera/zuvoImage.h"
#include "kvarscope/camera/zuvoLog.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>

namespace {

// Checks the camera models against values worked out by hand and against their own inverses.
// Pixels become normalized coordinates through the camera matrix, and the f-theta model then bends
// them around its centre of distortion before they are turned back into pixels. Rescaling,
// parameter vectors and text forms are tested on the same f-theta camera, whose odd values make a
// swapped field show up. The image test repeats the mapping from target pixel to source position
// for a grid of points and compares the sampled grey values.
constexpr double kPi = 3.141592653589793;

// The two kappas come before the centre of distortion in this constructor. That centre, (318,
// 236.5), differs from the principal point (322.5, 241.25), so mixing up the two changes the
// results.
std::unique_ptr<zuvoFThetaRadial2CodCamera> fTheta()
{
    return std::make_unique<zuvoFThetaRadial2CodCamera>(640, 480, 400.125, 401.5, 0.25, 322.5, 241.25, -0.12, 0.015,
                                                        318.0, 236.5);
}

// Focal lengths of 1, no skew and a principal point at 0 make the mapping the identity, so exact
// comparison is fair: (3.5, -2) gives the ray (3.5, -2, 1).
TEST(ZuvoCamera, DefaultPinholeMapsPixelsToThemselves)
{
    const zuvoCamera camera;
    for (const cv::Point2d& p : {cv::Point2d(0, 0), cv::Point2d(3.5, -2), cv::Point2d(-100, 7.25)}) {
        const double pixel[2] = {p.x, p.y};
        double normalized[2], ray[3], back[2];
        camera.pixelToNormalized(pixel, normalized);
        EXPECT_EQ(normalized[0], p.x);
        EXPECT_EQ(normalized[1], p.y);
        camera.pixelToRay(pixel, ray);
        EXPECT_EQ(ray[2], 1.0);
        camera.projectNormalized(normalized, back);
        EXPECT_EQ(back[0], p.x);
        EXPECT_EQ(back[1], p.y);
    }
    EXPECT_EQ(camera.getPixelCountX(), 1u);
    EXPECT_TRUE(camera.isInvertible());
}

TEST(ZuvoCamera, PixelsNormalizedAndProjectedWithSkew)
{
    const zuvoCamera camera(640, 480, 400, 410, 2, 320, 240);
    const double pixel[2] = {500, 100};
    double normalized[2], back[2];
    // Skew couples x to y, so y has to be solved first: (100 - 240) / 410 is about -0.3415. Then x
    // is (500 + 0.6829 - 320) / 400, about 0.4517. Leaving out the skew term would shift x by
    // about 0.68 pixels.
    camera.pixelToNormalized(pixel, normalized);
    EXPECT_DOUBLE_EQ(normalized[1], (100 - 240) / 410.0);
    EXPECT_DOUBLE_EQ(normalized[0], (500 - 2 * normalized[1] - 320) / 400.0);
    camera.normalizedToPixel(normalized, back);
    EXPECT_NEAR(back[0], 500, 1e-12);
    EXPECT_NEAR(back[1], 100, 1e-12);
    // The point is divided by its depth of 2 first, giving (0.1, -0.05), which lands on pixel
    // (359.9, 219.5).
    const double point[3] = {0.2, -0.1, 2};
    camera.projectPoint(point, back);
    EXPECT_DOUBLE_EQ(back[0], 400 * 0.1 + 2 * -0.05 + 320);
    EXPECT_DOUBLE_EQ(back[1], 410 * -0.05 + 240);
    cv::Mat k;
    camera.getCameraMatrix(k);
    const cv::Mat expected = (cv::Mat_<double>(3, 3) << 400, 2, 320, 0, 410, 240, 0, 0, 1);
    EXPECT_EQ(cv::norm(k, expected, cv::NORM_INF), 0);
    zuvoCamera copy;
    copy.setCameraMatrix(k);
    EXPECT_EQ(copy.getSkew(), 2);
    EXPECT_EQ(copy.getCy(), 240);
    // The 3 by 3 matrix carries no image size, so the copy keeps the default count of 1.
    EXPECT_EQ(copy.getPixelCountX(), 1u);
}

TEST(ZuvoCamera, FThetaDistortionAndItsInverse)
{
    zuvoFThetaRadial2CodCamera plain;
    const double unit[2] = {1, 0};
    double out[2];
    plain.distortCentred(unit, out);
    // At radius 1 with both kappas 0, the distorted radius is atan(1), or pi / 4.
    EXPECT_DOUBLE_EQ(out[0], kPi / 4);
    EXPECT_EQ(fThetaRadius(plain, 1), std::atan(1.0));
    const double centre[2] = {0, 0};
    // At the centre the radius is 0, and scaling by atan(r) / r would divide 0 by 0. Both
    // directions must return 0 here, not NaN.
    plain.distortCentred(centre, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    plain.undistortCentred(centre, out);
    EXPECT_FALSE(std::isnan(out[0]));
    EXPECT_EQ(out[0], 0);

    const auto camera = fTheta();
    // The points cover two quadrants and a radius close to 0. The inverse is iterative, hence a
    // tolerance instead of exact equality.
    for (const cv::Point2d& p : {cv::Point2d(0.3, -0.2), cv::Point2d(-0.7, 0.5), cv::Point2d(1e-9, 0)}) {
        const double ideal[2] = {p.x, p.y};
        double distorted[2], back[2];
        camera->distortCentred(ideal, distorted);
        camera->undistortCentred(distorted, back);
        EXPECT_NEAR(back[0], p.x, 1e-6) << p;
        EXPECT_NEAR(back[1], p.y, 1e-6) << p;
        // Through the centre of distortion as well.
        camera->distort(ideal, distorted);
        camera->undistort(distorted, back);
        EXPECT_NEAR(back[0], p.x, 1e-6) << p;
        EXPECT_NEAR(back[1], p.y, 1e-6) << p;
    }
    // Without kappas no radius images beyond pi / 2: the inversion of 2
    // cannot settle, and still returns.
    zuvoFThetaRadial2CodCamera wild(640, 480, 400, 400, 0, 320, 240, 0, 0, 320, 240);
    const double far[2] = {2, 0};
    wild.undistortCentred(far, out);
    double reached[2];
    wild.distortCentred(out, reached);
    // Even an endless ideal radius images at pi / 2, about 1.571, which is 0.43 short of 2. The
    // negated comparison also accepts NaN, so what is tested is that the call returns and does not
    // pretend to have found a solution.
    EXPECT_FALSE(std::fabs(reached[0] - far[0]) < 0.1);
}

TEST(ZuvoCamera, RescaleScalesTheMatrixAndTheCentreOfDistortion)
{
    std::vector<std::unique_ptr<zuvoCamera>> cameras;
    cameras.emplace_back(new zuvoCamera(640, 480, 400, 410, 2, 320, 240));
    cameras.emplace_back(new zuvoCodCamera(640, 480, 400, 410, 2, 320, 240, 310, 250));
    // release hands the camera over to the vector's pointer to the base class.
    cameras.emplace_back(fTheta().release());
    for (const auto& camera : cameras) {
        SCOPED_TRACE(camera->getModelName());
        // The clone is rescaled and the original kept for comparison. Going from 640 x 480 to 320
        // x 240 halves all values in pixels, for example fx from 400.125 to 200.0625. The
        // unique_ptr takes ownership of the raw pointer that clone returns.
        std::unique_ptr<zuvoCamera> half(camera->clone());
        half->rescale(320, 240);
        EXPECT_EQ(half->getPixelCountX(), 320u);
        EXPECT_EQ(half->getPixelCountY(), 240u);
        EXPECT_DOUBLE_EQ(half->getFx(), camera->getFx() / 2);
        EXPECT_DOUBLE_EQ(half->getFy(), camera->getFy() / 2);
        EXPECT_DOUBLE_EQ(half->getSkew(), camera->getSkew() / 2);
        EXPECT_DOUBLE_EQ(half->getCx(), camera->getCx() / 2);
        EXPECT_DOUBLE_EQ(half->getCy(), camera->getCy() / 2);
        // The cast gives null for the plain pinhole, which has no centre of distortion to compare.
        if (auto* cod = dynamic_cast<zuvoCodCamera*>(half.get())) {
            auto* original = dynamic_cast<zuvoCodCamera*>(camera.get());
            EXPECT_DOUBLE_EQ(cod->getCodX(), original->getCodX() / 2);
            EXPECT_DOUBLE_EQ(cod->getCodY(), original->getCodY() / 2);
        }
        // The kappas act on normalized radii, not on pixels, so a new image size must leave them
        // as they are.
        if (auto* f = dynamic_cast<zuvoFThetaRadial2CodCamera*>(half.get())) {
            EXPECT_EQ(f->getK0(), -0.12);
            EXPECT_EQ(f->getK1(), 0.015);
        }
    }
    EXPECT_EQ(cameras[0]->getModelName(), "Pinhole");
    EXPECT_EQ(cameras[1]->getModelName(), "CodBase");
    EXPECT_EQ(cameras[2]->getModelName(), "FThetaRadial2Cod");
}

TEST(ZuvoCamera, ParameterVectorsRoundTripAndRefuseShortOnes)
{
    auto camera = fTheta();
    struct Row
    {
        bool codEstimated;
        int rows;
    };
    // Nine rows hold five matrix values, the two coordinates of the centre of distortion and two
    // kappas. Without an estimated centre its two rows drop out and seven remain, so the last
    // kappa moves from row 8 to row 6.
    for (const Row& row : {Row{true, 9}, Row{false, 7}}) {
        camera->setCodEstimated(row.codEstimated);
        cv::Mat vector;
        int index = 0;
        camera->getParameters(vector, index);
        EXPECT_EQ(index, row.rows);
        ASSERT_EQ(vector.rows, row.rows);
        EXPECT_EQ(vector.at<double>(0), 400.125);
        EXPECT_EQ(vector.at<double>(1), 0.25);
        EXPECT_EQ(vector.at<double>(row.rows - 1), 0.015);
        if (row.codEstimated) {
            EXPECT_EQ(vector.at<double>(5), 318.0);
        }

        // Doubling gives each parameter a value that neither the source camera nor a default one
        // has: fx 800.25, cy 482.5 and k1 0.03.
        cv::Mat changed = vector * 2;
        zuvoFThetaRadial2CodCamera target;
        target.setCodEstimated(row.codEstimated);
        index = 0;
        target.setParameters(changed, index);
        EXPECT_EQ(index, row.rows);
        EXPECT_EQ(target.getFx(), 800.25);
        EXPECT_EQ(target.getCy(), 482.5);
        EXPECT_EQ(target.getK1(), 0.03);
        // When the centre is not estimated the vector does not carry it, and the target keeps its
        // default of 0.
        EXPECT_EQ(target.getCodX(), row.codEstimated ? 636.0 : 0.0);

        zuvoFThetaRadial2CodCamera untouched;
        untouched.setCodEstimated(row.codEstimated);
        index = 0;
        // One row too few must change nothing: index stays 0, the camera keeps its defaults, and
        // the newest log entry tells why. A partly filled camera would be harder to notice.
        untouched.setParameters(changed.rowRange(0, row.rows - 1), index);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(untouched.getFx(), 1.0);
        EXPECT_EQ(untouched.getK0(), 0.0);
        EXPECT_NE(zuvoLog::entry(0).find("::setParameters: Parameter vector too short!"), std::string::npos);
    }
    // An existing longer vector keeps its other rows.
    cv::Mat longer = cv::Mat::ones(12, 1, CV_64F) * 5;
    // The loop left the centre as not estimated, so seven values go into rows 2 to 8. Rows 0 and
    // 11 lie outside that range and must still hold 5.
    int index = 2;
    camera->getParameters(longer, index);
    EXPECT_EQ(longer.rows, 12);
    EXPECT_EQ(longer.at<double>(0), 5);
    EXPECT_EQ(longer.at<double>(2), 400.125);
    EXPECT_EQ(longer.at<double>(11), 5);
}

TEST(ZuvoCamera, TextFormsOfAnFThetaCamera)
{
    const auto camera = fTheta();
    camera->print();
    const char* printed[] = {
        "zuvoCamera::print: Internal: FThetaRadial2Cod",     "zuvoCamera::print: pp:     322.5, 241.25",
        "zuvoCamera::print: f:      400.125, 401.5",          "zuvoCamera::print: skew:   0.25",
        "zuvoCodCamera::print: cod:    318, 236.5",           "zuvoFThetaRadial2CodCamera::print: kappa:  -0.12, 0.015",
    };
    for (int i = 0; i < 6; ++i) {
        // Entry 0 is the newest, so counting down from 5 gives the six lines in the order they
        // were printed.
        const std::string line = zuvoLog::entry(5 - i);
        EXPECT_EQ(line.substr(0, 10), "Log     - ");
        // After the ten characters of the level comes a field of varying content up to the next "
        // - ". It is skipped, and the text behind it is compared.
        EXPECT_EQ(line.substr(line.find(" - ", 10) + 3), printed[i]);
    }

    std::ostringstream ini;
    // writeIni uses the number format of the stream it is given, so the caller sets the five
    // decimals. K2 to K4 are written as zeros although this model has two kappas.
    ini << std::fixed << std::setprecision(5);
    camera->writeIni(ini, "Left");
    EXPECT_EQ(ini.str(), "[Left Focal Length]\r\nFx = 400.12500\r\nFy = 401.50000\r\n\r\n"
                         "[Left Principal Point]\r\nPx = 322.50000\r\nPy = 241.25000\r\n\r\n"
                         "[Left Skew]\r\nSkew = 0.25000\r\n\r\n"
                         "[Left Center Of Distortion]\r\nCODx = 318.00000\r\nCODy = 236.50000\r\n\r\n"
                         "[Left Distortion]\r\nK0 = -0.12000\r\nK1 = 0.01500\r\n"
                         "K2 = 0.00000\r\nK3 = 0.00000\r\nK4 = 0.00000\r\n\r\n");

    QTemporaryDir dir;
    const std::string fileName = dir.filePath("camera.cal").toStdString();
    zuvoCalFile cal(5);
    ASSERT_TRUE(cal.open(fileName));
    camera->writeCal(cal);
    // The text can be read once close has put the finished file in place.
    ASSERT_TRUE(cal.close());
    std::ifstream file(fileName, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "px = 640; // pixel number in x direction\r\n"
                          "py = 480; // pixel number in y direction\r\n"
                          "fx = 400.12500; // scale factor x in [pixel]\r\n"
                          "fy = 401.50000; // scale factor y in [pixel]\r\n"
                          "sk = 0.25000; // skew factor\r\n"
                          "xc = 322.50000; // principle point x\r\n"
                          "yc = 241.25000; // principle point y\r\n"
                          "xd = 318.00000; // center of distortion x\r\n"
                          "yd = 236.50000; // center of distortion y\r\n"
                          "k0 = -0.12000; // kappa 0\r\n"
                          "k1 = 0.01500; // kappa 1\r\n");
}

TEST(ZuvoCamera, UndistortImageSamplesOnlyInsideTheGivenImage)
{
    // A pinhole samples each pixel at itself: the last row and column lack
    // their lower right neighbours and stay 0.
    const zuvoCamera pinhole(6, 4, 1, 1, 0, 0, 0);
    // The values run from 1 to 36, so a 0 in the result always means that nothing was sampled
    // there.
    cv::Mat pixels(4, 6, CV_8UC1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            pixels.at<std::uint8_t>(y, x) = std::uint8_t(10 * y + x + 1);
    zuvoImage result;
    pinhole.undistortImage(zuvoImage(pixels), result);
    ASSERT_EQ(result.size(), cv::Size(6, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(result.at<std::uint8_t>(y, x), x < 5 && y < 3 ? pixels.at<std::uint8_t>(y, x) : 0) << x << "," << y;

    // A source smaller than the camera is read only where it exists.
    zuvoImage small;
    // The result takes the camera's size of 6 x 4, not the source's 3 x 2. Sampling needs a right
    // and a lower neighbour, so just (0, 0) and (1, 0) qualify, which gives the count of 2.
    pinhole.undistortImage(zuvoImage(pixels(cv::Rect(0, 0, 3, 2)).clone()), small);
    ASSERT_EQ(small.size(), cv::Size(6, 4));
    EXPECT_EQ(small.at<std::uint8_t>(0, 1), pixels.at<std::uint8_t>(0, 1));
    EXPECT_EQ(cv::countNonZero(small), 2);

    // On a ramp I = 10 x the bilinear sample at u is 10 u, rounded.
    const auto camera = fTheta();
    // The grey value is x * 10 / 25 in whole numbers, which reaches 255 at x = 639 and so fits a
    // byte. Rows are identical, so the expected value below needs interpolation in x alone and can
    // read row 0.
    cv::Mat ramp(480, 640, CV_8UC1);
    for (int x = 0; x < 640; ++x)
        ramp.col(x).setTo(x * 10 / 25);
    zuvoImage undistorted;
    camera->undistortImage(zuvoImage(ramp), undistorted);
    int sampled = 0;
    for (int j = 0; j < 480; j += 7) {
        for (int i = 0; i < 640; i += 7) {
            const double pixel[2] = {double(i), double(j)};
            double normalized[2], source[2];
            // The mapping runs backwards, from a pixel of the undistorted image to the place in
            // the source it is read from. The distortion is applied, not inverted, so no iteration
            // is needed.
            camera->pixelToNormalized(pixel, normalized);
            camera->projectNormalized(normalized, source);
            const int m = int(std::floor(source[0]));
            // Rows are alike, yet the lower neighbour must still exist, because the camera's
            // sampling reads it. Points outside are expected to be 0.
            const bool inside = m >= 0 && source[1] >= 0 && m + 1 < 640 && std::floor(source[1]) + 1 < 480;
            const double a = source[0] - m;
            // Adding 0.5 before the cut to int rounds to nearest. At source x = 2.75 the
            // neighbours are 0 and 1, so 0.75 + 0.5 = 1.25 gives 1; at 2.25 the sum is 0.75 and
            // gives 0.
            const int expected = inside ? int((1 - a) * ramp.at<std::uint8_t>(0, m) +
                                              a * ramp.at<std::uint8_t>(0, m + 1) + 0.5)
                                        : 0;
            ASSERT_EQ(undistorted.at<std::uint8_t>(j, i), expected) << i << "," << j;
            sampled += inside;
        }
    }
    // The grid has 92 x 69 = 6348 points. Without this check the test would also pass if all of
    // them fell outside and were compared with 0.
    EXPECT_GT(sampled, 1000);
}

} // namespace
