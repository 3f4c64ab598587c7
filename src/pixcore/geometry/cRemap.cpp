/*
 * Moves pixels through coordinate maps with ippiRemap, and generates such maps. cRemapFunctor
 * checks the source and both maps and runs the primitive; cRemapStation feeds it from three ports
 * and keeps the latest maps in members for images that come without any. cRemapStationSample fills
 * an x and a y map by asking the virtual mapValue twice per pixel, and sends the cached pair until
 * a bound parameter changes. The classes derived from it only bind their parameters and supply
 * mapValue, whose results are source coordinates with the rectangle's origin included.
 */
#include "cRemap.h"

#include "../functors/filter/filterSupport.h"
#include "../functors/functorChecks.h"

#include "basecore/cMathOP.h"
#include "flowcore/EStartStopReason.h"
#include "flowcore/cPortGroup_impl.h"

#include <ipp/ippi.h>

#include <algorithm>
#include <cmath>

using namespace filterSupport;

namespace {

const char kWhere[] = "cRemapFunctor::operator ()";

[[noreturn]] void fail(const char* i_words)
{
    functorChecks::fail(QStringLiteral("%1: %2").arg(QLatin1String(kWhere), QLatin1String(i_words)));
}

// T is the pixel type and M the type of the map values, which is double only for the 64f
// primitive.
template <typename T, typename M>
using Remap = IppStatus (*)(const T*, IppiSize, int, IppiRect, const M*, int, const M*, int, T*, int, IppiSize, int);

template <typename T, typename M>
void remap(Remap<T, M> i_primitive, const cImg& i_src, const cImg& i_mapX, const cImg& i_mapY, cImg& io_result,
           int i_interpolation)
{
    const IppiSize size = functorChecks::roiOf(i_src);
    // The source region is the whole source, while the output size is the result's own, so the two
    // images may differ in size.
    functorChecks::checkStatus(i_primitive(firstOf<T>(i_src), size, stepOf(i_src), IppiRect{0, 0, size.width, size.height},
                                           firstOf<M>(i_mapX), stepOf(i_mapX), firstOf<M>(i_mapY), stepOf(i_mapY),
                                           firstOf<T>(io_result), stepOf(io_result), functorChecks::roiOf(io_result),
                                           i_interpolation),
                               kWhere);
}

} // namespace

cRemapFunctor::cRemapFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::Float64, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cRemapFunctor::~cRemapFunctor() = default;

void cRemapFunctor::refreshParams(cObj* params)
{
    bindValue(params, smoothEdge, QStringLiteral("smoothEdge"));
    bindEnum<cRemapFunctor>(params, interpolation, QStringLiteral("interpolation"), "EInterpolation");
}

cImg cRemapFunctor::operator()(const cImg& src, const cImg& mapX, const cImg& mapY) const
{
    functorChecks::checkImage(*this, src, kWhere);
    if (mapX.getNumChannels() != mapY.getNumChannels())
        fail("Number of channels must be equal.");
    // isValid goes first because an image may lack a type object. A station that has received no
    // maps ends here as well: its null images agree in channel count but are not valid.
    if (!mapX.isValid() || mapX.getImgType()->getTypeId() != mapY.getImgType()->getTypeId())
        fail("Image types must be equal.");
    // isStructOf compares the pixel and line pitches too, so maps of equal size but different line
    // pitch are refused as well.
    if (!mapX.isStructOf(mapY))
        fail("Image sizes must be equal.");
    const cImgType::ImageTypes type = src.getImgType()->getTypeId();
    // This must match the map type given to remap in the switch below: double maps for Float64
    // images, float maps for the rest.
    const cImgType::ImageTypes mapType = type == cImgType::Float64 ? cImgType::Float64 : cImgType::Float32;
    // A map of several channels would be read as the first row's floats.
    if (mapX.getImgType()->getTypeId() != mapType || mapX.getNumChannels() != 1)
        functorChecks::fail(QStringLiteral("%1: Unsupported image format (%2) or channel count (%3).")
                                .arg(QLatin1String(kWhere), mapX.getImgType()->getName())
                                .arg(mapX.getNumChannels()));
    int value = valueOf<cRemapFunctor>(interpolation, "EInterpolation", Linear);
    // The kit takes edge smoothing as a flag within the same integer as the interpolation.
    if (smoothEdge)
        value |= IPPI_SMOOTH_EDGE;

    cImg result(type, mapX.getWidth(), mapX.getHeight(), 1);
    switch (type) {
    case cImgType::RGB24: remap<Ipp8u, Ipp32f>(ippiRemap_8u_C3R, src, mapX, mapY, result, value); break;
    case cImgType::RGB32: remap<Ipp8u, Ipp32f>(ippiRemap_8u_C4R, src, mapX, mapY, result, value); break;
    case cImgType::UInt16: remap<Ipp16u, Ipp32f>(ippiRemap_16u_C1R, src, mapX, mapY, result, value); break;
    case cImgType::SInt16: remap<Ipp16s, Ipp32f>(ippiRemap_16s_C1R, src, mapX, mapY, result, value); break;
    case cImgType::Float32: remap<Ipp32f, Ipp32f>(ippiRemap_32f_C1R, src, mapX, mapY, result, value); break;
    case cImgType::Float64: remap<Ipp64f, Ipp64f>(ippiRemap_64f_C1R, src, mapX, mapY, result, value); break;
    default: remap<Ipp8u, Ipp32f>(ippiRemap_8u_C1R, src, mapX, mapY, result, value); break;
    }
    return result;
}

