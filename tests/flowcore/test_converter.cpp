// Converting channels: the receiver's type from the converter's own pool,
// the sender's buffer released at once.
#include "test_port_support.h"

#include "flowcore/cBufferConverter.h"

#include <gtest/gtest.h>

namespace {

// A double sent by src.out reaches inputs of other types through a converter that belongs to the
// channel and fills buffers from its own pool port. Each sending test connects first, calls
// prepare, then sends and finishes, and it is the finish that delivers. The tests compare the
// used-buffer counts of sender and pool to see who holds a buffer at which moment. A receiver that
// keeps converted buffers has to release them itself.
class ConverterTest : public ::testing::Test
{
protected:
    PortWorld world;
    PortTestNode& source = world.node(QStringLiteral("src"));
    PortTestNode& a = world.node(QStringLiteral("a"));
    PortTestNode& b = world.node(QStringLiteral("b"));
    cOPort<double>& out = world.out<double>(source, QStringLiteral("out"));
};

TEST_F(ConverterTest, ADoubleReachesAnUnsignedInputConvertedWithItsStamp)
{
    cIPort<unsigned int>& in = world.in<unsigned int>(a, QStringLiteral("in"));
    PortCollector<unsigned int> collector;
    collector.attach(in, true);
    cChannel* channel = world.connect(out, in);
    ASSERT_NE(channel, nullptr);
    ASSERT_NE(channel->getConverter(), nullptr);
    EXPECT_EQ(channel->getConverter()->getTypeInfoSrc(), typeid(double));
    world.prepare();

    // The two stamp numbers differ so that exchanging them during conversion would show. The value
    // loses its fraction: 3.7 arrives as 3.
    out.send(3.7, cBufferStamp(5, 9));
    out.sendFinish(cBufferStamp(5, 9));
    ASSERT_EQ(collector.held.size(), 1);
    cBufferT<unsigned int>* converted = collector.held.first();
    EXPECT_EQ(converted->getValue(), 3u);
    EXPECT_EQ(converted->getStamp().getStamp(), 5);
    EXPECT_EQ(converted->getStamp().getProjectStamp(), 9);
    // The parent port decides where a buffer returns to. Here it is the converter's pool port, so
    // the receiver's release does not touch the sender's count.
    EXPECT_EQ(converted->getParentPort(), channel->getConverter()->getPoolPort());
    // The sender's buffer is back while the receiver still holds the converted one.
    EXPECT_EQ(out.getUsedBufferCount(), 0);
    collector.releaseHeld();
    EXPECT_EQ(channel->getConverter()->getPoolPort()->getUsedBufferCount(), 0);
}

TEST_F(ConverterTest, TwoReceiversOfOtherTypesConvertEachTheSendersBufferReturnsAfterBoth)
{
    cIPort<unsigned int>& first = world.in<unsigned int>(a, QStringLiteral("in"));
    cIPort<int>& second = world.in<int>(b, QStringLiteral("in"));
    PortCollector<unsigned int> one;
    PortCollector<int> two;
    // The start value -1 cannot be a count, so it would reveal that the first callback was never
    // called.
    int usedAtFirst = -1;
    first.setBufferListCallback([&](const QList<cBufferT<unsigned int>*>& list) {
        // The count is taken in the middle of delivery, when the first conversion has given up its
        // reference and the second has yet to run. Reading it after the finish would only show the
        // final 0.
        usedAtFirst = out.getUsedBufferCount();
        for (cBufferT<unsigned int>* buffer : list)
            one.held.append(buffer);
    });
    first.setStampCallback([](const cBufferStamp&, bool) {});
    second.setBufferListCallback([&](const QList<cBufferT<int>*>& list) {
        for (cBufferT<int>* buffer : list) {
            two.items.append(PortCollector<int>::Item{buffer->getValue(), buffer->getStamp()});
            two.held.append(buffer);
        }
    });
    second.setStampCallback([](const cBufferStamp&, bool) {});
    cChannel* toFirst = world.connect(out, first);
    cChannel* toSecond = world.connect(out, second);
    ASSERT_NE(toFirst->getConverter(), nullptr);
    ASSERT_NE(toSecond->getConverter(), nullptr);
    // Each channel has its own converter even though both start from the same output, so their
    // pools and target types stay apart.
    EXPECT_NE(toFirst->getConverter(), toSecond->getConverter());
    world.prepare();

    out.send(2.9, cBufferStamp(1));
    out.sendFinish(cBufferStamp(1));
    EXPECT_EQ(usedAtFirst, 1); // the second receiver's reference is still on it
    EXPECT_EQ(out.getUsedBufferCount(), 0);
    ASSERT_EQ(one.held.size(), 1);
    ASSERT_EQ(two.held.size(), 1);
    EXPECT_EQ(one.held.first()->getValue(), 2u);
    EXPECT_EQ(two.held.first()->getValue(), 2);
    one.releaseHeld();
    two.releaseHeld();
}

TEST_F(ConverterTest, ConvertedBuffersAreReusedOnceReleased)
{
    cIPort<unsigned int>& in = world.in<unsigned int>(a, QStringLiteral("in"));
    QList<cBufferT<unsigned int>*> seen;
    in.setBufferListCallback([&](const QList<cBufferT<unsigned int>*>& list) {
        for (cBufferT<unsigned int>* buffer : list) {
            seen.append(buffer);
            // The release inside the callback puts the buffer back before the next send, so five
            // rounds can share one buffer. A callback that kept it would force the pool to supply
            // another.
            buffer->releaseAndUnrefBufferAtPort();
        }
    });
    in.setStampCallback([](const cBufferStamp&, bool) {});
    world.connect(out, in);
    world.prepare();
    for (int i = 0; i < 5; ++i) {
        out.send(double(i), cBufferStamp(i));
        out.sendFinish(cBufferStamp(i));
    }
    // This has to stop the test when the list is short, because the loop below relies on a first
    // element.
    ASSERT_EQ(seen.size(), 5);
    for (cBufferT<unsigned int>* buffer : seen)
        EXPECT_EQ(buffer, seen.first());
}

TEST_F(ConverterTest, ASameTypeReceiverGetsTheSendersOwnBuffer)
{
    cIPort<double>& in = world.in<double>(a, QStringLiteral("in"));
    PortCollector<double> collector;
    collector.attach(in, true);
    cChannel* channel = world.connect(out, in);
    EXPECT_EQ(channel->getConverter(), nullptr);
    world.prepare();
    out.send(1.25, cBufferStamp(3));
    out.sendFinish(cBufferStamp(3));
    ASSERT_EQ(collector.held.size(), 1);
    // With equal types there is no pool in between: the receiver holds the sender's buffer itself,
    // and out counts it as used until it is released.
    EXPECT_EQ(collector.held.first()->getParentPort(), &out);
    collector.releaseHeld();
}

TEST_F(ConverterTest, NoConverterForAPairTheMatrixDoesNotKnow)
{
    cIPort<QString>& in = world.in<QString>(a, QStringLiteral("in"));
    EXPECT_EQ(in.makeBufferConverter(typeid(double)), nullptr);
    cIPort<unsigned int>& counts = world.in<unsigned int>(b, QStringLiteral("in"));
    cBufferConverterBase* converter = counts.makeBufferConverter(typeid(double));
    ASSERT_NE(converter, nullptr);
    // A null buffer is passed through as null, so the caller does not need to check before
    // converting.
    EXPECT_EQ(converter->convert(nullptr), nullptr);
    // Without a channel to take over the converter, the caller of makeBufferConverter owns it.
    delete converter;
}

TEST_F(ConverterTest, DisablingAConvertingChannelMakesTheGroupForgetConvertedBuffersToo)
{
    // The group is a local and is destroyed before the fixture's world, which still holds the
    // port. That is why the channel is removed while the group is alive.
    PortTestGroup group;
    cIPort<unsigned int>& in = world.adopt(new cIPort<unsigned int>());
    in.init(&a, &group, QStringLiteral("in"));
    cChannel* channel = world.connect(out, in);
    channel->setEnabled(false);
    // One disabling clears twice, the sender first and the pool port second. Converted buffers
    // carry the pool port as their parent, so clearing by sender alone would not match them.
    ASSERT_EQ(group.cleared.size(), 2);
    EXPECT_EQ(group.cleared[0], &out);
    EXPECT_EQ(group.cleared[1], channel->getConverter()->getPoolPort());
    // Gone before the group is.
    channel->removeFromGraphAndDelete();
    EXPECT_TRUE(in.getChannels().isEmpty());
}

} // namespace
