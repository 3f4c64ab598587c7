#pragma once
// The jump of the channel and link menus: the main window's navigator tree
// makes a port's row its current row.

class QTreeView;
class cDataFlowModel;
class cPortBase;

namespace orvellane {

// The main window's navigator tree, or null without a main window.
QTreeView* mainNavigator();

// Scrolls the tree to the port's row, makes it current and expands it;
// false when the tree shows no row for the port.
bool jumpToPort(QTreeView* i_tree, cPortBase* i_port);

} // namespace orvellane
