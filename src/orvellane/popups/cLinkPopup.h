#pragma once
// The navigator's menu of a link entry (a port listed under "Send To" or
// "Get From"): its one entry jumps to that port's own row. Built per opening
// without a parent; the caller runs exec() and deletes it.

#include <QMenu>
#include <QPointer>

class QAction;
class cPortBase;

class cLinkPopup : public QMenu
{
    Q_OBJECT

public:
    explicit cLinkPopup(cPortBase* i_port);
    ~cLinkPopup() override;

    cPortBase* getPort() const;

public slots:
    void gotoNode();

private:
    QAction* m_gotoAction = nullptr;
    QPointer<cPortBase> m_port;
};
