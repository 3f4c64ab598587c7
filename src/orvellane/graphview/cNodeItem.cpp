/*
 * Keeps a node's box, its port items and the layout engine in step, and remembers one current
 * channel per side. A new geometry arrives through setGeometry, either at once or as the end value
 * of an animation whose steps move the box; both ways drop the cached outlines and realign the
 * output ports. Position changes come back through itemChange, which reports them to the engine
 * unless an animation step has muted it. The channel indices count over the channels of all ports
 * of a side, and the follow methods set them along a whole chain of nodes.
 */
#include "graphview/cNodeItem.h"

#include "graphview/cChannelItem.h"
#include "graphview/cDataFlowWidget.h"
#include "graphview/cPortItem.h"
#include "graphview/layoutKeys.h"

#include "arrangecore/cDataflowLayout.h"
#include "flowcore/cChannel.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"

#include <QApplication>
#include <QCursor>
#include <QEasingCurve>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QSvgRenderer>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// The first port item starts just below the title band, which ends at y 26. With half a height of
// 7.5 the centre lines lie at 35, 55, 75 and so on.
constexpr qreal PortTop = 27.5;
constexpr qreal PortStep = 20.0;
// Port items are 15 high: an offset names their centre line.
constexpr qreal PortHalfHeight = 7.5;
// Output items stick out this far past the right edge: in a node 170 wide, an item 20 wide sits at
// x 154 and ends at 174.
constexpr qreal PortOverhang = 4.0;

} // namespace

cNodeItem::cNodeItem(cDfpNode* i_node, cDataflowLayout* i_engine, cDataFlowWidget* i_view)
    : QObject()
    , QAbstractGraphicsShapeItem()
    , m_node(i_node)
    , m_engine(i_engine)
    , m_view(i_view)
{
    const int duration = graphview::animationDuration();
    if (duration != 0) {
        m_animation = new QVariantAnimation(this);
        m_animation->setDuration(duration);
        m_animation->setEasingCurve(QEasingCurve::InOutQuad);
        connect(m_animation, &QVariantAnimation::valueChanged, this, &cNodeItem::animationStep);
    }

    setFlags(ItemSendsGeometryChanges | ItemIsMovable | ItemIsSelectable);
    setProperty("node", true);
    setAcceptHoverEvents(true);
    setZValue(2);

    int index = 0;
    for (auto it = m_node->inportsBegin(); it != m_node->inportsEnd(); ++it, ++index) {
        auto* item = new cPortItem(*it, this, m_view);
        m_inPortItems.insert(QString::fromLatin1(graphview::addressKey(*it)), item);
        item->setPos(0, PortTop + PortStep * index);
    }
    // The rectangle is still empty at this point, so the right edge comes from the natural size.
    // setGeometry later moves the output items to the real edge.
    const qreal width = nodeSize().width();
    index = 0;
    for (auto it = m_node->outportsBegin(); it != m_node->outportsEnd(); ++it, ++index) {
        auto* item = new cPortItem(*it, this, m_view);
        m_outPortItems.insert(QString::fromLatin1(graphview::addressKey(*it)), item);
        item->setPos(width + PortOverhang - item->boundingRect().width(), PortTop + PortStep * index);
    }

    connect(m_node, &cDfpNode::enableToggled, this, &cNodeItem::enableToggled);
    connect(m_node, &cDfpNode::nameChanged, this, &cNodeItem::nameChanged);
}

cNodeItem::~cNodeItem()
{
    delete m_iconRenderer;
}

// Takes ownership: the renderer is deleted when the next one is set or with the item, so the new
// one must not be the one already held.
void cNodeItem::setIconRenderer(QSvgRenderer* i_renderer)
{
    delete m_iconRenderer;
    m_iconRenderer = i_renderer;
}

QRectF cNodeItem::boundingRect() const
{
    return m_rect;
}

