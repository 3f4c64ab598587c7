// What the attribute grammar builds while it parses.

#include "basecore/cAttrCmd.h"
#include "grammar/cAttributeGrammar.h"
#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjIter.h"
#include "basecore/cObjType.h"
#include "basecore/cTracer.h"
#include "basecore/cVectorObj.h"

#include <QByteArray>

namespace AttributeParser {

namespace {

const cObjType* voidType()
{
    static const cObjType* s_void = cObjType::findType(QStringLiteral("void"));
    return s_void;
}

const cObjType* lookUpType(const std::string& name)
{
    const QString key = QString::fromLatin1(name.data(), int(name.size()));
    const QMap<QString, cObjType*>& types = cObjType::typesByNames();
    auto it = types.constFind(key);
    if (it == types.constEnd() || !it.value())
        return voidType();
    return it.value();
}

} // namespace

GrammarActions::GrammarActions()
    : currentValue(nullptr), currentContainer(nullptr), ownsRoot(false), m_root(nullptr)
{
}

GrammarActions::~GrammarActions() = default;

void GrammarActions::reset(cObj* root)
{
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
    return node && node != cObj::voidObject() && node != m_root && !node->getParentObj();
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

void GrammarActions::setKey(const QString& key)
{
    currentKey = key;
}

void GrammarActions::storeEntry()
{
    cObj* value = currentValue ? currentValue : cObj::voidObject();
    currentValue = cObj::voidObject();
    if (!currentContainer->isMap()) {
        // Entries of a map text read into a vector root have nowhere to go.
        freeIfFloating(value);
        return;
    }
    cObj* existing = currentContainer->getSubObject(currentKey);
    if (existing->isContainer()) {
        existing->merge(value, QFlags<ObjMergeFlag>());
        if (value != cObj::voidObject())
            freeIfFloating(value);
    } else if (existing == cObj::voidObject() || value == cObj::voidObject()) {
        // The map takes the node over; one it refuses it deletes itself.
        currentContainer->setSubObject(value, currentKey, true);
    } else {
        existing->assign(*value);
        freeIfFloating(value);
    }
    // The slot never keeps a node it no longer owns.
    currentValue = cObj::voidObject();
}

void GrammarActions::appendElement()
{
    cObj* value = currentValue ? currentValue : cObj::voidObject();
    if (currentContainer->isVector())
        currentContainer->setSubObject(value, currentContainer->getNumEntries(), false);
    freeIfFloating(value);
    currentValue = cObj::voidObject();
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
    containerStack.append(currentValue ? currentValue : cObj::voidObject());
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
    if (target != cObj::voidObject()) {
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
    setValue(node ? node : cObj::voidObject());
}

void GrammarActions::makeLiteralValue(const std::string& typeName, const char* text, unsigned int length)
{
    const cObjType* type = lookUpType(typeName);
    if (type == voidType()) {
        setValue(cObj::voidObject());
        cTracer::cerr << "Unknown type: " << QString::fromLatin1(typeName.data(), int(typeName.size()));
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    cObj* node = type->newObject();
    if (!node) {
        setValue(cObj::voidObject());
        return;
    }
    setValue(node);
    // The literal already has its form; the copy gives the reader its NUL.
    const QByteArray copy(text, int(length));
    unsigned int count = length;
    type->readObj(*node, copy.constData(), count);
}

void GrammarActions::executeCommand(const std::string& name, const std::string& argument)
{
    const QString commandName = QString::fromLatin1(name.data(), int(name.size()));
    // A command that sets no value must not leave the previous node in the
    // slot: it would be stored a second time.
    setValue(cObj::voidObject());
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
    // The text is Latin-1 like the rest of the buffer.
    cDataValObj<QString> leaf(QString::fromLatin1(argument.data(), int(argument.size())),
                              QFlags<cObj::EObjFlag>());
    cObj* value = cObj::voidObject();
    command->execute(&leaf, &value, currentContainer);
    currentValue = value ? value : cObj::voidObject();
}

void GrammarActions::executeStatement(const std::string& name, const std::string& argument)
{
    executeCommand(name, argument);
    setValue(cObj::voidObject());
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
    if (node && type->readObj(*node, text, count))
        return node;
    delete node;
    message = "Error while parsing " + typeName;
    return nullptr;
}

} // namespace AttributeParser
