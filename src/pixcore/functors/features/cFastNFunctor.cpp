/*
 * Finds FAST-N corners in a one-channel 8-bit image and delivers a corner image, a score image
 * and, on request, a list of corners. The call operator follows the order IPP requires: spec size,
 * spec initialisation, buffer size, detection, then the optional conversion of the two images into
 * the list. The spec is rebuilt on each call, while workBuffer stays in the object. Text and
 * binary stream operators for the corner records follow at the end.
 */
#include "pixcore/cFastNFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"
#include "../workBuffer.h"

#include <ipp/ippcore.h>

#include <algorithm>
#include <type_traits>

using namespace filterSupport;

namespace {

const char* const kWhere = "cFastNFunctor::operator ()";

// Equal size does not prove equal field order: the members must also stand in the order of
// IppiCornerFastN, or the list is filled with mixed-up values.
static_assert(sizeof(cFastNFunctor::CornerFastN) == sizeof(IppiCornerFastN) && std::is_standard_layout<cFastNFunctor::CornerFastN>::value,
              "the list is written by the kit in place");

// The spec lives for one call.
class cSpec
{
public:
    // The allocation may fail and leave null; the user of the class has to test get() before use.
    explicit cSpec(int i_size) : m_data(static_cast<IppiFastNSpec*>(ippMalloc(i_size))) {}
    ~cSpec() { ippFree(m_data); }
    // A copy would free the same block a second time.
    cSpec(const cSpec&) = delete;
    cSpec& operator=(const cSpec&) = delete;
    IppiFastNSpec* get() const { return m_data; }

private:
    IppiFastNSpec* m_data;
};

} // namespace

// Angle and score are compared exactly, without a tolerance.
bool cFastNFunctor::CornerFastN::operator==(const CornerFastN& other) const
{
    return x == other.x && y == other.y && cornerType == other.cornerType && orientation == other.orientation
           && angle == other.angle && score == other.score;
}

cFastNFunctor::cFastNFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
}

cFastNFunctor::~cFastNFunctor() = default;

void cFastNFunctor::refreshParams(cObj* params)
{
    bindValue(params, circleRadius, QStringLiteral("circleRadius"));
    bindValue(params, N, QStringLiteral("N"));
    bindValue(params, orientationBins, QStringLiteral("orientationBins"));
    bindValue(params, threshold, QStringLiteral("threshold"));
    bindValue(params, orientation, QStringLiteral("orientation"));
    bindValue(params, scoreMode0, QStringLiteral("scoreMode0"));
    bindValue(params, nms, QStringLiteral("nms"));
}

// The circle flag is always set and the three switches add theirs: with nms alone the word is
// IPP_FASTN_CIRCLE | IPP_FASTN_NMS.
int cFastNFunctor::optionWord() const
{
    return IPP_FASTN_CIRCLE | (orientation ? IPP_FASTN_ORIENTATION : 0) | (nms ? IPP_FASTN_NMS : 0)
           | (scoreMode0 ? IPP_FASTN_SCORE_MODE0 : 0);
}

void cFastNFunctor::operator()(const cImg& img, cImg& o_cornerImg, cImg& o_scoreImg, QVector<CornerFastN>* o_corners)
{
    functorChecks::checkImage(*this, img, kWhere);
    o_cornerImg = newLike(img);
    o_scoreImg = newLike(img);
    const IppiSize roi = functorChecks::roiOf(img);
    // Computed once, because the size query and the initialisation must see the same options.
    const int option = optionWord();
    int specSize = 0;
    functorChecks::checkStatus(ippiFastNGetSize(roi, circleRadius, N, orientationBins, option, ipp8u, 1, &specSize), kWhere);
    const cSpec spec(specSize);
    // checkStatus has to leave the function here, since the next call writes into the spec.
    if (!spec.get())
        functorChecks::checkStatus(ippStsMemAllocErr, kWhere);
    functorChecks::checkStatus(ippiFastNInit(roi, circleRadius, N, orientationBins, option, threshold, ipp8u, 1, spec.get()), kWhere);
    int bufferSize = 0;
    functorChecks::checkStatus(ippiFastNGetBufferSize(spec.get(), roi, &bufferSize), kWhere);
    Ipp8u* buffer = growScratch(workBuffer, bufferSize);
    Ipp8u* corner = firstOf<Ipp8u>(o_cornerImg);
    Ipp8u* score = firstOf<Ipp8u>(o_scoreImg);
    int count = 0;
    functorChecks::checkStatus(ippiFastN_8u_C1R(firstOf<Ipp8u>(img), stepOf(img), corner, stepOf(o_cornerImg), score,
                                                stepOf(o_scoreImg), &count, IppiPoint{0, 0}, roi, spec.get(), buffer),
                               kWhere);
    // With a null list the caller wants the two images only.
    if (!o_corners)
        return;
    // Cleared first, so that an image without corners yields an empty list and not the one from an
    // earlier call.
    o_corners->clear();
    if (count > 0) {
        // The entries must exist before the conversion, which writes into the vector's memory
        // directly.
        o_corners->resize(count);
        int written = 0;
        ippiFastN2DToVec_8u(corner, stepOf(o_cornerImg), score, stepOf(o_scoreImg),
                            reinterpret_cast<IppiCornerFastN*>(o_corners->data()), roi, count, &written, spec.get());
        // Entries the listing did not write would go out uninitialised.
        o_corners->resize(written < 0 ? 0 : std::min(written, count));
    }
}

QTextStream& operator<<(QTextStream& stream, const cFastNFunctor::CornerFastN& corner)
{
    stream << " x: " << corner.x << " y: " << corner.y << " cornerType: " << corner.cornerType
           << " orientation: " << corner.orientation << " angle: " << corner.angle << " score: " << corner.score;
    return stream;
}

QTextStream& operator<<(QTextStream& stream, const QVector<cFastNFunctor::CornerFastN>& corners)
{
    for (const cFastNFunctor::CornerFastN& corner : corners)
        stream << corner << '\n';
    return stream;
}

// Writes the integers as qint32, which fixes their width in the stream; the field order must stay
// that of operator>> below.
QDataStream& operator<<(QDataStream& stream, const cFastNFunctor::CornerFastN& corner)
{
    return stream << qint32(corner.x) << qint32(corner.y) << qint32(corner.cornerType) << qint32(corner.orientation)
                  << corner.angle << corner.score;
}

QDataStream& operator>>(QDataStream& stream, cFastNFunctor::CornerFastN& corner)
{
    // Read into qint32 first, so the widths match the writer whatever the member types are.
    // Failure is not reported here; the caller has to look at the stream's status.
    qint32 x = 0, y = 0, type = 0, orientation = 0;
    stream >> x >> y >> type >> orientation >> corner.angle >> corner.score;
    corner.x = x;
    corner.y = y;
    corner.cornerType = type;
    corner.orientation = orientation;
    return stream;
}
