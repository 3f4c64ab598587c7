/*
 * Offers one rectangle interface over two storage layouts, so code written against cRect<T> works
 * with pixel regions as well as with floating areas. Most tests and set operations first have the
 * private helpers put each pair of edges in ascending order, so a rectangle with a negative extent
 * can take part without being normalised. In the floating layout the far edges are derived from
 * the extent, while in the int layout the extent is derived from the edges, which decides what a
 * setter has to recompute. The explicit template constructors lead from one layout to the other.
 * The free operators at the end rely on both layouts providing intersected, united, intersect and
 * unite.
 */
#pragma once

// Axis-parallel rectangle. The floating forms hold an origin and an extent
// (QRectF semantics: the right edge is x + width). The int form describes
// pixel regions with inclusive edges (QRect semantics: the right edge is the
// last column inside, width = right - left + 1); it is the specialisation
// below.

#include "basecore/c2DPoint.h"
#include "basecore/cGeoTraits.h"

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

template <typename T>
class cRect
{
    // The full specialisation for int replaces this template entirely and never meets the
    // assertion; other integral types such as short stop here at compile time.
    static_assert(std::is_floating_point<T>::value, "the int rectangle is a specialisation of its own");

public:
    cRect() : x(T(0)), y(T(0)), width(T(0)), height(T(0)) {}
    cRect(T px, T py, T w, T h) : x(px), y(py), width(w), height(h) {}
    // The extent is the plain difference of the corners and may be negative: (10, 10) and (4, 20)
    // give width -6 and height 10, kept that way until normalize is called.
    cRect(const c2DPoint<T>& topLeft, const c2DPoint<T>& bottomRight)
        : x(topLeft.getX()), y(topLeft.getY()), width(bottomRight.getX() - topLeft.getX()),
          height(bottomRight.getY() - topLeft.getY())
    {
    }
    cRect(const c2DPoint<T>& topLeft, const QSizeF& size)
        : x(topLeft.getX()), y(topLeft.getY()), width(T(size.width())), height(T(size.height()))
    {
    }
    explicit cRect(const QRectF& r) : x(T(r.x())), y(T(r.y())), width(T(r.width())), height(T(r.height())) {}
    // From the int form the extent is right - left + 1; between float and
    // double each field is narrowed or widened.
    template <typename U>
    explicit cRect(const cRect<U>& r)
        : x(T(r.getLeft())), y(T(r.getTop())), width(T(r.getWidth())), height(T(r.getHeight()))
    {
    }

    T getLeft() const { return x; }
    T getTop() const { return y; }
    // With a negative width this lies left of getLeft: x 10 and width -4 give 6.
    T getRight() const { return x + width; }
    T getBottom() const { return y + height; }
    T getWidth() const { return width; }
    T getHeight() const { return height; }

    // Moving one edge keeps the opposite edge in place.
    void setLeft(T v)
    {
        // The extent has to change while x still holds the old edge. For x 10 and width 20,
        // setLeft(15) gives width 15 and the right edge stays at 30; with x assigned first the
        // difference would be 0 and the right edge would move.
        width -= v - x;
        x = v;
    }
    void setTop(T v)
    {
        height -= v - y;
        y = v;
    }
    void setRight(T v) { width = v - x; }
    void setBottom(T v) { height = v - y; }
    // Setting an extent keeps the left or top edge, so the far edge moves.
    void setWidth(T w) { width = w; }
    void setHeight(T h) { height = h; }

    c2DPoint<T> getTopLeft() const { return c2DPoint<T>(x, y); }
    c2DPoint<T> getBottomRight() const { return c2DPoint<T>(x + width, y + height); }
    void setTopLeft(const c2DPoint<T>& p)
    {
        // Going through the edge setters keeps the bottom-right corner in place; the extent
        // changes instead of the position.
        setLeft(p.getX());
        setTop(p.getY());
    }
    void setBottomRight(const c2DPoint<T>& p)
    {
        width = p.getX() - x;
        height = p.getY() - y;
    }
    c2DPoint<T> getCenter() const { return c2DPoint<T>(x + width * T(0.5), y + height * T(0.5)); }
    void moveCenter(T cx, T cy)
    {
        x = cx - width * T(0.5);
        y = cy - height * T(0.5);
    }

