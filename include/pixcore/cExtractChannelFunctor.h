#pragma once
// One channel of an image (or one component of a gradient image) as a new
// one-channel image. Throws nothing: what it cannot take gives an invalid image.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cExtractChannelFunctor : public cImgFunctor
{
public:
    cExtractChannelFunctor();

    cImg operator()(const cImg& image) const;

    // "channelID": the channel copied, counted from 0.
    unsigned int channelID = 0;

private:
    void refreshParams(cObj* params) override;
};
