#include "pixcore/cImgIO.h"

#include "basecore/cFileSystem.h"
#include "basecore/cMapObj.h"
#include "basecore/cTracer.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QList>
#include <QSaveFile>

namespace {

// The set answers membership; the list keeps registration order, which
// lookups and dialog filters follow.
struct cImgIORegistry
{
    QSet<cImgIO*> set;
    QList<cImgIO*> order;
};

cImgIORegistry& registry()
{
    static cImgIORegistry instance;
    return instance;
}

QSharedPointer<cImgIO> findHandler(QString const& file, cImgIO::EFileIOFlag wanted)
{
    const QString ext = cFileSystem::extractExtension(file).toLower();
    for (cImgIO* prototype : qAsConst(registry().order)) {
        if (prototype->getFlags().testFlag(wanted) && prototype->getFilter().contains(ext, Qt::CaseInsensitive))
            return QSharedPointer<cImgIO>(prototype->clone());
    }
    return QSharedPointer<cImgIO>();
}

// A bitmap header may give its height with a sign (top-down rows).
bool exceedsPixelBound(QSize const& size)
{
    return qint64(qAbs(size.width())) * qAbs(size.height()) > cImgIO::MaxPixels;
}

void traceTooLarge(QString const& file, QSize const& size)
{
    cTracer::cerr << "Image too large: " << file << " (" << qAbs(size.width()) << " x " << qAbs(size.height())
                  << " pixels, at most " << cImgIO::MaxPixels << ")";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

// Qt's GIF reader takes a file by its suffix whatever its bytes, and any
// input that starts like a GIF.
bool takenByGifReader(QString const& file, QIODevice& device)
{
    return QFileInfo(file).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0
           || device.peek(4) == "GIF8";
}

// The largest picture Qt's GIF reader makes: at the first frame it makes one
// as large as the logical screen or, where that is empty, as the frame's far
// corner. Its own size() may decode as far as that (it does for a file that
// lacks the signature), so the header is read here: the screen, the colour
// table, the extensions up to the first frame.
QSize gifPictureBound(QIODevice& device)
{
    const qint64 at = device.pos();
    QSize bound;
    const QByteArray head = device.seek(0) ? device.read(13) : QByteArray();
    const auto word = [](const QByteArray& bytes, int i) {
        return int(uchar(bytes[i])) | (int(uchar(bytes[i + 1])) << 8);
    };
    if (head.size() == 13) {
        bound = QSize(word(head, 6), word(head, 8));
        const uchar flags = uchar(head[10]);
        bool going = !(flags & 0x80) || device.skip(qint64(3) << ((flags & 7) + 1)) >= 0;
        char introducer = 0;
        while (going && device.getChar(&introducer)) {
            if (introducer == ',') {
                const QByteArray frame = device.read(8);
                if (frame.size() == 8)
                    bound = bound.expandedTo(QSize(word(frame, 0) + word(frame, 4), word(frame, 2) + word(frame, 6)));
                break;
            }
            char label = 0;
            going = introducer == '!' && device.getChar(&label);
            char length = 0;
            while (going && device.getChar(&length) && length != 0)
                going = device.skip(uchar(length)) == uchar(length);
        }
    }
    device.seek(at);
    return bound;
}

} // namespace

cImgIO::cImgIO(QString const& name, QString const& filter, QFlags<EFileIOFlag> flags)
    : m_name(name), m_filter(filter), m_flags(flags)
{
}

cImgIO::~cImgIO() = default;

bool cImgIO::registerFileIO(cImgIO* prototype)
{
    cImgIORegistry& r = registry();
    if (prototype && !r.set.contains(prototype)) {
        r.set.insert(prototype);
        r.order.append(prototype);
    }
    return true;
}

QSet<cImgIO*>& cImgIO::getImgIOSet()
{
    return registry().set;
}

QSharedPointer<cImgIO> cImgIO::findReadHandler(QString const& file)
{
    return findHandler(file, Read);
}

QSharedPointer<cImgIO> cImgIO::findSaveHandler(QString const& file)
{
    return findHandler(file, Save);
}

QString cImgIO::getDlgFilterStrings(QFlags<EFileIOFlag> flags, QStringList const& extra)
{
    struct Entry
    {
        QString pattern;
        QString name;
    };
    QList<Entry> extras;
    for (const QString& item : extra) {
        const int cut = item.indexOf(QLatin1Char(';'));
        extras.append(cut < 0 ? Entry{item, QString()} : Entry{item.left(cut), item.mid(cut + 1)});
    }
    const QList<cImgIO*>& handlers = registry().order;
    QString text;
    if (flags.testFlag(Read)) {
        text = QStringLiteral("All known Files (");
        for (cImgIO* h : handlers)
            if (h->getFlags() & flags)
                text += h->getFilter() + QLatin1Char(' ');
        for (const Entry& e : qAsConst(extras))
            text += e.pattern + QLatin1Char(' ');
        text = text.trimmed() + QStringLiteral(");;");
    }
    for (cImgIO* h : handlers)
        if (h->getFlags() & flags)
            text += h->m_name + QLatin1Char('(') + h->getFilter() + QStringLiteral(");;");
    for (const Entry& e : qAsConst(extras))
        text += e.name + QLatin1Char('(') + e.pattern + QStringLiteral(");;");
    if (flags.testFlag(Read))
        text += QStringLiteral("All Files (*.*)");
    else if (text.endsWith(QStringLiteral(";;")))
        text.chop(2);
    return text;
}

QSize cImgIO::getAnnouncedSize(QImageReader& reader)
{
    QIODevice* device = reader.device();
    if (device && !device->isOpen())
        device->open(QIODevice::ReadOnly);
    if (device && device->isOpen() && !device->isSequential() && takenByGifReader(reader.fileName(), *device))
        return gifPictureBound(*device);
    return reader.size();
}

cImg cImgIO::openImg(QString const& file, cMapObj const&)
{
    QImageReader reader(file);
    const QSize announced = getAnnouncedSize(reader);
    if (exceedsPixelBound(announced)) {
        traceTooLarge(file, announced);
        return cImg();
    }
    const QImage picture = reader.read();
    // Should a reader make more than its header said, no copy follows.
    if (exceedsPixelBound(picture.size())) {
        traceTooLarge(file, picture.size());
        return cImg();
    }
    return cImg::fromQImage(picture);
}

cImg cImgIO::openImgFromMemory(char const*, unsigned int, cMapObj const&)
{
    return cImg();
}

bool cImgIO::writeImg(QString const& file, cImg const& image, cObj const*)
{
    cImg toWrite = image;
    if (!(image.isKindOf(cImgType::UInt8) || image.isKindOf(cImgType::RGB24) || image.isKindOf(cImgType::RGB32))) {
        const cImgType* type = image.getImgType();
        cTracer::cout << "Unsupported image type(" << (type ? type->getName() : QString()) << "). File is converted to 8 bit.";
        cTracer::cout.endMessage(__FILE__, __LINE__);
        if (!image.isValid())
            return false;
        cImg converted;
        if (!image.convertTo(cImgType::UInt8, converted, nullptr) || !converted.isValid())
            return false;
        toWrite = converted;
    }
    const QImage picture = toWrite.toQImage();
    if (picture.isNull())
        return false;
    QString format = QFileInfo(file).suffix();
    if (format.isEmpty())
        format = QStringLiteral("bmp");
    // A failed write leaves an existing file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&out, format.toLocal8Bit());
    if (!writer.write(picture)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}
