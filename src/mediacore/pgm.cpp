/*
 * Reads and writes grey images as P2 (text) or P5 (binary) files with 8, 16 or 32 bits a sample.
 * openImg() takes the header, checks it and the file's size before it allocates, then hands the
 * image to readText() or readBinary(), which go on at the file position readHeader() left. The
 * header's maximum picks the sample size on reading, and writeImg() picks the maximum from the
 * image's type, so 255, 4095, 65535 and 2147483647 lead back to the type they came from. A failure
 * gives an empty cImg on reading and false on writing.
 */
#include "mediacore/mediacoreImgIoPgm.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cTracer.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <limits>
#include <vector>
#include <new>

namespace {

// The width of a stored sample: 1, 2 or 4 bytes in a binary file, held as quint8, quint16 or
// qint32 pixels.
enum class ESample
{
    Byte,
    Word,
    Long
};

struct Header
{
    QByteArray magic;
    // Width, height, maximum; a value that is not positive stays 0.
    qint64 values[3] = {0, 0, 0};
};

// The header's four items from the lines before the samples; false at the end
// of the file or on an item that is no number where a number belongs.
// Items after the fourth on its line are not read.
bool readHeader(QFile& i_file, Header& o_header)
{
    // The count runs across lines, so "P5", "640 480" and "255" may stand on three lines or on
    // one. Reading whole lines leaves the file position on the first byte after the line that held
    // the maximum, where the samples start.
    int found = 0;
    while (found < 4) {
        if (i_file.atEnd())
            return false;
        const QByteArray line = i_file.readLine().simplified();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        for (const QByteArray& item : line.split(' ')) {
            if (found == 0) {
                o_header.magic = item;
            } else {
                bool ok = false;
                const qint64 value = item.toLongLong(&ok);
                if (!ok)
                    return false;
                // Zero and negative numbers leave the 0 in place, which openImg() rejects. Item 1
                // is the width, so it goes to index 0.
                if (value > 0)
                    o_header.values[found - 1] = value;
            }
            if (++found == 4)
                break;
        }
    }
    return true;
}

// A text sample as a number saturated to [i_low, i_high]; false for a word
// that is no decimal number.
bool parseSample(const char* i_begin, const char* i_end, qint64 i_low, qint64 i_high, qint64& o_value)
{
    bool negative = false;
    if (i_begin < i_end && (*i_begin == '-' || *i_begin == '+'))
        negative = *i_begin++ == '-';
    if (i_begin == i_end)
        return false;
    qint64 value = 0;
    for (const char* p = i_begin; p < i_end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        // Digits stop counting once the value reaches 2^40, which keeps it far inside qint64
        // however long the word is. By then it is beyond 32 bits, so the clamp below still ends at
        // the right limit.
        if (value < (qint64(1) << 40))
            value = value * 10 + (*p - '0');
    }
    if (negative)
        value = -value;
    o_value = value < i_low ? i_low : (value > i_high ? i_high : value);
    return true;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

template <typename T>
void storeRow(cImg& io_img, unsigned int i_row, const qint64* i_values)
{
    T* line = io_img.getLine<T>(i_row);
    for (unsigned int x = 0; x < io_img.getWidth(); ++x)
        line[x] = T(i_values[x]);
}

bool readText(QFile& i_file, cImg& io_img, ESample i_sample, bool& o_all4095)
{
    const QByteArray data = i_file.readAll();
    // Samples are clamped to the range of the pixel type, not to the header's maximum: as Byte,
    // 300 becomes 255 and -5 becomes 0.
    const qint64 low = i_sample == ESample::Long ? std::numeric_limits<qint32>::min() : 0;
    const qint64 high = i_sample == ESample::Byte ? 255 : (i_sample == ESample::Word ? 65535 : std::numeric_limits<qint32>::max());
    const unsigned int width = io_img.getWidth();
    std::vector<qint64> row(width);
    const char* p = data.constData();
    const char* end = p + data.size();
    // True until a sample above 4095 turns up; openImg() looks at it for Word images only.
    o_all4095 = true;
    for (unsigned int y = 0; y < io_img.getHeight(); ++y) {
        for (unsigned int x = 0; x < width; ++x) {
            while (p < end && isSpace(*p))
                ++p;
            const char* word = p;
            while (p < end && !isSpace(*p))
                ++p;
            // At the end of the data the word is empty and parseSample() refuses it, so a file
            // with too few samples fails as a whole.
            if (!parseSample(word, p, low, high, row[x]))
                return false;
            o_all4095 = o_all4095 && row[x] <= 4095;
        }
        switch (i_sample) {
        case ESample::Byte:
            storeRow<quint8>(io_img, y, row.data());
            break;
        case ESample::Word:
            storeRow<quint16>(io_img, y, row.data());
            break;
        case ESample::Long:
            storeRow<qint32>(io_img, y, row.data());
            break;
        }
    }
    return true;
}

bool readBinary(QFile& i_file, cImg& io_img, ESample i_sample, qint64 i_bytes, bool& o_all4095)
{
    const QByteArray data = i_file.read(i_bytes);
    // A short read is refused here, so the loops below can advance src without testing for the
    // end.
    if (data.size() != i_bytes)
        return false;
    const unsigned int width = io_img.getWidth();
    const uchar* src = reinterpret_cast<const uchar*>(data.constData());
    o_all4095 = true;
    for (unsigned int y = 0; y < io_img.getHeight(); ++y) {
        switch (i_sample) {
        case ESample::Byte: {
            quint8* line = io_img.getLine<quint8>(y);
            for (unsigned int x = 0; x < width; ++x)
                line[x] = *src++;
            break;
        }
        case ESample::Word: {
            quint16* line = io_img.getLine<quint16>(y);
            for (unsigned int x = 0; x < width; ++x, src += 2) {
                // The high byte comes first: 0x0F 0xFF reads as 4095.
                line[x] = qFromBigEndian<quint16>(src);
                o_all4095 = o_all4095 && line[x] <= 4095;
            }
            break;
        }
        case ESample::Long: {
            qint32* line = io_img.getLine<qint32>(y);
            for (unsigned int x = 0; x < width; ++x, src += 4)
                line[x] = qFromBigEndian<qint32>(src);
            break;
        }
        }
    }
    return true;
}

} // namespace

mediacoreImgIoPgm::mediacoreImgIoPgm() : cImgIO(QStringLiteral("Portable Graymap"), QStringLiteral("*.pgm"), Read | Save) {}

mediacoreImgIoPgm::~mediacoreImgIoPgm() {}

cImg mediacoreImgIoPgm::openImg(const QString& i_file, const cMapObj&)
{
    m_file.close();
    m_file.setFileName(i_file);
    if (!m_file.open(QIODevice::ReadOnly))
        return cImg();
    // Closes the file on each way out, early returns and exceptions included.
    struct Closer
    {
        QFile& file;
        ~Closer() { file.close(); }
    } closer{m_file};

    Header header;
    if (!readHeader(m_file, header))
        return cImg();
    const qint64 width = header.values[0], height = header.values[1], maximum = header.values[2];
    if (width == 0 || height == 0 || maximum == 0)
        return cImg();
    const bool binary = header.magic.startsWith("P5");
    if (!binary && !header.magic.startsWith("P2"))
        return cImg();
    if (width > std::numeric_limits<unsigned int>::max() || height > std::numeric_limits<unsigned int>::max()
        || maximum > std::numeric_limits<quint32>::max())
        return cImg();

    // A maximum of 255 still gives Byte and 256 gives Word; 65535 gives Word and 65536 gives Long.
    const ESample sample = maximum < 256 ? ESample::Byte : (maximum < 65536 ? ESample::Word : ESample::Long);
    const qint64 sampleBytes = sample == ESample::Byte ? 1 : (sample == ESample::Word ? 2 : 4);
    // The file must hold the image before any memory is taken for it: every
    // binary sample its bytes, every text sample at least one character.
    const unsigned __int128 pixels = (unsigned __int128)width * (unsigned __int128)height;
    // Width and height may each be close to 2^32, so their product times 4 can pass 64 bits and is
    // kept in 128. For example, 640 x 480 Word samples need 614400 bytes after the header. Passing
    // this check also means that the byte count given to readBinary() below fits qint64.
    const qint64 left = m_file.size() - m_file.pos();
    if ((binary ? pixels * sampleBytes : pixels) > (unsigned __int128)(left < 0 ? 0 : left))
        return cImg();

    const cImgType::ImageTypes type = sample == ESample::Byte ? cImgType::UInt8
        : sample == ESample::Word                            ? cImgType::UInt16
                                                             : cImgType::SInt32;
    try {
        cImg img(type, unsigned(width), unsigned(height), 1);
        if (!img.isValid())
            return cImg();
        bool all4095 = false;
        const bool read = binary ? readBinary(m_file, img, sample, qint64(pixels) * sampleBytes, all4095)
                                 : readText(m_file, img, sample, all4095);
        if (!read)
            return cImg();
        // A Word image gets the range 0 to 4095 when the header says so or when no sample is
        // higher: a maximum of 65535 with a brightest sample of 4000 sets it too. writeImg() looks
        // at the range again to choose the maximum it writes.
        if (sample == ESample::Word && (maximum <= 4095 || all4095))
            img.setRange(0, 4095);
        img.setImgAttr(QStringLiteral("tag"), new cDataValObj<QString>(QString::fromLatin1(header.magic), 0));
        img.setName(QFileInfo(i_file).fileName());
        return img;
    } catch (const std::bad_alloc&) {
        return cImg();
    }
}

bool mediacoreImgIoPgm::writeImg(const QString& i_file, const cImg& i_image, const cObj* i_options)
{
    if (!i_image.isValid())
        return false;
    ESample sample;
    qint64 maximum;
    if (i_image.isKindOf(cImgType::UInt8)) {
        sample = ESample::Byte;
        maximum = 255;
    } else if (i_image.isKindOf(cImgType::UInt16)) {
        sample = ESample::Word;
        // Either the image's own range or that of its type may mark twelve bits; the samples are
        // written unchanged in both cases.
        const bool twelveBits = i_image.getRange().getMax() == 4095 || i_image.getImgType()->getRange().getMax() == 4095;
        maximum = twelveBits ? 4095 : 65535;
    } else if (i_image.isKindOf(cImgType::SInt32)) {
        sample = ESample::Long;
        maximum = 2147483647;
    } else {
        cTracer::cerr << "Unsupported images type.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    bool ascii = false, matlap = false;
    if (i_options) {
        i_options->getValue<bool>(ascii, QStringLiteral("ascii"));
        i_options->getValue<bool>(matlap, QStringLiteral("matlap"));
    }

    // QSaveFile collects the data in a temporary file and replaces the target in commit(), so a
    // failed write leaves an existing file as it was. Write errors are remembered and make
    // commit() return false, so the single write() calls need no check of their own.
    QSaveFile file(i_file);
    // Text mode may translate line ends, which would corrupt binary samples that happen to hold
    // the byte 10.
    if (!file.open(ascii ? QIODevice::WriteOnly | QIODevice::Text : QIODevice::WriteOnly))
        return false;
    const unsigned int width = i_image.getWidth();
    auto sampleAt = [&](unsigned int x, unsigned int y) -> qint64 {
        switch (sample) {
        case ESample::Byte:
            return i_image.getConstLine<quint8>(y)[x];
        case ESample::Word:
            return i_image.getConstLine<quint16>(y)[x];
        case ESample::Long:
            break;
        }
        return i_image.getConstLine<qint32>(y)[x];
    };
    // With ascii and matlap both set the file holds bare rows of numbers; matlap alone changes
    // nothing.
    if (!ascii || !matlap)
        file.write(QByteArray(ascii ? "P2\n" : "P5\n") + QByteArray::number(width) + ' '
                   + QByteArray::number(i_image.getHeight()) + '\n' + QByteArray::number(maximum) + '\n');
    QByteArray row;
    for (unsigned int y = 0; y < i_image.getHeight(); ++y) {
        row.clear();
        for (unsigned int x = 0; x < width; ++x) {
            const qint64 v = sampleAt(x, y);
            if (ascii) {
                row += QByteArray::number(v) + ' ';
            } else if (sample == ESample::Byte) {
                row += char(v);
            } else if (sample == ESample::Word) {
                uchar be[2];
                qToBigEndian<quint16>(quint16(v), be);
                row.append(reinterpret_cast<const char*>(be), 2);
            } else {
                uchar be[4];
                qToBigEndian<qint32>(qint32(v), be);
                row.append(reinterpret_cast<const char*>(be), 4);
            }
        }
        if (ascii)
            row += '\n';
        file.write(row);
    }
    return file.commit();
}
