#ifndef BASECORE_COBJTYPEDACCESS_H
#define BASECORE_COBJTYPEDACCESS_H

// Typed writes of value nodes and the typed forms of the map proxy (typed
// reads are in cObj.h). Every library compiles its own instances.

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"

#include <QPointer>

template <typename T>
bool cObj::writeObjValue(T value, const QString& key)
{
    if (this == voidObject())
        return false;
    if (!key.isEmpty()) {
        cObj* node = getSubObject(key);
        if (node && node != voidObject())
            return node->writeObjValue<T>(value, QString());
        cDataValObj<T>* leaf = new cDataValObj<T>(value, 0);
        QPointer<cObj> guard(leaf);
        setSubObject(leaf, key, true);
        // A map that refuses the leaf deletes it; a node that cannot hold
        // keys ignores it, and then nobody owns it but us.
        if (!guard)
            return false;
        if (!guard->getParentObj()) {
            delete leaf;
            return false;
        }
        return true;
    }
    if (convertAndSetValue(typeid(T), &value))
        return true;
    cDataValObj<T> temporary(value, 0);
    return assign(temporary);
}

template <typename T>
void cMapObj::MapObjProxy::setValData(const T& value, QFlags<cObj::EObjFlag> flags)
{
    if (!m_map)
        return;
    m_map->setSubObject(new cDataValObj<T>(value, static_cast<quint32>(int(flags))), m_key, true);
}

template <typename T>
void cMapObj::MapObjProxy::setRefData(T& variable, QFlags<cObj::EObjFlag> flags)
{
    if (!m_map)
        return;
    m_map->setSubObject(new cDataRefObj<T>(variable, static_cast<quint32>(int(flags))), m_key, true);
}

#endif // BASECORE_COBJTYPEDACCESS_H
