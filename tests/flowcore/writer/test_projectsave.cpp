// The project manager's commands around saving: saveProject with and without
// a dialog and its failure questions, askToSave, newProject, removeProject
// and getOrCreateProject. Every question is answered through the prompt
// seam.
#include "writer_support.h"

#include "flowcore/cPrompt.h"

#include "basecore/cFileSystem.h"

#include <QGuiApplication>
#include <QSettings>
#include <QSignalSpy>

#include <deque>

namespace {

// Answers questions from a script and notes every question and file
// request; a question past the script's end answers NoButton.
struct ScriptedPrompt
{
    // Both handlers capture this, so a ScriptedPrompt has to stay where it was built while its
    // scope lives; a copy or a move would leave them writing into the old object.
    ScriptedPrompt()
        : scope(
              [this](const cPrompt::Question& q) {
                  questions.push_back(q);
                  // Sampled while the question is open and overwritten by each later one, so after
                  // several questions it tells about the last.
                  cursorDuringQuestion = QGuiApplication::overrideCursor() != nullptr;
                  if (answers.empty())
                      return cPrompt::NoButton;
                  const cPrompt::EButton answer = answers.front();
                  answers.pop_front();
                  return answer;
              },
              [this](const cPrompt::SaveFileRequest& r) {
                  fileRequests.push_back(r);
                  return fileAnswer;
              })
    {
    }

    std::deque<cPrompt::EButton> answers;
    QString fileAnswer;
    std::vector<cPrompt::Question> questions;
    std::vector<cPrompt::SaveFileRequest> fileRequests;
    bool cursorDuringQuestion = false;
    // Declared last so that the lists above exist before the handlers are installed and are still
    // there when the scope ends.
    cPrompt::HandlerScope scope;
};

// Reads the setting that saveProject leaves behind. In spite of the key's name the tests expect a
// whole file name in it, such as the path of own.cgraph; a missing key gives an empty string.
QString savedDir()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("RootProject"));
    return settings.value(QStringLiteral("saveprojectdir")).toString();
}

// An empty value removes the key instead of storing an empty text, so the manager meets the same
// state as before any save.
void setSavedDir(const QString& i_value)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("RootProject"));
    if (i_value.isEmpty())
        settings.remove(QStringLiteral("saveprojectdir"));
    else
        settings.setValue(QStringLiteral("saveprojectdir"), i_value);
}

QString personalGraphs()
{
    return QDir::cleanPath(cFileSystem::getUserDocumentsPath() + QStringLiteral("/graphs"));
}

// Replaces $T by the test folder and $G by the personal graphs folder.
QString expand(const char* i_text, const WriterWorld& i_world)
{
    // Plain text replacement, so it works on a bare path as well as inside a longer message: with
    // the test folder /tmp/a, "$T/own.cgraph" becomes "/tmp/a/own.cgraph". Text without a
    // placeholder, the empty one included, comes back as it was.
    QString text = QString::fromUtf8(i_text);
    text.replace(QStringLiteral("$T"), i_world.dir.path());
    text.replace(QStringLiteral("$G"), personalGraphs());
    return text;
}

// The rows fill %1 with a path that still holds $T; the placeholder is replaced only when the test
// passes the whole message through expand.
const QString kSaveFailed = QStringLiteral(
    "The file could not be saved as<br /><br />%1<br /><br />Do you wish to save a copy in your personal graph "
    "directory?");

} // namespace

