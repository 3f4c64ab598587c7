/*
 * Tests a finished layout for broken properties and returns the offenders as strings, so a caller
 * can compare with an empty list and a failure shows the ids involved. Hidden nodes and edges are
 * left out. Comparisons allow 1e-6 of slack, since the coordinates are floating point.
 */
#pragma once

// Property checks over a laid-out graph, shared by the layered layout tests.

#include "layout/cLayoutGraph.h"

#include <QLineF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace layoutchecks {

// isAncestor() works in one direction only, so both orders are asked. Siblings count as unrelated,
// even inside the same group.
inline bool related(const cLayoutGraph& g, int a, int b)
{
    return g.isAncestor(a, b) || g.isAncestor(b, a);
}

// Pairs of visible nodes, neither enclosing the other, whose rectangles meet.
inline QStringList overlaps(const cLayoutGraph& g)
{
    QStringList out;
    std::vector<int> vis;
    for (int n : g.nodes())
        if (!g.isHidden(n))
            vis.push_back(n);
    // Sorting by left side permits the early break below: once one rectangle starts at or beyond
    // a's right side, all later ones do too.
    std::sort(vis.begin(), vis.end(), [&](int a, int b) { return g.rect(a).left() < g.rect(b).left(); });
    for (size_t i = 0; i < vis.size(); ++i)
        for (size_t j = i + 1; j < vis.size(); ++j) {
            const QRectF a = g.rect(vis[i]), b = g.rect(vis[j]);
            if (b.left() >= a.right())
                break;
            if (related(g, vis[i], vis[j]))
                continue;
            // The shared area needs both width and height, so rectangles that merely touch along a
            // border are not reported.
            if (a.intersected(b).width() > 1e-6 && a.intersected(b).height() > 1e-6)
                out << QString("%1/%2").arg(vis[i]).arg(vis[j]);
        }
    return out;
}

// Visible children of expanded groups that do not lie inside the group's
// rectangle shrunk by its insets.
inline QStringList outsideInsets(const cLayoutGraph& g)
{
    QStringList out;
    for (int n : g.nodes()) {
        if (g.isHidden(n) || !g.isGroup(n))
            continue;
        const cLayoutInsets in = g.insets(n);
        // The tolerance widens the inner rectangle on all sides. With the group's left at 100 and
        // an inset of 10, a child may start at 110 but not at 109.
        const QRectF inner = g.rect(n).adjusted(in.left - 1e-6, in.top - 1e-6, -in.right + 1e-6, -in.bottom + 1e-6);
        for (int c : g.children(n))
            if (!inner.contains(g.rect(c)))
                out << QString("%1 in %2").arg(c).arg(n);
    }
    return out;
}

// Visible edges whose route does not start 6 right of the source's side at
// the port height and end 6 left of the target's side.
inline QStringList misplacedEnds(const cLayoutGraph& g, const std::vector<double>& srcOffset,
                                 const std::vector<double>& tgtOffset)
{
    QStringList out;
    for (int e : g.edges()) {
        if (!g.isEdgeVisible(e))
            continue;
        const QPolygonF p = g.path(e);
        const QRectF s = g.rect(g.source(e)), t = g.rect(g.target(e));
        // The offsets are indexed by edge id, not by position in the list, so both vectors must
        // reach beyond the highest visible id. For a source of 60 by 40 at the origin and an
        // offset of 5, the route must start at (66,25).
        const QPointF ws(s.right() + 6, s.center().y() + srcOffset[size_t(e)]);
        const QPointF wt(t.left() - 6, t.center().y() + tgtOffset[size_t(e)]);
        if (QLineF(p.first(), ws).length() > 1e-6 || QLineF(p.last(), wt).length() > 1e-6)
            out << QString::number(e);
    }
    return out;
}

// Axis allows horizontal and vertical segments; Octilinear also allows 45 degree diagonals.
enum class EAngles { Axis, Octilinear };

inline QStringList badSegments(const cLayoutGraph& g, EAngles angles)
{
    QStringList out;
    for (int e : g.edges()) {
        if (!g.isEdgeVisible(e))
            continue;
        const QPolygonF p = g.path(e);
        for (int i = 1; i < p.size(); ++i) {
            const double dx = std::fabs(p[i].x() - p[i - 1].x());
            const double dy = std::fabs(p[i].y() - p[i - 1].y());
            // A step of 30 by 30 passes only as Octilinear, one of 30 by 10 never. A segment of
            // zero length counts as axis-parallel.
            const bool axis = dx < 1e-6 || dy < 1e-6;
            const bool diag = std::fabs(dx - dy) < 1e-6;
            if (!(axis || (angles == EAngles::Octilinear && diag))) {
                out << QString("%1:%2").arg(e).arg(i);
                // One entry per edge is enough; it names the first bad segment, counted from 1.
                break;
            }
        }
    }
    return out;
}

// The edges in reversed may run backwards and are skipped, as are self-loops, which have to turn
// back. Vertical segments pass.
inline QStringList notLeftToRight(const cLayoutGraph& g, const std::vector<int>& reversed)
{
    QStringList out;
    for (int e : g.edges()) {
        if (!g.isEdgeVisible(e) || g.source(e) == g.target(e))
            continue;
        if (std::find(reversed.begin(), reversed.end(), e) != reversed.end())
            continue;
        const QPolygonF p = g.path(e);
        for (int i = 1; i < p.size(); ++i)
            if (p[i].x() < p[i - 1].x() - 1e-6) {
                out << QString::number(e);
                break;
            }
    }
    return out;
}

} // namespace layoutchecks

// GoogleTest finds PrintTo through the namespace of its argument type, so this belongs beside
// QString in the global namespace, not in layoutchecks.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
