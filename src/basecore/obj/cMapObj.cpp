#include "basecore/cMapObj.h"

#include "basecore/cObjType.h"
#include "basecore/cTracer.h"
#include "basecore/cWriteFormat.h"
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
{
}

cMapObj::cMapObj(const cMapObj& other)
    : cMapObj()
{
    cContainerOps::copy(*this, other);
}

cMapObj::cMapObj(cMapObj&& other)
    : cMapObj()
{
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
    deleteAll();
}

cObj* cMapObj::createObj()
{
    return cContainerOps::create<cMapObj>();
}

unsigned int cMapObj::getNumEntries() const
{
    return static_cast<unsigned int>(m_index.size());
}

cObj* cMapObj::directChild(const QString& key) const
{
    auto it = m_index.constFind(key);
    return it != m_index.constEnd() ? it.value()->child : nullptr;
}

cObj* cMapObj::getSubObject(unsigned int number) const
{
    return getSubObject(QString::number(number));
}

cObj* cMapObj::getSubObject(const QString& key) const
{
    if (m_order.empty())
        return voidObject();
    const int slash = key.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        cObj* child = directChild(key);
        return child ? child : voidObject();
    }
    if (slash == 0) {
        cTracer::cerr << "Wrong key (" << key << ") syntax. Keys must not begin with an '/'";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return voidObject();
    }
    cObj* child = directChild(key.left(slash));
    return child ? child->getSubObject(key.mid(slash + 1)) : voidObject();
}

QStringList cMapObj::getKeys() const
{
    QStringList keys;
    keys.reserve(static_cast<int>(m_index.size()));
    for (const Entry& entry : m_order)
        keys.append(entry.key);
    return keys;
}

int cMapObj::indexOf(cObj* child) const
{
    if (!child || child->getParentObj() != this)
        return -1;
    int position = 0;
    for (const Entry& entry : m_order) {
        if (entry.child == child)
            return position;
        ++position;
    }
    return -1;
}

QString cMapObj::getKeyOfChild(cObj* child) const
{
    if (!child || child->getParentObj() != this)
        return QString();
    for (const Entry& entry : m_order) {
        if (entry.child == child)
            return entry.key;
    }
    return QString();
}

QVariant cMapObj::getVariant() const
{
    QVariantMap map;
    for (const Entry& entry : m_order)
        map.insert(entry.key, entry.child->getVariant());
    return map;
}

cObjIter* cMapObj::getIter() const
{
    return new cMapObjIter(const_cast<cMapObj*>(this));
}

QString cMapObj::findNextFreeID() const
{
    int highest = -1;
    for (const Entry& entry : m_order) {
        bool ok = false;
        const int value = entry.key.toInt(&ok);
        highest = qMax(highest, ok ? value : 0);
    }
    return QString::number(static_cast<qint64>(highest) + 1);
}

void cMapObj::appendEntry(const QString& key, cObj* node)
{
    m_order.push_back(Entry{key, node});
    m_index.insert(key, std::prev(m_order.end()));
    node->setParentObj(this);
}

void cMapObj::removeEntry(EntryList::iterator it, bool deleteOld)
{
    cObj* child = it->child;
    m_index.remove(it->key);
    m_order.erase(it);
    if (deleteOld)
        objDeleteChild(child);
    else
        child->keepReleasedLink();
}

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

// A path as bare keys are written: segments joined by single '/', none empty.
bool isPlainPath(const QString& key)
{
    if (key.isEmpty() || key.startsWith(QLatin1Char('/')) || key.endsWith(QLatin1Char('/')))
        return false;
    return !key.contains(QLatin1String("//"));
}

} // namespace