    // Null needs both extents to be 0, empty needs just one that is 0 or negative. A rectangle of
    // width 0 and height 5 is empty but not null, and one with negative extents is empty yet still
    // usable after normalize.
    bool isNull() const { return width == T(0) && height == T(0); }
    bool isEmpty() const { return width <= T(0) || height <= T(0); }
    bool isValid() const { return width > T(0) && height > T(0); }

    void normalize()
    {
        if (width < T(0)) {
            // The origin moves by the negative width before the sign is flipped: x 10 and width -4
            // become x 6 and width 4, covering the same span.
            x += width;
            width = -width;
        }
        if (height < T(0)) {
            y += height;
            height = -height;
        }
    }
    cRect normalized() const
    {
        cRect r(*this);
        r.normalize();
        return r;
    }

    void translate(T dx, T dy)
    {
        x += dx;
        y += dy;
    }
    cRect translated(T dx, T dy) const { return cRect(x + dx, y + dy, width, height); }
    // The right edge moves by dx2 and the bottom edge by dy2.
    void adjust(T dx1, T dy1, T dx2, T dy2)
    {
        x += dx1;
        y += dy1;
        // The origin has already moved by dx1, so the extent takes up only the difference.
        // Adjusting (0, 0, 10, 10) by 1, 1, -1, -1 gives (1, 1, 8, 8).
        width += dx2 - dx1;
        height += dy2 - dy1;
    }
    cRect adjusted(T dx1, T dy1, T dx2, T dy2) const
    {
        cRect r(*this);
        r.adjust(dx1, dy1, dx2, dy2);
        return r;
    }

    // All four edges belong to the rectangle; a zero extent contains nothing.
    bool contains(T px, T py) const
    {
        T l, r, t, b;
        horizontal(l, r);
        if (l == r || px < l || px > r)
            return false;
        vertical(t, b);
        if (t == b || py < t || py > b)
            return false;
        return true;
    }
    bool contains(const c2DPoint<T>& p) const { return contains(p.getX(), p.getY()); }
    bool contains(const cRect& other) const
    {
        // The edges are summed in double, so that for float the rounding of x + width to float
        // does not enter the comparison. Shared edges are allowed, which lets a rectangle with two
        // non-zero extents contain itself.
        double l1, r1, t1, b1, l2, r2, t2, b2;
        horizontalD(l1, r1);
        verticalD(t1, b1);
        other.horizontalD(l2, r2);
        other.verticalD(t2, b2);
        if (l1 == r1 || t1 == b1 || l2 == r2 || t2 == b2)
            return false;
        return l1 <= l2 && r2 <= r1 && t1 <= t2 && b2 <= b1;
    }

    // Rectangles that only touch along an edge do not intersect.
    bool intersects(const cRect& other) const
    {
        T l1, r1, t1, b1, l2, r2, t2, b2;
        horizontal(l1, r1);
        vertical(t1, b1);
        other.horizontal(l2, r2);
        other.vertical(t2, b2);
        // Zero extents need their own test, because the strict comparisons below would accept a
        // line inside the other rectangle: with 0 to 10 against 5 to 5, both 0 < 5 and 5 < 10
        // hold.
        if (l1 == r1 || t1 == b1 || l2 == r2 || t2 == b2)
            return false;
        return l1 < r2 && l2 < r1 && t1 < b2 && t2 < b1;
    }

