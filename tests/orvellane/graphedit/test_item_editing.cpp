// What the items do with the mouse: renaming, the Ctrl copy drag, dropping a
// station onto a channel, the collapse button and the context menus.

#include "graphEditFixture.h"

#include "graphview/cChannelItem.h"

#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPrompt.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QSignalSpy>

using namespace graphedittest;
using graphviewtest::WorkStation;

namespace {

// The cast is unchecked, so pass only stations made with type kWork; it gives access to their port
// members.
WorkStation* work(cStation* i_station)
{
    return static_cast<WorkStation*>(i_station);
}

class ItemEditingTest : public GraphEditFixture
{
protected:
    // Press and release at one point with no move between them. The release reports no held
    // buttons, as Qt does once the last button is up.
    void click(const QPoint& i_pos, Qt::KeyboardModifiers i_modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, i_pos, Qt::LeftButton, Qt::LeftButton, i_modifiers);
        mouse(QEvent::MouseButtonRelease, i_pos, Qt::LeftButton, Qt::NoButton, i_modifiers);
    }
    // Follows the order in which Qt delivers a double click: press, release, then a double-click
    // event in place of the second press, then release.
    void doubleClick(const QPoint& i_pos)
    {
        click(i_pos);
        mouse(QEvent::MouseButtonDblClick, i_pos, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, i_pos, Qt::LeftButton, Qt::NoButton);
    }
    // Mouse events sent by hand do not make the platform produce a context menu event, so one is
    // sent explicitly after the release. It carries the global position as well, as a real one
    // would.
    void rightClick(const QPoint& i_pos)
    {
        mouse(QEvent::MouseButtonPress, i_pos, Qt::RightButton, Qt::RightButton);
        mouse(QEvent::MouseButtonRelease, i_pos, Qt::RightButton, Qt::NoButton);
        QContextMenuEvent event(QContextMenuEvent::Mouse, i_pos, view->viewport()->mapToGlobal(i_pos));
        QApplication::sendEvent(view->viewport(), &event);
    }
    // Finds only drags whose parent is the viewport; a drag created with another parent would not
    // be counted.
    QList<QDrag*> drags() const { return view->viewport()->findChildren<QDrag*>(); }
};

