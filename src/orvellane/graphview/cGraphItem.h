#pragma once
// The scene item of a graph: of each sub-graph and of the graph a view
// shows. The items of its content are its child items; it has a collapse
// button in its title band and a grey body while collapsed.

#include "graphview/cNodeItem.h"

class cGraph;

class cGraphItem : public cNodeItem
{
    Q_OBJECT

public:
    // Not interactive: neither movable nor selectable, no position reports,
    // no collapse button (the view's own graph).
    cGraphItem(cGraph* i_graph, cDataflowLayout* i_engine, cDataFlowWidget* i_view, bool i_interactive);
    ~cGraphItem() override;

    void setGeometry(const QRectF& i_rect, bool i_animated) override;
    void paint(QPainter* io_painter, const QStyleOptionGraphicsItem* i_option, QWidget* i_widget) override;

    cGraph* getGraph() const { return m_graph; }
    bool isCollapsed() const { return m_collapsed; }
    bool isCollapsible() const { return m_collapsible; }
    // Hides or shows every direct child but the port items; emits nothing.
    void setCollapsedState(bool i_collapsed);

signals:
    // Declared for the meta object; the node item's moved() is emitted.
    void moved();
    // From the collapse button only: graph, new state, lay out again.
    void collapseGraph(cGraph* i_graph, bool i_collapsed, bool i_relayout);

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* i_event) override;

private:
    cGraph* m_graph;
    bool m_collapsed = true;
    bool m_collapsible = false;
};
