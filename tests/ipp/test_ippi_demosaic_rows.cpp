// The adaptive demosaicing's own arithmetic in its AVX-512 rows, against
// what it stands for, at every input it can meet: the CIELab curve worked
// out instead of read from its table, and the white point's divisions as
// products corrected by their remainders. And every instruction set's rows
// against what the thread's rows hold from earlier calls.
#include "cpu.h"
#include "demosaic.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

#ifdef __x86_64__
// GCC 12's AVX-512 intrinsics start from undefined registers and warn of it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// The AVX-512 rows' own arithmetic, built for them: the CIELab curve worked
// out at 16 indices, and the white point's quotients of 16 floats beside
// the processor's division.
__attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2,fma"))) void workedOutCurve(const std::int32_t* i_index, float* o_values)
{
    _mm512_storeu_ps(o_values, ippkit::ahd::avx512::curveOf(_mm512_loadu_si512(i_index)));
}

// How many of the 16 floats from bit pattern i_first on (those of i_lanes)
// have a quotient other than the division's.
__attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2,fma"))) int quotientMisses(std::uint32_t i_first, float i_divisor,
                                                                                        unsigned i_lanes = 0xffff)
{
    using F = ippkit::ahd::avx512::Lanes<16>::F;
    const __m512 x = _mm512_castsi512_ps(_mm512_add_epi32(_mm512_set1_epi32(int(i_first)), _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)));
    const __m512 ours = __m512(ippkit::ahd::avx512::quotient(F(x), i_divisor, 1.0f / i_divisor));
    return __builtin_popcount(_mm512_cmp_ps_mask(ours, _mm512_div_ps(x, _mm512_set1_ps(i_divisor)), _CMP_NEQ_UQ) & i_lanes);
}
#pragma GCC diagnostic pop

// Bytes take the curve from arithmetic, not from the table: every index's
// value, on the straight part, at the bend and up to 1, is the table's.
TEST(IppiDemosaicAHD, TheWorkedOutCurveIsTheTableAtEveryIndex)
{
    if (!ippkit::hasAvx512bw())
        GTEST_SKIP() << "no AVX-512 on this processor";
    const float* table = ippkit::ahd::labCurve();
    int wrong = 0;
    for (int first = 0; first <= 65536; first += 16) {
        std::int32_t index[16];
        float values[16];
        for (int j = 0; j < 16; ++j)
            index[j] = std::min(first + j, 65536);
        workedOutCurve(index, values);
        for (int j = 0; j < 16; ++j)
            if (std::memcmp(&values[j], &table[index[j]], sizeof(float)) != 0 && ++wrong <= 5)
                ADD_FAILURE() << "index " << index[j] << ": " << values[j] << " against " << table[index[j]];
    }
    EXPECT_EQ(wrong, 0);
}

// The white point's divisions as a product corrected by its remainder: the
// rounded quotient of every float from 2^-31 up to 2, and of 0.
TEST(IppiDemosaicAHD, WhitePointQuotientsAreTheDivisionsOfEveryFloat)
{
    if (!ippkit::hasAvx512bw())
        GTEST_SKIP() << "no AVX-512 on this processor";
    for (const float divisor : {0.950456f, 1.088754f}) {
        SCOPED_TRACE(divisor);
        long misses = quotientMisses(0, divisor, 1); // 0 alone
        for (std::uint32_t bits = 0x30000000u; bits < 0x40000000u; bits += 16)
            misses += quotientMisses(bits, divisor);
        EXPECT_EQ(misses, 0);
    }
}
#endif

// Every float of the thread's rings, the curve index rows included, set to
// v: what vectors running past a row's end then read there.
void fillRings(float v)
{
    ippkit::ahd::Rings rings;
    rings.reserve();
    float* const end = reinterpret_cast<float*>(rings.index) + 3 * ippkit::ahd::kRowFloats;
    std::fill(rings.samples.base, end, v);
}

enum class Rows
{
    Avx512,
    Avx2,
    Plain
};

// One instruction set's rows over the whole of a mosaic, on the thread's rings.
template <typename T>
std::vector<T> demosaicRows(Rows rows, const std::vector<T>& mosaic, IppiSize size, int grid = 1)
{
    const int srcStep = size.width * int(sizeof(T)), dstStep = 3 * srcStep, tmpStep = (size.width + 6) * int(sizeof(T));
    std::vector<T> out(std::size_t(3) * size.width * size.height), tmp(std::size_t(size.width + 6) * ippkit::ahd::kTmpRows);
    ippkit::ahd::Rings rings;
    rings.reserve();
    const IppiRect roi{0, 0, size.width, size.height};
    switch (rows) {
#ifdef __x86_64__
    case Rows::Avx512:
        ippkit::ahd::avx512::run<T, 16>(mosaic.data(), size, srcStep, grid, tmp.data(), tmpStep, rings, roi, out.data(), dstStep);
        break;
    case Rows::Avx2:
        ippkit::ahd::avx2::run<T, 8>(mosaic.data(), size, srcStep, grid, tmp.data(), tmpStep, rings, roi, out.data(), dstStep);
        break;
#endif
    default: ippkit::ahd::plain::run<T, 4>(mosaic.data(), size, srcStep, grid, tmp.data(), tmpStep, rings, roi, out.data(), dstStep); break;
    }
    return out;
}

