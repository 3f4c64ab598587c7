// The navigator model follows the node tree through flowcore's signals
// alone; Qt's item-model tester checks every announced change.

#include "navigatorSupport.h"

#include "basecore/cDataValObj.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cReg.h"
#include "viewcore/cMainWindow.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTreeView>
#include <QUrl>

using namespace navtest;

// Checks that rows, texts, timer, drag and drop and filtering follow the node tree. The access
// class reads the model's private timer, which has no other sign the test could use. Most tests
// change the project and then read the rows through indexes looked up by node or port; a few
// report a link or port change to the model directly. The filter tests attach a tree view, because
// a filtered row stays in the model and is only hidden in the view.
class cDataFlowModelTestAccess
{
public:
    static bool timerRuns(const cDataFlowModel& i_model) { return i_model.m_timer.isActive(); }
};

namespace {

class ModelTest : public ModelFixture
{
};

TEST_F(ModelTest, TheProjectRowHoldsStationsAndSubGraphsInTreeOrder)
{
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Time"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Free Buffers"));
    EXPECT_EQ(projectIndex().data().toString(), QStringLiteral("demo"));
    add("source/numbers/const", "c");
    cGraph* graph = subGraph(project, "g");
    add(graph, "mathematics/add", "inner");
    add("sink/print", "p");
    // The sub-graph keeps its place between the two stations; rows are not grouped by kind.
    EXPECT_EQ(childTexts(projectIndex()), (QStringList{"c", "g", "p"}));
    EXPECT_EQ(childTexts(model->indexOfNode(graph)), QStringList{"inner"});
    EXPECT_EQ(model->indexOfNode(graph).parent(), projectIndex());
}

TEST_F(ModelTest, AChannelHasARowUnderEachPortAndBothGoWithIt)
{
    cStation* c = add("source/numbers/const", "c");
    cStation* p = add("sink/print", "p");
    cChannel* channel = join(c, "o1", p, "i1");
    const QModelIndex out = portIndex(c->getOutport("o1"));
    const QModelIndex in = portIndex(p->getInport("i1"));
    EXPECT_EQ(childTexts(out), QStringList{"p.i1"});
    EXPECT_EQ(childTexts(in), QStringList{"c.o1"});
    channel->removeFromGraphAndDelete();
    // An invalid index would give the count of top-level rows, which is 1 for the project. The 0
    // therefore also shows that the port rows themselves are still there.
    EXPECT_EQ(model->rowCount(portIndex(c->getOutport("o1"))), 0);
    EXPECT_EQ(model->rowCount(portIndex(p->getInport("i1"))), 0);
}

TEST_F(ModelTest, LinksAppearInSendToAndGetFromFoldersOnce)
{
    cGraph* graph = subGraph(project, "g");
    cStation* a = add(graph, "mathematics/add", "a");
    cIPortBase* import = graph->createImport(a->getInport("i1"), "in");
    cOPortBase* exportPort = graph->createExport(a->getOutport("o1"), "out");
    ASSERT_TRUE(import && exportPort);
    const QModelIndex graphRow = model->indexOfNode(graph);
    // Node rows first, then imports, then exports.
    EXPECT_EQ(childTexts(graphRow), (QStringList{"a", "in", "out"}));

    const QModelIndex inner = portIndex(a->getInport("i1"));
    // Folder names follow the data's direction, not the kind of port: the inner input gets from
    // the import, which sends to it, while the inner output sends to the export.
    EXPECT_EQ(childTexts(inner), QStringList{"Get From"});
    EXPECT_EQ(childTexts(model->index(0, 0, inner)), QStringList{"g.in"});
    EXPECT_EQ(childTexts(portIndex(import)), QStringList{"Send To"});
    EXPECT_EQ(childTexts(model->index(0, 0, portIndex(import))), QStringList{"a.i1"});
    EXPECT_EQ(childTexts(portIndex(a->getOutport("o1"))), QStringList{"Send To"});
    EXPECT_EQ(childTexts(portIndex(exportPort)), QStringList{"Get From"});

    // The same link reported again adds no entry on either side.
    model->addLink(graph, a->getInport("i1"), import);
    EXPECT_EQ(model->rowCount(model->index(0, 0, inner)), 1);
    EXPECT_EQ(model->rowCount(model->index(0, 0, portIndex(import))), 1);

    // One call clears the entries on both sides, below the inner port and below the import.
    model->removeLink(graph, a->getInport("i1"), import);
    EXPECT_EQ(childTexts(inner), QStringList{"Get From"}) << "folders stay";
    EXPECT_EQ(model->rowCount(model->index(0, 0, inner)), 0);
    EXPECT_EQ(model->rowCount(model->index(0, 0, portIndex(import))), 0);
}

