#pragma once
// The desktop the player controls live in: a fresh main-window shell with a
// shown main window, its menus and a progress label, and the process's
// player GUI built on it the way the application start builds it. Slider
// settings start empty and are dropped again at the end.

#include "guiWait.h"

#include "mediacore/cFrameSlider.h"
#include "mediacore/cPlayerGUI.h"
#include "mediacore/cSequenceFileWidget.h"

#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QSettings>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace playertest {

class GuiWorld
{
public:
    enum EStart { BuildPlayerGui, LeavePlayerGui };

    explicit GuiWorld(EStart i_start = BuildPlayerGui, bool i_sequenceActionChecked = false)
    {
        cMainWindow::destroyInstance();
        QSettings().remove(QStringLiteral("FrameSlider"));
        window.reset(new QMainWindow);
        window->setObjectName(QStringLiteral("MainWindow"));
        inner = new QMainWindow(window.get());
        inner->setWindowFlags(Qt::Widget);
        inner->setCentralWidget(new QWidget(inner));
        window->setCentralWidget(inner);
        progress = new QLabel(window.get());
        window->resize(900, 600);
        cMainWindow& shell = cMainWindow::instance();
        shell.setMainWindow(window.get());
        shell.setMainArea(inner);
        shell.setStatusLabel(1, progress);
        shell.createMenus();
        shell.getAction(QStringLiteral("actionSequenceWidget"))->setChecked(i_sequenceActionChecked);
        window->show();
        if (i_start == BuildPlayerGui)
            build();
    }
    ~GuiWorld()
    {
        window.reset();
        cMainWindow::destroyInstance();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        QSettings().remove(QStringLiteral("FrameSlider"));
    }
    GuiWorld(const GuiWorld&) = delete;
    GuiWorld& operator=(const GuiWorld&) = delete;

    // What the registry's start signal runs, without telling every other
    // listener that the application started again.
    static void build()
    {
        QMetaObject::invokeMethod(&playerGuiInstance(), "applicationStarted", Qt::DirectConnection);
    }
    static cMainWindow& shell() { return cMainWindow::instance(); }
    static QAction* action(const char* i_name) { return shell().getAction(QLatin1String(i_name)); }
    static cFrameSlider* slider() { return playerGuiInstance().getSlider(); }
    static cSequenceFileWidget* list() { return playerGuiInstance().getSequenceList(); }
    static QDockWidget* dock() { return playerGuiInstance().getDock(); }

    std::unique_ptr<QMainWindow> window;
    QMainWindow* inner = nullptr;
    QLabel* progress = nullptr;
};

} // namespace playertest
