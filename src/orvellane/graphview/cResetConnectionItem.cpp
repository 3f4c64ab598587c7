/*
 * Keeps a line registered with the layout engine under a key made from its two ports. Construction
 * adds the key, reRoute has the engine route it and then reports the pair through reRouted.
 * Removal by the user works through the input's parameter, not the item: clearing "resetPort"
 * makes the view replace the line.
 */
#include "graphview/cResetConnectionItem.h"

#include "graphview/layoutKeys.h"

#include "arrangecore/cDataflowLayout.h"
#include "basecore/cObjTypedAccess.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>

// The base gets no graph, so getGraph() returns null for these lines. The engine may be null too;
// the line is then neither registered nor routed.
cResetConnectionItem::cResetConnectionItem(const QPair<cPortBase*, cPortBase*>& i_pair, cDataflowLayout* i_engine)
    : cPolylineItem(nullptr, i_engine)
    , m_output(i_pair.first)
    , m_input(i_pair.second)
    , m_key(graphview::connectionKey(i_pair))
{
    setBrushColor(QColor(255, 55, 0, 150));
    if (engine())
        engine()->addChannel(m_key);
}

cResetConnectionItem::~cResetConnectionItem() = default;

QPair<cPortBase*, cPortBase*> cResetConnectionItem::getPair() const
{
    if (!m_output || !m_input)
        return {nullptr, nullptr};
    return {m_output.data(), m_input.data()};
}

bool cResetConnectionItem::hasPort(const cPortBase* i_port) const
{
    // The null test matters: the pointer of a port that has gone is null as well and would match a
    // null argument.
    return i_port && (m_output.data() == i_port || m_input.data() == i_port);
}

void cResetConnectionItem::removeFromScene()
{
    // Taking an item out of the scene does not delete it; ownership passes to the caller.
    if (scene())
        scene()->removeItem(this);
}

void cResetConnectionItem::reRoute()
{
    // A line whose end went away is about to be deleted by the view.
    if (!m_output || !m_input)
        return;
    if (engine())
        engine()->routeEdge(m_key);
    // Sent even without an engine, and with both ports set, as they were tested above.
    emit reRouted(getPair());
}

void cResetConnectionItem::removeResetPort()
{
    cPortBase* input = m_input.data();
    if (!input)
        return;
    QString value;
    input->getParams().getValue<QString>(value, QStringLiteral("resetPort"));
    const cProject* project = cProjectManager::instance().getProject();
    if (!project)
        return;
    // The value reads "node.port": "Mixer.out" looks up node "Mixer", then its output "out". If
    // either is not found, the parameter stays as it is.
    cDfpNode* node = project->findNode(value.section(QLatin1Char('.'), 0, 0));
    if (!node)
        return;
    cOPortBase* output = node->getOutport(value.section(QLatin1Char('.'), 1, 1));
    if (!output)
        return;
    if (auto* in = qobject_cast<cIPortBase*>(input)) {
        if (cPortGroupBase* group = in->getPortGroup())
            QObject::disconnect(output, &cOPortBase::aboutToFinish, group, &cPortGroupBase::disableDropping);
    }
    // The view replaces this item while the parameter changes: touch nothing
    // after.
    input->getParams().writeObjValue<QString>(QString(), QStringLiteral("resetPort"));
}

void cResetConnectionItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event)
{
    QMenu menu;
    QAction* remove = menu.addAction(QStringLiteral("Remove"));
    connect(remove, &QAction::triggered, this, &cResetConnectionItem::removeResetPort);
    menu.exec(QCursor::pos());
    i_event->accept();
}
