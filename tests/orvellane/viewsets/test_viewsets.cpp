// View sets: saving asks for the runtime folder and the name, writes
// "<name>.ini" with the window's and the inner window's parts but not the
// shell's global part, and reports a folder it cannot write into; loading
// lists every view set of every runtime folder and loads the file whose path
// sorts first.
#include "viewsetsTestSupport.h"

#include "ui_MainWindow.h"

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

using viewsetstest::Errors;
using viewsetstest::WindowFixture;

namespace {

// Answers the two list questions in turn and records what was offered.
struct ItemAnswers
{
    // One entry is taken from the front per question. A null QString cancels its question, while
    // an empty but non-null one is handed over as an accepted answer, so QString() and "" test two
    // different paths.
    QStringList answers; // "" cancels
    QList<cPrompt::ItemRequest> asked;

    // The handler captures this, so the object must stay at the same address for as long as
    // questions can reach the scope.
    void install(cPrompt::HandlerScope& scope)
    {
        scope.setItemHandler([this](const cPrompt::ItemRequest& request, QString& o_item) {
            asked.append(request);
            // The request is recorded before this check, so a question beyond the prepared answers
            // is cancelled but still counts in asked.
            if (answers.isEmpty())
                return false;
            const QString answer = answers.takeFirst();
            if (answer.isNull())
                return false;
            o_item = answer;
            return true;
        });
    }
};

// The caller owns the returned scope. A plain question fails the running test and is answered with
// NoButton, so the code under test can still go on.
cPrompt::HandlerScope* unexpectedQuestions()
{
    return new cPrompt::HandlerScope([](const cPrompt::Question& q) {
        ADD_FAILURE() << "unexpected question " << q.title.toStdString();
        return cPrompt::NoButton;
    });
}

} // namespace

class ViewSets : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(m_first.isValid() && m_second.isValid());
        // The order of these two calls matters: the folder question is expected to offer first()
        // and then second().
        ASSERT_TRUE(cReg::instance().addRuntimePath(m_first.path()));
        ASSERT_TRUE(cReg::instance().addRuntimePath(m_second.path()));
        // The scope has to exist before install() dereferences it to add the item handler.
        m_scope.reset(unexpectedQuestions());
        m_items.install(*m_scope);
    }

    QString first() const { return QDir(m_first.path()).absolutePath(); }
    QString second() const { return QDir(m_second.path()).absolutePath(); }

    QTemporaryDir m_first;
    QTemporaryDir m_second;
    std::unique_ptr<cPrompt::HandlerScope> m_scope;
    ItemAnswers m_items;
};

// Each row runs one save and checks both how many questions came and which files lie in the
// viewsets folder afterwards.
TEST_F(ViewSets, SavingWritesTheNamedIniFileInTheChosenRuntimeFolder)
{
    struct Row
    {
        const char* name;
        QString folderAnswer; // null: cancelled
        QString nameAnswer;   // null: cancelled
        const char* written;  // file in second/viewsets, or null
        int questions;
    };
    // The suffix check is case-sensitive: "lab.ini" stays as it is, but "lab.INI" does not count
    // as having the extension and becomes "lab.INI.ini".
    const Row rows[] = {
        {"a plain name gets the extension", second(), "lab", "lab.ini", 2},
        {"a name with the extension keeps it", second(), "lab.ini", "lab.ini", 2},
        {"the extension is matched by case", second(), "lab.INI", "lab.INI.ini", 2},
        {"a cancelled folder question ends at once", QString(), "lab", nullptr, 1},
        {"a cancelled name question writes nothing", second(), QString(), nullptr, 2},
        {"an empty name writes nothing", second(), "", nullptr, 2},
    };
    OrvellaneWidget* w = window();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The folder is emptied and made again under the same path, which stays registered.
        // Otherwise the lab.ini of the first row would still be there when the cancelled rows
        // expect no file.
        QDir(second()).removeRecursively();
        QDir().mkpath(second());
        m_items.asked.clear();
        // Both answers are queued even when the folder question is cancelled. The unused "lab" is
        // then dropped by the next row's assignment.
        m_items.answers = QStringList{row.folderAnswer, row.nameAnswer};

        w->actionSaveViewSet();

        ASSERT_EQ(m_items.asked.size(), row.questions);
        // Listing a folder that does not exist gives an empty list, so the rows without a file
        // pass whether or not viewsets was created.
        const QStringList files = QDir(second() + "/viewsets").entryList(QDir::Files);
        if (row.written)
            EXPECT_EQ(files, QStringList{row.written});
        else
            EXPECT_TRUE(files.isEmpty()) << files.join(", ").toStdString();
    }
}

TEST_F(ViewSets, TheQuestionsOfferTheRuntimeFoldersInOrderThenTheSetsThere)
{
    ASSERT_TRUE(QDir(second()).mkpath("viewsets"));
    // Each temporary QFile creates an empty file and closes it at the end of the statement.
    // notes.txt is there to show that only .ini files are offered.
    for (const char* name : {"desk.ini", "lab.ini", "notes.txt"})
        QFile(second() + "/viewsets/" + name).open(QIODevice::WriteOnly);
    m_items.answers = QStringList{second(), "lab"};

    window()->actionSaveViewSet();

    ASSERT_EQ(m_items.asked.size(), 2);
    const cPrompt::ItemRequest& folder = m_items.asked[0];
    EXPECT_EQ(folder.title, "Runtime Folder");
    EXPECT_EQ(folder.label, "Please select the runtime folder.");
    EXPECT_EQ(folder.items, (QStringList{first(), second()}));
    EXPECT_EQ(folder.current, 0);
    EXPECT_FALSE(folder.editable);
    EXPECT_EQ(folder.parent, window());
    const cPrompt::ItemRequest& name = m_items.asked[1];
    EXPECT_EQ(name.title, "View Set Name");
    EXPECT_EQ(name.label, "Please enter the view set's name.");
    EXPECT_EQ(name.items, (QStringList{"desk.ini", "lab.ini"}));
    EXPECT_EQ(name.current, 0);
    // The name can be typed freely, unlike the folder, because a new set needs a name that is not
    // in the list yet.
    EXPECT_TRUE(name.editable);
}

