/*
 * Copies a rectangle of each incoming image into a zero-filled destination image at a chosen
 * anchor. For each frame, process first settles the source rectangle, then the destination size,
 * and checks both before touching a pixel; a frame that fails a check is traced and nothing is
 * sent for it. The destination image is a member that lives on between frames, so its pixels and
 * frame index have to be renewed each time.
 */
#include "kvarscope/CropImageStation.h"

#include "kvarscope/kvarscopeLibrary.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cGeoTextForms.h"
#include "basecore/cTracer.h"

#include <QTextStream>

#include <cstring>

namespace {

template <typename T>
QString textOf(const T& value)
{
    QString text;
    QTextStream stream(&text);
    writeText(stream, value);
    // The stream buffers what it writes, so text is complete only after the flush.
    stream.flush();
    return text;
}

void traceError(const QString& text)
{
    cTracer& error = kvarscope::tracer(kvarscope::ETrace::CropImageError);
    error << text;
    error.endMessage("CropImageStation", __LINE__);
}

} // namespace

CropImageStation::CropImageStation()
{
    getParams()[QStringLiteral("Active")].setRefData(m_active, cObj::ObjFlagNone);
    getParams().setSubObject(new cDataRefObj<cRect<int>>(m_sourceAoi, 0), QStringLiteral("SourceAoi"), true);
    getParams().setSubObject(new cDataRefObj<c2DPoint<int>>(m_destSize, 0), QStringLiteral("DestSize"), true);
    getParams().setSubObject(new cDataRefObj<c2DPoint<int>>(m_destAnchor, 0), QStringLiteral("DestAnchor"), true);
    getParams().getSubObject(QStringLiteral("SourceAoi"))
        ->setComment(QStringLiteral("(Sub)image of input which will be cropped and copied into destination image. If "
                                    "aoi is (0,0,0,0) then the entire image is copied."));
    getParams().getSubObject(QStringLiteral("DestSize"))
        ->setComment(QStringLiteral("Size (width x height) of destination image. If size is (0,0) then destination "
                                    "size is set to SourceAoi."));
    getParams().getSubObject(QStringLiteral("DestAnchor"))
        ->setComment(QStringLiteral("Point in destination image where the (sub)image is copied to."));
    m_group.registerOutPorts({&m_out});
}

CropImageStation::~CropImageStation() = default;

void CropImageStation::process(cBufferT<cImg>* i_img)
{
    if (!i_img || !i_img->getValue().isValid())
        return;
    m_input = i_img->getValue();
    const cBufferStamp stamp = i_img->getStamp();
    if (!m_active) {
        // With cropping off, the image goes out whole as a clone, without the rectangle checks,
        // and the frame index is set on the clone explicitly.
        cImg copy = m_input.clone();
        copy.setFrameIndex(m_input.getFrameIndex());
        m_out.send(std::move(copy), stamp);
        return;
    }
    const cRect<int> source(0, 0, int(m_input.getWidth()), int(m_input.getHeight()));
    cRect<int> aoi = m_sourceAoi;
    // An all-zero rectangle stands for the whole image. It is replaced before the containment
    // test, so that test only sees rectangles that were really configured.
    if (aoi == cRect<int>(0, 0, 0, 0))
        aoi = source;
    else if (!source.contains(aoi)) {
        traceError(QStringLiteral("Invalid Source Aoi: Source image must contain Aoi. Source image = ")
                   + textOf(source) + QStringLiteral(" Aoi = ") + textOf(aoi));
        return;
    }
    c2DPoint<int> size = m_destSize;
    // A size of (0,0) is derived so that the pasted part just fits: an anchor of (10,20) and a 100
    // x 50 rectangle give 110 x 70. Both sides must be 0 for this; a size such as (0,50) is taken
    // literally.
    if (size.getX() == 0 && size.getY() == 0)
        size = c2DPoint<int>(m_destAnchor.getX() + aoi.getWidth(), m_destAnchor.getY() + aoi.getHeight());
    const cRect<int> dest(0, 0, size.getX(), size.getY());
    const cRect<int> placed(m_destAnchor.getX(), m_destAnchor.getY(), aoi.getWidth(), aoi.getHeight());
    // The row copy below does no clipping, so the pasted part has to lie wholly inside the
    // destination. A 100 x 50 rectangle at (10,20) is refused for a 100 x 100 destination, since
    // it would reach column 110.
    if (!dest.contains(placed)) {
        traceError(QStringLiteral("Invalid Destination Size: Destination image must contain subimage at specified "
                                  "anchor point. Destination image = ")
                   + textOf(dest) + QStringLiteral(" Anchor = ") + textOf(m_destAnchor) + QStringLiteral(" Aoi = ")
                   + textOf(placed));
        return;
    }
    const cImgType::ImageTypes type = m_input.getImgType()->getTypeId();
    if (int(m_output.getWidth()) != size.getX() || int(m_output.getHeight()) != size.getY()
        || !m_output.isKindOf(type))
        m_output = cImg(type, unsigned(size.getX()), unsigned(size.getY()), m_input.getNumChannels());
    const size_t pixel = m_output.getXPitch();
    // A reused image still holds the previous frame, so all of it is cleared, including the border
    // the copy does not reach. Working line by line needs no assumption about padding between
    // lines.
    for (unsigned y = 0; y < m_output.getHeight(); ++y)
        std::memset(m_output.getLine<uint8_t>(y), 0, m_output.getWidth() * pixel);
    // The copy length is in bytes: 100 pixels at a pitch of 3 make 300 bytes per row.
    const size_t rowBytes = size_t(aoi.getWidth()) * pixel;
    for (int r = 0; r < aoi.getHeight(); ++r)
        std::memcpy(m_output.getPixel<uint8_t>(unsigned(m_destAnchor.getX()), unsigned(m_destAnchor.getY() + r)),
                    m_input.getConstPixel<uint8_t>(unsigned(aoi.getLeft()), unsigned(aoi.getTop() + r)), rowBytes);
    // The member keeps the index of the last frame it carried, so it is set anew before each send.
    m_output.setFrameIndex(m_input.getFrameIndex());
    m_out.send(m_output, stamp);
}
