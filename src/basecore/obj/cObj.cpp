/*
 * Implements what the nodes of a value tree share: parent link, flags, write format, metadata and
 * the changed signal. The container operations here are the answers of a node without entries, and
 * node look-ups give the shared void object instead of null so that calls can be chained. A child
 * taken out of its container but kept alive still names it; a locked table of such links lets
 * whichever dies first clear the connection. ObjProxy turns indexing into a cObjEntry that does
 * the reading and storing.
 */
#include "basecore/cObj.h"

#include "basecore/cMapObj.h"
#include "basecore/cObjIter.h"
#include "basecore/cObjType.h"
#include "basecore/cVectorObj.h"
#include "basecore/cWriteFormat.h"
#include "obj/cObjEntry.h"
#include "obj/nodePool.h"
#include "obj/objSupport.h"

#include <pthread.h>

#include <mutex>
#include <unordered_map>

namespace {

// The links of children unlinked without deletion, by the container they
// name. Rare (a caller takes a child out to keep it), so one lock serves
// every thread.
struct ReleasedLinks
{
    std::mutex mutex;
    std::unordered_multimap<const cObj*, cObj*> byParent;

    // The caller must hold the mutex. Only the one pair goes, because erasing by key would also
    // drop the links of the container's other released children.
    void erase(const cObj* parent, const cObj* child)
    {
        auto range = byParent.equal_range(parent);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == child) {
                byParent.erase(it);
                return;
            }
        }
    }
};

ReleasedLinks& releasedLinks();

// Held across fork(), so that a child does not start with the lock of a
// thread it does not have.
void lockLinksForFork()
{
    releasedLinks().mutex.lock();
}

void unlockLinksAfterFork()
{
    releasedLinks().mutex.unlock();
}

ReleasedLinks& releasedLinks()
{
    // Never destroyed: nodes in static trees die after it would.
    static ReleasedLinks* const s_links = [] {
        // Registering the fork handlers inside the initialiser makes it happen once, before a
        // caller can get at the lock.
        auto* made = new ReleasedLinks();
        pthread_atfork(&lockLinksForFork, &unlockLinksAfterFork, &unlockLinksAfterFork);
        return made;
    }();
    return *s_links;
}

// Nodes made without a type get the void type; looked up by name once.
const cObjType* voidTypeOfNodes()
{
    static const cObjType* const s_void = cObjType::typesByNames().value(QStringLiteral("void"));
    return s_void;
}

} // namespace

void objMakeSharedState()
{
    voidTypeOfNodes();
    releasedLinks();
    cObj::voidObject();
    nodepool::makeStock();
}

// A free block of the pool keeps three links in the node's place.
static_assert(sizeof(cObj) >= 3 * sizeof(void*), "every node must hold a free block's links");

void* cObj::operator new(std::size_t size)
{
    return nodepool::allocate(size);
}

void cObj::operator delete(void* block, std::size_t size) noexcept
{
    // The destructor is virtual, so size is that of the node's real class and matches what
    // operator new asked of the pool.
    nodepool::release(block, size);
}

void* cObj::operator new(std::size_t size, std::align_val_t alignment)
{
    // Over-aligned classes bypass the pool, and the matching delete must too, or a block would go
    // back to the wrong allocator.
    return ::operator new(size, alignment);
}

void cObj::operator delete(void* block, std::size_t size, std::align_val_t alignment) noexcept
{
    ::operator delete(block, size, alignment);
}

cObj::cObj(const cObjType* type)
    : m_type(type ? type : voidTypeOfNodes())
{
}

cObj::~cObj()
{
    // Unhooking from the parent and from released children leaves neither side with a pointer to
    // freed memory. Checking m_holdsReleased spares ordinary nodes the global lock.
    leaveParent();
    if (m_holdsReleased)
        dropReleasedLinks();
    delete m_format;
    delete m_metaData;
}

// Records that this node, though out of its container, still names it through m_parent; without
// the entry the container could die and leave that pointer dangling. A repeated call returns
// early, so a node has at most one entry.
void cObj::keepReleasedLink()
{
    if (m_released || !m_parent)
        return;
    ReleasedLinks& links = releasedLinks();
    std::lock_guard<std::mutex> lock(links.mutex);
    links.byParent.emplace(m_parent, this);
    m_released = true;
    // Stays set after the last released child has gone, which costs the container's destructor no
    // more than one empty search.
    m_parent->m_holdsReleased = true;
}

