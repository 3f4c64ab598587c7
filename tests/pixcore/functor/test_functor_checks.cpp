// What every image functor shares: the checks in their order and words, the
// status message, the exponent of a scaled constant and the saturating
// conversion of a real constant.

#include "functors/functorChecks.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"
#include "pixcore/scaleExponent.h"

#include <ipp/ippbase.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// The checks put this text in front of their messages, so it appears in each expected string below
// and has to be changed together with them.
const char* const kWhere = "cTestFunctor::operator ()";

// Lists a single kind, so a one-channel UInt8 image passes and the other valid images used here
// are refused.
class OneKind : public cImgFunctor
{
public:
    OneKind() { addSupportedInput(cImgType::UInt8, 1); }
};

// Turns the outcome of a call into a string so that tests can compare it in one line. The text is
// copied into the result before the exception object dies. Exceptions of other types are not
// caught and fail the test.
std::string messageOf(const std::function<void()>& i_call)
{
    try {
        i_call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no exception";
}

TEST(FunctorChecks, OneImageIsValidThenAccepted)
{
    const OneKind f;
    // An empty image would fail the functor's list as well. The message shows that validity is
    // tested first, so the user reads the more basic reason.
    EXPECT_EQ(messageOf([&] { functorChecks::checkImage(f, cImg(), kWhere); }),
              "cTestFunctor::operator (): Invalid image.");
    EXPECT_EQ(messageOf([&] { functorChecks::checkImage(f, cImg(cImgType::RGB24, 2, 2, 3), kWhere); }),
              "cTestFunctor::operator (): Unsupported image format (RGB24) or channel count (3).");
    EXPECT_EQ(messageOf([&] { functorChecks::checkImage(f, cImg(cImgType::UInt8, 2, 2, 1), kWhere); }), "no exception");
}

TEST(FunctorChecks, TwoImagesAreComparedInTheirOrder)
{
    const OneKind f;
    const cImg u8(cImgType::UInt8, 4, 3, 1);
    struct Row { const char* name; cImg first, second; const char* text; };
    // Most rows break more than one rule, so the text tells which check came first. The image in
    // the types row also has a kind that is not listed, yet the type comparison speaks. The
    // functor's list is reached only when both images agree, as in the kind row.
    const Row rows[] = {
        {"second invalid", u8, cImg(), "cTestFunctor::operator (): Invalid image."},
        {"first invalid", cImg(), u8, "cTestFunctor::operator (): Invalid image."},
        // Types are compared before sizes.
        {"types", u8, cImg(cImgType::UInt16, 9, 9, 1), "cTestFunctor::operator (): Image types must be equal."},
        {"channels", u8, cImg(cImgType::UInt8, 4, 3, 2), "cTestFunctor::operator (): Number of channels must be equal."},
        {"sizes", u8, cImg(cImgType::UInt8, 5, 3, 1), "cTestFunctor::operator (): Image sizes must be equal."},
        {"kind", cImg(cImgType::UInt16, 4, 3, 1), cImg(cImgType::UInt16, 4, 3, 1),
         "cTestFunctor::operator (): Unsupported image format (UInt16) or channel count (1)."},
        {"equal", u8, cImg(cImgType::UInt8, 4, 3, 1), "no exception"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(messageOf([&] { functorChecks::checkImages(f, r.first, r.second, kWhere); }), r.text);
    }
}

// The warning is checked with rfind at position 0, which returns 0 only for a prefix. The wording
// after the status name is thus left open.
TEST(FunctorChecks, EveryNonZeroStatusThrowsItsText)
{
    EXPECT_EQ(messageOf([] { functorChecks::checkStatus(ippStsNoErr, kWhere); }), "no exception");
    EXPECT_EQ(messageOf([] { functorChecks::checkStatus(ippStsDivByZeroErr, kWhere); }),
              "cTestFunctor::operator (): ippStsDivByZeroErr: Division by zero");
    // Warnings stop the operation too.
    EXPECT_EQ(messageOf([] { functorChecks::checkStatus(ippStsLnZeroArg, kWhere); }).rfind(
                  "cTestFunctor::operator (): ippStsLnZeroArg", 0),
              0u);
}

TEST(FunctorChecks, TheRegionIsTheWholeImage)
{
    // Width and height differ so that swapping them would be noticed.
    const IppiSize roi = functorChecks::roiOf(cImg(cImgType::Float32, 7, 5, 1));
    EXPECT_EQ(roi.width, 7);
    EXPECT_EQ(roi.height, 5);
}

TEST(ScaleExponent, KeepsTheBinaryDigitsThatFit)
{
    struct Row { double x; int bits; int p; };
    const Row rows[] = {{2.5, 8, 1}, {0.25, 8, 2}, {4.0, 8, 0}, {-2.5, 8, 0}, {0.5, 8, 1}, {0.3, 8, 9},
                        {0.3, 16, 17}, {std::nan(""), 8, 0}, {0.0, 8, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(scaleExponent(r.x, r.bits), r.p) << r.x << " in " << r.bits << " bits";
}

// Converting a double that is out of range, or NaN, to an integer is undefined in C++, so the
// limits must be applied before the cast. Plain wrapping would turn 300 into 300 - 256 = 44.
TEST(SaturateConstant, TowardZeroClampedAndNaNIsZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(functorChecks::saturateConstant<unsigned char>(10.7), 10);
    EXPECT_EQ(functorChecks::saturateConstant<unsigned char>(300.0), 255); // not 44
    EXPECT_EQ(functorChecks::saturateConstant<unsigned char>(-3.5), 0);
    EXPECT_EQ(functorChecks::saturateConstant<unsigned char>(std::nan("")), 0);
    EXPECT_EQ(functorChecks::saturateConstant<unsigned short>(inf), 65535);
    // Truncation and flooring differ only below zero: flooring would give -11 here.
    EXPECT_EQ(functorChecks::saturateConstant<short>(-10.9), -10);
    EXPECT_EQ(functorChecks::saturateConstant<short>(-inf), -32768);
    EXPECT_EQ(functorChecks::saturateConstant<short>(40000.0), 32767);
    // The largest long long, 2^63 - 1, has no exact double and rounds up to 2^63. The limit must
    // therefore be returned as an integer, not cast back from a double.
    EXPECT_EQ(functorChecks::saturateConstant<long long>(1e300), std::numeric_limits<long long>::max());
}

} // namespace
