// The untyped port-group base, on the smallest subclass.
#include "test_port_support.h"

#include "basecore/cError.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// A group can drop only once one of its ports names a reset port: with just the plain port "a",
// enableDropping returns false and isDropping stays false.
TEST(PortGroupBase, DroppingGoesOnOnlyForAGroupWithAResetPort)
{
    PortWorld world;
    PortTestNode& station = world.node(QStringLiteral("s"));
    PortTestGroup group;
    cIPort<double>& plain = world.adopt(new cIPort<double>());
    plain.init(&station, &group, QStringLiteral("a"));
    group.ports.append(&plain);
    EXPECT_FALSE(group.enableDropping());
    EXPECT_FALSE(group.isDropping());

    cIPort<double>& withReset = world.adopt(new cIPort<double>());
    withReset.init(&station, &group, QStringLiteral("b"));
    group.ports.append(&withReset);
    cMapObj params;
    // Setting resetPort on the second port is enough to change the answer, although "a" still has
    // none.
    params["resetPort"].setValData(QStringLiteral("r.out"), cObj::ObjFlagNone);
    withReset.setParams(params);
    EXPECT_TRUE(group.enableDropping());
    EXPECT_TRUE(group.isDropping());
    // The call goes by name through the meta-object, so a renamed slot still compiles and shows up
    // only when the next check fails.
    QMetaObject::invokeMethod(&group, "disableDropping");
    EXPECT_FALSE(group.isDropping());
    // Ports are listed in the order they were appended, with a colon after each, the last
    // included.
    EXPECT_EQ(group.getPortsDescription(), QStringLiteral("a:b:"));
}

TEST(PortGroupBase, ExecutionTimesWhileCollectingAndTheLastOneAlways)
{
    PortTestGroup group;
    EXPECT_EQ(group.getMinMaxExecutionTime(), qMakePair(qint64(0), qint64(0)));
    EXPECT_EQ(group.getMeanExecutionTime(), 0);

    // With collecting off, the time is kept only as the latest one; the list and the mean stay
    // empty and zero.
    group.addExecutionTime(50);
    EXPECT_EQ(group.getExecutionTime(), 50);
    EXPECT_TRUE(group.getExecutionTimes().isEmpty());
    EXPECT_EQ(group.getMeanExecutionTime(), 0);

    group.enableAndClearHistory(true);
    // The largest value sits in the middle, so taking the first and last entries would not give
    // the right range. The mean is (100 + 300 + 200) / 3 = 200.
    for (qint64 ns : {100, 300, 200})
        group.addExecutionTime(ns);
    EXPECT_EQ(group.getExecutionTimes(), QList<qint64>({100, 300, 200}));
    EXPECT_EQ(group.getMinMaxExecutionTime(), qMakePair(qint64(100), qint64(300)));
    EXPECT_EQ(group.getMeanExecutionTime(), 200);
    EXPECT_EQ(group.getExecutionTime(), 200);

    // Enabling again empties the history, yet the latest time, 200, survives.
    group.enableAndClearHistory(true);
    EXPECT_TRUE(group.getExecutionTimes().isEmpty());
    EXPECT_EQ(group.getMeanExecutionTime(), 0);
    EXPECT_EQ(group.getExecutionTime(), 200);
}

TEST(PortGroupBase, StampsStartUnrecordedAndOutputPortsRegister)
{
    PortWorld world;
    PortTestNode& station = world.node(QStringLiteral("s"));
    cOPort<double>& a = world.out<double>(station, QStringLiteral("a"));
    cOPort<double>& b = world.out<double>(station, QStringLiteral("b"));
    PortTestGroup group;
    EXPECT_EQ(group.getStamp().getStamp(), cPortGroupBase::NoStamp);
    EXPECT_EQ(group.getStamp().getProjectStamp(), 0);
    EXPECT_TRUE(group.isReady());
    EXPECT_FALSE(group.hasRegisteredOutPorts());
    group.registerOutPort(a);
    EXPECT_TRUE(group.hasRegisteredOutPorts());
    // Registering a list replaces what was there, so "a" is gone and only "b" remains.
    group.registerOutPorts({&b});
    EXPECT_EQ(group.getOutPorts(), QList<cOPortBase*>({&b}));
    // An empty list still counts as registered, so hasRegisteredOutPorts can't be derived from the
    // list being non-empty.
    group.registerOutPorts(QList<cOPortBase*>());
    EXPECT_TRUE(group.getOutPorts().isEmpty());
    EXPECT_TRUE(group.hasRegisteredOutPorts());
}

class ThrowingGroup : public PortTestGroup
{
public:
    void fail(const cError& i_error) { emitException(i_error); }
};

TEST(PortGroupBase, ExceptionsGoOutThroughTheProjectManager)
{
    ThrowingGroup group;
    // The spy must exist before fail runs, as it records only later emissions.
    QSignalSpy spy(&cProjectManager::instance(), &cProjectManager::exceptionOccured);
    group.fail(cError(cError::ErrorLevelException, cError::DataflowStateCallback, QStringLiteral("boom"),
                      QStringLiteral("s")));
    // The assertion stops the test here if nothing was emitted, because first() on an empty spy is
    // invalid.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().first().value<cError>().getMessage(), QStringLiteral("boom"));
}

} // namespace
