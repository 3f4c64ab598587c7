#pragma once
// The typed input port: each delivery of untyped buffers becomes typed
// buffers (converted first when the sender has another value type), handed
// to the port group as one list or to a direct callback one at a time.

#include "flowcore/cBufferConverterBase.h"
#include "flowcore/cBufferT.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cIPortDelivery.h"
#include "flowcore/flowcore_export.h"

#include "basecore/cTypeConverterBase.h"

#include <QList>
#include <QString>

#include <functional>
#include <typeinfo>
#include <utility>

template <typename T> class cOPort;
template <typename T> class cImport;
template <typename T> class cExport;
template <typename T> class cBufferConverter;

template <typename T>
class cIPort : public cIPortBase
{
public:
    typedef std::function<void(const QList<cBufferT<T>*>&)> BufferListCallback;
    typedef std::function<void(cBufferT<T>*)> DirectCallback;
    // A finish as a port group takes it: the typed buffers (i_count from
    // i_buffers) and the stamp passed on (null when the finish passes none).
    typedef std::function<void(cBufferT<T>* const* i_buffers, int i_count, const cBufferStamp* i_stamp, bool i_async)>
        FinishCallback;

    cIPort(cDfpNode* i_node, const QString& i_name) : cIPortBase(i_node, i_name) {}
    // The port group that embeds the port binds it later with init().
    cIPort() : cIPortBase(nullptr, QString()) {}
    ~cIPort() override
    {
        m_directCallback = nullptr;
        m_bufferListCallback = nullptr;
        m_finishCallback = nullptr;
    }

    const std::type_info& getTypeID() const override { return typeid(T); }
    cOPortBase* makeOutport(cDfpNode* i_node, const QString& i_name) override;
    cIPortBase* makeExport(cIPortBase* i_inner, cDfpNode* i_node, const QString& i_name) override;
    cOPortBase* makeExport(cOPortBase* i_inner, cDfpNode* i_node, const QString& i_name) override;
    bool hasDirectCallback() const override { return bool(m_directCallback); }
    cBufferConverterBase* makeBufferConverter(const std::type_info& i_source) override;
    void receiveBuffer(cBufferSpan i_buffers, cBufferConverterBase* i_converter,
                       bool i_audit) override;
    void receiveFinish(cBufferSpan i_buffers, cBufferConverterBase* i_converter, bool i_audit,
                       const cBufferStamp& i_stamp, const cOPortBase* i_sender, bool i_async) override;

    // The list callback takes over one reference of every buffer it gets;
    // after a direct callback the port drops its reference itself.
    // A list callback set after a finish callback replaces it.
    void setBufferListCallback(BufferListCallback i_callback)
    {
        m_bufferListCallback = std::move(i_callback);
        m_finishCallback = nullptr;
    }
    void setDirectCallback(DirectCallback i_callback) { m_directCallback = std::move(i_callback); }
    // Used for a finish instead of the list and stamp callbacks while no
    // direct callback is set; the same reference rule as the list callback.
    void setFinishCallback(FinishCallback i_callback) { m_finishCallback = std::move(i_callback); }

private:
    BufferListCallback m_bufferListCallback;
    DirectCallback m_directCallback;
    FinishCallback m_finishCallback;
};

template <typename T>
cOPortBase* cIPort<T>::makeOutport(cDfpNode* i_node, const QString& i_name)
{
    return new cOPort<T>(i_node, i_name, 50000);
}

template <typename T>
cIPortBase* cIPort<T>::makeExport(cIPortBase* i_inner, cDfpNode* i_node, const QString& i_name)
{
    return new cImport<T>(i_inner, i_node, i_name);
}

template <typename T>
cOPortBase* cIPort<T>::makeExport(cOPortBase* i_inner, cDfpNode* i_node, const QString& i_name)
{
    return new cExport<T>(i_inner, i_node, i_name);
}

template <typename T>
cBufferConverterBase* cIPort<T>::makeBufferConverter(const std::type_info& i_source)
{
    const cTypeConverterBase* converter = cTypeConverterBase::getTypeConverter(i_source, typeid(T));
    if (!converter)
        return nullptr;
    return new cBufferConverter<T>(converter->clone());
}

template <typename T>
void cIPort<T>::receiveBuffer(cBufferSpan i_buffers, cBufferConverterBase* i_converter, bool i_audit)
{
    deliver<cBufferT<T>>(i_buffers, i_converter, i_audit, m_directCallback, m_bufferListCallback,
                         [](const cBufferT<T>&) { return true; });
}

template <typename T>
void cIPort<T>::receiveFinish(cBufferSpan i_buffers, cBufferConverterBase* i_converter, bool i_audit,
                              const cBufferStamp& i_stamp, const cOPortBase* i_sender, bool i_async)
{
    deliverFinish<cBufferT<T>>(i_buffers, i_converter, i_audit, i_stamp, i_sender, i_async, m_directCallback,
                               m_finishCallback, [](const cBufferT<T>&) { return true; });
}

extern template class FLOWCORE_EXPORT cIPort<double>;
extern template class FLOWCORE_EXPORT cIPort<unsigned int>;
extern template class FLOWCORE_EXPORT cIPort<QString>;
extern template class FLOWCORE_EXPORT cIPort<cMapObj>;
extern template class FLOWCORE_EXPORT cIPort<void*>;

#include "flowcore/cBufferConverter.h"
#include "flowcore/cOPort.h"
