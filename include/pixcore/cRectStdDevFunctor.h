#pragma once
// The standard deviation of the pixels under a rectangle placed at every
// position, from an integral image and its squared integral.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/cRect.h"

class cImg;

class PIXCORE_EXPORT cRectStdDevFunctor : public cImgFunctor
{
public:
    cRectStdDevFunctor();
    cRectStdDevFunctor(const cRectStdDevFunctor&) = default;
    cRectStdDevFunctor& operator=(const cRectStdDevFunctor&) = default;
    ~cRectStdDevFunctor() override;

    void refreshParams(cObj* params) override;

    // Float32 of (W - left - width) x (H - top - height) for integrals of
    // W x H; a rectangle that does not fit throws, as every refusal, a
    // std::runtime_error.
    cImg operator()(const cImg& integral, const cImg& sqrIntegral) const;

    cRect<int> rect = cRect<int>(0, 0, 10, 10);
};
