/*
 * Fills the masked area of a UInt8 or RGB24 image from its surroundings and returns the result as
 * a new image. The mask is first turned into a distance map by fast marching; that map and the
 * same mask then initialise an IPP inpainting state, which drives the final pass from source to
 * result. The three scratch buffers are members reused between calls, so one functor object serves
 * one call at a time.
 */
#include "pixcore/cInpaintFunctor.h"

#include "pixcore/cImg.h"

#include "../checkIPPStatus.h"
#include "../filter/filterSupport.h"
#include "../functorChecks.h"
#include "../workBuffer.h"

using namespace filterSupport;

namespace {

const char* const kWhere = "cInpaintFunctor::operator ()";

} // namespace

cInpaintFunctor::cInpaintFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::RGB24, 3);
}

cInpaintFunctor::~cInpaintFunctor() = default;

void cInpaintFunctor::refreshParams(cObj* params)
{
    bindEnum<cInpaintFunctor>(params, mode, QStringLiteral("mode"), "Mode");
    bindValue(params, radius, QStringLiteral("radius"));
}

cImg cInpaintFunctor::operator()(const cImg& src, const cImg& mask)
{
    functorChecks::checkImage(*this, src, kWhere);
    if (!mask.isValid() || mask.getImgType()->getTypeId() != cImgType::UInt8 || mask.getNumChannels() != 1)
        functorChecks::fail(QStringLiteral("%1: Unsupported image format (%2) or channel count (%3).")
                                .arg(QLatin1String(kWhere), mask.getImgType()->getName())
                                .arg(mask.getNumChannels()));
    // The mask is read over the source's region.
    if (mask.getWidth() < src.getWidth() || mask.getHeight() < src.getHeight())
        functorChecks::fail(QStringLiteral("%1: Image sizes must be equal.").arg(QLatin1String(kWhere)));
    // The region is the source's size: with a source of 640 x 480, a mask of 800 x 600 is used
    // only in its first 640 columns and 480 rows.
    const IppiSize roi = functorChecks::roiOf(src);
    const Ipp8u* maskFirst = firstOf<Ipp8u>(mask);
    const int maskStep = stepOf(mask);

    cImg distance(cImgType::Float32, src.getWidth(), src.getHeight(), 1);
    int size = 0;
    checkIPPStatus(ippiFastMarchingGetBufferSize_8u32f_C1R(roi, &size));
    growScratch(fastMarchingBuffer, size);
    Ipp32f* distanceFirst = firstOf<Ipp32f>(distance);
    // This has to run before either init call below, which takes the finished distances as input.
    checkIPPStatus(ippiFastMarching_8u32f_C1R(maskFirst, maskStep, distanceFirst, stepOf(distance), roi, radius,
                                              fastMarchingBuffer.data()));

    // Only the exact key "Telea" selects that method; any other text, an unknown key included,
    // selects IPP_INPAINT_NS.
    const IppiInpaintFlag flag = mode == QLatin1String("Telea") ? IPP_INPAINT_TELEA : IPP_INPAINT_NS;
    const bool rgb = src.getImgType()->getTypeId() == cImgType::RGB24;
    int stateSize = 0, workSize = 0;
    // Roi, radius, flag and channel count must match the init call that follows, as both sizes are
    // computed from them.
    checkIPPStatus(ippiInpaintGetSize(maskFirst, maskStep, roi, radius, flag, rgb ? 3 : 1, &stateSize, &workSize));
    growScratch(stateBuffer, stateSize);
    growScratch(workBuffer, workSize);
    cImg result = newLike(src);
    if (rgb) {
        // Init places the state inside stateBuffer, so it needs no release of its own, but the
        // buffer must not be resized until the inpainting call is done.
        IppiInpaintState_8u_C3R* state = nullptr;
        checkIPPStatus(ippiInpaintInit_8u_C3R(&state, distanceFirst, stepOf(distance), maskFirst, maskStep, roi, radius, flag,
                                              stateBuffer.data(), workBuffer.data()));
        checkIPPStatus(ippiInpaint_8u_C3R(firstOf<Ipp8u>(src), stepOf(src), firstOf<Ipp8u>(result), stepOf(result), roi, state,
                                          workBuffer.data()));
    } else {
        IppiInpaintState_8u_C1R* state = nullptr;
        checkIPPStatus(ippiInpaintInit_8u_C1R(&state, distanceFirst, stepOf(distance), maskFirst, maskStep, roi, radius, flag,
                                              stateBuffer.data(), workBuffer.data()));
        checkIPPStatus(ippiInpaint_8u_C1R(firstOf<Ipp8u>(src), stepOf(src), firstOf<Ipp8u>(result), stepOf(result), roi, state,
                                          workBuffer.data()));
    }
    return result;
}
