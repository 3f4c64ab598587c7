/*
 * Lets a test see what a view asks of its layout engine, and decide what it hears back, without
 * any real layout. An override first passes note() its name and arguments as one line, separated
 * by single blanks, and then answers from the tables where it has something to return. Nothing it
 * is told changes those answers: after setNodePos, getNode still gives the table's rectangle. The
 * log and the tables belong to the caller and are looked at again on each call, so a test can
 * change them while a view is open.
 */
#pragma once
// A layout engine that writes every call it gets as one line of text and
// answers from tables the test fills in; unknown keys get empty answers.

#include "arrangecore/cDataflowLayout.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>

namespace graphviewtest {

class RecordingLayout : public cDataflowLayout
{
public:
    struct Tables
    {
        bool initResult = true;
        QByteArray initError;
        QMap<QByteArray, QRectF> nodes;
        QMap<QByteArray, QPolygonF> edges;
        QMap<QByteArray, QPolygonF> connections;
        // The outer key is the node's name, the inner key the port's, and the value the port's
        // offset.
        QMap<QByteArray, QMap<QByteArray, double>> outputOffsets;
        QMap<QByteArray, QMap<QByteArray, double>> inputOffsets;
        // The order counts, because the view's mode menu picks by position.
        QList<QByteArray> modes{"Orthogonal", "Octilinear"};
        bool collapse = true;
    };

    // Owns neither object; both have to outlive the engine.
    explicit RecordingLayout(QStringList* o_log, const Tables* i_tables) : m_log(o_log), m_tables(i_tables) {}

    // Runs while layout() is being answered, e.g. to look at open windows.
    std::function<void()> onLayout;
    // Runs after every call is written down, with its line.
    std::function<void(const QString&)> onCall;

    bool init(QByteArray& o_error) override
    {
        note("init");
        if (!m_tables->initResult)
            o_error = m_tables->initError;
        return m_tables->initResult;
    }
    void addStation(const QByteArray& i_name, const QByteArray& i_parent, double i_width, double i_height) override
    {
        note("addStation " + i_name + ' ' + i_parent + ' ' + num(i_width) + ' ' + num(i_height));
    }
    void addGraph(const QByteArray& i_name, const QByteArray& i_parent, double i_width, double i_height) override
    {
        // An empty parent leaves two blanks in a row: a graph n of 100 by 50 at the top gives
        // "addGraph n  100 50".
        note("addGraph " + i_name + ' ' + i_parent + ' ' + num(i_width) + ' ' + num(i_height));
    }
    void removeNode(const QByteArray& i_name) override { note("removeNode " + i_name); }
    void setNodePos(const QByteArray& i_name, const QPointF& i_pos) override
    {
        note("setNodePos " + i_name + ' ' + num(i_pos.x()) + ' ' + num(i_pos.y()));
    }
    void setNodeSize(const QByteArray& i_name, const QSizeF& i_size) override
    {
        note("setNodeSize " + i_name + ' ' + num(i_size.width()) + ' ' + num(i_size.height()));
    }
    QRectF getNode(const QByteArray& i_name) override
    {
        note("getNode " + i_name);
        return m_tables->nodes.value(i_name);
    }
    void addChannel(const QByteArray& i_name) override { note("addChannel " + i_name); }
    void removeChannel(const QByteArray& i_name) override { note("removeChannel " + i_name); }
    void layout() override
    {
        note("layout");
        // The line is in the log by now and onCall has already run. A partial layout through
        // layoutNodes() does not come here.
        if (onLayout)
            onLayout();
    }
    void layoutNodes(const QByteArray& i_nodes) override { note("layoutNodes " + i_nodes); }
    QPolygonF getEdge(const QByteArray& i_name) override
    {
        note("getEdge " + i_name);
        return m_tables->edges.value(i_name);
    }
    void setPorts(const QByteArray& i_nodeName, const QByteArray& i_ports) override
    {
        note("setPorts " + i_nodeName + ' ' + i_ports);
    }
    void routeEdge(const QByteArray& i_name) override { note("routeEdge " + i_name); }
    void setMode(const QByteArray& i_mode) override { note("setMode " + i_mode); }
    void setCollapsed(const QByteArray& i_name, bool i_collapsed) override
    {
        note("setCollapsed " + i_name + ' ' + flag(i_collapsed));
    }
    void updateSubGraphConnections() override { note("updateSubGraphConnections"); }
    void addConnection(const QByteArray& i_name, bool i_in) override
    {
        note("addConnection " + i_name + ' ' + flag(i_in));
    }
    void removeConnection(const QByteArray& i_name) override { note("removeConnection " + i_name); }
    void getPortOffsets(const QByteArray& i_node, QMap<QByteArray, double>& o_oPorts,
                        QMap<QByteArray, double>& o_iPorts) override
    {
        note("getPortOffsets " + i_node);
        // Adds to the caller's maps without clearing them; an entry with the same key is replaced.
        const auto outs = m_tables->outputOffsets.value(i_node);
        for (auto it = outs.cbegin(); it != outs.cend(); ++it)
            o_oPorts.insert(it.key(), it.value());
        const auto ins = m_tables->inputOffsets.value(i_node);
        for (auto it = ins.cbegin(); it != ins.cend(); ++it)
            o_iPorts.insert(it.key(), it.value());
    }
    void updateConnection(const QByteArray& i_connection, bool i_in, bool i_reset, bool i_route) override
    {
        note("updateConnection " + i_connection + ' ' + flag(i_in) + ' ' + flag(i_reset) + ' ' + flag(i_route));
    }
    QPolygonF getConnectionPath(const QByteArray& i_connection, bool i_in) override
    {
        note("getConnectionPath " + i_connection + ' ' + flag(i_in));
        // Looked up by name alone; the direction goes into the log but does not affect the answer.
        return m_tables->connections.value(i_connection);
    }
    bool supportsCollapse() override
    {
        note("supportsCollapse");
        return m_tables->collapse;
    }
    QList<QByteArray> getModes() override
    {
        note("getModes");
        return m_tables->modes;
    }

private:
    // The default format drops trailing zeros and keeps six significant digits: 120.0 becomes
    // "120", 47.5 stays "47.5".
    static QByteArray num(double i_value) { return QByteArray::number(i_value); }
    static QByteArray flag(bool i_value) { return i_value ? "1" : "0"; }
    void note(const QByteArray& i_line)
    {
        m_log->append(QString::fromLatin1(i_line));
        // Called after the append, so the hook finds the line in the log too. It gets a reference
        // to the log's last entry and must not change the log while it uses that.
        if (onCall)
            onCall(m_log->last());
    }

    QStringList* m_log;
    const Tables* m_tables;
};

} // namespace graphviewtest