TEST_F(ItemEditingTest, DoubleClickRenamesThroughTheTextQuestion)
{
    struct Row
    {
        const char* name;
        bool accepted;
        const char* answer;
        const char* result;
        int renames;
    };
    // Only the first and last rows end in a new name. In the last one the sibling already holds
    // "t", so the station becomes "t#1", which still counts as one rename.
    const Row rows[] = {
        {"new name", true, "renamed", "renamed", 1},
        {"unchanged name", true, "s", "s", 0},
        {"empty answer", true, "", "s", 0},
        {"cancelled", false, "other", "s", 0},
        {"name of a sibling made unique", true, "t", "t#1", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cStation* s = station(project, kWork, QStringLiteral("s"));
        cStation* t = station(project, kWork, QStringLiteral("t"));
        openFrame();
        place(s, 100, 100);
        place(t, 400, 100);
        // Attached before the double click, so it counts every name change the question leads to,
        // including none.
        QSignalSpy renamed(s, &cDfpNode::nameChanged);
        cPrompt::HandlerScope answers{cPrompt::AskFunction()};
        QList<cPrompt::TextRequest> asked;
        // The answer is written even when the handler returns false. In the "cancelled" row
        // "other" is therefore handed over and must still be ignored: the return value decides,
        // not the text.
        answers.setTextHandler([&](const cPrompt::TextRequest& request, QString& o_text) {
            asked.append(request);
            o_text = QString::fromLatin1(row.answer);
            return row.accepted;
        });

        doubleClick(titleOf(view->findNodeItem(s)));

        // Stops here if no question came, since the checks below read the first entry.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.at(0).title, QStringLiteral("s"));
        EXPECT_EQ(asked.at(0).label, QStringLiteral("Please enter the new name."));
        EXPECT_EQ(asked.at(0).text, QStringLiteral("s"));
        EXPECT_EQ(s->getName(), QString::fromLatin1(row.result));
        EXPECT_EQ(renamed.count(), row.renames);
        // The frame is closed before its stations are removed, and both stations go so that the
        // next row can use the names "s" and "t" again.
        frame.reset();
        project->removeChild(s);
        project->removeChild(t);
    }
}

TEST_F(ItemEditingTest, CtrlDragCarriesACopyOnlyBeyondTheStartDistance)
{
    struct Row
    {
        const char* name;
        int distance;
        Qt::KeyboardModifiers modifiers;
        bool copied;
        bool moved;
    };
    // The threshold is read from the application, not fixed. With a distance of 10 the rows move
    // 13, 10 and 13 pixels, and a move of exactly 10 still counts as within the distance.
    const int start = QApplication::startDragDistance();
    const Row rows[] = {
        {"Ctrl beyond the start distance", start + 3, Qt::ControlModifier, true, false},
        {"Ctrl within the start distance", start, Qt::ControlModifier, false, false},
        {"no Ctrl: the item moves", start + 3, Qt::NoModifier, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cStation* s = station(project, kWork, QStringLiteral("s"));
        openFrame();
        cNodeItem* item = place(s, 100, 100);
        const QPointF before = item->pos();
        const QPoint from = titleOf(item);
        const QPoint to = from + QPoint(row.distance, 0);
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, row.modifiers);
        // A move event names no button of its own; the held left button appears only in the button
        // state, which is what marks this as a drag.
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, row.modifiers);

        // Looked up before the release, while the gesture is still going on.
        const QList<QDrag*> made = drags();
        ASSERT_EQ(made.size(), row.copied ? 1 : 0);
        if (row.copied) {
            QDrag* copy = made.first();
            // The copy carries the station's type name as Latin-1 bytes, the same format that the
            // drop tests of the view hand in.
            EXPECT_EQ(copy->mimeData()->data(QStringLiteral("StationWidgetItem")), kWork.toLatin1());
            EXPECT_EQ(copy->pixmap().size(), item->boundingRect().size().toSize());
            EXPECT_EQ(copy->hotSpot(), item->boundingRect().center().toPoint());
        }
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, row.modifiers);
        // One comparison covers both directions: the item must move in the plain drag and must
        // stay put in both Ctrl rows, even where no copy was made.
        EXPECT_EQ(item->pos() != before, row.moved);
        frame.reset();
        QApplication::processEvents();
        project->removeChild(s);
    }
}

class InsertBetweenTest : public ItemEditingTest
{
protected:
    // s1.out -> s2.in drawn from (100, 400) to (800, 400); n lies elsewhere.
    void build()
    {
        s1 = work(station(project, kWork, QStringLiteral("s1")));
        s2 = work(station(project, kWork, QStringLiteral("s2")));
        n = work(station(project, kWork, QStringLiteral("n")));
        line = project->createChannel(&s1->out, &s2->in);
        ASSERT_NE(line, nullptr);
        openFrame();
        place(s1, 20, 380);
        place(s2, 820, 380);
        place(n, 400, 100);
        cChannelItem* item = view->findChannelItem(line);
        ASSERT_NE(item, nullptr);
        // The path is set by hand, so the channel runs along y = 400 wherever the layout or the
        // placed stations would have drawn it. It must come after openFrame(), which provides the
        // item.
        item->setPath(QPolygonF(QVector<QPointF>{QPointF(100, 400), QPointF(800, 400)}));
    }
    // Drags n onto the middle of the channel and lets go there.
    void dropOntoChannel()
    {
        cNodeItem* item = view->findNodeItem(n);
        // The title point is dragged to (450, 400), on the channel's line, so the item ends up
        // lying across it.
        drag(titleOf(item), view->mapFromScene(QPointF(450, 400)));
        // Proves that the drag really moved the item. Otherwise the cases that expect no question
        // would pass simply because nothing reached the channel.
        ASSERT_TRUE(item->sceneBoundingRect().contains(QPointF(450, 400)));
    }
    // Scans the project's own channels and compares port addresses, so both ends must match in the
    // given direction. Channels inside sub-graphs are not looked at.
    bool connected(cOPortBase* i_out, cIPortBase* i_in) const
    {
        for (auto it = project->channelBegin(); it != project->channelEnd(); ++it)
            if ((*it)->getOutport() == i_out && (*it)->getInport() == i_in)
                return true;
        return false;
    }

