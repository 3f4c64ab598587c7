/*
 * Adds storage to the reference leaf: each constructor points the inherited m_data at m_value, and
 * from then on the typed operations of the base work on the node's own value.
 */
#ifndef BASECORE_CDATAVALOBJ_H
#define BASECORE_CDATAVALOBJ_H

#include "basecore/cDataRefObj.h"

// A leaf that owns its value: a cDataRefObj<T> whose reference points at
// the value held inside the node itself.
template <typename T>
class cDataValObj : public cDataRefObj<T>
{
public:
    cDataValObj() : cDataRefObj<T>(cObjType::findType(typeid(T))), m_value()
    {
        // Set in the body because the base is constructed before m_value and starts with a null
        // pointer.
        this->m_data = &m_value;
        if (this->hasNoValueType())
            this->reportNoValueType("ERROR:cDataValObj<D>::cDataValObj(): no attribute defined for ",
                                    __FILE__, __LINE__);
    }

    cDataValObj(const T& i_data, quint32 i_flags)
        : cDataRefObj<T>(cObjType::findType(typeid(T))), m_value(i_data)
    {
        this->m_data = &m_value;
        this->setFlags(QFlags<cObj::EObjFlag>(QFlag(static_cast<int>(i_flags))));
        if (this->hasNoValueType())
            this->reportNoValueType(
                "ERROR:cDataValObj<D>::cDataValObj(const D &i_data,uint32 i_flags): no attribute defined for ",
                __FILE__, __LINE__);
    }

    ~cDataValObj() override {}

    // The base copies the value into a new owning leaf, then the node's properties.
    cObj* clone() const override { return cDataRefObj<T>::clone(); }

private:
    T m_value;
};

#include "basecore/cObjTypedAccess.h"

#endif // BASECORE_CDATAVALOBJ_H
