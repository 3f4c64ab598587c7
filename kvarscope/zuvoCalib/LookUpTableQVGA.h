#pragma once
// The 320 x 240 table of packed files: signed integer offsets from the
// output pixel, -128 for a pixel without source; nearest sampling of
// single-byte images.

#include "kvarscope/zuvoCalib/LookUpTableBase.h"

class KVARSCOPE_EXPORT LookUpTableQVGA : public LookUpTableBase
{
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    LookUpTableQVGA();

    // Reads a packed file: each big-endian word holds two pixels' offsets.
    bool load(const QString& fileName) override;
    // UInt8 only; a source position outside the image gives 0.
    bool remap(const cImg& src, cImg& dst) const override;
    double displacement(int index, int x, int y) const override;
    void setDisplacement(int index, double value, int x, int y) override;
    void buildMergedMap() override {}
};
