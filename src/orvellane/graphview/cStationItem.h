#pragma once
// The scene item of one station: a rounded box with a blue title band, the
// name and the icon, dimmed while disabled, dotted when selected, with bars
// that join the inputs of one port group.

#include "graphview/cNodeItem.h"

#include <QMap>

class QGraphicsRectItem;
class cPortGroupBase;
class cStation;

class cStationItem : public cNodeItem
{
    Q_OBJECT

public:
    cStationItem(cStation* i_station, cDataflowLayout* i_engine, cDataFlowWidget* i_view);
    ~cStationItem() override;

    void setGeometry(const QRectF& i_rect, bool i_animated) override;
    void paint(QPainter* io_painter, const QStyleOptionGraphicsItem* i_option, QWidget* i_widget) override;

    cStation* getStation() const { return m_station; }
    // The bar of a port group, or null while it has none.
    QGraphicsRectItem* groupBar(cPortGroupBase* i_group) const { return m_groupBars.value(i_group); }
    int groupBarCount() const { return m_groupBars.size(); }
    bool hasVectorIcon() const { return iconRenderer() != nullptr; }

private slots:
    void findInNavigator();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* i_event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* i_event) override;

private:
    void updateGroupBars();

    cStation* m_station;
    QMap<cPortGroupBase*, QGraphicsRectItem*> m_groupBars;
};
