/*
 * Keeps absolute source coordinates in 12.4 fixed point and samples images through them. Each axis
 * comes from its own file, so filling a table from files takes two load calls, in either order.
 * Both remap methods work straight from the maps; the merged map is only prepared for those who
 * fetch it through mergedMap. The same source test and row limit apply on both ways.
 */
#include "kvarscope/zuvoCalib/LookUpTableVGA.h"

#include "kvarscope/zuvoCalib/lutFileReader.h"
#include "kvarscope/zuvoCalib/lutRemap.h"

#include <QString>

#include <cstring>

namespace {

constexpr int kMergedFields = 6;
// Lies far above the largest x0 an entry can hold, 4095 after the shift by 4, so a real column
// cannot be taken for the mark.
constexpr int32_t kMergedNoSource = 0x7FFFFFFF;

template <typename T>
void remapAs(const cImg& src, const lutremap::Maps12_4& maps, cImg& dst, int limit)
{
    const lutremap::Source s{src.getConstLine<T>(0), src.getYPitch(), int(src.getWidth()), int(src.getHeight())};
    lutremap::remapFixed12_4<T>(s, maps, dst.getLine<T>(0), dst.getYPitch(), limit);
}

} // namespace

LookUpTableVGA::LookUpTableVGA()
    : LookUpTableBase(cImgType::UInt16, kWidth, kHeight)
{
}

bool LookUpTableVGA::load(const QString& fileName)
{
    int index = 0;
    // The comparison is case-sensitive, and a name with neither ending is refused before either
    // map is touched.
    if (fileName.endsWith(QLatin1String("x.vgalut")))
        index = 0;
    else if (fileName.endsWith(QLatin1String("y.vgalut")))
        index = 1;
    else {
        lutfile::traceError() << "Wrong filename format. Expected suffix: " << "x.vgalut" << " or " << "y.vgalut"
                              << "\tActual: " << fileName;
        lutfile::endError(__LINE__);
        return false;
    }
    const int count = mapWidth() * mapHeight();
    QByteArray bytes;
    if (!lutfile::readChecked(fileName, qint64(count) * 2, bytes))
        return false;
    cImg& target = m_maps[index];
    const int values = bytes.size() / 2;
    const auto* raw = reinterpret_cast<const uint8_t*>(bytes.constData());
    for (int i = 0; i < values; ++i) {
        uint16_t* row = target.getLine<uint16_t>(unsigned(i / mapWidth()));
        // The file stores the high byte first, and joining the bytes by hand works whatever the
        // host's byte order. Bytes 0x01 0x48 become 328, which is 20.5 in 12.4 form.
        row[i % mapWidth()] = uint16_t((raw[2 * i] << 8) | raw[2 * i + 1]);
    }
    // Each merged entry combines both axes, so a change to one map already makes it stale.
    m_mergedMapValid = false;
    return true;
}

bool LookUpTableVGA::remap(const cImg& src, cImg& dst) const
{
    const cImgType* type = src.getImgType();
    if (!type || src.getNumChannels() != 1)
        return false;
    const cImgType::ImageTypes id = type->getTypeId();
    if (id != cImgType::UInt8 && id != cImgType::UInt16 && id != cImgType::SInt16 && id != cImgType::SInt32
        && id != cImgType::SInt64)
        return false;
    const int w = int(src.getWidth());
    const int h = int(src.getHeight());
    if (!checkFormat(w, h))
        return false;
    if (!dst.isKindOf(id) || int(dst.getWidth()) != w || int(dst.getHeight()) != h || dst.getNumChannels() != 1)
        return false;
    const lutremap::Maps12_4 maps{m_maps[0].getConstLine<uint16_t>(0), m_maps[0].getYPitch(),
                                  m_maps[1].getConstLine<uint16_t>(0), m_maps[1].getYPitch(), w, h};
    switch (id) {
    case cImgType::UInt8: remapAs<uint8_t>(src, maps, dst, m_rowDeviationLimit); break;
    case cImgType::UInt16: remapAs<uint16_t>(src, maps, dst, m_rowDeviationLimit); break;
    case cImgType::SInt16: remapAs<int16_t>(src, maps, dst, m_rowDeviationLimit); break;
    case cImgType::SInt32: remapAs<int32_t>(src, maps, dst, m_rowDeviationLimit); break;
    // Only SInt64 is left after the type test above; its samples enter the sum by their low 32
    // bits.
    default: remapAs<int64_t>(src, maps, dst, m_rowDeviationLimit); break;
    }
    return true;
}

