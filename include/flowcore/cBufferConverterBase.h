#pragma once
// Converts the buffers that arrive over one channel into buffers of the
// receiving port's value type, taken from the converter's own pool.

#include "flowcore/flowcore_export.h"

#include <typeinfo>

class cBuffer;
class cOPortBase;
class cTypeConverterBase;

class FLOWCORE_EXPORT cBufferConverterBase
{
public:
    explicit cBufferConverterBase(const cTypeConverterBase* i_typeConverter)
        : m_typeConverter(i_typeConverter)
    {
    }
    cBufferConverterBase(const cBufferConverterBase&) = default;
    cBufferConverterBase& operator=(const cBufferConverterBase&) = default;
    virtual ~cBufferConverterBase();

    // A buffer of the target type with the converted value and the same
    // stamp; releases the incoming buffer.
    virtual cBuffer* convert(cBuffer* i_buffer) = 0;
    virtual const std::type_info& getTypeInfoSrc() const;

    // The port whose pool owns the converted buffers: a group that forgets a
    // sender must forget these too.
    cOPortBase* getPoolPort() const { return m_poolPort; }

protected:
    const cTypeConverterBase* m_typeConverter;
    cOPortBase* m_poolPort = nullptr;
};
