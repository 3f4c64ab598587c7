// The graph menu: entries per caller and per graph, states while playing,
// adding stations and sub-graphs, the six save modes, the external editor,
// the threading mode and the remembered folder of "From File".

#include "urlCatcher.h"
#include "popups/cGraphPopup.h"

#include "popupsSupport.h"

#include "catalogue/getVisibleStationTypes.h"
#include "docks/cPerformanceDialog.h"
#include "graphview/cDataFlowWidget.h"
#include "graphview/cDataFlowWidgetFrame.h"
#include "window/OrvellaneWidget.h"

#include "flowcore/cPrompt.h"

#include "basecore/cObjTypedAccess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSettings>
#include <QSignalMapper>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

using namespace popuptest;

namespace {

// Keeps state that outlives a project from leaking between tests: the visible station types, the
// stored settings and the one performance dialog.
class GraphPopup : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        orvellane::resetVisibleStationTypes();
        // Removing the group also removes the keys below it, such as "GraphPopup/dir". A path
        // remembered by an earlier test or run would otherwise be the first start folder in the
        // "From File" test.
        QSettings().remove(QStringLiteral("GraphPopup"));
    }
    void TearDown() override
    {
        cPerformanceDialog::instance()->hide();
        PopupFixture::TearDown();
    }

    // Gives an empty string when the file cannot be opened, so callers must check for empty text
    // before they conclude that something is absent from the file.
    static QString readAll(const QString& i_path)
    {
        QFile file(i_path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLatin1(file.readAll());
    }
};

