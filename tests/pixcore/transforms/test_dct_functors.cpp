// The cosine functors: one specification per size over a sequence, rebuilt
// on a size change and on the way back; copies of the inverse sharing it;
// a failed build that does not stick to its size; round trips of odd
// sizes and the checks' texts.
#include "pixcore/cDCTFwdFunctor.h"
#include "pixcore/cDCTInvFunctor.h"
#include "pixcore/cImg.h"

#include "functors/transforms/dctPlanCache.h"

#include "filter/filterImages.h"
#include "mallocCount.h"
#include "transformImages.h"

#include <ipp/ippcore.h>

#include <gtest/gtest.h>

#include <string>

using namespace filtertest;
using namespace transformtest;

namespace {

bool sizeIs(const cDCTSpecCache* i_cache, int i_w, int i_h)
{
    return i_cache->getSize().width == i_w && i_cache->getSize().height == i_h;
}

TEST(DctFunctors, ASequenceBuildsOnceAndEachSizeChangeRebuilds)
{
    cDCTFwdFunctor dct;
    const cImg small = floatNoise(320, 240, 1u), large = floatNoise(640, 480, 2u);
    dct(small);
    dct(small);
    const Ipp8u* built = dct.getSpecCache()->getSpec();
    ASSERT_NE(built, nullptr);
    long steady = 0;
    {
        orvtest::MallocCount count;
        dct(small);
        steady = count.stop();
    }
    for (int i = 0; i < 3; ++i) {
        orvtest::MallocCount count;
        dct(small);
        EXPECT_EQ(count.stop(), steady);
        EXPECT_EQ(dct.getSpecCache()->getSpec(), built);
    }
    dct(large);
    EXPECT_TRUE(sizeIs(dct.getSpecCache(), 640, 480));
    orvtest::MallocCount back;
    dct(small);
    // The cached transform set-up is released and made again. A sanitizer's allocator
    // is not counted: both counts are 0 there.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_GT(back.stop(), steady);
#endif
    EXPECT_TRUE(sizeIs(dct.getSpecCache(), 320, 240));
}

TEST(DctFunctors, CopiesOfTheInverseShareOneCache)
{
    cDCTInvFunctor first;
    first(floatNoise(32, 24, 3u));
    cDCTInvFunctor copy(first);
    EXPECT_EQ(copy.getSpecCache(), first.getSpecCache());
    copy(floatNoise(17, 9, 4u));
    EXPECT_TRUE(sizeIs(first.getSpecCache(), 17, 9));
    // The original uses the rebuilt cache and still computes its own size.
    const cImg image = floatNoise(32, 24, 5u);
    EXPECT_EQ(maxDifference(first(image), cDCTInvFunctor()(image)), 0.0);
    EXPECT_TRUE(sizeIs(copy.getSpecCache(), 32, 24));
}

IppStatus failingInit(Ipp8u*, IppiSize, Ipp8u*)
{
    return ippStsErr;
}

TEST(DctFunctors, AFailedBuildIsReportedByTheTransformAndTheNextImageBuildsAgain)
{
    cDCTFwdFunctor dct;
    cDCTSpecCache::Kit broken = cDCTSpecCache::forwardKit();
    broken.init = failingInit;
    dct.getSpecCache()->setKit(broken);
    const cImg image = floatNoise(7, 5, 6u);
    EXPECT_EQ(messageOf([&] { dct(image); }), std::string("checkIPPStatus: ") + ippGetStatusString(ippStsNullPtrErr));
    EXPECT_TRUE(sizeIs(dct.getSpecCache(), 0, 0));
    dct.getSpecCache()->setKit(cDCTSpecCache::forwardKit());
    const cImg result = dct(image);
    cDCTFwdFunctor fresh;
    EXPECT_EQ(maxDifference(result, fresh(image)), 0.0);
}

TEST(DctFunctors, ForwardThenInverseIsTheIdentityAtOddSizes)
{
    for (const QSize size : {QSize(1, 1), QSize(7, 5), QSize(33, 17), QSize(8, 8)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        const cImg image = floatNoise(size.width(), size.height(), 7u);
        cDCTFwdFunctor fwd;
        cDCTInvFunctor inv;
        const cImg coefficients = fwd(image);
        EXPECT_EQ(coefficients.getSize(), image.getSize());
        EXPECT_EQ(coefficients.getImgType()->getTypeId(), cImgType::Float32);
        EXPECT_LE(maxDifference(inv(coefficients), image), 1e-5);
    }
}

TEST(DctFunctors, RefuseInvalidAndUnacceptedImages)
{
    cDCTFwdFunctor fwd;
    cDCTInvFunctor inv;
    EXPECT_EQ(messageOf([&] { fwd(cImg()); }), "cDCTFwdFunctor::operator (): Invalid image.");
    EXPECT_EQ(messageOf([&] { fwd(cImg(cImgType::UInt8, 4, 4, 1)); }),
              "cDCTFwdFunctor::operator (): Unsupported image format (UInt8) or channel count (1).");
    EXPECT_EQ(messageOf([&] { inv(cImg(cImgType::Float32, 4, 4, 3)); }),
              "cDCTInvFunctor::operator (): Unsupported image format (Float32) or channel count (3).");
}

} // namespace
