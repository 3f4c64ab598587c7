#pragma once
// The base of every node of a data flow: stations, graphs and the project.
// A node has a name unique among its siblings, a '/'-separated path below
// the project, a parameter set with its defaults, named input and output
// ports (indexed, not owned), enabled and hidden switches, and the life-cycle
// operations the project calls in a fixed order.

#include "flowcore/EStartStopReason.h"
#include "flowcore/flowcore_export.h"

#include "basecore/cMapObj.h"

#include <QFlags>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class cGraph;
class cIPortBase;
class cOPortBase;
class cPortBase;
class cProject;
class cObj;

class FLOWCORE_EXPORT cDfpNode : public QObject
{
    Q_OBJECT

public:
    typedef QList<cIPortBase*>::iterator InportIterator;
    typedef QList<cIPortBase*>::const_iterator ConstInportIterator;
    typedef QList<cOPortBase*>::iterator OutportIterator;
    typedef QList<cOPortBase*>::const_iterator ConstOutportIterator;

    cDfpNode(cGraph* i_parent, const QString& i_name);
    ~cDfpNode() override = 0;

    // Virtual operations; their order is part of the interface.
    // Applies a parameter set once the node has its parent.
    virtual void initialize(const cMapObj& i_params);
    virtual bool canStart();
    virtual void start(QFlags<EStartReason> i_reason);
    virtual void postStart(QFlags<EStartReason> i_reason);
    virtual void stop();
    // Tear-down before deletion: drops every channel and border link of the
    // node's ports; the ports stay indexed and go with the derived object.
    virtual void destroy();
    virtual bool isProject() const;
    virtual bool isGraph() const;
    virtual bool isStation() const;
    virtual cIPortBase* getInport(const QString& i_name) const;
    virtual cOPortBase* getOutport(const QString& i_name) const;
    // The name a child would get; graphs make it unique.
    virtual QString checkName(const QString& i_name) const;

public slots:
    virtual void setEnabled(bool i_on);
    QString getName() const { return m_name; }
    // Path below the project: "g/s" for a station s in graph g.
    QString getPathName() const;
    QString getPathNameWithProject() const;
    void setName(const QString& i_name);
    // True only when this node and every ancestor are enabled.
    bool isEnabled() const;
    void addInPort(cIPortBase* i_port);
    void addOutPort(cOPortBase* i_port);
    void removePort(cPortBase* i_port);

signals:
    void enableToggled(bool i_on);
    void portRemoved(cPortBase* i_port);
    void portAdded(cPortBase* i_port);
    void nameChanged(const QString& i_oldName, const QString& i_newName);

public:
    // Tree.
    cGraph* getGraph() const { return m_parent; }
    // The project at the root of this tree; outside one, the project a read
    // on this thread is filling, else the current one.
    cProject* getProject() const;

    // Parameters.
    cMapObj& getParams() { return m_params; }
    const cMapObj& getParams() const { return m_params; }
    const cMapObj& getDefaultParams() const { return m_defaultParams; }
    // The child of params at a '/'-separated path, or the shared void object.
    cObj* getParam(const QString& i_name) const;
    // The "inports" and "outports" maps last given to initialize; a port bound
    // later takes its parameters from the entry under its name.
    const cMapObj& getPortParams() const { return m_portParams; }

    // Editing: attach the station registered as converter or viewer for the
    // port's value type right behind this node and connect it to the port.
    void addConverter(cOPortBase* i_out);
    void addViewer(cOPortBase* i_out);

    // Switches.
    bool isHidden() const;
    bool isDestroying() const { return m_destroying; }

    // The node frees port, one of its own made apart from it (an output a
    // channel forced), when it goes itself.
    void ownPort(cPortBase* i_port);

    // Ports, in the order they were added.
    int getNumInports() const { return m_inPortMap.size(); }
    int getNumOutports() const { return m_outPortMap.size(); }
    InportIterator inportsBegin() { return m_inPortList.begin(); }
    InportIterator inportsEnd() { return m_inPortList.end(); }
    ConstInportIterator inportsBegin() const { return m_inPortList.constBegin(); }
    ConstInportIterator inportsEnd() const { return m_inPortList.constEnd(); }
    OutportIterator outportsBegin() { return m_outPortList.begin(); }
    OutportIterator outportsEnd() { return m_outPortList.end(); }
    ConstOutportIterator outportsBegin() const { return m_outPortList.constBegin(); }
    ConstOutportIterator outportsEnd() const { return m_outPortList.constEnd(); }

protected:
    // Used by a graph when it adopts or moves a node.
    void setParentGraph(cGraph* i_parent) { m_parent = i_parent; }
    // The parameters declared so far become the defaults.
    void storeDefaultParams() { m_defaultParams = m_params; }

    // Ports ordered by name.
    const QMap<QString, cIPortBase*>& getInports() const { return m_inPortMap; }
    const QMap<QString, cOPortBase*>& getOutports() const { return m_outPortMap; }

    // " - <canonical path>" of the file being read on this thread, or "" when
    // no read is in progress; appended to messages about graph files.
    static QString getParsedFile();

private:
    Q_DISABLE_COPY(cDfpNode)
    // A graph sets the parent of the nodes it adopts or moves.
    friend class cGraph;
    // The registry fixes a new station's defaults; a station keeps its own
    // enabled flag.
    friend class cStation;

    void warnIfUnreadable(const cObj& i_declared, const cObj& i_given, const QString& i_key) const;

    cMapObj m_params;
    cMapObj m_portParams;
    cMapObj m_defaultParams;
    bool m_enabled = false;
    QString m_name;
    cGraph* m_parent;
    QMap<QString, cOPortBase*> m_outPortMap;
    QMap<QString, cIPortBase*> m_inPortMap;
    QList<cIPortBase*> m_inPortList;
    QList<cOPortBase*> m_outPortList;
    QList<cPortBase*> m_ownedPorts;
    bool m_destroying = false;
    bool m_hidden = false;
};
