#pragma once
// An image station as a plug-in writes one: one header, one source, on the
// functor frame. It hands every image on unchanged.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"

class cCopyImageFunctor : public cImgFunctor
{
public:
    cImg operator()(const cImg& i_image) const;
};

class cCopyImageStation : public cFunctorStationT<cCopyImageFunctor, cImg, cImg, void>
{
public:
    cCopyImageStation();
};
