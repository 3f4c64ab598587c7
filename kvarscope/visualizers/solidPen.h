#pragma once
// The square-capped, bevel-joined solid pen every visualizer draws its
// frames and outlines with.

#include <QBrush>
#include <QColor>
#include <QPen>

namespace kvarscope {

inline QPen solidPen(const QColor& i_colour, qreal i_width)
{
    return QPen(QBrush(i_colour), i_width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace kvarscope
