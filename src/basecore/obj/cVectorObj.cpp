/*
 * Keeps child nodes in one ordered list, where a hole is the shared void object rather than a null
 * pointer. Single insertions, replacements and removals go through setSubObject, which emits the
 * child signals around each step. Bulk changes such as assign, erase and deleteAll work on the
 * list directly, without child signals, and take entries out of it before deleting them. Proxies
 * and iterators remember only a position in the vector, so a removal in front of them makes them
 * name a different entry.
 */
#include "basecore/cVectorObj.h"

#include "basecore/cObjType.h"
#include "basecore/cTracer.h"
#include "basecore/cWriteFormat.h"
#include "obj/cObjEntry.h"
#include "obj/containerOps.h"
#include "obj/objSupport.h"

#include <QVariantList>

cVectorObj::cVectorObj()
    : cObj(cObjType::findType(typeid(cVectorObj)))
{
}

cVectorObj::cVectorObj(const cVectorObj& other)
    : cVectorObj()
{
    cContainerOps::copy(*this, other);
}

// The new vector starts empty, so the swap leaves other without entries. Only entries move;
// format, metadata and flags stay where they were.
cVectorObj::cVectorObj(cVectorObj&& other)
    : cVectorObj()
{
    cContainerOps::move(*this, other, &cVectorObj::swapEntries);
}

cVectorObj& cVectorObj::operator=(const cVectorObj& other)
{
    return cContainerOps::copy(*this, other);
}

cVectorObj& cVectorObj::operator=(cVectorObj&& other)
{
    return cContainerOps::move(*this, other, &cVectorObj::swapEntries);
}

// The entries are deleted here because m_children no longer exists once the base class destructor
// runs.
cVectorObj::~cVectorObj()
{
    deleteAll();
}

cObj* cVectorObj::createObj()
{
    return cContainerOps::create<cVectorObj>();
}

unsigned int cVectorObj::getNumEntries() const
{
    return static_cast<unsigned int>(m_children.size());
}

// An index past the end yields the void object, never null, so callers can use the result without
// a check but cannot tell a hole from a missing entry.
cObj* cVectorObj::getSubObject(unsigned int index) const
{
    if (index >= static_cast<unsigned int>(m_children.size()))
        return voidObject();
    return m_children.at(static_cast<int>(index));
}

int cVectorObj::indexOf(cObj* node) const
{
    return m_children.indexOf(node);
}

QString cVectorObj::getKeyOfChild(cObj* node) const
{
    const int index = indexOf(node);
    return index < 0 ? QString() : QString::number(index);
}

// A hole adds an element too, so positions in the list equal the indices of the vector.
QVariant cVectorObj::getVariant() const
{
    QVariantList list;
    list.reserve(m_children.size());
    for (cObj* entry : m_children)
        list.append(entry->getVariant());
    return list;
}

// The caller owns the iterator. The const is cast away because the iterator can also erase
// entries.
cObjIter* cVectorObj::getIter() const
{
    return new cVectorObjIter(const_cast<cVectorObj*>(this));
}

// The gap is the number of entries missing before index: with 2 entries and index 5 it is 3. A gap
// of exactly s_maxGrowth is still accepted.
bool cVectorObj::growthRefused(unsigned int index, unsigned int gap) const
{
    if (gap <= s_maxGrowth)
        return false;
    cTracer::cerr << "Index " << index << " lies too far beyond the end of the vector ("
                  << m_children.size() << " entries); nothing was inserted.";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    return true;
}

// Neither checks the node nor emits signals; callers do both where needed. The void object gets no
// parent because it is shared by the holes of all vectors.
void cVectorObj::appendEntry(cObj* node)
{
    m_children.append(node);
    if (node != voidObject())
        node->setParentObj(this);
}

// Having a parent means another container already holds the node, and inserting it again would
// give it two owners. A refusal is traced and leaves both node and vector untouched.
bool cVectorObj::refuses(const cObj* node) const
{
    if (node->getParentObj()) {
        cTracer::cerr << "\"" << objPlainText(*node) << "\""
                      << " could not be inserted. Object already has a parent.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return true;
    }
    if (objIsSelfOrAncestor(node, this)) {
        // A vector inside itself could never be deleted; the node stays the caller's.
        cTracer::cerr << "\"" << objPlainText(*node) << "\"" << " could not be inserted.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return true;
    }
    return false;
}

