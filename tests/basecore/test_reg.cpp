// The registry: its tree, configuration files and their includes, runtime
// folders, add-ons, the search path and the tracer settings.

#include "basecore/cDataValObj.h"
#include "basecore/cFileSystem.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"
#include "basecore/cVectorObj.h"

#include "regTestSupport.h"

#include <QColor>
#include <QCoreApplication>
#include <QSignalSpy>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using regtest::Messages;

// Turns a vector entry of the tree into a list of texts, so that it can be compared in one step.
// An object that is not a vector, such as what getData gives for a missing key, yields an empty
// list because the loop condition tests isVector() first.
QStringList strings(const cObj* vector)
{
    QStringList texts;
    for (unsigned int i = 0; vector->isVector() && i < vector->getNumEntries(); ++i) {
        QString text;
        vector->getSubObject(i)->getValue<QString>(text);
        // The text is appended whether or not getValue succeeded, so the list is as long as the
        // vector and an empty element such as "" keeps its position.
        texts << text;
    }
    return texts;
}

// Base of the fixtures below. The registry is a singleton, so what a test puts into it stays until
// it is reset; a test that needs a second fresh start calls cRegTestAccess::reset() itself.
class Registry : public regtest::RegFixture
{
protected:
    void SetUp() override
    {
        RegFixture::SetUp();
        // Beyond creating the folder this also registers it as a runtime folder:
        // RuntimeFolderIsAddedOnce finds it first in the list without having added it. After a
        // reset in mid-test it has to be added again by hand.
        m_runtime = runtimeFolder(QStringLiteral("runtime"));
    }
    // Writes a file where addConfig finds it by its bare name, and returns the full path, which
    // tests compare with the path in the registry's records.
    QString config(const QString& name, const QByteArray& text)
    {
        return write(QStringLiteral("runtime/config/") + name, text);
    }
    cReg& reg() { return cReg::instance(); }
    QString m_runtime;
};

TEST_F(Registry, GetDataGivesTheRootOrTheVoidObject)
{
    cObj* root = reg().getData(QString());
    ASSERT_TRUE(root->isMap());
    EXPECT_EQ(root->getNumEntries(), 0u);
    // Compares pointers: a failed lookup gives the one shared void object, not null, so callers
    // may call isValid() or isMap() on the result without a null check.
    EXPECT_EQ(reg().getData(QStringLiteral("no/such/entry")), cObj::voidObject());

    // No "globals" map exists yet; storing under the path has to create it, which the isMap()
    // check below confirms. The new object is handed over and not deleted here.
    reg().setData(new cDataValObj<int>(7, 0), QStringLiteral("globals/answer"));
    int value = 0;
    EXPECT_TRUE(reg().getData(QStringLiteral("globals"))->isMap());
    EXPECT_TRUE(reg().getData(QStringLiteral("globals/answer"))->getValue<int>(value));
    EXPECT_EQ(value, 7);
}

TEST_F(Registry, IncludedFileIsMergedFirstAndTheIncluderWins)
{
    // Both files define value and list, which shows the two merge rules side by side: the leaf
    // goes from 1 to 10 because the includer is merged last, while the vector is extended, giving
    // b1, b2, m1.
    const QString b = config(QStringLiteral("b.cfg"), "{ value = 1; only_b = 2; list = [ \"b1\", \"b2\" ]; }");
    const QString main = config(QStringLiteral("main.cfg"),
                                "{ #include(\"b\"); value = 10; list = [ \"m1\" ]; }");
    ASSERT_TRUE(reg().addConfig(QStringLiteral("main"), true));

    const QList<cReg::ConfigFile> configs = reg().getConfigs();
    ASSERT_EQ(configs.size(), 2);
    EXPECT_EQ(configs[0].path, b);
    // Records stand in the order in which the files were merged, so the included file comes before
    // its includer. The link between them is parentId: b carries the id of main, and main carries
    // 0 because no file asked for it.
    EXPECT_EQ(configs[1].path, main);
    EXPECT_EQ(configs[1].parentId, 0);
    EXPECT_EQ(configs[0].parentId, configs[1].id);
    EXPECT_TRUE(configs[0].read && configs[1].read);

    int value = 0;
    EXPECT_TRUE(reg().getData(QStringLiteral("value"))->getValue<int>(value));
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(reg().getData(QStringLiteral("only_b"))->isValid());
    EXPECT_EQ(strings(reg().getData(QStringLiteral("list"))),
              QStringList({QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("m1")}));
    // The "includes" vector runs the other way round from getConfigs(): it lists main first, then
    // the file that main asked for.
    EXPECT_EQ(strings(reg().getData(QStringLiteral("includes"))), QStringList({main, b}));
}

