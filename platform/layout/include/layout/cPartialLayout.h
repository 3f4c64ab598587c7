#pragma once

// Places a few marked nodes into a drawing that otherwise stays as it is.
// Each marked node gets an x between its fixed neighbours and a y at the
// median of their port heights, then moves to the nearest place where it
// overlaps no other node grown by the clearance. The place lies inside its
// own group, which grows around it, and outside every other group. The edges
// at the marked nodes are routed again.

#include "layout/cLayoutGraph.h"

#include <vector>

struct cPartialLayoutOptions
{
    ERoutingStyle routing = ERoutingStyle::Orthogonal;
    double clearance = 20;  // free space kept around every other node
    double layerGap = 80;   // horizontal distance to a fixed neighbour
};

class cPartialLayout
{
public:
    explicit cPartialLayout(const cPartialLayoutOptions& options = cPartialLayoutOptions());

    void setOptions(const cPartialLayoutOptions& options) { m_options = options; }
    const cPartialLayoutOptions& options() const { return m_options; }

    // Places the listed visible nodes one after the other in list order;
    // hidden or unknown nodes are skipped.
    void run(cLayoutGraph& graph, const std::vector<int>& nodes);

private:
    cPartialLayoutOptions m_options;
};
