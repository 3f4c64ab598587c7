// The parameter tree follows the selection, forgets what is removed, and
// its slider windows sweep one numeric parameter.

#include "navigatorSupport.h"

#include "navigator/cDataFlowNavigator.h"
#include "navigator/cParameterNavigator.h"

#include "basecore/cDataValObj.h"
#include "flowcore/cPrompt.h"
#include "viewcore/cMainWindow.h"
#include "viewcore/cParameterModel.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QImage>
#include <QSignalSpy>
#include <QLabel>
#include <QSlider>

using namespace navtest;

namespace {

class ParameterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cProjectManager::instance()->removeProject();
        project = cProjectManager::instance()->newProject(QStringLiteral("demo"));
        ASSERT_NE(project, nullptr);
        navigator = new cParameterNavigator;
        dock.setWidget(navigator);
    }
    void TearDown() override { cProjectManager::instance()->removeProject(); }

    // Answers the three number questions of a slider in order.
    std::unique_ptr<cPrompt::HandlerScope> answer(QList<double> i_answers)
    {
        auto scope = std::make_unique<cPrompt::HandlerScope>(cPrompt::AskFunction());
        scope->setDoubleHandler([this, i_answers](const cPrompt::DoubleRequest& i_request, double& o_value) {
            labels << i_request.label;
            o_value = i_answers.value(labels.size() - 1);
            return true;
        });
        return scope;
    }

    QDockWidget dock;
    cParameterNavigator* navigator = nullptr;
    cProject* project = nullptr;
    QStringList labels;
};

TEST_F(ParameterTest, TheTitleFollowsTheSelectionAndARemovedNodeClearsIt)
{
    cMapObj params;
    cGraph* graph = project->createGraph(&params, QStringLiteral("g"));
    ASSERT_NE(graph, nullptr);
    cStation* station = graph->addStation(QStringLiteral("mathematics/add"), QStringLiteral("a"));
    navigator->nodeSelected(station);
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Parameters: g/a"));
    ASSERT_NE(navigator->parameterModel(), nullptr);
    EXPECT_GT(navigator->model()->rowCount(), 0);

    navigator->portSelected(station->getInport("i1"));
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Parameters: g/a.i1"));
    graph->removeChild(station);
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Parameters"));
    EXPECT_EQ(navigator->parameterModel(), nullptr);
    EXPECT_EQ(navigator->model()->rowCount(), 0);

    navigator->nodeSelected(graph);
    navigator->nodeSelected(nullptr);
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Parameters"));
    EXPECT_EQ(navigator->parameterModel(), nullptr);
}

TEST_F(ParameterTest, ASliderPositionStoresMinimumPlusSteps)
{
    cDataValObj<double> value(3.0, 0);
    auto scope = answer({10.0, 20.0, 0.5});
    QWidget* window = navigator->addSliderObj(&value, QStringLiteral("gain"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(labels, (QStringList{"Enter min. value! (-2.14748e+09)", "Enter max. value! (2.14748e+09)",
                                   "Enter step size!"}));
    auto* slider = window->findChild<QSlider*>();
    auto* label = window->findChild<QLabel*>();
    ASSERT_TRUE(slider && label);
    EXPECT_EQ(slider->maximum(), 20);
    EXPECT_EQ(slider->value(), 0) << "3 lies below the minimum";
    slider->setValue(4);
    double stored = 0.0;
    ASSERT_TRUE(value.getValue(stored));
    EXPECT_DOUBLE_EQ(stored, 12.0);
    EXPECT_EQ(label->text(), QStringLiteral("gain12"));
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(ParameterTest, BoundsWithoutStepsGiveNoWindow)
{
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
        delete window;
    }
}

TEST_F(ParameterTest, AStoppedProjectRepeatsTheCycleOrStepsAfterAMove)
{
    QAction* repeat = cMainWindow::instance().getAction(QStringLiteral("actionRepeat"));
    QAction* step = cMainWindow::instance().getAction(QStringLiteral("actionStationStep"));
    ASSERT_TRUE(repeat && step);
    const bool wasEnabled = repeat->isEnabled();
    QSignalSpy repeats(repeat, &QAction::triggered);
    QSignalSpy steps(step, &QAction::triggered);
    cDataValObj<double> value(0.0, 0);
    auto scope = answer({0.0, 10.0, 1.0});
    QWidget* window = navigator->addSliderObj(&value, QStringLiteral("k"));
    ASSERT_NE(window, nullptr);
    auto* slider = window->findChild<QSlider*>();
    repeat->setEnabled(true);
    slider->setValue(2);
    EXPECT_EQ(repeats.count(), 1);
    EXPECT_EQ(steps.count(), 0);
    repeat->setEnabled(false);
    slider->setValue(3);
    EXPECT_EQ(repeats.count(), 1);
    EXPECT_EQ(steps.count(), 1);
    repeat->setEnabled(wasEnabled);
    if (step->isCheckable())
        step->setChecked(false);
}

// The demo graph in the navigator beside its parameters, rendered offscreen.
TEST_F(ParameterTest, TheDemoGraphRendersInTheNavigatorAndItsParameters)
{
    QWidget frame;
    auto* layout = new QHBoxLayout(&frame);
    cProjectManager::instance()->removeProject();
    auto* tree = new cDataFlowNavigator;
    layout->addWidget(tree);
    layout->addWidget(&dock);
    navigator->connect(tree, &cDataFlowNavigator::nodeSelected, navigator, &cParameterNavigator::nodeSelected);
    project = cProjectManager::instance()->newProject(QStringLiteral("demo"));
    cStation* c = project->addStation(QStringLiteral("source/numbers/const"), QStringLiteral("const"));
    cStation* a = project->addStation(QStringLiteral("mathematics/add"), QStringLiteral("add"));
    cStation* p = project->addStation(QStringLiteral("sink/print"), QStringLiteral("printer"));
    ASSERT_TRUE(c && a && p);
    project->createChannel(c->getOutport("o1"), a->getInport("i1"));
    project->createChannel(a->getOutport("o1"), p->getInport("i1"));
    tree->expandAll();
    tree->nodeSelectedSlot(a);
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Parameters: add"));
    frame.resize(900, 400);
    frame.show();
    QCoreApplication::processEvents();
    const QImage image = frame.grab().toImage();
    ASSERT_FALSE(image.isNull());
    bool twoColours = false;
    for (int y = 0; y < image.height() && !twoColours; y += 3)
        for (int x = 0; x < image.width() && !twoColours; x += 3)
            twoColours = image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_TRUE(twoColours) << "the rendering is blank";
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(QDir(dir).filePath(QStringLiteral("navigator_demo.png"))));
    }
    layout->removeWidget(&dock);
    dock.setParent(nullptr);
    cProjectManager::instance()->removeProject();
    delete tree;
}

} // namespace
