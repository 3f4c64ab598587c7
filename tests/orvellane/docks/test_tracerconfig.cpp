// The tracer dock over real tracers: the tree and its icons, acting on the
// selection, trace files for exactly the selected tracers, the filter and
// the expansion kept between runs.
#include "dockTestSupport.h"

#include "docks/cTracerConfigWidget.h"

#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"
#include "flowcore/cPrompt.h"

#include <QIcon>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

using namespace dockstest;

namespace {

// QIcon has no comparison of its own, so icons are drawn at one size and in one pixel format and
// then compared as images.
QImage iconImage(const QIcon& i_icon)
{
    return i_icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Puts the widget over six real tracers below the common name DockTracer. A test selects tree
// items by path, calls one of the widget's actions and then checks the tracers' states, the icons
// or the stored settings. The tracers are members, so they exist before the constructor body
// builds the widget and outlive it at the end.
class TracerConfigTest : public ::testing::Test
{
protected:
    TracerConfigTest()
    {
        // Stored expansion and file names from an earlier test would change what a new widget
        // shows, so they go before it is made.
        QSettings().remove(QStringLiteral("TracerView"));
        // Set before the widget is built, so that the first tree already leaves this group out.
        cTracerManager::instance().setHidden(QStringLiteral("DockTracer/Hidden"));
        m_widget = makeWidget();
    }
    ~TracerConfigTest() override
    {
        // The widget goes first, while its tracers still exist. The trace files are then closed
        // before m_dir, destroyed after this body, deletes its directory.
        m_widget.reset();
        cTracerManager::instance().closeFilestream(QStringLiteral("DockTracer/"));
    }

    // The widget with the children the main window's form gives it.
    static std::unique_ptr<cTracerConfigWidget> makeWidget()
    {
        auto widget = std::make_unique<cTracerConfigWidget>();
        // The layout hands the line edit and the tree to the widget as children, so the widget
        // deletes them.
        auto* layout = new QVBoxLayout(widget.get());
        auto* filter = new QLineEdit;
        // The object names are the link to the widget: the fixture finds both children by these
        // names, so a changed name has to change in both places.
        filter->setObjectName(QStringLiteral("tracerConfigLineEdit"));
        auto* tree = new QTreeWidget;
        tree->setObjectName(QStringLiteral("tracerTreeWidget"));
        tree->setHeaderHidden(true);
        // Several items can be selected at once, which select() needs when it is given more than
        // one path.
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        layout->addWidget(filter);
        layout->addWidget(tree);
        widget->resize(300, 600);
        // Called last, when the children are in place.
        widget->init();
        return widget;
    }

    // Looked up at each call, so tree() and filter() follow m_widget when a test replaces it.
    // Neither may be called while m_widget is empty.
    QTreeWidget* tree() const { return m_widget->findChild<QTreeWidget*>(QStringLiteral("tracerTreeWidget")); }
    QLineEdit* filter() const { return m_widget->findChild<QLineEdit*>(QStringLiteral("tracerConfigLineEdit")); }

    // Splits the path at the slashes and goes down one level per part. A missing item gives null
    // without a test failure, because some tests check that an item is absent.
    QTreeWidgetItem* item(const QString& i_path) const
    {
        const QStringList parts = i_path.split(QLatin1Char('/'));
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < tree()->topLevelItemCount() && !found; ++i)
            if (tree()->topLevelItem(i)->text(0) == parts.first())
                found = tree()->topLevelItem(i);
        for (int p = 1; p < parts.size() && found; ++p) {
            QTreeWidgetItem* child = nullptr;
            for (int i = 0; i < found->childCount() && !child; ++i)
                if (found->child(i)->text(0) == parts[p])
                    child = found->child(i);
            found = child;
        }
        return found;
    }

    void select(const QStringList& i_paths)
    {
        // The new paths replace the old selection and do not add to it.
        tree()->clearSelection();
        for (const QString& path : i_paths) {
            QTreeWidgetItem* found = item(path);
            // ASSERT leaves this helper but not the calling test, which goes on with an incomplete
            // selection.
            ASSERT_NE(found, nullptr) << path.toStdString();
            found->setSelected(true);
        }
    }

    // Answers the file question with i_file while selectFile runs.
    void selectFile(const QString& i_file)
    {
        // The handler answers only while this scope lasts, so the question has to be asked within
        // selectFile() itself. An empty i_file plays a cancelled dialog.
        cPrompt::HandlerScope answers(nullptr, [&](const cPrompt::SaveFileRequest& i_request) {
            EXPECT_EQ(i_request.title, QStringLiteral("Tracer File"));
            EXPECT_FALSE(i_request.confirmOverwrite);
            return i_file;
        });
        m_widget->selectFile();
    }

    // The names are chosen for their edge cases: A/B is a plain text prefix of A/BC without being
    // its group, and A/C/D lies one level deeper and starts disabled, the others enabled.
    cTracer m_ab{QColor(Qt::black), QStringLiteral("DockTracer/A/B"), true};
    cTracer m_abc{QColor(Qt::black), QStringLiteral("DockTracer/A/BC"), true};
    cTracer m_ac{QColor(Qt::black), QStringLiteral("DockTracer/A/C/D"), false};
    cTracer m_out{QColor(Qt::black), QStringLiteral("DockTracer/Core/cout"), true};
    cTracer m_err{QColor(Qt::black), QStringLiteral("DockTracer/Core/cerr"), true};
    cTracer m_hidden{QColor(Qt::black), QStringLiteral("DockTracer/Hidden/x"), true};
    QTemporaryDir m_dir;
    std::unique_ptr<cTracerConfigWidget> m_widget;
};

TEST_F(TracerConfigTest, TracersBecomeLeavesOfTheirNamesWithTheirStateAsIcon)
{
    ASSERT_NE(item(QStringLiteral("DockTracer/A/B")), nullptr);
    ASSERT_NE(item(QStringLiteral("DockTracer/A/C/D")), nullptr);
    // The three children are B, BC and the group C.
    EXPECT_EQ(item(QStringLiteral("DockTracer/A"))->childCount(), 3);
    EXPECT_EQ(item(QStringLiteral("DockTracer/Hidden")), nullptr) << "hidden tracers and their groups stay out";
    EXPECT_TRUE(item(QStringLiteral("DockTracer/A"))->icon(0).isNull()) << "groups carry no icon";

    const QString file = m_dir.filePath(QStringLiteral("state.txt"));
    struct Row
    {
        const char* name;
        bool enabled;
        bool withFile;
        const char* icon;
    };
    // The four combinations of window output and file output, each with its own icon. Every round
    // sets both states outright, so no row depends on the one before it.
    const Row rows[] = {
        {"off", false, false, ":/Resources/06_Tracer_aus.png"},
        {"window", true, false, ":/Resources/05_Tracer_Ausgabe_Fenster.png"},
        {"file", false, true, ":/Resources/04_Tracer_Ausgabe_Datei.png"},
        {"both", true, true, ":/Resources/08_Tracer_Datei_Fenster.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        select({QStringLiteral("DockTracer/A/B")});
        if (row.enabled)
            m_widget->setEnabled();
        else
            m_widget->setDisabled();
        if (row.withFile)
            selectFile(file);
        else
            m_widget->disableFile();
        EXPECT_EQ(m_ab.getState().testFlag(cTracer::TracerStateEnabled), row.enabled);
        EXPECT_EQ(m_ab.getState().testFlag(cTracer::TracerStateFile), row.withFile);
        const QImage expected = iconImage(QIcon(QString::fromLatin1(row.icon)));
        // If the resource were missing, two empty images could compare equal and the check below
        // would pass for nothing.
        ASSERT_FALSE(expected.isNull());
        // The item is looked up again after the actions, so the check does not rely on an old
        // pointer.
        EXPECT_EQ(iconImage(item(QStringLiteral("DockTracer/A/B"))->icon(0)), expected);
    }
}

TEST_F(TracerConfigTest, AGroupActsOnEveryTracerBelowIt)
{
    select({QStringLiteral("DockTracer/A")});
    m_widget->setDisabled();
    EXPECT_FALSE(m_ab.getState().testFlag(cTracer::TracerStateEnabled));
    EXPECT_FALSE(m_abc.getState().testFlag(cTracer::TracerStateEnabled));
    // cout lies under Core, outside the selected group, and must stay enabled.
    EXPECT_TRUE(m_out.getState().testFlag(cTracer::TracerStateEnabled));

    // A group and a single tracer from another group are selected together, and the action has to
    // reach both.
    select({QStringLiteral("DockTracer/A"), QStringLiteral("DockTracer/Core/cout")});
    m_widget->setEnabled();
    EXPECT_TRUE(m_ab.getState().testFlag(cTracer::TracerStateEnabled));
    EXPECT_TRUE(m_abc.getState().testFlag(cTracer::TracerStateEnabled));
    // This tracer started disabled and sits inside the subgroup C, so it shows that the action
    // goes down more than one level.
    EXPECT_TRUE(m_ac.getState().testFlag(cTracer::TracerStateEnabled));

    // A double click flips one tracer.
    m_widget->itemDoubleClicked(item(QStringLiteral("DockTracer/Core/cout")), 0);
    EXPECT_FALSE(m_out.getState().testFlag(cTracer::TracerStateEnabled));
    // A double click on a group does nothing: cout stays disabled, where a flip of everything
    // below Core would have enabled it again.
    m_widget->itemDoubleClicked(item(QStringLiteral("DockTracer/Core")), 0);
    EXPECT_FALSE(m_out.getState().testFlag(cTracer::TracerStateEnabled));
}

TEST_F(TracerConfigTest, AFileReachesExactlyTheSelectedTracersAndAGroupSharesOneNumberedFile)
{
    select({QStringLiteral("DockTracer/A/B")});
    selectFile(m_dir.filePath(QStringLiteral("ab.txt")));
    EXPECT_TRUE(m_ab.getState().testFlag(cTracer::TracerStateFile));
    EXPECT_FALSE(m_abc.getState().testFlag(cTracer::TracerStateFile)) << "A/BC only begins like A/B";
    // The chosen name is remembered in the settings.
    EXPECT_EQ(QSettings().value(QStringLiteral("TracerView/selectfile")).toString(), m_dir.filePath(QStringLiteral("ab.txt")));

    // A/BC keeps its own file when A/B lets go of its.
    select({QStringLiteral("DockTracer/A/BC")});
    // Both tracers now write to files of their own, so that letting go of one can be told apart
    // from letting go of both.
    selectFile(m_dir.filePath(QStringLiteral("abc.txt")));
    select({QStringLiteral("DockTracer/A/B")});
    m_widget->disableFile();
    EXPECT_FALSE(m_ab.getState().testFlag(cTracer::TracerStateFile));
    EXPECT_TRUE(m_abc.getState().testFlag(cTracer::TracerStateFile));

    // An existing trace0.txt makes the number 0 taken, so %id has to move on to 1.
    QFile taken(m_dir.filePath(QStringLiteral("trace0.txt")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    select({QStringLiteral("DockTracer/Core")});
    selectFile(m_dir.filePath(QStringLiteral("trace%id.txt")));
    // The number is chosen once for the whole selection. If each tracer chose its own, cerr could
    // end up in a different file from cout.
    EXPECT_EQ(m_out.getFileName(), m_dir.filePath(QStringLiteral("trace1.txt")));
    EXPECT_EQ(m_err.getFileName(), m_dir.filePath(QStringLiteral("trace1.txt")));

    // A cancelled question changes nothing.
    select({QStringLiteral("DockTracer/A/B")});
    // After the empty answer A/B still has no file, and the settings keep the earlier pattern with
    // %id in it, not the resolved name trace1.txt.
    selectFile(QString());
    EXPECT_FALSE(m_ab.getState().testFlag(cTracer::TracerStateFile));
    EXPECT_EQ(QSettings().value(QStringLiteral("TracerView/selectfile")).toString(),
              m_dir.filePath(QStringLiteral("trace%id.txt")));
}

TEST_F(TracerConfigTest, TheMenuJudgesOneTracerAndOffersEverythingForSeveral)
{
    m_widget->show();
    // Opens the context menu at the middle of an item and returns its entries; i_trigger names the
    // entry to choose, and empty chooses none. The item is scrolled into view before its rectangle
    // is read, since scrolling moves it.
    const auto menuAt = [&](const QString& i_path, const QString& i_trigger = QString()) {
        tree()->scrollToItem(item(i_path));
        const QPoint at = tree()->visualItemRect(item(i_path)).center();
        return popupEntries([&] { m_widget->itemClicked(at); }, i_trigger);
    };
    // An item inside a collapsed group has no visible rectangle to click on.
    tree()->expandAll();
    select({QStringLiteral("DockTracer/A/B")});
    QList<MenuEntry> entries = menuAt(QStringLiteral("DockTracer/A/B"));
    ASSERT_NE(findEntry(entries, QStringLiteral("Enable")), nullptr);
    // A/B is already enabled, so for this single tracer Enable is greyed out and Disable is
    // offered.
    EXPECT_FALSE(findEntry(entries, QStringLiteral("Enable"))->enabled);
    EXPECT_TRUE(findEntry(entries, QStringLiteral("Disable"))->enabled);
    EXPECT_TRUE(findEntry(entries, QStringLiteral("Select"))->enabled);
    EXPECT_EQ(findEntry(entries, QStringLiteral("Expand All")), nullptr) << "a leaf has no expansion entries";

    select({QStringLiteral("DockTracer/A/B"), QStringLiteral("DockTracer/A/BC")});
    // With two tracers selected, no entry is greyed out, although both are enabled and Enable
    // would change nothing. Disable is chosen here, and the checks after the loop expect it to
    // reach both.
    entries = menuAt(QStringLiteral("DockTracer/A/B"), QStringLiteral("Disable"));
    for (const MenuEntry& entry : entries)
        EXPECT_TRUE(entry.enabled) << entry.text.toStdString();
    EXPECT_FALSE(m_ab.getState().testFlag(cTracer::TracerStateEnabled));
    EXPECT_FALSE(m_abc.getState().testFlag(cTracer::TracerStateEnabled));

    select({QStringLiteral("DockTracer/A")});
    // The group was opened by expandAll() above, so the Collapse entry has something to close.
    entries = menuAt(QStringLiteral("DockTracer/A"), QStringLiteral("Collapse"));
    EXPECT_NE(findEntry(entries, QStringLiteral("Expand All")), nullptr);
    EXPECT_FALSE(item(QStringLiteral("DockTracer/A"))->isExpanded());
}

TEST_F(TracerConfigTest, TheFilterKeepsMatchesWithTheirAncestorsAndDescendants)
{
    // setText() does not emit textEdited, which Qt sends only for input by the user, so the signal
    // is emitted by hand.
    filter()->setText(QStringLiteral("OUT"));
    emit filter()->textEdited(QStringLiteral("OUT"));
    EXPECT_FALSE(item(QStringLiteral("DockTracer"))->isHidden());
    EXPECT_FALSE(item(QStringLiteral("DockTracer/Core"))->isHidden());
    // "OUT" finds cout, so case does not matter. Its ancestors stay visible to keep it reachable,
    // while its sibling cerr and the group A hold no match and are hidden.
    EXPECT_FALSE(item(QStringLiteral("DockTracer/Core/cout"))->isHidden());
    EXPECT_TRUE(item(QStringLiteral("DockTracer/Core/cerr"))->isHidden());
    EXPECT_TRUE(item(QStringLiteral("DockTracer/A"))->isHidden());

    // A matching group keeps everything below it.
    emit filter()->textEdited(QStringLiteral("a"));
    // Neither C nor D contains an "a"; they are visible because a group above them matches. The
    // field still reads "OUT", so the rows follow the text carried by the signal.
    EXPECT_FALSE(item(QStringLiteral("DockTracer/A/C/D"))->isHidden());

    // An empty filter shows every item again.
    emit filter()->textEdited(QString());
    EXPECT_FALSE(item(QStringLiteral("DockTracer/Core/cerr"))->isHidden());
    EXPECT_FALSE(item(QStringLiteral("DockTracer/A"))->isHidden());
    // Core is still open after the filter is cleared.
    EXPECT_TRUE(item(QStringLiteral("DockTracer/Core"))->isExpanded());
}

TEST_F(TracerConfigTest, TheExpansionOfGroupsIsKeptBetweenRuns)
{
    item(QStringLiteral("DockTracer"))->setExpanded(true);
    item(QStringLiteral("DockTracer/A"))->setExpanded(true);
    // Collapsed explicitly, so that a closed group is covered as well as open ones.
    item(QStringLiteral("DockTracer/A/C"))->setExpanded(false);
    // Destroying the widget is what stores the expansion, so the settings are read after this.
    m_widget.reset();
    QSettings settings;
    EXPECT_TRUE(settings.value(QStringLiteral("TracerView/DockTracer")).toBool());
    EXPECT_TRUE(settings.value(QStringLiteral("TracerView/DockTracer/A")).toBool());
    // Only the presence of the key is checked here: a closed group is stored too. Its value shows
    // below, when the new widget leaves the group closed.
    EXPECT_TRUE(settings.contains(QStringLiteral("TracerView/DockTracer/A/C")));
    EXPECT_FALSE(settings.contains(QStringLiteral("TracerView/DockTracer/A/B"))) << "leaves below the top are not stored";

    // A second widget over the same tracers stands for the next run and takes its expansion from
    // the settings.
    m_widget = makeWidget();
    EXPECT_TRUE(item(QStringLiteral("DockTracer"))->isExpanded());
    EXPECT_TRUE(item(QStringLiteral("DockTracer/A"))->isExpanded());
    EXPECT_FALSE(item(QStringLiteral("DockTracer/A/C"))->isExpanded());
    // Core was not opened in this test and therefore stays closed.
    EXPECT_FALSE(item(QStringLiteral("DockTracer/Core"))->isExpanded());
}

TEST_F(TracerConfigTest, TheTreeIsBuiltWhenTheApplicationHasStarted)
{
    // A bare widget without a filter field and without a call to init(), so the tree can be filled
    // only by the signal.
    auto widget = std::make_unique<cTracerConfigWidget>();
    auto* tree = new QTreeWidget(widget.get());
    tree->setObjectName(QStringLiteral("tracerTreeWidget"));
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    // The tree is checked directly after the signal, so it has to be built while the signal is
    // being handled. The fixture's tracers give it at least one entry.
    emit cReg::instance().applicationStarted();
    EXPECT_GT(tree->topLevelItemCount(), 0);
}

} // namespace