cObj* cMapObj::findOrInsert(const QString& key, cObj* node, bool signal)
{
    if (!isPlainPath(key)) {
        // What every other caller gets for such a key: its lookup, then its store.
        cObj* existing = getSubObject(key);
        if (existing != voidObject())
            return existing;
        setSubObject(node, key, true);
        return nullptr;
    }
    cMapObj* current = this;
    bool changedSent = false;
    int from = 0;
    for (int slash = key.indexOf(QLatin1Char('/')); slash >= 0; slash = key.indexOf(QLatin1Char('/'), from)) {
        const QString segment = key.mid(from, slash - from);
        from = slash + 1;
        cObj* child = current->directChild(segment);
        if (!child) {
            // The maps on the way are made as setSubObject makes them.
            cMapObj* created = new cMapObj();
            if (signal)
                emit current->childAboutToInsert(segment, current);
            current->appendEntry(segment, created);
            if (signal) {
                emit current->childInserted(segment, current);
                if (!changedSent) {
                    emit current->changed();
                    changedSent = true;
                }
            }
            child = created;
        }
        if (!child->isMap()) {
            traceNotInserted(key);
            objDiscard(node);
            return nullptr;
        }
        current = static_cast<cMapObj*>(child);
    }
    const QString last = from == 0 ? key : key.mid(from);
    if (cObj* existing = current->directChild(last))
        return existing;
    if (signal) {
        if (current->storeEntry(node, last, true, key, from > 0) && !changedSent)
            emit current->changed();
    } else if (!current->refuses(node, key)) {
        current->appendEntry(last, node);
    }
    return nullptr;
}

bool cMapObj::storeEntry(cObj* node, const QString& key, bool deleteOld, const QString& tracedKey,
                         bool traceMissing)
{
    if (node && node != voidObject()) {
        if (refuses(node, tracedKey))
            return false;
        if (m_index.find(key) != m_index.end()) {
            emit childAboutToRemove(key, this);
            // A receiver of the signal may have changed the map.
            auto it = m_index.find(key);
            if (it != m_index.end())
                removeEntry(it.value(), deleteOld);
            emit childRemoved(key, this);
        }
        emit childAboutToInsert(key, this);
        auto it = m_index.find(key);
        if (it != m_index.end())
            removeEntry(it.value(), true);
        appendEntry(key, node);
        emit childInserted(key, this);
        return true;
    }
    if (!m_index.contains(key)) {
        if (node && traceMissing)
            traceNotInserted(tracedKey);
        return false;
    }
    emit childAboutToRemove(key, this);
    auto it = m_index.find(key);
    if (it != m_index.end())
        removeEntry(it.value(), deleteOld);
    emit childRemoved(key, this);
    return true;
}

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

    const QStringList segments = key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool changedSent = false;
    cMapObj* current = this;
    bool failed = segments.isEmpty() || key.endsWith(QLatin1Char('/'));
    for (int i = 0; i + 1 < segments.size(); ++i) {
        const QString& segment = segments.at(i);
        cObj* child = current->directChild(segment);
        if (!child) {
            emit current->childAboutToInsert(segment, current);
            cMapObj* created = new cMapObj();
            current->appendEntry(segment, created);
            emit current->childInserted(segment, current);
            if (!changedSent) {
                emit current->changed();
                changedSent = true;
            }
            child = created;
        }
        if (!child->isMap()) {
            failed = true;
            break;
        }
        current = static_cast<cMapObj*>(child);
    }

    if (failed) {
        if (node) {
            traceNotInserted(key);
            if (deleteOld)
                objDiscard(node);
        }
        return;
    }
    if (current->storeEntry(node, segments.last(), deleteOld, key, true) && !changedSent)
        emit current->changed();
}

void cMapObj::deleteAll()
{
    EntryList old;
    old.swap(m_order);
    m_index.clear();
    for (const Entry& entry : old)
        objDeleteChild(entry.child);
}

void cMapObj::swapEntries(cMapObj& other)
{
    m_order.swap(other.m_order);
    m_index.swap(other.m_index);
    for (const Entry& entry : m_order)
        entry.child->setParentObj(this);
    for (const Entry& entry : other.m_order)
        entry.child->setParentObj(&other);
}

