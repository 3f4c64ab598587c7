/*
 * Places the nodes of a graph with nested groups in layers from left to right, sizes the groups
 * around their content and writes bends for the edges. A cRun works on one graph: it sorts nodes
 * into leaves and group scopes, assigns layers, orders the items of the layers to lower the
 * crossings, then finds heights and last the x positions and routes. A group appears in its parent
 * scope as one block per layer it spans, so a scope can be solved as a flat problem by cBk once
 * the groups inside it are done. The steps share scopes, items and routes by index and build on
 * each other's results, so their order in cRun::run is fixed.
 */
#include "layout/cLayeredLayout.h"

#include "routeStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <utility>

namespace {

// Tolerance for lengths: a height at or below it counts as zero when a port fraction is taken, and
// a column edge must lie further than this beyond an end point to add a bend.
const double kEps = 1e-6;

// A leaf is a node with a size of its own, a virtual item is the zero-height point where a route
// passes a layer, and a block is the slice of a group in one layer of its parent scope. A group
// without visible children is treated as a leaf.
enum EItemKind { eLeaf, eVirtual, eBlock };

// One entry in one layer of one scope. Items refer to each other by index, because the items
// vector grows while they are created and pointers into it would go stale.
struct cItem
{
    EItemKind kind = eLeaf;
    // Blocks store the node of their group here as well; virtual items keep -1.
    int node = -1;   // graph node of a leaf
    int scope = 0;   // scope the item is ordered in
    int child = -1;  // scope a block stands for
    int layer = 0;
    // Stays 0 for virtual items. A block gets the full height of its group only when placeScope
    // has handled the child scope.
    double h = 0;
    double extraTop = 0;    // room kept above (self-loops)
    double extraBottom = 0;
    // Relative during the placement steps; writeBack adds the content top of the scope, and from
    // then on this is an absolute height.
    double yRel = 0;        // top, relative to the content top of its scope
    double key = 0;         // sort key of the current sweep
    // A whole number for leaves and virtual items; a block gets the middle of what it holds, so
    // its value can be fractional.
    double posValue = 0;    // position in the flattened layer
    int chainPrev = -1;     // block of the same scope one layer to the left
    int chainNext = -1;
};

// The top level, which has index 0, or a group that is laid out. The span from first to last is
// inclusive, lies within the span of the parent and sizes order and blockOfLayer, so both are
// indexed by layer - first.
struct cScope
{
    int node = -1; // graph node of the group, -1 for the top level
    int parent = -1;
    int depth = 0;
    int first = 0;
    int last = -1;
    std::vector<int> childScopes;
    std::vector<int> leaves;           // direct leaf children
    std::vector<std::vector<int>> order; // items per layer (index layer - first)
    // Stays filled with -1 for the top level, which has no parent to be a block in.
    std::vector<int> blockOfLayer;     // block item in the parent per layer
    // For a group placeScope adds the top and bottom insets in the end, so the parent sees the
    // outer height here.
    double height = 0;                 // content height
    // Mean position over the layers of the group, set by updateRanks. Being one number per group,
    // it sorts siblings alike in all the layers they share.
    double rank = 0;                   // order among sibling blocks
    cLayoutInsets insets;
    double left = 0, right = 0, top = 0;
};

// One drawn edge and the layers it passes.
struct cRoute
{
    int edge = -1;
    int source = -1, target = -1;           // graph nodes
    bool sourceGroup = false, targetGroup = false;
    // A group counts with its last layer as a source and with its first as a target, so a forward
    // route starts right of the whole source and ends left of the whole target.
    int ls = 0, lt = 0;                     // layer of the source side and target side
    // Set when lt <= ls, so also for two different ends in the same layer.
    bool reversed = false;
    bool loop = false;
    int loopIndex = 0;
    std::vector<int> virtuals;             // items in the order the route passes them
};

// A segment between two items in neighbouring layers (left item first).
struct cSegment
{
    int a = -1, b = -1;
    // For an end at a group the value is an offset from the centre until placeScope adds half the
    // height.
    double pa = 0, pb = 0; // port offsets from each item's top
    double fa = 0.5, fb = 0.5; // port fractions for ordering
    bool inner = false;
    bool chain = false;
};

// State of one layout pass. Its lists are filled by appending and are not cleared, so an object
// serves for a single call of run. Graph and options are held by reference and must outlive it.
class cRun
{
public:
    cRun(cLayoutGraph& graph, const cLayeredLayoutOptions& options)
        : g(graph), opt(options) {}

    void run(std::vector<int>& reversed, int& layerCount, long long& crossings);

private:
    cLayoutGraph& g;
    const cLayeredLayoutOptions& opt;

    std::vector<int> visible;          // visible nodes
    std::vector<int> scopeOfNode;      // per graph node: scope index it is the group of, -1
    std::vector<int> parentScope;      // per graph node: scope it lives in
    std::vector<int> leafIndex;        // per graph node: index among leaves, -1
    std::vector<int> leaves;
    std::vector<int> layerOf;          // per graph node (leaves)
    std::vector<cScope> scopes;
    std::vector<cItem> items;
    std::vector<cRoute> routes;
    std::vector<int> leafItem;         // per graph node
    std::vector<std::vector<cSegment>> segments; // per layer k: between k and k+1
    int layers = 0;
    // layerX and layerW are indexed by layer. The gap vectors are indexed by gap + 1, because gap
    // -1 lies left of the first layer.
    std::vector<double> layerX, layerW, gapLeft, gapEnd, gapBegin;
    // Indexed like routes, so routes must keep its order once these are filled.
    std::vector<double> srcBeyond, tgtBeyond; // per route: end distance beyond the side
    std::vector<int> loopsOf;                 // per graph node

    void collect();
    void layering(std::vector<int>& reversed);
    void buildItems();
    void buildSegments();
    long long countCrossings();
    long long countLayer(int k);
    void flatten();
    void flattenScope(int s, int layer, int& counter);
    void sweep(bool forward);
    void sortScope(int s, int layer);
    void updateRanks();
    void orderLayers(long long& crossings);
    void placeScope(int s);
    void placeX();
    void writeBack();
    void route();

