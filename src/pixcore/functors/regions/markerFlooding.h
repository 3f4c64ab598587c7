#pragma once
// What the watershed and gradient functors share: the marker's copy, the
// border flag of a connectivity key and the call with its work buffer.

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

#include <ipp/ippi.h>

#include <QVarLengthArray>

class cImgFunctor;

namespace markerFlooding {

// The source's checks, then the deep copy of the marker that is labelled.
cImg markerCopy(const cImgFunctor& i_functor, const cImg& i_img, const cImg& i_marker, const char* i_where);

// Whether the marker is of i_type and so flooded; one smaller than the
// source is refused, as the flood covers the source's region.
bool floods(const cImg& i_img, const cImg& i_marker, cImgType::ImageTypes i_type, const char* i_where);

// The border bits of F's "connectivity" key; an unknown key marks none.
template <typename F>
int borderFlag(const QString& i_connectivity)
{
    switch (filterSupport::valueOf<F>(i_connectivity, "EConnectivity", F::No)) {
    case F::Connectivity4: return IPP_SEGMENT_BORDER_4;
    case F::Connectivity8: return IPP_SEGMENT_BORDER_8;
    default: return 0;
    }
}

// The size query, then the call with a buffer of this call (inline up to
// 256 bytes), released before the status is examined.
template <typename Size, typename Call>
void run(Size i_size, Call i_call, const char* i_where)
{
    int bytes = 0;
    i_size(&bytes);
    IppStatus status;
    {
        QVarLengthArray<Ipp8u, 256> buffer(bytes > 0 ? bytes : 0);
        status = i_call(buffer.data());
    }
    functorChecks::checkStatus(status, i_where);
}

} // namespace markerFlooding
