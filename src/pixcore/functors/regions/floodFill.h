/*
 * Runs an IPP flood fill in place for any functor that has the expected parameter members. The
 * functor calls bind from refreshParams, then hands fill its converted values and a table of
 * primitives; fill takes mode, connectivity and seed from the functor itself. The scratch buffer
 * belongs to the caller and is kept between fills.
 */
#pragma once
// The two flood-fill functors' one body: parameters in their order, the
// size query of the mode, the primitive of mode and connectivity, and its
// status as the functor's error.

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

#include "basecore/c2DPoint.h"

#include <QVarLengthArray>

namespace floodFill {

// T is the pixel component and V the way a value is passed: Ipp8u by value for one channel, const
// Ipp8u* for three. In simple, index 0 means 4 neighbours and index 1 means 8.
template <typename T, typename V>
struct Primitives
{
    IppStatus (*simple[2])(T*, int, IppiSize, IppiPoint, V, IppiConnectedComp*, Ipp8u*);
    // [gradient, range][4, 8 neighbours]
    IppStatus (*delta[2][2])(T*, int, IppiSize, IppiPoint, V, V, V, IppiConnectedComp*, Ipp8u*);
};

// The suffix is pasted onto each name, so 8u_C1IR gives ippiFloodFill_4Con_8u_C1IR. The order must
// follow the struct's indexes, as swapped entries of equal signature would still compile.
#define FLOODFILL_PRIMITIVES(sfx)                                                                                      \
    {                                                                                                                  \
        {ippiFloodFill_4Con_##sfx, ippiFloodFill_8Con_##sfx},                                                          \
        {                                                                                                              \
            {ippiFloodFill_Grad4Con_##sfx, ippiFloodFill_Grad8Con_##sfx},                                              \
            {ippiFloodFill_Range4Con_##sfx, ippiFloodFill_Range8Con_##sfx}                                             \
        }                                                                                                              \
    }

// "connectivity", "mode", "newVal", "minDelta", "maxDelta", "seed".
template <typename F, typename V>
void bind(cObj* io_params, F& io_f)
{
    filterSupport::bindEnum<F>(io_params, io_f.connectivity, QStringLiteral("connectivity"), "EConnectivity");
    filterSupport::bindEnum<F>(io_params, io_f.mode, QStringLiteral("mode"), "EMode");
    // V is the functor's parameter type, float or QColor, and not the V of Primitives.
    filterSupport::bindValue<V>(io_params, io_f.newVal, QStringLiteral("newVal"));
    filterSupport::bindValue<V>(io_params, io_f.minDelta, QStringLiteral("minDelta"));
    filterSupport::bindValue<V>(io_params, io_f.maxDelta, QStringLiteral("maxDelta"));
    filterSupport::bindValue(io_params, io_f.seed, QStringLiteral("seed"));
}

template <typename F, typename T, typename V>
void fill(const F& i_f, cImg& io_img, V i_newVal, V i_min, V i_max, const Primitives<T, V>& i_p,
          QVarLengthArray<unsigned char, 256>& io_buffer, const char* i_where)
{
    // Any value but 1 falls back to 0, which keeps the index inside the two-entry tables.
    const int connectivity = filterSupport::valueOf<F>(i_f.connectivity, "EConnectivity", 0) == 1 ? 1 : 0;
    const int mode = filterSupport::valueOf<F>(i_f.mode, "EMode", 0);
    const IppiSize roi = functorChecks::roiOf(io_img);
    int size = 0;
    // Gradient and range modes share the _Grad size query.
    if (mode == 0)
        ippiFloodFillGetSize(roi, &size);
    else
        ippiFloodFillGetSize_Grad(roi, &size);
    if (size > io_buffer.size())
        io_buffer.resize(size);
    T* first = filterSupport::firstOf<T>(io_img);
    const int step = filterSupport::stepOf(io_img);
    // The seed is not tested against the region here, so an outside point is left for IPP to judge
    // through its status.
    const IppiPoint seed{i_f.seed.getX(), i_f.seed.getY()};
    // IPP receives this record of the filled region as an output; nothing here reads it
    // afterwards.
    IppiConnectedComp region;
    Ipp8u* buffer = io_buffer.data();
    IppStatus status = ippStsNoErr;
    // Mode 0 ignores the deltas. Mode 2 with connectivity 1 uses delta[1][1], the 8-neighbour
    // range fill. With a mode outside 0 to 2 no primitive runs and the status stays ippStsNoErr.
    if (mode == 0)
        status = i_p.simple[connectivity](first, step, roi, seed, i_newVal, &region, buffer);
    else if (mode == 1 || mode == 2)
        status = i_p.delta[mode - 1][connectivity](first, step, roi, seed, i_newVal, i_min, i_max, &region, buffer);
    functorChecks::checkStatus(status, i_where);
}

} // namespace floodFill
