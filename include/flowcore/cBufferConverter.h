#pragma once
// Turns each buffer arriving over a converting channel into a cBufferT<T>
// of the receiver's type from a pool of its own. The pool port never
// sends; it only supplies, owns and takes back the converted buffers.

#include "flowcore/cBufferConverterBase.h"
#include "flowcore/cBufferT.h"
#include "flowcore/flowcore_export.h"

#include "basecore/cTypeConverterBase.h"

#include <memory>

template <typename T> class cOPort;

template <typename T>
class cBufferConverter : public cBufferConverterBase
{
public:
    // Takes ownership of the (unregistered) type converter.
    explicit cBufferConverter(cTypeConverterBase* i_typeConverter);
    ~cBufferConverter() override;

    cBuffer* convert(cBuffer* i_buffer) override;

    cOPort<T>& getPoolPort() { return *m_pool; }

private:
    std::unique_ptr<cOPort<T>> m_pool;
};

#include "flowcore/cOPort.h"

template <typename T>
cBufferConverter<T>::cBufferConverter(cTypeConverterBase* i_typeConverter)
    : cBufferConverterBase(i_typeConverter), m_pool(new cOPort<T>())
{
    m_poolPort = m_pool.get();
}

template <typename T>
cBufferConverter<T>::~cBufferConverter()
{
    // The pool and its buffers go first, then the converter they were made with.
    m_pool.reset();
    delete m_typeConverter;
}

template <typename T>
cBuffer* cBufferConverter<T>::convert(cBuffer* i_buffer)
{
    if (!i_buffer)
        return nullptr;
    cBufferT<T>* converted = m_pool->getFreeBuffer(true);
    if (converted) {
        m_typeConverter->convert(converted->getValuePtr(), i_buffer->getValuePtr());
        converted->setStamp(i_buffer->getStamp());
    }
    i_buffer->releaseAndUnrefBufferAtPort();
    return converted;
}

extern template class FLOWCORE_EXPORT cBufferConverter<double>;
extern template class FLOWCORE_EXPORT cBufferConverter<unsigned int>;
extern template class FLOWCORE_EXPORT cBufferConverter<QString>;
extern template class FLOWCORE_EXPORT cBufferConverter<cMapObj>;
extern template class FLOWCORE_EXPORT cBufferConverter<void*>;
