// Once the pools are warm, making, filling, sending and freeing an image of
// a geometry seen before allocates nothing: the record, its pixel type and
// its buffer come back from the pool. Every allocation of the process goes
// through the shared malloc counter.
#include "ports/imagePortSupport.h"

#include "pixcore/cFilterMaxFunctor.h"
#include "pixcore/cFilterMinFunctor.h"
#include "pixcore/cHipassFunctor.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgType.h"
#include "pixcore/cImgTypeUtils.h"
#include "pixcore/cMaxEveryFunctor.h"
#include "pixcore/cMinEveryFunctor.h"
#include "pixcore/cSobelFunctor.h"

#include "basecore/cDataValObj.h"

#include "mallocCount.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Outside the anonymous namespace: moc's members of it are all used.
class EnumHolder : public QObject
{
    Q_OBJECT
public:
    // The values differ from the positions 0 and 1, so a lookup that answered with an index
    // instead of a value would be caught.
    enum EMode
    {
        First = 3,
        Second = 7
    };
    Q_ENUM(EMode)
};

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GTEST_SKIP returns from the function it stands in, so the macro belongs in the test body itself;
// inside a helper it would leave only the helper.
#define SKIP_WITHOUT_COUNTER() GTEST_SKIP() << "the sanitizer's allocator is not counted"
#else
#define SKIP_WITHOUT_COUNTER() (void)0
#endif

struct FormatCase
{
    const char* name;
    cImgType::ImageTypes type;
    unsigned channels;
};

const FormatCase kFormats[] = {
    {"UInt8", cImgType::UInt8, 1},
    {"UInt16 three channels", cImgType::UInt16, 3},
    {"Float32", cImgType::Float32, 1},
    {"RGB24", cImgType::RGB24, 3},
    {"RGB32", cImgType::RGB32, 4},
    {"Complex", cImgType::Complex, 2},
};

// The first 20 cycles may allocate while pools and lists fill up; the 200 after them are counted,
// so even one allocation in a single late cycle makes the result non-zero.
constexpr int kWarm = 20;
constexpr int kCounted = 200;

// Calls the cycle with 0 to 219 and returns the allocations made during 20 to 219. The counter
// starts after the warm-up and sees whatever the process allocates, so a cycle must not build
// strings or grow containers of its own unless that is what the test measures.
template <typename F>
long countAfterWarmUp(F&& i_cycle)
{
    for (int i = 0; i < kWarm; ++i)
        i_cycle(i);
    orvtest::MallocCount count;
    for (int i = kWarm; i < kWarm + kCounted; ++i)
        i_cycle(i);
    return count.stop();
}

TEST(ImageAllocations, AWarmImageIsMadeAndFreedWithoutAllocating)
{
    SKIP_WITHOUT_COUNTER();
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        long pixels = 0;
        const long n = countAfterWarmUp([&](int i) {
            cImg img(c.type, 64, 48, c.channels);
            // The byte is written and read back so that the cycle covers the pixel buffer as well
            // as the record. The index ends at 219 and fits an unsigned char.
            img.getLine<unsigned char>(0)[0] = static_cast<unsigned char>(i);
            pixels += img.getConstLine<unsigned char>(0)[0];
            cImg copy(img); // shared, not a new record
            pixels += copy.isValid() ? 1 : 0;
        });
        EXPECT_EQ(n, 0);
        // Each cycle adds 1 for a valid copy, so a sum of zero would mean that the cycles had
        // counted nothing but failed images.
        EXPECT_GT(pixels, 0);
    }
}