    // Set anew by each build(). A test that calls build() in a loop has to empty the project
    // between the rounds, and must not use these pointers until the next build().
    WorkStation* s1 = nullptr;
    WorkStation* s2 = nullptr;
    WorkStation* n = nullptr;
    cChannel* line = nullptr;
};

TEST_F(InsertBetweenTest, YesPutsTheFreeStationBetweenTheChannelsEnds)
{
    build();
    QList<cPrompt::Question> asked;
    // Installed before the drop, because the question is answered during the mouse release.
    cPrompt::HandlerScope answers([&](const cPrompt::Question& question) {
        asked.append(question);
        return cPrompt::Yes;
    });
    dropOntoChannel();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).title, QStringLiteral("Insert Station"));
    EXPECT_EQ(asked.at(0).text, QStringLiteral("Do you want to insert this station between s1.out and s2.in?"));
    EXPECT_EQ(asked.at(0).buttons, cPrompt::Yes | cPrompt::No);
    // No button is preset as the answer, so neither choice is favoured.
    EXPECT_EQ(asked.at(0).defaultButton, cPrompt::NoButton);
    EXPECT_TRUE(connected(&s1->out, &n->in));
    EXPECT_TRUE(connected(&n->out, &s2->in));
    EXPECT_FALSE(connected(&s1->out, &s2->in));
    // The old channel is replaced by two: 1 - 1 + 2 = 2.
    EXPECT_EQ(project->getNumChannel(), 2u);
}

TEST_F(InsertBetweenTest, NoLeavesTheChannelAndEveryReleaseAsksAgain)
{
    build();
    int asked = 0;
    cPrompt::HandlerScope answers([&](const cPrompt::Question&) {
        ++asked;
        return cPrompt::No;
    });
    dropOntoChannel();
    EXPECT_EQ(asked, 1);
    // Below the title band, away from the channel that crosses it.
    cNodeItem* item = view->findNodeItem(n);
    // The point is 4 units above the item's lower edge; for an item 60 high that is y = 56. A
    // press and release without movement is enough for the second question, as the item still lies
    // across the channel.
    click(view->mapFromScene(item->mapToScene(QPointF(item->boundingRect().width() / 2, item->boundingRect().height() - 4))));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(connected(&s1->out, &s2->in));
    EXPECT_EQ(project->getNumChannel(), 1u);
}

TEST_F(InsertBetweenTest, StationThatAlreadyTakesPartInTheFlowIsDroppedWithoutAQuestion)
{
    enum Part { Sends, Receives };
    struct Row
    {
        const char* name;
        Part part;
    };
    const Row rows[] = {
        {"already sends data", Sends},
        {"already receives data", Receives},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int asked = 0;
        // Answers Yes on purpose: a question asked by mistake would also rewire the channel and
        // fail the connection check below.
        cPrompt::HandlerScope answers([&](const cPrompt::Question&) {
            ++asked;
            return cPrompt::Yes;
        });
        build();
        if (row.part == Sends) {
            cStation* sink = station(project, kTextSink, QStringLiteral("sink"));
            // The occupied output is n.text, while an insertion would use n.out and n.in. Both of
            // those are still free, and the station counts as taking part in the flow all the
            // same.
            ASSERT_NE(project->createChannel(&n->text, sink->getInport(QStringLiteral("in"))), nullptr);
        } else {
            cStation* feed = station(project, kWork, QStringLiteral("feed"));
            ASSERT_NE(project->createChannel(&work(feed)->out, &n->in), nullptr);
        }
        dropOntoChannel();
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(connected(&s1->out, &s2->in));
        frame.reset();
        // Always takes the first child afresh, because removing a child invalidates iterators into
        // the list. The project must be empty before the next row builds the same names.
        while (project->getNumChildren() > 0)
            project->removeChild(*project->childBegin());
    }
}