    bool isScope(int node) const { return scopeOfNode[size_t(node)] >= 0; }
    int itemLayerRep(int item, int s) const;
    double relInBlock(int item, int s) const;
    int endItem(const cRoute& r, bool sourceSide) const;
};

// ---------------------------------------------------------------- collect

void cRun::collect()
{
    const std::vector<int> all = g.nodes();
    // The lookup vectors are indexed by node id, which needs the last id in nodes() to be the
    // largest. Ids may have gaps; those entries keep their defaults.
    const size_t n = all.empty() ? 0 : size_t(all.back()) + 1;
    scopeOfNode.assign(n, -1);
    parentScope.assign(n, -1);
    leafIndex.assign(n, -1);
    leafItem.assign(n, -1);
    loopsOf.assign(n, 0);
    for (int v : all)
        if (!g.isHidden(v))
            visible.push_back(v);

    // The scope a node lives in: its nearest visible ancestor that is laid
    // out as a group; a node below a box that is not a group is laid out at
    // the top level rather than lost.
    auto effectiveParent = [&](int v) {
        // Walks up past hidden nodes and past boxes that are no groups. A result of -1 means the
        // top level.
        int p = g.parent(v);
        while (p != -1 && (g.isHidden(p) || !g.isGroup(p)))
            p = g.parent(p);
        return p;
    };
    std::vector<int> effParent(n, -1);
    // Only a group with a visible child becomes a scope, so there is at least one leaf somewhere
    // below each group scope. The arc weights in layering divide by that number of leaves.
    std::vector<int> hasChild(n, 0);
    for (int v : visible) {
        effParent[size_t(v)] = effectiveParent(v);
        if (effParent[size_t(v)] != -1)
            hasChild[size_t(effParent[size_t(v)])] = 1;
    }
    scopes.emplace_back(); // top level
    // All scopes are created before the next loop links them: a child may come before its parent
    // in visible, and that loop holds a reference into scopes that would break if the vector grew.
    for (int v : visible) {
        if (g.isGroup(v) && hasChild[size_t(v)]) {
            scopeOfNode[size_t(v)] = int(scopes.size());
            cScope s;
            s.node = v;
            s.insets = g.insets(v);
            scopes.push_back(s);
        }
    }
    for (int v : visible) {
        const int p = effParent[size_t(v)];
        const int ps = p == -1 ? 0 : scopeOfNode[size_t(p)];
        parentScope[size_t(v)] = ps;
        if (isScope(v)) {
            cScope& s = scopes[size_t(scopeOfNode[size_t(v)])];
            s.parent = ps;
            scopes[size_t(ps)].childScopes.push_back(scopeOfNode[size_t(v)]);
        } else {
            leafIndex[size_t(v)] = int(leaves.size());
            leaves.push_back(v);
            scopes[size_t(ps)].leaves.push_back(v);
        }
    }
    // Depths, parents before children (scopes are numbered in creation order,
    // which need not put parents first).
    for (size_t i = 1; i < scopes.size(); ++i) {
        // Counts the groups around this one. A group at the top level has parent 0 and gets depth
        // 1, a group inside it gets depth 2; depth 0 is left to the top level.
        int d = 0;
        for (int p = scopes[i].parent; p > 0; p = scopes[size_t(p)].parent)
            ++d;
        scopes[i].depth = d + 1;
    }

    // Edges: each visible edge becomes a route; an edge between a group and
    // something inside it is no channel between layers and keeps its points.
    for (int e : g.edges()) {
        if (!g.isEdgeVisible(e))
            continue;
        cRoute r;
        r.edge = e;
        r.source = g.source(e);
        r.target = g.target(e);
        r.sourceGroup = isScope(r.source);
        r.targetGroup = isScope(r.target);
        if (r.source == r.target) {
            r.loop = true;
            // Loops on one node are numbered 0, 1, 2 in edge order, which gives each its own
            // height above the node. The final count sets the room kept above a leaf.
            r.loopIndex = loopsOf[size_t(r.source)]++;
        } else if (g.isAncestor(r.source, r.target) || g.isAncestor(r.target, r.source)) {
            // The old bends are dropped, and without a route no later step gives the edge new
            // ones.
            g.setBends(e, {});
            continue;
        }
        routes.push_back(r);
    }
}

// ---------------------------------------------------------------- layering

void cRun::layering(std::vector<int>& reversed)
{
    // Layering graph: leaves, then a first and a last marker per group scope.
    const int nl = int(leaves.size());
    const int ns = int(scopes.size());
    const int total = nl + 2 * ns;
    // Ids below nl are leaves, followed by two markers per scope. With 5 leaves scope 1 has the
    // markers 7 and 8, while 5 and 6 belong to the top level and get no links.
    auto firstId = [&](int s) { return nl + 2 * s; };
    auto lastId = [&](int s) { return nl + 2 * s + 1; };
    // An edge leaves a group from its last marker and enters one at its first, so a link length of
    // 1 asks for a place outside the whole span and not just beyond one leaf.
    auto sourceId = [&](int node) {
        return isScope(node) ? lastId(scopeOfNode[size_t(node)]) : leafIndex[size_t(node)];
    };
    auto targetId = [&](int node) {
        return isScope(node) ? firstId(scopeOfNode[size_t(node)]) : leafIndex[size_t(node)];
    };
    // A link asks for a layer of v of at least the layer of u plus len. Membership links have
    // length 0, because leaves may share the layer of their group's markers.
    struct cLink { int u, v; double w; int len; int route; }; // route -1: membership
    std::vector<cLink> links;
    for (size_t i = 0; i < routes.size(); ++i) {
        if (routes[i].loop)
            continue;
        links.push_back({sourceId(routes[i].source), targetId(routes[i].target), 1.0, 1, int(i)});
    }
    // These links hold the leaves and nested groups of a group between its two markers.
    for (int s = 1; s < ns; ++s) {
        const cScope& sc = scopes[size_t(s)];
        for (int leaf : sc.leaves) {
            links.push_back({firstId(s), leafIndex[size_t(leaf)], 0.0, 0, -1});
            links.push_back({leafIndex[size_t(leaf)], lastId(s), 0.0, 0, -1});
        }
        for (int c : sc.childScopes) {
            links.push_back({firstId(s), firstId(c), 0.0, 0, -1});
            links.push_back({lastId(c), lastId(s), 0.0, 0, -1});
        }
        links.push_back({firstId(s), lastId(s), 0.0, 0, -1});
    }
    // Leaves below each scope, for edges at groups.
    std::vector<std::vector<int>> subtree(static_cast<size_t>(ns));
    {
        std::vector<int> byDepth(static_cast<size_t>(ns));
        std::iota(byDepth.begin(), byDepth.end(), 0);
        std::stable_sort(byDepth.begin(), byDepth.end(),
                         [&](int a, int b) { return scopes[size_t(a)].depth > scopes[size_t(b)].depth; });
        // Deepest scopes come first, so the list of a nested group is complete when it is appended
        // to that of its parent.
        for (int sc : byDepth) {
            for (int leaf : scopes[size_t(sc)].leaves)
                subtree[size_t(sc)].push_back(leafIndex[size_t(leaf)]);
            for (int c : scopes[size_t(sc)].childScopes)
                subtree[size_t(sc)].insert(subtree[size_t(sc)].end(), subtree[size_t(c)].begin(),
                                           subtree[size_t(c)].end());
        }
    }
    auto leavesOf = [&](int node) {
        return isScope(node) ? subtree[size_t(scopeOfNode[size_t(node)])] : std::vector<int>{leafIndex[size_t(node)]};
    };

    // Eades-Lin-Smyth over the leaves, an edge at a group standing for edges
    // at all its leaves: peel sinks to the back and sources to the front,
    // else take the leaf with the largest out-degree minus in-degree; ties go
    // to the leaf created first.
    // An edge at a group counts once in all, shared among its leaves, so a
    // station in front of a large group does not look like a big source.
    struct cArc { int to; double w; };
    std::vector<std::vector<cArc>> outL(static_cast<size_t>(nl)), inL(static_cast<size_t>(nl));
    for (const cRoute& r : routes) {
        if (r.loop)
            continue;
        const std::vector<int> ls = leavesOf(r.source), lt = leavesOf(r.target);
        // An edge from one leaf to a group of 4 becomes 4 arcs of weight 0.25: the leaf gains an
        // out-degree of 1 and each member an in-degree of 0.25.
        const double w = 1.0 / double(ls.size() * lt.size());
        for (int u : ls)
            for (int v : lt)
                if (u != v) {
                    outL[size_t(u)].push_back({v, w});
                    inL[size_t(v)].push_back({u, w});
                }
    }
    std::vector<double> outD(static_cast<size_t>(nl), 0), inD(static_cast<size_t>(nl), 0);
    for (int v = 0; v < nl; ++v) {
        for (const cArc& a : outL[size_t(v)])
            outD[size_t(v)] += a.w;
        for (const cArc& a : inL[size_t(v)])
            inD[size_t(v)] += a.w;
    }
    std::vector<bool> removed(static_cast<size_t>(nl), false);
    std::vector<int> front, back;
    int remaining = nl;
    // Taking a leaf removes its arcs from the degrees of its neighbours, which can turn them into
    // sinks or sources for the same scan or the next one.
    auto take = [&](int v) {
        removed[size_t(v)] = true;
        --remaining;
        for (const cArc& a : outL[size_t(v)])
            inD[size_t(a.to)] -= a.w;
        for (const cArc& a : inL[size_t(v)])
            outD[size_t(a.to)] -= a.w;
    };
    // Sums of fractions such as 1/3 need not return to exactly 0 when they are subtracted again.
    // Degrees below this count as none, and differences below it count as ties.
    const double tiny = 1e-9;
    while (remaining > 0) {
        bool progress = true;
        while (progress) {
            progress = false;
            // A leaf without arcs matches this test as well as the one for sources; sinks are
            // looked for first, so it goes to the back.
            for (int v = 0; v < nl; ++v)
                if (!removed[size_t(v)] && outD[size_t(v)] < tiny) {
                    back.push_back(v);
                    take(v);
                    progress = true;
                }
            for (int v = 0; v < nl; ++v)
                if (!removed[size_t(v)] && inD[size_t(v)] < tiny) {
                    front.push_back(v);
                    take(v);
                    progress = true;
                }
        }
        if (remaining == 0)
            break;
        int best = -1;
        double bestDelta = -std::numeric_limits<double>::infinity();
        for (int v = 0; v < nl; ++v)
            if (!removed[size_t(v)] && outD[size_t(v)] - inD[size_t(v)] > bestDelta + tiny) {
                bestDelta = outD[size_t(v)] - inD[size_t(v)];
                best = v;
            }
        // Arcs from the remaining leaves into this one now point backwards. In a cycle A, B, C all
        // differences are 0, so A goes to the front, C then has no way out and goes to the back,
        // and B follows A. The order is A, B, C, and only the edge from C to A gets turned.
        front.push_back(best);
        take(best);
    }
    // Order keys: a group's first marker just before its first leaf, its
    // last marker just after its last leaf, outer groups outside inner ones.
    std::vector<double> key(static_cast<size_t>(total), 0);
    {
        // The list back was filled from the end of the order inwards, so it is read in reverse.
        // Keys go up in steps of 3, which leaves room between two leaves for the last marker of
        // one group and the first marker of the next.
        int k = 0;
        for (int v : front)
            key[size_t(v)] = 3.0 * k++;
        for (auto it = back.rbegin(); it != back.rend(); ++it)
            key[size_t(*it)] = 3.0 * k++;
        for (int sc = 1; sc < ns; ++sc) {
            double lo = std::numeric_limits<double>::infinity(), hi = -lo;
            for (int leaf : subtree[size_t(sc)]) {
                lo = std::min(lo, key[size_t(leaf)]);
                hi = std::max(hi, key[size_t(leaf)]);
            }
            // For leaves with keys 3 to 6 a group of depth 1 gets the markers 2.01 and 6.99, and a
            // group of depth 2 inside it with the same leaves 2.02 and 6.98. The cap of 90 holds d
            // at 0.9, so markers stay strictly outside their leaves.
            const double d = 0.01 * std::min(scopes[size_t(sc)].depth, 90);
            key[size_t(firstId(sc))] = lo - 1 + d;
            key[size_t(lastId(sc))] = hi + 1 - d;
        }
    }

    // Longest path over the links, each turned to run forward in that order.
    std::vector<std::vector<std::pair<int, int>>> succ(static_cast<size_t>(total));
    for (const cLink& l : links) {
        if (l.u == l.v)
            continue;
        int u = l.u, v = l.v;
        // Membership links already run forward by the way the marker keys are set, so only links
        // of routes are turned. After this no link leads to a smaller key, which the single pass
        // below depends on.
        if (key[size_t(u)] > key[size_t(v)]) {
            if (l.route < 0)
                continue;
            std::swap(u, v);
        }
        succ[size_t(u)].push_back({v, l.len});
    }
    std::vector<int> byOrder;
    for (int i = 0; i < nl; ++i)
        byOrder.push_back(i);
    for (int sc = 1; sc < ns; ++sc) {
        byOrder.push_back(firstId(sc));
        byOrder.push_back(lastId(sc));
    }
    std::stable_sort(byOrder.begin(), byOrder.end(), [&](int a, int b) { return key[size_t(a)] < key[size_t(b)]; });
    std::vector<int> lay(static_cast<size_t>(total), 0);
    // In key order the layer of a node is final before it is passed on. With edges A to B, B to C
    // and A to C the layers are 0, 1 and 2: C keeps the longer path.
    for (int v : byOrder)
        for (auto [w, len] : succ[size_t(v)])
            lay[size_t(w)] = std::max(lay[size_t(w)], lay[size_t(v)] + len);
    // A node that no channel leads to (only its group's first marker, or
    // nothing) moves up to just before its nearest successor, so that sources
    // and the members they feed do not stretch groups and edges to the left.
    std::vector<int> realIn(static_cast<size_t>(total), 0);
    // Counts route links at the end they point to after turning, so the key test has to agree with
    // the one used to fill succ.
    for (const cLink& l : links) {
        if (l.u == l.v || l.route < 0)
            continue;
        const int v = key[size_t(l.u)] > key[size_t(l.v)] ? l.u : l.v;
        ++realIn[size_t(v)];
    }
    // Goes backwards so that successors have moved already. A source in layer 0 whose nearest
    // successor is in layer 4 moves to 3. Only membership links of length 0 can lead to such a
    // node, so moving it to the right breaks none of them.
    for (auto it = byOrder.rbegin(); it != byOrder.rend(); ++it) {
        const int v = *it;
        if (realIn[size_t(v)] != 0 || succ[size_t(v)].empty())
            continue;
        int m = std::numeric_limits<int>::max();
        for (auto [w, len] : succ[size_t(v)])
            m = std::min(m, lay[size_t(w)] - len);
        if (m > lay[size_t(v)])
            lay[size_t(v)] = m;
    }
    layerOf.assign(scopeOfNode.size(), 0);
    int maxLayer = 0;
    for (int i = 0; i < nl; ++i) {
        layerOf[size_t(leaves[size_t(i)])] = lay[size_t(i)];
        maxLayer = std::max(maxLayer, lay[size_t(i)]);
    }
    // Spans of the groups, from their leaves and nested groups.
    std::vector<int> byDepth(scopes.size());
    std::iota(byDepth.begin(), byDepth.end(), 0);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [&](int a, int b) { return scopes[size_t(a)].depth > scopes[size_t(b)].depth; });
    // Nested groups get their span before the scope around them asks for it. The markers have done
    // their work by now: spans come from the layers of the leaves alone.
    for (int s : byDepth) {
        cScope& sc = scopes[size_t(s)];
        int f = std::numeric_limits<int>::max(), l = -1;
        for (int leaf : sc.leaves) {
            f = std::min(f, layerOf[size_t(leaf)]);
            l = std::max(l, layerOf[size_t(leaf)]);
        }
        for (int c : sc.childScopes) {
            f = std::min(f, scopes[size_t(c)].first);
            l = std::max(l, scopes[size_t(c)].last);
        }
        // l stays at -1 only if the scope holds nothing. The unset range would give a senseless
        // size to the vectors built from it, so it becomes layer 0.
        if (l < 0) {
            f = 0;
            l = 0;
        }
        sc.first = f;
        sc.last = l;
    }
    scopes[0].first = 0;
    scopes[0].last = std::max(maxLayer, scopes[0].last);
    layers = scopes[0].last + 1;

