#pragma once

// A circle in the image plane. The radius is never negative: every operation
// that would make it so stores 0 instead.

#include "basecore/c2DPoint.h"
#include "basecore/cGeoTraits.h"

template <typename T>
class cCircle
{
public:
    cCircle() : radius(T(0)) {}
    cCircle(T x, T y, T r) : center(x, y), radius(geoClampNonNegative(r)) {}
    cCircle(const c2DPoint<T>& c, T r) : center(c), radius(geoClampNonNegative(r)) {}
    // Going to int rounds the centre and the radius.
    template <typename U>
    explicit cCircle(const cCircle<U>& c) : center(c.getCenter()), radius(geoRound<T>(c.getRadius()))
    {
    }

    T getX() const { return center.getX(); }
    T getY() const { return center.getY(); }
    void setX(T v) { center.setX(v); }
    void setY(T v) { center.setY(v); }
    const c2DPoint<T>& getCenter() const { return center; }
    void setCenter(const c2DPoint<T>& c) { center = c; }
    T getRadius() const { return radius; }
    void setRadius(T r) { radius = geoClampNonNegative(r); }

    // Grows the radius by d; it does not multiply it.
    void scale(T d) { radius = geoClampNonNegative(T(radius + d)); }
    cCircle scaled(T d) const
    {
        cCircle c(*this);
        c.scale(d);
        return c;
    }
    void translate(T dx, T dy) { center.translate(dx, dy); }
    cCircle translated(T dx, T dy) const { return cCircle(center.translated(dx, dy), radius); }

    // The boundary belongs to the circle.
    template <typename U = T, tGeoIfFloat<U> = 0>
    bool contains(const c2DPoint<T>& p) const
    {
        const T dx = p.getX() - center.getX();
        const T dy = p.getY() - center.getY();
        return dx * dx + dy * dy <= radius * radius;
    }

    bool isNull() const { return center.isNull() && radius == T(0); }
    bool operator==(const cCircle& c) const
    {
        return center == c.center && cGeoTraits<T>::isEqual(radius, c.radius);
    }
    bool operator!=(const cCircle& c) const { return !(*this == c); }

private:
    c2DPoint<T> center;
    T radius;
};

typedef cCircle<int> cIntCircle;
typedef cCircle<float> cFltCircle;
typedef cCircle<double> cDblCircle;
