/*
 * Supplies the coordinate pair that c2DLine builds on, with arithmetic in the coordinate type T.
 * Conversions from other coordinate types go through geoRound and are explicit, so precision is
 * not lost unnoticed. Equality allows a tolerance while isNull does not, so a point may equal the
 * origin without being null.
 */
#pragma once

// A position in the image plane: x to the right, y downwards.

#include "basecore/cGeoTraits.h"
#include "basecore/cVector.h"

#include <QPointF>

template <typename T>
class c2DPoint
{
public:
    c2DPoint() : x(T(0)), y(T(0)) {}
    c2DPoint(T px, T py) : x(px), y(py) {}
    // The int form rounds each coordinate to the nearest integer.
    explicit c2DPoint(const QPointF& p) : x(geoRound<T>(p.x())), y(geoRound<T>(p.y())) {}
    // A vector with fewer than two components gives the origin; components after the second are
    // ignored.
    explicit c2DPoint(const cVector<T>& v) : x(T(0)), y(T(0))
    {
        if (v.getSize() >= 2) {
            x = v[0];
            y = v[1];
        }
    }
    // Same rounding as from QPointF: (2.6, -1.2) becomes the int point (3, -1).
    template <typename U>
    explicit c2DPoint(const c2DPoint<U>& p) : x(geoRound<T>(p.getX())), y(geoRound<T>(p.getY()))
    {
    }

    T getX() const { return x; }
    T getY() const { return y; }
    void setX(T v) { x = v; }
    void setY(T v) { y = v; }
    // Writes through the reference change the point, and it is valid only as long as the point
    // lives.
    T& getXRef() { return x; }
    T& getYRef() { return y; }

    void translate(T dx, T dy)
    {
        x += dx;
        y += dy;
    }
    c2DPoint translated(T dx, T dy) const { return c2DPoint(x + dx, y + dy); }

    void negate()
    {
        x = -x;
        y = -y;
    }
    c2DPoint negated() const { return c2DPoint(-x, -y); }
    c2DPoint operator-() const { return negated(); }

    c2DPoint& operator+=(const c2DPoint& p)
    {
        x += p.x;
        y += p.y;
        return *this;
    }
    c2DPoint& operator-=(const c2DPoint& p)
    {
        x -= p.x;
        y -= p.y;
        return *this;
    }
    // s is a copy, so passing the point's own coordinate is fine: x changes first, yet y is still
    // scaled by the old value.
    c2DPoint& operator*=(T s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // The int form truncates towards zero and must not be given a zero divisor.
    c2DPoint& operator/=(T s)
    {
        // With int, (7, -7) divided by 2 gives (3, -3).
        x /= s;
        y /= s;
        return *this;
    }

    // Exact test: -0 counts as zero, no tolerance.
    bool isNull() const { return x == T(0) && y == T(0); }
    // For (3, -4) this is 7; it needs no root and so works for int too.
    T manhattanLength() const { return magnitude(x) + magnitude(y); }
    // The sum is formed in T, so large int coordinates can overflow.
    T dotProduct(const c2DPoint& p) const { return x * p.x + y * p.y; }

    template <typename U = T, tGeoIfFloat<U> = 0>
    T distanceTo(const c2DPoint& p) const
    {
        const T dx = p.x - x;
        const T dy = p.y - y;
        return geoRoot(T(dx * dx + dy * dy));
    }

    cVector<T> toVector() const { return cVector<T>(x, y); }

    // Tolerant equality is not transitive, so it does not suit sorting or hashing.
    bool operator==(const c2DPoint& p) const
    {
        return cGeoTraits<T>::isEqual(x, p.x) && cGeoTraits<T>::isEqual(y, p.y);
    }
    bool operator!=(const c2DPoint& p) const { return !(*this == p); }

    friend c2DPoint operator+(const c2DPoint& a, const c2DPoint& b) { return c2DPoint(a.x + b.x, a.y + b.y); }
    friend c2DPoint operator-(const c2DPoint& a, const c2DPoint& b) { return c2DPoint(a.x - b.x, a.y - b.y); }
    // As a non-template friend it lets the scalar convert, so a double point can be multiplied by
    // a plain 2.
    friend c2DPoint operator*(const c2DPoint& p, T s) { return c2DPoint(p.x * s, p.y * s); }
    friend c2DPoint operator*(T s, const c2DPoint& p) { return c2DPoint(p.x * s, p.y * s); }
    // There is no int form of the point divided by a scalar.
    template <typename U = T, tGeoIfFloat<U> = 0>
    friend c2DPoint operator/(const c2DPoint& p, T s)
    {
        return c2DPoint(p.x / s, p.y / s);
    }

private:
    // Serves int and floating-point types alike; the smallest int has no positive counterpart and
    // must not be passed.
    static T magnitude(T v) { return v < T(0) ? T(-v) : v; }

    T x;
    T y;
};

typedef c2DPoint<int> c2DIntPoint;
typedef c2DPoint<float> c2DFltPoint;
typedef c2DPoint<double> c2DDblPoint;
