#include "layout/cEdgeRouter.h"

#include "routeStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <unordered_map>

namespace {

const double kEps = 1e-6;
// A window grid larger than this is not marked out in full; the search over
// the whole drawing, which looks obstacles up step by step, takes over.
const size_t kMaxGridPoints = 1500000;
// States the search over the whole drawing visits at most before the route
// falls back to a plain one.
const size_t kMaxLazyStates = 400000;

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
    // Buckets over the drawing's bounds, row by row.
    int cx0 = 0, cy0 = 0, cols = 0, rows = 0;
    std::vector<std::vector<int>> buckets;

    const std::vector<int>* bucket(int cx, int cy) const
    {
        if (cx < cx0 || cy < cy0 || cx >= cx0 + cols || cy >= cy0 + rows)
            return nullptr;
        return &buckets[size_t(cy - cy0) * size_t(cols) + size_t(cx - cx0)];
    }

    std::vector<double> xs, ys; // obstacle borders, the clearance outside

    // Calls f(node) for every obstacle in a bucket that r touches, possibly
    // more than once, until f returns true.
    template <typename F>
    bool anyIn(const QRectF& r, F f) const
    {
        const int x0 = std::max(cx0, int(std::floor(r.left() / cell)));
        const int x1 = std::min(cx0 + cols - 1, int(std::floor(r.right() / cell)));
        const int y0 = std::max(cy0, int(std::floor(r.top() / cell)));
        const int y1 = std::min(cy0 + rows - 1, int(std::floor(r.bottom() / cell)));
        for (int cx = x0; cx <= x1; ++cx)
            for (int cy = y0; cy <= y1; ++cy) {
                const std::vector<int>* b = bucket(cx, cy);
                if (!b)
                    continue;
                for (int n : *b)
                    if (f(n))
                        return true;
            }
        return false;
    }

    void rebuild(const cLayoutGraph& g, double clearance)
    {
        graph = &g;
        revision = g.geometryRevision();
        buckets.clear();
        xs.clear();
        ys.clear();
        bounds = QRectF();
        std::vector<int> list;
        for (int n : g.nodes()) {
            if (g.isHidden(n) || !g.isObstacle(n))
                continue;
            const QRectF r = g.rect(n);
            bounds = bounds.isNull() ? r : bounds.united(r);
            xs.push_back(r.left() - clearance);
            xs.push_back(r.right() + clearance);
            ys.push_back(r.top() - clearance);
            ys.push_back(r.bottom() + clearance);
            list.push_back(n);
        }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        if (list.empty()) {
            cols = rows = 0;
            return;
        }
        cx0 = int(std::floor(bounds.left() / cell));
        cy0 = int(std::floor(bounds.top() / cell));
        cols = int(std::floor(bounds.right() / cell)) - cx0 + 1;
        rows = int(std::floor(bounds.bottom() / cell)) - cy0 + 1;
        buckets.assign(size_t(cols) * size_t(rows), {});
        for (int n : list) {
            const QRectF r = g.rect(n);
            const int x0 = int(std::floor(r.left() / cell)), x1 = int(std::floor(r.right() / cell));
            const int y0 = int(std::floor(r.top() / cell)), y1 = int(std::floor(r.bottom() / cell));
            for (int cx = x0; cx <= x1; ++cx)
                for (int cy = y0; cy <= y1; ++cy)
                    buckets[size_t(cy - cy0) * size_t(cols) + size_t(cx - cx0)].push_back(n);
        }
    }

