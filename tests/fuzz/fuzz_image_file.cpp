// An image file read by the default file handler (through QImage) and the
// QImage turned into a cImg. The first byte picks the file's extension; the
// rest are the file. A valid image must come back as a QImage of its size.
#include "fuzzSupport.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgIO.h"

#include "basecore/cMapObj.h"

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

constexpr qint64 kMaxPixels = qint64(1) << 20;

// A header may give its height with a sign (a top-down bitmap).
bool tooLarge(const QSize& announced)
{
    return qint64(qAbs(announced.width())) * qAbs(announced.height()) > kMaxPixels;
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
    // A header may announce a picture of gigabytes, which Qt then decodes:
    // that is Qt's reader, not ours, and would only stop the run. The probe
    // asks the reader that cImgIO uses, by the same file.
    if (tooLarge(QImageReader(path).size()))
        return 0;
    check(cImg::openImg(path));

    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(rest), length) || tooLarge(image.size()))
        return 0;
    check(cImg::fromQImage(image));
    // The other formats Qt converts on the way.
    for (const QImage::Format format : {QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_RGB888,
                                        QImage::Format_RGB16})
        if (!image.isNull())
            check(cImg::fromQImage(image.convertToFormat(format)));
    return 0;
}
