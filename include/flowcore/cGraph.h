#pragma once
// A node that contains other nodes: it owns an ordered list of children and
// the channels made between them, and makes child names unique.

#include "flowcore/cDfpNode.h"
#include "flowcore/flowcore_export.h"

#include <QList>
#include <QString>

class cChannel;
class cStation;

class FLOWCORE_EXPORT cGraph : public cDfpNode
{
    Q_OBJECT

public:
    typedef QList<cDfpNode*>::iterator ChildIterator;
    typedef QList<cDfpNode*>::const_iterator ConstChildIterator;
    typedef QList<cChannel*>::iterator ChannelIterator;
    typedef QList<cChannel*>::const_iterator ConstChannelIterator;

    // Does not insert itself among the parent's children.
    cGraph(cGraph* i_parent, const QString& i_name);
    // Deletes the children in list order; channels are not deleted here.
    ~cGraph() override;

    bool isGraph() const override { return true; }
    // The wanted name when no child has it, else "<name>#<n>" with the
    // smallest free n from 1.
    QString checkName(const QString& i_name) const override;
    // The same, for a name that node (a child of this graph) takes: its own
    // current name does not count as taken.
    QString checkName(const QString& i_name, const cDfpNode* i_node) const;
    // Children first, in order, whether or not the own flag changes.
    void setEnabled(bool i_on) override;

    // A sub-graph named uniquely, initialised with a copy of the parameters,
    // appended to the children.
    cGraph* createGraph(cObj* i_params, const QString& i_name);

    // The node at a '/'-separated path below this graph; the first match wins.
    cDfpNode* findNode(const QString& i_path) const;
    // The children in order; recursive: each sub-graph followed by its own.
    QList<cDfpNode*> getChildren(bool i_recursive) const;
    unsigned int getNumChildren() const { return unsigned(m_children.size()); }
    ChildIterator childBegin() { return m_children.begin(); }
    ChildIterator childEnd() { return m_children.end(); }
    ConstChildIterator childBegin() const { return m_children.constBegin(); }
    ConstChildIterator childEnd() const { return m_children.constEnd(); }

    // Channels registered in this graph, in creation order.
    cChannel* createChannel(cOPortBase* i_out, cIPortBase* i_in);
    void removeChannel(cChannel* i_channel);
    unsigned int getNumChannel() const { return unsigned(m_channels.size()); }
    ChannelIterator channelBegin() { return m_channels.begin(); }
    ChannelIterator channelEnd() { return m_channels.end(); }
    ConstChannelIterator channelBegin() const { return m_channels.constBegin(); }
    ConstChannelIterator channelEnd() const { return m_channels.constEnd(); }

    QString getFilename() const { return m_fileName; }

signals:
    void channelCreated(cChannel* i_channel);
    void channelDeleted(cChannel* i_channel);
    void stationCreated(cStation* i_station);
    void nodeMoved(cDfpNode* i_node, cGraph* i_from, cGraph* i_to, int i_oldIndex, int i_newIndex);
    void nodeAboutToMove(cDfpNode* i_node, cGraph* i_from, cGraph* i_to);
    void graphAdded(cGraph* i_graph);
    void linkRemoved(cGraph* i_graph, cPortBase* i_inner, cPortBase* i_border);
    void linkCreated(cGraph* i_graph, cPortBase* i_inner, cPortBase* i_border);
    void readingGraphStarted();
    void readingGraphFinished(cGraph* i_graph);
    void viewerAdded(cStation* i_station);
    void nodeRemoved(cDfpNode* i_node);

protected:
    // Inserts a node constructed with this graph as parent before the child
    // at position; a negative position or one past the end appends.
    void insertChild(cDfpNode* i_node, int i_position);

private:
    friend struct cGraphTestAccess;

    QString m_fileName;
    QList<cChannel*> m_channels;
    QList<cDfpNode*> m_children;
};
