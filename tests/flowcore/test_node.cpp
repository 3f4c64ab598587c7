// The node base: parameters on initialisation, names, paths, switches, the
// port index, tear-down and the meta-object interface the program relies on.

#include "test_node_support.h"

#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"

#include "basecore/cErrorPos.h"
#include "basecore/cRect.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A node that declares one leaf parameter bound to a member.
class DeclaringNode : public TestNode
{
    Q_OBJECT

public:
    // The member initialisers below run before this body, so level and region already hold their
    // defaults when they are bound. A value that cannot be read later leaves exactly these
    // defaults in place.
    DeclaringNode(cGraph* i_parent, const QString& i_name)
        : TestNode(i_parent, i_name)
    {
        // The entry refers to the member instead of holding a value of its own, so what
        // initialize() reads for level shows up in node.level. Declaring the entry here, before
        // initialize(), is also what separates a known parameter from an undeclared one that
        // warns.
        getParams()[QStringLiteral("level")].setRefData(level, cObj::ObjFlagNone);
        getParams()[QStringLiteral("region")].setRefData(region, cObj::ObjFlagNone);
    }

    int level = 0;
    // Four different numbers, so a rectangle that kept its value can be told from one that was
    // zeroed or read in part.
    cRect<int> region{1, 2, 3, 4};
};

// googletest builds a new fixture for each test, so nodes, names and switches left in the project
// by one test cannot reach the next.
class NodeTest : public ::testing::Test
{
protected:
    NodeTest()
    {
        // The project is a node without parent: it counts as under an
        // enabled one, so initialising it enables it.
        project->initialize(cMapObj());
    }

    ScopedProject current{QStringLiteral("P")};
    // Reads current, so it must stay declared after it: members are initialised in declaration
    // order. The constructor body then uses the pointer.
    cProject* project = current.project;
};

// One row of the table below: the text to initialise from, the state of the parent graph and the
// expected outcome. The rows fill the fields by position, so a field added or moved here means
// changing the rows too.
struct InitializeCase
{
    const char* name;
    const char* params;
    bool parentEnabled;
    // The complete error lines in order; an empty list demands that nothing is reported.
    QStringList errors;
    // The arguments of the enableToggled emissions: {true} means switched on exactly once, {}
    // means no emission at all.
    QList<bool> toggles;
    bool enabled;
    bool hidden;
    // Extra checks on the node; nullptr when a row has none, which the loop tests before calling.
    std::function<void(const DeclaringNode&)> check;
};

