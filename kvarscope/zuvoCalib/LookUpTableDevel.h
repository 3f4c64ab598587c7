#pragma once
// A table of any size with floating-point offsets from the output pixel;
// bilinear sampling at 1/256 pixel, straight from the maps or from a
// prepared merged map. It has no file form.

#include "kvarscope/zuvoCalib/LookUpTableBase.h"

class KVARSCOPE_EXPORT LookUpTableDevel : public LookUpTableBase
{
public:
    LookUpTableDevel(int width, int height);

    // The same non-empty test as hasFileName.
    bool load(const QString& fileName) override;
    // UInt8, UInt16, SInt16, SInt32 and SInt64 sources of the map's size.
    bool remap(const cImg& src, cImg& dst) const override;
    double displacement(int index, int x, int y) const override;
    void setDisplacement(int index, double value, int x, int y) override;
    // Eight UInt16 fields per map pixel: x0 (0xFFFF: no source), y0, 0, -,
    // and the weights w00, w10, w01, w11 in 1/65536 units.
    void buildMergedMap() override;
    const cImg& mergedMap() const { return m_mergedMap; }

    bool getFlag() const { return m_flag; }
    void setFlag(bool flag) { m_flag = flag; }

private:
    bool m_flag = true;
    cImg m_mergedMap;
};
