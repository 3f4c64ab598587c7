/*
 * Draws a channel and runs a dot along its line when data is sent. The send signal may come from
 * another thread, so its connections call Shared::trigger alone, which takes the busy flag and
 * posts startAnimationImpl to the item's own thread. The flag stays set until the run ends or
 * fails to start, and sends in between are dropped. The destructor clears Shared::item under the
 * mutex before the rest of the item goes.
 */
#include "graphview/cChannelItem.h"

#include "graphview/cNodeItem.h"
#include "graphview/cPortItem.h"
#include "graphview/layoutKeys.h"

#include "arrangecore/cDataflowLayout.h"
#include "flowcore/cChannel.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPen>
#include <QPropertyAnimation>
#include <QRadialGradient>
#include <QSet>

// The circle is centred on the item's origin, so setting the pos property puts its centre on the
// line. It stays hidden until a run shows it.
cDataflowAliveItem::cDataflowAliveItem(QGraphicsItem* i_parent) : QGraphicsEllipseItem(i_parent)
{
    QPen pen(Qt::black, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    setPen(pen);
    QRadialGradient gradient(QPointF(0, 0), 3, QPointF(2, 2));
    gradient.setColorAt(1, QColor(255, 0, 0, 255));
    gradient.setColorAt(0, QColor(55, 0, 0, 255));
    setBrush(gradient);
    setRect(-3, -3, 6, 6);
    hide();
}

namespace {

// The channel's output port, or every station output behind an export,
// through nested exports; each port once.
void collectSources(cPortBase* i_port, QSet<cPortBase*>& io_sources)
{
    // The set is both the result and the mark of what was visited, so exports linked in a ring or
    // reached twice end the recursion.
    if (io_sources.contains(i_port))
        return;
    io_sources.insert(i_port);
    if (!i_port->isExport())
        return;
    for (cPortBase* linked : i_port->getExportSources()) {
        if (!linked || !linked->isOutport())
            continue;
        if (linked->isExport())
            collectSources(linked, io_sources);
        else
            io_sources.insert(linked);
    }
}

} // namespace

// exchange(true) lets one caller through; others return until the flag is cleared. The mutex is
// held while posting, so the destructor cannot clear the pointer and go on in between. With the
// item gone the flag is given back.
void cChannelItem::Shared::trigger()
{
    if (busy.exchange(true))
        return;
    std::lock_guard<std::mutex> lock(mutex);
    if (item)
        QMetaObject::invokeMethod(item, "startAnimationImpl", Qt::QueuedConnection);
    else
        busy = false;
}

cChannelItem::cChannelItem(cChannel* i_channel, QObject* i_outPortItem, QObject* i_inPortItem,
                           cDataflowLayout* i_engine)
    : cPolylineItem(i_channel->getGraph(), i_engine)
    , m_channel(i_channel)
    , m_outPortItem(i_outPortItem)
    , m_inPortItem(i_inPortItem)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->item = this;
    // Either end may be null or of another type, in which case no port item is told.
    for (QObject* end : {i_outPortItem, i_inPortItem})
        if (auto* port = qobject_cast<cPortItem*>(end))
            port->addChannelItem(this);
    const cPortBase* out = i_channel->getOutport();
    const cPortBase* in = i_channel->getInport();
    if (out && in && in->getTypeID() != out->getTypeID())
        setBrushColor(QColor(0, 155, 155, 150));
    else
        setBrushColor(QColor(0, 0, 155, 150));
    connect(i_channel, &cChannel::enableToggled, this, &cPolylineItem::doUpdate);

    QSet<cPortBase*> sources;
    if (i_channel->getOutport())
        collectSources(i_channel->getOutport(), sources);
    // The sending thread runs only the shared part, never the item.
    const std::shared_ptr<Shared> shared = m_shared;
    for (cPortBase* source : sources) {
        auto* port = qobject_cast<cOPortBase*>(source);
        if (!port)
            continue;
        // With no receiver given, the lambda runs in the sending thread and Qt does not tie the
        // connection to this item, so the handle is kept for the destructor.
        m_sourceConnections.append(connect(port, QOverload<>::of(&cOPortBase::dataSent), [shared] { shared->trigger(); }));
    }
}

namespace {

cNodeItem* nodeItemOf(QObject* i_portItem)
{
    auto* port = qobject_cast<cPortItem*>(i_portItem);
    return port ? dynamic_cast<cNodeItem*>(port->parentItem()) : nullptr;
}

} // namespace

cNodeItem* cChannelItem::outNodeItem() const
{
    return nodeItemOf(m_outPortItem.data());
}

cNodeItem* cChannelItem::inNodeItem() const
{
    return nodeItemOf(m_inPortItem.data());
}

cChannelItem::~cChannelItem()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        // A trigger() after this finds null; calls already posted are dropped by Qt with the
        // object.
        m_shared->item = nullptr;
    }
    for (const QMetaObject::Connection& connection : m_sourceConnections)
        disconnect(connection);
}

void cChannelItem::removeFromScene()
{
    if (scene())
        scene()->removeItem(this);
}

bool cChannelItem::carriesData() const
{
    return !m_channel->isBlocked();
}

void cChannelItem::reRoute()
{
    if (engine())
        engine()->routeEdge(graphview::channelKey(m_channel));
    emit reRouted(m_channel);
}

void cChannelItem::startAnimation()
{
    m_shared->trigger();
}

void cChannelItem::startAnimationImpl()
{
    // A run that does not start leaves the next buffer free to try again.
    auto release = [this] {
        // While a dot is running the flag stays set, and animationFinished clears it.
        if (!m_animation || m_animation->state() == QAbstractAnimation::Stopped)
            m_shared->busy = false;
    };
    if (!scene() || m_channel->isBlocked() || scene()->views().isEmpty()) {
        release();
        return;
    }
    // Made on the first run. The dot is a child item, so its pos is in the line's coordinates.
    if (!m_animation) {
        m_indicator = new cDataflowAliveItem(this);
        m_animation = new QPropertyAnimation(m_indicator, "pos", this);
        connect(m_animation, &QPropertyAnimation::finished, this, &cChannelItem::animationFinished);
    }
    if (m_animation->state() != QAbstractAnimation::Stopped || !isVisible() || !scene()->views().first()->isVisible()) {
        release();
        return;
    }
    m_indicator->show();
    m_animation->setDuration(graphview::animationDuration());
    const QPainterPath path = routePath();
    QVariantAnimation::KeyValues values;
    // Samples the path at 0, 0.02 and so on up to 0.98, then exactly at 1.0: 51 points, between
    // which the dot moves straight.
    for (int i = 0; i < 50; ++i)
        values.append({i / 50.0, path.pointAtPercent(i / 50.0)});
    values.append({1.0, path.pointAtPercent(1.0)});
    m_animation->setKeyValues(values);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    m_animation->start();
    // A zero-length run has finished inside start().
    if (m_animation->state() == QAbstractAnimation::Stopped)
        m_shared->busy = false;
}

void cChannelItem::animationFinished()
{
    if (m_indicator)
        m_indicator->hide();
    m_shared->busy = false;
}