template <typename T>
void expectLeftoversUnread(Rows rows, int width)
{
    const IppiSize size{width, 6};
    std::vector<T> mosaic(std::size_t(width) * size.height);
    std::uint32_t state = 12345u;
    for (T& v : mosaic)
        v = T((state = state * 1664525u + 1013904223u) >> 16);
    fillRings(0.0f);
    const std::vector<T> expected = demosaicRows(rows, mosaic, size);
    // Far outside any sample's range, either side, and past every index;
    // and the bits of int's two ends (a NaN and -0), where a count added
    // overflows.
    std::uint32_t top = 0x7FFFFFFFu;
    float topBits;
    std::memcpy(&topBits, &top, sizeof topBits);
    for (const float leftover : {1e30f, -1e30f, 1e6f, -1.0f, std::nanf(""), topBits, -0.0f}) {
        SCOPED_TRACE(leftover);
        fillRings(leftover);
        EXPECT_TRUE(demosaicRows(rows, mosaic, size) == expected);
    }
}

// The columns past a row's last vector hold what the thread's earlier calls
// left there, of any other type and shape; the curve's table must be read
// within its bounds there (or not at all) and none of it may reach the
// result. Widths end at every place within a vector, also in a second strip.
TEST(IppiDemosaicAHD, LeftoversPastARowsEndAreNeitherReadOutsideTheCurveNorKept)
{
    std::vector<Rows> sets = {Rows::Plain};
    if (ippkit::hasAvx2())
        sets.push_back(Rows::Avx2);
    if (ippkit::hasAvx512bw())
        sets.push_back(Rows::Avx512);
    for (const Rows rows : sets)
        for (const int width : {1, 2, 5, 13, 16, 17, 29, 30, 31, 47, ippkit::ahd::kStripColumns + 9}) {
            SCOPED_TRACE(testing::Message() << "rows " << int(rows) << ", width " << width);
            expectLeftoversUnread<Ipp16u>(rows, width);
            expectLeftoversUnread<Ipp8u>(rows, width);
        }
}

// Mosaics whose interpolations reach the ends of their range: each
// colour plane flat at 0 or 255 (every pair of planes as far apart as they
// go), pixels of 0 and 255 at random, stripes, and samples of every value.
std::vector<Ipp8u> extremeMosaic(int kind, IppiSize size, std::uint32_t& state)
{
    std::vector<Ipp8u> m(std::size_t(size.width) * size.height);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            state = state * 1664525u + 1013904223u;
            const unsigned rnd = state >> 16;
            Ipp8u& v = m[std::size_t(y) * size.width + x];
            if (kind < 8) // colour (x & 1, y & 1) at 0 or 255 by a bit of kind, a few pixels flipped
                v = Ipp8u((kind >> ((x & 1) + (y & 1))) & 1 ? 255 : 0) ^ (rnd % 11 == 0 ? 255 : 0);
            else if (kind == 8)
                v = rnd & 1 ? 255 : 0;
            else if (kind == 9)
                v = (x / 2 + y) % 3 == 0 ? 255 : 0;
            else
                v = Ipp8u(rnd);
        }
    return m;
}

// The rows for bytes in the widest instruction set work in other number
// formats than the plain rows; both give the same image for every grid,
// at every width modulo a vector, a second strip included. The widest rows
// are the library's own.
TEST(IppiDemosaicAHD, ByteRowsOfEveryInstructionSetAgreeAtTheSamplesExtremes)
{
    std::uint32_t state = 99u;
    for (const int width : {1, 2, 3, 5, 16, 17, 31, 32, 33, 47, 48, 49, 63, 64, 65, 95, 96, 97, ippkit::ahd::kStripColumns + 35})
        for (int kind = 0; kind < 11; ++kind)
            for (int grid = 0; grid < 4; ++grid) {
                const IppiSize size{width, 7 + (kind + grid) % 5};
                const std::vector<Ipp8u> mosaic = extremeMosaic(kind, size, state);
                const std::vector<Ipp8u> expected = demosaicRows(Rows::Plain, mosaic, size, grid);
                std::vector<Ipp8u> got(expected.size()), tmp(std::size_t(width + 6) * ippkit::ahd::kTmpRows);
                ASSERT_EQ(ippiDemosaicAHD_8u_C1C3R(mosaic.data(), IppiRect{0, 0, width, size.height}, size, width, got.data(), 3 * width,
                                                   IppiBayerGrid(grid), tmp.data(), width + 6),
                          ippStsNoErr);
                const auto at = std::mismatch(got.begin(), got.end(), expected.begin());
                if (at.first != got.end()) {
                    const std::ptrdiff_t i = at.first - got.begin();
                    ADD_FAILURE() << "width " << width << ", kind " << kind << ", grid " << grid << ": pixel (" << i / 3 % width << ", "
                                  << i / 3 / width << ") channel " << i % 3 << ": " << int(*at.first) << " against " << int(*at.second);
                }
            }
}

} // namespace
