#pragma once
// A main window's saved state (QMainWindow::saveState), walked before Qt
// restores it.

#include <QByteArray>

namespace viewcoreShell {

// Whether Qt can restore the state without reading outside its tables. Qt 5
// takes a dock area's position from the state unchecked and indexes its
// four areas with it, so a damaged settings file would crash the program.
// The walk follows the layout Qt writes (dock areas, floating tab groups,
// toolbar lines) and refuses what it cannot follow, what ends early and
// nesting deeper than any window has.
bool isRestorableWindowState(const QByteArray& state);

} // namespace viewcoreShell