void cVectorObj::appendQuiet(cObj* node)
{
    if (node && node != voidObject() && !refuses(node))
        appendEntry(node);
}

// A real node replaces the entry at index or extends the vector; null or the void object removes
// the entry, and later ones move down by one. To empty a slot without shifting the others,
// forgetChild leaves a hole instead.
void cVectorObj::setSubObject(cObj* node, unsigned int index, bool deleteOld)
{
    const unsigned int size = static_cast<unsigned int>(m_children.size());
    if (node && node != voidObject()) {
        if (refuses(node)) {
            // The node stays the caller's; changed() is still emitted.
        } else if (index >= size) {
            // With 2 entries and index 5, clones go to 2, 3 and 4 and the node itself to 5. Each
            // of them is announced as its own insertion.
            if (growthRefused(index, index - size)) {
                // Here deleteOld decides about the new node, as there is no old one: without it
                // the node stays with the caller.
                if (deleteOld)
                    objDiscard(node);
            } else {
                // A gap is filled with copies of the node being inserted.
                while (static_cast<unsigned int>(m_children.size()) < index) {
                    emit childAboutToInsert(static_cast<unsigned int>(m_children.size()), this);
                    appendEntry(node->clone());
                    emit childInserted(static_cast<unsigned int>(m_children.size() - 1), this);
                }
                emit childAboutToInsert(static_cast<unsigned int>(m_children.size()), this);
                appendEntry(node);
                emit childInserted(static_cast<unsigned int>(m_children.size() - 1), this);
            }
        } else {
            const int at = static_cast<int>(index);
            emit childAboutToRemove(index, this);
            cObj* old = m_children.at(at);
            if (deleteOld && old != voidObject()) {
                // The slot is made a hole before the old entry is deleted, so code running during
                // the deletion never finds a dying node in the list, and forgetChild for it does
                // nothing.
                m_children[at] = voidObject();
                objDeleteChild(old);
            } else if (old != voidObject()) {
                old->keepReleasedLink();
            }
            emit childRemoved(index, this);
            emit childAboutToInsert(index, this);
            // Slots connected to the signals above may have shortened the vector, so the position
            // is checked again before it is written.
            if (at < m_children.size()) {
                m_children[at] = node;
                node->setParentObj(this);
            } else {
                appendEntry(node);
            }
            emit childInserted(index, this);
        }
    } else if (index < size) {
        emit childAboutToRemove(index, this);
        const int at = static_cast<int>(index);
        // A slot connected to childAboutToRemove may already have removed entries, so the size is
        // read afresh.
        if (at < m_children.size()) {
            cObj* old = m_children.at(at);
            m_children.remove(at);
            if (deleteOld)
                objDeleteChild(old);
            else if (old != voidObject())
                old->keepReleasedLink();
        }
        emit childRemoved(index, this);
    }
    // Reached on every path, even after a refusal or when null is stored past the end and nothing
    // changed.
    emit changed();
}

void cVectorObj::append(cObj* node)
{
    // Passing the current size as index leaves no gap and no old entry, so the node lands at the
    // end. A null node only causes changed().
    setSubObject(node, static_cast<unsigned int>(m_children.size()), false);
}

cObj& cVectorObj::operator<<(cObj* node)
{
    setSubObject(node, static_cast<unsigned int>(m_children.size()), true);
    return *this;
}

// A negative count means everything up to the end, and a larger one is cut: with 5 entries, index
// 3 and count -1 or 9 both remove 2. No signal is emitted, so callers that need one emit it
// themselves.
void cVectorObj::erase(unsigned int index, int count)
{
    const unsigned int size = static_cast<unsigned int>(m_children.size());
    if (index >= size || count == 0)
        return;
    const unsigned int available = size - index;
    const unsigned int n = count < 0 ? available : qMin(static_cast<unsigned int>(count), available);
    const QVector<cObj*> taken = m_children.mid(static_cast<int>(index), static_cast<int>(n));
    m_children.remove(static_cast<int>(index), static_cast<int>(n));
    for (cObj* entry : taken)
        objDeleteChild(entry);
}