    for (cRoute& r : routes) {
        r.ls = r.sourceGroup ? scopes[size_t(scopeOfNode[size_t(r.source)])].last : layerOf[size_t(r.source)];
        r.lt = r.targetGroup ? scopes[size_t(scopeOfNode[size_t(r.target)])].first : layerOf[size_t(r.target)];
        if (r.loop)
            continue;
        // Read from the final spans and not from the turned links. Equal layers count as reversed
        // too: a route leaves on the right and enters on the left, so it has to come back through
        // that layer.
        r.reversed = r.lt <= r.ls;
        if (r.reversed)
            reversed.push_back(r.edge);
    }
}

// ---------------------------------------------------------------- items

void cRun::buildItems()
{
    for (cScope& sc : scopes) {
        sc.order.assign(size_t(sc.last - sc.first + 1), {});
        sc.blockOfLayer.assign(size_t(sc.last - sc.first + 1), -1);
    }
    // Returns the index of the new item, a handle that stays good while items grows. The layer
    // must lie in the span of the item's scope.
    auto addItem = [&](cItem it) {
        items.push_back(it);
        const int id = int(items.size()) - 1;
        cScope& sc = scopes[size_t(it.scope)];
        sc.order[size_t(it.layer - sc.first)].push_back(id);
        return id;
    };
    // Blocks, parents first so that a scope's list starts in creation order.
    for (size_t s = 1; s < scopes.size(); ++s) {
        cScope& sc = scopes[s];
        int prev = -1;
        // A group over layers 2 to 4 gives three blocks in its parent, found again as
        // blockOfLayer[0] to blockOfLayer[2] and chained from left to right.
        for (int k = sc.first; k <= sc.last; ++k) {
            cItem it;
            it.kind = eBlock;
            it.scope = sc.parent;
            it.child = int(s);
            it.layer = k;
            it.node = sc.node;
            const int id = addItem(it);
            sc.blockOfLayer[size_t(k - sc.first)] = id;
            if (prev >= 0) {
                items[size_t(prev)].chainNext = id;
                items[size_t(id)].chainPrev = prev;
            }
            prev = id;
        }
    }
    for (int v : leaves) {
        cItem it;
        it.kind = eLeaf;
        it.node = v;
        it.scope = parentScope[size_t(v)];
        it.layer = layerOf[size_t(v)];
        it.h = g.size(v).height();
        // Two loops at a loopHeight of 20 keep 40 free above the leaf; cBk counts this room as
        // part of the distance to the item above.
        it.extraTop = loopsOf[size_t(v)] * opt.loopHeight;
        leafItem[size_t(v)] = addItem(it);
    }
    // Virtual items of each route live in the innermost scope that holds both
    // ends' surroundings.
    auto scopeChain = [&](int s) {
        // Lists the scope and those around it out to the top level, so two such lists share at
        // least scope 0.
        std::vector<int> chain;
        for (int x = s; x >= 0; x = x == 0 ? -1 : scopes[size_t(x)].parent)
            chain.push_back(x);
        return chain;
    };
    for (cRoute& r : routes) {
        if (r.loop)
            continue;
        const int sa = parentScope[size_t(r.source)];
        const int sb = parentScope[size_t(r.target)];
        const std::vector<int> ca = scopeChain(sa);
        const std::vector<int> cb = scopeChain(sb);
        int lca = 0;
        // The list runs from the inside out, so the first match is the innermost common scope. Its
        // span covers the layers of both ends and so the layers of the virtual items added below.
        for (int x : ca)
            if (std::find(cb.begin(), cb.end(), x) != cb.end()) {
                lca = x;
                break;
            }
        std::vector<int> path;
        // From layer 1 to layer 4 a forward route passes 2 and 3. A reversed one from 3 to 1
        // passes 3, 2 and 1, end layers included, since it starts on the right of the source and
        // arrives on the left of the target. Two ends in one layer give a single item.
        if (!r.reversed) {
            for (int k = r.ls + 1; k < r.lt; ++k)
                path.push_back(k);
        } else {
            for (int k = r.ls; k >= r.lt; --k)
                path.push_back(k);
        }
        for (int k : path) {
            cItem it;
            it.kind = eVirtual;
            it.scope = lca;
            it.layer = k;
            r.virtuals.push_back(addItem(it));
        }
    }
}

// The item standing for `item` among scope s's items: the item itself, or
// the block of s's child scope that holds it; -1 when it lies outside s.
int cRun::itemLayerRep(int item, int s) const
{
    // Each step replaces the item by its group's block in the same layer. An item of the top level
    // lies in no other scope, which ends the search with -1. The guard bounds the walk by the
    // number of scopes.
    int cur = item;
    for (int guard = 0; guard < int(scopes.size()) + 2; ++guard) {
        const cItem& it = items[size_t(cur)];
        if (it.scope == s)
            return cur;
        if (it.scope == 0)
            return -1;
        const cScope& sc = scopes[size_t(it.scope)];
        cur = sc.blockOfLayer[size_t(it.layer - sc.first)];
    }
    return -1;
}

// Distance from the content top of scope c to the top of an item that lies
// inside c at any depth. Only scopes that are placed already are asked.
double cRun::relInBlock(int item, int c) const
{
    // An item at 10 in a group with a top inset of 20, whose block lies at 30 in c, is at 10 + 20
    // + 30 = 60. The sum needs relative yRel values, so this must not be called after writeBack.
    double y = 0;
    int cur = item;
    for (int guard = 0; items[size_t(cur)].scope != c && guard < int(scopes.size()) + 2; ++guard) {
        const cItem& it = items[size_t(cur)];
        const cScope& sc = scopes[size_t(it.scope)];
        y += it.yRel + sc.insets.top;
        cur = sc.blockOfLayer[size_t(it.layer - sc.first)];
    }
    return y + items[size_t(cur)].yRel;
}

int cRun::endItem(const cRoute& r, bool sourceSide) const
{
    const int node = sourceSide ? r.source : r.target;
    if (isScope(node)) {
        // A group is represented by its slice in the last layer as a source and in the first layer
        // as a target, the same layers that r.ls and r.lt hold.
        const cScope& sc = scopes[size_t(scopeOfNode[size_t(node)])];
        const int layer = sourceSide ? sc.last : sc.first;
        return sc.blockOfLayer[size_t(layer - sc.first)];
    }
    return leafItem[size_t(node)];
}

