// The command table, the command policy and the commands, run against the
// real registry started from an empty state.

#include "grammarTestSupport.h"
#include "regTestSupport.h"

#include "basecore/cAttrCmd.h"
#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"

#include <memory>

#include <gtest/gtest.h>

using grammartest::TraceCapture;

namespace {

// Every test starts with a runtime folder called "runtime" and with a capture of the error
// messages. Most tests compare that capture as a whole list, so one unexpected message is enough
// to fail them.
class AttrCmdTest : public regtest::RegFixture
{
protected:
    void SetUp() override
    {
        RegFixture::SetUp();
        runtime = runtimeFolder(QStringLiteral("runtime"));
    }

    // Runs a command the way the grammar does.
    bool run(const char* name, const QString& argument, cObj** value, cObj* container = nullptr)
    {
        // The argument reaches the command as a QString leaf that lives only for this call. An
        // unknown command is reported by the EXPECT and then returns false, so the test goes on
        // without calling through null.
        std::unique_ptr<cObj> leaf(grammartest::makeLeaf("QString", argument));
        cAttrCmd* command = cAttrCmd::find(name);
        EXPECT_NE(command, nullptr) << name;
        return leaf && command && command->execute(leaf.get(), value, container);
    }

    QString runtime;
    TraceCapture errors;
};

// The grammar registers print, the registry the commands that act on it;
// both are in the table once basecore has started.
TEST_F(AttrCmdTest, TableKnowsTheTenCommandsByExactName)
{
    for (const char* name : {"addon", "copy", "file", "include", "load", "path", "plugin", "print",
                             "runtime", "setEnv"})
        EXPECT_NE(cAttrCmd::find(name), nullptr) << name;
    // Lookup is by exact spelling: a different case or an empty name finds nothing.
    EXPECT_EQ(cAttrCmd::find("Include"), nullptr);
    EXPECT_EQ(cAttrCmd::find("setenv"), nullptr);
    EXPECT_EQ(cAttrCmd::find(""), nullptr);
}

TEST_F(AttrCmdTest, RegisteringAgainReplacesTheCommand)
{
    // Borrows another registered command as the replacement, so no new command object is needed.
    // The original goes back in at the end, which leaves the table as it was found.
    cAttrCmd* original = cAttrCmd::find("print");
    cAttrCmd* other = cAttrCmd::find("copy");
    EXPECT_TRUE(cAttrCmd::registerAttrCmd("print", other));
    EXPECT_EQ(cAttrCmd::find("print"), other);
    EXPECT_TRUE(cAttrCmd::registerAttrCmd("print", original));
    EXPECT_EQ(cAttrCmd::find("print"), original);
}

TEST_F(AttrCmdTest, PolicyScopesCanNarrowButNeverWiden)
{
    // Without any scope the policy is the restricted one, and the rows list what it lets through:
    // copy, print, include and file.
    EXPECT_EQ(cAttrCmd::getPolicy(), cAttrCmd::eRestrictedCommands);
    struct Row { const char* name; bool restricted; };
    const Row rows[] = {
        {"copy", true}, {"print", true}, {"include", true}, {"file", true}, {"load", false},
        {"plugin", false}, {"path", false}, {"setEnv", false}, {"runtime", false}, {"addon", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(cAttrCmd::isAllowed(row.name), row.restricted) << row.name;
    {
        // The outermost scope may lift the default, so "load" becomes allowed here. Inside the
        // restricted scope that follows, a further all-commands scope changes nothing: what counts
        // is the narrowest scope still open. Each closing brace gives back the policy of the level
        // around it.
        cAttrCmd::PolicyScope all(cAttrCmd::eAllCommands);
        EXPECT_TRUE(cAttrCmd::isAllowed("load"));
        {
            cAttrCmd::PolicyScope restricted(cAttrCmd::eRestrictedCommands);
            EXPECT_FALSE(cAttrCmd::isAllowed("load"));
            cAttrCmd::PolicyScope widen(cAttrCmd::eAllCommands);
            EXPECT_FALSE(cAttrCmd::isAllowed("load"));
        }
        EXPECT_TRUE(cAttrCmd::isAllowed("load"));
    }
    EXPECT_FALSE(cAttrCmd::isAllowed("load"));
}

// A plain read refuses every command that acts on the registry or the
// process, whatever the registry has registered, and none of them acts.
TEST_F(AttrCmdTest, RestrictedReadRefusesTheRegistryCommands)
{
    // The folders exist before the reads, so a refused "runtime" or "addon" cannot be explained by
    // a missing folder.
    const QString addon = folder(QStringLiteral("addon"));
    folder(QStringLiteral("addon/runtime"));
    folder(QStringLiteral("addon/bin/Release"));
    folder(QStringLiteral("near"));
    const struct
    {
        const char* name;
        QString argument;
    } rows[] = {
        {"load", QStringLiteral("orvplugextra")},
        {"plugin", QStringLiteral("p, true")},
        {"path", root()},
        {"setEnv", QStringLiteral("ORV_ATTRCMD_REFUSED, 1")},
        {"runtime", QStringLiteral("near")},
        {"addon", addon},
    };
    // Environment and registry are noted before the loop and compared after it, which shows that
    // the refused commands had no effect besides their message.
    const QByteArray path = qgetenv("PATH");
    const int runtimes = cReg::instance().getRuntimeList().size();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        errors.clear();
        cMapObj document;
        // For the first row the text is { #load("orvplugextra"); a = 1; }. A refused command does
        // not fail the read: it leaves one message, and the entry behind it is still built.
        ASSERT_TRUE(document.readString(QStringLiteral("{ #%1(\"%2\"); a = 1; }").arg(row.name, row.argument)));
        EXPECT_EQ(errors.messages(), QStringList({QStringLiteral("Command not allowed here: ") + row.name}));
        EXPECT_TRUE(document.getSubObject("a")->isValid());
    }
    EXPECT_EQ(qgetenv("PATH"), path);
    EXPECT_TRUE(qgetenv("ORV_ATTRCMD_REFUSED").isEmpty());
    EXPECT_EQ(cReg::instance().getRuntimeList().size(), runtimes);
    EXPECT_TRUE(cReg::instance().getLoadedLibs().isEmpty());
    EXPECT_FALSE(cReg::instance().getData(QStringLiteral("addon"))->isValid());
}

// The registry opens an all-commands scope around every configuration file
// it reads; a document that may not run code must not reach that scope
// through an include.
TEST_F(AttrCmdTest, IncludeCannotWidenTheCommandsOfARestrictedRead)
{
    // The include itself is allowed under the restricted policy. The file it brings in is read
    // under that same policy, so its setEnv is refused while fromSettings still arrives in the
    // registry.
    write(QStringLiteral("runtime/config/settings.cfg"), "{ #setEnv(\"ORV_ATTRCMD_TEST,1\"); fromSettings = 1; }");
    cMapObj document;
    ASSERT_TRUE(document.readString("{#include(\"settings\"); a = 1;}"));
    EXPECT_TRUE(qgetenv("ORV_ATTRCMD_TEST").isEmpty());
    EXPECT_EQ(errors.messages(), QStringList({"Command not allowed here: setEnv"}));
    EXPECT_EQ(cAttrCmd::getPolicy(), cAttrCmd::eRestrictedCommands);
    EXPECT_TRUE(cReg::instance().getData(QStringLiteral("fromSettings"))->isValid());

    // The same file read at start-up may set the variable.
    cRegTestAccess::reset();
    // The reset emptied the registry, so the runtime folder is set up again before the include can
    // find its file.
    runtimeFolder(QStringLiteral("runtime"));
    errors.clear();
    {
        // With this scope open around the whole read, the setEnv inside the included file runs
        // too.
        cAttrCmd::PolicyScope startUp(cAttrCmd::eAllCommands);
        ASSERT_TRUE(document.readString("{#include(\"settings\");}"));
    }
    EXPECT_TRUE(errors.messages().isEmpty());
    EXPECT_EQ(qgetenv("ORV_ATTRCMD_TEST"), QByteArray("1"));
    // The variable belongs to the process and would outlive the test, while the checks above
    // expect it to be empty at their start.
    qunsetenv("ORV_ATTRCMD_TEST");
}

TEST_F(AttrCmdTest, IncludeMergesIntoTheRegistryAndReportsWhatIsMissing)
{
    write(QStringLiteral("runtime/config/found.cfg"), "{ included = 7; }");
    cObj* value = cObj::voidObject();
    EXPECT_TRUE(run("include", "found", &value));
    // A configuration that is not found costs a message but not the result: include still returns
    // true. It does not show up among the configurations either, so the list below has one entry
    // after two calls.
    EXPECT_TRUE(run("include", "lost", &value));
    EXPECT_EQ(errors.messages(), QStringList({"lost could not be loaded."}));
    EXPECT_EQ(value, cObj::voidObject());
    int included = 0;
    EXPECT_TRUE(cReg::instance().getData(QStringLiteral("included"))->getValue<int>(included));
    EXPECT_EQ(included, 7);
    ASSERT_EQ(cReg::instance().getConfigs().size(), 1);
    EXPECT_TRUE(cReg::instance().getConfigs().first().path.endsWith(QStringLiteral("/config/found.cfg")));
}

TEST_F(AttrCmdTest, LoadWithEmptyNameSaysSoAndAsksNothing)
{
    cObj* value = cObj::voidObject();
    // An empty name is turned down before any library is looked for, so the list of failed
    // libraries stays empty. The unknown name below is tried and does end up in that list. Neither
    // call touches value.
    EXPECT_FALSE(run("load", "", &value));
    EXPECT_EQ(errors.messages(), QStringList({"#load: no library name given."}));
    EXPECT_TRUE(cReg::instance().getFailedLibs().isEmpty());

    EXPECT_FALSE(run("load", "no_such_library_xyz", &value));
    EXPECT_EQ(cReg::instance().getFailedLibs(), QStringList({"no_such_library_xyz"}));
    EXPECT_EQ(value, cObj::voidObject());
}

// "file" looks in the runtime folders' "config" folder for ".cfg" files and
// names without extension, and in the runtime folders themselves otherwise.
TEST_F(AttrCmdTest, FileLooksInConfigOnlyForCfgFiles)
{
    // "plain" gets ".cfg" added and is looked up as config/plain.cfg. "c.CFG" does not count as a
    // .cfg file, because the case differs, and is looked up in the runtime folder itself. In
    // "dir.x/name" the dot belongs to the folder, so the name still has no extension and becomes
    // dir.x/name.cfg. Messages use the completed name.
    const struct
    {
        const char* name;
        const char* placedAt;
        const char* messageName;
        bool found;
    } rows[] = {
        {"plain", "config/plain.cfg", "plain.cfg", true},
        {"plainOutside", "plainOutside.cfg", "plainOutside.cfg", false},
        {"a.cfg", "config/a.cfg", "a.cfg", true},
        {"b.txt", "b.txt", "b.txt", true},
        {"bInConfig.txt", "config/bInConfig.txt", "bInConfig.txt", false},
        {"c.CFG", "c.CFG", "c.CFG", true},
        {"cInConfig.CFG", "config/cInConfig.CFG", "cInConfig.CFG", false},
        {"dir.x/name", "config/dir.x/name.cfg", "dir.x/name.cfg", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        write(QStringLiteral("runtime/") + row.placedAt, "{ v = 1; }");
        errors.clear();
        cObj* value = cObj::voidObject();
        EXPECT_EQ(run("file", row.name, &value), row.found);
        // The command hands back a map in both cases, with the one entry of the file when it was
        // found and empty when not. The caller owns that map and deletes it.
        ASSERT_TRUE(value->isMap());
        EXPECT_EQ(value->getNumEntries(), row.found ? 1u : 0u);
        if (!row.found) {
            EXPECT_EQ(errors.messages(), QStringList({QStringLiteral("File not found in #file(%1)").arg(row.messageName)}));
        }
        delete value;
    }
}

TEST_F(AttrCmdTest, CopyFallsBackToTheRegistryTree)
{
    // The path exists in the registry only; the container passed to copy holds nothing but
    // "local", so the value 3 can come from the fallback alone.
    cReg::instance().setData(new cDataValObj<int>(3, 0), QStringLiteral("shared/v"));

    cMapObj container;
    ASSERT_TRUE(container.readString("{ local = 1; }"));
    cObj* value = cObj::voidObject();
    EXPECT_TRUE(run("copy", "shared/v", &value, &container));
    // The result must be a node of its own: it is deleted below, and the registry keeps its entry.
    ASSERT_NE(value, cReg::instance().getData(QStringLiteral("shared/v")));
    int v = 0;
    EXPECT_TRUE(grammartest::valueOf(value, v));
    EXPECT_EQ(v, 3);
    delete value;

    value = cObj::voidObject();
    // An empty path is accepted and copies nothing, whereas a path that neither tree knows fails
    // with a message.
    EXPECT_TRUE(run("copy", "", &value, &container));
    EXPECT_EQ(value, cObj::voidObject());
    EXPECT_TRUE(errors.messages().isEmpty());

    EXPECT_FALSE(run("copy", "nowhere", &value, &container));
    EXPECT_EQ(value, cObj::voidObject());
    EXPECT_EQ(errors.messages(), QStringList({"Error in #copy(nowhere): Referenced path has not been defined before."}));
}

TEST_F(AttrCmdTest, PrintWritesThePathAndTheValueText)
{
    // Print writes to a trace category of its own, so it needs a second capture beside errors.
    TraceCapture output(QStringLiteral("Orvellane/cout"));
    cMapObj container;
    ASSERT_TRUE(container.readString("{ m = { s = \"text\"; n = 4; }; }"));
    cObj* value = cObj::voidObject();
    EXPECT_TRUE(run("print", "m/n", &value, &container));
    EXPECT_TRUE(run("print", "m/s", &value, &container));
    // An empty path succeeds without printing, which is why three calls leave two lines. The
    // string value appears without its quotes.
    EXPECT_TRUE(run("print", "", &value, &container));
    EXPECT_EQ(output.messages(), QStringList({"m/n = 4", "m/s = text"}));
}

TEST_F(AttrCmdTest, SetEnvTakesTheFirstTwoTrimmedSections)
{
    cObj* value = cObj::voidObject();
    // Splitting at the commas gives three sections; the first is the name, the second the value,
    // both without the blanks around them, and the third is ignored.
    EXPECT_TRUE(run("setEnv", "  ORV_ATTRCMD_TEST  ,  some value , dropped", &value));
    EXPECT_EQ(qgetenv("ORV_ATTRCMD_TEST"), QByteArray("some value"));
    // With no second section the value is empty. qgetenv() answers the same for an empty and for
    // an unset variable, so the check covers both.
    EXPECT_TRUE(run("setEnv", "ORV_ATTRCMD_TEST", &value));
    EXPECT_TRUE(qgetenv("ORV_ATTRCMD_TEST").isEmpty());
    qunsetenv("ORV_ATTRCMD_TEST");
}

} // namespace
