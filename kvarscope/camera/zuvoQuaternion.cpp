/*
 * Does the component arithmetic of quaternions and reads rotation angles and axes out of them. The
 * value-returning operators copy the left operand and apply the in-place ones, so each formula
 * exists once. Angles come from halfAngle, which divides by the norm and so accepts any non-zero
 * length. Apart from normalize, no operation restores unit length, so a sum needs that call before
 * it serves as a unit rotation.
 */
#include "kvarscope/camera/zuvoQuaternion.h"

#include <algorithm>
#include <cmath>

// The negated quaternion stands for the same rotation, but getAngle then reports 2 pi minus the
// former angle.
void zuvoQuaternion::negate()
{
    m_w = -m_w;
    conjugate();
}

void zuvoQuaternion::conjugate()
{
    m_x = -m_x;
    m_y = -m_y;
    m_z = -m_z;
}

zuvoQuaternion& zuvoQuaternion::operator+=(const zuvoQuaternion& i_other)
{
    m_w += i_other.m_w;
    m_x += i_other.m_x;
    m_y += i_other.m_y;
    m_z += i_other.m_z;
    return *this;
}

zuvoQuaternion& zuvoQuaternion::operator-=(const zuvoQuaternion& i_other)
{
    m_w -= i_other.m_w;
    m_x -= i_other.m_x;
    m_y -= i_other.m_y;
    m_z -= i_other.m_z;
    return *this;
}

zuvoQuaternion& zuvoQuaternion::operator*=(double i_factor)
{
    m_w *= i_factor;
    m_x *= i_factor;
    m_y *= i_factor;
    m_z *= i_factor;
    return *this;
}

zuvoQuaternion& zuvoQuaternion::operator*=(const zuvoQuaternion& i_other)
{
    const zuvoQuaternion& o = i_other;
    // All four results are computed before any is stored, which also makes q *= q work.
    const double w = m_w * o.m_w - m_x * o.m_x - m_y * o.m_y - m_z * o.m_z;
    const double x = m_w * o.m_x + m_x * o.m_w + m_y * o.m_z - m_z * o.m_y;
    const double y = m_w * o.m_y - m_x * o.m_z + m_y * o.m_w + m_z * o.m_x;
    const double z = m_w * o.m_z + m_x * o.m_y - m_y * o.m_x + m_z * o.m_w;
    m_w = w;
    m_x = x;
    m_y = y;
    m_z = z;
    return *this;
}

double zuvoQuaternion::normalize()
{
    const double n = norm();
    if (n == 0) {
        *this = zuvoQuaternion();
        return 0;
    }
    *this *= 1.0 / n;
    return n;
}

double zuvoQuaternion::halfAngle() const
{
    const double n = norm();
    return n > 0 ? std::acos(std::clamp(m_w / n, -1.0, 1.0)) : 0.0;
}

void zuvoQuaternion::power(double i_t)
{
    const double h = halfAngle();
    const double s = std::sin(h);
    // In a unit quaternion the vector part has length sin(h) and is brought to sin(t h). A quarter
    // turn about z with t = 2 has h = pi/4 and factor 1.414, and becomes w = 0, z = 1, a half
    // turn. For s = 0 the factor is its limit at small h.
    const double factor = s == 0 ? i_t : std::sin(i_t * h) / s;
    m_w = std::cos(i_t * h);
    m_x *= factor;
    m_y *= factor;
    m_z *= factor;
}

double zuvoQuaternion::norm() const { return std::sqrt(m_w * m_w + m_x * m_x + m_y * m_y + m_z * m_z); }

double zuvoQuaternion::getAngle() const { return 2 * halfAngle(); }

void zuvoQuaternion::getAxis(double o_axis[3]) const
{
    const double n = norm();
    const double h = halfAngle();
    // This is the length of the vector part, because w is n cos(h).
    const double s = n * std::sin(h);
    if (n > 0 && 2 * h != 0 && s != 0) {
        o_axis[0] = m_x / s;
        o_axis[1] = m_y / s;
        o_axis[2] = m_z / s;
        return;
    }
    o_axis[0] = 1;
    o_axis[1] = 0;
    o_axis[2] = 0;
}

zuvoQuaternion zuvoQuaternion::operator+(const zuvoQuaternion& i_other) const
{
    zuvoQuaternion result(*this);
    return result += i_other;
}

zuvoQuaternion zuvoQuaternion::operator-(const zuvoQuaternion& i_other) const
{
    zuvoQuaternion result(*this);
    return result -= i_other;
}

zuvoQuaternion zuvoQuaternion::operator*(const zuvoQuaternion& i_other) const
{
    zuvoQuaternion result(*this);
    return result *= i_other;
}

void zuvoQuaternion::setRaw(const double i_raw[4])
{
    m_w = i_raw[0];
    m_x = i_raw[1];
    m_z = i_raw[2];
    m_y = i_raw[3];
}

void zuvoQuaternion::getRaw(double o_raw[4]) const
{
    o_raw[0] = m_w;
    o_raw[1] = m_x;
    o_raw[2] = m_z;
    o_raw[3] = m_y;
}