// Makes the released children parentless but does not delete them, since they belong to whoever
// took them out.
void cObj::dropReleasedLinks()
{
    ReleasedLinks& links = releasedLinks();
    std::lock_guard<std::mutex> lock(links.mutex);
    auto range = links.byParent.equal_range(this);
    for (auto it = range.first; it != range.second; ++it) {
        it->second->m_parent = nullptr;
        it->second->m_released = false;
    }
    links.byParent.erase(range.first, range.second);
    m_holdsReleased = false;
}

void cObj::leaveParent()
{
    cObj* parent = m_parent;
    // Cleared first, so the node already counts as parentless while the container's forgetChild
    // runs.
    m_parent = nullptr;
    if (!parent)
        return;
    if (m_released) {
        // The container no longer holds this node; it only stops naming it.
        ReleasedLinks& links = releasedLinks();
        std::lock_guard<std::mutex> lock(links.mutex);
        links.erase(parent, this);
        m_released = false;
        return;
    }
    // A node deleted while a container still holds it must not stay there
    // as a dangling entry.
    if (parent->isMap())
        static_cast<cMapObj*>(parent)->forgetChild(this);
    else if (parent->isVector())
        static_cast<cVectorObj*>(parent)->forgetChild(this);
}

cObj& cObj::operator=(const cObj& other)
{
    assign(other);
    return *this;
}

std::atomic<cObj*> cObj::s_voidObject {nullptr};

// The release store publishes the finished object to threads that load the pointer with acquire.
cObj* cObj::makeVoidObject()
{
    static cObj object(cObjType::typesByNames().value(QStringLiteral("void")));
    s_voidObject.store(&object, std::memory_order_release);
    return &object;
}

// Changes only this node's side of the link; the container's entries are not touched.
void cObj::setParentObj(cObj* parent)
{
    if (!isValid())
        return;
    if (m_released) {
        ReleasedLinks& links = releasedLinks();
        std::lock_guard<std::mutex> lock(links.mutex);
        // The table is keyed by the old container, so the entry must go before m_parent changes.
        // Left behind, it would let the old container's destructor reset the new parent to null.
        links.erase(m_parent, this);
        m_released = false;
    }
    m_parent = parent;
}

void cObj::setFlags(QFlags<cObj::EObjFlag> flags)
{
    if (!isValid())
        return;
    m_flags = flags;
}

void cObj::setFlag(cObj::EObjFlag bits, bool on)
{
    if (!isValid())
        return;
    if (on)
        m_flags |= bits;
    else
        m_flags &= ~QFlags<cObj::EObjFlag>(bits);
}

// Takes ownership of format and deletes it even when the node refuses it. Passing the current
// format must do nothing, as deleting it would leave m_format dangling.
void cObj::setFormat(const cWriteFormat* format)
{
    if (format == m_format)
        return;
    if (!isValid()) {
        delete format;
        return;
    }
    delete m_format;
    m_format = const_cast<cWriteFormat*>(format);
}

cObj* cObj::getMetaData() const
{
    return m_metaData ? m_metaData : voidObject();
}

cObj* cObj::getMetaData(const QString& key) const
{
    return m_metaData ? m_metaData->getSubObject(key) : voidObject();
}

// Takes ownership of map and replaces all former metadata; null or the void object removes it. The
// void object is shared and must not be stored, because the destructor would delete it.
void cObj::setMetaData(cObj* map)
{
    if (!isValid()) {
        objDiscard(map);
        return;
    }
    if (map == voidObject())
        map = nullptr;
    // Setting the same map again must not delete it, but the signal is sent all the same.
    if (map != m_metaData) {
        delete m_metaData;
        m_metaData = map;
    }
    emit metaDataChanged();
}

// Creates the metadata map on the first key and takes ownership of value, which is freed if the
// node refuses it.
void cObj::setMetaData(const QString& key, cObj* value)
{
    if (!isValid()) {
        objDiscard(value);
        return;
    }
    if (!m_metaData)
        m_metaData = new cMapObj();
    m_metaData->setSubObject(value, key, true);
    emit metaDataChanged();
}

QString cObj::getComment() const
{
    if (!m_metaData)
        return QString();
    // An entry that holds no string gives a null text and so an empty comment.
    const QString* text = objStringValue(*m_metaData->getSubObject(QStringLiteral("#comment")));
    return text ? *text : QString();
}

