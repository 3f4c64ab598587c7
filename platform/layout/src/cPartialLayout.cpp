/*
 * Fits the listed nodes into a standing layout, one after the other. For each node it derives a
 * wanted corner from the visible neighbours, searches for the nearest free spot among the
 * obstacles, shifts the node with its contents and grows the groups around it. Changes go straight
 * into the graph, so a later node sees where earlier ones went and the order of the list affects
 * the result. Edges are only collected on the way and routed together at the end.
 */
#include "layout/cPartialLayout.h"

#include "layout/cEdgeRouter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

// Slack for comparisons: rectangles that merely touch do not overlap, so rounding cannot reject a
// spot lying exactly against an obstacle.
const double kEps = 1e-6;

struct cPlacer
{
    cLayoutGraph& g;
    const cPartialLayoutOptions& opt;

    // Nearest free top for a node of height h in the column [x, x + w]: a y
    // where [y, y + h] meets none of the obstacles' heights, each grown by
    // the clearance.
    double freeY(double x, double w, double h, double y0, const std::vector<QRectF>& grown) const
    {
        std::vector<std::pair<double, double>> spans;
        for (const QRectF& r : grown)
            if (r.right() > x + kEps && r.left() < x + w - kEps)
                spans.push_back({r.top(), r.bottom()});
        auto freeAt = [&](double y) {
            for (auto& s : spans)
                if (y + h > s.first + kEps && y < s.second - kEps)
                    return false;
            return true;
        };
        if (freeAt(y0))
            return y0;
        std::vector<double> cands;
        // The nearest free y, if y0 is blocked, lies directly above or below some span. With y0 =
        // 10, h = 20 and one span from 0 to 50, the candidates are -20 and 50, at distances 30 and
        // 40, so -20 wins.
        for (auto& s : spans) {
            cands.push_back(s.first - h);
            cands.push_back(s.second);
        }
        std::sort(cands.begin(), cands.end(), [&](double a, double b) {
            const double da = std::fabs(a - y0), db = std::fabs(b - y0);
            return da != db ? da < db : a < b;
        });
        for (double y : cands)
            if (freeAt(y))
                return y;
        return y0; // unreachable: below every span is free
    }
};

} // namespace

cPartialLayout::cPartialLayout(const cPartialLayoutOptions& options) : m_options(options) {}

