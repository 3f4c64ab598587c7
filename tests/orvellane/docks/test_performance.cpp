// The performance window: rows of the project, times and their limit
// colours, sources before their first cycle, resets on show and on start,
// closing without a project, and rows of removed nodes.
#include "dockTestSupport.h"
#include "dockStations.h"

#include "docks/cPerformanceDialog.h"

#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"

#include <QSpinBox>

using namespace dockstest;

namespace {

// Each test starts from one small chain: a timed source feeds a work station, whose output enters
// sub-graph G through an import and reaches the inner station there. The tests show the dialog,
// record times on the stations, call dataFlowStep to carry them into the rows and then read the
// tree. The dialog is one shared instance, so whatever a test leaves in it would meet the next
// one.
class PerformanceTest : public ::testing::Test
{
protected:
    PerformanceTest()
    {
        // The station types have to be registered before addStation can create them by name. The
        // casts below check nothing at run time, so each type string must match its class.
        registerDockStations();
        cProject* project = m_current.project;
        m_source = static_cast<TimedSource*>(project->addStation(QStringLiteral("docksTest/source"), QStringLiteral("src")));
        m_work = static_cast<WorkStation*>(project->addStation(QStringLiteral("docksTest/work"), QStringLiteral("st")));
        m_graph = project->createGraph(nullptr, QStringLiteral("G"));
        m_inner = static_cast<WorkStation*>(m_graph->addStation(QStringLiteral("docksTest/work"), QStringLiteral("inner")));
        // A constructor cannot use the ASSERT macros, because they return from the function, so
        // failures here are recorded and the set-up goes on.
        EXPECT_NE(project->createChannel(&m_source->out, m_work->getInport(QStringLiteral("in"))), nullptr);
        // The sub-graph's input reaches the inner station through an import.
        m_import = m_graph->createImport(m_inner->getInport(QStringLiteral("in")), QStringLiteral("imp"));
        EXPECT_NE(m_import, nullptr);
        EXPECT_NE(project->createChannel(&m_work->out, m_import), nullptr);
    }
    ~PerformanceTest() override
    {
        // The dialog outlives the fixture. This body runs before m_current is destroyed, so the
        // rows go while the project still exists.
        dialog()->hide();
        dialog()->treeWidget->clear();
    }

    static cPerformanceDialog* dialog() { return cPerformanceDialog::instance(); }

    // The first name is looked up among the top-level rows and each further one among the children
    // of the row found before, as in {"G", "inner", "in:"}. The path needs at least one name. A
    // missing row records a failure and gives null, which the caller must expect.
    static QTreeWidgetItem* row(const QStringList& i_path)
    {
        QTreeWidget* tree = dialog()->treeWidget;
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < tree->topLevelItemCount() && !found; ++i)
            if (tree->topLevelItem(i)->text(0) == i_path.first())
                found = tree->topLevelItem(i);
        for (int p = 1; p < i_path.size() && found; ++p) {
            QTreeWidgetItem* child = nullptr;
            for (int i = 0; i < found->childCount() && !child; ++i)
                if (found->child(i)->text(0) == i_path[p])
                    child = found->child(i);
            found = child;
        }
        EXPECT_NE(found, nullptr) << i_path.join('/').toStdString();
        return found;
    }

    // The order is last, mean, minimum, maximum. A null row gives four empty texts, so a
    // comparison fails instead of crashing.
    static QStringList columns(QTreeWidgetItem* i_row)
    {
        QStringList texts;
        for (int c = 1; c <= 4; ++c)
            texts.append(i_row ? i_row->text(c) : QString());
        return texts;
    }

    ScopedProject m_current{QStringLiteral("perfProject")};
    TimedSource* m_source = nullptr;
    WorkStation* m_work = nullptr;
    cGraph* m_graph = nullptr;
    WorkStation* m_inner = nullptr;
    cIPortBase* m_import = nullptr;
};

