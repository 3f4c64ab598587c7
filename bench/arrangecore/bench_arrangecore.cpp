// The graph view's layout interface: full layout per mode, partial layout of
// 1 and 10 nodes and routing one channel, on generated graphs of 250, 500 and
// 1,000 stations with 10 expanded sub-graphs and 20 feedback channels. The
// peer of the full layout is Graphviz's dot placing the same graph after our
// cycle removal (groups as clusters, splines=false, newrank=true), run in the
// same program. Targets at 1,000 stations: full layout under 0.5 s, partial
// layout under 50 ms.

#include "arrangecore/YFilesDataflowWrapperUnmanaged.h"

#include "layout/cLayeredLayout.h"
#include "layout/cLayoutGraph.h"

#include "benchPeer.h"

#include <benchmark/benchmark.h>

#ifdef ORV_HAVE_GVC
#include <graphviz/gvc.h>
#endif

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Generates a graph of stations, groups and channels from a fixed seed and times the layout
// wrapper on it. descriptionOf hands out one cached Description per station count, and build
// replays it into a new wrapper through string keys. The benchmarks then time a full layout, a
// layout of listed nodes or the routing of one channel; the last two run a full layout first,
// outside the timed loop. With Graphviz present, acyclicEdges and dotPlacement turn the same
// Description into the peer's graph.
struct Station
{
    QByteArray key;
    int parent; // index into groups, -1 at the top level
    double width, height;
};

// The indices and the key describe the same ends and must agree: from 3, out 1, to 7, in 0 goes
// with "s3.o1;s7.i0".
struct Channel
{
    int from, out, to, in; // station indices and port numbers
    QByteArray key;
};

struct Description
{
    int groups = 0;
    std::vector<Station> stations;
    std::vector<Channel> channels;
};

QByteArray groupKey(int i_group)
{
    return "g" + QByteArray::number(i_group);
}

// Stations in runs, every fourth run inside a sub-graph, each taking one or
// two inputs from shortly before it (about 1.95 channels per station), and
// channels that run back to earlier stations.
Description describe(int i_stations, int i_groups, int i_feedback)
{
    Description d;
    d.groups = i_groups;
    std::mt19937 random(11);
    // With 1,000 stations and 10 groups a block has 25 stations, and blocks 1, 5, ..., 37 become
    // groups 0 to 9. The division needs i_groups above zero.
    const int perGroup = std::max(2, i_stations / (4 * i_groups));
    for (int i = 0; i < i_stations; ++i) {
        const int block = i / perGroup;
        // With 250 stations a block has 6, so the last stations fall into block 41. 41 / 4 is 10,
        // and the bound on i_groups keeps them at the top level.
        const int parent = (block % 4 == 1 && block / 4 < i_groups) ? block / 4 : -1;
        d.stations.push_back(Station{"s" + QByteArray::number(i), parent, 80.0 + 10 * (i % 4), 50.0 + 20 * (i % 3)});
    }
    auto add = [&d](int from, int out, int to, int in) {
        const QByteArray key = d.stations[size_t(from)].key + ".o" + QByteArray::number(out) + ";" +
                               d.stations[size_t(to)].key + ".i" + QByteArray::number(in);
        d.channels.push_back(Channel{from, out, to, in, key});
    };
    for (int i = 1; i < i_stations; ++i) {
        const int inputs = (i % 20 == 0) ? 1 : 2;
        for (int k = 0; k < inputs; ++k) {
            // The source lies 1 to 12 places back and not before station 0, so these channels
            // alone form no cycle between stations.
            std::uniform_int_distribution<int> back(1, std::min(i, 12));
            add(i - back(random), k % 2, i, k);
        }
    }
    for (int f = 0; f < i_feedback; ++f) {
        std::uniform_int_distribution<int> pick(10, i_stations - 1);
        const int from = pick(random);
        // The target lies between station 5 and from - 1; from starts at 10, so the range is never
        // empty. Input 2 is not used by the forward channels.
        std::uniform_int_distribution<int> back(1, from - 5);
        add(from, 1, from - back(random), 2);
    }
    return d;
}

