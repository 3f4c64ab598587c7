// Magnitude, phase and polar to Cartesian: results against the formulas,
// the round trip back to the Complex image, and the checks in their order
// with their texts.
#include "pixcore/cImg.h"
#include "pixcore/cMagnitudeFunctor.h"
#include "pixcore/cPhaseFunctor.h"
#include "pixcore/cPolarToCartFunctor.h"

#include "filter/filterImages.h"
#include "transformImages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace filtertest;
using namespace transformtest;

namespace {

// Splits one complex noise image into magnitude and phase, compares samples of both with the
// standard formulas, then joins the parts again. The round trip also catches a pair of parts that
// each look right but do not fit together.
TEST(ComplexFunctors, MagnitudeAndPhaseFollowTheirFormulasAndComeBackThroughPolarToCart)
{
    const cImg input = complexNoise(100, 60, 1u);
    const cImg magnitude = cMagnitudeFunctor()(input);
    const cImg phase = cPhaseFunctor()(input);
    for (const cImg* part : {&magnitude, &phase}) {
        EXPECT_EQ(part->getImgType()->getTypeId(), cImgType::Float32);
        EXPECT_EQ(part->getSize(), input.getSize());
    }
    // Steps of 7 rows and 3 columns take a sample only: rows 0, 7, ... 56 and columns 0, 3, ...
    // 99.
    for (unsigned y = 0; y < 60; y += 7)
        for (unsigned x = 0; x < 100; x += 3) {
            // A Complex row holds its two parts interleaved as floats, so pixel x = 3 has its real
            // part at index 6 and its imaginary part at 7.
            const float re = input.getConstLine<float>(y)[2 * x], im = input.getConstLine<float>(y)[2 * x + 1];
            // EXPECT_FLOAT_EQ allows 4 units in the last place, so the functors need not match the
            // C library bit for bit.
            EXPECT_FLOAT_EQ(magnitude.getConstLine<float>(y)[x], std::hypot(re, im));
            EXPECT_FLOAT_EQ(phase.getConstLine<float>(y)[x], std::atan2(im, re));
        }
    const cImg back = cPolarToCartFunctor()(magnitude, phase);
    EXPECT_EQ(back.getImgType()->getTypeId(), cImgType::Complex);
    EXPECT_EQ(back.getSize(), input.getSize());
    EXPECT_LE(maxDifference(back, input), 1e-5 * 15);
}

TEST(ComplexFunctors, RefuseWhatTheyCannotTakeInTheirOrder)
{
    const cImg f100x60 = floatNoise(100, 60, 2u), f100x61 = floatNoise(100, 61, 3u);
    // Same size as f100x60, so the pair passes the size check and gets as far as the type check.
    const cImg bytes(cImgType::UInt8, 100, 60, 1);
    // The calls are only stored here and run in the loop below. The lambdas hold references to the
    // images above. An empty phase also differs in size from f100x60, yet the text is "Invalid
    // image.", which pins validity as the earlier check.
    const struct
    {
        const char* name;
        std::function<void()> call;
        const char* text;
    } rows[] = {
        {"magnitude of a real image", [&] { cMagnitudeFunctor()(f100x60); },
         "cMagnitudeFunctor::operator (): Unsupported image format (Float32) or channel count (1)."},
        {"phase of a real image", [&] { cPhaseFunctor()(f100x60); },
         "cPhaseFunctor::operator (): Unsupported image format (Float32) or channel count (1)."},
        {"phase of nothing", [&] { cPhaseFunctor()(cImg()); }, "cPhaseFunctor::operator (): Invalid image."},
        {"polar parts of two sizes", [&] { cPolarToCartFunctor()(f100x60, f100x61); },
         "cPolarToCartFunctor::operator (): Image sizes must be equal."},
        {"polar parts of two types", [&] { cPolarToCartFunctor()(f100x60, bytes); },
         "cPolarToCartFunctor::operator (): Image types must be equal."},
        {"an invalid phase", [&] { cPolarToCartFunctor()(f100x60, cImg()); },
         "cPolarToCartFunctor::operator (): Invalid image."},
        {"two byte images", [&] { cPolarToCartFunctor()(bytes, bytes); },
         "cPolarToCartFunctor::operator (): Unsupported image format (UInt8) or channel count (1)."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(messageOf(r.call), r.text);
    }
}

} // namespace
