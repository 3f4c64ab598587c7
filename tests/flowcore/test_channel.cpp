// Port base and channels: connection rules, placeholders, parameters,
// names, loops and exports declared before their inner port.
#include "test_port_support.h"

#include "flowcore/cExport.h"
#include "flowcore/cImport.h"

#include "basecore/cObjTypedAccess.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include "ports/pendingExports.h"

namespace {

// Ports on the stations a, b and c are wired together here, and the tests check what connecting,
// refusing, parametrising and deleting a channel leaves behind at both ends. Most connections go
// through the world's own connect. Tests that set channel parameters or watch a placeholder being
// replaced call cPortBase::connect directly, because it takes both port pointers by reference and
// may exchange them. The list behind pendingExports() lives outside the fixture, so the test that
// fills it also checks that it ends up empty.
class ChannelTest : public ::testing::Test
{
protected:
    // The world has to be declared before the station references: members are initialised in
    // declaration order, and each reference is obtained from a world that must already exist.
    PortWorld world;
    PortTestNode& a = world.node(QStringLiteral("a"));
    PortTestNode& b = world.node(QStringLiteral("b"));
    PortTestNode& c = world.node(QStringLiteral("c"));
};

TEST_F(ChannelTest, CanConnectAnswersAndExplainsEachRule)
{
    cOPort<double>& outDouble = world.out<double>(a, QStringLiteral("out"));
    cOPort<double>& otherOut = world.out<double>(b, QStringLiteral("out"));
    cIPort<QString>& inText = world.in<QString>(b, QStringLiteral("text"));
    cIPort<unsigned int>& inCount = world.in<unsigned int>(b, QStringLiteral("count"));
    cIPort<double>& inDouble = world.in<double>(c, QStringLiteral("in"));
    cIPort<void*>& inPlaceholder = world.in<void*>(c, QStringLiteral("any"));

    // All rows run before any channel exists, so each answer comes from the kinds and types of the
    // two ports alone. The pair of outputs is refused with the same text that a real existing
    // channel gets further down, and the input-side row shows that the caller may be either end.
    const struct
    {
        const char* name;
        cPortBase* from;
        cPortBase* to;
        bool ok;
        QString error;
    } cases[] = {
        {"two outputs", &outDouble, &otherOut, false, QStringLiteral("Already connected: a.out - b.out")},
        {"double to QString without a converter", &outDouble, &inText, false,
         QStringLiteral("Not connected because of different port types: a.out:double - b.text:QString")},
        {"double to unsigned int through the matrix", &outDouble, &inCount, true, QString()},
        {"same type", &outDouble, &inDouble, true, QString()},
        {"from the input side", &inDouble, &outDouble, true, QString()},
        {"placeholder on the other side", &outDouble, &inPlaceholder, true, QString()},
        {"no other port", &outDouble, nullptr, false, QString()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The stale text proves that canConnect overwrites the error in every row: an allowed pair
        // leaves it empty, and so does a missing port, although the answer there is false.
        QString error = QStringLiteral("stale");
        EXPECT_EQ(row.from->canConnect(row.to, error), row.ok);
        EXPECT_EQ(error, row.error);
    }

    // The same pair was allowed in the table above. Only the new channel turns the answer into a
    // refusal, so canConnect depends on the current channels as well as on the types.
    ASSERT_NE(world.connect(outDouble, inDouble), nullptr);
    QString error;
    EXPECT_FALSE(outDouble.canConnect(&inDouble, error));
    EXPECT_EQ(error, QStringLiteral("Already connected: a.out - c.in"));
}

TEST_F(ChannelTest, RefusedConnectionsGoToTheErrorChannelAndMakeNothing)
{
    cOPort<double>& out = world.out<double>(a, QStringLiteral("out"));
    cIPort<QString>& in = world.in<QString>(b, QStringLiteral("in"));
    // The trace collector is created before the attempt so that it is already listening when
    // connect reports the refusal.
    PortTraceLines lines;
    EXPECT_EQ(world.connect(out, in), nullptr);
    EXPECT_EQ(lines.errors(), QStringList({QStringLiteral(
                                  "Not connected because of different port types: a.out:double - b.in:QString")}));
    // A channel is listed at its sender and at its receiver, so both lists are checked; a refusal
    // must not leave one end registered.
    EXPECT_TRUE(out.getChannels().isEmpty());
    EXPECT_TRUE(in.getChannels().isEmpty());
}

TEST_F(ChannelTest, AChannelThatWouldCloseALoopIsRefused)
{
    cIPort<double>& aIn = world.in<double>(a, QStringLiteral("in"));
    cOPort<double>& aOut = world.out<double>(a, QStringLiteral("out"));
    cIPort<double>& bIn = world.in<double>(b, QStringLiteral("in"));
    cOPort<double>& bOut = world.out<double>(b, QStringLiteral("out"));
    cIPort<double>& cIn = world.in<double>(c, QStringLiteral("in"));
    cOPort<double>& cOut = world.out<double>(c, QStringLiteral("out"));
    // No channel joins b.in to b.out. The chain a, b, c exists only because the loop check treats
    // the inputs of a station as leading to its outputs, which is why c.out to a.in would close a
    // circle.
    ASSERT_NE(world.connect(aOut, bIn), nullptr);
    ASSERT_NE(world.connect(bOut, cIn), nullptr);

    QString error;
    EXPECT_FALSE(cOut.canConnect(&aIn, error));
    EXPECT_EQ(error, QStringLiteral("Not connected because the channel would close a loop: c.out - a.in"));
    // The shortest loop needs no channel at all: an output connected to an input of its own
    // station already feeds itself.
    EXPECT_FALSE(aOut.canConnect(&aIn, error));
    EXPECT_EQ(error, QStringLiteral("Not connected because the channel would close a loop: a.out - a.in"));
    // Downstream only: a second path forward is no loop.
    EXPECT_TRUE(aOut.canConnect(&cIn, error));
}

TEST_F(ChannelTest, ALoopThroughGraphBordersIsRefusedToo)
{
    PortTestGraph& g = world.graph(QStringLiteral("g"));
    PortTestNode& inner = world.node(QStringLiteral("inner"), &g);
    cIPort<double>& innerIn = world.in<double>(inner, QStringLiteral("in"));
    cOPort<double>& innerOut = world.out<double>(inner, QStringLiteral("out"));
    // Each makeExport call gives a border port of g that is linked to the inner port, not
    // connected to it by a channel. The world adopts both results.
    cIPortBase& import = world.adopt(innerIn.makeExport(&innerIn, &g, QStringLiteral("gin")));
    cOPortBase& exportPort = world.adopt(innerOut.makeExport(&innerOut, &g, QStringLiteral("gout")));

    cOPort<double>& aOut = world.out<double>(a, QStringLiteral("out"));
    cIPort<double>& aIn = world.in<double>(a, QStringLiteral("in"));
    // With this channel the way runs from a.out over g.gin, inner.in and inner.out to g.gout. Two
    // of those steps are border links, so a search that followed only channels would miss the loop
    // back to a.in.
    ASSERT_NE(world.connect(aOut, import), nullptr);
    QString error;
    EXPECT_FALSE(exportPort.canConnect(&aIn, error));
    EXPECT_EQ(error, QStringLiteral("Not connected because the channel would close a loop: g.gout - a.in"));
}

TEST_F(ChannelTest, ConnectReplacesAPlaceholderByATypedBorderPortOfTheSameName)
{
    PortTestGraph& g = world.graph(QStringLiteral("g"));
    cOPort<double>& out = world.out<double>(a, QStringLiteral("out"));
    // Both border ports have the placeholder type void* and a null inner port, which is the state
    // isJustDeclared reports. They give connect a name and a graph to work with, but no type.
    cOPortBase* placeholderOut = new cExport<void*>(nullptr, &g, QStringLiteral("exp"));
    cIPortBase* placeholderIn = new cImport<void*>(nullptr, &g, QStringLiteral("imp"));
    EXPECT_TRUE(placeholderOut->isJustDeclared());
    EXPECT_TRUE(placeholderIn->isJustDeclared());
    cIPort<double>& in = world.in<double>(b, QStringLiteral("in"));

    cOPortBase* from = &out;
    cIPortBase* to = placeholderIn;
    cMapObj params;
    // The port pointers are passed by reference and may point elsewhere after the call. Code that
    // keeps its own copy of a placeholder pointer must read the port back from the argument, as is
    // done here with to.
    cChannel* intoGraph = cPortBase::connect(from, to, params);
    ASSERT_NE(intoGraph, nullptr);
    // From here on the old pointer is only compared, not dereferenced. The world adopts the port
    // that took its place.
    ASSERT_NE(to, placeholderIn);
    world.adopt(to);
    EXPECT_EQ(to->getTypeID(), typeid(double));
    EXPECT_EQ(to->getName(), QStringLiteral("imp"));
    EXPECT_TRUE(to->isImport());
    // The replacement gains the type double from the sender but no inner port: it is still a
    // declaration, now a typed one, and its list of targets stays empty until something is linked
    // to it.
    EXPECT_TRUE(to->getImportTargets().isEmpty());
    // The graph must find the new port under the old name, otherwise a later lookup of imp would
    // lead back to the replaced placeholder.
    EXPECT_EQ(g.getInport(QStringLiteral("imp")), to);

    // The same exchange in the other direction: here the sender is the placeholder, and it takes
    // its type from the receiver b.in.
    from = placeholderOut;
    cIPortBase* target = &in;
    cMapObj more;
    ASSERT_NE(cPortBase::connect(from, target, more), nullptr);
    ASSERT_NE(from, placeholderOut);
    world.adopt(from);
    EXPECT_EQ(from->getTypeID(), typeid(double));
    EXPECT_TRUE(from->isExport());
    EXPECT_TRUE(from->getExportSources().isEmpty());
    EXPECT_EQ(g.getOutport(QStringLiteral("exp")), from);
}

TEST_F(ChannelTest, SimpleConnectKeepsThePlaceholderAndTheKeyIsGone)
{
    PortTestGraph& g = world.graph(QStringLiteral("g"));
    cOPort<double>& out = world.out<double>(a, QStringLiteral("out"));
    cIPortBase* placeholder = &world.adopt(new cImport<void*>(nullptr, &g, QStringLiteral("imp")));
    cOPortBase* from = &out;
    cIPortBase* to = placeholder;
    cMapObj params;
    // This key asks connect to leave the placeholder as it is, so the channel ends at a void* port
    // even though the sender's type is known.
    params["__simple__"].setValData(true, cObj::ObjFlagNone);
    ASSERT_NE(cPortBase::connect(from, to, params), nullptr);
    EXPECT_EQ(to, placeholder);
    // connect takes the key out of the caller's own map, so it acts as an instruction for one call
    // and does not linger among the parameters. A missing key is answered with an invalid object,
    // not with a null pointer.
    EXPECT_FALSE(params.getSubObject(QStringLiteral("__simple__"))->isValid());
}

TEST_F(ChannelTest, PortParametersTakeOnlyDeclaredKeysAndKeepThePreviousAsDefaults)
{
    cIPort<double>& in = world.in<double>(a, QStringLiteral("in"));
    cMapObj params;
    params["audit"].setValData(true, cObj::ObjFlagNone);
    params["foo"].setValData(3, cObj::ObjFlagNone);
    // The map mixes two keys the port declares with foo, which it does not. Only the declared ones
    // may arrive in the port's parameters.
    params["resetPort"].setValData(QStringLiteral("b.out"), cObj::ObjFlagNone);
    in.setParams(params);
    EXPECT_TRUE(in.isAudit());
    EXPECT_TRUE(in.hasResetPort());
    EXPECT_EQ(in.getResetPort(), QStringLiteral("b.out"));
    EXPECT_FALSE(in.getParams().getSubObject(QStringLiteral("foo"))->isValid());
    // The variable starts with the opposite of the expected value, so a getValue that reported
    // success without writing would be noticed. The same is done with the reset port's text below.
    bool oldAudit = true;
    // setParams moves the values that were in force before the call into the defaults: audit was
    // false and resetPort was empty before this first change.
    EXPECT_TRUE(in.getDefaultParams().getValue<bool>(oldAudit, QStringLiteral("audit")));
    EXPECT_FALSE(oldAudit);
    QString oldReset = QStringLiteral("x");
    EXPECT_TRUE(in.getDefaultParams().getValue<QString>(oldReset, QStringLiteral("resetPort")));
    EXPECT_TRUE(oldReset.isEmpty());

    const cObj* enabled = in.getParams().getSubObject(QStringLiteral("enabled"));
    ASSERT_TRUE(enabled->isValid());
    EXPECT_EQ(int(enabled->getFlags()), 0x50);

    // The second map names one key only, which shows that setParams merges into the existing
    // values instead of starting from an empty set.
    cMapObj off;
    off["enabled"].setValData(false, cObj::ObjFlagNone);
    in.setParams(off);
    EXPECT_FALSE(in.isEnabled());
    EXPECT_TRUE(in.isAudit()); // read back from the params, where the earlier value stays
}

TEST_F(ChannelTest, ChannelParametersEnabledFalseAndVolatile)
{
    cOPort<double>& out = world.out<double>(a, QStringLiteral("out"));
    cIPort<double>& in = world.in<double>(b, QStringLiteral("in"));
    cIPort<double>& in2 = world.in<double>(c, QStringLiteral("in"));
    cOPortBase* from = &out;
    cIPortBase* to = &in;
    cMapObj params;
    // Four keys take three different ways: enabled and volatile become state of the channel, force
    // stays readable in its parameters, and the undeclared other is dropped.
    params["enabled"].setValData(false, cObj::ObjFlagNone);
    params["volatile"].setValData(true, cObj::ObjFlagNone);
    params["force"].setValData(true, cObj::ObjFlagNone);
    params["other"].setValData(1, cObj::ObjFlagNone);
    cChannel* channel = cPortBase::connect(from, to, params);
    ASSERT_NE(channel, nullptr);
    EXPECT_FALSE(channel->isEnabled());
    EXPECT_TRUE(channel->isVolatile());
    EXPECT_TRUE(channel->isBlocked());
    bool force = false;
    EXPECT_TRUE(channel->getParams().getValue<bool>(force, QStringLiteral("force")));
    EXPECT_TRUE(force);
    // The switch is not kept a second time among the parameters; isEnabled is where its value is
    // found.
    EXPECT_FALSE(channel->getParams().getSubObject(QStringLiteral("enabled"))->isValid());
    EXPECT_FALSE(channel->getParams().getSubObject(QStringLiteral("other"))->isValid());
    EXPECT_EQ(channel->getSymbolicName(), QStringLiteral("a.out->b.in"));

    cChannel* plain = world.connect(out, in2);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->isEnabled());
    EXPECT_FALSE(plain->isVolatile());
    EXPECT_FALSE(plain->isBlocked());
    // Blocked by a disabled end or station, not only by the channel switch.
    in2.setEnabled(false);
    EXPECT_TRUE(plain->isBlocked());
    // The input is switched on again before its station is switched off, so that each isBlocked
    // answer has a single possible cause.
    in2.setEnabled(true);
    c.setEnabled(false);
    EXPECT_TRUE(plain->isBlocked());
    c.setEnabled(true);

    // The receiver list is read after prepare. The output has two channels by now, but the one to
    // b.in was created disabled, so only c.in is left as a receiver.
    world.prepare();
    EXPECT_EQ(out.getReceiver().size(), 1);
    EXPECT_EQ(out.getReceiver().first().first, &in2);
}

TEST_F(ChannelTest, PortNamesAndPathsWithAndWithoutANode)
{
    PortTestNode& s = world.node(QStringLiteral("s"));
    PortTestGraph& g = world.graph(QStringLiteral("g"));
    PortTestNode& inner = world.node(QStringLiteral("t"), &g);
    cOPort<double>& out = world.out<double>(s, QStringLiteral("out"));
    cOPort<double>& deep = world.out<double>(inner, QStringLiteral("out"));
    // This port has no station. Its name stays without a prefix or dot, and is empty until setName
    // gives it one.
    cOPort<double> loose;
    EXPECT_EQ(out.getPortName(), QStringLiteral("s.out"));
    EXPECT_EQ(out.getPortPath(), QStringLiteral("s.out"));
    EXPECT_EQ(deep.getPortName(), QStringLiteral("t.out"));
    // The path puts the enclosing graph in front with a slash, while the port name stops at the
    // station. For a station directly in the project both texts are the same.
    EXPECT_EQ(deep.getPortPath(), QStringLiteral("g/t.out"));
    EXPECT_EQ(loose.getPortName(), QString());
    loose.setName(QStringLiteral("out"));
    EXPECT_EQ(loose.getPortName(), QStringLiteral("out"));
    EXPECT_EQ(loose.getPortPath(), QStringLiteral("out"));
    out.setHelpInfo(QStringLiteral("help"));
    EXPECT_EQ(out.getTooltip(), QStringLiteral("<font color=red><b>double</b><br><font color=blue>help"));
    cOPort<QList<int>> templ(nullptr, QString(), 0);
    // The tooltip is rich text, so the angle brackets of the type name have to be escaped or they
    // would be read as a tag. Without help text the line break and the second part are left out.
    EXPECT_EQ(templ.getTooltip(), QStringLiteral("<font color=red><b>QList&lt;int&gt;"));
}

TEST_F(ChannelTest, DeletingAChannelLeavesBothPortsAndTellsThem)
{
    cOPort<double>& out = world.out<double>(a, QStringLiteral("out"));
    cIPort<double>& in = world.in<double>(b, QStringLiteral("in"));
    // The spies are attached before connect because the signal is sent during that call, once at
    // each end.
    QSignalSpy connectedOut(&out, &cPortBase::connected);
    QSignalSpy connectedIn(&in, &cPortBase::connected);
    cChannel* channel = world.connect(out, in);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(connectedOut.count(), 1);
    EXPECT_EQ(connectedIn.count(), 1);
    EXPECT_TRUE(out.hasConnectedChannels());
    EXPECT_EQ(in.findFirstOutport(), &out);
    EXPECT_EQ(world.project.getNumChannel(), 1u);

    QSignalSpy disconnectedIn(&in, &cPortBase::disconnected);
    // The count is kept in the spy, which makes it readable after the channel is gone. The channel
    // pointer itself must not be used after the next call.
    QSignalSpy deleted(channel, &cChannel::channelDeleted);
    channel->removeFromGraphAndDelete();
    EXPECT_EQ(disconnectedIn.count(), 1);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_TRUE(out.getChannels().isEmpty());
    EXPECT_TRUE(in.getChannels().isEmpty());
    EXPECT_EQ(world.project.getNumChannel(), 0u);
}

TEST_F(ChannelTest, APendingExportIsResolvedOnceThenForgotten)
{
    PortTestGraph& g = world.graph(QStringLiteral("g"));
    // The inner station is a child of the graph, so the graph finds it and deletes it.
    PortTestNode* inner = new PortTestNode(&g, QStringLiteral("src"));
    PortGraphAccess::insert(g, inner);
    cOPortBase* declared = &world.adopt(new cExport<double>(nullptr, &g, QStringLiteral("exp")));
    cIPort<double>& in = world.in<double>(a, QStringLiteral("in"));
    cIPort<double>& in2 = world.in<double>(b, QStringLiteral("in"));

    // The record says that port made of station src in graph g belongs behind the export exp. At
    // this point neither the port nor the link exists; the next connect on the export acts on it.
    pendingExports().append(PendingExport{QStringLiteral("src"), QStringLiteral("made"), &g, QStringLiteral("exp")});
    cOPortBase* from = declared;
    cIPortBase* to = &in;
    cMapObj params;
    ASSERT_NE(cPortBase::connect(from, to, params), nullptr);
    // The port was created by connect and is owned by nobody in this test yet, so it is looked up
    // at its station and then adopted.
    cOPortBase* made = inner->getOutport(QStringLiteral("made"));
    ASSERT_NE(made, nullptr);
    world.adopt(made);
    EXPECT_EQ(made->getTypeID(), typeid(double));
    // The link is checked from both sides, since the export lists its source and the source lists
    // its outward link.
    EXPECT_EQ(declared->getExportSources(), QList<cPortBase*>({made}));
    EXPECT_EQ(made->getOutwardLinks(), QList<cPortBase*>({declared}));
    EXPECT_TRUE(pendingExports().isEmpty());

    cIPortBase* to2 = &in2;
    cMapObj more;
    // The second channel from the same export finds no record any more. Had the record stayed, the
    // export could have gained a second source.
    ASSERT_NE(cPortBase::connect(from, to2, more), nullptr);
    EXPECT_EQ(declared->getExportSources().size(), 1);
}

} // namespace