// A later file merges into the maps of earlier ones key by key, at every
// level: leaves take the new value and its metadata, vectors grow, new
// keys join.
TEST_F(Registry, LaterFilesMergeIntoNestedMapsKeyByKey)
{
    config(QStringLiteral("first.cfg"), "{ group = { a = 1; sub = { x = 1; list = [ 1 ]; }; }; }");
    config(QStringLiteral("second.cfg"),
           "{ group = { b = 2; sub = { x = 5 #metadata( unit = \"mm\"; ); y = 2; list = [ 2 ]; }; }; fresh = { z = 3; }; }");
    ASSERT_TRUE(reg().addConfig(QStringLiteral("first"), true));
    ASSERT_TRUE(reg().addConfig(QStringLiteral("second"), true));

    // One row for each way a leaf can come out: kept from the first file (group/a), added beside
    // it (group/b, group/sub/y), replaced (group/sub/x goes from 1 to 5), or brought in with a
    // whole new map (fresh/z).
    const struct
    {
        const char* path;
        int value;
    } rows[] = {{"group/a", 1}, {"group/b", 2}, {"group/sub/x", 5}, {"group/sub/y", 2}, {"fresh/z", 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        int value = 0;
        EXPECT_TRUE(reg().getData(QString::fromLatin1(row.path))->getValue<int>(value));
        EXPECT_EQ(value, row.value);
    }
    // [ 1 ] from the first file and [ 2 ] from the second make two entries; replacing the vector
    // would leave one.
    EXPECT_EQ(reg().getData(QStringLiteral("group/sub/list"))->getNumEntries(), 2u);
    QString unit;
    EXPECT_TRUE(reg().getData(QStringLiteral("group/sub/x"))->getMetaData(QStringLiteral("unit"))->getValue<QString>(unit));
    EXPECT_EQ(unit, QStringLiteral("mm"));
    // A map that joins as a new key must have the registry's root as its parent, or a walk upwards
    // from it would not arrive in this tree.
    EXPECT_EQ(reg().getData(QStringLiteral("fresh"))->getParentObj(), reg().getData(QString()));
}

// "a.cfg" and "a" resolve to the same file. The second request returns false and gets a record of
// its own with id 2 and read unset. The list is the proof that the file was not merged again:
// vectors grow on a merge, so a second read would give x, x.
TEST_F(Registry, RepeatedRequestIsRecordedButNotRead)
{
    const QString a = config(QStringLiteral("a.cfg"), "{ list = [ \"x\" ]; }");
    EXPECT_TRUE(reg().addConfig(QStringLiteral("a.cfg"), true));
    EXPECT_FALSE(reg().addConfig(QStringLiteral("a"), true));

    const QList<cReg::ConfigFile> configs = reg().getConfigs();
    ASSERT_EQ(configs.size(), 2);
    EXPECT_FALSE(configs[1].read);
    EXPECT_EQ(configs[1].path, a);
    EXPECT_EQ(configs[1].id, 2);
    EXPECT_EQ(strings(reg().getData(QStringLiteral("list"))), QStringList({QStringLiteral("x")}));
    EXPECT_EQ(strings(reg().getData(QStringLiteral("includes"))), QStringList({a, a}));
}

// The test for the extension is case-sensitive: "site.CFG" does not count as having it, so the
// name looked up is "site.CFG.cfg".
TEST_F(Registry, ExtensionIsAppendedUnlessExactlyCfg)
{
    config(QStringLiteral("site.CFG.cfg"), "{ found = true; }");
    EXPECT_TRUE(reg().addConfig(QStringLiteral("site.CFG"), true));
    EXPECT_TRUE(reg().getData(QStringLiteral("found"))->isValid());
}

TEST_F(Registry, MissingNamesLeaveNoRecordAndANote)
{
    EXPECT_FALSE(reg().addConfig(QStringLiteral("nope1"), true));
    EXPECT_FALSE(reg().addConfig(QStringLiteral("nope2"), true));
    // Two unresolved names are two missing files, not one file asked twice.
    EXPECT_TRUE(reg().getConfigs().isEmpty());
    EXPECT_EQ(strings(reg().getData(QStringLiteral("includes"))), QStringList());

    // The notes reach the start-up report on the debug tracer.
    Messages debug(QStringLiteral("Orvellane/debug"));
    // The debug tracer is a static object shared with other tests, so its enabled state is saved
    // here and put back right after init().
    const bool wasOn = cTracer::debug.getState().testFlag(cTracer::TracerStateEnabled);
    cTracer::debug.enableTracer(true);
    reg().init(QStringList(), root());
    cTracer::debug.enableTracer(wasOn);
    EXPECT_TRUE(debug.contains(QStringLiteral("Could not open: nope1.cfg")));
    EXPECT_TRUE(debug.contains(QStringLiteral("Could not open: nope2.cfg")));
}

TEST_F(Registry, FileThatDoesNotParseLeavesNothingBehind)
{
    // The text breaks off after "a =", so the parse fails with the map still open. Neither a
    // record nor the entry a may remain.
    config(QStringLiteral("bad.cfg"), "{ a = ");
    config(QStringLiteral("good.cfg"), "{ a = 1; }");
    EXPECT_FALSE(reg().addConfig(QStringLiteral("bad"), true));
    EXPECT_TRUE(reg().getConfigs().isEmpty());
    EXPECT_FALSE(reg().getData(QStringLiteral("a"))->isValid());
    EXPECT_TRUE(reg().addConfig(QStringLiteral("good"), true));
    ASSERT_EQ(reg().getConfigs().size(), 1);
    // A parentId of 0 shows that the failed file is no longer taken for the one being read;
    // otherwise good.cfg would be recorded as included by it.
    EXPECT_EQ(reg().getConfigs()[0].parentId, 0);
}

TEST_F(Registry, RuntimeFolderIsAddedOnce)
{
    const QString extra = folder(QStringLiteral("extra"));
    // The same folder is given in two spellings, with a trailing slash and relative to the working
    // folder. The second is refused as a duplicate, so paths are compared after normalising and
    // not as text.
    EXPECT_TRUE(reg().addRuntimePath(extra + QStringLiteral("/")));
    const QString relative = QDir::current().relativeFilePath(extra);
    EXPECT_FALSE(reg().addRuntimePath(relative));
    EXPECT_FALSE(reg().addRuntimePath(QString()));
    EXPECT_FALSE(reg().addRuntimePath(at(QStringLiteral("missing"))));
    const QList<QDir> list = reg().getRuntimeList();
    // Two entries: the folder from SetUp and extra. The empty name and the missing folder were
    // refused and added nothing.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], QDir(m_runtime));
    EXPECT_EQ(list[1], QDir(extra));
}

TEST_F(Registry, PlayerExtensionsSortByPattern)
{
    // The getter returns a reference to the registry's own list, so entries are appended in any
    // order through it. The next call returns them sorted by pattern: "*.m2v" comes before "*.mp4"
    // because '2' sorts before 'p'.
    QStringList& list = reg().getPlayerExtensions();
    list << QStringLiteral("*.mp4; MPEG-4 Video") << QStringLiteral("*.avi;Audio Video Interleave")
         << QStringLiteral("*.m2v;MPEG-2 Video");
    EXPECT_EQ(reg().getPlayerExtensions(),
              QStringList({QStringLiteral("*.avi;Audio Video Interleave"), QStringLiteral("*.m2v;MPEG-2 Video"),
                           QStringLiteral("*.mp4; MPEG-4 Video")}));
}

TEST_F(Registry, ApplicationSignals)
{
    QSignalSpy started(&reg(), &cReg::applicationStarted);
    QSignalSpy closed(&reg(), &cReg::applicationClosed);
    reg().sendApplicationStarted();
    reg().sendApplicationClosed();
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(closed.count(), 1);
}

// Four threads look up one file while this thread adds 100 folders. The file lies in the first
// runtime folder, so a lookup must give the same path however far the additions have got; any
// other result means that a reader saw the list in the middle of a change.
TEST_F(Registry, WorkersLookUpFilesWhileFoldersAreAdded)
{
    const QString file = config(QStringLiteral("shared.cfg"), "{ }");
    std::atomic<bool> stop(false);
    // Workers count mismatches in an atomic, and the one expectation on the total is made on the
    // main thread after they have ended.
    std::atomic<int> wrong(0);
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&] {
            while (!stop) {
                if (cFileSystem::getRuntimeFilename(QStringLiteral("shared.cfg"), QStringLiteral("config")) != file)
                    ++wrong;
            }
        });
    }
    for (int i = 0; i < 100; ++i)
        reg().addRuntimePath(folder(QStringLiteral("more/%1").arg(i)));
    // Must be set before the joins, since the workers loop until they see it. No ASSERT may return
    // between starting and joining them: destroying a thread that is still joinable ends the
    // process.
    stop = true;
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(wrong.load(), 0);
    // The folder from SetUp plus the 100 added ones.
    EXPECT_EQ(reg().getRuntimeList().size(), 101);
}

