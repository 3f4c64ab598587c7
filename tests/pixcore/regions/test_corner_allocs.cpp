// Allocator calls of warm corner functor calls, in a file of its own: the
// counter replaces the allocator, which OpenCV's headers declare otherwise.
#include "pixcore/cCornerHarrisFunctor.h"
#include "pixcore/cFastNFunctor.h"
#include "pixcore/cImg.h"

#include "filter/filterImages.h"

#include "mallocCount.h"

#include <gtest/gtest.h>

#include <QVector>

#include <functional>

// In the corner tests.
void openCvHarris(const cImg& i_source);

namespace {

using namespace filtertest;

typedef QVector<cFastNFunctor::CornerFastN> Corners;

cImg squares(cImgType::ImageTypes i_type, int i_w, int i_h)
{
    return makeImage(i_type, i_w, i_h, [](int x, int y, int) { return x >= 8 && x < 18 && y >= 6 && y < 16 ? 30.0 : 200.0; });
}

// Warm calls make only what each call asks for: for Harris nothing, where
// OpenCV's response makes its planes at every call (the result comes from
// the image pool, the work buffer is kept), for FAST the spec and its release.
TEST(CornerAllocations, WarmCallsAllocateOnlyTheirPerCallSpec)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator is not counted";
#endif
    const cImg bytes = squares(cImgType::UInt8, 64, 48);
    const cImg floats = squares(cImgType::Float32, 64, 48);
    cipp::cCornerHarrisFunctor harris;
    cFastNFunctor fast;
    fast.circleRadius = 3;
    fast.N = 9;
    fast.threshold = 20.0f;
    fast.orientation = true;
    fast.nms = true;
    cImg cornerImg, scoreImg;
    Corners list;
    auto frame = [&] {
        harris(bytes);
        harris(floats);
        fast(bytes, cornerImg, scoreImg, &list);
    };
    frame();
    frame();
    ASSERT_FALSE(list.isEmpty());
    auto counted = [](const std::function<void()>& i_call) {
        orvtest::MallocCount count;
        i_call();
        return count.stop();
    };
    for (const cImg* source : {&bytes, &floats}) {
        openCvHarris(*source);
        const long peer = counted([&] { openCvHarris(*source); });
        EXPECT_GT(peer, 0);
        EXPECT_EQ(counted([&] { harris(*source); }), 0);
    }
    EXPECT_EQ(counted([&] { fast(bytes, cornerImg, scoreImg, &list); }), 2);
}

} // namespace

// For the station tests, whose world this file keeps out of its own: the
// calling thread's allocator calls while i_work runs.
long allocatorCallsOf(const std::function<void()>& i_work)
{
    orvtest::MallocCount count;
    i_work();
    return count.stop();
}
