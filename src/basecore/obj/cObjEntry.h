#pragma once
// The entry of a container that a proxy names: a key of a map or a position
// of a vector, or nothing. The three proxies (cObj::ObjProxy,
// cMapObj::MapObjProxy, cVectorObj::VectorObjProxy) are thin wrappers over it.

#include "basecore/cObj.h"

#include <QString>

class cObjEntry
{
public:
    static cObjEntry none() { return cObjEntry(nullptr, QString(), 0, false); }
    // A null container names nothing.
    static cObjEntry ofMap(cObj* map, const QString& key) { return cObjEntry(map, key, 0, false); }
    static cObjEntry ofVector(cObj* vector, unsigned int index) { return cObjEntry(vector, QString(), index, true); }

    // The stored node, or the void object.
    cObj* get() const;
    // Stores node, deleting what was there; naming nothing, frees the node
    // that nobody takes.
    void set(cObj* node) const;
    // Stores a string leaf made of text, watched by receiver's slot; naming
    // nothing, makes none.
    void setText(const char* text, QFlags<cObj::EObjFlag> flags, const QObject* receiver, const char* slot) const;
    // The map stored under this map entry, made when missing; a path key
    // resolves through existing maps so that it never replaces them. Null
    // when this is no map entry.
    cObj* descend() const;

private:
    cObjEntry(cObj* container, const QString& key, unsigned int index, bool vector)
        : m_container(container), m_key(key), m_index(index), m_vector(vector)
    {
    }

    cObj* m_container;
    QString m_key;
    unsigned int m_index;
    bool m_vector;
};
