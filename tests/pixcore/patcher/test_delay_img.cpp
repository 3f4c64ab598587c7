// "img/timeStampPatcher" as the registry makes it: images delayed by one
// step of the time stream, leaving with shared pixels and the time stamps.

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "functor/testStations.h"

#include <gtest/gtest.h>

using namespace pixtest;

namespace {

// Sends named images through the time-stamp patcher and checks which image leaves with which
// stamp. The feeder's o1 drives the time input and o2 the value input, and a recorder collects the
// output. Names identify the images, and pixel addresses show that no copy was made.
cImg named(const char* i_name, unsigned i_width)
{
    cImg image(cImgType::UInt8, i_width, 2, 1);
    image.setName(QString::fromLatin1(i_name));
    return image;
}

TEST(DelayImg, ImagesLeaveWithTheNextTimeStampAndTheirOwnPixels)
{
    registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
    registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
    StationWorld world;
    auto* feeder = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
    ASSERT_NE(world.add("img/timeStampPatcher", "delay"), nullptr);
    auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "r");
    ASSERT_TRUE(world.join("f.o1", "delay.time"));
    ASSERT_TRUE(world.join("f.o2", "delay.value"));
    ASSERT_TRUE(world.join("delay.value", "r.in"));

    const cImg first = named("time 10", 3);
    const cImg waiting = named("value", 5);
    // Arrives before any time image, so it has to wait.
    feeder->send(feeder->o2, waiting, 5);
    world.run();
    // The first time image passes through itself, although a value is already waiting.
    feeder->send(feeder->o1, first, 10);
    world.run();
    // The second time image lends its stamp to the waiting value and doesn't leave itself.
    feeder->send(feeder->o1, named("time 20", 4), 20);
    world.run();
    feeder->send(feeder->o1, named("time 30", 4), 30);
    world.run();

    const auto items = out->items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).value.getName(), QStringLiteral("time 10"));
    EXPECT_EQ(items.at(0).stamp, 10);
    // Equal addresses mean that the output shares the sender's pixel buffer.
    EXPECT_EQ(items.at(0).value.getConstPixelPrivate(0, 0), first.getConstPixelPrivate(0, 0));
    EXPECT_EQ(items.at(1).value.getName(), QStringLiteral("value"));
    EXPECT_EQ(items.at(1).stamp, 20);
    EXPECT_EQ(items.at(1).value.getConstPixelPrivate(0, 0), waiting.getConstPixelPrivate(0, 0));
    // The stamp of 30 waits for an image.
    EXPECT_EQ(out->finished(), (QList<qint64>{10, 20}));
}

} // namespace
