/*
 * Resizes an image with IPP's resize functions, either to a given width and height or by two
 * factors. The functor settles the target size and packs it with the method and the antialiasing
 * flag into one Call; query then sizes the specification and grows the init buffer, and resize
 * initialises the specification, sizes the work buffer and runs the primitive. resize depends on
 * query having run for the same Call, as it takes the init buffer as it finds it. Both buffers
 * stay with the functor between calls, so one object cannot serve two calls at once.
 */
#include "cImgScaler.h"

#include "geometryKit.h"

#include "../functors/filter/filterSupport.h"
#include "../functors/functorChecks.h"

#include "pixcore/cImg.h"

#include <ipp/ippi.h>

using namespace filterSupport;
using namespace geometryKit;

namespace {

const char kWhere[] = "cImgScalerFunctor::operator ()";

// The kit's resize family of one data type.
template <typename T>
struct ResizeKit
{
    // Two signatures are needed: nearest and super take no border arguments, while the other
    // primitives also want a border type and a pointer to a border value.
    typedef IppStatus (*Plain)(const T*, Ipp32s, T*, Ipp32s, IppiPoint, IppiSize, const IppiResizeSpec_32f*, Ipp8u*);
    typedef IppStatus (*Bordered)(const T*, Ipp32s, T*, Ipp32s, IppiPoint, IppiSize, IppiBorderType, const T*,
                                  const IppiResizeSpec_32f*, Ipp8u*);
    // The Ipp32u is the antialiasing flag; the two int pointers receive the sizes of the
    // specification and of the init buffer.
    IppStatus (*getSize)(IppiSize, IppiSize, IppiInterpolationType, Ipp32u, int*, int*);
    IppStatus (*bufferSize)(const IppiResizeSpec_32f*, IppiSize, Ipp32u, int*);
    IppStatus (*nearestInit)(IppiSize, IppiSize, IppiResizeSpec_32f*);
    IppStatus (*linearInit)(IppiSize, IppiSize, IppiResizeSpec_32f*);
    IppStatus (*superInit)(IppiSize, IppiSize, IppiResizeSpec_32f*);
    // Cubic and Lanczos also need the init buffer while they fill the specification; the three
    // inits above do without.
    IppStatus (*cubicInit)(IppiSize, IppiSize, Ipp32f, Ipp32f, IppiResizeSpec_32f*, Ipp8u*);
    IppStatus (*lanczosInit)(IppiSize, IppiSize, Ipp32u, IppiResizeSpec_32f*, Ipp8u*);
    Plain nearest, super;
    Bordered linear, cubic, lanczos, antialiasing;
};

// The entries follow the order of ResizeKit's fields and must move with them. query is the type
// suffix of the size query alone, t that of the other functions and v the channel layout: (8u,
// 16u, C1R) pairs ippiResizeGetSize_8u with ippiResizeNearest_16u_C1R.
#define RESIZE_KIT(query, t, v)                                                                                         \
    {                                                                                                                   \
        ippiResizeGetSize_##query, ippiResizeGetBufferSize_##t, ippiResizeNearestInit_##t, ippiResizeLinearInit_##t,    \
            ippiResizeSuperInit_##t, ippiResizeCubicInit_##t, ippiResizeLanczosInit_##t, ippiResizeNearest_##t##_##v,  \
            ippiResizeSuper_##t##_##v, ippiResizeLinear_##t##_##v, ippiResizeCubic_##t##_##v,                          \
            ippiResizeLanczos_##t##_##v, ippiResizeAntialiasing_##t##_##v                                              \
    }

const ResizeKit<Ipp8u> kit8uC1 = RESIZE_KIT(8u, 8u, C1R);
const ResizeKit<Ipp8u> kit8uC3 = RESIZE_KIT(8u, 8u, C3R);
const ResizeKit<Ipp8u> kit8uC4 = RESIZE_KIT(8u, 8u, C4R);
// The 16u data takes the 8-bit size query.
const ResizeKit<Ipp16u> kit16u = RESIZE_KIT(8u, 16u, C1R);
const ResizeKit<Ipp16s> kit16s = RESIZE_KIT(16s, 16s, C1R);
const ResizeKit<Ipp32f> kit32f = RESIZE_KIT(32f, 32f, C1R);
#undef RESIZE_KIT

// The settled values of one run, handed to both query and resize so that the buffers are sized for
// exactly the init that follows.
struct Call
{
    IppiSize src;
    IppiSize dst;
    int method;
    bool antialiasing;
};

// The chain that picks the init and the chain that picks the primitive must agree, because a
// specification fits only the primitive it was made for. Both test antialiasing before the method;
// a method added to one needs its match in the other.
template <typename T>
void resize(const ResizeKit<T>& i_kit, const cImg& i_src, cImg& io_result, const Call& i_call, int i_specSize,
            QVarLengthArray<unsigned char, 256>& io_init, QVarLengthArray<unsigned char, 256>& io_work)
{
    const cSpecification holder(i_specSize);
    IppiResizeSpec_32f* spec = holder.as<IppiResizeSpec_32f>();
    // Taken without growing: query has already sized it for this Call.
    Ipp8u* init = io_init.data();
    const IppiSize s = i_call.src, d = i_call.dst;
    // The antialiasing inits carry no pixel type in their names, so they are called directly and
    // not through the kit. 1.0 and 0.0 are the cubic filter's B and C, and the 3 of the Lanczos
    // inits is its number of lobes.
    if (i_call.antialiasing && i_call.method == cImgScalerFunctor::Cubic)
        checkIPPStatus(ippiResizeAntialiasingCubicInit(s, d, 1.0f, 0.0f, spec, init));
    else if (i_call.antialiasing && i_call.method == cImgScalerFunctor::Lanczos)
        checkIPPStatus(ippiResizeAntialiasingLanczosInit(s, d, 3, spec, init));
    else if (i_call.antialiasing)
        checkIPPStatus(ippiResizeAntialiasingLinearInit(s, d, spec, init));
    else if (i_call.method == cImgScalerFunctor::Nearest)
        checkIPPStatus(i_kit.nearestInit(s, d, spec));
    else if (i_call.method == cImgScalerFunctor::Super)
        checkIPPStatus(i_kit.superInit(s, d, spec));
    else if (i_call.method == cImgScalerFunctor::Cubic)
        checkIPPStatus(i_kit.cubicInit(s, d, 1.0f, 0.0f, spec, init));
    else if (i_call.method == cImgScalerFunctor::Lanczos)
        checkIPPStatus(i_kit.lanczosInit(s, d, 3, spec, init));
    else
        checkIPPStatus(i_kit.linearInit(s, d, spec));

    int workSize = 0;
    // Asked only after the init, since the size is read from the specification. The channel count
    // has to be passed because the 8-bit kits of 1, 3 and 4 channels share this function.
    checkIPPStatus(i_kit.bufferSize(spec, d, i_src.getNumChannels(), &workSize));
    Ipp8u* work = grow(io_work, workSize);

    const T* from = firstOf<T>(i_src);
    T* to = firstOf<T>(io_result);
    const int fromStep = stepOf(i_src), toStep = stepOf(io_result);
    const IppiPoint origin = {0, 0};
    // Linear is the starting choice, as in the last else of the init chain.
    typename ResizeKit<T>::Bordered bordered = i_kit.linear;
    // One antialiasing primitive serves the linear, cubic and Lanczos filters, since the filter
    // itself lies in the specification.
    if (i_call.antialiasing)
        bordered = i_kit.antialiasing;
    else if (i_call.method == cImgScalerFunctor::Nearest)
        return checkIPPStatus(i_kit.nearest(from, fromStep, to, toStep, origin, d, spec, work));
    else if (i_call.method == cImgScalerFunctor::Super)
        return checkIPPStatus(i_kit.super(from, fromStep, to, toStep, origin, d, spec, work));
    else if (i_call.method == cImgScalerFunctor::Cubic)
        bordered = i_kit.cubic;
    else if (i_call.method == cImgScalerFunctor::Lanczos)
        bordered = i_kit.lanczos;
    // ippBorderRepl repeats the edge pixels outwards, so no border value is needed and its pointer
    // can be null.
    checkIPPStatus(bordered(from, fromStep, to, toStep, origin, d, ippBorderRepl, nullptr, spec, work));
}

// The size query of the source's type: the specification's size, with the
// initialisation buffer grown to the size the kit asks for.
template <typename T>
int query(const ResizeKit<T>& i_kit, const Call& i_call, QVarLengthArray<unsigned char, 256>& io_init)
{
    int specSize = 0, initSize = 0;
    checkIPPStatus(i_kit.getSize(i_call.src, i_call.dst, IppiInterpolationType(i_call.method), i_call.antialiasing ? 1 : 0,
                                 &specSize, &initSize));
    grow(io_init, initSize);
    return specSize;
}

} // namespace

