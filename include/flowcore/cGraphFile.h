#pragma once
// Reading graph files: the text of one ".cgraph" file becomes a graph while
// it is parsed.

#include "flowcore/flowcore_export.h"

#include <QString>

class cGraph;
class cObj;
class cProject;

// Reads the graph file at path. With a parent its graph becomes a sub-graph
// of the parent; without one it becomes a new project that the caller owns
// (it is not made the current one; discardProject frees it). Overrides
// (null: none) hold parameter values that win over the file's, keyed like
// the nodes they belong to. Null when the file could not be opened or read;
// a failed read is reported, and what it built is taken away again.
FLOWCORE_EXPORT cGraph* readGraphFile(const cObj* i_overrides, const QString& i_path, cGraph* i_parent);

// Reads the graph file at path into project, an empty project: the file's
// graph section names it and fills it. True when the whole file was read;
// the project is then unchanged and no longer loading. False otherwise, with
// the reason in o_reason (when given): the file is missing, a folder or
// unreadable, is no text, or the first syntax error as it was traced. A
// project that was filled in part is the caller's to drop.
FLOWCORE_EXPORT bool readProjectFile(const cObj* i_overrides, const QString& i_path, cProject* io_project,
                                     QString* o_reason);

// Destroys a project that is not the current one and frees it.
FLOWCORE_EXPORT void discardProject(cProject* i_project);