// The widest name on each side gets 30 extra, a side without ports counts 0, and the title needs
// its name plus 50. Widest names of 60 and 50 give 90 + 80 = 170, which beats a title of 100 + 50.
// Height follows the longer side: 3 rows give 95.
QSize cNodeItem::nodeSize() const
{
    const QFontMetrics metrics(QApplication::font());
    int inputs = 0;
    for (auto it = m_node->inportsBegin(); it != m_node->inportsEnd(); ++it)
        inputs = std::max(inputs, metrics.horizontalAdvance((*it)->getName()) + 30);
    int outputs = 0;
    for (auto it = m_node->outportsBegin(); it != m_node->outportsEnd(); ++it)
        outputs = std::max(outputs, metrics.horizontalAdvance((*it)->getName()) + 30);
    const int width = std::max(inputs + outputs, metrics.horizontalAdvance(m_node->getName()) + 50);
    const int rows = std::max(m_node->getNumInports(), m_node->getNumOutports());
    return QSize(width, 20 * rows + 35);
}

void cNodeItem::clearPaths()
{
    m_headerPath = QPainterPath();
    m_bodyPath = QPainterPath();
}

// Does nothing while both paths are filled, so whatever changes m_rect has to call clearPaths. The
// box is inset by 1 so that a pen 2 wide, centred on the outline, stays inside the bounding
// rectangle.
void cNodeItem::buildOutlines()
{
    if (!m_headerPath.isEmpty() && !m_bodyPath.isEmpty())
        return;
    const qreal left = m_rect.x() + 1;
    const qreal top = m_rect.y() + 1;
    const qreal right = m_rect.x() + m_rect.width() - 1;
    QPainterPath header;
    header.moveTo(left + 10, top);
    // Angles run counter-clockwise from three o'clock: 90 plus a sweep of 90 leads from the top of
    // the corner box to its left side.
    header.arcTo(QRectF(left, top, 10, 10), 90, 90);
    header.lineTo(left, top + 25);
    header.lineTo(right, top + 25);
    header.lineTo(right, top + 10);
    header.arcTo(QRectF(right - 10, top, 10, 10), 0, 90);
    header.closeSubpath();
    // Top of the 10 high corner boxes. For a height of 95 at y 0 this is 84, so the curves end at
    // 94, one short of the edge.
    const qreal f = top + m_rect.height() - 12;
    QPainterPath body;
    body.moveTo(left, top + 25);
    body.lineTo(left, f);
    body.arcTo(QRectF(left, f, 10, 10), 180, 90);
    body.arcTo(QRectF(right - 10, f, 10, 10), 270, 90);
    body.lineTo(right, top + 25);
    body.closeSubpath();
    m_headerPath = header;
    m_bodyPath = body;
}

void cNodeItem::alignOutputPorts(qreal i_width)
{
    for (cPortItem* item : qAsConst(m_outPortItems))
        item->setPos(i_width + PortOverhang - item->boundingRect().width(), item->pos().y());
}

void cNodeItem::setGeometry(const QRectF& i_rect, bool i_animated)
{
    // boundingRect returns m_rect, so the scene must be told before it changes or its index keeps
    // the old area.
    prepareGeometryChange();
    if (i_animated && m_animation) {
        // Stopping first leaves the item where the last step put it, and the new animation sets
        // out from there. m_rect starts at (0, 0); shifting it by pos() gives parent coordinates
        // like those of the end value.
        m_animation->stop();
        m_animation->setStartValue(m_rect.translated(pos()));
        m_animation->setEndValue(i_rect);
        clearPaths();
        return;
    }
    setPos(i_rect.topLeft());
    m_rect = QRectF(QPointF(0, 0), i_rect.size());
    clearPaths();
    alignOutputPorts(m_rect.width());
}

