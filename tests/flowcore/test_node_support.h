#pragma once
// Helpers of the flowcore tests: a plain node, placing nodes into graphs,
// collecting trace lines and setting configuration values for one test.

#include "projectWorld.h"
#include "scopedSetting.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cGraph.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include "traceCapture.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

// A node without behaviour of its own, as a station would be in a graph.
class TestNode : public cDfpNode
{
    Q_OBJECT

public:
    TestNode(cGraph* i_parent, const QString& i_name)
        : cDfpNode(i_parent, i_name)
    {
    }

    int setEnabledCalls = 0;

    void setEnabled(bool i_on) override
    {
        ++setEnabledCalls;
        cDfpNode::setEnabled(i_on);
    }

    using cDfpNode::getInports;
    using cDfpNode::getOutports;
    using cDfpNode::getParsedFile;
};

struct cGraphTestAccess
{
    static void insert(cGraph* i_graph, cDfpNode* i_node, int i_position = -1)
    {
        i_graph->insertChild(i_node, i_position);
    }
};

// A node made with its parent graph and placed at its end, as the graph
// does when it creates a child.
template <typename Node = TestNode>
Node* addNode(cGraph* i_parent, const QString& i_name)
{
    Node* node = new Node(i_parent, i_name);
    cGraphTestAccess::insert(i_parent, node);
    return node;
}

inline cGraph* addGraph(cGraph* i_parent, const QString& i_name)
{
    return addNode<cGraph>(i_parent, i_name);
}

// Every line the tracer manager hands out while the object lives.
using TraceLines = orvtest::TraceCapture;

using orvtest::mapOf;
using orvtest::ScopedProject;
using orvtest::ScopedSetting;
