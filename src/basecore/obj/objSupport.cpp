/*
 * Makes, reads and frees nodes of the value tree for the sources that share these helpers. Text
 * leaves go through the value type registered for QString; objStringValue() recognises such
 * leaves, and both objPlainText() and objNewStringLeaf() reach the text through it. The shared
 * void object is turned into null or passed over before a delete.
 */
#include "obj/objSupport.h"

#include "basecore/cObjType.h"
#include "basecore/cTracer.h"

#include <QTextStream>

QString objPlainText(const cObj& node)
{
    if (const QString* text = objStringValue(node))
        return *text;
    QString text;
    {
        QTextStream stream(&text);
        node.getObjType().writeObj(node, stream, 0);
        stream.flush();
    }
    if (node.isContainer()) {
        // Line ends are removed, not replaced by a space: "{\n  a\n}" becomes "{  a}", and
        // simplified() leaves "{ a}".
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        text = text.simplified();
    }
    return text;
}

const QString* objStringValue(const cObj& node)
{
    const std::type_info* info = node.getObjType().getTypeInfo();
    if (!node.isValid() || !info || *info != typeid(QString))
        return nullptr;
    // The cast rests on the exact type check above; the pointer leads into the node and dies with
    // it.
    return static_cast<const QString*>(node.getVoidPtr());
}

cObj* objNewStringLeaf(const QString& text, QFlags<cObj::EObjFlag> flags)
{
    cObj* node = cObjType::findType(typeid(QString))->newObject();
    if (node == cObj::voidObject())
        node = nullptr;
    QString* value = node ? const_cast<QString*>(objStringValue(*node)) : nullptr;
    if (!value) {
        delete node;
        cTracer::cerr << "No value type is registered for QString; \"" << text
                      << "\" could not be stored.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return nullptr;
    }
    *value = text;
    node->setFlags(flags);
    return node;
}

cObj* objNewWatchedStringLeaf(const char* text, QFlags<cObj::EObjFlag> flags,
                              const QObject* receiver, const char* slot)
{
    cObj* node = objNewStringLeaf(QString(text), flags);
    // Connected last, so the receiver hears nothing of the leaf being filled.
    if (node && receiver && slot)
        QObject::connect(node, SIGNAL(changed()), receiver, slot, Qt::UniqueConnection);
    return node;
}

void objDiscard(cObj* node)
{
    if (node && node != cObj::voidObject() && !node->getParentObj())
        delete node;
}

void objDeleteChild(cObj* child)
{
    if (!child || child == cObj::voidObject())
        return;
    child->setParentObj(nullptr);
    delete child;
}
