// Window settings: the user settings take the window group and the shell's
// global part, the project settings the inner window's state; a view-set
// file takes both parts but not the global one. A view set is found by name
// in the runtime folders, the first folder first.
#include "windowTestSupport.h"

#include "ui_MainWindow.h"

#include <QDockWidget>

#include <QDir>
#include <QTemporaryDir>

using windowtest::WindowFixture;

class WindowSettings : public WindowFixture
{
};

TEST_F(WindowSettings, UserAndProjectSettingsOrOneFileReceiveTheirParts)
{
    OrvellaneWidget* w = window();
    // Without a file name the settings are split over two stores: the user settings and the
    // project's ini file, each checked for its own keys and for the absence of the other's.
    w->writeAllSettings();
    QSettings user;
    for (const char* key : {"MainWindow/geometry", "MainWindow/state", "MainWindow/style", "MainWindow/actionLogWindow",
                            "MainWindow/actionSystemInformation"})
        EXPECT_TRUE(user.contains(key)) << key;
    EXPECT_FALSE(user.contains("subState"));
    QSettings project(cMainWindow::instance().getProjectSettingsFilename(), QSettings::IniFormat);
    EXPECT_TRUE(project.contains("subState"));
    EXPECT_FALSE(project.contains("MainWindow/geometry"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("lab.ini");
    // With a file name both parts land in that one file, but keys below viewcore/actions, the
    // global part, must stay out.
    w->writeAllSettings(file);
    QSettings viewSet(file, QSettings::IniFormat);
    EXPECT_TRUE(viewSet.contains("MainWindow/state"));
    EXPECT_TRUE(viewSet.contains("subState"));
    for (const QString& key : viewSet.allKeys())
        EXPECT_FALSE(key.startsWith("viewcore/actions")) << key.toStdString();
}

TEST_F(WindowSettings, AViewSetByNameComesFromTheFirstRuntimeFolderHoldingIt)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    // Both folders get a viewsets folder, so only the presence of lab.ini decides which one is
    // used.
    for (QTemporaryDir* dir : {&first, &second})
        ASSERT_TRUE(QDir(dir->path()).mkpath("viewsets"));
    ASSERT_TRUE(cReg::instance().addRuntimePath(first.path()));
    ASSERT_TRUE(cReg::instance().addRuntimePath(second.path()));
    OrvellaneWidget* w = window();
    // A dock's isVisible() is false as long as its window is hidden, so the window has to be
    // shown.
    w->show();
    // Captures a layout with the dock hidden. Loading it later must hide the dock again, which
    // makes the loaded file recognisable.
    const QByteArray hidden = [&] {
        w->form()->auditDockWidget->hide();
        return w->saveState(0);
    }();
    {
        // The block ends before the load, because QSettings writes pending values to the file when
        // it is destroyed.
        QSettings set(second.filePath("viewsets/lab.ini"), QSettings::IniFormat);
        set.setValue("MainWindow/state", hidden);
    }
    // Starts from the opposite state, so the check can pass only if the view set was really
    // applied.
    w->form()->auditDockWidget->show();
    w->loadViewSetByName("lab");
    EXPECT_FALSE(w->form()->auditDockWidget->isVisible()) << "found in the second folder";

    {
        // The first folder's set holds the opposite layout, with the dock shown. Both folders now
        // have lab.ini, and the dock's visibility tells which one was read.
        QSettings set(first.filePath("viewsets/lab.ini"), QSettings::IniFormat);
        w->form()->auditDockWidget->show();
        set.setValue("MainWindow/state", w->saveState(0));
    }
    w->form()->auditDockWidget->hide();
    w->loadViewSetByName("lab");
    EXPECT_TRUE(w->form()->auditDockWidget->isVisible()) << "the first folder wins";
    w->loadViewSetByName("none"); // nothing happens
    EXPECT_TRUE(w->form()->auditDockWidget->isVisible());
}
