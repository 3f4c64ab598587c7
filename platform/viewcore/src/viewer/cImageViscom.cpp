#include "viewcore/cImageViscom.h"

#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImgType.h"

#include <cstring>
#include <memory>

namespace {

// Rows of an 8-bit image copied into a QImage of the given format.
QImage copyRows(const cImg& i_img, QImage::Format i_format, int i_bytesPerPixel)
{
    QImage image(int(i_img.getWidth()), int(i_img.getHeight()), i_format);
    if (image.isNull())
        return image;
    const size_t row = size_t(i_img.getWidth()) * size_t(i_bytesPerPixel);
    for (unsigned int y = 0; y < i_img.getHeight(); ++y)
        std::memcpy(image.scanLine(int(y)), i_img.getConstLine<unsigned char>(y), row);
    return image;
}

} // namespace

cImageViscom::cImageViscom(const cImg& i_img, const QString& i_name, const cRect<double>& i_rect, int i_flags)
    : cViscom(i_name, QPen(Qt::NoPen), QBrush(Qt::NoBrush), i_flags), m_image(displayImage(i_img)), m_rect(i_rect)
{
}

cImageViscom::cImageViscom(const cImageViscom& i_other) : cViscom(i_other)
{
    const std::unique_lock<std::mutex> lock = i_other.stateLock();
    m_image = i_other.m_image;
    m_rect = i_other.m_rect;
}

cImageViscom::~cImageViscom() = default;

cViscom* cImageViscom::clone() const
{
    return new cImageViscom(*this);
}

QImage cImageViscom::displayImage(const cImg& i_img)
{
    if (!i_img.isValid() || !i_img.getImgType() || i_img.getWidth() == 0 || i_img.getHeight() == 0)
        return QImage();
    const cImgType::ImageTypes id = i_img.getImgType()->getTypeId();
    // Copies, so that the object never holds a sender's pixels.
    if (id == cImgType::RGB32)
        return copyRows(i_img, QImage::Format_RGBA8888, 4);
    if (id == cImgType::RGB24)
        return copyRows(i_img, QImage::Format_RGB888, 3);
    if (id == cImgType::UInt8 && i_img.getNumChannels() == 1)
        return copyRows(i_img, QImage::Format_Grayscale8, 1);
    // Every other type through a display pass of its own, on a private type
    // object: the display may adjust the type's range.
    std::unique_ptr<cImgType> type(cImageTypeFactory::create(id, i_img.getNumChannels()));
    if (!type)
        return QImage();
    type->setParams(i_img.getImgType()->getParams());
    return type->makeDisplayImage(i_img).copy();
}

void cImageViscom::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    io_snapshot.image = m_image;
    QRectF rect(m_rect.getLeft(), m_rect.getTop(), m_rect.getWidth(), m_rect.getHeight());
    // No extent: the image at its own size from its corner.
    if (rect.width() <= 0 || rect.height() <= 0)
        rect = QRectF(m_rect.getLeft(), m_rect.getTop(), m_image.width(), m_image.height());
    io_snapshot.rect = rect;
}
