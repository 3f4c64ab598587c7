#pragma once
// False colour for a one-channel UInt8 or UInt16 image: every value selects
// an entry of a palette of "usedColors" colours built from one of twelve
// key tables or from the ramp "baseColor1" to "baseColor2" ("ColormapRGB").
// Values at or past the last colour show the last colour. The palette is
// built again only when the map, the count or a base colour changes; bytes
// are looked up in strips ("numThreads"), words on the calling thread.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cColormapFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EColormap
    {
        ColormapAutumn = 0,
        ColormapBone = 1,
        ColormapJet = 2,
        ColormapWinter = 3,
        ColormapRainbow = 4,
        ColormapOcean = 5,
        ColormapSummer = 6,
        ColormapSpring = 7,
        ColormapCool = 8,
        ColormapHsv = 9,
        ColormapPink = 10,
        ColormapHot = 11,
        ColormapRGB = 12
    };
    Q_ENUM(EColormap)

    cColormapFunctor();
    cColormapFunctor(const cColormapFunctor&) = default;
    cColormapFunctor& operator=(const cColormapFunctor&) = default;
    ~cColormapFunctor() override;

    void refreshParams(cObj* params) override;

    // A new RGB24 image; colours 0 means "usedColors". Throws
    // std::runtime_error, also for a count of 0.
    cImg operator()(const cImg& image, unsigned int colours);

    // How often the palette was built, for those who watch the cache.
    unsigned int getPaletteBuilds() const { return m_builds; }

    QString colormap = QStringLiteral("ColormapAutumn");
    QColor baseColor1 = Qt::black;
    QColor baseColor2 = Qt::blue;
    int numThreads = -1;
    unsigned int usedColors = 256;

private:
    // The first min(colours, limit) entries of the palette of `colours`
    // entries, 3 bytes each.
    void fillTable(EColormap map, unsigned char* table, unsigned int colours, unsigned int limit) const;

    QVarLengthArray<unsigned char, 768> m_table;
    int m_lastMap = -1;
    QColor m_lastBase1;
    QColor m_lastBase2;
    unsigned int m_lastColours = 0;
    unsigned int m_builds = 0;
};