void cNodeItem::animationStep(const QVariant& i_value)
{
    // Intermediate positions are not the engine's business.
    const bool reports = flags() & ItemSendsGeometryChanges;
    // With the flag off, setPos triggers no position change in itemChange: no report, and no
    // m_isMoving. The former value is put back, not simply true, because a graph item that is not
    // interactive runs with it off.
    setFlag(ItemSendsGeometryChanges, false);
    clearPaths();
    prepareGeometryChange();
    const QRectF r = i_value.toRectF();
    setPos(r.topLeft());
    m_rect = QRectF(QPointF(0, 0), r.size());
    alignOutputPorts(r.width());
    setFlag(ItemSendsGeometryChanges, reports);
}

void cNodeItem::addPortItem(cPortBase* i_port)
{
    QMap<QByteArray, double> outputOffsets;
    QMap<QByteArray, double> inputOffsets;
    const QByteArray nodeKey = graphview::nodeKey(m_node);
    if (m_engine)
        m_engine->getPortOffsets(nodeKey, outputOffsets, inputOffsets);

    auto* item = new cPortItem(i_port, this, m_view);
    const QString key = QString::fromLatin1(graphview::addressKey(i_port));
    // Only x counts here: the loops below set y for all port items of both sides and leave x as it
    // is.
    if (i_port->isInport()) {
        m_inPortItems.insert(key, item);
        item->setPos(0, 0);
    } else {
        m_outPortItems.insert(key, item);
        item->setPos(nodeSize().width() + PortOverhang - item->boundingRect().width(), 0);
    }
    for (auto it = m_outPortItems.cbegin(); it != m_outPortItems.cend(); ++it) {
        const double offset = outputOffsets.value(it.key().toLatin1(), 0.0);
        it.value()->setPos(it.value()->pos().x(), offset - PortHalfHeight);
    }
    for (auto it = m_inPortItems.cbegin(); it != m_inPortItems.cend(); ++it) {
        const double offset = inputOffsets.value(it.key().toLatin1(), 0.0);
        it.value()->setPos(it.value()->pos().x(), offset - PortHalfHeight);
    }
}

void cNodeItem::removePortItem(cPortBase* i_port)
{
    const QByteArray nodeKey = graphview::nodeKey(m_node);
    if (m_engine) {
        // Needs the port object alive, as its address forms the key and isInport is called on it.
        // The engine gets the position in scene coordinates, as in reportPosition.
        const QSize size = nodeSize();
        m_engine->setNodeSize(nodeKey, QSizeF(size));
        m_engine->setNodePos(nodeKey, scenePos());
    }
    const QString key = QString::fromLatin1(graphview::addressKey(i_port));
    // The item stays a child until the node item goes; it draws nothing once
    // its port is deleted.
    if (i_port->isInport())
        m_inPortItems.remove(key);
    else
        m_outPortItems.remove(key);
}

// Output items are placed by the current m_rect width, so the geometry should be set first. While
// an animation changes the width, alignOutputPorts corrects x at each step and keeps the y set
// here.
void cNodeItem::setPortOffsets(const QMap<QByteArray, double>& i_outputOffsets,
                               const QMap<QByteArray, double>& i_inputOffsets)
{
    // A key without a port item (a port the engine still knows but this item
    // already forgot) is skipped.
    for (auto it = i_outputOffsets.cbegin(); it != i_outputOffsets.cend(); ++it) {
        cPortItem* item = m_outPortItems.value(QString::fromLatin1(it.key()));
        if (item)
            item->setPos(m_rect.width() + PortOverhang - item->boundingRect().width(), it.value() - PortHalfHeight);
    }
    for (auto it = i_inputOffsets.cbegin(); it != i_inputOffsets.cend(); ++it) {
        cPortItem* item = m_inPortItems.value(QString::fromLatin1(it.key()));
        if (item)
            item->setPos(0, it.value() - PortHalfHeight);
    }
}

cPortItem* cNodeItem::inPortItem(const QString& i_key) const
{
    return m_inPortItems.value(i_key);
}

cPortItem* cNodeItem::outPortItem(const QString& i_key) const
{
    return m_outPortItems.value(i_key);
}

