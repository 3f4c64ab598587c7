#pragma once
// The basecore geometry of the overlay objects in Qt's drawing types.

#include "basecore/c2DPoint.h"
#include "basecore/cRect.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>

namespace viscom {

template <typename T>
QRectF rectOf(const cRect<T>& i_rect)
{
    return QRectF(double(i_rect.getLeft()), double(i_rect.getTop()), double(i_rect.getWidth()),
                  double(i_rect.getHeight()));
}

template <typename T>
QPointF pointOf(const c2DPoint<T>& i_point)
{
    return QPointF(double(i_point.getX()), double(i_point.getY()));
}

// Appends every point of a list of basecore points.
template <typename Points>
void appendPoints(const Points& i_points, QPolygonF& o_points)
{
    o_points.reserve(int(i_points.size()));
    for (const auto& point : i_points)
        o_points.append(pointOf(point));
}

} // namespace viscom
