#include "layout/cEdgeRouter.h"

#include "routeStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <unordered_map>

namespace {

const double kEps = 1e-6;
// A grid larger than this is not searched; the route falls back to a plain
// three-segment route.
const size_t kMaxGridPoints = 1500000;

// Does the segment a-b pass through the open interior of r?
bool crosses(const QPointF& a, const QPointF& b, const QRectF& r)
{
    const double l = r.left() + kEps, t = r.top() + kEps, rr = r.right() - kEps, bb = r.bottom() - kEps;
    if (l >= rr || t >= bb)
        return false;
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - l, rr - a.x(), a.y() - t, bb - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(p[i]) < 1e-12) {
            if (q[i] <= 0)
                return false;
            continue;
        }
        const double u = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, u);
        else
            t1 = std::min(t1, u);
        if (t0 >= t1)
            return false;
    }
    return t1 - t0 > 1e-9;
}

} // namespace

// Buckets of visible obstacle rectangles, rebuilt when the graph's geometry
// changes.
class cEdgeRouter::cIndex
{
public:
    const cLayoutGraph* graph = nullptr;
    quint64 revision = 0;
    double cell = 160;
    QRectF bounds;
    std::unordered_map<long long, std::vector<int>> buckets;

    static long long cellKey(int cx, int cy) { return (static_cast<long long>(cx) << 32) ^ (static_cast<long long>(cy) & 0xffffffffLL); }

    void rebuild(const cLayoutGraph& g)
    {
        graph = &g;
        revision = g.geometryRevision();
        buckets.clear();
        bounds = QRectF();
        for (int n : g.nodes()) {
            if (g.isHidden(n) || !g.isObstacle(n))
                continue;
            const QRectF r = g.rect(n);
            bounds = bounds.isNull() ? r : bounds.united(r);
            const int x0 = int(std::floor(r.left() / cell)), x1 = int(std::floor(r.right() / cell));
            const int y0 = int(std::floor(r.top() / cell)), y1 = int(std::floor(r.bottom() / cell));
            for (int cx = x0; cx <= x1; ++cx)
                for (int cy = y0; cy <= y1; ++cy)
                    buckets[cellKey(cx, cy)].push_back(n);
        }
    }

