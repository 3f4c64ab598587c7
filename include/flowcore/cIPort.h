#pragma once
// The typed input port: each delivery of untyped buffers becomes typed
// buffers (converted first when the sender has another value type), handed
// to the port group as one list or to a direct callback one at a time.

#include "flowcore/cBufferConverterBase.h"
#include "flowcore/cBufferT.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/flowcore_export.h"

#include "basecore/cTypeConverterBase.h"

#include <QList>
#include <QString>

#include <functional>
#include <typeinfo>
#include <utility>
#include <deque>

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

    cIPort(cDfpNode* i_node, const QString& i_name) : cIPortBase(i_node, i_name) {}
    // The port group that embeds the port binds it later with init().
    cIPort() : cIPortBase(nullptr, QString()) {}
    ~cIPort() override
    {
        m_directCallback = nullptr;
        m_bufferListCallback = nullptr;
    }

    const std::type_info& getTypeID() const override { return typeid(T); }
    cOPortBase* makeOutport(cDfpNode* i_node, const QString& i_name) override;
    cIPortBase* makeExport(cIPortBase* i_inner, cDfpNode* i_node, const QString& i_name) override;
    cOPortBase* makeExport(cOPortBase* i_inner, cDfpNode* i_node, const QString& i_name) override;
    bool hasDirectCallback() const override { return bool(m_directCallback); }
    cBufferConverterBase* makeBufferConverter(const std::type_info& i_source) override;
    void receiveBuffer(const QList<cBuffer*>& i_buffers, cBufferConverterBase* i_converter,
                       bool i_audit) override;

    // The list callback takes over one reference of every buffer it gets;
    // after a direct callback the port drops its reference itself.
    void setBufferListCallback(BufferListCallback i_callback) { m_bufferListCallback = std::move(i_callback); }
    void setDirectCallback(DirectCallback i_callback) { m_directCallback = std::move(i_callback); }

private:
    // The typed list of one delivery, per thread and per nesting depth (a
    // callback may finish further ports on the same thread), so that it
    // keeps its capacity from one delivery to the next. A deque, so that a
    // nested delivery that adds a level leaves the outer list in place.
    struct Scratch
    {
        std::deque<QList<cBufferT<T>*>> lists;
        size_t depth = 0;
    };
    static Scratch& scratch()
    {
        static thread_local Scratch perThread;
        return perThread;
    }

    BufferListCallback m_bufferListCallback;
    DirectCallback m_directCallback;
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
void cIPort<T>::receiveBuffer(const QList<cBuffer*>& i_buffers, cBufferConverterBase* i_converter, bool i_audit)
{
    const bool audit = i_audit && m_audit;
    const bool history = collectHistory();

    if (m_directCallback) {
        for (cBuffer* buffer : i_buffers) {
            if (history)
                updateHistory(buffer->getStamp().getStamp(), GraphHistoryEntry::ReceiveBuffer);
            // The line shows the buffer as sent, before any conversion.
            if (audit)
                buffer->audit(this, buffer->getStamp(), buffer->toString());
            cBuffer* typed = i_converter ? i_converter->convert(buffer) : buffer;
            if (!typed)
                continue;
            m_directCallback(static_cast<cBufferT<T>*>(typed));
            typed->releaseAndUnrefBufferAtPort();
        }
        return;
    }

    if (!m_bufferListCallback) {
        // Nobody takes the buffers: the sender's reference goes at once, so
        // its pool does not drain.
        for (cBuffer* buffer : i_buffers) {
            if (history)
                updateHistory(buffer->getStamp().getStamp(), GraphHistoryEntry::ReceiveBuffer);
            buffer->releaseAndUnrefBufferAtPort();
        }
        return;
    }

    Scratch& own = scratch();
    if (own.lists.size() <= own.depth)
        own.lists.resize(own.depth + 1);
    QList<cBufferT<T>*>& list = own.lists[own.depth];
    // A callback that kept a copy shares the list; start a fresh one then.
    if (list.isDetached())
        list.erase(list.begin(), list.end());
    else
        list = QList<cBufferT<T>*>();
    list.reserve(i_buffers.size());
    for (cBuffer* buffer : i_buffers) {
        if (history)
            updateHistory(buffer->getStamp().getStamp(), GraphHistoryEntry::ReceiveBuffer);
        if (audit)
            buffer->audit(this, buffer->getStamp(), buffer->toString());
        cBuffer* typed = i_converter ? i_converter->convert(buffer) : buffer;
        if (typed)
            list.append(static_cast<cBufferT<T>*>(typed));
    }
    if (list.isEmpty())
        return;
    ++own.depth;
    struct DepthGuard
    {
        Scratch& s;
        ~DepthGuard() { --s.depth; }
    } guard{own};
    m_bufferListCallback(list);
    if (list.isDetached())
        list.erase(list.begin(), list.end());
    else
        list = QList<cBufferT<T>*>();
}

extern template class FLOWCORE_EXPORT cIPort<double>;
extern template class FLOWCORE_EXPORT cIPort<unsigned int>;
extern template class FLOWCORE_EXPORT cIPort<QString>;
extern template class FLOWCORE_EXPORT cIPort<cMapObj>;
extern template class FLOWCORE_EXPORT cIPort<void*>;

#include "flowcore/cBufferConverter.h"
#include "flowcore/cOPort.h"
