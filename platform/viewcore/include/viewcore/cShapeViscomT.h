#pragma once
// The common part of the geometry overlays.

#include "viewcore/cViscom.h"
#include "viewcore/cViscomSnapshot.h"
#include "viewcore/viewcore_export.h"

#include <QBrush>
#include <QPen>
#include <QString>

#include <mutex>

// The shape every geometry kind shares: one shape value under the object's
// lock, copied with it, read and replaced whole. Derived kinds name the
// accessors and turn the shape into drawing state.
template <typename Derived, typename Shape, cViscomSnapshot::EKind Kind>
class VIEWCORE_EXPORT cShapeViscomT : public cViscom
{
public:
    cViscom* clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
    EKind getKind() const override { return Kind; }

protected:
    cShapeViscomT(const Shape& i_shape, const QString& i_name, const QPen& i_pen, const QBrush& i_brush,
                  int i_flags)
        : cViscom(i_name, i_pen, i_brush, i_flags), m_shape(i_shape)
    {
    }
    cShapeViscomT(const cShapeViscomT& i_other) : cViscom(i_other)
    {
        const std::unique_lock<std::mutex> lock = i_other.stateLock();
        m_shape = i_other.m_shape;
    }

    Shape getShape() const
    {
        const std::unique_lock<std::mutex> lock = stateLock();
        return m_shape;
    }
    void setShape(const Shape& i_shape)
    {
        change([&] { m_shape = i_shape; });
    }
    Q_ALWAYS_INLINE void setShape(const Shape& i_shape, const cViscomUpdate& i_scope)
    {
        this->changeIn(i_scope, [&] { m_shape = i_shape; });
    }
    // The same, with the shape changed where it lies by i_edit: the parts a
    // caller just computed go into it one by one. A whole shape built first
    // and then copied would be read back as one wide load from the smaller
    // stores that built it, which the processor cannot forward.
    template <typename Edit>
    Q_ALWAYS_INLINE void editShape(const cViscomUpdate& i_scope, Edit&& i_edit)
    {
        this->changeIn(i_scope, [&] { i_edit(m_shape); });
    }
    // For fillSnapshot, which runs under the lock.
    const Shape& heldShape() const { return m_shape; }

private:
    Shape m_shape;
};
