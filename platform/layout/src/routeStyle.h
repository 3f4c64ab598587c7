#pragma once

// Shared clean-up of routes: dropping points that carry no bend, and cutting
// the bends of an axis-parallel route at 45 degrees.

#include <QPointF>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace routestyle {

// Drops repeated points and points in the middle of a straight run; a point
// where the route turns back on itself stays.
inline QVector<QPointF> simplify(const QVector<QPointF>& in)
{
    QVector<QPointF> out;
    out.reserve(in.size());
    for (const QPointF& p : in) {
        if (!out.isEmpty() && std::fabs(out.last().x() - p.x()) < 1e-6 && std::fabs(out.last().y() - p.y()) < 1e-6)
            continue;
        while (out.size() >= 2) {
            const QPointF a = out[out.size() - 2];
            const QPointF b = out.last();
            const double cross = (b.x() - a.x()) * (p.y() - b.y()) - (b.y() - a.y()) * (p.x() - b.x());
            const double dot = (b.x() - a.x()) * (p.x() - b.x()) + (b.y() - a.y()) * (p.y() - b.y());
            if (std::fabs(cross) < 1e-6 && dot > 0)
                out.removeLast();
            else
                break;
        }
        out.append(p);
    }
    return out;
}

// Replaces every right-angled bend by a 45 degree cut of at most `length`
// along each leg, and never more than half of a leg, so that neighbouring
// cuts do not meet.
inline QVector<QPointF> chamfer(const QVector<QPointF>& in, double length)
{
    if (in.size() < 3 || length <= 0)
        return in;
    QVector<QPointF> out;
    out.append(in.first());
    for (int i = 1; i + 1 < in.size(); ++i) {
        const QPointF a = in[i - 1], b = in[i], c = in[i + 1];
        const QPointF d1 = b - a, d2 = c - b;
        const double l1 = std::hypot(d1.x(), d1.y()), l2 = std::hypot(d2.x(), d2.y());
        const bool axis1 = std::fabs(d1.x()) < 1e-9 || std::fabs(d1.y()) < 1e-9;
        const bool axis2 = std::fabs(d2.x()) < 1e-9 || std::fabs(d2.y()) < 1e-9;
        const double dot = d1.x() * d2.x() + d1.y() * d2.y();
        if (!axis1 || !axis2 || std::fabs(dot) > 1e-9 || l1 < 1e-9 || l2 < 1e-9) {
            out.append(b);
            continue;
        }
        const double cut = std::min({length, l1 / 2, l2 / 2});
        out.append(b - d1 * (cut / l1));
        out.append(b + d2 * (cut / l2));
    }
    out.append(in.last());
    return simplify(out);
}

} // namespace routestyle
