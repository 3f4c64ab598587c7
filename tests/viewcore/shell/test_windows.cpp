// Registered windows, toolbars, the sub-window area, activation, drops,
// status texts and the order in which shell and main window go.

#include "shellTestSupport.h"

#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QStatusBar>
#include <QSignalSpy>
#include <QToolBar>
#include <QUrl>

#include <thread>

using namespace shelltest;

using ShellWindows = ShellTest;

TEST_F(ShellWindows, AddToolbarShowsItAndRegisterAloneDoesNot)
{
    ProgramWindow program;
    program.attach(shell());
    QToolBar* added = new QToolBar("File Position");
    QToolBar* registered = new QToolBar("Registered");
    // Registering leaves the toolbar without a parent, so the test has to own it. The added
    // toolbar gets the main window as its parent and is deleted with it.
    std::unique_ptr<QToolBar> keepRegistered(registered);

    shell().addToolbar(added, "File Position");
    // The key differs from the toolbar's title on purpose: lookup and order go by the given name.
    // "Another" sorts before "File Position" although it was registered second.
    shell().registerToolbar("Another", registered);

    EXPECT_EQ(added->parentWidget(), program.window.get());
    EXPECT_EQ(program.window->toolBarArea(added), Qt::TopToolBarArea);
    // The main window is not shown, so isVisible() would be false in any case; isVisibleTo() tells
    // whether the toolbar would appear along with the window.
    EXPECT_TRUE(added->isVisibleTo(program.window.get()));
    EXPECT_EQ(registered->parentWidget(), nullptr);
    EXPECT_FALSE(registered->isVisible());

    EXPECT_EQ(shell().getToolbar("File Position"), added);
    EXPECT_EQ(shell().getToolbar("Another"), registered);
    EXPECT_EQ(shell().getToolbar("Missing"), nullptr);
    // Name order, not the order of registration.
    EXPECT_EQ(shell().getToolbars(), (QList<QToolBar*>{registered, added}));
}

