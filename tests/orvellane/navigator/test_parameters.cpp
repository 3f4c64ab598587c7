// The parameter tree follows the selection, forgets what is removed, and
// its slider windows sweep one numeric parameter.

#include "navigatorSupport.h"

#include "navigator/cDataFlowNavigator.h"
#include "navigator/cParameterNavigator.h"

#include "basecore/cDataValObj.h"
#include "basecore/cRange.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cPrompt.h"
#include "viewcore/cMainWindow.h"
#include "viewcore/cParameterModel.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QImage>
#include <QSignalSpy>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSlider>

#include <functional>

using namespace navtest;

// Checks the parameter tree and its slider windows against real stations and plain value objects.
// Selecting a node or port on the navigator fills the tree and sets the title of the dock around
// it. Tests then find rows by their keys, run entries of the row's menu, or ask for a slider
// window whose minimum, maximum and step come from a prompt handler, in that order. The project
// manager, the main window's actions, the clipboard and the settings are shared by the whole
// process, so tests set the state they depend on and put changed actions back.
class cParameterNavigatorTestAccess
{
public:
    static QMenu* menu(cParameterNavigator& i_view, const QModelIndex& i_index) { return i_view.menuFor(i_index); }
};

namespace {

// Matches the full text and gives null when there is no such entry. The action belongs to the
// menu, so it can be used as long as the menu lives.
QAction* entry(QMenu* i_menu, const QString& i_text)
{
    for (QAction* action : i_menu->actions())
        if (action->text() == i_text)
            return action;
    return nullptr;
}

class ParameterTest : public ::testing::Test
{
protected:
    // The dock takes ownership of the navigator, so the fixture keeps a plain pointer and deletes
    // nothing. The navigator has to sit in a dock because it writes its title there.
    void SetUp() override
    {
        cProjectManager::instance().removeProject();
        project = cProjectManager::instance().newProject(QStringLiteral("demo"));
        ASSERT_NE(project, nullptr);
        navigator = new cParameterNavigator;
        dock.setWidget(navigator);
    }
    // The dock and the navigator are members and still exist here, so the removal reaches a live
    // navigator.
    void TearDown() override { cProjectManager::instance().removeProject(); }

    // Answers the three number questions of a slider in order.
    std::unique_ptr<cPrompt::HandlerScope> answer(QList<double> i_answers)
    {
        // No function is given for yes/no questions; the scope is there for the number requests.
        // The caller must keep it until the slider window has been made.
        auto scope = std::make_unique<cPrompt::HandlerScope>(cPrompt::AskFunction());
        scope->setDoubleHandler([this, i_answers](const cPrompt::DoubleRequest& i_request, double& o_value) {
            // The list of labels is also the counter: after the first label its size is 1, so
            // answer 0 is given. A test that asks for a second slider must clear the labels first,
            // or it reads past the answers and gets 0.
            labels << i_request.label;
            o_value = i_answers.value(labels.size() - 1);
            return true;
        });
        return scope;
    }

    // The parameters are given as text and parsed into a map. A failure is recorded without
    // stopping, as a gtest ASSERT cannot be used in a function that returns a value, so null may
    // come back.
    cStation* add(cGraph* i_graph, const char* i_type, const char* i_name, const char* i_params)
    {
        const cMapObj params = mapOf(i_params);
        cStation* station = i_graph->addStation(QString::fromLatin1(i_type), QString::fromLatin1(i_name), &params);
        EXPECT_NE(station, nullptr) << i_type;
        return station;
    }
    // The proxy row reached from the top row through the keys in column 0.
    QModelIndex rowAt(const QStringList& i_keys) const
    {
        // Searches the model that the view shows, so rows left out by the filter are not found.
        // One key is matched per level and the first match wins. An empty list gives the top row
        // itself, and a key that is not there gives an invalid index.
        QAbstractItemModel* shown = navigator->model();
        QModelIndex at = shown->index(0, 0);
        for (const QString& key : i_keys) {
            QModelIndex next;
            for (int r = 0; r < shown->rowCount(at) && !next.isValid(); ++r)
                if (shown->index(r, 0, at).data().toString() == key)
                    next = shown->index(r, 0, at);
            if (!next.isValid())
                return QModelIndex();
            at = next;
        }
        return at;
    }
    // No menu at all gives an empty list, so a check that an entry is absent passes for that case
    // too. Separators add their own text to the list.
    QStringList menuTexts(const QModelIndex& i_index)
    {
        std::unique_ptr<QMenu> menu(cParameterNavigatorTestAccess::menu(*navigator, i_index));
        QStringList texts;
        if (menu)
            for (QAction* action : menu->actions())
                texts << action->text();
        return texts;
    }
    // Runs one entry of the row's menu; false when the menu lacks it.
    bool trigger(const QModelIndex& i_index, const QString& i_text)
    {
        // The menu must outlive the trigger call because it owns the action; both are done before
        // this returns.
        std::unique_ptr<QMenu> menu(cParameterNavigatorTestAccess::menu(*navigator, i_index));
        QAction* action = menu ? entry(menu.get(), i_text) : nullptr;
        if (!action)
            return false;
        action->trigger();
        return true;
    }