// The list is emptied first, so anything called during the deletions sees an empty vector.
void cVectorObj::deleteAll()
{
    QVector<cObj*> old;
    old.swap(m_children);
    for (cObj* entry : old)
        objDeleteChild(entry);
}

// Both loops are needed: after the swap every entry still names its former vector as parent.
void cVectorObj::swapEntries(cVectorObj& other)
{
    m_children.swap(other.m_children);
    for (cObj* entry : m_children)
        entry->setParentObj(this);
    for (cObj* entry : other.m_children)
        entry->setParentObj(&other);
}

void cVectorObj::forgetChild(cObj* child)
{
    // A hole takes its place so that the indices of the others stay.
    const int index = m_children.indexOf(child);
    if (index < 0)
        return;
    m_children[index] = voidObject();
    emit changed();
}

void cVectorObj::clear()
{
    if (m_children.isEmpty())
        return;
    deleteAll();
    emit changed();
}

// Returns false and changes nothing for a non-vector or the vector itself. The source's format
// replaces ours even when it has none, while our metadata stays if the source has none.
bool cVectorObj::assign(const cObj& other)
{
    if (!other.isVector() || &other == this)
        return false;
    const cVectorObj& source = static_cast<const cVectorObj&>(other);
    // Copy everything first: the source may be one of the entries deleted below.
    QVector<cObj*> copies;
    copies.reserve(source.m_children.size());
    for (cObj* entry : source.m_children)
        copies.append(entry->clone());
    cWriteFormat* format = source.m_format ? new cWriteFormat(*source.m_format) : nullptr;
    cObj* metaData = source.m_metaData ? source.m_metaData->clone() : nullptr;
    // The flags are read before deleteAll for the same reason as the copies: source may be gone
    // afterwards.
    const QFlags<cObj::EObjFlag> flags = source.m_flags;
    deleteAll();
    m_children.reserve(copies.size());
    for (cObj* copy : qAsConst(copies))
        appendEntry(copy);
    setFormat(format);
    if (metaData)
        setMetaData(metaData);
    m_flags = flags;
    emit changed();
    return true;
}

cVectorObj* cVectorObj::clone() const
{
    // Holes are kept, so every entry keeps its index in the copy.
    cVectorObj* copy = new cVectorObj();
    copy->m_children.reserve(m_children.size());
    for (cObj* entry : m_children)
        copy->appendEntry(entry->clone());
    if (m_metaData)
        copy->setMetaData(m_metaData->clone());
    copy->m_flags = m_flags;
    return copy;
}

// Without ObjMergeAppend entries are merged by position and our holes stay holes. With 2 entries
// here and 4 in the source, 0 and 1 are merged and clones of 2 and 3 are added under a single
// changed().
bool cVectorObj::merge(const cObj* other, QFlags<ObjMergeFlag> flags)
{
    if (!other || !other->isVector() || other == this)
        return false;
    const cVectorObj* source = static_cast<const cVectorObj*>(other);
    if (flags.testFlag(ObjMergeAppend)) {
        // Each entry is appended as an insertion of its own; holes stay holes,
        // so the appended entries keep their distances.
        const QVector<cObj*> entries = source->m_children;
        for (cObj* entry : entries) {
            const unsigned int at = static_cast<unsigned int>(m_children.size());
            emit childAboutToInsert(at, this);
            appendEntry(entry->clone());
            emit childInserted(at, this);
            emit changed();
        }
        return true;
    }
    const int common = qMin(m_children.size(), source->m_children.size());
    for (int i = 0; i < common; ++i) {
        cObj* mine = m_children.at(i);
        if (!mine->isValid())
            continue;
        if (mine->isContainer())
            mine->merge(source->m_children.at(i), QFlags<ObjMergeFlag>());
        else
            mine->assign(*source->m_children.at(i));
    }
    if (m_children.size() < source->m_children.size()) {
        for (int i = m_children.size(); i < source->m_children.size(); ++i)
            appendEntry(source->m_children.at(i)->clone());
        emit changed();
    }
    return true;
}