TEST_F(ShellWindows, MenusGoIntoTheMainWindowAndToolbarsIntoItsTopArea)
{
    ProgramWindow program;
    program.attach(shell());
    shell().createMenus();
    EXPECT_EQ(shell().getMenuBar(), program.window->menuBar());
    EXPECT_NE(shell().getMenu("&File"), nullptr);
    QToolBar* player = shell().getToolbar("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->parentWidget(), program.window.get());
    EXPECT_TRUE(player->actions().contains(shell().getAction("actionProgramPlay")));
}

TEST_F(ShellWindows, HeadlessMenuBarIsDetachedAndTheAreaStaysHidden)
{
    // No window is attached here, so the menus are made without a main window to put them in.
    shell().createMenus();
    ASSERT_NE(shell().getMenuBar(), nullptr);
    EXPECT_EQ(shell().getMenuBar()->parentWidget(), nullptr);
    EXPECT_FALSE(shell().getMenuBar()->isVisible());
    EXPECT_FALSE(shell().getMdiArea()->isVisible());
    for (QToolBar* toolbar : shell().getToolbars())
        EXPECT_FALSE(toolbar->isVisible()) << toolbar->objectName().toStdString();
}

TEST_F(ShellWindows, MainAreaTakesTheSubWindowArea)
{
    ProgramWindow program;
    program.attach(shell());
    EXPECT_EQ(shell().getMainArea(), program.inner);
    EXPECT_EQ(shell().getMdiArea()->parentWidget(), program.inner->centralWidget());
    // indexOf() gives -1 for a widget the layout does not hold. Having the right parent is not
    // enough, as a child outside the layout would not be resized with it.
    EXPECT_TRUE(program.inner->centralWidget()->layout()->indexOf(shell().getMdiArea()) >= 0);
}

// Three frames in sub-windows of a shown main window.
class ShellSubWindows : public ShellTest
{
protected:
    // The window is attached and shown before the frames are made, so they open in a visible area.
    // The second argument of Frame sets refuse, which makes frame 1 the one that will not close.
    void SetUp() override
    {
        ShellTest::SetUp();
        program.reset(new ProgramWindow);
        program->attach(shell());
        program->window->show();
        for (int i = 0; i < 3; ++i) {
            frames.emplace_back(new Frame(QStringLiteral("view %1").arg(i), i == 1));
            frames.back()->setWindowTitle(QStringLiteral("View %1").arg(i));
            frames.back()->show();
        }
        QCoreApplication::processEvents();
    }
    // Refusal is switched off first so that frame 1 cannot hold up the clean-up. The frames then
    // go before the window, and the base class comes last.
    void TearDown() override
    {
        for (auto& frame : frames)
            frame->refuse = false;
        frames.clear();
        program.reset();
        ShellTest::TearDown();
    }
    QMdiSubWindow* sub(int i) const { return frames[i]->handler.getSubWindow(); }
    // subWindowList() also returns hidden sub-windows, so closed ones are filtered out here. The
    // default order is that of creation, which lets the tests compare with lists such as {sub(0),
    // sub(1)}.
    QList<QMdiSubWindow*> shownSubWindows() const
    {
        QList<QMdiSubWindow*> shown;
        for (QMdiSubWindow* s : shell().getMdiArea()->subWindowList())
            if (s->isVisible())
                shown << s;
        return shown;
    }

    std::unique_ptr<ProgramWindow> program;
    std::vector<std::unique_ptr<Frame>> frames;
};

TEST_F(ShellSubWindows, CascadeStepsEachWindowDownAndRight)
{
    ASSERT_EQ(shownSubWindows().size(), 3);
    shell().cascadeSubWindows();
    // Stacking order runs from the bottom window to the top one, so each entry should lie further
    // down and to the right than the one before it.
    QList<QMdiSubWindow*> order = shell().getMdiArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(order.size(), 3);
    for (int i = 1; i < 3; ++i) {
        EXPECT_GT(order[i]->x(), order[i - 1]->x());
        EXPECT_GT(order[i]->y(), order[i - 1]->y());
    }
}

TEST_F(ShellSubWindows, TileLaysTheWindowsSideBySideInsideTheArea)
{
    shell().tileSubWindows();
    // Sub-windows are children of the viewport, so their geometry is in its coordinates and can be
    // compared directly.
    const QRect area = shell().getMdiArea()->viewport()->rect();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(area.contains(sub(i)->geometry()));
        // Starting at i + 1 takes each pair once: 0 with 1, 0 with 2 and 1 with 2.
        for (int k = i + 1; k < 3; ++k)
            EXPECT_FALSE(sub(i)->geometry().intersects(sub(k)->geometry()));
    }
}

TEST_F(ShellSubWindows, CloseAllKeepsTheOneWhoseWidgetRefuses)
{
    shell().closeAllSubWindows();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownSubWindows(), QList<QMdiSubWindow*>{sub(1)});
    EXPECT_TRUE(frames[1]->isVisible());
    EXPECT_FALSE(frames[0]->isVisible());
}

TEST_F(ShellSubWindows, CloseActiveClosesOnlyThatOne)
{
    // Sets the active window explicitly, so the test does not depend on which one became active in
    // SetUp.
    shell().activateWidget(frames[2].get());
    shell().closeActiveSubWindow();
    EXPECT_EQ(shownSubWindows(), (QList<QMdiSubWindow*>{sub(0), sub(1)}));
}

TEST_F(ShellSubWindows, ActivateRestoresAMinimisedWindowAndMakesItActive)
{
    sub(0)->showMinimized();
    shell().activateWidget(frames[2].get());
    // Activating another window must not restore the minimised one. This also makes sure that the
    // next call is what brings it back.
    ASSERT_TRUE(sub(0)->isMinimized());
    shell().activateWidget(frames[0].get());
    EXPECT_FALSE(sub(0)->isMinimized());
    EXPECT_TRUE(sub(0)->isVisible());
    EXPECT_EQ(shell().getMdiArea()->activeSubWindow(), sub(0));
}

