#pragma once
// The data manager's drawing resources, made once when the plug-in is
// loaded. Every station copies them at construction and sizes and colours
// only its own copies, so stations on different threads never write shared
// pens, brushes or fonts.

#include "kvarscope/kvarscope_export.h"

#include <QBrush>
#include <QFont>
#include <QPen>

namespace kvarscope {

struct VisDataResources
{
    QPen boxPen;
    QFont largeFont;
    QFont smallFont;
    QFont infoHeadingFont;
    QFont infoFont;
    QPen headingPen;
    QPen standingPen;
    QPen movingPen;
    QPen infoPen;
    QPen lineFramePen;
    QPen zoneFramePen;
    QPen infoFramePen;
    QBrush zoneFillBrush;
    QBrush unknownLampBrush;
    QBrush offLampBrush;
    QBrush onLampBrush;
};

// Built on first use; the start-up object asks for it when the library loads.
KVARSCOPE_EXPORT const VisDataResources& visDataResources();

} // namespace kvarscope