    QDockWidget dock;
    cParameterNavigator* navigator = nullptr;
    cProject* project = nullptr;
    // The labels of the number requests so far, used for checks and as the position in the
    // answers.
    QStringList labels;
};

TEST_F(ParameterTest, TheTitleFollowsTheSelectionAndARemovedNodeClearsIt)
{
    cMapObj params;
    cGraph* graph = project->createGraph(&params, QStringLiteral("g"));
    ASSERT_NE(graph, nullptr);
    cStation* station = graph->addStation(QStringLiteral("mathematics/add"), QStringLiteral("a"));
    navigator->nodeSelected(station);
    // The title holds the path below the project, without the project's own name. A port adds a
    // dot and its name.
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Parameters: g/a"));
    ASSERT_NE(navigator->parameterModel(), nullptr);
    EXPECT_GT(navigator->model()->rowCount(), 0);

    navigator->portSelected(station->getInport("i1"));
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Parameters: g/a.i1"));
    // The shown object is the port, but its station is what gets removed. The navigator must
    // notice this and drop title, model and rows, or it would show parameters of a deleted object.
    graph->removeChild(station);
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Parameters"));
    EXPECT_EQ(navigator->parameterModel(), nullptr);
    EXPECT_EQ(navigator->model()->rowCount(), 0);

    // Selecting null after a node has the same effect as removing the shown node.
    navigator->nodeSelected(graph);
    navigator->nodeSelected(nullptr);
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Parameters"));
    EXPECT_EQ(navigator->parameterModel(), nullptr);
}

TEST_F(ParameterTest, ASliderPositionStoresMinimumPlusSteps)
{
    cDataValObj<double> value(3.0, 0);
    // From 10 to 20 in steps of 0.5 makes 20 steps, so the slider runs from 0 to 20.
    auto scope = answer({10.0, 20.0, 0.5});
    QWidget* window = navigator->addSliderObj(&value, QStringLiteral("gain"));
    ASSERT_NE(window, nullptr);
    // Without a range the bounds are plus and minus 2147483647, shown with six significant digits.
    EXPECT_EQ(labels, (QStringList{"Enter min. value! (-2.14748e+09)", "Enter max. value! (2.14748e+09)",
                                   "Enter step size!"}));
    auto* slider = window->findChild<QSlider*>();
    auto* label = window->findChild<QLabel*>();
    ASSERT_TRUE(slider && label);
    EXPECT_EQ(slider->maximum(), 20);
    EXPECT_EQ(slider->value(), 0) << "3 lies below the minimum";
    // Position 4 stands for 10 + 4 * 0.5 = 12, which is stored in the value and appended to the
    // name in the label.
    slider->setValue(4);
    double stored = 0.0;
    ASSERT_TRUE(value.getValue(stored));
    EXPECT_DOUBLE_EQ(stored, 12.0);
    EXPECT_EQ(label->text(), QStringLiteral("gain12"));
    // Closing the window deletes it, so a pointer to it must not be kept beyond that.
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(ParameterTest, BoundsWithoutStepsGiveNoWindow)
{
    // Equal bounds give (5 - 5) / 1 = 0 steps and no window. In the other case 4294967294 / 1e-10
    // is far beyond an int, so the slider's maximum is capped at 2147483647.
    struct Case {
        const char* name;
        QList<double> answers;
        int maximum; // -1: no window
    } cases[] = {
        {"equal bounds", {5.0, 5.0, 1.0}, -1},
        {"tiny step capped", {-2147483647.0, 2147483647.0, 1e-10}, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarts the answers for this case, as they are picked by the number of labels.
        labels.clear();
        cDataValObj<double> value(0.0, 0);
        auto scope = answer(c.answers);
        QWidget* window = navigator->addSliderObj(&value, QStringLiteral("k"));
        if (c.maximum < 0) {
            EXPECT_EQ(window, nullptr);
            continue;
        }
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->findChild<QSlider*>()->maximum(), c.maximum);
        // The window writes into the value, which ends with this pass of the loop, so the window
        // has to go first.
        delete window;
    }
}

TEST_F(ParameterTest, AStoppedProjectRepeatsTheCycleOrStepsAfterAMove)
{
    QAction* repeat = cMainWindow::instance().getAction(QStringLiteral("actionRepeat"));
    QAction* step = cMainWindow::instance().getAction(QStringLiteral("actionStationStep"));
    ASSERT_TRUE(repeat && step);
    // The actions belong to the main window and are shared with other tests, so the state is noted
    // here and put back at the end.
    const bool wasEnabled = repeat->isEnabled();
    QSignalSpy repeats(repeat, &QAction::triggered);
    QSignalSpy steps(step, &QAction::triggered);
    cDataValObj<double> value(0.0, 0);
    auto scope = answer({0.0, 10.0, 1.0});
    QWidget* window = navigator->addSliderObj(&value, QStringLiteral("k"));
    ASSERT_NE(window, nullptr);
    auto* slider = window->findChild<QSlider*>();
    // While the project is stopped, a move triggers the repeat action if that is enabled and the
    // station step otherwise. The two moves go to different positions because a slider reports
    // nothing when its value stays the same.
    repeat->setEnabled(true);
    slider->setValue(2);
    EXPECT_EQ(repeats.count(), 1);
    EXPECT_EQ(steps.count(), 0);
    repeat->setEnabled(false);
    slider->setValue(3);
    EXPECT_EQ(repeats.count(), 1);
    EXPECT_EQ(steps.count(), 1);
    repeat->setEnabled(wasEnabled);
    // Triggering a checkable action toggles it, so the check mark is taken off again for later
    // tests.
    if (step->isCheckable())
        step->setChecked(false);
}

TEST_F(ParameterTest, ExpansionIsRememberedPerNodeForOneRun)
{
    // Both stations get the same keys, so any mix-up between their remembered states would show.
    const char* params = "{deep = {x = 1; inner = {y = 2;};};}";
    cStation* a = add(project, "mathematics/add", "a", params);
    cStation* b = add(project, "mathematics/add", "b", params);
    navigator->nodeSelected(a);
    ASSERT_TRUE(rowAt({"deep"}).isValid());
    EXPECT_TRUE(navigator->isExpanded(rowAt({}))) << "the top row opens on every selection";
    EXPECT_FALSE(navigator->isExpanded(rowAt({"deep"})));
    navigator->expand(rowAt({"deep"}));

    navigator->nodeSelected(b);
    EXPECT_TRUE(navigator->isExpanded(rowAt({})));
    EXPECT_FALSE(navigator->isExpanded(rowAt({"deep"}))) << "b has its own memory";
    navigator->expand(rowAt({"deep"}));
    navigator->expand(rowAt({"deep", "inner"}));

    // Going back to a shows a's own state: deep is open, but inner, which was opened under b, is
    // closed.
    navigator->nodeSelected(a);
    EXPECT_TRUE(navigator->isExpanded(rowAt({"deep"})));
    EXPECT_FALSE(navigator->isExpanded(rowAt({"deep", "inner"})));
    navigator->nodeSelected(b);
    EXPECT_TRUE(navigator->isExpanded(rowAt({"deep"})));
    EXPECT_TRUE(navigator->isExpanded(rowAt({"deep", "inner"})));

    // A new navigator starts without any remembered state.
    EXPECT_FALSE(QSettings().childGroups().filter("ParameterView").isEmpty());
    QDockWidget other;
    // Making a navigator clears the groups, which limits the memory to one run.
    auto* fresh = new cParameterNavigator;
    other.setWidget(fresh);
    EXPECT_TRUE(QSettings().childGroups().filter("ParameterView").isEmpty());
    // rowAt reads the fixture's pointer, so it is redirected to the new navigator. That one is
    // owned by the local dock and goes at the end of the test body; TearDown does not use the
    // pointer.
    navigator = fresh;
    navigator->nodeSelected(a);
    EXPECT_FALSE(navigator->isExpanded(rowAt({"deep"})));
}

TEST_F(ParameterTest, HiddenEntriesAreLeftOutWithTheirChildren)
{
    cStation* a = add(project, "mathematics/add", "a", "{shown = {x = 1; plain = 3;}; secret = {y = 2;};}");
    cObj* shown = a->getParams().getSubObject(QStringLiteral("shown"));
    // The flags are set before the node is selected. One hidden entry is a map with a child and
    // the other a plain value inside a visible map, so both the subtree and the single row are
    // covered.
    a->getParams().getSubObject(QStringLiteral("secret"))->setFlags(cObj::ObjFlagHidden);
    shown->getSubObject(QStringLiteral("plain"))->setFlags(cObj::ObjFlagHidden);
    navigator->nodeSelected(a);
    EXPECT_TRUE(rowAt({"shown", "x"}).isValid());
    EXPECT_FALSE(rowAt({"secret"}).isValid());
    EXPECT_FALSE(rowAt({"shown", "plain"}).isValid());
    // The parameter model itself has them.
    cParameterModel* source = navigator->parameterModel();
    QStringList keys;
    // The lambda calls itself, so it needs a named function type and captures itself by reference.
    // It collects the keys of the whole unfiltered model, starting from the invalid index as root.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& i_parent) {
        for (int r = 0; r < source->rowCount(i_parent); ++r) {
            keys << source->index(r, 0, i_parent).data().toString();
            walk(source->index(r, 0, i_parent));
        }
    };
    walk(QModelIndex());
    EXPECT_TRUE(keys.contains("secret") && keys.contains("y") && keys.contains("plain")) << keys.join(' ').toStdString();
}

TEST_F(ParameterTest, CopyDropsTheQuotesOfTextsOnly)
{
    cStation* a = add(project, "mathematics/add", "a", "{key = {word = \"hello\"; number = 42; z = 1;};}");
    navigator->nodeSelected(a);
    struct Case {
        const char* entry;
        QStringList keys;
        // A path is made of the keys below the top row, joined by slashes, so z inside key gives
        // key/z.
        const char* clipboard;
    } cases[] = {
        {"Copy", {"key", "word"}, "hello"},
        {"Copy", {"key", "number"}, "42"},
        {"Copy Key", {"key", "z"}, "z"},
        {"Copy with Path", {"key", "z"}, "key/z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.keys.join('/').toStdString());
        // Sets a known text first, so an entry that copies nothing cannot pass on what an earlier
        // case left.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        ASSERT_TRUE(trigger(rowAt(c.keys), QString::fromLatin1(c.entry)));
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(c.clipboard));
    }
    EXPECT_TRUE(menuTexts(QModelIndex()).isEmpty()) << "no menu over an empty place";
}

TEST_F(ParameterTest, EntriesAreAddedAndRemovedWhereTheFlagsAllow)
{
    cStation* a = add(project, "mathematics/add", "a", "{open = [1, 2, 3, 4]; shut = [5, 6]; names = {n = 1;};}");
    cObj* open = a->getParams().getSubObject(QStringLiteral("open"));
    cObj* names = a->getParams().getSubObject(QStringLiteral("names"));
    // One object gets both flags, one gets just the add flag, and shut keeps its defaults, so the
    // two entries can be told apart.
    open->setFlags(cObj::ObjFlagAddEntry | cObj::ObjFlagRemovableEntries);
    names->setFlags(cObj::ObjFlagAddEntry);
    navigator->nodeSelected(a);

    // Adding depends on the flags of the row's own object, removing on those of its parent. So
    // open offers Add Entry but not Remove Entry, while its element 2 is the other way round.
    // Elements of a vector have their index as key.
    struct Case {
        const char* name;
        QStringList keys;
        bool add;
        bool remove;
    } cases[] = {
        {"extendable vector", {"open"}, true, false},
        {"extendable map", {"names"}, true, false},
        {"plain vector", {"shut"}, false, false},
        {"entry of a removable vector", {"open", "2"}, false, true},
        {"entry of a plain vector", {"shut", "1"}, false, false},
        {"entry of a map", {"names", "n"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QModelIndex index = rowAt(c.keys);
        ASSERT_TRUE(index.isValid());
        const QStringList texts = menuTexts(index);
        EXPECT_EQ(texts.contains("Add Entry"), c.add);
        EXPECT_EQ(texts.contains("Remove Entry"), c.remove);
    }

    // The menu entry asks for a new element through the object's signal, so the request is what is
    // counted here, not the elements.
    QSignalSpy requests(open, &cObj::addEntryRequest);
    ASSERT_TRUE(trigger(rowAt({"open"}), "Add Entry"));
    EXPECT_EQ(requests.count(), 1);

    // The third element goes, and only it.
    QPointer<cObj> third = open->getSubObject(2u);
    ASSERT_TRUE(trigger(rowAt({"open", "2"}), "Remove Entry"));
    EXPECT_TRUE(third.isNull()) << "the element is deleted";
    QList<double> left;
    // With index 2 gone from 1, 2, 3, 4, the later element moves up and indexes 0 to 2 read 1, 2,
    // 4.
    for (unsigned i = 0; i < 3; ++i) {
        double v = 0.0;
        EXPECT_TRUE(open->getSubObject(i)->getValue(v));
        left << v;
    }
    EXPECT_EQ(left, (QList<double>{1, 2, 4}));
}

TEST_F(ParameterTest, TheRangeBoundsTheQuestionsAndTheStart)
{
    // A range from 0 to 0 counts as no range. The start is the value's step number: (3 - 0) / 0.5
    // = 6 out of 10 / 0.5 = 20. A value of 50 lies above the maximum of 10 and is put at the last
    // position, 10.
    struct Case {
        const char* name;
        bool withRange;
        cRange<double> range;
        double value;
        QList<double> answers;
        QStringList labels;
        double low, high; // the bounds offered for the minimum
        int maximum, start;
    } cases[] = {
        {"no range", false, {}, 3.0, {0.0, 10.0, 0.5},
         {"Enter min. value! (-2.14748e+09)", "Enter max. value! (2.14748e+09)", "Enter step size!"},
         -2147483647.0, 2147483647.0, 20, 6},
        {"range 0 to 0", true, {0.0, 0.0}, 3.0, {0.0, 10.0, 0.5},
         {"Enter min. value! (-2.14748e+09)", "Enter max. value! (2.14748e+09)", "Enter step size!"},
         -2147483647.0, 2147483647.0, 20, 6},
        {"range 0 to 10", true, {0.0, 10.0}, 3.0, {0.0, 10.0, 0.5},
         {"Enter min. value! (0)", "Enter max. value! (10)", "Enter step size!"}, 0.0, 10.0, 20, 6},
        {"value above the maximum", true, {0.0, 10.0}, 50.0, {0.0, 10.0, 1.0},
         {"Enter min. value! (0)", "Enter max. value! (10)", "Enter step size!"}, 0.0, 10.0, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        labels.clear();
        cDataValObj<double> value(c.value, 0);
        if (c.withRange)
            value.setMetaData(QStringLiteral("range"), new cDataValObj<cRange<double>>(c.range, 0));
        // Records whole requests, not just labels as the fixture's helper does, since bounds and
        // suggested values are checked as well.
        QList<cPrompt::DoubleRequest> requests;
        cPrompt::HandlerScope scope{cPrompt::AskFunction()};
        scope.setDoubleHandler([&](const cPrompt::DoubleRequest& i_request, double& o_value) {
            requests << i_request;
            o_value = c.answers.value(requests.size() - 1);
            return true;
        });
        // Declared after the value, so the window is destroyed before the value it writes to.
        std::unique_ptr<QWidget> window(navigator->addSliderObj(&value, QStringLiteral("k")));
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(requests.size(), 3);
        QStringList asked;
        for (const cPrompt::DoubleRequest& r : requests)
            asked << r.label;
        EXPECT_EQ(asked, c.labels);
        EXPECT_DOUBLE_EQ(requests[0].minimum, c.low);
        EXPECT_DOUBLE_EQ(requests[0].maximum, c.high);
        EXPECT_DOUBLE_EQ(requests[0].value, 0.0);
        EXPECT_DOUBLE_EQ(requests[1].minimum, c.answers[0]) << "the maximum starts at the chosen minimum";
        EXPECT_DOUBLE_EQ(requests[2].value, 1.0);
        // The step has a lower bound above zero, so the span is not divided by zero, and an upper
        // bound of the whole span, 10 - 0 = 10, so at least one step fits.
        EXPECT_DOUBLE_EQ(requests[2].minimum, 1e-10);
        EXPECT_DOUBLE_EQ(requests[2].maximum, c.answers[1] - c.answers[0]);
        auto* slider = window->findChild<QSlider*>();
        EXPECT_EQ(slider->maximum(), c.maximum);
        EXPECT_EQ(slider->value(), c.start);
        // The slider may start at a limited position, as with 50 shown at 10, but the value stays
        // 50 until the user moves it.
        double stored = 0.0;
        ASSERT_TRUE(value.getValue(stored));
        EXPECT_DOUBLE_EQ(stored, c.value) << "making the slider writes nothing";
    }
}

TEST_F(ParameterTest, AMoveWhilePlayingOnlyWritesTheValue)
{
    QAction* repeat = cMainWindow::instance().getAction(QStringLiteral("actionRepeat"));
    QAction* step = cMainWindow::instance().getAction(QStringLiteral("actionStationStep"));
    ASSERT_TRUE(repeat && step);
    const bool wasEnabled = repeat->isEnabled();
    // The repeat action is enabled on purpose: if it were disabled, a count of 0 would not show
    // that playing is what holds it back.
    repeat->setEnabled(true);
    QSignalSpy repeats(repeat, &QAction::triggered);
    QSignalSpy steps(step, &QAction::triggered);
    cDataValObj<double> value(0.0, 0);
    auto scope = answer({0.0, 10.0, 1.0});
    std::unique_ptr<QWidget> window(navigator->addSliderObj(&value, QStringLiteral("k")));
    ASSERT_NE(window, nullptr);
    // The window is made while the project is stopped, and playing starts just before the move.
    // The value and the label still follow, 0 + 5 * 1 = 5, but neither action is triggered.
    PlayingScope playing(project);
    ASSERT_TRUE(playing.playing());
    window->findChild<QSlider*>()->setValue(5);
    double stored = 0.0;
    ASSERT_TRUE(value.getValue(stored));
    EXPECT_DOUBLE_EQ(stored, 5.0);
    EXPECT_EQ(window->findChild<QLabel*>()->text(), QStringLiteral("k5"));
    EXPECT_EQ(repeats.count(), 0);
    EXPECT_EQ(steps.count(), 0);
    repeat->setEnabled(wasEnabled);
}

// The demo graph in the navigator beside its parameters, rendered offscreen.
TEST_F(ParameterTest, TheDemoGraphRendersInTheNavigatorAndItsParameters)
{
    QWidget frame;
    auto* layout = new QHBoxLayout(&frame);
    // The project from SetUp goes before the tree is made, so the tree sees a new project arrive
    // and grow.
    cProjectManager::instance().removeProject();
    auto* tree = new cDataFlowNavigator;
    layout->addWidget(tree);
    layout->addWidget(&dock);
    // Joins the two views directly: a selection in the tree fills the parameters, which the title
    // check below relies on.
    navigator->connect(tree, &cDataFlowNavigator::nodeSelected, navigator, &cParameterNavigator::nodeSelected);
    project = cProjectManager::instance().newProject(QStringLiteral("demo"));
    cStation* c = project->addStation(QStringLiteral("source/numbers/const"), QStringLiteral("const"));
    cStation* a = project->addStation(QStringLiteral("mathematics/add"), QStringLiteral("add"));
    cStation* p = project->addStation(QStringLiteral("sink/print"), QStringLiteral("printer"));
    ASSERT_TRUE(c && a && p);
    project->createChannel(c->getOutport("o1"), a->getInport("i1"));
    project->createChannel(a->getOutport("o1"), p->getInport("i1"));
    tree->expandAll();
    // As after an expansion by the user.
    tree->resizeColumns(QModelIndex());
    tree->nodeSelectedSlot(a);
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Parameters: add"));
    frame.resize(900, 400);
    frame.show();
    QCoreApplication::processEvents();
    const QImage image = frame.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Samples every third pixel in both directions and stops at the first that differs from the
    // corner. One uniform colour means that nothing was drawn.
    bool twoColours = false;
    for (int y = 0; y < image.height() && !twoColours; y += 3)
        for (int x = 0; x < image.width() && !twoColours; x += 3)
            twoColours = image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_TRUE(twoColours) << "the rendering is blank";
    // The picture is written to disk just when this variable names a directory, which is created
    // if needed.
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(QDir(dir).filePath(QStringLiteral("navigator_demo.png"))));
    }
    // The dock is a member of the fixture, but the layout made it a child of the local frame,
    // which deletes its children when it ends. Taking it out of the layout does not change its
    // parent, so the parent is cleared as well.
    layout->removeWidget(&dock);
    dock.setParent(nullptr);
    // The project goes while the tree still exists, in the same order as in the navigator's own
    // fixture. Deleting the tree by hand also takes it out of the frame, so it is not deleted
    // twice.
    cProjectManager::instance().removeProject();
    delete tree;
}

} // namespace
