#pragma once

// An ordered list of vertices. An open polygon is treated as closed by an
// implicit edge from the last point back to the first wherever an area is
// meant. The set operations go through QPainterPath.

#include "basecore/c2DPoint.h"
#include "basecore/cGeoTraits.h"
#include "basecore/cRect.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <QVector>

#include <cmath>
#include <initializer_list>
#include <type_traits>
#include <utility>

template <typename T>
class cPolygon : public QVector<c2DPoint<T>>
{
    typedef QVector<c2DPoint<T>> tBase;

public:
    cPolygon() = default;
    explicit cPolygon(unsigned int n) : tBase(int(n)) {}
    cPolygon(const QVector<c2DPoint<T>>& points) : tBase(points) {}
    cPolygon(std::initializer_list<c2DPoint<T>> points) : tBase(points) {}
    // A closed ring of five points; the int form uses the inclusive corners.
    explicit cPolygon(const cRect<T>& r)
    {
        this->reserve(5);
        const T l = r.getLeft();
        const T t = r.getTop();
        const T rt = r.getRight();
        const T b = r.getBottom();
        this->append(c2DPoint<T>(l, t));
        this->append(c2DPoint<T>(rt, t));
        this->append(c2DPoint<T>(rt, b));
        this->append(c2DPoint<T>(l, b));
        this->append(c2DPoint<T>(l, t));
    }
    template <typename U>
    explicit cPolygon(const cPolygon<U>& other)
    {
        this->reserve(other.size());
        for (const c2DPoint<U>& p : other)
            this->append(c2DPoint<T>(p));
    }

    bool isClosed() const
    {
        return !this->isEmpty() && this->first() == this->last();
    }

    // The int form ends one column and one row before the largest coordinates,
    // so its width equals that of the floating forms.
    cRect<T> boundingRect() const
    {
        if (this->isEmpty())
            return cRect<T>();
        T minX = this->first().getX();
        T maxX = minX;
        T minY = this->first().getY();
        T maxY = minY;
        for (const c2DPoint<T>& p : *this) {
            if (p.getX() < minX)
                minX = p.getX();
            else if (p.getX() > maxX)
                maxX = p.getX();
            if (p.getY() < minY)
                minY = p.getY();
            else if (p.getY() > maxY)
                maxY = p.getY();
        }
        if constexpr (std::is_integral<T>::value) {
            cRect<T> r;
            r.setLeft(minX);
            r.setTop(minY);
            r.setRight(maxX - 1);
            r.setBottom(maxY - 1);
            return r;
        } else {
            return cRect<T>(minX, minY, maxX - minX, maxY - minY);
        }
    }

    // Winding rule: inside when the winding number is not 0; odd-even (and
    // any other value): inside when it is odd.
    bool containsPoint(const c2DPoint<T>& p, Qt::FillRule rule) const
    {
        if (this->isEmpty())
            return false;
        int winding = 0;
        for (int i = 1; i < this->size(); ++i)
            interSect(this->at(i - 1), this->at(i), p, &winding);
        if (!isClosed())
            interSect(this->last(), this->first(), p, &winding);
        if (rule == Qt::WindingFill)
            return winding != 0;
        return (winding % 2) != 0;
    }

    void translate(T dx, T dy)
    {
        for (c2DPoint<T>& p : *this)
            p.translate(dx, dy);
    }
    void translate(const c2DPoint<T>& d) { translate(d.getX(), d.getY()); }
    cPolygon translated(T dx, T dy) const
    {
        cPolygon r(*this);
        r.translate(dx, dy);
        return r;
    }
    cPolygon translated(const c2DPoint<T>& d) const { return translated(d.getX(), d.getY()); }

    cPolygon united(const cPolygon& other) const { return fromPath(toPath().united(other.toPath())); }
    cPolygon intersected(const cPolygon& other) const { return fromPath(toPath().intersected(other.toPath())); }
    cPolygon subtracted(const cPolygon& other) const { return fromPath(toPath().subtracted(other.toPath())); }
    cPolygon operator|(const cPolygon& other) const { return united(other); }
    cPolygon operator&(const cPolygon& other) const { return intersected(other); }
    cPolygon& operator|=(const cPolygon& other)
    {
        *this = united(other);
        return *this;
    }
    cPolygon& operator&=(const cPolygon& other)
    {
        *this = intersected(other);
        return *this;
    }

private:
    // The int form computes in double, where the tolerance amounts to exact
    // equality of the integer coordinates.
    typedef std::conditional_t<std::is_integral<T>::value, double, T> tCalc;

    // One edge's contribution to the winding number of p; the test is
    // half-open in y so that a vertex on the scan line counts once.
    static void interSect(const c2DPoint<T>& pa, const c2DPoint<T>& pb, const c2DPoint<T>& p, int* winding)
    {
        tCalc ax = tCalc(pa.getX()), ay = tCalc(pa.getY());
        tCalc bx = tCalc(pb.getX()), by = tCalc(pb.getY());
        const tCalc px = tCalc(p.getX()), py = tCalc(p.getY());
        const tCalc tol = std::is_same<T, float>::value ? tCalc(1e-4f) : tCalc(double(1e-9f));
        if (std::fabs(ay - by) <= tol)
            return;
        int dir = 1;
        if (ay > by) {
            std::swap(ax, bx);
            std::swap(ay, by);
            dir = -1;
        }
        if (ay <= py && py < by) {
            const tCalc xc = ax + (bx - ax) / (by - ay) * (py - ay);
            if (px >= xc)
                *winding += dir;
        }
    }

    QPainterPath toPath() const
    {
        QPolygonF poly;
        poly.reserve(this->size());
        for (const c2DPoint<T>& p : *this)
            poly << QPointF(double(p.getX()), double(p.getY()));
        QPainterPath path;
        path.addPolygon(poly);
        return path;
    }

    static cPolygon fromPath(const QPainterPath& path)
    {
        const QPolygonF flat = path.toFillPolygon(QTransform());
        cPolygon result;
        result.reserve(flat.size());
        for (const QPointF& p : flat)
            result.append(c2DPoint<T>(p));
        return result;
    }
};

typedef cPolygon<int> cIntPolygon;
typedef cPolygon<float> cFltPolygon;
typedef cPolygon<double> cDblPolygon;
