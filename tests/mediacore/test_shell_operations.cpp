// What the players, the player station and its dock rely on of the main
// window's shell: each operation they call answers as they use it, and every
// action they look up by name exists.
#include "playerGuiSupport.h"

#include <QCheckBox>
#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

using playertest::GuiWorld;

// Each row pairs an operation's name with a check that calls it. All rows run in order on one
// window, so what a check changes, such as the added toolbar or the progress text, is still there
// for the rows after it.
TEST(ShellOperations, EachOperationTheMediaLibraryCallsAnswersAsItIsUsed)
{
    GuiWorld world(GuiWorld::LeavePlayerGui);
    cMainWindow& shell = GuiWorld::shell();
    struct Row
    {
        const char* operation;
        // A failed ASSERT returns from its own lambda and no further, so the remaining rows still
        // run.
        std::function<void()> check;
    };
    const Row rows[] = {
        {"instance", [&] { EXPECT_EQ(&cMainWindow::instance(), &shell); }},
        {"getMainWindow", [&] { EXPECT_EQ(shell.getMainWindow(), world.window.get()); }},
        {"getMainArea", [&] { EXPECT_EQ(shell.getMainArea(), world.inner); }},
        {"getAction",
         [&] {
             struct Action
             {
                 const char* name;
                 // False means that the row makes no demand; it does not say that the action must
                 // not be checkable.
                 bool checkable;
             };
             const Action actions[] = {
                 {"actionJumpNextFile", false},       {"actionJumpPrevFile", false},
                 {"actionCyclic", true},              {"actionRepeat", false},
                 {"actionFileBegin", false},          {"actionStationStepBackward", false},
                 {"actionPlayerExportScene", false},  {"actionSequenceWidget", true},
                 {"actionEnableFileCache", true},     {"actionStartRecording", false},
             };
             for (const Action& action : actions) {
                 SCOPED_TRACE(action.name);
                 QAction* found = shell.getAction(QLatin1String(action.name));
                 // Ends this check before a null action is used below.
                 ASSERT_NE(found, nullptr);
                 EXPECT_EQ(found->objectName(), QLatin1String(action.name));
                 EXPECT_EQ(shell.getAction(QLatin1String(action.name)), found) << "the same action every time";
                 if (action.checkable) {
                     EXPECT_TRUE(found->isCheckable());
                 }
             }
         }},
        {"connectAction",
         [&] {
             // Connected twice, a toggle would undo itself: once it is.
             QCheckBox receiver;
             // Both calls have to report success, yet the second must not add a second connection.
             // The leading "2" and "1" are the codes that Qt's SIGNAL and SLOT macros put before a
             // signature.
             for (int i = 0; i < 2; ++i)
                 EXPECT_TRUE(shell.connectAction(QStringLiteral("actionSequenceWidget"), &receiver, "2triggered()",
                                                 "1toggle()", true));
             QAction* action = shell.getAction(QStringLiteral("actionSequenceWidget"));
             EXPECT_TRUE(action->isCheckable());
             // With one connection the first trigger checks the box and the second clears it. With
             // two, each trigger would toggle it twice and the box would still be unchecked here.
             action->trigger();
             EXPECT_TRUE(receiver.isChecked());
             action->trigger();
             EXPECT_FALSE(receiver.isChecked());
         }},
        {"getMenu",
         [&] {
             // The ampersand marks the shortcut letter and is part of the title, so the menu is
             // looked up with it.
             QMenu* view = shell.getMenu(QStringLiteral("&View"));
             ASSERT_NE(view, nullptr);
             EXPECT_EQ(view->title(), QString("&View"));
         }},
        {"addToolbar",
         [&] {
             // The test does not delete the toolbar: once it is placed in the window, the window
             // owns it as its parent.
             QToolBar* toolbar = new QToolBar(QStringLiteral("File Position"));
             shell.addToolbar(toolbar, QStringLiteral("File Position"));
             EXPECT_EQ(shell.getToolbar(QStringLiteral("File Position")), toolbar);
             // Qt reports an area for a toolbar that is in the window's layout, so this shows that
             // it was really placed and not just remembered by name.
             EXPECT_EQ(world.window->toolBarArea(toolbar), Qt::TopToolBarArea);
             EXPECT_TRUE(toolbar->isVisible());
         }},
        {"setProgress1Text",
         [&] {
             shell.setProgress1Text(QStringLiteral("1 of 3 files"));
             EXPECT_EQ(world.progress->text(), QString("1 of 3 files"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.operation);
        row.check();
    }
}
