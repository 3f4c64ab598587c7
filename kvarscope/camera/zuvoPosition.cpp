/*
 * Moves points between world and camera coordinates and inverts, combines and stores the poses
 * that do so. Everything rests on the form M (p - T): the translation is a point in world
 * coordinates, so it is subtracted before the rotation and added after the inverse rotation.
 * Inversion and composition rebuild both members to keep that form. Code that expects M p + t has
 * to convert with t = -M T, as getEssentialMatrix does.
 */
#include "kvarscope/camera/zuvoPosition.h"

#include "kvarscope/camera/zuvoEulerOrder.h"
#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoParameterVector.h"

#include <cmath>

namespace {

constexpr double kParallelLimit = 1.1920928955078125e-7; // 2^-23

// getParameters and setParameters must share one angle order for values to survive a round trip.
// The object is built on first use, so it does not depend on the initialisation order of other
// statics.
const zuvoEulerOrder& xyzOrder()
{
    static const zuvoEulerOrder order("XYZ");
    return order;
}

} // namespace

zuvoPosition::zuvoPosition(const zuvoRotation& i_rotation, const zuvoTranslation& i_translation)
    : m_rotation(i_rotation), m_translation(i_translation)
{
}

zuvoPosition::zuvoPosition(const double i_translation[3], const double i_xAxis[3], const double i_yAxis[3])
    : m_translation(i_translation)
{
    const cv::Vec3d x = cv::Vec3d(i_xAxis[0], i_xAxis[1], i_xAxis[2]) / cv::norm(cv::Vec3d(i_xAxis));
    const cv::Vec3d y = cv::Vec3d(i_yAxis[0], i_yAxis[1], i_yAxis[2]) / cv::norm(cv::Vec3d(i_yAxis));
    // The cross product completes a right-handed frame; both input axes need a non-zero length.
    const cv::Vec3d z = x.cross(y);
    const cv::Matx33d rows(x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]);
    m_rotation.setMatrix(cv::Mat(rows));
    m_rotation.updateMatrix();
}

void zuvoPosition::worldToCamera(const double i_point[3], double o_out[3]) const
{
    double shifted[3];
    m_translation.subtractFrom(i_point, shifted);
    m_rotation.rotate(shifted, o_out);
}

void zuvoPosition::cameraToWorld(const double i_point[3], double o_out[3]) const
{
    double turned[3];
    m_rotation.rotateInverse(i_point, turned);
    m_translation.addTo(turned, o_out);
}

void zuvoPosition::invert()
{
    double t[3], turned[3];
    m_translation.getValues(t);
    // Solving q = M (p - T) for p gives M^-1 (q + M T), so the new centre is -M T. It has to be
    // computed before the rotation is inverted.
    m_rotation.rotate(t, turned);
    m_translation = zuvoTranslation(-turned[0], -turned[1], -turned[2]);
    m_rotation.invert();
}

void zuvoPosition::compose(const zuvoPosition& i_other)
{
    double t[3], turned[3];
    m_translation.getValues(t);
    // M1 (M2 (p - T2) - T1) equals M1 M2 (p - (T2 + M2^-1 T1)), which gives the new centre and
    // rotation.
    i_other.m_rotation.rotateInverse(t, turned);
    i_other.m_translation.addTo(turned, t);
    m_translation.setValues(t);
    m_rotation.compose(i_other.m_rotation);
}

void zuvoPosition::transformPose(const zuvoPosition& i_other, zuvoPosition& o_result) const
{
    zuvoPosition inverse(*this);
    inverse.invert();
    zuvoPosition result(*this);
    result.compose(i_other);
    result.compose(inverse);
    // Written last, so o_result may be this object or i_other.
    o_result = result;
}

void zuvoPosition::transformPoseInverse(const zuvoPosition& i_other, zuvoPosition& o_result) const
{
    zuvoPosition result(*this);
    result.invert();
    result.compose(i_other);
    result.compose(*this);
    o_result = result;
}

void zuvoPosition::scale(double i_t)
{
    // Rotation and centre are scaled independently, so a pose scaled by 0.5 and composed with
    // itself does not in general give the pose back.
    m_rotation.power(i_t);
    m_translation.scale(i_t);
}

