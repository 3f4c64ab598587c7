// Graph imports and exports: who stands behind a border port, links that
// dissolve, audit passed inward.
#include "test_port_support.h"

#include "flowcore/cExport.h"
#include "flowcore/cImport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// Builds small graphs whose border ports stand for ports inside, and checks who is found through
// them. Imports answer with their inner receivers and exports with their inner senders, through
// nested borders and without disabled parts. A link is kept on both sides, in the inner port's
// list of borders and in the border's list of inner ports, and the helpers here add both entries.
// Most tests make the border with makeExport on a first inner port, add more with link, and then
// either ask the border or send real data through a channel.
void link(cIPortBase& i_border, cIPortBase& i_inner)
{
    i_inner.getInwardLinks().append(&i_border);
    i_border.getImportTargets().append(&i_inner);
}

// The same for outputs. Both entries are needed: the border finds its sources through one, and an
// inner port finds the borders to leave through the other.
void link(cOPortBase& i_border, cOPortBase& i_inner)
{
    i_inner.getOutwardLinks().append(&i_border);
    i_border.getExportSources().append(&i_inner);
}

// Keeps the ports in their order and drops the converter that is the second half of each entry.
QList<cIPortBase*> portsOf(const cIPortBase::ReceiverList& i_list)
{
    QList<cIPortBase*> ports;
    for (const auto& entry : i_list)
        ports.append(entry.first);
    return ports;
}

// The members depend on their order: world comes first because it makes the others, and g comes
// before the nodes placed in it. The node outside stands beside g, so its channels have to cross
// the border.
class BorderTest : public ::testing::Test
{
protected:
    PortWorld world;
    PortTestGraph& g = world.graph(QStringLiteral("g"));
    PortTestNode& t1 = world.node(QStringLiteral("t1"), &g);
    PortTestNode& t2 = world.node(QStringLiteral("t2"), &g);
    PortTestNode& outside = world.node(QStringLiteral("x"));
};

TEST_F(BorderTest, AnImportAnswersItsEnabledTargetsInLinkOrder)
{
    cIPort<double>& in1 = world.in<double>(t1, QStringLiteral("in"));
    cIPort<double>& in2 = world.in<double>(t2, QStringLiteral("in"));
    // makeExport already links the new border to in1, so only in2 is linked by hand. This gives
    // the order in1, in2 expected below.
    cIPortBase& import = world.adopt(in1.makeExport(&in1, &g, QStringLiteral("gin")));
    link(import, in2);
    EXPECT_FALSE(import.isJustDeclared());
    EXPECT_TRUE(import.isImport());

    const cIPortBase::ReceiverList both = import.getReceiver(typeid(double));
    EXPECT_EQ(portsOf(both), QList<cIPortBase*>({&in1, &in2}));
    // No channel with a converter leads to the import, so the targets are named without one.
    EXPECT_EQ(both[0].second, nullptr);
    t1.setEnabled(false);
    EXPECT_EQ(portsOf(import.getReceiver(typeid(double))), QList<cIPortBase*>({&in2}));
    t1.setEnabled(true);
    // Both nodes are enabled again at this point, so the empty answer comes from the graph alone.
    g.setEnabled(false);
    EXPECT_TRUE(import.getReceiver(typeid(double)).isEmpty());
}

TEST_F(BorderTest, NestedImportsAreReplacedByTheirTargetsAndTheSenderDeliversDirectly)
{
    PortTestGraph& h = world.graph(QStringLiteral("h"), &g);
    PortTestNode& u = world.node(QStringLiteral("u"), &h);
    cIPort<double>& innermost = world.in<double>(u, QStringLiteral("in"));
    cIPortBase& inner = world.adopt(innermost.makeExport(&innermost, &h, QStringLiteral("hin")));
    cIPortBase& outer = world.adopt(inner.makeExport(&inner, &g, QStringLiteral("gin")));
    // The target of outer is itself an import. It does not appear in the answer; the port behind
    // it does.
    EXPECT_EQ(portsOf(outer.getReceiver(typeid(double))), QList<cIPortBase*>({&innermost}));

    cOPort<double>& out = world.out<double>(outside, QStringLiteral("out"));
    PortCollector<double> collector;
    collector.attach(innermost);
    ASSERT_NE(world.connect(out, outer), nullptr);
    world.prepare();
    // The channel ends at outer, yet the innermost port counts it as its own and finds the sender
    // through both borders.
    EXPECT_EQ(innermost.getEnabledChannelCount(), 1u);
    EXPECT_EQ(innermost.findFirstOutport(), &out);
    EXPECT_TRUE(out.isConnectedTo(&innermost));
    out.send(6.0, cBufferStamp(4));
    out.sendFinish(cBufferStamp(4));
    ASSERT_EQ(collector.items.size(), 1);
    EXPECT_EQ(collector.items.first().value, 6.0);
    EXPECT_EQ(collector.stampValues(), QList<qint64>({4}));
}

