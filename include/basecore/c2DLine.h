/*
 * Provides line geometry on top of c2DPoint: measuring, turning, resizing and intersecting. Only
 * the two end points are stored; length, direction and angle are computed from them at each call,
 * so there is nothing to keep in step after a change. Angles grow counter-clockwise as seen on the
 * screen although y points down, and getAngle, setAngle and fromPolar each negate y to keep to
 * that. Most of the measuring methods exist for floating-point coordinates only.
 */
#pragma once

// A directed segment in the image plane. Distances, intersections and
// interpolation speak of the infinite line through start and end.

#include "basecore/c2DPoint.h"
#include "basecore/cGeoTraits.h"
#include "basecore/cVector.h"

#include <QLine>
#include <QLineF>

#include <cmath>

template <typename T>
class c2DLine
{
public:
    enum EIntersectionType
    {
        // Also the answer for lines lying on top of each other and for a segment of zero length.
        Parallel = 0,
        WithinSegments = 1,
        OutsideSegments = 2
    };

    c2DLine() = default;
    c2DLine(T x1, T y1, T x2, T y2) : start(x1, y1), end(x2, y2) {}
    c2DLine(const c2DPoint<T>& s, const c2DPoint<T>& e) : start(s), end(e) {}
    template <typename U = T, tGeoIfInt<U> = 0>
    explicit c2DLine(const QLine& l) : start(l.x1(), l.y1()), end(l.x2(), l.y2())
    {
    }
    template <typename U = T, tGeoIfFloat<U> = 0>
    explicit c2DLine(const QLineF& l) : start(T(l.x1()), T(l.y1())), end(T(l.x2()), T(l.y2()))
    {
    }
    // Converts through the point conversion, so going to int rounds each coordinate.
    template <typename U>
    explicit c2DLine(const c2DLine<U>& l) : start(l.getStartPoint()), end(l.getEndPoint())
    {
    }

    const c2DPoint<T>& getStartPoint() const { return start; }
    const c2DPoint<T>& getEndPoint() const { return end; }
    void setStartPoint(const c2DPoint<T>& p) { start = p; }
    void setEndPoint(const c2DPoint<T>& p) { end = p; }
    T getStartX() const { return start.getX(); }
    T getStartY() const { return start.getY(); }
    T getEndX() const { return end.getX(); }
    T getEndY() const { return end.getY(); }
    T getDx() const { return end.getX() - start.getX(); }
    T getDy() const { return end.getY() - start.getY(); }

    void translate(T dx, T dy)
    {
        start.translate(dx, dy);
        end.translate(dx, dy);
    }
    c2DLine translated(T dx, T dy) const { return c2DLine(start.translated(dx, dy), end.translated(dx, dy)); }

    // Null when start and end coincide within the coordinate tolerance.
    bool isNull() const { return start == end; }
    // Direction counts: a line and its reverse are unequal unless the line is null.
    bool operator==(const c2DLine& l) const { return start == l.start && end == l.end; }
    bool operator!=(const c2DLine& l) const { return !(*this == l); }

    // The extra parameter U moves the type check into the call, so c2DLine<int> still compiles as
    // a class and merely lacks this method.
    template <typename U = T, tGeoIfFloat<U> = 0>
    T getLength() const
    {
        const T dx = getDx();
        const T dy = getDy();
        return geoRoot(T(dx * dx + dy * dy));
    }

    // Moves only the end point. A negative length flips it to the other side of the start.
    template <typename U = T, tGeoIfFloat<U> = 0>
    void setLength(T length)
    {
        // A null line has no direction to stretch along, so it stays as it is.
        if (isNull())
            return;
        const cVector<T> u = getUnitVector();
        end = c2DPoint<T>(start.getX() + u[0] * length, start.getY() + u[1] * length);
    }

    template <typename U = T, tGeoIfFloat<U> = 0>
    cVector<T> getDir() const
    {
        return cVector<T>(getDx(), getDy());
    }

    template <typename U = T, tGeoIfFloat<U> = 0>
    cVector<T> getUnitVector() const
    {
        const T len = getLength();
        // Guards the division below; a line this short yields the zero vector, so callers cannot
        // count on length 1.
        if (std::fabs(len) <= cGeoTraits<T>::fuzzyBound())
            return cVector<T>(T(0), T(0));
        return cVector<T>(getDx() / len, getDy() / len);
    }

    // Has the line's own length, not 1, and points to the side where signedDistance is positive:
    // direction (1, 0) gives (0, -1), which is up on the screen.
    template <typename U = T, tGeoIfFloat<U> = 0>
    cVector<T> getNormalVector() const
    {
        return cVector<T>(getDy(), -getDx());
    }

    // t is 0 at the start and 1 at the end; other values extrapolate beyond the segment.
    template <typename U = T, tGeoIfFloat<U> = 0>
    c2DPoint<T> getPoint(T t) const
    {
        return c2DPoint<T>(start.getX() + t * getDx(), start.getY() + t * getDy());
    }

