/*
 * Provides the unsigned 8-bit image type, whose display can be tinted with a colour saved among
 * its parameters. The shared mapDisplay produces the image, the tint then replaces its colour
 * table, and gamma is applied last. The tinted table is kept in the object between calls.
 */
#include "pixcore/cImgTypeUInt8.h"

#include "cImgTypeT_impl.h"

using namespace pixsteps;

struct PIXCORE_EXPORT cImgTypeUInt8Traits : pixtypes::ScalarTraits<unsigned char, cImgType::UInt8>
{
    static ScalarRoutes makeRoutes()
    {
        ScalarRoutes r = standardRoutes<unsigned char>(cImgType::UInt8);
        r.set(cImgType::RGB24, scaleRangeUInt8ToRGB24);
        r.set(cImgType::RGB32, scaleRangeUInt8ToRGB32);
        r.set(cImgType::UInt8, scaleRangeUInt8ToUInt8);
        r.set(cImgType::UInt16, scaleRangeUInt8ToUInt16);
        // Leaves UInt32 without a conversion step in this table.
        r.set(cImgType::UInt32, nullptr);
        r.set(cImgType::SInt8, scaleRangeUInt8ToSInt8);
        r.set(cImgType::Float32, scaleRangeUInt8ToFloat32);
        r.colourViaGrey = false;
        r.floatKeepsRange = false;
        return r;
    }

    static void map(const cImg& img, unsigned int channel, const cRange<double>& range, cImg*, QImage& image)
    {
        pixdisplay::mapUnsigned8(img, channel, range, image);
    }
    static void fill(cImg& img, unsigned char v) { pixdisplay::fillUInt8(img, v); }
};

template class cImgTypeT<unsigned char, 1, cImgTypeUInt8Traits>;

cImgTypeUInt8::cImgTypeUInt8()
    : cImgTypeT(UInt8, cRange<double>(0.0, 255.0))
    , colorize(Qt::black)
{
}

cImgType* cImgTypeUInt8::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeUInt8>(channels);
}

cMapObj cImgTypeUInt8::getParams() const
{
    cMapObj params = cImgTypeT::getParams();
    params.setSubObject(new cDataValObj<QColor>(colorize, 0), QStringLiteral("Colorize"), true);
    return params;
}

void cImgTypeUInt8::setParams(const cMapObj& params)
{
    cImgTypeT::setParams(params);
    // The void object is recognised by its address; given that, the present tint is kept.
    if (static_cast<const cObj*>(&params) != cObj::voidObject())
        params.getValue(colorize, QStringLiteral("Colorize"));
}

QImage cImgTypeUInt8::makeDisplayImage(const cImg& img)
{
    QImage image = mapDisplay(img);
    if (image.isNull())
        return image;
    if (colorize.redF() > 0.0 || colorize.greenF() > 0.0 || colorize.blueF() > 0.0) {
        // Rebuilt only when the tint differs from the one the table was made for.
        if (colorizeTable.isEmpty() || colorizeTableFor != colorize) {
            colorizeTable.resize(256);
            const double r = colorize.redF();
            const double g = colorize.greenF();
            const double b = colorize.blueF();
            for (int i = 0; i < 256; ++i)
                colorizeTable[i] = qRgb(int(i * r), int(i * g), int(i * b));
            colorizeTableFor = colorize;
        }
        image.setColorTable(colorizeTable);
    }
    // Gamma has to follow the tint, since setColorTable replaces the whole table and would discard
    // a correction already written to it.
    applyGamma(image);
    return image;
}
