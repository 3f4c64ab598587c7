#pragma once
// The pixel type of an image: layout (channels, bytes per channel and pixel),
// value ranges, display settings and the conversion to other pixel types.
// Images copied from one another share one object.

#include "pixcore/pixcore_export.h"

#include "basecore/cMapObj.h"
#include "basecore/cRange.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVector>
#include <QRgb>
#include <QVariant>

#include <memory>
#include <vector>

class QFont;
class QImage;
class QSize;
class cImg;

class PIXCORE_EXPORT cImgType : public QObject
{
    Q_OBJECT

public:
    enum ImageTypes
    {
        Invalid = 0,
        RGB24 = 1,
        RGB32 = 2,
        UInt8 = 3,
        UInt16 = 4,
        UInt32 = 5,
        SInt8 = 6,
        SInt16 = 7,
        SInt32 = 8,
        SInt64 = 9,
        Float32 = 10,
        Float64 = 11,
        Gradient16 = 12,
        Gradient32 = 13,
        Complex = 14
    };
    Q_ENUM(ImageTypes)

    cImgType(unsigned int channelPixelSize, ImageTypes typeId, const cRange<double>& maxRange);
    ~cImgType() override;

    cImgType(const cImgType&) = delete;
    cImgType& operator=(const cImgType&) = delete;

    // Converts src, an image of this type, into dst of the target's type.
    // The base converts nothing.
    virtual bool convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const;
    virtual unsigned int getPixelSize() const;
    virtual unsigned int getChannelPixelSize() const;
    // Display, pixel text and fill; a type that shows nothing yet keeps these
    // neutral answers (empty text and size, null image, no change).
    virtual QString getPixelText(const uchar* pixel, bool hex) const;
    virtual QSize getPixelTextSize(const QFont& font, bool hex) const;
    virtual QImage makeDisplayImage(const cImg& img);
    virtual cMapObj getParams() const;
    virtual void setParams(const cMapObj& params);
    virtual void fill(cImg& img, const QVariant& value) const;

    ImageTypes getTypeId() const { return typeId; }
    QString getName() const { return name; }
    unsigned int getNumChannels() const { return numChannels; }
    const cRange<double>& getRange() const { return range; }
    const cRange<double>& getMaxRange() const { return maxRange; }
    double getGamma() const { return gamma; }
    QString getStyle() const { return style; }
    QStringList getStyleList() const { return styleList; }
    // The ids this type converts to; fixed once the concrete type is built.
    const QSet<ImageTypes>& getConversionTargets() const { return conversionTargets; }

    // Clamped into the maximum range; an empty maximum range gives [0, 0].
    void setRange(const cRange<double>& r);
    // Gamma 0 or below becomes 1.
    void setGamma(double g);
    // Only a style of the style list is taken.
    void setStyle(const QString& s);

    // Same id; channels, ranges and settings are not compared.
    bool operator==(const cImgType& other) const { return typeId == other.typeId; }
    bool operator!=(const cImgType& other) const { return !(*this == other); }

    // The key text of an id, empty for a value without a key.
    static QString typeName(ImageTypes id);

Q_SIGNALS:
    // cDblRange names the parameter type "cDblRange" in the meta-object.
    void rangeChanged(const cDblRange& i_range);

protected:
    cImgType();

    // Moves the range to the values of img (or of its bordered region) while
    // "AutoRange/Use" is set.
    virtual void adjustRange(const cImg& img);

    // Makes image an 8-bit indexed image of img's size with the grey table,
    // keeping it when it already fits (its colour table is then left alone).
    void makeDisplayImageHelper(const cImg& img, QImage& image) const;
    // The same, and makes displayScratch a one-channel image of img's type and
    // size unless it already is one.
    void makeDisplayImageHelperIPP(const cImg& img, QImage& image) const;
    // Applies the gamma table to every byte of the display image in place
    // (alpha too); nothing while "AutoRange/Use" is set or gamma is 1.
    void applyGamma(QImage& image);

    // The 256 opaque greys (entry i = (i, i, i)), built once.
    static const QVector<QRgb>& greyColorTable();

    int getStyleID() const;

    // Checks the request, makes dst an image of the target's type and size and
    // settles both ranges; false (with dst untouched) when it is refused.
    bool prepareConvert(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params,
                        cRange<double>& inputRange, cRange<double>& outputRange) const;

    // Lets the creators of the concrete types run the channel setup.
    static void initNumChannels(cImgType& type, unsigned int n) { type.setNumChannels(n); }
    // Stores r in the current range under the range update rule.
    void applyRange(const cRange<double>& r);

    unsigned int channelPixelSize = 0;
    cRange<double> maxRange;
    cRange<double> range;
    ImageTypes typeId = Invalid;
    unsigned int numChannels = 0;
    QSet<ImageTypes> conversionTargets;
    QString style;
    QStringList styleList;
    mutable std::unique_ptr<cImg> displayScratch;
    QString name;
    double gamma = 1.0;
    mutable bool gammaTableDirty = true;
    double autoRangeQuantile = 0.0;
    int autoRangeBufferSize = 1;
    int autoRangeBorderLeft = 0;
    int autoRangeBorderTop = 0;
    int autoRangeBorderRight = 0;
    int autoRangeBorderBottom = 0;
    bool autoRangeUse = false;
    mutable QList<int> autoRangeMinHistory;
    mutable QList<int> autoRangeMaxHistory;
    mutable std::vector<int> gammaValues;
    mutable std::vector<int> gammaLevels;
    mutable QVarLengthArray<uchar, 256> histogramWork;

private:
    // The image record hands an unchanged type on with its recycled record.
    friend class cImgData;

    virtual void setNumChannels(unsigned int n);

    // Set by every change of range, gamma, style or parameters once made.
    bool changedSinceMade = false;
};