TEST(ProjectSave, SaveProjectFollowsTheTable)
{
    struct Row
    {
        const char* name;
        const char* projectFile; // the project's file name before the save
        // Used when dialog is true or the project has no file name yet; otherwise the project's
        // own name wins.
        const char* given;       // o_filename on the way in
        bool dialog;
        // Null and "" differ: null means that no request may come, "" that the dialog comes up and
        // is cancelled.
        const char* dialogAnswer; // null: no file dialog may be shown
        std::vector<cPrompt::EButton> answers;
        bool result;
        // On failure this is the last name tried, so the "blocked" row ends with the personal
        // copy's name although nothing was written there. Only the cancelled dialog leaves it
        // empty.
        const char* used;      // o_filename on the way out
        const char* written;   // the file that must hold the project, or null
        QStringList questions; // the questions' texts, in order
    };
    // The rows rely on there being no folder "missing", so that a save into it fails. On Yes just
    // the file name moves over: "$T/missing/y.cgraph" is tried again as "$G/y.cgraph".
    const Row rows[] = {
        {"no dialog and a file name ignores the given name", "$T/own.cgraph", "$T/given.cgraph", false, nullptr,
         {}, true, "$T/own.cgraph", "$T/own.cgraph", {}},
        {"a dialog with a given name shows no dialog", "$T/own.cgraph", "$T/given.cgraph", true, nullptr, {}, true,
         "$T/given.cgraph", "$T/given.cgraph", {}},
        {"no file name and nothing given asks the file dialog", "", "", false, "$T/picked.cgraph", {}, true,
         "$T/picked.cgraph", "$T/picked.cgraph", {}},
        {"a cancelled file dialog saves nothing", "", "", true, "", {}, false, "", nullptr, {}},
        {"a failure answered No writes nothing and answers false", "", "$T/missing/x.cgraph", false, nullptr,
         {cPrompt::No}, false, "$T/missing/x.cgraph", nullptr, {kSaveFailed.arg("$T/missing/x.cgraph")}},
        {"a failure answered Yes writes into the personal graphs folder", "", "$T/missing/y.cgraph", false, nullptr,
         {cPrompt::Yes}, true, "$G/y.cgraph", "$G/y.cgraph", {kSaveFailed.arg("$T/missing/y.cgraph")}},
        {"a second failure says so and answers false", "", "$T/missing/blocked.cgraph", false, nullptr,
         {cPrompt::Yes, cPrompt::Ok}, false, "$G/blocked.cgraph", nullptr,
         {kSaveFailed.arg("$T/missing/blocked.cgraph"), "The file could not be saved."}},
    };
    // A folder where the personal copy of "blocked" would go.
    ASSERT_FALSE(personalGraphs().isEmpty());
    // A directory of that name cannot be opened as a file for writing, which forces the second
    // failure. mkpath also creates the personal graphs folder itself on the way.
    QDir().mkpath(personalGraphs() + "/blocked.cgraph");

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriterWorld w;
        setSavedDir(QString());
        w.box("box");
        w.project->setFilename(expand(row.projectFile, w));
        w.project->setChanged();
        ScriptedPrompt prompt;
        prompt.answers.assign(row.answers.begin(), row.answers.end());
        // If a dialog comes up where the row allows none, this name matches no expected one, so
        // the name check fails along with the count of requests.
        prompt.fileAnswer = row.dialogAnswer ? expand(row.dialogAnswer, w) : QStringLiteral("$unexpected");
        // A copy left by an earlier run would let the Yes row pass without a write.
        QFile::remove(personalGraphs() + "/y.cgraph");

        QString name = expand(row.given, w);
        const bool result = cProjectManager::instance().saveProject(name, row.dialog);

        EXPECT_EQ(result, row.result);
        EXPECT_EQ(name, expand(row.used, w));
        EXPECT_EQ(prompt.fileRequests.size(), row.dialogAnswer ? 1u : 0u);
        ASSERT_EQ(prompt.questions.size(), std::size_t(row.questions.size()));
        for (std::size_t i = 0; i < prompt.questions.size(); ++i) {
            EXPECT_EQ(prompt.questions[i].title, "Save dataflow");
            EXPECT_EQ(prompt.questions[i].icon, cPrompt::EIcon::Warning);
            EXPECT_EQ(prompt.questions[i].text, expand(row.questions[int(i)].toUtf8().constData(), w));
        }
        if (!prompt.questions.empty()) {
            EXPECT_EQ(prompt.questions[0].buttons, cPrompt::Yes | cPrompt::No);
            EXPECT_EQ(prompt.questions[0].defaultButton, cPrompt::Yes);
        }
        if (prompt.questions.size() > 1) {
            EXPECT_EQ(prompt.questions[1].buttons, cPrompt::EButtons(cPrompt::Ok));
        }
        if (row.written) {
            const QString written = expand(row.written, w);
            EXPECT_TRUE(fileBytes(written).startsWith("Graph (flow\n  Station (test/writerBox box)\n"));
            EXPECT_EQ(w.project->getFilename(), written);
            EXPECT_FALSE(w.project->hasChanged());
            EXPECT_TRUE(w.trace.general().contains(written + " has been saved successfully."));
        } else {
            EXPECT_EQ(w.project->getFilename(), expand(row.projectFile, w));
            EXPECT_TRUE(w.project->hasChanged());
        }
        EXPECT_FALSE(QFileInfo::exists(w.path("given.cgraph")) && !row.dialog);
        // The last name tried is kept whenever a write was tried.
        EXPECT_EQ(savedDir(), row.used[0] && QString(row.used) != "" ? expand(row.used, w) : QString());
    }
    // The folder lies in the user's documents path, outside the test folder, so the test has to
    // take it away itself.
    QDir(personalGraphs() + "/blocked.cgraph").removeRecursively();
}

