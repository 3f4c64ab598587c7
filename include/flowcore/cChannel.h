#pragma once
// The connection from one output port to one input port inside a graph. It
// owns the buffer converter when the two value types differ and carries the
// channel parameters "enabled", "force" and "volatile".

#include "flowcore/flowcore_export.h"

#include "basecore/cMapObj.h"

#include <QObject>
#include <QString>

class cBufferConverterBase;
class cGraph;
class cIPortBase;
class cOPortBase;

class FLOWCORE_EXPORT cChannel : public QObject
{
    Q_OBJECT

public:
    cChannel(cGraph* i_graph, cOPortBase* i_out, cIPortBase* i_in);
    ~cChannel() override;

    cOPortBase* getOutport() const { return m_out; }
    cIPortBase* getInport() const { return m_in; }
    cGraph* getGraph() const { return m_graph; }
    cBufferConverterBase* getConverter() const { return m_converter; }
    cMapObj& getParams() { return m_params; }
    const cMapObj& getParams() const { return m_params; }
    const cMapObj& getDefaultParams() const { return m_defaultParams; }
    // Takes "force", "enabled" false and "volatile"; nothing else.
    void setParams(const cMapObj& i_params);

    bool isEnabled() const { return m_enabled; }
    bool isVolatile() const { return m_volatile; }
    // Disabled, or either end or its station switched off.
    bool isBlocked() const;
    // "<out port name>-><in port name>".
    QString getSymbolicName() const;

signals:
    void channelText(const QString& i_text);
    void channelDeleted(cChannel* i_channel);
    void enableToggled(bool i_on);

public slots:
    void removeFromGraphAndDelete();
    void setEnabled(bool i_on);

private:
    // The receiver's group forgets what it holds from the sender, and the
    // sender lets go of what it has not finished yet.
    void dropBuffersInFlight();

    bool m_enabled = true;
    bool m_force = false;
    cOPortBase* m_out;
    cIPortBase* m_in;
    cGraph* m_graph;
    cBufferConverterBase* m_converter = nullptr;
    cMapObj m_params;
    cMapObj m_defaultParams;
    bool m_volatile = false;
};