void cRun::buildSegments()
{
    segments.assign(size_t(std::max(layers - 1, 0)), {});
    // A port at 15 on an item of height 60 gives 0.25. Items without height, which includes all
    // blocks at this stage, take the middle.
    auto frac = [&](int item, double p) {
        const double h = items[size_t(item)].h;
        if (h <= kEps)
            return 0.5;
        return std::clamp(p / h, 0.0, 1.0);
    };
    for (const cRoute& r : routes) {
        if (r.loop)
            continue;
        const int a = endItem(r, true);
        const int b = endItem(r, false);
        // At a block the offset is taken from its centre; its height is only
        // known once its scope is placed (see placeScope).
        const double pa = g.sourcePoint(r.edge).y() + items[size_t(a)].h / 2;
        // End points are relative to the centre of the node, so adding half the height gives the
        // offset from the top.
        const double pb = g.targetPoint(r.edge).y() + items[size_t(b)].h / 2;
        std::vector<int> chain;
        std::vector<double> ports;
        if (!r.reversed) {
            chain.push_back(a);
            ports.push_back(pa);
            for (int v : r.virtuals) {
                chain.push_back(v);
                ports.push_back(0);
            }
            chain.push_back(b);
            ports.push_back(pb);
        } else {
            // The virtual items of a reversed route run from right to left and are turned round
            // here, because a segment names its left item first. The end nodes take no part: the
            // route reaches them by turning in the gaps beside them, so it does not pull on them
            // in ordering or alignment.
            for (auto it = r.virtuals.rbegin(); it != r.virtuals.rend(); ++it) {
                chain.push_back(*it);
                ports.push_back(0);
            }
        }
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            cSegment s;
            s.a = chain[i];
            s.b = chain[i + 1];
            s.pa = ports[i];
            s.pb = ports[i + 1];
            s.fa = frac(s.a, s.pa);
            s.fb = frac(s.b, s.pb);
            s.inner = items[size_t(s.a)].kind == eVirtual && items[size_t(s.b)].kind == eVirtual;
            // A segment is filed under the layer of its left item, and only if its right item is
            // in the very next layer. The crossing count and placeScope rely on that.
            const int k = items[size_t(s.a)].layer;
            if (k >= 0 && k + 1 < layers && items[size_t(s.b)].layer == k + 1)
                segments[size_t(k)].push_back(s);
        }
    }
}

// ---------------------------------------------------------------- ordering

void cRun::flattenScope(int s, int layer, int& counter)
{
    cScope& sc = scopes[size_t(s)];
    if (layer < sc.first || layer > sc.last)
        return;
    // The counter runs on through nested groups, so positions are unique across the whole layer
    // and segments of different scopes can be compared.
    for (int id : sc.order[size_t(layer - sc.first)]) {
        cItem& it = items[size_t(id)];
        if (it.kind == eBlock) {
            // A block whose items take 3, 4 and 5 gets (3 + 6 - 1) / 2 = 4. An empty one uses up
            // no number and lands at start - 0.5, between its neighbours.
            const int start = counter;
            flattenScope(it.child, layer, counter);
            it.posValue = counter > start ? (start + counter - 1) / 2.0 : start - 0.5;
        } else {
            it.posValue = counter++;
        }
    }
}

void cRun::flatten()
{
    for (int k = 0; k < layers; ++k) {
        int counter = 0;
        flattenScope(0, k, counter);
    }
}

// Crossings between layer k and k+1, counted with an accumulator tree over
// the ports of the right layer.
long long cRun::countLayer(int k)
{
    const std::vector<cSegment>& segs = segments[size_t(k)];
    if (segs.size() < 2)
        return 0;
    std::vector<std::pair<double, double>> pairs;
    pairs.reserve(segs.size());
    // The factor 0.9 keeps the ports of a leaf at position 2 between 2 and 2.9, so they sort among
    // themselves but stay ahead of a leaf at 3.
    for (const cSegment& s : segs)
        pairs.push_back({items[size_t(s.a)].posValue + s.fa * 0.9, items[size_t(s.b)].posValue + s.fb * 0.9});
    std::vector<double> south;
    south.reserve(pairs.size());
    for (auto& p : pairs)
        south.push_back(p.second);
    std::sort(south.begin(), south.end());
    // Equal right ends share one leaf of the tree, because edges that meet in a point do not
    // cross.
    south.erase(std::unique(south.begin(), south.end()), south.end());
    std::sort(pairs.begin(), pairs.end());
    int firstIndex = 1;
    // The tree needs a power of two of leaves. For 3 distinct ends firstIndex becomes 4 and
    // treeSize 7, and after the decrement the leaves are the entries 3 to 6.
    while (firstIndex < int(south.size()))
        firstIndex *= 2;
    const int treeSize = 2 * firstIndex - 1;
    --firstIndex;
    std::vector<long long> tree(size_t(treeSize), 0);
    long long count = 0;
    for (auto& p : pairs) {
        int index = int(std::lower_bound(south.begin(), south.end(), p.second) - south.begin()) + firstIndex;
        ++tree[size_t(index)];
        // An odd index is a left child, and its right sibling counts edges entered earlier that
        // end further down; each of them crosses this one. For the edges (0, 1) and (1, 0) the
        // second finds a count of 1. Pairs with the same left end were sorted by their right end
        // and add nothing among themselves.
        while (index > 0) {
            if (index % 2)
                count += tree[size_t(index + 1)];
            index = (index - 1) / 2;
            ++tree[size_t(index)];
        }
    }
    return count;
}

long long cRun::countCrossings()
{
    // Positions go stale whenever an order changes, so they are renumbered before counting.
    flatten();
    long long c = 0;
    for (int k = 0; k + 1 < layers; ++k)
        c += countLayer(k);
    return c;
}

void cRun::sortScope(int s, int layer)
{
    cScope& sc = scopes[size_t(s)];
    if (layer < sc.first || layer > sc.last)
        return;
    std::vector<int>& list = sc.order[size_t(layer - sc.first)];
    // Nested groups are sorted first, because a block takes its key from the items of its child
    // scope, and those may be blocks themselves.
    for (int id : list)
        if (items[size_t(id)].kind == eBlock)
            sortScope(items[size_t(id)].child, layer);
    for (int id : list) {
        cItem& it = items[size_t(id)];
        if (it.kind != eBlock)
            continue;
        // A block sorts by the mean key of what it holds in this layer.
        const cScope& cs = scopes[size_t(it.child)];
        const std::vector<int>& inner = cs.order[size_t(layer - cs.first)];
        // A nested block counts as one entry, with the mean from its own sort. A slice without
        // items falls back to its current position.
        double sum = 0;
        int n = 0;
        for (int x : inner) {
            sum += items[size_t(x)].key;
            ++n;
        }
        it.key = n ? sum / n : it.posValue;
    }
    std::stable_sort(list.begin(), list.end(),
                     [&](int a, int b) { return items[size_t(a)].key < items[size_t(b)].key; });
    // Blocks of one scope keep one order in every layer they share, or they
    // could not be drawn as rigid boxes.
    std::vector<size_t> slots;
    std::vector<int> blocks;
    for (size_t i = 0; i < list.size(); ++i)
        if (items[size_t(list[i])].kind == eBlock) {
            slots.push_back(i);
            blocks.push_back(list[i]);
        }
    std::stable_sort(blocks.begin(), blocks.end(), [&](int a, int b) {
        const cScope& x = scopes[size_t(items[size_t(a)].child)];
        const cScope& y = scopes[size_t(items[size_t(b)].child)];
        if (x.rank != y.rank)
            return x.rank < y.rank;
        // The scope index settles equal ranks, so the result is the same in each layer.
        return items[size_t(a)].child < items[size_t(b)].child;
    });
    // Blocks trade places only among the slots that blocks already hold. With leaf, B, leaf, A and
    // a lower rank for A the result is leaf, A, leaf, B.
    for (size_t i = 0; i < slots.size(); ++i)
        list[slots[i]] = blocks[i];
}

void cRun::sweep(bool forward)
{
    // Leaf and virtual items per layer, found once per sweep.
    std::vector<std::vector<int>> byLayer(static_cast<size_t>(layers));
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].kind != eBlock)
            byLayer[size_t(items[i].layer)].push_back(int(i));
    // Keys from the neighbours in the layer just handled.
    std::vector<double> sum(items.size(), 0);
    std::vector<int> cnt(items.size(), 0);
    // Takes the neighbouring layer that was handled before k as fixed and sorts layer k by the
    // mean position of the neighbours there. An item without such neighbours uses its own position
    // as key. Blocks get their keys later, in sortScope.
    auto step = [&](int k) {
        for (int id : byLayer[size_t(k)]) {
            sum[size_t(id)] = 0;
            cnt[size_t(id)] = 0;
        }
        if (forward && k > 0) {
            for (const cSegment& s : segments[size_t(k - 1)]) {
                sum[size_t(s.b)] += items[size_t(s.a)].posValue + s.fa * 0.9;
                ++cnt[size_t(s.b)];
            }
        } else if (!forward && k + 1 < layers) {
            for (const cSegment& s : segments[size_t(k)]) {
                sum[size_t(s.a)] += items[size_t(s.b)].posValue + s.fb * 0.9;
                ++cnt[size_t(s.a)];
            }
        }
        for (int id : byLayer[size_t(k)]) {
            cItem& it = items[size_t(id)];
            it.key = cnt[size_t(id)] ? sum[size_t(id)] / cnt[size_t(id)] : it.posValue;
        }
        sortScope(0, k);
        // Renumbered at once, since the next step reads the positions of this layer.
        int counter = 0;
        flattenScope(0, k, counter);
    };
    // The first layer in sweep direction has no fixed neighbour and keeps its order.
    if (forward) {
        for (int k = 1; k < layers; ++k)
            step(k);
    } else {
        for (int k = layers - 2; k >= 0; --k)
            step(k);
    }
}

void cRun::updateRanks()
{
    // Reads posValue, so the positions must match the current order when this is called.
    for (size_t s = 1; s < scopes.size(); ++s) {
        cScope& sc = scopes[s];
        double sum = 0;
        int n = 0;
        for (int id : sc.blockOfLayer) {
            sum += items[size_t(id)].posValue;
            ++n;
        }
        sc.rank = n ? sum / n : 0;
    }
}

