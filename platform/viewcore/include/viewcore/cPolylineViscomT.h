/*
 * Holds a list of points drawn with the pen alone: the base gets an empty brush, and without a
 * public setter the points stay as constructed.
 */
#pragma once
// An open polyline overlay through a list of points.

#include "viewcore/cShapeViscomT.h"
#include "viewcore/viewcore_export.h"

#include "basecore/c2DPoint.h"

#include <QVector>

template <typename T>
class VIEWCORE_EXPORT cPolylineViscomT
    : public cShapeViscomT<cPolylineViscomT<T>, QVector<c2DPoint<T>>, cViscomSnapshot::Polyline>
{
public:
    cPolylineViscomT(const QVector<c2DPoint<T>>& i_points, const QString& i_name, const QPen& i_pen, int i_flags)
        : cPolylineViscomT::cShapeViscomT(i_points, i_name, i_pen, QBrush(Qt::NoBrush), i_flags)
    {
    }

protected:
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;
};

// fillSnapshot has no body here, so coordinate types beyond these two would not link.
extern template class cPolylineViscomT<int>;
extern template class cPolylineViscomT<double>;
