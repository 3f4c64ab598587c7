/*
 * Keeps one process-wide factory behind factory(); createLayoutEngine consults it on each call, so
 * a replacement affects engines made afterwards and leaves those already handed out alone.
 */
#include "graphview/layoutEngineFactory.h"

#include "arrangecore/YFilesDataflowWrapperUnmanaged.h"

#include <utility>

namespace graphview {

namespace {

LayoutEngineFactory& factory()
{
    static LayoutEngineFactory current;
    return current;
}

} // namespace

cDataflowLayout* createLayoutEngine()
{
    if (factory())
        return factory()();
    return new YFilesDataflowWrapperUnmanaged;
}

LayoutEngineFactory setLayoutEngineFactory(LayoutEngineFactory i_factory)
{
    return std::exchange(factory(), std::move(i_factory));
}

} // namespace graphview
