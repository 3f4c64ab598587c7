#pragma once
// The context menu of a graph, the project or one of its sub-graphs: add
// stations and sub-graphs, switch the graph on and off, remove it, show the
// performance window, set the threading mode, open the graph in its own
// window or in an external editor, and save it in one of six forms. Built
// per opening without a parent; the caller runs exec() and deletes it.

#include <QMenu>
#include <QPointer>
#include <QString>

class QAction;
class cGraph;

class cGraphPopup : public QMenu
{
    Q_OBJECT

public:
    // The graph view's own menu passes false for both; a sub-graph item true
    // for both; the navigator true and whether the graph is shown.
    cGraphPopup(cGraph* i_graph, bool i_showRemove, bool i_showVisualize);
    ~cGraphPopup() override;

    cGraph* getGraph() const;

    // The three write flags of a save mode (1 to 6; any other number is 6):
    // with parameters, multiple graph files, changed parameters only.
    struct SaveFlags
    {
        bool withParams;
        bool multipleFiles;
        bool changedOnly;
    };
    static SaveFlags saveFlags(int i_mode);

public slots:
    void createStation(const QString& i_path);
    void addSubgraph();
    void addSubgraphFromFile();
    void writeGraph(int i_mode);
    void openFile();
    void setThreadingMode();
    // Without a graph, the one carried by the action that sent the signal.
    void showDataFlowGraph(cGraph* i_graph = nullptr);

private slots:
    void removeGraph();

private:
    void addStationEntry(QMenu* i_menu, const QString& i_path, const QString& i_fullName);

    QPointer<cGraph> m_graph;
    QMenu* m_addStationMenu = nullptr;
    QMenu* m_addGraphMenu = nullptr;
    QMenu* m_saveMenu = nullptr;
    QAction* m_enableAction = nullptr;
    QAction* m_removeAction = nullptr;
    QAction* m_performanceAction = nullptr;
    QAction* m_threadingAction = nullptr;
    QAction* m_visualizeAction = nullptr;
    QAction* m_editorAction = nullptr;
};
