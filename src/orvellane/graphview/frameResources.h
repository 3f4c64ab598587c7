#pragma once
// The graph window's toolbar icons under ":/Resources/". They live in a
// static library, so they are registered by hand before the first use.

namespace graphview {

void initFrameResources();

} // namespace graphview