class AddOn : public Registry
{
};

TEST_F(AddOn, RelativeAddOnTwoLevelsUpWithVendors)
{
    const QString addon = folder(QStringLiteral("addons/tool"));
    folder(QStringLiteral("addons/tool/runtime/config"));
    const QString binaries = folder(QStringLiteral("addons/tool/bin/Release"));
    const QString vendors = folder(QStringLiteral("addons/tool/vendors"));
    // Read from runtime/config: two levels up from there is the temporary root.
    config(QStringLiteral("withaddon.cfg"), "{ #addon(\"addons/tool\"); }");
    // A known PATH makes the whole new value predictable, not just its front.
    qputenv("PATH", "/usr/bin");

    ASSERT_TRUE(reg().addConfig(QStringLiteral("withaddon"), true));
    // The file names the add-on relatively, but the tree records the absolute folder it was
    // resolved to.
    EXPECT_EQ(strings(reg().getData(QStringLiteral("addon"))), QStringList({addon}));
    // Both vendors and bin/Release go in front of the old PATH, with vendors ahead of the
    // binaries; the library search list keeps the same order.
    EXPECT_EQ(qgetenv("PATH"), QFile::encodeName(vendors + QLatin1Char(':') + binaries + QStringLiteral(":/usr/bin")));
    EXPECT_EQ(reg().getLibrarySearchList().mid(0, 2), QStringList({vendors, binaries}));
    EXPECT_EQ(reg().getRuntimeList().last(), QDir(addon + QStringLiteral("/runtime")));
}

