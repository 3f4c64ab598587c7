#pragma once
// The engine of the simple layout: nodes and edges under text keys, one
// layered layout from scratch, left to right, with orthogonal routes. The
// drawing is not moved afterwards.

#include "cOrderedTable.h"

#include "layout/cLayeredLayout.h"
#include "layout/cLayoutGraph.h"

#include <QString>

#include <utility>
#include <vector>

class YFilesSimpleWrapperManaged
{
public:
    YFilesSimpleWrapperManaged();

    void addNode(const QString& i_name);
    void setNodeSize(const QString& i_name, double i_width, double i_height);
    void addEdge(const QString& i_name);
    void layout();
    std::vector<double> getNode(const QString& i_name) const;
    std::vector<std::pair<double, double>> getEdge(const QString& i_name) const;

private:
    cLayoutGraph m_graph;
    cLayeredLayout m_layouter;
    cOrderedTable<QString, int> m_nodes;
    cOrderedTable<QString, int> m_edgesMap;
};
