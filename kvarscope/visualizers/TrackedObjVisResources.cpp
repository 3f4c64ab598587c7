/*
 * Makes one table of colours, pens and brushes for drawing tracked objects and hands out a
 * read-only reference to it. The accessor fills it on its first call through a function-local
 * static, which C++ initialises once even when several threads arrive together.
 */
#include "kvarscope/visualizers/TrackedObjVisResources.h"

#include "kvarscope/visualizers/solidPen.h"

namespace kvarscope {

namespace {

QColor withAlpha(QColor i_colour, int i_alpha)
{
    i_colour.setAlpha(i_alpha);
    return i_colour;
}

TrackedObjVisResources build()
{
    static const char* const kNames[] = {"Red", "Yellow", "Green", "Purple", "Blue", "Orange", "White"};
    TrackedObjVisResources r;
    for (int i = 0; i < 7; ++i) {
        const QColor colour{QLatin1String(kNames[i])};
        // Blue stays opaque among the strong colours.
        r.strong[size_t(i)] = withAlpha(colour, i == 4 ? 255 : 110);
        r.weak[size_t(i)] = withAlpha(colour, 70);
    }
    // Slot 7 has no strong counterpart, so the loop stops before it. It must be set before
    // boxBrush copies it below.
    r.weak[7] = withAlpha(QColor(QStringLiteral("Black")), 90);
    r.trackPen = solidPen(r.weak[0], 3);
    r.strongBrush = QBrush(r.strong[0], Qt::SolidPattern);
    r.weakBrush = QBrush(r.weak[0], Qt::SolidPattern);
    r.boxBrush = QBrush(r.weak[7], Qt::SolidPattern);
    r.textPen = QPen(QColor(QStringLiteral("White")));
    r.groupPen = solidPen(withAlpha(QColor(QStringLiteral("SpringGreen")), 70), 3);
    r.resultGreen = QColor(QStringLiteral("Green"));
    r.resultRed = QColor(QStringLiteral("Red"));
    r.resultPen = solidPen(r.resultGreen, 2);
    return r;
}

} // namespace

const TrackedObjVisResources& trackedObjVisResources()
{
    static const TrackedObjVisResources resources = build();
    return resources;
}

} // namespace kvarscope
