#pragma once
// The tracked-object visualizer's drawing resources, made once when the
// plug-in is loaded and read by every station of that class. A station
// colours its own copies per object: the shared ones are never written after
// start-up, so stations on different threads cannot race on them.

#include "kvarscope/kvarscope_export.h"

#include <QBrush>
#include <QColor>
#include <QPen>

#include <array>

namespace kvarscope {

struct TrackedObjVisResources
{
    // Red, Yellow, Green, Purple, Blue, Orange, White.
    std::array<QColor, 7> strong;
    // The same names and the box colour Black last.
    std::array<QColor, 8> weak;
    QPen trackPen;
    QBrush strongBrush;
    QBrush weakBrush;
    QBrush boxBrush;
    QPen textPen;
    QPen groupPen;
    QColor resultGreen;
    QColor resultRed;
    QPen resultPen;
};

// Built on first use; the start-up object asks for it when the library loads.
KVARSCOPE_EXPORT const TrackedObjVisResources& trackedObjVisResources();

} // namespace kvarscope
