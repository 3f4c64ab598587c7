#pragma once

// Layered layout from left to right: cycle removal, layering with groups,
// crossing minimisation, y placement with node heights and port offsets,
// layer gaps sized by their tracks and group insets, and routes from port
// point to port point in one of three styles.
//
// run() lays out every visible node. It writes the nodes' positions, the
// sizes of the groups it lays out around their children, and every visible
// edge's bends. Edge end points keep their offset from the centre in y and
// their distance beyond the node's side in x, so an end at a group follows
// the group's new border.

#include "layout/cLayoutGraph.h"

#include <vector>

struct cLayeredLayoutOptions
{
    ERoutingStyle routing = ERoutingStyle::Orthogonal;
    double nodeSpacing = 30;    // between two nodes of one layer
    double virtualSpacing = 12; // between an edge passing a layer and anything else
    double trackSpacing = 10;   // between two vertical tracks of one gap
    double minLayerGap = 60;    // the narrowest gap between two layers
    double chamfer = 10;        // longest 45 degree cut at a bend (octilinear)
    double loopHeight = 14;     // room above a node per self-loop
    int maxSweeps = 24;         // crossing minimisation sweeps at most
};

class cLayeredLayout
{
public:
    explicit cLayeredLayout(const cLayeredLayoutOptions& options = cLayeredLayoutOptions());

    void setOptions(const cLayeredLayoutOptions& options) { m_options = options; }
    const cLayeredLayoutOptions& options() const { return m_options; }

    void run(cLayoutGraph& graph);

    // What the last run found: the edges it drew against the layer order
    // (to break cycles) and its layer count and crossings.
    const std::vector<int>& reversedEdges() const { return m_reversed; }
    int layerCount() const { return m_layerCount; }
    long long crossings() const { return m_crossings; }

private:
    cLayeredLayoutOptions m_options;
    std::vector<int> m_reversed;
    int m_layerCount = 0;
    long long m_crossings = 0;
};
