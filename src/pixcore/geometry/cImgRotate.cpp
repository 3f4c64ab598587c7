/*
 * Turns an image by an angle with IPP's affine warp. The functor first works out a forward matrix
 * and the size of the result, then makes the result image and picks the function family of the
 * pixel type; the warp template prepares the specification and runs the primitive. Sizes, matrix
 * and method travel together in one Transform, so that the size query, the init and the warp
 * itself see the same values. The two scratch buffers belong to the functor and are kept between
 * calls, so one functor object cannot serve two calls at once.
 */
#include "cImgRotate.h"

#include "geometryKit.h"

#include "../functors/filter/filterSupport.h"
#include "../functors/functorChecks.h"

#include "pixcore/cImg.h"

#include <ipp/ippi.h>

#include <QMetaEnum>

using namespace filterSupport;
using namespace geometryKit;

namespace {

const char kWhere[] = "cImgRotateFunctor::operator ()";

// One pixel layout's warp functions, with the data type and channel count the init calls need; the
// three share one signature, so that warp can choose among them at run time.
template <typename T>
struct WarpKit
{
    typedef IppStatus (*Warp)(const T*, int, T*, int, IppiPoint, IppiSize, const IppiWarpSpec*, Ipp8u*);
    IppDataType dataType;
    int channels;
    Warp nearest, linear, cubic;
};

const WarpKit<Ipp8u> kit8uC1 = {ipp8u, 1, ippiWarpAffineNearest_8u_C1R, ippiWarpAffineLinear_8u_C1R, ippiWarpAffineCubic_8u_C1R};
const WarpKit<Ipp8u> kit8uC3 = {ipp8u, 3, ippiWarpAffineNearest_8u_C3R, ippiWarpAffineLinear_8u_C3R, ippiWarpAffineCubic_8u_C3R};
const WarpKit<Ipp8u> kit8uC4 = {ipp8u, 4, ippiWarpAffineNearest_8u_C4R, ippiWarpAffineLinear_8u_C4R, ippiWarpAffineCubic_8u_C4R};
const WarpKit<Ipp16u> kit16u = {ipp16u, 1, ippiWarpAffineNearest_16u_C1R, ippiWarpAffineLinear_16u_C1R, ippiWarpAffineCubic_16u_C1R};
const WarpKit<Ipp32f> kit32f = {ipp32f, 1, ippiWarpAffineNearest_32f_C1R, ippiWarpAffineLinear_32f_C1R, ippiWarpAffineCubic_32f_C1R};

struct Transform
{
    IppiSize src;
    IppiSize dst;
    double coeffs[2][3];
    // A value of cImgRotateFunctor::EInterpolation. It is cast straight to IppiInterpolationType,
    // so the enumerators must keep the kit's numbers.
    int method;
};

template <typename T>
void warp(const WarpKit<T>& i_kit, const cImg& i_src, cImg& io_result, const Transform& i_t,
          QVarLengthArray<unsigned char, 256>& io_init, QVarLengthArray<unsigned char, 256>& io_work)
{
    // Black, and opaque in a fourth channel.
    static const Ipp64f border[4] = {0.0, 0.0, 0.0, 255.0};
    int specSize = 0, initSize = 0;
    checkIPPStatus(ippiWarpAffineGetSize(i_t.src, i_t.dst, i_kit.dataType, i_t.coeffs, IppiInterpolationType(i_t.method),
                                         ippWarpForward, ippBorderConst, &specSize, &initSize));
    Ipp8u* init = grow(io_init, initSize);
    // The holder frees the specification when warp returns or throws; spec is a typed view into
    // it.
    const cSpecification holder(specSize);
    IppiWarpSpec* spec = holder.as<IppiWarpSpec>();
    // Cubic is the starting choice because the last else below makes the cubic specification; init
    // and primitive must be changed together.
    typename WarpKit<T>::Warp primitive = i_kit.cubic;
    if (i_t.method == cImgRotateFunctor::Nearest) {
        checkIPPStatus(ippiWarpAffineNearestInit(i_t.src, i_t.dst, i_kit.dataType, i_t.coeffs, ippWarpForward, i_kit.channels,
                                                 ippBorderConst, border, 0, spec));
        primitive = i_kit.nearest;
    } else if (i_t.method == cImgRotateFunctor::Linear) {
        checkIPPStatus(ippiWarpAffineLinearInit(i_t.src, i_t.dst, i_kit.dataType, i_t.coeffs, ippWarpForward, i_kit.channels,
                                                ippBorderConst, border, 0, spec));
        primitive = i_kit.linear;
    } else {
        // Of the three inits only this one works in the init buffer. 1.0 and 0.0 are the B and C
        // of the cubic filter, which select the B-spline.
        checkIPPStatus(ippiWarpAffineCubicInit(i_t.src, i_t.dst, i_kit.dataType, i_t.coeffs, ippWarpForward, i_kit.channels,
                                               1.0, 0.0, ippBorderConst, border, 0, spec, init));
    }
    int workSize = 0;
    // The size is read from the specification, so this query has to follow the init.
    checkIPPStatus(ippiWarpGetBufferSize(spec, i_t.dst, &workSize));
    Ipp8u* work = grow(io_work, workSize);
    checkIPPStatus(primitive(firstOf<T>(i_src), stepOf(i_src), firstOf<T>(io_result), stepOf(io_result), IppiPoint{0, 0},
                             i_t.dst, spec, work));
}

} // namespace

