#pragma once
// The shape every one-value-per-channel and colour pixel type shares: the
// layout, the conversion through the type's step table, pixel text, display
// and fill. Pixel is one channel value (or one whole pixel of a colour type,
// Channels > 1); Traits, known only inside the library, holds what differs.
// The named types derive from one instantiation each, made in their sources;
// their traits are declared exported, or the instantiation would be hidden.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgType.h"

#include <QList>

template <typename Pixel, unsigned int Channels, typename Traits>
class PIXCORE_EXPORT cImgTypeT : public cImgType
{
public:
    typedef Pixel ValueType;

    bool convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const override;
    unsigned int getPixelSize() const override;
    unsigned int getChannelPixelSize() const override;
    QString getPixelText(const uchar* pixel, bool hex) const override;
    QSize getPixelTextSize(const QFont& font, bool hex) const override;
    QImage makeDisplayImage(const cImg& img) override;
    cMapObj getParams() const override;
    void setParams(const cMapObj& params) override;
    void fill(cImg& img, const QVariant& value) const override;

protected:
    cImgTypeT(ImageTypes typeId, const cRange<double>& maxRange);

    // The display image before gamma; null when img is not of this type.
    QImage mapDisplay(const cImg& img);
    // The fixed channel count and the mode list of a colour type.
    void setColourChannels();
    // Takes a measured automatic range unless it is the current one, averaged
    // over the histories of the last BufferSize frames, and signals it.
    void takeAutoRange(double lo, double hi, QList<Pixel>& minHistory, QList<Pixel>& maxHistory);
};
