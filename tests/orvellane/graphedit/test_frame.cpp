// The graph window: the zoom box and buttons, the layout menu, the title,
// the stored window state and the SVG export.

#include "graphEditFixture.h"

#include "flowcore/cPrompt.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

using namespace graphedittest;

namespace {

// Adds to the window fixture what the frame tests share: the zoom box, the actions and the layout
// menu, all reached through the frame, and a temporary directory for files. The helpers look at
// frame when they are called, so openFrame has to run first, and after a second openFrame they
// work on the new window.
class FrameTest : public GraphEditFixture
{
protected:
    void SetUp() override
    {
        // The base creates the project and installs the factory for the recording layout engine,
        // so it has to run before a test opens a window.
        GraphEditFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // Just a path: no file exists there until a test writes settings, which lets the cancelled
        // export expect an empty directory.
        settingsFile = dir.filePath(QStringLiteral("project.ini"));
    }

    QComboBox* box() const { return frame->getZoomBox(); }
    QString boxText() const { return box()->lineEdit()->text(); }
    // Replaces the whole text and commits it with Return. setText by itself emits neither
    // returnPressed nor editingFinished; the key press does.
    void type(const QString& i_text)
    {
        box()->lineEdit()->setFocus();
        box()->lineEdit()->setText(i_text);
        QTest::keyClick(box()->lineEdit(), Qt::Key_Return);
    }
    QAction* action(const QString& i_text) const
    {
        for (QAction* candidate : frame->findChildren<QAction*>())
            if (candidate->text() == i_text)
                return candidate;
        return nullptr;
    }
    // Recognises the button by its instant popup and not by a text, so a second button of that
    // kind placed earlier among the frame's children would be returned instead.
    QMenu* layoutMenu() const
    {
        for (QToolButton* button : frame->findChildren<QToolButton*>())
            if (button->menu() && button->popupMode() == QToolButton::InstantPopup)
                return button->menu();
        return nullptr;
    }

