// Status texts and the aligned allocator.
#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

namespace {

// Covers the status texts and the allocators in two independent tests: one looks up each listed
// code and wants a text that begins with the code's own name, the other allocates, aligns, fills
// and frees through both allocator pairs.
TEST(IppCore, EveryStatusHasItsOwnTextNamedAfterIt)
{
    const struct { IppStatus code; const char* name; } rows[] = {
        {ippStsNoErr, "ippStsNoErr"},           {ippStsErr, "ippStsErr"},
        {ippStsBadArgErr, "ippStsBadArgErr"},   {ippStsSizeErr, "ippStsSizeErr"},
        {ippStsNullPtrErr, "ippStsNullPtrErr"}, {ippStsMemAllocErr, "ippStsMemAllocErr"},
        {ippStsDivByZeroErr, "ippStsDivByZeroErr"}, {ippStsContextMatchErr, "ippStsContextMatchErr"},
        {ippStsDivByZero, "ippStsDivByZero"},
        {ippStsCOIErr, "ippStsCOIErr"},
        {ippStsFftFlagErr, "ippStsFftFlagErr"}, {ippStsFftOrderErr, "ippStsFftOrderErr"},
        {ippStsAnchorErr, "ippStsAnchorErr"},
        {ippStsToneMagnErr, "ippStsToneMagnErr"}, {ippStsToneFreqErr, "ippStsToneFreqErr"},
        {ippStsTonePhaseErr, "ippStsTonePhaseErr"}, {ippStsTrnglMagnErr, "ippStsTrnglMagnErr"},
        {ippStsTrnglFreqErr, "ippStsTrnglFreqErr"}, {ippStsTrnglPhaseErr, "ippStsTrnglPhaseErr"},
        {ippStsTrnglAsymErr, "ippStsTrnglAsymErr"},
    };
    std::set<std::string> seen;
    for (const auto& r : rows) {
        const std::string text = ippGetStatusString(r.code);
        // Searching backwards from position 0 can match only at the start, so anything but a
        // prefix gives npos. The colon keeps ippStsDivByZero from accepting a text that begins
        // with ippStsDivByZeroErr.
        EXPECT_EQ(text.rfind(std::string(r.name) + ":", 0), 0u) << text;
        // insert reports false for a text already in the set, which catches two codes sharing one.
        EXPECT_TRUE(seen.insert(text).second) << text;
    }
    EXPECT_STREQ(ippGetStatusString(static_cast<IppStatus>(-12345)), "Unknown status");
}

TEST(IppCore, AllocationsAreAlignedAndNonPositiveLengthsGiveNull)
{
    for (int len : {1, 63, 64, 1000}) {
        Ipp8u* p = ippsMalloc_8u(len);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
        // Writes the full requested length; each block then goes back through the free of its own
        // family.
        std::memset(p, 0xab, len);
        ippsFree(p);
        void* q = ippMalloc(len);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q) % 64, 0u);
        ippFree(q);
    }
    EXPECT_EQ(ippsMalloc_8u(0), nullptr);
    EXPECT_EQ(ippMalloc(-1), nullptr);
    // Freeing null must do nothing, as with the standard free.
    ippsFree(nullptr);
    ippFree(nullptr);
}

} // namespace
