// The data-stream form and the text summary of an image.
#include "img/cImgData.h"
#include "img/cImgBuf.h"

#include "pixcore/cImageTypeFactory.h"

#include "basecore/cAttrCmd.h"
#include "basecore/cTracer.h"

#include <QDataStream>
#include <QIODevice>
#include <QMetaEnum>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

// Sequential devices deliver pixels in pieces of at most this size, so a
// stream that announces more than it carries costs no more than it carries.
constexpr quint64 ReadChunk = 1u << 20;

// Far more channels than any camera or sensor delivers; a stream that
// announces more is not an image.
constexpr quint32 MaxChannels = 65535;

// Reads up to size bytes; a sequential device may hand them out in pieces.
quint64 readFully(QDataStream& stream, char* to, quint64 size)
{
    const QDataStream::Status before = stream.status();
    quint64 got = 0;
    while (got < size) {
        const int n = stream.readRawData(to + got, int(size - got));
        if (n <= 0)
            break;
        got += quint64(n);
    }
    // A short piece marks the stream; once everything has come it is fine again.
    if (got == size && before == QDataStream::Ok)
        stream.resetStatus();
    return got;
}

void traceFailure(const QString& what, quint64 announced, quint64 present)
{
    cTracer::cerr << "Image stream: " << what << " (the header announces " << announced
                  << " bytes of pixels, " << present << " bytes are present).";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

QDataStream& fail(QDataStream& stream, cImg& img, QDataStream::Status status, const QString& what,
                  quint64 announced, quint64 present)
{
    img = cImg();
    stream.resetStatus();
    stream.setStatus(status);
    traceFailure(what, announced, present);
    return stream;
}

} // namespace

QDataStream& operator<<(QDataStream& stream, cImg const& img)
{
    QString attributes;
    {
        QTextStream text(&attributes, QIODevice::ReadWrite);
        img.getImgAttributes().write(text);
        text.flush();
    }
    const cImgType* type = img.getImgType();
    const cRange<double> range = img.getRange();
    stream << qint32(type ? type->getTypeId() : cImgType::Invalid) << qint32(img.getNumChannels())
           << img.getName() << qint32(img.getFrameIndex()) << qint32(img.getNumFrames())
           << qint32(img.getWidth()) << qint32(img.getHeight()) << range.getMin() << range.getMax()
           << attributes;
    if (!img.getConstPixelPrivate(0, 0) || img.getWidth() == 0 || img.getHeight() == 0)
        return stream;
    const quint64 row = quint64(img.getWidth()) * img.getXPitch();
    const unsigned char* first = img.getConstPixelPrivate(0, 0);
    if (img.isCompact() && cImgAccess::record(img)->offset == 0 && img.getYPitch() == row) {
        // QDataStream counts in int: hand over large frames in pieces.
        quint64 left = row * img.getHeight();
        const char* at = reinterpret_cast<const char*>(first);
        while (left > 0) {
            const int piece = int(std::min<quint64>(left, 1u << 30));
            stream.writeRawData(at, piece);
            at += piece;
            left -= quint64(piece);
        }
    } else {
        for (unsigned int y = 0; y < img.getHeight(); ++y) {
            const char* at = reinterpret_cast<const char*>(img.getConstPixelPrivate(0, y));
            stream.writeRawData(at, int(row));
        }
    }
    return stream;
}

