// The dock handler: a widget in a sub-window of the shell, its life cycle in
// every order, closing, titles and its settings.

#include "shellTestSupport.h"

#include <QSettings>
#include <QTemporaryDir>

using namespace shelltest;

using DockHandler = ShellTest;

// The handler is a member of the frame and gets it in the constructor, so the sub-window exists
// before anything is shown. The frame leaves scope before TearDown() destroys the shell.
TEST_F(DockHandler, WrapsTheWidgetInAHiddenNamedSubWindowThatShowsWithIt)
{
    Frame frame("graph/main");
    QMdiSubWindow* sub = frame.handler.getSubWindow();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(frame.parentWidget(), sub);
    EXPECT_EQ(sub->objectName(), QString("graph/main"));
    EXPECT_EQ(sub->mdiArea(), shell().getMdiArea());
    // Wrapping alone shows nothing; it is show() on the widget, not on the sub-window, that brings
    // up both.
    EXPECT_TRUE(sub->isHidden());
    EXPECT_EQ(frame.handler.getWidget(), &frame);

    frame.show();
    EXPECT_FALSE(sub->isHidden());
}

TEST_F(DockHandler, SubWindowFollowsTheWidgetsTitle)
{
    Frame frame("titled");
    frame.setWindowTitle("Graph: main");
    EXPECT_EQ(frame.handler.getSubWindow()->windowTitle(), QString("Graph: main"));
    // The second title shows that the sub-window keeps following instead of taking the title over
    // once.
    frame.setWindowTitle("Graph: other");
    EXPECT_EQ(frame.handler.getSubWindow()->windowTitle(), QString("Graph: other"));
}

