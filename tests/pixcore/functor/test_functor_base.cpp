// The functor base: which images a functor accepts, copies of its list,
// the parameters it publishes, status texts turned into exceptions and the
// two forms of work buffer.

#include "functors/checkIPPStatus.h"
#include "functors/workBuffer.h"

#include "pixcore/cExtractChannelFunctor.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"
#include "pixcore/cMultiplyConstantWithImageFunctor.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cMapObj.h"

#include <ipp/ippcore.h>

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Covers both forms of a list entry: UInt8 with exactly one channel, and Float32 with count 0,
// which the rows below show to match one channel as well as four.
class ListedFunctor : public cImgFunctor
{
public:
    ListedFunctor()
    {
        addSupportedInput(cImgType::UInt8, 1);
        addSupportedInput(cImgType::Float32, 0);
    }
};

// Adds nothing to the base, so its list stays empty. That makes it the subject for the base's own
// defaults and a blank target for the assignment test.
class PlainFunctor : public cImgFunctor
{
};

// An empty list means no restriction at all, so even an invalid image counts as supported. As soon
// as the list has an entry, an image must match one, and an invalid image matches none. Callers
// that need a valid image therefore can't rely on this answer alone.
TEST(ImgFunctorSupport, ListsDecideWhichImagesAreSupported)
{
    const ListedFunctor listed;
    const PlainFunctor plain;
    struct Row
    {
        const char* name;
        // A reference keeps the derived object whole and avoids a copy. The functors are declared
        // before the table, so they outlive the rows that refer to them.
        const cImgFunctor& functor;
        cImg image;
        bool supported;
    };
    const Row rows[] = {
        {"empty list, valid image", plain, cImg(cImgType::RGB24, 4, 3, 1), true},
        {"empty list, invalid image", plain, cImg(), true},
        {"listed type and count", listed, cImg(cImgType::UInt8, 4, 3, 1), true},
        {"listed type, other count", listed, cImg(cImgType::UInt8, 4, 3, 3), false},
        {"count 0 takes one channel", listed, cImg(cImgType::Float32, 4, 3, 1), true},
        {"count 0 takes four channels", listed, cImg(cImgType::Float32, 4, 3, 4), true},
        {"type not listed", listed, cImg(cImgType::UInt16, 4, 3, 1), false},
        {"list rejects an invalid image", listed, cImg(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.functor.isSupported(row.image), row.supported);
    }
}

TEST(ImgFunctorSupport, CopiesKeepTheListInOrder)
{
    const ListedFunctor listed;
    PlainFunctor assigned;
    // A PlainFunctor has no assignment from a ListedFunctor, as the two are only siblings. Casting
    // the target to the base selects the base's assignment, which is the one under test.
    static_cast<cImgFunctor&>(assigned) = listed;
    const cImgFunctor copy(listed);
    // QList compares element by element, so a copy with the same entries in another order would
    // fail too.
    const QList<QPair<cImgType::ImageTypes, unsigned int>> expected{qMakePair(cImgType::UInt8, 1u),
                                                                   qMakePair(cImgType::Float32, 0u)};
    EXPECT_EQ(copy.getSupportedInputs(), expected);
    EXPECT_EQ(assigned.getSupportedInputs(), expected);
    // The assigned list must also be in force: with its former empty list this functor would
    // accept the UInt16 image.
    EXPECT_FALSE(assigned.isSupported(cImg(cImgType::UInt16, 2, 2, 1)));
}

TEST(ImgFunctorParams, PublishedParametersAreBoundToTheFunctorsMembers)
{
    cMultiplyConstantWithImageFunctor multiply;
    cExtractChannelFunctor extract;
    // The map is declared after both functors and is thus destroyed before them. Its leaves refer
    // to their members, so it must not be used once a functor is gone.
    cMapObj params;
    multiply.refreshParams(&params);
    // Called through the base, so virtual dispatch has to find the functor's own version. Both
    // functors add to the same map, and the second call must leave the first one's entry in place.
    static_cast<cImgFunctor&>(extract).refreshParams(&params);

    // Reference leaves: the map reads and writes the members themselves.
    float* constant = params.getSubObject(QStringLiteral("constant"))->getValuePtr<float>();
    unsigned int* channel = params.getSubObject(QStringLiteral("channelID"))->getValuePtr<unsigned int>();
    EXPECT_EQ(constant, &multiply.constant);
    EXPECT_EQ(channel, &extract.channelID);
    // The member is written after publishing. A leaf that had copied the value would still return
    // the old one. 3.5 is exact in a float, so comparing for equality is fine.
    multiply.constant = 3.5f;
    float read = 0;
    EXPECT_TRUE(params.getValue(read, QStringLiteral("constant")));
    EXPECT_EQ(read, 3.5f);

    // The base publishes nothing.
    PlainFunctor plain;
    cMapObj none;
    plain.refreshParams(&none);
    EXPECT_EQ(none.getNumEntries(), 0u);
}

TEST(CheckIPPStatus, NoErrorReturnsAndEveryOtherStatusThrowsItsText)
{
    EXPECT_NO_THROW(checkIPPStatus(ippStsNoErr));
    struct Row
    {
        const char* name;
        IppStatus status;
    };
    // The rows mix errors, which IPP gives negative values, with warnings, which are positive. A
    // check for negative values alone would let the two warnings through.
    const Row rows[] = {
        {"null pointer error", ippStsNullPtrErr},
        {"division warning", ippStsDivByZero},
        {"size error", ippStsSizeErr},
        {"logarithm warning", ippStsLnNegArg},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            checkIPPStatus(row.status);
            // Reached only when nothing was thrown. It records a failure without leaving the loop,
            // so the remaining rows still run.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("checkIPPStatus: ") + ippGetStatusString(row.status));
        }
    }
}