// Order and holes count; format, metadata and flags do not.
bool cVectorObj::operator==(const cObj& other) const
{
    if (!other.isVector())
        return false;
    const cVectorObj& vector = static_cast<const cVectorObj&>(other);
    if (vector.m_children.size() != m_children.size())
        return false;
    for (int i = 0; i < m_children.size(); ++i) {
        if (!(*m_children.at(i) == *vector.m_children.at(i)))
            return false;
    }
    return true;
}

bool cVectorObj::operator!=(const cObj& other) const
{
    return !(*this == other);
}

// Growing stops just before index: with 2 entries, index 4 adds holes at 2 and 3, and a later
// setSubObject at 4 finds no gap to fill with clones. This happens even on reading, without
// signals. A refused index still yields a proxy.
cVectorObj::VectorObjProxy cVectorObj::operator[](unsigned int index) const
{
    cVectorObj* self = const_cast<cVectorObj*>(this);
    const unsigned int size = static_cast<unsigned int>(m_children.size());
    if (index > size && !growthRefused(index, index - size)) {
        self->m_children.reserve(static_cast<int>(index));
        while (static_cast<unsigned int>(self->m_children.size()) < index)
            self->m_children.append(voidObject());
    }
    return VectorObjProxy(self, index);
}

// ---- cVectorObj::VectorObjProxy -------------------------------------------

cVectorObj::VectorObjProxy::VectorObjProxy(cVectorObj* vector, unsigned int index)
    : m_vector(vector)
    , m_index(index)
{
}

// The entry is looked up at each call, since the proxy holds no node that could go stale.
cObj* cVectorObj::VectorObjProxy::ptr() const
{
    return cObjEntry::ofVector(m_vector, m_index).get();
}

cVectorObj::VectorObjProxy& cVectorObj::VectorObjProxy::operator=(cObj* node)
{
    cObjEntry::ofVector(m_vector, m_index).set(node);
    return *this;
}

cVectorObj::VectorObjProxy& cVectorObj::VectorObjProxy::operator=(const VectorObjProxy& other)
{
    // Copies the entry the other proxy names; a hole or a missing entry
    // removes ours, as storing the void object does.
    cObj* source = other.ptr();
    *this = source->isValid() ? source->clone() : nullptr;
    return *this;
}

void cVectorObj::VectorObjProxy::remove()
{
    cObjEntry::ofVector(m_vector, m_index).set(nullptr);
}

void cVectorObj::VectorObjProxy::setValData(const char* text, QFlags<cObj::EObjFlag> flags,
                                            const QObject* receiver, const char* slot)
{
    cObjEntry::ofVector(m_vector, m_index).setText(text, flags, receiver, slot);
}

// ---- cVectorObjIter -------------------------------------------------------

cVectorObjIter::cVectorObjIter(cVectorObj* vector)
    : m_vector(vector)
{
    m_current = vector->m_children.isEmpty() ? nullptr : vector->m_children.first();
}

// Tests the position against the current size, so it also notices a vector that shrank during the
// iteration.
cVectorObjIter::operator bool() const
{
    return m_vector && m_position >= 0 && m_position < m_vector->m_children.size();
}

cVectorObjIter& cVectorObjIter::operator++()
{
    if (!m_current || !m_vector)
        return *this;
    ++m_position;
    m_current = m_position < m_vector->m_children.size() ? m_vector->m_children.at(m_position) : nullptr;
    return *this;
}

QString cVectorObjIter::keyAsString() const
{
    return QString::number(m_position);
}

int cVectorObjIter::keyAsIndex() const
{
    return m_position;
}

// The position stays and the next entry moves into it: erasing at 1 in a, b, c leaves the iterator
// on c. A loop that also advances after erasing would skip that entry.
void cVectorObjIter::erase()
{
    if (!m_vector || m_position < 0 || m_position >= m_vector->m_children.size())
        return;
    m_vector->erase(static_cast<unsigned int>(m_position), 1);
    m_current = m_position < m_vector->m_children.size() ? m_vector->m_children.at(m_position) : nullptr;
}

cObjIter* cVectorObjIter::clone() const
{
    return new cVectorObjIter(*this);
}
