#pragma once
// Tree columns that show what their rows hold: a value or a target cut to
// "a…" tells the user nothing.

class QTreeView;

namespace orvellane {

// Widens each column of the view that is narrower than its shown rows need;
// a column the user made wider stays as it is.
void widenColumnsToContents(QTreeView* i_view);

// Widens the columns whenever rows first show: inserted, reset or laid out
// anew by the view's model (once per pass of the event loop).
void fitColumnsToNewRows(QTreeView* i_view);

} // namespace orvellane