void cPartialLayout::run(cLayoutGraph& g, const std::vector<int>& nodes)
{
    cPlacer placer{g, m_options};
    const double c = m_options.clearance;
    std::vector<int> routeLater;
    for (int n : nodes) {
        if (!g.containsNode(n) || g.isHidden(n))
            continue;
        const QRectF old = g.rect(n);
        const double w = old.width(), h = old.height();

        // Fixed neighbours and the heights their ports ask for.
        double predRight = -std::numeric_limits<double>::infinity();
        double succLeft = std::numeric_limits<double>::infinity();
        std::vector<double> ys;
        for (int e : g.inEdges(n)) {
            const int o = g.source(e);
            if (!g.isEdgeVisible(e) || o == n || g.isAncestor(o, n) || g.isAncestor(n, o))
                continue;
            predRight = std::max(predRight, g.rect(o).right());
            // Port offsets count from the node's centre, so this is the top that makes the edge
            // run level. With the other port at y 100, h = 40 and an offset of 5 the top is 75,
            // which puts the port at 75 + 20 + 5 = 100.
            ys.push_back(g.sourcePointAbs(e).y() - (h / 2 + g.targetPoint(e).y()));
        }
        for (int e : g.outEdges(n)) {
            const int o = g.target(e);
            if (!g.isEdgeVisible(e) || o == n || g.isAncestor(o, n) || g.isAncestor(n, o))
                continue;
            succLeft = std::min(succLeft, g.rect(o).left());
            ys.push_back(g.targetPointAbs(e).y() - (h / 2 + g.sourcePoint(e).y()));
        }
        const bool hasPred = predRight > -std::numeric_limits<double>::infinity();
        const bool hasSucc = succLeft < std::numeric_limits<double>::infinity();
        double x0 = old.left();
        // Between neighbours on both sides the node is centred in the gap: predRight 100, succLeft
        // 300 and w = 60 give 170, leaving 70 on each side. In a gap too narrow for that, the
        // clearance to the predecessors wins over the successors.
        if (hasPred && hasSucc)
            x0 = std::max(predRight + c, (predRight + succLeft - w) / 2);
        else if (hasPred)
            x0 = predRight + m_options.layerGap;
        else if (hasSucc)
            x0 = succLeft - m_options.layerGap - w;
        double y0 = old.top();
        if (!ys.empty()) {
            std::sort(ys.begin(), ys.end());
            // The lower median levels one real edge and is not dragged off by a single distant
            // neighbour; four values give index 1.
            y0 = ys[(ys.size() - 1) / 2];
        }

        // Everything but the node, what it holds and what holds it keeps the
        // node away; other groups count as a whole.
        std::vector<QRectF> grown;
        for (int o : g.nodes()) {
            if (o == n || g.isHidden(o) || !g.isObstacle(o) || g.isAncestor(o, n) || g.isAncestor(n, o))
                continue;
            grown.push_back(g.rect(o).adjusted(-c, -c, c, c));
        }
        // Candidate columns: the wanted one, then those beside obstacles,
        // nearest first; a node with inputs stays right of them.
        const double minX = hasPred ? predRight + c : -std::numeric_limits<double>::infinity();
        std::vector<double> xs{x0};
        for (const QRectF& r : grown) {
            xs.push_back(r.right());
            xs.push_back(r.left() - w);
        }
        std::sort(xs.begin(), xs.end(), [&](double a, double b) {
            const double da = std::fabs(a - x0), db = std::fabs(b - x0);
            return da != db ? da < db : a < b;
        });
        double bestD = std::numeric_limits<double>::infinity();
        QPointF best(std::max(x0, minX), y0);
        for (double x : xs) {
            if (x < minX - kEps)
                continue;
            const double dx = std::fabs(x - x0);
            // Columns come in order of dx and the full distance is never below dx, so no later
            // column can beat the best one.
            if (dx >= bestD)
                break;
            const double y = placer.freeY(x, w, h, y0, grown);
            const double d = std::hypot(dx, y - y0);
            if (d < bestD - kEps) {
                bestD = d;
                best = QPointF(x, y);
            }
        }

        const QPointF delta = best - old.topLeft();
        // The node moves with what it holds.
        for (int o : g.nodes())
            if (o == n || (g.isAncestor(n, o) && !g.isHidden(o)))
                g.setPos(o, g.pos(o) + delta);
        for (int e : g.edges()) {
            if (!g.isEdgeVisible(e))
                continue;
            const int s = g.source(e), t = g.target(e);
            const bool sIn = s == n || g.isAncestor(n, s);
            const bool tIn = t == n || g.isAncestor(n, t);
            // Both ends move by the same delta, so shifting the bends keeps the route's shape; an
            // edge with one end outside needs a new route.
            if (sIn && tIn) {
                QVector<QPointF> b = g.bends(e);
                for (QPointF& p : b)
                    p += delta;
                g.setBends(e, b);
            } else if (sIn || tIn) {
                routeLater.push_back(e);
            }
        }
        // The groups around it grow to hold it with their insets.
        QRectF inner = g.rect(n);
        // Goes from the innermost holder outwards. inner is the rectangle of the level just
        // handled, so growth of one group carries on to the next; a holder that is not a group
        // keeps its size.
        for (int p = g.parent(n); p != -1; p = g.parent(p)) {
            if (g.isHidden(p))
                break;
            if (!g.isGroup(p)) {
                inner = g.rect(p);
                continue;
            }
            const cLayoutInsets in = g.insets(p);
            const QRectF need = inner.adjusted(-in.left, -in.top, in.right, in.bottom);
            const QRectF now = g.rect(p);
            const QRectF grownRect = now.united(need);
            if (grownRect != now) {
                // Ends at the group keep their distance beyond its sides.
                for (int e : g.outEdges(p)) {
                    // Ports count from the centre, which moves as the group grows. If the width
                    // goes from 100 to 140, an end at x 50 on the right side becomes 70 and is
                    // still on that side; subtracting the centre's shift in y keeps the end at its
                    // absolute height.
                    QPointF sp = g.sourcePoint(e);
                    sp.setX(sp.x() + (grownRect.width() - now.width()) / 2);
                    sp.setY(sp.y() - (grownRect.center().y() - now.center().y()));
                    g.setSourcePoint(e, sp);
                    routeLater.push_back(e);
                }
                for (int e : g.inEdges(p)) {
                    QPointF tp = g.targetPoint(e);
                    tp.setX(tp.x() - (grownRect.width() - now.width()) / 2);
                    tp.setY(tp.y() - (grownRect.center().y() - now.center().y()));
                    g.setTargetPoint(e, tp);
                    routeLater.push_back(e);
                }
                g.setPos(p, grownRect.topLeft());
                g.setSize(p, grownRect.size());
            }
            inner = g.rect(p);
        }
    }
    // Routes once every node has its place.
    std::sort(routeLater.begin(), routeLater.end());
    routeLater.erase(std::unique(routeLater.begin(), routeLater.end()), routeLater.end());
    cEdgeRouterOptions ro;
    ro.routing = m_options.routing;
    cEdgeRouter router(ro);
    router.route(g, routeLater);
}