TEST_F(NodeTest, InitializeAppliesDeclaredParametersAndTheSwitches)
{
    const QList<InitializeCase> cases = {
        {"undeclared leaf warns and is dropped, a map merges", "{foo = 1; m = {x = 1;};}", true,
         {QStringLiteral("Warning: n parameter foo not defined!")}, {true}, true, false,
         [](const DeclaringNode& node) {
             // A missing key still answers an object that can be asked, so absence shows as
             // isValid() being false and not as a null pointer.
             EXPECT_FALSE(node.getParams().getSubObject(QStringLiteral("foo"))->isValid());
             int x = 0;
             EXPECT_TRUE(node.getParams().getValue(x, QStringLiteral("m/x")));
             EXPECT_EQ(x, 1);
         }},
        {"empty map enables the node once", "{}", true, {}, {true}, true, false,
         [](const DeclaringNode& node) {
             // Comparing the whole key list shows that initialising from an empty map adds nothing
             // beside the two declared parameters.
             EXPECT_EQ(node.getParams().getKeys(), (QStringList{QStringLiteral("level"), QStringLiteral("region")}));
         }},
        {"enabled false emits nothing", "{enabled = false;}", true, {}, {}, false, false, nullptr},
        {"enabled true under an enabled graph", "{enabled = true;}", true, {}, {true}, true, false, nullptr},
        {"a node under a disabled graph stays disabled", "{enabled = true;}", false, {}, {}, false, false,
         nullptr},
        {"hidden is read and stays in params", "{hidden = true;}", true, {}, {true}, true, true,
         [](const DeclaringNode& node) {
             // Unlike enabled, which the loop expects to be gone from the parameters in every row,
             // hidden can still be found there afterwards.
             EXPECT_TRUE(node.getParams().getSubObject(QStringLiteral("hidden"))->isValid());
         }},
        {"hidden that is not a bool reads false", "{hidden = {a = 1;};}", true, {}, {true}, true, false,
         nullptr},
        {"a declared leaf lands in its member", "{level = 7;}", true, {}, {true}, true, false,
         [](const DeclaringNode& node) { EXPECT_EQ(node.level, 7); }},
        {"a number in text is no number: it warns", "{level = \"7\";}", true,
         {QStringLiteral("Warning: n parameter level cannot be read from 7 (a sint32 is expected); it keeps 0.")},
         {true}, true, false, [](const DeclaringNode& node) { EXPECT_EQ(node.level, 0); }},
        {"a rectangle lands in its member", "{region = cIntRect(5, 6, 7, 8);}", true, {}, {true}, true, false,
         [](const DeclaringNode& node) { EXPECT_EQ(node.region, cRect<int>(5, 6, 7, 8)); }},
        {"text a rectangle cannot read warns and keeps the value", "{region = \"5, 6, 7, 8\"; level = 3;}", true,
         {QStringLiteral("Warning: n parameter region cannot be read from 5, 6, 7, 8 (a cIntRect is expected); "
                         "it keeps cIntRect(1, 2, 3, 4).")},
         {true}, true, false,
         [](const DeclaringNode& node) {
             // One unreadable value does not stop the others: region keeps 1, 2, 3, 4 while level
             // from the same text still becomes 3.
             EXPECT_EQ(node.region, cRect<int>(1, 2, 3, 4));
             EXPECT_EQ(node.level, 3);
         }},
        {"a word a number cannot read warns", "{level = \"seven\";}", true,
         {QStringLiteral("Warning: n parameter level cannot be read from seven (a sint32 is expected); it keeps 0.")},
         {true}, true, false, [](const DeclaringNode& node) { EXPECT_EQ(node.level, 0); }},
    };

    for (const InitializeCase& row : cases) {
        SCOPED_TRACE(row.name);
        cGraph graph(nullptr, QStringLiteral("g"));
        // The graph has no parent, so an empty map switches it on; the other text keeps it off.
        // The assertion after it secures this precondition, because the expected toggles of a row
        // depend on it.
        graph.initialize(row.parentEnabled ? mapOf("{}") : mapOf("{enabled = false;}"));
        ASSERT_EQ(graph.isEnabled(), row.parentEnabled);
        DeclaringNode* node = addNode<DeclaringNode>(&graph, QStringLiteral("n"));
        // The spy has to exist before initialize(), since the emission happens inside that call.
        QSignalSpy toggled(node, &cDfpNode::enableToggled);

        // Made only now, so messages from setting up the graph are not counted among the lines of
        // the node.
        TraceLines lines;
        node->initialize(mapOf(row.params));

        EXPECT_EQ(lines.errors(), row.errors);
        QList<bool> toggles;
        // The spy stores one argument list for each emission; the loop takes the single bool out
        // of each to get a list comparable with the row.
        for (const QList<QVariant>& args : toggled)
            toggles.append(args.at(0).toBool());
        EXPECT_EQ(toggles, row.toggles);
        EXPECT_EQ(node->isEnabled(), row.enabled);
        EXPECT_EQ(node->isHidden(), row.hidden);
        // Holds whether or not the text of the row gave enabled: the switch is acted upon and does
        // not remain as a parameter.
        EXPECT_FALSE(node->getParams().getSubObject(QStringLiteral("enabled"))->isValid());
        if (row.check)
            row.check(*node);
    }
}

