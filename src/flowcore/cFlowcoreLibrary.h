#pragma once
// What flowcore's start-up makes for the library's own use.

#include "flowcore/flowcore_export.h"

#include <QRegExp>

// Matches one character that a node name in a graph file may not hold: not
// an ASCII letter or digit, not one of ä ö ü Ä Ö Ü, not '_', '#' or '"'.
// Exported for the tests of the library.
FLOWCORE_EXPORT const QRegExp& flowcoreNodeNamePattern();
