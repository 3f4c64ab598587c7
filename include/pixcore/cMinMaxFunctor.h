#pragma once
// Minimum and maximum of an image: per channel as doubles, or of a
// one-channel image as two values of its own scalar type. Throws
// std::runtime_error for an image it cannot take.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QVariant>

class PIXCORE_EXPORT cMinMaxFunctor : public cImgFunctor
{
public:
    cMinMaxFunctor();
    cMinMaxFunctor(const cMinMaxFunctor&) = default;
    cMinMaxFunctor& operator=(const cMinMaxFunctor&) = default;
    ~cMinMaxFunctor() override;

    // minima and maxima hold at least one entry per channel; entry k receives
    // channel k's extremes (an RGB32 alpha entry keeps its start value).
    void operator()(const cImg& image, double* minima, double* maxima) const;
    // One-channel images only.
    void operator()(const cImg& image, QVariant& minimum, QVariant& maximum) const;
};
