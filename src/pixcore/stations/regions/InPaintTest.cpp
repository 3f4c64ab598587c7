/*
 * Draws the same text at the same position on a picture of the input and on a black image of equal
 * size, so that the second marks the pixels the first has spoilt. Both results carry the input
 * buffer's stamp.
 */
#include "InPaintTest.h"

#include "basecore/cDataRefObj.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace {

void drawText(QImage& io_image, const c2DPoint<int>& i_pos)
{
    // The painter is destroyed on return, which ends painting before the caller converts the
    // image.
    QPainter painter(&io_image);
    QFont font = painter.font();
    font.setPointSize(30);
    painter.setFont(font);
    painter.setBrush(QBrush(Qt::red, Qt::SolidPattern));
    painter.setPen(QPen(Qt::red));
    // Qt takes y as the text's baseline, so the letters stand above the point; at (0, 0) almost
    // nothing would be visible.
    painter.drawText(i_pos.getX(), i_pos.getY(), QStringLiteral("Test"));
}

} // namespace

InPaintTest::InPaintTest()
    : cStation(QString()),
      m_group(this, &InPaintTest::process, "img"),
      m_mask(this, QStringLiteral("mask"), 5),
      m_img(this, QStringLiteral("img"), 5)
{
    // The parameter refers to the member itself, so process() reads "pos" directly.
    getParams().setSubObject(new cDataRefObj<c2DPoint<int>>(pos, 0), QStringLiteral("pos"), true);
}

InPaintTest::~InPaintTest() = default;

void InPaintTest::process(cBufferT<cImg>* i_buffer)
{
    const cImg& input = i_buffer->getValue();
    if (!input.isValid())
        return;
    QImage shown = input.toQImage();
    // Other formats, such as an indexed one, can't be relied on for painting in red, so they
    // become 32-bit RGB first.
    if (shown.format() != QImage::Format_RGB888 && shown.format() != QImage::Format_RGB32
        && shown.format() != QImage::Format_ARGB32)
        shown = shown.convertToFormat(QImage::Format_RGB32);
    drawText(shown, pos);
    m_img.send(cImg::fromQImage(shown), i_buffer->getStamp());

    QImage mask(int(input.getWidth()), int(input.getHeight()), QImage::Format_RGB888);
    // A new QImage has undefined contents; without the fill the mask would hold stray pixels
    // beside the text.
    mask.fill(Qt::black);
    drawText(mask, pos);
    m_mask.send(cImg::fromQImage(mask), i_buffer->getStamp());
}
