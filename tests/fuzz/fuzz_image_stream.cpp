// The data-stream form of an image, read into a cImg from a stream over the
// bytes (big-endian, as the writer writes). A stream read whole must give a
// valid image that writes and reads back the same; a refused one leaves an
// invalid image and a failed stream.
#include "fuzzSupport.h"

#include "pixcore/cImg.h"

#include <QBuffer>
#include <QDataStream>

#include <algorithm>
#include <cstring>

namespace {

// A device read front to back in pieces, as a socket is: the reader then
// stages the pixels before it makes the image.
class SequentialBuffer : public QIODevice
{
public:
    explicit SequentialBuffer(const QByteArray* bytes) : m_bytes(bytes) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_bytes->size() - m_at + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>({maxSize, m_bytes->size() - m_at, 4096});
        if (n <= 0)
            return -1;
        std::memcpy(data, m_bytes->constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray* m_bytes;
    qint64 m_at = 0;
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
