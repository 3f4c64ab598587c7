#pragma once
// A port deleted on its own leaves its node's lists, so that nothing walking
// them later (a graph freeing its tree) meets a freed port. Called from the
// input and output destructors, where the port still answers its direction.

#include "flowcore/cDfpNode.h"
#include "flowcore/cPortBase.h"

#include <QSignalBlocker>

#include <algorithm>

// True until the node's destructor ran.
bool isLiveNode(const cDfpNode* i_node);

// i_node: a live node; i_begin, i_end: its list of the port's direction.
template <typename TIterator>
void leaveNode(cDfpNode* i_node, cPortBase* i_port, TIterator i_begin, TIterator i_end)
{
    if (std::find(i_begin, i_end, i_port) == i_end)
        return;
    // Quietly: the node may itself be going, and the port is half gone.
    const QSignalBlocker quiet(i_node);
    i_node->removePort(i_port);
}
