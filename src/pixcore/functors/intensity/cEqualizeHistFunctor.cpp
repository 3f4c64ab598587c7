/*
 * Equalises the histogram of a grey or RGB24 image. Grey images go through one template for both
 * depths: count the grey values, turn the running sum into a table, then map the pixels through
 * it. Colour images are converted to HSV, only the third channel takes the 8-bit path, and the
 * result is converted back. The histogram's work memory stays in scratch between calls, while IPP
 * specifications live only as long as they are needed.
 */
#include "pixcore/cEqualizeHistFunctor.h"

#include "pixcore/cExtractChannelFunctor.h"
#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"
#include "../workBuffer.h"
#include "lutKit.h"

#include <ipp/ippcc.h>
#include <ipp/ippi.h>
#include <ipp/ipps.h>

#include <QVariant>
#include <QVector>
#include <QtGlobal>

#include <limits>
#include <memory>

namespace cipp {

namespace {

const char* const kWhere = "cipp::cEqualizeHistFunctor::operator ()";

struct IppFree
{
    void operator()(Ipp8u* p) const { ippsFree(p); }
};
typedef std::unique_ptr<Ipp8u, IppFree> cIppMemory;

// Returns null without complaint only for a size of 0 or less; a real allocation failure is
// reported as a status.
cIppMemory ippMemory(int i_size)
{
    cIppMemory memory(ippsMalloc_8u(i_size));
    if (!memory && i_size > 0)
        checkIPPStatus(ippStsMemAllocErr);
    return memory;
}

} // namespace

cEqualizeHistFunctor::cEqualizeHistFunctor() : scratch(new cWorkBuffer)
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::RGB24, 3);
}

// Each functor owns its work buffer. Sharing it would let a copy overwrite memory the other is
// using.
cEqualizeHistFunctor::cEqualizeHistFunctor(const cEqualizeHistFunctor& other)
    : cImgFunctor(other), scratch(new cWorkBuffer(*other.scratch))
{
}

cEqualizeHistFunctor& cEqualizeHistFunctor::operator=(const cEqualizeHistFunctor& other)
{
    cImgFunctor::operator=(other);
    *scratch = *other.scratch;
    return *this;
}

cEqualizeHistFunctor::~cEqualizeHistFunctor() = default;

cImg cEqualizeHistFunctor::operator()(const cImg& image)
{
    functorChecks::checkImage(*this, image, kWhere);
    switch (image.getImgType()->getTypeId()) {
    case cImgType::UInt8: return apply8(image);
    case cImgType::RGB24: return applyRGB24(image);
    // UInt16, the only other type checkImage lets through.
    default: return apply16(image);
    }
}

cImg cEqualizeHistFunctor::apply8(const cImg& image) { return equalise<Ipp8u>(image); }

cImg cEqualizeHistFunctor::apply16(const cImg& image) { return equalise<Ipp16u>(image); }

