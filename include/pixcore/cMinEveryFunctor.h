#pragma once
// The pixel-wise minimum of two images of one kind and size: a deep copy of
// the second image (its name and attributes too) holding in every sample
// the smaller of the two.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cMinEveryFunctor : public cImgFunctor
{
public:
    cMinEveryFunctor();
    cMinEveryFunctor(const cMinEveryFunctor&) = default;
    cMinEveryFunctor& operator=(const cMinEveryFunctor&) = default;
    ~cMinEveryFunctor() override;

    // Throws std::runtime_error.
    cImg operator()(const cImg& first, const cImg& second) const;
};