TEST_F(ShellSubWindows, ActivateFindsTheSubWindowOfANestedWidget)
{
    // The label is no sub-window's direct widget, so the shell has to find the one around it
    // through its parents. Frame 0 is activated first so that sub(1) becoming active is a real
    // change.
    QLabel* inner = new QLabel("inside", frames[1].get());
    shell().activateWidget(frames[0].get());
    shell().activateWidget(inner);
    EXPECT_EQ(shell().getMdiArea()->activeSubWindow(), sub(1));
}

TEST_F(ShellSubWindows, ActivateWithNothingChangesNothing)
{
    // Gives the null call a known active window that it could disturb.
    shell().activateWidget(frames[1].get());
    const QRect before = sub(1)->geometry();
    shell().activateWidget(nullptr);
    EXPECT_EQ(shell().getMdiArea()->activeSubWindow(), sub(1));
    EXPECT_EQ(sub(1)->geometry(), before);
    EXPECT_EQ(shownSubWindows().size(), 3);
}

TEST_F(ShellSubWindows, ActivateOutsideTheAreaRaisesTheWindow)
{
    // Has no parent and therefore no sub-window around it, so the call has to deal with the
    // widget's own window.
    QWidget separate;
    separate.show();
    shell().activateWidget(&separate);
    EXPECT_TRUE(separate.isVisible());
    EXPECT_EQ(shownSubWindows().size(), 3);
}

