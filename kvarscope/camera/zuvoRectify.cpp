/*
 * Computes the rotations and the common pinhole camera that align the two views of a stereo pair,
 * and resamples images and points accordingly. The constructor works in a fixed order:
 * computeRectification finds the rotations and the rectified pair, then buildMaps derives from
 * them where each rectified pixel lies in the source image. Images are therefore resampled
 * backwards through the table, while rectifyPoint goes forwards from a source pixel along its ray
 * and needs no table.
 */
#include "kvarscope/camera/zuvoRectify.h"

#include "kvarscope/camera/zuvoDebug.h"
#include "kvarscope/camera/zuvoMath.h"
#include "kvarscope/camera/zuvoTableRows.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kFloatEpsilon = 1.1920928955078125e-07f; // 2^-23

cv::Mat vector3(float i_x, float i_y, float i_z) { return (cv::Mat_<float>(3, 1) << i_x, i_y, i_z); }

cv::Mat product(const cv::Mat& i_a, const cv::Mat& i_b, int i_flags = 0)
{
    cv::Mat result;
    cv::gemm(i_a, i_b, 1, cv::noArray(), 0, result, i_flags);
    return result;
}

} // namespace

zuvoRectify::zuvoRectify(const zuvoStereoCamera& i_camera, double i_scale, bool i_centre)
    : m_unrectified(i_camera), m_table(i_camera.getWidth(), i_camera.getHeight(), false),
      m_left(cv::Mat::eye(3, 3, CV_32FC1)), m_right(cv::Mat::eye(3, 3, CV_32FC1))
{
    // buildMaps writes every element; a failed rectification leaves the
    // identity table.
    if (computeRectification(i_centre, i_scale))
        buildMaps();
    else
        m_table.clear();
}

bool zuvoRectify::computeRectification(bool i_centre, double i_scale)
{
    const zuvoPosition& relative = m_unrectified.getRelativePosition();
    double om[3];
    relative.getRotation().getRotationVector(om);
    const zuvoTranslation& translation = relative.getTranslation();

    // The factor 1000 is taken back by the 0.001 at the baseline and does not affect the
    // rotations, which depend only on directions.
    const cv::Mat t = vector3(float(1000 * translation.x), float(1000 * translation.y), float(1000 * translation.z));
    zuvoDebug::traceMat("T", t);
    const cv::Mat halfOm = vector3(float(-0.5 * om[0]), float(-0.5 * om[1]), float(-0.5 * om[2]));
    zuvoDebug::traceMat("-om / 2", halfOm);
    // Allocated as 32-bit floats beforehand, because rodriguesToMatrix would otherwise create
    // 64-bit floats, which gemm cannot multiply with the 32-bit t.
    cv::Mat rr(3, 3, CV_32FC1);
    zuvoMath::rodriguesToMatrix(halfOm, rr);
    zuvoDebug::traceMat("r_r", rr);
    // The transpose is the opposite half turn, so the two cameras share the relative rotation
    // equally.
    const cv::Mat rl = rr.t();
    zuvoDebug::traceMat("r_l = r_r'", rl);
    const cv::Mat t1 = product(rr, t);
    zuvoDebug::traceMat("T1 = r_r * T", t1);

    const float t1x = t1.at<float>(0), t1y = t1.at<float>(1);
    // Takes whichever of the x and y axes is nearer to T1, then points it towards T1 so that the
    // turn stays within 90 degrees. T1 = (-100, 5, 0) gives uu = (-1, 0, 0), so the rectified
    // baseline keeps its negative sign.
    cv::Mat uu = std::fabs(t1x) > std::fabs(t1y) ? vector3(1, 0, 0) : vector3(0, 1, 0);
    if (uu.dot(t1) < 0)
        uu = -uu;
    zuvoDebug::traceMat("uu", uu);
    cv::Mat rotVec = t1.cross(uu);
    zuvoDebug::traceMat("rotVec = T1 x uu", rotVec);
    // The cosine of the angle between T1 and uu; in that example 100 / 100.125 = 0.9988, an angle
    // of 0.05.
    float d = float(std::fabs(uu.dot(t1)) / cv::norm(t1));
    if (std::fabs(d) - 1 > kFloatEpsilon)
        return false;
    // Rounding can leave d just above 1, where acos has no value; a d this close becomes exactly 1
    // and gives no turn.
    if (1 - std::fabs(d) < kFloatEpsilon)
        d = d < 0 ? -1.0f : 1.0f;
    // A zero baseline gives no number here and leaves the vector zero.
    zuvoMath::scaleToLength(rotVec, std::acos(d));
    zuvoDebug::traceMat("rotVec (scaled)", rotVec);
    cv::Mat r2(3, 3, CV_32FC1);
    zuvoMath::rodriguesToMatrix(rotVec, r2);
    zuvoDebug::traceMat("R2 (Rodrigues rotVec)", r2);
    const cv::Mat right = product(r2, rr), left = product(r2, rl);
    zuvoDebug::traceMat("R_R = R2 * r_r", right);
    zuvoDebug::traceMat("R_L = R2 * r_l", left);
    const cv::Mat translNew = product(right, t);
    zuvoDebug::traceMat("translNew = R_R * T", translNew);
    const double baseline = translNew.at<float>(0) * 0.001;

    const zuvoCamera& camera0 = *m_unrectified.getCamera(0);
    const zuvoCamera& camera1 = *m_unrectified.getCamera(1);
    // One focal length for both axes and both cameras gives the views the same scale; 800, 800,
    // 820 and 820 with scale 1 make 810.
    const double f = 0.25 * (camera0.getFx() + camera0.getFy() + camera1.getFx() + camera1.getFy()) * i_scale;
    // A singular camera matrix would meet the inversion of the table.
    if (!std::isfinite(f) || !(f > 0))
        return false;
    // Stored after the last check, so a failure leaves the identity matrices, and before
    // centredPrincipalPoint, which needs the new rotations.
    m_right = right;
    m_left = left;

    const int width = m_unrectified.getWidth(), height = m_unrectified.getHeight();
    cv::Point2d principal(0.5 * width, 0.5 * height);
    if (i_centre && m_unrectified.isInvertible())
        principal = centredPrincipalPoint(f);
    const zuvoCamera pinhole(unsigned(width), unsigned(height), f, f, 0, principal.x, principal.y);
    const zuvoPosition pose(zuvoRotation(), zuvoTranslation(baseline, 0, 0));
    m_rectified = zuvoStereoCamera(pinhole, pinhole, pose);
    m_rectified.setFocalFactor(i_scale);
    return true;
}

