#pragma once
// The docks' pictures live in this static library: its resources must be
// registered by hand before the first use.

namespace orvellane {

void initDockResources();

} // namespace orvellane
