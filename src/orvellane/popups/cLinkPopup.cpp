/*
 * Routes the menu's single action to a jump in the main window's navigator, and does nothing once
 * the guarded port pointer has become null.
 */
#include "popups/cLinkPopup.h"

#include "popups/navigatorJump.h"

#include "flowcore/cPortBase.h"

#include <QAction>

cLinkPopup::cLinkPopup(cPortBase* i_port) : QMenu(nullptr), m_port(i_port)
{
    m_gotoAction = addAction(tr("Goto"));
    connect(m_gotoAction, &QAction::triggered, this, &cLinkPopup::gotoNode);
}

cLinkPopup::~cLinkPopup() = default;

cPortBase* cLinkPopup::getPort() const
{
    return m_port;
}

void cLinkPopup::gotoNode()
{
    if (m_port)
        orvellane::jumpToPort(orvellane::mainNavigator(), m_port);
}
