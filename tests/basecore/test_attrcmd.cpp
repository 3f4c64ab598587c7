// The command table, the command policy and the commands that do not need
// a running registry.

#include "grammarTestSupport.h"

#include "basecore/cAttrCmd.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"

#include <QPair>

#include <memory>

#include <gtest/gtest.h>

using grammartest::TraceCapture;

namespace {

class AttrCmdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = cAttrCmd::getServices();
    }
    void TearDown() override { cAttrCmd::setServices(saved); }

    // Runs a command the way the grammar does.
    bool run(const char* name, const QString& argument, cObj** value, cObj* container = nullptr)
    {
        std::unique_ptr<cObj> leaf(grammartest::makeLeaf("QString", argument));
        cAttrCmd* command = cAttrCmd::find(name);
        EXPECT_NE(command, nullptr) << name;
        return leaf && command && command->execute(leaf.get(), value, container);
    }

    cAttrCmdServices saved;
    TraceCapture errors;
};

TEST_F(AttrCmdTest, TableKnowsTheTenCommandsByExactName)
{
    for (const char* name : {"addon", "copy", "file", "include", "load", "path", "plugin", "print",
                             "runtime", "setEnv"})
        EXPECT_NE(cAttrCmd::find(name), nullptr) << name;
    EXPECT_EQ(cAttrCmd::find("Include"), nullptr);
    EXPECT_EQ(cAttrCmd::find("setenv"), nullptr);
    EXPECT_EQ(cAttrCmd::find(""), nullptr);
}

TEST_F(AttrCmdTest, RegisteringAgainReplacesTheCommand)
{
    cAttrCmd* original = cAttrCmd::find("print");
    cAttrCmd* other = cAttrCmd::find("copy");
    EXPECT_TRUE(cAttrCmd::registerAttrCmd("print", other));
    EXPECT_EQ(cAttrCmd::find("print"), other);
    EXPECT_TRUE(cAttrCmd::registerAttrCmd("print", original));
    EXPECT_EQ(cAttrCmd::find("print"), original);
}

