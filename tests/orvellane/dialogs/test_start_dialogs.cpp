// The tip of the day and the tutorial gallery: when they appear, their
// show-at-next-start choice, paging through tips, and opening tutorials.

#include "dialogsTestSupport.h"

#include "dialogs/cTipOfDay.h"
#include "dialogs/cTutorialGallery.h"

#include "basecore/cVectorObj.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>

using namespace dialogstest;

namespace {

// Destroys what the dialogs have handed to deleteLater. processEvents does not deliver deferred
// deletes posted outside a running event loop, so they are sent explicitly first, and the events
// left over are handled afterwards. A test that wants to see a QPointer turn null has to call this
// first.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Reads the tip without its markup, so a tip written as <b>tip 0</b> compares equal to "tip 0".
QString plainText(cTipOfDay* i_tip)
{
    return i_tip->findChild<QTextEdit*>(QStringLiteral("textEdit"))->toPlainText();
}

// Finds a form's widget by object name and type. The check is an EXPECT because an ASSERT needs a
// function returning void, so null is still returned after a recorded failure. Callers that
// dereference the result at once rely on the widget being there.
template <typename T>
T* child(QWidget* i_parent, const char* i_name)
{
    T* found = i_parent->findChild<T*>(QLatin1String(i_name));
    EXPECT_NE(found, nullptr) << i_name;
    return found;
}

class StartDialogs : public ::testing::Test
{
protected:
    // Writes a list of quoted strings as the tip file: writeTips(2) gives [ "<b>tip 0</b>",
    // "<b>tip 1</b>" ]. The tests call it before they construct a dialog, and the number in each
    // text tells which entry is on display.
    void writeTips(int i_count)
    {
        QStringList tips;
        for (int i = 0; i < i_count; ++i)
            tips.append(QStringLiteral("\"<b>tip %1</b>\"").arg(i));
        runtime.write(QStringLiteral("config"), QStringLiteral("tipofDay.cfg"),
                      ("[ " + tips.join(QStringLiteral(", ")) + " ]").toUtf8());
    }

    // GoogleTest builds a new fixture for each test, so these three are set up before the test
    // body and destroyed in reverse order after it.
    FreshSettings settings;
    RuntimeFolder runtime;
    Answers answers;
};

} // namespace

// Passing false means a program start, as opposed to a call from the menu. With nothing stored
// yet, both dialogs must show themselves and write true under their keys.
TEST_F(StartDialogs, AtFirstStartBothAppearAndSwitchThemselvesOn)
{
    writeTips(2);
    // The dialogs delete themselves, so they are held in QPointers, which turn null at that moment
    // where a raw pointer would dangle.
    QPointer<cTipOfDay> tip = new cTipOfDay(false, nullptr);
    QPointer<cTutorialGallery> gallery = new cTutorialGallery(false, nullptr);
    // A dialog that decides not to appear is gone after this flush, as the next test shows for a
    // stored false. Still being there afterwards is therefore part of the check.
    flushDeletes();
    ASSERT_TRUE(tip && gallery);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_FALSE(tip->isModal());
    EXPECT_TRUE(gallery->isVisible());
    EXPECT_EQ(QSettings().value(QStringLiteral("showTipOfDay")), QVariant(true));
    EXPECT_EQ(QSettings().value(QStringLiteral("showTutorialGallery")), QVariant(true));
    EXPECT_EQ(plainText(tip), QStringLiteral("tip 0"));
    tip->close();
    gallery->close();
    flushDeletes();
    // Closing alone must lead to deletion, since nobody else owns these parentless dialogs.
    EXPECT_TRUE(!tip && !gallery);
}

