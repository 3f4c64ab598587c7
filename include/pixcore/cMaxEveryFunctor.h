#pragma once
// The pixel-wise maximum of two images of one kind and size: a deep copy of
// the second image (its name and attributes too) holding in every sample
// the larger of the two.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cMaxEveryFunctor : public cImgFunctor
{
public:
    cMaxEveryFunctor();
    cMaxEveryFunctor(const cMaxEveryFunctor&) = default;
    cMaxEveryFunctor& operator=(const cMaxEveryFunctor&) = default;
    ~cMaxEveryFunctor() override;

    // Throws std::runtime_error.
    cImg operator()(const cImg& first, const cImg& second) const;
};
