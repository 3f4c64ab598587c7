#pragma once
// The iteration handle over any node: maps walk in insertion order, vectors
// by index, a leaf has nothing to walk. The concrete iterators of the
// containers derive from it.
//
//   for (cObjIter it(node); it; ++it) use(it.keyAsString(), *it);

#include "basecore/basecore_export.h"

#include <QString>

class cObj;

class BASECORE_EXPORT cObjIter
{
public:
    explicit cObjIter(const cObj* node);
    cObjIter(const cObjIter& other);
    cObjIter& operator=(const cObjIter& other);
    virtual ~cObjIter();

    virtual operator bool() const;
    virtual cObjIter& operator++();
    virtual QString keyAsString() const;
    virtual int keyAsIndex() const;
    virtual void erase();

    cObj* getObject() const;
    cObj* operator->() const { return getObject(); }
    cObj* operator*() const { return getObject(); }

protected:
    cObjIter();
    virtual cObjIter* clone() const;

    cObj* m_current = nullptr;
    cObjIter* m_inner = nullptr;
};
