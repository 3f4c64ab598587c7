#pragma once
// The common base of every port: name and path inside the node tree,
// parameters, channels, links across graph borders, the audit and history
// switches and the rules that decide whether two ports may be connected.

#include "flowcore/GraphHistoryEntry.h"
#include "flowcore/flowcore_export.h"

#include "basecore/cMapObj.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>
#include <typeinfo>

class cBufferConverterBase;
class cChannel;
class cDfpNode;
class cGraph;
class cIPortBase;
class cOPortBase;

class FLOWCORE_EXPORT cPortBase : public QObject
{
    Q_OBJECT

public:
    typedef QList<cChannel*>::iterator ChannelIterator;
    typedef QMap<unsigned int, GraphHistoryEntry> HistoryMap;

    explicit cPortBase(const QString& i_name);
    ~cPortBase() override;

    // Virtual operations; their order is part of the interface.
    virtual bool isExport() const;
    virtual bool isImport() const;
    virtual bool isInport() const;
    virtual bool isOutport() const;
    virtual const std::type_info& getTypeID() const;
    virtual QString getTooltip() const;
    virtual bool isConnected() const = 0;
    virtual cOPortBase* makeOutport(cDfpNode* i_node, const QString& i_name);
    virtual cIPortBase* makeExport(cIPortBase* i_inner, cDfpNode* i_node, const QString& i_name);
    virtual cOPortBase* makeExport(cOPortBase* i_inner, cDfpNode* i_node, const QString& i_name);
    virtual void removeLink(cPortBase* i_port);
    virtual bool isJustDeclared() const;

public slots:
    virtual void enableAudit(bool i_on);

public:
    virtual bool checkStaticData(const cPortBase* i_other) const;

    // Naming.
    QString getName() const { return m_name; }
    void setName(const QString& i_name) { m_name = i_name; }
    cDfpNode* getNode() const { return m_node; }
    // "<node name>.<port name>", or the bare port name without a named node.
    QString getPortName() const;
    // "<node path>.<port name>", or the bare port name without a node path.
    QString getPortPath() const;

    // Parameters: members bound into the map as reference leaves.
    cMapObj& getParams() { return m_params; }
    const cMapObj& getParams() const { return m_params; }
    const cMapObj& getDefaultParams() const { return m_defaultParams; }
    // Takes only keys the port declared; the values before the call become
    // the defaults.
    void setParams(const cMapObj& i_params);

    // Switches.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool i_on) { m_enabled = i_on; }
    bool isAudit() const { return m_audit; }
    bool collectHistory() const { return m_collectHistory.load(std::memory_order_relaxed); }
    void enableAndClearHistory(bool i_on);
    HistoryMap getHistory() const;

    void setHelpInfo(const QString& i_text) { m_helpText = i_text; }
    QString getHelpInfo() const { return m_helpText; }

    // Channels attached at either end.
    ChannelIterator channelBegin() { return m_channels.begin(); }
    ChannelIterator channelEnd() { return m_channels.end(); }
    const QList<cChannel*>& getChannels() const { return m_channels; }
    void addChannel(cChannel* i_channel) { m_channels.append(i_channel); }
    void removeChannel(const cChannel* i_channel);
    void removeChannels();
    bool hasConnectedChannels() const;
    bool isConnectedTo(const cIPortBase* i_port) const;
    cOPortBase* findFirstOutport() const;

    // Links across graph borders; graph code enters every link on both sides.
    QList<cPortBase*>& getOutwardLinks() { return m_outwardLinks; }
    QList<cPortBase*>& getInwardLinks() { return m_inwardLinks; }
    QList<cPortBase*>& getExportSources() { return m_exportSources; }
    QList<cPortBase*>& getImportTargets() { return m_importTargets; }
    const QList<cPortBase*>& getOutwardLinks() const { return m_outwardLinks; }
    const QList<cPortBase*>& getInwardLinks() const { return m_inwardLinks; }
    const QList<cPortBase*>& getExportSources() const { return m_exportSources; }
    const QList<cPortBase*>& getImportTargets() const { return m_importTargets; }

    // Connecting.
    bool canConnect(cPortBase* i_other, QString& o_error);
    static cChannel* connect(cOPortBase*& io_out, cIPortBase*& io_in, cMapObj& io_params);
    void removePort();

signals:
    void connected();
    void disconnected();

protected:
    // Station enabled test: the node and every enclosing graph are enabled.
    static bool isStationEnabled(const cPortBase* i_port);
    // Records one history event under the next process-wide sequence number.
    void recordHistory(GraphHistoryEntry::HistoryEntryType i_type, qint64 i_stamp, int i_usedBuffers);
    // Marks the port as bound to a node; false when it was bound already or
    // node or name is missing.
    bool bind(cDfpNode* i_node, const QString& i_name);

    // Border ports (imports and exports):
    static cBufferConverterBase* channelConverter(const cChannel* i_channel);
    // Dissolves the outer links, unlinks one inner port and tells the graph;
    // the port deletes itself when no inner port is left.
    void unlinkBorder(cPortBase* i_inner, QList<cPortBase*>& io_outerLinks, QList<cPortBase*>& io_innerPorts);

    bool m_audit = false;
    bool m_enabled = true;

private:
    friend class cChannel;

    // Emits connected() here and behind every border this port stands for.
    void hasConnected();
    bool closesLoop(const cPortBase* i_out, const cPortBase* i_in) const;

    QList<cPortBase*> m_outwardLinks;
    QList<cPortBase*> m_inwardLinks;
    QList<cPortBase*> m_exportSources;
    QList<cPortBase*> m_importTargets;
    QList<cChannel*> m_channels;
    cDfpNode* m_node = nullptr;
    QString m_name;
    bool m_bound = false;
    QString m_helpText;
    cMapObj m_params;
    cMapObj m_defaultParams;
    mutable std::mutex m_historyMutex;
    HistoryMap m_history;
    std::atomic<bool> m_collectHistory{true};
};

