// The image value: records, copy on write, views, queries and mutators.
#include "img/cImgBuf.h"
#include "img/cImgData.h"
#include "pixTestSupport.h"

#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImg.h"

#include "basecore/cDataValObj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// Fills an image so that every pixel byte says where it is.
cImg patterned(cImgType::ImageTypes type, unsigned int w, unsigned int h, unsigned int channels = 1)
{
    // The value is y * 16 plus the byte position in the row, so bytes are distinct for rows of up
    // to 16 bytes and up to 16 rows. In an 8-bit image pixel (3, 2) holds 2 * 16 + 3 = 35. With
    // wider pixels x counts bytes, not pixels.
    cImg img(type, w, h, channels);
    for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < img.getXPitch() * w; ++x)
            img.getLine<unsigned char>(y)[x] = static_cast<unsigned char>(y * 16 + x);
    return img;
}

unsigned char at(const cImg& img, unsigned int x, unsigned int y)
{
    // Reads only the first byte of the pixel, which is the whole value for one-channel 8-bit
    // images.
    return img.getConstPixel<unsigned char>(x, y)[0];
}

// A transform that counts its live instances in a counter owned by the test. clone goes through
// the counting constructor, so copies made by an image are counted too, and a count of 0 at the
// end shows that none leaked.
class Counted : public cTransform
{
public:
    explicit Counted(int* alive) : m_alive(alive) { ++*m_alive; }
    ~Counted() override { --*m_alive; }
    cTransform* clone() const override { return new Counted(m_alive); }

private:
    // Not owned; the counter must outlive the object and its clones.
    int* m_alive;
};

} // namespace

// The two kinds of record differ in their defaults: the null has the name "Unnamed" and 0 frames,
// a new image an empty name and 1 frame. The pitches of the 7 x 5 image follow from two channels
// of 2 bytes: 4 bytes a pixel, 7 * 4 = 28 a line, 28 * 5 = 140 a frame.
TEST(ImgRecord, TheSharedNullAndANewRecordHoldTheirDefaults)
{
    const cImg none;
    EXPECT_TRUE(cImgAccess::isSharedNull(none));
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.getWidth(), 0u);
    EXPECT_EQ(none.getHeight(), 0u);
    ASSERT_NE(none.getImgType(), nullptr);
    EXPECT_EQ(none.getImgType()->getTypeId(), cImgType::UInt8);
    EXPECT_EQ(none.getNumChannels(), 1u);
    EXPECT_EQ(none.getName(), QStringLiteral("Unnamed"));
    EXPECT_EQ(none.getNumFrames(), 0u);
    EXPECT_EQ(none.getFrameIndex(), 0u);
    EXPECT_EQ(cImgAccess::record(none)->offset, 0u);
    EXPECT_TRUE(none.isCompact());
    EXPECT_EQ(none.getTransform(), nullptr);
    EXPECT_EQ(none.getImgAttributes().getNumEntries(), 0u);
    EXPECT_EQ(cImgAccess::buffer(none), nullptr);

    const cImg fresh(cImgType::UInt16, 7, 5, 2);
    EXPECT_TRUE(fresh.isValid());
    EXPECT_EQ(fresh.getNumFrames(), 1u);
    EXPECT_EQ(fresh.getFrameIndex(), 0u);
    EXPECT_EQ(cImgAccess::record(fresh)->offset, 0u);
    EXPECT_TRUE(fresh.isCompact());
    EXPECT_EQ(fresh.getTransform(), nullptr);
    EXPECT_TRUE(fresh.getName().isEmpty());
    EXPECT_EQ(fresh.getImgAttributes().getNumEntries(), 0u);
    EXPECT_EQ(fresh.getXPitch(), 4u);
    EXPECT_EQ(fresh.getYPitch(), 28u);
    EXPECT_EQ(fresh.getFrameSize(), quint64(140));
    EXPECT_EQ(cImgAccess::refCount(fresh), 1);
}

