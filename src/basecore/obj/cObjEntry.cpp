/*
 * Carries out what a proxy asks of one container entry, passing reads and writes on under the
 * stored key or position.
 */
#include "obj/cObjEntry.h"

#include "basecore/cMapObj.h"
#include "obj/objSupport.h"

cObj* cObjEntry::get() const
{
    if (!m_container)
        return cObj::voidObject();
    return m_vector ? m_container->getSubObject(m_index) : m_container->getSubObject(m_key);
}

void cObjEntry::set(cObj* node) const
{
    if (!m_container)
        objDiscard(node);
    else if (m_vector)
        m_container->setSubObject(node, m_index, true);
    else
        m_container->setSubObject(node, m_key, true);
}

void cObjEntry::setText(const char* text, QFlags<cObj::EObjFlag> flags, const QObject* receiver,
                        const char* slot) const
{
    if (!m_container)
        return;
    if (cObj* node = objNewWatchedStringLeaf(text, flags, receiver, slot))
        set(node);
}

cObj* cObjEntry::descend() const
{
    if (!m_container || m_vector)
        return nullptr;
    cMapObj* map = static_cast<cMapObj*>(m_container);
    cObj* child = nullptr;
    // A key with a slash is looked up as a path, and an invalid result is turned into null so that
    // a miss leads to the creation below.
    if (m_key.contains(QLatin1Char('/'))) {
        cObj* found = map->getSubObject(m_key);
        child = found->isValid() ? found : nullptr;
    } else {
        child = map->directChild(m_key);
    }
    if (!child) {
        // The container takes over the new map, which is then fetched again by the same key.
        map->setSubObject(new cMapObj(), m_key, true);
        child = map->getSubObject(m_key);
    }
    return child;
}