// Empty text is ignored, so this cannot erase a comment that is already set.
void cObj::setComment(const QString& text)
{
    if (text.isEmpty() || !isValid())
        return;
    cObj* leaf = objNewStringLeaf(text, QFlags<cObj::EObjFlag>());
    if (leaf)
        setMetaData(QStringLiteral("#comment"), leaf);
}

// The choice is ordinary metadata, so copyProps and assign copy it along with the rest.
void cObj::setEnumeration(cObj* choice)
{
    setMetaData(QStringLiteral("choice"), choice);
}

cObj::ObjProxy cObj::operator[](unsigned int index) const
{
    // The proxy can write, so indexing a const node still gives access that can change it.
    return ObjProxy(const_cast<cObj*>(this), index);
}

cObj::ObjProxy cObj::operator[](const QString& key) const
{
    return ObjProxy(const_cast<cObj*>(this), key);
}

void cObj::remove(unsigned int index)
{
    setSubObject(nullptr, index, true);
}

void cObj::remove(const QString& key)
{
    setSubObject(nullptr, key, true);
}

// Searches depth first and returns the first leaf whose plain text matches. Containers are entered
// but not compared themselves: in [[x, y], y] a search for y returns the inner one.
cObj* cObj::findValue(const QString& text) const
{
    for (cObjIter it(this); it; ++it) {
        cObj* child = *it;
        if (!child || !child->isValid())
            continue;
        if (child->isContainer()) {
            cObj* found = child->findValue(text);
            if (found->isValid())
                return found;
        } else if (objPlainText(*child) == text) {
            return child;
        }
    }
    return voidObject();
}

// Recursion reaches the nodes present now; children added later are not connected by it.
// Connecting twice delivers each signal twice unless type carries Qt::UniqueConnection.
void cObj::connectChangedSignal(const QObject* receiver, const char* slot, bool recursive,
                                Qt::ConnectionType type)
{
    // The void object stands for every missing node; nobody watches it.
    if (!receiver || !slot || !isValid())
        return;
    QObject::connect(this, SIGNAL(changed()), receiver, slot, type);
    if (!recursive)
        return;
    for (cObjIter it(this); it; ++it) {
        cObj* child = *it;
        if (child && child->isValid())
            child->connectChangedSignal(receiver, slot, true, type);
    }
}

void cObj::disconnectChangedSignal(const QObject* receiver, const char* slot, bool recursive)
{
    if (!receiver || !slot)
        return;
    QObject::disconnect(this, SIGNAL(changed()), receiver, slot);
    if (!recursive)
        return;
    // Walks the tree as it stands now, so a child taken out since connecting keeps its connection.
    for (cObjIter it(this); it; ++it) {
        cObj* child = *it;
        if (child && child->isValid())
            child->disconnectChangedSignal(receiver, slot, true);
    }
}

void cObj::fireChangedSignal()
{
    if (!m_quiet && isValid())
        emit changed();
}

// Metadata and format are copied, not shared, because each node deletes its own. A property
// missing here leaves the target's untouched, while the flags are always overwritten.
void cObj::copyProps(cObj& target) const
{
    if (!target.isValid() || &target == this)
        return;
    if (m_metaData)
        target.setMetaData(m_metaData->clone());
    if (m_format)
        target.setFormat(new cWriteFormat(*m_format));
    target.setFlags(m_flags);
}

bool cObj::isMap() const
{
    return false;
}

bool cObj::isVector() const
{
    return false;
}

bool cObj::isContainer() const
{
    return false;
}

unsigned int cObj::getNumEntries() const
{
    return 0;
}

cObj* cObj::getSubObject(unsigned int) const
{
    return voidObject();
}

cObj* cObj::getSubObject(const QString&) const
{
    return voidObject();
}

// A node that has no entries takes none; what it was handed to own is freed.
void cObj::setSubObject(cObj* node, unsigned int, bool deleteOld)
{
    // With deleteOld false the node stays the caller's.
    if (deleteOld)
        objDiscard(node);
}

void cObj::setSubObject(cObj* node, const QString&, bool deleteOld)
{
    if (deleteOld)
        objDiscard(node);
}

cObj* cObj::clone() const
{
    // This is the shared object, so the caller must not delete it.
    return voidObject();
}

void cObj::clear()
{
}

