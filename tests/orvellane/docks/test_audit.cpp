// The audit dock: audited ports are listed by path, Delete switches their
// audit off, rows of deleted ports go, and nothing is polled while hidden.
#include "dockTestSupport.h"
#include "dockStations.h"

#include "docks/cAuditWidget.h"

#include "flowcore/cGraph.h"

#include <QIcon>
#include <QTest>
#include <QTimer>

using namespace dockstest;

namespace {

// Drives the audit list against a small project tree: station S inside graph G, and station T
// directly under the project. A test switches the audit of a port, calls timeout() by hand in
// place of the timer and compares the first column of the rows. Switching an audit leaves the rows
// alone until the next poll, so each change needs one such call before rows() is read. The widget
// is declared last and so is destroyed first, before the project whose ports it lists.
class AuditTest : public ::testing::Test
{
protected:
    AuditTest()
    {
        // The type names must be known before addStation() asks for them.
        registerDockStations();
        m_graph = m_current.project->createGraph(nullptr, QStringLiteral("G"));
        // The unchecked cast holds because this name is registered with a factory that makes a
        // WorkStation. A null result stays null, which the first test asserts against.
        m_inner = static_cast<WorkStation*>(m_graph->addStation(QStringLiteral("docksTest/work"), QStringLiteral("S")));
        m_top = static_cast<WorkStation*>(m_current.project->addStation(QStringLiteral("docksTest/work"), QStringLiteral("T")));
    }

    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < m_widget.topLevelItemCount(); ++i)
            texts.append(m_widget.topLevelItem(i)->text(0));
        return texts;
    }

    ScopedProject m_current{QStringLiteral("auditProject")};
    cGraph* m_graph = nullptr;
    WorkStation* m_inner = nullptr;
    WorkStation* m_top = nullptr;
    cAuditWidget m_widget;
};

TEST_F(AuditTest, AnAuditedPortIsListedByItsPathWithItsDirectionAsIcon)
{
    ASSERT_NE(m_inner, nullptr);
    ASSERT_NE(m_top, nullptr);
    m_top->getInport(QStringLiteral("in"))->enableAudit(true);
    m_inner->out.enableAudit(true);
    m_widget.timeout();
    // Nodes in tree order, each with its outputs before its inputs.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("G/S.out"), QStringLiteral("T.in")}));
    const QImage out = QIcon(QStringLiteral(":/Resources/03_Ausgangsports.png")).pixmap(16).toImage();
    const QImage in = QIcon(QStringLiteral(":/Resources/02_Eingangsports.png")).pixmap(16).toImage();
    ASSERT_FALSE(out.isNull());
    // QIcon has no equality operator, so the icons are compared as rendered images. The null check
    // before this keeps two missing pictures from passing as equal.
    EXPECT_EQ(m_widget.topLevelItem(0)->icon(0).pixmap(16).toImage(), out);
    EXPECT_EQ(m_widget.topLevelItem(1)->icon(0).pixmap(16).toImage(), in);
    EXPECT_EQ(m_widget.topLevelItem(0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);

    // A second poll adds nothing; switching the audit off drops the row.
    m_widget.timeout();
    EXPECT_EQ(rows().size(), 2);
    m_inner->out.enableAudit(false);
    m_widget.timeout();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("T.in")});
}

TEST_F(AuditTest, DeleteSwitchesTheAuditOfTheSelectedRowsOff)
{
    m_top->out.enableAudit(true);
    m_inner->out.enableAudit(true);
    m_top->getInport(QStringLiteral("in"))->enableAudit(true);
    // Qt's item views select a single row by default; selecting row 1 would then drop row 0 again.
    m_widget.setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_widget.timeout();
    ASSERT_EQ(rows().size(), 3);
    // Rows 0 and 1 are G/S.out and T.out, since a node lists its outputs before its inputs; T.in
    // is left unselected as the counter-check.
    m_widget.topLevelItem(0)->setSelected(true);
    m_widget.topLevelItem(1)->setSelected(true);
    QTest::keyClick(&m_widget, Qt::Key_Delete);
    EXPECT_FALSE(m_inner->out.isAudit());
    EXPECT_FALSE(m_top->out.isAudit());
    EXPECT_TRUE(m_top->getInport(QStringLiteral("in"))->isAudit());
    EXPECT_EQ(rows().size(), 3) << "rows go at the next poll";
    m_widget.timeout();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("T.in")});
}

TEST_F(AuditTest, RowsOfDeletedPortsGoEvenWithoutAProject)
{
    m_inner->out.enableAudit(true);
    m_top->out.enableAudit(true);
    m_widget.timeout();
    ASSERT_EQ(rows().size(), 2);
    // The audit is still on when the station goes, so the row must vanish because its port is gone
    // and not because of a flag.
    m_inner->destroy();
    m_graph->removeChild(m_inner);
    m_widget.timeout();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("T.out")});

    // A station made now may take the freed address: it is listed at once.
    auto* again = static_cast<WorkStation*>(m_graph->addStation(QStringLiteral("docksTest/work"), QStringLiteral("S2")));
    again->out.enableAudit(true);
    m_widget.timeout();
    // The new row is appended: in tree order G/S2.out would stand before T.out.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("T.out"), QStringLiteral("G/S2.out")}));

    // The former project is kept here and made current again at the end, so that the fixture is
    // torn down in the state it set up.
    cProject* project = cProjectManager::instance().setProject(nullptr);
    m_top->destroy();
    m_current.project->removeChild(m_top);
    m_widget.timeout();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("G/S2.out")}) << "no project: only dead rows go";
    cProjectManager::instance().setProject(project);
}

TEST_F(AuditTest, TheDockPollsOnlyWhileShown)
{
    QTimer* timer = m_widget.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_FALSE(timer->isActive());
    m_widget.show();
    EXPECT_TRUE(timer->isActive());
    m_widget.hide();
    EXPECT_FALSE(timer->isActive());

    // Switched on and off while hidden: nothing to see when shown.
    m_inner->out.enableAudit(true);
    m_inner->out.enableAudit(false);
    m_widget.show();
    m_widget.timeout();
    EXPECT_TRUE(rows().isEmpty());
}

} // namespace
