/*
 * Fills one set of pens, fonts and brushes from named colours and hands out a read-only reference
 * to it. The static inside the accessor is initialised once, even if several threads make the
 * first call together, and build() supplies its value.
 */
#include "kvarscope/visualizers/VisDataResources.h"

#include "kvarscope/visualizers/solidPen.h"

#include <QColor>

namespace kvarscope {

namespace {

QPen namedPen(const char* i_colour, qreal i_width)
{
    return solidPen(QColor(QLatin1String(i_colour)), i_width);
}

QBrush solidBrush(const char* i_colour)
{
    return QBrush(QColor(QLatin1String(i_colour)), Qt::SolidPattern);
}

VisDataResources build()
{
    VisDataResources r;
    r.boxPen = namedPen("Red", 2);
    // The four fonts start as equal copies of one Helvetica at the default size; a station gives
    // its own copies their sizes.
    const QFont helvetica(QStringLiteral("Helvetica"));
    r.largeFont = helvetica;
    r.smallFont = helvetica;
    r.infoHeadingFont = helvetica;
    r.infoFont = helvetica;
    r.headingPen = namedPen("Black", 1);
    r.standingPen = namedPen("SteelBlue", 1);
    r.movingPen = namedPen("OrangeRed", 1);
    r.infoPen = namedPen("DarkSlateGray", 1);
    r.lineFramePen = namedPen("Grey", 2);
    r.zoneFramePen = namedPen("SteelBlue", 2);
    r.infoFramePen = namedPen("Grey", 2);
    r.zoneFillBrush = solidBrush("SteelBlue");
    r.unknownLampBrush = solidBrush("LightGrey");
    r.offLampBrush = solidBrush("DarkSlateGray");
    r.onLampBrush = solidBrush("Gold");
    return r;
}

} // namespace

const VisDataResources& visDataResources()
{
    static const VisDataResources resources = build();
    return resources;
}

} // namespace kvarscope
