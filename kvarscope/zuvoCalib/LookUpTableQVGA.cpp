/*
 * Unpacks a file of signed byte offsets into two 32-bit maps and moves single-byte images through
 * them. One load fills both maps, and the accessors return and take the stored integers without
 * scaling.
 */
#include "kvarscope/zuvoCalib/LookUpTableQVGA.h"

#include "kvarscope/zuvoCalib/lutFileReader.h"
#include "kvarscope/zuvoCalib/lutRemap.h"

#include <QString>

LookUpTableQVGA::LookUpTableQVGA()
    : LookUpTableBase(cImgType::SInt32, kWidth, kHeight)
{
}

bool LookUpTableQVGA::load(const QString& fileName)
{
    const int count = mapWidth() * mapHeight();
    QByteArray bytes;
    if (!lutfile::readChecked(fileName, qint64(count) * 2, bytes))
        return false;
    const auto* raw = reinterpret_cast<const int8_t*>(bytes.constData());
    // Four bytes per pixel pair: oy(Q), ox(Q), oy(P), ox(P).
    const int pairs = bytes.size() / 4;
    // The pair count comes from the bytes delivered, 38400 for a full file, so the loop stays
    // inside the buffer after a short read.
    for (int p = 0; p < pairs; ++p) {
        const int8_t* word = raw + 4 * p;
        for (int k = 0; k < 2; ++k) {
            // Pixel 2p takes the word's bytes 3 and 2, pixel 2p + 1 its bytes 1 and 0. For p = 160
            // these are pixels 320 and 321, columns 0 and 1 of row 1.
            const int i = 2 * p + k;
            const unsigned x = unsigned(i % mapWidth());
            const unsigned y = unsigned(i / mapWidth());
            const int8_t* pixel = word + (k == 0 ? 2 : 0);
            *m_maps[0].getPixel<int32_t>(x, y) = pixel[1];
            *m_maps[1].getPixel<int32_t>(x, y) = pixel[0];
        }
    }
    return true;
}

bool LookUpTableQVGA::remap(const cImg& src, cImg& dst) const
{
    if (!src.isValid() || !src.isKindOf(cImgType::UInt8))
        return false;
    const int w = int(src.getWidth());
    const int h = int(src.getHeight());
    if (!checkFormat(w, h))
        return false;
    if (!dst.isKindOf(cImgType::UInt8) || int(dst.getWidth()) != w || int(dst.getHeight()) != h)
        return false;
    const lutremap::Source s{src.getConstLine<uint8_t>(0), src.getYPitch(), w, h};
    lutremap::remapQvga(s, m_maps[0].getConstLine<int32_t>(0), m_maps[0].getYPitch(),
                        m_maps[1].getConstLine<int32_t>(0), m_maps[1].getYPitch(), w, h, dst.getLine<uint8_t>(0),
                        dst.getYPitch());
    return true;
}

double LookUpTableQVGA::displacement(int index, int x, int y) const
{
    return *m_maps[index].getConstPixel<int32_t>(unsigned(x), unsigned(y));
}

// The cast drops the fraction towards zero: 2.9 is stored as 2, -2.9 as -2.
void LookUpTableQVGA::setDisplacement(int index, double value, int x, int y)
{
    *m_maps[index].getPixel<int32_t>(unsigned(x), unsigned(y)) = int32_t(value);
}
