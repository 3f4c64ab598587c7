/*
 * Keeps a closed polygon under the overlay's lock through the shared shape base, and adds it to
 * the drawing state when a snapshot is taken.
 */
#pragma once
// A closed polygon overlay.

#include "viewcore/cShapeViscomT.h"
#include "viewcore/viewcore_export.h"

#include "basecore/cPolygon.h"

template <typename T>
class VIEWCORE_EXPORT cPolygonViscomT
    : public cShapeViscomT<cPolygonViscomT<T>, cPolygon<T>, cViscomSnapshot::Polygon>
{
public:
    cPolygonViscomT(const cPolygon<T>& i_polygon, const QString& i_name, const QPen& i_pen, const QBrush& i_brush,
                    int i_flags)
        : cPolygonViscomT::cShapeViscomT(i_polygon, i_name, i_pen, i_brush, i_flags)
    {
    }
    cPolygon<T> getPolygon() const { return this->getShape(); }
    // Replaces the polygon whole and then tells the viewers; inside this thread's update scope it
    // only marks the change.
    void setPolygon(const cPolygon<T>& i_polygon) { this->setShape(i_polygon); }

protected:
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;
};

extern template class cPolygonViscomT<int>;
extern template class cPolygonViscomT<double>;
