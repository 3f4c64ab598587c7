#pragma once
// The context menu of one port, a station's input or output or a graph's
// import or export: connect it to any compatible port of the project,
// export or import it through the enclosing graph, switch its audit flag,
// list the buffers it holds, add a viewer or converter behind an output and
// choose the reset station of an input. Built per opening without a parent;
// the caller runs exec() and deletes it.

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class cGraph;
class cPortBase;

class cPortPopup : public QMenu
{
    Q_OBJECT

public:
    explicit cPortPopup(cPortBase* i_port);
    ~cPortPopup() override;

    cPortBase* getPort() const;
    QMenu* connectMenu() const { return m_connectMenu; }
    QMenu* resetMenu() const { return m_resetMenu; }

    // The port paths of the project's ports this port may be connected to,
    // in node-tree order.
    static QStringList connectCandidates(cPortBase* i_port);
    // A far port's path as seen from the graph of i_port's node: "../"
    // for each graph level up, then the graphs down, then "node.port".
    static QString displayPath(cPortBase* i_port, const QString& i_portPath);

public slots:
    void connectChannel(const QString& i_value);
    void makeExport();
    void addViewer();
    void addConverter();
    void registerResetPort(const QString& i_station);
    void removeReset();
    void showAuditWindow();

private:
    void fillConnectMenu();
    void fillResetMenu();
    // One entry per port path below menu, grouped in sub-menus by the
    // display path's folders; answers the actions made.
    QList<QAction*> addPortEntries(QMenu* i_menu, const QStringList& i_portPaths,
                                   void (cPortPopup::*i_slot)(const QString&));

    QPointer<cPortBase> m_port;
    QMenu* m_connectMenu = nullptr;
    QMenu* m_resetMenu = nullptr;
    QAction* m_exportAction = nullptr;
    QAction* m_auditAction = nullptr;
    QAction* m_bufferAction = nullptr;
    QAction* m_viewerAction = nullptr;
    QAction* m_converterAction = nullptr;
};
