/*
 * Converts rotations between quaternion, matrix, Euler angles, axis with angle and rotation
 * vector, and applies them to vectors. The inherited quaternion is the form in which rotations are
 * combined, while the matrix is a derived copy that getEuler, rotate and rotateInverse read.
 * Setters therefore store the quaternion first and then call updateMatrix; setMatrix goes the
 * other way and fills both itself. Code that changes the inherited components by itself must call
 * updateMatrix afterwards, or vectors go on being turned by the old matrix.
 */
#include "kvarscope/camera/zuvoRotation.h"

#include "kvarscope/camera/zuvoEulerOrder.h"
#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoMath.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

// When the sine or cosine of the middle angle is not above this, getEuler treats the first and
// last turn as being about one common axis.
constexpr double kEulerEpsilon = 3.552713678800501e-15; // 2^-48
constexpr double kShortestVector = 1e-15;

} // namespace

zuvoRotation::zuvoRotation() = default;

// The matrix is recomputed from the copied quaternion instead of being copied, so the copy of a
// rotation given by setMatrix can differ slightly from its source.
zuvoRotation::zuvoRotation(const zuvoRotation& i_other) : zuvoQuaternion(i_other) { updateMatrix(); }

zuvoRotation::zuvoRotation(const double i_raw[4]) { setQuaternion(i_raw); }

zuvoRotation::zuvoRotation(const cv::Mat& i_matrix) { setMatrix(i_matrix); }

zuvoRotation::zuvoRotation(const zuvoEulerOrder& i_order, double i_a0, double i_a1, double i_a2)
{
    setEuler(i_order, i_a0, i_a1, i_a2);
}

zuvoRotation::zuvoRotation(const double i_axis[3], double i_angle) { setAxisAngle(i_axis, i_angle); }

zuvoRotation& zuvoRotation::operator=(const zuvoRotation& i_other)
{
    zuvoQuaternion::operator=(i_other);
    updateMatrix();
    return *this;
}

void zuvoRotation::setQuaternion(const double i_raw[4])
{
    setRaw(i_raw);
    // The formulas in updateMatrix hold only for a quaternion of length 1, so this has to come
    // before it.
    normalize();
    updateMatrix();
}

void zuvoRotation::getMatrix(cv::Mat& o_matrix) const
{
    // The temporary header only wraps m_matrix; copyTo makes the deep copy, so the caller can
    // change the result without touching this rotation.
    cv::Mat(3, 3, CV_64FC1, const_cast<double*>(m_matrix)).copyTo(o_matrix);
}

void zuvoRotation::setMatrix(const cv::Mat& i_matrix)
{
    // Another shape, an empty matrix included, leaves the rotation as it was; the constructor
    // taking a matrix then yields the identity.
    if (i_matrix.rows != 3 || i_matrix.cols != 3 || i_matrix.channels() != 1)
        return;
    cv::Mat m;
    i_matrix.convertTo(m, CV_64F);
    // The elements stay exactly as given: updateMatrix is not called at the end, because it would
    // replace them with values recomputed from the quaternion.
    for (int i = 0; i < 9; ++i)
        m_matrix[i] = m.at<double>(i / 3, i % 3);
    const auto a = [&](int r, int c) { return m_matrix[r * 3 + c]; };
    const double trace = a(0, 0) + a(1, 1) + a(2, 2);
    double w, x, y, z;
    // Each branch takes the root for a component that is at least 0.5 for a proper rotation, so
    // the division by s stays well conditioned. A quarter turn about z has trace 1, giving s = w =
    // 0.7071 and z = (1 + 1) * 0.25 / 0.7071 = 0.7071.
    if (trace > 0) {
        const double s = 0.5 * std::sqrt(trace + 1);
        w = s;
        x = (a(2, 1) - a(1, 2)) * 0.25 / s;
        y = (a(0, 2) - a(2, 0)) * 0.25 / s;
        z = (a(1, 0) - a(0, 1)) * 0.25 / s;
    } else if (a(0, 0) >= a(1, 1) && a(0, 0) >= a(2, 2)) {
        // A half turn about x, diag(1, -1, -1), has trace -1 and lands here: s = 0.5 * sqrt(4) =
        // 1, so x is 1 and the rest 0.
        const double s = 0.5 * std::sqrt(1 + a(0, 0) - a(1, 1) - a(2, 2));
        const double e = 0.25 / s;
        x = s;
        y = (a(1, 0) + a(0, 1)) * e;
        z = (a(2, 0) + a(0, 2)) * e;
        w = (a(2, 1) - a(1, 2)) * e;
    } else if (a(1, 1) >= a(2, 2)) {
        const double s = 0.5 * std::sqrt(1 - a(0, 0) + a(1, 1) - a(2, 2));
        const double e = 0.25 / s;
        y = s;
        x = (a(1, 0) + a(0, 1)) * e;
        z = (a(2, 1) + a(1, 2)) * e;
        w = (a(0, 2) - a(2, 0)) * e;
    } else {
        const double s = 0.5 * std::sqrt(1 - a(0, 0) - a(1, 1) + a(2, 2));
        const double e = 0.25 / s;
        z = s;
        x = (a(2, 0) + a(0, 2)) * e;
        y = (a(2, 1) + a(1, 2)) * e;
        w = (a(1, 0) - a(0, 1)) * e;
    }
    setW(w);
    setX(x);
    setY(y);
    setZ(z);
}

