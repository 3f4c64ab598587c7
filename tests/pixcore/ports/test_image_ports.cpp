// Image ports: the formats an input accepts at run time, the static check
// between two image ports, delivery with rejected images, tooltips, buffer
// reuse, late initialisation and the ports they make.
#include "imagePortSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using Type = cImgType;

// The fixture holds one output and one input port on two nodes, left unconnected. Each test first
// sets formats and callbacks, then calls connect() and, where images are to be delivered,
// world.prepare() before the first send.
class ImagePortTest : public ::testing::Test
{
protected:
    // Has to stay the first member: the initialisers below call into it, and members are built in
    // the order of declaration.
    ImagePortWorld world;
    ImagePortNode& source = world.node(QStringLiteral("src"));
    ImagePortNode& station = world.node(QStringLiteral("dst"));
    cOPort<cImg>& out = world.out(source, QStringLiteral("out"));
    cIPort<cImg>& in = world.in(station, QStringLiteral("in"));
    // Takes nothing until a test calls attach(). As the last member it is destroyed first, while
    // the ports whose buffers it may hold still exist.
    ImageCollector collector;

    // Extends the list of the input port only; a test that needs formats on the output calls
    // out.addImageType() itself.
    void addFormats(const FormatList& i_formats)
    {
        for (const auto& format : i_formats)
            in.addImageType(format.first, format.second);
    }
};

// One row: the list given to the input, the type and channel count of the single image sent, and
// whether that image gets through.
struct ReceivedCase
{
    const char* name;
    FormatList accepted;
    cImgType::ImageTypes type;
    unsigned channels;
    bool passes;
};

// A channel count of 0 stands for every count, so Float32 passes with 4 channels, while UInt8
// passes with exactly 1.
const FormatList kGreyOrAnyFloat{{Type::UInt8, 1}, {Type::Float32, 0}};

// In the third row the type alone would fit the first pair, but 3 is not 1, and the wildcard
// belongs to Float32, so the image is refused.
const ReceivedCase kReceivedCases[] = {
    {"one-channel UInt8 matches its pair", kGreyOrAnyFloat, Type::UInt8, 1, true},
    {"four-channel Float32 matches the wildcard count", kGreyOrAnyFloat, Type::Float32, 4, true},
    {"three-channel UInt8 matches no pair", kGreyOrAnyFloat, Type::UInt8, 3, false},
    {"a type that is not listed", kGreyOrAnyFloat, Type::SInt16, 1, false},
    {"an empty list takes a colour image", {}, Type::RGB24, 3, true},
    {"an empty list takes a complex image", {}, Type::Complex, 2, true},
};

// Every row builds its own world, so neither formats nor a connection carry over from one row to
// the next; the fixture's ports stay idle here.
TEST_F(ImagePortTest, AReceivedImageReachesTheStationOnlyWhenTheListAcceptsIt)
{
    for (const ReceivedCase& c : kReceivedCases) {
        SCOPED_TRACE(c.name);
        ImagePortWorld rowWorld;
        ImagePortNode& from = rowWorld.node(QStringLiteral("src"));
        ImagePortNode& to = rowWorld.node(QStringLiteral("dst"));
        cOPort<cImg>& sender = rowWorld.out(from, QStringLiteral("out"));
        cIPort<cImg>& receiver = rowWorld.in(to, QStringLiteral("in"));
        for (const auto& format : c.accepted)
            receiver.addImageType(format.first, format.second);
        ImageCollector got;
        got.attach(receiver);
        // The sender has no list, so the static check lets every row connect and the decision is
        // left to the check at delivery.
        ASSERT_NE(sender.connect(&receiver), nullptr);
        rowWorld.prepare();

        ErrorLines lines;
        // The image and the finish carry the same stamp. The finish closes the list of that stamp,
        // and the collector then records it as one entry.
        sender.send(namedImage(c.type, c.channels, QStringLiteral("img")), cBufferStamp(7));
        sender.sendFinish(cBufferStamp(7));

        if (c.passes) {
            EXPECT_EQ(got.lists, QList<QStringList>({{QStringLiteral("img")}}));
            EXPECT_EQ(sender.getUsedBufferCount(), 1); // held by the collector
            EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join(QLatin1Char('\n')).toStdString();
        } else {
            // A refused image that was the only one of its stamp leaves no list at all, not even
            // an empty one, although the finish was sent.
            EXPECT_TRUE(got.lists.isEmpty());
            // Released at the port: the sender has its buffer back.
            EXPECT_EQ(sender.getUsedBufferCount(), 0);
            // Exactly one line per refused image, naming node and port. The third row gives
            // "dst.in does not support images of type: UInt8 with 3 channels."
            EXPECT_EQ(lines.errors(),
                      QStringList({QStringLiteral("dst.in does not support images of type: %1 with %2 channels.")
                                       .arg(cImgType::typeName(c.type))
                                       .arg(c.channels)}));
        }
        // Gives the held buffer back while the ports of this row still exist; they go at the end
        // of the loop body.
        got.release();
    }
}

