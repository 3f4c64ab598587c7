/*
 * Holds one rectangle under the overlay's lock, so a sender's thread can move it while viewers
 * paint from snapshots.
 */
#pragma once
// A rectangle overlay.

#include "viewcore/cShapeViscomT.h"
#include "viewcore/viewcore_export.h"

#include "basecore/cRect.h"

template <typename T>
class VIEWCORE_EXPORT cRectViscomT : public cShapeViscomT<cRectViscomT<T>, cRect<T>, cViscomSnapshot::Rect>
{
public:
    cRectViscomT(const cRect<T>& i_rect, const QString& i_name, const QPen& i_pen, const QBrush& i_brush,
                 int i_flags)
        : cRectViscomT::cShapeViscomT(i_rect, i_name, i_pen, i_brush, i_flags)
    {
    }
    cRect<T> getRect() const { return this->getShape(); }
    void setRect(const cRect<T>& i_rect) { this->setShape(i_rect); }

protected:
    // Runs with the lock held, so read the rectangle through heldShape; getRect would try to lock
    // the same mutex again.
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;
};

extern template class cRectViscomT<int>;
extern template class cRectViscomT<double>;
