#pragma once

// An ellipse in the image plane: centre, semi-axes a (along x) and b (along
// y), and a rotation that is carried along but not interpreted by the
// geometry here. The semi-axes are never negative.

#include "basecore/c2DPoint.h"
#include "basecore/cGeoTraits.h"

template <typename T>
class cEllipse
{
public:
    cEllipse() : x(T(0)), y(T(0)), a(T(0)), b(T(0)), rotation(T(0)) {}
    cEllipse(T px, T py, T pa, T pb, T rot)
        : x(px), y(py), a(geoClampNonNegative(pa)), b(geoClampNonNegative(pb)), rotation(rot)
    {
    }
    cEllipse(const c2DPoint<T>& c, T pa, T pb, T rot)
        : x(c.getX()), y(c.getY()), a(geoClampNonNegative(pa)), b(geoClampNonNegative(pb)), rotation(rot)
    {
    }
    // Going to int rounds the centre but truncates the semi-axes and rotation.
    template <typename U>
    explicit cEllipse(const cEllipse<U>& e)
        : x(geoRound<T>(e.getX())), y(geoRound<T>(e.getY())), a(static_cast<T>(e.getA())),
          b(static_cast<T>(e.getB())), rotation(static_cast<T>(e.getRotation()))
    {
    }

    T getX() const { return x; }
    T getY() const { return y; }
    void setX(T v) { x = v; }
    void setY(T v) { y = v; }
    c2DPoint<T> getCenter() const { return c2DPoint<T>(x, y); }
    void setCenter(const c2DPoint<T>& c)
    {
        x = c.getX();
        y = c.getY();
    }
    T getA() const { return a; }
    T getB() const { return b; }
    void setRadii(T pa, T pb)
    {
        a = geoClampNonNegative(pa);
        b = geoClampNonNegative(pb);
    }
    T getRotation() const { return rotation; }
    void setRotation(T r) { rotation = r; }

    void adjust(T da, T db) { setRadii(T(a + da), T(b + db)); }
    cEllipse adjusted(T da, T db) const
    {
        cEllipse e(*this);
        e.adjust(da, db);
        return e;
    }
    void translate(T dx, T dy)
    {
        x += dx;
        y += dy;
    }
    cEllipse translated(T dx, T dy) const { return cEllipse(x + dx, y + dy, a, b, rotation); }

    // Axis-parallel test, boundary included; a degenerate ellipse contains
    // nothing, not even its centre.
    template <typename U = T, tGeoIfFloat<U> = 0>
    bool contains(T px, T py) const
    {
        if (!(a > T(0)) || !(b > T(0)))
            return false;
        const T u = (px - x) / a;
        const T v = (py - y) / b;
        return u * u + v * v <= T(1);
    }

    bool operator==(const cEllipse& e) const
    {
        return cGeoTraits<T>::isEqual(x, e.x) && cGeoTraits<T>::isEqual(y, e.y) && cGeoTraits<T>::isEqual(a, e.a)
            && cGeoTraits<T>::isEqual(b, e.b) && cGeoTraits<T>::isEqual(rotation, e.rotation);
    }
    bool operator!=(const cEllipse& e) const { return !(*this == e); }

private:
    T x;
    T y;
    T a;
    T b;
    T rotation;
};

typedef cEllipse<int> cIntEllipse;
typedef cEllipse<float> cFltEllipse;
typedef cEllipse<double> cDblEllipse;
