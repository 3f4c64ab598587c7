#include "kvarscope/visualizers/MultilineCountingVisResources.h"

#include <QColor>

namespace kvarscope {

namespace {

MultilineCountingVisResources build()
{
    const QColor blue(QStringLiteral("Blue"));
    MultilineCountingVisResources r;
    r.linePen = QPen(QBrush(blue), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    r.pointPen = QPen(QBrush(QColor(QStringLiteral("Black"))), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    r.lineBrush = QBrush(blue, Qt::SolidPattern);
    return r;
}

} // namespace

const MultilineCountingVisResources& multilineCountingVisResources()
{
    static const MultilineCountingVisResources resources = build();
    return resources;
}

} // namespace kvarscope