void cRun::orderLayers(long long& crossings)
{
    // Items per layer in a fixed scan order, so that key updates stay cheap.
    std::vector<std::vector<std::vector<int>>> best;
    // Only the orders are kept. Positions and ranks follow from them and are rebuilt after the
    // best orders are restored.
    auto save = [&]() {
        best.clear();
        for (const cScope& sc : scopes)
            best.push_back(sc.order);
    };
    flatten();
    updateRanks();
    long long bestCount = countCrossings();
    save();
    int stale = 0;
    // Sweeps alternate, the first from left to right. The loop ends at zero crossings, after
    // maxSweeps, or after four sweeps in a row without a gain. A sweep can also raise the count,
    // which is why the best order is kept apart.
    for (int i = 0; i < opt.maxSweeps && bestCount > 0; ++i) {
        sweep(i % 2 == 0);
        updateRanks();
        // Re-impose the block order in every layer after the ranks moved.
        for (int k = 0; k < layers; ++k)
            for (size_t s = 0; s < scopes.size(); ++s) {
                // The sweep sorted with the ranks from before it and left one outer layer alone.
                // Applying the new ranks to all layers keeps the slices of two groups from
                // swapping sides between one layer and the next.
                cScope& sc = scopes[s];
                if (k < sc.first || k > sc.last)
                    continue;
                std::vector<int>& list = sc.order[size_t(k - sc.first)];
                std::vector<size_t> slots;
                std::vector<int> blocks;
                for (size_t j = 0; j < list.size(); ++j)
                    if (items[size_t(list[j])].kind == eBlock) {
                        slots.push_back(j);
                        blocks.push_back(list[j]);
                    }
                std::stable_sort(blocks.begin(), blocks.end(), [&](int a, int b) {
                    const cScope& x = scopes[size_t(items[size_t(a)].child)];
                    const cScope& y = scopes[size_t(items[size_t(b)].child)];
                    if (x.rank != y.rank)
                        return x.rank < y.rank;
                    return items[size_t(a)].child < items[size_t(b)].child;
                });
                for (size_t j = 0; j < slots.size(); ++j)
                    list[slots[j]] = blocks[j];
            }
        const long long c = countCrossings();
        if (c < bestCount) {
            bestCount = c;
            save();
            stale = 0;
        } else if (++stale >= 4) {
            break;
        }
    }
    for (size_t s = 0; s < scopes.size(); ++s)
        scopes[s].order = best[s];
    // The last order tried need not be the best one, so positions and ranks are brought back in
    // line with the restored orders.
    flatten();
    updateRanks();
    crossings = bestCount;
}

// ---------------------------------------------------------------- y placement

// Brandes-Koepf on one scope's items, with heights, port offsets and blocks
// of nested groups that stay in one piece across their layers.
class cBk
{
public:
    // One item of the scope, with exTop and exBot as free room beyond its height. The caller fills
    // in all but layer and pos, which solve derives from layers.
    struct cNode
    {
        double h = 0, exTop = 0, exBot = 0;
        bool isVirtual = false;
        bool isBlock = false;
        int chainPrev = -1, chainNext = -1;
        int layer = 0, pos = 0;
    };
    struct cSeg
    {
        int a, b;      // a in layer k, b in layer k+1 (local indices)
        double pa, pb;
        // An inner segment joins two virtual items and is kept straight in preference to ordinary
        // ones. A chain segment joins two slices of one group and ranks above both.
        bool inner;
        bool chain;
    };
    std::vector<cNode> nodes;
    std::vector<std::vector<int>> layers;
    std::vector<cSeg> segs;
    double nodeSpacing = 30, virtualSpacing = 12;

    std::vector<double> solve();

private:
    // Keyed by the two items, so parallel segments between the same pair are marked together.
    std::set<std::pair<int, int>> marked;
    void mark();
    bool place(bool leftToRight, bool topDown, std::vector<double>& y);
    double sep(int a, int b) const
    {
        // One virtual item in the pair is enough for the virtual spacing; the node spacing holds
        // only between leaves and blocks.
        return (nodes[size_t(a)].isVirtual || nodes[size_t(b)].isVirtual) ? virtualSpacing : nodeSpacing;
    }
};

void cBk::mark()
{
    // Segments that cross an inner one (between two virtual items, or a
    // block's own chain) are never aligned.
    std::vector<std::vector<std::vector<int>>> up(layers.size());
    for (size_t k = 0; k < layers.size(); ++k)
        up[k].assign(layers[k].size(), {});
    for (size_t i = 0; i < segs.size(); ++i) {
        const cSeg& s = segs[i];
        up[size_t(nodes[size_t(s.b)].layer)][size_t(nodes[size_t(s.b)].pos)].push_back(int(i));
    }
    // Two rounds set the precedence. The first marks whatever crosses the chain of a group, inner
    // segments included; the second marks ordinary segments that cross an inner one or a chain.
    auto run = [&](bool chainsOnly) {
        for (size_t k = 1; k < layers.size(); ++k) {
            const std::vector<int>& cur = layers[k];
            const int prevSize = int(layers[k - 1].size());
            int k0 = 0;
            size_t l = 0;
            for (size_t l1 = 0; l1 < cur.size(); ++l1) {
                int innerU = -1;
                for (int si : up[k][l1]) {
                    const cSeg& s = segs[size_t(si)];
                    if (chainsOnly ? s.chain : (s.inner || s.chain))
                        innerU = nodes[size_t(s.a)].pos;
                }
                // k0 and k1 are the positions in the previous layer where the last and the current
                // protected segment start. A segment into an item between them that starts outside
                // this range crosses one of the two: with 1 and 3, a start at 0 or 4 is marked. If
                // the layer ends without another protected segment, the range runs to the last
                // item.
                if (l1 + 1 == cur.size() || innerU >= 0) {
                    const int k1 = innerU >= 0 ? innerU : prevSize - 1;
                    for (; l <= l1; ++l) {
                        for (int si : up[k][l]) {
                            const cSeg& s = segs[size_t(si)];
                            if (s.chain || (!chainsOnly && s.inner))
                                continue;
                            const int kk = nodes[size_t(s.a)].pos;
                            if (kk < k0 || kk > k1)
                                marked.insert({s.a, s.b});
                        }
                    }
                    k0 = k1;
                }
            }
        }
    };
    run(true);
    run(false);
}

bool cBk::place(bool leftToRight, bool topDown, std::vector<double>& yOut)
{
    const int n = int(nodes.size());
    const int nl = int(layers.size());
    // Positions in the direction of this pass.
    auto posOf = [&](int v) {
        // Bottom-up passes run the same code on a mirrored picture: positions, port offsets and
        // extra room are counted from below, and the result is turned back at the end.
        const cNode& x = nodes[size_t(v)];
        return topDown ? x.pos : int(layers[size_t(x.layer)].size()) - 1 - x.pos;
    };
    // Port offsets seen from the pass's top.
    auto port = [&](int v, double p) { return topDown ? p : nodes[size_t(v)].h - p; };
    // Neighbours in the previous layer of the pass: (u, pu, pv).
    std::vector<std::vector<int>> nb(static_cast<size_t>(n));
    for (size_t i = 0; i < segs.size(); ++i) {
        const cSeg& s = segs[i];
        // Chains are followed through chainPrev and chainNext instead, without a choice between
        // neighbours.
        if (s.chain)
            continue;
        if (leftToRight)
            nb[size_t(s.b)].push_back(int(i));
        else
            nb[size_t(s.a)].push_back(int(i));
    }
    // Aligned items form a ring: align leads to the next item and from the last one back to the
    // root, so align[u] == root[u] means that u is the current end. shift holds the top of an item
    // relative to the top of its root.
    std::vector<int> root(static_cast<size_t>(n)), align(static_cast<size_t>(n));
    std::vector<double> shift(static_cast<size_t>(n), 0);
    std::iota(root.begin(), root.end(), 0);
    std::iota(align.begin(), align.end(), 0);
    std::vector<int> layerSeq(static_cast<size_t>(nl));
    std::iota(layerSeq.begin(), layerSeq.end(), 0);
    if (!leftToRight)
        std::reverse(layerSeq.begin(), layerSeq.end());
    for (size_t li = 1; li < layerSeq.size(); ++li) {
        std::vector<int> order = layers[size_t(layerSeq[li])];
        if (!topDown)
            std::reverse(order.begin(), order.end());
        int r = -1;
        for (int v : order) {
            const cNode& nv = nodes[size_t(v)];
            const int chainPred = leftToRight ? nv.chainPrev : nv.chainNext;
            if (nv.isBlock) {
                // A slice joins the slice before it with the same shift, which keeps the group
                // level. Slices join nothing else, so a group moves as a unit of its own.
                if (chainPred >= 0) {
                    align[size_t(chainPred)] = v;
                    root[size_t(v)] = root[size_t(chainPred)];
                    align[size_t(v)] = root[size_t(v)];
                    shift[size_t(v)] = shift[size_t(chainPred)];
                    r = posOf(chainPred);
                }
                continue;
            }
            std::vector<int>& list = nb[size_t(v)];
            if (list.empty())
                continue;
            auto other = [&](const cSeg& s) { return leftToRight ? s.a : s.b; };
            std::vector<int> sorted = list;
            std::sort(sorted.begin(), sorted.end(), [&](int x, int y) {
                const cSeg& sx = segs[size_t(x)];
                const cSeg& sy = segs[size_t(y)];
                const int px = posOf(other(sx)), py = posOf(other(sy));
                if (px != py)
                    return px < py;
                const double ox = port(other(sx), leftToRight ? sx.pa : sx.pb);
                const double oy = port(other(sy), leftToRight ? sy.pa : sy.pb);
                if (ox != oy)
                    return ox < oy;
                return x < y;
            });
            const int d = int(sorted.size());
            // Four neighbours give the middle ones 1 and 2, three give 1 twice. The second is
            // tried only if the first did not align v.
            const int m1 = (d - 1) / 2, m2 = d / 2;
            for (int m : {m1, m2}) {
                if (align[size_t(v)] != v)
                    break;
                const cSeg& s = segs[size_t(sorted[size_t(m)])];
                const int u = other(s);
                if (nodes[size_t(u)].isBlock)
                    continue;
                if (marked.count({s.a, s.b}))
                    continue;
                // r is the position of the last neighbour used for this layer. Moving only further
                // along keeps alignments from crossing and keeps two items from taking the same
                // neighbour.
                if (r >= posOf(u))
                    continue;
                if (align[size_t(u)] != root[size_t(u)])
                    continue; // u already continues its block in this layer
                const double pu = port(u, leftToRight ? s.pa : s.pb);
                const double pv = port(v, leftToRight ? s.pb : s.pa);
                align[size_t(u)] = v;
                root[size_t(v)] = root[size_t(u)];
                align[size_t(v)] = root[size_t(v)];
                // Puts both ports at one height. With u at shift 0, a port at 40 on u and one at
                // 15 on v, v gets shift 25 and the segment runs level at 40.
                shift[size_t(v)] = shift[size_t(u)] + pu - pv;
                r = posOf(u);
            }
        }
    }
    // Compaction: longest path over block roots, separation within layers.
    auto exTop = [&](int v) { return topDown ? nodes[size_t(v)].exTop : nodes[size_t(v)].exBot; };
    auto exBot = [&](int v) { return topDown ? nodes[size_t(v)].exBot : nodes[size_t(v)].exTop; };
    std::vector<std::vector<std::pair<int, double>>> out(static_cast<size_t>(n));
    std::vector<int> indeg(static_cast<size_t>(n), 0);
    for (int k = 0; k < nl; ++k) {
        std::vector<int> order = layers[size_t(k)];
        if (!topDown)
            std::reverse(order.begin(), order.end());
        for (size_t i = 1; i < order.size(); ++i) {
            const int a = order[i - 1], b = order[i];
            const int ra = root[size_t(a)], rb = root[size_t(b)];
            // Two items of one layer in the same aligned set cannot be moved apart, so this pass
            // gives no result.
            if (ra == rb)
                return false;
            // Least distance between the two roots that keeps a and b apart. With a at shift 0 and
            // 50 high, b at shift 10, a spacing of 30 and no extra room, need is 70, and b starts
            // at 70 + 10 = 80.
            const double need = shift[size_t(a)] + nodes[size_t(a)].h + exBot(a) + sep(a, b) + exTop(b)
                                - shift[size_t(b)];
            out[size_t(ra)].push_back({rb, need});
            ++indeg[size_t(rb)];
        }
    }
    // Minus infinity gives way to the first real bound; a root is queued only after all its
    // predecessors have set theirs.
    std::vector<double> Y(static_cast<size_t>(n), -std::numeric_limits<double>::infinity());
    std::vector<int> queue;
    for (int v = 0; v < n; ++v)
        if (root[size_t(v)] == v && indeg[size_t(v)] == 0) {
            queue.push_back(v);
            Y[size_t(v)] = 0;
        }
    size_t head = 0;
    int done = 0;
    // Takes the roots in topological order, so each gets the smallest position that meets all its
    // bounds. Roots in a cycle or behind one never reach the queue; the count below finds them
    // missing and the pass returns false.
    while (head < queue.size()) {
        const int v = queue[head++];
        ++done;
        for (auto [w, need] : out[size_t(v)]) {
            Y[size_t(w)] = std::max(Y[size_t(w)], Y[size_t(v)] + need);
            if (--indeg[size_t(w)] == 0)
                queue.push_back(w);
        }
    }
    int roots = 0;
    for (int v = 0; v < n; ++v)
        if (root[size_t(v)] == v)
            ++roots;
    if (done != roots)
        return false;
    yOut.assign(static_cast<size_t>(n), 0);
    for (int v = 0; v < n; ++v) {
        const double y = Y[size_t(root[size_t(v)])] + shift[size_t(v)];
        // In a bottom-up pass y is the distance from below to the lower edge. A y of 70 with a
        // height of 20 becomes a top of -90 and a bottom of -70.
        yOut[size_t(v)] = topDown ? y : -(y + nodes[size_t(v)].h);
    }
    return true;
}