TEST_F(PerformanceTest, ShowingBuildsTheRowsOfTheProjectAndResetsItsTimes)
{
    // Recorded before the show, so that the reset has something to clear: 123 ns survives as the
    // last run, while mean, minimum and maximum return to 0.
    m_work->group.addExecutionTime(123);
    dialog()->show();
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("perfProject"));
    QTreeWidget* tree = dialog()->treeWidget;
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("src"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("st"));
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("G"));
    ASSERT_NE(row({"G", "inner", "in:"}), nullptr);
    EXPECT_EQ(tree->topLevelItem(2)->childCount(), 1) << "imports have no group row";

    // Recording is on and empty; the last run stays.
    QTreeWidgetItem* group = row({"st", "in:"});
    EXPECT_EQ(columns(group), (QStringList{"123 ns", "0 ns", "0 ns", "0 ns"}));
    // A source without a cycle since the reset shows -1 ns as its minimum, where a group shows 0
    // ns.
    EXPECT_EQ(columns(row({"src"})), (QStringList{"0 ns", "0 ns", "-1 ns", "0 ns"}));
    EXPECT_TRUE(columns(row({"G"})).join(QString()).isEmpty());

    // Mean of the two runs: (999 + 1500000) / 2 = 749999.5 + 500 = 750499.5 ns, shown as 750.50
    // µs. The 123 ns from before the reset must not count.
    m_work->group.addExecutionTime(999);
    m_work->group.addExecutionTime(1500000);
    m_source->recordCycle(2500000000);
    // The row pointer taken before this step is read after it, so the step has to update the rows
    // in place and not rebuild them.
    dialog()->dataFlowStep();
    EXPECT_EQ(columns(group), (QStringList{"1.50 ms", QString::fromUtf8("750.50 \xc2\xb5s"), "999 ns", "1.50 ms"}));
    EXPECT_EQ(columns(row({"src"})), (QStringList{"2.50 s", "2.50 s", "2.50 s", "2.50 s"}));
}

TEST_F(PerformanceTest, MeansAndMaximaOverTheirLimitsTurnRed)
{
    // The limits are whole milliseconds while times are recorded in nanoseconds: 5 stands for
    // 5000000 ns. The key names the input as "in", without the colon that its row shows.
    ScopedSetting groupMax(QStringLiteral("watchdog/stationMaxTimes/st/in"), 5u);
    ScopedSetting sourceMean(QStringLiteral("watchdog/stationAverageTimes/src"), 5u);
    ScopedSetting innerMax(QStringLiteral("watchdog/stationMaxTimes/G/inner/in"), 1u);
    dialog()->show();
    struct Row
    {
        const char* name;
        qint64 time;
        QColor mean;
        QColor max;
    };
    // A limit is broken only above its value: 5000000 ns stays black and 5000001 ns turns red.
    const Row rows[] = {
        {"atTheLimit", 5000000, Qt::black, Qt::black},
        {"justOver", 5000001, Qt::black, Qt::red},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Without the reset the second mean would be 5000000.5 ns, taken over both rows. With a
        // single time per round, mean and maximum are equal.
        dialog()->resetPerf();
        m_work->group.addExecutionTime(r.time);
        m_source->recordCycle(r.time);
        dialog()->dataFlowStep();
        QTreeWidgetItem* group = row({"st", "in:"});
        // This test sets no limit for the group's mean, so it stays black even when the maximum is
        // red.
        EXPECT_EQ(group->foreground(2).color(), r.mean);
        EXPECT_EQ(group->foreground(4).color(), r.max);
        // The source's limit is on its mean only.
        QTreeWidgetItem* source = row({"src"});
        EXPECT_EQ(source->foreground(2).color(), r.max);
        EXPECT_EQ(source->foreground(4).color(), QColor(Qt::black));
    }
    // Inside a sub-graph the limit stands under the station's path; the
    // group's input is fed through the import, so it is connected.
    m_inner->group.addExecutionTime(1000001);
    dialog()->dataFlowStep();
    EXPECT_EQ(row({"G", "inner", "in:"})->foreground(4).color(), QColor(Qt::red));
}