// The configuration folder ends at a whole "config" component; a folder
// whose name merely ends in "config" higher up does not count.
TEST_F(AddOn, ConfigFolderIsAWholeComponent)
{
    runtimeFolder(QStringLiteral("xconfig/rt"));
    // Here the add-on lies beside the config folder, one level up from it, not two as in the
    // previous test. Cutting the path at the "config" inside "xconfig" would start the search too
    // high and miss it.
    const QString addon = folder(QStringLiteral("xconfig/rt/tool"));
    folder(QStringLiteral("xconfig/rt/tool/runtime"));
    folder(QStringLiteral("xconfig/rt/tool/bin/Release"));
    write(QStringLiteral("xconfig/rt/config/near.cfg"), "{ #addon(\"tool\"); }");
    qputenv("PATH", "/usr/bin");

    ASSERT_TRUE(reg().addConfig(QStringLiteral("near"), true));
    EXPECT_EQ(strings(reg().getData(QStringLiteral("addon"))), QStringList({addon}));
}

TEST_F(AddOn, RefusedAddOns)
{
    // An existing but empty folder: with neither a runtime nor a bin/Release folder there is
    // nothing to register, so it is refused.
    folder(QStringLiteral("plain"));
    folder(QStringLiteral("twice/runtime"));
    folder(QStringLiteral("twice/bin/Release"));
    qputenv("PATH", "/usr/bin");

    EXPECT_FALSE(reg().setAddOn(QString()));
    EXPECT_FALSE(reg().setAddOn(at(QStringLiteral("plain"))));
    EXPECT_TRUE(reg().setAddOn(at(QStringLiteral("twice"))));
    // Taken after the first, successful registration, so the comparison shows that the refused
    // repeat did not extend PATH a second time.
    const QByteArray path = qgetenv("PATH");
    EXPECT_FALSE(reg().setAddOn(at(QStringLiteral("twice"))));
    EXPECT_EQ(qgetenv("PATH"), path);

    // Opened before the call and kept through init(), so the message is caught whichever of the
    // two emits it. The folder "plain" does exist, so its refusal must not be reported as a path
    // that was not found.
    Messages errors(QStringLiteral("Orvellane/cerr"));
    EXPECT_FALSE(reg().setAddOn(QStringLiteral("not/there")));
    reg().init(QStringList(), root());
    EXPECT_TRUE(errors.contains(QStringLiteral("The desired #addon path has not been found: not/there")));
    EXPECT_FALSE(errors.contains(QStringLiteral("The desired #addon path has not been found: ") + at(QStringLiteral("plain"))));
}