TEST_F(DockHandler, AcceptedCloseOfTheWidgetClosesTheSubWindow)
{
    struct Row
    {
        const char* name;
        bool refuse;
        bool closeSubWindowItself;
    };
    // Both ways of closing are crossed with both answers of the widget. Frame refuses by ignoring
    // its close event, and QMdiSubWindow asks its inner widget before it closes, so a refusal has
    // to keep both visible either way.
    const Row rows[] = {
        {"widget closes", false, false},
        {"widget refuses", true, false},
        {"sub-window closed, widget agrees", false, true},
        {"sub-window closed, widget refuses", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Frame frame("closing", row.refuse);
        frame.show();
        QMdiSubWindow* sub = frame.handler.getSubWindow();
        ASSERT_FALSE(sub->isHidden());
        // close() returns whether the close was accepted, so the result has to be the opposite of
        // refuse for either caller.
        const bool closed = row.closeSubWindowItself ? sub->close() : frame.close();
        EXPECT_EQ(closed, !row.refuse);
        EXPECT_EQ(sub->isHidden(), !row.refuse);
        EXPECT_EQ(frame.isHidden(), !row.refuse);
        // Closed, not gone: showing the widget again brings it back.
        if (!row.refuse) {
            frame.show();
            EXPECT_FALSE(sub->isHidden());
        }
    }
}

// The frame's destruction also destroys its handler, while the sub-window is the frame's parent
// and would delete it as a child. The two paths meet here, and each object may go only once.
TEST_F(DockHandler, DeleteOnCloseWindowWithHandlerMemberGoesOnce)
{
    QPointer<Frame> frame = new Frame("deleted on close");
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    QPointer<QMdiSubWindow> sub = frame->handler.getSubWindow();
    ASSERT_TRUE(frame->close());
    // WA_DeleteOnClose deletes through a deferred event, so the pointers can be expected to be
    // null only after the flush.
    flushDeletes();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(sub.isNull());
    EXPECT_TRUE(shell().getMdiArea()->subWindowList().isEmpty());
}

TEST_F(DockHandler, DeletingTheWidgetReleasesTheSubWindowLater)
{
    Frame* frame = new Frame("deleted");
    frame->show();
    QPointer<QMdiSubWindow> sub = frame->handler.getSubWindow();
    // Destroys the handler member along with the frame. The sub-window is hidden at once, but its
    // deletion waits for the flush.
    delete frame;
    // Not on the spot: the handler may run inside the sub-window's child.
    ASSERT_FALSE(sub.isNull());
    EXPECT_TRUE(sub->isHidden());
    flushDeletes();
    EXPECT_TRUE(sub.isNull());
}

TEST_F(DockHandler, SubWindowDeletedFirstLeavesTheHandlerInert)
{
    QPointer<Frame> frame = new Frame("sub first");
    frame->show();
    // The sub-window is the frame's parent, so Qt deletes the frame as its child; the test must
    // not delete it again.
    delete frame->handler.getSubWindow(); // takes the frame and its handler with it
    EXPECT_TRUE(frame.isNull());
    flushDeletes();

    // A handler that outlives its sub-window has nothing left to touch.
    QWidget* plain = new QWidget;
    // Here the handler is a local object and not a member of the widget, so it survives when the
    // sub-window takes the widget along. The widget is on the heap because its new parent deletes
    // it.
    cDockWidgetHandler handler(plain, "outlived");
    delete handler.getSubWindow();
    EXPECT_EQ(handler.getSubWindow(), nullptr);
    EXPECT_EQ(handler.getWidget(), nullptr);
    QTemporaryDir dir;
    QSettings settings(dir.path() + "/s.ini", QSettings::IniFormat);
    // Neither call may use the lost sub-window, and the empty key list afterwards shows that
    // nothing was written.
    handler.writeSettings(settings);
    handler.restoreSettings(settings);
    EXPECT_TRUE(settings.allKeys().isEmpty());
}

TEST_F(DockHandler, FrameOutlivesAShellWithoutMainWindow)
{
    // Without a main window the shell's own area holds the sub-window; the
    // shell going must not take the program's widget with it.
    auto frame = std::make_unique<Frame>("outlives the shell");
    frame->show();
    QPointer<Frame> guard = frame.get();
    QPointer<QMdiSubWindow> sub = frame->handler.getSubWindow();
    // The sub-window sits in the shell's own area at this moment. It has to be let go before the
    // area is destroyed, or Qt would delete it as a child and the frame with it.
    cMainWindow::destroyInstance();
    flushDeletes();
    ASSERT_FALSE(guard.isNull());
    EXPECT_FALSE(sub.isNull());
    // The test owns the frame, and its handler still knows the sub-window, so deleting the frame
    // releases the sub-window in the usual deferred way.
    frame.reset();
    flushDeletes();
    EXPECT_TRUE(sub.isNull());
}

TEST_F(DockHandler, HandlerWithoutWidgetDoesNothing)
{
    // With no widget there is nothing to wrap, so no sub-window is made, and saving and restoring
    // have to cope with that.
    cDockWidgetHandler handler(nullptr, "nothing");
    EXPECT_EQ(handler.getSubWindow(), nullptr);
    QTemporaryDir dir;
    QSettings settings(dir.path() + "/s.ini", QSettings::IniFormat);
    handler.writeSettings(settings);
    handler.restoreSettings(settings);
    EXPECT_TRUE(settings.allKeys().isEmpty());
}

// Gives each test a shown frame in an area of 900 by 700 with a known start rectangle.
// MissingOrIllTypedKeysChangeNothing compares with exactly that rectangle, so the two have to be
// changed together.
class DockHandlerSettings : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        shell().getMdiArea()->resize(900, 700);
        frame.reset(new Frame("settings"));
        frame->show();
        sub()->setGeometry(QRect(20, 30, 300, 200));
    }
    void TearDown() override
    {
        // The frame goes before the shell, so its sub-window is released while the area still
        // exists.
        frame.reset();
        ShellTest::TearDown();
    }
    QMdiSubWindow* sub() const { return frame->handler.getSubWindow(); }
    QString file() const { return dir.path() + "/frame.ini"; }

    QTemporaryDir dir;
    std::unique_ptr<Frame> frame;
};

