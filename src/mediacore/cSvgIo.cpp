/*
 * Loads an SVG file and draws it into an image. The size starts as the drawing's own, may be
 * replaced by an option and then by the user's entry, and is checked once after both. A file that
 * does not load or a refused size gives an empty image.
 */
#include "cSvgIo.h"

#include "ffmpegPicture.h"

#include "basecore/cFileSystem.h"
#include "basecore/cMapObj.h"
#include "flowcore/cPrompt.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QStringList>
#include <QSvgRenderer>

cSvgIo::cSvgIo() : cImgIO(QStringLiteral("Scalable Vector Graphics"), QStringLiteral("*.svg"), Read) {}

cImg cSvgIo::openImg(const QString& i_file, const cMapObj& i_options)
{
    QSvgRenderer renderer;
    if (!renderer.load(i_file))
        return cImg();
    QSize size = renderer.defaultSize();
    i_options.getValue<QSize>(size, QStringLiteral("size"));
    bool dialog = false;
    i_options.getValue<bool>(dialog, QStringLiteral("dialog"));
    if (dialog) {
        cPrompt::TextRequest request;
        request.title = QStringLiteral("SVG Size");
        request.label = QStringLiteral("Please enter the desired width and height of the image.");
        request.text = QStringLiteral("%1 %2").arg(size.width()).arg(size.height());
        request.parent = QApplication::activeWindow();
        QString answer;
        if (cPrompt::getText(request, answer)) {
            // Empty parts are kept, so two blanks between the numbers make three parts and the
            // entry is ignored. A part that is no number becomes 0, which the check below refuses.
            const QStringList parts = answer.split(QLatin1Char(' '), Qt::KeepEmptyParts);
            if (parts.size() == 2)
                size = QSize(int(parts[0].toUInt()), int(parts[1].toUInt()));
        }
    }
    // A typed or given size far beyond any screen is refused, not allocated.
    if (size.width() <= 0 || size.height() <= 0 || size.width() > mediacore::MaxSide
        || size.height() > mediacore::MaxSide)
        return cImg();
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        return cImg();
    // A new QImage holds undefined pixels, so the white must be there before drawing.
    picture.fill(0xFFFFFFFFu);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, true);
        renderer.render(&painter);
    }
    cImg img = cImg::fromQImage(picture);
    img.setName(cFileSystem::extractFileName(i_file, true));
    return img;
}