const Description& descriptionOf(int i_stations)
{
    // Keyed by the station count alone, which is enough while the group and feedback counts are
    // fixed below. References into a std::map survive later inserts, so callers can keep theirs.
    static std::map<int, Description> cache;
    auto it = cache.find(i_stations);
    if (it == cache.end())
        it = cache.emplace(i_stations, describe(i_stations, 10, 20)).first;
    return it->second;
}

std::unique_ptr<YFilesDataflowWrapperUnmanaged> build(const Description& i_d)
{
    std::unique_ptr<YFilesDataflowWrapperUnmanaged> w(new YFilesDataflowWrapperUnmanaged);
    QByteArray error;
    w->init(error);
    // Groups come before the stations that name them as parent, and stations before the channels
    // whose keys name their ports.
    for (int g = 0; g < i_d.groups; ++g) {
        w->addGraph(groupKey(g), "", 120, 80);
        w->setPorts(groupKey(g), "i0;|o0;");
        w->setCollapsed(groupKey(g), false);
    }
    for (const Station& s : i_d.stations) {
        w->addStation(s.key, s.parent < 0 ? QByteArray() : groupKey(s.parent), s.width, s.height);
        w->setPorts(s.key, "i0;i1;i2;|o0;o1;");
    }
    for (const Channel& c : i_d.channels)
        w->addChannel(c.key);
    return w;
}

#ifdef ORV_HAVE_GVC
// The same graph in the layout engine, to take its cycle removal.
std::vector<std::pair<int, int>> acyclicEdges(const Description& i_d)
{
    cLayoutGraph g;
    std::vector<int> groups;
    for (int i = 0; i < i_d.groups; ++i) {
        groups.push_back(g.addNode(QSizeF(120, 80)));
        g.setGroup(groups.back(), true);
    }
    std::vector<int> nodes;
    for (const Station& s : i_d.stations) {
        nodes.push_back(g.addNode(QSizeF(s.width, s.height)));
        if (s.parent >= 0)
            g.setParent(nodes.back(), groups[size_t(s.parent)]);
    }
    std::vector<int> edges;
    for (const Channel& c : i_d.channels)
        edges.push_back(g.addEdge(nodes[size_t(c.from)], nodes[size_t(c.to)]));
    cLayeredLayout layout;
    layout.run(g);
    const std::vector<int>& reversed = layout.reversedEdges();
    std::vector<std::pair<int, int>> result;
    // edges[i] was added for channels[i], so the index leads back to the station numbers. A
    // reversed channel 40 to 12 comes out as the pair (12, 40).
    for (size_t i = 0; i < edges.size(); ++i) {
        const Channel& c = i_d.channels[i];
        const bool back = std::find(reversed.begin(), reversed.end(), edges[i]) != reversed.end();
        result.emplace_back(back ? c.to : c.from, back ? c.from : c.to);
    }
    return result;
}

// Graphviz takes plain char pointers even for names it only reads. It keeps its own copy of them,
// so the temporary strings passed below may die after the call.
char* text(const char* i_text)
{
    return const_cast<char*>(i_text);
}

