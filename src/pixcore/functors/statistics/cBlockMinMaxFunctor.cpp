/*
 * Splits an image into blocks and finds the minimum and maximum of each, along with the extremes
 * of the whole image. The operator checks its input, sizes the block grids, creates those the
 * caller asked for and passes everything to run with the IPP primitive of the pixel type. The
 * global values come back as variants holding int for integer pixels and float for Float32.
 */
#include "pixcore/cBlockMinMaxFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

#include <ipp/ippi.h>

namespace {

const char* const kWhere = "cBlockMinMaxFunctor::operator ()";

// A null image yields a null pointer, which together with the zero step from stepOrZero stands for
// a grid the caller does not want.
template <typename T>
T* firstOrNull(cImg* i_image)
{
    return i_image ? i_image->getLine<T>(0) : nullptr;
}

int stepOrZero(const cImg* i_image)
{
    return i_image ? int(i_image->getYPitch()) : 0;
}

// The global extremes as the variants carry them: int for the integer
// types, float for Float32.
template <typename T, typename V>
IppStatus run(IppStatus (*i_f)(const T*, int, IppiSize, T*, int, T*, int, IppiSize, T*, T*), const cImg& i_source,
              cImg* i_min, cImg* i_max, QSize i_block, QVariant& o_min, QVariant& o_max)
{
    // Both start at 0, so the variants hold a defined value even if IPP stops before writing them.
    T low = 0;
    T high = 0;
    const IppStatus status = i_f(i_source.getConstLine<T>(0), int(i_source.getYPitch()), functorChecks::roiOf(i_source),
                                 firstOrNull<T>(i_min), stepOrZero(i_min), firstOrNull<T>(i_max), stepOrZero(i_max),
                                 IppiSize{i_block.width(), i_block.height()}, &low, &high);
    // The conversion to V makes a byte pixel arrive as an int variant. It happens before the
    // status is checked, so a failing call has already replaced the caller's variants.
    o_min.setValue(V(low));
    o_max.setValue(V(high));
    return status;
}

} // namespace

cBlockMinMaxFunctor::cBlockMinMaxFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cBlockMinMaxFunctor::~cBlockMinMaxFunctor() = default;

void cBlockMinMaxFunctor::refreshParams(cObj* params)
{
    if (params)
        params->setSubObject(new cDataRefObj<QSize>(blockSize, cObj::ObjFlagNone), QStringLiteral("blockSize"), true);
}

void cBlockMinMaxFunctor::operator()(const cImg& source, cImg* minimum, cImg* maximum, QVariant& globalMin,
                                     QVariant& globalMax) const
{
    functorChecks::checkImage(*this, source, kWhere);
    // The grid divides by the block size.
    if (blockSize.width() < 1 || blockSize.height() < 1)
        functorChecks::fail(QStringLiteral("%1: %2").arg(QLatin1String(kWhere),
                                                         QStringLiteral("blockSize must be at least 1 x 1.")));
    // The casts follow the check above, so a negative size cannot turn into a huge unsigned one.
    const unsigned int bw = unsigned(blockSize.width());
    const unsigned int bh = unsigned(blockSize.height());
    // Rounds up so that a partial block at the edge gets its own cell: width 100 with blocks of 32
    // gives (100 + 31) / 32 = 4 columns, the last covering 4 pixels.
    const unsigned int cols = (source.getWidth() + bw - 1) / bw;
    const unsigned int rows = (source.getHeight() + bh - 1) / bh;
    const cImgType::ImageTypes type = source.getImgType()->getTypeId();
    // The caller's image is replaced by a new grid with one pixel per block. This happens before
    // source is read, so minimum and maximum must not point to source.
    if (minimum)
        *minimum = cImg(type, cols, rows, 1);
    if (maximum)
        *maximum = cImg(type, cols, rows, 1);
    IppStatus status = ippStsNoErr;
    switch (type) {
    // The first template argument must match the primitive's pixel type, as it also sets the type
    // through which the image lines are read.
    case cImgType::UInt8: status = run<Ipp8u, int>(ippiBlockMinMax_8u_C1R, source, minimum, maximum, blockSize, globalMin, globalMax); break;
    case cImgType::UInt16: status = run<Ipp16u, int>(ippiBlockMinMax_16u_C1R, source, minimum, maximum, blockSize, globalMin, globalMax); break;
    case cImgType::SInt16: status = run<Ipp16s, int>(ippiBlockMinMax_16s_C1R, source, minimum, maximum, blockSize, globalMin, globalMax); break;
    case cImgType::Float32: status = run<Ipp32f, float>(ippiBlockMinMax_32f_C1R, source, minimum, maximum, blockSize, globalMin, globalMax); break;
    default: break;
    }
    functorChecks::checkStatus(status, kWhere);
}
