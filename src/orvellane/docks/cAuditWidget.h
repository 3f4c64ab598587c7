#pragma once
// The audit dock: every port of the current project whose audit flag is on,
// polled once a second while the dock is shown; Delete switches the audit
// of the selected ports off.

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

class cPortBase;

class cAuditWidget : public QTreeWidget
{
    Q_OBJECT

public:
    cAuditWidget();
    ~cAuditWidget() override;

public slots:
    void timeout();

protected:
    void keyPressEvent(QKeyEvent* i_event) override;
    void showEvent(QShowEvent* i_event) override;
    void hideEvent(QHideEvent* i_event) override;

private:
    void updatePort(cPortBase* i_port);
    // Rows whose port object has gone: dropped before each walk, so that a
    // new port made at a freed port's address is never taken for the old one.
    void purgeDeadPorts();

    QTimer m_timer;
    // By the port's address: the guard tells whether it is still that port.
    QHash<const cPortBase*, QPair<QPointer<cPortBase>, QTreeWidgetItem*>> m_portItems;
};