    cRect intersected(const cRect& other) const
    {
        // An absolute tolerance: an operand with an extent this small yields the null rectangle,
        // whereas intersects excludes only an extent of exactly 0.
        const double tol = double(1e-9f);
        double l1, r1, t1, b1, l2, r2, t2, b2;
        horizontalD(l1, r1);
        other.horizontalD(l2, r2);
        verticalD(t1, b1);
        other.verticalD(t2, b2);
        if (std::fabs(r1 - l1) <= tol || std::fabs(r2 - l2) <= tol || std::fabs(b1 - t1) <= tol
            || std::fabs(b2 - t2) <= tol)
            return cRect();
        // Written as negated comparisons so that a NaN edge, for which each comparison is false,
        // also ends in the null result.
        if (!(l1 < r2 && l2 < r1) || !(t1 < b2 && t2 < b1))
            return cRect();
        const T nx = T(std::max(l1, l2));
        const T ny = T(std::max(t1, t2));
        // The extent is measured from the origin already converted to T. (0, 0, 10, 10) and (6, 4,
        // 10, 10) give (6, 4, 4, 6).
        return cRect(nx, ny, T(std::min(r1, r2)) - nx, T(std::min(b1, b2)) - ny);
    }

    // Always normalised, except that a null operand hands back the other one
    // as it is.
    cRect united(const cRect& other) const
    {
        // The position of a null operand is ignored. One with a single zero extent still counts:
        // (0, 0, 5, 0) united with (10, 10, 2, 2) gives (0, 0, 12, 12).
        if (isNull())
            return other;
        if (other.isNull())
            return *this;
        T l1, r1, t1, b1, l2, r2, t2, b2;
        horizontal(l1, r1);
        vertical(t1, b1);
        other.horizontal(l2, r2);
        other.vertical(t2, b2);
        const T l = std::min(l1, l2);
        const T t = std::min(t1, t2);
        return cRect(l, t, std::max(r1, r2) - l, std::max(b1, b2) - t);
    }

    // The result is complete before it is assigned, so the rectangle may be passed to itself.
    void intersect(const cRect& other) { *this = intersected(other); }
    void unite(const cRect& other) { *this = united(other); }

    // Exact, field by field.
    bool operator==(const cRect& r) const
    {
        return x == r.x && y == r.y && width == r.width && height == r.height;
    }
    bool operator!=(const cRect& r) const { return !(*this == r); }
    // Same size within the tolerance of T, position ignored.
    bool isCongruent(const cRect& r) const
    {
        return cGeoTraits<T>::isEqual(width, r.width) && cGeoTraits<T>::isEqual(height, r.height);
    }

    QRectF toQRectF() const { return QRectF(double(x), double(y), double(width), double(height)); }

private:
    // Delivers the edges in ascending order without changing the rectangle: x 10 and width -4 give
    // l 6 and r 10. Callers can then compare edges without regard to the sign of the extent.
    void horizontal(T& l, T& r) const
    {
        l = x;
        r = x + width;
        if (width < T(0))
            std::swap(l, r);
    }
    void vertical(T& t, T& b) const
    {
        t = y;
        b = y + height;
        if (height < T(0))
            std::swap(t, b);
    }
    // Converts both fields before adding them, so the sum is formed in double even when T is
    // float.
    void horizontalD(double& l, double& r) const
    {
        l = double(x);
        r = double(x) + double(width);
        if (width < T(0))
            std::swap(l, r);
    }
    void verticalD(double& t, double& b) const
    {
        t = double(y);
        b = double(y) + double(height);
        if (height < T(0))
            std::swap(t, b);
    }

    // With a negative width, x is the right edge of the covered span, and likewise y the bottom
    // edge for a negative height.
    T x;
    T y;
    T width;
    T height;
};

