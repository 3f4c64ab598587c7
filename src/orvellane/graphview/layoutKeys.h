#pragma once
// Texts under which the graph view names its nodes, port lists, channels,
// link edges and connections to the layout engine. Every object is written
// as its address in unsigned decimal, so a live object always gets the same
// text and two live objects never share one.

#include <QByteArray>
#include <QPair>

class cChannel;
class cDfpNode;
class cPortBase;

namespace graphview {

// Which spelling of a channel key: addresses (sent to the engine) or the
// nodes' path names and the ports' names (for people reading it).
enum class EKeyForm { Address, Path };

QByteArray addressKey(const void* i_object);
QByteArray nodeKey(const cDfpNode* i_node);
// The node key of the node's graph; empty at the top.
QByteArray nodeParentKey(const cDfpNode* i_node);
// Every input port's key followed by ";", then "|", then every output
// port's key followed by ";", in port order.
QByteArray nodePortsKey(const cDfpNode* i_node);
// "outNode.outPort;inNode.inPort".
QByteArray channelKey(const cChannel* i_channel, EKeyForm i_form = EKeyForm::Address);
QByteArray portPairKey(const cPortBase* i_first, const cPortBase* i_second);
QByteArray connectionKey(const QPair<cPortBase*, cPortBase*>& i_pair);

// "globals/GUI/layoutWindowsAnimationDuration" in milliseconds; 0 when the
// key is missing or holds no integer.
int animationDuration();

} // namespace graphview
