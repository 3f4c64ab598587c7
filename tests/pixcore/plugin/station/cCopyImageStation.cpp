/*
 * Registers, during static initialisation, a station whose functor returns the image it receives,
 * with ports both named img.
 */
#include "cCopyImageStation.h"

namespace {

const bool registered =
    cStation::registercStation(QStringLiteral("test/plugin/copyImage"), []() -> cStation* { return new cCopyImageStation; });

} // namespace

cImg cCopyImageFunctor::operator()(const cImg& i_image) const
{
    return i_image;
}

cCopyImageStation::cCopyImageStation()
    : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString())
{
}
