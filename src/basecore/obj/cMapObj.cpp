/*
 * Keeps child objects under string keys in insertion order, where a key such as "a/b" reaches into
 * nested maps. Lookups walk a path without changing anything; stores walk it through walkPath(),
 * which makes missing maps, and end in storeEntry() or insertNew(), which put signals around the
 * change to m_entries. Entry and child point at each other, so appending, removing and swapping
 * must keep the child's parent link in step with the array. Signal receivers may edit the map, so
 * a storage position found before an emit is reused only while revision() is unchanged. Proxies
 * keep a map and a key, iterators a storage position; neither owns a child.
 */
#include "basecore/cMapObj.h"

#include "basecore/cObjType.h"
#include "basecore/cTracer.h"
#include "basecore/cWriteFormat.h"
#include "obj/cMapEntries.h"
#include "obj/cObjEntry.h"
#include "obj/containerOps.h"
#include "obj/objSupport.h"

#include <QList>
#include <QPair>
#include <QVariantMap>

namespace {

void traceParentRefusal(const QString& key)
{
    cTracer::cerr << "\"" << key << "\"" << " could not be inserted. Object already has a parent.";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

void traceNotInserted(const QString& key)
{
    cTracer::cerr << "\"" << key << "\"" << " could not be inserted.";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

} // namespace

cMapObj::cMapObj()
    : cObj(cObjType::findType(typeid(cMapObj)))
    , m_entries(new Entries())
{
}

cMapObj::cMapObj(const cMapObj& other)
    : cMapObj()
{
    // The delegated constructor has already made an empty Entries, so the copy has a place to
    // store into.
    cContainerOps::copy(*this, other);
}

cMapObj::cMapObj(cMapObj&& other)
    : cMapObj()
{
    // swapEntries is handed over because exchanging the arrays alone would leave the children
    // pointing at their former parent.
    cContainerOps::move(*this, other, &cMapObj::swapEntries);
}

cMapObj& cMapObj::operator=(const cMapObj& other)
{
    return cContainerOps::copy(*this, other);
}

cMapObj& cMapObj::operator=(cMapObj&& other)
{
    return cContainerOps::move(*this, other, &cMapObj::swapEntries);
}

cMapObj::~cMapObj()
{
    // Runs in the destructor body because m_entries is still alive here; members are destroyed
    // only afterwards.
    deleteAll();
}

cObj* cMapObj::createObj()
{
    return cContainerOps::create<cMapObj>();
}

unsigned int cMapObj::getNumEntries() const
{
    return m_entries->size();
}

// Looks for one key in this map only, without splitting at '/'. A missing key gives null here,
// while getSubObject() answers with the void object.
cObj* cMapObj::directChild(QStringView key) const
{
    const int at = m_entries->find(key);
    return at >= 0 ? m_entries->at(at).child : nullptr;
}

cObj* cMapObj::getSubObject(unsigned int number) const
{
    // The number is a key, not a place in the order: 7 looks for the entry "7", even if the map
    // holds only two entries.
    return getSubObject(QString::number(number));
}

cObj* cMapObj::getSubObject(const QString& key) const
{
    // Each segment names a map until the last; the rest of the path is the
    // key inside the map it names.
    const cMapObj* current = this;
    // A view onto key, so cutting off segments copies no text. For "a/b/c" it shrinks to "b/c" and
    // then to "c", which is looked up as the last segment.
    QStringView rest(key);
    for (;;) {
        // Tested before the syntax check, so a key with a leading '/' is traced only when the map
        // reached has entries.
        if (current->m_entries->empty())
            return voidObject();
        const int slash = rest.indexOf(QLatin1Char('/'));
        if (slash < 0) {
            cObj* child = current->directChild(rest);
            return child ? child : voidObject();
        }
        if (slash == 0) {
            cTracer::cerr << "Wrong key (" << rest.toString() << ") syntax. Keys must not begin with an '/'";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            return voidObject();
        }
        cObj* child = current->directChild(rest.left(slash));
        if (!child)
            return voidObject();
        rest = rest.mid(slash + 1);
        // Only maps are walked in this loop. Another kind of node gets the remaining path and
        // resolves it by its own rules.
        if (!child->isMap())
            return child->getSubObject(rest.toString());
        current = static_cast<const cMapObj*>(child);
    }
}

QStringList cMapObj::getKeys() const
{
    QStringList keys;
    keys.reserve(static_cast<int>(m_entries->size()));
    // The usual walk over live entries: first() and next() skip the gaps left by removals.
    // Counting up by one instead would reach entries with a null child.
    for (int i = m_entries->first(); i < m_entries->end(); i = m_entries->next(i + 1))
        keys.append(m_entries->at(i).key);
    return keys;
}

int cMapObj::indexOf(cObj* child) const
{
    // The parent link settles most foreign nodes without a scan.
    if (!child || child->getParentObj() != this)
        return -1;
    // Counts live entries, not storage positions. After the first of three entries is removed, the
    // last one still lies at storage position 2 but its index is 1.
    int position = 0;
    for (int i = m_entries->first(); i < m_entries->end(); i = m_entries->next(i + 1)) {
        if (m_entries->at(i).child == child)
            return position;
        ++position;
    }
    return -1;
}

QString cMapObj::getKeyOfChild(cObj* child) const
{
    if (!child || child->getParentObj() != this)
        return QString();
    for (int i = m_entries->first(); i < m_entries->end(); i = m_entries->next(i + 1)) {
        if (m_entries->at(i).child == child)
            return m_entries->at(i).key;
    }
    return QString();
}

QVariant cMapObj::getVariant() const
{
    // QVariantMap sorts by key, so the insertion order is lost in the result.
    QVariantMap map;
    for (int i = m_entries->first(); i < m_entries->end(); i = m_entries->next(i + 1))
        map.insert(m_entries->at(i).key, m_entries->at(i).child->getVariant());
    return map;
}

cObjIter* cMapObj::getIter() const
{
    // The iterator needs a map it can change because its erase() removes entries. It is allocated
    // here and not kept by the map, so the caller has to delete it.
    return new cMapObjIter(const_cast<cMapObj*>(this));
}

QString cMapObj::findNextFreeID() const
{
    int highest = -1;
    for (int i = m_entries->first(); i < m_entries->end(); i = m_entries->next(i + 1)) {
        bool ok = false;
        const int value = m_entries->at(i).key.toInt(&ok);
        // A key that is no int counts as 0. Keys "3" and "7" give "8", a map holding only "abc"
        // gives "1", and an empty map gives "0".
        highest = qMax(highest, ok ? value : 0);
    }
    // Widened before the addition, since adding 1 to the highest int would overflow.
    return QString::number(static_cast<qint64>(highest) + 1);
}

void cMapObj::appendEntry(const QString& key, cObj* node)
{
    appendEntry(key, Entries::hashOf(key), node);
}

// The caller must have made sure that the key is not in use: append() does not check, and a second
// live entry under the same key would be hidden behind the first. The hash must come from hashOf()
// on this very key, as find() compares it before the text.
void cMapObj::appendEntry(const QString& key, uint hash, cObj* node)
{
    m_entries->append(key, hash, node);
    node->setParentObj(this);
}

void cMapObj::removeEntry(int position, bool deleteOld)
{
    // Fetched first, because removeAt() sets the child pointer in the entry to null.
    cObj* child = m_entries->at(position).child;
    m_entries->removeAt(position);
    if (deleteOld)
        objDeleteChild(child);
    else
        child->keepReleasedLink();
}

// Says whether node may not be stored in this map, and traces why. It reads the node's parent, so
// node must not be null. The traced key is passed separately so that the message can show the
// whole path the caller gave, not just its last segment.
bool cMapObj::refuses(const cObj* node, const QString& tracedKey) const
{
    if (node->getParentObj()) {
        traceParentRefusal(tracedKey);
        return true;
    }
    // A map inside itself could never be deleted; the node stays the caller's.
    if (objIsSelfOrAncestor(node, this)) {
        traceNotInserted(tracedKey);
        return true;
    }
    return false;
}

namespace {

// Where the last segment of a path as bare keys are written (segments
// joined by single '/', none empty) starts, 0 for a key without '/'; -1
// for any other key: empty, or with a leading, doubled or trailing '/'.
int lastSegmentOfPlainPath(QStringView key)
{
    // Examples: "abc" gives 0 and "a/b/c" gives 4. "a//b" fails at the second '/', where i equals
    // start, and "a/" fails at the end, where start equals the size.
    if (key.isEmpty())
        return -1;
    int start = 0;
    for (int i = 0; i < key.size(); ++i) {
        if (key[i] != QLatin1Char('/'))
            continue;
        if (i == start)
            return -1;
        start = i + 1;
    }
    return start < key.size() ? start : -1;
}

} // namespace

// The map that the segments of a path lead to, walking from start (made
// where missing, as setSubObject makes them), or null with the trace when a
// segment names another kind of node; the path's segments end at end.
cMapObj* cMapObj::walkPath(const QString& key, int end, bool signal, bool& changedSent)
{
    // When a segment turns out not to be a map, the maps made before it stay in place; nothing is
    // rolled back.
    cMapObj* current = this;
    const QStringView path(key);
    for (int from = 0; from < end;) {
        int slash = path.indexOf(QLatin1Char('/'), from);
        // The last segment may have no '/' before end, so it is cut there. With "a/b/c" and end 3
        // the segments are "a" and "b"; an end of 4, just past the '/', gives the same two.
        if (slash < 0 || slash > end)
            slash = end;
        // Empty segments are skipped, so "a//b" walks like "a/b".
        if (slash == from) {
            ++from;
            continue;
        }
        const QStringView segment = path.mid(from, slash - from);
        from = slash + 1;
        const uint hash = Entries::hashOf(segment);
        const int at = current->m_entries->find(segment, hash);
        cObj* child = at >= 0 ? current->m_entries->at(at).child : nullptr;
        if (!child) {
            const QString name = segment.toString();
            cMapObj* created = new cMapObj();
            if (signal)
                emit current->childAboutToInsert(name, current);
            current->appendEntry(name, hash, created);
            if (signal) {
                emit current->childInserted(name, current);
                // One path store sends changed() at most once, from the map that received the
                // first new map. The flag goes back to the caller, which then leaves out its own
                // changed().
                if (!changedSent) {
                    emit current->changed();
                    changedSent = true;
                }
            }
            child = created;
        }
        if (!child->isMap())
            return nullptr;
        current = static_cast<cMapObj*>(child);
    }
    return current;
}

// Returns the child already under key, in which case node is untouched and still the caller's.
// Null means that node was stored or could not be stored, so the result alone does not tell these
// two apart. On the plain path node must not be null, because refuses() reads its parent.
cObj* cMapObj::findOrInsert(const QString& key, cObj* node, bool signal)
{
    const int from = lastSegmentOfPlainPath(key);
    if (from < 0) {
        // What every other caller gets for such a key: its lookup, then its store.
        cObj* existing = getSubObject(key);
        if (existing != voidObject())
            return existing;
        setSubObject(node, key, true);
        return nullptr;
    }
    bool changedSent = false;
    // from - 1 is the place of the '/' before the last segment: "a/b/c" has from 4, so the walk
    // ends at 3. A key without '/' needs no walk.
    cMapObj* current = from > 0 ? walkPath(key, from - 1, signal, changedSent) : this;
    if (!current) {
        traceNotInserted(key);
        // The ownership differs between the two failures: a path blocked by a node that is no map
        // discards node, while a node turned down by refuses() is left alone.
        objDiscard(node);
        return nullptr;
    }
    const QString last = from == 0 ? key : key.mid(from);
    const uint hash = Entries::hashOf(last);
    const int at = current->m_entries->find(last, hash);
    if (at >= 0)
        return current->m_entries->at(at).child;
    if (current->refuses(node, key))
        return nullptr;
    // Without signals no receiver can run between the lookup and the append, so the entry goes in
    // directly.
    if (!signal) {
        current->appendEntry(last, hash, node);
        return nullptr;
    }
    current->insertNew(node, last, hash);
    if (!changedSent)
        emit current->changed();
    return nullptr;
}

// Appends a node under a key the caller found to be free, with the signals before and after. It
// does not send changed(), so that callers can limit it to one per operation.
void cMapObj::insertNew(cObj* node, const QString& key, uint hash)
{
    // Comparing revisions spares a second lookup when no receiver edited the map. After an edit
    // the key may be taken, and appending would then leave two live entries under it.
    const unsigned int revision = m_entries->revision();
    emit childAboutToInsert(key, this);
    // A receiver of the signal may have stored under the key meanwhile.
    if (m_entries->revision() != revision) {
        const int at = m_entries->find(key, hash);
        if (at >= 0)
            removeEntry(at, true);
    }
    appendEntry(key, hash, node);
    emit childInserted(key, this);
}

// Stores node under a single key of this map, or removes the entry when node is null or the void
// object. Returns true when it went through with the store or removal, which callers use to decide
// on changed(). deleteOld applies to the entry being replaced or removed.
bool cMapObj::storeEntry(cObj* node, const QString& key, bool deleteOld, const QString& tracedKey,
                         bool traceMissing)
{
    const uint hash = Entries::hashOf(key);
    // Takes out the entry found at position, with the remove signals.
    auto removeFound = [&](int at) {
        const unsigned int revision = m_entries->revision();
        emit childAboutToRemove(key, this);
        // A receiver of the signal may have changed the map.
        if (m_entries->revision() != revision)
            at = m_entries->find(key, hash);
        // If a receiver already removed the entry, there is nothing left to take out, but
        // childRemoved() is still sent to pair with childAboutToRemove().
        if (at >= 0)
            removeEntry(at, deleteOld);
        emit childRemoved(key, this);
    };
    if (node && node != voidObject()) {
        // Checked before the old entry is touched, so a refused node leaves the map as it was.
        if (refuses(node, tracedKey))
            return false;
        const int at = m_entries->find(key, hash);
        if (at >= 0)
            removeFound(at);
        // Replacing is a removal followed by an append, so the key moves to the end of the order:
        // storing "a" again in a, b gives b, a.
        insertNew(node, key, hash);
        return true;
    }
    const int at = m_entries->find(key, hash);
    if (at < 0) {
        // Removing a missing key with null is silent. Only the void object is traced, and only for
        // callers that ask for it.
        if (node && traceMissing)
            traceNotInserted(tracedKey);
        return false;
    }
    removeFound(at);
    return true;
}

// Takes the key as one segment even if it holds a '/'. clone() and assign() rely on this to carry
// keys over unchanged.
void cMapObj::setSubObjectFast(cObj* node, const QString& key, bool deleteOld)
{
    if (storeEntry(node, key, deleteOld, key, false))
        emit changed();
}

void cMapObj::setSubObject(cObj* node, const QString& key, bool deleteOld)
{
    if (key.isEmpty()) {
        cTracer::cerr << "Empty keys are not supported.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        // The call was handed the node; refusing it must not leak it.
        if (deleteOld)
            objDiscard(node);
        return;
    }
    if (!key.contains(QLatin1Char('/'))) {
        setSubObjectFast(node, key, deleteOld);
        return;
    }

    // The last segment that is not empty; the ones before it name the maps
    // on the way. A path ending with '/' walks them all the same, then fails.
    const QStringView path(key);
    // For "a/b" the last segment runs from 2 to 3 and "a" is walked. For "a/b/" it ends at 3 while
    // the path has size 4, which the check after the walk turns into a failure. A key of slashes
    // only leaves lastEnd at 0 and walks nothing.
    int lastEnd = path.size();
    while (lastEnd > 0 && path[lastEnd - 1] == QLatin1Char('/'))
        --lastEnd;
    int lastStart = lastEnd;
    while (lastStart > 0 && path[lastStart - 1] != QLatin1Char('/'))
        --lastStart;
    bool changedSent = false;
    cMapObj* current = lastEnd > 0 ? walkPath(key, lastStart, true, changedSent) : nullptr;
    if (!current || lastEnd < path.size()) {
        if (node) {
            traceNotInserted(key);
            if (deleteOld)
                objDiscard(node);
        }
        return;
    }
    const QString last = key.mid(lastStart, lastEnd - lastStart);
    if (current->storeEntry(node, last, deleteOld, key, true) && !changedSent)
        emit current->changed();
}

void cMapObj::deleteAll()
{
    // The entries move to a local first, so code that looks into this map while a child is being
    // deleted finds it empty instead of meeting deleted children. No signals are sent here;
    // callers that need changed() send it themselves.
    Entries old;
    old.swap(*m_entries);
    for (int i = old.first(); i < old.end(); i = old.next(i + 1))
        objDeleteChild(old.at(i).child);
}

void cMapObj::swapEntries(cMapObj& other)
{
    m_entries->swap(*other.m_entries);
    // The array now holds children whose parent link still names the other map. Both sides are
    // relinked, or lookups such as indexOf() would reject them.
    for (int i = m_entries->first(); i < m_entries->end(); i = m_entries->next(i + 1))
        m_entries->at(i).child->setParentObj(this);
    for (int i = other.m_entries->first(); i < other.m_entries->end(); i = other.m_entries->next(i + 1))
        other.m_entries->at(i).child->setParentObj(&other);
}

// Drops the entry without deleting the child or touching its parent link. Sends changed() but none
// of the remove signals, and does nothing for a node that is not in the map.
void cMapObj::forgetChild(cObj* child)
{
    for (int i = m_entries->first(); i < m_entries->end(); i = m_entries->next(i + 1)) {
        if (m_entries->at(i).child == child) {
            m_entries->removeAt(i);
            emit changed();
            return;
        }
    }
}

cMapObj* cMapObj::clone() const
{
    cMapObj* copy = new cMapObj();
    for (int i = m_entries->first(); i < m_entries->end(); i = m_entries->next(i + 1))
        copy->setSubObjectFast(m_entries->at(i).child->clone(), m_entries->at(i).key, true);
    if (m_metaData)
        copy->setMetaData(m_metaData->clone());
    copy->m_flags = m_flags;
    return copy;
}

void cMapObj::clear()
{
    // An empty map stays silent, so changed() is sent only when entries really went away.
    if (m_entries->empty())
        return;
    deleteAll();
    emit changed();
}

bool cMapObj::assign(const cObj& other)
{
    // Assigning a map to itself is turned down too, and the map keeps its contents.
    if (!other.isMap() || &other == this)
        return false;
    const cMapObj& source = static_cast<const cMapObj&>(other);
    // Copy everything first: the source may be one of the children deleted below.
    QList<QPair<QString, cObj*>> copies;
    for (int i = source.m_entries->first(); i < source.m_entries->end(); i = source.m_entries->next(i + 1))
        copies.append(qMakePair(source.m_entries->at(i).key, source.m_entries->at(i).child->clone()));
    // Format, metadata and flags are taken before deleteAll() for the same reason as the entries:
    // source may not exist afterwards.
    cWriteFormat* format = source.m_format ? new cWriteFormat(*source.m_format) : nullptr;
    cObj* metaData = source.m_metaData ? source.m_metaData->clone() : nullptr;
    const QFlags<cObj::EObjFlag> flags = source.m_flags;
    deleteAll();
    for (const auto& copy : qAsConst(copies))
        setSubObjectFast(copy.second, copy.first, true);
    setFormat(format);
    // A source without metadata leaves the present metadata of this map in place.
    if (metaData)
        setMetaData(metaData);
    m_flags = flags;
    emit changed();
    return true;
}

bool cMapObj::merge(const cObj* other, QFlags<ObjMergeFlag> flags)
{
    if (!other || !other->isMap())
        return false;
    const cMapObj* source = static_cast<const cMapObj*>(other);
    // An empty source counts as nothing merged: the result is false and its metadata is not taken
    // over.
    if (source->m_entries->empty())
        return false;
    if (source->m_metaData)
        setMetaData(source->m_metaData->clone());
    // By position, looked up afresh each time: merging into this map may
    // move its array, and the source may be this map.
    for (int i = source->m_entries->first(); i < source->m_entries->end(); i = source->m_entries->next(i + 1)) {
        // A copy of the key, not a reference, since a reference into the array would not survive
        // its reallocation.
        const QString key = source->m_entries->at(i).key;
        cObj* src = source->m_entries->at(i).child;
        cObj* dst = directChild(key);
        if (dst) {
            // Containers merge entry by entry, so children present only in the target survive;
            // other nodes are overwritten. Merging a and b into a map holding a and c gives a, c,
            // b, with a updated in place.
            if (src->isContainer()) {
                dst->merge(src, flags);
            } else {
                if (src->m_metaData)
                    dst->setMetaData(src->m_metaData->clone());
                dst->assign(*src);
            }
        } else if (!flags.testFlag(ObjMergeExistingOnly)) {
            // With ObjMergeExistingOnly set, keys missing here are passed over, and the result is
            // still true.
            setSubObjectFast(src->clone(), key, true);
        }
    }
    return true;
}

bool cMapObj::merge(const cMapObj& other, QFlags<ObjMergeFlag> flags)
{
    return merge(static_cast<const cObj*>(&other), flags);
}

bool cMapObj::operator==(const cObj& other) const
{
    if (!other.isMap())
        return false;
    const cMapObj& map = static_cast<const cMapObj&>(other);
    // Equal sizes plus a match for each key here are enough, since keys are unique within a map.
    // The order of entries plays no part, nor do metadata, flags or format.
    if (map.m_entries->size() != m_entries->size())
        return false;
    for (int i = m_entries->first(); i < m_entries->end(); i = m_entries->next(i + 1)) {
        const Entries::Entry& entry = m_entries->at(i);
        cObj* theirs = map.directChild(entry.key);
        if (!theirs || *theirs != *entry.child)
            return false;
    }
    return true;
}

bool cMapObj::operator!=(const cObj& other) const
{
    return !(*this == other);
}

cMapObj::MapObjProxy cMapObj::operator[](const QString& key)
{
    return MapObjProxy(this, key);
}

cMapObj::MapObjProxy cMapObj::operator[](unsigned int number)
{
    return MapObjProxy(this, QString::number(number));
}

cMapObj::MapObjProxy cMapObj::operator[](const QString& key) const
{
    // The proxy can also write, so it needs a map it can change; subscripting a const map
    // therefore does not protect its entries.
    return MapObjProxy(const_cast<cMapObj*>(this), key);
}

cMapObj::MapObjProxy cMapObj::operator[](unsigned int number) const
{
    return MapObjProxy(const_cast<cMapObj*>(this), QString::number(number));
}

// ---- cMapObj::MapObjProxy -------------------------------------------------

cMapObj::MapObjProxy::MapObjProxy(cMapObj* map, const QString& key)
    : m_map(map)
    , m_key(key)
{
}

cObj* cMapObj::MapObjProxy::ptr() const
{
    return cObjEntry::ofMap(m_map, m_key).get();
}

// Looks for a direct entry without creating one. A proxy without a map is null, while an empty key
// on a map is not.
bool cMapObj::MapObjProxy::isNull() const
{
    if (!m_map)
        return true;
    if (m_key.isEmpty())
        return false;
    return m_map->m_entries->find(m_key) < 0;
}

cMapObj::MapObjProxy& cMapObj::MapObjProxy::operator=(cObj* node)
{
    cObjEntry::ofMap(m_map, m_key).set(node);
    return *this;
}

// Without this overload the implicit assignment would copy map and key, pointing this proxy at the
// other entry instead of changing the stored value. Cloning gives each entry its own node, as a
// node can have only one parent.
cMapObj::MapObjProxy& cMapObj::MapObjProxy::operator=(const MapObjProxy& other)
{
    // Copies the entry the other proxy names; naming nothing removes ours,
    // as storing the void object does.
    cObj* source = other.ptr();
    *this = source->isValid() ? source->clone() : nullptr;
    return *this;
}

void cMapObj::MapObjProxy::remove()
{
    cObjEntry::ofMap(m_map, m_key).set(nullptr);
}

void cMapObj::MapObjProxy::setValData(const char* text, QFlags<cObj::EObjFlag> flags,
                                      const QObject* receiver, const char* slot)
{
    cObjEntry::ofMap(m_map, m_key).setText(text, flags, receiver, slot);
}

cMapObj::MapObjProxy cMapObj::MapObjProxy::operator[](const QString& key) const
{
    cObj* child = cObjEntry::ofMap(m_map, m_key).descend();
    // If the step down does not lead to a map, the new proxy has no map and isNull() is true for
    // it, so a chain of subscripts can go on without a check at each step.
    return MapObjProxy(child && child->isMap() ? static_cast<cMapObj*>(child) : nullptr, key);
}

// ---- cMapObjIter ----------------------------------------------------------

cMapObjIter::cMapObjIter(cMapObj* map)
    : m_map(map)
    , m_at(map->m_entries->first())
{
    // m_at is a storage position and may jump over gaps, while m_position counts the entries
    // passed. Inserting during a walk can close gaps and shift storage positions, so only removals
    // keep m_at in place.
    m_current = m_at < map->m_entries->end() ? map->m_entries->at(m_at).child : nullptr;
}

cMapObjIter::operator bool() const
{
    return m_map && m_position >= 0 && m_at < m_map->m_entries->end();
}

cMapObjIter& cMapObjIter::operator++()
{
    // At the end m_current is null, so further increments change nothing.
    if (!m_current || !m_map)
        return *this;
    m_at = m_map->m_entries->next(m_at + 1);
    ++m_position;
    m_current = m_at < m_map->m_entries->end() ? m_map->m_entries->at(m_at).child : nullptr;
    return *this;
}

QString cMapObjIter::keyAsString() const
{
    return m_map && m_at < m_map->m_entries->end() ? m_map->m_entries->at(m_at).key : QString();
}

int cMapObjIter::keyAsIndex() const
{
    return m_position;
}

void cMapObjIter::erase()
{
    if (!m_map || m_at >= m_map->m_entries->end())
        return;
    // Removal leaves a gap, so the next entry keeps its place.
    const int next = m_map->m_entries->next(m_at + 1);
    // Must be a copy: removeAt() blanks the key inside the entry, and storeEntry() still needs the
    // text for childRemoved().
    const QString key = m_map->m_entries->at(m_at).key;
    // A null node selects the removal branch of storeEntry(), so erasing sends the same signals as
    // any other removal.
    m_map->setSubObjectFast(nullptr, key, true);
    // Removing the last live entry clears the array, which makes the position in next stale.
    // Otherwise the iterator now stands on the following entry, and m_position stays, as that
    // entry takes over the index.
    m_at = m_map->m_entries->empty() ? m_map->m_entries->end() : next;
    m_current = m_at < m_map->m_entries->end() ? m_map->m_entries->at(m_at).child : nullptr;
    if (m_map->m_entries->empty())
        m_position = -1;
}

cObjIter* cMapObjIter::clone() const
{
    return new cMapObjIter(*this);
}