TEST(CheckIPPStatus, EveryStatusOfTheKitHasAText)
{
    const IppStatus all[] = {ippStsChannelOrderErr, ippStsStepErr,  ippStsContextMatchErr, ippStsDivByZeroErr,
                             ippStsMemAllocErr,     ippStsNullPtrErr, ippStsSizeErr,        ippStsBadArgErr,
                             ippStsErr,             ippStsNoErr,     ippStsDivByZero,       ippStsLnZeroArg,
                             ippStsLnNegArg};
    // A set drops duplicates, so its final size shows whether two statuses share one text: 13
    // statuses must leave 13 entries.
    QSet<QString> texts;
    for (IppStatus status : all) {
        const QString text = QString::fromLatin1(ippGetStatusString(status));
        SCOPED_TRACE(text.toStdString());
        EXPECT_NE(text, QStringLiteral("Unknown status"));
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), int(sizeof(all) / sizeof(all[0])));
}

TEST(WorkBuffer, AMemberGrowsToTheQueriedSizeAndKeepsItsBytes)
{
    cWorkBuffer buffer;
    EXPECT_EQ(buffer.size(), 0) << "a buffer holds nothing before its first query";
    // The caller passes the size query itself: it writes the byte count through the pointer and
    // returns a status. The buffer can then check the status before it trusts the size.
    Ipp8u* small = buffer.reserve([](int* size) {
        *size = 100;
        return ippStsNoErr;
    });
    ASSERT_NE(small, nullptr);
    // At least the queried size is promised, not exactly that size, so the buffer may hold more.
    EXPECT_GE(buffer.size(), 100);
    small[99] = 7;
    // A smaller query keeps the room and the bytes.
    Ipp8u* again = buffer.reserve([](int* size) {
        *size = 10;
        return ippStsNoErr;
    });
    // The same address proves that no new block was made. Byte 99 lies beyond the 10 bytes asked
    // for now, but within the 100 of the first query.
    EXPECT_EQ(again, small);
    EXPECT_EQ(again[99], 7);
    Ipp8u* large = buffer.reserve([](int* size) {
        *size = 100000;
        return ippStsNoErr;
    });
    // Growing may move the block, so the earlier pointers are not used from here on. Only the
    // returned pointer counts, and byte 99 must have been carried over to it.
    EXPECT_GE(buffer.size(), 100000);
    large[99999] = 1;
    EXPECT_EQ(large[99], 7);
}

TEST(WorkBuffer, AFailedSizeQueryThrowsInBothForms)
{
    // The query also writes a plausible size, so the exception can only come from the status and
    // not from a missing size.
    const auto failing = [](int* size) {
        *size = 64;
        return ippStsSizeErr;
    };
    cWorkBuffer buffer;
    EXPECT_THROW(buffer.reserve(failing), std::runtime_error);
    // The constructor itself throws, so no scratch object ever exists and there is nothing to
    // release by hand.
    EXPECT_THROW(cIppScratch scratch(failing), std::runtime_error);
}

TEST(WorkBuffer, AScratchHoldsTheQueriedSizeForOneCall)
{
    cIppScratch scratch([](int* size) {
        *size = 4096;
        return ippStsNoErr;
    });
    ASSERT_NE(scratch.data(), nullptr);
    // Unlike the growing buffer, a scratch reports exactly the size that was asked for.
    EXPECT_EQ(scratch.size(), 4096);
    scratch.data()[4095] = 1;
    cIppScratch empty([](int* size) {
        *size = 0;
        return ippStsNoErr;
    });
    // A query that needs no memory succeeds and leaves a null pointer. Null here means zero bytes,
    // not a failed allocation.
    EXPECT_EQ(empty.data(), nullptr);
}

} // namespace
