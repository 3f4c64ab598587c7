// Plug-ins and library loading with real shared libraries built for the
// tests, and the start-up's refusal of taken event types.

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"

#include "regTestSupport.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QProcess>

namespace {

using regtest::Messages;

// The result does not tell a missing entry from an empty string. Tests about absence ask
// getData(path)->isValid() themselves.
QString text(const QString& path)
{
    QString value;
    cReg::instance().getData(path)->getValue<QString>(value);
    return value;
}

// Names of the test libraries whose initialisers ran, in load order.
QStringList loadLog()
{
    // With the variable unset or empty the list is empty, and a trailing separator adds no entry:
    // "orvplugbase;orvplugtop;" gives two names. The variable belongs to the whole process, so the
    // tests that expect a library to be absent here use orvplugdisabled and orvplugextra, which no
    // test in this group expects to load.
    return QString::fromLatin1(qgetenv("ORV_TEST_PLUGIN_LOG")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Gives each test a "runtime" folder whose config subfolder holds the plug-in files. A test writes
// its plug-in files with config(), then names them in a list through readPluginList(), and then
// checks the registry, the load log or the captured messages.
class Plugins : public regtest::RegFixture
{
protected:
    void SetUp() override
    {
        RegFixture::SetUp();
        runtimeFolder(QStringLiteral("runtime"));
    }
    // The name carries its extension here, while the lists and addConfig() calls mostly leave
    // ".cfg" out.
    void config(const QString& name, const QByteArray& text)
    {
        write(QStringLiteral("runtime/config/") + name, text);
    }
    // A plug-in file whose libraries are looked up in the test libraries' folder.
    QByteArray pluginText(const QByteArray& body) const
    {
        // Supplies the outer braces and the "paths" entry, so the body is a run of statements that
        // each end in a semicolon. The body name = "base"; becomes { paths = [ "<folder>" ]; name
        // = "base"; }.
        return "{ paths = [ \"" + QByteArray(ORV_TEST_PLUGIN_DIR) + "\" ]; " + body + " }";
    }
    // A true result means the list itself was read. It says nothing about the plug-ins named in
    // it: the tests with a missing plug-in or a failing library get true as well and must look at
    // messages or registry data.
    bool readPluginList(const QByteArray& statements)
    {
        config(QStringLiteral("plugins.cfg"), "{ " + statements + " }");
        return cReg::instance().addConfig(QStringLiteral("plugins"), true);
    }
    cReg& reg() { return cReg::instance(); }
};

// The list names just "top"; "base" comes in through dependsOn, so the load order is settled by
// the dependency and not by the list.
TEST_F(Plugins, DependencyIsCompleteBeforeTheDependent)
{
    config(QStringLiteral("base.cfg"), pluginText("name = \"base\"; binaries = [ \"orvplugbase\" ];"));
    // The ".dll" ending is deliberate: the library must still be found and be listed as
    // modules/orvplugtop, without the extension.
    config(QStringLiteral("top.cfg"), pluginText("name = \"top\"; dependsOn = [ \"base\" ]; "
                                                 "binaries = [ \"orvplugtop.dll\" ]; configurationFiles = [ \"topextra\" ];"));
    config(QStringLiteral("topextra.cfg"), "{ topExtra = 1; }");
    ASSERT_TRUE(readPluginList("#plugin(\"top, true\");"));

    // Both names are asserted first because indexOf() gives -1 for a missing entry, and -1 would
    // pass the "less than" check below without orvplugbase having been loaded.
    const QStringList log = loadLog();
    ASSERT_TRUE(log.contains(QStringLiteral("orvplugbase")));
    ASSERT_TRUE(log.contains(QStringLiteral("orvplugtop")));
    EXPECT_LT(log.indexOf(QStringLiteral("orvplugbase")), log.indexOf(QStringLiteral("orvplugtop")));

    // Both sides of the path check are canonical, so a symbolic link such as an unversioned
    // library name compares equal to the file it leads to.
    const QString dir = QFileInfo(QStringLiteral(ORV_TEST_PLUGIN_DIR)).canonicalFilePath();
    EXPECT_EQ(QFileInfo(text(QStringLiteral("modules/orvplugbase/path"))).canonicalFilePath(),
              dir + QStringLiteral("/liborvplugbase.so.2.5.1"));
    // The version equals the number at the end of the resolved file name above. For orvplugtop
    // "0.0.0" is expected, not an empty text.
    EXPECT_EQ(text(QStringLiteral("modules/orvplugbase/version")), QStringLiteral("2.5.1"));
    EXPECT_EQ(text(QStringLiteral("modules/orvplugtop/version")), QStringLiteral("0.0.0"));
    EXPECT_EQ(reg().getLoadedLibs().value(QStringLiteral("orvplugbase")).version, QStringLiteral("2.5.1"));
    // topExtra is set in topextra.cfg and nowhere else, so its presence proves that the plug-in's
    // configurationFiles were read too.
    EXPECT_TRUE(reg().getData(QStringLiteral("topExtra"))->isValid());

    // The library is recorded under the plug-in file that named it.
    bool recorded = false;
    // The folder part of the path differs from run to run, so the record is picked by its ending.
    // The slash in "/base.cfg" keeps a name that merely ends in "base.cfg" from matching. Without
    // a matching record the flag stays false and the test fails.
    for (const cReg::ConfigFile& record : reg().getConfigs()) {
        if (record.path.endsWith(QStringLiteral("/base.cfg")))
            recorded = record.libraries.contains(qMakePair(QStringLiteral("orvplugbase"), true));
    }
    EXPECT_TRUE(recorded);
}

TEST_F(Plugins, DisabledEntriesLoadNothing)
{
    config(QStringLiteral("dis.cfg"), pluginText("name = \"dis\"; binaries = [ \"orvplugdisabled\" ];"));
    // Three entries that must count as switched off: an explicit "false", no flag at all, and
    // "True" with a capital, since the flag is case-sensitive.
    ASSERT_TRUE(readPluginList("#plugin(\"dis, false\"); #plugin(\"dis\"); #plugin(\"dis, True\");"));
    EXPECT_FALSE(loadLog().contains(QStringLiteral("orvplugdisabled")));
    EXPECT_FALSE(reg().getData(QStringLiteral("modules/orvplugdisabled"))->isValid());
    // The plug-in file's own values must be absent as well: a disabled entry is not merged, in
    // addition to loading no library.
    EXPECT_FALSE(reg().getData(QStringLiteral("name"))->isValid());
}

TEST_F(Plugins, MissingPluginIsReported)
{
    // The collector has to exist before the list is read, because the report is made during that
    // call.
    Messages errors(QStringLiteral("Orvellane/cerr"));
    ASSERT_TRUE(readPluginList("#plugin(\"nope, true\");"));
    EXPECT_TRUE(errors.contains(QStringLiteral("The plugin: nope.cfg could not be found.")));
}

// The chain runs ca, cb and back to ca. The request that closes the loop is the one reported, so a
// single message names ca.cfg, and the set-up of both plug-ins still goes on to its end.
TEST_F(Plugins, DependencyCycleEnds)
{
    Messages errors(QStringLiteral("Orvellane/cerr"));
    config(QStringLiteral("ca.cfg"), "{ name = \"ca\"; dependsOn = [ \"cb\" ]; }");
    config(QStringLiteral("cb.cfg"), "{ name = \"cb\"; dependsOn = [ \"ca\" ]; }");
    ASSERT_TRUE(readPluginList("#plugin(\"ca, true\");"));
    ASSERT_EQ(errors.texts().size(), 1);
    EXPECT_TRUE(errors.texts().first().startsWith(QStringLiteral("The plugin: ca.cfg depends on itself")));
    // Both plug-ins are set up once.
    EXPECT_EQ(text(QStringLiteral("name")), QStringLiteral("ca"));
}

// The library that cannot be found stands first in the list. Its failure must stop the plug-in
// there, so that the loadable orvplugsecond after it and the extra configuration file are both
// left out.
TEST_F(Plugins, EveryLibraryMustLoad)
{
    config(QStringLiteral("fail.cfg"), pluginText("name = \"fail\"; binaries = [ \"no_such_library_xyz\", \"orvplugsecond\" ]; "
                                                  "configurationFiles = [ \"failextra\" ];"));
    config(QStringLiteral("failextra.cfg"), "{ failExtra = 1; }");
    Messages errors(QStringLiteral("Orvellane/cerr"));
    ASSERT_TRUE(readPluginList("#plugin(\"fail, true\");"));
    // The list holds just the first name: orvplugsecond was not tried, so it counts neither as
    // failed nor as loaded.
    EXPECT_EQ(reg().getFailedLibs(), QStringList({QStringLiteral("no_such_library_xyz")}));
    EXPECT_FALSE(reg().getData(QStringLiteral("modules/orvplugsecond"))->isValid());
    EXPECT_FALSE(reg().getData(QStringLiteral("failExtra"))->isValid());
    // Checks that something was reported, without tying the test to the wording.
    EXPECT_FALSE(errors.texts().isEmpty());
}

// Two plug-ins that may not load libraries: one has no name, the other lies outside a runtime
// folder. The rest of their set-up still takes place, which the checks on depValue and name show.
TEST_F(Plugins, NamelessOrHomelessPluginsLoadNoLibrary)
{
    Messages errors(QStringLiteral("Orvellane/cerr"));
    config(QStringLiteral("dep.cfg"), "{ name = \"dep\"; depValue = 1; }");
    config(QStringLiteral("noname.cfg"), pluginText("dependsOn = [ \"dep\" ]; binaries = [ \"orvplugextra\" ];"));
    // A folder of its own: nothing above it holds a "runtime" folder.
    QTemporaryDir homeless;
    ASSERT_TRUE(homeless.isValid());
    QFile file(homeless.filePath(QStringLiteral("p.cfg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pluginText("name = \"homeless\"; binaries = [ \"orvplugextra\" ];"));
    // Closing writes the buffered text to disk; the registry opens the file by its path and would
    // otherwise find it empty or cut short.
    file.close();
    // The homeless plug-in is named by its absolute path without ".cfg", as it is in no folder
    // that a bare name would lead to.
    ASSERT_TRUE(readPluginList("#plugin(\"noname, true\"); #plugin(\"" + homeless.filePath(QStringLiteral("p")).toLatin1()
                               + ", true\");"));
    // The dependency of the nameless plug-in is set up although the plug-in's own library is
    // refused.
    EXPECT_TRUE(reg().getData(QStringLiteral("depValue"))->isValid());
    EXPECT_FALSE(reg().getData(QStringLiteral("modules/orvplugextra"))->isValid());
    EXPECT_FALSE(loadLog().contains(QStringLiteral("orvplugextra")));
    // The homeless file is merged, so its name is readable; the refusal covers its library.
    EXPECT_EQ(text(QStringLiteral("name")), QStringLiteral("homeless"));
    EXPECT_EQ(errors.texts().size(), 2);
}

TEST_F(Plugins, PluginInAnAddOnRegistersTheAddOn)
{
    const QString addon = folder(QStringLiteral("addon"));
    folder(QStringLiteral("addon/bin/Release"));
    write(QStringLiteral("addon/runtime/config/inaddon.cfg"), "{ name = \"inaddon\"; }");
    // Here the plug-in is given by its full path with the extension. Its place below addon/runtime
    // is what leads the registry to the add-on.
    ASSERT_TRUE(readPluginList("#plugin(\"" + addon.toLatin1() + "/runtime/config/inaddon.cfg, true\");"));
    QString first;
    reg().getData(QStringLiteral("addon"))->getValue<QString>(first, QStringLiteral("0"));
    ASSERT_EQ(reg().getData(QStringLiteral("addon"))->getNumEntries(), 1u);
    // The add-on's runtime folder is appended, so it is the last in the list.
    EXPECT_EQ(reg().getRuntimeList().last(), QDir(addon + QStringLiteral("/runtime")));
}

// Three files share the name wsplug.cfg: two in the workspace and one in the runtime folder. The
// one in ws/a must win, by workspace before runtime and then by path order.
TEST_F(Plugins, WorkspaceCopyIsPreferredInPathOrder)
{
    const QString workspace = folder(QStringLiteral("ws"));
    // The copy in ws/b is written before the one in ws/a, so a search that went by creation order
    // would pick the wrong file and be noticed.
    write(QStringLiteral("ws/b/wsplug.cfg"), "{ name = \"wsb\"; }");
    const QString first = write(QStringLiteral("ws/a/wsplug.cfg"), "{ name = \"wsa\"; }");
    config(QStringLiteral("wsplug.cfg"), "{ name = \"runtime\"; }");
    write(QStringLiteral("ws/config/plugins.cfg"), "{ #plugin(\"wsplug, true\"); }");
    config(QStringLiteral("main.cfg"), "{ }");
    // No addConfig() call is needed: init() itself reads the plug-in list in the workspace's
    // config folder.
    reg().init(QStringList(), workspace);
    EXPECT_EQ(text(QStringLiteral("name")), QStringLiteral("wsa"));
    bool found = false;
    // The full path is compared here, not an ending, because three files end in "/wsplug.cfg".
    for (const cReg::ConfigFile& record : reg().getConfigs())
        found = found || record.path == first;
    EXPECT_TRUE(found);
}

// The plug-in file is read once: its commands run once, it is merged once,
// and its libraries are loaded and recorded once.
TEST_F(Plugins, PluginFileIsReadAndRunOnce)
{
    // #print and #setEnv leave one message each time they run, so a second pass over the file
    // would raise the counts below from 1 to 2.
    config(QStringLiteral("once.cfg"), pluginText("name = \"once\"; #print(\"name\"); #setEnv(\"ORV_PLUGIN_ONCE, yes\"); "
                                                  "binaries = [ \"orvplugsecond\" ];"));
    Messages output(QStringLiteral("Orvellane/cout"));
    ASSERT_TRUE(readPluginList("#plugin(\"once, true\");"));
    EXPECT_EQ(output.texts().count(QStringLiteral("name = once")), 1);
    EXPECT_EQ(output.texts().count(QStringLiteral("#setEnv: ORV_PLUGIN_ONCE = yes")), 1);
    EXPECT_EQ(qgetenv("ORV_PLUGIN_ONCE"), QByteArray("yes"));
    // The environment outlives the test. A failed EXPECT above does not leave the function, so the
    // variable is removed in that case too.
    qunsetenv("ORV_PLUGIN_ONCE");

    EXPECT_EQ(reg().getData(QStringLiteral("binaries"))->getNumEntries(), 1u);
    int includes = 0;
    const cObj* list = reg().getData(QStringLiteral("includes"));
    for (unsigned int i = 0; i < list->getNumEntries(); ++i) {
        QString path;
        list->getSubObject(i)->getValue<QString>(path);
        // Counts the entries that end in the plug-in's file name, so other included files, such as
        // the list itself, do not matter.
        includes += path.endsWith(QStringLiteral("/once.cfg")) ? 1 : 0;
    }
    EXPECT_EQ(includes, 1);

    QList<QPair<QString, bool>> libraries;
    int records = 0;
    for (const cReg::ConfigFile& record : reg().getConfigs()) {
        if (record.path.endsWith(QStringLiteral("/once.cfg"))) {
            ++records;
            // Holds the libraries of the last matching record; the check that there is exactly one
            // record makes it the right one.
            libraries = record.libraries;
        }
    }
    EXPECT_EQ(records, 1);
    EXPECT_EQ(libraries, (QList<QPair<QString, bool>>{qMakePair(QStringLiteral("orvplugsecond"), true)}));
    // An exact count works because the registry starts each test without loaded libraries.
    EXPECT_EQ(reg().getLoadedLibs().size(), 1);
}

// A plug-in named twice is set up by its first mention; the second is a
// repeated request that runs nothing.
TEST_F(Plugins, PluginNamedTwiceIsSetUpOnce)
{
    config(QStringLiteral("shared.cfg"), pluginText("name = \"shared\"; #print(\"name\"); binaries = [ \"orvplugsecond\" ];"));
    config(QStringLiteral("user.cfg"), "{ name = \"user\"; dependsOn = [ \"shared\" ]; }");
    Messages output(QStringLiteral("Orvellane/cout"));
    // "shared" is requested directly and then again through the dependsOn of "user".
    ASSERT_TRUE(readPluginList("#plugin(\"shared, true\"); #plugin(\"user, true\");"));
    EXPECT_EQ(output.texts().count(QStringLiteral("name = shared")), 1);
    int read = 0, repeated = 0;
    for (const cReg::ConfigFile& record : reg().getConfigs()) {
        // Both requests leave a record; the read flag tells the one that read the file from the
        // one that found it done. One of each is expected.
        if (record.path.endsWith(QStringLiteral("/shared.cfg")))
            (record.read ? read : repeated) += 1;
    }
    EXPECT_EQ(read, 1);
    EXPECT_EQ(repeated, 1);
    // "user" is merged after "shared", and the later value of the common key name stays.
    EXPECT_EQ(text(QStringLiteral("name")), QStringLiteral("user"));
}

// Libraries are kept under their base name; a later spelling with the file
// extension finds the library loaded already.
TEST_F(Plugins, LoadedLibraryIsFoundByItsBaseNameInEverySpelling)
{
    // There is no plug-in file here to give a "paths" entry, so #path must come before the #load
    // commands that depend on it.
    config(QStringLiteral("spell.cfg"), "{ #path(\"" + QByteArray(ORV_TEST_PLUGIN_DIR)
                                            + "\"); #load(\"orvplugsecond\"); #load(\"orvplugsecond.so\"); }");
    ASSERT_TRUE(reg().addConfig(QStringLiteral("spell"), true));
    ASSERT_EQ(reg().getConfigs().size(), 1);
    // The second value is true for the request that loaded the library and false for the one that
    // found it loaded.
    const QList<QPair<QString, bool>> expected = {qMakePair(QStringLiteral("orvplugsecond"), true),
                                                  qMakePair(QStringLiteral("orvplugsecond.so"), false)};
    EXPECT_EQ(reg().getConfigs().first().libraries, expected);
    EXPECT_EQ(reg().getLoadedLibs().keys(), QStringList({QStringLiteral("orvplugsecond")}));
}

TEST_F(Plugins, LoadingTwiceLoadsOnce)
{
    config(QStringLiteral("twice.cfg"), "{ #path(\"" + QByteArray(ORV_TEST_PLUGIN_DIR)
                                            + "\"); #load(\"orvplugsecond\"); #load(\"orvplugsecond\"); }");
    ASSERT_TRUE(reg().addConfig(QStringLiteral("twice"), true));
    ASSERT_EQ(reg().getConfigs().size(), 1);
    // The false does not stand for a failure: the library is in getLoadedLibs() afterwards, once.
    const QList<QPair<QString, bool>> expected = {qMakePair(QStringLiteral("orvplugsecond"), true),
                                                  qMakePair(QStringLiteral("orvplugsecond"), false)};
    EXPECT_EQ(reg().getConfigs().first().libraries, expected);
    EXPECT_EQ(reg().getLoadedLibs().size(), 1);
}

// Every spelling of a library name that configuration files use finds the
// one file in the search list.
TEST_F(Plugins, LibraryNameSpellingsFindTheFile)
{
    const QString expected =
        QFileInfo(QStringLiteral(ORV_TEST_PLUGIN_DIR "/liborvplugsecond.so")).canonicalFilePath();
    // base is the key expected in getLoadedLibs(). An extension is cut off, but a "lib" prefix
    // stays, so the same file is kept as "orvplugsecond" or "liborvplugsecond" depending on the
    // spelling asked for.
    const struct
    {
        const char* name;
        const char* base;
    } cases[] = {
        {"orvplugsecond.so", "orvplugsecond"},
        {"orvplugsecond", "orvplugsecond"},
        {"orvplugsecond.dll", "orvplugsecond"},
        {"liborvplugsecond.so", "liborvplugsecond"},
        {"liborvplugsecond", "liborvplugsecond"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Without the reset, later rows would find the library loaded by an earlier one and their
        // own spelling would not be searched for. The reset makes it necessary to add the search
        // folder again for each row.
        cRegTestAccess::reset();
        ASSERT_TRUE(reg().addEnvironmentPath(QStringLiteral(ORV_TEST_PLUGIN_DIR)));
        ASSERT_TRUE(reg().loadLibrary(QString::fromLatin1(row.name), QString()));
        const QString base = QString::fromLatin1(row.base);
        ASSERT_TRUE(reg().getLoadedLibs().contains(base));
        EXPECT_EQ(QFileInfo(reg().getLoadedLibs().value(base).path).canonicalFilePath(), expected);
    }
}

// A relative name with folders is looked up in the search list only, never
// from the working folder.
TEST_F(Plugins, RelativeLibraryPathIgnoresTheWorkingFolder)
{
    const QString previous = QDir::currentPath();
    // The parent of the library folder becomes the working folder, so "<folder>/orvplugextra"
    // would lead to the real file if the loader tried it from there.
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(QStringLiteral(ORV_TEST_PLUGIN_DIR)).absolutePath()));
    const QString name = QFileInfo(QStringLiteral(ORV_TEST_PLUGIN_DIR)).fileName() + QStringLiteral("/orvplugextra");
    const bool loaded = reg().loadLibrary(name, QString());
    // The working folder is shared by the whole process, so it is put back before the checks.
    QDir::setCurrent(previous);
    EXPECT_FALSE(loaded);
    // The failed name is kept as it was asked for, folder included.
    EXPECT_EQ(reg().getFailedLibs(), QStringList({name}));
}

// The refusal ends the process it happens in, so it is provoked in a helper program, which gets
// the path of the basecore library as its argument.
TEST(BaseLibraryStartup, TakenEventTypeEndsTheProcess)
{
    QProcess helper;
    helper.start(QStringLiteral(ORV_EVENT_CLASH_HELPER), QStringList({QStringLiteral(ORV_BASECORE_FILE)}));
    ASSERT_TRUE(helper.waitForFinished(30000));
    // Tells an orderly exit with code 1 from a crash or an abort.
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 1);
    EXPECT_TRUE(helper.readAllStandardError().contains("Error: Could not register Orvellane events."));
}

// registerEventType() returns the number it is given if that is free and a different one if it is
// taken, so a result other than 1500 shows that the number was in use.
TEST(BaseLibraryStartup, RegistryAndEventTypesAreReady)
{
    // basecore is loaded: its event range is taken and its registry exists.
    EXPECT_NE(QEvent::registerEventType(1500), 1500);
    EXPECT_TRUE(cReg::instance().getData(QString())->isMap());
}

} // namespace
