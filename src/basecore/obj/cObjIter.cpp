/*
 * Wraps and owns the iterator that a node's getIter supplies and forwards calls to it; without one
 * it is at its end from the start.
 */
#include "basecore/cObjIter.h"

#include "basecore/cObj.h"

cObjIter::cObjIter() = default;

cObjIter::cObjIter(const cObj* node)
    : m_inner(node ? node->getIter() : nullptr)
{
}

cObjIter::cObjIter(const cObjIter& other)
    : m_current(other.m_current)
    , m_inner(other.m_inner ? other.m_inner->clone() : nullptr)
{
}

cObjIter& cObjIter::operator=(const cObjIter& other)
{
    if (this == &other)
        return *this;
    // Cloned before the old one is deleted, so an exception from clone leaves this iterator as it
    // was.
    cObjIter* inner = other.m_inner ? other.m_inner->clone() : nullptr;
    delete m_inner;
    m_inner = inner;
    m_current = other.m_current;
    return *this;
}

cObjIter::~cObjIter()
{
    delete m_inner;
}

cObjIter::operator bool() const
{
    return m_inner && static_cast<bool>(*m_inner);
}

cObjIter& cObjIter::operator++()
{
    if (m_inner)
        ++*m_inner;
    return *this;
}

QString cObjIter::keyAsString() const
{
    return m_inner ? m_inner->keyAsString() : QString();
}

int cObjIter::keyAsIndex() const
{
    return m_inner ? m_inner->keyAsIndex() : 0;
}

void cObjIter::erase()
{
    if (m_inner)
        m_inner->erase();
}

cObj* cObjIter::getObject() const
{
    // Reads the inner iterator's m_current directly, so derived iterators must keep that field
    // current.
    return m_inner ? m_inner->m_current : cObj::voidObject();
}

cObjIter* cObjIter::clone() const
{
    return nullptr;
}
