/*
 * Turns an image into its corner response and a list of the strong pixels. process() runs the
 * functor, mapResponse() brings the result into normalizeRange, and pixelsAbove() reads the mapped
 * pixels, so threshold is a value on the mapped scale. Nothing is computed when neither output
 * wants data.
 */
#include "cHarrisCornerStation.h"

#include "pixcore/cMinMaxFunctor.h"
#include "pixcore/scaleRange.h"

#include "basecore/cDataRefObj.h"

#include <QVariant>

#include <algorithm>

namespace cipp {

namespace {

// A constant response (or one without numbers) has no span to map from:
// every pixel becomes the range's minimum.
void mapResponse(cImg& io_response, const cRange<double>& i_range)
{
    QVariant a, b;
    cMinMaxFunctor()(io_response, a, b);
    // Invalid variants convert to 0, which makes lo and hi equal and leads to the constant fill
    // below.
    const double lo = std::min(a.toDouble(), b.toDouble());
    const double hi = std::max(a.toDouble(), b.toDouble());
    if (hi > lo) {
        scaleRange32f(io_response, io_response, cRange<double>(lo, hi), i_range);
        return;
    }
    const float value = float(i_range.getMin());
    for (unsigned y = 0; y < io_response.getHeight(); ++y) {
        float* row = io_response.getLine<float>(y);
        std::fill(row, row + io_response.getWidth(), value);
    }
    // The fill does not go through scaleRange32f, so the image is given its range here.
    io_response.setRange(i_range);
}

QVector<c2DPoint<int>> pixelsAbove(const cImg& i_response, float i_threshold)
{
    const int width = int(i_response.getWidth()), height = int(i_response.getHeight());
    // Counted first, so the list is made once at its size.
    int count = 0;
    for (int y = 0; y < height; ++y) {
        const float* row = i_response.getConstLine<float>(unsigned(y));
        // Strictly above: at a threshold of 0.5 a pixel of exactly 0.5 is left out, and so is NaN.
        // The second pass uses the same test, so the reserved size fits.
        count += int(std::count_if(row, row + width, [i_threshold](float v) { return v > i_threshold; }));
    }
    QVector<c2DPoint<int>> corners;
    corners.reserve(count);
    for (int y = 0; y < height; ++y) {
        const float* row = i_response.getConstLine<float>(unsigned(y));
        for (int x = 0; x < width; ++x)
            if (row[x] > i_threshold)
                corners.append(c2DPoint<int>(x, y));
    }
    return corners;
}

} // namespace

cHarrisCornerStation::cHarrisCornerStation()
    : cFunctorStationT(QString()),
      m_group(this, &cHarrisCornerStation::process, "img"),
      m_img(this, QStringLiteral("img"), 5),
      m_corners(this, QStringLiteral("corners"), 50000)
{
    threshold = 0.5f;
    getParams().setSubObject(new cDataRefObj<float>(threshold, 0), QStringLiteral("threshold"), true);
}

cHarrisCornerStation::~cHarrisCornerStation() = default;

void cHarrisCornerStation::process(cBufferT<cImg>* i_buffer)
{
    const bool wantsList = m_corners.requestsData();
    if (!m_img.requestsData() && !wantsList)
        return;
    cImg response = m_functor(i_buffer->getValue());
    const cRange<double>& range = m_functor.normalizeRange;
    // A normalizeRange without width skips the mapping unless the list is wanted.
    if (range.getMax() - range.getMin() > 0 || wantsList)
        mapResponse(response, range);
    // Image and list carry the stamp of the same input buffer.
    m_img.send(response, i_buffer->getStamp());
    if (wantsList)
        m_corners.send(pixelsAbove(response, threshold), i_buffer->getStamp());
}

} // namespace cipp