// Takes both dialogs through the same sequence: a first start where the box is unchecked, a second
// start that must show nothing, and a call from the menu that shows the dialog and turns the
// setting on again.
TEST_F(StartDialogs, UncheckingTheBoxWarnsStoresFalseAndOnlyTheMenuBringsItBack)
{
    struct Case
    {
        const char* name;
        // Constructs the dialog; the argument is false for a program start and true for the menu.
        std::function<QDialog*(bool)> make;
        const char* key;
        // The whole recorded prompt, with the title and the text joined by a colon and a space.
        const char* warning;
    };
    const Case cases[] = {
        {"tip of the day", [](bool m) { return static_cast<QDialog*>(new cTipOfDay(m, nullptr)); }, "showTipOfDay",
         "Disable TipOfDay: You can re-enable this window from the Help Menu."},
        {"tutorial gallery", [](bool m) { return static_cast<QDialog*>(new cTutorialGallery(m, nullptr)); },
         "showTutorialGallery", "Disable Tutorial Gallery: You can open this gallery from the View Menu."},
    };
    writeTips(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second dialog would not begin from an unset state, and the prompts of
        // the first would count towards its total.
        QSettings().clear();
        answers.asked.clear();
        QPointer<QDialog> first = c.make(false);
        QCheckBox* box = child<QCheckBox>(first, "checkBox");
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isChecked());
        // click() acts like the user and fires the button's signals.
        box->click();
        EXPECT_EQ(answers.asked, QStringList{QLatin1String(c.warning)});
        EXPECT_EQ(QSettings().value(QLatin1String(c.key)), QVariant(false));
        first->close();
        flushDeletes();

        // With false stored, the constructor still returns an object, but it schedules its own
        // deletion and is gone after the flush. The stored false must survive this attempt.
        QPointer<QDialog> atStart = c.make(false);
        flushDeletes();
        EXPECT_TRUE(atStart.isNull());
        EXPECT_EQ(QSettings().value(QLatin1String(c.key)), QVariant(false));

        QPointer<QDialog> fromMenu = c.make(true);
        flushDeletes();
        ASSERT_FALSE(fromMenu.isNull());
        EXPECT_TRUE(fromMenu->isVisible());
        // Opening from the menu already stores true again, before the box is touched.
        EXPECT_EQ(QSettings().value(QLatin1String(c.key)), QVariant(true));
        // Checking it again asks nothing.
        child<QCheckBox>(fromMenu, "checkBox")->click();
        child<QCheckBox>(fromMenu, "checkBox")->click();
        // One prompt comes from unchecking in the first dialog and one from the first of the two
        // clicks here. The second click checks the box and adds none.
        EXPECT_EQ(answers.asked.size(), 2);
        EXPECT_EQ(QSettings().value(QLatin1String(c.key)), QVariant(true));
        fromMenu->close();
        flushDeletes();
    }
}

// Starts at tip 0 of 3. Previous (pushButton_2) wraps from 0 to 2 and then goes to 1; Next
// (pushButton) goes to 2, wraps to 0 and ends on 1, which is the index expected after the loop.
TEST_F(StartDialogs, PagingWrapsAroundAtBothEnds)
{
    writeTips(3);
    auto* tip = new cTipOfDay(false, nullptr);
    const struct
    {
        const char* button;
        const char* shown;
    } steps[] = {
        {"pushButton_2", "tip 2"}, {"pushButton_2", "tip 1"}, {"pushButton", "tip 2"},
        {"pushButton", "tip 0"},   {"pushButton", "tip 1"},
    };
    for (const auto& step : steps) {
        child<QPushButton>(tip, step.button)->click();
        EXPECT_EQ(plainText(tip), QLatin1String(step.shown)) << step.button;
    }
    EXPECT_EQ(tip->index(), 1);
    // The tip's Close button accepts the dialog. The result has to be read before flushDeletes,
    // which destroys the object that tip points to.
    child<QPushButton>(tip, "pushButton_3")->click();
    EXPECT_EQ(tip->result(), QDialog::Accepted);
    flushDeletes();
}

