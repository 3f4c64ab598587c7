/*
 * Turns a port's live state into a name, a line of figures and one or two dots, all within a
 * rectangle fixed at construction. On each paint the scale of the painter's transform goes to
 * label, which picks text, size and alignment, while readFigures fetches the numbers, the waiting
 * state and whether an input is required. The port may go before its item does, so the methods
 * that need it test the guarded pointer first. Apart from painting, the item passes changes of
 * "resetPort" on to the view and announces a left press as the start of a new channel.
 */
#include "graphview/cPortItem.h"

#include "graphview/cChannelItem.h"
#include "graphview/cDataFlowWidget.h"
#include "graphview/cGraphItem.h"
#include "graphview/cNodeItem.h"
#include "graphview/portText.h"

#include "basecore/cObj.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortBase.h"
#include "flowcore/cPortGroupBase.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace {

constexpr qreal PortHeight = 15.0;
// Limits the inputs of a graph node only: a name 150 wide gives 162, one 250 wide gives 200
// instead of 262. Outputs have no such limit.
constexpr qreal SubGraphInputCap = 200.0;

// The defaults count for ports that readFigures does not query: they are drawn as required and not
// waiting, so with an opaque dot and black text.
struct Figures
{
    graphview::OutputFigures output;
    graphview::InputFigures input;
    bool required = true;
    bool waiting = false;
};

constexpr qint64 NoneStamp = cPortGroupBase::NoStamp;

// Fills just the half that fits the port: input figures come from the port's group, output figures
// from the port itself. Imports and exports are not queried, nor is an input without a group;
// their stamps stay at NoneStamp, which is why the stamps are set before the branches.
Figures readFigures(cPortBase* i_port)
{
    Figures figures;
    graphview::OutputFigures& out = figures.output;
    graphview::InputFigures& in = figures.input;
    out.oldestBufferStamp = out.latestBufferStamp = out.lastSentFinishStamp = NoneStamp;
    in.groupStamp = in.oldestQueuedBufferStamp = in.latestQueuedBufferStamp = NoneStamp;
    in.oldestQueuedStamp = in.latestQueuedStamp = NoneStamp;
    if (i_port->isInport() && !i_port->isImport()) {
        auto* port = qobject_cast<cIPortBase*>(i_port);
        cPortGroupBase* group = port ? port->getPortGroup() : nullptr;
        if (group) {
            // One read per figure; the snapshot need not be consistent.
            in.queuedBuffers = group->getQueuedBufferCount(port);
            in.queuedStamps = group->getQueuedStampCount(port);
            figures.required = group->getPortSpec(port).required;
            in.oldestQueuedBufferStamp = group->getOldestBufferStamp(port);
            in.latestQueuedBufferStamp = group->getNewestBufferStamp(port);
            in.oldestQueuedStamp = group->getOldestStamp(port);
            in.latestQueuedStamp = group->getNewestStamp(port);
            in.groupStamp = group->getShownStamp();
        }
    } else if (i_port->isOutport() && !i_port->isExport()) {
        if (auto* port = qobject_cast<cOPortBase*>(i_port)) {
            out.usedBuffers = unsigned(port->getUsedBufferCount());
            out.maxBuffers = unsigned(port->getMaxBufferCount());
            figures.waiting = port->isFreeBufferCounterAcquiring();
            out.oldestBufferStamp = port->getOldestBufferStamp();
            out.latestBufferStamp = port->getLatestBufferStamp();
            out.lastSentFinishStamp = port->getLastSentFinishStamp();
            out.sentBuffers = unsigned(port->getOutBuffersCount());
        }
    }
    return figures;
}

} // namespace

QFont cPortItem::labelFont(int i_pointSize)
{
    QFont font(QStringLiteral("Times New Roman"), -1, -1, false);
    font.setPointSize(i_pointSize);
    return font;
}

