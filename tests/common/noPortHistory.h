#pragma once
// Turns the port history of every station of a project off and clears it,
// as a start without a history folder leaves the ports.

#include "flowcore/cDfpNode.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cProject.h"

namespace orvtest {

inline void noPortHistory(cProject& io_project)
{
    for (cDfpNode* node : io_project.getChildren(true)) {
        for (auto in = node->inportsBegin(); in != node->inportsEnd(); ++in)
            (*in)->enableAndClearHistory(false);
        for (auto out = node->outportsBegin(); out != node->outportsEnd(); ++out)
            (*out)->enableAndClearHistory(false);
    }
}

} // namespace orvtest