    QTemporaryDir dir;
    QString settingsFile;
};

TEST_F(FrameTest, ZoomBoxOffersItsEntriesAndShowsHundredPercentAtFirst)
{
    openFrame();
    EXPECT_EQ(box()->objectName(), QStringLiteral("ZoomCombobox"));
    QStringList entries;
    for (int i = 0; i < box()->count(); ++i)
        entries.append(box()->itemText(i));
    // The order matters as much as the texts, because other tests choose entries by index: 1 is
    // 200%, 2 is 100%, 5 is 40% and 8 is 5%.
    EXPECT_EQ(entries, QStringList({"400%", "200%", "100%", "80%", "60%", "40%", "20%", "10%", "5%"}));
    EXPECT_TRUE(box()->isEditable());
    EXPECT_EQ(box()->insertPolicy(), QComboBox::NoInsert);
    EXPECT_EQ(boxText(), QStringLiteral("100.00%"));
    EXPECT_DOUBLE_EQ(frame->getZoom(), 1.0);
    EXPECT_EQ(frame->windowTitle(), project->getPathName() + QStringLiteral("(Layout)"));
}

TEST_F(FrameTest, ChoosingAnEntryScalesTheViewToItsPercentage)
{
    struct Row
    {
        const char* name;
        int index;
        double zoom;
        const char* shown;
    };
    const Row rows[] = {
        {"doubled", 1, 2.0, "200.00%"},
        {"fourfold", 0, 4.0, "400.00%"},
        {"reduced", 5, 0.4, "40.00%"},
        {"smallest", 8, 0.05, "5.00%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Gives the row a new window at 100%. The new frame is built before the assignment
        // destroys the previous one, so two frames exist for a moment.
        openFrame();
        box()->setCurrentIndex(row.index);
        // m11 is the horizontal scale and m22 the vertical one; checking both shows that the
        // drawing is not stretched.
        EXPECT_NEAR(view->transform().m11(), row.zoom, 1e-9);
        EXPECT_NEAR(view->transform().m22(), row.zoom, 1e-9);
        EXPECT_NEAR(frame->getZoom(), row.zoom, 1e-9);
        EXPECT_EQ(boxText(), QString::fromLatin1(row.shown));
        // Back to the starting entry: the view is at 100 % again.
        box()->setCurrentIndex(2);
        EXPECT_NEAR(view->transform().m11(), 1.0, 1e-9);
        EXPECT_EQ(boxText(), QStringLiteral("100.00%"));
    }
}

TEST_F(FrameTest, TypedZoomKeepsOnlyDigitsAndPointsAndIgnoresValuesThatAreNoZoom)
{
    struct Row
    {
        const char* name;
        const char* typed;
        double zoom;
        const char* shown;
    };
    // After filtering, "150 %" becomes 150 and gives a scale of 1.5, while "big" leaves nothing
    // and "1.2.3" leaves text that is no number. The ignored rows expect 1.0 because a new window
    // starts there, and the box must show 100.00% again in place of the rejected text.
    const Row rows[] = {
        {"space and percent sign removed", "150 %", 1.5, "150.00%"},
        {"plain number", "75", 0.75, "75.00%"},
        {"decimals", "12.5%", 0.125, "12.50%"},
        {"zero is ignored", "0", 1.0, "100.00%"},
        {"a point alone is ignored", ".", 1.0, "100.00%"},
        {"no digits are ignored", "big", 1.0, "100.00%"},
        {"nothing typed is ignored", "", 1.0, "100.00%"},
        {"two points are ignored", "1.2.3", 1.0, "100.00%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openFrame();
        type(QString::fromLatin1(row.typed));
        EXPECT_NEAR(view->transform().m11(), row.zoom, 1e-9);
        EXPECT_NEAR(frame->getZoom(), row.zoom, 1e-9);
        // A scale of zero has no inverse, and mapping from the viewport to the scene needs one.
        EXPECT_TRUE(view->transform().isInvertible());
        EXPECT_EQ(boxText(), QString::fromLatin1(row.shown));
    }
}

TEST_F(FrameTest, ZoomButtonsStepByTheSquareRootOfTwoWithinTheLimits)
{
    openFrame();
    action(QStringLiteral("Zoom In"))->trigger();
    EXPECT_EQ(boxText(), QStringLiteral("141.42%"));
    EXPECT_NEAR(view->transform().m11(), std::sqrt(2.0), 1e-9);
    action(QStringLiteral("Zoom Out"))->trigger();
    EXPECT_EQ(boxText(), QStringLiteral("100.00%"));
    EXPECT_NEAR(view->transform().m11(), 1.0, 1e-9);

    // The last step that starts below 400 ends at 512; later ones do nothing.
    for (int i = 0; i < 30; ++i)
        frame->zoomIn();
    // Zoom n steps in from 1 is 2^(n/2): step 17 gives about 362, still below 400, and step 18
    // gives 512. The other 12 of the 30 calls must change nothing.
    EXPECT_NEAR(frame->getZoom(), 512.0, 1e-6);
    EXPECT_EQ(boxText(), QStringLiteral("51200.00%"));
    for (int i = 0; i < 60; ++i)
        frame->zoomOut();
    // From 512 it takes 38 steps to reach 2^-10, about 0.00098, the first value not above 0.001;
    // the step before it gives about 0.00138. The lower bound of about 0.00071 proves that no
    // further step was taken.
    EXPECT_LE(frame->getZoom(), 0.001);
    EXPECT_GT(frame->getZoom(), 0.001 / std::sqrt(2.0));
    EXPECT_NEAR(view->transform().m11(), frame->getZoom(), 1e-12);

    // Factors that are no zoom leave everything as it is.
    const double before = frame->getZoom();
    // Zero, a negative, not-a-number and infinity would spoil the transform; 1.0 is a valid factor
    // that simply changes nothing.
    for (double factor : {0.0, -2.0, std::nan(""), HUGE_VAL, 1.0}) {
        frame->zoomBy(factor);
        EXPECT_DOUBLE_EQ(frame->getZoom(), before) << factor;
    }
    EXPECT_TRUE(view->transform().isInvertible());
}

TEST_F(FrameTest, CtrlFFitsTheContentAndTheBoxShowsTheScale)
{
    cStation* work = station(project, kWork, QStringLiteral("w"));
    // The fixture's factory hands the address of tables to the layout engines it makes, so this
    // rectangle stands for the computed position of the node.
    tables.nodes.insert(graphview::nodeKey(work), QRectF(0, 0, 2400, 1800));
    openFrame();
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    const double scale = view->transform().m11();
    // The sub-window is 1000 wide and the content 2400, so a fitting scale cannot exceed about
    // 0.42. A view left at 100% would fail here.
    EXPECT_LT(scale, 0.5);
    EXPECT_NEAR(frame->getZoom(), scale, 1e-12);
    EXPECT_EQ(boxText(), QString::number(scale * 100, 'f', 2) + QLatin1Char('%'));
    // The whole content is in sight.
    const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
    // One scene unit of slack on every side absorbs the rounding of the viewport to whole pixels.
    EXPECT_TRUE(shown.adjusted(-1, -1, 1, 1).contains(QRectF(0, 0, 2400, 1800)));
}

TEST_F(FrameTest, LayoutMenuHasOneEntryPerModeWithFreeFunctionKeys)
{
    // Set before the window opens, so that the menu can be compared with these modes, in this
    // order, straight away.
    tables.modes = {"Orthogonal", "Octilinear", "Hierarchic"};
    openFrame();
    QMenu* menu = layoutMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts, keys;
    for (QAction* entry : menu->actions()) {
        texts.append(entry->text());
        keys.append(entry->shortcut().toString());
    }
    EXPECT_EQ(texts, QStringList({"Orthogonal", "Octilinear", "Hierarchic"}));
    EXPECT_EQ(keys, QStringList({"F2", "F3", "F4"})) << "F1 stays Help";

    struct Row
    {
        Qt::Key key;
        const char* mode;
    };
    // The order differs from the menu's, so a key that merely moved on to the next mode would
    // fail.
    for (const Row& row : {Row{Qt::Key_F3, "Octilinear"}, Row{Qt::Key_F4, "Hierarchic"}, Row{Qt::Key_F2, "Orthogonal"}}) {
        SCOPED_TRACE(row.mode);
        // Without this, a setMode line logged earlier could satisfy the check below.
        log.clear();
        // The wait box of the previous layout took the activation with it.
        QApplication::setActiveWindow(frame->window());
        QTest::keyClick(view, row.key);
        EXPECT_TRUE(log.contains(QStringLiteral("setMode ") + row.mode)) << log.join('\n').toStdString();
        EXPECT_EQ(view->getLayoutMode(), QString::fromLatin1(row.mode));
    }
}

TEST_F(FrameTest, TitleFollowsARenameOfTheShownGraph)
{
    cGraph* inner = project->createGraph(nullptr, QStringLiteral("inner"));
    ASSERT_NE(inner, nullptr);
    openFrame(inner);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("inner(Layout)"));
    inner->setName(QStringLiteral("outer"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("outer(Layout)"));
    // The sub-window the dock handler gave the frame follows the title.
    ASSERT_NE(frame->getDockHandler().getSubWindow(), nullptr);
    EXPECT_EQ(frame->getDockHandler().getSubWindow()->windowTitle(), QStringLiteral("outer(Layout)"));
}

// Saves a window's state, destroys the window and restores the state into a new one. The scene
// size and sub-window geometry come back as stored, whereas the zoom is taken from fitting the
// content and the centre is shifted by the content's left edge.
TEST_F(FrameTest, SettingsRoundTripKeepsDockStateSizeAndLaysOutAgain)
{
    cStation* work = station(project, kWork, QStringLiteral("w"));
    tables.nodes.insert(graphview::nodeKey(work), QRectF(100, 50, 400, 300));
    openFrame();
    frame->getDockHandler().getSubWindow()->setGeometry(20, 30, 700, 500);
    // The origin is deliberately not zero: just the size is stored, so the restored rectangle
    // starts at 0, 0.
    view->setSceneRect(QRectF(-50, -60, 3000, 2000));
    box()->setCurrentIndex(1);
    view->centerOn(1500, 1000);
    {
        // The inner block ends the writer's life, which flushes the values to the file before it
        // is opened for reading.
        QSettings out(settingsFile, QSettings::IniFormat);
        frame->writeSettings(out);
    }
    QSettings stored(settingsFile, QSettings::IniFormat);
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("layout/zoom")).toDouble(), 2.0);
    EXPECT_EQ(stored.value(QStringLiteral("layout/size")).toSizeF(), QSizeF(3000, 2000));
    EXPECT_TRUE(stored.contains(QStringLiteral("layout/center")));
    EXPECT_TRUE(stored.contains(QStringLiteral("layout/subWindow/geometry")));
    // Read back instead of assuming 1500, 1000, since scrolling works in whole pixels and the real
    // centre can differ slightly.
    const QPointF centre = stored.value(QStringLiteral("layout/center")).toPointF();

    // The old window has to be gone before the new one opens, which openFrame alone would not
    // ensure. Until openFrame runs, view points at a destroyed object.
    frame.reset();
    QApplication::processEvents();
    openFrame();
    // Drops what opening the window logged, so the layout entry found below comes from
    // readSettings.
    log.clear();
    frame->readSettings(stored);
    EXPECT_EQ(frame->getDockHandler().getSubWindow()->geometry(), QRect(20, 30, 700, 500));
    EXPECT_EQ(view->sceneRect(), QRectF(0, 0, 3000, 2000));
    // Nothing was selected: a full layout, then the view fits the content.
    EXPECT_TRUE(log.contains(QStringLiteral("layout")));
    EXPECT_NEAR(frame->getZoom(), view->transform().m11(), 1e-12);
    EXPECT_EQ(boxText(), QString::number(frame->getZoom() * 100, 'f', 2) + QLatin1Char('%'));
    // The stored centre, moved right by the content's left edge.
    const QPointF now = view->mapToScene(view->viewport()->rect().center());
    // The node's left edge is at 100, hence the shift in x; its top at 50 causes none in y. The
    // tolerance is two screen pixels expressed in scene units.
    EXPECT_NEAR(now.x(), centre.x() + 100, 2.0 / frame->getZoom());
    EXPECT_NEAR(now.y(), centre.y(), 2.0 / frame->getZoom());
}

TEST_F(FrameTest, MissingOrBrokenSettingsGiveTheDefaults)
{
    struct Row
    {
        const char* name;
        std::function<void(QSettings&)> fill;
        QRectF sceneRect;
    };
    // A missing size falls back to 640 by 480. A stored text that cannot be converted yields a
    // default QSizeF instead, which is -1 by -1.
    const Row rows[] = {
        {"empty file", [](QSettings&) {}, QRectF(0, 0, 640, 480)},
        {"size that is no size", [](QSettings& s) { s.setValue(QStringLiteral("layout/size"), QStringLiteral("big")); },
         QRectF(0, 0, -1, -1)},
        {"zoom of zero", [](QSettings& s) { s.setValue(QStringLiteral("layout/zoom"), 0.0); },
         QRectF(0, 0, 640, 480)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The settings object of the previous row writes its values when it is destroyed, so the
        // file must go or they would leak into this row.
        QFile::remove(settingsFile);
        QSettings settings(settingsFile, QSettings::IniFormat);
        row.fill(settings);
        openFrame();
        frame->readSettings(settings);
        EXPECT_EQ(view->sceneRect(), row.sceneRect);
        // Whatever was stored, the view can still be mapped both ways.
        EXPECT_TRUE(view->transform().isInvertible());
        EXPECT_TRUE(std::isfinite(frame->getZoom()));
        EXPECT_GT(frame->getZoom(), 0.0);
    }
}

TEST_F(FrameTest, ClosingTheWindowWritesItsStateToTheProjectSettingsFile)
{
    openFrame();
    const QString file = cMainWindow::instance().getProjectSettingsFilename();
    // Removed after opening and before the zoom changes, so the value read at the end can only
    // have been written from here on.
    QFile::remove(file);
    // Index 5 is the 40% entry, which is stored as the factor 0.4.
    box()->setCurrentIndex(5);
    frame->close();
    QSettings stored(file, QSettings::IniFormat);
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("layout/zoom")).toDouble(), 0.4);
}