cv::Point2d zuvoRectify::centredPrincipalPoint(double i_focalLength) const
{
    const int width = m_unrectified.getWidth(), height = m_unrectified.getHeight();
    const int w2 = width / 2, h2 = height / 2;
    const cv::Point2d midpoints[4] = {{double(w2), 0}, {double(width - 1), double(h2)},
                                      {double(w2), double(height - 1)}, {0, double(h2)}};
    cv::Point2d sum(0, 0);
    for (int camera = 0; camera < 2; ++camera) {
        cv::Point2d mean(0, 0);
        for (const cv::Point2d& midpoint : midpoints) {
            const double pixel[2] = {midpoint.x, midpoint.y};
            double normalized[2];
            m_unrectified.getCamera(camera)->undistortPixel(pixel, normalized);
            mean += rectifyNormalized(normalized[0], normalized[1], camera);
        }
        sum += mean / 4;
    }
    // Puts the mean of the projected edge midpoints at the image centre. With w2 = 320, f = 800
    // and camera means of 0.01 and 0.03, the result is 320 - 800 * 0.04 / 2 = 304, and the overall
    // mean 0.02 lands at 304 + 16 = 320.
    return {w2 - i_focalLength * sum.x / 2, h2 - i_focalLength * sum.y / 2};
}

cv::Point2d zuvoRectify::rectifyNormalized(double i_x, double i_y, int i_camera) const
{
    const cv::Vec3d q = zuvoMath::matrixTimesVector(rotation(i_camera), cv::Vec3d(i_x, i_y, 1));
    return {q[0] / q[2], q[1] / q[2]};
}