TEST_F(BorderTest, TargetsBehindAConvertingImportShareTheChannelsConverter)
{
    cIPort<unsigned int>& in1 = world.in<unsigned int>(t1, QStringLiteral("in"));
    cIPort<unsigned int>& in2 = world.in<unsigned int>(t2, QStringLiteral("in"));
    cIPortBase& import = world.adopt(in1.makeExport(&in1, &g, QStringLiteral("gin")));
    link(import, in2);
    cOPort<double>& out = world.out<double>(outside, QStringLiteral("out"));
    cChannel* channel = world.connect(out, import);
    ASSERT_NE(channel, nullptr);
    // The channel joins a double output to an unsigned int import, so it needs a converter. Both
    // inner ports then have to name this same one.
    ASSERT_NE(channel->getConverter(), nullptr);

    const cIPortBase::ReceiverList receivers = import.getReceiver(typeid(double));
    ASSERT_EQ(receivers.size(), 2);
    EXPECT_EQ(receivers[0].second, channel->getConverter());
    EXPECT_EQ(receivers[1].second, channel->getConverter());
    // Neither a direct match nor this channel's converter fits a QString sender, so no target is
    // offered.
    EXPECT_TRUE(import.getReceiver(typeid(QString)).isEmpty());

    PortCollector<unsigned int> one, two;
    one.attach(in1);
    two.attach(in2);
    world.prepare();
    out.send(3.7, cBufferStamp(8));
    out.sendFinish(cBufferStamp(8));
    ASSERT_EQ(one.items.size(), 1);
    ASSERT_EQ(two.items.size(), 1);
    // The conversion to unsigned int cuts off the fraction: 3.7 arrives as 3 at both ports.
    EXPECT_EQ(one.items.first().value, 3u);
    EXPECT_EQ(two.items.first().value, 3u);
    // After the finish neither the converter nor a receiver may still hold the source's buffer.
    EXPECT_EQ(out.getUsedBufferCount(), 0);
}

TEST_F(BorderTest, AnExportAnswersItsEnabledSourcesAndNothingForADisabledGraph)
{
    cOPort<double>& out1 = world.out<double>(t1, QStringLiteral("out"));
    cOPort<double>& out2 = world.out<double>(t2, QStringLiteral("out"));
    cOPortBase& exportPort = world.adopt(out1.makeExport(&out1, &g, QStringLiteral("gout")));
    link(exportPort, out2);
    EXPECT_EQ(exportPort.getSender(typeid(double)), QList<cOPortBase*>({&out1, &out2}));
    // A receiver of another type behind a converting channel counts them too.
    EXPECT_EQ(exportPort.getSender(typeid(unsigned int)), QList<cOPortBase*>({&out1, &out2}));

    cIPort<unsigned int>& in = world.in<unsigned int>(outside, QStringLiteral("in"));
    PortCollector<unsigned int> collector;
    collector.attach(in);
    ASSERT_NE(world.connect(exportPort, in), nullptr);
    world.prepare();
    // One channel was made, but two senders stand behind the export, and the input counts senders.
    EXPECT_EQ(in.getEnabledChannelCount(), 2u);
    EXPECT_EQ(in.getActiveSenders(), QList<cOPortBase*>({&out1, &out2}));
    out1.send(1.5, cBufferStamp(3));
    out1.sendFinish(cBufferStamp(3));
    // out2 finishes the stamp without sending a value. The input has two senders, and the one item
    // collected is the value of out1.
    out2.sendFinish(cBufferStamp(3));
    EXPECT_EQ(collector.items.size(), 1);
    EXPECT_EQ(collector.stampValues(), QList<qint64>({3}));

    // Both sources are still enabled themselves; the disabled graph is enough to hide them.
    g.setEnabled(false);
    EXPECT_TRUE(exportPort.getSender(typeid(double)).isEmpty());
}

