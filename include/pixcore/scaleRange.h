#pragma once
// Range mapping between the frequent pixel-type pairs on the image kit:
// every source value v, clamped to in, becomes
// (v - in.min) * (out span / in span) + out.min in dst's type, with the kit's
// saturation and rounding at each step. dst must already be an image of the
// target type and the source's size (the conversion preparation makes it);
// its type's range becomes out. A false result (traced) leaves dst's pixels.
//
// The work runs over blocks of rows, so intermediates stay in cache; dst may
// be src itself for scaleRange32f.

#include "pixcore/pixcore_export.h"

#include "basecore/cRange.h"

class cImg;

PIXCORE_EXPORT bool scaleRangeRGB24ToUInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeRGB24ToRGB24(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeRGB24ToRGB32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeRGB32ToRGB24(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeRGB32ToRGB32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeRGB32ToUInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeFloat32ToUInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeFloat32ToSInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeFloat32ToSInt16(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeFloat32ToUInt16(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRange32f(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeUInt16ToFloat32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeUInt16ToUInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeUInt16ToUInt16(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeUInt8ToRGB32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeUInt8ToRGB24(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeUInt8ToFloat32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeUInt8ToUInt16(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeUInt8ToUInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeUInt8ToSInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeSInt8ToUInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeUInt16ToSInt16(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeSInt16ToUInt16(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeSInt32ToFloat32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeSInt16ToFloat32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeSInt32ToUInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeFloat32ToFloat64(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);
PIXCORE_EXPORT bool scaleRangeFloat64ToFloat32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out);

// Power-of-two fixed point for factor: while limit > multiplier * factor,
// multiplier doubles and exponent drops by one. Stops at 2^30 so that a
// factor of 0 or a tiny one cannot overflow the multiplier.
PIXCORE_EXPORT void fixedPointFactor(double factor, unsigned int limit, int& multiplier, int& exponent);
