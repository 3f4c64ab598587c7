#pragma once
// The context menu of one channel: switch it on and off, remove it, and,
// opened from the navigator, jump to the port at the channel's other end.
// Built per opening without a parent; the caller runs exec() and deletes it.

#include <QMenu>
#include <QPointer>

class QAction;
class cChannel;

class cChannelPopup : public QMenu
{
    Q_OBJECT

public:
    cChannelPopup(cChannel* i_channel, bool i_showGoto);
    ~cChannelPopup() override;

    cChannel* getChannel() const;

public slots:
    // Makes the port at the other end of the navigator's current channel
    // row the current row.
    void gotoNode();

private:
    QAction* m_removeAction = nullptr;
    QAction* m_enableAction = nullptr;
    QAction* m_gotoAction = nullptr;
    QPointer<cChannel> m_channel;
};
