// The navigator tree: selection published and followed, filtering that
// keeps the user's expansion, Delete, new stations and inserted graphs.

#include "navigatorSupport.h"

#include "navigator/cDataFlowNavigator.h"

#include "traceCapture.h"

#include "flowcore/cPrompt.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>

using namespace navtest;

class cDataFlowNavigatorTestAccess
{
public:
    static QStringList menuTexts(cDataFlowNavigator& i_view, const QModelIndex& i_index)
    {
        std::unique_ptr<QMenu> menu(i_view.menuFor(i_index));
        QStringList texts;
        if (menu)
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    texts << action->text();
        return texts;
    }
    static bool edit(cDataFlowNavigator& i_view, const QModelIndex& i_index)
    {
        return i_view.edit(i_index, QAbstractItemView::DoubleClicked, nullptr);
    }
};

namespace {

class NavigatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cProjectManager::instance()->removeProject();
        view = std::make_unique<cDataFlowNavigator>();
        model = cDataFlowModel::instance();
        project = cProjectManager::instance()->newProject(QStringLiteral("demo"));
        ASSERT_NE(project, nullptr);
    }
    void TearDown() override
    {
        cProjectManager::instance()->removeProject();
        view.reset();
    }
    cStation* add(cGraph* i_graph, const char* i_type, const char* i_name)
    {
        return i_graph->addStation(QString::fromLatin1(i_type), QString::fromLatin1(i_name));
    }
    cGraph* subGraph(cGraph* i_parent, const char* i_name)
    {
        cMapObj params;
        return i_parent->createGraph(&params, QString::fromLatin1(i_name));
    }
    void pressDelete()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &press);
    }

    std::unique_ptr<cDataFlowNavigator> view;
    cDataFlowModel* model = nullptr;
    cProject* project = nullptr;
};

TEST_F(NavigatorTest, ANewProjectBecomesCurrentAndExpanded)
{
    const QModelIndex row = model->indexOfNode(project);
    EXPECT_EQ(view->currentIndex(), row);
    EXPECT_TRUE(view->isExpanded(row));
    EXPECT_EQ(view->currentGraph(), project);
    cGraph* graph = subGraph(project, "g");
    EXPECT_EQ(view->currentIndex(), model->indexOfNode(graph));
    EXPECT_EQ(view->currentGraph(), graph);
}

TEST_F(NavigatorTest, SelectionIsPublishedAndFollowed)
{
    cStation* a = add(project, "mathematics/add", "a");
    cStation* c = add(project, "source/numbers/const", "c");
    cChannel* channel = project->createChannel(c->getOutport("o1"), a->getInport("i1"));
    QSignalSpy nodes(view.get(), &cDataFlowNavigator::nodeSelected);
    QSignalSpy ports(view.get(), &cDataFlowNavigator::portSelected);
    QSignalSpy channels(view.get(), &cDataFlowNavigator::channelSelected);

    view->nodeSelectedSlot(a);
    ASSERT_EQ(nodes.count(), 2) << "once for the new current row, once for the call";
    EXPECT_EQ(nodes.at(0).at(0).value<cDfpNode*>(), a);
    EXPECT_EQ(nodes.at(1).at(0).value<cDfpNode*>(), a);
    view->nodeSelectedSlot(a);
    EXPECT_EQ(nodes.count(), 3) << "the row stays: one signal";
    view->nodeSelectedSlot(nullptr);
    ASSERT_EQ(nodes.count(), 4);
    EXPECT_EQ(nodes.at(3).at(0).value<cDfpNode*>(), nullptr);

    view->setCurrentIndex(model->indexOfPort(a->getInport("i1")));
    ASSERT_EQ(ports.count(), 1);
    EXPECT_EQ(ports.at(0).at(0).value<cPortBase*>(), a->getInport("i1"));
    view->setCurrentIndex(model->index(0, 0, model->indexOfPort(a->getInport("i1"))));
    ASSERT_EQ(channels.count(), 1);
    EXPECT_EQ(channels.at(0).at(0).value<cChannel*>(), channel);
    EXPECT_EQ(view->currentGraph(), project);
}

