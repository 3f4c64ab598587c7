#include "popups/cChannelPopup.h"

#include "popups/navigatorJump.h"

#include "navigator/cDataFlowModelItem.h"

#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cProject.h"

#include <QAction>
#include <QTreeView>

namespace {

bool projectPlays(const cChannel* i_channel)
{
    cGraph* graph = i_channel->getGraph();
    cProject* project = graph ? graph->getProject() : nullptr;
    return project && project->isPlaying();
}

} // namespace

cChannelPopup::cChannelPopup(cChannel* i_channel, bool i_showGoto) : QMenu(nullptr), m_channel(i_channel)
{
    const bool plays = i_channel && projectPlays(i_channel);

    m_enableAction = addAction(tr("Enable"));
    m_enableAction->setCheckable(true);
    // The check shows whether data can flow, which the stations and ports at
    // both ends decide too; triggering it sets the channel's own switch.
    m_enableAction->setChecked(i_channel && !i_channel->isBlocked());
    m_enableAction->setEnabled(!plays);
    if (i_channel)
        connect(m_enableAction, &QAction::triggered, i_channel, &cChannel::setEnabled);

    m_removeAction = addAction(tr("Remove"));
    m_removeAction->setEnabled(!plays);
    if (i_channel)
        connect(m_removeAction, &QAction::triggered, i_channel, &cChannel::removeFromGraphAndDelete);

    m_gotoAction = addAction(tr("Goto"));
    m_gotoAction->setVisible(i_showGoto);
    connect(m_gotoAction, &QAction::triggered, this, &cChannelPopup::gotoNode);
}

cChannelPopup::~cChannelPopup() = default;

cChannel* cChannelPopup::getChannel() const
{
    return m_channel;
}

void cChannelPopup::gotoNode()
{
    if (!m_channel)
        return;
    QTreeView* tree = orvellane::mainNavigator();
    if (!tree)
        return;
    // The current row is the channel row the menu was opened on; its parent
    // row is the port it is listed under.
    const QModelIndex current = tree->currentIndex();
    const QVariant portData = current.parent().data(cDataFlowModelItem::PortRole);
    auto* listedUnder = portData.value<cPortBase*>();
    cPortBase* target = nullptr;
    if (listedUnder && listedUnder->isInport())
        target = m_channel->getOutport();
    else
        target = m_channel->getInport();
    orvellane::jumpToPort(tree, target);
}
