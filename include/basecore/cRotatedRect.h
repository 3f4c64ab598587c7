/*
 * Stores centre, extents and angle, and works out the corners each time they are asked for. Two
 * corners come from the rotation formulas and the other two from mirroring those through the
 * centre. The point and overlap tests turn the corners into a QPolygonF and leave the geometry to
 * Qt. Edits of edges or corners work in the unrotated frame, and the angle is kept as given until
 * normalize reduces it.
 */
#pragma once

// A rectangle turned about its own centre by an angle in degrees; a positive
// angle turns the x axis towards y, which is clockwise on the screen.
// Corners are named by their place in the unrotated rectangle.

#include "basecore/c2DPoint.h"

#include <QPolygonF>
#include <QSizeF>

#include <cmath>
#include <type_traits>

template <typename T>
class cRotatedRect
{
    static_assert(std::is_floating_point<T>::value, "cRotatedRect exists for float and double only");

public:
    cRotatedRect() : cx(T(0)), cy(T(0)), width(T(0)), height(T(0)), angle(T(0)) {}
    cRotatedRect(T x, T y, T w, T h, T a) : cx(x), cy(y), width(w), height(h), angle(a) {}
    cRotatedRect(const c2DPoint<T>& center, const QSizeF& size, T a)
        : cx(center.getX()), cy(center.getY()), width(T(size.width())), height(T(size.height())), angle(a)
    {
    }
    // Reads the source through its getters, because an instance for another type is a separate
    // class whose private fields are out of reach.
    template <typename U>
    explicit cRotatedRect(const cRotatedRect<U>& r)
        : cx(T(r.getCenter().getX())), cy(T(r.getCenter().getY())), width(T(r.getWidth())),
          height(T(r.getHeight())), angle(T(r.getAngle()))
    {
    }

    c2DPoint<T> getCenter() const { return c2DPoint<T>(cx, cy); }
    void moveCenter(T x, T y)
    {
        cx = x;
        cy = y;
    }
    T getWidth() const { return width; }
    T getHeight() const { return height; }
    T getAngle() const { return angle; }
    void setWidth(T w) { width = w; }
    void setHeight(T h) { height = h; }
    // Takes any value, such as 450 or -90, without reducing it.
    void setAngle(T a) { angle = a; }
    void translate(T dx, T dy)
    {
        cx += dx;
        cy += dy;
    }
    cRotatedRect translated(T dx, T dy) const { return cRotatedRect(cx + dx, cy + dy, width, height, angle); }

    bool isNull() const { return width == T(0) && height == T(0); }
    bool isEmpty() const { return width <= T(0) || height <= T(0); }
    bool isValid() const { return width > T(0) && height > T(0); }

    // Positive extents and an angle in [0, 360). fmod keeps this bounded for
    // huge angles; an infinite or NaN angle has no direction and becomes NaN.
    void normalize()
    {
        // Dropping the sign needs no shift of the centre, because the rectangle lies symmetrically
        // around it. The covered area stays the same, but corners change names: a negative width
        // had left and right exchanged.
        width = std::fabs(width);
        height = std::fabs(height);
        angle = std::fmod(angle, T(360));
        // fmod keeps the sign of its first argument, so -450 leaves -90, which becomes 270 here.
        if (angle < T(0))
            angle += T(360);
        // A tiny negative remainder plus 360 can round up to 360 itself.
        if (angle >= T(360))
            angle = T(0);
    }
    cRotatedRect normalized() const
    {
        cRotatedRect r(*this);
        r.normalize();
        return r;
    }

    c2DPoint<T> getTopLeft() const
    {
        T hc, hs;
        halfCosSin(angle, hc, hs);
        return topLeft(hc, hs);
    }
    c2DPoint<T> getBottomLeft() const
    {
        T hc, hs;
        halfCosSin(angle, hc, hs);
        return bottomLeft(hc, hs);
    }
    // Opposite corners are mirror images through the centre, so the right-hand corners need no
    // rotation formula of their own.
    c2DPoint<T> getTopRight() const { return reflected(getBottomLeft()); }
    c2DPoint<T> getBottomRight() const { return reflected(getTopLeft()); }

    // Order: bottom-left, top-left, top-right, bottom-right.
    void getCoords(c2DPoint<T> out[4]) const
    {
        // One sine and cosine pair serves all four corners.
        T hc, hs;
        halfCosSin(angle, hc, hs);
        out[0] = bottomLeft(hc, hs);
        out[1] = topLeft(hc, hs);
        // The last two corners read the first two, which must be filled by now. Centre (10, 10),
        // size 4 by 2 and angle 0 give (8, 11), (8, 9), (12, 9), (12, 11).
        out[2] = reflected(out[0]);
        out[3] = reflected(out[1]);
    }

