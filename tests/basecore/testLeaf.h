/*
 * Builds leaf nodes that hold one plain value and makes sure the type registry knows what such a
 * node is. Constructing a leaf runs through ensureType(), which looks T up by typeid and registers
 * a new type when the lookup ends at "void"; that type's create function leads back to a default
 * leaf. In the other direction leafValue() checks a node's type before casting, and writing,
 * assigning and comparing all rest on it. The recorder stands apart: its message handler finds the
 * recorder to fill through one static pointer guarded by one mutex.
 */
#pragma once
// Test helpers of the value tree: a small typed leaf, the value types it
// needs and a recorder of the trace lines and debug messages of a call.

#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjType.h"
#include "basecore/cVectorObj.h"

#include <QMutex>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

#include <typeinfo>

namespace testtree {

// The cast from void* is only sound when the node's registered type is exactly T, so an invalid
// node, a type without type info and a different T all give null. For a cTestLeaf the pointer
// leads into the node itself and must not outlive it.
template <typename T>
const T* leafValue(const cObj& node)
{
    const std::type_info* info = node.getObjType().getTypeInfo();
    if (!node.isValid() || !info || *info != typeid(T))
        return nullptr;
    return static_cast<const T*>(node.getVoidPtr());
}

template <typename T>
bool writeLeaf(const cObj& node, QTextStream& stream, unsigned int)
{
    const T* value = leafValue<T>(node);
    if (!value)
        return false;
    stream << *value;
    return stream.status() == QTextStream::Ok;
}

// Declared ahead because ensureType() takes its address, while the body needs cTestLeaf, whose
// constructor in turn calls ensureType().
template <typename T> cObj* createLeaf();

// The value type registered for T, registered here when the library has
// not done it yet. Once the real value types exist the test uses those.
template <typename T>
cObjType* ensureType(const QString& name)
{
    // A lookup that finds nothing is recognised by the type name "void", not by a null pointer.
    cObjType* type = cObjType::findType(typeid(T));
    if (type->getName() != QLatin1String("void"))
        return type;
    type = new cObjType(name, [](cObjType& created) {
        created.setCreateFunction(&createLeaf<T>);
        created.setWriteFunction(&writeLeaf<T>);
    });
    cObjType::insert(type, &typeid(T));
    return type;
}

// Declared without a body: a leaf of a T with no specialisation below compiles but does not link.
template <typename T> const char* typeNameOf();
template <> inline const char* typeNameOf<int>() { return "sint32"; }
template <> inline const char* typeNameOf<double>() { return "float64"; }
template <> inline const char* typeNameOf<QString>() { return "QString"; }

// The containers' types without their writer, which lives with the text forms.
inline void ensureContainerTypes()
{
    if (cObjType::findType(typeid(cMapObj))->getName() == QLatin1String("void")) {
        auto* type = new cObjType(QStringLiteral("cMapObj"), [](cObjType& created) {
            created.setCreateFunction(&cMapObj::createObj);
        });
        cObjType::insert(type, &typeid(cMapObj));
    }
    if (cObjType::findType(typeid(cVectorObj))->getName() == QLatin1String("void")) {
        auto* type = new cObjType(QStringLiteral("cVectorObj"), [](cObjType& created) {
            created.setCreateFunction(&cVectorObj::createObj);
        });
        cObjType::insert(type, &typeid(cVectorObj));
    }
}

// The names repeat those of typeNameOf(), so it makes no difference whether this call or the first
// leaf registers a type.
inline void ensureTestTypes()
{
    ensureContainerTypes();
    ensureType<int>(QStringLiteral("sint32"));
    ensureType<double>(QStringLiteral("float64"));
    ensureType<QString>(QStringLiteral("QString"));
}

// An owning leaf: value, clone, assign and equality by T's ==.
template <typename T>
class cTestLeaf : public cObj
{
public:
    explicit cTestLeaf(const T& value = T())
        : cObj(ensureType<T>(QString::fromLatin1(typeNameOf<T>())))
        , m_value(value)
    {
    }

    const T& value() const { return m_value; }

    cObj* clone() const override
    {
        auto* copy = new cTestLeaf<T>(m_value);
        copyProps(*copy);
        return copy;
    }

    bool assign(const cObj& other) override
    {
        const T* value = leafValue<T>(other);
        if (!value)
            return false;
        // Assigning an equal value succeeds silently; changed() goes out only when the stored
        // value really differs.
        if (!(*value == m_value)) {
            m_value = *value;
            emit changed();
        }
        return true;
    }

    bool operator==(const cObj& other) const override
    {
        const T* value = leafValue<T>(other);
        return value && *value == m_value;
    }

    bool operator!=(const cObj& other) const override { return !(*this == other); }

    QVariant getVariant() const override { return QVariant::fromValue(m_value); }
    // Gives leafValue() its pointer. Writing through it changes the leaf without changed() being
    // sent.
    void* getVoidPtr() const override { return const_cast<T*>(&m_value); }

private:
    T m_value;
};

template <typename T>
cObj* createLeaf()
{
    return new cTestLeaf<T>();
}

using IntLeaf = cTestLeaf<int>;
using DoubleLeaf = cTestLeaf<double>;
using StringLeaf = cTestLeaf<QString>;

// Collects the debug output (trace lines end there too) while it lives.
class cMessageRecorder
{
public:
    cMessageRecorder()
    {
        QMutexLocker lock(&mutex());
        current() = this;
        // The previous handler is kept so that the destructor can put it back; until then messages
        // go to the recorder and are not passed on.
        m_previous = qInstallMessageHandler(&cMessageRecorder::handler);
    }
    ~cMessageRecorder()
    {
        QMutexLocker lock(&mutex());
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }

    const QStringList& lines() const { return m_lines; }
    // Matches a whole line, not a part of one.
    bool contains(const QString& text) const { return m_lines.contains(text); }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        QMutexLocker lock(&mutex());
        // A thread may have entered the handler and waited for the lock while the destructor ran;
        // it then finds null here and drops its message.
        if (current())
            current()->m_lines.append(text);
    }
    static QMutex& mutex()
    {
        // Recursive, so a message raised on a thread that already holds the lock enters handler()
        // again instead of deadlocking.
        static QMutex m(QMutex::Recursive);
        return m;
    }
    static cMessageRecorder*& current()
    {
        static cMessageRecorder* recorder = nullptr;
        return recorder;
    }

    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

} // namespace testtree