// Edge arithmetic is done in 64 bits and saturates at the ends of the int
// range: an edge that would leave it stays at INT_MIN or INT_MAX, and a width
// or height that does not fit an int is reported as INT_MAX. Rectangles read
// from text or moved far out thus keep a defined, nearby value instead of
// wrapping to the other end of the range.
template <>
class cRect<int>
{
public:
    // A right edge one before the left gives the width -1 - 0 + 1 = 0, so the default rectangle is
    // null.
    cRect() : left(0), top(0), right(-1), bottom(-1) {}
    // Left 10 and width 5 cover the columns 10 to 14. The left operand is widened first so that
    // the sum cannot overflow before edge limits it.
    cRect(int l, int t, int w, int h)
        : left(l), top(t), right(edge(qint64(l) + w - 1)), bottom(edge(qint64(t) + h - 1))
    {
    }
    // Both corners lie inside: (0, 0) and (9, 9) make 10 by 10, where the floating form would give
    // an extent of 9.
    cRect(const c2DPoint<int>& topLeft, const c2DPoint<int>& bottomRight)
        : left(topLeft.getX()), top(topLeft.getY()), right(bottomRight.getX()), bottom(bottomRight.getY())
    {
    }
    cRect(const c2DPoint<int>& topLeft, const QSize& size)
        : left(topLeft.getX()), top(topLeft.getY()), right(edge(qint64(topLeft.getX()) + size.width() - 1)),
          bottom(edge(qint64(topLeft.getY()) + size.height() - 1))
    {
    }
    explicit cRect(const QRect& r) : left(r.left()), top(r.top()), right(r.right()), bottom(r.bottom()) {}
    // The far edges come from the rounded extent added to the rounded origin,
    // so that a rectangle survives the round trip through a floating form.
    template <typename U>
    explicit cRect(const cRect<U>& r)
        : left(geoRound<int>(r.getLeft())), top(geoRound<int>(r.getTop())),
          right(edge(qint64(left) + geoRound<int>(U(r.getWidth() - U(1))))),
          bottom(edge(qint64(top) + geoRound<int>(U(r.getHeight() - U(1)))))
    {
    }

    int getLeft() const { return left; }
    int getTop() const { return top; }
    int getRight() const { return right; }
    int getBottom() const { return bottom; }
    // Edges 3 and 7 give 5, edges 7 and 6 give 0, and the reversed edges 7 and 3 give -3.
    int getWidth() const { return edge(qint64(right) - left + 1); }
    int getHeight() const { return edge(qint64(bottom) - top + 1); }

    // Each edge setter writes one field and leaves the opposite edge alone. setWidth and setHeight
    // measure from the current left and top, so a later setLeft or setTop changes the extent
    // again.
    void setLeft(int v) { left = v; }
    void setTop(int v) { top = v; }
    void setRight(int v) { right = v; }
    void setBottom(int v) { bottom = v; }
    void setWidth(int w) { right = edge(qint64(left) + w - 1); }
    void setHeight(int h) { bottom = edge(qint64(top) + h - 1); }

    c2DPoint<int> getTopLeft() const { return c2DPoint<int>(left, top); }
    c2DPoint<int> getBottomRight() const { return c2DPoint<int>(right, bottom); }
    void setTopLeft(const c2DPoint<int>& p)
    {
        left = p.getX();
        top = p.getY();
    }
    void setBottomRight(const c2DPoint<int>& p)
    {
        right = p.getX();
        bottom = p.getY();
    }
    // Summed in 64 bits so that rectangles near the ends of the int range
    // still find their centre.
    c2DPoint<int> getCenter() const
    {
        // The mean of two int values fits an int again. The division truncates towards 0: edges 0
        // and 9 give 4, edges -9 and 0 give -4.
        return c2DPoint<int>(int((qint64(left) + right) / 2), int((qint64(top) + bottom) / 2));
    }
    void moveCenter(int cx, int cy)
    {
        // The distance between the edges is taken before either is overwritten. For edges 0 and 9
        // it is 9, and half of it is 4, matching getCenter: moving the centre to 4 leaves the
        // edges at 0 and 9.
        const qint64 dx = qint64(right) - left;
        const qint64 dy = qint64(bottom) - top;
        left = edge(cx - dx / 2);
        // Measured from the limited left edge, so the width survives when left stops at INT_MIN;
        // the centre then differs from cx. If right itself reaches INT_MAX, the width shrinks.
        right = edge(left + dx);
        top = edge(cy - dy / 2);
        bottom = edge(top + dy);
    }