// A refusal concerns the single image and not its stamp: the images before and after it still
// arrive together, in the order sent.
TEST_F(ImagePortTest, ARejectedImageInTheMiddleLeavesOneListWithTheOthers)
{
    addFormats({{Type::UInt8, 1}});
    collector.attach(in);
    ASSERT_NE(out.connect(&in), nullptr);
    world.prepare();

    out.send(namedImage(Type::UInt8, 1, QStringLiteral("first")), cBufferStamp(3));
    // Same type and stamp as its neighbours; the channel count alone makes the port refuse it.
    out.send(namedImage(Type::UInt8, 3, QStringLiteral("second")), cBufferStamp(3));
    out.send(namedImage(Type::UInt8, 1, QStringLiteral("third")), cBufferStamp(3));
    out.sendFinish(cBufferStamp(3));

    EXPECT_EQ(collector.lists, QList<QStringList>({{QStringLiteral("first"), QStringLiteral("third")}}));
    // Three buffers were taken and the refused one came back at once, so the two that the
    // collector holds remain.
    EXPECT_EQ(out.getUsedBufferCount(), 2);
    collector.release();
    EXPECT_EQ(out.getUsedBufferCount(), 0);
}

TEST_F(ImagePortTest, BuffersReachingAPortWithoutCallbacksGoBackToTheSender)
{
    // Before, such buffers stayed taken: the sixth send of a pool of five
    // would have waited for ever. The check before each send catches that.
    ASSERT_NE(out.connect(&in), nullptr);
    world.prepare();
    const cImg image = namedImage(Type::UInt8, 1, QStringLiteral("img"));
    for (int i = 0; i < 1000; ++i) {
        // If each round kept its buffer, the count would reach 5 after five rounds and 5 < 5 would
        // fail here, before the sixth send could block the test.
        ASSERT_LT(out.getUsedBufferCount(), out.getMaxBufferCount()) << "send " << i;
        out.send(image, cBufferStamp(i));
        out.sendFinish(cBufferStamp(i));
    }
    EXPECT_EQ(out.getUsedBufferCount(), 0);
}

TEST_F(ImagePortTest, ADirectCallbackSeesOnlyAcceptedImagesAndTakesTheStampsLikeATypedPort)
{
    addFormats({{Type::Float32, 1}});
    QStringList names;
    // The callback reads the name and releases nothing, so giving the buffer back is left to the
    // port.
    in.setDirectCallback([&](cBufferT<cImg>* buffer) { names.append(buffer->getValue().getName()); });
    QList<qint64> stamps;
    in.setStampCallback([&](const cBufferStamp& stamp, bool) { stamps.append(stamp.getStamp()); });
    EXPECT_TRUE(in.hasDirectCallback());
    ASSERT_NE(out.connect(&in), nullptr);
    world.prepare();

    // Both images share stamp 4, so the refusal of the first must not take the second with it.
    out.send(namedImage(Type::UInt8, 3, QStringLiteral("a")), cBufferStamp(4));
    out.send(namedImage(Type::Float32, 1, QStringLiteral("b")), cBufferStamp(4));
    out.sendFinish(cBufferStamp(4));

    // The refused image is released, not handed on; a direct callback is
    // the end of the road, so no stamp is matched behind it.
    EXPECT_EQ(names, QStringList({QStringLiteral("b")}));
    EXPECT_TRUE(stamps.isEmpty());
    // Counts both buffers: the refused one and the one the callback saw.
    EXPECT_EQ(out.getUsedBufferCount(), 0);
}

// One row of the check made before any image flows: the lists of both ports and the expected
// outcome. The message is read for failing rows only, so passing rows leave it empty.
struct StaticCase
{
    const char* name;
    FormatList outFormats;
    FormatList inFormats;
    bool passes;
    // The line of the output port's check, which the connection runs.
    const char* message;
};

