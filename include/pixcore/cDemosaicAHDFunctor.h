#pragma once
// A one-channel UInt8 or UInt16 Bayer mosaic into RGB24 by adaptive
// homogeneity-directed demosaicing, in horizontal regions that run as tasks
// of Qt's global pool ("numThreads" at once, 0 the ideal thread count); the
// result does not depend on the split.

#include "pixcore/pixcore_export.h"
#include "pixcore/cBayerPatternFunctor.h"

class PIXCORE_EXPORT cDemosaicAHDFunctor : public cBayerPatternFunctor
{
public:
    cDemosaicAHDFunctor();
    cDemosaicAHDFunctor(const cDemosaicAHDFunctor&) = default;
    cDemosaicAHDFunctor(cDemosaicAHDFunctor&&) = default;
    cDemosaicAHDFunctor& operator=(const cDemosaicAHDFunctor&) = default;
    cDemosaicAHDFunctor& operator=(cDemosaicAHDFunctor&&) = default;
    ~cDemosaicAHDFunctor() override;

    void refreshParams(cObj* params) override;

    // A new RGB24 image of the input's size. The station takes every image;
    // anything but a one-channel UInt8 or UInt16 mosaic throws the
    // unsupported-format message here.
    cImg operator()(const cImg& input);

    unsigned int numThreads = 1;
};