// The destination's type decides how the value is copied, and a type without an assign function
// refuses. Metadata is copied first and stays copied even then. Self-assignment succeeds without a
// signal.
bool cObj::assign(const cObj& other)
{
    if (&other == this)
        return true;
    if (!isValid())
        return false;
    if (other.m_metaData)
        setMetaData(other.m_metaData->clone());
    const bool result = m_type->assignObj(*this, other);
    if (result)
        emit changed();
    return result;
}

cObj& cObj::operator<<(cObj* node)
{
    // Never a node that some container still holds.
    objDiscard(node);
    return *this;
}

bool cObj::operator==(const cObj& other) const
{
    // A plain node carries no value to compare, so only the void object on the right gives true.
    return &other == voidObject();
}

bool cObj::operator!=(const cObj& other) const
{
    return !(*this == other);
}

bool cObj::merge(const cObj*, QFlags<ObjMergeFlag>)
{
    return false;
}

QVariant cObj::getVariant() const
{
    return QVariant();
}

void cObj::setVariant(const QVariant&)
{
}

void* cObj::getVoidPtr() const
{
    return nullptr;
}

int cObj::indexOf(cObj*) const
{
    return -1;
}

QString cObj::getKeyOfChild(cObj*) const
{
    return QString();
}

cObjIter* cObj::getIter() const
{
    // A null iterator makes cObjIter false from the start, so loops such as the one in findValue
    // skip a leaf.
    return nullptr;
}

bool cObj::convertAndGetValue(const std::type_info&, void*)
{
    return false;
}

bool cObj::convertAndSetValue(const std::type_info&, void*)
{
    return false;
}

// ---- cObj::ObjProxy -------------------------------------------------------

cObj::ObjProxy::ObjProxy() = default;

// The kind is settled once, from the container as it is now. A vector reads the key as a decimal
// number: "12" names position 12, while "name" falls back to position 0.
cObj::ObjProxy::ObjProxy(cObj* container, const QString& key)
    : m_key(key)
    , m_container(container)
{
    if (!container || !container->isValid())
        m_kind = KindNone;
    else if (container->isMap())
        m_kind = KindMap;
    else if (container->isVector()) {
        bool ok = false;
        const unsigned int index = key.toUInt(&ok);
        m_kind = KindVector;
        m_index = ok ? index : 0;
    }
}

cObj::ObjProxy::ObjProxy(cObj* container, unsigned int index)
    : m_index(index)
    , m_container(container)
{
    if (!container || !container->isValid())
        m_kind = KindNone;
    else if (container->isMap()) {
        m_kind = KindMap;
        // Index 7 names the key "7" of a map.
        m_key = QString::number(index);
    } else if (container->isVector())
        m_kind = KindVector;
}

// Built afresh on each call, so the proxy sees what the container holds now, not a remembered
// node. The container must outlive the proxy.
cObjEntry cObj::ObjProxy::entry() const
{
    switch (m_kind) {
    case KindMap:
        return cObjEntry::ofMap(m_container, m_key);
    case KindVector:
        return cObjEntry::ofVector(m_container, m_index);
    case KindNone:
        break;
    }
    return cObjEntry::none();
}

cObj* cObj::ObjProxy::ptr() const
{
    return entry().get();
}

cObj::ObjProxy& cObj::ObjProxy::operator=(cObj* node)
{
    entry().set(node);
    return *this;
}

void cObj::ObjProxy::remove()
{
    entry().set(nullptr);
}

// Goes by the container itself, not by m_kind, and frees the node when there is no map to take it.
void cObj::ObjProxy::setMap(cObj* node)
{
    if (m_container && m_container->isMap())
        cObjEntry::ofMap(m_container, m_key).set(node);
    else
        objDiscard(node);
}

void cObj::ObjProxy::setVector(cObj* node)
{
    if (m_container && m_container->isVector())
        cObjEntry::ofVector(m_container, m_index).set(node);
    else
        objDiscard(node);
}

// Going a level deeper makes the missing map on the way, so p["a"]["b"] creates an empty map under
// "a" even if "b" is only read. From a vector position the result is an empty proxy.
cObj::ObjProxy cObj::ObjProxy::operator[](const QString& key)
{
    if (m_kind != KindMap)
        return ObjProxy();
    return ObjProxy(entry().descend(), key);
}

void cObj::ObjProxy::setValData(const char* text, QFlags<cObj::EObjFlag> flags,
                                const QObject* receiver, const char* slot)
{
    entry().setText(text, flags, receiver, slot);
}