// Here a pair must be equal in type and count, so (UInt8, 1) does not match (UInt8, 0), although
// the same entry takes every count at run time. In the last row (UInt8, 1) occurs twice and is
// named once, while (UInt8, 3) adds a second "UInt8".
const StaticCase kStaticCases[] = {
    {"whole pairs: the wildcard count does not match a count", {{Type::UInt8, 1}}, {{Type::UInt8, 0}}, false,
     "Image types do not match: UInt8 and UInt8"},
    {"one common pair among several", {{Type::Float32, 1}, {Type::UInt8, 1}}, {{Type::UInt8, 1}}, true, ""},
    {"an output without a list", {}, {{Type::UInt8, 1}}, true, ""},
    {"an input without a list", {{Type::UInt8, 1}}, {}, true, ""},
    {"names in list order, repeats once, a type once per count",
     {{Type::UInt8, 1}, {Type::UInt8, 3}, {Type::UInt8, 1}},
     {{Type::RGB24, 1}, {Type::Float32, 0}},
     false,
     "Image types do not match: UInt8,UInt8 and RGB24,Float32"},
};

// Asks the output through canConnect() in every row. A passing row is confirmed from the input's
// side, a failing one by a connect() that returns null.
TEST_F(ImagePortTest, TheStaticCheckComparesWholePairsAndTracesAMismatch)
{
    for (const StaticCase& c : kStaticCases) {
        SCOPED_TRACE(c.name);
        ImagePortWorld rowWorld;
        ImagePortNode& from = rowWorld.node(QStringLiteral("src"));
        ImagePortNode& to = rowWorld.node(QStringLiteral("dst"));
        cOPort<cImg>& sender = rowWorld.out(from, QStringLiteral("out"));
        cIPort<cImg>& receiver = rowWorld.in(to, QStringLiteral("in"));
        for (const auto& format : c.outFormats)
            sender.addImageType(format.first, format.second);
        for (const auto& format : c.inFormats)
            receiver.addImageType(format.first, format.second);

        ErrorLines lines;
        QString error;
        EXPECT_EQ(sender.canConnect(&receiver, error), c.passes);
        if (c.passes) {
            EXPECT_TRUE(lines.errors().isEmpty());
            // The input's own check agrees.
            EXPECT_TRUE(receiver.checkStaticData(&sender));
        } else {
            // Compared before connect() is tried below, so the list holds just what canConnect()
            // traced.
            EXPECT_EQ(lines.errors(), QStringList({QString::fromLatin1(c.message)}));
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(sender.connect(&receiver), nullptr);
        }
    }
}

// Each side names its own list first. The input is asked here, so its formats stand before the
// output's, the reverse of the messages in the table above.
TEST_F(ImagePortTest, TheInputsStaticCheckNamesItsOwnFormatsFirst)
{
    out.addImageType(Type::Float64, 1);
    // The count is not part of the message: SInt32 with the wildcard count shows up as the bare
    // type name.
    addFormats({{Type::SInt16, 1}, {Type::SInt32, 0}});
    ErrorLines lines;
    EXPECT_FALSE(in.checkStaticData(&out));
    EXPECT_EQ(lines.errors(), QStringList({QStringLiteral("Image types do not match: SInt16,SInt32 and Float64")}));
}

// A border port made here leaves its graph before it goes.
struct BorderPortDeleter
{
    // Takes the common base, so one deleter serves input and output ports. A null pointer needs no
    // test, since unique_ptr does not call its deleter for one.
    void operator()(cPortBase* i_port) const
    {
        // Has to come before the delete, as it works on the port that the delete ends.
        i_port->removePort();
        delete i_port;
    }
};
// Owns a port that makeExport() or makeOutport() returned as a raw pointer, and takes it out of
// its graph at the end of the scope.
template <typename P>
using BorderPort = std::unique_ptr<P, BorderPortDeleter>;

