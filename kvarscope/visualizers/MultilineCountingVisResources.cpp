/*
 * Builds the default blue and black pens and brush once and returns a reference to that one
 * constant set, so a caller copies them before recolouring.
 */
#include "kvarscope/visualizers/MultilineCountingVisResources.h"

#include "kvarscope/visualizers/solidPen.h"

#include <QColor>

namespace kvarscope {

namespace {

MultilineCountingVisResources build()
{
    const QColor blue(QStringLiteral("Blue"));
    MultilineCountingVisResources r;
    r.linePen = solidPen(blue, 3);
    r.pointPen = solidPen(QColor(QStringLiteral("Black")), 2);
    r.lineBrush = QBrush(blue, Qt::SolidPattern);
    return r;
}

} // namespace

const MultilineCountingVisResources& multilineCountingVisResources()
{
    // A function-local static: initialised by the first call, also with several threads calling.
    static const MultilineCountingVisResources resources = build();
    return resources;
}

} // namespace kvarscope
