#pragma once
// The typed output port: its pool makes cBufferT<T> buffers and send()
// writes a value and a stamp into a pooled buffer and sends it. Receivers
// get it at the port's next finish.

#include "flowcore/cBufferT.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/flowcore_export.h"

#include <QString>

#include <functional>
#include <typeinfo>
#include <utility>

template <typename T> class cImport;
template <typename T> class cExport;

template <typename T>
class cOPort : public cOPortBase
{
public:
    typedef std::function<void(T, QString)> SendHook;

    cOPort(cDfpNode* i_node, const QString& i_name, unsigned int i_poolSize)
        : cOPortBase(i_node, i_name, i_poolSize)
    {
    }
    // No node, no name, unlimited pool; an owner may init() it later.
    cOPort() : cOPortBase(nullptr, QString(), 0) {}
    ~cOPort() override {}

    const std::type_info& getTypeID() const override { return typeid(T); }
    cOPortBase* makeOutport(cDfpNode* i_node, const QString& i_name) override;
    cIPortBase* makeExport(cIPortBase* i_inner, cDfpNode* i_node, const QString& i_name) override;
    cOPortBase* makeExport(cOPortBase* i_inner, cDfpNode* i_node, const QString& i_name) override;
    cBuffer* createBuffer() override { return new cBufferT<T>(this); }

    // Late binding of a port made without arguments: its pool holds 50000.
    void init(cDfpNode* i_node, const QString& i_name)
    {
        if (!getNode())
            setPoolSize(50000);
        cOPortBase::init(i_node, i_name);
    }

    void send(const T& i_value, cBufferStamp i_stamp)
    {
        if (cBufferT<T>* buffer = getFreeBuffer(true)) {
            *buffer->getWritableValue() = i_value;
            finishSend(buffer, i_stamp);
        }
    }
    void send(T&& i_value, cBufferStamp i_stamp)
    {
        if (cBufferT<T>* buffer = getFreeBuffer(true)) {
            *buffer->getWritableValue() = std::move(i_value);
            finishSend(buffer, i_stamp);
        }
    }

    cBufferT<T>* getFreeBuffer(bool i_wait) { return static_cast<cBufferT<T>*>(getFreeBufferBase(i_wait)); }

    void setSendHook(SendHook i_hook) { m_sendHook = std::move(i_hook); }

private:
    void finishSend(cBufferT<T>* i_buffer, const cBufferStamp& i_stamp)
    {
        i_buffer->setStamp(i_stamp);
        if (!m_sendHook) {
            sendBuffer(i_buffer);
            return;
        }
        // Copied before sending: without receivers the buffer is back in the
        // pool when sendBuffer returns.
        T value = i_buffer->getValue();
        sendBuffer(i_buffer);
        m_sendHook(std::move(value), getPortPath());
    }

    SendHook m_sendHook;
};

template <typename T>
cOPortBase* cOPort<T>::makeOutport(cDfpNode* i_node, const QString& i_name)
{
    return new cOPort<T>(i_node, i_name, 0);
}

template <typename T>
cIPortBase* cOPort<T>::makeExport(cIPortBase* i_inner, cDfpNode* i_node, const QString& i_name)
{
    return new cImport<T>(i_inner, i_node, i_name);
}

template <typename T>
cOPortBase* cOPort<T>::makeExport(cOPortBase* i_inner, cDfpNode* i_node, const QString& i_name)
{
    return new cExport<T>(i_inner, i_node, i_name);
}

extern template class FLOWCORE_EXPORT cOPort<double>;
extern template class FLOWCORE_EXPORT cOPort<unsigned int>;
extern template class FLOWCORE_EXPORT cOPort<QString>;
extern template class FLOWCORE_EXPORT cOPort<cMapObj>;
extern template class FLOWCORE_EXPORT cOPort<void*>;

// The border ports derive from this template; every user of it sees them.
#include "flowcore/cExport.h"
#include "flowcore/cImport.h"
