#include "basecore/cObjType.h"

#include "basecore/cObj.h"
#include "basecore/cTracer.h"
#include "basecore/cWriteFormat.h"

#include "obj/objSupport.h"

#include <atomic>


namespace {

// Bumped by every registration, so that the look-up caches below never
// answer from before it.
std::atomic<unsigned int> s_generation{1};

// Every node asks for its type by native identity when it is made. The map
// by identity compares type names (identities of one type may differ
// between libraries), which is far too slow for that; each thread keeps the
// answers for the identity objects it has asked about.
struct IdentityCache
{
    enum { Size = 64 };
    struct Slot
    {
        const std::type_info* identity = nullptr;
        cObjType* type = nullptr;
    };
    unsigned int generation = 0;
    Slot entries[Size];
};

IdentityCache& identityCache()
{
    thread_local IdentityCache s_cache;
    return s_cache;
}

} // namespace

cObjType::cObjType(const QString& name, std::function<void(cObjType&)> setup)
    : m_name(name)
{
    // The cleanup set owns every type; the maps only point to them.
    typesForCleanup().insert(QSharedPointer<cObjType>(this, [](cObjType* type) { delete type; }));
    if (setup)
        setup(*this);
}

cObjType::~cObjType()
{
    delete m_format;
}

void cObjType::setFormat(const cWriteFormat* format)
{
    if (format == m_format)
        return;
    delete m_format;
    m_format = const_cast<cWriteFormat*>(format);
}

void cObjType::setReadFunction(std::function<bool(cObj&, const char*, unsigned int&)> function)
{
    m_read = std::move(function);
}

void cObjType::setWriteFunction(std::function<bool(const cObj&, QTextStream&, unsigned int)> function)
{
    m_write = std::move(function);
}

void cObjType::setEditFunction(std::function<QVariant(const cObj&)> function)
{
    m_edit = std::move(function);
}

void cObjType::setCreateFunction(std::function<cObj*()> function)
{
    m_create = std::move(function);
}

void cObjType::setAssignFunction(std::function<bool(cObj&, const cObj&)> function)
{
    m_assign = std::move(function);
}

bool cObjType::readObj(cObj& node, const char* text, unsigned int& length) const
{
    if (!m_read)
        return false;
    return m_read(node, text, length);
}

bool cObjType::writeObj(const cObj& node, QTextStream& stream, unsigned int indent) const
{
    if (!m_write)
        return false;
    return m_write(node, stream, indent);
}

QVariant cObjType::editObj(const cObj& node) const
{
    if (!m_edit)
        return QVariant(objPlainText(node));
    return m_edit(node);
}

bool cObjType::assignObj(cObj& destination, const cObj& source) const
{
    if (!m_assign)
        return false;
    return m_assign(destination, source);
}

cObj* cObjType::newObject() const
{
    if (!m_create)
        return nullptr;
    return m_create();
}

bool cObjType::insert(cObjType* type, const std::type_info* identity)
{
    if (!type || !identity)
        return false;
    QMap<QString, cObjType*>& names = typesByNames();
    if (names.contains(type->getName())) {
        const QString text = QStringLiteral("ERROR: Bad creation of duplicate type '")
            + QStringLiteral("%1 Each type object is identified by its name and must be created exactly once")
                  .arg(type->getName());
        // An error like any other, so that it reaches the log window.
        cTracer::cerr << text;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    type->m_typeInfo = identity;
    names.insert(type->getName(), type);
    // A later registration of the same native type wins.
    typesByTypeIDNames().insert(std::type_index(*identity), type);
    s_generation.fetch_add(1, std::memory_order_release);
    return true;
}

unsigned int cObjType::registryGeneration()
{
    return s_generation.load(std::memory_order_acquire);
}

cObjType* cObjType::findType(const QString& name)
{
    const QMap<QString, cObjType*>& names = typesByNames();
    cObjType* type = names.value(name, nullptr);
    if (type)
        return type;
    return names.value(QStringLiteral("void"), nullptr);
}

cObjType* cObjType::findType(const std::type_info& identity)
{
    IdentityCache& cache = identityCache();
    const unsigned int generation = registryGeneration();
    if (cache.generation != generation) {
        cache = IdentityCache();
        cache.generation = generation;
    }
    IdentityCache::Slot& slot = cache.entries[(reinterpret_cast<quintptr>(&identity) >> 4) % IdentityCache::Size];
    if (slot.identity == &identity)
        return slot.type;

    const QMap<std::type_index, cObjType*>& ids = typesByTypeIDNames();
    cObjType* type = nullptr;
    auto it = ids.constFind(std::type_index(identity));
    if (it != ids.constEnd() && it.value()) {
        type = it.value();
    } else {
        it = ids.constFind(std::type_index(typeid(void)));
        type = it != ids.constEnd() ? it.value() : nullptr;
    }
    slot.identity = &identity;
    slot.type = type;
    return type;
}

QMap<QString, cObjType*>& cObjType::typesByNames()
{
    static QMap<QString, cObjType*> map;
    if (map.isEmpty()) {
        cObjType* type = voidType();
        map.insert(type->getName(), type);
    }
    return map;
}

QMap<std::type_index, cObjType*>& cObjType::typesByTypeIDNames()
{
    static QMap<std::type_index, cObjType*> map;
    if (map.isEmpty())
        map.insert(std::type_index(typeid(void)), voidType());
    return map;
}

QStringList cObjType::typeNames()
{
    return typesByNames().keys();
}

QSet<QSharedPointer<cObjType>>& cObjType::typesForCleanup()
{
    // Never destroyed: nodes in other libraries' statics may still point to
    // their types while the process ends.
    static QSet<QSharedPointer<cObjType>>* set = new QSet<QSharedPointer<cObjType>>();
    return *set;
}

cObjType* cObjType::voidType()
{
    static cObjType* type = [] {
        cObjType* created = new cObjType(QStringLiteral("void"), std::function<void(cObjType&)>());
        created->m_typeInfo = &typeid(void);
        return created;
    }();
    return type;
}