// An empty entry in PATH stands for the working folder; extending an empty
// PATH must not create one.
TEST_F(AddOn, EmptyPathGetsNoEmptyEntry)
{
    // This add-on has no vendors folder, so bin/Release alone is expected, with no ':' after it.
    folder(QStringLiteral("tool/runtime"));
    const QString binaries = folder(QStringLiteral("tool/bin/Release"));
    qputenv("PATH", QByteArray());

    EXPECT_TRUE(reg().setAddOn(at(QStringLiteral("tool"))));
    EXPECT_EQ(qgetenv("PATH"), QFile::encodeName(binaries));
}

class SearchPath : public Registry
{
};

TEST_F(SearchPath, FolderIsPutInFrontOnce)
{
    const QString libs = folder(QStringLiteral("libs"));
    qputenv("PATH", QFile::encodeName(QStringLiteral("/usr/bin:") + libs + QStringLiteral("-longer")));
    EXPECT_TRUE(reg().addEnvironmentPath(libs));
    // A longer entry that merely starts with the folder's text is another folder.
    EXPECT_EQ(qgetenv("PATH"), QFile::encodeName(libs + QStringLiteral(":/usr/bin:") + libs + QStringLiteral("-longer")));
    // A repeat still returns true, unlike addRuntimePath: the result says that the folder is on
    // the path, not that this call put it there. PATH and the search list stay as they were.
    EXPECT_TRUE(reg().addEnvironmentPath(libs));
    EXPECT_EQ(qgetenv("PATH"), QFile::encodeName(libs + QStringLiteral(":/usr/bin:") + libs + QStringLiteral("-longer")));
    EXPECT_EQ(reg().getLibrarySearchList(), QStringList({libs}));
}

TEST_F(SearchPath, ConfigurationAndPlatformAreReplaced)
{
    const QString libs = folder(QStringLiteral("bin/Linux64/Release"));
    // Three replacements at once: backslashes become slashes, ${Platform} becomes Linux64 and
    // ${Configuration} becomes Release.
    EXPECT_TRUE(reg().addEnvironmentPath(root() + QStringLiteral("\\bin\\${Platform}\\${Configuration}")));
    // value(0) gives an empty string for an empty list, so a failure shows as a mismatch instead
    // of an out-of-range access.
    EXPECT_EQ(reg().getLibrarySearchList().value(0), libs);
    // Without this reset, libs would still head the search list from the first half, and the check
    // on the "Win64" spelling would pass without proving anything.
    cRegTestAccess::reset();
    // Old files name the platform "Win64".
    EXPECT_TRUE(reg().addEnvironmentPath(root() + QStringLiteral("/bin/Win64/Release")));
    EXPECT_EQ(reg().getLibrarySearchList().value(0), libs);
}