// Emits moved at most once per move: itemChange raises the flag, and this call lowers it before
// emitting, so a slot that calls back in finds nothing left to report.
void cNodeItem::notifyMoved()
{
    if (!m_isMoving)
        return;
    m_isMoving = false;
    emit moved();
}

// The order is that of the ports, then of the channels in a port, and it gives the index its
// meaning: with two channels on the first port and one on the second, index 2 is the second port's
// channel.
QList<cChannel*> cNodeItem::inputChannels() const
{
    QList<cChannel*> channels;
    for (auto it = m_node->inportsBegin(); it != m_node->inportsEnd(); ++it)
        channels.append((*it)->getChannels());
    return channels;
}

QList<cChannel*> cNodeItem::outputChannels() const
{
    QList<cChannel*> channels;
    for (auto it = m_node->outportsBegin(); it != m_node->outportsEnd(); ++it)
        channels.append((*it)->getChannels());
    return channels;
}

namespace {

// An index of -1 means nothing chosen yet and is turned into 0, in the caller's member too, as
// soon as there is a channel. An index left too high after channels went away yields null and is
// not changed.
cChannel* channelAt(const QList<cChannel*>& i_channels, int& io_index)
{
    if (io_index == -1 && !i_channels.isEmpty())
        io_index = 0;
    if (io_index < 0 || io_index >= i_channels.size())
        return nullptr;
    return i_channels.at(io_index);
}

// Past the last channel the index becomes -1, which channelAt reads as the first one again: with
// three channels the steps are 0, 1, 2, -1, and then 0 once read.
void stepForward(int i_count, int& io_index)
{
    io_index = io_index + 1 < i_count ? io_index + 1 : -1;
}

// Both 0 and -1 lead to the last channel. Without channels the result is -1.
void stepBack(int i_count, int& io_index)
{
    --io_index;
    if (io_index < 0)
        io_index = i_count - 1;
}

} // namespace

cChannel* cNodeItem::currentInputChannel()
{
    return channelAt(inputChannels(), m_inputChannelIndex);
}

cChannel* cNodeItem::currentOutputChannel()
{
    return channelAt(outputChannels(), m_outputChannelIndex);
}

void cNodeItem::nextInputChannel()
{
    stepForward(inputChannels().size(), m_inputChannelIndex);
}

void cNodeItem::nextOutputChannel()
{
    stepForward(outputChannels().size(), m_outputChannelIndex);
}

void cNodeItem::previousInputChannel()
{
    stepBack(inputChannels().size(), m_inputChannelIndex);
}

void cNodeItem::previousOutputChannel()
{
    stepBack(outputChannels().size(), m_outputChannelIndex);
}

// The channel is one that this node sends on; the walk makes it current here and goes on towards
// the sources.
void cNodeItem::followOutputChannel(cChannel* i_channel)
{
    QList<const cNodeItem*> visited;
    walkUpstream(i_channel, visited);
}

void cNodeItem::followInputChannel(cChannel* i_channel)
{
    QList<const cNodeItem*> visited;
    walkDownstream(i_channel, visited);
}

cChannelItem* cNodeItem::channelItem(const cChannel* i_channel) const
{
    if (!i_channel)
        return nullptr;
    for (const QMap<QString, cPortItem*>* ports : {&m_inPortItems, &m_outPortItems})
        for (cPortItem* port : *ports)
            for (cChannelItem* line : port->channelItems())
                if (line->getChannel() == i_channel)
                    return line;
    return nullptr;
}

cNodeItem* cNodeItem::upstreamItem(const cChannel* i_channel) const
{
    cChannelItem* line = channelItem(i_channel);
    return line ? line->outNodeItem() : nullptr;
}

cNodeItem* cNodeItem::downstreamItem(const cChannel* i_channel) const
{
    cChannelItem* line = channelItem(i_channel);
    return line ? line->inNodeItem() : nullptr;
}

