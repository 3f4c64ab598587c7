// The display bytes do not depend on how many threads OpenCV (under the kit)
// may use.
#include "displayTestSupport.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <random>

using namespace disptest;

namespace {

// Random bytes in every channel value of a w x h image.
cImg noise(cImgType::ImageTypes id, unsigned int w, unsigned int h, unsigned int seed)
{
    cImg img(id, w, h, 1);
    std::mt19937 gen(seed);
    // The byte fill covers w times the pixel pitch and takes a fresh address for each row, so it
    // does not rely on rows lying back to back.
    const unsigned int bytes = img.getXPitch() * w;
    for (unsigned int y = 0; y < h; ++y) {
        uchar* row = img.getLine<uchar>(y);
        for (unsigned int i = 0; i < bytes; ++i)
            row[i] = uchar(gen());
    }
    // Raw random bits would include NaN, infinities and huge magnitudes, so the floating types are
    // overwritten with values from -50 to 49.999 in steps of 0.001: a remainder of 70000 gives 70
    // - 50 = 20.
    if (id == cImgType::Float32)
        for (unsigned int y = 0; y < h; ++y)
            for (unsigned int x = 0; x < w; ++x)
                img.getLine<float>(y)[x] = float(gen() % 100000) / 1000.0f - 50.0f;
    if (id == cImgType::Float64)
        for (unsigned int y = 0; y < h; ++y)
            for (unsigned int x = 0; x < w; ++x)
                img.getLine<double>(y)[x] = double(gen() % 100000) / 1000.0 - 50.0;
    return img;
}

class DisplayThreads : public ::testing::Test
{
protected:
    // The OpenCV thread count is process-wide, so the count read when the fixture was constructed
    // is put back, even after a failed ASSERT.
    void TearDown() override { cv::setNumThreads(saved); }
    int saved = cv::getNumThreads();
};

TEST_F(DisplayThreads, OneThreadAndAllGiveTheSameBytes)
{
    struct Row { const char* name; cImgType::ImageTypes id; bool autoRange; };
    const Row rows[] = {
        {"UInt8 gamma", cImgType::UInt8, false},     {"UInt8 auto range", cImgType::UInt8, true},
        {"UInt16 gamma", cImgType::UInt16, false},   {"UInt16 auto range", cImgType::UInt16, true},
        {"UInt32 gamma", cImgType::UInt32, false},   {"SInt8 gamma", cImgType::SInt8, false},
        {"SInt16 auto range", cImgType::SInt16, true}, {"SInt32 auto range", cImgType::SInt32, true},
        {"SInt64 gamma", cImgType::SInt64, false},   {"Float32 auto range", cImgType::Float32, true},
        {"Float32 gamma", cImgType::Float32, false}, {"Float64 auto range", cImgType::Float64, true},
    };
    const int all = cv::getNumberOfCPUs();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const cImg img = noise(r.id, 1024, 768, 11);
        // Each call builds its own type, so no range or table worked out in the first run can
        // carry over to the second.
        auto shownWith = [&](int threads) {
            cv::setNumThreads(threads);
            auto type = typeOf(r.id);
            if (r.autoRange) {
                useAutoRange(*type, 0.05);
            } else {
                // For the floating rows this range lies inside the noise, so values clamp at both
                // ends as well as scale.
                type->setRange(cRange<double>(-20, 40));
                type->setGamma(2.2);
            }
            return type->makeDisplayImage(img);
        };
        const QImage one = shownWith(1);
        // With a single CPU, all is 1 and the run would be compared with itself, so 4 threads are
        // requested instead.
        const QImage many = shownWith(all > 1 ? all : 4);
        ASSERT_FALSE(one.isNull());
        EXPECT_TRUE(bytesOf(one) == bytesOf(many));
    }
}

} // namespace
