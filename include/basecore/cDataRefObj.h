#ifndef BASECORE_CDATAREFOBJ_H
#define BASECORE_CDATAREFOBJ_H

#include "basecore/basecore_export.h"
#include "basecore/cObj.h"
#include "basecore/cObjType.h"
#include "basecore/cTypeConverterBase.h"
#include "basecore/cValueMetaTypes.h"

#include <QString>
#include <QTextStream>
#include <QVariant>

#include <memory>
#include <typeinfo>

template <typename T> class cDataValObj;

// The places the "no attribute defined" reports name. They stay fixed, so
// that filters over old and new logs keep matching them.
namespace leafReport {
constexpr int defaultLine = 30;
constexpr int referenceLine = 47;
constexpr int valueLine = 53;
} // namespace leafReport

// The name of a native type as users read it.
BASECORE_EXPORT QString demangledTypeName(const std::type_info& i_type);

// A leaf that stands for a variable of type T living outside the tree,
// typically a station member bound into its parameter map: reading the leaf
// reads the variable, writing it writes the variable. The leaf never owns
// the variable, which must outlive it.
//
// Every typed operation of the leaves is written here against the data
// pointer; cDataValObj<T> only adds the storage.
template <typename T>
class cDataRefObj : public cObj
{
public:
    cDataRefObj(T& i_data, quint32 flags)
        : cObj(cObjType::findType(typeid(T))), m_data(&i_data)
    {
        if (hasNoValueType())
            reportNoValueType("ERROR: cDataRefObj<D>::cDataRefObj(D &i_data, uint32 flags): no attribute defined for ",
                              __FILE__, leafReport::referenceLine);
        setFlags(QFlags<cObj::EObjFlag>(QFlag(static_cast<int>(flags))));
    }
    ~cDataRefObj() override {}

    cObj* clone() const override;
    bool assign(const cObj& other) override;
    bool operator==(const cObj& other) const override;
    bool operator!=(const cObj& other) const override;
    QVariant getVariant() const override;
    void setVariant(const QVariant& value) override;
    void* getVoidPtr() const override { return m_data; }

protected:
    // The node part of an owning leaf; the data pointer is set by it.
    explicit cDataRefObj(const cObjType* type) : cObj(type), m_data(nullptr) {}

    // True when nobody registered a value type for T: the lookup fell back
    // to "void".
    bool hasNoValueType() const
    {
        const std::type_info* identity = getObjType().getTypeInfo();
        return !identity || *identity == typeid(void);
    }

    static void reportNoValueType(const char* i_text, const char* i_file, int i_line)
    {
        cObj::reportNoValueType(i_text, typeid(T), i_file, i_line);
    }

    T* m_data;

private:
    bool convertAndGetValue(const std::type_info& type, void* value) override;
    bool convertAndSetValue(const std::type_info& type, void* value) override;
};

template <typename T>
cObj* cDataRefObj<T>::clone() const
{
    std::unique_ptr<cDataValObj<T>> copy(new cDataValObj<T>(*m_data, 0));
    copyProps(*copy);
    return copy.release();
}

template <typename T>
bool cDataRefObj<T>::assign(const cObj& other)
{
    T value = T();
    if (!other.getValue<T>(value))
        return false;
    // Values equal by the type's own equality (its tolerance included) are
    // not taken over, so a round trip through text does not drift.
    if (*m_data == value)
        return true;
    *m_data = value;
    fireChangedSignal();
    return true;
}

template <typename T>
bool cDataRefObj<T>::operator==(const cObj& other) const
{
    T value = T();
    return other.getValue<T>(value) && *m_data == value;
}

template <typename T>
bool cDataRefObj<T>::operator!=(const cObj& other) const
{
    return !(*this == other);
}

// The variant of a node's value: the meta-type declarations above give one
// id for the number lists in every library; a node with a format of its own
// shows its text form.
template <typename T>
QVariant valueToVariant(const cObj& node)
{
    T value {};
    node.getValue<T>(value);
    if (node.getFormat())
        return QVariant(node.toString(true));
    return QVariant::fromValue<T>(value);
}

template <typename T>
QVariant cDataRefObj<T>::getVariant() const
{
    return valueToVariant<T>(*this);
}

template <typename T>
void cDataRefObj<T>::setVariant(const QVariant& value)
{
    *m_data = qvariant_cast<T>(value);
}

template <typename T>
bool cDataRefObj<T>::convertAndGetValue(const std::type_info& type, void* value)
{
    const cTypeConverterBase* converter = cTypeConverterBase::getTypeConverter(typeid(T), type);
    if (!converter)
        return false;
    converter->convert(value, m_data);
    return true;
}

template <typename T>
bool cDataRefObj<T>::convertAndSetValue(const std::type_info& type, void* value)
{
    const cTypeConverterBase* converter = cTypeConverterBase::getTypeConverter(type, typeid(T));
    if (!converter)
        return false;
    const T previous = *m_data;
    converter->convert(m_data, value);
    if (!(previous == *m_data))
        fireChangedSignal();
    return true;
}

// Keeps every leaf usable from this header alone: clone() needs the owning leaf.
#include "basecore/cDataValObj.h"

#endif // BASECORE_CDATAREFOBJ_H
