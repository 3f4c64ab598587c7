/*
 * Binds the shared shape overlay cShapeViscomT to circles, passing it the class itself, the shape
 * type and the snapshot's circle type. Reading and changing the circle goes through the base, and
 * fillSnapshot is the one override declared here.
 */
#pragma once
// A circle overlay.

#include "viewcore/cShapeViscomT.h"
#include "viewcore/viewcore_export.h"

#include "basecore/cCircle.h"

template <typename T>
class VIEWCORE_EXPORT cCircleViscomT
    : public cShapeViscomT<cCircleViscomT<T>, cCircle<T>, cViscomSnapshot::Circle>
{
public:
    cCircleViscomT(const cCircle<T>& i_circle, const QString& i_name, const QPen& i_pen, const QBrush& i_brush,
                   int i_flags)
        : cCircleViscomT::cShapeViscomT(i_circle, i_name, i_pen, i_brush, i_flags)
    {
    }
    // The base depends on T, so its members are found only through this->.
    cCircle<T> getCircle() const { return this->getShape(); }
    void setCircle(const cCircle<T>& i_circle) { this->setShape(i_circle); }
    // Inside this thread's open update scope i_scope (see cViscom::changeIn).
    Q_ALWAYS_INLINE void setCircle(const cCircle<T>& i_circle, const cViscomUpdate& i_scope)
    {
        this->setShape(i_circle, i_scope);
    }
    // The centre alone, inside the open scope i_scope; the radius stays.
    Q_ALWAYS_INLINE void setCenter(const c2DPoint<T>& i_center, const cViscomUpdate& i_scope)
    {
        this->editShape(i_scope, [&](cCircle<T>& io_circle) { io_circle.setCenter(i_center); });
    }

protected:
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;
};

// Users of int and double link to instances built elsewhere; another T would also need the body of
// fillSnapshot, which is only declared above.
extern template class cCircleViscomT<int>;
extern template class cCircleViscomT<double>;
