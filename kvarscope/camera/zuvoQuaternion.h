#pragma once
// Quaternion arithmetic of the camera library: w is the scalar part, (x, y,
// z) the vector part. Raw four-double arrays hold the components in the
// order w, x, z, y, as the fields are laid out.

#include "kvarscope/kvarscope_export.h"

class KVARSCOPE_EXPORT zuvoQuaternion
{
public:
    zuvoQuaternion() = default;
    zuvoQuaternion(double i_w, double i_x, double i_y, double i_z) : m_w(i_w), m_x(i_x), m_z(i_z), m_y(i_y) {}

    double getW() const { return m_w; }
    double getX() const { return m_x; }
    double getY() const { return m_y; }
    double getZ() const { return m_z; }
    void setW(double i_value) { m_w = i_value; }
    void setX(double i_value) { m_x = i_value; }
    void setY(double i_value) { m_y = i_value; }
    void setZ(double i_value) { m_z = i_value; }

    void negate();
    void conjugate();
    zuvoQuaternion& operator+=(const zuvoQuaternion& i_other);
    zuvoQuaternion& operator-=(const zuvoQuaternion& i_other);
    zuvoQuaternion& operator*=(double i_factor);
    // This becomes this times other, other on the right.
    zuvoQuaternion& operator*=(const zuvoQuaternion& i_other);
    // Returns the norm it had; a zero quaternion becomes the identity.
    double normalize();
    // Multiplies the rotation angle by t about the same axis.
    void power(double i_t);

    double norm() const;
    double getAngle() const;
    // (1, 0, 0) when the angle is 0 or the quaternion is zero.
    void getAxis(double o_axis[3]) const;

    zuvoQuaternion operator+(const zuvoQuaternion& i_other) const;
    zuvoQuaternion operator-(const zuvoQuaternion& i_other) const;
    zuvoQuaternion operator*(const zuvoQuaternion& i_other) const;

protected:
    void setRaw(const double i_raw[4]);
    void getRaw(double o_raw[4]) const;
    // acos(w / norm), the half angle, with rounding past 1 clamped.
    double halfAngle() const;

private:
    double m_w = 1;
    double m_x = 0;
    double m_z = 0;
    double m_y = 0;
};
