// The station menu: its entries and their states, the switch, removal,
// help, and "Replace With" with the channels the new station takes over.

#include "urlCatcher.h"
#include "popups/cStationPopup.h"

#include "popupsSupport.h"

#include "catalogue/getVisibleStationTypes.h"

#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"

#include "window/OrvellaneWidget.h"

#include "basecore/cDataValObj.h"
#include "basecore/cReg.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QUrl>

#include <memory>

using namespace popuptest;

namespace {

class StationPopup : public PopupFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first. The list of visible types is then reset so that a test
        // does not start from one left by an earlier test.
        PopupFixture::SetUp();
        orvellane::resetVisibleStationTypes();
    }

    // The filled "Replace With" entries below the test's own types.
    static QStringList offeredTestTypes(cStationPopup& i_menu)
    {
        // The replacement entries are filled in by this call, so reading the sub-menu before it
        // would miss them. The prefix filter below keeps the result independent of other
        // registered types.
        i_menu.initStations();
        QStringList offered;
        for (const QString& path : leafPaths(i_menu.replaceMenu()))
            if (path.startsWith(QLatin1String("popupsTest/")))
                offered.append(path);
        return offered;
    }

    static QAction* replaceEntry(cStationPopup& i_menu, const QString& i_type)
    {
        i_menu.initStations();
        // The actions carry the full type name as their object name, and findChild also searches
        // nested sub-menus. The result is null when the type is not offered.
        return i_menu.replaceMenu()->findChild<QAction*>(i_type);
    }
};

