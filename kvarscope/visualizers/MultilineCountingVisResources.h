#pragma once
// The counting-line visualizer's drawing resources, made once when the
// plug-in is loaded. Stations recolour their own copies per line.

#include "kvarscope/kvarscope_export.h"

#include <QBrush>
#include <QPen>

namespace kvarscope {

struct MultilineCountingVisResources
{
    QPen linePen;
    QPen pointPen;
    QBrush lineBrush;
};

// Built on first use; the start-up object asks for it when the library loads.
KVARSCOPE_EXPORT const MultilineCountingVisResources& multilineCountingVisResources();

} // namespace kvarscope
