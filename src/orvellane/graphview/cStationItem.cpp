/*
 * Paints a station from its current state and joins the inputs of each port group with a coloured
 * bar. The constructor settles the icon once, as a vector renderer or the station's pixmap. Below
 * half scale paint draws only icon and frame; otherwise it draws title, body, name and icon and
 * ends in updateGroupBars. The bars are thus made and recoloured as a by-product of detailed
 * painting, and none exists before the first such paint.
 */
#include "graphview/cStationItem.h"

#include "graphview/cPortItem.h"
#include "graphview/layoutKeys.h"

#include "basecore/cFileSystem.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"
#include "viewcore/cMainWindow.h"

#include <QBrush>
#include <QFile>
#include <QGraphicsRectItem>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>

cStationItem::cStationItem(cStation* i_station, cDataflowLayout* i_engine, cDataFlowWidget* i_view)
    : cNodeItem(i_station, i_engine, i_view)
    , m_station(i_station)
{
    setToolTip(m_station->getTooltip());
    const QString pixmapName = m_station->getPixmapName();
    QString iconFile;
    // A vector file is preferred: an ".svg" name is taken directly, while for "filter.png" a
    // "filter.svg" is used if it exists. With neither, iconFile stays empty and the pixmap is
    // drawn.
    if (pixmapName.endsWith(QLatin1String(".svg")))
        iconFile = pixmapName;
    else if (!pixmapName.isEmpty() && QFile::exists(cFileSystem::changeExt(pixmapName, QStringLiteral("svg"))))
        iconFile = cFileSystem::changeExt(pixmapName, QStringLiteral("svg"));
    if (!iconFile.isEmpty()) {
        auto* renderer = new QSvgRenderer(iconFile);
        // An unreadable file leaves the pixmap in charge.
        if (renderer->isValid())
            setIconRenderer(renderer);
        else
            delete renderer;
    }
}

cStationItem::~cStationItem() = default;

void cStationItem::setGeometry(const QRectF& i_rect, bool i_animated)
{
    cNodeItem::setGeometry(i_rect, i_animated);
}

void cStationItem::findInNavigator()
{
    cMainWindow::instance().findInNavigator(m_station);
}

void cStationItem::paint(QPainter* io_painter, const QStyleOptionGraphicsItem* i_option, QWidget*)
{
    io_painter->setClipRect(i_option->exposedRect);
    io_painter->setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF bounds = boundingRect();
    const qreal lod = QStyleOptionGraphicsItem::levelOfDetailFromTransform(io_painter->worldTransform());
    // Returns before updateGroupBars, so at this scale the bars keep the colour of the last
    // detailed paint.
    if (lod < 0.5) {
        if (iconRenderer())
            iconRenderer()->render(io_painter, bounds);
        else
            io_painter->drawPixmap(QPointF(3, 5), m_station->getPixmap());
        io_painter->drawRect(bounds);
        return;
    }

    const qreal x = bounds.x();
    const qreal y = bounds.y();
    const qreal w = bounds.width();
    const qreal h = bounds.height();
    buildOutlines();

    io_painter->setPen(QPen(QBrush(Qt::black, Qt::SolidPattern), 2, isSelected() ? Qt::DotLine : Qt::SolidLine,
                            Qt::SquareCap, Qt::BevelJoin));
    const QColor title(0, 50, 155, 200);
    QLinearGradient titleGradient(QPointF(0, 0), QPointF(w, 25));
    titleGradient.setColorAt(0, title.lighter(200));
    titleGradient.setColorAt(1, title);
    io_painter->setBrush(titleGradient);
    io_painter->drawPath(headerPath());

    QLinearGradient bodyGradient(QPointF(0, 0), QPointF(w, h));
    bodyGradient.setColorAt(0, QColor(200, 200, 200, 200));
    bodyGradient.setColorAt(1, QColor(100, 100, 100, 200));
    io_painter->setBrush(bodyGradient);
    io_painter->drawPath(bodyPath());

    // Takes effect from the next repaint.
    setOpacity(m_station->isEnabled() ? 1.0 : 0.2);

    io_painter->setPen(Qt::black);
    io_painter->setBrush(Qt::NoBrush);
    // The 25 matches the height the title gradient runs over; change both together.
    io_painter->drawText(QRect(int(x), int(y), int(w), 25), Qt::AlignHCenter | Qt::AlignVCenter, m_station->getName());

    if (iconRenderer())
        iconRenderer()->render(io_painter, QRectF(3, 5, 16, 16));
    else
        io_painter->drawPixmap(QPointF(3, 5), m_station->getPixmap());

    updateGroupBars();
}

void cStationItem::updateGroupBars()
{
    QList<cPortGroupBase*> groups;
    // Inputs of one group all return the same group, so each is listed once, in the order its
    // first input appears.
    for (auto it = m_station->inportsBegin(); it != m_station->inportsEnd(); ++it) {
        cPortGroupBase* group = (*it)->getPortGroup();
        if (group && !groups.contains(group))
            groups.append(group);
    }
    for (cPortGroupBase* group : qAsConst(groups)) {
        const QList<cIPortBase*> ports = group->getPorts();
        // A single input has nothing to be joined with.
        if (ports.size() < 2)
            continue;
        QColor colour = Qt::green;
        for (cIPortBase* port : ports) {
            // One required input without a channel turns the whole bar red; an unconnected
            // optional input leaves it green.
            if (group->getPortSpec(port).required && !port->hasConnectedChannels()) {
                colour = Qt::red;
                break;
            }
        }
        // An existing bar is only recoloured below; its place is worked out once, when it is made.
        QGraphicsRectItem* bar = m_groupBars.value(group);
        if (!bar) {
            cPortItem* first = inPortItem(QString::fromLatin1(graphview::addressKey(ports.first())));
            cPortItem* last = inPortItem(QString::fromLatin1(graphview::addressKey(ports.last())));
            // A group whose inputs have no items yet gets its bar later.
            if (!first || !last)
                continue;
            // As a child item the bar is deleted along with the station; the map merely refers to
            // it.
            bar = new QGraphicsRectItem(this);
            // Runs from the top of the first input to the bottom of the last, so getPorts must
            // list the upper one first. With inputs at y 30 and 60, each 15 high, top is 30,
            // bottom 75 and the bar 45 high.
            const qreal top = first->pos().y();
            const qreal bottom = last->pos().y() + last->boundingRect().height();
            bar->setRect(-2, top, 3, bottom - top);
            m_groupBars.insert(group, bar);
        }
        bar->setBrush(QBrush(colour, Qt::SolidPattern));
    }
}
