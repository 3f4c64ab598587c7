#pragma once
// A line overlay between two points.

#include "viewcore/cShapeViscomT.h"
#include "viewcore/viewcore_export.h"

#include "basecore/c2DLine.h"

template <typename T>
class VIEWCORE_EXPORT cLineViscomT : public cShapeViscomT<cLineViscomT<T>, c2DLine<T>, cViscomSnapshot::Line>
{
public:
    cLineViscomT(const c2DLine<T>& i_line, const QString& i_name, const QPen& i_pen, int i_flags)
        : cLineViscomT::cShapeViscomT(i_line, i_name, i_pen, QBrush(Qt::NoBrush), i_flags)
    {
    }
    c2DLine<T> getLine() const { return this->getShape(); }
    void setLine(const c2DLine<T>& i_line) { this->setShape(i_line); }
    // Inside this thread's open update scope i_scope (see cViscom::changeIn).
    Q_ALWAYS_INLINE void setLine(const c2DLine<T>& i_line, const cViscomUpdate& i_scope)
    {
        this->setShape(i_line, i_scope);
    }
    // The line from i_start to i_end, inside the open scope i_scope: for
    // points just computed, without a line built in between.
    Q_ALWAYS_INLINE void setLine(const c2DPoint<T>& i_start, const c2DPoint<T>& i_end, const cViscomUpdate& i_scope)
    {
        this->editShape(i_scope, [&](c2DLine<T>& io_line) {
            io_line.setStartPoint(i_start);
            io_line.setEndPoint(i_end);
        });
    }

protected:
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;
};

extern template class cLineViscomT<int>;
extern template class cLineViscomT<double>;
