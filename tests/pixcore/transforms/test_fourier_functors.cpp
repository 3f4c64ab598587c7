// The Fourier functors: sizes of the results (the FFT over the top-left
// power-of-two region), the four normalisations in a round trip, a key that
// is no key reaching the kit, the checks' texts, a size change against a
// fresh functor, and copies and moves of the kept packed image.
#include "pixcore/cDFTFwdFunctor.h"
#include "pixcore/cDFTInvFunctor.h"
#include "pixcore/cFFTFwdFunctor.h"
#include "pixcore/cFFTInvFunctor.h"
#include "pixcore/cImg.h"

#include "filter/filterImages.h"
#include "transformImages.h"

#include <ipp/ippcore.h>

#include <gtest/gtest.h>

#include <string>

using namespace filtertest;
using namespace transformtest;

namespace {

// Runs each input forward and back and checks size and type after both steps. The DFT keeps the
// input's size, while the FFT cuts each side down to the largest power of two that fits: 640 x 480
// becomes 512 x 256, and 511 x 3 becomes 256 x 2.
TEST(FourierFunctors, ResultsHaveTheTransformsSizeAndType)
{
    const struct
    {
        const char* name;
        int w, h;
        bool fft;
        // Expected width and height of the spectrum and of the image that comes back.
        int tw, th;
    } rows[] = {
        {"dft of any size", 100, 60, false, 100, 60}, {"dft of one pixel", 1, 1, false, 1, 1},
        {"fft of a video frame", 640, 480, true, 512, 256}, {"fft of a power of two", 256, 256, true, 256, 256},
        {"fft of one pixel", 1, 1, true, 1, 1},         {"fft just below a power", 511, 3, true, 256, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const cImg input = floatNoise(r.w, r.h, 1u);
        cImg spectrum, back;
        if (r.fft) {
            cFFTFwdFunctor fwd;
            cFFTInvFunctor inv;
            spectrum = fwd(input);
            back = inv(spectrum);
        } else {
            cDFTFwdFunctor fwd;
            cDFTInvFunctor inv;
            spectrum = fwd(input);
            // normHint is left at its default, and neither direction divides, so the round trip
            // returns the input times the pixel count. For the video frame that is 512 * 256 =
            // 131072, and the tolerance below grows by the same factor.
            back = inv(spectrum);
        }
        EXPECT_EQ(spectrum.getImgType()->getTypeId(), cImgType::Complex);
        EXPECT_EQ(spectrum.getNumChannels(), 2u);
        EXPECT_EQ(int(spectrum.getWidth()), r.tw);
        EXPECT_EQ(int(spectrum.getHeight()), r.th);
        EXPECT_EQ(back.getImgType()->getTypeId(), cImgType::Float32);
        EXPECT_EQ(int(back.getWidth()), r.tw);
        EXPECT_EQ(int(back.getHeight()), r.th);
        // The transform saw the top-left region only.
        EXPECT_LE(maxDifference(back, topLeft(input, r.tw, r.th), double(r.tw) * r.th), 1e-5 * r.tw * r.th);
    }
}

// The difference must be exactly 0, so the FFT functor has to give the very bits of a DFT run on
// the cropped region, not just a close result.
TEST(FourierFunctors, TheFftOfTheTopLeftRegionIsTheDftOfIt)
{
    const cImg input = floatNoise(640, 480, 2u);
    cFFTFwdFunctor fft;
    cDFTFwdFunctor dft;
    const cImg a = fft(input);
    const cImg b = dft(topLeft(input, 512, 256));
    EXPECT_EQ(maxDifference(a, b), 0.0);
}

// N is the pixel count of what was transformed: 7 * 5 = 35 for the DFT, but 4 * 4 = 16 for the
// FFT, which sees only the 4 x 4 corner of the same input.
TEST(FourierFunctors, EachNormalisationPairGivesTheInputBackOrTimesN)
{
    const struct
    {
        const char* key;
        // Factor left on the input after the DFT round trip. For the FFT it only tells the
        // undivided key (not 1.0) from the rest.
        double gain;
    } rows[] = {{"noDivByAny", 35.0}, {"divFwdByN", 1.0}, {"divInvByN", 1.0}, {"divBySqrtN", 1.0}};
    const cImg input = floatNoise(7, 5, 3u);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        cDFTFwdFunctor fwd;
        cDFTInvFunctor inv;
        // Both directions need the same key, because only the pair of factors together multiplies
        // out to 1.
        fwd.normHint = inv.normHint = QLatin1String(r.key);
        EXPECT_LE(maxDifference(inv(fwd(input)), input, r.gain), 1e-5 * r.gain);
        cFFTFwdFunctor ffwd;
        cFFTInvFunctor finv;
        ffwd.normHint = finv.normHint = QLatin1String(r.key);
        const cImg region = topLeft(input, 4, 4);
        // The tolerance stays at 1.6e-4 for every key, even where the gain is 1.
        EXPECT_LE(maxDifference(finv(ffwd(input)), region, r.gain == 1.0 ? 1.0 : 16.0), 1e-5 * 16);
    }
}

// The images are of accepted kinds, so the key alone can cause the error. An unknown word and a
// null string end in the same status.
TEST(FourierFunctors, AKeyThatIsNoKeyIsTheKitsFlagError)
{
    const std::string expected = std::string("checkIPPStatus: ") + ippGetStatusString(ippStsFftFlagErr);
    cDFTFwdFunctor dft;
    dft.normHint = QStringLiteral("divByTwo");
    EXPECT_EQ(messageOf([&] { dft(floatNoise(8, 8, 4u)); }), expected);
    cFFTInvFunctor fft;
    fft.normHint = QString();
    EXPECT_EQ(messageOf([&] { fft(complexNoise(8, 8, 4u)); }), expected);
    // The key is read at every call: a good key works again.
    dft.normHint = QStringLiteral("divFwdByN");
    // Reuses the functor that has just thrown, so a failed call must not leave it unusable.
    EXPECT_EQ(dft(floatNoise(8, 8, 4u)).getWidth(), 8u);
}

TEST(FourierFunctors, RefuseInvalidAndUnacceptedImagesWithTheirTexts)
{
    const struct
    {
        const char* name;
        std::function<void()> call;
        const char* text;
    } rows[] = {
        {"dft forward, empty", [] { cDFTFwdFunctor()(cImg()); }, "cDFTFwdFunctor::operator (): Invalid image."},
        {"dft forward, three channels",
         [] { cDFTFwdFunctor()(cImg(cImgType::Float32, 4, 4, 3)); },
         "cDFTFwdFunctor::operator (): Unsupported image format (Float32) or channel count (3)."},
        {"fft forward, bytes", [] { cFFTFwdFunctor()(cImg(cImgType::UInt8, 4, 4, 1)); },
         "cFFTFwdFunctor::operator (): Unsupported image format (UInt8) or channel count (1)."},
        {"dft inverse, real image", [] { cDFTInvFunctor()(cImg(cImgType::Float32, 4, 4, 1)); },
         "cDFTInvFunctor::operator (): Unsupported image format (Float32) or channel count (1)."},
        {"fft inverse, empty", [] { cFFTInvFunctor()(cImg()); }, "cFFTInvFunctor::operator (): Invalid image."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Each functor is made and called inside its lambda, so no state passes from row to row.
        EXPECT_EQ(messageOf(r.call), r.text);
    }
}

// A functor that has already worked at one size must give the same bits as a new one at the next
// size, in both directions.
TEST(FourierFunctors, TwoSizesInARowGiveWhatAFreshFunctorGives)
{
    cDFTFwdFunctor used;
    cDFTInvFunctor usedInv;
    const cImg first = floatNoise(33, 17, 5u), second = floatNoise(20, 40, 6u);
    used(first);
    // Gives the inverse a 33 x 17 spectrum first, so that the 20 x 40 one below is a real size
    // change for it.
    usedInv(used(first));
    const cImg again = used(second);
    cDFTFwdFunctor fresh;
    EXPECT_EQ(maxDifference(again, fresh(second)), 0.0);
    cDFTInvFunctor freshInv;
    EXPECT_EQ(maxDifference(usedInv(again), freshInv(again)), 0.0);
    // And back to the first size.
    EXPECT_EQ(maxDifference(used(first), cDFTFwdFunctor()(first)), 0.0);
}

// Results are compared with those made before any copy. The key has to travel too: without
// divFwdByN the spectrum of this 16 x 8 image would be 128 times larger.
TEST(FourierFunctors, CopiesAndMovesKeepWorking)
{
    cFFTFwdFunctor original;
    original.normHint = QStringLiteral("divFwdByN");
    const cImg input = floatNoise(16, 8, 7u);
    // Also fills the kept image, so the copy below has something to share.
    const cImg expected = original(input);
    cFFTFwdFunctor copy(original);
    EXPECT_EQ(copy.normHint, original.normHint);
    // The copy shares the kept image until one of them writes it.
    EXPECT_EQ(maxDifference(copy(input), expected), 0.0);
    // The copy has written its kept image by now, and the original must not notice.
    EXPECT_EQ(maxDifference(original(input), expected), 0.0);
    // The original is not used after this point.
    cFFTFwdFunctor moved(std::move(original));
    EXPECT_EQ(maxDifference(moved(input), expected), 0.0);
    cFFTFwdFunctor assigned;
    assigned = moved;
    EXPECT_EQ(maxDifference(assigned(input), expected), 0.0);
}

} // namespace