TEST_F(SearchPath, RelativeFolderIsFoundFromTheExecutable)
{
    // The tests run from build/bin; the libraries lie in build/lib.
    EXPECT_TRUE(reg().addEnvironmentPath(QStringLiteral("lib")));
    // cleanPath is needed for the comparison: it folds build/bin/../lib into build/lib, the form
    // in which the registry keeps the folder.
    EXPECT_EQ(reg().getLibrarySearchList().value(0),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib")));
}

TEST_F(SearchPath, MissingFolderIsReportedByInit)
{
    Messages errors(QStringLiteral("Orvellane/cerr"));
    config(QStringLiteral("default.cfg"), "{ #path(\"/no/such/folder\"); }");
    // A missing #path folder is an error message, not a failure: init() still returns true.
    EXPECT_TRUE(reg().init(QStringList(), root()));
    EXPECT_TRUE(errors.contains(QStringLiteral("ERROR: Can't find #path: /no/such/folder")));
}

TEST_F(SearchPath, InitCopiesThePathIntoTheTree)
{
    // The "::" holds an empty entry, which must survive the copy as an empty string. The entry
    // from default.cfg stays in front, so the result is "first", "/usr/bin", "", "/bin".
    qputenv("PATH", "/usr/bin::/bin");
    // No plug-ins: the shipped ones would add their own folders to the path.
    write(QStringLiteral("config/plugins.cfg"), "{}");
    config(QStringLiteral("default.cfg"), "{ path = [ \"first\" ]; }");
    EXPECT_TRUE(reg().init(QStringList(), root()));
    EXPECT_EQ(strings(reg().getData(QStringLiteral("path"))),
              QStringList({QStringLiteral("first"), QStringLiteral("/usr/bin"), QString(), QStringLiteral("/bin")}));
}

class Init : public Registry
{
};

TEST_F(Init, DefaultFilesAndCommandLine)
{
    // The build tree's own runtime folder ships a default.cfg, searched after this test's
    // folder; an unreadable default.cfg here is found first, so the fallback to main.cfg shows.
    config(QStringLiteral("default.cfg"), "{ from = ");
    config(QStringLiteral("main.cfg"), "{ from = \"main\"; }");
    config(QStringLiteral("site.cfg"), "{ from = \"site\"; }");
    EXPECT_TRUE(reg().init(QStringList(), root()));
    QString from;
    EXPECT_TRUE(reg().getData(QStringLiteral("from"))->getValue<QString>(from));
    EXPECT_EQ(from, QStringLiteral("main"));

    // The reset also drops the runtime folders, so this test's folder has to be added again before
    // init() can find site.cfg in it.
    cRegTestAccess::reset();
    reg().addRuntimePath(m_runtime);
    EXPECT_TRUE(reg().init(QStringList({QStringLiteral("site")}), root()));
    EXPECT_TRUE(reg().getData(QStringLiteral("from"))->getValue<QString>(from));
    EXPECT_EQ(from, QStringLiteral("site"));
    // The value of from alone would not rule out that main.cfg was read first and then overridden;
    // the records do.
    for (const cReg::ConfigFile& record : reg().getConfigs())
        EXPECT_FALSE(record.path.endsWith(QStringLiteral("main.cfg")));
}

TEST_F(Init, AddOnBeforeDollarIsRegisteredBeforeTheFile)
{
    folder(QStringLiteral("ext/bin/Release"));
    write(QStringLiteral("ext/runtime/config/extfile.cfg"), "{ ext = 1; }");
    // The argument is split at '$' into an add-on folder and a configuration name. extfile.cfg
    // lies in the add-on's own runtime folder, so it can be found only if the add-on is registered
    // before the name is looked up.
    EXPECT_TRUE(reg().init(QStringList({at(QStringLiteral("ext")) + QStringLiteral("$extfile")}), root()));
    EXPECT_TRUE(reg().getData(QStringLiteral("ext"))->isValid());
}

TEST_F(Init, WorkspacePluginListComesFirst)
{
    const QString workspace = folder(QStringLiteral("ws"));
    write(QStringLiteral("ws/config/plugins.cfg"), "{ fromWorkspace = true; }");
    config(QStringLiteral("plugins.cfg"), "{ fromRuntime = true; }");
    // The second argument is the workspace, whose config folder is searched ahead of the runtime
    // folders. The two plug-in lists are not merged: once the workspace's is found, the other one
    // is not read.
    reg().init(QStringList(), workspace);
    EXPECT_TRUE(reg().getData(QStringLiteral("fromWorkspace"))->isValid());
    EXPECT_FALSE(reg().getData(QStringLiteral("fromRuntime"))->isValid());
}

// The tracers have to exist before init() runs, as the settings are applied to them there. A name
// such as "RegTest/a" is also the path of its settings below "tracer" in the tree.
class TracerSettings : public Registry
{
protected:
    void SetUp() override
    {
        Registry::SetUp();
        m_a = new cTracer(QColor(Qt::red), QStringLiteral("RegTest/a"), false);
        m_b = new cTracer(QColor(Qt::red), QStringLiteral("RegTest/b"), true);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, the tracers before the base fixture. The pointers start as
        // null, so this also holds when SetUp stopped before creating them.
        delete m_a;
        delete m_b;
        Registry::TearDown();
    }
    cTracer* m_a = nullptr;
    cTracer* m_b = nullptr;
};

TEST_F(TracerSettings, ReachTheTracersByNamePath)
{
    const QString logFile = at(QStringLiteral("a.log"));
    config(QStringLiteral("default.cfg"),
           "{ tracer = { RegTest = { a = { LOGWIN = true; LOGFILE = \"" + logFile.toLatin1()
               + "\"; };  b = { DISABLELOGWIN = true; HIDDEN = 1; }; }; }; }");
    ASSERT_TRUE(reg().init(QStringList(), root()));
    EXPECT_TRUE(m_a->getState().testFlag(cTracer::TracerStateEnabled));
    EXPECT_EQ(m_a->getFileName(), logFile);
    EXPECT_FALSE(m_b->getState().testFlag(cTracer::TracerStateEnabled));
    // HIDDEN = 1 is accepted like true: a switch may be written as a number or as a boolean.
    EXPECT_TRUE(m_b->isHidden());
    EXPECT_FALSE(m_a->isHidden());

    cRegTestAccess::reset();
    reg().addRuntimePath(m_runtime);
    config(QStringLiteral("off.cfg"), "{ tracer = { RegTest = { a = { DISABLELOGFILE = 1; LOGWIN = false; }; }; }; }");
    ASSERT_TRUE(reg().init(QStringList({QStringLiteral("off")}), root()));
    // The same tracer objects go through both halves, so a's log file set above is what
    // DISABLELOGFILE has to clear, and LOGWIN = false has to switch off the output that the first
    // half switched on.
    EXPECT_EQ(m_a->getFileName(), QString());
    EXPECT_FALSE(m_a->getState().testFlag(cTracer::TracerStateEnabled));
}

class EnvironmentCommands : public Registry
{
};

TEST_F(EnvironmentCommands, SetEnvTakesTheTrimmedSecondPart)
{
    qunsetenv("ORV_REG_FOO");
    Messages output(QStringLiteral("Orvellane/cout"));
    // The argument is split at commas and the parts are trimmed: the first is the name, the second
    // the value, and "baz" is dropped. With no comma at all the value is empty.
    config(QStringLiteral("env.cfg"), "{ #setEnv(\" ORV_REG_FOO , bar , baz\"); #setEnv(\"ORV_REG_EMPTY\"); }");
    ASSERT_TRUE(reg().addConfig(QStringLiteral("env"), true));
    EXPECT_EQ(qgetenv("ORV_REG_FOO"), QByteArray("bar"));
    // qgetenv gives an empty result for an unset variable as well, so two checks are needed to
    // show that it is set and empty.
    EXPECT_TRUE(qEnvironmentVariableIsSet("ORV_REG_EMPTY"));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("ORV_REG_EMPTY"));
    EXPECT_TRUE(output.contains(QStringLiteral("#setEnv: ORV_REG_FOO = bar")));
    // The environment belongs to the process and outlives the test, so the variables are removed
    // again.
    qunsetenv("ORV_REG_FOO");
    qunsetenv("ORV_REG_EMPTY");
}

