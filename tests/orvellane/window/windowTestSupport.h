/*
 * Gives each test a clean start: the shell instance, the registry and the stored settings are
 * cleared before it, and the window is built at the first call of window(). A test can therefore
 * fill the registry through set() before the window's constructor runs. Teardown destroys the
 * shell, then the window, then the project.
 */
#pragma once
// Main windows for the tests: a fresh registry and user settings for each,
// windows made beside the program's singleton, and trace lines collected.

#include "window/OrvellaneWidget.h"

#include "viewcore/cMainWindow.h"

#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"

#include "basecore/cDataValObj.h"
#include "basecore/cReg.h"
#include "basecore/cTracerManager.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QStringList>

#include <memory>

struct cRegTestAccess
{
    static void reset() { cReg::instance().reset(); }
};

struct OrvellaneWidgetTestAccess
{
    static OrvellaneWidget* make() { return new OrvellaneWidget; }
};

namespace windowtest {

class Errors
{
public:
    Errors()
    {
        // The slot captures this, so the destructor has to disconnect it; a later trace would
        // otherwise append to a dead list.
        m_connection = QObject::connect(&cTracerManager::instance(), &cTracerManager::newText,
                                        [this](const cTracerManager::Info& info) {
                                            if (info.tracer == QLatin1String("Orvellane/cerr"))
                                                m_texts.append(info.text);
                                        });
    }
    ~Errors() { QObject::disconnect(m_connection); }
    const QStringList& texts() const { return m_texts; }

private:
    QMetaObject::Connection m_connection;
    QStringList m_texts;
};

class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cMainWindow::destroyInstance();
        cRegTestAccess::reset();
        // Removing the file is not enough: QSettings can still hold values in memory, which
        // clear() drops.
        QFile::remove(QSettings().fileName());
        QSettings().clear();
    }
    void TearDown() override
    {
        // As the program ends: the shell first, then the window.
        cMainWindow::destroyInstance();
        m_window.reset();
        cProjectManager::instance().removeProject();
        QSettings().clear();
    }

    template <typename T>
    void set(const QString& path, T value)
    {
        // T is deduced from the argument: 1 stores an int, 1.0 a double.
        cReg::instance().setData(new cDataValObj<T>(value, 0), path);
    }

    OrvellaneWidget* window()
    {
        if (!m_window)
            m_window.reset(OrvellaneWidgetTestAccess::make());
        return m_window.get();
    }

    std::unique_ptr<OrvellaneWidget> m_window;
};

} // namespace windowtest