TEST_F(ShellSubWindows, FileDropsReachTheShellInsideTheDrop)
{
    struct Row
    {
        const char* name;
        bool onSubWindow;
        bool files;
    };
    const Row rows[] = {
        {"files on a sub-window", true, true},
        {"files on the free area", false, true},
        {"plain text on a sub-window", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QMimeData data;
        if (row.files)
            data.setUrls({QUrl::fromLocalFile("/tmp/a.avi"), QUrl::fromLocalFile("/tmp/b.avi")});
        else
            data.setText("just text");
        const QMimeData* received = nullptr;
        int calls = 0;
        QMetaObject::Connection c =
            QObject::connect(&shell(), &cMainWindow::sigDropEvent, [&](const QMimeData* d) {
                received = d;
                ++calls;
            });
        // The area is a scroll area, so a drop on its free part arrives at the viewport and not at
        // the QMdiArea itself.
        QWidget* target = row.onSubWindow ? static_cast<QWidget*>(sub(0)) : shell().getMdiArea()->viewport();
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        EXPECT_EQ(enter.isAccepted(), row.files);
        // Sent even when the enter event was refused, so plain text has to be turned down in the
        // drop handling as well.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        // No event loop ran: the signal came from inside the drop.
        EXPECT_EQ(calls, row.files ? 1 : 0);
        // Comparing pointers shows that the very object of the event was passed on. It lives just
        // for this row, so a receiver may not keep the pointer.
        EXPECT_EQ(received, row.files ? &data : nullptr);
        // The lambda refers to variables of this loop pass, so the connection must end before they
        // do; otherwise the next row's drop would write to variables that are gone.
        QObject::disconnect(c);
    }
}

TEST_F(ShellWindows, StatusTextFromAWorkerIsShownOnTheGuiThread)
{
    QLabel labels[3];
    QProgressBar bar;
    for (int i = 0; i < 3; ++i)
        shell().setStatusLabel(i, &labels[i]);
    shell().setProgressBar(&bar);
    // Taken on the GUI thread, so the shell already exists before the worker starts and is not
    // first made there.
    cMainWindow* s = &shell();
    std::thread worker([s] {
        s->setProgress1Text("2 of 3 files");
        s->setProgress2Text("second");
        s->setProgress(2, 3);
    });
    worker.join();
    // The worker only posted: nothing changed before the GUI thread runs.
    EXPECT_TRUE(labels[1].text().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(labels[1].text(), QString("2 of 3 files"));
    EXPECT_EQ(labels[2].text(), QString("second"));
    EXPECT_TRUE(labels[0].text().isEmpty());
    EXPECT_EQ(bar.maximum(), 3);
    // setProgress(2, 3) takes the value first and the maximum second: 2 of 3.
    EXPECT_EQ(bar.value(), 2);

    shell().setProgress1Text("on the GUI thread");
    // No events are processed in between: a call from the GUI thread takes effect at once, unlike
    // one from a worker.
    EXPECT_EQ(labels[1].text(), QString("on the GUI thread"));
}

TEST_F(ShellWindows, StatusCallsWithoutLabelsOrAfterTheyWentAreHarmless)
{
    std::unique_ptr<QLabel> label(new QLabel);
    shell().setStatusLabel(1, label.get());
    // There is no slot 7, so the call is ignored, and asking for that index gives null.
    shell().setStatusLabel(7, label.get());
    EXPECT_EQ(shell().getStatusLabel(7), nullptr);
    // The text is posted while the label lives but delivered after label.reset(), so the label has
    // to be looked up on delivery and not when the text is sent.
    std::thread worker([] { cMainWindow::instance().setProgress1Text("late"); });
    worker.join();
    label.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(shell().getStatusLabel(1), nullptr);
    // Slot 2 was never given a label and no progress bar was set, so these two calls have nothing
    // to write to.
    shell().setProgress2Text("no label");
    shell().setProgress(1, 2);
}

TEST_F(ShellWindows, ShellAndMainWindowGoInEitherOrder)
{
    for (bool shellFirst : {true, false}) {
        SCOPED_TRACE(shellFirst ? "shell first" : "main window first");
        // Held by pointers so that each pass can choose the order of destruction itself instead of
        // following the order of declaration.
        auto program = std::make_unique<ProgramWindow>();
        program->attach(shell());
        shell().createMenus();
        QLabel* label = new QLabel;
        program->window->statusBar()->addPermanentWidget(label);
        shell().setStatusLabel(1, label);
        QToolBar* slider = new QToolBar("File Position");
        shell().addToolbar(slider, "File Position");
        auto frame = std::make_unique<Frame>("view/img");
        frame->show();
        program->window->show();
        QCoreApplication::processEvents();
        if (shellFirst) {
            cMainWindow::destroyInstance();
            // In this order the frame and the window outlive the shell, so their destructors must
            // cope with the shell being gone already.
            frame.reset();
            program.reset();
        } else {
            frame.reset();
            program.reset();
            flushDeletes();
            // The shell outlives the window here and must have let go of what lived in it: the
            // window, the menus and the toolbars, including the one added by hand. Its actions do
            // not belong to the window and have to remain.
            EXPECT_EQ(shell().getMainWindow(), nullptr);
            EXPECT_EQ(shell().getMenu("&View"), nullptr);
            EXPECT_TRUE(shell().getToolbars().isEmpty());
            shell().setProgress1Text("nobody listens");
            EXPECT_NE(shell().getAction("actionExit"), nullptr);
            cMainWindow::destroyInstance();
        }
        flushDeletes();
    }
}

TEST_F(ShellWindows, DestroyedShellIsMadeAfreshOnNextUse)
{
    cMainWindow* first = &shell();
    QAction* exit = shell().getAction("actionExit");
    // Marks the old shell's action, so that finding it enabled later shows the state was not
    // carried over. The pointer itself is not used after destroyInstance().
    exit->setEnabled(false);
    cMainWindow::destroyInstance();
    cMainWindow* second = &shell();
    // The new shell may happen to get the old address, so the two pointers are not compared; the
    // action's state tells them apart.
    EXPECT_NE(second, nullptr);
    EXPECT_TRUE(shell().getAction("actionExit")->isEnabled());
    (void)first;
}