TEST(ImageAllocations, ARecycledImageLooksFresh)
{
    // A record whose type or attributes changed is not handed on as it was.
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        // The reference image stays alive to the end of the iteration, so its own record cannot be
        // the one that is recycled below.
        const cImg fresh(c.type, 16, 8, c.channels);
        const cRange<double> range = fresh.getRange();
        {
            // The changes are made to an image that dies with this block: its record goes back
            // before next asks for the same geometry, which is what gives stale values a chance to
            // show.
            cImg used(c.type, 16, 8, c.channels);
            used.setRange(range.getMin() + 1.0, range.getMin() + 2.0);
            used.setName(QStringLiteral("used"));
            used.setNumFrames(7);
            used.setFrameIndex(3);
            used.setImgAttr(QStringLiteral("Key"), new cDataValObj<int>(5, 0));
        }
        {
            // A view changes its type through the type itself.
            cImg shown(c.type, 16, 8, c.channels);
            // The cast alters the type in place and goes through no setter of the image, so reuse
            // has to cope with a change the image was never told about.
            const_cast<cImgType*>(shown.getImgType())->setGamma(2.5);
        }

        const cImg next(c.type, 16, 8, c.channels);
        EXPECT_EQ(next.getRange(), range);
        EXPECT_EQ(next.getName(), fresh.getName());
        EXPECT_EQ(next.getNumFrames(), fresh.getNumFrames());
        EXPECT_EQ(next.getFrameIndex(), 0u);
        // This compares pointers: for a key that neither image has, both lookups are expected to
        // give the same object.
        EXPECT_EQ(next.getImgAttr(QStringLiteral("Key")), fresh.getImgAttr(QStringLiteral("Key")));
        EXPECT_EQ(next.getImgType()->getStyle(), fresh.getImgType()->getStyle());
        // Compared with a literal and not with fresh, so that a wrong gamma shared by both images
        // would still be noticed.
        EXPECT_EQ(next.getImgType()->getGamma(), 1.0);
        EXPECT_EQ(next.getNumChannels(), fresh.getNumChannels());
        EXPECT_TRUE(next.isCompact());
    }
}

TEST(ImageAllocations, AWarmImageSentThroughAPortAllocatesNothing)
{
    SKIP_WITHOUT_COUNTER();
    ImagePortWorld world;
    ImagePortNode& source = world.node(QStringLiteral("src"));
    ImagePortNode& station = world.node(QStringLiteral("dst"));
    cOPort<cImg>& out = world.out(source, QStringLiteral("out"));
    cIPort<cImg>& in = world.in(station, QStringLiteral("in"));
    long received = 0;
    // The receiver gives each buffer back itself. The count of used buffers at the end of the test
    // is 0 only if every one has been returned to the output.
    in.setBufferListCallback([&](const QList<cBufferT<cImg>*>& i_list) {
        for (cBufferT<cImg>* buffer : i_list) {
            received += buffer->getValue().getWidth();
            buffer->releaseAndUnrefBufferAtPort();
        }
    });
    ASSERT_NE(out.connect(&in), nullptr);
    world.prepare();
    const long n = countAfterWarmUp([&](int i) {
        cImg img(cImgType::UInt8, 32, 16, 1);
        img.getLine<unsigned char>(0)[0] = static_cast<unsigned char>(i);
        out.send(img, cBufferStamp(i));
        out.sendFinish(cBufferStamp(i));
    });
    EXPECT_EQ(n, 0);
    // Warm-up cycles count here too: 220 images of width 32 make 7040, so a lost or repeated
    // delivery shows even when nothing was allocated.
    EXPECT_EQ(received, 32L * (kWarm + kCounted));
    EXPECT_EQ(out.getUsedBufferCount(), 0);
}

// The frame rate a video reader puts on every frame.
std::shared_ptr<const cMapObj> rateMap(double i_rate)
{
    // The map is filled first and then handed out as pointer to const, so images can share it and
    // a change has to go to a copy.
    auto map = std::make_shared<cMapObj>();
    (*map)[QStringLiteral("VideoFrameRate")] = new cDataValObj<double>(i_rate, 0);
    return map;
}

double rateOf(const cImg& i_img)
{
    // A failed read answers -1, which is no rate used in these tests, so it cannot pass for a real
    // value. The pointer is used without a null check because a missing key gives an object that
    // is not valid, as the sharing test below checks.
    double rate = -1.0;
    if (!i_img.getImgAttr(QStringLiteral("VideoFrameRate"))->getValue<double>(rate))
        return -1.0;
    return rate;
}

