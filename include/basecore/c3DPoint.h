/*
 * Holds three coordinates of type T and does component-wise arithmetic on them, in place through
 * the assignment operators and by value through the friends. Equality is left to cGeoTraits, while
 * isNull compares with exact zero. The products and sums are formed in T, so with int they must
 * fit into an int.
 */
#pragma once

// A position in space.

#include "basecore/cGeoTraits.h"
#include "basecore/cVector.h"

#include <cmath>

template <typename T>
class c3DPoint
{
public:
    c3DPoint() : x(T(0)), y(T(0)), z(T(0)) {}
    c3DPoint(T px, T py, T pz) : x(px), y(py), z(pz) {}
    // A vector with fewer than three elements gives the origin; elements after the third are
    // ignored.
    explicit c3DPoint(const cVector<T>& v) : x(T(0)), y(T(0)), z(T(0))
    {
        if (v.getSize() >= 3) {
            x = v[0];
            y = v[1];
            z = v[2];
        }
    }
    // Unlike the other conversions to int, the 3-D point truncates towards zero.
    template <typename U>
    explicit c3DPoint(const c3DPoint<U>& p)
        : x(static_cast<T>(p.getX())), y(static_cast<T>(p.getY())), z(static_cast<T>(p.getZ()))
    {
    }

    T getX() const { return x; }
    T getY() const { return y; }
    T getZ() const { return z; }
    void setX(T v) { x = v; }
    void setY(T v) { y = v; }
    void setZ(T v) { z = v; }
    // The reference writes straight into the point and is valid only while the point lives.
    T& getXRef() { return x; }
    T& getYRef() { return y; }
    T& getZRef() { return z; }

    void translate(T dx, T dy, T dz)
    {
        x += dx;
        y += dy;
        z += dz;
    }
    c3DPoint translated(T dx, T dy, T dz) const { return c3DPoint(x + dx, y + dy, z + dz); }

    void negate()
    {
        x = -x;
        y = -y;
        z = -z;
    }
    c3DPoint negated() const { return c3DPoint(-x, -y, -z); }
    c3DPoint operator-() const { return negated(); }

    c3DPoint& operator+=(const c3DPoint& p)
    {
        x += p.x;
        y += p.y;
        z += p.z;
        return *this;
    }
    c3DPoint& operator-=(const c3DPoint& p)
    {
        x -= p.x;
        y -= p.y;
        z -= p.z;
        return *this;
    }
    // s is a copy, so passing one of the point's own components stays correct although x changes
    // first.
    c3DPoint& operator*=(T s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // The int form truncates towards zero and must not be given a zero divisor.
    c3DPoint& operator/=(T s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    bool isNull() const { return x == T(0) && y == T(0) && z == T(0); }
    T manhattanLength() const { return magnitude(x) + magnitude(y) + magnitude(z); }
    T dotProduct(const c3DPoint& p) const { return x * p.x + y * p.y + z * p.z; }

    // The squares are summed in T, the root is taken and returned in double.
    template <typename U = T, tGeoIfFloat<U> = 0>
    double distanceTo(const c3DPoint& p) const
    {
        const T dx = p.x - x;
        const T dy = p.y - y;
        const T dz = p.z - z;
        // The inner cast keeps the sum at the precision of T even where expressions are evaluated
        // in a wider type.
        return std::sqrt(double(T(dx * dx + dy * dy + dz * dz)));
    }

    cVector<T> toVector() const { return cVector<T>(x, y, z); }

    bool operator==(const c3DPoint& p) const
    {
        return cGeoTraits<T>::isEqual(x, p.x) && cGeoTraits<T>::isEqual(y, p.y) && cGeoTraits<T>::isEqual(z, p.z);
    }
    bool operator!=(const c3DPoint& p) const { return !(*this == p); }

    // Being friends defined inside the class, these operators still convert their arguments: a
    // c3DFltPoint can be multiplied by a plain 2, on either side.
    friend c3DPoint operator+(const c3DPoint& a, const c3DPoint& b) { return c3DPoint(a.x + b.x, a.y + b.y, a.z + b.z); }
    friend c3DPoint operator-(const c3DPoint& a, const c3DPoint& b) { return c3DPoint(a.x - b.x, a.y - b.y, a.z - b.z); }
    friend c3DPoint operator*(const c3DPoint& p, T s) { return c3DPoint(p.x * s, p.y * s, p.z * s); }
    friend c3DPoint operator*(T s, const c3DPoint& p) { return c3DPoint(p.x * s, p.y * s, p.z * s); }
    // Integer forms divide with truncation; callers must not pass 0 there.
    friend c3DPoint operator/(const c3DPoint& p, T s) { return c3DPoint(p.x / s, p.y / s, p.z / s); }

private:
    // The cast brings the result back to T when negation promotes a narrow type. The smallest int
    // has no positive counterpart and must not be passed.
    static T magnitude(T v) { return v < T(0) ? T(-v) : v; }

    T x;
    T y;
    T z;
};

typedef c3DPoint<int> c3DIntPoint;
typedef c3DPoint<float> c3DFltPoint;
typedef c3DPoint<double> c3DDblPoint;
