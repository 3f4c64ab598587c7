// What the window's construction connects to the project-state slots: the
// recording events and the View menu's checks before it shows.
#include "commandsTestSupport.h"

#include "ui_MainWindow.h"

#include "basecore/RecordingStartedEvent.h"
#include "basecore/RecordingStoppedEvent.h"
#include "basecore/cEventManager.h"

#include <QDockWidget>
#include <QMenu>

using commandstest::CommandsFixture;

class WiredState : public CommandsFixture
{
};

TEST_F(WiredState, RecordingEventsCheckTheRecordingAction)
{
    window();
    QAction* start = action("actionStartRecording");
    QAction* filename = action("actionRecorderFilename");
    // Both actions begin in the state opposite to the one expected, so a passing check proves that
    // the event changed them.
    start->setChecked(false);
    filename->setEnabled(true);

    cEventManager::postEvent(new orvellane::events::RecordingStartedEvent(QDateTime::currentDateTime()), 0);
    // postEvent only queues; the queue is delivered here, so the checks below need no running
    // event loop.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(start->isChecked());
    EXPECT_FALSE(filename->isEnabled());

    cEventManager::postEvent(new orvellane::events::RecordingStoppedEvent(), 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(start->isChecked());
    EXPECT_TRUE(filename->isEnabled());
}

TEST_F(WiredState, TheViewMenuChecksWhatIsShown)
{
    OrvellaneWidget* w = window();
    // A child of a hidden window is not visible, whatever its own show() says, so the window is
    // shown before its docks are set.
    w->show();
    w->form()->logWindowDockWidget->hide();
    w->form()->tracerDockWidget->show();
    // Each check is set against what is really shown, so the menu has to correct all four.
    action("actionLogWindow")->setChecked(true);
    action("actionTracerConfiguration")->setChecked(false);
    action("actionIncludeDependencies")->setChecked(true);
    action("actionTutorialGallery")->setChecked(true);

    // Emits the menu's signal directly, which runs the connected slots without opening a popup.
    cMainWindow::instance().getMenu("&View")->aboutToShow();

    EXPECT_FALSE(action("actionLogWindow")->isChecked());
    EXPECT_TRUE(action("actionTracerConfiguration")->isChecked());
    EXPECT_EQ(action("actionDataflowNavigator")->isChecked(), w->form()->dataFlowDockWidget->isVisible());
    EXPECT_FALSE(action("actionIncludeDependencies")->isChecked()) << "no include-dependency window";
    EXPECT_FALSE(action("actionTutorialGallery")->isChecked()) << "no tutorial gallery";
}
