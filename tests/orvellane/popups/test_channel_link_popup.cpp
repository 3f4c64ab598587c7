// The channel and link menus: the channel's switch as data can flow, its
// removal, and the jumps of the navigator to the port at the other end.

#include "popups/cChannelPopup.h"
#include "popups/cLinkPopup.h"

#include "popupsSupport.h"

#include "navigator/cDataFlowModel.h"
#include "navigator/cDataFlowModelItem.h"
#include "navigator/cDataFlowNavigator.h"
#include "window/OrvellaneWidget.h"

#include "viewcore/cMainWindow.h"

#include <QPointer>

using namespace popuptest;

namespace {

class ChannelPopup : public PopupFixture
{
};

// The check mark and the channel's own flag are two things: the mark is clear as soon as one end
// is disabled, while the channel may still be enabled itself.
TEST_F(ChannelPopup, EnableShowsWhetherDataCanFlowAndSetsTheChannel)
{
    cStation* source = add(kSource, QStringLiteral("source"));
    cStation* sink = add(kSink, QStringLiteral("sink"));
    cChannel* channel = join(source, "out", sink, "in");
    {
        cChannelPopup menu(channel, false);
        EXPECT_EQ(menu.parent(), nullptr);
        EXPECT_EQ(visibleTexts(&menu), QStringList({"Enable", "Remove"}));
        EXPECT_TRUE(entry(&menu, "Enable")->isChecked());
    }
    // This stops the flow without touching the channel's own flag, as the next line confirms, so
    // an unchecked entry below can only come from the station's state.
    sink->setEnabled(false);
    ASSERT_TRUE(channel->isEnabled());
    {
        cChannelPopup menu(channel, false);
        QAction* enable = entry(&menu, "Enable");
        EXPECT_TRUE(enable->isCheckable());
        EXPECT_FALSE(enable->isChecked()) << "beside a disabled station nothing flows";
        // The channel is switched off first because it would otherwise be enabled already, and the
        // last check would hold even if triggering did nothing. The entry goes from unchecked to
        // checked and passes true.
        channel->setEnabled(false);
        enable->trigger();
        EXPECT_TRUE(channel->isEnabled()) << "triggering passes the new check state";
    }
}

TEST_F(ChannelPopup, RemoveDeletesTheChannel)
{
    cStation* source = add(kSource, QStringLiteral("source"));
    cStation* sink = add(kSink, QStringLiteral("sink"));
    // A QPointer turns null when its object is deleted, which is how the test can look at the
    // channel after Remove without touching freed memory.
    QPointer<cChannel> channel = join(source, "out", sink, "in");
    cChannelPopup menu(channel, true);
    EXPECT_EQ(visibleTexts(&menu), QStringList({"Enable", "Remove", "Goto"}));
    entry(&menu, "Remove")->trigger();
    EXPECT_TRUE(channel.isNull());
    EXPECT_FALSE(sink->getInport(QStringLiteral("in"))->hasConnectedChannels());
    menu.gotoNode(); // the channel is gone: nothing to jump to
}

TEST_F(ChannelPopup, PlayingGreysOutEnableAndRemoveButNotGoto)
{
    cStation* source = add(kSource, QStringLiteral("source"));
    cStation* sink = add(kSink, QStringLiteral("sink"));
    cChannel* channel = join(source, "out", sink, "in");
    // The scope comes before the menu, so the menu is built while the project plays and is gone
    // before the project stops. The scope waits at most 500 times 10 ms for the start, hence the
    // assertion that follows.
    PlayingScope playing(project);
    ASSERT_TRUE(playing.playing());
    cChannelPopup menu(channel, true);
    EXPECT_FALSE(entry(&menu, "Enable")->isEnabled());
    EXPECT_FALSE(entry(&menu, "Remove")->isEnabled());
    EXPECT_TRUE(entry(&menu, "Goto")->isEnabled());
}

// The main window's navigator over the test's project.
class NavigatorJump : public PopupFixture
{
protected:
    void SetUp() override
    {
        OrvellaneWidget* window = mainWindow();
        ASSERT_NE(window, nullptr);
        PopupFixture::SetUp();
        tree = window->findChild<cDataFlowNavigator*>(QStringLiteral("dataFlowNavigator"));
        ASSERT_NE(tree, nullptr);
        model = qobject_cast<cDataFlowModel*>(tree->model());
        ASSERT_NE(model, nullptr);
    }

    // The channel row listed below a port's row.
    QModelIndex channelRowBelow(cPortBase* i_port, cChannel* i_channel) const
    {
        // Walks the direct children of the port's row and compares the channel stored under
        // ChannelRole. An invalid index means that the port does not list this channel.
        const QModelIndex port = model->indexOfPort(i_port);
        for (int r = 0; r < model->rowCount(port); ++r) {
            const QModelIndex row = model->index(r, 0, port);
            if (row.data(cDataFlowModelItem::ChannelRole).value<cChannel*>() == i_channel)
                return row;
        }
        return QModelIndex();
    }

    cDataFlowNavigator* tree = nullptr;
    cDataFlowModel* model = nullptr;
};

// One channel has two rows in the navigator, one below each of its ports. The menu gets the same
// channel both times, so the current row decides which end counts as the other one.
TEST_F(NavigatorJump, GotoOnAChannelRowSelectsThePortAtTheOtherEnd)
{
    cGraph* g = subGraph(project, QStringLiteral("g"));
    cStation* source = add(g, kSource, QStringLiteral("source"));
    cStation* sink = add(g, kSink, QStringLiteral("sink"));
    cChannel* channel = join(source, "out", sink, "in");
    cOPortBase* out = source->getOutport(QStringLiteral("out"));
    cIPortBase* in = sink->getInport(QStringLiteral("in"));
    struct Row
    {
        const char* name;
        cPortBase* listedUnder;
        cPortBase* target;
    };
    // From the row below "out" the jump must land on "in", and from the row below "in" on "out".
    const Row rows[] = {{"below the output", out, in}, {"below the input", in, out}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QModelIndex channelRow = channelRowBelow(row.listedUnder, channel);
        ASSERT_TRUE(channelRow.isValid());
        // The row has to be current before Goto is triggered, as the direction of the jump depends
        // on it.
        tree->setCurrentIndex(channelRow);
        cChannelPopup menu(channel, true);
        entry(&menu, "Goto")->trigger();
        EXPECT_EQ(tree->currentIndex(), model->indexOfPort(row.target));
        EXPECT_TRUE(tree->isExpanded(model->indexOfPort(row.target)));
    }
}

TEST_F(NavigatorJump, GotoOnALinkEntrySelectsAndExpandsThePortsOwnRow)
{
    cStation* source = add(kSource, QStringLiteral("source"));
    cStation* sink = add(kSink, QStringLiteral("sink"));
    join(source, "out", sink, "in");
    cIPortBase* in = sink->getInport(QStringLiteral("in"));
    // Starting on the source's row makes sure that the selection has to move to reach the input
    // port.
    tree->setCurrentIndex(model->indexOfNode(source));
    cLinkPopup menu(in);
    EXPECT_EQ(menu.parent(), nullptr);
    EXPECT_EQ(visibleTexts(&menu), QStringList({"Goto"}));
    entry(&menu, "Goto")->trigger();
    const QModelIndex target = model->indexOfPort(in);
    // Two invalid indexes compare equal, so without this check a missing port row and an empty
    // selection would pass as a successful jump.
    ASSERT_TRUE(target.isValid());
    EXPECT_EQ(tree->currentIndex(), target);
    EXPECT_TRUE(tree->isExpanded(target));
}

} // namespace