TEST_F(InsertBetweenTest, StationWithoutPortsOfTheChannelsTypeIsNotAsked)
{
    // Made before build() opens the frame, so its item is there from the start. The station n is
    // built too but stays aside at (400, 100).
    cStation* sink = station(project, kCountSink, QStringLiteral("count"));
    build();
    int asked = 0;
    cPrompt::HandlerScope answers([&](const cPrompt::Question&) {
        ++asked;
        return cPrompt::Yes;
    });
    cNodeItem* item = place(sink, 400, 300);
    drag(titleOf(item), view->mapFromScene(QPointF(450, 400)));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(connected(&s1->out, &s2->in));
}

class CollapseButtonTest : public ItemEditingTest
{
protected:
    // Aims 10 units in from the right edge and 12 down from the top. For an item 250 wide with its
    // origin at (300, 200) this is (240, 12) in the item and (540, 212) in the scene.
    QPoint buttonOf(cGraphItem* i_item) const
    {
        return view->mapFromScene(i_item->mapToScene(QPointF(i_item->boundingRect().width() - 10, 12)));
    }
};

TEST_F(CollapseButtonTest, ClickOnTheButtonTogglesAndTellsTheView)
{
    cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
    station(g, kBare, QStringLiteral("inner"));
    openFrame();
    // The layout after the toggle keeps the sub-graph where it is.
    tables.nodes.insert(graphview::nodeKey(g), QRectF(300, 200, 250, 150));
    place(g, 300, 200, QSizeF(250, 150));
    auto* item = view->findGraphItem(g);
    ASSERT_TRUE(item->isCollapsible());
    // A sub-graph opens collapsed, so the first click expands it and the second one closes it
    // again.
    ASSERT_TRUE(item->isCollapsed());
    QSignalSpy toggled(item, &cGraphItem::collapseGraph);

    // Drops what opening and placing have logged, so the setCollapsed entry found below must come
    // from the click.
    log.clear();
    click(buttonOf(item));
    EXPECT_FALSE(item->isCollapsed());
    EXPECT_TRUE(view->findNodeItem(g->findNode(QStringLiteral("inner")))->isVisible());
    // The trailing 0 is the new state, not collapsed, as it is passed on to the layout engine.
    EXPECT_TRUE(log.contains(QStringLiteral("setCollapsed ") + graphview::nodeKey(g) + QStringLiteral(" 0")));

    click(buttonOf(item));
    EXPECT_TRUE(item->isCollapsed());
    // Guards the reads of both recorded signals. Argument 0 is the graph and argument 1 the state
    // after the click: false first, then true.
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_EQ(toggled.at(0).at(0).value<cGraph*>(), g);
    EXPECT_FALSE(toggled.at(0).at(1).toBool());
    EXPECT_TRUE(toggled.at(0).at(2).toBool());
    EXPECT_TRUE(toggled.at(1).at(1).toBool());
}