TEST_F(StationPopup, EntriesComeInOrderAndEditingIsBlockedWhilePlaying)
{
    struct Row
    {
        const char* name;
        bool playing;
    };
    const Row rows[] = {{"stopped", false}, {"playing", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cStation* viewed = add(kViewed, QStringLiteral("viewed"));
        // Held by pointer so that the stopped row can do without it, and the playing row can end
        // it before the graph is cleaned up.
        std::unique_ptr<PlayingScope> playing;
        if (row.playing) {
            playing = std::make_unique<PlayingScope>(project);
            ASSERT_TRUE(playing->playing());
        }
        cStationPopup menu(viewed);
        EXPECT_EQ(menu.parent(), nullptr);
        EXPECT_EQ(visibleTexts(&menu), QStringList({"Enable", "Remove", "Activate View", "-", "Help", "-",
                                                    "Replace With"}));
        EXPECT_EQ(entry(&menu, "Enable")->isEnabled(), !row.playing);
        EXPECT_EQ(entry(&menu, "Remove")->isEnabled(), !row.playing);
        EXPECT_EQ(entry(&menu, "Replace With")->isEnabled(), !row.playing);
        EXPECT_TRUE(entry(&menu, "Activate View")->isEnabled());
        EXPECT_TRUE(entry(&menu, "Help")->isEnabled());
        // Playing must end before the station is taken out, because the scope refers to the same
        // project.
        playing.reset();
        project->removeChild(viewed);
        // Takes out a node of this name if the row left one, so that the next row starts from the
        // same graph and can use the same names again.
        if (cDfpNode* source = project->findNode(QStringLiteral("playingSource")))
            project->removeChild(source);
    }
}

TEST_F(StationPopup, ActivateViewBringsTheStationsViewerForward)
{
    cStation* viewed = add(kViewed, QStringLiteral("viewed"));
    QMdiArea area;
    area.resize(400, 300);
    // The area has to be shown, because a child widget counts as visible only when its parents
    // are.
    area.show();
    QMdiSubWindow* sub = area.addSubWindow(viewed->getView());
    // Minimized first, so that triggering the entry has a state to undo; the assertion makes sure
    // that the window really took it.
    sub->showMinimized();
    ASSERT_TRUE(sub->isMinimized());
    cStationPopup menu(viewed);
    entry(&menu, "Activate View")->trigger();
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_TRUE(viewed->getView()->isVisible());
    EXPECT_EQ(area.activeSubWindow(), sub);
}

TEST_F(StationPopup, AStationWithoutAViewShowsNoActivateView)
{
    cStationPopup menu(add(kSink, QStringLiteral("sink")));
    // The separator after "Remove" stays in its place, so leaving the entry out creates neither a
    // doubled nor a missing one.
    EXPECT_EQ(visibleTexts(&menu), QStringList({"Enable", "Remove", "-", "Help", "-", "Replace With"}));
}

TEST_F(StationPopup, EnableFollowsTheEnclosingGraphAndSetsTheStation)
{
    cGraph* graph = subGraph(project, QStringLiteral("g"));
    cStation* station = add(graph, kSink, QStringLiteral("sink"));
    station->setEnabled(true);
    graph->setEnabled(false);
    // Asks for the station to be enabled while its graph is disabled. The request does not take
    // effect, and the first menu has to show the resulting state, not the requested one.
    station->setEnabled(true);
    ASSERT_FALSE(station->isEnabled()) << "a disabled graph disables what it holds";
    {
        cStationPopup menu(station);
        QAction* enable = entry(&menu, "Enable");
        EXPECT_TRUE(enable->isCheckable());
        EXPECT_FALSE(enable->isChecked());
    }
    graph->setEnabled(true);
    // Built anew after the graph is enabled again, since the check mark is read when a menu is
    // made. The same entry is then triggered twice, off and on.
    cStationPopup menu(station);
    QAction* enable = entry(&menu, "Enable");
    EXPECT_TRUE(enable->isChecked());
    enable->trigger();
    EXPECT_FALSE(station->isEnabled());
    enable->trigger();
    EXPECT_TRUE(station->isEnabled());
}

TEST_F(StationPopup, RemoveTakesTheStationAndItsChannelsOutOfTheGraph)
{
    cStation* source = add(kSource, QStringLiteral("source"));
    // The guarded pointer turns null when the station is deleted. It is checked directly after the
    // trigger, with no events processed in between, so the removal must delete at once.
    QPointer<cStation> sink = add(kSink, QStringLiteral("sink"));
    join(source, "out", sink, "in");
    cStationPopup menu(sink);
    entry(&menu, "Remove")->trigger();
    EXPECT_TRUE(sink.isNull());
    EXPECT_EQ(project->findNode(QStringLiteral("sink")), nullptr);
    EXPECT_FALSE(source->getOutport(QStringLiteral("out"))->hasConnectedChannels());
    // The menu outlives its station without harm.
    entry(&menu, "Remove")->trigger();
    menu.help();
}

TEST_F(StationPopup, HelpOpensTheDocumentationPageOfTheStationsClass)
{
    cReg::instance().setData(new cDataValObj<QString>(QStringLiteral("https://docs.example.org/api/"), 0),
                             QStringLiteral("globals/web/stationDoc"));
    // Has to be in place before the entry is triggered, so that the https address is recorded
    // here.
    orvtest::UrlCatcher recorder(QStringLiteral("https"));
    cStationPopup menu(add(kPair, QStringLiteral("pair")));
    entry(&menu, "Help")->trigger();
    // Removed before the assertions, because a failing ASSERT leaves the test at once and would
    // keep the entry in the shared registry for later tests.
    cReg::instance().getData(QStringLiteral("globals/web"))->remove(QStringLiteral("stationDoc"));
    // The page is derived from the spelled-out class name, including the leading "class ", and
    // then appended to the registered prefix to give the expected address.
    const QString page = OrvellaneWidget::stationHelpPage(QStringLiteral("class popuptest::Pair"));
    ASSERT_FALSE(page.isEmpty());
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls.first().toString(), QStringLiteral("https://docs.example.org/api/") + page)
        << "the class the run-time type information names";
}

