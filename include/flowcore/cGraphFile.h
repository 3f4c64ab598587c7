#pragma once
// Reading graph files: the text of one ".cgraph" file becomes a graph while
// it is parsed.

#include "flowcore/flowcore_export.h"

#include <QString>

class cGraph;
class cObj;

// Reads the graph file at path. Without a parent its graph becomes a new
// project through the project manager; with one it becomes a sub-graph of
// the parent. Overrides (null: none) hold parameter values that win over the
// file's, keyed like the nodes they belong to. Null when the file could not
// be opened or read; a failed read is reported, and what it built is taken
// away again (a project read without parent gives way to an empty one).
FLOWCORE_EXPORT cGraph* readGraphFile(const cObj* i_overrides, const QString& i_path, cGraph* i_parent);
