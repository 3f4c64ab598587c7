#pragma once
// What the concrete pixel types have in common: their creators, the table of
// conversion steps of the one-value-per-channel types, and the conversions and
// factors of the colour types.

#include "convertSteps.h"

#include "pixcore/cImgType.h"

#include "basecore/cDataValObj.h"

#include <QtGlobal>

namespace pixsteps {

// Reaches the channel setup of a new type object; never instantiated.
struct TypeMaker : cImgType
{
    template <typename Type>
    static cImgType* create(unsigned int channels)
    {
        Type* type = new Type();
        initNumChannels(*type, channels);
        return type;
    }
};

// The step of a one-value-per-channel type towards every target id it knows;
// a null step is a target it does not convert to.
struct ScalarRoutes
{
    static const int kSlots = cImgType::Float64 + 1;

    // The id whose target copies when no range changes the values.
    cImgType::ImageTypes own = cImgType::Invalid;
    RangeStep steps[kSlots] = {};
    // Colour targets go through a one-channel UInt8 image made by steps[UInt8].
    bool colourViaGrey = true;
    // Floating targets take the source's current range.
    bool floatKeepsRange = true;

    void set(cImgType::ImageTypes id, RangeStep step) { steps[id] = step; }

    void addTargets(QSet<cImgType::ImageTypes>& targets) const
    {
        for (int id = 0; id < kSlots; ++id)
            if (steps[id])
                targets.insert(static_cast<cImgType::ImageTypes>(id));
    }

    // src (of self's type) into dst, with the ranges prepareConvert settled.
    bool run(const cImgType& self, const cImgType& target, const cImg& src, cImg& dst, const cRange<double>& in,
             const cRange<double>& out) const
    {
        const cImgType::ImageTypes id = target.getTypeId();
        if (id < 0 || id >= kSlots || !steps[id])
            return false;
        bool ok;
        if (id == own)
            ok = copyOrMap(self, target, src, dst, in, out, steps[id]);
        else if (colourViaGrey && (id == cImgType::RGB24 || id == cImgType::RGB32))
            ok = viaUInt8(src, dst, in, byteRange(), out, steps[cImgType::UInt8], steps[id]);
        else
            ok = steps[id](src, dst, in, out);
        if (!ok)
            return false;
        if (floatKeepsRange && (id == cImgType::Float32 || id == cImgType::Float64))
            dst.setRange(self.getRange());
        return true;
    }
};

// The plain value conversions from T to every integer and floating target,
// the colour targets from the UInt8 intermediate.
template <typename T>
ScalarRoutes standardRoutes(cImgType::ImageTypes own)
{
    ScalarRoutes r;
    r.own = own;
    r.set(cImgType::RGB24, scaleRangeUInt8ToRGB24);
    r.set(cImgType::RGB32, scaleRangeUInt8ToRGB32);
    r.set(cImgType::UInt8, convertRange<T, unsigned char>);
    r.set(cImgType::UInt16, convertRange<T, unsigned short>);
    r.set(cImgType::UInt32, convertRange<T, unsigned int>);
    r.set(cImgType::SInt8, convertRange<T, signed char>);
    r.set(cImgType::SInt16, convertRange<T, short>);
    r.set(cImgType::SInt32, convertRange<T, int>);
    r.set(cImgType::Float32, convertRange<T, float>);
    r.set(cImgType::Float64, convertRange<T, double>);
    return r;
}

// The colour types convert to the same ids.
inline void addColourTargets(QSet<cImgType::ImageTypes>& targets)
{
    for (cImgType::ImageTypes id : {cImgType::RGB24, cImgType::RGB32, cImgType::UInt8, cImgType::UInt16,
                                    cImgType::UInt32, cImgType::SInt8, cImgType::SInt16, cImgType::SInt32,
                                    cImgType::Float32, cImgType::Float64})
        targets.insert(id);
}

// A colour image into the target: the colour and grey targets directly, every
// other target through the grey values on the source's own scale. range is the
// source type's current range, taken by the floating targets.
inline bool convertColour(const cImg& src, const cImgType& target, cImg& dst, const cRange<double>& in,
                          const cRange<double>& out, const cRange<double>& range, RangeStep toRGB24,
                          RangeStep toRGB32, RangeStep toGrey)
{
    switch (target.getTypeId()) {
    case cImgType::RGB24:
        return toRGB24(src, dst, in, out);
    case cImgType::RGB32:
        return toRGB32(src, dst, in, out);
    case cImgType::UInt8:
        return toGrey(src, dst, in, out);
    case cImgType::UInt16:
        return viaUInt8(src, dst, in, in, out, toGrey, scaleRangeUInt8ToUInt16);
    case cImgType::UInt32:
        return viaUInt8(src, dst, in, in, out, toGrey, convertRange<unsigned char, unsigned int>);
    case cImgType::SInt8:
        return viaUInt8(src, dst, in, in, out, toGrey, convertRange<unsigned char, signed char>);
    case cImgType::SInt16:
        return viaUInt8(src, dst, in, in, out, toGrey, convertRange<unsigned char, short>);
    case cImgType::SInt32:
        return viaUInt8(src, dst, in, in, out, toGrey, convertRange<unsigned char, int>);
    case cImgType::Float32:
        if (!viaUInt8(src, dst, in, in, out, toGrey, scaleRangeUInt8ToFloat32))
            return false;
        dst.setRange(range);
        return true;
    case cImgType::Float64:
        if (!viaUInt8(src, dst, in, in, out, toGrey, convertRange<unsigned char, double>))
            return false;
        dst.setRange(range);
        return true;
    default:
        return false;
    }
}

// The factors of the colour types' default view, in parameter order.
static const int kColourFactors = 6;

inline const char* colourFactorKey(int i)
{
    static const char* const keys[kColourFactors] = {"Brightness", "Hue", "Saturation", "Red", "Green", "Blue"};
    return keys[i];
}

inline void writeColourFactors(cMapObj& params, const double (&factors)[kColourFactors])
{
    for (int i = 0; i < kColourFactors; ++i)
        params.setSubObject(new cDataValObj<double>(factors[i], 0), QString::fromLatin1(colourFactorKey(i)), true);
}

// Takes the factors params holds; the void object changes nothing.
inline void readColourFactors(const cMapObj& params, double* const (&factors)[kColourFactors])
{
    if (static_cast<const cObj*>(&params) == cObj::voidObject())
        return;
    for (int i = 0; i < kColourFactors; ++i)
        params.getValue(*factors[i], QString::fromLatin1(colourFactorKey(i)));
}

} // namespace pixsteps