    std::vector<int> query(const QRectF& r) const
    {
        std::vector<int> out;
        const int x0 = int(std::floor(r.left() / cell)), x1 = int(std::floor(r.right() / cell));
        const int y0 = int(std::floor(r.top() / cell)), y1 = int(std::floor(r.bottom() / cell));
        // A window far larger than the drawing walks the drawing's cells only.
        for (int cx = std::max(x0, cx0); cx <= std::min(x1, cx0 + cols - 1); ++cx)
            for (int cy = std::max(y0, cy0); cy <= std::min(y1, cy0 + rows - 1); ++cy) {
                const std::vector<int>* b = bucket(cx, cy);
                if (b)
                    out.insert(out.end(), b->begin(), b->end());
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
    m_index.reset(); // its lines depend on the clearance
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

// A* over the grid lines xs x ys from p0 leaving to the right to pn entering
// from the left; `blocked(x, y, x2, y2)` tells whether the step between two
// neighbouring grid points is cut by an obstacle. Only reached states are
// stored, so a large grid costs only what the search visits; it gives up
// after `maxPops` states.
template <typename Blocked>
bool astar(const std::vector<double>& xs, const std::vector<double>& ys, const QPointF& p0, const QPointF& pn,
           double bendCost, Blocked blocked, size_t maxPops, QVector<QPointF>& out)
{
    const int nx = int(xs.size()), ny = int(ys.size());
    auto ix = [&](double x) { return int(std::lower_bound(xs.begin(), xs.end(), x - kEps) - xs.begin()); };
    auto iy = [&](double y) { return int(std::lower_bound(ys.begin(), ys.end(), y - kEps) - ys.begin()); };
    const int sx = ix(p0.x()), sy = iy(p0.y()), tx = ix(pn.x()), ty = iy(pn.y());
    if (sx >= nx || sy >= ny || tx >= nx || ty >= ny)
        return false;
    const int dxs[4] = {1, -1, 0, 0}, dys[4] = {0, 0, 1, -1};
    struct cVisit
    {
        double dist = std::numeric_limits<double>::infinity();
        long long from = -1;
    };
    std::unordered_map<size_t, cVisit> visits;
    visits.reserve(1024);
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
    // Manhattan distance plus one bend where the target is off the line,
    // weighted twice: the search runs straight at the target and
    // gives up a little length for far fewer visited states.
    auto h = [&](int x, int y) {
        const double dx = std::fabs(xs[size_t(x)] - pn.x()), dy = std::fabs(ys[size_t(y)] - pn.y());
        return 2 * (dx + dy + (dy > kEps ? bendCost : 0));
    };
    const size_t start = id(sx, sy, 0);
    visits[start].dist = 0;
    open.push({h(sx, sy), counter++, start});
    bool reached = false;
    size_t goal = 0;
    size_t pops = 0;
    while (!open.empty() && pops < maxPops) {
        const cEntry cur = open.top();
        open.pop();
        ++pops;
        const size_t st = cur.state;
        const int d = int(st % 4);
        const int y = int((st / 4) % size_t(ny));
        const int x = int((st / 4) / size_t(ny));
        const double here = visits[st].dist;
        if (cur.f > here + h(x, y) + kEps)
            continue;
        if (x == tx && y == ty && d == 0 && st != start) {
            goal = st;
            reached = true;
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
            // Arriving at the target only from the left.
            if (x2 == tx && y2 == ty && d2 != 0)
                continue;
            if (blocked(x, y, x2, y2))
                continue;
            const double len = std::fabs(xs[size_t(x2)] - xs[size_t(x)]) + std::fabs(ys[size_t(y2)] - ys[size_t(y)]);
            const double gNew = here + len + (d2 != d ? bendCost : 0);
            const size_t ns = id(x2, y2, d2);
            cVisit& v = visits[ns];
            if (gNew + kEps < v.dist) {
                v.dist = gNew;
                v.from = static_cast<long long>(st);
                open.push({gNew + h(x2, y2), counter++, ns});
            }
        }
    }
    if (!reached)
        return false;
    QVector<QPointF> pts;
    for (long long st = static_cast<long long>(goal); st >= 0; st = visits[size_t(st)].from) {
        const size_t u = size_t(st);
        const int y = int((u / 4) % size_t(ny));
        const int x = int((u / 4) / size_t(ny));
        pts.prepend(QPointF(xs[size_t(x)], ys[size_t(y)]));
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
        m_index->rebuild(g, m_options.clearance);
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
        const double margin = std::max(60.0, 4 * c);
        QRectF window = QRectF(p0, pn).normalized().adjusted(-margin, -margin, margin, margin);
        bool found = false;
        // A window around the ends first, then one three times as wide.
        for (int attempt = 0; attempt < 2 && !found; ++attempt) {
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
            auto gridBlocked = [&](int x, int y, int x2, int y2) {
                if (y == y2)
                    return sr.hBlocked[size_t(std::min(x, x2)) * ny + size_t(y)] != 0;
                return sr.vBlocked[size_t(x) * (ny - 1) + size_t(std::min(y, y2))] != 0;
            };
            found = astar(sr.xs, sr.ys, p0, pn, m_options.bendCost, gridBlocked, nx * ny * 4, path);
            if (!found) {
                const QRectF all = m_index->bounds.united(QRectF(p0, pn).normalized());
                if (window.contains(all.adjusted(-c, -c, c, c)))
                    break;
                // Widen, three times the margin each time.
                const double grow = margin * std::pow(3.0, attempt + 1) - margin * std::pow(3.0, attempt);
                window = window.adjusted(-grow, -grow, grow, grow);
            }
        }
        if (!found) {
            // Still no way: the whole drawing's grid, explored from the ends
            // only, with the obstacles looked up in the index step by step.
            std::vector<double> xs = m_index->xs, ys = m_index->ys;
            const QRectF all = m_index->bounds.united(QRectF(p0, pn).normalized()).adjusted(-margin, -margin, margin, margin);
            xs.insert(xs.end(), {p0.x(), pn.x(), p0.x() + c, pn.x() - c, all.left(), all.right()});
            ys.insert(ys.end(), {p0.y(), pn.y(), all.top(), all.bottom()});
            auto tidy = [](std::vector<double>& v) {
                std::sort(v.begin(), v.end());
                v.erase(std::unique(v.begin(), v.end(), [](double a, double b) { return std::fabs(a - b) < 1e-6; }), v.end());
            };
            tidy(xs);
            tidy(ys);
            std::vector<int> skip;
            for (int n : g.nodes())
                if (excluded(n) || g.rect(n).adjusted(kEps, kEps, -kEps, -kEps).contains(p0)
                    || g.rect(n).adjusted(kEps, kEps, -kEps, -kEps).contains(pn))
                    skip.push_back(n);
            auto lazyBlocked = [&](int x, int y, int x2, int y2) {
                const QPointF a(xs[size_t(x)], ys[size_t(y)]), b(xs[size_t(x2)], ys[size_t(y2)]);
                return m_index->anyIn(QRectF(a, b).normalized(), [&](int n) {
                    return !std::binary_search(skip.begin(), skip.end(), n) && crosses(a, b, g.rect(n));
                });
            };
            found = astar(xs, ys, p0, pn, m_options.bendCost, lazyBlocked, kMaxLazyStates, path);
            if (found) {
                QRectF span;
                for (const QPointF& q : path)
                    span = span.united(QRectF(q, QSizeF(0.001, 0.001)));
                obstacles.clear();
                for (int n : m_index->query(span))
                    if (!std::binary_search(skip.begin(), skip.end(), n))
                        obstacles.push_back(n);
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
