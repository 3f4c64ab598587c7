// The station registry: registration, creation by type name and everything
// createStation does to the new station, with its failure lines.

#include "stationFixtures.h"

#include "flowcore/cGraph.h"
#include "flowcore/cProject.h"

#include "basecore/cError.h"
#include "basecore/cTypeConverterBase.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// Runs the static functions of `cStation` that register, create and look up stations, and checks
// results, trace lines and emitted signals. Factories go into a process-wide registry under a type
// name, some from static initialisers and some inside a test, and nothing here takes them out
// again, so a new factory needs a new type name. Creation tests open a `TraceLines` before the
// call under test and compare what it collected. The player tests build a graph tree in a fresh
// project, while the type map tests edit the shared viewer and converter maps and undo their
// entries through a scope object.
ThrowingInitStation::What ThrowingInitStation::s_what = ThrowingInitStation::Standard;

namespace {

// Tells the two factories of "test/twice" apart, since both build the same class. The test expects
// exactly 1 here, so no other test may create "test/twice".
int s_firstFactoryCalls = 0;
int s_secondFactoryCalls = 0;

// Registered the way libraries do it: from static initialisers.
const bool s_plainRegistered =
    cStation::registercStation(QStringLiteral("test/plain"), [] { return new PlainStation; });
// The result is kept because a namespace-scope call needs a variable to initialise; the test
// asserts it later, when the registration itself is long past.
const bool s_twiceRegistered = cStation::registercStation(QStringLiteral("test/twice"), [] {
    ++s_firstFactoryCalls;
    return new PlainStation;
});
const bool s_throwInitRegistered =
    cStation::registercStation(QStringLiteral("test/throwInit"), [] { return new ThrowingInitStation; });

// Puts the name first and defaults the rest, so a test passes just what it is about. The caller
// owns the returned station.
cStation* createPlain(const QString& i_name, const cObj* i_params = nullptr, cGraph* i_parent = nullptr)
{
    return cStation::createStation(i_params, QStringLiteral("test/plain"), i_parent, i_name);
}

} // namespace

TEST(StationRegistry, ASecondRegistrationKeepsTheFirstFactoryAndSaysSo)
{
    // Without a successful first registration, the refusal checked below would prove nothing about
    // duplicates.
    ASSERT_TRUE(s_plainRegistered);
    ASSERT_TRUE(s_twiceRegistered);
    TraceLines lines;

    const bool again = cStation::registercStation(QStringLiteral("test/twice"), [] {
        ++s_secondFactoryCalls;
        return new PlainStation;
    });

    EXPECT_FALSE(again);
    EXPECT_EQ(lines.errors(), QStringList{QStringLiteral("Double registration cStation: test/twice")});
    std::unique_ptr<cDfpNode> made(cStation::create(QStringLiteral("test/twice")));
    ASSERT_NE(made, nullptr);
    // One `create` must have run the first lambda once and the second not at all; the returned
    // object alone could not show which factory was used.
    EXPECT_EQ(s_firstFactoryCalls, 1);
    EXPECT_EQ(s_secondFactoryCalls, 0);
}

// A single `TraceLines` spans both calls, so the one-entry list at the end also shows that
// `create` added nothing and that `createStation` reported once.
TEST(StationRegistry, AnUnknownNameIsSilentForCreateAndReportedByCreateStation)
{
    TraceLines lines;
    EXPECT_EQ(cStation::create(QStringLiteral("test/unknown")), nullptr);
    EXPECT_TRUE(lines.errors().isEmpty());

    EXPECT_EQ(cStation::createStation(nullptr, QStringLiteral("test/unknown"), nullptr, QStringLiteral("x")), nullptr);
    EXPECT_EQ(lines.errors(), QStringList{QStringLiteral("Station not registered: test/unknown")});
}