TEST_F(ImagePortTest, BorderPortsCountAsImagePortsAndOtherPortsHaveNoList)
{
    addFormats({{Type::UInt8, 1}});
    // The static type of the null pointer picks the overload: cOPortBase makes an export,
    // cIPortBase, used further down, an import.
    BorderPort<cOPortBase> exportPort(
        out.makeExport(static_cast<cOPortBase*>(nullptr), &world.project, QStringLiteral("exp")));
    // makeExport() returns the base type. The cast reaches addImageType() and proves at the same
    // time that an image port was made.
    auto* imageExport = dynamic_cast<cExport<cImg>*>(exportPort.get());
    ASSERT_NE(imageExport, nullptr);
    imageExport->addImageType(Type::Float32, 1);
    {
        // Each check has its own ErrorLines in its own scope, so each expected list holds one
        // line.
        ErrorLines lines;
        EXPECT_FALSE(in.checkStaticData(imageExport));
        EXPECT_EQ(lines.errors(), QStringList({QStringLiteral("Image types do not match: UInt8 and Float32")}));
    }

    BorderPort<cIPortBase> importPort(
        in.makeExport(static_cast<cIPortBase*>(nullptr), &world.project, QStringLiteral("imp")));
    auto* imageImport = dynamic_cast<cImport<cImg>*>(importPort.get());
    ASSERT_NE(imageImport, nullptr);
    imageImport->addImageType(Type::UInt8, 1);
    out.addImageType(Type::SInt8, 1);
    {
        ErrorLines lines;
        EXPECT_FALSE(out.checkStaticData(imageImport));
        EXPECT_EQ(lines.errors(), QStringList({QStringLiteral("Image types do not match: SInt8 and UInt8")}));
    }
    // The import now lists UInt8 and SInt8. The second pair is also the output's, and one common
    // pair is enough.
    imageImport->addImageType(Type::SInt8, 1);
    EXPECT_TRUE(out.checkStaticData(imageImport));
    EXPECT_EQ(imageImport->getTooltip(), QStringLiteral("Supported types: <font color=red><b>UInt8,SInt8"));

    // A port of another value type has no list: nothing to compare.
    cOPort<double>& numbers = world.adopt(new cOPort<double>(&source, QStringLiteral("numbers"), 1));
    // The input still lists UInt8 at this point, so the check passes because of the other port's
    // value type and not because of an empty list.
    EXPECT_TRUE(in.checkStaticData(&numbers));
}

// One row: the kind of port, its formats and help text, and the exact tooltip expected from them.
struct TooltipCase
{
    const char* name;
    bool input;
    FormatList formats;
    QString help;
    QString expected;
};

TEST(ImagePortTooltip, NamesTheDistinctFormatsOrAllOrImage)
{
    // In the third row four pairs are added, (UInt8, 1) twice, so three names remain in the order
    // of addition. An empty list reads "All" on an input and "Image" on an output.
    const TooltipCase cases[] = {
        {"input without a list", true, {}, QString(), QStringLiteral("Supported types: <font color=red><b>All")},
        {"output without a list", false, {}, QString(), QStringLiteral("<font color=red><b>Image")},
        {"input with formats", true, {{Type::UInt8, 1}, {Type::UInt8, 3}, {Type::UInt8, 1}, {Type::Float32, 0}},
         QString(), QStringLiteral("Supported types: <font color=red><b>UInt8,UInt8,Float32")},
        {"output with formats", false, {{Type::RGB32, 4}, {Type::RGB32, 4}}, QString(),
         QStringLiteral("<font color=red><b>RGB32")},
        {"input with help", true, {{Type::SInt64, 1}}, QStringLiteral("left camera"),
         QStringLiteral("Supported types: <font color=red><b>SInt64</b><br><font color=blue>left camera")},
        {"output with help", false, {}, QStringLiteral("mask"),
         QStringLiteral("<font color=red><b>Image</b><br><font color=blue>mask")},
    };
    for (const TooltipCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePortWorld world;
        ImagePortNode& node = world.node(QStringLiteral("n"));
        // Both branches store their port here, so that help and tooltip go through the base class
        // for inputs and outputs alike.
        cPortBase* port = nullptr;
        if (c.input) {
            cIPort<cImg>& in = world.in(node, QStringLiteral("in"));
            for (const auto& format : c.formats)
                in.addImageType(format.first, format.second);
            port = &in;
        } else {
            cOPort<cImg>& out = world.out(node, QStringLiteral("out"));
            for (const auto& format : c.formats)
                out.addImageType(format.first, format.second);
            port = &out;
        }
        // An empty help text leaves the tooltip as it is; otherwise the help follows on a line of
        // its own.
        port->setHelpInfo(c.help);
        EXPECT_EQ(port->getTooltip(), c.expected);
    }
}

