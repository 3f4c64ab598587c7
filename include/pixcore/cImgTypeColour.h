#pragma once
// What both colour pixel types keep beside their cImgType part: the colour
// tables of their views and the factors of the default view.

#include <QRgb>
#include <QVector>

template <typename Pixel, unsigned int Channels, typename Traits>
class cImgTypeT;

class cImgTypeColourParts
{
    // The shared colour members fill the tables and read the factors.
    template <typename Pixel, unsigned int Channels, typename Traits>
    friend class cImgTypeT;

public:
    double getBrightnessFactor() const { return brightnessFactor; }
    double getHueFactor() const { return hueFactor; }
    double getSaturationFactor() const { return saturationFactor; }
    double getRedFactor() const { return redFactor; }
    double getGreenFactor() const { return greenFactor; }
    double getBlueFactor() const { return blueFactor; }

protected:
    // Colour tables of the channel and grey views, filled on first use.
    mutable QVector<QRgb> redTable;
    mutable QVector<QRgb> greenTable;
    mutable QVector<QRgb> blueTable;
    mutable QVector<QRgb> greyTable;
    // Factors of the default view: "Brightness", "Hue", "Saturation", "Red", "Green", "Blue".
    double brightnessFactor = 1.0;
    double hueFactor = 1.0;
    double saturationFactor = 1.0;
    double redFactor = 1.0;
    double greenFactor = 1.0;
    double blueFactor = 1.0;
};
