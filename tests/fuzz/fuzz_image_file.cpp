// An image file read by the default file handler (through QImage) and the
// QImage turned into a cImg. The first byte picks the file's extension; the
// rest are the file. A valid image must come back as a QImage of its size.
#include "fuzzSupport.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgIO.h"

#include "basecore/cMapObj.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

// Every format Qt reads, through the base class's QImage reader.
class cFuzzImgIO : public cImgIO
{
public:
    cFuzzImgIO() : cImgIO(QStringLiteral("fuzz"), QStringLiteral("*.png *.bmp *.pgm *.ppm *.gif *.jpg *.xpm"), Read) {}
    cImgIO* clone() const override { return new cFuzzImgIO(*this); }
};

// Far below the reader's own bound, so that each run stays quick.
constexpr qint64 kMaxPixels = qint64(1) << 20;
static_assert(kMaxPixels < cImgIO::MaxPixels, "the reader's bound is fuzzed by the inputs above this");

// A header may give its height with a sign (a top-down bitmap).
qint64 pixels(const QSize& announced)
{
    return qint64(qAbs(announced.width())) * qAbs(announced.height());
}

bool tooLarge(const QSize& announced)
{
    return pixels(announced) > kMaxPixels;
}

const char* const kExtensions[] = {"png", "bmp", "pgm", "ppm", "gif", "jpg", "xpm"};

void check(const cImg& img)
{
    if (!img.isValid() || img.getWidth() == 0 || img.getHeight() == 0)
        return;
    const QImage back = img.toQImage();
    if (back.isNull())
        return;
    fuzzsupport::require(unsigned(back.width()) == img.getWidth() && unsigned(back.height()) == img.getHeight(),
                         "an image turns into a QImage of its size");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    if (size == 0)
        return 0;
    static const bool s_registered = [] {
        static cFuzzImgIO s_handler;
        return cImgIO::registerFileIO(&s_handler);
    }();
    (void)s_registered;
    const char* rest = reinterpret_cast<const char*>(data) + 1;
    const int length = int(size - 1);
    const QString extension = QLatin1String(kExtensions[data[0] % (sizeof(kExtensions) / sizeof(*kExtensions))]);
    const QString path = fuzzsupport::scratchPath(QStringLiteral("input.") + extension);
    if (!fuzzsupport::writeFile(path, rest, std::size_t(length)))
        return 0;
    // The reader refuses, undecoded, what its header puts above its bound;
    // what lies between that and this target's own cap is not read.
    QImageReader probe(path);
    const QSize announced = cImgIO::getAnnouncedSize(probe);
    if (tooLarge(announced)) {
        if (pixels(announced) > cImgIO::MaxPixels)
            fuzzsupport::require(!cImg::openImg(path).isValid(), "a picture announced above the bound is refused");
        return 0;
    }
    check(cImg::openImg(path));

    QByteArray bytes = QByteArray::fromRawData(rest, length);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    if (tooLarge(cImgIO::getAnnouncedSize(reader)))
        return 0;
    const QImage image = reader.read();
    if (image.isNull() || tooLarge(image.size()))
        return 0;
    check(cImg::fromQImage(image));
    // The other formats Qt converts on the way.
    for (const QImage::Format format : {QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_RGB888,
                                        QImage::Format_RGB16})
        if (!image.isNull())
            check(cImg::fromQImage(image.convertToFormat(format)));
    return 0;
}
