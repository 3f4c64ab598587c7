#pragma once
// Helpers of the dock tests: configuration values for one test, waiting on
// the GUI thread, a current project, the menu a widget pops up, and saving
// a rendered widget when screenshots are asked for.

#include "guiWait.h"
#include "projectWorld.h"
#include "scopedSetting.h"
#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cReg.h"
#include "basecore/cTracerManager.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace dockstest {

using orvtest::ScopedSetting;
using orvtest::spinEvents;
using orvtest::waitUntil;

// Enabled tracers echo every line as debug output; tests that trace tens of
// thousands of lines keep the console for what matters.
inline void quietTraceEcho()
{
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType i_type, const QMessageLogContext& i_context, const QString& i_text) {
            if (i_type != QtDebugMsg && previous)
                previous(i_type, i_context, i_text);
        });
    (void)previous;
}

// The lines the tracer manager held for its first listener are taken once,
// so that a test's window sees only its own lines.
inline void dropHeldBackLines()
{
    quietTraceEcho();
    static QObject* sink = [] {
        auto* object = new QObject;
        QObject::connect(&cTracerManager::instance(), &cTracerManager::newText, object,
                         [](const cTracerManager::Info&) {}, Qt::DirectConnection);
        return object;
    }();
    (void)sink;
}

// A project made current for one test, removed the way the project manager
// removes one.
class ScopedProject : public orvtest::ScopedProject
{
public:
    explicit ScopedProject(const QString& i_name = QStringLiteral("project"))
        : orvtest::ScopedProject(i_name, RemoveThroughManager)
    {
    }
};

// What the next popup menu offers: runs i_open, which pops a menu up
// modally, reads the menu's entries and then closes it or triggers the entry
// named i_trigger.
struct MenuEntry
{
    QString text;
    bool enabled;
    bool checked;
};

inline QList<MenuEntry> popupEntries(const std::function<void()>& i_open, const QString& i_trigger = QString())
{
    QList<MenuEntry> entries;
    bool seen = false;
    // Polls until the menu is up; it opens inside i_open's event loop.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || seen)
            return;
        seen = true;
        QAction* chosen = nullptr;
        std::function<void(QMenu*)> walk = [&](QMenu* i_menu) {
            for (QAction* action : i_menu->actions()) {
                if (action->isSeparator())
                    continue;
                entries.append({action->text(), action->isEnabled(), action->isChecked()});
                if (action->menu())
                    walk(action->menu());
                else if (!i_trigger.isEmpty() && action->text() == i_trigger && !chosen)
                    chosen = action;
            }
        };
        walk(menu);
        if (chosen) {
            // Triggering an entry of a sub-menu closes the whole chain the way
            // a click does.
            chosen->activate(QAction::Trigger);
            menu->hide();
        } else {
            menu->close();
        }
    });
    poll.start();
    i_open();
    poll.stop();
    EXPECT_TRUE(seen) << "no menu popped up";
    return entries;
}

inline const MenuEntry* findEntry(const QList<MenuEntry>& i_entries, const QString& i_text)
{
    for (const MenuEntry& entry : i_entries)
        if (entry.text == i_text)
            return &entry;
    return nullptr;
}

// Saves a rendering into ORV_SCREENSHOT_DIR when that is set.
inline void saveScreenshot(const QImage& i_image, const QString& i_name)
{
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    EXPECT_TRUE(i_image.save(QDir(dir).filePath(i_name + QStringLiteral(".png"))));
}

// Whether an image holds more than one colour.
inline bool isBlank(const QImage& i_image)
{
    if (i_image.isNull())
        return true;
    const QRgb first = i_image.pixel(0, 0);
    for (int y = 0; y < i_image.height(); ++y)
        for (int x = 0; x < i_image.width(); ++x)
            if (i_image.pixel(x, y) != first)
                return false;
    return true;
}

} // namespace dockstest
