#pragma once
// A node that contains other nodes: it owns an ordered list of children and
// the channels made between them, and makes child names unique.

#include "flowcore/cDfpNode.h"
#include "flowcore/flowcore_export.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <QString>

class cChannel;
class cIPortBase;
class cObj;
class cOPortBase;
class cPortBase;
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
    // Deletes the children in list order, their channels and its border ports.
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

    // A station of a registered type, named after the part of the type
    // behind its last '/' when no name is given, made unique and inserted
    // at position (negative or past the end: appended). Null when the
    // registry cannot make it; the registry reports why.
    cStation* addStation(const QString& i_typeName, const QString& i_name = QString(),
                         const cObj* i_params = nullptr, int i_position = -1);
    // Inserts a station constructed with this graph as parent.
    void addStation(cStation* i_station, int i_position = -1);
    // Removes and deletes a child with all its descendants, innermost first;
    // nothing is left connected to the ports that go with them.
    void removeChild(cDfpNode* i_node);
    // Reorders a child (target this graph) or moves it to another graph,
    // where it loses every channel and border link and gets a unique name.
    // False, with nothing changed, when the move is refused.
    bool moveChildTo(cDfpNode* i_node, cGraph* i_target, int i_position = -1);

    // The node at a '/'-separated path below this graph; the first match wins.
    cDfpNode* findNode(const QString& i_path) const;
    // The first station, depth first, whose type name starts with the prefix.
    cStation* findStation(const QString& i_typePrefix, bool i_onlyEnabled = false) const;
    // Every station, depth first, whose type name matches a wildcard pattern
    // regardless of case.
    QList<cStation*> findAllStations(const QString& i_pattern, bool i_onlyEnabled = false) const;
    // The children in order; recursive: each sub-graph followed by its own.
    QList<cDfpNode*> getChildren(bool i_recursive) const;
    unsigned int getNumChildren() const { return unsigned(m_children.size()); }
    ChildIterator childBegin() { return m_children.begin(); }
    ChildIterator childEnd() { return m_children.end(); }
    ConstChildIterator childBegin() const { return m_children.constBegin(); }
    ConstChildIterator childEnd() const { return m_children.constEnd(); }

    // Ports of a station below this graph; the station may lie in a sub-graph.
    cOPortBase* findOutPort(const QString& i_stationPath, const QString& i_portName) const;
    cIPortBase* findInPort(const QString& i_stationPath, const QString& i_portName) const;
    // A graph output standing for the inner port (linked unless without-link),
    // or declared by name only when no inner port is given.
    cOPortBase* createExport(cOPortBase* i_inner, const QString& i_name, bool i_withoutLink = false);
    // A graph input standing for the inner port, the same way.
    cIPortBase* createImport(cIPortBase* i_inner, const QString& i_name, bool i_withoutLink = false);

    // Channels registered in this graph, in creation order. By names: each
    // text is a station path, '.', and a port name.
    cChannel* createChannel(const QString& i_out, const QString& i_in);
    // Ports in different graphs are joined through the exports and imports
    // up to the graph that holds both sides.
    cChannel* createChannel(cOPortBase* i_out, cIPortBase* i_in);
    void removeChannel(cChannel* i_channel);
    unsigned int getNumChannel() const { return unsigned(m_channels.size() - m_channelHoles); }
    ChannelIterator channelBegin()
    {
        compactChannels();
        return m_channels.begin();
    }
    // Both ends close the gaps: a caller may take the end first.
    ChannelIterator channelEnd()
    {
        compactChannels();
        return m_channels.end();
    }
    ConstChannelIterator channelBegin() const
    {
        compactChannels();
        return m_channels.constBegin();
    }
    ConstChannelIterator channelEnd() const
    {
        compactChannels();
        return m_channels.constEnd();
    }

    QString getTooltip() const;
    QString getFilename() const { return m_fileName; }

    // Lifecycle walks over the children.
    // Enabled children in list order; a child that has not completed a
    // post-start in this graph gets the reasons 13. A station's post-start,
    // stop and destroy run under its input mutex. An exception in a child is
    // traced and reported through the project manager once per graph level:
    // canStart answers false, start and postStart rethrow, stop and destroy
    // go on with the next child.
    bool canStart() override;
    void start(QFlags<EStartReason> i_reason) override;
    void postStart(QFlags<EStartReason> i_reason) override;
    // Data sources are left running: the project stops them itself.
    void stop() override;
    // Every child, enabled or not, is disabled and destroyed; a graph below
    // the project then deletes its own imports and exports.
    void destroy() override;

    // Writing graph files.
    // Writes the graph as graph-file text: with parameters (all of them, or
    // only those that differ from the defaults) or without, sub-graphs in
    // this file or each in a file of its own, and without parameters an
    // autostart companion ".cfg" beside it. True only when every file was
    // written; a failed write leaves the files that were there.
    bool writeGraph(const QString& i_fileName, bool i_withParams, bool i_multipleFiles, bool i_changedOnly) const;

    // Graph files.
    // --- reading (reader) ---
    // Reads a graph file as a new sub-graph of this graph, between
    // readingGraphStarted and readingGraphFinished; null when the file could
    // not be read, and then nothing of it is left in this graph.
    cGraph* createGraphFromFile(const QString& i_filename);
    // The file this graph was read from or last saved to.
    void setFilename(const QString& i_filename) { m_fileName = i_filename; }
    // --- end reading ---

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
    friend class cDfpNode;

    // The name index follows every change of the child list and of a
    // child's name, so that a look-up or a unique name costs the same
    // whatever the number of children.
    void listChild(cDfpNode* i_node);
    void unlistChild(cDfpNode* i_node);
    void childRenamed(cDfpNode* i_node, const QString& i_old);
    void nameLeft(const QString& i_name);

    // The project at the root of this graph's tree; null outside one.
    cProject* rootProject() const;
    // Tells every station at or below the node the project it now belongs to.
    static void adoptProject(cDfpNode* i_node, cProject* i_project);

    // Closes the gaps removed channels left, keeping the order.
    void compactChannels() const
    {
        if (m_channelHoles != 0)
            closeChannelGaps();
    }
    void closeChannelGaps() const;

    QString m_fileName;
    // A removed channel leaves a gap, closed at the next walk over the list
    // (or once the gaps outnumber the channels), so that taking a graph's
    // channels apart one by one stays linear.
    mutable QList<cChannel*> m_channels;
    mutable QHash<const cChannel*, int> m_channelSlots;
    mutable int m_channelHoles = 0;
    QList<cDfpNode*> m_children;
    QMultiHash<QString, cDfpNode*> m_childByName;
    // Per wanted name: every "<name>#<n>" below this n is taken.
    mutable QHash<QString, int> m_firstFreeSuffix;
    // Children that completed a post-start since they were added.
    QSet<cDfpNode*> m_startedChildren;
};
