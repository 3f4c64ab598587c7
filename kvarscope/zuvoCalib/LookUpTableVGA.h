#pragma once
// The 640 x 480 table of the sensor stations: absolute source coordinates in
// 12.4 fixed point, 0xFFFF for a pixel without source; bilinear sampling at
// 1/16 pixel. It travels between stations as a port value.

#include "kvarscope/zuvoCalib/LookUpTableBase.h"

#include <QMetaType>

#include <cstdint>

class KVARSCOPE_EXPORT LookUpTableVGA : public LookUpTableBase
{
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr uint16_t kNoSource = 0xFFFF;

    LookUpTableVGA();

    // Reads a big-endian single-axis file; the name ending chooses the map.
    bool load(const QString& fileName) override;
    // UInt8, UInt16, SInt16, SInt32 and SInt64 sources; dst must already
    // have the source's size and pixel type and is left untouched otherwise.
    bool remap(const cImg& src, cImg& dst) const override;
    bool remapRgb24(const cImg& src, cImg& dst) const;
    double displacement(int index, int x, int y) const override;
    void setDisplacement(int index, double value, int x, int y) override;
    // Six SInt32 fields per map pixel: x0, y0 and the weights w00, w10, w01,
    // w11 summing to 256; x0 = 0x7FFFFFFF marks a pixel without source.
    void buildMergedMap() override;
    const cImg& mergedMap() const { return m_mergedMap; }

    // Direct access for the loaders, which fill whole maps at once.
    cImg& mapForWriting(int index) { return m_maps[index]; }

private:
    cImg m_mergedMap;
};

Q_DECLARE_METATYPE(LookUpTableVGA)
