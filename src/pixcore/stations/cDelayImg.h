#pragma once
// "img/timeStampPatcher": delays an image stream by one step of a time
// stream, images taking the stamps of the "time" buffers.

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"
#include "pixcore/cTimeStampPatcherStation.h"

class cDelayImg : public cTimeStampPatcherStation<cImg, cImg>
{
public:
    cDelayImg();
    ~cDelayImg() override;
};