void zuvoRotation::getEuler(const zuvoEulerOrder& i_order, double& o_a0, double& o_a1, double& o_a2) const
{
    const int i = i_order.axis(0), j = i_order.axis(1), k = i_order.axis(-1);
    const auto m = [&](int r, int c) { return m_matrix[r * 3 + c]; };
    double a0, a1, a2;
    if (i_order.repetition()) {
        const double sy = std::sqrt(m(i, j) * m(i, j) + m(i, k) * m(i, k));
        a1 = std::atan2(sy, m(i, i));
        // In the regular case both outer angles can be read from elements that carry the factor
        // sy; near zero those elements are mostly rounding noise.
        if (sy > kEulerEpsilon) {
            a0 = std::atan2(m(i, j), m(i, k));
            a2 = std::atan2(m(j, i), -m(k, i));
        } else {
            a0 = std::atan2(-m(j, k), m(j, j));
            a2 = 0;
        }
    } else {
        const double cy = std::sqrt(m(i, i) * m(i, i) + m(j, i) * m(j, i));
        a1 = std::atan2(-m(k, i), cy);
        if (cy > kEulerEpsilon) {
            a0 = std::atan2(m(k, j), m(k, k));
            a2 = std::atan2(m(j, i), m(i, i));
        } else {
            // With the middle angle at a quarter turn, only the combined outer turn is determined.
            // It is all given to a0, and a2 is set to 0 by choice.
            a0 = std::atan2(-m(j, k), m(j, j));
            a2 = 0;
        }
    }
    // The sign change must precede the offsets, which are added to the finished angles.
    if (i_order.parity()) {
        a0 = -a0;
        a1 = -a1;
        a2 = -a2;
    }
    o_a0 = a0 + i_order.offset(0);
    o_a1 = a1 + i_order.offset(1);
    o_a2 = a2 + i_order.offset(2);
}

void zuvoRotation::setEuler(const zuvoEulerOrder& i_order, double i_a0, double i_a1, double i_a2)
{
    const int i = i_order.axis(0), j = i_order.axis(1), k = i_order.axis(-1);
    const double hi = -(i_a0 - i_order.offset(0)) / 2;
    const double hj = (i_order.parity() ? -1 : 1) * (i_a1 - i_order.offset(1)) / 2;
    const double hk = -(i_a2 - i_order.offset(2)) / 2;
    const double ci = std::cos(hi), cj = std::cos(hj), ck = std::cos(hk);
    const double si = std::sin(hi), sj = std::sin(hj), sk = std::sin(hk);
    const double cc = ci * ck, cs = ci * sk, sc = si * ck, ss = si * sk;
    // Indexed by axis number, not by position in the order, so v[0] to v[2] are x, y and z for any
    // axis order.
    double v[3];
    double w;
    if (i_order.repetition()) {
        v[i] = cj * (cs + sc);
        v[j] = sj * (cc + ss);
        v[k] = sj * (cs - sc);
        w = cj * (cc - ss);
    } else {
        v[i] = cj * sc - sj * cs;
        v[j] = cj * ss + sj * cc;
        v[k] = cj * cs - sj * sc;
        w = cj * cc + sj * ss;
    }
    if (!i_order.parity())
        v[j] = -v[j];
    setW(w);
    setX(v[0]);
    setY(v[1]);
    setZ(v[2]);
    updateMatrix();
}

void zuvoRotation::getAxisAngle(double o_axis[3], double& o_angle) const
{
    o_angle = getAngle();
    getAxis(o_axis);
}