cPortItem::cPortItem(cPortBase* i_port, QGraphicsItem* i_parent, cDataFlowWidget* i_view)
    : QObject()
    , QAbstractGraphicsShapeItem(i_parent)
    , m_port(i_port)
    , m_view(i_view)
{
    // Measured at the default 8 points, whatever size label later picks for drawing.
    const QFontMetricsF metrics(labelFont());
    if (i_port->isInport()) {
        qreal width = 0;
        if (i_port->getNode() && i_port->getNode()->isGraph()) {
            width = std::min(metrics.horizontalAdvance(i_port->getName()) + 12, SubGraphInputCap);
        } else if (auto* node = dynamic_cast<cNodeItem*>(i_parent)) {
            // An input of a plain node spans the whole node, so the node's size has to be known
            // before its port items are made. With another kind of parent the width stays 0.
            width = node->nodeSize().width();
        }
        // Starts 4 left of the origin, so the input's dot, centred 2 inside this edge with radius
        // 2, covers -4 to 0 and lies just outside the node's border.
        m_rect = QRectF(-4, 0, width, PortHeight);
    } else {
        int poolSize = 0;
        i_port->getParams().getValue<int>(poolSize, QStringLiteral("poolSize"));
        // Measures a text built from name and pool size rather than the bare name; the 12 added
        // below leaves room for the dot and the margin.
        const qreal width = metrics.horizontalAdvance(graphview::outputWidthText(i_port->getName(), poolSize));
        m_rect = QRectF(0, 0, width + 12, PortHeight);
    }
    setZValue(3);
    setAcceptHoverEvents(true);

    // Inputs always carry the entry; a missing one is the shared void
    // object, whose signal says nothing about this port.
    cObj* entry = i_port->getParams().getSubObject(QStringLiteral("resetPort"));
    if (entry && entry != cObj::voidObject())
        connect(entry, &cObj::changed, this, &cPortItem::resetPortChanged, Qt::UniqueConnection);
}

cPortItem::~cPortItem() = default;

// Lines deleted since the last call are dropped here, so dead entries do not pile up. Null and a
// line already listed are ignored.
void cPortItem::addChannelItem(cChannelItem* i_item)
{
    m_channelItems.removeAll(nullptr);
    if (i_item && !m_channelItems.contains(i_item))
        m_channelItems.append(i_item);
}

// Hands out plain pointers to the lines alive now; they lose the guard of the stored ones, so
// callers should not keep them.
QList<cChannelItem*> cPortItem::channelItems() const
{
    QList<cChannelItem*> items;
    for (const QPointer<cChannelItem>& item : m_channelItems)
        if (item)
            items.append(item.data());
    return items;
}

cPortBase* cPortItem::getPort() const
{
    return m_port.data();
}

// Whatever paint draws must stay inside this rectangle; the dots just do, being centred 2 from its
// side with radius 2.
QRectF cPortItem::boundingRect() const
{
    return m_rect;
}

bool cPortItem::isInExpandedGraph() const
{
    auto* graph = dynamic_cast<const cGraphItem*>(parentItem());
    return graph && !graph->isCollapsed();
}

