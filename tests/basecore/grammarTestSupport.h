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

#include <gtest/gtest.h>

bool registerValueTypes();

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

inline void ensureValueTypes()
{
    static const bool s_done = [] {
        if (cObjType::findType(QStringLiteral("sint32"))->getName() == QLatin1String("void"))
            registerValueTypes();
        return true;
    }();
    (void)s_done;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}

inline QString typeOf(const cObj* node)
{
    return node->getObjType().getName();
}

} // namespace grammartest