std::vector<double> cBk::solve()
{
    // Both mark and place read layer and pos, so they are set first from the order the caller
    // gave.
    for (size_t k = 0; k < layers.size(); ++k)
        for (size_t i = 0; i < layers[k].size(); ++i) {
            nodes[size_t(layers[k][i])].layer = int(k);
            nodes[size_t(layers[k][i])].pos = int(i);
        }
    mark();
    std::vector<std::vector<double>> ys;
    // Results are stored as left-to-right top-down, left-to-right bottom-up, then the same two
    // from right to left. If all four succeed, an even index therefore means top-down, which the
    // balance step uses.
    for (bool ltr : {true, false})
        for (bool td : {true, false}) {
            std::vector<double> y;
            if (place(ltr, td, y))
                ys.push_back(y);
        }
    const size_t n = nodes.size();
    auto extent = [&](const std::vector<double>& y) {
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (size_t v = 0; v < n; ++v) {
            lo = std::min(lo, y[v] - nodes[v].exTop);
            hi = std::max(hi, y[v] + nodes[v].h + nodes[v].exBot);
        }
        return std::make_pair(lo, hi);
    };
    auto valid = [&](const std::vector<double>& y) {
        for (const std::vector<int>& layer : layers)
            for (size_t i = 1; i < layer.size(); ++i) {
                const int a = layer[i - 1], b = layer[i];
                if (y[size_t(b)] - nodes[size_t(b)].exTop + 1e-6
                    < y[size_t(a)] + nodes[size_t(a)].h + nodes[size_t(a)].exBot + sep(a, b))
                    return false;
            }
        return true;
    };
    if (ys.empty()) {
        // Without alignment every item is its own block and the order holds.
        std::vector<double> y(n, 0);
        for (const std::vector<int>& layer : layers) {
            double cur = 0;
            for (size_t i = 0; i < layer.size(); ++i) {
                const int v = layer[i];
                if (i > 0)
                    cur += sep(layer[i - 1], v);
                cur += nodes[size_t(v)].exTop;
                y[size_t(v)] = cur;
                cur += nodes[size_t(v)].h + nodes[size_t(v)].exBot;
            }
        }
        // Blocks of nested groups take the lowest top of their chain, then
        // the layers are packed again below them.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t v = 0; v < n; ++v)
                if (nodes[v].isBlock && nodes[v].chainPrev < 0) {
                    // y grows downwards, so the lowest top is the largest value: tops of 0, 80 and
                    // 40 along a chain all become 80.
                    double m = y[v];
                    for (int c = int(v); c >= 0; c = nodes[size_t(c)].chainNext)
                        m = std::max(m, y[size_t(c)]);
                    for (int c = int(v); c >= 0; c = nodes[size_t(c)].chainNext)
                        y[size_t(c)] = m;
                }
            for (const std::vector<int>& layer : layers)
                for (size_t i = 1; i < layer.size(); ++i) {
                    const int a = layer[i - 1], b = layer[i];
                    const double need = y[size_t(a)] + nodes[size_t(a)].h + nodes[size_t(a)].exBot + sep(a, b)
                                        + nodes[size_t(b)].exTop;
                    if (y[size_t(b)] < need)
                        y[size_t(b)] = need;
                }
        }
        return y;
    }
    // Balance: line the layouts up with the smallest one and take the mean
    // of the two middle values.
    size_t smallest = 0;
    double best = std::numeric_limits<double>::infinity();
    std::vector<std::pair<double, double>> ext;
    for (size_t i = 0; i < ys.size(); ++i) {
        ext.push_back(extent(ys[i]));
        const double w = ext.back().second - ext.back().first;
        if (w < best - 1e-9) {
            best = w;
            smallest = i;
        }
    }
    // With fewer than four results the index no longer tells the direction and there are no two
    // middle values, so the layout with the least extent is returned as it is.
    if (ys.size() < 4)
        return ys[smallest];
    std::vector<std::vector<double>> aligned = ys;
    for (size_t i = 0; i < ys.size(); ++i) {
        const bool topDown = i % 2 == 0;
        // Top-down layouts are lined up at their upper edge and bottom-up ones at their lower
        // edge, the side each was packed against.
        const double d = topDown ? ext[smallest].first - ext[i].first : ext[smallest].second - ext[i].second;
        for (double& v : aligned[i])
            v += d;
    }
    std::vector<double> y(n);
    for (size_t v = 0; v < n; ++v) {
        double vals[4] = {aligned[0][v], aligned[1][v], aligned[2][v], aligned[3][v]};
        // Values of 10, 20, 26 and 60 give 23. The slices of a group share one top within each
        // layout, so they also share one in the mean.
        std::sort(vals, vals + 4);
        y[v] = (vals[1] + vals[2]) / 2;
    }
    // The mean is used only if it keeps order and spacing in the layers; otherwise the smallest
    // single layout stands in for it.
    if (valid(y))
        return y;
    return ys[smallest];
}

