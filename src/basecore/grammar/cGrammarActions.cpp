// What the attribute grammar builds while it parses.

#include "basecore/cAttrCmd.h"
#include "basecore/internal/cAttributeGrammar.h"
#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjIter.h"
#include "basecore/cObjType.h"
#include "basecore/cTracer.h"
#include "basecore/cVectorObj.h"
#include "grammar/commandBudget.h"
#include "grammar/textEncoding.h"
#include "obj/objBuild.h"

#include <QByteArray>

#include <string>
#include <unordered_map>

namespace AttributeParser {

namespace {

const cObjType* voidType()
{
    static const cObjType* s_void = cObjType::findType(QStringLiteral("void"));
    return s_void;
}

const cObjType* lookUpTypeInRegistry(const std::string& name)
{
    const QString key = QString::fromLatin1(name.data(), int(name.size()));
    const QMap<QString, cObjType*>& types = cObjType::typesByNames();
    auto it = types.constFind(key);
    if (it == types.constEnd() || !it.value())
        return voidType();
    return it.value();
}

// Every value names its type; the registry's map by name compares QStrings
// made for the purpose. Each thread keeps the answers for the few names a
// document uses, until a registration changes the registry.
struct TypeNameCache
{
    unsigned int generation = 0;
    std::unordered_map<std::string, const cObjType*> types;
};

const cObjType* lookUpType(const std::string& name)
{
    thread_local TypeNameCache s_cache;
    const unsigned int generation = cObjType::registryGeneration();
    if (s_cache.generation != generation) {
        s_cache.types.clear();
        s_cache.generation = generation;
    }
    auto it = s_cache.types.find(name);
    if (it != s_cache.types.end())
        return it->second;
    const cObjType* type = lookUpTypeInRegistry(name);
    // Names that stay unknown are not kept: text can hold any number of them.
    if (type != voidType())
        s_cache.types.emplace(name, type);
    return type;
}

const char* const s_literalTypeNames[GrammarActions::LiteralKindCount] = {"float32", "float64", "uint32",
                                                                           "sint32",  "bool",    "QString"};

quint32 hashBytes(const char* bytes, int size)
{
    quint32 hash = 2166136261u;
    for (int i = 0; i < size; ++i)
        hash = (hash ^ uchar(bytes[i])) * 16777619u;
    return hash;
}

} // namespace

GrammarActions::GrammarActions()
    : currentValue(nullptr), currentContainer(nullptr), ownsRoot(false), m_root(nullptr),
      m_encoding(Latin1Text), m_valueCount(0), m_literalTypes(), m_literalGeneration(0),
      m_literalTypesKnown(false), m_void(cObj::voidObject())
{
}

GrammarActions::~GrammarActions() = default;

GrammarActions::ParseScope::ParseScope(const GrammarActions& actions)
    : m_previous(exchangeTextEncoding(actions.getEncoding()))
{
}

GrammarActions::ParseScope::~ParseScope()
{
    exchangeTextEncoding(m_previous);
}

void GrammarActions::reset(cObj* root, TextEncoding encoding, qint64 valuesMadeBefore)
{
    // The remembered keys were decoded by the previous document's encoding.
    if (encoding != m_encoding)
        m_keys.clear();
    m_encoding = encoding;
    m_valueCount = valuesMadeBefore;
    currentValue = nullptr;
    currentKey.clear();
    containerStack.clear();
    m_keyStack.clear();
    currentContainer = root;
    // Readers always pass a root; a grammar without one fills nothing.
    ownsRoot = (root == nullptr);
    m_root = root;
}

bool GrammarActions::isFloating(const cObj* node) const
{
    return node && node != m_void && node != m_root && !node->getParentObj();
}

void GrammarActions::freeIfFloating(cObj* node)
{
    if (isFloating(node) && !containerStack.contains(node))
        delete node;
}

void GrammarActions::setValue(cObj* node)
{
    if (currentValue != node)
        freeIfFloating(currentValue);
    currentValue = node;
}

void GrammarActions::discardUnfinished()
{
    // Containers still open and metadata targets are not attached anywhere;
    // delete them (their children go with them). The slot is looked at
    // first: it may hold a node of its own.
    cObj* value = currentValue;
    currentValue = nullptr;
    QVector<cObj*> open = containerStack;
    containerStack.clear();
    const bool freeValue = value && !open.contains(value) && isFloating(value);
    for (int i = open.size() - 1; i >= 0; --i) {
        cObj* node = open.at(i);
        if (isFloating(node) && !open.mid(0, i).contains(node))
            delete node;
    }
    if (freeValue)
        delete value;
    m_keyStack.clear();
    currentContainer = m_root;
}

void GrammarActions::refuseTooLarge()
{
    cTracer::cerr << "Document too large: more than " << qint64(MaxCommandValues) << " values";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    throw DocumentTooLarge();
}

void GrammarActions::setKey(const QString& key)
{
    currentKey = key;
}

void GrammarActions::setKeyBytes(const char* key, int size)
{
    if (m_keys.empty())
        m_keys.resize(KeySlots);
    KeySlot& slot = m_keys[hashBytes(key, size) % KeySlots];
    if (slot.key.isNull() || slot.bytes.size() != std::size_t(size)
        || slot.bytes.compare(0, slot.bytes.size(), key, std::size_t(size)) != 0) {
        slot.bytes.assign(key, std::size_t(size));
        slot.key = decodeText(key, size, m_encoding);
    }
    currentKey = slot.key;
}

// Only the caller's root can have receivers: the containers this parse made
// are filled without signals until they are handed over.
static bool isWatched(const cObj* container, const cObj* root)
{
    return root && container == root && !cObjBuild::isUnwatched(*root);
}

void GrammarActions::storeEntry()
{
    cObj* value = currentValue ? currentValue : m_void;
    currentValue = m_void;
    if (!currentContainer->isMap()) {
        // Entries of a map text read into a vector root have nowhere to go.
        freeIfFloating(value);
        return;
    }
    // A new entry is stored by the same lookup that finds none.
    cMapObj* map = static_cast<cMapObj*>(currentContainer);
    cObj* existing = value == m_void
        ? map->getSubObject(currentKey)
        : cObjBuild::findOrInsert(*map, currentKey, value, isWatched(currentContainer, m_root));
    if (!existing) {
        // Taken over, or refused and dealt with by the map.
    } else if (existing->isContainer()) {
        existing->merge(value, QFlags<ObjMergeFlag>());
        if (value != m_void)
            freeIfFloating(value);
    } else if (existing == m_void || value == m_void) {
        // The map takes the node over; one it refuses it deletes itself.
        currentContainer->setSubObject(value, currentKey, true);
    } else {
        existing->assign(*value);
        freeIfFloating(value);
    }
    // The slot never keeps a node it no longer owns.
    currentValue = m_void;
}

void GrammarActions::appendElement()
{
    cObj* value = currentValue ? currentValue : m_void;
    if (isWatched(currentContainer, m_root) && currentContainer->isVector())
        currentContainer->setSubObject(value, currentContainer->getNumEntries(), false);
    else if (currentContainer->isVector())
        cObjBuild::appendToNew(*static_cast<cVectorObj*>(currentContainer), value);
    freeIfFloating(value);
    currentValue = m_void;
}

void GrammarActions::openContainer(char bracket)
{
    if (containerStack.isEmpty() && currentContainer) {
        // The root is filled in place whatever its kind.
        containerStack.append(currentContainer);
    } else {
        cObj* container = (bracket == '[') ? static_cast<cObj*>(new cVectorObj())
                                           : static_cast<cObj*>(new cMapObj());
        containerStack.append(container);
        currentContainer = container;
        m_keyStack.append(currentKey);
        return;
    }
    m_keyStack.append(currentKey);
}

void GrammarActions::closeContainer(char)
{
    if (!containerStack.isEmpty())
        setValue(containerStack.takeLast());
    if (!m_keyStack.isEmpty())
        currentKey = m_keyStack.takeLast();
    if (!containerStack.isEmpty())
        currentContainer = containerStack.last();
}

void GrammarActions::openMetaData(char)
{
    containerStack.append(currentValue ? currentValue : m_void);
    cObj* map = new cMapObj();
    containerStack.append(map);
    currentContainer = map;
    m_keyStack.append(currentKey);
}

void GrammarActions::closeMetaData(char)
{
    if (containerStack.size() < 2)
        return;
    cObj* map = containerStack.takeLast();
    cObj* target = containerStack.last();
    if (target != m_void) {
        for (cObjIter it(map); it; ++it)
            target->setMetaData(it.keyAsString(), it.getObject()->clone());
    }
    delete map;
    containerStack.removeLast();
    currentValue = target;
    if (!m_keyStack.isEmpty())
        currentKey = m_keyStack.takeLast();
    if (!containerStack.isEmpty())
        currentContainer = containerStack.last();
}

void GrammarActions::setTypedValue(cObj* node)
{
    setValue(node ? node : m_void);
}

const cObjType* GrammarActions::literalType(LiteralKind kind)
{
    const unsigned int generation = cObjType::registryGeneration();
    if (!m_literalTypesKnown || generation != m_literalGeneration) {
        for (int i = 0; i < LiteralKindCount; ++i)
            m_literalTypes[i] = lookUpType(s_literalTypeNames[i]);
        m_literalGeneration = generation;
        m_literalTypesKnown = true;
    }
    return m_literalTypes[kind];
}

void GrammarActions::makeLiteralValue(LiteralKind kind, const char* text, unsigned int length)
{
    const cObjType* type = literalType(kind);
    if (type == voidType()) {
        setValue(m_void);
        cTracer::cerr << "Unknown type: " << s_literalTypeNames[kind];
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    cObj* node = type->newObject();
    if (!node) {
        setValue(m_void);
        return;
    }
    setValue(node);
    // The grammar has checked the literal's form; the reader stops at its end.
    unsigned int count = length;
    cObjBuild::readNew(*type, *node, text, count);
}

void GrammarActions::executeCommand(const std::string& name, const std::string& argument)
{
    const QString commandName = QString::fromLatin1(name.data(), int(name.size()));
    // A command that sets no value must not leave the previous node in the
    // slot: it would be stored a second time.
    setValue(m_void);
    cAttrCmd* command = cAttrCmd::find(commandName);
    if (!command) {
        cTracer::cerr << "Unknown command: " << commandName;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    if (!cAttrCmd::isAllowed(commandName)) {
        cTracer::cerr << "Command not allowed here: " << commandName;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    cDataValObj<QString> leaf(decodeText(argument.data(), int(argument.size()), m_encoding),
                              QFlags<cObj::EObjFlag>());
    cObj* value = m_void;
    {
        // A copy asks before it is made; what a file read made is counted
        // after it, the file's own text bounds it.
        const CommandBudget budget(MaxCommandValues - m_valueCount);
        command->execute(&leaf, &value, currentContainer);
        if (budget.isRefused()) {
            setValue(value ? value : m_void);
            refuseTooLarge();
        }
    }
    currentValue = value ? value : m_void;
    m_valueCount += countNodes(currentValue, MaxCommandValues - m_valueCount);
    if (m_valueCount > MaxCommandValues)
        refuseTooLarge();
}

void GrammarActions::executeStatement(const std::string& name, const std::string& argument)
{
    executeCommand(name, argument);
    setValue(m_void);
}

cObj* MyParser::readTyped(const std::string& typeName, const char* text, unsigned int& count,
                          std::string& message)
{
    const cObjType* type = lookUpType(typeName);
    if (type == voidType()) {
        message = typeName + " is an unknown attribute.";
        return nullptr;
    }
    cObj* node = type->newObject();
    if (node && cObjBuild::readNew(*type, *node, text, count))
        return node;
    delete node;
    message = "Error while parsing " + typeName;
    return nullptr;
}

} // namespace AttributeParser