// No tip file is written here. The dialog as a whole has to stay enabled, because a disabled
// parent would also disable the Close button and the check box.
TEST_F(StartDialogs, WithoutTipsOnlyTheTextAndThePagingAreOff)
{
    QPointer<cTipOfDay> tip = new cTipOfDay(false, nullptr);
    EXPECT_EQ(tip->tipCount(), 0);
    EXPECT_TRUE(tip->isEnabled());
    EXPECT_FALSE(child<QTextEdit>(tip, "textEdit")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(tip, "pushButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(tip, "pushButton_2")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(tip, "pushButton_3")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(tip, "checkBox")->isEnabled());
    // The paging methods are called directly because click() on a disabled button does nothing.
    // With a count of 0 there is no entry to wrap to, so the index has to remain 0 and the text
    // empty.
    tip->prevEntry();
    tip->nextEntry();
    EXPECT_EQ(tip->index(), 0);
    EXPECT_TRUE(plainText(tip).isEmpty());
    child<QPushButton>(tip, "pushButton_3")->click();
    flushDeletes();
    EXPECT_TRUE(tip.isNull());
}

TEST_F(StartDialogs, TheFormsHaveTheirNamesSizesTextsAndMnemonics)
{
    writeTips(1);
    // Constructed as if from the menu, so both appear whatever the settings hold.
    QPointer<cTipOfDay> tip = new cTipOfDay(true, nullptr);
    QPointer<cTutorialGallery> gallery = new cTutorialGallery(true, nullptr);
    EXPECT_EQ(tip->objectName(), QStringLiteral("cTipOfDay"));
    // The form asks for 447 x 396; a wider button row in the test's font
    // widens it.
    EXPECT_GE(tip->width(), 447);
    EXPECT_EQ(tip->height(), 396);
    EXPECT_EQ(tip->windowTitle(), QStringLiteral("TipOfDay"));
    EXPECT_TRUE(child<QTextEdit>(tip, "textEdit")->isReadOnly());
    EXPECT_EQ(gallery->objectName(), QStringLiteral("TutorialGallery"));
    EXPECT_EQ(gallery->size(), QSize(851, 658));
    EXPECT_EQ(gallery->windowTitle(), QStringLiteral("Tutorial Gallery"));
    EXPECT_FALSE(gallery->windowFlags() & Qt::WindowContextHelpButtonHint);
    // This fixture writes no tutorials.cfg, so there are no pages, and QTabWidget reports -1 as
    // its current index.
    EXPECT_EQ(child<QTabWidget>(gallery, "tabWidget")->currentIndex(), -1);
    const struct
    {
        QWidget* dialog;
        const char* name;
        const char* text;
        // The shortcut Qt derives from the ampersand in the text: "&Next" gives Alt+N, and a text
        // without an ampersand gives an empty string.
        const char* mnemonic;
        bool checked;
    } rows[] = {
        {tip, "pushButton", "&Next", "Alt+N", false},
        {tip, "pushButton_2", "&Previous", "Alt+P", false},
        {tip, "pushButton_3", "&Close", "Alt+C", false},
        {tip, "checkBox", "&Show After next Start", "Alt+S", true},
        {gallery, "openButton", "Open Tutorial", "", false},
        {gallery, "pushButton_2", "&Close", "Alt+C", false},
        {gallery, "checkBox", "&Show After next Start", "Alt+S", true},
        {gallery, "browserCheckBox", "Open in Browser", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* b = child<QAbstractButton>(row.dialog, row.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QLatin1String(row.text));
        EXPECT_EQ(QKeySequence::mnemonic(b->text()).toString(), QLatin1String(row.mnemonic));
        // A push button that is not checkable reports false, so one column serves buttons and
        // check boxes alike.
        EXPECT_EQ(b->isChecked(), row.checked);
    }
    // Close rejects here, while the tip's Close accepts. Rejected is also the result a QDialog
    // starts with, so it is the null check after the flush that shows the click really closed the
    // gallery.
    child<QPushButton>(gallery, "pushButton_2")->click();
    EXPECT_EQ(gallery->result(), QDialog::Rejected);
    tip->close();
    flushDeletes();
    EXPECT_TRUE(!tip && !gallery);
}

namespace {

// A gallery over tutorials written by the test; the main window's opening
// is recorded, and a graph that exists becomes the current project.
class Gallery : public StartDialogs
{
protected:
    // Prepares the files before a test constructs its gallery. Basics has a complete row, a row
    // with a missing picture and an empty link, and a row whose graph file does not exist; Empty
    // has no content at all; Many has enough rows to scroll.
    void SetUp() override
    {
        // 330 pixels is twice the width of 165 that the first test expects on the label, so that
        // test also shows that the picture is scaled down.
        QImage picture(330, 220, QImage::Format_RGB32);
        picture.fill(QColor(40, 90, 160));
        picture.save(runtime.file(QStringLiteral("videos"), QStringLiteral("first.png")));
        runtime.write(QStringLiteral("graphs"), QStringLiteral("first.cgraph"), "{}");
        runtime.write(QStringLiteral("graphs"), QStringLiteral("second.cgraph"), "{}");
        QString many;
        for (int i = 0; i < 12; ++i)
            many += QStringLiteral("{ name = \"row %1\"; description = \"\"; image = \"\"; file = \"x.cgraph\"; "
                                   "link = \"\"; },")
                        .arg(i);
        // Each generated entry ends in a comma; the last one is removed so that none stands before
        // the closing bracket.
        many.chop(1);
        runtime.write(QStringLiteral("config"), QStringLiteral("tutorials.cfg"),
                      ("[ { category = \"Basics\"; content = [ "
                       "{ name = \"First\"; description = \"The <i>first</i> one\"; image = \"first.png\"; "
                       "file = \"first.cgraph\"; link = \"https://example.org/first\"; }, "
                       "{ name = \"Second\"; description = \"\"; image = \"nothere.png\"; file = \"second.cgraph\"; "
                       "link = \"\"; }, "
                       "{ name = \"Lost\"; description = \"gone\"; image = \"\"; file = \"lost.cgraph\"; "
                       "link = \"https://example.org/lost\"; } ]; }, "
                       "{ category = \"Empty\"; }, "
                       "{ category = \"Many\"; content = [ " + many + " ]; } ]")
                          .toUtf8());
        // Records the request before it creates the project, so opened lists a call even if
        // newProject fails. Only the file name is kept, because the runtime folder differs from
        // run to run. The return value tells the gallery whether a project is there to start.
        cTutorialGallery::setProjectOpener([this](const QString& i_file) {
            opened.append(QFileInfo(i_file).fileName());
            project = cProjectManager::instance().newProject(QFileInfo(i_file).baseName());
            return project != nullptr;
        });
        cTutorialGallery::setLinkOpener([this](const QUrl& i_link) { links.append(i_link.toString()); });
    }
    // The openers are static and capture this fixture, so they must be reset before it is
    // destroyed, or a later gallery would call into a dead object.
    void TearDown() override
    {
        cTutorialGallery::setProjectOpener(nullptr);
        cTutorialGallery::setLinkOpener(nullptr);
        dropProject();
    }
    // Does nothing without a current project, so it can be called after each case and again from
    // TearDown. The changed state is reset before the project is removed.
    static void dropProject()
    {
        if (cProject* current = cProjectManager::instance().getProject()) {
            current->resetChanged();
            cProjectManager::instance().removeProject();
        }
    }
    // Makes the page current and returns its table. The gallery works on the current tab, so tests
    // select a tab this way before they click or scroll. The result is null if the index is out of
    // range or the page is not a table.
    QTableWidget* tab(cTutorialGallery* i_gallery, int i_index)
    {
        auto* tabs = child<QTabWidget>(i_gallery, "tabWidget");
        tabs->setCurrentIndex(i_index);
        return qobject_cast<QTableWidget*>(tabs->widget(i_index));
    }

    QStringList opened;
    QStringList links;
    cProject* project = nullptr;
};

} // namespace

TEST_F(Gallery, EachCategoryIsATabWithPictureAndTextPerTutorial)
{
    auto* gallery = new cTutorialGallery(false, nullptr);
    auto* tabs = child<QTabWidget>(gallery, "tabWidget");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Basics"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Empty"));
    QTableWidget* basics = tab(gallery, 0);
    ASSERT_NE(basics, nullptr);
    EXPECT_EQ(basics->rowCount(), 3);
    EXPECT_EQ(basics->columnCount(), 2);
    EXPECT_EQ(basics->gridStyle(), Qt::DotLine);
    EXPECT_EQ(basics->editTriggers(), QAbstractItemView::NoEditTriggers);
    // A category without content still gets its tab, with a table of no rows.
    EXPECT_EQ(tab(gallery, 1)->rowCount(), 0);

    // Both cells are labels. Their object names carry the data for opening: the graph file on the
    // picture in column 0, the link on the text in column 1.
    auto* picture = qobject_cast<QLabel*>(basics->cellWidget(0, 0));
    auto* text = qobject_cast<QLabel*>(basics->cellWidget(0, 1));
    ASSERT_TRUE(picture && text);
    EXPECT_EQ(picture->objectName(), QStringLiteral("first.cgraph"));
    EXPECT_EQ(picture->pixmap(Qt::ReturnByValue).width(), 165);
    EXPECT_EQ(picture->minimumHeight(), 164);
    EXPECT_EQ(text->objectName(), QStringLiteral("https://example.org/first"));
    EXPECT_EQ(text->text(), QStringLiteral("<h1>First</h1><br>The <i>first</i> one"));
    EXPECT_TRUE(text->wordWrap());
    auto* second = qobject_cast<QLabel*>(basics->cellWidget(1, 1));
    // An empty description leaves the heading and the line break in place.
    EXPECT_EQ(second->text(), QStringLiteral("<h1>Second</h1><br>"));
    auto* missingPicture = qobject_cast<QLabel*>(basics->cellWidget(1, 0));
    // A picture that cannot be found leaves a label with a null pixmap; the row itself is kept and
    // can still be opened.
    EXPECT_TRUE(missingPicture->pixmap(Qt::ReturnByValue).isNull());
    gallery->close();
    flushDeletes();
}

// Selects a row, clicks Open Tutorial and compares the graph handed to the opener, the link opened
// and the project starts. Graph and link are independent: the row with the missing graph still
// opens its link, while the opener is never called and nothing starts.
TEST_F(Gallery, OpeningLoadsTheGraphRunsOneCycleAndKeepsTheGalleryOpen)
{
    struct Case
    {
        const char* name;
        int row;
        bool browser;
        QStringList opened;
        QStringList links;
        // How many starts with exactly one cycle are expected.
        int starts;
    };
    const Case cases[] = {
        {"a tutorial with a link, browser off", 0, false, {"first.cgraph"}, {}, 1},
        {"a tutorial with a link, browser on", 0, true, {"first.cgraph"}, {"https://example.org/first"}, 1},
        {"an empty link never opens a browser", 1, true, {"second.cgraph"}, {}, 1},
        {"a graph that is not there starts nothing", 2, true, {}, {"https://example.org/lost"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        links.clear();
        project = nullptr;
        auto* gallery = new cTutorialGallery(true, nullptr);
        QTableWidget* basics = tab(gallery, 0);
        child<QCheckBox>(gallery, "browserCheckBox")->setChecked(c.browser);
        basics->setCurrentCell(c.row, 1);
        int starts = 0;
        // Context object for both connections. It is declared after starts and so destroyed before
        // it, which cuts the connections before the captured references become invalid and keeps
        // one case from counting into the next.
        QObject guard;
        // The project does not exist until the button is clicked, so its started signal can only
        // be connected from within projectCreated.
        QObject::connect(&cProjectManager::instance(), &cProjectManager::projectCreated, &guard,
                         [&](cProject* i_project, bool) {
                             // A start with any other number of cycles adds 100, so a single start
                             // with 3 cycles gives 100 and cannot pass for the expected 1.
                             QObject::connect(i_project, &cProject::started, &guard,
                                              [&](int i_cycles) { starts += i_cycles == 1 ? 1 : 100; });
                         });
        child<QPushButton>(gallery, "openButton")->click();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(links, c.links);
        EXPECT_EQ(starts, c.starts);
        EXPECT_TRUE(gallery->isVisible());
        gallery->close();
        flushDeletes();
        // The next case has to begin without a current project.
        dropProject();
    }
}

TEST_F(Gallery, ADoubleClickOpensTheClickedTutorialNotTheCurrentOne)
{
    auto* gallery = new cTutorialGallery(true, nullptr);
    gallery->show();
    QTableWidget* basics = tab(gallery, 0);
    // Makes the other row current first; a gallery that opened the current row would then report
    // second.cgraph.
    basics->setCurrentCell(1, 1);
    QWidget* firstPicture = basics->cellWidget(0, 0);
    // The label covers its cell, so the event goes to the label and not to the table's viewport.
    // The gallery has to work out the row from the label.
    QTest::mouseDClick(firstPicture, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{"first.cgraph"});
    EXPECT_EQ(basics->currentRow(), 0);
    QTest::mouseDClick(basics->cellWidget(1, 1), Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{"first.cgraph", "second.cgraph"}));
    gallery->close();
    flushDeletes();
}

// The application-wide setting asks for three lines a step, yet the table must move by one row,
// and the setting must still be 3 afterwards because it applies to every other widget too.
TEST_F(Gallery, OneWheelStepScrollsOneRowAndLeavesTheDesktopSetting)
{
    QApplication::setWheelScrollLines(3);
    auto* gallery = new cTutorialGallery(true, nullptr);
    // Small enough that the twelve rows do not fit and the scroll bar gets a range.
    gallery->resize(500, 400);
    gallery->show();
    QTableWidget* many = tab(gallery, 2);
    ASSERT_EQ(many->rowCount(), 12);
    // Lets the layout settle, since the scroll range is read next.
    QCoreApplication::processEvents();
    // A maximum of at least 3 leaves room for a step of three rows from the top, so moving by
    // three could not be clamped to look like moving by one.
    ASSERT_GT(many->verticalScrollBar()->maximum(), 2);
    const int before = many->verticalScrollBar()->value();
    const QPoint centre = many->viewport()->rect().center();
    // An angle delta of 120 is one notch of a common mouse wheel, and the negative sign scrolls
    // down.
    QWheelEvent step(centre, many->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(many->viewport(), &step);
    EXPECT_EQ(many->verticalScrollBar()->value(), before + 1);
    EXPECT_EQ(QApplication::wheelScrollLines(), 3);
    gallery->close();
    flushDeletes();
}

TEST_F(Gallery, WithoutAConfigurationThereAreNoTabsAndNothingToOpen)
{
    // SetUp has already written the file, so it is removed before the gallery is constructed.
    QFile::remove(runtime.file(QStringLiteral("config"), QStringLiteral("tutorials.cfg")));
    auto* gallery = new cTutorialGallery(true, nullptr);
    EXPECT_EQ(child<QTabWidget>(gallery, "tabWidget")->count(), 0);
    EXPECT_EQ(child<QTabWidget>(gallery, "tabWidget")->currentIndex(), -1);
    // Without a tab there is no current table to take a row from, and the click must end without
    // calling the opener.
    child<QPushButton>(gallery, "openButton")->click();
    EXPECT_TRUE(opened.isEmpty());
    gallery->close();
    flushDeletes();
}

TEST_F(Gallery, TheGalleryIsDrawn)
{
    auto* gallery = new cTutorialGallery(true, nullptr);
    gallery->show();
    tab(gallery, 0);
    QCoreApplication::processEvents();
    const QImage image = renderWidget(*gallery, QStringLiteral("tutorialGallery"));
    // A blank image has a single colour. The low bound shows that something was painted without
    // fixing fonts or style.
    EXPECT_GT(colourCount(image), 4);
    gallery->close();
    flushDeletes();
}

// Uses no fixture, because it reads the repository's own runtime folder and not one written by a
// test.
TEST(ShippedStartFiles, TheTipsAndTheTutorialReadAndNameFilesThatExist)
{
    // The suite's data folder need not exist; its path leads to the repository.
    const QString runtimeDir = QDir::cleanPath(QStringLiteral(ORV_SUITE_DATA "/../../../../runtime"));
    cVectorObj tips;
    ASSERT_TRUE(tips.readFile(runtimeDir + QStringLiteral("/config/tipofDay.cfg")));
    EXPECT_GE(tips.getNumEntries(), 3u);
    for (unsigned int i = 0; i < tips.getNumEntries(); ++i) {
        QString tip;
        // The entry must be readable as a string and must not be empty; the index is printed on
        // failure.
        EXPECT_TRUE(tips.getSubObject(i)->getValue(tip) && !tip.isEmpty()) << i;
    }
    cVectorObj categories;
    ASSERT_TRUE(categories.readFile(runtimeDir + QStringLiteral("/config/tutorials.cfg")));
    ASSERT_GE(categories.getNumEntries(), 1u);
    // Looks at the first tutorial of the first category.
    const cObj* content = categories.getSubObject(0u)->getSubObject(QStringLiteral("content"));
    ASSERT_TRUE(content->isVector());
    ASSERT_GE(content->getNumEntries(), 1u);
    QString image;
    QString file;
    content->getSubObject(0u)->getValue(image, QStringLiteral("image"));
    content->getSubObject(0u)->getValue(file, QStringLiteral("file"));
    // QImage is null both for a missing file and for one it cannot decode, so this covers the two
    // at once.
    EXPECT_FALSE(QImage(runtimeDir + QStringLiteral("/videos/") + image).isNull()) << image.toStdString();
    EXPECT_EQ(file, QStringLiteral("demo.cgraph"));
}
