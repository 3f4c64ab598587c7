/*
 * Resamples single-channel images through two float offset maps, either straight from the maps or
 * from a merged map worked out beforehand. buildMergedMap applies the same source test as the
 * direct path and stores position and weights for each pixel. The merged path is taken only while
 * the base's valid flag is set, which the caller does after building.
 */
#include "kvarscope/zuvoCalib/LookUpTableDevel.h"

#include "kvarscope/zuvoCalib/lutRemap.h"

#include <QString>

namespace {

template <typename T>
void remapAs(const cImg& src, const LookUpTableDevel& table, cImg& dst)
{
    const lutremap::Source s{src.getConstLine<T>(0), src.getYPitch(), int(src.getWidth()), int(src.getHeight())};
    // The kernel walks the merged map as one run of eight-field entries and takes no pitch for it,
    // so its 16-byte rows must follow each other without padding.
    if (table.isMergedMapValid()) {
        lutremap::remapMergedDevel<T>(s, table.mergedMap().getConstLine<uint16_t>(0), s.width, s.height,
                                      dst.getLine<T>(0), dst.getYPitch());
        return;
    }
    const lutremap::MapsFloat maps{table.map(0).getConstLine<float>(0), table.map(0).getYPitch(),
                                   table.map(1).getConstLine<float>(0), table.map(1).getYPitch(), s.width, s.height};
    lutremap::remapDevel<T>(s, maps, dst.getLine<T>(0), dst.getYPitch(), table.rowDeviationLimit());
}

} // namespace

LookUpTableDevel::LookUpTableDevel(int width, int height)
    : LookUpTableBase(cImgType::Float32, width, height)
{
}

bool LookUpTableDevel::load(const QString& fileName)
{
    return hasFileName(fileName);
}

bool LookUpTableDevel::remap(const cImg& src, cImg& dst) const
{
    if (!src.isValid() || !src.getImgType() || src.getNumChannels() != 1)
        return false;
    const cImgType::ImageTypes id = src.getImgType()->getTypeId();
    if (id != cImgType::UInt8 && id != cImgType::UInt16 && id != cImgType::SInt16 && id != cImgType::SInt32
        && id != cImgType::SInt64)
        return false;
    const int w = int(src.getWidth());
    const int h = int(src.getHeight());
    if (!checkFormat(w, h))
        return false;
    // The kernels write into dst without bounds tests of their own, so a wrong type or size has to
    // stop here.
    if (!dst.isKindOf(id) || int(dst.getWidth()) != w || int(dst.getHeight()) != h || dst.getNumChannels() != 1)
        return false;
    // The valid flag can be set from outside without a build, so the entry count is tested as
    // well; too small a merged map would be read past its end.
    if (m_mergedMapValid && int(m_mergedMap.getHeight()) != w * h)
        return false;
    switch (id) {
    case cImgType::UInt8: remapAs<uint8_t>(src, *this, dst); break;
    case cImgType::UInt16: remapAs<uint16_t>(src, *this, dst); break;
    case cImgType::SInt16: remapAs<int16_t>(src, *this, dst); break;
    case cImgType::SInt32: remapAs<int32_t>(src, *this, dst); break;
    default: remapAs<int64_t>(src, *this, dst); break;
    }
    return true;
}

double LookUpTableDevel::displacement(int index, int x, int y) const
{
    return *m_maps[index].getConstPixel<float>(unsigned(x), unsigned(y));
}

void LookUpTableDevel::setDisplacement(int index, double value, int x, int y)
{
    *m_maps[index].getPixel<float>(unsigned(x), unsigned(y)) = float(value);
}

void LookUpTableDevel::buildMergedMap()
{
    using namespace lutremap;
    const int w = mapWidth();
    const int h = mapHeight();
    if (int(m_mergedMap.getWidth()) != DevelFields || int(m_mergedMap.getHeight()) != w * h)
        m_mergedMap = cImg(cImgType::UInt16, DevelFields, unsigned(w * h), 1);
    for (int r = 0; r < h; ++r) {
        const float* xr = m_maps[0].getConstLine<float>(unsigned(r));
        const float* yr = m_maps[1].getConstLine<float>(unsigned(r));
        for (int c = 0; c < w; ++c) {
            uint16_t* e = m_mergedMap.getLine<uint16_t>(unsigned(r * w + c));
            // Clears the two fields that are not written below, and leaves the weights of a pixel
            // without source at 0.
            for (int k = 0; k < DevelFields; ++k)
                e[k] = 0;
            int x0, y0, fx, fy;
            // Positions at or beyond 0xFFFF would collide with the no-source
            // mark once cut to 16 bits.
            if (!develSource(float(c), float(r), xr[c], yr[c], w, h, m_rowDeviationLimit, x0, y0, fx, fy)
                || x0 >= int(kDevelNoSource) || y0 >= int(kDevelNoSource)) {
                e[DevelX0] = kDevelNoSource;
                continue;
            }
            e[DevelX0] = uint16_t(x0);
            e[DevelY0] = uint16_t(y0);
            // With fx = 64 and fy = 128 the weights are 24576, 8192, 24576 and 8192, together
            // 65536. With both fractions 0 this first product is 65536 and wraps to 0; develW00
            // reads four zero weights back as 65536.
            e[DevelW00] = uint16_t((256 - fx) * (256 - fy));
            e[DevelW10] = uint16_t(fx * (256 - fy));
            e[DevelW01] = uint16_t(fy * (256 - fx));
            e[DevelW11] = uint16_t(fx * fy);
        }
    }
}