// Outputs switch to figures above 2, inputs from 3 on, and neither does in an expanded graph. At
// 2.5, for example, an output shows 2 point figures while an input still shows its name at 5
// points; at 1.0 both show the name at 8.
cPortItem::Label cPortItem::label(qreal i_levelOfDetail) const
{
    Label result;
    cPortBase* port = m_port.data();
    // The result still has drawn false here, which makes paint leave out the dots as well as the
    // text.
    if (!port || i_levelOfDetail < 0.5)
        return result;
    result.drawn = true;
    const bool expanded = isInExpandedGraph();
    const QString name = port->getName();
    if (port->isOutport()) {
        if (i_levelOfDetail > 2 && !expanded) {
            result.pointSize = 2;
            result.text = graphview::outputFiguresText(name, readFigures(port).output);
            result.alignment = Qt::AlignRight | Qt::AlignVCenter;
        } else if (expanded) {
            result.pointSize = 4;
            result.text = name;
            result.alignment = Qt::AlignRight | Qt::AlignTop;
        } else {
            result.pointSize = 8;
            result.text = name;
            result.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        return result;
    }
    if (i_levelOfDetail >= 3 && !expanded) {
        result.pointSize = 2;
        result.text = graphview::inputFiguresText(name, readFigures(port).input);
        result.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (expanded) {
        result.pointSize = 4;
        result.text = name;
        result.alignment = Qt::AlignLeft | Qt::AlignTop;
    } else {
        // The comparison is strict: at exactly 1.2 the name keeps 8 points, just above it drops to
        // 5.
        result.pointSize = i_levelOfDetail > 1.2 ? 5 : 8;
        result.text = name;
        result.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    return result;
}

void cPortItem::paint(QPainter* io_painter, const QStyleOptionGraphicsItem* i_option, QWidget*)
{
    cPortBase* port = m_port.data();
    // Includes the view's zoom, so the same item changes its text as the user zooms.
    const qreal lod = QStyleOptionGraphicsItem::levelOfDetailFromTransform(io_painter->worldTransform());
    const Label text = label(lod);
    if (!port || !text.drawn)
        return;

    io_painter->setClipRect(i_option->exposedRect);
    io_painter->setPen(Qt::black);
    io_painter->setRenderHint(QPainter::TextAntialiasing, true);
    io_painter->setFont(labelFont());

    const bool expanded = isInExpandedGraph();
    // A second read, apart from the one label makes for its text; the colours and the printed
    // figures may therefore stem from slightly different moments.
    const Figures figures = readFigures(port);
    const bool output = port->isOutport();
    // Keeps the text off the border dot: 6 free on the right for an output, 8 on the left for an
    // input.
    const QRectF textRect = output ? QRectF(m_rect.x(), m_rect.y(), m_rect.width() - 6, m_rect.height())
                                   : QRectF(m_rect.x() + 8, m_rect.y(), m_rect.width() - 8, m_rect.height());
    // Red text marks an output that is acquiring a free buffer. The dots are unaffected, as they
    // are drawn without a pen.
    if (output && figures.waiting)
        io_painter->setPen(Qt::red);
    io_painter->setFont(labelFont(text.pointSize));
    io_painter->drawText(textRect, int(text.alignment), text.text);

    // A faint dot, alpha 100 instead of 255, marks an asynchronous output or an input that is not
    // required.
    bool opaque = true;
    if (output) {
        auto* out = qobject_cast<cOPortBase*>(port);
        opaque = !(out && out->isAsync());
    } else {
        opaque = figures.required;
    }
    io_painter->setPen(Qt::NoPen);
    io_painter->setBrush(QBrush(QColor(0, 0, 100, opaque ? 255 : 100), Qt::SolidPattern));
    const qreal centreY = m_rect.center().y();
    const qreal dotX = output ? m_rect.x() + m_rect.width() - 2 : m_rect.x() + 2;
    io_painter->drawEllipse(QPointF(dotX, centreY), 2, 2);
    if (expanded) {
        // This dot covers 6 to 10 from the edge and so reaches into the text rectangle; label
        // aligns the name to the top in this state.
        const qreal innerX = output ? m_rect.x() + m_rect.width() - 8 : m_rect.x() + 8;
        io_painter->drawEllipse(QPointF(innerX, centreY), 2, 2);
    }
}

void cPortItem::resetPortChanged()
{
    cPortBase* port = m_port.data();
    if (!port)
        return;
    QString value;
    port->getParams().getValue<QString>(value, QStringLiteral("resetPort"));
    // The view needs the old value to find the line to replace and the new one to draw the next.
    // m_resetPort is stored only after the call, so during it resetPort() still returns the old
    // value.
    const QString previous = m_resetPort;
    if (m_view)
        m_view->updateResetConnection(previous, value, port);
    m_resetPort = value;
}

void cPortItem::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    setCursor(Qt::CrossCursor);
}

void cPortItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    unsetCursor();
}

void cPortItem::mousePressEvent(QGraphicsSceneMouseEvent* i_event)
{
    // Taking every press keeps the node from being dragged or selected.
    i_event->accept();
    // Other buttons are swallowed without a signal; the context menu arrives as an event of its
    // own.
    if (i_event->button() == Qt::LeftButton)
        emit startNewChannel();
}
