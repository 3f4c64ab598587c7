#include "cImgUnionStation.h"

#include "pixcore/cImgType.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cMapObj.h"

#include <QVariant>

#include <algorithm>
#include <iterator>
#include <cstring>
#include <stdexcept>

namespace {

template <typename T>
void bind(cMapObj& io_params, T& io_member, const char* i_key)
{
    io_params.setSubObject(new cDataRefObj<T>(io_member, 0), QLatin1String(i_key), true);
}

// Whether two w x h images placed at a and b (clipped) cover every pixel of
// a width x height canvas, so that no background shows: each band of rows
// between their edges is covered by the column spans of the images in it.
bool coversCanvas(qint64 width, qint64 height, c2DPoint<int> a, QSize sa, c2DPoint<int> b, QSize sb)
{
    struct Span
    {
        qint64 left, top, right, bottom;
    };
    const Span spans[2] = {{a.getX(), a.getY(), qint64(a.getX()) + sa.width(), qint64(a.getY()) + sa.height()},
                           {b.getX(), b.getY(), qint64(b.getX()) + sb.width(), qint64(b.getY()) + sb.height()}};
    qint64 edges[6] = {0, height, spans[0].top, spans[0].bottom, spans[1].top, spans[1].bottom};
    std::sort(std::begin(edges), std::end(edges));
    for (int e = 0; e + 1 < 6; ++e) {
        const qint64 top = std::max<qint64>(0, edges[e]), bottom = std::min(height, edges[e + 1]);
        if (top >= bottom)
            continue;
        // The spans over this band, left to right.
        qint64 lefts[2], rights[2];
        int n = 0;
        for (const Span& s : spans)
            if (s.top <= top && s.bottom >= bottom && s.left < s.right) {
                lefts[n] = s.left;
                rights[n] = s.right;
                ++n;
            }
        if (n == 2 && lefts[1] < lefts[0]) {
            std::swap(lefts[0], lefts[1]);
            std::swap(rights[0], rights[1]);
        }
        qint64 reach = 0;
        for (int i = 0; i < n && lefts[i] <= reach; ++i)
            reach = std::max(reach, rights[i]);
        if (reach < width)
            return false;
    }
    return true;
}

} // namespace

cImgUnionStation::cImgUnionStation()
    : cStation(QString()), m_group(this, &cImgUnionStation::process, "img1", "img2"), m_out(this, QStringLiteral("img"), 5)
{
    bind(getParams(), beside, "beside");
    bind(getParams(), rect, "rect");
    bind(getParams(), pos1, "pos1");
    bind(getParams(), pos2, "pos2");
    bind(getParams(), background, "background");
}

cImgUnionStation::~cImgUnionStation() = default;

void cImgUnionStation::process()
{
    const cImg& first = m_group.getValue<0>();
    const cImg& second = m_group.getValue<1>();
    if (!first.isValid() || !second.isValid() || first.getImgType()->getTypeId() != second.getImgType()->getTypeId())
        throw std::runtime_error("cImgUnionStation::process: Image types must be equal.");
    qint64 width = 0, height = 0;
    c2DPoint<int> at1 = pos1, at2 = pos2;
    if (beside) {
        width = qint64(first.getWidth()) + second.getWidth();
        height = std::max(first.getHeight(), second.getHeight());
        at1 = c2DPoint<int>(0, 0);
        at2 = c2DPoint<int>(int(first.getWidth()), 0);
    } else {
        width = rect.getWidth();
        height = rect.getHeight();
    }
    // A canvas without pixels is nothing to send.
    if (width < 1 || height < 1 || width > std::numeric_limits<int>::max())
        return;
    const cImgType* type = first.getImgType();
    const bool colour = type->getTypeId() == cImgType::RGB24 || type->getTypeId() == cImgType::RGB32;
    cImg canvas(type->getTypeId(), unsigned(width), unsigned(height), colour ? 1 : first.getNumChannels());
    // Where the images cover the whole canvas (side by side at one height,
    // say) no background shows and the canvas is written once; copies write
    // whole pixels, which the check asks of the canvas too.
    const bool covered = canvas.getXPitch() == type->getPixelSize()
                         && coversCanvas(width, height, at1, first.getSize(), at2, second.getSize());
    if (!covered) {
        // The canvas comes from the pool with what its buffer held before:
        // types whose fill does not take the background keep zeros.
        const std::size_t row = std::size_t(canvas.getWidth()) * canvas.getXPitch();
        for (unsigned y = 0; y < canvas.getHeight(); ++y)
            std::memset(canvas.getLine<unsigned char>(y), 0, row);
        // One-channel numeric types take it as a number (a byte variant
        // converts to neither unsigned short nor float); colour types as
        // before.
        canvas.getImgType()->fill(canvas, colour || canvas.getNumChannels() > 1 ? QVariant::fromValue(background)
                                                                               : QVariant(int(background)));
    }
    canvas.copyFrom(first, first.getRect(), at1);
    canvas.copyFrom(second, second.getRect(), at2);
    m_out.send(canvas, m_group.getStamp());
}
