/*
 * Keeps a tree of audited ports in step with the project by polling. Each timer tick first drops
 * rows of destroyed ports, then walks the ports of the project's nodes and adds or removes a row
 * where the audit flag and the list disagree. The timer runs between the show and hide events, so
 * a hidden dock does no work and catches up at the first tick after it is shown.
 */
#include "docks/cAuditWidget.h"

#include "docks/dockResources.h"

#include "flowcore/cDfpNode.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include <QIcon>
#include <QKeyEvent>

cAuditWidget::cAuditWidget()
    : QTreeWidget(nullptr),
      m_timer(this)
{
    orvellane::initDockResources();
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &cAuditWidget::timeout);
}

cAuditWidget::~cAuditWidget() = default;

void cAuditWidget::purgeDeadPorts()
{
    for (auto it = m_portItems.begin(); it != m_portItems.end();) {
        if (it.value().first) {
            ++it;
            continue;
        }
        // Deleting the item also takes its row out of the tree. erase returns the next element, so
        // the loop must not advance again.
        delete it.value().second;
        it = m_portItems.erase(it);
    }
}

void cAuditWidget::timeout()
{
    purgeDeadPorts();
    cProjectManager* manager = &cProjectManager::instance();
    cProject* project = manager ? manager->getProject() : nullptr;
    if (!project)
        return;
    for (cDfpNode* node : project->getChildren(true)) {
        for (auto it = node->outportsBegin(); it != node->outportsEnd(); ++it)
            updatePort(*it);
        for (auto it = node->inportsBegin(); it != node->inportsEnd(); ++it)
            updatePort(*it);
    }
}

void cAuditWidget::updatePort(cPortBase* i_port)
{
    if (!i_port)
        return;
    auto it = m_portItems.find(i_port);
    const bool listed = it != m_portItems.end();
    // A row is touched only when the flag has changed; the others keep their item and with it
    // their selection.
    if (i_port->isAudit() && !listed) {
        // The tree given as parent takes the new row at its end and owns it.
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, i_port->getPortPath());
        item->setIcon(0, QIcon(i_port->isOutport() ? QStringLiteral(":/Resources/03_Ausgangsports.png")
                                                   : QStringLiteral(":/Resources/02_Eingangsports.png")));
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_portItems.insert(i_port, qMakePair(QPointer<cPortBase>(i_port), item));
    } else if (!i_port->isAudit() && listed) {
        delete it.value().second;
        m_portItems.erase(it);
    }
}

void cAuditWidget::keyPressEvent(QKeyEvent* i_event)
{
    QTreeWidget::keyPressEvent(i_event);
    if (i_event->key() != Qt::Key_Delete)
        return;
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // Only the flag is cleared; the row itself goes at the next tick, through updatePort. A port
    // may have been destroyed since the last tick, so its guard is tested before the call.
    for (auto it = m_portItems.constBegin(); it != m_portItems.constEnd(); ++it)
        if (it.value().first && selected.contains(it.value().second))
            it.value().first->enableAudit(false);
}

void cAuditWidget::showEvent(QShowEvent* i_event)
{
    m_timer.start();
    QTreeWidget::showEvent(i_event);
}

void cAuditWidget::hideEvent(QHideEvent* i_event)
{
    m_timer.stop();
    QTreeWidget::hideEvent(i_event);
}