TEST(ProjectSave, FileDialogStartsInTheProjectFileTheLastSavedFolderOrThePersonalGraphs)
{
    struct Row
    {
        const char* name;
        const char* projectFile;
        // Holds a file name, of which only the folder counts: "/somewhere/else/last.cgraph" starts
        // the dialog in "/somewhere/else/".
        const char* lastSaved;
        bool dialog;
        const char* start;
    };
    const Row rows[] = {
        {"a dialog starts at the project's file", "$T/own.cgraph", "", true, "$T/own.cgraph"},
        {"else in the folder saved to last", "", "/somewhere/else/last.cgraph", false, "/somewhere/else/"},
        {"else in the personal graphs", "", "", false, "$G"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriterWorld w;
        setSavedDir(QString::fromLatin1(row.lastSaved));
        w.project->setFilename(expand(row.projectFile, w));
        ScriptedPrompt prompt;
        // Left empty so that the dialog is asked even in the row whose project has a file name and
        // passes dialog as true.
        QString name;
        EXPECT_FALSE(cProjectManager::instance().saveProject(name, row.dialog));
        ASSERT_EQ(prompt.fileRequests.size(), 1u);
        EXPECT_EQ(QDir::cleanPath(prompt.fileRequests[0].directory), QDir::cleanPath(expand(row.start, w)));
        EXPECT_EQ(prompt.fileRequests[0].title, "Save dataflow flow");
        EXPECT_EQ(prompt.fileRequests[0].filter, "Graph Files(*.cgraph)");
        // Nothing was tried: the last saved name stays.
        EXPECT_EQ(savedDir(), QString::fromLatin1(row.lastSaved));
    }
    setSavedDir(QString());
}

// askToSave answers whether the caller may go on: true once the changes are saved or dropped,
// false when they are to be kept or the save failed.
TEST(ProjectSave, AskToSaveFollowsTheSettingAndTheAnswer)
{
    struct Row
    {
        const char* name;
        bool ask;
        cPrompt::EButton answer;
        bool writable;
        bool result;
        bool changedAfter;
        int questions;
        // Told apart from changedAfter because the flag is also cleared when changes are dropped:
        // No ends with changedAfter false and saved false.
        bool saved;
    };
    const Row rows[] = {
        {"the setting off drops the changes without a question", false, cPrompt::NoButton, true, true, false, 0,
         false},
        {"Yes saves under the project's file name", true, cPrompt::Yes, true, true, false, 1, true},
        {"Yes with a failing save answers false", true, cPrompt::Yes, false, false, true, 2, false},
        {"No drops the changes", true, cPrompt::No, true, true, false, 1, false},
        {"Cancel keeps them", true, cPrompt::Cancel, true, false, true, 1, false},
        {"closing the box keeps them", true, cPrompt::NoButton, true, false, true, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriterWorld w;
        ScopedSetting setting("globals/dataflow/askToSave", row.ask);
        w.box("box");
        const QString file = row.writable ? w.path("mine.cgraph") : w.path("missing/mine.cgraph");
        w.project->setFilename(file);
        w.project->setChanged();
        ScriptedPrompt prompt;
        // The failed save's own question is answered No.
        prompt.answers = {row.answer, cPrompt::No};
        // Set beforehand so that the test sees askToSave lift it for the question and put it back
        // afterwards.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);

        EXPECT_EQ(cProjectManager::instance().askToSave(), row.result);

        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // One restore has to empty the cursor stack; a cursor left over would show that askToSave
        // put back more than it took away.
        QGuiApplication::restoreOverrideCursor();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(w.project->hasChanged(), row.changedAfter);
        EXPECT_EQ(int(prompt.questions.size()), row.questions);
        if (!prompt.questions.empty()) {
            const cPrompt::Question& q = prompt.questions[0];
            EXPECT_EQ(q.icon, cPrompt::EIcon::Warning);
            EXPECT_EQ(q.title, "Dataflow changed");
            EXPECT_EQ(q.text, "The data flow has been changed. Do you want to save this data flow?");
            EXPECT_EQ(q.buttons, cPrompt::Yes | cPrompt::No | cPrompt::Cancel);
            EXPECT_EQ(q.defaultButton, cPrompt::Cancel);
            EXPECT_FALSE(prompt.cursorDuringQuestion);
        }
        EXPECT_EQ(QFileInfo::exists(file), row.saved);
    }
}

namespace {

// Keeps the manager's current project to the test and removes what is left.
struct ManagerWorld
{
    // Registers the station type that the tests add by name, then takes the current project out of
    // the manager and remembers it, so each test begins with none.
    ManagerWorld()
    {
        WriterBox::registerType();
        previous = cProjectManager::instance().setProject(nullptr);
    }
    // The test's project must go before the earlier one is put back, or removeProject would hit
    // the wrong project. The setting is off meanwhile, so that a changed leftover raises no
    // question when no scripted prompt is there to answer.
    ~ManagerWorld()
    {
        {
            ScopedSetting off("globals/dataflow/askToSave", false);
            cProjectManager::instance().removeProject();
        }
        cProjectManager::instance().setProject(previous);
    }
    cProjectManager* manager = &cProjectManager::instance();
    cProject* previous = nullptr;
    TraceLines trace{TraceLines::DropHeldBack};
};

// Stands for the player type, so that the one-player rule can be seen.
class TestPlayer : public cStation
{
};

} // namespace

// An empty name becomes "unnamed" and sets the signal's second argument; getOrCreateProject hands
// out the current project and ignores the name it is given.
TEST(ProjectManager, NewProjectNamesAndAnnouncesTheProject)
{
    struct Row
    {
        const char* given;
        const char* name;
        bool empty;
    };
    const Row rows[] = {{"", "unnamed", true}, {"flow", "flow", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ManagerWorld m;
        QSignalSpy created(m.manager, &cProjectManager::projectCreated);
        cProject* project = m.manager->newProject(QString::fromLatin1(row.given));
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(m.manager->getProject(), project);
        EXPECT_EQ(project->getName(), row.name);
        ASSERT_EQ(created.count(), 1);
        EXPECT_EQ(created[0][0].value<cProject*>(), project);
        EXPECT_EQ(created[0][1].toBool(), row.empty);
        EXPECT_EQ(m.manager->getOrCreateProject(QStringLiteral("other")), project);
    }
    ManagerWorld m;
    cProject* made = m.manager->getOrCreateProject(QStringLiteral("made"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getName(), "made");
    EXPECT_EQ(m.manager->newProject()->getName(), "unnamed");
}

// newProject returns null when the question ends in Cancel, and then the old project stays current
// with its child and changed flag.
TEST(ProjectManager, NewProjectAsksOnlyForAChangedProject)
{
    struct Row
    {
        const char* name;
        bool changed;
        bool ask;
        cPrompt::EButton answer;
        bool replaced;
        int questions;
    };
    // Rows that expect no question still script Cancel, so a question asked by mistake would keep
    // the old project and fail the row twice.
    const Row rows[] = {
        {"an unchanged project is replaced without a question", false, true, cPrompt::Cancel, true, 0},
        {"a changed project and Cancel keep the project", true, true, cPrompt::Cancel, false, 1},
        {"a changed project and No replace it", true, true, cPrompt::No, true, 1},
        {"the setting off replaces it without a question", true, false, cPrompt::Cancel, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ManagerWorld m;
        cProject* old = m.manager->newProject(QStringLiteral("old"));
        ASSERT_NE(old, nullptr);
        old->addStation(QString::fromLatin1(WriterBox::typeName()), QStringLiteral("box"));
        if (row.changed)
            old->setChanged();
        else
            old->resetChanged();
        ScopedSetting setting("globals/dataflow/askToSave", row.ask);
        ScriptedPrompt prompt;
        prompt.answers = {row.answer};
        // Pointers only: the nodes are gone once the signal has been heard.
        QList<const void*> removed;
        // As context object it ends the connection when it is destroyed, before the list. When the
        // old project is kept, it is removed only in ManagerWorld's destructor, after the list is
        // gone, and the lambda must not run then.
        QObject listening;
        QObject::connect(old, &cGraph::nodeRemoved, &listening, [&](cDfpNode* i_node) { removed << i_node; });

        cProject* made = m.manager->newProject(QStringLiteral("new"));

        EXPECT_EQ(int(prompt.questions.size()), row.questions);
        if (row.replaced) {
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(m.manager->getProject(), made);
            // The old project's child went first, then the project itself.
            ASSERT_EQ(removed.size(), 2);
            // Cast by way of cDfpNode, as the signal hands out that pointer; the address of the
            // base part may differ from that of the whole object.
            EXPECT_EQ(removed[1], static_cast<const void*>(static_cast<cDfpNode*>(old)));
        } else {
            EXPECT_EQ(made, nullptr);
            EXPECT_EQ(m.manager->getProject(), old);
            EXPECT_TRUE(old->hasChanged());
            EXPECT_EQ(old->getNumChildren(), 1u);
        }
    }
}

TEST(ProjectManager, RemoveProjectDestroysRemovesAndForgetsTheProject)
{
    ManagerWorld m;
    m.manager->removeProject(); // nothing current: nothing happens
    cProject* project = m.manager->newProject(QStringLiteral("p"));
    ASSERT_NE(project, nullptr);
    project->addStation(QString::fromLatin1(WriterBox::typeName()), QStringLiteral("a"));
    // b lies inside g, so the signal connected to project does not report it: three names are
    // expected for four nodes.
    cGraph* sub = project->createGraph(nullptr, QStringLiteral("g"));
    sub->addStation(QString::fromLatin1(WriterBox::typeName()), QStringLiteral("b"));
    QStringList removed;
    QObject listening;
    QObject::connect(project, &cGraph::nodeRemoved, &listening,
                     [&](cDfpNode* i_node) { removed << i_node->getName(); });
    // The count is read right after removeProject with no event loop in between, so the project
    // has to be deleted within the call.
    QSignalSpy destroyed(project, &QObject::destroyed);

    m.manager->removeProject();

    EXPECT_EQ(m.manager->getProject(), nullptr);
    EXPECT_FALSE(m.manager->hasChanged());
    EXPECT_EQ(destroyed.count(), 1);
    // Children first, first child first, then the project with itself.
    EXPECT_EQ(removed, QStringList({"a", "g", "p"}));
}

TEST(ProjectManager, ANewProjectTakesAPlayerWhileTheOldOneHadOne)
{
    // A static local is initialised once per process, so the type is registered once even if the
    // test is repeated; || true keeps the value independent of the registration's result.
    static const bool registered =
        cStation::registercStation(QStringLiteral("source/player"), [] { return new TestPlayer; }) || true;
    (void)registered;
    ManagerWorld m;
    cProject* old = m.manager->newProject(QStringLiteral("old"));
    old->setEnabled(true);
    cStation* first = old->addStation(QStringLiteral("source/player"));
    ASSERT_NE(first, nullptr);
    first->setEnabled(true);
    EXPECT_EQ(old->addStation(QStringLiteral("source/player")), nullptr);
    EXPECT_TRUE(m.trace.errors().contains("Only one player per data flow allowed."));
    // Without this newProject might ask about the changes, and no handler is installed here.
    old->resetChanged();

    cProject* fresh = m.manager->newProject(QStringLiteral("fresh"));
    ASSERT_NE(fresh, nullptr);
    fresh->setEnabled(true);
    EXPECT_NE(fresh->addStation(QStringLiteral("source/player")), nullptr);
}