TEST_F(ViewSets, ASavedViewSetHoldsBothPartsButNotTheGlobalOne)
{
    m_items.answers = QStringList{first(), "lab"};
    window()->actionSaveViewSet();
    const QString file = first() + "/viewsets/lab.ini";
    ASSERT_TRUE(QFileInfo(file).isFile());
    QSettings set(file, QSettings::IniFormat);
    for (const char* key : {"MainWindow/geometry", "MainWindow/state", "MainWindow/style", "subState"})
        EXPECT_TRUE(set.contains(key)) << key;
    // allKeys() returns keys with their full group path, so the prefix test catches whatever is
    // stored below viewcore/actions.
    for (const QString& key : set.allKeys())
        EXPECT_FALSE(key.startsWith("viewcore/actions")) << key.toStdString();
    // The user settings are left alone.
    EXPECT_FALSE(QSettings().contains("MainWindow/state"));
}

TEST_F(ViewSets, AViewSetsPlaceThatCannotBeWrittenGivesTheLineAndNoFile)
{
    // A file where the folder should be: it exists, but nothing can be
    // written below it, whoever runs the test.
    QFile blocker(first() + "/viewsets");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_items.answers = QStringList{first(), "lab"};
    Errors errors;

    window()->actionSaveViewSet();

    EXPECT_EQ(errors.texts(),
              QStringList{first() + " could not be created. Please select another runtime folder."});
    EXPECT_FALSE(QFileInfo::exists(first() + "/viewsets/lab.ini"));
}

TEST_F(ViewSets, AReadOnlyViewSetsFolderGivesTheLine)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the super-user writes into read-only folders";
    ASSERT_TRUE(QDir(first()).mkpath("viewsets"));
    // Without the write bit the folder can still be entered and listed, but no file can be created
    // in it.
    QFile::setPermissions(first() + "/viewsets", QFile::ReadOwner | QFile::ExeOwner);
    m_items.answers = QStringList{first(), "lab"};
    Errors errors;

    window()->actionSaveViewSet();

    // The write bit is restored here, before the fixture's temporary folder is cleaned up.
    QFile::setPermissions(first() + "/viewsets", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(errors.texts(),
              QStringList{first() + " could not be created. Please select another runtime folder."});
}

// Taken from first()/viewsets, "../escaped" would end up as first()/escaped.ini. Only the number
// of error lines is checked, not their wording.
TEST_F(ViewSets, ANameThatNamesAnotherFolderIsRefused)
{
    ASSERT_TRUE(QDir(first()).mkpath("viewsets"));
    m_items.answers = QStringList{first(), "../escaped"};
    Errors errors;

    window()->actionSaveViewSet();

    EXPECT_FALSE(QFileInfo::exists(first() + "/escaped.ini"));
    EXPECT_EQ(errors.texts().size(), 1);
}

TEST_F(ViewSets, LoadingListsEverySetOfEveryFolderAndTakesThePathThatSortsFirst)
{
    OrvellaneWidget* w = window();
    w->show();
    QDockWidget* audit = w->form()->auditDockWidget;
    // lab in both folders, one with the audit dock shown, one with it hidden.
    const bool firstSortsFirst = first() < second();
    // Temporary folder names are random, so either folder may sort first. The test works this out
    // at run time instead of relying on registration order.
    const QString early = firstSortsFirst ? first() : second();
    const QString late = firstSortsFirst ? second() : first();
    for (const QString& folder : {first(), second()})
        ASSERT_TRUE(QDir(folder).mkpath("viewsets"));
    audit->hide();
    const QByteArray hidden = w->saveState(0);
    // The dock is left shown after this second snapshot, so loading the early file has to change
    // something to pass.
    audit->show();
    const QByteArray shown = w->saveState(0);
    // Each temporary QSettings writes its file when it is destroyed at the end of the statement,
    // so all three sets are on disk before loading.
    QSettings(early + "/viewsets/lab.ini", QSettings::IniFormat).setValue("MainWindow/state", hidden);
    QSettings(late + "/viewsets/lab.ini", QSettings::IniFormat).setValue("MainWindow/state", shown);
    QSettings(late + "/viewsets/desk.ini", QSettings::IniFormat).setValue("MainWindow/state", shown);

    m_items.answers = QStringList{"lab"};
    w->actionLoadViewSet();

    ASSERT_EQ(m_items.asked.size(), 1);
    const cPrompt::ItemRequest& request = m_items.asked[0];
    EXPECT_EQ(request.title, "View Set Name");
    EXPECT_EQ(request.label, "Please select the view set.");
    EXPECT_FALSE(request.editable);
    // The list follows the sorted paths, not the registration order: early/lab, late/desk,
    // late/lab. If second() sorted first, registration order would give desk, lab, lab instead.
    EXPECT_EQ(request.items, (QStringList{"lab", "desk", "lab"}));
    EXPECT_FALSE(audit->isVisible()) << "the file of the folder whose path sorts first";

    m_items.answers = QStringList{QString()};
    w->actionLoadViewSet(); // cancelled: nothing changes
    EXPECT_FALSE(audit->isVisible());

    // desk exists only in the late folder and holds the shown state, so the dock hidden by the
    // first load has to come back.
    m_items.answers = QStringList{"desk"};
    w->actionLoadViewSet();
    EXPECT_TRUE(audit->isVisible());
}
