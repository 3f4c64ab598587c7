#pragma once
// What the shell tests share: a fresh shell per test, a window built the way
// the program builds its own, a receiver that counts its slots and a frame
// that lives in a sub-window through a dock handler member.

#include "viewcore/cDockWidgetHandler.h"
#include "viewcore/cMainWindow.h"

#include "basecore/cObj.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

#include <memory>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace shelltest {

// Deferred deletes are flushed by hand: the tests run without an event loop.
inline void flushDeletes()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override { cMainWindow::destroyInstance(); }
    void TearDown() override
    {
        cMainWindow::destroyInstance();
        flushDeletes();
    }
    static cMainWindow& shell() { return cMainWindow::instance(); }
};

// An outer main window with an inner main window as its central part, whose
// central widget has a layout: what the program hands to the shell.
struct ProgramWindow
{
    ProgramWindow()
    {
        window.reset(new QMainWindow);
        window->setObjectName(QStringLiteral("MainWindow"));
        inner = new QMainWindow(window.get());
        inner->setObjectName(QStringLiteral("subMainWidget"));
        QWidget* central = new QWidget(inner);
        central->setObjectName(QStringLiteral("centralwidget2"));
        QVBoxLayout* layout = new QVBoxLayout(central);
        layout->setContentsMargins(0, 0, 0, 0);
        inner->setCentralWidget(central);
        inner->setWindowFlags(Qt::Widget);
        window->setCentralWidget(inner);
        window->resize(1000, 760);
    }

    // Registers with the shell as the program does.
    void attach(cMainWindow& shell)
    {
        shell.setMainWindow(window.get());
        shell.setMainArea(inner);
    }

    std::unique_ptr<QMainWindow> window;
    QMainWindow* inner = nullptr;
};

class SlotCounter : public QObject
{
    Q_OBJECT

public:
    int plainCalls = 0;
    int boolCalls = 0;
    bool lastChecked = false;
    QString graphOfSender;

public slots:
    void onPlain() { ++plainCalls; }
    void onBool(bool checked)
    {
        ++boolCalls;
        lastChecked = checked;
    }
    // Reads the sender's data as the program's open slot does.
    void onOpen()
    {
        ++plainCalls;
        const QAction* action = qobject_cast<const QAction*>(sender());
        const cObj* node = action ? action->data().value<cObj*>() : nullptr;
        if (node)
            node->getValue(graphOfSender, QStringLiteral("graph"));
    }
};

// A graph-view-like frame: the handler is one of its members.
class Frame : public QWidget
{
public:
    explicit Frame(const QString& name, bool refuseClose = false)
        : QWidget(nullptr), handler(this, name), refuse(refuseClose)
    {
        resize(240, 160);
    }

    cDockWidgetHandler handler;
    bool refuse;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

} // namespace shelltest