    // Odd-even test of the open four-corner polygon.
    bool contains(const c2DPoint<T>& p) const
    {
        return toPolygon().containsPoint(QPointF(double(p.getX()), double(p.getY())), Qt::OddEvenFill);
    }
    bool intersects(const cRotatedRect& other) const
    {
        // Testing the common area also finds rectangles that cross without either holding a corner
        // of the other.
        return !toPolygon().intersected(other.toPolygon()).isEmpty();
    }

    // The edits work on the unrotated rectangle and keep the angle.
    void adjust(T dx1, T dy1, T dx2, T dy2)
    {
        // All four edges are taken before width or centre changes, as each depends on both. With
        // cx 0, width 10 and dx1 2, left is -3 and right 5, giving width 8 and cx 1. As the centre
        // moves, a turned rectangle also shifts the corners that were not adjusted.
        const T left = cx - width / T(2) + dx1;
        const T top = cy - height / T(2) + dy1;
        const T right = cx + width / T(2) + dx2;
        const T bottom = cy + height / T(2) + dy2;
        width = right - left;
        height = bottom - top;
        cx = left + width * T(0.5);
        cy = top + height * T(0.5);
    }
    cRotatedRect adjusted(T dx1, T dy1, T dx2, T dy2) const
    {
        cRotatedRect r(*this);
        r.adjust(dx1, dy1, dx2, dy2);
        return r;
    }
    void setTopLeft(const c2DPoint<T>& p)
    {
        // The point is read in the unrotated frame and the opposite unrotated corner is held, so
        // with a non-zero angle getTopLeft generally returns a different point.
        const T right = cx + width / T(2);
        const T bottom = cy + height / T(2);
        width = right - p.getX();
        height = bottom - p.getY();
        cx = p.getX() + width * T(0.5);
        cy = p.getY() + height * T(0.5);
    }
    void setBottomRight(const c2DPoint<T>& p)
    {
        const T left = cx - width / T(2);
        const T top = cy - height / T(2);
        width = p.getX() - left;
        height = p.getY() - top;
        cx = left + width * T(0.5);
        cy = top + height * T(0.5);
    }

    // Exact: angle 0 and angle 360 are different values.
    bool operator==(const cRotatedRect& r) const
    {
        return cx == r.cx && cy == r.cy && width == r.width && height == r.height && angle == r.angle;
    }
    bool operator!=(const cRotatedRect& r) const { return !(*this == r); }

private:
    static void halfCosSin(T a, T& hc, T& hs)
    {
        // Converts degrees to radians and narrows to T before the functions are called. The
        // results are halved so that the corner formulas can multiply by full extents.
        const T theta = static_cast<T>(double(a) * 0.017453292519943295);
        hc = static_cast<T>(std::cos(double(theta)) * 0.5);
        hs = static_cast<T>(std::sin(double(theta)) * 0.5);
    }
    c2DPoint<T> bottomLeft(T hc, T hs) const
    {
        // Rotates the offset (-width / 2, height / 2) about the centre. For a 4 by 2 rectangle
        // centred on (0, 0), 90 degrees gives hc 0 and hs 0.5 and thus (-1, -2).
        return c2DPoint<T>(cx - height * hs - width * hc, cy + height * hc - width * hs);
    }
    c2DPoint<T> topLeft(T hc, T hs) const
    {
        return c2DPoint<T>(cx + height * hs - width * hc, cy - height * hc - width * hs);
    }
    c2DPoint<T> reflected(const c2DPoint<T>& p) const
    {
        // A point at centre - d goes to centre + d.
        return c2DPoint<T>(T(2) * cx - p.getX(), T(2) * cy - p.getY());
    }
    QPolygonF toPolygon() const
    {
        c2DPoint<T> c[4];
        // The corners arrive in order around the outline, so the polygon does not cross itself.
        getCoords(c);
        QPolygonF poly;
        poly.reserve(4);
        for (const c2DPoint<T>& p : c)
            poly << QPointF(double(p.getX()), double(p.getY()));
        return poly;
    }

    T cx;
    T cy;
    T width;
    T height;
    // In degrees and not necessarily within one turn.
    T angle;
};

typedef cRotatedRect<float> cFltRotatedRect;
typedef cRotatedRect<double> cDblRotatedRect;
