// The navigator tree: selection published and followed, filtering that
// keeps the user's expansion, Delete, new stations and inserted graphs.

#include "navigatorSupport.h"

#include "navigator/cDataFlowNavigator.h"

#include "traceCapture.h"

#include "flowcore/cPrompt.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>

using namespace navtest;

// Drives the data-flow tree view against the process-wide project manager and model, and checks
// what the view publishes, shows and changes. A test builds stations, graphs and channels through
// the project, then moves the current row, calls a slot or sends a key or drag event, and reads
// back signals, rows and the project's content. The fixture starts each test from an empty project
// called demo and removes it afterwards, because the manager outlives the tests. Menus and
// in-place editing are reached through the small access class, which forwards to the view's own
// methods.
class cDataFlowNavigatorTestAccess
{
public:
    static QMenu* menu(cDataFlowNavigator& i_view, const QModelIndex& i_index) { return i_view.menuFor(i_index); }
    // The trigger is passed as a double click without an event, so the result tells whether a
    // double click would start editing on that row. This overload is protected in
    // QAbstractItemView, which is why it is reached through here.
    static bool edit(cDataFlowNavigator& i_view, const QModelIndex& i_index)
    {
        return i_view.edit(i_index, QAbstractItemView::DoubleClicked, nullptr);
    }
};

namespace {

class NavigatorTest : public ::testing::Test
{
protected:
    // The order matters: a project left by an earlier test goes first, and the view exists before
    // the new project is made, so the view has to react to its arrival. The first test relies on
    // that.
    void SetUp() override
    {
        cProjectManager::instance().removeProject();
        view = std::make_unique<cDataFlowNavigator>();
        model = cDataFlowModel::instance();
        project = cProjectManager::instance().newProject(QStringLiteral("demo"));
        ASSERT_NE(project, nullptr);
    }
    // The project is removed while the view is still alive, so the view also has to cope with
    // losing its project. After this the fixture's project pointer must not be used.
    void TearDown() override
    {
        cProjectManager::instance().removeProject();
        view.reset();
    }
    cStation* add(cGraph* i_graph, const char* i_type, const char* i_name)
    {
        return i_graph->addStation(QString::fromLatin1(i_type), QString::fromLatin1(i_name));
    }
    // The empty parameter map lives for the duration of the call. The new graph also becomes the
    // view's current row, so a test that needs another row must select it after calling this.
    cGraph* subGraph(cGraph* i_parent, const char* i_name)
    {
        cMapObj params;
        return i_parent->createGraph(&params, QString::fromLatin1(i_name));
    }
    // Sends the key straight to the view and returns after it has been handled, so tests can check
    // the result on the next line. The keyboard focus plays no part.
    void pressDelete()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &press);
    }

    std::unique_ptr<cDataFlowNavigator> view;
    cDataFlowModel* model = nullptr;
    // Not owned: the manager holds the project, and the pointer is stale once the project has been
    // removed or replaced.
    cProject* project = nullptr;
};

TEST_F(NavigatorTest, ANewProjectBecomesCurrentAndExpanded)
{
    const QModelIndex row = model->indexOfNode(project);
    EXPECT_EQ(view->currentIndex(), row);
    EXPECT_TRUE(view->isExpanded(row));
    EXPECT_EQ(view->currentGraph(), project);
    // Adding a graph moves the current row to it, and the graph returned for new content follows
    // from that row.
    cGraph* graph = subGraph(project, "g");
    EXPECT_EQ(view->currentIndex(), model->indexOfNode(graph));
    EXPECT_EQ(view->currentGraph(), graph);
}

TEST_F(NavigatorTest, SelectionIsPublishedAndFollowed)
{
    cStation* a = add(project, "mathematics/add", "a");
    cStation* c = add(project, "source/numbers/const", "c");
    cChannel* channel = project->createChannel(c->getOutport("o1"), a->getInport("i1"));
    // The spies are made after the stations and the channel, so the signals caused by building
    // them are not in the counts.
    QSignalSpy nodes(view.get(), &cDataFlowNavigator::nodeSelected);
    QSignalSpy ports(view.get(), &cDataFlowNavigator::portSelected);
    QSignalSpy channels(view.get(), &cDataFlowNavigator::channelSelected);

    // The call moves the current row to a, which emits once, and then emits once itself. A second
    // call for the same node finds the row unchanged and adds a single signal, which gives 2 and
    // then 3.
    view->nodeSelectedSlot(a);
    ASSERT_EQ(nodes.count(), 2) << "once for the new current row, once for the call";
    EXPECT_EQ(nodes.at(0).at(0).value<cDfpNode*>(), a);
    EXPECT_EQ(nodes.at(1).at(0).value<cDfpNode*>(), a);
    view->nodeSelectedSlot(a);
    EXPECT_EQ(nodes.count(), 3) << "the row stays: one signal";
    // A null node is passed on to the listeners as a null selection, not swallowed.
    view->nodeSelectedSlot(nullptr);
    ASSERT_EQ(nodes.count(), 4);
    EXPECT_EQ(nodes.at(3).at(0).value<cDfpNode*>(), nullptr);

    view->setCurrentIndex(model->indexOfPort(a->getInport("i1")));
    ASSERT_EQ(ports.count(), 1);
    EXPECT_EQ(ports.at(0).at(0).value<cPortBase*>(), a->getInport("i1"));
    // A channel is shown as a child row of the port it ends in, so row 0 below i1 is the one
    // channel made above.
    view->setCurrentIndex(model->index(0, 0, model->indexOfPort(a->getInport("i1"))));
    ASSERT_EQ(channels.count(), 1);
    EXPECT_EQ(channels.at(0).at(0).value<cChannel*>(), channel);
    // With a channel row current, the current graph is found by going up to the graph that holds
    // the station, here the project.
    EXPECT_EQ(view->currentGraph(), project);
}