TEST_F(StationPopup, ReplaceWithOffersTypesByThePortRules)
{
    struct Row
    {
        const char* name;
        QString type;
        QStringList offered;
    };
    // Sources are offered sources sharing an output type, sinks sinks sharing
    // an input type; the station's own type never appears.
    const Row rows[] = {
        {"source", kSource, {"popupsTest/secondSource"}},
        {"text source", kTextSource, {}},
        {"double sink", kSink,
         {"popupsTest/nested/Beta/sink", "popupsTest/nested/alpha/sink", "popupsTest/tuned", "popupsTest/viewed"}},
        {"text sink", kTextSink, {}},
        {"pair", kPair, {"popupsTest/grouped", "popupsTest/work"}},
        {"work", kWork, {"popupsTest/grouped", "popupsTest/pair"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cStation* station = add(row.type, QStringLiteral("s"));
        cStationPopup menu(station);
        EXPECT_EQ(offeredTestTypes(menu), row.offered);
        // Each row uses the name "s" again, so the station must be gone before the next one is
        // added.
        project->removeChild(station);
    }
}

TEST_F(StationPopup, ReplaceWithNestsSubMenusInCaseSensitiveOrder)
{
    cStation* station = add(kSink, QStringLiteral("s"));
    cStationPopup menu(station);
    menu.initStations();
    // Each sub-menu is a direct child of the one above it and has its part of the type path as
    // object name, so the nesting can be followed one level at a time.
    QMenu* top = menu.replaceMenu()->findChild<QMenu*>(QStringLiteral("popupsTest"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(top, nullptr);
    QMenu* nested = top->findChild<QMenu*>(QStringLiteral("nested"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(nested, nullptr);
    QStringList titles;
    for (QAction* action : nested->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, QStringList({"Beta", "alpha"})) << "capitals sort before small letters";
    // One sub-menu per part: a second showing adds nothing.
    menu.initStations();
    EXPECT_EQ(nested->actions().size(), 2);
    EXPECT_EQ(top->findChildren<QMenu*>(QStringLiteral("nested"), Qt::FindDirectChildrenOnly).size(), 1);

    QAction* alpha = nested->actions().at(1)->menu()->actions().value(0);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->text(), QStringLiteral("sink"));
    EXPECT_EQ(alpha->objectName(), kNestedA);
    // The new station is named "sink" after the last part of its type, not after the replaced "s".
    // Two nested types end in "sink", so the type name is checked as well.
    alpha->trigger();
    cDfpNode* made = project->findNode(QStringLiteral("sink"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<cStation*>(made)->getTypename(), kNestedA) << "the whole path names the type";
    EXPECT_EQ(project->findNode(QStringLiteral("s")), nullptr);
}

TEST_F(StationPopup, TheFirstInputInDeclarationOrderWinsAndAllItsChannelsMove)
{
    // pair.a is fed by three sources, pair.b by one; a work station has a
    // text input first and one double input.
    cStation* pair = add(kPair, QStringLiteral("pair"));
    QList<cStation*> sources;
    for (int i = 0; i < 4; ++i)
        sources.append(add(kSource, QStringLiteral("src%1").arg(i)));
    cStation* sink = add(kSink, QStringLiteral("sink"));
    for (int i = 0; i < 3; ++i)
        join(sources.at(i), "out", pair, "a");
    join(sources.at(3), "out", pair, "b");
    join(pair, "out", sink, "in");

    cStationPopup menu(pair);
    // Null unless the menu offers a work station in place of a pair, which it does because both
    // have double inputs and a double output.
    QAction* work = replaceEntry(menu, kWork);
    ASSERT_NE(work, nullptr);
    work->trigger();

    EXPECT_EQ(project->findNode(QStringLiteral("pair")), nullptr);
    cDfpNode* made = project->findNode(QStringLiteral("work"));
    ASSERT_NE(made, nullptr);
    cIPortBase* in = made->getInport(QStringLiteral("in"));
    QStringList senders;
    for (cChannel* channel : in->getChannels())
        senders.append(channel->getOutport()->getPortName());
    // All three channels of pair.a arrive at the one double input, in their old order. That input
    // is then taken, which leaves none for pair.b, and the text input is of the wrong type.
    EXPECT_EQ(senders, QStringList({"src0.out", "src1.out", "src2.out"}));
    EXPECT_FALSE(made->getInport(QStringLiteral("text"))->hasConnectedChannels());
    EXPECT_FALSE(sources.at(3)->getOutport(QStringLiteral("out"))->hasConnectedChannels())
        << "the second input found no free port and lost its channel";
    ASSERT_TRUE(made->getOutport(QStringLiteral("out"))->hasConnectedChannels());
    EXPECT_EQ(sink->getInport(QStringLiteral("in"))->getChannels().first()->getOutport(),
              made->getOutport(QStringLiteral("out")));
}

TEST_F(StationPopup, AnUnknownReplacementLeavesTheStationAndItsChannels)
{
    cStation* source = add(kSource, QStringLiteral("source"));
    cStation* sink = add(kSink, QStringLiteral("sink"));
    join(source, "out", sink, "in");
    const unsigned children = project->getNumChildren();
    cStationPopup menu(sink);
    // Called directly, since the menu has no entry for a type that is not registered. The old
    // station may be given up only once its replacement exists.
    menu.replaceStation(QStringLiteral("popupsTest/none"));
    EXPECT_EQ(project->getNumChildren(), children);
    // Comparing the pointer shows that this is the same station, not a new one under the old name.
    EXPECT_EQ(project->findNode(QStringLiteral("sink")), sink);
    EXPECT_TRUE(sink->getInport(QStringLiteral("in"))->hasConnectedChannels());
}

} // namespace