namespace {

// Describes a port the group does not have to wait for; process then has to test its buffer before
// it reads a value.
cIPortSpec optional(const char* i_name)
{
    cIPortSpec spec(i_name);
    spec.required = false;
    return spec;
}

} // namespace

cRemapStation::cRemapStation()
    : cFunctorStationT(QString()),
      m_group(this, &cRemapStation::process, cIPortSpec("img"), optional("mapX"), optional("mapY")),
      m_out(this, QStringLiteral("img"), 5)
{
    // Only the image port gets the functor's type list. The maps are checked at each call, because
    // the type they need depends on the image's.
    m_functor.initSupportedTypes(m_group.getPort<0>());
}

cRemapStation::~cRemapStation() = default;

void cRemapStation::start(QFlags<EStartReason> i_reason)
{
    cFunctorStationT::start(i_reason);
    if (i_reason.testFlag(StartReasonRestart)) {
        // Null images fail the functor's checks, so an image that arrives before new maps raises
        // an error and is not remapped with those of the last run.
        m_mapX = cImg();
        m_mapY = cImg();
    }
}

void cRemapStation::process()
{
    // Maps are kept even while nobody takes results: they serve later images.
    if (m_group.getBuffer<1>())
        m_mapX = m_group.getValue<1>();
    // Each map is replaced on its own, so a new x map can meet the previous y map; the functor
    // refuses the pair if size or type differ.
    if (m_group.getBuffer<2>())
        m_mapY = m_group.getValue<2>();
    if (!m_out.requestsData())
        return;
    const cImg& src = m_group.getValue<0>();
    cImg result = m_functor(src, m_mapX, m_mapY);
    if (!result.isValid())
        return;
    // Name, frame numbers and attributes follow the source image, not the maps.
    result.copyImgAttr(src);
    m_out.send(result, m_group.getStamp());
}

cRemapStationSample::cRemapStationSample()
    : cStation(QString()),
      m_group(this, &cRemapStationSample::process, "img"),
      m_outX(this, QStringLiteral("mapX"), 5),
      m_outY(this, QStringLiteral("mapY"), 5)
{
}

cRemapStationSample::~cRemapStationSample() = default;

void cRemapStationSample::bindParam(double& io_member, const QString& i_key)
{
    bindValue(&getParams(), io_member, i_key);
    // The slot only raises a flag, and the next process call does the work. The flag is atomic, so
    // that it can be raised from another thread.
    QObject::connect(getParams().getSubObject(i_key), &cObj::changed, this, [this]() { m_regenerate = true; });
}

void cRemapStationSample::process(cBufferT<cImg>* i_buffer)
{
    if (!m_outX.requestsData() && !m_outY.requestsData())
        return;
    const cImg& input = i_buffer->getValue();
    // The flag is read and cleared in one step before the maps are computed: a change that arrives
    // meanwhile raises it again for the next image. Below the early return, so a change made while
    // nobody listens is kept.
    const bool changed = m_regenerate.exchange(false);
    if (changed || !m_mapX.isValid() || !m_mapY.isValid()) {
        const cRect<int> rect = input.getRect();
        const int w = rect.getWidth(), h = rect.getHeight();
        // New images are filled and only then stored, so that receivers still holding the previous
        // maps keep them unchanged.
        cImg mapX(cImgType::Float32, unsigned(w), unsigned(h), 1), mapY(cImgType::Float32, unsigned(w), unsigned(h), 1);
        for (int y = 0; y < h; ++y) {
            float* rowX = mapX.getPixel<float>(0, unsigned(y));
            float* rowY = mapY.getPixel<float>(0, unsigned(y));
            for (int x = 0; x < w; ++x) {
                rowX[x] = mapValue(rect, x, y, true);
                rowY[x] = mapValue(rect, x, y, false);
            }
        }
        mapX.copyImgAttr(input);
        mapY.copyImgAttr(input);
        m_mapX = mapX;
        m_mapY = mapY;
    }
    m_outX.send(m_mapX, i_buffer->getStamp());
    m_outY.send(m_mapY, i_buffer->getStamp());
}

