#pragma once
// Shared helpers of the attribute-language tests: catching traced messages,
// making sure the value types exist, writing files.

#include "basecore/cObj.h"
#include "basecore/cObjType.h"
#include "basecore/cTracerManager.h"

#include <QByteArray>
#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <typeinfo>

#include <gtest/gtest.h>

namespace grammartest {

// Collects the text of every message of one tracer while it lives.
class TraceCapture
{
public:
    explicit TraceCapture(const QString& tracer = QStringLiteral("Orvellane/cerr"))
    {
        m_connection = QObject::connect(&cTracerManager::instance(), &cTracerManager::newText,
                                        [this, tracer](const cTracerManager::Info& info) {
                                            if (info.tracer == tracer)
                                                m_messages.append(info.text);
                                        });
    }
    ~TraceCapture() { QObject::disconnect(m_connection); }

    const QStringList& messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

private:
    QMetaObject::Connection m_connection;
    QStringList m_messages;
};

// Makes sure the value types of the language are registered.
void ensureValueTypes();

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}

// The value of a leaf that holds exactly T.
template <typename T>
bool valueOf(const cObj* node, T& value)
{
    const std::type_info* info = node->getObjType().getTypeInfo();
    if (!info || *info != typeid(T) || !node->getVoidPtr())
        return false;
    value = *static_cast<const T*>(node->getVoidPtr());
    return true;
}

// A new leaf of the named value type holding value.
template <typename T>
cObj* makeLeaf(const char* typeName, const T& value)
{
    cObj* node = cObjType::findType(QString(typeName))->newObject();
    EXPECT_NE(node, nullptr) << typeName;
    if (node && node->getVoidPtr())
        *static_cast<T*>(node->getVoidPtr()) = value;
    return node;
}

inline QString typeOf(const cObj* node)
{
    return node->getObjType().getName();
}

} // namespace grammartest
