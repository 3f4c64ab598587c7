#pragma once
// A rectangle overlay with rounded corners.

#include "viewcore/cShapeViscomT.h"
#include "viewcore/viewcore_export.h"

#include "basecore/cRect.h"

// The corner radii and their mode are fixed at construction.
template <typename T>
class VIEWCORE_EXPORT cRoundRectViscomT
    : public cShapeViscomT<cRoundRectViscomT<T>, cRect<T>, cViscomSnapshot::RoundRect>
{
public:
    cRoundRectViscomT(const cRect<T>& i_rect, const QString& i_name, qreal i_xRadius, qreal i_yRadius,
                      Qt::SizeMode i_mode, const QPen& i_pen, const QBrush& i_brush, int i_flags)
        : cRoundRectViscomT::cShapeViscomT(i_rect, i_name, i_pen, i_brush, i_flags), m_xRadius(i_xRadius),
          m_yRadius(i_yRadius), m_mode(i_mode)
    {
    }
    cRect<T> getRect() const { return this->getShape(); }
    void setRect(const cRect<T>& i_rect) { this->setShape(i_rect); }
    // Inside this thread's open update scope i_scope (see cViscom::changeIn).
    Q_ALWAYS_INLINE void setRect(const cRect<T>& i_rect, const cViscomUpdate& i_scope)
    {
        this->setShape(i_rect, i_scope);
    }

protected:
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;

private:
    qreal m_xRadius;
    qreal m_yRadius;
    Qt::SizeMode m_mode;
};

extern template class cRoundRectViscomT<int>;
extern template class cRoundRectViscomT<double>;