TEST_F(ModelTest, AHiddenStationHasNoRowAndItsChannelShowsOnlyUnderTheOtherPort)
{
    cStation* c = add("source/numbers/const", "c");
    cStation* hidden = add("sink/print", "h", "{hidden = true;}");
    cStation* p = add("sink/print", "p");
    EXPECT_FALSE(model->indexOfNode(hidden).isValid());
    EXPECT_EQ(childTexts(projectIndex()), (QStringList{"c", "p"}));
    join(c, "o1", hidden, "i1");
    // The row is named after the hidden station's port although that port has no row itself.
    EXPECT_EQ(childTexts(portIndex(c->getOutport("o1"))), QStringList{"h.i1"});
    EXPECT_FALSE(portIndex(hidden->getInport("i1")).isValid());
    (void)p;
}

TEST_F(ModelTest, MovesPlaceTheNodesOwnRowPastHiddenSiblings)
{
    cStation* a = add("mathematics/add", "a");
    add("sink/print", "h", "{hidden = true;}");
    cStation* b = add("mathematics/add", "b");
    cStation* c = add("mathematics/add", "c");
    EXPECT_EQ(childTexts(projectIndex()), (QStringList{"a", "b", "c"}));
    ASSERT_TRUE(project->moveChildTo(c, project, 0));
    EXPECT_EQ(childTexts(projectIndex()), (QStringList{"c", "a", "b"}));
    // Positions count hidden children, rows do not. The tree holds c, a, h, b before this move; c
    // at position 3 gives a, h, b, c, and its row becomes 2, since h has none.
    ASSERT_TRUE(project->moveChildTo(c, project, 3));
    EXPECT_EQ(childTexts(projectIndex()), (QStringList{"a", "b", "c"}));

    cGraph* graph = subGraph(project, "g");
    cIPortBase* import = graph->createImport(add(graph, "mathematics/add", "x")->getInport("i1"), "in");
    ASSERT_NE(import, nullptr);
    ASSERT_TRUE(project->moveChildTo(b, graph, 1));
    // Position 1 in the graph puts b after x and still before the import, because port rows follow
    // the node rows.
    EXPECT_EQ(childTexts(model->indexOfNode(graph)), (QStringList{"x", "b", "in"}));
    EXPECT_EQ(childTexts(projectIndex()), (QStringList{"a", "c", "g"}));
    (void)a;
}