TEST_F(EnvironmentCommands, SetEnvRefusesLoaderVariables)
{
    // The variable may already be set where the tests run, so the check is that it keeps its
    // value, not that it is absent.
    const QByteArray before = qgetenv("LD_PRELOAD");
    Messages errors(QStringLiteral("Orvellane/cerr"));
    config(QStringLiteral("ld.cfg"), "{ #setEnv(\"LD_PRELOAD, /tmp/evil.so\"); #setEnv(\"ld_audit, x\"); }");
    ASSERT_TRUE(reg().addConfig(QStringLiteral("ld"), true));
    EXPECT_EQ(qgetenv("LD_PRELOAD"), before);
    // Refused in lower case too, so the names are compared without regard to case.
    EXPECT_FALSE(qEnvironmentVariableIsSet("ld_audit"));
    // One message for each refused command. The file as a whole still counts as read, which is why
    // addConfig returned true.
    EXPECT_EQ(errors.texts().size(), 2);
}

TEST_F(EnvironmentCommands, PrintTracesPathAndText)
{
    Messages output(QStringLiteral("Orvellane/cout"));
    config(QStringLiteral("print.cfg"), "{ a = { b = \"text\"; }; #print(\"a/b\"); #print(\"\"); }");
    ASSERT_TRUE(reg().addConfig(QStringLiteral("print"), true));
    // An exact match on the whole output: #print("a/b") gives one line, and #print with an empty
    // path gives none.
    EXPECT_EQ(output.texts(), QStringList({QStringLiteral("a/b = text")}));
}