TEST_F(NodeTest, InitializeGivesPortsTheirParametersAndKeepsCopiesForLaterPorts)
{
    TestNode* node = addNode(project, QStringLiteral("s"));
    // Both ports must be on the node before initialize(), as only then can their maps be handed to
    // them directly. The name later in the text belongs to no port, so its map can only be kept.
    cIPort<double> in(node, QStringLiteral("in"));
    cOPort<double> out(node, QStringLiteral("out"), 4);

    node->initialize(mapOf("{inports = {in = {audit = true;}; later = {audit = true;};};"
                           " outports = {out = {audit = true;};};}"));

    bool audit = false;
    EXPECT_TRUE(in.getParams().getValue(audit, QStringLiteral("audit")));
    EXPECT_TRUE(audit);
    // Reset, so that the second check cannot pass on the value read from the input port.
    audit = false;
    EXPECT_TRUE(out.getParams().getValue(audit, QStringLiteral("audit")));
    EXPECT_TRUE(audit);
    // The port maps leave the parameters of the node and are kept apart under getPortParams(),
    // with the same inports and outports paths.
    EXPECT_FALSE(node->getParams().getSubObject(QStringLiteral("inports"))->isValid());
    EXPECT_FALSE(node->getParams().getSubObject(QStringLiteral("outports"))->isValid());
    EXPECT_TRUE(node->getPortParams().getSubObject(QStringLiteral("inports/later"))->isMap());
    // The copy stays even for a port that exists and has already received its map.
    EXPECT_TRUE(node->getPortParams().getSubObject(QStringLiteral("outports/out"))->isMap());

    // A later initialisation without port maps leaves no stale copies.
    node->initialize(mapOf("{}"));
    EXPECT_FALSE(node->getPortParams().getSubObject(QStringLiteral("inports"))->isValid());
}

TEST_F(NodeTest, TheProjectIsEnabledByItsOwnInitialisation)
{
    // A project apart from the one in the fixture, because that one was already switched on by the
    // fixture constructor and would show no emission here.
    cProject other(QStringLiteral("other"));
    QSignalSpy toggled(&other, &cDfpNode::enableToggled);
    other.initialize(mapOf("{}"));
    EXPECT_TRUE(other.isEnabled());
    EXPECT_EQ(toggled.count(), 1);
}

TEST_F(NodeTest, RenamingMakesNamesUniqueAmongSiblings)
{
    TestNode* a = addNode(project, QStringLiteral("a"));
    TestNode* b = addNode(project, QStringLiteral("b"));
    TestNode* c = addNode(project, QStringLiteral("c"));
    QSignalSpy bRenamed(b, &cDfpNode::nameChanged);
    QSignalSpy cRenamed(c, &cDfpNode::nameChanged);
    QSignalSpy aRenamed(a, &cDfpNode::nameChanged);

    // The order decides the numbers: b asks first and gets a#1, then c finds both a and a#1 in use
    // and gets a#2.
    b->setName(QStringLiteral("a"));
    c->setName(QStringLiteral("a"));
    EXPECT_EQ(b->getName(), QStringLiteral("a#1"));
    EXPECT_EQ(c->getName(), QStringLiteral("a#2"));
    // An assertion, because the next lines index into the spy and must not run when it is empty.
    ASSERT_EQ(bRenamed.count(), 1);
    EXPECT_EQ(bRenamed.at(0).at(0).toString(), QStringLiteral("b"));
    // The signal carries the old name and then the name really given, a#1, not the wanted a.
    EXPECT_EQ(bRenamed.at(0).at(1).toString(), QStringLiteral("a#1"));
    ASSERT_EQ(cRenamed.count(), 1);
    EXPECT_EQ(cRenamed.at(0).at(1).toString(), QStringLiteral("a#2"));

    // A node's own name is not taken from it.
    a->setName(QStringLiteral("a"));
    EXPECT_EQ(a->getName(), QStringLiteral("a"));
    EXPECT_EQ(aRenamed.count(), 0);
    // The wanted name is the one b already has, so no further number is added and the count of
    // emissions stays at 1.
    b->setName(QStringLiteral("a#1"));
    EXPECT_EQ(b->getName(), QStringLiteral("a#1"));
    EXPECT_EQ(bRenamed.count(), 1);

    // Without a parent the name is taken as given.
    TestNode loose(nullptr, QStringLiteral("x"));
    loose.setName(QStringLiteral("a"));
    EXPECT_EQ(loose.getName(), QStringLiteral("a"));
}

