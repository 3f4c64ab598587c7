#pragma once
// Shared helpers of the attribute-language tests: catching traced messages,
// reading leaves, writing files.

#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjType.h"
#include "basecore/cTracerManager.h"
#include "basecore/cVectorObj.h"

#include <QByteArray>
#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <typeinfo>

#include <gtest/gtest.h>

namespace grammartest {

// What the root's receivers see, in order, through connections on the root
// (inserts and removes of a map or vector root, changed, metadata).
inline std::shared_ptr<QStringList> watchRoot(cObj& root)
{
    auto log = std::make_shared<QStringList>();
    QObject::connect(&root, &cObj::changed, [log] { log->append("changed"); });
    QObject::connect(&root, &cObj::metaDataChanged, [log] { log->append("metadata"); });
    if (cMapObj* map = qobject_cast<cMapObj*>(&root)) {
        QObject::connect(map, &cMapObj::childAboutToInsert, [log](const QString& key, cMapObj*) { log->append("+? " + key); });
        QObject::connect(map, &cMapObj::childInserted, [log](const QString& key, cMapObj*) { log->append("+ " + key); });
        QObject::connect(map, &cMapObj::childAboutToRemove, [log](const QString& key, cMapObj*) { log->append("-? " + key); });
        QObject::connect(map, &cMapObj::childRemoved, [log](const QString& key, cMapObj*) { log->append("- " + key); });
    } else if (cVectorObj* vector = qobject_cast<cVectorObj*>(&root)) {
        QObject::connect(vector, &cVectorObj::childAboutToInsert,
                         [log](unsigned int i, cVectorObj*) { log->append("+? " + QString::number(i)); });
        QObject::connect(vector, &cVectorObj::childInserted,
                         [log](unsigned int i, cVectorObj*) { log->append("+ " + QString::number(i)); });
    }
    return log;
}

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
