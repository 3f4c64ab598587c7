#pragma once
// Pixel type UInt8: every channel is an unsigned 8-bit value.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgType.h"

#include <QColor>
#include <QRgb>
#include <QVector>

class PIXCORE_EXPORT cImgTypeUInt8 : public cImgType
{
    Q_OBJECT

public:
    typedef unsigned char ValueType;

    cImgTypeUInt8();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);

    bool convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const override;
    QString getPixelText(const uchar* pixel, bool hex) const override;
    QSize getPixelTextSize(const QFont& font, bool hex) const override;
    QImage makeDisplayImage(const cImg& img) override;
    void fill(cImg& img, const QVariant& value) const override;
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
