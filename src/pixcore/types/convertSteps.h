#pragma once
// Building blocks of the pixel types' conversions.

#include "pixcore/cImageConverter.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgType.h"
#include "pixcore/scaleRange.h"

#include <exception>

namespace pixsteps {

typedef bool (*RangeStep)(const cImg&, cImg&, const cRange<double>&, const cRange<double>&);

inline const cRange<double>& byteRange()
{
    static const cRange<double> r(0.0, 255.0);
    return r;
}

// A same-type conversion copies when neither range changes the values.
template <typename Map>
bool copyOrMap(const cImgType& self, const cImgType& target, const cImg& src, cImg& dst, const cRange<double>& in,
               const cRange<double>& out, Map map)
{
    if (in == self.getRange() && out == target.getRange()) {
        dst.copyFrom(src);
        return true;
    }
    return map(src, dst, in, out);
}

// Through a one-channel UInt8 image: first onto firstOut, then from firstOut
// onto out. The intermediate goes with the call.
inline bool viaUInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& firstOut,
                     const cRange<double>& out, RangeStep first, RangeStep second)
{
    cImg grey;
    try {
        grey = cImg(cImgType::UInt8, src.getWidth(), src.getHeight(), 1);
    } catch (const std::exception&) {
        return false;
    }
    return first(src, grey, in, firstOut) && second(grey, dst, firstOut, out);
}

} // namespace pixsteps
