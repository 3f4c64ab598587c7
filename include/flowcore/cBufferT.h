#pragma once
// A buffer holding one value of type T, written in place by every send and
// kept when the buffer goes back to its pool.

#include "flowcore/cBuffer.h"
#include "flowcore/flowcore_export.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cMapObj.h"

#include <QString>
#include <QTextStream>

#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace flowcoreBuffer {

template <typename T, typename = void>
struct HasTextOutput : std::false_type
{
};
template <typename T>
struct HasTextOutput<T, decltype(void(std::declval<QTextStream&>() << std::declval<const T&>()))>
    : std::true_type
{
};
// A text stream would print the address; an untyped pointer has no value to show.
template <>
struct HasTextOutput<void*, void> : std::false_type
{
};

template <typename T>
QString valueText(const T& i_value)
{
    if constexpr (HasTextOutput<T>::value) {
        QString text;
        QTextStream stream(&text, QIODevice::ReadWrite);
        stream << i_value;
        stream.flush();
        return text;
    } else {
        (void)i_value;
        return QStringLiteral("No audit available for type ") + demangledTypeName(typeid(T));
    }
}

template <typename T>
void releaseValue(T&)
{
}

// The pointer is cleared with the memory, so no later return frees it again.
inline void releaseValue(void*& io_value)
{
    ::operator delete(io_value);
    io_value = nullptr;
}

} // namespace flowcoreBuffer

// A line of its own: count, stamp, links and a small value move as one.
template <typename T>
class alignas(64) cBufferT : public cBuffer
{
public:
    explicit cBufferT(cOPortBase* i_parent) : cBuffer(i_parent), m_value() {}
    ~cBufferT() override {}

    QString toString() const override { return flowcoreBuffer::valueText(m_value); }
    void releaseValue() override { flowcoreBuffer::releaseValue(m_value); }
    void* getValuePtr() override { return &m_value; }
    const std::type_info& getTypeID() const override { return typeid(T); }

    const T& getValue() const { return m_value; }
    // Only the producer that alone holds the buffer may write it.
    T* getWritableValue() { return refCounter() == 1 ? &m_value : nullptr; }

private:
    T m_value;
};

extern template class FLOWCORE_EXPORT cBufferT<double>;
extern template class FLOWCORE_EXPORT cBufferT<unsigned int>;
extern template class FLOWCORE_EXPORT cBufferT<QString>;
extern template class FLOWCORE_EXPORT cBufferT<cMapObj>;
extern template class FLOWCORE_EXPORT cBufferT<void*>;