TEST_F(NavigatorTest, ClearingTheFilterRestoresTheExpansionOfItemsThatStillExist)
{
    cGraph* kept = subGraph(project, "kept");
    add(kept, "mathematics/add", "k");
    cGraph* gone = subGraph(project, "gone");
    add(gone, "mathematics/add", "x");
    cStation* a = add(project, "mathematics/add", "a");
    // Adding graphs changes what is open, so everything is collapsed first. The known state to be
    // restored is then: project and kept open, a closed.
    view->collapseAll();
    view->expand(model->indexOfNode(project));
    view->expand(model->indexOfNode(kept));

    // Blanks are trimmed away, so this counts as no filter and must not open any row.
    view->textChanged(QStringLiteral("   "));
    EXPECT_TRUE(view->filterText().isEmpty());
    EXPECT_FALSE(view->isExpanded(model->indexOfNode(a))) << "blanks alone change nothing";

    // A filter opens the rows that match. The second filter replaces the first without a clear in
    // between, so the expansion to restore must be the one from before the first filter, not the
    // one the first filter produced.
    view->textChanged(QStringLiteral("a"));
    EXPECT_TRUE(view->isExpanded(model->indexOfNode(a)));
    view->textChanged(QStringLiteral("k"));
    // An item is removed while the filter is active, so restoring must skip what was remembered
    // for it.
    project->removeChild(gone);
    view->textChanged(QString());
    EXPECT_TRUE(view->isExpanded(model->indexOfNode(project)));
    EXPECT_TRUE(view->isExpanded(model->indexOfNode(kept)));
    // The filter "a" had opened this row, yet the user had left it closed, so clearing closes it
    // again. The row must also no longer be hidden by the filter "k", which it does not match.
    EXPECT_FALSE(view->isExpanded(model->indexOfNode(a)));
    EXPECT_FALSE(view->isRowHidden(model->indexOfNode(a).row(), model->indexOfNode(project)));
}

TEST_F(NavigatorTest, DeleteRemovesTheRowsObject)
{
    cStation* a = add(project, "mathematics/add", "a");
    cStation* c = add(project, "source/numbers/const", "c");
    cGraph* graph = subGraph(project, "g");
    project->createChannel(c->getOutport("o1"), a->getInport("i1"));

    // Row 0 below the input port is the channel. Deleting it unlinks the port but leaves both
    // stations in place.
    view->setCurrentIndex(model->index(0, 0, model->indexOfPort(a->getInport("i1"))));
    pressDelete();
    EXPECT_TRUE(a->getInport("i1")->getChannels().isEmpty());
    view->setCurrentIndex(model->indexOfNode(graph));
    pressDelete();
    EXPECT_EQ(project->findNode("g"), nullptr);
    view->setCurrentIndex(model->indexOfNode(a));
    pressDelete();
    EXPECT_EQ(project->findNode("a"), nullptr);
    // Of a, c and g, just c is left.
    EXPECT_EQ(project->getNumChildren(), 1u);

    // The changed data flow is dropped without saving.
    int questions = 0;
    // Stands in for the user while it is in scope: counts the questions and answers No to them.
    // Deleting the project must ask exactly once.
    cPrompt::HandlerScope answers([&](const cPrompt::Question&) {
        ++questions;
        return cPrompt::No;
    });
    view->setCurrentIndex(model->indexOfNode(project));
    pressDelete();
    EXPECT_EQ(questions, 1);
    // Deleting the project row leaves a new empty project, not none. It is fetched from the
    // manager because the old pointer is stale by now.
    cProject* replacement = cProjectManager::instance().getProject();
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->getNumChildren(), 0u);
    // One top row proves that the old project's row has gone and was not just joined by the new
    // one.
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->indexOfNode(replacement), model->index(0, 0));
}

