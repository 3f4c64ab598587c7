// The adaptive demosaicing's own arithmetic in its AVX-512 rows, against
// what it stands for, at every input it can meet: the CIELab curve worked
// out instead of read from its table, and the white point's divisions as
// products corrected by their remainders.
#include "cpu.h"
#include "demosaic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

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

} // namespace
