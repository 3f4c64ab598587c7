/*
 * Builds text keys from object addresses. The node, port and pair functions all end in addressKey,
 * so their parts share one spelling. animationDuration stands apart and reads a setting from the
 * registry.
 */
#include "graphview/layoutKeys.h"

#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "flowcore/cChannel.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortBase.h"

namespace graphview {

QByteArray addressKey(const void* i_object)
{
    return QByteArray::number(quintptr(i_object));
}

QByteArray nodeKey(const cDfpNode* i_node)
{
    // The parameter type turns a pointer to a derived class into its cDfpNode address first, so a
    // graph has the same key as a node and as a parent.
    return addressKey(i_node);
}

QByteArray nodeParentKey(const cDfpNode* i_node)
{
    const cGraph* parent = i_node ? i_node->getGraph() : nullptr;
    return parent ? nodeKey(parent) : QByteArray();
}

QByteArray nodePortsKey(const cDfpNode* i_node)
{
    // Inputs 16 and 32 with output 48 give "16;32;|48;"; a null node, or one without ports, gives
    // just "|".
    QByteArray key;
    if (i_node) {
        for (auto it = i_node->inportsBegin(); it != i_node->inportsEnd(); ++it)
            key += addressKey(*it) + ';';
    }
    key += '|';
    if (i_node) {
        for (auto it = i_node->outportsBegin(); it != i_node->outportsEnd(); ++it)
            key += addressKey(*it) + ';';
    }
    return key;
}

QByteArray portPairKey(const cPortBase* i_first, const cPortBase* i_second)
{
    // Both ports must exist, as they are dereferenced here; a port without a node gets "0" for its
    // node part.
    return nodeKey(i_first->getNode()) + '.' + addressKey(i_first) + ';' + nodeKey(i_second->getNode()) + '.'
           + addressKey(i_second);
}

QByteArray channelKey(const cChannel* i_channel, EKeyForm i_form)
{
    const cPortBase* out = i_channel->getOutport();
    const cPortBase* in = i_channel->getInport();
    if (i_form == EKeyForm::Address)
        return portPairKey(out, in);
    // A port without a node leaves the part before the dot empty.
    auto part = [](const cPortBase* i_port) {
        const cDfpNode* node = i_port->getNode();
        return (node ? node->getPathName() : QString()) + QLatin1Char('.') + i_port->getName();
    };
    return (part(out) + QLatin1Char(';') + part(in)).toUtf8();
}

QByteArray connectionKey(const QPair<cPortBase*, cPortBase*>& i_pair)
{
    return portPairKey(i_pair.first, i_pair.second);
}

int animationDuration()
{
    int duration = 0;
    if (const cObj* node = cReg::instance().getData(QStringLiteral("globals/GUI/layoutWindowsAnimationDuration"))) {
        if (!node->getValue<int>(duration))
            duration = 0;
    }
    return duration;
}

} // namespace graphview