TEST_F(CollapseButtonTest, ClicksThatAreNoButtonPressChangeNothing)
{
    struct Row
    {
        const char* name;
        bool collapsible;
        bool drag;
        bool besideButton;
    };
    const Row rows[] = {
        {"press dragged away from the button", true, true, false},
        {"click beside the button", true, false, true},
        {"engine without collapsing", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Chosen before the frame opens, so the view meets the engine with this ability from the
        // start.
        tables.collapse = row.collapsible;
        cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
        openFrame();
        place(g, 300, 200, QSizeF(250, 150));
        auto* item = view->findGraphItem(g);
        QSignalSpy toggled(item, &cGraphItem::collapseGraph);
        // In the row without collapsing this is merely the spot where the button would be. The
        // other two rows release 40 pixels right and 30 down from it, or click 60 pixels to its
        // left.
        const QPoint button = buttonOf(item);
        if (row.drag)
            drag(button, button + QPoint(40, 30));
        else
            click(row.besideButton ? button - QPoint(60, 0) : button);
        EXPECT_TRUE(item->isCollapsed());
        EXPECT_EQ(toggled.count(), 0);
        frame.reset();
        project->removeChild(g);
    }
}

TEST_F(CollapseButtonTest, ShownGraphHasNoButton)
{
    openFrame();
    auto* shown = view->findGraphItem(project);
    ASSERT_NE(shown, nullptr);
    // The graph the view shows is its outermost frame; it is open and cannot be collapsed, so a
    // click at the button's usual spot has no effect.
    EXPECT_FALSE(shown->isCollapsible());
    QSignalSpy toggled(shown, &cGraphItem::collapseGraph);
    click(buttonOf(shown));
    EXPECT_FALSE(shown->isCollapsed());
    EXPECT_EQ(toggled.count(), 0);
}

// Adds nothing to the base; it only groups the menu tests under a name of their own.
class ItemMenuTest : public ItemEditingTest
{
};

TEST_F(ItemMenuTest, StationMenuEndsWithFindInNavigator)
{
    cStation* s = station(project, kWork, QStringLiteral("s"));
    openFrame();
    place(s, 100, 100);
    // The signal spy can record the station pointer only if its type is known to Qt's meta-type
    // system.
    qRegisterMetaType<cStation*>();
    QSignalSpy found(&cMainWindow::instance(), &cMainWindow::findInNavigator);
    // Must exist before the right click: the callback triggers the entry while the menu is open,
    // and the click helper returns only afterwards.
    MenuWatch watch([](QMenu* menu) { MenuWatch::find(menu, QStringLiteral("Find in Navigator"))->trigger(); });
    rightClick(view->mapFromScene(view->findNodeItem(s)->mapToScene(QPointF(20, 10))));
    ASSERT_EQ(watch.opened(), 1);
    EXPECT_EQ(watch.entries().last(), QStringLiteral("Find in Navigator"));
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found.at(0).at(0).value<cStation*>(), s);
}

TEST_F(ItemMenuTest, SubGraphPortAndChannelItemsOpenTheirMenus)
{
    cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
    auto* a = work(station(project, kWork, QStringLiteral("a")));
    auto* b = work(station(project, kWork, QStringLiteral("b")));
    cChannel* ab = project->createChannel(&a->out, &b->in);
    openFrame();
    place(g, 500, 400, QSizeF(250, 150));
    place(a, 50, 50);
    place(b, 450, 50);
    // Drawn by hand so that (300, 300), where the third row clicks, lies on the line and away from
    // the placed items.
    view->findChannelItem(ab)->setPath(QPolygonF(QVector<QPointF>{QPointF(200, 300), QPointF(400, 300)}));

    struct Row
    {
        const char* name;
        QPoint at;
        QStringList present;
        QStringList absent;
    };
    // The click positions are computed here, once, so placing and the channel path have to be
    // finished before this table.
    const Row rows[] = {
        {"sub-graph", view->mapFromScene(QPointF(600, 480)), {"Remove", "Visualize Graph"}, {}},
        {"port", spotOf(portItem(&a->out)), {}, {"Find in Navigator"}},
        {"channel", view->mapFromScene(QPointF(300, 300)), {}, {"Goto", "Find in Navigator"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new watch for each row, so the count of opened menus belongs to this click alone.
        MenuWatch watch;
        rightClick(row.at);
        ASSERT_EQ(watch.opened(), 1);
        for (const QString& entry : row.present)
            EXPECT_TRUE(watch.entries().contains(entry)) << entry.toStdString();
        for (const QString& entry : row.absent)
            EXPECT_FALSE(watch.entries().contains(entry)) << entry.toStdString();
    }
}

} // namespace