TEST_F(DockHandlerSettings, RoundTripInTheCallersGroup)
{
    struct Row
    {
        const char* name;
        QRect geometry;
        Qt::WindowStates state;
    };
    const Row rows[] = {
        {"normal", QRect(40, 50, 320, 240), Qt::WindowNoState},
        {"maximised", QRect(10, 10, 200, 100), Qt::WindowMaximized},
        {"minimised", QRect(60, 70, 250, 150), Qt::WindowMinimized},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row before may have left the window maximised or minimised, and the rectangle set
        // next is meant for the normal state.
        sub()->showNormal();
        sub()->setGeometry(row.geometry);
        sub()->setWindowState(row.state);
        const QRect stored = sub()->geometry();
        {
            QSettings settings(file(), QSettings::IniFormat);
            // The handler writes below the group the caller has opened, so the row "normal" ends
            // up with the key "normal/subWindow/geometry".
            settings.beginGroup(row.name);
            frame->handler.writeSettings(settings);
            settings.endGroup();
            EXPECT_TRUE(settings.contains(QString(row.name) + "/subWindow/geometry"));
            EXPECT_TRUE(settings.contains(QString(row.name) + "/subWindow/state"));
        }
        sub()->showNormal();
        // Moves the window away from what was stored, so a restore that did nothing would fail the
        // row with the normal state.
        sub()->setGeometry(QRect(0, 0, 100, 80));
        QSettings settings(file(), QSettings::IniFormat);
        settings.beginGroup(row.name);
        frame->handler.restoreSettings(settings);
        settings.endGroup();
        // The mask leaves out other state bits, such as the active one, which do not belong to the
        // round trip.
        EXPECT_EQ(sub()->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), row.state);
        // A maximised or minimised window gets its rectangle from the area and the style, so only
        // the normal state can be compared exactly.
        if (row.state == Qt::WindowNoState) {
            EXPECT_EQ(sub()->geometry(), stored);
        }
    }
}

TEST_F(DockHandlerSettings, MissingOrIllTypedKeysChangeNothing)
{
    struct Row
    {
        const char* name;
        QVariant geometry;
        QVariant state;
    };
    // An invalid QVariant means that the key is not written at all; the other values are present
    // but are no usable rectangle or state.
    const Row rows[] = {
        {"empty group", QVariant(), QVariant()},
        {"text as geometry, rectangle as state", QVariant(QString("wide")), QVariant(QRect(1, 2, 3, 4))},
        {"number as geometry, text as state", QVariant(17), QVariant(QString("maximised"))},
        {"empty rectangle", QVariant(QRect()), QVariant()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            QSettings settings(file(), QSettings::IniFormat);
            // The rows share one file, so the keys of the row before have to go first.
            settings.clear();
            settings.beginGroup("frame");
            if (row.geometry.isValid())
                settings.setValue("subWindow/geometry", row.geometry);
            if (row.state.isValid())
                settings.setValue("subWindow/state", row.state);
            settings.endGroup();
        }
        QSettings settings(file(), QSettings::IniFormat);
        settings.beginGroup("frame");
        frame->handler.restoreSettings(settings);
        // The window is not reset between rows, so a change made by one row would also show up in
        // those after it.
        EXPECT_EQ(sub()->geometry(), QRect(20, 30, 300, 200));
        EXPECT_EQ(sub()->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), Qt::WindowNoState);
    }
}

TEST_F(DockHandlerSettings, RectangleOutsideTheAreaIsMovedInside)
{
    {
        QSettings settings(file(), QSettings::IniFormat);
        // Lies beyond the right edge and above the top of the area. It is written without a group,
        // so the restore below opens none either.
        settings.setValue("subWindow/geometry", QRect(5000, -4000, 300, 200));
    }
    QSettings settings(file(), QSettings::IniFormat);
    frame->handler.restoreSettings(settings);
    const QRect area = shell().getMdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(sub()->geometry())) << sub()->x() << "," << sub()->y();
    // Only the position may change: 300 by 200 fits into the area, so there is no reason to shrink
    // the window.
    EXPECT_EQ(sub()->size(), QSize(300, 200));
}