QDataStream& operator>>(QDataStream& stream, cImg& img)
{
    quint32 typeId = 0, channels = 0, frameIndex = 0, numFrames = 0, width = 0, height = 0;
    QString name, attributes;
    double lo = 0, hi = 0;
    stream >> typeId >> channels >> name >> frameIndex >> numFrames >> width >> height >> lo >> hi >> attributes;
    if (stream.status() != QDataStream::Ok)
        return fail(stream, img, stream.status(), QStringLiteral("the header is cut short"), 0, 0);

    // Everything is checked before anything is allocated: the pixel type
    // alone names every channel, so the count is bounded before it is made.
    if (channels > MaxChannels)
        return fail(stream, img, QDataStream::ReadCorruptData,
                    QStringLiteral("the channel count %1 is not possible").arg(channels), 0, 0);
    // Only an id of the enumeration may be cast to it.
    const bool known = typeId != cImgType::Invalid && typeId <= quint32(std::numeric_limits<int>::max())
                       && QMetaEnum::fromType<cImgType::ImageTypes>().valueToKey(int(typeId)) != nullptr;
    std::unique_ptr<cImgType> probe(
        known ? cImageTypeFactory::create(cImgType::ImageTypes(typeId), channels) : nullptr);
    if (!probe)
        return fail(stream, img, QDataStream::ReadCorruptData,
                    QStringLiteral("the image type id %1 is unknown").arg(typeId), 0, 0);
    const quint64 pixel = std::max(1u, probe->getPixelSize());
    const quint64 row = pixel * width;
    if (row > cImgBuf::MaxLinePitch)
        return fail(stream, img, QDataStream::ReadCorruptData,
                    QStringLiteral("a row of %1 x %2 bytes does not fit a line step").arg(width).arg(pixel),
                    row * height, 0);
    const quint64 total = row * height;

    QIODevice* device = stream.device();
    std::vector<QByteArray> staged;
    if (device && !device->isSequential()) {
        const qint64 present = std::max<qint64>(0, device->size() - device->pos());
        if (total > quint64(present))
            return fail(stream, img, QDataStream::ReadPastEnd, QStringLiteral("the pixels are cut short"), total,
                        quint64(present));
    } else {
        // The pixels must arrive before the image is made.
        quint64 got = 0;
        while (got < total) {
            const int piece = int(std::min<quint64>(total - got, ReadChunk));
            QByteArray chunk(piece, Qt::Uninitialized);
            const quint64 n = readFully(stream, chunk.data(), quint64(piece));
            got += n;
            if (n != quint64(piece))
                return fail(stream, img, QDataStream::ReadPastEnd, QStringLiteral("the pixels are cut short"),
                            total, got);
            staged.push_back(std::move(chunk));
        }
    }

    cImg fresh;
    try {
        fresh = cImg(cImgType::ImageTypes(typeId), width, height, channels);
    } catch (const std::bad_alloc&) {
        return fail(stream, img, QDataStream::ReadCorruptData, QStringLiteral("no memory for the image"), total,
                    total);
    }
    fresh.setRange(std::min(lo, hi), std::max(lo, hi));
    fresh.setNumFrames(numFrames);
    fresh.setFrameIndex(frameIndex);
    fresh.setName(name);
    {
        // The attribute text is outside input: it runs only the restricted
        // commands, also when the caller reads under a wider policy.
        fresh.setImgAttributes(nullptr);
        if (!attributes.trimmed().isEmpty()) {
            cAttrCmd::PolicyScope restricted(cAttrCmd::eRestrictedCommands);
            QTextStream text(&attributes, QIODevice::ReadOnly);
            fresh.d->ownAttributes().readStream(text);
        }
    }
    unsigned char* target = fresh.d->buffer ? fresh.d->buffer->data : nullptr;
    if (total > 0 && target) {
        if (!staged.empty()) {
            for (const QByteArray& chunk : staged) {
                std::memcpy(target, chunk.constData(), size_t(chunk.size()));
                target += chunk.size();
            }
        } else {
            quint64 got = 0;
            while (got < total) {
                const int piece = int(std::min<quint64>(total - got, ReadChunk));
                const quint64 n = readFully(stream, reinterpret_cast<char*>(target + got), quint64(piece));
                got += n;
                if (n != quint64(piece))
                    return fail(stream, img, QDataStream::ReadPastEnd, QStringLiteral("the pixels are cut short"),
                                total, got);
            }
        }
    }
    img = std::move(fresh);
    return stream;
}

QTextStream& operator<<(QTextStream& stream, cImg const& img)
{
    if (!img.isValid())
        stream << "Invalid image!";
    else
        stream << img.getName() << ": " << img.getWidth() << "x" << img.getHeight() << " ("
               << img.getImgType()->getName() << ")";
    stream.flush();
    return stream;
}