// The two flags stand for the caller and ofProject for the graph. Separators stay visible when the
// entries between them are left out: for the view of a sub-graph nothing remains between the three
// "-", as Performance, Threading Mode and Visualize Graph are all missing.
TEST_F(GraphPopup, EachCallerAndGraphGetsItsEntries)
{
    cGraph* sub = subGraph(project, QStringLiteral("sub"));
    struct Row
    {
        const char* name;
        bool ofProject;
        bool showRemove;
        bool showVisualize;
        QStringList texts;
    };
    const Row rows[] = {
        {"graph view of a sub-graph", false, false, false,
         {"Add Station", "Add Graph", "Enable", "-", "-", "-", "Save Graph"}},
        {"sub-graph item", false, true, true,
         {"Add Station", "Add Graph", "Enable", "Remove", "-", "-", "Visualize Graph", "-", "Save Graph"}},
        {"graph view of the project", true, false, false,
         {"Add Station", "Add Graph", "Enable", "-", "Performance", "Threading Mode", "-", "-", "Save Graph"}},
        {"navigator on the project", true, true, true,
         {"Add Station", "Add Graph", "Enable", "Remove", "-", "Performance", "Threading Mode", "-",
          "Visualize Graph", "-", "Save Graph"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cGraphPopup menu(row.ofProject ? static_cast<cGraph*>(project) : sub, row.showRemove, row.showVisualize);
        EXPECT_EQ(menu.parent(), nullptr);
        EXPECT_EQ(visibleTexts(&menu), row.texts);
        QStringList modes;
        // The sub-menus are read through actions() and not visibleTexts(), so a hidden entry or a
        // separator in them would show up here and fail the comparison.
        for (QAction* action : subMenu(&menu, "Save Graph")->actions())
            modes.append(action->text());
        EXPECT_EQ(modes, QStringList({"Single graph file without parameters", "Single graph file with all parameters",
                                      "Single graph file with changed parameters",
                                      "Multiple graph files without parameters",
                                      "Multiple graph files with all parameters",
                                      "Multiple graph files with changed parameters"}));
        QStringList added;
        for (QAction* action : subMenu(&menu, "Add Graph")->actions())
            added.append(action->text());
        EXPECT_EQ(added, QStringList({"Empty", "From File"}));
    }
}

TEST_F(GraphPopup, AHiddenGraphIsNotOfferedForVisualizing)
{
    cMapObj params;
    // The mark is handed over when the graph is created. The menu below still asks for the
    // visualize entry, so it is the graph's own state that hides it, while Remove stays.
    params[QStringLiteral("hidden")].setValData(true, cObj::ObjFlagNone);
    cGraph* sub = project->createGraph(&params, QStringLiteral("sub"));
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(sub->isHidden());
    cGraphPopup menu(sub, true, true);
    EXPECT_FALSE(entry(&menu, "Visualize Graph")->isVisible());
    EXPECT_TRUE(entry(&menu, "Remove")->isVisible());
}

TEST_F(GraphPopup, VisualizeGraphOpensTheGraphsViewWindow)
{
    OrvellaneWidget* window = mainWindow();
    ASSERT_NE(window, nullptr);
    cGraph* sub = subGraph(project, QStringLiteral("sub"));
    add(sub, kSink, QStringLiteral("inner"));
    // Searches the widgets of the whole process, as the new window need not be a child of anything
    // the test holds. Windows left from elsewhere are counted too, which is why the test compares
    // with the number found before.
    auto frames = [] {
        QList<cDataFlowWidgetFrame*> found;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* frame = qobject_cast<cDataFlowWidgetFrame*>(widget))
                found.append(frame);
        return found;
    };
    const int before = frames().size();
    {
        cGraphPopup menu(sub, true, true);
        QAction* visualize = entry(&menu, "Visualize Graph");
        EXPECT_EQ(visualize->data().value<cGraph*>(), sub);
        visualize->trigger();
    }
    QList<cDataFlowWidgetFrame*> shown = frames();
    ASSERT_EQ(shown.size(), before + 1);
    // allWidgets() promises no order, so the last frame is only a starting value. The loop then
    // picks the frame whose view shows the sub-graph, and the checks below fail if there is none.
    cDataFlowWidgetFrame* frame = shown.last();
    for (cDataFlowWidgetFrame* candidate : shown)
        if (candidate->getView() && candidate->getView()->getShownNode() == sub)
            frame = candidate;
    ASSERT_NE(frame->getView(), nullptr);
    EXPECT_EQ(frame->getView()->getShownNode(), sub);
    frame->close();
    // A deletion that closing the frame has put off is carried out here, before TearDown removes
    // the project that owns the shown graph.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(GraphPopup, PlayingBlocksTheEditingEntriesOnly)
{
    // The menu is built after the flow has started and is destroyed before the scope stops it, so
    // the states below are those of a playing project.
    PlayingScope playing(project);
    ASSERT_TRUE(playing.playing());
    cGraphPopup menu(project, true, true);
    for (const char* text : {"Add Station", "Add Graph", "Enable", "Remove", "Threading Mode"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(entry(&menu, text)->isEnabled());
    }
    for (const char* text : {"Performance", "Visualize Graph", "Save Graph"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(entry(&menu, text)->isEnabled());
    }
}

// Each part of a type's path becomes one menu level: "popupsTest/nested/Beta/sink" is reached
// through popupsTest, nested and Beta, and its last part is the entry itself.
TEST_F(GraphPopup, AddStationNestsTypesInCaseSensitiveOrderAndAddsTheChosenOne)
{
    cGraph* sub = subGraph(project, QStringLiteral("g"));
    cGraphPopup menu(sub, false, false);
    QMenu* top = subMenu(subMenu(&menu, "Add Station"), "popupsTest");
    ASSERT_NE(top, nullptr);
    QMenu* nested = subMenu(top, "nested");
    ASSERT_NE(nested, nullptr);
    QStringList titles;
    for (QAction* action : nested->actions())
        titles.append(action->text());
    // Upper-case letters sort before lower-case ones, so "Beta" precedes "alpha" although alpha
    // was registered first. An order that ignores case would give the reverse.
    EXPECT_EQ(titles, QStringList({"Beta", "alpha"}));
    QAction* beta = subMenu(nested, "Beta")->actions().value(0);
    ASSERT_NE(beta, nullptr);
    // The entry's object name carries the full type path. The text alone would not do, since both
    // nested types end in "sink".
    EXPECT_EQ(beta->objectName(), kNestedB);
    beta->trigger();
    // The new station is named after the last part of its type path. The cast below relies on the
    // node being a station, which holds because a station entry is the only thing triggered on
    // this empty graph.
    cDfpNode* made = sub->findNode(QStringLiteral("sink"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<cStation*>(made)->getTypename(), kNestedB);
    // Every mapper of the menu is the menu's child and goes with it.
    EXPECT_FALSE(menu.findChildren<QSignalMapper*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
}

TEST_F(GraphPopup, EnableSwitchesTheGraphWithWhatItHolds)
{
    cGraph* sub = subGraph(project, QStringLiteral("sub"));
    cStation* inner = add(sub, kSink, QStringLiteral("inner"));
    // The helper enables each graph it makes, so the graph is switched off here to give the entry
    // an unchecked start. Triggering then checks it and must enable both the graph and its
    // station.
    sub->setEnabled(false);
    cGraphPopup menu(sub, true, true);
    QAction* enable = entry(&menu, "Enable");
    EXPECT_TRUE(enable->isCheckable());
    EXPECT_FALSE(enable->isChecked());
    enable->trigger();
    EXPECT_TRUE(sub->isEnabled());
    EXPECT_TRUE(inner->isEnabled());
}

// Both triggers come from the same menu, so the name has to be worked out anew on each one. The
// first graph is "sub"; the second must keep that beginning but differ.
TEST_F(GraphPopup, TwoEmptySubGraphsGetDistinctNames)
{
    cGraphPopup menu(project, false, false);
    QAction* empty = entry(subMenu(&menu, "Add Graph"), "Empty");
    empty->trigger();
    empty->trigger();
    const QList<cDfpNode*> children = project->getChildren(false);
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children.at(0)->getName(), QStringLiteral("sub"));
    EXPECT_NE(children.at(1)->getName(), children.at(0)->getName());
    EXPECT_TRUE(children.at(1)->getName().startsWith(QLatin1String("sub")));
}

// The same entry does two things: a sub-graph is deleted together with its content, while the
// project is exchanged for a new one, so that there still is a current project.
TEST_F(GraphPopup, RemoveDeletesASubGraphAndReplacesTheProject)
{
    QPointer<cGraph> sub = subGraph(project, QStringLiteral("sub"));
    add(sub, kSink, QStringLiteral("inner"));
    {
        cGraphPopup menu(sub, true, true);
        entry(&menu, "Remove")->trigger();
    }
    EXPECT_TRUE(sub.isNull());
    EXPECT_EQ(project->getNumChildren(), 0u);

    QPointer<cProject> old = project;
    // Clears the mark that the edits above may have left, since this half of the test is about an
    // unchanged project.
    project->resetChanged();
    int asked = 0;
    // Counts the questions and answers No, so a question that should not come up is seen as a
    // failed count.
    cPrompt::HandlerScope scope([&](const cPrompt::Question&) {
        ++asked;
        return cPrompt::No;
    });
    cGraphPopup menu(project, true, true);
    entry(&menu, "Remove")->trigger();
    EXPECT_EQ(asked, 0) << "an unchanged project goes without a question";
    EXPECT_NE(cProjectManager::instance().getProject(), nullptr);
    EXPECT_TRUE(old.isNull()) << "a new empty project took the old one's place";
    // The fixture's pointer still refers to the deleted project and must be moved to the one that
    // replaced it before anything uses it again.
    project = cProjectManager::instance().getProject();
}

// The entry is a toggle on a dialog shared by all menus. A first menu opens it; a second one,
// built while it is open, starts checked and closes it again.
TEST_F(GraphPopup, PerformanceShowsTheOneDialogAndFollowsIt)
{
    cPerformanceDialog::instance()->hide();
    {
        cGraphPopup menu(project, false, false);
        QAction* performance = entry(&menu, "Performance");
        EXPECT_FALSE(performance->isChecked());
        performance->trigger();
        EXPECT_TRUE(cPerformanceDialog::instance()->isVisible());
    }
    cGraphPopup menu(project, false, false);
    QAction* performance = entry(&menu, "Performance");
    EXPECT_TRUE(performance->isChecked());
    performance->trigger();
    EXPECT_FALSE(cPerformanceDialog::instance()->isVisible());
}

// Modes 1 to 3 write a single file and 4 to 6 several; within each three the order is no
// parameters, all, changed ones. Changed-only always comes with withParams set. Numbers outside 1
// to 6, here 0, 7 and -1, give the flags of mode 6.
TEST_F(GraphPopup, SaveModesMapToTheWriteFlagsAndOtherNumbersAreSix)
{
    struct Row
    {
        int mode;
        bool withParams, multipleFiles, changedOnly;
    };
    const Row rows[] = {{1, false, false, false}, {2, true, false, false}, {3, true, false, true},
                        {4, false, true, false},  {5, true, true, false},  {6, true, true, true},
                        {0, true, true, true},    {7, true, true, true},   {-1, true, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        const cGraphPopup::SaveFlags flags = cGraphPopup::saveFlags(row.mode);
        EXPECT_EQ(flags.withParams, row.withParams);
        EXPECT_EQ(flags.multipleFiles, row.multipleFiles);
        EXPECT_EQ(flags.changedOnly, row.changedOnly);
    }
}

TEST_F(GraphPopup, EachSaveModeWritesItsFormBesideTheChosenFile)
{
    cStation* tuned = add(kTuned, QStringLiteral("tuned"));
    // Moves "level" from its default 1 to 5 and leaves "other" at 2. Mode 3 must then write
    // "level" but not "other", mode 2 both and mode 1 neither.
    tuned->getParams().writeObjValue<double>(5.0, QStringLiteral("level"));
    cGraph* inner = subGraph(project, QStringLiteral("inner"));
    add(inner, kSink, QStringLiteral("deep"));

    struct Row
    {
        int mode;
        bool changedParameter, defaultParameter, companion, separateSubGraph;
    };
    // The companion file is expected exactly for modes 1 and 4, which leave the parameters out of
    // the graph file. Mode 9 is on no menu entry and must write what mode 6 writes.
    const Row rows[] = {{1, false, false, true, false}, {2, true, true, false, false},
                        {3, true, false, false, false}, {4, false, false, true, true},
                        {5, true, true, false, true},   {6, true, false, false, true},
                        {9, true, false, false, true}};
    const QString folderBefore = QDir::currentPath();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        // Each row gets a folder of its own, because the graph files are counted below and those
        // of an earlier mode would be counted with them.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString chosen = dir.filePath(QStringLiteral("saved.cgraph"));
        QStringList titles;
        cPrompt::HandlerScope scope([](const cPrompt::Question&) { return cPrompt::Ok; },
                                    [&](const cPrompt::SaveFileRequest& i_request) {
                                        titles.append(i_request.title + QLatin1Char('|') + i_request.filter);
                                        return chosen;
                                    });
        // The previous row's save cleared the mark, so it is set again; otherwise the last check
        // of the row would hold without any saving.
        project->setChanged();
        cGraphPopup menu(project, false, false);
        menu.writeGraph(row.mode);
        EXPECT_EQ(titles, QStringList({"Save dataflow|Graph Files (*.cgraph)"}));
        EXPECT_EQ(QDir::currentPath(), folderBefore) << "the process's current folder stays";
        const QString text = readAll(chosen);
        // An empty text contains neither parameter name, so a failed write would pass for a mode
        // without parameters if the test went on.
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(text.contains(QLatin1String("level")), row.changedParameter);
        EXPECT_EQ(text.contains(QLatin1String("other")), row.defaultParameter);
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QStringLiteral("saved.cfg"))), row.companion);
        // The chosen file is itself one of the matches, so it takes a second one to show that the
        // sub-graph went to a file of its own.
        const QStringList graphFiles = QDir(dir.path()).entryList({QStringLiteral("*.cgraph")}, QDir::Files);
        EXPECT_EQ(graphFiles.size() > 1, row.separateSubGraph) << graphFiles.join(' ').toStdString();
        EXPECT_FALSE(project->hasChanged()) << "a saved project is unchanged";
    }
}

TEST_F(GraphPopup, AFailedSaveWarnsAndKeepsTheChangedMark)
{
    QTemporaryDir dir;
    // The folders in this path are never created, so the file cannot be opened for writing.
    const QString chosen = dir.filePath(QStringLiteral("missing/folder/saved.cgraph"));
    QStringList asked;
    cPrompt::HandlerScope scope(
        [&](const cPrompt::Question& i_question) {
            asked.append(i_question.title + QLatin1Char('|') + i_question.text);
            EXPECT_EQ(i_question.icon, cPrompt::EIcon::Warning);
            EXPECT_EQ(i_question.buttons, cPrompt::EButtons(cPrompt::Ok));
            return cPrompt::Ok;
        },
        [&](const cPrompt::SaveFileRequest&) { return chosen; });
    add(kSink, QStringLiteral("sink"));
    project->setChanged();
    cGraphPopup menu(project, false, false);
    menu.writeGraph(2);
    EXPECT_EQ(asked, QStringList({"Save dataflow|The file could not be saved."}));
    // The mark must survive, or the unsaved changes would look as if they were on disk.
    EXPECT_TRUE(project->hasChanged());
}

// An empty path from the save request stands for a cancelled dialog. It must be told apart from a
// failed save, which does bring up a message.
TEST_F(GraphPopup, ACancelledSaveWritesNothingAndAsksNothingMore)
{
    int questions = 0;
    cPrompt::HandlerScope scope(
        [&](const cPrompt::Question&) {
            ++questions;
            return cPrompt::Ok;
        },
        [](const cPrompt::SaveFileRequest&) { return QString(); });
    project->setChanged();
    cGraphPopup menu(project, false, false);
    menu.writeGraph(1);
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(project->hasChanged());
}

// Two proposals are collected, and the empty answer means that nothing is written. With a file
// name on the project, the sub-graph's own file is proposed. Once the project's name is cleared,
// the proposal is empty although the sub-graph still has its name.
TEST_F(GraphPopup, TheSaveDialogStartsAtTheGraphsOwnFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("project.cgraph"));
    project->setFilename(file);
    cGraph* sub = subGraph(project, QStringLiteral("sub"));
    sub->setFilename(dir.filePath(QStringLiteral("sub.cgraph")));
    QStringList proposals;
    cPrompt::HandlerScope scope(nullptr, [&](const cPrompt::SaveFileRequest& i_request) {
        proposals.append(i_request.directory);
        return QString();
    });
    cGraphPopup(sub, false, false).writeGraph(1);
    project->setFilename(QString());
    cGraphPopup(sub, false, false).writeGraph(1);
    EXPECT_EQ(proposals, QStringList({QFileInfo(dir.filePath(QStringLiteral("sub.cgraph"))).absoluteFilePath(),
                                      QString()}));
}

// The graph's file name decides both the text and the visibility of the entry. The file itself is
// never written here, so the entry does not depend on its existence.
TEST_F(GraphPopup, TheExternalEditorEntryNamesTheFileAndOpensIt)
{
    {
        cGraphPopup menu(project, false, false);
        ASSERT_NE(entry(&menu, "View in External Editor"), nullptr);
        EXPECT_FALSE(entry(&menu, "View in External Editor")->isVisible()) << "a graph without a file";
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.cgraph"));
    project->setFilename(file);
    orvtest::UrlCatcher recorder(QStringLiteral("file"));
    {
        cGraphPopup menu(project, false, false);
        // The text is settled when the menu is built, so a second menu is needed after the file
        // name has been set. It shows the bare name, whereas the URL opened below has the full
        // path.
        QAction* editor = entry(&menu, "View in External Editor (demo.cgraph)");
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isVisible());
        editor->trigger();
    }
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls.first(), QUrl::fromLocalFile(file));
}

