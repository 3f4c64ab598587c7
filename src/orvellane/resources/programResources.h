#pragma once
// The program's own pictures (window icon, splash, dock separators, toolbar
// icons) under ":/Resources/". They live in a static library, so they are
// registered by hand before the first use.

namespace orvellane {

void initProgramResources();

} // namespace orvellane