bool LookUpTableVGA::remapRgb24(const cImg& src, cImg& dst) const
{
    if (!src.isKindOf(cImgType::RGB24))
        return false;
    const int w = int(src.getWidth());
    const int h = int(src.getHeight());
    if (!checkFormat(w, h))
        return false;
    if (!dst.isKindOf(cImgType::RGB24) || int(dst.getWidth()) != w || int(dst.getHeight()) != h)
        return false;
    const lutremap::Maps12_4 maps{m_maps[0].getConstLine<uint16_t>(0), m_maps[0].getYPitch(),
                                  m_maps[1].getConstLine<uint16_t>(0), m_maps[1].getYPitch(), w, h};
    // The width counts pixels, not bytes; the kernel itself steps three bytes per pixel.
    const lutremap::Source s{src.getConstLine<uint8_t>(0), src.getYPitch(), w, h};
    lutremap::remapFixed12_4Rgb24(s, maps, dst.getLine<uint8_t>(0), dst.getYPitch(), m_rowDeviationLimit);
    return true;
}

// Takes the pixel's own coordinate off the absolute position: 328 stored at x = 20 gives 20.5 - 20
// = 0.5.
double LookUpTableVGA::displacement(int index, int x, int y) const
{
    const double c = index == 0 ? x : y;
    return *m_maps[index].getConstPixel<uint16_t>(unsigned(x), unsigned(y)) / 16.0 - c;
}

// Adds the pixel's coordinate back and cuts to sixteenths: 0.55 at x = 20 gives 328.8, is stored
// as 328 and reads back as 0.5.
void LookUpTableVGA::setDisplacement(int index, double value, int x, int y)
{
    const double c = index == 0 ? x : y;
    *m_maps[index].getPixel<uint16_t>(unsigned(x), unsigned(y)) = uint16_t(int((c + value) * 16));
}

void LookUpTableVGA::buildMergedMap()
{
    const int w = mapWidth();
    const int h = mapHeight();
    // Row r * w + c belongs to pixel (c, r), so a 640 x 480 map needs 307200 rows. An image that
    // already fits is reused.
    if (int(m_mergedMap.getWidth()) != kMergedFields || int(m_mergedMap.getHeight()) != w * h)
        m_mergedMap = cImg(cImgType::SInt32, kMergedFields, unsigned(w * h), 1);
    int32_t* e = nullptr;
    for (int r = 0; r < h; ++r) {
        const uint16_t* xr = m_maps[0].getConstLine<uint16_t>(unsigned(r));
        const uint16_t* yr = m_maps[1].getConstLine<uint16_t>(unsigned(r));
        for (int c = 0; c < w; ++c) {
            e = m_mergedMap.getLine<int32_t>(unsigned(r * w + c));
            std::memset(e, 0, kMergedFields * sizeof(int32_t));
            const unsigned X = xr[c];
            const unsigned Y = yr[c];
            // Besides the mark, an entry fails when its source is more than 127 columns or the
            // limit in rows away, or when the right or lower neighbour would fall outside the
            // image.
            if (!lutremap::hasSource12_4(X, Y, c, r, w, h, m_rowDeviationLimit)) {
                e[0] = kMergedNoSource;
                continue;
            }
            const int fx = int(X & 15);
            const int fy = int(Y & 15);
            e[0] = int32_t(X >> 4);
            e[1] = int32_t(Y >> 4);
            // The four products of (16 - fx) or fx with (16 - fy) or fy, multiplied out. For fx =
            // 8 and fy = 4 they are 96, 96, 32 and 32, together 256.
            e[2] = 256 - 16 * fx - 16 * fy + fx * fy;
            e[3] = 16 * fx - fx * fy;
            e[4] = 16 * fy - fx * fy;
            e[5] = fx * fy;
        }
    }
}