TEST_F(ImagePortTest, ABufferHeldOnceIsReusedInPlace)
{
    // The buffer comes with one reference, held by this test. That single holder is the condition
    // for reuse in place.
    cBufferT<cImg>* buffer = out.getFreeBuffer(false);
    ASSERT_NE(buffer, nullptr);
    *buffer->getWritableValue() = namedImage(Type::UInt8, 1, QStringLiteral("orig"));
    buffer->setStamp(cBufferStamp(42));

    cImg* image = nullptr;
    cBufferT<cImg>* result = out.getFreeOrDuplicateBuffer(buffer, image);
    EXPECT_EQ(result, buffer);
    // The reuse added a reference of its own, so the caller now owes two releases for the same
    // buffer.
    EXPECT_EQ(buffer->refCounter(), 2);
    ASSERT_NE(image, nullptr);
    // The returned image is the buffer's own value and not a copy, so the new name must show
    // through the buffer.
    image->setName(QStringLiteral("changed"));
    EXPECT_EQ(buffer->getValue().getName(), QStringLiteral("changed"));
    EXPECT_EQ(out.getUsedBufferCount(), 1);

    // One release for the reference from getFreeBuffer() and one for the reuse; after both the
    // count falls from 1 to 0.
    buffer->releaseAndUnrefBufferAtPort();
    buffer->releaseAndUnrefBufferAtPort();
    EXPECT_EQ(out.getUsedBufferCount(), 0);
}

TEST_F(ImagePortTest, ABufferHeldTwiceGivesAFreshBufferWithTheSameStampAndAShareOfTheImage)
{
    // The buffer comes from another port, as a received one would.
    cBufferT<cImg>* buffer = out.getFreeBuffer(false);
    ASSERT_NE(buffer, nullptr);
    const cImg original = namedImage(Type::Float32, 1, QStringLiteral("orig"));
    *buffer->getWritableValue() = original;
    buffer->setStamp(cBufferStamp(42, 7));
    // Raises the count to 2. With a second holder, writing in place would change the image under
    // that holder, so a fresh buffer is expected.
    buffer->ref();

    ImagePortNode& worker = world.node(QStringLiteral("worker"));
    cOPort<cImg>& result = world.out(worker, QStringLiteral("res"));
    cImg* image = nullptr;
    cBufferT<cImg>* fresh = result.getFreeOrDuplicateBuffer(buffer, image);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, buffer);
    // The fresh buffer belongs to the pool of the port that was asked, not to the port the old
    // buffer came from.
    EXPECT_EQ(fresh->getParentPort(), &result);
    EXPECT_EQ(fresh->refCounter(), 1);
    // The call leaves the caller's references to the old buffer alone, so both still have to be
    // released at the end.
    EXPECT_EQ(buffer->refCounter(), 2);
    EXPECT_EQ(fresh->getStamp(), buffer->getStamp());
    ASSERT_EQ(image, &fresh->getValue());
    EXPECT_EQ(image->getConstPixelPrivate(0, 0), original.getConstPixelPrivate(0, 0));

    fresh->releaseAndUnrefBufferAtPort();
    buffer->releaseAndUnrefBufferAtPort();
    buffer->releaseAndUnrefBufferAtPort();
    EXPECT_EQ(out.getUsedBufferCount(), 0);
    EXPECT_EQ(result.getUsedBufferCount(), 0);
}

TEST_F(ImagePortTest, InitBindsOnlyAPortThatIsNotBoundYet)
{
    // Bound by its construction, so the init() that follows must change neither node nor name nor
    // limit.
    cOPort<cImg>& made = world.out(source, QStringLiteral("made"), 5);
    made.init(&station, QStringLiteral("other"), 0);
    EXPECT_EQ(made.getName(), QStringLiteral("made"));
    EXPECT_EQ(made.getNode(), &source);
    EXPECT_EQ(made.getMaxBufferCount(), 5);

    struct Row
    {
        const char* name;
        unsigned maxBuffers;
        int expected;
    };
    // The limit 0 is reported as the largest int, 2147483647, and the limit 7 as it is.
    for (const Row& row : {Row{"0 means unlimited", 0, 2147483647}, Row{"a limit is kept", 7, 7}}) {
        SCOPED_TRACE(row.name);
        cOPort<cImg>& late = world.adopt(new cOPort<cImg>());
        EXPECT_EQ(late.getNode(), nullptr);
        // Gives "late0" and "late7", so the two ports have different names on the one station they
        // share.
        const QString name = QStringLiteral("late%1").arg(row.maxBuffers);
        late.init(&station, name, row.maxBuffers);
        EXPECT_EQ(late.getNode(), &station);
        EXPECT_EQ(late.getName(), name);
        // Binding also enters the port at the station, where it is found by its new name.
        EXPECT_EQ(station.getOutport(name), &late);
        EXPECT_EQ(late.getMaxBufferCount(), row.expected);
        // A second init leaves it.
        late.init(&source, QStringLiteral("again"), 1);
        EXPECT_EQ(late.getNode(), &station);
        EXPECT_EQ(late.getMaxBufferCount(), row.expected);
    }
}

