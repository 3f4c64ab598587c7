#pragma once
// Pixel type UInt8: every channel is an unsigned 8-bit value.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgTypeT.h"

#include <QColor>
#include <QRgb>
#include <QVector>

struct PIXCORE_EXPORT cImgTypeUInt8Traits;
extern template class cImgTypeT<unsigned char, 1, cImgTypeUInt8Traits>;

class PIXCORE_EXPORT cImgTypeUInt8 : public cImgTypeT<unsigned char, 1, cImgTypeUInt8Traits>
{
    Q_OBJECT

public:
    cImgTypeUInt8();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);

    QImage makeDisplayImage(const cImg& img) override;
    cMapObj getParams() const override;
    void setParams(const cMapObj& params) override;

    QColor getColorize() const { return colorize; }

private:
    // Tint of the display, parameter "Colorize"; black shows grey.
    QColor colorize;
    // The tinted colour table and the tint it was built for.
    mutable QVector<QRgb> colorizeTable;
    mutable QColor colorizeTableFor;
};