    template <typename U = T, tGeoIfFloat<U> = 0>
    T linearInterpolate(T x) const
    {
        const T dx = getDx();
        // A vertical line has no single y for x, so the start's y stands in and the division by
        // zero is avoided.
        if (dx == T(0))
            return start.getY();
        return start.getY() + getDy() * (x - start.getX()) / dx;
    }

    template <typename U = T, tGeoIfFloat<U> = 0>
    T distance(const c2DPoint<T>& p) const
    {
        // Without a direction the projection below would divide by zero or nearly so.
        if (isNull())
            return start.distanceTo(p);
        const c2DPoint<T> d = end - start;
        // t is not clamped, so the foot may lie off the segment: for (0, 0) to (10, 0) and p =
        // (20, 5), t = 200 / 100 = 2, the foot is (20, 0) and the distance 5.
        const T t = (p - start).dotProduct(d) / d.dotProduct(d);
        return (start + d * t).distanceTo(p);
    }

    // Positive for points on the left of the direction of travel as seen on
    // the screen (y pointing down).
    template <typename U = T, tGeoIfFloat<U> = 0>
    T signedDistance(const c2DPoint<T>& p) const
    {
        const T dist = distance(p);
        // Only the sign of the cross product is used; the size comes from distance().
        const T cross = (p.getX() - start.getX()) * getDy() - (p.getY() - start.getY()) * getDx();
        return cross < T(0) ? -dist : dist;
    }

    // Counter-clockwise on the screen, hence the negated y difference.
    template <typename U = T, tGeoIfFloat<U> = 0>
    T getAngle(bool radians) const
    {
        T a = static_cast<T>(std::atan2(-double(getDy()), double(getDx())));
        const T fullTurn = radians ? static_cast<T>(2.0 * M_PI) : T(360);
        if (!radians)
            a = static_cast<T>(a * T(180) / static_cast<T>(M_PI));
        // atan2 gives -180 to 180 degrees, and negative results move up one turn: a line pointing
        // straight down gives -90, hence 270.
        if (a < T(0))
            a += fullTurn;
        // A tiny negative angle plus a full turn can round to the full turn itself; returning 0
        // keeps one value for that direction.
        if (std::fabs(a - fullTurn) <= cGeoTraits<T>::tolerance())
            return T(0);
        return a;
    }

    template <typename U = T, tGeoIfFloat<U> = 0>
    T getAngleTo(const c2DLine& other, bool radians) const
    {
        T d = other.getAngle(radians) - getAngle(radians);
        // Keeps the counter-clockwise turn non-negative: from 350 to 10 degrees the difference is
        // -340, which becomes 20.
        if (d < T(0))
            d += radians ? static_cast<T>(2.0 * M_PI) : T(360);
        return d;
    }

    // Turns the line about its start, keeping its length.
    template <typename U = T, tGeoIfFloat<U> = 0>
    void setAngle(T angle, bool radians)
    {
        // Read before end is overwritten, since the length depends on it.
        const T len = getLength();
        const T a = radians ? angle : static_cast<T>(double(angle) * M_PI / 180.0);
        end = c2DPoint<T>(start.getX() + std::cos(a) * len, start.getY() - std::sin(a) * len);
    }

    // Line from the origin; the angle is in degrees.
    template <typename U = T, tGeoIfFloat<U> = 0>
    static c2DLine fromPolar(T length, T angle)
    {
        const T a = static_cast<T>(double(angle) * 2.0 * M_PI / 360.0);
        return c2DLine(T(0), T(0), std::cos(a) * length, -std::sin(a) * length);
    }

    // Meeting point of the two infinite lines, written through point (when
    // given) whether or not it lies on both segments.
    template <typename U = T, tGeoIfFloat<U> = 0>
    EIntersectionType intersection(const c2DLine& other, c2DPoint<T>* point = nullptr) const
    {
        const T d1x = getDx();
        const T d1y = getDy();
        const T d2x = other.getDx();
        const T d2y = other.getDy();
        const T den = d1x * d2y - d1y * d2x;
        // Exact test, so nearly parallel lines still yield a point, possibly very far away. On
        // this return *point is left untouched.
        if (den == T(0))
            return Parallel;
        const T inv = static_cast<T>(1.0 / double(den));
        const T px = other.start.getX() - start.getX();
        const T py = other.start.getY() - start.getY();
        // t is the position along this line, u below the one along other. For (0, 0)-(10, 0) and
        // (5, -5)-(5, 5), den is 100, t = 50 / 100 = 0.5 and the point is (5, 0); u is 0.5 too, so
        // the result is WithinSegments.
        const T t = (px * d2y - py * d2x) * inv;
        if (point)
            *point = c2DPoint<T>(start.getX() + t * d1x, start.getY() + t * d1y);
        // Both ends count as inside, so segments that merely touch are within.
        if (t < T(0) || t > T(1))
            return OutsideSegments;
        const T u = (px * d1y - py * d1x) * inv;
        if (u < T(0) || u > T(1))
            return OutsideSegments;
        return WithinSegments;
    }

private:
    c2DPoint<T> start;
    c2DPoint<T> end;
};

typedef c2DLine<int> c2DIntLine;
typedef c2DLine<float> c2DFltLine;
typedef c2DLine<double> c2DDblLine;