TEST_F(NodeTest, CheckNameCountsFromOneForEveryWantedName)
{
    addNode(project, QStringLiteral("box"));
    addNode(project, QStringLiteral("box#1"));
    EXPECT_EQ(project->checkName(QStringLiteral("free")), QStringLiteral("free"));
    // Both box and box#1 are taken, so the first free number is 2.
    EXPECT_EQ(project->checkName(QStringLiteral("box")), QStringLiteral("box#2"));
    // The wanted name is taken whole and its ending is not read as a counter: box#1 leads to
    // box#1#1, not to box#2.
    EXPECT_EQ(project->checkName(QStringLiteral("box#1")), QStringLiteral("box#1#1"));
    TestNode loose(nullptr, QStringLiteral("x"));
    // A plain node without parent answers an empty string, whereas setName() on such a node
    // accepts any text as it is. Callers cannot treat the answer as a usable name without looking
    // at it.
    EXPECT_EQ(loose.checkName(QStringLiteral("box")), QString());
}

TEST_F(NodeTest, PathsStartBelowTheProject)
{
    TestNode* top = addNode(project, QStringLiteral("s"));
    cGraph* graph = addGraph(project, QStringLiteral("g"));
    // Shares its name with top but sits one level lower, so only the path tells the two apart.
    TestNode* inner = addNode(graph, QStringLiteral("s"));
    cGraph* deeper = addGraph(graph, QStringLiteral("h"));
    TestNode* deepest = addNode(deeper, QStringLiteral("t"));
    TestNode loose(nullptr, QStringLiteral("s"));

    struct PathCase
    {
        const char* name;
        const cDfpNode* node;
        const char* path;
        const char* withProject;
    };
    // The project name appears only in the second form. A node that does not lie below a project
    // answers its bare name in both, and the project answers its own name in both.
    const PathCase cases[] = {
        {"station directly below the project", top, "s", "P/s"},
        {"station in a graph", inner, "g/s", "P/g/s"},
        {"station two graphs down", deepest, "g/h/t", "P/g/h/t"},
        {"node without parent", &loose, "s", "s"},
        {"the project itself", project, "P", "P"},
    };
    for (const PathCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.node->getPathName(), QString::fromLatin1(row.path));
        EXPECT_EQ(row.node->getPathNameWithProject(), QString::fromLatin1(row.withProject));
    }

    struct FindCase
    {
        const char* path;
        const cDfpNode* found;
    };
    // A trailing slash still finds the graph itself. A path that goes on below a plain station, or
    // starts with an unknown name, ends in nullptr.
    const FindCase finds[] = {
        {"s", top}, {"g/s", inner}, {"g/h/t", deepest}, {"g/", graph}, {"s/t", nullptr}, {"x", nullptr},
    };
    for (const FindCase& row : finds) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(project->findNode(QString::fromLatin1(row.path)), row.found);
    }
    // True descends into graphs, false stops at the direct children. Parents come before their
    // children and siblings in the order added; for this tree a walk by levels and one in depth
    // give the same list, so the test does not fix which is used.
    EXPECT_EQ(project->getChildren(true),
              (QList<cDfpNode*>{top, graph, inner, deeper, deepest}));
    EXPECT_EQ(project->getChildren(false), (QList<cDfpNode*>{top, graph}));
}

TEST_F(NodeTest, HiddenAndEnabledFollowTheAncestors)
{
    cGraph* graph = addGraph(project, QStringLiteral("g"));
    // Only the graph is given hidden; the station is initialised from an empty map, so its answer
    // can come from nowhere but its ancestor. The node beside the graph is the counter-check.
    graph->initialize(mapOf("{hidden = true;}"));
    TestNode* station = addNode(graph, QStringLiteral("s"));
    station->initialize(mapOf("{}"));
    TestNode* beside = addNode(project, QStringLiteral("b"));
    beside->initialize(mapOf("{}"));

    EXPECT_TRUE(station->isHidden());
    EXPECT_FALSE(beside->isHidden());

    EXPECT_TRUE(station->isEnabled());
    graph->setEnabled(false);
    EXPECT_FALSE(station->isEnabled());
    // A graph switches its children first, whatever its own flag was.
    graph->setEnabled(false);
    // The qualified call runs the base version without virtual dispatch, so the switching of
    // children is bypassed and the station stays off although its graph was told to go on.
    graph->cDfpNode::setEnabled(true);
    EXPECT_FALSE(station->isEnabled());
}

