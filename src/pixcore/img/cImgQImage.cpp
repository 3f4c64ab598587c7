// Conversion between images and QImage, and the two file entry points.
#include "img/cImgData.h"
#include "img/cImgBuf.h"

#include "pixcore/cImgIO.h"
#include "pixcore/scaleRange.h"

#include "basecore/cTracer.h"

#include "ipp/ippi.h"

#include <QColor>
#include <QVector>

#include <cstring>
#include <QImage>

namespace {

const int RgbaFromBgra[4] = {2, 1, 0, 3};

// Exchanges bytes 0 and 2 of each four-byte pixel in place; a pixel 10, 20, 30, 255 becomes 30,
// 20, 10, 255. The swap undoes itself, so fromQImage and toQImage share it for both directions.
void swapRedBlue(unsigned char* first, int step, unsigned int width, unsigned int height)
{
    IppiSize roi;
    roi.width = int(width);
    roi.height = int(height);
    ippiSwapChannels_8u_C4IR(first, step, roi, RgbaFromBgra);
}

// Entry i is the opaque grey of level i, so a stored index is also its grey value. All 256 entries
// are filled because a pixel byte can hold any of those indices.
QVector<QRgb> greyTable()
{
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    return table;
}

} // namespace

// Tries the narrowest form first: grey becomes UInt8, a coloured palette or RGB888 becomes RGB24,
// and all remaining formats go through ARGB32 to RGB32. A null source gives an empty image.
cImg cImg::fromQImage(QImage const& source)
{
    if (source.isNull())
        return cImg();
    // QImage shares its pixels implicitly, so this costs no pixel copy, and the conversions below
    // replace only the local handle, never the caller's picture.
    QImage image = source;
    const unsigned int w = unsigned(image.width());
    const unsigned int h = unsigned(image.height());
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Grayscale8) {
        // Grey means every table entry is grey, in any order or number of levels.
        bool grey = image.format() == QImage::Format_Grayscale8;
        if (!grey) {
            grey = true;
            for (QRgb c : image.colorTable())
                grey = grey && qIsGray(c);
        }
        if (grey) {
            cImg result(cImgType::UInt8, w, h, 1);
            if (image.format() == QImage::Format_Grayscale8) {
                for (unsigned int y = 0; y < h; ++y)
                    std::memcpy(result.getLine<unsigned char>(y), image.constScanLine(int(y)), w);
                return result;
            }
            // Each index stands for its table entry: a 16-level or inverted
            // palette is not the identity.
            const QVector<QRgb> table = image.colorTable();
            // Indices past the end of a short table keep 0 and come out black. With a 16-level
            // palette whose entry 1 is grey 17, a pixel byte of 1 becomes 17. Red alone suffices
            // because the entries were found to be grey.
            unsigned char lookup[256] = {};
            for (int i = 0; i < 256 && i < table.size(); ++i)
                lookup[i] = static_cast<unsigned char>(qRed(table[i]));
            for (unsigned int y = 0; y < h; ++y) {
                const uchar* from = image.constScanLine(int(y));
                unsigned char* to = result.getLine<unsigned char>(y);
                for (unsigned int x = 0; x < w; ++x)
                    to[x] = lookup[from[x]];
            }
            return result;
        }
        // A coloured palette continues into the RGB888 branch below; transparency held in its
        // table is dropped here.
        image = image.convertToFormat(QImage::Format_RGB888);
    }
    if (image.format() == QImage::Format_RGB888) {
        cImg result(cImgType::RGB24, w, h, 1);
        const size_t row = size_t(result.getYPitch());
        for (unsigned int y = 0; y < h; ++y)
            std::memcpy(result.getLine<unsigned char>(y), image.constScanLine(int(y)), row);
        return result;
    }
    // ARGB32 is a 32-bit word, which a little-endian machine stores as B, G, R, A. The rows are
    // therefore copied as they are and put into R, G, B, A order afterwards.
    image = image.convertToFormat(QImage::Format_ARGB32);
    cImg result(cImgType::RGB32, w, h, 1);
    const size_t row = size_t(result.getYPitch());
    for (unsigned int y = 0; y < h; ++y)
        std::memcpy(result.getLine<unsigned char>(y), image.constScanLine(int(y)), row);
    swapRedBlue(result.getLine<unsigned char>(0), int(result.getYPitch()), w, h);
    return result;
}

