#pragma once

// Takes nodes out of a layout graph with their edges and puts them back. A
// hidden node keeps its position and size, and its edges keep their points
// and bends, so that showing it again restores what was there.

#include "layout/cLayoutGraph.h"

#include <vector>

class cLayoutHider
{
public:
    explicit cLayoutHider(cLayoutGraph& graph) : m_graph(graph) {}

    void hide(int node);
    // Shows the node again; its edges return with it once their other end is
    // visible too.
    void unhide(int node);
    void unhideAll();
    bool isHidden(int node) const;
    // The hidden nodes in the order they were hidden.
    std::vector<int> hiddenNodes() const;

private:
    cLayoutGraph& m_graph;
    std::vector<int> m_hidden;
};
