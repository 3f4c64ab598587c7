#pragma once
// The cross-correlation of a template (the second image) at every position
// of the first image, as a Float32 map sized by "mode" and normalised by
// "norm".

#include "pixcore/pixcore_export.h"
#include "pixcore/cProximityFunctor.h"

class PIXCORE_EXPORT cCrossCorrelationFunctor : public cProximityFunctor
{
public:
    cCrossCorrelationFunctor();
    ~cCrossCorrelationFunctor() override;

    // The invalid image for a mode that is no region; throws
    // std::runtime_error.
    cImg operator()(const cImg& image, const cImg& templ);
};