// Default-constructed images share one null record. A mutator has to give its handle a record of
// its own first, or the change would show up in other empty images.
TEST(ImgRecord, MutatorsOnANullHandleLeaveTheSharedNullAlone)
{
    struct Row
    {
        const char* name;
        std::function<void(cImg&)> change;
    };
    const Row rows[] = {
        {"setName", [](cImg& i) { i.setName(QStringLiteral("mine")); }},
        {"setNumFrames", [](cImg& i) { i.setNumFrames(9); }},
        {"setFrameIndex", [](cImg& i) { i.setFrameIndex(4); }},
        {"setRange", [](cImg& i) { i.setRange(3, 9); }},
        {"setImgAttr", [](cImg& i) { i.setImgAttr(QStringLiteral("k"), new cDataValObj<int>(1, 0)); }},
        {"resize", [](cImg& i) { i.resize(4, 4); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cImg img;
        row.change(img);
        EXPECT_FALSE(cImgAccess::isSharedNull(img));
        // Made after the change, so it would pick up anything written into the shared record.
        const cImg none;
        EXPECT_EQ(none.getName(), QStringLiteral("Unnamed"));
        EXPECT_EQ(none.getNumFrames(), 0u);
        EXPECT_EQ(none.getFrameIndex(), 0u);
        EXPECT_EQ(none.getRange(), cRange<double>(0, 255));
        EXPECT_EQ(none.getImgAttributes().getNumEntries(), 0u);
        EXPECT_EQ(none.getWidth(), 0u);
    }
}

TEST(ImgCopyOnWrite, WritingThroughOneHandleLeavesTheOtherItsPixels)
{
    cImg a = patterned(cImgType::UInt8, 8, 4);
    cImg b = a;
    // Copying the handle copies no pixels; both handles point at one record until one of them is
    // written through.
    EXPECT_EQ(cImgAccess::record(a), cImgAccess::record(b));
    // Asking for a writable pixel is what detaches, before the pointer is returned. So the write
    // lands in the new buffer of b, and a keeps 1 * 16 + 2 = 18.
    b.getPixel<unsigned char>(2, 1)[0] = 250;
    EXPECT_NE(cImgAccess::record(a), cImgAccess::record(b));
    EXPECT_EQ(at(a, 2, 1), 16 + 2);
    EXPECT_EQ(at(b, 2, 1), 250);
    // The detached buffer starts as a full copy, so a pixel that was not written still holds its
    // old value.
    EXPECT_EQ(at(b, 3, 3), 48 + 3);
}

// The range does not follow copy on write. After setRange the two handles have different records,
// yet both report the new range, so code that changes the range of a copy changes it for the
// original as well.
TEST(ImgCopyOnWrite, ARangeSetOnACopyIsSeenByTheOriginal)
{
    cImg a(cImgType::UInt8, 4, 4, 1);
    cImg b = a;
    b.setRange(0, 10);
    EXPECT_EQ(a.getRange(), cRange<double>(0, 10));
    EXPECT_EQ(b.getRange(), cRange<double>(0, 10));
    // The bounds 300 and -5 are swapped to -5 and 300, then cut to the 0 to 255 that UInt8 allows.
    b.setRange(300, -5); // ordered, then clamped by the type
    EXPECT_EQ(a.getRange(), cRange<double>(0, 255));
    EXPECT_NE(cImgAccess::record(a), cImgAccess::record(b));
}

// An image owns its transform and attributes. Detaching clones the transform instead of sharing
// the pointer, since two records deleting one object would free it twice.
TEST(ImgCopyOnWrite, TransformsAndAttributesAreCopiedWithTheRecord)
{
    int alive = 0;
    {
        cImg a(cImgType::UInt8, 4, 4, 1);
        a.setTransform(new Counted(&alive));
        a.setImgAttr(QStringLiteral("gain"), new cDataValObj<int>(3, 0));
        cImg b = a;
        // Renaming is enough to detach b, which raises the count from 1 to 2.
        b.setName(QStringLiteral("b"));
        EXPECT_EQ(alive, 2);
        EXPECT_NE(a.getTransform(), b.getTransform());
        int gain = 0;
        EXPECT_TRUE(b.getImgAttributes().getValue(gain, QStringLiteral("gain")));
        EXPECT_EQ(gain, 3);
        // Setting the transform that is already held must not delete it first, or the image would
        // keep a dangling pointer.
        b.setTransform(b.getTransform()); // the same object stays
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}

// isShared answers whether a write could be seen through, or has to be separated from, another
// holder of the same pixels. Handles and views both count, and the answer falls back to false as
// soon as the other holder is gone.
TEST(ImgCopyOnWrite, AnImageIsSharedWhileAnotherHandleOrAViewHoldsItsPixels)
{
    const cImg null;
    EXPECT_FALSE(null.isShared()) << "the null has no pixels to show elsewhere";
    cImg copyOfNull = null;
    EXPECT_FALSE(copyOfNull.isShared());

    cImg img = patterned(cImgType::UInt8, 8, 4);
    EXPECT_FALSE(img.isShared());
    {
        const cImg copy = img;
        EXPECT_TRUE(img.isShared());
        EXPECT_TRUE(copy.isShared());
    }
    EXPECT_FALSE(img.isShared()) << "the copy is gone";
    {
        const cImg view(img, false, cRect<int>(1, 1, 2, 2));
        EXPECT_TRUE(img.isShared()) << "a view writes through to the same pixels";
        EXPECT_TRUE(view.isShared());
        // The deep copy has a buffer of its own and is not shared, although it was cut from an
        // image that is shared with the view at this moment.
        const cImg deep(img, true, cRect<int>(1, 1, 2, 2));
        EXPECT_FALSE(deep.isShared());
    }
    EXPECT_FALSE(img.isShared());
    const cImg clone = img.clone();
    EXPECT_FALSE(clone.isShared());
    EXPECT_FALSE(img.isShared());

    cImg second = img;
    // The write gives second its own pixels, so afterwards neither handle is shared. Without the
    // detach both would still report true.
    second.getPixel<unsigned char>(0, 0)[0] = 7; // detaches
    EXPECT_FALSE(img.isShared());
    EXPECT_FALSE(second.isShared());
    // A move hands over the reference instead of adding one, so the target is not shared with the
    // object it was moved from.
    cImg moved = std::move(second);
    EXPECT_FALSE(moved.isShared());

    // A copy let go on another thread.
    cImg other = img;
    // The copy is moved into the lambda and dropped on the other thread. The join comes before the
    // check, so the reference is certain to be released by then; the lambda is mutable because it
    // assigns to its capture.
    std::thread([held = std::move(other)]() mutable { held = cImg(); }).join();
    EXPECT_FALSE(img.isShared());

    // Declared before the image that wraps it, so the memory is still there when the image is
    // destroyed.
    unsigned char outside[16] = {};
    const cImg wrapped(cImgType::UInt8, 4, 4, 1, 4, outside, std::function<void(void*)>(), 1);
    EXPECT_FALSE(wrapped.isShared());
}

// A view is the exception to copy on write: it has its own record but the same buffer, and writing
// through it changes the parent on purpose.
TEST(ImgView, AViewWritesThroughAndIsNotCompact)
{
    cImg img = patterned(cImgType::UInt8, 8, 6);
    cImg view(img, false, cRect<int>(2, 1, 3, 2));
    EXPECT_EQ(cImgAccess::buffer(view), cImgAccess::buffer(img));
    EXPECT_FALSE(view.isCompact());
    EXPECT_EQ(view.getWidth(), 3u);
    EXPECT_EQ(view.getHeight(), 2u);
    // One line of 8 bytes plus 2 pixels of 1 byte gives offset 10.
    EXPECT_EQ(cImgAccess::record(view)->offset, quint64(8 + 2));
    EXPECT_EQ(at(view, 0, 0), 16 + 2);
    // Pixel (1, 1) of the view is pixel (2 + 1, 1 + 1) = (3, 2) of the image.
    view.getPixel<unsigned char>(1, 1)[0] = 99;
    EXPECT_EQ(at(img, 3, 2), 99);
}

// The rectangle is intersected with the 8 x 6 image. From (5, 4) with size 10 x 10 only 8 - 5 = 3
// columns and 6 - 4 = 2 rows remain. From (-2, -1) with size 4 x 3 the part left of and above the
// image is cut off, which leaves 2 x 2 starting at (0, 0).
TEST(ImgView, ARectangleIsNarrowedToTheImage)
{
    struct Row
    {
        const char* name;
        cRect<int> rect;
        unsigned int width, height;
        unsigned char first;
    };
    const Row rows[] = {
        {"partlyOutside", cRect<int>(5, 4, 10, 10), 3, 2, 4 * 16 + 5},
        {"negativeCorner", cRect<int>(-2, -1, 4, 3), 2, 2, 0},
        {"whollyOutside", cRect<int>(20, 20, 3, 3), 0, 0, 0},
    };
    const cImg img = patterned(cImgType::UInt8, 8, 6);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const cImg view(img, false, row.rect);
        EXPECT_EQ(view.getWidth(), row.width);
        EXPECT_EQ(view.getHeight(), row.height);
        if (row.width) {
            EXPECT_TRUE(view.isValid());
            EXPECT_EQ(at(view, 0, 0), row.first);
        } else {
            // With no overlap the view is empty and invalid, so its pixels must not be read.
            EXPECT_FALSE(view.isValid());
        }
    }
}

// Cloning a view packs its pixels into a new buffer: the line shrinks from the parent's 8 * 2 = 16
// bytes to 4 * 2 = 8, and the offset returns to 0. The compact flag is carried over from the view,
// so it stays false although the lines now have no gaps.
TEST(ImgView, ACloneOfAViewHoldsOnlyTheViewsPixels)
{
    const cImg img = patterned(cImgType::UInt16, 8, 6);
    const cImg view(img, false, cRect<int>(3, 2, 4, 3));
    const cImg copy = view.clone();
    EXPECT_NE(cImgAccess::buffer(copy), cImgAccess::buffer(img));
    EXPECT_EQ(cImgAccess::record(copy)->offset, 0u);
    EXPECT_EQ(copy.getYPitch(), 4u * 2);
    EXPECT_EQ(copy.getFrameSize(), quint64(4 * 2 * 3));
    EXPECT_FALSE(copy.isCompact());
    for (unsigned int y = 0; y < 3; ++y)
        for (unsigned int x = 0; x < 4; ++x)
            EXPECT_EQ(copy.getConstPixel<unsigned short>(x, y)[0], img.getConstPixel<unsigned short>(x + 3, y + 2)[0]);
    EXPECT_FALSE(copy == view); // the line pitches differ
}

// The rectangle is relative to the view, so the view's corner (2, 2) and the rectangle's (1, 1)
// add up to (3, 3) in the image. Counting the view's offset twice would start at (5, 5) instead.
TEST(ImgView, ADeepRegionCopyOfAViewCopiesTheViewsRegionOnce)
{
    const cImg img = patterned(cImgType::UInt8, 10, 8);
    const cImg view(img, false, cRect<int>(2, 2, 6, 5));
    const cImg deep(view, true, cRect<int>(1, 1, 3, 2));
    ASSERT_EQ(deep.getWidth(), 3u);
    ASSERT_EQ(deep.getHeight(), 2u);
    EXPECT_EQ(deep.getYPitch(), 3u);
    EXPECT_FALSE(deep.isCompact()); // the flag of the view it came from
    for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 0; x < 3; ++x)
            EXPECT_EQ(at(deep, x, y), at(img, x + 3, y + 3));
}

TEST(ImgQuery, InvalidImagesShareAStructureButAreNeverEqual)
{
    const cImg a, b;
    // Has a type but no width, so it is invalid like the null.
    const cImg typeless(cImgType::UInt8, 0, 3, 1);
    EXPECT_TRUE(a.isStructOf(b));
    EXPECT_TRUE(a.isStructOf(typeless));
    // An invalid image does not equal another invalid one, even when both are the shared null, so
    // == cannot be used to test for null.
    EXPECT_FALSE(a == b);
    // An empty list places no restriction on the type.
    EXPECT_TRUE(a.checkTypes({}));
    EXPECT_FALSE(a.checkTypes({cImgType::RGB24}));
    EXPECT_TRUE(a.checkTypes({cImgType::UInt8})); // validity is not tested
    // Unlike checkTypes, isKindOf also wants a valid image: the null's type is UInt8, yet the
    // answer is false.
    EXPECT_FALSE(a.isKindOf(cImgType::UInt8));

    const cImg u8(cImgType::UInt8, 4, 4, 1);
    // Two invalid images match in structure, but a valid and an invalid one do not.
    EXPECT_FALSE(u8.isStructOf(a));
    const cImg s8(cImgType::SInt8, 4, 4, 1);
    EXPECT_TRUE(u8.isStructOf(s8)); // type ids are not compared
    EXPECT_FALSE(u8.isStructOf(cImg(cImgType::UInt8, 4, 5, 1)));
}

TEST(ImgQuery, EqualityComparesTypeAndPixels)
{
    const cImg a = patterned(cImgType::UInt8, 6, 4);
    cImg b = a.clone();
    EXPECT_TRUE(a == b);
    // One bit of the very last pixel is changed, which a comparison that stops a row or column
    // early would miss.
    b.getPixel<unsigned char>(5, 3)[0] ^= 1;
    EXPECT_FALSE(a == b);
    cImg s = a.clone();
    s.setImgType(cImgType::SInt8);
    EXPECT_FALSE(a == s);

    // Views compare row by row, from their own first pixels.
    const cImg big = patterned(cImgType::UInt8, 9, 9);
    // A clone has a separate buffer, so the two views below can only be equal through their
    // contents.
    cImg twin = big.clone();
    const cImg view(big, false, cRect<int>(1, 1, 4, 4));
    cImg other(twin, false, cRect<int>(1, 1, 4, 4));
    EXPECT_TRUE(view == other);
    twin.getPixel<unsigned char>(0, 0)[0] ^= 1; // outside the views
    EXPECT_TRUE(view == other);
    // Pixel (3, 3) of the view is the last one inside it, at (4, 4) of twin.
    other.getPixel<unsigned char>(3, 3)[0] ^= 1;
    EXPECT_FALSE(view == other);
}

// Setting the type the image already has only resets the range and keeps pixels, channels and
// name. Another type starts a new image of the same width and height: the channel count drops to
// 1, and name and attributes are lost, so callers must set them again.
TEST(ImgMutate, SetImgTypeResetsTheTypeOrStartsAFreshImage)
{
    cImg img = patterned(cImgType::UInt16, 5, 3, 2);
    img.setName(QStringLiteral("cam"));
    img.setImgAttr(QStringLiteral("k"), new cDataValObj<int>(1, 0));
    img.setRange(10, 20);
    // The address is kept to show that the same buffer stays in place, not just equal pixels.
    const unsigned char* pixels = img.getConstPixelPrivate(0, 0);
    img.setImgType(cImgType::UInt16);
    EXPECT_EQ(img.getRange(), cRange<double>(0, 65535));
    EXPECT_EQ(img.getNumChannels(), 2u);
    EXPECT_EQ(img.getConstPixelPrivate(0, 0), pixels);
    EXPECT_EQ(img.getName(), QStringLiteral("cam"));

    img.setImgType(cImgType::Float32);
    EXPECT_TRUE(img.isKindOf(cImgType::Float32));
    EXPECT_EQ(img.getNumChannels(), 1u);
    EXPECT_EQ(img.getWidth(), 5u);
    EXPECT_EQ(img.getHeight(), 3u);
    EXPECT_TRUE(img.getName().isEmpty());
    EXPECT_EQ(img.getImgAttributes().getNumEntries(), 0u);
}

TEST(ImgMutate, ResizeKeepsTheBufferOnlyForTheSameSize)
{
    // Empties the pool first, so that the count below includes nothing left by earlier tests.
    cImgBuf::drainPool(false);
    cImg img(cImgType::UInt8, 12, 10, 1);
    // Only compared as an address; after the second resize this buffer no longer belongs to the
    // image.
    const cImgBuf* buffer = cImgAccess::buffer(img);
    img.resize(12, 10);
    EXPECT_EQ(cImgAccess::buffer(img), buffer);
    img.resize(6, 5);
    EXPECT_NE(cImgAccess::buffer(img), buffer);
    EXPECT_EQ(img.getWidth(), 6u);
    EXPECT_EQ(img.getYPitch(), 6u);
    EXPECT_EQ(cImgBuf::pooledCount(), 1); // the old buffer went back

    // The parent is a temporary that is gone after this statement, so the view alone keeps the
    // buffer alive. Resizing then moves it to a buffer of its own, without gaps or offset.
    cImg view(cImg(cImgType::UInt8, 8, 8, 1), false, cRect<int>(1, 1, 4, 4));
    view.resize(3, 3);
    EXPECT_TRUE(view.isCompact());
    EXPECT_EQ(cImgAccess::record(view)->offset, 0u);
}

// The buffer has 4 * 4 = 16 bytes. The 3 x 3 view at (1, 1) starts at 5 and its last pixel lies at
// 5 + 2 * 4 + 2 = 15, so raising the offset by only 1 would reach past the end. A refused offset
// leaves the old one in place and traces one error.
TEST(ImgMutate, ABufferOffsetThatReachesPastTheBufferIsRefused)
{
    const cImg img = patterned(cImgType::UInt8, 4, 4);
    struct Row
    {
        const char* name;
        // Added to the view's own offset of 5, so zero sets the value it already has.
        unsigned int offset;
        bool accepted;
    };
    const Row rows[] = {{"zero", 0, true}, {"past", 1, false}, {"far", 1000, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh capture for each row, so that errors of an earlier row are not counted again.
        TraceLines trace;
        cImg view(img, false, cRect<int>(1, 1, 3, 3)); // offset 5, reaches the last byte
        view.setBufferOffset(row.offset + 5);
        EXPECT_EQ(cImgAccess::record(view)->offset, row.accepted ? quint64(row.offset + 5) : quint64(5));
        EXPECT_EQ(trace.errors().size(), row.accepted ? 0 : 1);
    }
}

// The source is placed with its corner at the point and only the overlap is copied. At (6, 0) two
// of its four columns fit, so target (7, 1) gets source (1, 1). At (-1, -1) its first row and
// column are cut off, so target (0, 0) gets source (1, 1). At (8, 8) and (-9, -9) nothing
// overlaps.
TEST(ImgCopyFrom, CopiesWhatFitsAtThePoint)
{
    struct Row
    {
        const char* name;
        c2DPoint<int> point;
        // target (x, y) -> source (x, y), or untouched
        int tx, ty, sx, sy;
        // A target that must keep its fill value; -1 here or in tx leaves out that check.
        int untouchedX, untouchedY;
    };
    const Row rows[] = {
        {"origin", c2DPoint<int>(0, 0), 0, 0, 0, 0, -1, -1},
        {"rightEdge", c2DPoint<int>(6, 0), 7, 1, 1, 1, 5, 0},
        {"negative", c2DPoint<int>(-1, -1), 0, 0, 1, 1, -1, -1},
        {"pastTheEdges", c2DPoint<int>(8, 8), -1, -1, 0, 0, 7, 7},
        {"farNegative", c2DPoint<int>(-9, -9), -1, -1, 0, 0, 0, 0},
    };
    const cImg src = patterned(cImgType::UInt8, 4, 4);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cImg dst(cImgType::UInt8, 8, 8, 1);
        // The source bytes go up to 3 * 16 + 3 = 51, so the fill value 0xcc, which is 204, cannot
        // be mistaken for a copied pixel.
        for (unsigned int y = 0; y < 8; ++y)
            std::memset(dst.getLine<unsigned char>(y), 0xcc, 8);
        dst.copyFrom(src, row.point);
        if (row.tx >= 0) {
            EXPECT_EQ(at(dst, unsigned(row.tx), unsigned(row.ty)), at(src, unsigned(row.sx), unsigned(row.sy)));
        }
        if (row.untouchedX >= 0) {
            EXPECT_EQ(at(dst, unsigned(row.untouchedX), unsigned(row.untouchedY)), 0xcc);
        }
    }
}

TEST(ImgCopyFrom, ASourceOfAnotherTypeOrARegionChangesOnlyWhatItShould)
{
    cImg dst(cImgType::UInt8, 4, 4, 1);
    for (unsigned int y = 0; y < 4; ++y)
        std::memset(dst.getLine<unsigned char>(y), 1, 4);
    const cImg other(cImgType::SInt8, 4, 4, 1);
    // A second handle, so that a needless detach would show as a different record.
    const cImg shared = dst;
    dst.copyFrom(other);
    EXPECT_EQ(cImgAccess::record(dst), cImgAccess::record(shared)); // not even detached
    EXPECT_EQ(at(dst, 0, 0), 1);

    const cImg src = patterned(cImgType::UInt8, 4, 4);
    // The 5 x 5 region at (2, 2) is cut to the 2 x 2 pixels that the source has there. They land
    // on columns 1 and 2 of rows 0 and 1, so (3, 0) and (1, 2) keep their 1.
    dst.copyFrom(src, cRect<int>(2, 2, 5, 5), c2DPoint<int>(1, 0));
    EXPECT_EQ(at(dst, 1, 0), at(src, 2, 2));
    EXPECT_EQ(at(dst, 2, 1), at(src, 3, 3));
    EXPECT_EQ(at(dst, 3, 0), 1);
    EXPECT_EQ(at(dst, 1, 2), 1);
    // This copy did change dst, which detached first, so the other handle still sees the old
    // pixels.
    EXPECT_EQ(at(shared, 1, 0), 1);
}

// The constructor that allocates its own memory does not throw for an unknown type: it leaves an
// invalid image and traces an error, or stays silent for Invalid. The constructor that wraps given
// memory throws runtime_error, and checks for null data before it looks up the type.
TEST(ImgErrors, UnknownTypesAndMissingMemoryAreReported)
{
    {
        TraceLines trace;
        const cImg img(cImgType::ImageTypes(15), 4, 4, 1);
        EXPECT_FALSE(img.isValid());
        EXPECT_EQ(img.getImgType(), nullptr);
        EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("ERROR: could not find image type.")), 1);
    }
    {
        TraceLines trace;
        const cImg img(cImgType::Invalid, 4, 4, 1);
        EXPECT_FALSE(img.isValid());
        EXPECT_TRUE(trace.errors().isEmpty());
    }
    unsigned char memory[16] = {};
    struct Row
    {
        const char* name;
        cImgType::ImageTypes type;
        unsigned char* data;
        const char* message;
    };
    const Row rows[] = {
        {"nullDataFirst", cImgType::ImageTypes(15), nullptr, "An image must not have an empty image buffer!"},
        {"unknownType", cImgType::ImageTypes(15), memory, "Could not find image type."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            cImg img(row.type, 4, 4, 1, 4, row.data, std::function<void(void*)>(), 1);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), row.message);
        }
    }
}