bool zuvoRectify::buildMaps()
{
    const int width = m_table.width(), height = m_table.height();
    cv::Mat k;
    m_rectified.getCamera(0)->getCameraMatrix(k);
    k.convertTo(k, CV_32F);
    cv::Mat kInverse;
    cv::invert(k, kInverse, cv::DECOMP_LU);
    for (int camera = 0; camera < 2; ++camera) {
        // Rt Kinv, both single precision as the tables were always made.
        const cv::Mat m = product(rotation(camera), kInverse, cv::GEMM_1_T);
        // m takes a rectified pixel (column, row, 1) to a ray in the source camera; the transpose
        // serves as the inverse rotation.
        const float* a = m.ptr<float>();
        const zuvoCamera& source = *m_unrectified.getCamera(camera);
        cv::Mat& mapX = m_table.map(camera, 0);
        cv::Mat& mapY = m_table.map(camera, 1);
        const zuvoTableRows::Lens lens = zuvoTableRows::lensOf(source);
        if (lens.model != zuvoTableRows::Lens::None) {
            zuvoTableRows::fillMaps(lens, a, mapX, mapY);
            continue;
        }
        // A model of another library: its own row projection.
        const size_t count = size_t(std::max(width, 0));
        std::vector<double> x(count), y(count), z(count), u(count), v(count);
        for (int row = 0; row < height; ++row) {
            // The row's share of the ray is constant along the line, so the inner loop adds only
            // the column term.
            const double x0 = a[1] * row + a[2], y0 = a[4] * row + a[5], z0 = a[7] * row + a[8];
            for (int column = 0; column < width; ++column) {
                x[size_t(column)] = a[0] * column + x0;
                y[size_t(column)] = a[3] * column + y0;
                z[size_t(column)] = a[6] * column + z0;
            }
            source.projectPoints(x.data(), y.data(), z.data(), u.data(), v.data(), width);
            float* outX = mapX.ptr<float>(row);
            float* outY = mapY.ptr<float>(row);
            for (int column = 0; column < width; ++column) {
                // The table holds offsets, not positions: column 100 sampled at 103.5 stores 3.5.
                outX[column] = float(u[size_t(column)]) - float(column);
                outY[column] = float(v[size_t(column)]) - float(row);
            }
        }
    }
    return true;
}

bool zuvoRectify::rectifyImage(int i_camera, const cv::Mat& i_source, cv::Mat& o_destination, bool i_colour) const
{
    if (i_source.type() != CV_8UC1)
        return false;
    // Pixels without a source keep this background, red in BGR order with i_colour and black
    // otherwise. The output is replaced before the source is read, so it must be a different Mat.
    if (i_colour) {
        const cv::Mat zero = cv::Mat::zeros(i_source.size(), CV_8UC1);
        const cv::Mat full(i_source.size(), CV_8UC1, cv::Scalar(255));
        cv::merge(std::vector<cv::Mat>{zero, zero, full}, o_destination);
    } else {
        o_destination = cv::Mat::zeros(i_source.size(), i_source.type());
    }
    const int width = std::min(m_table.width(), i_source.cols);
    const int height = std::min(m_table.height(), i_source.rows);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const float t = m_table.sourceCoordinate(i_camera, 0, column, row);
            const float u = m_table.sourceCoordinate(i_camera, 1, column, row);
            // Unlike a cast, floor sends -0.3 to -1, so a coordinate just outside is refused. The
            // next neighbour must exist too: in 640 columns 638.9 is used and 639 is not.
            const double fa = std::floor(t), fb = std::floor(u);
            // Also refuses the non-numbers that a diverged mapping leaves.
            if (!(fa >= 0 && fb >= 0 && fa + 1 < i_source.cols && fb + 1 < i_source.rows))
                continue;
            const int a0 = int(fa), b0 = int(fb);
            const double a = t - fa, b = u - fb;
            const uchar* top = i_source.ptr<uchar>(b0) + a0;
            const uchar* bottom = i_source.ptr<uchar>(b0 + 1) + a0;
            // Bilinear mean of the four neighbours, plus 0.5 so that the cast rounds. For a =
            // 0.25, b = 0 and top values 100 and 200 it is 125.5, stored as 125; the largest
            // value, 255.5, still fits a byte.
            const double value = (1 - a) * (1 - b) * top[0] + a * (1 - b) * top[1] + (1 - a) * b * bottom[0] +
                                 a * b * bottom[1] + 0.5;
            const uchar byte = uchar(int(value));
            if (i_colour)
                o_destination.at<cv::Vec3b>(row, column) = cv::Vec3b(byte, byte, byte);
            else
                o_destination.at<uchar>(row, column) = byte;
        }
    }
    return true;
}

cv::Point2d zuvoRectify::rectifyPoint(int i_camera, double i_x, double i_y) const
{
    const double pixel[2] = {i_x, i_y};
    double ray[3];
    m_unrectified.getCamera(i_camera)->pixelToRay(pixel, ray);
    // Goes the opposite way to buildMaps, so the rotation itself is applied here and not its
    // transpose.
    const cv::Vec3d q = zuvoMath::matrixTimesVector(rotation(i_camera), cv::Vec3d(ray));
    double result[2];
    m_rectified.getCamera(i_camera)->projectPoint(q.val, result);
    return {result[0], result[1]};
}