// Allocates the QImage first, then wraps its memory as a cImg so that the scaling functions write
// straight into it without an intermediate copy.
QImage cImg::toQImage() const
{
    // Every image this cannot show, an empty one included, gives a null QImage.
    if (!isValid())
        return QImage();
    const cImgType::ImageTypes id = d->type->getTypeId();
    const bool grey = id == cImgType::UInt8 || id == cImgType::UInt16;
    // The indexed picture made below has one byte per pixel, so it has no room for further
    // channels.
    if (grey && getNumChannels() != 1)
        return QImage();
    QImage image;
    cImgType::ImageTypes wrapType;
    unsigned int bytes;
    switch (id) {
    case cImgType::RGB24:
        image = QImage(int(d->width), int(d->height), QImage::Format_RGB888);
        wrapType = cImgType::RGB24;
        bytes = 3;
        break;
    case cImgType::RGB32:
        image = QImage(int(d->width), int(d->height), QImage::Format_ARGB32);
        wrapType = cImgType::RGB32;
        bytes = 4;
        break;
    case cImgType::UInt8:
    case cImgType::UInt16:
        image = QImage(int(d->width), int(d->height), QImage::Format_Indexed8);
        image.setColorTable(greyTable());
        wrapType = cImgType::UInt8;
        bytes = 1;
        break;
    default:
        return QImage();
    }
    // QImage is null when its size is empty or its memory could not be had; this must be known
    // before bits() is wrapped.
    if (image.isNull())
        return QImage();
    // QImage pads each line to a multiple of four bytes, so its own line step is passed on: a grey
    // picture 5 pixels wide has lines of 8 bytes. The picture must outlive this wrapper, which
    // points into its memory.
    cImg target(wrapType, d->width, d->height, bytes, unsigned(image.bytesPerLine()), image.bits(),
                std::function<void(void*)>(), 1);
    const cRange<double> full(0, 255);
    bool done = false;
    switch (id) {
    case cImgType::RGB24:
        done = scaleRangeRGB24ToRGB24(*this, target, full, full);
        break;
    case cImgType::RGB32:
        done = scaleRangeRGB32ToRGB32(*this, target, full, full);
        break;
    case cImgType::UInt8:
        done = scaleRangeUInt8ToUInt8(*this, target, full, full);
        break;
    // Only UInt16 gets here, since the first switch has already returned for other types.
    default:
        done = scaleRangeUInt16ToUInt8(*this, target, full, full);
        break;
    }
    if (!done)
        return QImage();
    // The pixels were written in the order of the cImg; ARGB32 needs red and blue exchanged.
    // RGB888 already keeps R, G, B in memory and needs no swap.
    if (id == cImgType::RGB32)
        swapRedBlue(image.bits(), image.bytesPerLine(), d->width, d->height);
    return image;
}

// A missing handler and a failed read end alike: one trace message and an invalid image, which the
// caller has to test for.
cImg cImg::openImg(QString const& file)
{
    cImg result;
    QSharedPointer<cImgIO> handler = cImgIO::findReadHandler(file);
    if (handler)
        result = handler->openImg(file, cMapObj());
    if (!result.isValid()) {
        cTracer::cerr << "could not read: " << file;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    return result;
}

// The file extension selects the handler. Without one that can save, the result is false and
// nothing is traced.
bool cImg::writeImg(QString const& file) const
{
    QSharedPointer<cImgIO> handler = cImgIO::findSaveHandler(file);
    if (!handler)
        return false;
    return handler->writeImg(file, *this, nullptr);
}