// A type added here also needs a case in both switches of the call operator, whose defaults treat
// the pixels as 8-bit data.
cImgScalerFunctor::cImgScalerFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cImgScalerFunctor::~cImgScalerFunctor() = default;

void cImgScalerFunctor::refreshParams(cObj* params)
{
    bindValue(params, sx, QStringLiteral("sx"));
    bindValue(params, sy, QStringLiteral("sy"));
    bindValue(params, width, QStringLiteral("width"));
    bindValue(params, height, QStringLiteral("height"));
    bindValue(params, antialiasing, QStringLiteral("antialiasing"));
    bindEnum<cImgScalerFunctor>(params, interpolation, QStringLiteral("interpolation"), "EInterpolation");
}

cImg cImgScalerFunctor::operator()(const cImg& src)
{
    functorChecks::checkImage(*this, src, kWhere);
    const IppiSize source = functorChecks::roiOf(src);
    IppiSize target = source;
    // A width and height win over the factors, but only when both are set; the factors count only
    // when both are positive, and otherwise the size stays. 641 columns at sx = 0.5 give 320.5,
    // cut to 320; 640 columns at 0.001 give 0.64, so a side of 0, which the size query refuses.
    if (width != 0 && height != 0)
        target = IppiSize{sideOf(width), sideOf(height)};
    else if (sx > 0.0 && sy > 0.0)
        target = IppiSize{sideOf(source.width * sx), sideOf(source.height * sy)};
    const Call call = {source, target, valueOf<cImgScalerFunctor>(interpolation, "EInterpolation", Linear), antialiasing};

    // The size query comes first, so that a refused size makes no image.
    const cImgType::ImageTypes type = src.getImgType()->getTypeId();
    int specSize = 0;
    switch (type) {
    case cImgType::UInt16: specSize = query(kit16u, call, initBuffer); break;
    case cImgType::SInt16: specSize = query(kit16s, call, initBuffer); break;
    case cImgType::Float32: specSize = query(kit32f, call, initBuffer); break;
    // RGB24 and RGB32 come here too: the three 8-bit kits hold the same getSize function, which is
    // not told the channel count.
    default: specSize = query(kit8uC1, call, initBuffer); break;
    }
    cImg result(type, unsigned(target.width), unsigned(target.height), 1);
    switch (type) {
    case cImgType::UInt16: resize(kit16u, src, result, call, specSize, initBuffer, workBuffer); break;
    case cImgType::SInt16: resize(kit16s, src, result, call, specSize, initBuffer, workBuffer); break;
    case cImgType::Float32: resize(kit32f, src, result, call, specSize, initBuffer, workBuffer); break;
    case cImgType::RGB24: resize(kit8uC3, src, result, call, specSize, initBuffer, workBuffer); break;
    case cImgType::RGB32: resize(kit8uC4, src, result, call, specSize, initBuffer, workBuffer); break;
    default: resize(kit8uC1, src, result, call, specSize, initBuffer, workBuffer); break;
    }
    return result;
}

cImgScalerStation::cImgScalerStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cImgScalerStation::~cImgScalerStation() = default;