cRemapWirlSample::cRemapWirlSample()
{
    bindParam(m_angleDelta, QStringLiteral("angleDelta"));
    bindParam(m_widthDelta, QStringLiteral("widthDelta"));
}

cRemapWirlSample::~cRemapWirlSample() = default;

float cRemapWirlSample::mapValue(const cRect<int>& i_rect, int i_x, int i_y, bool i_isX)
{
    const double cx = i_rect.getWidth() * 0.5, cy = i_rect.getHeight() * 0.5;
    const double k = m_angleDelta / 180.0 * M_PI;
    const double d = std::min(10.0, std::max(0.0, m_widthDelta));
    const double dx = i_x - cx, dy = i_y - cy;
    // The turn grows by k for each pixel of distance. At 0.5 degrees and 90 pixels right of the
    // centre, t is 45 degrees; with d = 0 the source lies 63.6 pixels right of and 63.6 below the
    // centre.
    const double t = std::sqrt(dx * dx + dy * dy) * k;
    // A widthDelta above 0 also scales the offset: with d = 1 in the same example s is 1.785, and
    // the distance of 90 shrinks to about 50.4.
    const double s = t * d + 1.0;
    const double ux = dx / s, uy = dy / s;
    if (i_isX)
        return float(i_rect.getLeft() + std::cos(t) * ux - std::sin(t) * uy + cx);
    return float(i_rect.getTop() + std::sin(t) * ux + std::cos(t) * uy + cy);
}

cRemapExplodeSample::cRemapExplodeSample() { bindParam(m_neighborhood, QStringLiteral("neighborhood")); }

cRemapExplodeSample::~cRemapExplodeSample() = default;

// Each call draws a new number, so a pixel's x and y are drawn independently and rebuilt maps
// differ from the previous ones.
float cRemapExplodeSample::mapValue(const cRect<int>& i_rect, int i_x, int i_y, bool i_isX)
{
    // A negative side would reach past the image: it counts as 0.
    const double n = std::max(0, functorChecks::saturateConstant<int>(m_neighborhood));
    const double at = i_isX ? i_x : i_y;
    const double last = (i_isX ? i_rect.getWidth() : i_rect.getHeight()) - 1;
    // The window is cut at the image's edges: with n = 6 and a width of 100, column 2 draws from 0
    // to 8 and column 97 from 91 to 99.
    const double low = std::max(0.0, at - n), high = std::min(at + n, last);
    return float(cMathOP::cStatistic::randInRange(low, high) + (i_isX ? i_rect.getLeft() : i_rect.getTop()));
}

cRemapEyeSample::cRemapEyeSample() { bindParam(m_distore, QStringLiteral("distore")); }

cRemapEyeSample::~cRemapEyeSample() = default;

float cRemapEyeSample::mapValue(const cRect<int>& i_rect, int i_x, int i_y, bool i_isX)
{
    const double cx = i_rect.getWidth() * 0.5, cy = i_rect.getHeight() * 0.5;
    // A negative setting becomes a bulge too flat to see: with r0 = 100, h is 5e11 and s comes out
    // as practically 1, so pixels stay where they are.
    const double d = m_distore < 0.0 ? 1e-10 : m_distore;
    const double r0 = std::min(cx, cy);
    const double g = std::min(1.0, d) * r0;
    // The lens is a spherical cap of height g over a circle of radius r0; h is the radius of its
    // sphere. g = r0 = 100 gives h = 100, a half sphere.
    const double h = g == 0.0 ? 0.0 : (g * g + r0 * r0) / g * 0.5;
    const double l = g == 0.0 ? 0.0 : 1.0 / std::asin(r0 / h);
    const double dx = i_x - cx, dy = i_y - cy;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double left = i_rect.getLeft(), top = i_rect.getTop();
    // Outside the circle pixels stay in place. The formula below also gives r0 at r = r0, so there
    // is no jump at the rim.
    if (r >= r0)
        return float(i_isX ? i_x + left : i_y + top);
    if (r > 0.0 && h != 0.0) {
        // The distance is measured along the arc and scaled so that the rim stays fixed. With r0 =
        // h = 100, a pixel at r = 50 has an arc of 30 of the 90 degrees and is read at distance
        // 33.3, which magnifies the middle.
        const double s = std::asin(r / h) * l * r0 / r;
        return float(i_isX ? left + cx + dx * s : top + cy + dy * s);
    }
    return float(i_isX ? left + cx : top + cy);
}