TEST_F(NavigatorTest, NewStationsGoIntoTheCurrentGraphOrTheProject)
{
    cGraph* graph = subGraph(project, "g");
    // The sub-graph became current when it was made, so the station lands there and not in the
    // project.
    view->createStation(QStringLiteral("mathematics/add"));
    EXPECT_EQ(graph->getNumChildren(), 1u);
    // The current row is put deep inside the graph, on a port, before the graph is removed. The
    // view must not keep pointing at the removed graph; the next station has to fall back to the
    // project.
    view->setCurrentIndex(model->indexOfPort(add(graph, "sink/print", "p")->getInport("i1")));
    project->removeChild(graph);
    view->createStation(QStringLiteral("mathematics/add"));
    EXPECT_EQ(cProjectManager::instance().getProject(), project) << "the data flow stays";
    // A station made without a name is found under the last part of its type, here "add".
    EXPECT_NE(project->findNode("add"), nullptr);

    // With no project at all, creating a station first makes a project to hold it.
    cProjectManager::instance().removeProject();
    view->createStation(QStringLiteral("mathematics/add"));
    cProject* made = cProjectManager::instance().getProject();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->findNode("add"), nullptr);
}

TEST_F(NavigatorTest, AGraphFileNeedsAGraphOrStationRow)
{
    cStation* a = add(project, "mathematics/add", "a");
    // A port row is neither a graph nor a station, so there is no destination to insert into.
    view->setCurrentIndex(model->indexOfPort(a->getInport("i1")));
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    view->createGraphFromFile(QStringLiteral("/tmp/none.cgraph"), QStringLiteral("x"));
    // The whole list is compared, so this must be the one error traced. The path and the text
    // follow each other without a space.
    EXPECT_EQ(trace.errors(),
              QStringList{"/tmp/none.cgraphcould not be inserted. Please select the destination graph before."});
    EXPECT_EQ(project->getNumChildren(), 1u);
}