void cRun::placeScope(int s)
{
    // Scopes nested in this one must be placed already, since their heights and the relative tops
    // of their items are used here.
    cScope& sc = scopes[size_t(s)];
    cBk bk;
    bk.nodeSpacing = opt.nodeSpacing;
    bk.virtualSpacing = opt.virtualSpacing;
    std::map<int, int> local; // item -> local index
    bk.layers.assign(sc.order.size(), {});
    for (size_t k = 0; k < sc.order.size(); ++k)
        for (int id : sc.order[k]) {
            const cItem& it = items[size_t(id)];
            cBk::cNode n;
            n.h = it.kind == eBlock ? scopes[size_t(it.child)].height : it.h;
            n.exTop = it.extraTop;
            n.exBot = it.extraBottom;
            n.isVirtual = it.kind == eVirtual;
            n.isBlock = it.kind == eBlock;
            local[id] = int(bk.nodes.size());
            bk.layers[k].push_back(int(bk.nodes.size()));
            bk.nodes.push_back(n);
        }
    // Chains join items of the same scope, so both ends have a local index once the loop above is
    // through.
    for (auto [id, li] : local) {
        const cItem& it = items[size_t(id)];
        if (it.kind == eBlock) {
            if (it.chainPrev >= 0)
                bk.nodes[size_t(li)].chainPrev = local[it.chainPrev];
            if (it.chainNext >= 0)
                bk.nodes[size_t(li)].chainNext = local[it.chainNext];
        }
    }
    // Segments seen from this scope: both ends stand for items of this scope.
    auto portFromTop = [&](int item, int rep, double p) {
        // Ends at a block were stored from its centre while its height was unknown; now half the
        // height can be added.
        if (items[size_t(item)].kind == eBlock)
            p += items[size_t(item)].h / 2;
        if (item == rep)
            return p;
        const cItem& r = items[size_t(rep)];
        // An end inside a nested group is measured from the top of that group's block. With an
        // inset of 24, an item at 10 and a port at 15 it comes to 49.
        return scopes[size_t(r.child)].insets.top + relInBlock(item, r.child) + p;
    };
    for (int k = sc.first; k < sc.last; ++k) {
        for (const cSegment& seg : segments[size_t(k)]) {
            const int ra = itemLayerRep(seg.a, s);
            const int rb = itemLayerRep(seg.b, s);
            // An end outside this scope has no item here. Such a segment counts in the scopes that
            // hold both of its ends.
            if (ra < 0 || rb < 0)
                continue;
            cBk::cSeg b;
            b.a = local[ra];
            b.b = local[rb];
            b.pa = portFromTop(seg.a, ra, seg.pa);
            b.pb = portFromTop(seg.b, rb, seg.pb);
            b.inner = items[size_t(ra)].kind == eVirtual && items[size_t(rb)].kind == eVirtual;
            b.chain = false;
            bk.segs.push_back(b);
        }
    }
    for (auto [id, li] : local) {
        const cItem& it = items[size_t(id)];
        if (it.kind == eBlock && it.chainNext >= 0) {
            cBk::cSeg b{li, local[it.chainNext], 0, 0, true, true};
            bk.segs.push_back(b);
        }
    }
    const std::vector<double> y = bk.solve();
    double top = std::numeric_limits<double>::infinity(), bottom = -top;
    for (auto [id, li] : local) {
        top = std::min(top, y[size_t(li)] - bk.nodes[size_t(li)].exTop);
        bottom = std::max(bottom, y[size_t(li)] + bk.nodes[size_t(li)].h + bk.nodes[size_t(li)].exBot);
    }
    if (local.empty())
        top = bottom = 0;
    // Moves the content so that its highest point, extra room included, lies at 0. Parents can
    // then place it by adding tops and insets.
    for (auto [id, li] : local)
        items[size_t(id)].yRel = y[size_t(li)] - top;
    sc.height = bottom - top;
    // From here on the height includes the insets. It goes to all slices of the group, so the
    // parent scope reserves the outer size in every layer the group spans.
    if (s > 0) {
        sc.height += sc.insets.top + sc.insets.bottom;
        for (int id : sc.blockOfLayer)
            items[size_t(id)].h = sc.height;
    }
}

// ---------------------------------------------------------------- x placement and routes

void cRun::placeX()
{
    // A layer without leaves keeps width 0. Only widths and the room for group borders are worked
    // out here; route turns them into x positions once it knows the tracks.
    layerW.assign(size_t(layers), 0);
    for (const cItem& it : items)
        if (it.kind == eLeaf)
            layerW[size_t(it.layer)] = std::max(layerW[size_t(it.layer)], g.size(it.node).width());
    // Gaps -1 .. layers-1, stored at index gap+1.
    gapEnd.assign(size_t(layers + 1), 0);
    gapBegin.assign(size_t(layers + 1), 0);
    for (size_t s = 1; s < scopes.size(); ++s) {
        double endSum = 0, beginSum = 0;
        const int last = scopes[s].last, first = scopes[s].first;
        // Nested groups that end or start at the same layer have their borders side by side in one
        // gap, so their insets add up: right insets of 10 and 20 at layer 3 give 30 in gap 3,
        // stored at index 4. Groups that are not nested share the space, so the largest sum is
        // enough.
        for (int x = int(s); x > 0; x = scopes[size_t(x)].parent) {
            if (scopes[size_t(x)].last == last)
                endSum += scopes[size_t(x)].insets.right;
            if (scopes[size_t(x)].first == first)
                beginSum += scopes[size_t(x)].insets.left;
        }
        gapEnd[size_t(last + 1)] = std::max(gapEnd[size_t(last + 1)], endSum);
        gapBegin[size_t(first)] = std::max(gapBegin[size_t(first)], beginSum);
    }
}

void cRun::writeBack()
{
    // Absolute tops: scopes from the top level inwards.
    std::vector<int> byDepth(scopes.size());
    std::iota(byDepth.begin(), byDepth.end(), 0);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [&](int a, int b) { return scopes[size_t(a)].depth < scopes[size_t(b)].depth; });
    scopes[0].top = 0;
    std::vector<double> contentTop(scopes.size(), 0);
    for (int s : byDepth) {
        if (s == 0) {
            contentTop[0] = 0;
            continue;
        }
        // By the depth order the content top of the parent is final, and the first slice stands
        // for the whole group.
        const cScope& sc = scopes[size_t(s)];
        const int block = sc.blockOfLayer[0];
        scopes[size_t(s)].top = contentTop[size_t(sc.parent)] + items[size_t(block)].yRel;
        contentTop[size_t(s)] = scopes[size_t(s)].top + sc.insets.top;
    }
    // Virtual items are moved as well, because route reads the heights of its bends from them. A
    // second call would add the tops twice.
    for (cItem& it : items)
        it.yRel = contentTop[size_t(it.scope)] + it.yRel; // absolute from here on
}

