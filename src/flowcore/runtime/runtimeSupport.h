#pragma once
// Small helpers the runtime's sources share: the tree walk, the history
// folder setting, the monotonic clock and the guarded call of one execution.

#include "flowcore/cGraph.h"
#include "flowcore/cStation.h"
#include "flowcore/flowcore_export.h"

#include <QString>

#include <functional>

class cPortGroupBase;

namespace runtimeSupport {

// Calls f for every station below graph, sub-graphs included.
template <typename F>
void forEachStation(cGraph* i_graph, F&& f)
{
    for (cDfpNode* node : i_graph->getChildren(true)) {
        if (node->isStation())
            f(static_cast<cStation*>(node));
    }
}

// "globals/dataflow/historyFilePath"; empty when not set.
QString readHistoryPath();

qint64 monotonicNs();

// An execution that lets an exception escape would end the process from a
// worker thread; it counts as one that could not be processed.
bool runExecution(const std::function<bool()>& i_function, const cPortGroupBase* i_group);

// Called by a worker's execution before it waits for something another
// execution must do (a free buffer): an entry the worker kept for itself goes
// to another worker.
FLOWCORE_EXPORT void beforeBlocking();

} // namespace runtimeSupport