TEST_F(NavigatorTest, EachRowKindOpensItsEditorMenu)
{
    cStation* a = add(project, "mathematics/add", "a");
    cStation* c = add(project, "source/numbers/const", "c");
    cGraph* graph = subGraph(project, "g");
    cStation* inner = add(graph, "mathematics/add", "inner");
    cIPortBase* import = graph->createImport(inner->getInport("i1"), "in");
    ASSERT_NE(import, nullptr);
    project->createChannel(c->getOutport("o1"), a->getInport("i1"));
    const QModelIndex innerPort = model->indexOfPort(inner->getInport("i1"));
    // A port that is linked to a graph's import has a folder as its first child, and the link
    // entries lie below the folder. The type check that follows makes sure the table really tests
    // a link entry.
    const QModelIndex linkEntry = model->index(0, 0, model->index(0, 0, innerPort));
    ASSERT_EQ(linkEntry.data(cDataFlowModelItem::TypeRole).toInt(), int(cDataFlowModelItem::eLink));

    struct Row {
        const char* name;
        QModelIndex index;
        const char* menuClass; // null: no menu
        QStringList added;     // the navigator's own entries at the end
    } rows[] = {
        {"project", model->indexOfNode(project), "cGraphPopup", {"Expand", "Collapse", "Rename"}},
        {"sub-graph", model->indexOfNode(graph), "cGraphPopup", {"Rename"}},
        {"station", model->indexOfNode(a), "cStationPopup", {"Rename"}},
        {"port", model->indexOfPort(a->getInport("i1")), "cPortPopup", {}},
        {"channel", model->index(0, 0, model->indexOfPort(a->getInport("i1"))), "cChannelPopup", {}},
        {"link entry", linkEntry, "cLinkPopup", {}},
        {"folder", model->index(0, 0, innerPort), nullptr, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The caller owns the returned menu, so it is deleted at the end of each pass.
        std::unique_ptr<QMenu> menu(cDataFlowNavigatorTestAccess::menu(*view, row.index));
        if (!row.menuClass) {
            EXPECT_EQ(menu, nullptr);
            continue;
        }
        ASSERT_NE(menu, nullptr);
        // Comparing the class name tells the exact popup class without needing the headers of the
        // popups.
        EXPECT_STREQ(menu->metaObject()->className(), row.menuClass);
        QStringList texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        // Compares the tail of the menu with the expected entries: with three added entries, the
        // last three texts. For a row with none, both sides are empty lists.
        EXPECT_EQ(texts.mid(texts.size() - row.added.size()), row.added);
        if (!row.added.isEmpty()) {
            EXPECT_GT(texts.size(), row.added.size()) << "the editor's entries come first";
        }
        for (QAction* action : menu->actions()) {
            if (row.added.contains(action->text())) {
                EXPECT_TRUE(action->shortcut().isEmpty());
            }
        }
    }
}

TEST_F(NavigatorTest, TheGraphMenuOffersRemoveAndVisualizesOnlyShownGraphs)
{
    cGraph* shown = subGraph(project, "shown");
    // The hidden graph still has a row in the model, which is checked first; the flag affects the
    // visualize entry, not the tree.
    cMapObj params = mapOf("{hidden = true;}");
    cGraph* hidden = project->createGraph(&params, QStringLiteral("hidden"));
    ASSERT_TRUE(shown && hidden);
    ASSERT_TRUE(model->indexOfNode(hidden).isValid());
    // A missing entry is reported as a failure of its own. Otherwise a check that expects false
    // would also pass when the entry does not exist.
    auto visible = [&](cGraph* i_graph, const QString& i_text) {
        std::unique_ptr<QMenu> menu(cDataFlowNavigatorTestAccess::menu(*view, model->indexOfNode(i_graph)));
        for (QAction* action : menu->actions())
            if (action->text() == i_text)
                return action->isVisible();
        ADD_FAILURE() << "no entry " << i_text.toStdString();
        return false;
    };
    EXPECT_TRUE(visible(shown, "Remove"));
    EXPECT_TRUE(visible(shown, "Visualize Graph"));
    EXPECT_TRUE(visible(hidden, "Remove"));
    EXPECT_FALSE(visible(hidden, "Visualize Graph"));
}

// A station has its ports as child rows, so it is refused, while a graph without content has none
// and can be edited. The double-click trigger must be set, or the view would refuse both.
TEST_F(NavigatorTest, ADoubleClickEditsOnlyRowsWithoutChildren)
{
    cStation* a = add(project, "mathematics/add", "a");
    cGraph* graph = subGraph(project, "g");
    // Double-click editing is switched on by the main window's form.
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    view->show();
    EXPECT_FALSE(cDataFlowNavigatorTestAccess::edit(*view, model->indexOfNode(a))) << "a row with children";
    EXPECT_TRUE(cDataFlowNavigatorTestAccess::edit(*view, model->indexOfNode(graph))) << "an empty graph";
}

TEST_F(NavigatorTest, WhileThePlayingProjectRunsDeleteAndDropsDoNothing)
{
    cStation* a = add(project, "mathematics/add", "a");
    cStation* c = add(project, "source/numbers/const", "c");
    cGraph* graph = subGraph(project, "g");
    project->createChannel(c->getOutport("o1"), a->getInport("i1"));
    // Size, show and expansion give the rows a real geometry; without it there would be no
    // position to drag over.
    view->resize(400, 600);
    view->show();
    view->expandAll();
    QMimeData mime;
    mime.setData("StationWidgetItem", "sink/print");

    // A drag over a station row: taken while stopped, refused while playing.
    auto dragOverStation = [&](bool& o_entered) {
        view->scrollTo(model->indexOfNode(a));
        const QPoint at = view->visualRect(model->indexOfNode(a)).center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        o_entered = enter.isAccepted();
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(view->viewport(), &leave);
        return move.isAccepted();
    };
    bool entered = false;
    EXPECT_TRUE(dragOverStation(entered)) << "stopped: the drop is offered";

    // The project plays from here to the end of the test body, and stops before TearDown removes
    // it.
    PlayingScope playing(project);
    ASSERT_TRUE(playing.playing());
    EXPECT_FALSE(dragOverStation(entered));
    // The enter is accepted even while playing; the refusal comes with the move. Qt sends no moves
    // to a widget that refused the enter.
    EXPECT_TRUE(entered);

    // The indexes are taken before the first key press. They stay valid just because nothing may
    // be deleted in the loop.
    struct Row {
        const char* name;
        QModelIndex index;
    } rows[] = {
        {"station", model->indexOfNode(a)},
        {"channel", model->index(0, 0, model->indexOfPort(a->getInport("i1")))},
        {"sub-graph", model->indexOfNode(graph)},
        {"project", model->indexOfNode(project)},
    };
    int questions = 0;
    cPrompt::HandlerScope answers([&](const cPrompt::Question&) {
        ++questions;
        return cPrompt::No;
    });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view->setCurrentIndex(row.index);
        pressDelete();
    }
    EXPECT_EQ(cProjectManager::instance().getProject(), project);
    EXPECT_NE(project->findNode("a"), nullptr);
    EXPECT_NE(project->findNode("g"), nullptr);
    EXPECT_EQ(a->getInport("i1")->getChannels().size(), 1);
    // No question either: the project row is refused before the user would be asked about saving.
    EXPECT_EQ(questions, 0);
}

} // namespace
