#pragma once

// Routes single edges of a laid-out graph with every node fixed and every end
// point where it is. Every visible node except the edge's end nodes and the
// groups that enclose them is an obstacle. The route is searched with A* on a
// sparse grid of lines along the obstacles' borders near the ends; the grid
// is widened until a route exists. Octilinear routes chamfer the bends,
// polyline routes pull the path straight where nothing is in the way.
//
// The router keeps an index of the obstacles between calls and rebuilds it
// when the graph's geometry has changed.

#include "layout/cLayoutGraph.h"

#include <memory>
#include <vector>

struct cEdgeRouterOptions
{
    ERoutingStyle routing = ERoutingStyle::Orthogonal;
    double clearance = 10; // distance kept from obstacles where there is room
    double bendCost = 20;  // length one bend is worth
    double chamfer = 10;   // longest 45 degree cut at a bend (octilinear)
};

class cEdgeRouter
{
public:
    explicit cEdgeRouter(const cEdgeRouterOptions& options = cEdgeRouterOptions());
    ~cEdgeRouter();
    cEdgeRouter(const cEdgeRouter&) = delete;
    cEdgeRouter& operator=(const cEdgeRouter&) = delete;

    void setOptions(const cEdgeRouterOptions& options);
    const cEdgeRouterOptions& options() const { return m_options; }

    // Replaces the bends of the visible edges listed; others are left alone.
    void route(cLayoutGraph& graph, const std::vector<int>& edges);
    void routeEdge(cLayoutGraph& graph, int edge) { route(graph, {edge}); }

    // Forgets the obstacle index.
    void invalidate();

private:
    class cIndex;
    cEdgeRouterOptions m_options;
    std::unique_ptr<cIndex> m_index;
};
