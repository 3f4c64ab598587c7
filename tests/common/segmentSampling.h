#pragma once
// Whether a route segment runs through a rectangle, found by walking along
// the segment rather than by clipping it, so that it checks the clipping the
// router does instead of repeating it.

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace orvtest {

// Does any point of the segment a-b lie inside r shrunk by i_margin on each
// side? The points taken lie at most a quarter pixel apart, so only a pass
// through a corner shallower than that goes unseen.
inline bool segmentEntersRect(const QPointF& a, const QPointF& b, const QRectF& r, double i_margin)
{
    const double left = r.left() + i_margin, right = r.right() - i_margin;
    const double top = r.top() + i_margin, bottom = r.bottom() - i_margin;
    if (left >= right || top >= bottom)
        return false;
    // Segments whose bounds miss the rectangle need no walk.
    if (std::max(a.x(), b.x()) <= left || std::min(a.x(), b.x()) >= right || std::max(a.y(), b.y()) <= top ||
        std::min(a.y(), b.y()) >= bottom)
        return false;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const int steps = std::max(1, int(std::ceil(std::hypot(dx, dy) / 0.25)));
    for (int i = 0; i <= steps; ++i) {
        const double s = double(i) / steps;
        const double x = a.x() + dx * s, y = a.y() + dy * s;
        if (x > left && x < right && y > top && y < bottom)
            return true;
    }
    return false;
}

} // namespace orvtest