// Adds the file name remembered between exports. It lives in the application's default settings,
// not in the temporary directory, so it would outlast a test unless it is cleared before and
// after.
class SvgExportTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Removing a key also removes the keys below it, here the filename that remembered()
        // reads.
        QSettings().remove(QStringLiteral("layoutwindow/savesvg"));
    }
    void TearDown() override
    {
        QSettings().remove(QStringLiteral("layoutwindow/savesvg"));
        FrameTest::TearDown();
    }
    QString remembered() const
    {
        return QSettings().value(QStringLiteral("layoutwindow/savesvg/filename")).toString();
    }
};

TEST_F(SvgExportTest, CancelledExportWritesNothing)
{
    station(project, kWork, QStringLiteral("w"));
    openFrame();
    int asked = 0;
    // Answers the save dialog for as long as the scope lives. The empty name returned at the end
    // stands for a cancelled dialog.
    cPrompt::HandlerScope answers(cPrompt::AskFunction(), [&](const cPrompt::SaveFileRequest& request) {
        ++asked;
        EXPECT_EQ(request.title, QStringLiteral("Export As SVG"));
        EXPECT_EQ(request.filter, QStringLiteral("Scalable Vector Graphics (*.svg)"));
        EXPECT_EQ(request.parent, view);
        return QString();
    });
    action(QStringLiteral("SVG"))->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(remembered().isEmpty());
}

TEST_F(SvgExportTest, SavedDrawingLoadsAndItsNameStartsTheNextExport)
{
    cStation* work = station(project, kWork, QStringLiteral("w"));
    openFrame();
    place(work, 40, 40);
    const QString target = dir.filePath(QStringLiteral("graph.svg"));
    QStringList startedAt;
    cPrompt::HandlerScope answers(cPrompt::AskFunction(), [&](const cPrompt::SaveFileRequest& request) {
        startedAt.append(request.directory);
        return target;
    });
    view->saveContent();
    ASSERT_TRUE(QFile::exists(target));
    // Parsing the file with Qt's own SVG reader shows that the drawing is complete enough to load,
    // not merely that a file was written.
    QSvgRenderer drawing(target);
    EXPECT_TRUE(drawing.isValid());
    QFile text(target);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().contains("<title>" + project->getName().toUtf8() + "</title>"));
    EXPECT_EQ(remembered(), target);

    view->saveContent();
    // The first dialog starts with no path because SetUp cleared the remembered name; the second
    // starts at the file just saved.
    EXPECT_EQ(startedAt, QStringList({QString(), target}));
}

} // namespace
