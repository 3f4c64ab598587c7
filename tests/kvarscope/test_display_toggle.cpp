// The visualizers' button helpers with and without the named action, and
// the fusion-mode report they read.

#include "kvarscope/visualizers/displayToggle.h"

#include "traceCapture.h"
#include "visualizerButtons.h"

#include "basecore/cVectorObj.h"

#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(DisplayToggle, AButtonTheMainWindowLacksChangesNothingAndBreaksNothing)
{
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    QObject receiver;
    EXPECT_EQ(kvarscope::setUpToggleAction("actionNoSuchButton", &receiver, "deleteLater()", true), nullptr);
    // The flag starts true, the opposite of what an unchecked button would give, so the check
    // below would catch a store made without a button to read.
    std::atomic<bool> shown{true};
    kvarscope::storeCheckedState("actionNoSuchButton", shown);
    EXPECT_TRUE(shown);
    kvarscope::setActionEnabled("actionNoSuchButton", false);
}

TEST(DisplayToggle, AKnownButtonIsSetUpCheckableAndReadBack)
{
    kvartest::resetButton("actionToggleDM");
    QObject receiver;
    QAction* action = kvarscope::setUpToggleAction("actionToggleDM", &receiver, "deleteLater()", true);
    ASSERT_EQ(action, kvartest::mainAction("actionToggleDM"));
    EXPECT_TRUE(action->isCheckable());
    EXPECT_TRUE(action->isChecked());
    // Starting from false, the flag can turn true only if the helper really copies the checked
    // state set up above.
    std::atomic<bool> shown{false};
    kvarscope::storeCheckedState("actionToggleDM", shown);
    EXPECT_TRUE(shown);
    kvarscope::setActionEnabled("actionToggleDM", false);
    EXPECT_FALSE(action->isEnabled());
    // The button belongs to the main window, not to this test, so it is handed back unchecked and
    // enabled.
    action->setChecked(false);
    action->setEnabled(true);

    // Each of the two helpers has to trigger the action once, giving 1 + 1 = 2. The first one does
    // so only because no project plays here.
    QSignalSpy repeats(kvartest::mainAction("actionRepeat"), &QAction::triggered);
    kvarscope::repeatFrameUnlessPlaying();
    kvarscope::repeatFrame();
    EXPECT_EQ(repeats.count(), 2) << "no project plays";
}

TEST(DisplayToggle, TheFusionModeIsActiveOnlyForAReportThatSaysSo)
{
    // This map has the right key, but a container is stored where the flag should be. The reader
    // must therefore check the kind of the entry and answer false, as it does for a missing key.
    cMapObj list;
    list[QStringLiteral("MSFMode_Active")] = new cVectorObj;
    const struct
    {
        const char* what;
        cMapObj report;
        bool active;
    } cases[] = {
        {"true", kvartest::fusionModeReport(true), true},
        {"false", kvartest::fusionModeReport(false), false},
        {"missing", cMapObj(), false},
        {"not a value", list, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(kvarscope::isFusionModeActive(row.report), row.active);
    }
}

} // namespace