    std::vector<int> query(const QRectF& r) const
    {
        std::vector<int> out;
        const int x0 = int(std::floor(r.left() / cell)), x1 = int(std::floor(r.right() / cell));
        const int y0 = int(std::floor(r.top() / cell)), y1 = int(std::floor(r.bottom() / cell));
        // A window far larger than the drawing walks the drawing's cells only.
        const int bx0 = bounds.isNull() ? 0 : int(std::floor(bounds.left() / cell));
        const int bx1 = bounds.isNull() ? -1 : int(std::floor(bounds.right() / cell));
        const int by0 = bounds.isNull() ? 0 : int(std::floor(bounds.top() / cell));
        const int by1 = bounds.isNull() ? -1 : int(std::floor(bounds.bottom() / cell));
        for (int cx = std::max(x0, bx0); cx <= std::min(x1, bx1); ++cx)
            for (int cy = std::max(y0, by0); cy <= std::min(y1, by1); ++cy) {
                auto it = buckets.find(cellKey(cx, cy));
                if (it == buckets.end())
                    continue;
                out.insert(out.end(), it->second.begin(), it->second.end());
            }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
};

cEdgeRouter::cEdgeRouter(const cEdgeRouterOptions& options) : m_options(options) {}

cEdgeRouter::~cEdgeRouter() = default;

void cEdgeRouter::setOptions(const cEdgeRouterOptions& options)
{
    m_options = options;
}

void cEdgeRouter::invalidate()
{
    m_index.reset();
}

namespace {

struct cSearch
{
    std::vector<double> xs, ys;
    std::vector<char> hBlocked, vBlocked; // grid edges through an obstacle
};

// A* over the grid from p0 leaving to the right to pn entering from the left;
// the result runs grid point to grid point.
bool astar(const cSearch& s, const QPointF& p0, const QPointF& pn, double bendCost, QVector<QPointF>& out)
{
    const int nx = int(s.xs.size()), ny = int(s.ys.size());
    auto ix = [&](double x) { return int(std::lower_bound(s.xs.begin(), s.xs.end(), x - kEps) - s.xs.begin()); };
    auto iy = [&](double y) { return int(std::lower_bound(s.ys.begin(), s.ys.end(), y - kEps) - s.ys.begin()); };
    const int sx = ix(p0.x()), sy = iy(p0.y()), tx = ix(pn.x()), ty = iy(pn.y());
    if (sx >= nx || sy >= ny || tx >= nx || ty >= ny)
        return false;
    const int dxs[4] = {1, -1, 0, 0}, dys[4] = {0, 0, 1, -1};
    const size_t states = size_t(nx) * size_t(ny) * 4;
    std::vector<double> dist(states, std::numeric_limits<double>::infinity());
    std::vector<int> from(states, -1);
    auto id = [&](int x, int y, int d) { return (size_t(x) * size_t(ny) + size_t(y)) * 4 + size_t(d); };
    struct cEntry
    {
        double f;
        long long order;
        size_t state;
        bool operator>(const cEntry& o) const { return f != o.f ? f > o.f : order > o.order; }
    };
    std::priority_queue<cEntry, std::vector<cEntry>, std::greater<cEntry>> open;
    long long counter = 0;
    // Manhattan distance, plus one bend where the target is off the line.
    auto h = [&](int x, int y) {
        const double dx = std::fabs(s.xs[size_t(x)] - pn.x()), dy = std::fabs(s.ys[size_t(y)] - pn.y());
        return dx + dy + (dy > kEps ? bendCost : 0);
    };
    const size_t start = id(sx, sy, 0);
    dist[start] = 0;
    open.push({h(sx, sy), counter++, start});
    size_t goal = states;
    while (!open.empty()) {
        const cEntry cur = open.top();
        open.pop();
        const size_t st = cur.state;
        const int d = int(st % 4);
        const int y = int((st / 4) % size_t(ny));
        const int x = int((st / 4) / size_t(ny));
        if (cur.f > dist[st] + h(x, y) + kEps)
            continue;
        if (x == tx && y == ty && d == 0 && st != start) {
            goal = st;
            break;
        }
        for (int d2 = 0; d2 < 4; ++d2) {
            if ((d ^ 1) == d2)
                continue; // no turning back
            if (st == start && d2 != 0)
                continue; // leave to the right
            const int x2 = x + dxs[d2], y2 = y + dys[d2];
            if (x2 < 0 || y2 < 0 || x2 >= nx || y2 >= ny)
                continue;
            if (dys[d2] == 0) {
                if (s.hBlocked[size_t(std::min(x, x2)) * size_t(ny) + size_t(y)])
                    continue;
            } else if (s.vBlocked[size_t(x) * size_t(ny - 1) + size_t(std::min(y, y2))]) {
                continue;
            }
            // Arriving at the target only from the left.
            if (x2 == tx && y2 == ty && d2 != 0)
                continue;
            const double len = std::fabs(s.xs[size_t(x2)] - s.xs[size_t(x)]) + std::fabs(s.ys[size_t(y2)] - s.ys[size_t(y)]);
            const double g = dist[st] + len + (d2 != d ? bendCost : 0);
            const size_t ns = id(x2, y2, d2);
            if (g + kEps < dist[ns]) {
                dist[ns] = g;
                from[ns] = int(st);
                open.push({g + h(x2, y2), counter++, ns});
            }
        }
    }
    if (goal == states)
        return false;
    QVector<QPointF> pts;
    for (long long st = static_cast<long long>(goal); st >= 0; st = from[size_t(st)]) {
        const size_t u = size_t(st);
        const int y = int((u / 4) % size_t(ny));
        const int x = int((u / 4) / size_t(ny));
        pts.prepend(QPointF(s.xs[size_t(x)], s.ys[size_t(y)]));
        if (u == start)
            break;
    }
    pts.first() = p0;
    pts.last() = pn;
    out = routestyle::simplify(pts);
    return true;
}

bool clear(const QPointF& a, const QPointF& b, const cLayoutGraph& g, const std::vector<int>& obstacles)
{
    for (int n : obstacles)
        if (crosses(a, b, g.rect(n)))
            return false;
    return true;
}

} // namespace

void cEdgeRouter::route(cLayoutGraph& g, const std::vector<int>& edges)
{
    if (!m_index || m_index->graph != &g || m_index->revision != g.geometryRevision()) {
        m_index = std::make_unique<cIndex>();
        m_index->rebuild(g);
    }
    const double c = m_options.clearance;
    for (int e : edges) {
        if (!g.isEdgeVisible(e))
            continue;
        const int s = g.source(e), t = g.target(e);
        const QPointF p0 = g.sourcePointAbs(e), pn = g.targetPointAbs(e);
        auto excluded = [&](int n) {
            return n == s || n == t || g.isAncestor(n, s) || g.isAncestor(n, t) || !g.isObstacle(n) || g.isHidden(n);
        };
        QVector<QPointF> path;
        std::vector<int> obstacles;
        double margin = std::max(60.0, 4 * c);
        bool found = false;
        for (int attempt = 0; attempt < 12 && !found; ++attempt) {
            const QRectF window = QRectF(p0, pn).normalized().adjusted(-margin, -margin, margin, margin);
            obstacles.clear();
            for (int n : m_index->query(window)) {
                if (excluded(n))
                    continue;
                const QRectF r = g.rect(n);
                // An end inside an obstacle cannot avoid it.
                if (r.adjusted(kEps, kEps, -kEps, -kEps).contains(p0) || r.adjusted(kEps, kEps, -kEps, -kEps).contains(pn))
                    continue;
                obstacles.push_back(n);
            }
            cSearch sr;
            sr.xs = {p0.x(), pn.x(), p0.x() + c, pn.x() - c, window.left(), window.right()};
            sr.ys = {p0.y(), pn.y(), window.top(), window.bottom()};
            for (int n : obstacles) {
                const QRectF r = g.rect(n);
                sr.xs.push_back(r.left() - c);
                sr.xs.push_back(r.right() + c);
                sr.ys.push_back(r.top() - c);
                sr.ys.push_back(r.bottom() + c);
                // Where two obstacles are closer than twice the clearance,
                // the line halfway between them still gets through (the
                // last attempts only: it quadruples the grid).
                if (attempt >= 3) {
                    sr.xs.push_back(r.left() - c / 2);
                    sr.xs.push_back(r.right() + c / 2);
                    sr.ys.push_back(r.top() - c / 2);
                    sr.ys.push_back(r.bottom() + c / 2);
                }
            }
            auto tidy = [&](std::vector<double>& v, double lo, double hi) {
                v.erase(std::remove_if(v.begin(), v.end(), [&](double x) { return x < lo - kEps || x > hi + kEps; }), v.end());
                std::sort(v.begin(), v.end());
                v.erase(std::unique(v.begin(), v.end(), [](double a, double b) { return std::fabs(a - b) < 1e-6; }), v.end());
            };
            tidy(sr.xs, window.left(), window.right());
            tidy(sr.ys, window.top(), window.bottom());
            const size_t nx = sr.xs.size(), ny = sr.ys.size();
            if (nx * ny > kMaxGridPoints)
                break;
            sr.hBlocked.assign(nx * ny, 0);
            sr.vBlocked.assign(nx * (ny > 0 ? ny - 1 : 0), 0);
            for (int n : obstacles) {
                const QRectF r = g.rect(n);
                const size_t xa = size_t(std::upper_bound(sr.xs.begin(), sr.xs.end(), r.left() + kEps) - sr.xs.begin());
                const size_t xb = size_t(std::lower_bound(sr.xs.begin(), sr.xs.end(), r.right() - kEps) - sr.xs.begin());
                const size_t ya = size_t(std::upper_bound(sr.ys.begin(), sr.ys.end(), r.top() + kEps) - sr.ys.begin());
                const size_t yb = size_t(std::lower_bound(sr.ys.begin(), sr.ys.end(), r.bottom() - kEps) - sr.ys.begin());
                // Horizontal grid edges on a line strictly inside the
                // obstacle's height whose span meets its width.
                const size_t hx0 = xa > 0 ? xa - 1 : 0;
                for (size_t y = ya; y < yb; ++y)
                    for (size_t x = hx0; x < xb && x + 1 < nx; ++x)
                        sr.hBlocked[x * ny + y] = 1;
                const size_t vy0 = ya > 0 ? ya - 1 : 0;
                for (size_t x = xa; x < xb; ++x)
                    for (size_t y = vy0; y < yb && y + 1 < ny; ++y)
                        sr.vBlocked[x * (ny - 1) + y] = 1;
            }
            found = astar(sr, p0, pn, m_options.bendCost, path);
            if (!found) {
                const QRectF all = m_index->bounds.united(QRectF(p0, pn).normalized());
                if (window.contains(all.adjusted(-c, -c, c, c)))
                    break;
                margin *= 3;
            }
        }
        if (!found) {
            // Nothing leads around: a plain route that at least leaves and
            // enters on the right sides.
            path.clear();
            path.append(p0);
            if (p0.x() + 2 * c <= pn.x()) {
                const double mx = (p0.x() + pn.x()) / 2;
                path.append(QPointF(mx, p0.y()));
                path.append(QPointF(mx, pn.y()));
            } else {
                const double ym = (p0.y() + pn.y()) / 2;
                path.append(QPointF(p0.x() + c, p0.y()));
                path.append(QPointF(p0.x() + c, ym));
                path.append(QPointF(pn.x() - c, ym));
                path.append(QPointF(pn.x() - c, pn.y()));
            }
            path.append(pn);
            path = routestyle::simplify(path);
        } else if (m_options.routing == ERoutingStyle::Octilinear) {
            const QVector<QPointF> cut = routestyle::chamfer(path, m_options.chamfer);
            bool ok = true;
            for (int i = 1; i < cut.size() && ok; ++i)
                ok = clear(cut[i - 1], cut[i], g, obstacles);
            if (ok)
                path = cut;
        } else if (m_options.routing == ERoutingStyle::Polyline) {
            // String pulling: from each kept point jump to the farthest point
            // in plain sight, leaving and entering to the right.
            QVector<QPointF> pulled;
            int i = 0;
            pulled.append(path[0]);
            while (i < path.size() - 1) {
                int next = i + 1;
                for (int j = path.size() - 1; j > i + 1; --j) {
                    const QPointF a = path[i], b = path[j];
                    if (i == 0 && b.x() <= a.x() + kEps)
                        continue;
                    if (j == path.size() - 1 && b.x() <= a.x() + kEps)
                        continue;
                    if (clear(a, b, g, obstacles)) {
                        next = j;
                        break;
                    }
                }
                pulled.append(path[next]);
                i = next;
            }
            path = routestyle::simplify(pulled);
        }
        g.setBends(e, path.mid(1, path.size() - 2));
    }
}
