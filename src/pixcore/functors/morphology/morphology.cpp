/*
 * Carries out the repeated filter passes behind the morphology functors. A call checks the image,
 * builds the structuring element, sets up an IPP state and work buffer, then feeds each pass's
 * result to the next. The apply overloads fix the state type for one shared template, while bind
 * and acceptedKinds give the functors the same parameters and image types.
 */
#include "morphology.h"

#include "pixcore/cMorphHelper.h"

#include "basecore/c2DPoint.h"
#include "basecore/cRect.h"

#include "../checkIPPStatus.h"
#include "../functorChecks.h"

#include <ipp/ippcore.h>

#include <memory>

using namespace filterSupport;

namespace morphology {

namespace {

// The number indexes the size and init arrays of Primitives, so it must follow their order.
// Whatever is not listed counts as RGB32, which relies on the image check made earlier in run.
int kindOf(const cImg& i_image)
{
    switch (i_image.getImgType()->getTypeId()) {
    case cImgType::UInt8: return 0;
    case cImgType::Float32: return 1;
    case cImgType::RGB24: return 2;
    default: return 3;
    }
}

// Memory from ippsMalloc must go back through ippsFree; the default deleter of unique_ptr would
// use delete.
struct FreeState
{
    void operator()(Ipp8u* i_state) const { ippsFree(i_state); }
};

template <typename State>
cImg run(const cImgFunctor& i_functor, const cImg& i_input, const Shape& i_shape, unsigned i_iterations,
         QVarLengthArray<char, 256>& io_buffer, const Primitives<State>& i_p, const char* i_where)
{
    functorChecks::checkImage(i_functor, i_input, i_where);
    QVarLengthArray<Ipp8u, 256> mask;
    IppiSize maskSize{0, 0};
    const int shape = valueOf<cMorphHelper>(i_shape.shape, "EMorphShape", cMorphHelper::SquareShape);
    if (shape == cMorphHelper::UserShape) {
        createUserMask(i_shape.mask, maskSize, mask);
    } else {
        // The size carries the shape parameters in and the mask's dimensions out.
        maskSize = IppiSize{i_shape.param1, i_shape.param2};
        createShapeMask(shape, maskSize.width, maskSize.height, mask);
    }
    const int kind = kindOf(i_input);
    const IppiSize roi = functorChecks::roiOf(i_input);
    int stateSize = 0, bufferSize = 0;
    // An empty mask arrives as 0 by 0, which IPP answers with an error status, even when no
    // iterations are asked for.
    checkIPPStatus(i_p.size[kind](roi, maskSize, &stateSize, &bufferSize));
    // The owner frees the state also when a later status check throws.
    const std::unique_ptr<Ipp8u, FreeState> block(ippsMalloc_8u(stateSize));
    if (!block)
        checkIPPStatus(ippStsMemAllocErr);
    State* state = reinterpret_cast<State*>(block.get());
    // Resizing may move the storage, so the pointer is taken afterwards and the buffer is not
    // resized again before the last pass.
    io_buffer.resize(bufferSize);
    Ipp8u* buffer = reinterpret_cast<Ipp8u*>(io_buffer.data());
    checkIPPStatus(i_p.init[kind](roi, mask.constData(), maskSize, state, buffer));

    // No pass leaves the input as it is.
    cImg result = i_iterations == 0 ? cImg(i_input, true, cRect<int>()) : cImg();
    // With replicated borders the border value has no effect, but the colour primitives still take
    // a pointer to one value per channel.
    const Ipp8u zeros[4] = {0, 0, 0, 0};
    for (unsigned i = 0; i < i_iterations; ++i) {
        const cImg& source = i == 0 ? i_input : result;
        // Each pass writes to a fresh image because its source, from the second pass on, is result
        // itself.
        cImg next = newLike(i_input);
        const int s = stepOf(source), d = stepOf(next);
        IppStatus status = ippStsNoErr;
        switch (kind) {
        case 0: status = i_p.u8(firstOf<Ipp8u>(source), s, firstOf<Ipp8u>(next), d, roi, ippBorderRepl, 0, state, buffer); break;
        case 1: status = i_p.f32(firstOf<Ipp32f>(source), s, firstOf<Ipp32f>(next), d, roi, ippBorderRepl, 0.0f, state, buffer); break;
        case 2: status = i_p.rgb24(firstOf<Ipp8u>(source), s, firstOf<Ipp8u>(next), d, roi, ippBorderRepl, zeros, state, buffer); break;
        default: status = i_p.rgb32(firstOf<Ipp8u>(source), s, firstOf<Ipp8u>(next), d, roi, ippBorderRepl, zeros, state, buffer); break;
        }
        checkIPPStatus(status);
        result = next;
    }
    // The start pointer is moved by 3 because this primitive sets the one channel it points at;
    // the colour bytes stay as they are. The step also runs after zero passes, then on the copy.
    if (i_p.opaqueAlpha && kind == 3)
        checkIPPStatus(ippiSet_8u_C4CR(255, firstOf<Ipp8u>(result) + 3, stepOf(result), roi));
    return result;
}

} // namespace

// The template is local to this source, so another state type needs its own overload here.
cImg apply(const cImgFunctor& i_functor, const cImg& i_input, const Shape& i_shape, unsigned i_iterations,
           QVarLengthArray<char, 256>& io_buffer, const Primitives<IppiMorphState>& i_p, const char* i_where)
{
    return run(i_functor, i_input, i_shape, i_iterations, io_buffer, i_p, i_where);
}

cImg apply(const cImgFunctor& i_functor, const cImg& i_input, const Shape& i_shape, unsigned i_iterations,
           QVarLengthArray<char, 256>& io_buffer, const Primitives<IppiMorphAdvState>& i_p, const char* i_where)
{
    return run(i_functor, i_input, i_shape, i_iterations, io_buffer, i_p, i_where);
}

void bind(cObj* io_params, cMatrix<int>& io_mask, c2DPoint<int>* io_anchor, QString& io_shape, int& io_param1, int& io_param2,
          unsigned& io_iterations)
{
    bindValue(io_params, io_mask, QStringLiteral("mask"));
    if (io_anchor)
        bindValue(io_params, *io_anchor, QStringLiteral("anchor"));
    bindEnum<cMorphHelper>(io_params, io_shape, QStringLiteral("shape"), "EMorphShape");
    bindValue(io_params, io_param1, QStringLiteral("shapeParam1"));
    bindValue(io_params, io_param2, QStringLiteral("shapeParam2"));
    bindValue(io_params, io_iterations, QStringLiteral("iterations"));
}

const QList<QPair<cImgType::ImageTypes, unsigned>>& acceptedKinds()
{
    // Built on the first call and kept, so the returned reference stays valid. A further type also
    // needs an entry in kindOf, Primitives and the switch in run.
    static const QList<QPair<cImgType::ImageTypes, unsigned>> kinds = {
        {cImgType::UInt8, 1}, {cImgType::Float32, 1}, {cImgType::RGB24, 3}, {cImgType::RGB32, 4}};
    return kinds;
}

} // namespace morphology