void cMapObj::forgetChild(cObj* child)
{
    for (auto it = m_order.begin(); it != m_order.end(); ++it) {
        if (it->child == child) {
            m_index.remove(it->key);
            m_order.erase(it);
            emit changed();
            return;
        }
    }
}

cMapObj* cMapObj::clone() const
{
    cMapObj* copy = new cMapObj();
    for (const Entry& entry : m_order)
        copy->setSubObjectFast(entry.child->clone(), entry.key, true);
    if (m_metaData)
        copy->setMetaData(m_metaData->clone());
    copy->m_flags = m_flags;
    return copy;
}

void cMapObj::clear()
{
    if (m_order.empty())
        return;
    deleteAll();
    emit changed();
}

bool cMapObj::assign(const cObj& other)
{
    if (!other.isMap() || &other == this)
        return false;
    const cMapObj& source = static_cast<const cMapObj&>(other);
    // Copy everything first: the source may be one of the children deleted below.
    QList<QPair<QString, cObj*>> copies;
    for (const Entry& entry : source.m_order)
        copies.append(qMakePair(entry.key, entry.child->clone()));
    cWriteFormat* format = source.m_format ? new cWriteFormat(*source.m_format) : nullptr;
    cObj* metaData = source.m_metaData ? source.m_metaData->clone() : nullptr;
    const QFlags<cObj::EObjFlag> flags = source.m_flags;
    deleteAll();
    for (const auto& copy : qAsConst(copies))
        setSubObjectFast(copy.second, copy.first, true);
    setFormat(format);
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
    if (source->m_order.empty())
        return false;
    if (source->m_metaData)
        setMetaData(source->m_metaData->clone());
    for (const Entry& entry : source->m_order) {
        cObj* src = entry.child;
        cObj* dst = directChild(entry.key);
        if (dst) {
            if (src->isContainer()) {
                dst->merge(src, flags);
            } else {
                if (src->m_metaData)
                    dst->setMetaData(src->m_metaData->clone());
                dst->assign(*src);
            }
        } else if (!flags.testFlag(ObjMergeExistingOnly)) {
            setSubObjectFast(src->clone(), entry.key, true);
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
    if (map.m_index.size() != m_index.size())
        return false;
    for (const Entry& entry : m_order) {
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

bool cMapObj::MapObjProxy::isNull() const
{
    if (!m_map)
        return true;
    if (m_key.isEmpty())
        return false;
    return !m_map->m_index.contains(m_key);
}

cMapObj::MapObjProxy& cMapObj::MapObjProxy::operator=(cObj* node)
{
    cObjEntry::ofMap(m_map, m_key).set(node);
    return *this;
}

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
    return MapObjProxy(child && child->isMap() ? static_cast<cMapObj*>(child) : nullptr, key);
}

// ---- cMapObjIter ----------------------------------------------------------

cMapObjIter::cMapObjIter(cMapObj* map)
    : m_map(map)
    , m_it(map->m_order.begin())
{
    m_current = m_it != map->m_order.end() ? m_it->child : nullptr;
}

cMapObjIter::operator bool() const
{
    return m_map && m_position >= 0 && m_it != m_map->m_order.end();
}

cMapObjIter& cMapObjIter::operator++()
{
    if (!m_current || !m_map)
        return *this;
    ++m_it;
    ++m_position;
    m_current = m_it != m_map->m_order.end() ? m_it->child : nullptr;
    return *this;
}

QString cMapObjIter::keyAsString() const
{
    return m_map && m_it != m_map->m_order.end() ? m_it->key : QString();
}

int cMapObjIter::keyAsIndex() const
{
    return m_position;
}

void cMapObjIter::erase()
{
    if (!m_map || m_it == m_map->m_order.end())
        return;
    auto next = std::next(m_it);
    const QString key = m_it->key;
    m_map->setSubObjectFast(nullptr, key, true);
    m_it = next;
    m_current = m_it != m_map->m_order.end() ? m_it->child : nullptr;
    if (m_map->m_order.empty())
        m_position = -1;
}

cObjIter* cMapObjIter::clone() const
{
    return new cMapObjIter(*this);
}
