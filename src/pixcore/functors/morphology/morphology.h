#pragma once
// The seven morphology functors' one body: the element from the shape
// parameters, the kit state in a block freed on every path, the passes from
// the input and then from the previous result, every status through
// checkIPPStatus.

#include "../filter/filterSupport.h"

#include "basecore/cMatrix.h"

#include <QString>
#include <QVarLengthArray>

namespace morphology {

// The structuring-element parameters every morphology functor binds.
struct Shape
{
    const cMatrix<int>& mask;
    const QString& shape;
    int param1, param2;
};

template <typename State>
struct Primitives
{
    // Indexed by kind: UInt8, Float32, RGB24, RGB32.
    IppStatus (*size[4])(IppiSize, IppiSize, int*, int*);
    IppStatus (*init[4])(IppiSize, const Ipp8u*, IppiSize, State*, Ipp8u*);
    IppStatus (*u8)(const Ipp8u*, int, Ipp8u*, int, IppiSize, IppiBorderType, Ipp8u, const State*, Ipp8u*);
    IppStatus (*f32)(const Ipp32f*, int, Ipp32f*, int, IppiSize, IppiBorderType, Ipp32f, const State*, Ipp8u*);
    IppStatus (*rgb24)(const Ipp8u*, int, Ipp8u*, int, IppiSize, IppiBorderType, const Ipp8u*, const State*, Ipp8u*);
    IppStatus (*rgb32)(const Ipp8u*, int, Ipp8u*, int, IppiSize, IppiBorderType, const Ipp8u*, const State*, Ipp8u*);
    // Whether the RGB32 fourth byte is set to 255 after the last pass.
    bool opaqueAlpha;
};

cImg apply(const cImgFunctor& i_functor, const cImg& i_input, const Shape& i_shape, unsigned i_iterations,
           QVarLengthArray<char, 256>& io_buffer, const Primitives<IppiMorphState>& i_p, const char* i_where);
cImg apply(const cImgFunctor& i_functor, const cImg& i_input, const Shape& i_shape, unsigned i_iterations,
           QVarLengthArray<char, 256>& io_buffer, const Primitives<IppiMorphAdvState>& i_p, const char* i_where);

// Parameters in their order: "mask", "anchor" where given, "shape" with the
// keys of EMorphShape, "shapeParam1", "shapeParam2", "iterations".
void bind(cObj* io_params, cMatrix<int>& io_mask, c2DPoint<int>* io_anchor, QString& io_shape, int& io_param1, int& io_param2,
          unsigned& io_iterations);

// The accepted (type, channel count) pairs, in order.
const QList<QPair<cImgType::ImageTypes, unsigned>>& acceptedKinds();

} // namespace morphology

#define MORPH_PRIMITIVES(Size, Init, Op, opaque)                                                                                   \
    {{Size##_8u_C1R, Size##_32f_C1R, Size##_8u_C3R, Size##_8u_C4R}, {Init##_8u_C1R, Init##_32f_C1R, Init##_8u_C3R, Init##_8u_C4R}, \
     Op##_8u_C1R, Op##_32f_C1R, Op##_8u_C3R, Op##_8u_C4R, opaque}
