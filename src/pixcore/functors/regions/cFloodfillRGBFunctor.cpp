/*
 * Flood-fills an RGB24 image from a seed point, in place or on a deep copy. The colour parameters
 * are unpacked into byte triples, and floodFill::fill does the rest.
 */
#include "pixcore/cFloodfillRGBFunctor.h"

#include "pixcore/cImg.h"

#include "basecore/cRect.h"

#include "floodFill.h"

namespace {

const char* const kWhere = "cFloodfillRGBFunctor::operator ()";

// Keeps a colour's components in red, green, blue order, as the three-channel primitives read them
// through a pointer.
struct Bytes
{
    explicit Bytes(const QColor& i_c) : v{Ipp8u(i_c.red()), Ipp8u(i_c.green()), Ipp8u(i_c.blue())} {}
    Ipp8u v[3];
};

} // namespace

cFloodfillRGBFunctor::cFloodfillRGBFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
}

cFloodfillRGBFunctor::~cFloodfillRGBFunctor() = default;

void cFloodfillRGBFunctor::refreshParams(cObj* params)
{
    floodFill::bind<cFloodfillRGBFunctor, QColor>(params, *this);
}

void cFloodfillRGBFunctor::operator()(cImg& img)
{
    functorChecks::checkImage(*this, img, kWhere);
    static const floodFill::Primitives<Ipp8u, const Ipp8u*> p = FLOODFILL_PRIMITIVES(8u_C3IR);
    // These are named locals because fill receives only pointers into them, which must stay valid
    // until it returns.
    const Bytes value(newVal), low(minDelta), high(maxDelta);
    floodFill::fill(*this, img, static_cast<const Ipp8u*>(value.v), static_cast<const Ipp8u*>(low.v),
                    static_cast<const Ipp8u*>(high.v), p, workBuffer, kWhere);
}

cImg cFloodfillRGBFunctor::operator()(const cImg& src)
{
    functorChecks::checkImage(*this, src, kWhere);
    cImg copy(src, true, cRect<int>());
    (*this)(copy);
    return copy;
}
