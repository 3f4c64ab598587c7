#pragma once
// Helpers of the registry tests: a fresh registry per test, a temporary
// folder tree with runtime folders, and the process environment put back.

#include "basecore/cReg.h"
#include "basecore/cTracerManager.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct cRegTestAccess
{
    static void reset() { cReg::instance().reset(); }
};

namespace regtest {

// Collects the text of every message of one tracer while it lives.
class Messages
{
public:
    explicit Messages(const QString& tracer)
    {
        m_connection = QObject::connect(&cTracerManager::instance(), &cTracerManager::newText,
                                        [this, tracer](const cTracerManager::Info& info) {
                                            if (info.tracer == tracer)
                                                m_texts.append(info.text);
                                        });
    }
    ~Messages() { QObject::disconnect(m_connection); }
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;

    const QStringList& texts() const { return m_texts; }
    bool contains(const QString& text) const { return m_texts.contains(text); }

private:
    QMetaObject::Connection m_connection;
    QStringList m_texts;
};

class RegFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = qgetenv("PATH");
        cRegTestAccess::reset();
    }
    void TearDown() override
    {
        cRegTestAccess::reset();
        qputenv("PATH", m_path);
    }

    QString root() const { return m_dir.path(); }
    QString at(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    // Creates the folder below the temporary root; its absolute path.
    QString folder(const QString& relative) const
    {
        QDir().mkpath(at(relative));
        return QFileInfo(at(relative)).absoluteFilePath();
    }

    QString write(const QString& relative, const QByteArray& text) const
    {
        const QString path = at(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return QFileInfo(path).canonicalFilePath();
    }

    // A runtime folder below the temporary root, registered with the registry.
    QString runtimeFolder(const QString& relative) const
    {
        const QString path = folder(relative);
        EXPECT_TRUE(cReg::instance().addRuntimePath(path));
        return path;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

} // namespace regtest