TEST(ImageAllocations, AnUnchangedAttributeOnEveryFrameAllocatesNothingWhenItsMapIsShared)
{
    SKIP_WITHOUT_COUNTER();
    const std::shared_ptr<const cMapObj> shared = rateMap(25.0);
    struct Row
    {
        const char* name;
        std::function<void(cImg&)> tag;
        bool allocates;
    };
    const Row rows[] = {
        {"one shared map", [&](cImg& i_img) { i_img.setImgAttributes(shared); }, false},
        {"a new attribute per frame",
         [](cImg& i_img) { i_img.setImgAttr(QStringLiteral("VideoFrameRate"), new cDataValObj<double>(25.0, 0)); },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        double rates = 0;
        // The attribute is set inside the cycle, on a new frame each time, so the price of tagging
        // is paid per frame and not once in the warm-up.
        const long n = countAfterWarmUp([&](int) {
            cImg frame(cImgType::RGB24, 64, 48, 3);
            row.tag(frame);
            // A station's result carries the frame's attributes.
            cImg result(cImgType::UInt8, 64, 48, 1);
            result.copyImgAttr(frame);
            rates += rateOf(frame) + rateOf(result);
        });
        // A cycle adds 25 for the frame and 25 for the result, 11000 over 220 cycles. These sums
        // are exact in a double, so plain equality holds, and a single failed read would break it.
        EXPECT_EQ(rates, 50.0 * (kWarm + kCounted));
        // The second row is the control: it has to allocate, which shows that the counter does see
        // attributes being made and that the zero of the first row means something.
        if (row.allocates) {
            EXPECT_GT(n, 0);
        } else {
            EXPECT_EQ(n, 0);
        }
    }
}

TEST(ImageAllocations, ImagesSharingAnAttributeMapGetTheirOwnCopyBeforeOneChangesIt)
{
    const std::shared_ptr<const cMapObj> shared = rateMap(25.0);
    cImg a(cImgType::UInt8, 8, 8, 1);
    cImg b(cImgType::UInt8, 8, 8, 1);
    a.setImgAttributes(shared);
    b.setImgAttributes(shared);
    EXPECT_EQ(rateOf(a), 25.0);
    // Equal addresses prove that both images refer to one map; equal contents alone would also fit
    // two copies.
    EXPECT_EQ(&a.getImgAttributes(), &b.getImgAttributes());

    // An added key, and a value changed through the node.
    a.setImgAttr(QStringLiteral("Key"), new cDataValObj<int>(5, 0));
    // The write goes through the pointer that the non-const getImgAttr returns, so b must have its
    // own map by the time that pointer is handed out; otherwise 30 would land in the shared map
    // and show up in a copy made later.
    ASSERT_TRUE(b.getImgAttr(QStringLiteral("VideoFrameRate"))->writeObjValue<double>(30.0, QString()));
    EXPECT_EQ(rateOf(a), 25.0);
    EXPECT_EQ(rateOf(b), 30.0);
    EXPECT_TRUE(a.getImgAttr(QStringLiteral("Key"))->isValid());
    // The cast selects the const lookup, which leaves b's map as it is and answers a missing key
    // with an object that is not valid.
    EXPECT_FALSE(static_cast<const cImg&>(b).getImgAttr(QStringLiteral("Key"))->isValid());
    // A shared map is reached writable only through the detaching form.
    static_assert(std::is_same_v<decltype(std::declval<const cImg&>().getImgAttr(QString())), const cObj*>);
    // After both changes the shared map itself must still hold its single entry with the value 25:
    // a's key and b's new rate went to their own copies.
    double kept = 0;
    EXPECT_TRUE(shared->getValue<double>(kept, QStringLiteral("VideoFrameRate")));
    EXPECT_EQ(kept, 25.0);
    EXPECT_EQ(shared->getNumEntries(), 1u);

    // Carried over: a map its image may still change is copied.
    cImg carried(cImgType::UInt8, 8, 8, 1);
    carried.copyImgAttr(a);
    // By now a has a map of its own with the rate and Key. Key goes from 5 to 6 in a after the
    // carry-over, so carried reads 5 only if it did not keep a reference to that map.
    a.setImgAttr(QStringLiteral("Key"), new cDataValObj<int>(6, 0));
    int key = 0;
    EXPECT_TRUE(carried.getImgAttributes().getValue<int>(key, QStringLiteral("Key")));
    EXPECT_EQ(key, 5);
    EXPECT_EQ(rateOf(carried), 25.0);

    // Null clears; a record used with shared attributes comes back without them.
    b.setImgAttributes(nullptr);
    EXPECT_EQ(b.getImgAttributes().getNumEntries(), 0u);
    {
        // No other image of this test has this type and size, so the record freed here is the one
        // next can be given.
        cImg used(cImgType::RGB32, 16, 8, 4);
        used.setImgAttributes(shared);
    }
    const cImg next(cImgType::RGB32, 16, 8, 4);
    EXPECT_EQ(next.getImgAttributes().getNumEntries(), 0u);
    EXPECT_EQ(shared->getNumEntries(), 1u);
}

TEST(ImageAllocations, AnEnumLookupAllocatesNothingOnceItsListIsKnown)
{
    SKIP_WITHOUT_COUNTER();
    const QString key = QStringLiteral("Second");
    const QString name = QStringLiteral("EMode");
    int sum = 0;
    // Key and name are built before the counting, which leaves only the lookup to be measured. A
    // miss would add -1 instead of 7, so the sum of 7 * 220 = 1540 also proves that each lookup
    // succeeded.
    const long n = countAfterWarmUp([&](int) { sum += enumKeyToValue<EnumHolder>(key, name, -1); });
    EXPECT_EQ(n, 0);
    EXPECT_EQ(sum, 7 * (kWarm + kCounted));
    // The functors name their enumerations by literal: no QString is made.
    int latinSum = 0;
    const long latin = countAfterWarmUp([&](int) { latinSum += enumKeyToValue<EnumHolder>(key, QLatin1String("EMode"), -1); });
    EXPECT_EQ(latin, 0);
    EXPECT_EQ(latinSum, 7 * (kWarm + kCounted));
}

TEST(ImageAllocations, EnumLookupsKeepTheirAnswers)
{
    const QString name = QStringLiteral("EMode");
    EXPECT_EQ(enumKeyToValue<EnumHolder>(QStringLiteral("First"), name, -1), 3);
    // An unknown key and an unknown enumeration both answer with the caller's default. The
    // defaults -1 and 9 differ, which shows that the argument is passed through and is not a fixed
    // failure code.
    EXPECT_EQ(enumKeyToValue<EnumHolder>(QStringLiteral("Third"), name, -1), -1);
    EXPECT_EQ(enumKeyToValue<EnumHolder>(QStringLiteral("First"), QStringLiteral("ENone"), 9), 9);
    EXPECT_EQ(enumKeyToValue<EnumHolder>(QStringLiteral("First"), QLatin1String("EMode"), -1), 3);
    EXPECT_EQ(enumKeyToValue<EnumHolder>(QStringLiteral("First"), QLatin1String("ENone"), 9), 9);
    // The keys are expected in the order of their declaration, not merely as a set.
    EXPECT_EQ(enumKeys<EnumHolder>(name), QStringList({QStringLiteral("First"), QStringLiteral("Second")}));
    EXPECT_TRUE(enumKeys<EnumHolder>(QStringLiteral("ENone")).isEmpty());
}

// Functors that look their enumeration keys up at every call (border,
// Sobel kind, mask size) and keep their work buffers: a warm frame
// allocates nothing.
TEST(ImageAllocations, AWarmFrameOfTheEnumerationFunctorsAllocatesNothing)
{
    SKIP_WITHOUT_COUNTER();
    cFilterMaxFunctor max;
    cFilterMinFunctor min;
    min.borderType = QStringLiteral("BorderRepl");
    cSobelFunctor sobel;
    cHipassFunctor hipass;
    const struct
    {
        const char* name;
        // The lambdas refer to the functors above, so work buffers kept in them survive from call
        // to call; a functor made per call would start without them. The table is built before
        // counting because making a std::function may allocate.
        std::function<cImg(const cImg&)> run;
    } cases[] = {
        {"maximum", [&](const cImg& i) { return max(i); }},
        {"minimum", [&](const cImg& i) { return min(i); }},
        {"Sobel", [&](const cImg& i) { return sobel(i); }},
        {"high-pass", [&](const cImg& i) { return hipass(i); }},
    };
    const cImg frame(cImgType::UInt8, 64, 48, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        long width = 0;
        // The result is a temporary that dies at the end of the statement, so its record is free
        // again before the next call asks for one.
        const long n = countAfterWarmUp([&](int) { width += c.run(frame).getWidth(); });
        EXPECT_EQ(n, 0);
        EXPECT_EQ(width, 64L * (kWarm + kCounted));
    }
}

// A canvas filled with a constant, as the union station fills its canvas
// on every frame: the single-channel fills take no work block.
TEST(ImageAllocations, AWarmCanvasFilledWithAConstantAllocatesNothing)
{
    SKIP_WITHOUT_COUNTER();
    const struct
    {
        const char* name;
        cImgType::ImageTypes type;
        // The variant holds the pixel's own C++ type and is made outside the cycle, so building it
        // is not counted.
        QVariant value;
        double expected;
    } cases[] = {
        {"UInt8", cImgType::UInt8, QVariant::fromValue<unsigned char>(200), 200.0},
        {"UInt16", cImgType::UInt16, QVariant::fromValue<unsigned short>(60000), 60000.0},
        {"SInt16", cImgType::SInt16, QVariant::fromValue<short>(-1234), -1234.0},
        {"Float32", cImgType::Float32, QVariant::fromValue(-2.5f), -2.5},
    };
    const auto pixelAt = [](const cImg& i_img, unsigned i_x, unsigned i_y) -> double {
        switch (i_img.getImgType()->getTypeId()) {
        case cImgType::UInt8:
            return *i_img.getConstPixel<unsigned char>(i_x, i_y);
        case cImgType::UInt16:
            return *i_img.getConstPixel<unsigned short>(i_x, i_y);
        case cImgType::SInt16:
            return *i_img.getConstPixel<short>(i_x, i_y);
        case cImgType::Float32:
            return *i_img.getConstPixel<float>(i_x, i_y);
        // No case expects -1, so a format added to the table without a branch here fails the sum
        // instead of passing unread.
        default:
            return -1.0;
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double corners = 0;
        const long n = countAfterWarmUp([&](int) {
            // Both sides are odd, so a fill that works in blocks of an even number of pixels has a
            // remainder in each row. The second pixel read, (60, 36), is the last of the canvas
            // and lies in such a remainder.
            cImg canvas(c.type, 61, 37, 1);
            canvas.getImgType()->fill(canvas, c.value);
            corners += pixelAt(canvas, 0, 0) + pixelAt(canvas, 60, 36);
        });
        EXPECT_EQ(n, 0);
        // Two corners per cycle: Float32 gives 2 * -2.5 * 220 = -1100. The expected values and
        // their sums are exact in a double.
        EXPECT_EQ(corners, 2.0 * c.expected * (kWarm + kCounted));
    }
}

// The pixel-wise extremes give a deep copy of the second image combined
// with the first: warm, its record and pixels come from the pool; a result
// that is held keeps its pixels, name and attributes while the inputs change
// and later results are made, and the inputs stay as they were.
TEST(ImageAllocations, AWarmFrameOfThePixelWiseExtremesAllocatesNothingAndEachResultIsACopyOfItsOwn)
{
    SKIP_WITHOUT_COUNTER();
    const cMaxEveryFunctor maxEvery;
    const cMinEveryFunctor minEvery;
    const struct
    {
        const char* name;
        std::function<cImg(const cImg&, const cImg&)> run;
    } functors[] = {
        {"max", [&](const cImg& a, const cImg& b) { return maxEvery(a, b); }},
        {"min", [&](const cImg& a, const cImg& b) { return minEvery(a, b); }},
    };
    const FormatCase formats[] = {
        {"UInt8", cImgType::UInt8, 1},     {"UInt16", cImgType::UInt16, 1}, {"SInt16", cImgType::SInt16, 1},
        {"Float32", cImgType::Float32, 1}, {"RGB24", cImgType::RGB24, 3},   {"RGB32", cImgType::RGB32, 4},
    };
    const std::shared_ptr<const cMapObj> rate = rateMap(25.0);
    // Takes the pixels row by row, so padding between rows never enters a comparison.
    const auto bytesOf = [](const cImg& i_img) {
        const std::size_t row = std::size_t(i_img.getWidth()) * i_img.getImgType()->getPixelSize();
        std::vector<unsigned char> bytes;
        for (unsigned y = 0; y < i_img.getHeight(); ++y) {
            const unsigned char* line = i_img.getConstLine<unsigned char>(y);
            bytes.insert(bytes.end(), line, line + row);
        }
        return bytes;
    };
    // The seed shifts the pattern by 29 per step modulo 61: seeds 1 to 4 give 29, 58, 26 and 55.
    // The shifts differ, so two fills with different seeds differ in every byte.
    const auto fill = [](cImg& io_img, unsigned i_seed) {
        const std::size_t row = std::size_t(io_img.getWidth()) * io_img.getImgType()->getPixelSize();
        for (unsigned y = 0; y < io_img.getHeight(); ++y) {
            unsigned char* line = io_img.getLine<unsigned char>(y);
            // Small bytes, so that a float is a small finite value too.
            for (std::size_t x = 0; x < row; ++x)
                line[x] = static_cast<unsigned char>((x * 7 + y * 13 + i_seed * 29) % 61);
        }
    };
    for (const auto& f : functors)
        for (const FormatCase& c : formats) {
            SCOPED_TRACE(std::string(f.name) + " " + c.name);
            cImg first(c.type, 64, 48, c.channels), second(c.type, 64, 48, c.channels);
            fill(first, 1);
            fill(second, 2);
            second.setName(QStringLiteral("second"));
            second.setImgAttributes(rate);
            long width = 0;
            const long n = countAfterWarmUp([&](int) { width += f.run(first, second).getWidth(); });
            EXPECT_EQ(n, 0);
            EXPECT_EQ(width, 64L * (kWarm + kCounted));

            // The inputs are recorded before the held result is made and compared after it, so a
            // functor that worked in place on either image would be caught.
            const std::vector<unsigned char> firstBytes = bytesOf(first), secondBytes = bytesOf(second);
            const cImg held = f.run(first, second);
            const std::vector<unsigned char> heldBytes = bytesOf(held);
            EXPECT_EQ(bytesOf(first), firstBytes);
            EXPECT_EQ(bytesOf(second), secondBytes);
            // A byte of seed 2 lies 29 above that of seed 1, or 32 below it where the pattern
            // wraps. Each input therefore supplies some of the extremes, and a result equal to
            // either would mean that nothing was combined.
            EXPECT_NE(heldBytes, firstBytes);
            EXPECT_NE(heldBytes, secondBytes);
            // A later frame on changed inputs, and the inputs changed after it.
            cImg other(c.type, 64, 48, c.channels);
            fill(other, 3);
            // Made while held is still alive, so the pool must supply another buffer; the address
            // check at the end relies on that.
            const cImg next = f.run(other, second);
            // Pixels, name and attributes of second all change here, the three things a result
            // takes over from it, so a result that still shared one of them would change too.
            fill(second, 4);
            second.setName(QStringLiteral("changed"));
            second.setImgAttributes(rateMap(50.0));
            EXPECT_EQ(bytesOf(held), heldBytes);
            EXPECT_EQ(held.getName(), QStringLiteral("second"));
            EXPECT_EQ(rateOf(held), 25.0);
            EXPECT_EQ(next.getName(), QStringLiteral("second"));
            EXPECT_NE(held.getConstLine<unsigned char>(0), next.getConstLine<unsigned char>(0));
        }
}

// A second image whose type has a range of its own hands it on to the
// result, as its deep copy does.
TEST(ImageAllocations, ThePixelWiseExtremesKeepTheSecondImagesRange)
{
    cImg first(cImgType::Float32, 8, 4, 1), second(cImgType::Float32, 8, 4, 1);
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 8; ++x) {
            first.getLine<float>(y)[x] = float(x);
            second.getLine<float>(y)[x] = float(y);
        }
    // The pixels run from 0 to 7, so -2 and 6 can come neither from a scan of the result nor from
    // the pixels of second, which end at 3.
    second.setRange(-2.0, 6.0);
    const cImg r = cMaxEveryFunctor()(first, second);
    EXPECT_EQ(r.getRange().getMin(), -2.0);
    EXPECT_EQ(r.getRange().getMax(), 6.0);
    // At (7, 1) the first image wins with 7 over 1, at (0, 3) the second with 3 over 0. The 7 also
    // lies above the range's maximum of 6: the range does not clamp pixels.
    EXPECT_EQ(*r.getConstPixel<float>(7, 1), 7.0f);
    EXPECT_EQ(*r.getConstPixel<float>(0, 3), 3.0f);
}

} // namespace

#include "test_img_alloc.moc"