// Each row yields null, whether the name is malformed or merely unregistered; the error line is
// what separates the two cases. The well-formed names must therefore stay unregistered.
TEST(StationRegistry, TypeNamesAGraphFileCouldNotNameAreRefused)
{
    struct Row
    {
        const char* name;
        const char* typeName;
        bool refused;
    };
    // A segment may start with a digit ("9lives") but not with an underscore ("test/_x"), although
    // an underscore is accepted further in ("b_2#3"). In the umlaut row the hex escape ends at the
    // "r"; a following letter from a to f would be swallowed into it.
    const Row rows[] = {
        {"three levels", "ipp/image/filtering/boxFilter", false},
        {"digits, underscore and hash", "a1/b_2#3", false},
        {"leading digit", "9lives", false},
        {"empty", "", true},
        {"space", "test/with space", true},
        {"leading slash", "/test/plain", true},
        {"trailing slash", "test/plain/", true},
        {"double slash", "test//plain", true},
        {"segment starting with underscore", "test/_x", true},
        {"umlaut", "test/\xc3\xa4rger", true},
        {"quote", "test/\"q\"", true},
        {"dot", "test/a.b", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The umlaut row holds two UTF-8 bytes for one character, so a Latin-1 conversion would
        // test a different name.
        const QString typeName = QString::fromUtf8(row.typeName);
        TraceLines lines;
        EXPECT_EQ(cStation::createStation(nullptr, typeName, nullptr, QStringLiteral("s")), nullptr);
        const QString expected = row.refused ? QStringLiteral("Invalid station type name: ") + typeName
                                             : QStringLiteral("Station not registered: ") + typeName;
        EXPECT_EQ(lines.errors(), QStringList{expected});
    }
}

TEST(StationRegistry, AThrowingFactoryGivesOneErrorOneSignalAndNoStation)
{
    struct Row
    {
        const char* name;
        const char* typeName;
        // The lambdas spell out their return type because a body that just throws would deduce
        // void and not convert to this function type.
        std::function<cStation*()> factory;
        // Compared as a prefix. The hardware fault row stops after the colon and space, which
        // leaves the fault's own description free to vary.
        const char* line;
    };
    // One row for each way of catching: a `std::exception` with its text, an `SEHException`, and a
    // thrown double that fits neither and so gets the fixed "No information available".
    const Row rows[] = {
        {"standard exception", "test/factoryStd", []() -> cStation* { throw std::runtime_error("no memory"); },
         "ErrorLevelException,DataflowStateCreate,test/factoryStd: no memory"},
        {"hardware fault", "test/factorySeh",
         []() -> cStation* { throw SEHException(0xc0000005u, QStringLiteral("f.cpp"), 7); },
         "ErrorLevelSEHException,DataflowStateCreate,test/factorySeh: "},
        {"anything else", "test/factoryOther", []() -> cStation* { throw 3.5; },
         "ErrorLevelUnknownException,DataflowStateCreate,test/factoryOther: No information available"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString typeName = QString::fromLatin1(row.typeName);
        cStation::registercStation(typeName, row.factory);
        // The spy has to be connected before the station is created, because it records just the
        // emissions that follow.
        QSignalSpy errors(&cProjectManager::instance(), &cProjectManager::exceptionOccured);
        TraceLines lines;

        EXPECT_EQ(cStation::createStation(nullptr, typeName, nullptr, QStringLiteral("s")), nullptr);

        // An assert rather than an expect: `first()` on an empty list below would be invalid.
        ASSERT_EQ(lines.errors().size(), 1);
        EXPECT_TRUE(lines.errors().first().startsWith(QString::fromLatin1(row.line))) << lines.errors().first().toStdString();
        ASSERT_EQ(errors.size(), 1);
        // The first `first()` picks the emission, the second its first argument.
        const cError error = errors.first().first().value<cError>();
        // With no station to name, the error's origin is the type name.
        EXPECT_EQ(error.getOrigin(), typeName);
    }
}

// Unlike a failing factory, a failing initialisation happens when the station already exists, so
// the caller gets it, named and owned as usual. The error line then carries the station's name,
// "node", in place of the type name.
TEST(StationRegistry, AThrowingInitializeIsReportedAndTheStationStillReturned)
{
    struct Row
    {
        const char* name;
        ThrowingInitStation::What what;
        const char* line;
    };
    const Row rows[] = {
        {"standard exception", ThrowingInitStation::Standard,
         "ErrorLevelException,DataflowStateInit,node: init failed"},
        {"hardware fault", ThrowingInitStation::Fault, "ErrorLevelSEHException,DataflowStateInit,node: "},
        {"anything else", ThrowingInitStation::Other,
         "ErrorLevelUnknownException,DataflowStateInit,node: No information available"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The factory takes no arguments, so the kind of throw travels through this static and
        // must be set before `createStation` runs the initialisation.
        ThrowingInitStation::s_what = row.what;
        QSignalSpy errors(&cProjectManager::instance(), &cProjectManager::exceptionOccured);
        TraceLines lines;

        std::unique_ptr<cDfpNode> station(
            cStation::createStation(nullptr, QStringLiteral("test/throwInit"), nullptr, QStringLiteral("node")));

        ASSERT_NE(station, nullptr);
        EXPECT_EQ(station->getName(), QStringLiteral("node"));
        ASSERT_EQ(lines.errors().size(), 1);
        EXPECT_TRUE(lines.errors().first().startsWith(QString::fromLatin1(row.line))) << lines.errors().first().toStdString();
        EXPECT_EQ(errors.size(), 1);
    }
}

TEST(StationRegistry, DefaultsAreTheConstructorsAndGivenValuesAreApplied)
{
    const cMapObj given = mapOf("{ gain = 4.0; offset = 7; threadGroup = 3; }");
    cStation* station = createPlain(QStringLiteral("p"), &given);
    ASSERT_NE(station, nullptr);
    // Takes ownership through the base class, while the raw pointers stay in use for the members
    // that belong to the derived classes.
    std::unique_ptr<cDfpNode> keep(station);
    PlainStation* plain = static_cast<PlainStation*>(station);

    EXPECT_DOUBLE_EQ(plain->gain, 4.0);
    EXPECT_EQ(plain->offset, 7);
    EXPECT_EQ(station->getThreadGroup(), 3u);

    // The starting values 0, -1 and 99 differ from the expected 1.5, 0 and 0, so a read that
    // leaves its variable untouched is noticed. The defaults must also not have picked up the
    // given 4.0, 7 and 3.
    double defaultGain = 0;
    int defaultOffset = -1;
    unsigned int defaultGroup = 99;
    EXPECT_TRUE(station->getDefaultParams().getValue(defaultGain, QStringLiteral("gain")));
    EXPECT_TRUE(station->getDefaultParams().getValue(defaultOffset, QStringLiteral("offset")));
    EXPECT_TRUE(station->getDefaultParams().getValue(defaultGroup, QStringLiteral("threadGroup")));
    EXPECT_DOUBLE_EQ(defaultGain, 1.5);
    EXPECT_EQ(defaultOffset, 0);
    EXPECT_EQ(defaultGroup, 0u);
}

TEST(StationRegistry, CreateStationSetsNameTypeAndParentButDoesNotInsert)
{
    // Declared before the station so that it is destroyed after it; the station refers to this
    // graph as its parent.
    cGraph graph(nullptr, QStringLiteral("g"));
    std::unique_ptr<cDfpNode> station(createPlain(QStringLiteral("given#2"), nullptr, &graph));
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->getName(), QStringLiteral("given#2"));
    EXPECT_EQ(static_cast<cStation*>(station.get())->getTypename(), QStringLiteral("test/plain"));
    EXPECT_EQ(station->getGraph(), &graph);
    // The parent is set without the graph listing the station as a child, so inserting remains a
    // separate step for the caller, as `put` does further down.
    EXPECT_EQ(graph.getNumChildren(), 0u);
}

// With one port group, `createStation` can assign the outputs itself. With two it cannot tell
// which group they belong to, so it logs one line per unregistered group, provided there are
// outputs at all.
TEST(StationRegistry, OutputsAreRegisteredWithTheOnlyPortGroup)
{
    struct Row
    {
        const char* name;
        int groups;
        int outputs;
        bool preRegistered;
        // Zero differs from -1: the group counts as registered, but with an empty list. In the row
        // that registered itself, 0 despite two outputs shows that `createStation` leaves an
        // existing registration alone.
        int group1Outputs; // -1: the group registered nothing
        QStringList lines;
    };
    // The lines are compared whole, so this text must match the logged one character for
    // character.
    const QString tail = QStringLiteral(
        ". Please call this method, if a station has than one port group and at least one output port.");
    const Row rows[] = {
        {"one group, two outputs", 1, 2, false, 2, {}},
        {"one group, no outputs", 1, 0, false, 0, {}},
        {"one group that registered itself", 1, 2, true, 0, {}},
        {"two groups, two outputs",
         2,
         2,
         false,
         -1,
         {QStringLiteral("registerOutPorts() has not been called for st/in1:") + tail,
          QStringLiteral("registerOutPorts() has not been called for st/in2:") + tail}},
        {"two groups, one registered itself",
         2,
         1,
         true,
         0,
         {QStringLiteral("registerOutPorts() has not been called for st/in2:") + tail}},
        {"two groups, no outputs", 2, 0, false, -1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Builds a distinct name per row, for example "test/groups211" for two groups, one output
        // and a registration of its own. A repeated name would keep the earlier row's factory.
        const QString typeName = QStringLiteral("test/groups%1%2%3").arg(row.groups).arg(row.outputs).arg(int(row.preRegistered));
        // Plain copies for the lambda to capture by value, since the registry keeps the factory
        // beyond this loop pass.
        const int groups = row.groups;
        const int outputs = row.outputs;
        const bool pre = row.preRegistered;
        cStation::registercStation(typeName, [=] { return new GroupStation(groups, outputs, pre); });
        TraceLines lines;

        std::unique_ptr<cDfpNode> node(cStation::createStation(nullptr, typeName, nullptr, QStringLiteral("st")));
        ASSERT_NE(node, nullptr);
        GroupStation* station = static_cast<GroupStation*>(node.get());

        EXPECT_EQ(lines.errors(), row.lines);
        if (row.group1Outputs < 0) {
            EXPECT_FALSE(station->group1.hasRegisteredOutPorts());
        } else {
            EXPECT_TRUE(station->group1.hasRegisteredOutPorts());
            EXPECT_EQ(station->group1.getOutPorts().size(), row.group1Outputs);
            // Checks the order too: the outputs must appear as `out1`, then `out2`.
            if (row.group1Outputs == 2) {
                EXPECT_EQ(station->group1.getOutPorts().at(0), &station->out1);
                EXPECT_EQ(station->group1.getOutPorts().at(1), &station->out2);
            }
        }
        // The station's own registration concerns `group1`, so `group2` stays unregistered in
        // every row with two groups.
        if (row.groups > 1) {
            EXPECT_FALSE(station->group2.hasRegisteredOutPorts());
        }
    }
}

TEST(StationRegistry, AStationWithoutInputsRegistersNothing)
{
    std::unique_ptr<cDfpNode> node(createPlain(QStringLiteral("plain")));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getNumInports(), 0);
}

// One player per data flow: enabled players count anywhere in enabled
// sub-graphs, a type that only starts with the player's name counts too.
class PlayerRule : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, which suits a registry that outlives each
    // fixture. Both names build the same class, so the type name is the sole difference between
    // them.
    static void SetUpTestSuite()
    {
        cStation::registercStation(QStringLiteral("source/player"), [] { return new PlainStation; });
        cStation::registercStation(QStringLiteral("source/playerLive"), [] { return new PlainStation; });
    }

    // Creates with the graph as parent and then inserts, because creation alone would leave the
    // station out of the tree that the player rule searches. A refused station comes back as null
    // and nothing is inserted.
    cStation* put(cGraph* i_graph, const QString& i_type, const QString& i_name)
    {
        cStation* station = cStation::createStation(nullptr, i_type, i_graph, i_name);
        if (station)
            cGraphTestAccess::insert(i_graph, station);
        return station;
    }

    cGraph* subGraph(cGraph* i_parent, const QString& i_name)
    {
        cGraph* graph = new cGraph(i_parent, i_name);
        graph->setEnabled(true);
        cGraphTestAccess::insert(i_parent, graph);
        return graph;
    }

    // The trace starts here, so lines from the test's own setup are left out. Returns "created" or
    // the error lines joined by a bar, which makes an extra line fail the comparison as well.
    QString createSecondPlayer()
    {
        TraceLines lines;
        cStation* second = put(scope.project, QStringLiteral("source/player"), QStringLiteral("second"));
        if (second)
            return QStringLiteral("created");
        return lines.errors().join(QLatin1Char('|'));
    }

    // Each test gets its own fixture object and thus its own project, so players from one test do
    // not count in the next.
    ScopedProject scope;
};

TEST_F(PlayerRule, AnEnabledPlayerInAnEnabledSubGraphBlocksASecond)
{
    // Two levels deep, so looking at the project's direct children and their children would not
    // find the player.
    cGraph* inner = subGraph(subGraph(scope.project, QStringLiteral("outer")), QStringLiteral("inner"));
    ASSERT_NE(put(inner, QStringLiteral("source/player"), QStringLiteral("first")), nullptr);

    EXPECT_EQ(createSecondPlayer(), QStringLiteral("Only one player per data flow allowed."));
}

TEST_F(PlayerRule, ADisabledPlayerOrSubGraphDoesNotCount)
{
    cGraph* graphOff = subGraph(scope.project, QStringLiteral("off"));
    ASSERT_NE(put(graphOff, QStringLiteral("source/player"), QStringLiteral("inDisabled")), nullptr);
    // Must come before the next `put`: while this sub-graph is enabled, its player would block the
    // one named "disabled".
    graphOff->setEnabled(false);
    cStation* stationOff = put(scope.project, QStringLiteral("source/player"), QStringLiteral("disabled"));
    ASSERT_NE(stationOff, nullptr);
    // Leaves one enabled player in a disabled graph and one disabled player in the enabled
    // project, so both ways of not counting are covered by the one creation below.
    stationOff->setEnabled(false);

    EXPECT_EQ(createSecondPlayer(), QStringLiteral("created"));
}

// The rule is lopsided: "source/playerLive" is not checked when created, so two of them can
// coexist, yet each counts as a player once "source/player" is requested.
TEST_F(PlayerRule, ATypeThatOnlyStartsWithThePlayerNameIsCreatedAndThenBlocks)
{
    ASSERT_NE(put(scope.project, QStringLiteral("source/playerLive"), QStringLiteral("live")), nullptr);
    ASSERT_NE(put(scope.project, QStringLiteral("source/playerLive"), QStringLiteral("live2")), nullptr);

    EXPECT_EQ(createSecondPlayer(), QStringLiteral("Only one player per data flow allowed."));
}

namespace {

// These empty types serve as `typeid` keys and are never instantiated.
struct ViewedA
{
};
struct ViewedB
{
};
struct Unrelated
{
};
// Separate from `ViewedB` so that no test gives it a viewer of its own, which leaves the converter
// as the one route to a result.
struct ConvertsToA
{
};

// Announces to the converter registry that one type converts to another. The lookups under test
// need just that relation, so `convert` does nothing. Keeping references to the type infos is
// sound because `typeid` objects live until the program ends.
class NoOpConverter : public cTypeConverterBase
{
public:
    NoOpConverter(bool i_register, const std::type_info& i_from, const std::type_info& i_to)
        : cTypeConverterBase(i_register, i_from, i_to), m_from(i_from), m_to(i_to)
    {
    }
    void convert(void*, const void*) const override {}
    // Passes false so that a copy does not register the same pair again.
    cTypeConverterBase* clone() const override { return new NoOpConverter(false, m_from, m_to); }

private:
    const std::type_info& m_from;
    const std::type_info& m_to;
};

// Entries for one test, taken out again afterwards.
class ScopedTypeStations
{
public:
    // Borrows the map, which must outlive this object.
    explicit ScopedTypeStations(cStation::tTypeStations& i_map) : m_map(i_map) {}
    // Removal goes by key alone, so a test should add just types that nobody else has entered. It
    // also runs when an assertion leaves the test early.
    ~ScopedTypeStations()
    {
        for (const std::type_info* type : m_added)
            m_map.remove(type);
    }
    void add(const std::type_info& i_type, const QString& i_station)
    {
        m_map.insert(&i_type, i_station);
        m_added.append(&i_type);
    }

private:
    cStation::tTypeStations& m_map;
    QList<const std::type_info*> m_added;
};

} // namespace

TEST(StationTypeMaps, AViewerOfTheExactTypeWinsOverAConvertibleOne)
{
    // B converts to A: a viewer of A can show B too.
    new NoOpConverter(true, typeid(ViewedB), typeid(ViewedA));
    ScopedTypeStations viewers(cStation::viewStationsInstance());
    viewers.add(typeid(ViewedA), QStringLiteral("view/a"));
    viewers.add(typeid(ViewedB), QStringLiteral("view/b"));

    // Two viewers can show B, "view/b" directly and "view/a" through the converter; the direct one
    // must win whatever the map's order.
    EXPECT_EQ(cStation::findViewer(&typeid(ViewedB)), QStringLiteral("view/b"));
    EXPECT_EQ(cStation::findViewer(&typeid(ViewedA)), QStringLiteral("view/a"));
    EXPECT_EQ(cStation::findViewer(&typeid(Unrelated)), QString());
}

TEST(StationTypeMaps, AViewerIsFoundThroughAConverterWhenNoneFitsExactly)
{
    new NoOpConverter(true, typeid(ConvertsToA), typeid(ViewedA));
    ScopedTypeStations viewers(cStation::viewStationsInstance());
    viewers.add(typeid(ViewedA), QStringLiteral("view/a"));

    EXPECT_EQ(cStation::findViewer(&typeid(ConvertsToA)), QStringLiteral("view/a"));
    // An `int` has neither a viewer nor a converter registered here, so the result is an empty
    // string.
    EXPECT_EQ(cStation::findViewer(&typeid(int)), QString());
}

TEST(StationTypeMaps, AConverterIsTheFirstEntryThatFitsExactOrNot)
{
    new NoOpConverter(true, typeid(ViewedB), typeid(ViewedA));
    ScopedTypeStations converters(cStation::converterStationsInstance());
    converters.add(typeid(ViewedA), QStringLiteral("convert/a"));
    converters.add(typeid(ViewedB), QStringLiteral("convert/b"));

    // Both entries fit B; the map's order decides, not the exact type.
    QString first;
    // The expected value is worked out from the live map because its keys are addresses, whose
    // order the source does not fix.
    const cStation::tTypeStations& map = cStation::converterStationsInstance();
    // Compares the types behind the keys and passes over entries other code may have put in the
    // shared map.
    for (auto it = map.constBegin(); it != map.constEnd() && first.isEmpty(); ++it)
        if (*it.key() == typeid(ViewedA) || *it.key() == typeid(ViewedB))
            first = it.value();
    EXPECT_EQ(cStation::findConverter(&typeid(ViewedB)), first);
    // The converter leads from B to A and not back, so one entry fits A and the order does not
    // matter.
    EXPECT_EQ(cStation::findConverter(&typeid(ViewedA)), QStringLiteral("convert/a"));
    EXPECT_EQ(cStation::findConverter(&typeid(Unrelated)), QString());
}
