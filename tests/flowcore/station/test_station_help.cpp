// The station help: XML help files read into one tree along the type
// names, the runtime folders they come from, and what a new station takes
// from them.

#include "stationFixtures.h"

#include "basecore/cFileSystem.h"
#include "basecore/cReg.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace {

// One node to check: a path as textAt takes it and the text textAt returns for it, so "<map>" is
// expected for a container.
struct Expectation
{
    const char* path;
    const char* text; // "<none>" when nothing may be there
};

void expectTree(const cObj& i_tree, const QList<Expectation>& i_expected)
{
    for (const Expectation& e : i_expected)
        EXPECT_EQ(textAt(i_tree, QString::fromLatin1(e.path)), QString::fromUtf8(e.text)) << e.path;
}

} // namespace

TEST(StationHelpFile, EachDescriptionStoresWhatItHasContentFor)
{
    struct Row
    {
        const char* name;
        QByteArray stations;
        QList<Expectation> expected;
    };
    // The line breaks and the indentation are part of the test data: in a parameter each break
    // becomes "<br>" and the six spaces after it stay.
    const QByteArray threeLineParam = "    <parameter><name>size</name><desc>first line\n"
                                      "      second line\n"
                                      "      third line</desc></parameter>\n";
    // The same text in a port: a break and the spaces after it shrink to one space, giving "first
    // line second line third line".
    const QByteArray threeLinePort = "    <inport><name>image</name><desc>first line\n"
                                     "      second line\n"
                                     "      third line</desc></inport>\n";
    // In a brief, inner tags are dropped and white space is collapsed, so "  A <i>full</i>\n
    // station " becomes "A full station". Typename is stored together with the brief: the row
    // without a brief names its type in the XML and still expects no Typename node, while its
    // ports and parameters are kept. The Inports, Outports and Params maps appear only when an
    // entry with both name and description goes into them.
    const Row rows[] = {
        {"a complete description",
         stationXml("cat/sub/full", "  A <i>full</i>\n  station ",
                    "    <inport><name>in</name><desc>input</desc></inport>\n"
                    "    <outport><name>out</name><desc>output</desc></outport>\n"
                    "    <parameter><name>p</name><desc>a value</desc></parameter>\n"),
         {{"cat/sub/full/Brief", "A full station"},
          {"cat/sub/full/Typename", "cat/sub/full"},
          {"cat/sub/full/Inports/in", "input"},
          {"cat/sub/full/Outports/out", "output"},
          {"cat/sub/full/Params/p", "a value"},
          {"cat", "<map>"},
          {"cat/sub", "<map>"}}},
        {"no brief keeps ports and parameters",
         stationXml("cat/nobrief", QString(),
                    "    <inport><name>in</name><desc>input</desc></inport>\n"
                    "    <parameter><name>p</name><desc>a value</desc></parameter>\n"),
         {{"cat/nobrief/Brief", "<none>"},
          {"cat/nobrief/Typename", "<none>"},
          {"cat/nobrief/Inports/in", "input"},
          {"cat/nobrief/Params/p", "a value"}}},
        {"no typename stores nothing",
         stationXml(QString(), "orphan", "    <inport><name>in</name><desc>input</desc></inport>\n") +
             stationXml("cat/after", "after"),
         {{"Brief", "<none>"}, {"Inports", "<none>"}, {"cat/after/Brief", "after"}}},
        {"a comment between stations ends the file",
         stationXml("cat/before", "before") + "  <!-- the rest is not read -->\n" + stationXml("cat/behind", "behind"),
         {{"cat/before/Brief", "before"}, {"cat/behind", "<none>"}}},
        {"another element between stations ends the file",
         stationXml("cat/before", "before") + "  <note>x</note>\n" + stationXml("cat/behind", "behind"),
         {{"cat/before/Brief", "before"}, {"cat/behind", "<none>"}}},
        {"a parameter keeps its lines, a port becomes one line",
         stationXml("cat/lines", "lines", threeLineParam + threeLinePort),
         {{"cat/lines/Params/size", "first line<br>      second line<br>      third line"},
          {"cat/lines/Inports/image", "first line second line third line"}}},
        {"a port named twice keeps the later description",
         stationXml("cat/twice", "twice",
                    "    <inport><name>in</name><desc>earlier</desc></inport>\n"
                    "    <inport><name>in</name><desc>later</desc></inport>\n"),
         {{"cat/twice/Inports/in", "later"}}},
        {"entries without name or description are left out",
         stationXml("cat/empty", "empty",
                    "    <inport><name>in</name><desc>  </desc></inport>\n"
                    "    <outport><name></name><desc>nameless</desc></outport>\n"
                    "    <parameter><name>p</name><desc></desc></parameter>\n"),
         {{"cat/empty/Brief", "empty"},
          {"cat/empty/Inports", "<none>"},
          {"cat/empty/Outports", "<none>"},
          {"cat/empty/Params", "<none>"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with an empty tree that counts as read. Otherwise nodes of an earlier
        // row, such as "cat/before", would still be there, and the help of the runtime folders
        // could mix in.
        cProjectManagerTestAccess::useOnlyGivenFiles();
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/help.xml");
        ASSERT_TRUE(writeTextFile(file, helpDocument(row.stations)));

        // The result is true for all rows, also for those where a comment or a foreign element
        // ends the reading early; what was stored up to that point stays.
        EXPECT_TRUE(cProjectManagerTestAccess::readFile(file));

        expectTree(cProjectManagerTestAccess::help(), row.expected);
    }
    // Clears the read mark as well, so that the next request for help goes to the runtime folders
    // again.
    cProjectManagerTestAccess::resetHelp();
}

TEST(StationHelpFile, AMissingFileIsSkippedSilently)
{
    cProjectManagerTestAccess::useOnlyGivenFiles();
    // Set up before the read so that an error line written during it would be caught.
    TraceLines lines;
    EXPECT_TRUE(cProjectManagerTestAccess::readFile(QStringLiteral("/nonexistent/help.xml")));
    EXPECT_EQ(cProjectManagerTestAccess::help().getNumEntries(), 0u);
    EXPECT_TRUE(lines.errors().isEmpty());
    cProjectManagerTestAccess::resetHelp();
}

// Help folders of the runtime folders. The registry keeps its runtime
// folders for the process, so each test adds folders of its own.
class StationHelpFolders : public ::testing::Test
{
protected:
    // Writes the help file below a new temporary root and then registers that root as a runtime
    // folder. Nothing is read yet: that happens at the first request for help, so a test adds all
    // its folders before it calls getHelpInfo or creates a station. The order of the calls
    // matters, because a later folder replaces entries of an earlier one.
    QString addRuntimeFolder(const QByteArray& i_stations, const QString& i_file = QStringLiteral("a.xml"))
    {
        // QTemporaryDir deletes its folder when destroyed, so the fixture keeps it until the test
        // is over. The registered path stays behind in the registry, but its help files are gone
        // by then.
        m_dirs.push_back(std::make_unique<QTemporaryDir>());
        const QString root = m_dirs.back()->path();
        writeTextFile(root + QStringLiteral("/help/stations/") + i_file, helpDocument(i_stations));
        cReg::instance().addRuntimePath(root);
        return root;
    }

    // The help belongs to the process-wide project manager. Without the reset a tree read by an
    // earlier test would count as read, and the folders added by this test would be ignored.
    void SetUp() override { cProjectManagerTestAccess::resetHelp(); }
    void TearDown() override { cProjectManagerTestAccess::resetHelp(); }

    std::vector<std::unique_ptr<QTemporaryDir>> m_dirs;
};

TEST_F(StationHelpFolders, ALaterFolderReplacesWhatItStoresAsAWhole)
{
    addRuntimeFolder(stationXml("fold/type", "earlier brief",
                                "    <inport><name>a</name><desc>port a</desc></inport>\n"
                                "    <parameter><name>p</name><desc>param p</desc></parameter>\n"));
    // The second description has an inport but no parameter. Its Inports map replaces the earlier
    // one completely, so port "a" disappears instead of being merged with "b", while Params, which
    // it doesn't store, remains from the first folder.
    addRuntimeFolder(stationXml("fold/type", "later brief", "    <inport><name>b</name><desc>port b</desc></inport>\n"));

    const cMapObj& help = cProjectManager::instance().getHelpInfo();

    expectTree(help, {{"fold/type/Brief", "later brief"},
                      {"fold/type/Typename", "fold/type"},
                      {"fold/type/Inports/a", "<none>"},
                      {"fold/type/Inports/b", "port b"},
                      {"fold/type/Params/p", "param p"}});
}

TEST_F(StationHelpFolders, OnlyXmlFilesDirectlyInTheHelpFolderAreRead)
{
    const QString root = addRuntimeFolder(stationXml("only/xml", "read"));
    // Both extra files hold valid help documents, so their stations can be missing from the tree
    // only because of the file's suffix or its subfolder, not because of their content.
    writeTextFile(root + QStringLiteral("/help/stations/notes.txt"), helpDocument(stationXml("only/txt", "txt")));
    writeTextFile(root + QStringLiteral("/help/stations/deeper/b.xml"), helpDocument(stationXml("only/deep", "deep")));

    const cMapObj& help = cProjectManager::instance().getHelpInfo();

    expectTree(help, {{"only/xml/Brief", "read"}, {"only/txt", "<none>"}, {"only/deep", "<none>"}});
}

TEST_F(StationHelpFolders, TheFilesAreReadOnce)
{
    const QString root = addRuntimeFolder(stationXml("once/first", "first"));
    EXPECT_EQ(textAt(cProjectManager::instance().getHelpInfo(), QStringLiteral("once/first/Brief")),
              QStringLiteral("first"));

    // The new file lies in a folder that was already read and would be found by a second pass. Its
    // absence shows that the second getHelpInfo answers from the stored tree.
    writeTextFile(root + QStringLiteral("/help/stations/b.xml"), helpDocument(stationXml("once/later", "later")));

    EXPECT_EQ(textAt(cProjectManager::instance().getHelpInfo(), QStringLiteral("once/later")),
              QStringLiteral("<none>"));
}

namespace {

// Root may write into any folder. While this lives, the process's real and
// effective user is an unprivileged one, so that permissions count; the
// saved user stays, to go back afterwards.
class ScopedUnprivilegedUser
{
public:
    ScopedUnprivilegedUser()
    {
        // For a user other than root nothing is switched and m_switched stays false. It also stays
        // false when setresuid fails; isRoot then still reports true, and the test can skip
        // itself.
        if (geteuid() == 0)
            m_switched = setresuid(65534, 65534, 0) == 0;
    }
    // Going back works because the saved user is still 0, which allows the process to take it on
    // again. A failure is reported to the test, since the remaining tests would otherwise run as
    // the unprivileged user.
    ~ScopedUnprivilegedUser()
    {
        if (m_switched && setresuid(0, 0, 0) != 0)
            ADD_FAILURE() << "could not return to the original user";
    }
    // Asks for the effective user at the time of the call, so inside the scope it is true only
    // when the switch did not work.
    bool isRoot() const { return geteuid() == 0; }

private:
    bool m_switched = false;
};

} // namespace

TEST_F(StationHelpFolders, AReadOnlyFolderIsSkipped)
{
    const QString readOnlyRoot = addRuntimeFolder(stationXml("ro/readOnly", "read only"));
    const QString writableRoot = addRuntimeFolder(stationXml("ro/writable", "writable"));
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                    QFile::ExeOther;
    // The execute bits are what lets a user enter a folder. QTemporaryDir creates its folder for
    // the owner alone, so without the bits for group and others the unprivileged user could reach
    // neither tree, and the writable one would be missing too.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::ExeOther;
    // Everybody may read both trees; only the writable help folder is writable.
    for (const QString& root : {readOnlyRoot, writableRoot}) {
        QFile::setPermissions(root, readOnly);
        QFile::setPermissions(root + QStringLiteral("/help"), readOnly);
        QFile::setPermissions(root + QStringLiteral("/help/stations/a.xml"), readOnly);
    }
    // From here on the two trees differ in a single point, the write permission of help/stations,
    // so a different result must come from that.
    QFile::setPermissions(readOnlyRoot + QStringLiteral("/help/stations"), readOnly);
    QFile::setPermissions(writableRoot + QStringLiteral("/help/stations"), open);

    // Declared outside the block because the texts are compared after the original user is back
    // and the permissions are restored.
    QString readOnlyBrief;
    QString writableBrief;
    {
        ScopedUnprivilegedUser user;
        // The test says nothing if the permissions don't bind this user: either the process is
        // still root, or the access check reports the read-only folder as writable.
        if (user.isRoot() ||
            cFileSystem::accessPath(readOnlyRoot + QStringLiteral("/help/stations"), cFileSystem::eWrite)) {
            GTEST_SKIP() << "this user may write into read-only folders";
        }
        // The first request after SetUp, so the folders are read here, while the unprivileged user
        // is in effect. Asking before the block would read them with the wrong rights.
        const cMapObj& help = cProjectManager::instance().getHelpInfo();
        readOnlyBrief = textAt(help, QStringLiteral("ro/readOnly/Brief"));
        writableBrief = textAt(help, QStringLiteral("ro/writable/Brief"));
    }
    // Removing an entry needs write permission on the folder that holds it, so the folders are
    // opened again before QTemporaryDir cleans up. The files may stay read-only.
    for (const QString& root : {readOnlyRoot, writableRoot}) {
        QFile::setPermissions(root, open);
        QFile::setPermissions(root + QStringLiteral("/help"), open);
        QFile::setPermissions(root + QStringLiteral("/help/stations"), open);
    }

    EXPECT_EQ(readOnlyBrief, QStringLiteral("<none>"));
    EXPECT_EQ(writableBrief, QStringLiteral("writable"));
}

namespace {

// Runs during static initialization, so the types are registered before the tests start. The
// result is kept and asserted in the test, since a failure could not be reported here.
const bool s_listedRegistered = [] {
    bool all = true;
    // The call stands left of &&, so it is made for each type even after an earlier one failed;
    // the other way round, all == false would skip the rest.
    for (const char* type : {"source/helpSource", "sink/helpSink", "ipp/image/filtering/helpBox"})
        all = cStation::registercStation(QString::fromLatin1(type), [] { return new GroupStation(1, 1); }) && all;
    return all;
}();

} // namespace

TEST_F(StationHelpFolders, TheRegistryListingAndTheHelpTreeShareTheirCategories)
{
    ASSERT_TRUE(s_listedRegistered);
    const QStringList types = {"source/helpSource", "sink/helpSink", "ipp/image/filtering/helpBox"};
    QByteArray stations;
    for (const QString& type : types)
        stations += stationXml(type, "brief of " + type,
                               "    <inport><name>in1</name><desc>the input</desc></inport>\n"
                               "    <outport><name>out1</name><desc>the output</desc></outport>\n"
                               "    <parameter><name>gain</name><desc>how much</desc></parameter>\n");
    addRuntimeFolder(stations);

    // The listing under those categories is exactly what was registered.
    QSet<QString> listed;
    const QStringList keys = cStation::getRegistry().keys();
    // The registry is shared by the process and may hold types of other tests. The prefixes narrow
    // it down to the three registered above, and comparing sets makes the order of the keys
    // irrelevant.
    for (const QString& key : keys)
        if (key.startsWith(QLatin1String("source/help")) || key.startsWith(QLatin1String("sink/help")) ||
            key.startsWith(QLatin1String("ipp/image/filtering/help")))
            listed.insert(key);
    EXPECT_EQ(listed, QSet<QString>(types.begin(), types.end()));

    const cMapObj& help = cProjectManager::instance().getHelpInfo();
    for (const QString& type : types) {
        SCOPED_TRACE(type.toStdString());
        // Each '/' of the type name is one level of the tree.
        const QStringList levels = type.split(QLatin1Char('/'));
        // For "ipp/image/filtering/helpBox" this checks "ipp", "ipp/image", "ipp/image/filtering"
        // and finally the full name: four levels, with the station's own entry being a map as
        // well.
        for (int depth = 1; depth <= levels.size(); ++depth)
            EXPECT_EQ(textAt(help, QStringList(levels.mid(0, depth)).join(QLatin1Char('/'))), QStringLiteral("<map>"));
        const cObj* entry = help.getSubObject(type);
        ASSERT_TRUE(entry->isMap());
        // A list comparison, so the order of the keys counts too, not just their presence.
        EXPECT_EQ(static_cast<const cMapObj*>(entry)->getKeys(),
                  (QStringList{"Brief", "Typename", "Inports", "Outports", "Params"}));
        EXPECT_EQ(textAt(help, type + "/Typename"), type);
    }
}

TEST_F(StationHelpFolders, ANewStationTakesItsHelpButKeepsItsOwnComments)
{
    // The factory prepares the cases to tell apart: a port with a help text, a parameter "gain"
    // with a comment, and a parameter "offset" without one.
    ASSERT_TRUE(cStation::registercStation(QStringLiteral("helped/station"), [] {
        GroupStation* station = new GroupStation(1, 1);
        station->in1.setHelpInfo(QStringLiteral("set by the constructor"));
        station->getParams().setSubObject(new cDataValObj<double>(1.0, 0), QStringLiteral("gain"), true);
        station->getParams().getSubObject(QStringLiteral("gain"))->setComment(QStringLiteral("own comment"));
        station->getParams().setSubObject(new cDataValObj<double>(2.0, 0), QStringLiteral("offset"), true);
        return station;
    }));
    // The file also describes an outport "other" and a parameter "missing" that the station
    // doesn't have. Such entries must be passed over without adding anything to the station.
    addRuntimeFolder(stationXml("helped/station", "A helped station",
                                "    <inport><name>in1</name><desc>from the file</desc></inport>\n"
                                "    <outport><name>other</name><desc>not a port of it</desc></outport>\n"
                                "    <parameter><name>gain</name><desc>file gain</desc></parameter>\n"
                                "    <parameter><name>offset</name><desc>file offset</desc></parameter>\n"
                                "    <parameter><name>missing</name><desc>no such parameter</desc></parameter>\n"));

    std::unique_ptr<cDfpNode> node(
        cStation::createStation(nullptr, QStringLiteral("helped/station"), nullptr, QStringLiteral("h")));
    ASSERT_NE(node, nullptr);
    // The cast is valid because the factory registered for this type returns a GroupStation.
    GroupStation* station = static_cast<GroupStation*>(node.get());

    EXPECT_EQ(station->getHelpinfo(), QStringLiteral("A helped station"));
    // A port shows its help text in its tooltip.
    EXPECT_TRUE(station->in1.getTooltip().endsWith(QStringLiteral("<font color=blue>from the file")))
        << station->in1.getTooltip().toStdString();
    // The file has no description for out1, so its tooltip has no line break that would start a
    // help text.
    EXPECT_FALSE(station->out1.getTooltip().contains(QStringLiteral("<br>")));
    // Ports and parameters are treated differently: the file replaced the help text the
    // constructor gave to in1, but a parameter comment that is already set wins. The file's text
    // therefore arrives at "offset" and not at "gain".
    EXPECT_EQ(station->getParams().getSubObject(QStringLiteral("gain"))->getComment(), QStringLiteral("own comment"));
    EXPECT_EQ(station->getParams().getSubObject(QStringLiteral("offset"))->getComment(), QStringLiteral("file offset"));
    EXPECT_FALSE(station->getParams().getSubObject(QStringLiteral("missing"))->isValid());
}

TEST_F(StationHelpFolders, ATypeWithoutHelpGetsAnEmptyText)
{
    // Another type is described, so the tree isn't empty and the lookup fails on the type name
    // itself.
    addRuntimeFolder(stationXml("other/type", "other"));
    PlainStation station;
    station.setHelpInfo(QStringLiteral("kept"));
    // QString compares a null and an empty string as equal, so either result passes.
    EXPECT_EQ(cProjectManager::instance().getHelpInfo(QStringLiteral("no/help"), &station), QString());
    EXPECT_EQ(station.getParams().getSubObject(QStringLiteral("offset"))->getComment(), QString());
}
