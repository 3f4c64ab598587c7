// Layout engine: full layout per routing style, partial layout of 1 and 10
// nodes and routing one edge, on generated graphs of 250, 500 and 1,000
// stations with 10 expanded sub-graphs and 20 feedback channels. The peer is
// Graphviz's dot placing the same graph (after our cycle removal, groups as
// clusters, splines=false, newrank=true), run in the same program.

#include "layout/cEdgeRouter.h"
#include "layout/cLayeredLayout.h"
#include "layout/cPartialLayout.h"

#include "benchPeer.h"
#include "layoutFixtures.h"

#include <benchmark/benchmark.h>

#ifdef ORV_HAVE_GVC
#include <graphviz/gvc.h>
#endif

#include <algorithm>
#include <map>
#include <string>

using namespace layoutfixtures;

namespace {

// Builds each station count once and hands out a reference to the stored fixture. The reference
// stays good while other sizes are added, since std::map never moves its elements. The cached
// graph must stay without a layout, so callers copy it before they run one.
const cFixture& graphOf(int stations)
{
    static std::map<int, cFixture> cache;
    auto it = cache.find(stations);
    if (it == cache.end()) {
        cFixture f;
        generated(f, stations, 10, 20);
        it = cache.emplace(stations, std::move(f)).first;
    }
    return it->second;
}

// The same caching for a graph after a full layout with default options. The layout runs on a
// copy, so the fixture in graphOf keeps its unplaced state.
const cLayoutGraph& laidOut(int stations)
{
    static std::map<int, cLayoutGraph> cache;
    auto it = cache.find(stations);
    if (it == cache.end()) {
        cLayoutGraph g = graphOf(stations).graph;
        cLayeredLayout().run(g);
        it = cache.emplace(stations, std::move(g)).first;
    }
    return it->second;
}

#ifdef ORV_HAVE_GVC
// dot's placement of the graph with the reversed edges turned around.
void dotPlacement(const cLayoutGraph& source, const std::vector<int>& reversed)
{
    static GVC_t* gvc = gvContext();
    Agraph_t* g = agopen(const_cast<char*>("g"), Agdirected, nullptr);
    agattr(g, AGRAPH, const_cast<char*>("rankdir"), const_cast<char*>("LR"));
    agattr(g, AGRAPH, const_cast<char*>("splines"), const_cast<char*>("false"));
    agattr(g, AGRAPH, const_cast<char*>("newrank"), const_cast<char*>("true"));
    agattr(g, AGNODE, const_cast<char*>("shape"), const_cast<char*>("box"));
    agattr(g, AGNODE, const_cast<char*>("fixedsize"), const_cast<char*>("true"));
    agattr(g, AGNODE, const_cast<char*>("width"), const_cast<char*>("1"));
    agattr(g, AGNODE, const_cast<char*>("height"), const_cast<char*>("1"));
    std::map<int, Agraph_t*> clusters;
    std::map<int, Agnode_t*> nodes;
    // Falls back to the root graph when the parent has no cluster, as for a top-level node.
    auto containerOf = [&](int n) -> Agraph_t* {
        const int p = source.parent(n);
        auto it = clusters.find(p);
        return it == clusters.end() ? g : it->second;
    };
    const std::vector<int> all = source.nodes();
    // Clusters, parents before children (parents are created first).
    for (int n : all)
        if (!source.isHidden(n) && source.isGroup(n) && !source.children(n).empty()) {
            // dot treats a subgraph as a cluster only if its name begins with "cluster"; the
            // node's number keeps the names distinct.
            const std::string name = "cluster_" + std::to_string(n);
            clusters[n] = agsubg(containerOf(n), const_cast<char*>(name.c_str()), 1);
        }
    // A group without children got no cluster above, so it is placed here as a plain box.
    for (int n : all) {
        if (source.isHidden(n) || clusters.count(n))
            continue;
        const std::string name = std::to_string(n);
        Agnode_t* node = agnode(containerOf(n), const_cast<char*>(name.c_str()), 1);
        const QSizeF s = source.size(n);
        // Graphviz takes node sizes in inches of 72 points: a width of 144 becomes "2.000000".
        agsafeset(node, const_cast<char*>("width"), const_cast<char*>(std::to_string(s.width() / 72).c_str()), const_cast<char*>("1"));
        agsafeset(node, const_cast<char*>("height"), const_cast<char*>(std::to_string(s.height() / 72).c_str()), const_cast<char*>("1"));
        nodes[n] = node;
    }
    // An edge at a cluster goes to its first leaf, as dot has no edges at
    // clusters without compound=true.
    auto anyLeaf = [&](int n) {
        // Follows the first child at each level, for at most 64 levels. If that path ends at a
        // node dot does not have, such as a hidden one, the result is null and the edge is left
        // out.
        for (int guard = 0; !nodes.count(n) && guard < 64; ++guard) {
            const std::vector<int> c = source.children(n);
            if (c.empty())
                break;
            n = c.front();
        }
        return nodes.count(n) ? nodes[n] : nullptr;
    };
    for (int e : source.edges()) {
        if (!source.isEdgeVisible(e) || source.source(e) == source.target(e))
            continue;
        int s = source.source(e), t = source.target(e);
        if (std::find(reversed.begin(), reversed.end(), e) != reversed.end())
            std::swap(s, t);
        Agnode_t* a = anyLeaf(s);
        Agnode_t* b = anyLeaf(t);
        // Both ends can resolve to the same leaf, for instance an edge between a group and its own
        // first child; that would be a self-loop, so it is dropped.
        if (a && b && a != b)
            agedge(g, a, b, nullptr, 1);
    }
    gvLayout(gvc, g, "dot");
    // The layout data hangs on the graph, so it has to go before agclose; the context is kept for
    // the next call.
    gvFreeLayout(gvc, g);
    agclose(g);
}
#endif

const char* styleName(int s)
{
    return s == 0 ? "orthogonal" : s == 1 ? "octilinear" : "polyline";
}

void BM_FullLayout(benchmark::State& state)
{
    const int stations = int(state.range(0));
    const ERoutingStyle style = ERoutingStyle(state.range(1));
    cLayeredLayoutOptions o;
    o.routing = style;
    cLayeredLayout layout(o);
    std::vector<int> reversed;
    // The copy of the graph is part of the measured time, since every run must start from the
    // unplaced graph. Each run also refreshes the reversed edges that the peer reads.
    auto ours = [&]() {
        cLayoutGraph g = graphOf(stations).graph;
        layout.run(g);
        reversed = layout.reversedEdges();
        benchmark::DoNotOptimize(g.boundingBox());
    };
    state.SetLabel(styleName(int(style)));
#ifdef ORV_HAVE_GVC
    if (style == ERoutingStyle::Orthogonal) {
        ours(); // the peer takes our reversed edges
        const cLayoutGraph& g = graphOf(stations).graph;
        benchpeer::runWithPeer(state, "dot", ours, [&]() { dotPlacement(g, reversed); });
        state.counters["crossings"] = double(layout.crossings());
        return;
    }
#endif
    for (auto _ : state)
        ours();
    state.counters["crossings"] = double(layout.crossings());
}
BENCHMARK(BM_FullLayout)
    ->ArgsProduct({{250, 500, 1000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_PartialLayout(benchmark::State& state)
{
    const int stations = int(state.range(0));
    const int count = int(state.range(1));
    const cFixture& f = graphOf(stations);
    for (auto _ : state) {
        // Copying and marking stay off the clock. A fresh copy per iteration makes each run repair
        // the full layout and not its own last result.
        state.PauseTiming();
        cLayoutGraph g = laidOut(stations);
        std::vector<int> marked;
        for (int i = 0; i < count; ++i) {
            // Spreads the marked stations over the graph: with 250 stations the step is 20, so ten
            // marks take indices 7, 27, up to 187. Each is put exactly on the station one index
            // before it, which gives the partial layout an overlap to resolve.
            const int n = f.stations[size_t(7 + i * (stations / 12))];
            marked.push_back(n);
            g.setPos(n, g.pos(f.stations[size_t(6 + i * (stations / 12))]));
        }
        state.ResumeTiming();
        cPartialLayout().run(g, marked);
        benchmark::DoNotOptimize(g.rect(marked.front()));
    }
}
BENCHMARK(BM_PartialLayout)->ArgsProduct({{250, 500, 1000}, {1, 10}})->Unit(benchmark::kMillisecond);

void BM_RouteEdge(benchmark::State& state)
{
    const int stations = int(state.range(0));
    const cFixture& f = graphOf(stations);
    // One copy serves all iterations, so each edge is routed in a graph that holds the earlier
    // results.
    cLayoutGraph g = laidOut(stations);
    cEdgeRouter router;
    size_t i = 0;
    for (auto _ : state) {
        router.routeEdge(g, f.channels[i % f.channels.size()]);
        // A stride of 37 scatters the picks over the channels. As 37 is prime, every channel has
        // its turn before one repeats, unless their number is a multiple of 37.
        i += 37;
    }
}
BENCHMARK(BM_RouteEdge)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
