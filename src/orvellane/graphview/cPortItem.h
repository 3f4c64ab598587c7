#pragma once
// The scene item of one port: its name and a dot on the node's border, and
// at high zoom the port's live buffer and stamp figures.

#include <QAbstractGraphicsShapeItem>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

class cChannelItem;
class cDataFlowWidget;
class cPortBase;

class cPortItem : public QObject, public QAbstractGraphicsShapeItem
{
    Q_OBJECT

public:
    cPortItem(cPortBase* i_port, QGraphicsItem* i_parent, cDataFlowWidget* i_view);
    ~cPortItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter* io_painter, const QStyleOptionGraphicsItem* i_option, QWidget* i_widget) override;

    // Null once the port is gone.
    cPortBase* getPort() const;
    // The "resetPort" value last handed to the view.
    QString resetPort() const { return m_resetPort; }
    // Inside an open sub-graph: the port is one of its imports or exports.
    bool isInExpandedGraph() const;

    // The channel lines that end here; a line adds itself when it is made.
    void addChannelItem(cChannelItem* i_item);
    QList<cChannelItem*> channelItems() const;

    // What paint draws as text at a level of detail.
    struct Label
    {
        bool drawn = false;
        int pointSize = 8;
        Qt::Alignment alignment;
        QString text;
    };
    Label label(qreal i_levelOfDetail) const;
    // "Times New Roman" at a point size, for measuring and drawing.
    static QFont labelFont(int i_pointSize = 8);

signals:
    void startNewChannel();

private slots:
    void resetPortChanged();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* i_event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* i_event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* i_event) override;

private:
    QRectF m_rect;
    QPointer<cPortBase> m_port;
    QString m_resetPort;
    cDataFlowWidget* m_view;
    QList<QPointer<cChannelItem>> m_channelItems;
};