void cRun::route()
{
    // Heights first: the tracks depend on the port heights.
    for (const cItem& it : items)
        if (it.kind == eLeaf)
            g.setPos(it.node, QPointF(g.pos(it.node).x(), it.yRel));
    // Group heights are set before any port height is read, because end points are relative to the
    // centre of the node.
    for (size_t s = 1; s < scopes.size(); ++s) {
        g.setPos(scopes[s].node, QPointF(g.pos(scopes[s].node).x(), scopes[s].top));
        g.setSize(scopes[s].node, QSizeF(g.size(scopes[s].node).width(), scopes[s].height));
    }
    // Tracks per gap by interval colouring.
    struct cNeed { int gap; double y1, y2; int route; int slot; bool turn; };
    // A need is the vertical move of one route in one gap, from y1 to y2. slot stays -1 if it gets
    // no track.
    std::vector<cNeed> needs;
    auto portY = [&](const cRoute& r, bool src) {
        return src ? g.sourcePointAbs(r.edge).y() : g.targetPointAbs(r.edge).y();
    };
    std::vector<std::vector<std::pair<int, int>>> rows(routes.size()); // (gap, need index)
    const bool tracks = opt.routing != ERoutingStyle::Polyline;
    for (size_t i = 0; i < routes.size(); ++i) {
        const cRoute& r = routes[i];
        double cur = portY(r, true);
        std::vector<std::pair<int, std::pair<double, double>>> list;
        if (r.loop) {
            const QRectF rc = g.rect(r.source);
            // With a loopHeight of 20 and a node top at 100 the first loop runs at 84 and the next
            // at 64. It leaves through the gap on the right, passes above the node and comes back
            // through the gap on the left.
            const double yl = rc.top() - (r.loopIndex + 1) * opt.loopHeight + 4;
            list.push_back({r.ls, {cur, yl}});
            list.push_back({r.lt - 1, {yl, portY(r, false)}});
        } else if (!r.reversed) {
            // Gap k lies between layers k and k + 1, so the route leaves through gap ls and meets
            // its first virtual item right behind it.
            int gap = r.ls;
            for (int v : r.virtuals) {
                list.push_back({gap, {cur, items[size_t(v)].yRel}});
                cur = items[size_t(v)].yRel;
                ++gap;
            }
            list.push_back({gap, {cur, portY(r, false)}});
        } else {
            // This route too starts on the right of its source; then each virtual item takes it
            // across one layer to the gap on the left. The last gap is lt - 1, which is -1 for a
            // target in layer 0.
            int gap = r.ls;
            for (int v : r.virtuals) {
                list.push_back({gap, {cur, items[size_t(v)].yRel}});
                cur = items[size_t(v)].yRel;
                --gap;
            }
            list.push_back({gap, {cur, portY(r, false)}});
        }
        // A reversed route or a loop turns back in its first and last gap,
        // even where both heights agree.
        const bool turns = r.loop || r.reversed;
        for (size_t j = 0; j < list.size(); ++j) {
            const int gap = list[j].first;
            const auto yy = list[j].second;
            const bool turn = turns && (j == 0 || j + 1 == list.size());
            needs.push_back({gap, yy.first, yy.second, int(i), -1, turn});
            rows[i].push_back({gap, int(needs.size()) - 1});
        }
    }
    std::vector<int> trackCount(size_t(layers + 1), 0);
    {
        // Tracks from left to right: edges running down with the lower
        // start first, then edges running up with the higher start first.
        // Two edges whose heights overlap keep that order, which draws them
        // without a crossing wherever their ends allow it.
        std::vector<int> idx;
        for (size_t i = 0; i < needs.size(); ++i) {
            const cNeed& nd = needs[i];
            // A move of less than half a unit is treated as a straight line and takes no track,
            // unless the route turns round there.
            const bool straight = std::fabs(nd.y1 - nd.y2) < 0.5;
            if ((straight && !nd.turn) || !tracks)
                continue;
            idx.push_back(int(i));
        }
        std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
            const cNeed& x = needs[size_t(a)];
            const cNeed& y = needs[size_t(b)];
            if (x.gap != y.gap)
                return x.gap < y.gap;
            const bool xd = x.y2 >= x.y1, yd = y.y2 >= y.y1;
            if (xd != yd)
                return xd;
            if (xd) {
                if (x.y1 != y.y1)
                    return x.y1 > y.y1;
                if (x.y2 != y.y2)
                    return x.y2 > y.y2;
            } else {
                if (x.y1 != y.y1)
                    return x.y1 < y.y1;
                if (x.y2 != y.y2)
                    return x.y2 < y.y2;
            }
            return a < b;
        });
        std::vector<int> placed;
        // No gap has this number, so the first need starts a new list.
        int gap = -2;
        for (int id : idx) {
            cNeed& nd = needs[size_t(id)];
            if (nd.gap != gap) {
                gap = nd.gap;
                placed.clear();
            }
            const double lo = std::min(nd.y1, nd.y2), hi = std::max(nd.y1, nd.y2);
            int slot = 0;
            // A need goes to the right of all earlier ones in its gap whose range comes within
            // trackSpacing of its own. Overlaps with slots 0 and 2 give slot 3, though 1 may be
            // free, because the order set above must hold. Without an overlap slot 0 is used
            // again.
            for (int other : placed) {
                const cNeed& o = needs[size_t(other)];
                const double olo = std::min(o.y1, o.y2), ohi = std::max(o.y1, o.y2);
                if (olo < hi + opt.trackSpacing && lo < ohi + opt.trackSpacing)
                    slot = std::max(slot, o.slot + 1);
            }
            nd.slot = slot;
            placed.push_back(id);
            trackCount[size_t(gap + 1)] = std::max(trackCount[size_t(gap + 1)], slot + 1);
        }
    }
    // Layer positions from the gaps.
    const double margin = 16;
    std::vector<double> gapW(size_t(layers + 1));
    for (int i = 0; i <= layers; ++i) {
        // Three tracks at a spacing of 10 and no insets need 32 + 40 = 72. One spacing more than
        // there are tracks leaves room on both sides of them.
        const double need = gapEnd[size_t(i)] + gapBegin[size_t(i)] + 2 * margin
                            + (trackCount[size_t(i)] + 1) * opt.trackSpacing;
        gapW[size_t(i)] = std::max(opt.minLayerGap, need);
    }
    layerX.assign(size_t(layers), 0);
    gapLeft.assign(size_t(layers + 1), 0);
    double x = 0;
    // The outer gap on the left comes first, so layer 0 starts behind it and routes that turn
    // round there have room.
    for (int k = 0; k < layers; ++k) {
        gapLeft[size_t(k)] = x;
        x += gapW[size_t(k)];
        layerX[size_t(k)] = x;
        x += layerW[size_t(k)];
    }
    gapLeft[size_t(layers)] = x;
    auto trackX = [&](int gap, int slot) {
        // Tracks stay between the borders of the groups that end and those that start in this gap.
        // A zone from 100 to 140 with three tracks puts them at 110, 120 and 130.
        const double zoneLeft = gapLeft[size_t(gap + 1)] + gapEnd[size_t(gap + 1)] + margin;
        const double zoneRight = gapLeft[size_t(gap + 1)] + gapW[size_t(gap + 1)] - gapBegin[size_t(gap + 1)] - margin;
        const int n = trackCount[size_t(gap + 1)];
        if (slot < 0 || n == 0)
            return (zoneLeft + zoneRight) / 2;
        return zoneLeft + (slot + 1) * (zoneRight - zoneLeft) / (n + 1);
    };

    // Nodes: leaves centred in their layer, groups around their content.
    for (const cItem& it : items)
        if (it.kind == eLeaf) {
            const QSizeF sz = g.size(it.node);
            g.setPos(it.node, QPointF(layerX[size_t(it.layer)] + (layerW[size_t(it.layer)] - sz.width()) / 2, it.yRel));
        }
    std::vector<int> byDepth(scopes.size());
    std::iota(byDepth.begin(), byDepth.end(), 0);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [&](int a, int b) { return scopes[size_t(a)].depth > scopes[size_t(b)].depth; });
    for (int s : byDepth) {
        if (s == 0)
            continue;
        cScope& sc = scopes[size_t(s)];
        // Starts from the full columns of the outer layers, so a group is as wide as its layers
        // even where its own leaves are narrower. Nested groups have their borders already, as the
        // deepest come first.
        double l = layerX[size_t(sc.first)];
        double r = layerX[size_t(sc.last)] + layerW[size_t(sc.last)];
        for (int leaf : sc.leaves) {
            l = std::min(l, g.rect(leaf).left());
            r = std::max(r, g.rect(leaf).right());
        }
        for (int c : sc.childScopes) {
            l = std::min(l, scopes[size_t(c)].left);
            r = std::max(r, scopes[size_t(c)].right);
        }
        sc.left = l - sc.insets.left;
        sc.right = r + sc.insets.right;
        g.setPos(sc.node, QPointF(sc.left, sc.top));
        g.setSize(sc.node, QSizeF(sc.right - sc.left, sc.height));
    }
    // End points follow a resized group's border.
    for (size_t i = 0; i < routes.size(); ++i) {
        const cRoute& r = routes[i];
        if (r.sourceGroup) {
            QPointF p = g.sourcePoint(r.edge);
            // A point that was 6 beyond the side stays 6 beyond it: at a new width of 320 its x
            // becomes 160 + 6 = 166. The height of the point is left alone.
            p.setX(g.size(r.source).width() / 2 + srcBeyond[i]);
            g.setSourcePoint(r.edge, p);
        }
        if (r.targetGroup) {
            QPointF p = g.targetPoint(r.edge);
            p.setX(-(g.size(r.target).width() / 2 + tgtBeyond[i]));
            g.setTargetPoint(r.edge, p);
        }
    }

    for (size_t i = 0; i < routes.size(); ++i) {
        const cRoute& r = routes[i];
        const QPointF p0 = g.sourcePointAbs(r.edge);
        const QPointF pn = g.targetPointAbs(r.edge);
        QVector<QPointF> pts;
        pts.append(p0);
        if (opt.routing == ERoutingStyle::Polyline && !r.loop) {
            if (!r.reversed) {
                // The line stays level to the edge of the column, so its slanted piece lies in the
                // gap and does not cut a wider node of the same layer.
                const double xr = layerX[size_t(r.ls)] + layerW[size_t(r.ls)];
                if (xr > p0.x() + kEps)
                    pts.append(QPointF(xr, p0.y()));
                for (int v : r.virtuals) {
                    const cItem& it = items[size_t(v)];
                    pts.append(QPointF(layerX[size_t(it.layer)], it.yRel));
                    pts.append(QPointF(layerX[size_t(it.layer)] + layerW[size_t(it.layer)], it.yRel));
                }
                const double xl = layerX[size_t(r.lt)];
                if (xl < pn.x() - kEps)
                    pts.append(QPointF(xl, pn.y()));
            } else {
                // No tracks are given out in this style, so slot -1 puts the turn in the middle of
                // the gap.
                pts.append(QPointF(trackX(r.ls, -1), p0.y()));
                for (int v : r.virtuals) {
                    const cItem& it = items[size_t(v)];
                    pts.append(QPointF(layerX[size_t(it.layer)] + layerW[size_t(it.layer)], it.yRel));
                    pts.append(QPointF(layerX[size_t(it.layer)], it.yRel));
                }
                pts.append(QPointF(trackX(r.lt - 1, -1), pn.y()));
            }
        } else {
            // Here a move becomes two points with the same x, a vertical piece on its track. Loops
            // come this way in the polyline style too and turn in the middle of the gap.
            double cur = p0.y();
            for (auto [gap, ni] : rows[i]) {
                const cNeed& nd = needs[size_t(ni)];
                const bool straight = std::fabs(nd.y1 - nd.y2) < 0.5 && !nd.turn;
                if (straight) {
                    // No point is added, but the height moves on, so the next piece starts level
                    // with the item or port it leaves.
                    cur = nd.y2;
                    continue;
                }
                const double tx = trackX(gap, nd.slot);
                pts.append(QPointF(tx, cur));
                pts.append(QPointF(tx, nd.y2));
                cur = nd.y2;
            }
        }
        pts.append(pn);
        QVector<QPointF> clean = routestyle::simplify(pts);
        if (opt.routing == ERoutingStyle::Octilinear)
            clean = routestyle::chamfer(clean, opt.chamfer);
        // The end points belong to the nodes and are no bends, so the first and last point are cut
        // off. A line of just two points leaves an empty list.
        g.setBends(r.edge, clean.mid(1, clean.size() - 2));
    }
}

void cRun::run(std::vector<int>& reversed, int& layerCount, long long& crossings)
{
    collect();
    // With nothing visible nothing is written, and the outputs stay as the caller set them.
    if (visible.empty())
        return;
    layering(reversed);
    layerCount = layers;
    // Distances of group ends beyond the group's side, kept through resizing.
    for (const cRoute& r : routes) {
        // Has to be read here, while the groups still have their old widths; route puts the end
        // points back at this distance from the new sides.
        srcBeyond.push_back(r.sourceGroup ? g.sourcePoint(r.edge).x() - g.size(r.source).width() / 2 : 0);
        tgtBeyond.push_back(r.targetGroup ? -g.targetPoint(r.edge).x() - g.size(r.target).width() / 2 : 0);
    }
    buildItems();
    buildSegments();
    orderLayers(crossings);
    // Innermost scopes first: a group's height is that of its content.
    std::vector<int> byDepth(scopes.size());
    std::iota(byDepth.begin(), byDepth.end(), 0);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [&](int a, int b) { return scopes[size_t(a)].depth > scopes[size_t(b)].depth; });
    for (int s : byDepth)
        placeScope(s);
    // The remaining steps can't trade places freely: route needs both the absolute heights from
    // writeBack and the widths and border room from placeX.
    writeBack();
    placeX();
    route();
}

} // namespace

cLayeredLayout::cLayeredLayout(const cLayeredLayoutOptions& options) : m_options(options) {}

void cLayeredLayout::run(cLayoutGraph& graph)
{
    // Reset first, because layering only appends to this list and a graph with nothing visible
    // leaves all three values untouched.
    m_reversed.clear();
    m_layerCount = 0;
    m_crossings = 0;
    cRun r(graph, m_options);
    r.run(m_reversed, m_layerCount, m_crossings);
}