TEST_F(NavigatorTest, ClearingTheFilterRestoresTheExpansionOfItemsThatStillExist)
{
    cGraph* kept = subGraph(project, "kept");
    add(kept, "mathematics/add", "k");
    cGraph* gone = subGraph(project, "gone");
    add(gone, "mathematics/add", "x");
    cStation* a = add(project, "mathematics/add", "a");
    view->collapseAll();
    view->expand(model->indexOfNode(project));
    view->expand(model->indexOfNode(kept));

    view->textChanged(QStringLiteral("   "));
    EXPECT_TRUE(view->filterText().isEmpty());
    EXPECT_FALSE(view->isExpanded(model->indexOfNode(a))) << "blanks alone change nothing";

    view->textChanged(QStringLiteral("a"));
    EXPECT_TRUE(view->isExpanded(model->indexOfNode(a)));
    view->textChanged(QStringLiteral("k"));
    project->removeChild(gone);
    view->textChanged(QString());
    EXPECT_TRUE(view->isExpanded(model->indexOfNode(project)));
    EXPECT_TRUE(view->isExpanded(model->indexOfNode(kept)));
    EXPECT_FALSE(view->isExpanded(model->indexOfNode(a)));
    EXPECT_FALSE(view->isRowHidden(model->indexOfNode(a).row(), model->indexOfNode(project)));
}

TEST_F(NavigatorTest, DeleteRemovesTheRowsObject)
{
    cStation* a = add(project, "mathematics/add", "a");
    cStation* c = add(project, "source/numbers/const", "c");
    cGraph* graph = subGraph(project, "g");
    project->createChannel(c->getOutport("o1"), a->getInport("i1"));

    view->setCurrentIndex(model->index(0, 0, model->indexOfPort(a->getInport("i1"))));
    pressDelete();
    EXPECT_TRUE(a->getInport("i1")->getChannels().isEmpty());
    view->setCurrentIndex(model->indexOfNode(graph));
    pressDelete();
    EXPECT_EQ(project->findNode("g"), nullptr);
    view->setCurrentIndex(model->indexOfNode(a));
    pressDelete();
    EXPECT_EQ(project->findNode("a"), nullptr);
    EXPECT_EQ(project->getNumChildren(), 1u);

    // The changed data flow is dropped without saving.
    int questions = 0;
    cPrompt::HandlerScope answers([&](const cPrompt::Question&) {
        ++questions;
        return QMessageBox::No;
    });
    view->setCurrentIndex(model->indexOfNode(project));
    pressDelete();
    EXPECT_EQ(questions, 1);
    cProject* replacement = cProjectManager::instance()->getProject();
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->getNumChildren(), 0u);
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->indexOfNode(replacement), model->index(0, 0));
}

TEST_F(NavigatorTest, NewStationsGoIntoTheCurrentGraphOrTheProject)
{
    cGraph* graph = subGraph(project, "g");
    view->createStation(QStringLiteral("mathematics/add"));
    EXPECT_EQ(graph->getNumChildren(), 1u);
    view->setCurrentIndex(model->indexOfPort(add(graph, "sink/print", "p")->getInport("i1")));
    project->removeChild(graph);
    view->createStation(QStringLiteral("mathematics/add"));
    EXPECT_EQ(cProjectManager::instance()->getProject(), project) << "the data flow stays";
    EXPECT_NE(project->findNode("add"), nullptr);

    cProjectManager::instance()->removeProject();
    view->createStation(QStringLiteral("mathematics/add"));
    cProject* made = cProjectManager::instance()->getProject();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->findNode("add"), nullptr);
}

TEST_F(NavigatorTest, AGraphFileNeedsAGraphOrStationRow)
{
    cStation* a = add(project, "mathematics/add", "a");
    view->setCurrentIndex(model->indexOfPort(a->getInport("i1")));
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    view->createGraphFromFile(QStringLiteral("/tmp/none.cgraph"), QStringLiteral("x"));
    EXPECT_EQ(trace.errors(),
              QStringList{"/tmp/none.cgraphcould not be inserted. Please select the destination graph before."});
    EXPECT_EQ(project->getNumChildren(), 1u);
}

TEST_F(NavigatorTest, MenusAndDoubleClicksFollowTheRow)
{
    cStation* a = add(project, "mathematics/add", "a");
    cGraph* graph = subGraph(project, "g");
    EXPECT_EQ(cDataFlowNavigatorTestAccess::menuTexts(*view, model->indexOfNode(project)),
              (QStringList{"Expand", "Collapse", "Rename"}));
    EXPECT_EQ(cDataFlowNavigatorTestAccess::menuTexts(*view, model->indexOfNode(graph)), QStringList{"Rename"});
    EXPECT_EQ(cDataFlowNavigatorTestAccess::menuTexts(*view, model->indexOfNode(a)), QStringList{"Rename"});
    EXPECT_TRUE(cDataFlowNavigatorTestAccess::menuTexts(*view, model->indexOfPort(a->getInport("i1"))).isEmpty());

    // Double-click editing is switched on by the main window's form.
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    view->show();
    EXPECT_FALSE(cDataFlowNavigatorTestAccess::edit(*view, model->indexOfNode(a))) << "a row with children";
    EXPECT_TRUE(cDataFlowNavigatorTestAccess::edit(*view, model->indexOfNode(graph))) << "an empty graph";
}

} // namespace