TEST_F(NodeTest, SwitchingMarksTheCurrentProjectChanged)
{
    // The node is not initialised and therefore still off, which makes the first setEnabled(false)
    // a call without effect.
    TestNode* node = addNode(project, QStringLiteral("s"));
    // Clears the mark after the node was added, so only the switching below can account for a
    // changed project.
    project->resetChanged();
    QSignalSpy changed(project, &cProject::changedSignal);
    QSignalSpy toggled(node, &cDfpNode::enableToggled);

    node->setEnabled(false); // no change
    EXPECT_FALSE(project->isChanged());
    EXPECT_EQ(toggled.count(), 0);

    node->setEnabled(true);
    EXPECT_TRUE(project->isChanged());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
}

TEST_F(NodeTest, GetParamReachesIntoMapsAndAnswersTheVoidObject)
{
    TestNode* node = addNode(project, QStringLiteral("s"));
    node->initialize(mapOf("{m = {x = 3;};}"));
    int x = 0;
    EXPECT_TRUE(node->getParam(QStringLiteral("m/x"))->getValue(x));
    EXPECT_EQ(x, 3);
    // A failed lookup answers one shared object, compared here by address, and never a null
    // pointer in these cases. That is why the result can be used directly, as in the getValue()
    // call above.
    EXPECT_EQ(node->getParam(QStringLiteral("missing")), cObj::voidObject());
    EXPECT_EQ(node->getParam(QStringLiteral("m/missing")), cObj::voidObject());
}

TEST_F(NodeTest, PortsOfOneDirectionHaveUniqueNames)
{
    TestNode* node = addNode(project, QStringLiteral("s"));
    QSignalSpy added(node, &cDfpNode::portAdded);
    // Made before the ports, since their constructors already register them at the node and could
    // report a clash.
    TraceLines lines;

    cIPort<double> first(node, QStringLiteral("x"));
    // Inputs and outputs are checked separately, so an output may carry the name of an input.
    cOPort<double> output(node, QStringLiteral("x"), 2);
    EXPECT_TRUE(lines.errors().isEmpty());
    EXPECT_EQ(added.count(), 2);

    // Made without a node, then named and added by hand, to meet the check in addInPort() itself.
    // The refused port leaves one line, emits no portAdded and does not displace the first one.
    cIPort<double> second;
    second.setName(QStringLiteral("x"));
    node->addInPort(&second);
    EXPECT_EQ(lines.errors(), QStringList{QStringLiteral("A port with the same name x already exists!")});
    EXPECT_EQ(added.count(), 2);
    EXPECT_EQ(node->getInport(QStringLiteral("x")), &first);
    EXPECT_EQ(node->getOutport(QStringLiteral("x")), &output);
    EXPECT_EQ(node->getNumInports(), 1);
    EXPECT_EQ(node->getNumOutports(), 1);
    EXPECT_EQ(node->getInport(QStringLiteral("y")), nullptr);
}

TEST_F(NodeTest, PortsAreListedInTheOrderAddedAndMappedByName)
{
    TestNode* node = addNode(project, QStringLiteral("s"));
    // Added against the alphabet on purpose: the iterators must give b, a while the map gives a,
    // b.
    cIPort<double> b(node, QStringLiteral("b"));
    cIPort<double> a(node, QStringLiteral("a"));
    QList<cIPortBase*> listed(node->inportsBegin(), node->inportsEnd());
    EXPECT_EQ(listed, (QList<cIPortBase*>{&b, &a}));
    EXPECT_EQ(node->getInports().keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // The spy can record a custom pointer type only if it is known to the meta-type system, so the
    // registration has to come before the spy is made.
    qRegisterMetaType<cPortBase*>();
    QSignalSpy removed(node, &cDfpNode::portRemoved);
    // Only takes the port off the node and does not delete it: b is a local object here and its
    // address is compared below.
    node->removePort(&b);
    EXPECT_EQ(node->getInport(QStringLiteral("b")), nullptr);
    listed = QList<cIPortBase*>(node->inportsBegin(), node->inportsEnd());
    EXPECT_EQ(listed, QList<cIPortBase*>{&a});
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).value<cPortBase*>(), static_cast<cPortBase*>(&b));
}