TEST_F(PerformanceTest, AStartOfTheShownProjectResetsItsTimesOnceEvenAfterSeveralShows)
{
    dialog()->show();
    dialog()->hide();
    dialog()->show();
    m_work->group.addExecutionTime(4000);
    m_source->recordCycle(4000);
    dialog()->dataFlowStep();
    EXPECT_EQ(row({"st", "in:"})->text(4), QString::fromUtf8("4.00 \xc2\xb5s"));
    // The rows are read straight after the signal with no dataFlowStep between, so the reset
    // itself must refresh them. The last run of the group stays at 4.00 µs.
    emit m_current.project->started(0);
    EXPECT_EQ(columns(row({"st", "in:"})), (QStringList{QString::fromUtf8("4.00 \xc2\xb5s"), "0 ns", "0 ns", "0 ns"}));
    EXPECT_EQ(row({"src"})->text(3), QStringLiteral("-1 ns"));
}

TEST_F(PerformanceTest, WithoutAProjectTheDialogClosesItself)
{
    // The pointer handed back is the fixture's project; it is set again at the end so that
    // tear-down finds the usual state.
    cProject* project = cProjectManager::instance().setProject(nullptr);
    dialog()->show();
    // The dialog may close only after show() has returned, so the test waits for it.
    EXPECT_TRUE(waitUntil([] { return dialog()->isHidden(); }));
    EXPECT_EQ(dialog()->treeWidget->topLevelItemCount(), 0);
    cProjectManager::instance().setProject(project);
}

TEST_F(PerformanceTest, ARemovedNodeKeepsItsRowWithItsLastValues)
{
    dialog()->show();
    m_inner->group.addExecutionTime(2000);
    dialog()->dataFlowStep();
    // Fetched before the removal and held, because the same row has to be checked afterwards.
    QTreeWidgetItem* inner = row({"G", "inner", "in:"});
    ASSERT_NE(inner, nullptr);
    m_inner->destroy();
    m_graph->removeChild(m_inner);
    m_work->destroy();
    m_current.project->removeChild(m_work);
    // New stations may take the freed addresses; the old rows stay as they were.
    WorkStation* fresh = static_cast<WorkStation*>(m_graph->addStation(QStringLiteral("docksTest/work"), QStringLiteral("fresh")));
    fresh->group.addExecutionTime(7);
    dialog()->dataFlowStep();
    // A reset brings the maximum of a live row to 0 ns. That 2.00 µs is still there afterwards
    // shows that the row no longer follows any node.
    dialog()->resetPerf();
    EXPECT_EQ(inner->text(4), QString::fromUtf8("2.00 \xc2\xb5s"));
    // The row of the removed station "st" still counts, next to "src" and "G".
    EXPECT_EQ(dialog()->treeWidget->topLevelItemCount(), 3);
}

TEST_F(PerformanceTest, TheRateFollowsTheSpinBox)
{
    QSpinBox* rate = dialog()->spinBox;
    EXPECT_EQ(rate->minimum(), 1);
    EXPECT_EQ(rate->maximum(), 10000);
    EXPECT_EQ(rate->value(), 1000);
    // A fast rate refreshes the shown values by itself.
    rate->setValue(10);
    dialog()->show();
    m_work->group.addExecutionTime(3000);
    // No dataFlowStep is called here, so the value can arrive only through the dialog's own
    // refresh.
    EXPECT_TRUE(waitUntil([&] { return row({"st", "in:"})->text(4) == QString::fromUtf8("3.00 \xc2\xb5s"); }));
    // The spin box belongs to the shared dialog, and this test itself expects to find 1000 at its
    // start.
    rate->setValue(1000);
}

} // namespace
