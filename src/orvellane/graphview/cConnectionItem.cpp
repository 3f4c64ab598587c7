/*
 * Draws the line of one import or export link and keeps the engine's edge in step with it. The key
 * is made in the constructor; reRoute uses it to update the edge and the destructor to remove it,
 * so the engine has to be alive whenever engine() is not null.
 */
#include "graphview/cConnectionItem.h"

#include "graphview/layoutKeys.h"

#include "arrangecore/cDataflowLayout.h"
#include "flowcore/cPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>

cConnectionItem::cConnectionItem(cGraph* i_graph, const QPair<cPortBase*, cPortBase*>& i_pair,
                                 cDataflowLayout* i_engine)
    : cPolylineItem(i_graph, i_engine)
    , m_pair(i_pair)
    , m_key(graphview::connectionKey(i_pair))
    , m_import(i_pair.first && i_pair.first->isImport())
{
    setBrushColor(QColor(0, 155, 0, 150));
}

cConnectionItem::~cConnectionItem()
{
    if (engine())
        engine()->removeConnection(m_key);
}

void cConnectionItem::removeFromScene()
{
    if (scene())
        scene()->removeItem(this);
}

void cConnectionItem::reRoute()
{
    if (engine())
        engine()->updateConnection(m_key, m_import, false, true);
    emit reRouted(m_pair);
}

void cConnectionItem::removeConnection()
{
    // For an import the inner port is second in the pair, for an export it is first.
    cPortBase* stationSide = m_pair.first->isImport() ? m_pair.second : m_pair.first;
    // The view deletes this item while the link goes: touch nothing after.
    stationSide->removeLink(nullptr);
}

void cConnectionItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event)
{
    QMenu menu;
    QAction* remove = menu.addAction(QStringLiteral("Remove"));
    const cProject* project = cProjectManager::instance().getProject();
    // Removal is barred while the project plays; without a project it is open.
    remove->setEnabled(!(project && project->isPlaying()));
    connect(remove, &QAction::triggered, this, &cConnectionItem::removeConnection);
    menu.exec(QCursor::pos());
    // Removing the link may have deleted this item during exec(), so only the event is touched
    // here.
    i_event->accept();
}
