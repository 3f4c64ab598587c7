#pragma once

// A plane in space in Hessian normal form: unit normal n and signed distance
// d from the origin, so that n.x = d for every point x on the plane.

#include "basecore/c3DLine.h"
#include "basecore/c3DPoint.h"
#include "basecore/cGeoTraits.h"
#include "basecore/cVector.h"

#include <cmath>
#include <limits>
#include <type_traits>

template <typename T>
class cPlane
{
    static_assert(std::is_floating_point<T>::value, "cPlane exists for float and double only");

public:
    cPlane() : distance(T(0)) {}
    // Stored as given; the normal is not normalised.
    cPlane(T d, const cVector<T>& n) : distance(d), normal(n) {}
    cPlane(const cVector<T>& point, const cVector<T>& n) : distance(T(0)), normal(n.normalized())
    {
        distance = normal.dotProduct(point);
    }
    // Collinear or coincident points leave the default plane (empty normal).
    cPlane(const cVector<T>& p1, const cVector<T>& p2, const cVector<T>& p3) : distance(T(0))
    {
        const cVector<T> n = (p2 - p1).crossProduct(p3 - p1);
        if (n.getSquareLength() == T(0))
            return;
        normal = n.normalized();
        distance = normal.dotProduct(p1);
    }
    template <typename U>
    explicit cPlane(const cPlane<U>& p) : distance(T(p.getDistToOrigin())), normal(p.getUnitNormal())
    {
    }

    const cVector<T>& getUnitNormal() const { return normal; }
    T getDistToOrigin() const { return distance; }
    // Positive on the side the normal points to.
    T getDistToPoint(const cVector<T>& p) const { return normal.dotProduct(p) - distance; }
    bool isPointOnPlane(const cVector<T>& p, T tol) const { return std::fabs(getDistToPoint(p)) < tol; }

    // Meeting point with the infinite line through the segment; (0, 0, 0) and
    // ok = false when the line is parallel to the plane or lies in it.
    cVector<T> getIntersection(const c3DLine<T>& line, bool* ok = nullptr) const
    {
        cVector<T> result(T(0), T(0), T(0));
        const cVector<T> dir = line.getDir();
        const T denom = normal.dotProduct(dir);
        if (denom == T(0)) {
            setOk(ok, false);
            return result;
        }
        const cVector<T> s = line.getStartPoint().toVector();
        const T t = (distance - normal.dotProduct(s)) / denom;
        result = s + dir * t;
        setOk(ok, true);
        return result;
    }

    // The line along which the two planes meet, running from a point on both
    // planes in the direction nA x nB. The point is found in the coordinate
    // plane across the largest component of that direction, where the 2 x 2
    // system is best conditioned, so every pair of non-parallel planes gives
    // its line. Parallel planes, planes without a three-element normal and a
    // non-finite solution give the zero line and ok = false.
    c3DLine<T> getIntersection(const cPlane& other, bool* ok = nullptr) const
    {
        const c3DLine<T> none;
        setOk(ok, false);
        if (normal.getSize() != 3 || other.normal.getSize() != 3)
            return none;
        const cVector<T> dir = normal.crossProduct(other.normal);
        if (dir[0] == T(0) && dir[1] == T(0) && dir[2] == T(0))
            return none;
        unsigned k = 0;
        for (unsigned c = 1; c < 3; ++c)
            if (std::fabs(dir[c]) > std::fabs(dir[k]))
                k = c;
        const unsigned i = (k + 1) % 3;
        const unsigned j = (k + 2) % 3;
        const cVector<T>& nA = normal;
        const cVector<T>& nB = other.normal;
        const T det = nA[i] * nB[j] - nA[j] * nB[i];
        if (det == T(0))
            return none;
        const T u = (distance * nB[j] - nA[j] * other.distance) / det;
        const T v = (nA[i] * other.distance - distance * nB[i]) / det;
        const T m = std::numeric_limits<T>::max();
        if (!(u > -m && u < m) || !(v > -m && v < m))
            return none;
        cVector<T> p(T(0), T(0), T(0));
        p[i] = u;
        p[j] = v;
        setOk(ok, true);
        const c3DPoint<T> start(p);
        return c3DLine<T>(start, c3DPoint<T>(p + dir));
    }

    // Distance and normal elements within the tolerance of T; (n, d) and
    // (-n, -d) are different planes here.
    bool operator==(const cPlane& p) const
    {
        return cGeoTraits<T>::isEqual(distance, p.distance) && normal == p.normal;
    }
    bool operator!=(const cPlane& p) const { return !(*this == p); }

private:
    static void setOk(bool* ok, bool value)
    {
        if (ok)
            *ok = value;
    }

    T distance;
    cVector<T> normal;
};

typedef cPlane<float> cFltPlane;
typedef cPlane<double> cDblPlane;