TEST_F(ModelTest, RemovingNodesAndPortsTakesTheirRowsAndLinkEntries)
{
    cGraph* graph = subGraph(project, "g");
    cStation* a = add(graph, "mathematics/add", "a");
    cIPortBase* import = graph->createImport(a->getInport("i1"), "in");
    ASSERT_NE(import, nullptr);
    model->removePort(import);
    EXPECT_FALSE(portIndex(import).isValid());
    EXPECT_EQ(childTexts(portIndex(a->getInport("i1"))), QStringList{"Get From"});
    // The entry naming the import goes, but the folder that held it stays, now empty.
    EXPECT_EQ(model->rowCount(model->index(0, 0, portIndex(a->getInport("i1")))), 0);
    project->removeChild(graph);
    // The graph's row takes its whole subtree with it, including the station and the folder left
    // over above.
    EXPECT_EQ(model->rowCount(projectIndex()), 0);
    cProjectManager::instance().removeProject();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(ModelTest, TheTimeColumnIsEmptyWithoutThePerformanceSetting)
{
    cStation* a = add("mathematics/add", "a");
    ASSERT_FALSE(model->showsPerformance());
    const QModelIndex input = model->index(0, 1, model->indexOfNode(a));
    EXPECT_EQ(input.data().toString(), QString());
    // The item holds the time whatever the setting is; the model is what leaves the column empty.
    EXPECT_EQ(item(input)->data(1, Qt::DisplayRole).toString(), QStringLiteral("0 ns"));
}

TEST_F(ModelTest, TheShowPerformanceSettingSwitchesTheRefreshTimer)
{
    // The model reads the setting and watches it from its construction on.
    tester.reset();
    // The old model has to go before the setting is stored, so that the instance created next
    // finds it when it is constructed. The tester is attached to the old model and is released
    // first.
    delete model;
    const QString key = QStringLiteral("globals/GUI/showPerformance");
    // Takes the setting out again on each way out of the test, also when an ASSERT returns early.
    // The registry is a shared instance, so a value left there would reach the tests that run
    // later.
    struct Removal {
        ~Removal()
        {
            cObj* gui = cReg::instance().getData(QStringLiteral("globals/GUI"));
            if (gui && gui->isValid())
                gui->remove(QStringLiteral("showPerformance"));
        }
    } removal;
    cReg::instance().setData(new cDataValObj<bool>(false, 0), key);
    model = cDataFlowModel::instance();
    tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The fixture's project was built under the deleted model; the new one gets a project created
    // while it is watching.
    cProjectManager::instance().removeProject();
    project = cProjectManager::instance().newProject(QStringLiteral("demo"));
    cStation* a = add("mathematics/add", "a");
    cObj* setting = cReg::instance().getData(key);
    ASSERT_TRUE(setting && setting != cObj::voidObject());
    EXPECT_FALSE(model->showsPerformance());
    EXPECT_TRUE(cDataFlowModelTestAccess::timerRuns(*model)) << "it runs from construction whatever the flag";

    struct Step {
        bool value;
        const char* time; // column 1 of the station's input row
    } steps[] = {{true, "0 ns"}, {false, ""}, {true, "0 ns"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.value ? "on" : "off");
        ASSERT_TRUE(setting->writeObjValue<bool>(step.value, QString()));
        EXPECT_EQ(model->showsPerformance(), step.value);
        EXPECT_EQ(cDataFlowModelTestAccess::timerRuns(*model), step.value);
        // No events are processed between the write and this read, so the column has to change
        // with the write itself and not with the next timer tick.
        EXPECT_EQ(model->index(0, 1, model->indexOfNode(a)).data().toString(), QString::fromLatin1(step.time));
    }
}

TEST_F(ModelTest, NodeRowsDragTheirPathsAndTheProjectNone)
{
    cGraph* graph = subGraph(project, "g");
    cStation* a = add(graph, "mathematics/add", "a");
    // The caller owns the object that mimeData returns.
    std::unique_ptr<QMimeData> station(model->mimeData({model->indexOfNode(a)}));
    // The path starts below the project and leaves out its name "demo". The project's own path is
    // therefore empty, and its row has nothing to drag.
    EXPECT_EQ(station->data("DataFlowModelItem"), QByteArray("g/a"));
    std::unique_ptr<QMimeData> whole(model->mimeData({projectIndex()}));
    EXPECT_TRUE(whole->data("DataFlowModelItem").isEmpty());
    EXPECT_EQ(model->mimeTypes(), (QStringList{"StationWidgetItem", "text/uri-list", "DataFlowModelItem"}));
}

TEST_F(ModelTest, DropsAddStationsMoveNodesOrGoToTheMainWindow)
{
    cGraph* graph = subGraph(project, "g");
    cStation* a = add(graph, "mathematics/add", "a");
    cStation* c = add("source/numbers/const", "c");
    cChannel* channel = join(c, "o1", a, "i1");
    ASSERT_NE(channel, nullptr);
    // Drops that the model does not take are passed to the main window, which emits this signal;
    // counting it shows that a refused drop is handed on and not lost.
    QSignalSpy refused(&cMainWindow::instance(), &cMainWindow::sigDropEvent);

    struct Drop {
        const char* name;
        // A function and not an index, because an accepted drop adds rows and the target must be
        // looked up in the tree as it is then.
        std::function<QModelIndex()> target;
        bool accepted;
    } drops[] = {
        {"onto a station row", [&] { return model->indexOfNode(a); }, true},
        {"onto a graph row", [&] { return model->indexOfNode(graph); }, true},
        {"onto a port row", [&] { return portIndex(a->getInport("i2")); }, false},
        {"onto a channel row", [&] { return model->index(0, 0, portIndex(c->getOutport("o1"))); }, false},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.name);
        const unsigned before = graph->getNumChildren() + project->getNumChildren();
        const int refusedBefore = refused.count();
        QMimeData mime;
        mime.setData("StationWidgetItem", "sink/print");
        // Row -1 is Qt's way of saying that the drop landed on the target itself and not between
        // two of its children.
        EXPECT_EQ(model->dropMimeData(&mime, Qt::CopyAction, -1, 0, d.target()), d.accepted);
        // The sum over both graphs grows by one for an accepted drop, wherever the station went;
        // where it went is checked after the loop.
        EXPECT_EQ(graph->getNumChildren() + project->getNumChildren(), before + (d.accepted ? 1 : 0));
        EXPECT_EQ(refused.count(), refusedBefore + (d.accepted ? 0 : 1));
    }
    // The graph began with a alone. The drop onto a's row adds a sibling of a, the drop onto the
    // graph's row adds a child: 1 + 2 = 3.
    EXPECT_EQ(graph->getNumChildren(), 3u) << "both station drops went into the station's graph";

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/x.cgraph")});
    EXPECT_FALSE(model->dropMimeData(&files, Qt::CopyAction, -1, 0, projectIndex()));
    // Two station drops were refused in the loop, on the port and the channel row, and the file
    // drop makes three.
    EXPECT_EQ(refused.count(), 3);

    // A node row onto the empty area goes to the project's end.
    std::unique_ptr<QMimeData> node(model->mimeData({model->indexOfNode(a)}));
    EXPECT_TRUE(model->dropMimeData(node.get(), Qt::MoveAction, -1, 0, QModelIndex()));
    // The dragged data holds only the path "g/a"; the same station object is moved, not a copy, so
    // the pointer stays usable.
    EXPECT_EQ(a->getGraph(), project);
    EXPECT_EQ(childTexts(projectIndex()).last(), QStringLiteral("a"));
    // Onto the row of its own graph: to the last position there.
    ASSERT_NE(childTexts(projectIndex()).last(), QStringLiteral("c"));
    std::unique_ptr<QMimeData> own(model->mimeData({model->indexOfNode(c)}));
    EXPECT_TRUE(model->dropMimeData(own.get(), Qt::MoveAction, -1, 0, projectIndex()));
    EXPECT_EQ(c->getGraph(), project);
    EXPECT_EQ(childTexts(projectIndex()).last(), QStringLiteral("c"));
    // The rows alone could be in the right order while the tree is not, so the node tree is asked
    // as well.
    EXPECT_EQ(project->getChildren(false).last(), c);

    // The project is the only top-level row, so a place beside it, row 0 without a parent, is
    // refused. The empty area itself, row -1, and a place among the project's children are
    // accepted.
    EXPECT_FALSE(model->canDropMimeData(&files, Qt::CopyAction, 0, 0, QModelIndex()));
    EXPECT_TRUE(model->canDropMimeData(&files, Qt::CopyAction, -1, 0, QModelIndex()));
    EXPECT_TRUE(model->canDropMimeData(&files, Qt::CopyAction, 0, 0, projectIndex()));
}

class FilterTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        // The base fixture creates the model and the project used below, so it comes first. The
        // model must know the view before a filter is applied, since filtering hides rows there.
        ModelFixture::SetUp();
        view.setModel(model);
        model->setView(&view);
        c = add("source/numbers/const", "c");
        a1 = add("mathematics/add", "add");
        graph = subGraph(project, "g");
        a2 = add(graph, "mathematics/add", "deep");
        p = add("sink/print", "p");
        join(c, "o1", a1, "i1");
        join(a1, "o1", p, "i1");
    }
    QStringList shownNodes()
    {
        QStringList shown;
        // Names come in the order of the model's items. Rows without a node, such as ports, are
        // passed over, and so is the project, which stays visible under any filter tried here.
        for (cDataFlowModelItem* i : model->allItems()) {
            if (!i->getNode() || i->getNode()->isProject())
                continue;
            const QModelIndex index = model->indexOfNode(i->getNode());
            // The view reports only the row's own hidden state, not that of its parents, so a
            // graph has to appear in the list itself.
            if (!view.isRowHidden(index.row(), index.parent()))
                shown << i->getNode()->getName();
        }
        return shown;
    }
    bool shown(const QModelIndex& i_index) { return !view.isRowHidden(i_index.row(), i_index.parent()); }

    QTreeView view;
    cStation* c = nullptr;
    cStation* a1 = nullptr;
    cStation* a2 = nullptr;
    cStation* p = nullptr;
    cGraph* graph = nullptr;
};