// A cycle along the current channels would lead back here: each node sets
// its index once per walk and the walk ends at the first node seen before.
void cNodeItem::walkUpstream(cChannel* i_channel, QList<const cNodeItem*>& io_visited)
{
    cNodeItem* item = this;
    cChannel* channel = i_channel;
    while (item && !io_visited.contains(item)) {
        io_visited.append(item);
        // Makes the channel the walk came along the current output of this node, then goes on by
        // its current input. A channel not found gives -1, which a later read turns into the first
        // output.
        item->m_outputChannelIndex = item->outputChannels().indexOf(channel);
        channel = item->currentInputChannel();
        if (!channel)
            return;
        item = item->upstreamItem(channel);
    }
}

void cNodeItem::walkDownstream(cChannel* i_channel, QList<const cNodeItem*>& io_visited)
{
    cNodeItem* item = this;
    cChannel* channel = i_channel;
    while (item && !io_visited.contains(item)) {
        io_visited.append(item);
        // Mirror of walkUpstream: the channel arrived on becomes the current input, and the
        // current output leads to the next node.
        item->m_inputChannelIndex = item->inputChannels().indexOf(channel);
        channel = item->currentOutputChannel();
        if (!channel)
            return;
        item = item->downstreamItem(channel);
    }
}

void cNodeItem::reportPosition()
{
    if (!m_engine)
        return;
    // Every node inside a dragged sub-graph moves with it, however deep.
    QList<QGraphicsItem*> pending = childItems();
    // Qt sends children no position change when their parent moves, though their scene positions
    // shift, so they are reported from here. Children that are not node items are dropped together
    // with whatever lies below them.
    while (!pending.isEmpty()) {
        QGraphicsItem* child = pending.takeFirst();
        auto* node = dynamic_cast<cNodeItem*>(child);
        if (!node)
            continue;
        m_engine->setNodePos(graphview::nodeKey(node->m_node), node->scenePos());
        pending.append(node->childItems());
    }
    m_engine->setNodePos(graphview::nodeKey(m_node), scenePos());
}

QVariant cNodeItem::itemChange(GraphicsItemChange i_change, const QVariant& i_value)
{
    if (i_change == ItemPositionHasChanged) {
        reportPosition();
        m_isMoving = true;
    } else if (i_change == ItemSelectedHasChanged) {
        // All lines at this node lose their highlight first, since the current channel may have
        // changed since they got it. On selection, the current channel of each side is lit;
        // reading it also settles an index of -1.
        m_isMoving = false;
        const QList<cChannel*> all = inputChannels() + outputChannels();
        for (cChannel* channel : all) {
            if (cChannelItem* item = channelItem(channel))
                item->setHighlighted(false);
        }
        if (isSelected()) {
            for (cChannel* channel : {currentInputChannel(), currentOutputChannel()}) {
                if (!channel)
                    continue;
                if (cChannelItem* item = channelItem(channel))
                    item->setHighlighted(true);
            }
        }
    }
    return i_value;
}

void cNodeItem::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    setCursor(Qt::OpenHandCursor);
}

void cNodeItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    unsetCursor();
}

void cNodeItem::mousePressEvent(QGraphicsSceneMouseEvent* i_event)
{
    // An ignored press reaches the view, which then starts scrolling by hand.
    if (m_view && m_view->dragMode() == QGraphicsView::ScrollHandDrag) {
        i_event->ignore();
        return;
    }
    // A layout may have set the flag through setPos; clearing it here makes it stand for movement
    // since this press.
    m_isMoving = false;
    QAbstractGraphicsShapeItem::mousePressEvent(i_event);
}

void cNodeItem::enableToggled(bool)
{
    // An empty rectangle makes Qt repaint the whole scene.
    if (scene())
        scene()->update(QRectF());
}

void cNodeItem::nameChanged()
{
    // The name is part of the natural width, so the engine needs the new size before the layout
    // runs.
    if (m_engine) {
        const QSize size = nodeSize();
        m_engine->setNodeSize(graphview::nodeKey(m_node), QSizeF(size));
    }
    if (m_view)
        m_view->layoutGraph(m_view->getLayoutMode());
}
