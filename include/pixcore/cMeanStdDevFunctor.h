#pragma once
// Mean and population standard deviation of an image, or of the pixels
// under the non-zero bytes of a UInt8 mask; of an RGB24 image, channel
// "channelOfInterest" (1 ... 3).

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cMeanStdDevFunctor : public cImgFunctor
{
public:
    cMeanStdDevFunctor();
    cMeanStdDevFunctor(const cMeanStdDevFunctor&) = default;
    cMeanStdDevFunctor& operator=(const cMeanStdDevFunctor&) = default;
    ~cMeanStdDevFunctor() override;

    void refreshParams(cObj* params) override;

    // Throw std::runtime_error. The mask is read over the image's size, so
    // it may be larger than the image, not smaller.
    void operator()(const cImg& image, double& mean, double& stdDev) const;
    void operator()(const cImg& image, const cImg& mask, double& mean, double& stdDev) const;

    unsigned int channelOfInterest = 1;
};
