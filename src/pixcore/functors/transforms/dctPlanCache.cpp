/*
 * Runs forward or inverse cosine transforms on Float32 images and keeps the costly specification
 * between calls. A Kit of three function pointers selects the direction, so apply and prepare are
 * written once. Each apply checks the input, has prepare match the specification to its size, then
 * transforms into a new image.
 */
#include "dctPlanCache.h"

#include "../checkIPPStatus.h"
#include "../functorChecks.h"
#include "../workBuffer.h"

#include "pixcore/cImg.h"

#include <ipp/ippcore.h>

const cDCTSpecCache::Kit& cDCTSpecCache::forwardKit()
{
    // The specification travels as plain bytes so that both directions fit one Kit type; each
    // lambda casts it back to the type its own primitive expects.
    static const Kit kit{
        ippiDCTFwdGetSize_32f,
        [](Ipp8u* spec, IppiSize size, Ipp8u* init) {
            return ippiDCTFwdInit_32f(reinterpret_cast<IppiDCTFwdSpec_32f*>(spec), size, init);
        },
        [](const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, const Ipp8u* spec, Ipp8u* buffer) {
            return ippiDCTFwd_32f_C1R(src, srcStep, dst, dstStep, reinterpret_cast<const IppiDCTFwdSpec_32f*>(spec), buffer);
        }};
    return kit;
}

const cDCTSpecCache::Kit& cDCTSpecCache::inverseKit()
{
    static const Kit kit{
        ippiDCTInvGetSize_32f,
        [](Ipp8u* spec, IppiSize size, Ipp8u* init) {
            return ippiDCTInvInit_32f(reinterpret_cast<IppiDCTInvSpec_32f*>(spec), size, init);
        },
        [](const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, const Ipp8u* spec, Ipp8u* buffer) {
            return ippiDCTInv_32f_C1R(src, srcStep, dst, dstStep, reinterpret_cast<const IppiDCTInvSpec_32f*>(spec), buffer);
        }};
    return kit;
}

cDCTSpecCache::cDCTSpecCache(const Kit& kit) : m_kit(kit) {}

cDCTSpecCache::~cDCTSpecCache()
{
    ippsFree(m_spec);
}

void cDCTSpecCache::prepare(IppiSize size)
{
    // Images of one size in a row reuse the specification; 640 x 480 followed by 320 x 240
    // rebuilds it.
    if (size.width == m_size.width && size.height == m_size.height)
        return;
    m_size = size;
    ippsFree(m_spec);
    m_spec = nullptr;
    int specSize = 0, initSize = 0, bufferSize = 0;
    const IppStatus queried = m_kit.getSize(size, &specSize, &initSize, &bufferSize);
    m_spec = ippsMalloc_8u(specSize);
    Ipp8u* init = growScratch(m_init, initSize);
    growScratch(m_work, bufferSize);
    // Initialisation runs only after a successful query, since the sizes mean nothing otherwise. A
    // query error is carried on as the build status, so both failures take the cleanup below.
    const IppStatus built = queried == ippStsNoErr ? m_kit.init(m_spec, size, init) : queried;
    // A failed build must not stick to its size: the next image of that
    // size builds again. Nor may its memory pass for a specification; the
    // transform's own status then reports this one.
    if (built != ippStsNoErr) {
        m_size = IppiSize{0, 0};
        ippsFree(m_spec);
        m_spec = nullptr;
    }
}

cImg cDCTSpecCache::apply(const cImgFunctor& functor, const cImg& input, const char* where)
{
    functorChecks::checkImage(functor, input, where);
    cImg result(cImgType::Float32, input.getWidth(), input.getHeight(), 1);
    prepare(functorChecks::roiOf(input));
    checkIPPStatus(m_kit.transform(input.getConstPixel<Ipp32f>(0, 0), int(input.getYPitch()), result.getPixel<Ipp32f>(0, 0),
                                   int(result.getYPitch()), m_spec, reinterpret_cast<Ipp8u*>(m_work.data())));
    return result;
}