TEST_F(GraphPopup, AFileNoApplicationOpensIsTraced)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "only the offscreen platform is known to open nothing";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.cgraph"));
    project->setFilename(file);
    // Must exist before openFile() runs, as it collects lines only while it lives. Comparing the
    // whole list also shows that exactly one line was traced.
    ErrorLines errors;
    cGraphPopup menu(project, false, false);
    menu.openFile();
    EXPECT_EQ(errors.texts(), QStringList({QStringLiteral("No editor connected to ") + file}));
}

TEST_F(GraphPopup, TheThreadingModeIsAskedForWithinItsRange)
{
    struct Row
    {
        const char* name;
        bool accept;
        int answer;
        int stored;
    };
    // Each row starts from mode 2. An accepted 4 or -1 replaces it, while the cancelled row offers
    // 7 and must leave 2 in place.
    const Row rows[] = {{"a new mode", true, 4, 4},
                        {"automatic", true, -1, -1},
                        {"the same mode", true, 2, 2},
                        {"cancelled", false, 7, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(project->getParams().writeObjValue<int>(2, QStringLiteral("threadingMode")));
        QList<cPrompt::IntRequest> requests;
        cPrompt::HandlerScope scope(nullptr);
        scope.setIntHandler([&](const cPrompt::IntRequest& i_request, int& o_value) {
            requests.append(i_request);
            // The answer is written even when the request is refused, so the menu has to go by the
            // returned bool and not by the value.
            o_value = row.answer;
            return row.accept;
        });
        cGraphPopup menu(project, false, false);
        entry(&menu, "Threading Mode")->trigger();
        ASSERT_EQ(requests.size(), 1);
        const cPrompt::IntRequest& request = requests.first();
        EXPECT_EQ(request.title, QStringLiteral("Threading Mode"));
        EXPECT_EQ(request.label, QStringLiteral("Please enter the desired threading mode.\nThe mode is specified by "
                                                "its number of threads (max. 100). \n-1 means automatic mode. 0 is "
                                                "currently not supported and behaves like 1."));
        EXPECT_EQ(request.value, 2);
        EXPECT_EQ(request.minimum, -1);
        EXPECT_EQ(request.maximum, 100);
        EXPECT_EQ(request.step, 1);
        // No row expects 0, so a read that leaves this variable alone cannot pass for a stored
        // mode.
        int stored = 0;
        EXPECT_TRUE(project->getParams().getValue<int>(stored, QStringLiteral("threadingMode")));
        EXPECT_EQ(stored, row.stored);
    }
}

TEST_F(GraphPopup, FromFileRemembersTheChosenPathAndReadsOnlyExistingFiles)
{
    QTemporaryDir dir;
    // A graph file of one station, written by flowcore itself.
    const QString existing = dir.filePath(QStringLiteral("piece.cgraph"));
    {
        // This project is separate from the fixture's and ends with the block, so the station can
        // reach the tested project only through the file.
        cProject source(QStringLiteral("piece"));
        source.addStation(kSink, QStringLiteral("inside"));
        ASSERT_TRUE(source.writeGraph(existing, true, false, false));
    }
    const QString missing = dir.filePath(QStringLiteral("missing.cgraph"));
    QStringList starts;
    // Handed out one per request: the missing file first, then the existing one.
    QStringList answers({missing, existing});
    cPrompt::HandlerScope scope(nullptr);
    scope.setOpenFileHandler([&](const cPrompt::OpenFileRequest& i_request) {
        starts.append(i_request.directory);
        EXPECT_EQ(i_request.title, QStringLiteral("Open file"));
        EXPECT_EQ(i_request.filter, QStringLiteral("Graph Files (*.cgraph)"));
        return QStringList({answers.takeFirst()});
    });
    cGraphPopup(project, false, false).addSubgraphFromFile();
    EXPECT_EQ(project->getNumChildren(), 0u) << "a missing file adds nothing";
    cGraphPopup(project, false, false).addSubgraphFromFile();
    EXPECT_EQ(project->getNumChildren(), 1u);
    // The first request starts with no path, as SetUp cleared the settings. The second starts at
    // the missing file, so a path is remembered even when nothing could be read from it.
    EXPECT_EQ(starts, QStringList({QString(), missing}));
    // Despite its key, the setting holds the full path of the chosen file and not just its folder.
    EXPECT_EQ(QSettings().value(QStringLiteral("GraphPopup/dir")).toString(), existing);
}

} // namespace