void zuvoRotation::setAxisAngle(const double i_axis[3], double i_angle)
{
    const double length = std::sqrt(i_axis[0] * i_axis[0] + i_axis[1] * i_axis[1] + i_axis[2] * i_axis[2]);
    if (length == 0) {
        // The cast assigns the quaternion part alone, which leaves the matrix stale until
        // updateMatrix runs.
        static_cast<zuvoQuaternion&>(*this) = zuvoQuaternion();
        updateMatrix();
        return;
    }
    // Dividing by the length here lets callers pass an axis that is not normalized;
    // setRotationVector relies on it.
    const double s = std::sin(i_angle / 2) / length;
    setW(std::cos(i_angle / 2));
    setX(i_axis[0] * s);
    setY(i_axis[1] * s);
    setZ(i_axis[2] * s);
    updateMatrix();
}

void zuvoRotation::getRotationVector(double o_vector[3]) const
{
    double angle = 0;
    getAxisAngle(o_vector, angle);
    for (int i = 0; i < 3; ++i)
        o_vector[i] *= angle;
}

void zuvoRotation::setRotationVector(const double i_vector[3])
{
    const double angle =
        std::sqrt(i_vector[0] * i_vector[0] + i_vector[1] * i_vector[1] + i_vector[2] * i_vector[2]);
    // Written as a negation so that a NaN length also ends in the identity. Otherwise (0, 0,
    // 1.5708) gives the angle 1.5708 and w = z = 0.7071.
    if (!(angle > kShortestVector)) {
        static_cast<zuvoQuaternion&>(*this) = zuvoQuaternion();
        updateMatrix();
        return;
    }
    setAxisAngle(i_vector, angle);
}

void zuvoRotation::rotate(const double i_in[3], double o_out[3]) const
{
    // The local buffer lets i_in and o_out be the same array.
    double out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = m_matrix[r * 3] * i_in[0] + m_matrix[r * 3 + 1] * i_in[1] + m_matrix[r * 3 + 2] * i_in[2];
    std::copy(out, out + 3, o_out);
}

void zuvoRotation::rotateInverse(const double i_in[3], double o_out[3]) const
{
    double out[3];
    // Multiplies by the transpose, which is the inverse only as long as the matrix is orthonormal.
    for (int c = 0; c < 3; ++c)
        out[c] = m_matrix[c] * i_in[0] + m_matrix[3 + c] * i_in[1] + m_matrix[6 + c] * i_in[2];
    std::copy(out, out + 3, o_out);
}

void zuvoRotation::invert()
{
    // Conjugating inverts a quaternion of unit length only.
    conjugate();
    updateMatrix();
}

void zuvoRotation::compose(const zuvoRotation& i_other)
{
    zuvoQuaternion::operator*=(i_other);
    updateMatrix();
}

void zuvoRotation::power(double i_t)
{
    zuvoQuaternion::power(i_t);
    updateMatrix();
}

void zuvoRotation::updateMatrix()
{
    // Every term is a product of two components, so a quaternion and its negative give the same
    // matrix. For w = z = 0.7071 the first row becomes 0, -1, 0.
    const double w = getW(), x = getX(), y = getY(), z = getZ();
    const double m[9] = {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
                         2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
                         2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
    std::copy(m, m + 9, m_matrix);
}

void zuvoRotation::print() const
{
    double a[3];
    getEuler(zuvoEulerOrder("XYZ"), a[0], a[1], a[2]);
    std::ostringstream text;
    // The classic locale keeps the decimal point a dot, as the numbers are themselves separated by
    // commas.
    text.imbue(std::locale::classic());
    text << "Rotation:\n"
         << "eulerp: XYZ\n"
         << "angles rad: " << a[0] << "," << a[1] << "," << a[2] << "\n"
         << "angles deg: " << zuvoMath::radToDeg(a[0]) << "," << zuvoMath::radToDeg(a[1]) << ","
         << zuvoMath::radToDeg(a[2]) << "\n";
    for (int r = 0; r < 3; ++r)
        text << (r == 0 ? "mat:    " : "        ") << m_matrix[r * 3] << "," << m_matrix[r * 3 + 1] << ","
             << m_matrix[r * 3 + 2] << "\n";
    zuvoLog::log("zuvoRotation::print: " + text.str(), zuvoLog::eLog);
}

std::ostream& zuvoRotation::writeIni(std::ostream& io_stream) const
{
    double r[3];
    getRotationVector(r);
    io_stream << "[Rotation Vector]\r\n"
              << "R0 = " << r[0] << "\r\nR1 = " << r[1] << "\r\nR2 = " << r[2] << "\r\n\r\n";
    return io_stream;
}