// The parameter holds the enumerator's name as text, so the default is looked up from the enum.
cImgRotateFunctor::cImgRotateFunctor()
    : interpolation(QString::fromLatin1(QMetaEnum::fromType<EInterpolation>().valueToKey(Nearest)))
{
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cImgRotateFunctor::~cImgRotateFunctor() = default;

void cImgRotateFunctor::refreshParams(cObj* params)
{
    bindValue(params, angle, QStringLiteral("angle"));
    bindValue(params, enlarge, QStringLiteral("enlarge"));
    bindEnum<cImgRotateFunctor>(params, interpolation, QStringLiteral("interpolation"), "EInterpolation");
}

cImg cImgRotateFunctor::operator()(const cImg& src)
{
    functorChecks::checkImage(*this, src, kWhere);
    Transform t;
    t.src = functorChecks::roiOf(src);
    t.dst = t.src;
    double xShift = 0.0, yShift = 0.0;
    // With integer halves a width of 101 turns about column 50. The shift moves the turned image
    // so that this point stays in place.
    if (!enlarge)
        checkIPPStatus(ippiGetRotateShift(double(t.src.width / 2), double(t.src.height / 2), angle, &xShift, &yShift));
    checkIPPStatus(ippiGetRotateTransform(angle, xShift, yShift, t.coeffs));
    if (enlarge) {
        double bound[2][2];
        checkIPPStatus(ippiGetAffineBound(IppiRect{0, 0, t.src.width, t.src.height}, bound, t.coeffs));
        // The bound's corners are pixel positions, both included, hence the + 1.0: a bound from
        // (-49, 0) to (0, 99) gives 50 x 100 pixels.
        t.dst = IppiSize{sideOf(bound[1][0] - bound[0][0] + 1.0), sideOf(bound[1][1] - bound[0][1] + 1.0)};
        // The shifts were zero while the bound was computed, so they can simply be replaced: a
        // left edge at -49 gives a shift of 49, which brings it to column 0.
        t.coeffs[0][2] = -bound[0][0];
        t.coeffs[1][2] = -bound[0][1];
    }
    t.method = valueOf<cImgRotateFunctor>(interpolation, "EInterpolation", Linear);

    const cImgType::ImageTypes type = src.getImgType()->getTypeId();
    cImg result(type, unsigned(t.dst.width), unsigned(t.dst.height), 1);
    switch (type) {
    case cImgType::RGB24: warp(kit8uC3, src, result, t, initBuffer, workBuffer); break;
    case cImgType::RGB32: warp(kit8uC4, src, result, t, initBuffer, workBuffer); break;
    case cImgType::UInt16: warp(kit16u, src, result, t, initBuffer, workBuffer); break;
    case cImgType::Float32: warp(kit32f, src, result, t, initBuffer, workBuffer); break;
    // This takes UInt8, the one type of the constructor's list without a case. A type added there
    // needs its own case, or its pixels would be read as single bytes.
    default: warp(kit8uC1, src, result, t, initBuffer, workBuffer); break;
    }
    return result;
}

cImgRotateStation::cImgRotateStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cImgRotateStation::~cImgRotateStation() = default;