bool zuvoPosition::intersectPlaneZ(const double i_normalized[2], double o_out[3], double i_z) const
{
    const double ray[3] = {i_normalized[0], i_normalized[1], 1};
    double d[3];
    m_rotation.rotateInverse(ray, d);
    if (std::fabs(d[2]) < kParallelLimit)
        return false;
    // With no rotation, T = (0, 0, -2), the point (0.5, 0) and the plane 0, d is (0.5, 0, 1), s is
    // 2 and the result is (1, 0, 0).
    const double s = (i_z - m_translation.z) / d[2];
    o_out[0] = d[0] * s + m_translation.x;
    o_out[1] = d[1] * s + m_translation.y;
    o_out[2] = i_z;
    return true;
}

void zuvoPosition::setPose(double i_x, double i_y, double i_z, const zuvoEulerOrder& i_order, double i_a0,
                           double i_a1, double i_a2)
{
    m_translation = zuvoTranslation(i_x, i_y, i_z);
    m_rotation.setEuler(i_order, i_a0, i_a1, i_a2);
}

void zuvoPosition::getPose(double& o_x, double& o_y, double& o_z, const zuvoEulerOrder& i_order, double& o_a0,
                           double& o_a1, double& o_a2) const
{
    o_x = m_translation.x;
    o_y = m_translation.y;
    o_z = m_translation.z;
    m_rotation.getEuler(i_order, o_a0, o_a1, o_a2);
}

void zuvoPosition::setMatrix34(const cv::Mat& i_matrix)
{
    if (i_matrix.rows != 3 || i_matrix.cols != 4 || i_matrix.channels() != 1)
        return;
    m_rotation.setMatrix(i_matrix.colRange(0, 3));
    // The fourth column is taken as the centre T itself, not as -M T.
    m_translation.fromMat(i_matrix.col(3).clone());
}

void zuvoPosition::getMatrix34(cv::Mat& o_matrix) const
{
    o_matrix.create(3, 4, CV_64FC1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            o_matrix.at<double>(r, c) = m_rotation.element(r, c);
    o_matrix.at<double>(0, 3) = m_translation.x;
    o_matrix.at<double>(1, 3) = m_translation.y;
    o_matrix.at<double>(2, 3) = m_translation.z;
}

void zuvoPosition::getEssentialMatrix(cv::Mat& o_matrix) const
{
    double t[3], turned[3];
    m_translation.getValues(t);
    m_rotation.rotate(t, turned);
    // The signs already contain the minus of t = -M T. With M the identity and T = (1, 0, 0), the
    // epipolar condition reduces to y2 - y1 = 0, equal rows in both views.
    const cv::Matx33d skew(0, turned[2], -turned[1], -turned[2], 0, turned[0], turned[1], -turned[0], 0);
    cv::Mat m;
    m_rotation.getMatrix(m);
    o_matrix = cv::Mat(skew * cv::Matx33d(m));
}

void zuvoPosition::print() const
{
    zuvoLog::log("zuvoPosition::print: External:", zuvoLog::eLog);
    m_rotation.print();
    m_translation.print();
}

void zuvoPosition::getParameters(cv::Mat& io_vector, int& io_index) const
{
    zuvoParameterVector::growTo(io_vector, io_index + 6);
    double a[3];
    m_rotation.getEuler(xyzOrder(), a[0], a[1], a[2]);
    for (double value : {a[0], a[1], a[2], m_translation.x, m_translation.y, m_translation.z})
        io_vector.at<double>(io_index++) = value;
}

void zuvoPosition::setParameters(const cv::Mat& i_vector, int& io_index)
{
    // A vector that is too short changes neither the pose nor the index.
    if (!zuvoParameterVector::hasRows(i_vector, io_index, 6, "zuvoPosition"))
        return;
    double v[6];
    for (double& value : v)
        value = i_vector.at<double>(io_index++);
    m_translation = zuvoTranslation(v[3], v[4], v[5]);
    m_rotation.setEuler(xyzOrder(), v[0], v[1], v[2]);
}