// 300000000 pixels of 8 bytes make a row of 2400000000 bytes, more than the 2147483647 a signed
// 32-bit number can hold. The failure is traced before the exception leaves the constructor.
TEST(ImgErrors, AnUnrepresentableRowThrowsBadAllocAfterATrace)
{
    TraceLines trace;
    EXPECT_THROW(cImg(cImgType::Float64, 300000000, 1, 1), std::bad_alloc);
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("std::bad_alloc: while creating cImg")), 1);
}

// The form taking a type id returns false when source and target are the same image and leaves the
// pixels as they were. An unknown type id also returns false, and the target stays invalid.
TEST(ImgConvert, ConvertingToTheImageItselfIsRefusedOrReadsTheOldPixels)
{
    cImg img = patterned(cImgType::UInt8, 4, 4);
    const cImg before = img.clone();
    EXPECT_FALSE(img.convertTo(cImgType::UInt16, img));
    EXPECT_TRUE(img == before);
    cImg none;
    EXPECT_FALSE(img.convertTo(cImgType::ImageTypes(15), none));
    EXPECT_FALSE(none.isValid());
}

TEST(ImgConvert, BothFormsConvertThroughThePixelType)
{
    cImg img = patterned(cImgType::UInt8, 4, 3);
    cImg wide;
    ASSERT_TRUE(img.convertTo(cImgType::UInt16, wide));
    ASSERT_TRUE(wide.isKindOf(cImgType::UInt16));
    // Widening multiplies by 257, so that 255 becomes 65535 and the full range is used; here 35 *
    // 257 = 8995.
    EXPECT_EQ(wide.getConstPixel<unsigned short>(3, 2)[0], (2 * 16 + 3) * 257);

    // Into the image itself: the pixels are read from the record it had.
    const std::unique_ptr<cImgType> target(cImageTypeFactory::create(cImgType::UInt16, 1));
    const cImg before = img;
    // The form taking a type object accepts the image itself as the target. The result goes into a
    // new record, so before, which shared the old one, keeps its 8-bit pixels for the comparison.
    ASSERT_TRUE(img.convertTo(*target, img));
    ASSERT_TRUE(img.isKindOf(cImgType::UInt16));
    for (unsigned int y = 0; y < 3; ++y)
        for (unsigned int x = 0; x < 4; ++x)
            EXPECT_EQ(img.getConstPixel<unsigned short>(x, y)[0], at(before, x, y) * 257);
    EXPECT_TRUE(before.isKindOf(cImgType::UInt8));
}
