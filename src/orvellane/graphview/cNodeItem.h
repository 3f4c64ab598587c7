#pragma once
// Common base of the scene items of a station and of a graph: the link to
// the node, the item's rectangle and its geometry animation, one port item
// per port placed along the sides, position reports to the layout engine,
// and the current channels the keypad walks along.

#include <QAbstractGraphicsShapeItem>
#include <QMap>
#include <QObject>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariant>

class QSvgRenderer;
class QVariantAnimation;
class cChannel;
class cChannelItem;
class cDataFlowWidget;
class cDataflowLayout;
class cDfpNode;
class cPortBase;
class cPortItem;

class cNodeItem : public QObject, public QAbstractGraphicsShapeItem
{
    Q_OBJECT

public:
    cNodeItem(cDfpNode* i_node, cDataflowLayout* i_engine, cDataFlowWidget* i_view);
    ~cNodeItem() override;

    // rect in parent-item coordinates; animated only when an animation
    // exists, and then the caller starts it.
    virtual void setGeometry(const QRectF& i_rect, bool i_animated);

    QRectF boundingRect() const override;

    cDfpNode* getNode() const { return m_node; }
    // The natural size: port names on both sides, the name in the title.
    QSize nodeSize() const;

    void addPortItem(cPortBase* i_port);
    void removePortItem(cPortBase* i_port);
    // Offsets are the y of each port's centre line below the node's top.
    void setPortOffsets(const QMap<QByteArray, double>& i_outputOffsets,
                        const QMap<QByteArray, double>& i_inputOffsets);
    cPortItem* inPortItem(const QString& i_key) const;
    cPortItem* outPortItem(const QString& i_key) const;
    QMap<QString, cPortItem*> inPortItems() const { return m_inPortItems; }
    QMap<QString, cPortItem*> outPortItems() const { return m_outPortItems; }

    bool isMoving() const { return m_isMoving; }
    void notifyMoved();

    // Null when the configured duration is 0 or missing.
    QVariantAnimation* animation() const { return m_animation; }

    cChannel* currentInputChannel();
    cChannel* currentOutputChannel();
    void nextInputChannel();
    void nextOutputChannel();
    void previousInputChannel();
    void previousOutputChannel();
    void followOutputChannel(cChannel* i_channel);
    void followInputChannel(cChannel* i_channel);
    int inputChannelIndex() const { return m_inputChannelIndex; }
    int outputChannelIndex() const { return m_outputChannelIndex; }

    // The line of a channel at one of this node's port items; null when none
    // is shown.
    cChannelItem* channelItem(const cChannel* i_channel) const;
    // The node item at the sending or the receiving end of such a channel.
    cNodeItem* upstreamItem(const cChannel* i_channel) const;
    cNodeItem* downstreamItem(const cChannel* i_channel) const;

signals:
    void moved();

private slots:
    void enableToggled(bool i_value);
    void nameChanged();

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* i_event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* i_event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* i_event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* i_event) override;
    QVariant itemChange(GraphicsItemChange i_change, const QVariant& i_value) override;

    cDataflowLayout* engine() const { return m_engine; }
    cDataFlowWidget* view() const { return m_view; }
    QRectF rect() const { return m_rect; }
    // The derived paint builds the outlines once per geometry.
    QPainterPath& headerPath() { return m_headerPath; }
    QPainterPath& bodyPath() { return m_bodyPath; }
    // Both outlines from the bounding rectangle when either is empty: a box
    // from (1, 1) to (w - 1, h - 1), corner radius 5, title band 25 high.
    void buildOutlines();
    QSvgRenderer* iconRenderer() const { return m_iconRenderer; }
    void setIconRenderer(QSvgRenderer* i_renderer);

private:
    void animationStep(const QVariant& i_value);
    void clearPaths();
    void alignOutputPorts(qreal i_width);
    QList<cChannel*> inputChannels() const;
    QList<cChannel*> outputChannels() const;
    void walkUpstream(cChannel* i_channel, QList<const cNodeItem*>& io_visited);
    void walkDownstream(cChannel* i_channel, QList<const cNodeItem*>& io_visited);
    void reportPosition();

    QVariantAnimation* m_animation = nullptr;
    cDfpNode* m_node;
    QPainterPath m_headerPath;
    QPainterPath m_bodyPath;
    QSvgRenderer* m_iconRenderer = nullptr;
    QRectF m_rect;
    QMap<QString, cPortItem*> m_inPortItems;
    QMap<QString, cPortItem*> m_outPortItems;
    bool m_isMoving = false;
    cDataflowLayout* m_engine;
    cDataFlowWidget* m_view;
    int m_inputChannelIndex = -1;
    int m_outputChannelIndex = -1;
};