void dotPlacement(const Description& i_d, const std::vector<std::pair<int, int>>& i_edges)
{
    // One context serves every call, so its set-up is paid only once. Building and closing the
    // graph is part of each call.
    static GVC_t* gvc = gvContext();
    Agraph_t* g = agopen(text("g"), Agdirected, nullptr);
    agattr(g, AGRAPH, text("rankdir"), text("LR"));
    agattr(g, AGRAPH, text("splines"), text("false"));
    agattr(g, AGRAPH, text("newrank"), text("true"));
    agattr(g, AGNODE, text("shape"), text("box"));
    agattr(g, AGNODE, text("fixedsize"), text("true"));
    agattr(g, AGNODE, text("width"), text("1"));
    agattr(g, AGNODE, text("height"), text("1"));
    std::vector<Agraph_t*> clusters;
    // dot treats a subgraph as a cluster only if its name begins with "cluster".
    for (int i = 0; i < i_d.groups; ++i)
        clusters.push_back(agsubg(g, text(("cluster_" + std::to_string(i)).c_str()), 1));
    std::vector<Agnode_t*> nodes;
    for (const Station& s : i_d.stations) {
        Agnode_t* n = agnode(s.parent < 0 ? g : clusters[size_t(s.parent)], text(s.key.constData()), 1);
        // Graphviz measures node sizes in inches of 72 points: a width of 80 becomes about 1.11.
        agsafeset(n, text("width"), text(std::to_string(s.width / 72).c_str()), text("1"));
        agsafeset(n, text("height"), text(std::to_string(s.height / 72).c_str()), text("1"));
        nodes.push_back(n);
    }
    // Without a name each call makes a new edge, so the two channels from s0 to s1 both count.
    for (const auto& e : i_edges)
        if (e.first != e.second)
            agedge(g, nodes[size_t(e.first)], nodes[size_t(e.second)], nullptr, 1);
    gvLayout(gvc, g, "dot");
    // The layout data hangs on the graph and has to be freed before the graph is closed.
    gvFreeLayout(gvc, g);
    agclose(g);
}
#endif

// The second benchmark argument indexes this array, so its order and length must fit the {0, 1, 2}
// below.
const QByteArray kModes[] = {"Orthogonal", "Octilinear", "Polyline"};

void BM_FullLayout(benchmark::State& state)
{
    const Description& d = descriptionOf(int(state.range(0)));
    const QByteArray mode = kModes[state.range(1)];
    std::unique_ptr<YFilesDataflowWrapperUnmanaged> w = build(d);
    w->setMode(mode);
    auto ours = [&w]() {
        w->layout();
        benchmark::DoNotOptimize(w->getNode("s0"));
    };
#ifdef ORV_HAVE_GVC
    // Worked out before the peer's function is run, so that our cycle removal is not part of
    // dotPlacement's work.
    const std::vector<std::pair<int, int>> edges = acyclicEdges(d);
    benchpeer::runWithPeer(state, "dot", ours, [&]() { dotPlacement(d, edges); });
    state.SetLabel(mode.toStdString() + " vs dot");
#else
    for (auto _ : state)
        ours();
    state.SetLabel(mode.toStdString());
#endif
}
BENCHMARK(BM_FullLayout)->ArgsProduct({{250, 500, 1000}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->Iterations(1);

// Each marked station is put on top of its predecessor first, so that the
// partial layout has to find it a place.
void BM_PartialLayout(benchmark::State& state)
{
    const int stations = int(state.range(0));
    const int count = int(state.range(1));
    const Description& d = descriptionOf(stations);
    std::unique_ptr<YFilesDataflowWrapperUnmanaged> w = build(d);
    w->layout();
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray list;
        for (int i = 0; i < count; ++i) {
            // Spreads the marked stations over the graph: for 250 stations the step is 20, giving
            // 7, 27, ..., 187. The step exceeds 1, so no predecessor is itself a marked station.
            const size_t at = size_t(7 + i * (stations / 12));
            w->setNodePos(d.stations[at].key, w->getNode(d.stations[at - 1].key).topLeft());
            list += d.stations[at].key + ';';
        }
        state.ResumeTiming();
        w->layoutNodes(list);
    }
}
BENCHMARK(BM_PartialLayout)->ArgsProduct({{250, 500, 1000}, {1, 10}})->Unit(benchmark::kMillisecond);

void BM_RouteEdge(benchmark::State& state)
{
    const Description& d = descriptionOf(int(state.range(0)));
    std::unique_ptr<YFilesDataflowWrapperUnmanaged> w = build(d);
    w->layout();
    size_t i = 0;
    for (auto _ : state) {
        w->routeEdge(d.channels[i % d.channels.size()].key);
        // The step shares no factor with the channel counts, so every channel is routed before one
        // repeats. With 250 stations there are 506 channels, and after 481 comes 518 % 506 = 12.
        i += 37;
    }
}
BENCHMARK(BM_RouteEdge)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
