/*
 * Keeps a graph whose nodes and edges are looked up by text key, and lays it out on request. The
 * two tables map a key to the index the graph gave out. Nodes have to be added before the edges
 * that join them, and layout has to run after the last change for the getters to reflect it.
 */
#include "YFilesSimpleWrapperManaged.h"

#include <QStringList>

YFilesSimpleWrapperManaged::YFilesSimpleWrapperManaged() {}

void YFilesSimpleWrapperManaged::addNode(const QString& i_name)
{
    if (m_nodes.contains(i_name))
        return;
    // A second insert would overwrite the index and leave the first node in the graph without a
    // key, hence the check above.
    m_nodes.insert(i_name, m_graph.addNode(QSizeF(60, 40)));
}

void YFilesSimpleWrapperManaged::setNodeSize(const QString& i_name, double i_width, double i_height)
{
    if (const int* node = m_nodes.find(i_name))
        m_graph.setSize(*node, QSizeF(i_width, i_height));
}

void YFilesSimpleWrapperManaged::addEdge(const QString& i_name)
{
    if (m_edgesMap.contains(i_name))
        return;
    // "a;b" joins a to b. Parts after the second are ignored, so "a;b;2" is a further edge between
    // the same nodes.
    const QStringList parts = i_name.split(QLatin1Char(';'));
    if (parts.size() < 2)
        return;
    const int* source = m_nodes.find(parts[0]);
    const int* target = m_nodes.find(parts[1]);
    if (!source || !target)
        return;
    // Points are offsets from the node's centre: with the default width of 60 the edge leaves at
    // +30 and arrives at -30.
    const int edge = m_graph.addEdge(*source, *target);
    // The ends sit on the middle of the nodes' sides.
    m_graph.setSourcePoint(edge, QPointF(m_graph.size(*source).width() / 2, 0));
    m_graph.setTargetPoint(edge, QPointF(-m_graph.size(*target).width() / 2, 0));
    m_edgesMap.insert(i_name, edge);
}

void YFilesSimpleWrapperManaged::layout()
{
    // Sizes may have changed after an edge was made: its ends follow.
    for (const auto& entry : m_edgesMap) {
        const int edge = entry.second;
        m_graph.setSourcePoint(edge, QPointF(m_graph.size(m_graph.source(edge)).width() / 2, 0));
        m_graph.setTargetPoint(edge, QPointF(-m_graph.size(m_graph.target(edge)).width() / 2, 0));
    }
    cLayeredLayoutOptions options;
    options.routing = ERoutingStyle::Orthogonal;
    m_layouter.setOptions(options);
    m_layouter.run(m_graph);
}

std::vector<double> YFilesSimpleWrapperManaged::getNode(const QString& i_name) const
{
    const int* node = m_nodes.find(i_name);
    if (!node)
        return {};
    const QRectF r = m_graph.rect(*node);
    return {r.x(), r.y(), r.width(), r.height()};
}

std::vector<std::pair<double, double>> YFilesSimpleWrapperManaged::getEdge(const QString& i_name) const
{
    const int* edge = m_edgesMap.find(i_name);
    if (!edge)
        return {};
    std::vector<std::pair<double, double>> points;
    for (const QPointF& p : m_graph.path(*edge))
        points.emplace_back(p.x(), p.y());
    return points;
}
