/*
 * Keeps a segment as two points and builds its geometry on the operators of c3DPoint. Start is the
 * anchor: normalize and setLength move end alone, along end - start. setLength takes its direction
 * from normalized, which runs normalize on a copy. The methods that divide by a length first turn
 * away a line without direction.
 */
#pragma once

// A directed segment in space. Distances and the closest approach of two
// lines speak of the infinite line through start and end.

#include "basecore/c3DPoint.h"
#include "basecore/cGeoTraits.h"
#include "basecore/cVector.h"

#include <cmath>

template <typename T>
class c3DLine
{
public:
    c3DLine() = default;
    c3DLine(T x1, T y1, T z1, T x2, T y2, T z2) : start(x1, y1, z1), end(x2, y2, z2) {}
    c3DLine(const c3DPoint<T>& s, const c3DPoint<T>& e) : start(s), end(e) {}
    // Rounds each value when going to int, unlike the conversion of a 3-D point.
    template <typename U>
    explicit c3DLine(const c3DLine<U>& l)
        : start(geoRound<T>(l.getStartX()), geoRound<T>(l.getStartY()), geoRound<T>(l.getStartZ())),
          end(geoRound<T>(l.getEndX()), geoRound<T>(l.getEndY()), geoRound<T>(l.getEndZ()))
    {
    }

    const c3DPoint<T>& getStartPoint() const { return start; }
    const c3DPoint<T>& getEndPoint() const { return end; }
    void setStartPoint(const c3DPoint<T>& p) { start = p; }
    void setEndPoint(const c3DPoint<T>& p) { end = p; }
    T getStartX() const { return start.getX(); }
    T getStartY() const { return start.getY(); }
    T getStartZ() const { return start.getZ(); }
    T getEndX() const { return end.getX(); }
    T getEndY() const { return end.getY(); }
    T getEndZ() const { return end.getZ(); }
    T getDx() const { return end.getX() - start.getX(); }
    T getDy() const { return end.getY() - start.getY(); }
    T getDz() const { return end.getZ() - start.getZ(); }

    void translate(T dx, T dy, T dz)
    {
        start.translate(dx, dy, dz);
        end.translate(dx, dy, dz);
    }
    c3DLine translated(T dx, T dy, T dz) const
    {
        return c3DLine(start.translated(dx, dy, dz), end.translated(dx, dy, dz));
    }

    // Uses the point comparison, so cGeoTraits decides whether the ends coincide; distance and
    // setLength rely on this to rule out a line without direction.
    bool isNull() const { return start == end; }
    bool operator==(const c3DLine& l) const { return start == l.start && end == l.end; }
    bool operator!=(const c3DLine& l) const { return !(*this == l); }

    // U repeats T so that tGeoIfFloat is tested at the call; the class can still be instantiated
    // for a type the condition rejects.
    template <typename U = T, tGeoIfFloat<U> = 0>
    T getLength() const
    {
        return geoRoot(squareLength());
    }

    template <typename U = T, tGeoIfFloat<U> = 0>
    cVector<T> getDir() const
    {
        return cVector<T>(getDx(), getDy(), getDz());
    }

    template <typename U = T, tGeoIfFloat<U> = 0>
    c3DPoint<T> getPoint(T t) const
    {
        // t is a fraction of the segment, not a length: 0 gives start, 1 gives end, other values
        // may lie beyond them.
        return start + (end - start) * t;
    }

    template <typename U = T, tGeoIfFloat<U> = 0>
    T distance(const c3DPoint<T>& p) const
    {
        // With coinciding ends the divisor d.dotProduct(d) would be zero, so the distance to start
        // is returned.
        if (isNull())
            return static_cast<T>(start.distanceTo(p));
        const c3DPoint<T> d = end - start;
        // t marks the foot of the perpendicular and is not limited to 0..1. For (0,0,0) to (2,0,0)
        // and p = (5,3,0), t = 10 / 4 = 2.5, the foot is (5,0,0) and the distance 3.
        const T t = (p - start).dotProduct(d) / d.dotProduct(d);
        return static_cast<T>((start + d * t).distanceTo(p));
    }

    // Gives the line length 1 keeping start and direction; a line whose squared
    // length is already (nearly) 1 or (nearly) 0 is left as it is.
    template <typename U = T, tGeoIfFloat<U> = 0>
    void normalize()
    {
        const T sq = squareLength();
        const T bound = cGeoTraits<T>::fuzzyBound();
        if (std::fabs(sq - T(1)) <= bound || std::fabs(sq) <= bound)
            return;
        // From (1,1,1) to (4,5,1) sq is 25, so end becomes (1.6,1.8,1).
        end = start + (end - start) / geoRoot(sq);
    }

    template <typename U = T, tGeoIfFloat<U> = 0>
    c3DLine normalized() const
    {
        c3DLine l(*this);
        l.normalize();
        return l;
    }

    template <typename U = T, tGeoIfFloat<U> = 0>
    void setLength(T length)
    {
        if (isNull())
            return;
        const c3DLine unit = normalized();
        // A negative length puts end on the opposite side of start.
        end = start + (unit.end - unit.start) * length;
    }

    // Closest approach of the two infinite lines: point receives the middle of
    // the shortest connection, distance (when given) its length. False, with
    // nothing written, for parallel or degenerate lines.
    template <typename U = T, tGeoIfFloat<U> = 0>
    bool nearestPoint2Line(const c3DLine& other, c3DPoint<T>& point, T* distance = nullptr) const
    {
        const T eps = static_cast<T>(2.220446049250313e-16);
        const c3DPoint<T> d1 = end - start;
        const c3DPoint<T> d2 = other.end - other.start;
        const c3DPoint<T> w = other.start - start;
        const T a = d1.dotProduct(d1);
        const T e = d1.dotProduct(d2);
        const T c = d2.dotProduct(d2);
        const T r1 = w.dotProduct(d1);
        const T r2 = w.dotProduct(d2);
        if (std::fabs(a) < eps)
            return false;
        // m is minus the squared length of the part of d2 perpendicular to d1, so it vanishes for
        // parallel lines and also when other has no length.
        const T m = -c + e * e / a;
        if (std::fabs(m) < eps)
            return false;
        // t and s make the connection perpendicular to both lines. With d1 = (1,0,0), d2 = (0,1,0)
        // and w = (3,-4,2), m is -1, t = 4 and s = 3; from start (0,0,0) the feet are (3,0,0) and
        // (3,0,2), point is (3,0,1) and the distance 2.
        const T t = (r2 - e * r1 / a) / m;
        const T s = (r1 + t * e) / a;
        const c3DPoint<T> a1 = start + d1 * s;
        const c3DPoint<T> a2 = other.start + d2 * t;
        point = (a1 + a2) * T(0.5);
        if (distance) {
            const c3DPoint<T> gap = a2 - a1;
            *distance = geoRoot(gap.dotProduct(gap));
        }
        return true;
    }

private:
    T squareLength() const
    {
        const T dx = getDx();
        const T dy = getDy();
        const T dz = getDz();
        return dx * dx + dy * dy + dz * dz;
    }

    c3DPoint<T> start;
    c3DPoint<T> end;
};

typedef c3DLine<int> c3DIntLine;
typedef c3DLine<float> c3DFltLine;
typedef c3DLine<double> c3DDblLine;
