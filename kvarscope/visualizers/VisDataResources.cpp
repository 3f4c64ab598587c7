#include "kvarscope/visualizers/VisDataResources.h"

#include <QColor>

namespace kvarscope {

namespace {

QPen solidPen(const char* i_colour, qreal i_width)
{
    return QPen(QBrush(QColor(QLatin1String(i_colour))), i_width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QBrush solidBrush(const char* i_colour)
{
    return QBrush(QColor(QLatin1String(i_colour)), Qt::SolidPattern);
}

VisDataResources build()
{
    VisDataResources r;
    r.boxPen = solidPen("Red", 2);
    const QFont helvetica(QStringLiteral("Helvetica"));
    r.largeFont = helvetica;
    r.smallFont = helvetica;
    r.infoHeadingFont = helvetica;
    r.infoFont = helvetica;
    r.headingPen = solidPen("Black", 1);
    r.standingPen = solidPen("SteelBlue", 1);
    r.movingPen = solidPen("OrangeRed", 1);
    r.infoPen = solidPen("DarkSlateGray", 1);
    r.lineFramePen = solidPen("Grey", 2);
    r.zoneFramePen = solidPen("SteelBlue", 2);
    r.infoFramePen = solidPen("Grey", 2);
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