TEST_F(EnvironmentCommands, RuntimeAddsTheNearestSiblingOfTheLastFolder)
{
    const QString second = runtimeFolder(QStringLiteral("two/runtime"));
    const QString extraTwo = folder(QStringLiteral("two/extra"));
    config(QStringLiteral("rt.cfg"), "{ #runtime(\"extra\"); }");
    ASSERT_TRUE(reg().addConfig(QStringLiteral("rt"), true));
    ASSERT_EQ(reg().getRuntimeList().size(), 3);
    // The folder is looked for beside the runtime folder added last, two/runtime, although the
    // file with the command lies in the first one.
    EXPECT_EQ(reg().getRuntimeList().last(), QDir(extraTwo));
    (void)second;

    // Already a runtime folder: nothing is added.
    config(QStringLiteral("rt2.cfg"), "{ #runtime(\"extra\"); }");
    // By now two/extra is itself the last folder, and its sibling named "extra" is that same
    // folder, so the list stays at three.
    ASSERT_TRUE(reg().addConfig(QStringLiteral("rt2"), true));
    EXPECT_EQ(reg().getRuntimeList().size(), 3);
}

TEST_F(EnvironmentCommands, RuntimeRefusesPaths)
{
    // This folder exists beside the runtime folder, so "../outside" is refused for being a path
    // and not for being missing.
    folder(QStringLiteral("outside"));
    Messages errors(QStringLiteral("Orvellane/cerr"));
    config(QStringLiteral("rtbad.cfg"),
           "{ #runtime(\"..\"); #runtime(\"/etc\"); #runtime(\"../outside\"); #runtime(\"\"); }");
    ASSERT_TRUE(reg().addConfig(QStringLiteral("rtbad"), true));
    EXPECT_EQ(reg().getRuntimeList().size(), 1);
    // One message for each of the four arguments, the empty one included, while the runtime list
    // keeps just the folder from SetUp.
    EXPECT_EQ(errors.texts().size(), 4);
}

} // namespace