template <typename T>
cImg cEqualizeHistFunctor::equalise(const cImg& image)
{
    // The number of grey values: 256 for Ipp8u, 65536 for Ipp16u.
    constexpr int L = int(std::numeric_limits<T>::max()) + 1;
    constexpr double top = double(std::numeric_limits<T>::max());
    constexpr IppDataType type = lutKit::Of<T>::type;
    cImg result = filterSupport::newLike(image);
    const IppiSize roi = functorChecks::roiOf(image);
    const T* src = image.getConstPixel<T>(0, 0);
    const int srcStep = int(image.getYPitch());

    // One bin per grey value: L + 1 levels from 0 to L.
    QVector<Ipp32u> histogram(L);
    QVector<Ipp32f> levels(L + 1);
    {
        int nLevels[1] = {L + 1};
        Ipp32f lower[1] = {0.0f}, upper[1] = {float(L)};
        int specSize = 0, bufferSize = 0;
        checkIPPStatus(ippiHistogramGetBufferSize(type, roi, nLevels, 1, 1, &specSize, &bufferSize));
        cIppMemory spec = ippMemory(specSize);
        // reserve asks a callback for the size; here it is already known from the query above, so
        // the callback only hands it over.
        Ipp8u* work = scratch->reserve([bufferSize](int* size) {
            *size = bufferSize;
            return ippStsNoErr;
        });
        auto* histSpec = reinterpret_cast<IppiHistogramSpec*>(spec.get());
        checkIPPStatus(ippiHistogramUniformInit(type, lower, upper, nLevels, 1, histSpec));
        Ipp32f* levelRows[1] = {levels.data()};
        checkIPPStatus(ippiHistogramGetLevels(histSpec, levelRows));
        checkIPPStatus(lutKit::Of<T>::histogram(src, srcStep, roi, histogram.data(), histSpec, work));
    }

    // m becomes the lowest grey value present. The bound L - 1 keeps the index inside the
    // histogram.
    int m = 0;
    while (m < L - 1 && histogram[m] == 0)
        ++m;
    // Widened before the multiplication, so a large image cannot overflow 32 bits.
    const quint64 n = quint64(image.getWidth()) * image.getHeight();
    // All pixels share one value: the image keeps it, and the division by n - histogram[m] below
    // never sees zero.
    if (histogram[m] == n) {
        result.getImgType()->fill(result, QVariant(m));
        return result;
    }
    QVector<Ipp32s> lut(L, 0);
    // Pixels at the minimum are left out of both sum and divisor, so the lowest value maps to 0
    // and the highest present to top. For 8-bit pixels 10, 10, 20, 30 the factor is 255 / 2 =
    // 127.5, which gives lut[20] = 128 and lut[30] = 255.
    const double factor = top / double(n - histogram[m]);
    quint64 sum = 0;
    for (int v = m + 1; v < L; ++v) {
        sum += histogram[v];
        lut[v] = qRound(double(sum) * factor);
    }

    // The histogram's levels as the table's: 0 .. L - 1.
    QVector<Ipp32s> lutLevels(L);
    // Takes L of the L + 1 levels; the last is the upper bound of the final bin and no grey value.
    ippsConvert_32f32s_Sfs(levels.constData(), lutLevels.data(), L, ippRndHintAccurate, 0);
    int nLevels[1] = {L};
    int specSize = 0;
    checkIPPStatus(ippiLUT_GetSize(ippNearest, type, ippC1, roi, nLevels, &specSize));
    cIppMemory spec = ippMemory(specSize);
    auto* lutSpec = reinterpret_cast<IppiLUT_Spec*>(spec.get());
    const Ipp32s* values[1] = {lut.constData()};
    const Ipp32s* levelRows[1] = {lutLevels.constData()};
    checkIPPStatus(lutKit::Of<T>::init(ippNearest, ippC1, roi, values, levelRows, nLevels, lutSpec));
    checkIPPStatus(lutKit::Of<T>::lut(src, srcStep, result.getPixel<T>(0, 0), int(result.getYPitch()), roi, lutSpec));
    return result;
}

cImg cEqualizeHistFunctor::applyRGB24(const cImg& image)
{
    const IppiSize roi = functorChecks::roiOf(image);
    cImg hsv = filterSupport::newLike(image);
    ippiRGBToHSV_8u_C3R(image.getConstPixel<Ipp8u>(0, 0), int(image.getYPitch()), hsv.getPixel<Ipp8u>(0, 0),
                        int(hsv.getYPitch()), roi);
    // Channel 2 is V, the third byte of an HSV pixel. Hue and saturation are not equalised, so
    // colours change mainly in brightness.
    cExtractChannelFunctor value;
    value.channelID = 2;
    const cImg equalised = apply8(value(hsv));
    // The + 2 starts at the V byte of the first pixel; the primitive then writes every third byte
    // and leaves H and S in place.
    ippiCopy_8u_C1C3R(equalised.getConstPixel<Ipp8u>(0, 0), int(equalised.getYPitch()), hsv.getPixel<Ipp8u>(0, 0) + 2,
                      int(hsv.getYPitch()), roi);
    cImg result = filterSupport::newLike(image);
    ippiHSVToRGB_8u_C3R(hsv.getConstPixel<Ipp8u>(0, 0), int(hsv.getYPitch()), result.getPixel<Ipp8u>(0, 0),
                        int(result.getYPitch()), roi);
    return result;
}

} // namespace cipp
