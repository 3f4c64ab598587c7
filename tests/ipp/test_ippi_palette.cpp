// The kit's palette look-up: both entry points over full and narrowed bit
// sizes against the masked-index rule, and the bit sizes and steps it
// refuses without writing.
#include "kitFill.h"
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using kitplane::Plane;

// Each entry takes three consecutive bytes, so entry v starts at byte 3 * v; 10 bits means 1024
// entries and 3072 bytes.
std::vector<Ipp8u> paletteOf(int i_entries)
{
    std::vector<Ipp8u> table(std::size_t(i_entries) * 3);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = Ipp8u(kitfill::mix(std::uint32_t(i)));
    return table;
}

// S is the source pixel type, the only difference between the two entry points' signatures, so one
// checker serves both.
template <typename S>
struct PaletteCase
{
    const char* name;
    IppStatus (*lut)(const S*, int, Ipp8u*, int, IppiSize, const Ipp8u*, int);
    // Also sizes the table as 1 << bits entries, so it has to stay between 1 and the width of S.
    int bits;
};

// A failed ASSERT returns from this helper only, so the caller's loop still goes on to the
// remaining cases.
template <typename S>
void checkAgainstRule(const PaletteCase<S>& i_case)
{
    SCOPED_TRACE(i_case.name);
    Plane<S> src(23, 7, 1);
    kitfill::fillBits(src, 5);
    Plane<Ipp8u> dst(23, 7, 3);
    // The table has exactly as many entries as the mask can select, so a source value used
    // unmasked could index past its end.
    const std::vector<Ipp8u> table = paletteOf(1 << i_case.bits);
    ASSERT_EQ(i_case.lut(src.data(), src.step, dst.data(), dst.step, src.roi(), table.data(), i_case.bits), ippStsNoErr);
    // With 3 bits the mask is 7, so a source byte of 173 selects entry 5, which is table bytes 15
    // to 17.
    const unsigned mask = (1u << i_case.bits) - 1u;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 23; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(dst.at(x, y, c), table[3 * (unsigned(src.at(x, y, 0)) & mask) + c]) << x << ", " << y;
    // The loops above compare only the 23 by 7 pixels, so writes outside them need this separate
    // check.
    EXPECT_TRUE(dst.padIntact());
}

TEST(IppiLUTPalette, EachValueSelectsItsMaskedEntry)
{
    // At full width the mask drops nothing; the narrowed rows are the ones that exercise the
    // masking.
    const PaletteCase<Ipp8u> bytes[] = {{"8u, 8 bits", ippiLUTPalette_8u24u_C1R, 8}, {"8u, 3 bits", ippiLUTPalette_8u24u_C1R, 3}};
    const PaletteCase<Ipp16u> words[] = {{"16u, 16 bits", ippiLUTPalette_16u24u_C1R, 16},
                                         {"16u, 10 bits", ippiLUTPalette_16u24u_C1R, 10},
                                         {"16u, 1 bit", ippiLUTPalette_16u24u_C1R, 1}};
    for (const auto& row : bytes)
        checkAgainstRule(row);
    for (const auto& row : words)
        checkAgainstRule(row);
}

TEST(IppiLUTPalette, RefusedBitSizesAndStepsWriteNothing)
{
    const std::vector<Ipp8u> table = paletteOf(65536);
    Plane<Ipp8u> src8(4, 3, 1);
    Plane<Ipp16u> src16(4, 3, 1);
    struct Row
    {
        const char* name;
        // The destination is a parameter because each row gets a new plane, while the sources and
        // table are captured by reference and must outlive the rows.
        std::function<IppStatus(Plane<Ipp8u>&)> call;
        IppStatus expected;
    };
    // Each row spoils one argument and keeps the others valid, so the status can be tied to it. A
    // row of four three-byte pixels needs 12 bytes, which makes a step of 11 one short.
    const Row rows[] = {
        {"8u, 0 bits", [&](Plane<Ipp8u>& d) { return ippiLUTPalette_8u24u_C1R(src8.data(), src8.step, d.data(), d.step, d.roi(), table.data(), 0); }, ippStsBadArgErr},
        {"8u, 9 bits", [&](Plane<Ipp8u>& d) { return ippiLUTPalette_8u24u_C1R(src8.data(), src8.step, d.data(), d.step, d.roi(), table.data(), 9); }, ippStsBadArgErr},
        {"16u, 17 bits", [&](Plane<Ipp8u>& d) { return ippiLUTPalette_16u24u_C1R(src16.data(), src16.step, d.data(), d.step, d.roi(), table.data(), 17); }, ippStsBadArgErr},
        {"16u, 0 bits", [&](Plane<Ipp8u>& d) { return ippiLUTPalette_16u24u_C1R(src16.data(), src16.step, d.data(), d.step, d.roi(), table.data(), 0); }, ippStsBadArgErr},
        {"destination step below a row", [&](Plane<Ipp8u>& d) { return ippiLUTPalette_8u24u_C1R(src8.data(), src8.step, d.data(), 11, d.roi(), table.data(), 8); }, ippStsStepErr},
        {"no table", [&](Plane<Ipp8u>& d) { return ippiLUTPalette_16u24u_C1R(src16.data(), src16.step, d.data(), d.step, d.roi(), nullptr, 16); }, ippStsNullPtrErr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Plane<Ipp8u> dst(4, 3, 3);
        // Copied before the call, so the comparison afterwards also catches a write made ahead of
        // returning the error.
        const std::vector<unsigned char> before = dst.bytes;
        EXPECT_EQ(row.call(dst), row.expected);
        EXPECT_EQ(dst.bytes, before);
    }
}

} // namespace
