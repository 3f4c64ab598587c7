#pragma once
// The performance window: for every port group and data source of the
// current project the last, mean, smallest and largest processing time,
// with means and maxima over the configured limits in red, refreshed at a
// rate the user sets.

#include "ui_PerformanceDialog.h"

#include <QBasicTimer>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>

class cDfpNode;
class cGraph;
class cObj;
class cPortGroupBase;
class cProject;

class cPerformanceDialog : public QDialog, public Ui::PerformanceDialog
{
    Q_OBJECT

public:
    // The process's one dialog, made hidden on first use.
    static cPerformanceDialog* instance();

signals:
    void projectChanged();

public slots:
    void dataFlowStep(cDfpNode* i_node = nullptr);
    void rateChanged(int i_value);
    void resetPerf(cGraph* i_graph = nullptr);
    void projectStarted();

protected:
    void timerEvent(QTimerEvent* i_event) override;
    void showEvent(QShowEvent* i_event) override;

private:
    cPerformanceDialog();
    ~cPerformanceDialog() override;

    void buildRows(cGraph* i_graph, QTreeWidgetItem* i_parent);
    void resetGraph(cGraph* i_graph);
    void refreshGraph(cGraph* i_graph, const cObj* i_averageLimits, const cObj* i_maxLimits);
    // A removed node's rows stay with their last values but are no longer
    // reached through its address, which a new node may take.
    void forgetNode(cDfpNode* i_node);

    QPointer<cProject> m_project;
    QMap<cDfpNode*, QTreeWidgetItem*> m_nodeItems;
    QMap<cPortGroupBase*, QTreeWidgetItem*> m_portGroupItems;
    QBasicTimer m_timer;
    int m_rate;
    QList<QMetaObject::Connection> m_graphConnections;
};