TEST_F(ImagePortTest, BothPortsMakeImageOutputsOfFiveBuffersAndImageBorderPorts)
{
    // Both ports get a format of their own, so the empty lists checked below show that a port made
    // from them does not inherit it.
    addFormats({{Type::UInt8, 1}});
    out.addImageType(Type::UInt8, 1);
    // The casts give both elements one type, without which the braced list could not be deduced.
    for (cPortBase* port : {static_cast<cPortBase*>(&in), static_cast<cPortBase*>(&out)}) {
        SCOPED_TRACE(port->getName().toStdString());
        // The owner removes the port at the end of each pass, so the second pass can use the same
        // three names again.
        BorderPort<cOPortBase> made(port->makeOutport(&station, QStringLiteral("made")));
        auto* image = dynamic_cast<cOPort<cImg>*>(made.get());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getNode(), &station);
        EXPECT_EQ(image->getMaxBufferCount(), 5);
        EXPECT_TRUE(image->getSupportedTypes().isEmpty());

        BorderPort<cIPortBase> import(
            port->makeExport(static_cast<cIPortBase*>(nullptr), &world.project, QStringLiteral("imp")));
        ASSERT_NE(dynamic_cast<cImport<cImg>*>(import.get()), nullptr);
        EXPECT_EQ(import->getTooltip(), QStringLiteral("Supported types: <font color=red><b>All"));

        BorderPort<cOPortBase> exportPort(
            port->makeExport(static_cast<cOPortBase*>(nullptr), &world.project, QStringLiteral("exp")));
        ASSERT_NE(dynamic_cast<cExport<cImg>*>(exportPort.get()), nullptr);
        EXPECT_EQ(exportPort->getTooltip(), QStringLiteral("<font color=red><b>Image"));
    }
}

// The output is not connected and the world not prepared: the hook runs on the send itself,
// without a receiver. The path is node and port joined by a dot.
TEST_F(ImagePortTest, ASendHookSeesTheImageAndThePortPath)
{
    QStringList seen;
    out.setSendHook([&](const cImg& image, const QString& path) { seen.append(image.getName() + "@" + path); });
    out.send(namedImage(Type::UInt8, 1, QStringLiteral("hooked")), cBufferStamp(1));
    EXPECT_EQ(seen, QStringList({QStringLiteral("hooked@src.out")}));
}

TEST_F(ImagePortTest, AStopEndsAProducerWaitingForAFreeBuffer)
{
    // A pool of one buffer: once the collector holds it, the next send has to wait.
    cOPort<cImg>& small = world.out(source, QStringLiteral("small"), 1);
    collector.attach(in);
    ASSERT_NE(small.connect(&in), nullptr);
    world.prepare();
    small.send(namedImage(Type::UInt8, 1, QStringLiteral("kept")), cBufferStamp(1));
    small.sendFinish(cBufferStamp(1));
    // Needed before the thread starts. Were the buffer free again, the producer would not wait and
    // the loop below would have nothing to see.
    ASSERT_EQ(collector.held.size(), 1);

    // Written by the producer and read by this thread while both run, hence atomic.
    std::atomic<bool> returned{false};
    std::thread producer([&] {
        small.send(namedImage(Type::UInt8, 1, QStringLiteral("waits")), cBufferStamp(2));
        returned = true;
    });
    // Goes on only when the producer is inside its wait, so that the interrupt below meets a
    // waiting thread.
    while (!small.isFreeBufferCounterAcquiring())
        std::this_thread::yield();
    EXPECT_FALSE(returned.load());
    // Has to come before join(): the collector keeps the buffer, so nothing else would end the
    // producer's wait.
    small.interruptWaits();
    producer.join();
    EXPECT_TRUE(returned.load());
    // The list of stamp 1 is still the only one; the interrupted send added none.
    EXPECT_EQ(collector.lists.size(), 1);
}

} // namespace
