#pragma once
// Where the graph view gets its layout engine. By default it is arrangecore's
// dataflow engine; tests put a recording engine in its place.

#include <functional>

class cDataflowLayout;

namespace graphview {

using LayoutEngineFactory = std::function<cDataflowLayout*()>;

// A new engine, owned by the caller.
cDataflowLayout* createLayoutEngine();
// Replaces the factory and returns the one before; an empty one restores the
// default.
LayoutEngineFactory setLayoutEngineFactory(LayoutEngineFactory i_factory);

} // namespace graphview