    // Compared in 64 bits because left - 1 would overflow for a left edge at INT_MIN.
    bool isNull() const { return qint64(right) == qint64(left) - 1 && qint64(bottom) == qint64(top) - 1; }
    // Here empty and valid are exact opposites; equal edges mean one column or row and are valid.
    bool isEmpty() const { return left > right || top > bottom; }
    bool isValid() const { return left <= right && top <= bottom; }

    void normalize()
    {
        // Only a negative width is swapped. Edges 10 and 9 mean width 0 and must stay, since
        // swapped they would cover two columns. Edges 10 and 4, of width -5, become 4 to 10 with
        // width 7, so the extent does not merely change its sign.
        if (qint64(right) < qint64(left) - 1)
            std::swap(left, right);
        if (qint64(bottom) < qint64(top) - 1)
            std::swap(top, bottom);
    }
    cRect normalized() const
    {
        cRect r(*this);
        r.normalize();
        return r;
    }

    void translate(int dx, int dy)
    {
        // Each edge is limited on its own: once one has reached the end of the int range, the
        // other keeps moving and the extent changes.
        left = edge(qint64(left) + dx);
        right = edge(qint64(right) + dx);
        top = edge(qint64(top) + dy);
        bottom = edge(qint64(bottom) + dy);
    }
    cRect translated(int dx, int dy) const
    {
        cRect r(*this);
        r.translate(dx, dy);
        return r;
    }
    void adjust(int dx1, int dy1, int dx2, int dy2)
    {
        left = edge(qint64(left) + dx1);
        top = edge(qint64(top) + dy1);
        right = edge(qint64(right) + dx2);
        bottom = edge(qint64(bottom) + dy2);
    }
    cRect adjusted(int dx1, int dy1, int dx2, int dy2) const
    {
        cRect r(*this);
        r.adjust(dx1, dy1, dx2, dy2);
        return r;
    }

    // Edges included unless strict; a null rectangle contains nothing because
    // its extent is empty.
    bool contains(int px, int py, bool strict = false) const
    {
        // No column can pass for a width of 0: horizontal leaves r at l - 1, and no px satisfies
        // both l <= px and px <= r.
        int l, r, t, b;
        horizontal(l, r);
        vertical(t, b);
        // Strict leaves out the edge columns and rows: edges 0 and 9 accept 1 to 8, and an extent
        // of 2 or less accepts nothing.
        if (strict)
            return l < px && px < r && t < py && py < b;
        return l <= px && px <= r && t <= py && py <= b;
    }
    bool contains(const c2DPoint<int>& p, bool strict = false) const { return contains(p.getX(), p.getY(), strict); }
    bool contains(const cRect& other, bool strict = false) const
    {
        // Without this test a null rectangle could pass the comparisons: edges 5 and 4 against 0
        // to 9 satisfy both 0 <= 5 and 4 <= 9.
        if (isNull() || other.isNull())
            return false;
        int l1, r1, t1, b1, l2, r2, t2, b2;
        horizontal(l1, r1);
        vertical(t1, b1);
        other.horizontal(l2, r2);
        other.vertical(t2, b2);
        if (strict)
            return l1 < l2 && r2 < r1 && t1 < t2 && b2 < b1;
        return l1 <= l2 && r2 <= r1 && t1 <= t2 && b2 <= b1;
    }

