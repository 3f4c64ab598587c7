#include "pixcore/cStretchFunctor.h"

#include "pixcore/cImg.h"
#include "pixcore/cMinMaxFunctor.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"
#include "../workBuffer.h"
#include "lutKit.h"

#include <QVarLengthArray>
#include <QVariant>

#include <limits>

namespace {

const char* const kWhere = "cStretchFunctor::operator ()";

// Below the minimum 0, from the maximum on the top value, linear between,
// truncated; through the kit's nearest table of every value of T.
template <typename T>
void stretch(const cImg& i_image, cImg& io_result, unsigned int i_min, unsigned int i_max)
{
    constexpr int L = int(std::numeric_limits<T>::max()) + 1;
    constexpr Ipp32s top = std::numeric_limits<T>::max();
    QVarLengthArray<Ipp32s, 256> values(L), levels(L);
    const double factor = double(top) / (double(i_max) - double(i_min));
    for (int i = 0; i < L; ++i) {
        levels[i] = i;
        const unsigned int v = unsigned(i);
        values[i] = v < i_min ? 0 : v >= i_max ? top : Ipp32s(double(v - i_min) * factor);
    }
    const IppiSize roi = functorChecks::roiOf(i_image);
    int nLevels[1] = {L};
    cWorkBuffer buffer;
    auto* spec = reinterpret_cast<IppiLUT_Spec*>(buffer.reserve(
        [&](int* size) { return ippiLUT_GetSize(ippNearest, lutKit::Of<T>::type, ippC1, roi, nLevels, size); }));
    const Ipp32s* valueRows[1] = {values.constData()};
    const Ipp32s* levelRows[1] = {levels.constData()};
    checkIPPStatus(lutKit::Of<T>::init(ippNearest, ippC1, roi, valueRows, levelRows, nLevels, spec));
    checkIPPStatus(lutKit::Of<T>::lut(i_image.getConstPixel<T>(0, 0), int(i_image.getYPitch()), io_result.getPixel<T>(0, 0),
                                      int(io_result.getYPitch()), roi, spec));
}

} // namespace

cStretchFunctor::cStretchFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
}

cStretchFunctor::~cStretchFunctor() = default;

cImg cStretchFunctor::operator()(const cImg& image) const
{
    functorChecks::checkImage(*this, image, kWhere);
    cImg result = filterSupport::newLike(image);
    QVariant minimum, maximum;
    cMinMaxFunctor()(image, minimum, maximum);
    if (image.getImgType()->getTypeId() == cImgType::UInt8)
        stretch<Ipp8u>(image, result, minimum.toUInt(), maximum.toUInt());
    else
        stretch<Ipp16u>(image, result, minimum.toUInt(), maximum.toUInt());
    return result;
}