TEST_F(NodeTest, DestroyDropsTheChannelsButKeepsThePorts)
{
    TestNode* source = addNode(project, QStringLiteral("a"));
    TestNode* sink = addNode(project, QStringLiteral("b"));
    cOPort<double> out(source, QStringLiteral("out"), 2);
    cIPort<double> in(sink, QStringLiteral("in"));
    ASSERT_NE(project->createChannel(&out, &in), nullptr);
    ASSERT_EQ(in.getChannels().size(), 1);

    EXPECT_FALSE(sink->isDestroying());
    // Does not delete the node, which is still asked below. The channel disappears at both ends,
    // so the output of the other node loses it as well, while the input port stays registered.
    sink->destroy();
    EXPECT_TRUE(sink->isDestroying());
    EXPECT_TRUE(in.getChannels().isEmpty());
    EXPECT_TRUE(out.getChannels().isEmpty());
    EXPECT_EQ(sink->getInport(QStringLiteral("in")), &in);
}

TEST_F(NodeTest, TheParsedFileIsNamedOnlyDuringARead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString file = dir.path() + QStringLiteral("/graph.cgraph");
    // The file has to exist, because canonicalFilePath() answers an empty string for a missing
    // one.
    QFile touch(file);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();
    const QString roundabout = dir.path() + QStringLiteral("/sub/../graph.cgraph");

    EXPECT_EQ(TestNode::getParsedFile(), QString());
    // Pushing an entry puts the process in the state of reading that file. The answer is fetched
    // while the entry is on the stack and compared only after the pop, so the entry does not
    // outlast these three lines.
    cErrorPos::instance().push(cErrorPos::Entry(nullptr, roundabout));
    const QString during = TestNode::getParsedFile();
    cErrorPos::instance().pop();
    // The roundabout path through sub/.. comes back resolved, with a separator in front ready for
    // appending to a message.
    EXPECT_EQ(during, QStringLiteral(" - ") + QFileInfo(file).canonicalFilePath());
    EXPECT_FALSE(during.contains(QStringLiteral("..")));
    EXPECT_EQ(TestNode::getParsedFile(), QString());
}

TEST(NodeInterface, SignalsAndSlotsKeepTheirOrderAndSignatures)
{
    const QMetaObject& meta = cDfpNode::staticMetaObject;
    QStringList signalList;
    QStringList slotList;
    // Starting at methodOffset() skips the inherited methods, so the lists hold only what the
    // class itself declares, in declaration order.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Signal)
            signalList.append(QString::fromLatin1(method.methodSignature()));
        else if (method.methodType() == QMetaMethod::Slot)
            slotList.append(QString::fromLatin1(method.methodSignature()));
    }
    // The comparison is exact and ordered: adding, moving or retyping a signal fails here even if
    // the code still builds.
    EXPECT_EQ(signalList, (QStringList{"enableToggled(bool)", "portRemoved(cPortBase*)", "portAdded(cPortBase*)",
                                        "nameChanged(QString,QString)"}));
    EXPECT_EQ(slotList, (QStringList{"setEnabled(bool)", "getName()", "getPathName()", "getPathNameWithProject()",
                                      "setName(QString)", "isEnabled()", "addInPort(cIPortBase*)",
                                      "addOutPort(cOPortBase*)", "removePort(cPortBase*)"}));

    // The program connects by these texts.
    for (const char* text : {"enableToggled(bool)", "portAdded(cPortBase *)", "portRemoved(cPortBase *)"}) {
        SCOPED_TRACE(text);
        // Normalising removes the space in "cPortBase *", as Qt does for connections by text; an
        // unknown signature would give -1.
        EXPECT_GE(meta.indexOfSignal(QMetaObject::normalizedSignature(text)), 0);
    }
}

TEST(NodeInterface, NodesAndGraphsTravelInQueuedSignals)
{
    TestNode node(nullptr, QStringLiteral("n"));
    for (const char* name : {"cDfpNode *", "cGraph *"}) {
        SCOPED_TRACE(name);
        // The types are looked up by name at run time, with "cDfpNode *" normalised to
        // "cDfpNode*". Queued connections need this registration to copy the arguments.
        const int id = QMetaType::type(QMetaObject::normalizedType(name));
        ASSERT_NE(id, int(QMetaType::UnknownType));
        // The flag tells Qt that the pointer leads to a QObject, which allows a variant holding it
        // to be converted to QObject*.
        EXPECT_TRUE(QMetaType::typeFlags(id).testFlag(QMetaType::PointerToQObject));
    }

}

} // namespace

#include "test_node.moc"