    // Edges are inclusive: rectangles sharing one column or row intersect.
    bool intersects(const cRect& other) const
    {
        if (isNull() || other.isNull())
            return false;
        int l1, r1, t1, b1, l2, r2, t2, b2;
        horizontal(l1, r1);
        vertical(t1, b1);
        other.horizontal(l2, r2);
        other.vertical(t2, b2);
        return l1 <= r2 && l2 <= r1 && t1 <= b2 && t2 <= b1;
    }
    cRect intersected(const cRect& other) const
    {
        cRect result;
        // Past this test the larger left edge cannot exceed the smaller right one. For the
        // disjoint spans 0 to 9 and 20 to 29 the steps below would produce the reversed edges 20
        // and 9.
        if (!intersects(other))
            return result;
        int l1, r1, t1, b1, l2, r2, t2, b2;
        horizontal(l1, r1);
        vertical(t1, b1);
        other.horizontal(l2, r2);
        other.vertical(t2, b2);
        result.left = std::max(l1, l2);
        result.right = std::min(r1, r2);
        result.top = std::max(t1, t2);
        result.bottom = std::min(b1, b2);
        return result;
    }
    cRect united(const cRect& other) const
    {
        if (isNull())
            return other;
        if (other.isNull())
            return *this;
        int l1, r1, t1, b1, l2, r2, t2, b2;
        horizontal(l1, r1);
        vertical(t1, b1);
        other.horizontal(l2, r2);
        other.vertical(t2, b2);
        cRect result;
        // The result spans any gap between the operands: 0 to 9 and 20 to 29 give 0 to 29. Each
        // edge is copied from an operand, so none needs limiting.
        result.left = std::min(l1, l2);
        result.right = std::max(r1, r2);
        result.top = std::min(t1, t2);
        result.bottom = std::max(b1, b2);
        return result;
    }

    void intersect(const cRect& other) { *this = intersected(other); }
    void unite(const cRect& other) { *this = united(other); }

    bool operator==(const cRect& r) const
    {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
    bool operator!=(const cRect& r) const { return !(*this == r); }
    // Compares the reported extents, so two widths too large for an int count as equal.
    bool isCongruent(const cRect& r) const { return getWidth() == r.getWidth() && getHeight() == r.getHeight(); }

    // Built from the corners, since QRect also stores inclusive edges; no extent is computed on
    // the way.
    QRect toQRect() const { return QRect(QPoint(left, top), QPoint(right, bottom)); }

private:
    // An extent whose width (or height) is negative runs from right to left.
    void horizontal(int& l, int& r) const
    {
        l = left;
        r = right;
        // The same condition as in normalize; a zero extent keeps r at l - 1, which contains
        // relies on.
        if (qint64(right) < qint64(left) - 1)
            std::swap(l, r);
    }
    void vertical(int& t, int& b) const
    {
        t = top;
        b = bottom;
        if (qint64(bottom) < qint64(top) - 1)
            std::swap(t, b);
    }

    static int edge(qint64 v)
    {
        // Callers must widen to 64 bits before adding; a sum that has already wrapped in int could
        // not be recognised here.
        return int(qBound<qint64>(std::numeric_limits<int>::min(), v, std::numeric_limits<int>::max()));
    }

    // All four edges are inclusive. The order left <= right is not enforced; the helpers above
    // sort out reversed pairs.
    int left;
    int top;
    int right;
    int bottom;
};

// The operator forms of both layouts.
template <typename T>
inline cRect<T> operator&(const cRect<T>& a, const cRect<T>& b)
{
    // Both operands need the same T; mixing int and floating rectangles takes an explicit
    // conversion first.
    return a.intersected(b);
}
template <typename T>
inline cRect<T> operator|(const cRect<T>& a, const cRect<T>& b)
{
    return a.united(b);
}
template <typename T>
inline cRect<T>& operator&=(cRect<T>& a, const cRect<T>& b)
{
    a.intersect(b);
    return a;
}
template <typename T>
inline cRect<T>& operator|=(cRect<T>& a, const cRect<T>& b)
{
    a.unite(b);
    return a;
}

typedef cRect<int> cIntRect;
typedef cRect<float> cFltRect;
typedef cRect<double> cDblRect;