TEST_F(BorderTest, RemovingTheLastSourceDeletesTheExportAndItsEnclosingExports)
{
    const struct
    {
        const char* name;
        bool secondSource;
    } cases[] = {{"only source", false}, {"one of two sources", true}};
    // Each case builds a chain from vOut through hout in h to gout in g, and from there a channel
    // to the outside. The second case gives hout another source, wOut.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PortTestGraph& h = world.graph(QStringLiteral("h"), &g);
        PortTestNode& v = world.node(QStringLiteral("v"), &h);
        PortTestNode& w = world.node(QStringLiteral("w"), &h);
        cOPort<double>& vOut = world.out<double>(v, QStringLiteral("out"));
        cOPort<double>& wOut = world.out<double>(w, QStringLiteral("out"));
        cOPortBase* inner = vOut.makeExport(&vOut, &h, QStringLiteral("hout"));
        if (c.secondSource)
            link(*inner, wOut);
        cOPortBase* outer = inner->makeExport(inner, &g, QStringLiteral("gout"));
        cIPort<double>& in = world.in<double>(outside, QString::fromLatin1(c.name));
        ASSERT_NE(world.connect(*outer, in), nullptr);
        // QSignalSpy stores the signal's arguments as variants and needs the pointer type
        // registered for that.
        qRegisterMetaType<cPortBase*>("cPortBase *");
        QSignalSpy innerRemoved(&h, &cGraph::linkRemoved);
        QSignalSpy outerRemoved(&g, &cGraph::linkRemoved);

        // Starts at the innermost port; all that follows further out must happen through this one
        // call.
        vOut.removeLink(nullptr);
        EXPECT_TRUE(vOut.getOutwardLinks().isEmpty());
        // gout goes in both cases, even where hout lives on through wOut, and it takes its channel
        // to the input with it.
        EXPECT_EQ(g.getOutport(QStringLiteral("gout")), nullptr);
        EXPECT_TRUE(in.getChannels().isEmpty());
        EXPECT_EQ(outerRemoved.count(), 1);
        EXPECT_EQ(innerRemoved.count(), 1);
        if (c.secondSource) {
            // Only in this case may inner still be used. In the other one the port is gone, so the
            // graph is asked by name instead.
            EXPECT_EQ(h.getOutport(QStringLiteral("hout")), inner);
            EXPECT_EQ(inner->getExportSources(), QList<cPortBase*>({&wOut}));
            EXPECT_TRUE(inner->getOutwardLinks().isEmpty());
            // The surviving border is handed to the world, like the borders other tests adopt as
            // soon as they are made.
            world.adopt(inner);
        } else {
            EXPECT_EQ(h.getOutport(QStringLiteral("hout")), nullptr);
        }
        // The world has to forget the port before it is deleted here, or it would keep a pointer
        // to a dead one.
        world.forget(&in);
        in.removePort();
        delete &in;
    }
}

TEST_F(BorderTest, AuditOnAnExportReachesEverySourceThroughNestedExports)
{
    PortTestGraph& h = world.graph(QStringLiteral("h"), &g);
    PortTestNode& v = world.node(QStringLiteral("v"), &h);
    cOPort<double>& direct = world.out<double>(t1, QStringLiteral("out"));
    cOPort<double>& deep = world.out<double>(v, QStringLiteral("out"));
    cOPortBase& inner = world.adopt(deep.makeExport(&deep, &h, QStringLiteral("hout")));
    cOPortBase& outer = world.adopt(direct.makeExport(&direct, &g, QStringLiteral("gout")));
    // outer now has a plain output and another export as sources, so audit has to go one level
    // deep on one path and two on the other.
    link(outer, inner);
    outer.enableAudit(true);
    EXPECT_TRUE(outer.isAudit());
    EXPECT_TRUE(direct.isAudit());
    EXPECT_TRUE(inner.isAudit());
    EXPECT_TRUE(deep.isAudit());
    // Switching off takes the same way inward, and the port farthest in shows that it got there.
    outer.enableAudit(false);
    EXPECT_FALSE(deep.isAudit());

    cIPort<double>& in1 = world.in<double>(t2, QStringLiteral("in"));
    cIPortBase& import = world.adopt(in1.makeExport(&in1, &g, QStringLiteral("gin")));
    cMapObj params;
    // An import gets its audit flag through its parameters here, and it must reach the inner port
    // just as the direct call does for exports.
    params["audit"].setValData(true, cObj::ObjFlagNone);
    import.setParams(params);
    EXPECT_TRUE(in1.isAudit());
}

TEST_F(BorderTest, PortsMadeWithoutAnInnerPortAreJustDeclared)
{
    // With a null inner port the border has a type, a graph and a name but nothing behind it.
    // makeExport gives the opposite case below.
    cIPortBase& declaredIn = world.adopt(new cImport<double>(nullptr, &g, QStringLiteral("a")));
    cOPortBase& declaredOut = world.adopt(new cExport<double>(nullptr, &g, QStringLiteral("b")));
    cOPort<double>& out1 = world.out<double>(t1, QStringLiteral("out"));
    cOPortBase& linked = world.adopt(out1.makeExport(&out1, &g, QStringLiteral("c")));
    EXPECT_TRUE(declaredIn.isJustDeclared());
    EXPECT_TRUE(declaredOut.isJustDeclared());
    EXPECT_FALSE(linked.isJustDeclared());
    EXPECT_EQ(declaredOut.getMaxBufferCount(), 50000);
    EXPECT_EQ(g.getInport(QStringLiteral("a")), &declaredIn);
    EXPECT_EQ(g.getOutport(QStringLiteral("c")), &linked);

    // Belongs to no node; it only lends its type to the output made from it.
    cIPort<double> typedIn;
    cOPortBase* fromInput = typedIn.makeOutport(&t2, QStringLiteral("made"));
    cOPortBase* fromOutput = out1.makeOutport(&t2, QStringLiteral("made2"));
    world.adopt(fromInput);
    world.adopt(fromOutput);
    // An output made from an input gets the same limit as a declared export, 50000, while one made
    // from an output gets the largest 32-bit int.
    EXPECT_EQ(fromInput->getMaxBufferCount(), 50000);
    EXPECT_EQ(fromOutput->getMaxBufferCount(), 2147483647);
    EXPECT_EQ(t2.getOutport(QStringLiteral("made")), fromInput);
}

} // namespace