TEST_F(FilterTest, RowsShowWhenTheirKeysMatch)
{
    // A graph is shown when a node inside it matches, so "deep" also lists g. A plain text is
    // compared with name, type and path: "g/d" finds g/deep. A leading "@" asks for the type
    // alone.
    struct Case {
        const char* text;
        QStringList nodes;
    } cases[] = {
        {"", {"c", "add", "g", "deep", "p"}},
        {"add", {"add", "g", "deep"}}, // the type name matches too
        {"g/d", {"g", "deep"}},
        {"@sink/*", {"p"}},
        {"@mathematics/*", {"add", "g", "deep"}},
        {"deep", {"g", "deep"}},
        {"nothing", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        model->applyFilter(QString::fromLatin1(k.text));
        EXPECT_EQ(shownNodes(), k.nodes);
        EXPECT_TRUE(shown(projectIndex()));
    }
}

TEST_F(FilterTest, RowsHiddenBeforeAMoveShowAgainAfterIt)
{
    model->applyFilter("deep");
    ASSERT_FALSE(shown(model->indexOfNode(p)));
    ASSERT_FALSE(shown(portIndex(c->getOutport("o1"))));
    ASSERT_TRUE(project->moveChildTo(p, graph, 0));
    // With p gone the project holds c, add, g; position 2 puts c at the end, giving add, g, c.
    ASSERT_TRUE(project->moveChildTo(c, project, 2));
    // Added while "deep" still filters, so this row too must be visible once the filter is
    // cleared.
    add(graph, "sink/print", "late");
    model->applyFilter("");
    EXPECT_EQ(shownNodes(), (QStringList{"add", "g", "p", "deep", "late", "c"}));
    // The names above cover nodes only; this goes on to ports, folders and channels. The root item
    // has no parent and no row in the view, so it is left out.
    for (cDataFlowModelItem* row : model->allItems())
        if (row->parentItem()) {
            EXPECT_TRUE(shown(model->indexOfItem(row))) << row->getText().toStdString();
        }
}

TEST_F(FilterTest, DotsMatchPortPathsAndArrowsMatchChannels)
{
    // The dot makes the text match port paths: both o1 outputs are shown, while the sink, which
    // has only an input, is hidden.
    model->applyFilter(".o1");
    EXPECT_TRUE(shown(portIndex(c->getOutport("o1"))));
    EXPECT_TRUE(shown(portIndex(a1->getOutport("o1"))));
    EXPECT_FALSE(shown(portIndex(a1->getInport("i1"))));
    EXPECT_FALSE(shown(model->indexOfNode(p)));

    // The text is the start of "c.o1->add.i1", the channel's path from source to sink. The channel
    // from add to p begins with another port, so its row stays hidden.
    model->applyFilter("c.o1->");
    const QModelIndex outRow = model->index(0, 0, portIndex(c->getOutport("o1")));
    const QModelIndex inRow = model->index(0, 0, portIndex(a1->getInport("i1")));
    EXPECT_TRUE(shown(outRow));
    EXPECT_TRUE(shown(inRow)) << "both rows of the channel match";
    EXPECT_FALSE(shown(model->index(0, 0, portIndex(p->getInport("i1")))));
}

} // namespace
