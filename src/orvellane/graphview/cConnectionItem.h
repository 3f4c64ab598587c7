#pragma once
// The line between a sub-graph's import or export and the inner station port
// it forwards; green, never faded, with a "Remove" entry that drops the link.

#include "graphview/cPolylineItem.h"

#include <QPair>

class cPortBase;

class cConnectionItem : public cPolylineItem
{
    Q_OBJECT

public:
    // i_pair: (import, inner input port) or (inner output port, export).
    cConnectionItem(cGraph* i_graph, const QPair<cPortBase*, cPortBase*>& i_pair, cDataflowLayout* i_engine);
    ~cConnectionItem() override;

    void removeFromScene() override;
    QPair<cPortBase*, cPortBase*> getPair() const { return m_pair; }
    // The key the engine knows the link under, fixed at construction: the
    // ports may be gone when the item goes.
    QByteArray key() const { return m_key; }

signals:
    void reRouted(QPair<cPortBase*, cPortBase*> i_pair);

public slots:
    void reRoute() override;
    void removeConnection();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event) override;

private:
    QPair<cPortBase*, cPortBase*> m_pair;
    QByteArray m_key;
    bool m_import;
};