TEST_F(AttrCmdTest, PolicyScopesCanNarrowButNeverWiden)
{
    EXPECT_EQ(cAttrCmd::getPolicy(), cAttrCmd::eRestrictedCommands);
    struct Row { const char* name; bool restricted; };
    const Row rows[] = {
        {"copy", true}, {"print", true}, {"include", true}, {"file", true}, {"load", false},
        {"plugin", false}, {"path", false}, {"setEnv", false}, {"runtime", false}, {"addon", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(cAttrCmd::isAllowed(row.name), row.restricted) << row.name;
    {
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

// The registry opens an all-commands scope around every configuration file
// it reads; a document that may not run code must not reach that scope
// through an include.
TEST_F(AttrCmdTest, IncludeCannotWidenTheCommandsOfARestrictedRead)
{
    cAttrCmdServices services;
    services.addConfig = [](const QString&, bool) {
        cAttrCmd::PolicyScope configuration(cAttrCmd::eAllCommands);
        cMapObj included;
        return included.readString("{#setEnv(\"ORV_ATTRCMD_TEST,1\");}");
    };
    cAttrCmd::setServices(services);

    cMapObj document;
    ASSERT_TRUE(document.readString("{#include(\"settings\"); a = 1;}"));
    EXPECT_TRUE(qgetenv("ORV_ATTRCMD_TEST").isEmpty());
    EXPECT_EQ(errors.messages(), QStringList({"Command not allowed here: setEnv"}));
    EXPECT_EQ(cAttrCmd::getPolicy(), cAttrCmd::eRestrictedCommands);

    errors.clear();
    {
        cAttrCmd::PolicyScope startUp(cAttrCmd::eAllCommands);
        ASSERT_TRUE(document.readString("{#include(\"settings\");}"));
    }
    EXPECT_TRUE(errors.messages().isEmpty());
    EXPECT_EQ(qgetenv("ORV_ATTRCMD_TEST"), QByteArray("1"));
    qunsetenv("ORV_ATTRCMD_TEST");
}

TEST_F(AttrCmdTest, IncludeHandsTheNameToTheRegistry)
{
    QList<QPair<QString, bool>> calls;
    cAttrCmdServices services;
    services.addConfig = [&calls](const QString& name, bool include) {
        calls.append(qMakePair(name, include));
        return name == "found";
    };
    cAttrCmd::setServices(services);
    cObj* value = cObj::voidObject();
    EXPECT_TRUE(run("include", "found", &value));
    EXPECT_TRUE(run("include", "lost", &value));
    EXPECT_EQ(calls, (QList<QPair<QString, bool>>{{"found", true}, {"lost", true}}));
    EXPECT_EQ(errors.messages(), QStringList({"lost could not be loaded."}));
    EXPECT_EQ(value, cObj::voidObject());
}

TEST_F(AttrCmdTest, CommandsWithoutTheirRegistryServiceSayIt)
{
    cAttrCmd::setServices(cAttrCmdServices());
    for (const char* name : {"include", "load", "path", "plugin", "runtime", "addon"}) {
        errors.clear();
        cObj* value = cObj::voidObject();
        EXPECT_FALSE(run(name, "x", &value)) << name;
        EXPECT_EQ(errors.messages(), QStringList({QString("Command not available: ") + name})) << name;
        EXPECT_EQ(value, cObj::voidObject()) << name;
    }
}

TEST_F(AttrCmdTest, LoadWithEmptyNameDoesNotAskTheRegistry)
{
    int calls = 0;
    cAttrCmdServices services;
    services.loadLibrary = [&calls](const QString&, const QString& plugin) {
        ++calls;
        return plugin.isEmpty();
    };
    cAttrCmd::setServices(services);
    cObj* value = cObj::voidObject();
    EXPECT_FALSE(run("load", "", &value));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(run("load", "libthing", &value));
    EXPECT_EQ(calls, 1);
}

TEST_F(AttrCmdTest, FileLooksInConfigOnlyForCfgFiles)
{
    QList<QPair<QString, QString>> lookups;
    cAttrCmdServices services;
    services.getRuntimeFilename = [&lookups](const QString& name, const QString& sub) {
        lookups.append(qMakePair(name, sub));
        return QString();
    };
    cAttrCmd::setServices(services);
    for (const char* name : {"plain", "a.cfg", "b.txt", "c.CFG", "dir.x/name"}) {
        cObj* value = cObj::voidObject();
        EXPECT_FALSE(run("file", name, &value)) << name;
        ASSERT_TRUE(value->isMap()) << name;
        EXPECT_EQ(value->getNumEntries(), 0u);
        delete value;
    }
    const QList<QPair<QString, QString>> expected = {
        {"plain.cfg", "config"}, {"a.cfg", "config"}, {"b.txt", ""}, {"c.CFG", ""}, {"dir.x/name.cfg", "config"},
    };
    EXPECT_EQ(lookups, expected);
    EXPECT_EQ(errors.messages().first(), QString("File not found in #file(plain.cfg)"));
}

TEST_F(AttrCmdTest, CopyFallsBackToTheRegistryTree)
{
    cMapObj registry;
    ASSERT_TRUE(registry.readString("{ shared = { v = 3; }; }"));
    cAttrCmdServices services;
    services.getData = [&registry]() -> cObj* { return &registry; };
    cAttrCmd::setServices(services);

    cMapObj container;
    ASSERT_TRUE(container.readString("{ local = 1; }"));
    cObj* value = cObj::voidObject();
    EXPECT_TRUE(run("copy", "shared/v", &value, &container));
    ASSERT_NE(value, registry.getSubObject("shared/v"));
    int v = 0;
    EXPECT_TRUE(grammartest::valueOf(value, v));
    EXPECT_EQ(v, 3);
    delete value;

    value = cObj::voidObject();
    EXPECT_TRUE(run("copy", "", &value, &container));
    EXPECT_EQ(value, cObj::voidObject());
    EXPECT_TRUE(errors.messages().isEmpty());
}

TEST_F(AttrCmdTest, PrintWritesThePathAndTheValueText)
{
    TraceCapture output(QStringLiteral("Orvellane/cout"));
    cMapObj container;
    ASSERT_TRUE(container.readString("{ m = { s = \"text\"; n = 4; }; }"));
    cObj* value = cObj::voidObject();
    EXPECT_TRUE(run("print", "m/n", &value, &container));
    EXPECT_TRUE(run("print", "m/s", &value, &container));
    EXPECT_TRUE(run("print", "", &value, &container));
    EXPECT_EQ(output.messages(), QStringList({"m/n = 4", "m/s = text"}));
}

TEST_F(AttrCmdTest, SetEnvTakesTheFirstTwoTrimmedSections)
{
    cObj* value = cObj::voidObject();
    EXPECT_TRUE(run("setEnv", "  ORV_ATTRCMD_TEST  ,  some value , dropped", &value));
    EXPECT_EQ(qgetenv("ORV_ATTRCMD_TEST"), QByteArray("some value"));
    EXPECT_TRUE(run("setEnv", "ORV_ATTRCMD_TEST", &value));
    EXPECT_TRUE(qgetenv("ORV_ATTRCMD_TEST").isEmpty());
    qunsetenv("ORV_ATTRCMD_TEST");
}

} // namespace
