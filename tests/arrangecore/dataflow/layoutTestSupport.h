#pragma once
// Helpers of the dataflow engine tests: a graph described the way the graph
// view describes it (stations and sub-graphs with numbered ports "i0", "i1"
// ... and "o0", "o1" ..., channels and connections between them), the
// fixtures the layout properties are checked on, and geometric checks.

#include "arrangecore/YFilesDataflowWrapperUnmanaged.h"

#include <QByteArray>
#include <QLineF>
#include <QList>
#include <QMap>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace layouttest {

constexpr double kInsetLeft = 50;
constexpr double kInsetTop = 40;
constexpr double kInsetRight = 50;
constexpr double kInsetBottom = 30;

struct NodeInfo
{
    QByteArray key;
    QByteArray parent;
    bool graph = false;
    int inputs = 0;
    int outputs = 0;
};

struct ChannelInfo
{
    QByteArray key;
    QByteArray source, sourcePort, target, targetPort;
};

QByteArray portList(int i_inputs, int i_outputs);

// A graph as the view describes it, with a record of what it described.
class Graph
{
public:
    Graph();

    YFilesDataflowWrapperUnmanaged& engine() { return *m_engine; }

    void station(const QByteArray& i_key, const QByteArray& i_parent = QByteArray(), int i_inputs = 1,
                 int i_outputs = 1, double i_width = 100, double i_height = 60);
    void subgraph(const QByteArray& i_key, const QByteArray& i_parent = QByteArray(), int i_inputs = 1,
                  int i_outputs = 1, double i_width = 120, double i_height = 80);
    // "a.oN;b.iM"
    QByteArray channel(const QByteArray& i_source, int i_out, const QByteArray& i_target, int i_in);
    void collapse(const QByteArray& i_key, bool i_collapsed = true);
    // A link between a sub-graph's port and an inner station's port.
    void connection(const QByteArray& i_key, bool i_in);
    const std::vector<std::pair<QByteArray, bool>>& connections() const { return m_connections; }

    const std::vector<NodeInfo>& nodes() const { return m_nodes; }
    const std::vector<ChannelInfo>& channels() const { return m_channels; }
    const NodeInfo* node(const QByteArray& i_key) const;
    bool isAncestor(const QByteArray& i_ancestor, const QByteArray& i_key) const;
    // Not below a collapsed sub-graph.
    bool isVisible(const QByteArray& i_key) const;
    bool isExpandedGraph(const QByteArray& i_key) const;

    QRectF rect(const QByteArray& i_key) { return m_engine->getNode(i_key); }
    // y of a port in drawing coordinates.
    double portY(const QByteArray& i_key, const QByteArray& i_port, bool i_output);

private:
    std::unique_ptr<YFilesDataflowWrapperUnmanaged> m_engine;
    std::vector<NodeInfo> m_nodes;
    std::vector<ChannelInfo> m_channels;
    std::vector<std::pair<QByteArray, bool>> m_connections;
    std::map<QByteArray, bool> m_collapsed;
};

struct Fixture
{
    const char* name;
    std::function<void(Graph&)> build;
    bool acyclic;
};

// chain, diamond, fan-out 10, cycle, self-loop, multi-edge, groups nested two
// deep with edges across and at borders, a collapsed group, and generated
// graphs.
const std::vector<Fixture>& fixtures();
// i_stations stations in layers with fan-in, i_groups expanded sub-graphs,
// i_feedback channels that run back to an earlier station.
void generated(Graph& io_graph, int i_stations, int i_groups, int i_feedback, unsigned i_seed);

// Geometric checks; each adds failures of its own, naming the item.
void expectNoOverlaps(Graph& io_graph);
void expectGroupsHoldTheirMembers(Graph& io_graph);
void expectChannelEndsAtPorts(Graph& io_graph);
void expectSegmentAngles(Graph& io_graph, const QByteArray& i_mode);
void expectForwardEdgesRunRight(Graph& io_graph);
// The smallest x and y over visible nodes and channel routes.
QPointF drawingMinimum(Graph& io_graph);

// True when the segment passes through the inside of the rectangle.
bool segmentCrosses(const QLineF& i_segment, const QRectF& i_rect);

// Every node rectangle and channel route as text, for comparisons.
QByteArray dump(Graph& io_graph);

} // namespace layouttest
