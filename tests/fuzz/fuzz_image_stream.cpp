// The data-stream form of an image, read into a cImg from a stream over the
// bytes (big-endian, as the writer writes). A stream read whole must give a
// valid image that writes and reads back the same; a refused one leaves an
// invalid image and a failed stream.
#include "fuzzSupport.h"

#include "pixcore/cImg.h"

#include <QBuffer>
#include <QDataStream>

#include <cstring>

namespace {

// Reads one image from a device; sequential devices take the staged path.
class SequentialBuffer : public QBuffer
{
public:
    explicit SequentialBuffer(QByteArray* bytes) : QBuffer(bytes) {}
    bool isSequential() const override { return true; }
};

void readBack(const cImg& img)
{
    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        out << img;
    }
    QDataStream in(written);
    cImg again;
    in >> again;
    fuzzsupport::require(in.status() == QDataStream::Ok, "a written image reads back");
    fuzzsupport::require(again.getWidth() == img.getWidth() && again.getHeight() == img.getHeight()
                             && again.getNumChannels() == img.getNumChannels(),
                         "a written image keeps its size");
    const quint64 row = quint64(img.getWidth()) * img.getXPitch();
    for (unsigned int y = 0; y < img.getHeight(); ++y)
        fuzzsupport::require(std::memcmp(img.getConstPixelPrivate(0, y), again.getConstPixelPrivate(0, y),
                                         size_t(row)) == 0,
                             "a written image keeps its pixels");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    for (const bool sequential : {false, true}) {
        SequentialBuffer sequentialDevice(&bytes);
        QBuffer device(&bytes);
        QIODevice* from = sequential ? static_cast<QIODevice*>(&sequentialDevice) : &device;
        from->open(QIODevice::ReadOnly);
        QDataStream stream(from);
        cImg img;
        stream >> img;
        if (stream.status() != QDataStream::Ok) {
            fuzzsupport::require(!img.isValid(), "a refused stream leaves an invalid image");
            continue;
        }
        if (img.isValid() && img.getWidth() > 0 && img.getHeight() > 0)
            readBack(img);
    }
    return 0;
}
