// Numeric helpers: thin calls into the ipp kit, plus the double fill, the
// angle units and randInRange.
#include "basecore/cMathOP.h"

#include <ipp/ipps.h>
#include <ipp/ippcore.h>

#include <cmath>
#include <cstdlib>
#include <random>

namespace cMathOP {

namespace {

// The kit takes a signed length; a count beyond its range turns negative and
// is rejected there, like any other unusable length.
inline int ippLength(unsigned len)
{
    // A count of 3000000000 arrives as -1294967296, for example; the caller's buffer is then left
    // alone instead of being run through for part of its length.
    return static_cast<int>(len);
}

// Generator state per call, seeded from the caller: no state between calls.
template <typename State, typename T>
void fillSeeded(T* dst, unsigned len, T a, T b, unsigned seed, IppStatus (*getSize)(int*),
                IppStatus (*init)(State*, T, T, unsigned), IppStatus (*fill)(T*, int, State*))
{
    // The status of getSize is not looked at: size starts at 0, so a call that fails without
    // writing it is caught by the check below.
    int size = 0;
    getSize(&size);
    if (size <= 0)
        return;
    // The kit's generator state has no fixed size known here, so it is built inside a raw buffer
    // from the kit's own allocator. That buffer must go back through ippsFree, not through delete
    // or free.
    Ipp8u* mem = ippsMalloc_8u(size);
    if (!mem)
        return;
    State* state = reinterpret_cast<State*>(mem);
    // A state that init refused must not be used, so dst then keeps its old contents. The release
    // stands outside the condition, so the buffer is freed on both paths.
    if (init(state, a, b, seed) == ippStsNoErr)
        fill(dst, ippLength(len), state);
    ippsFree(mem);
}

} // namespace

namespace cFunctional {

// Both bounds and the seed go straight into a fresh state, so the same arguments write the same
// numbers every time. A caller that wants a new sequence has to pass a new seed.
void randomUniform(unsigned char* dst, unsigned len, unsigned char low, unsigned char high, unsigned seed)
{
    fillSeeded<IppsRandUniState_8u, Ipp8u>(dst, len, low, high, seed, ippsRandUniformGetSize_8u, ippsRandUniformInit_8u, ippsRandUniform_8u);
}

void randomUniform(short* dst, unsigned len, short low, short high, unsigned seed)
{
    fillSeeded<IppsRandUniState_16s, Ipp16s>(dst, len, low, high, seed, ippsRandUniformGetSize_16s, ippsRandUniformInit_16s, ippsRandUniform_16s);
}

void randomUniform(float* dst, unsigned len, float low, float high, unsigned seed)
{
    fillSeeded<IppsRandUniState_32f, Ipp32f>(dst, len, low, high, seed, ippsRandUniformGetSize_32f, ippsRandUniformInit_32f, ippsRandUniform_32f);
}

// Unlike the seeded overloads this one draws its seed from std::random_device, so its results
// cannot be repeated by the caller. A null dst is turned away here because the loop below, not the
// kit, writes the elements.
void randomUniform(double* dst, unsigned len, double low, double high)
{
    if (!dst)
        return;
    std::random_device source;
    std::mt19937 gen(static_cast<std::mt19937::result_type>(source()));
    const double span = high - low;
    // Each element uses up two generator outputs, drawn in separate statements so that the first
    // is always the low half and the second the high half.
    for (unsigned i = 0; i < len; ++i) {
        // Two 32-bit outputs make one 53-bit canonical value in [0, 1].
        const double x1 = static_cast<double>(gen());
        const double x2 = static_cast<double>(gen());
        // The second output is shifted up by 2^32 and the sum scaled by 2^64. With x1 = 0 and x2 =
        // 2147483648, u is 0.5, so low 2 and high 6 give 4. The largest pair rounds up to 2^64, so
        // u can be exactly 1 and high itself can be written.
        const double u = (x1 + x2 * 4294967296.0) / 18446744073709551616.0;
        dst[i] = u * span + low;
    }
}

// Mean and deviation take the two parameter places that the uniform fills use for their bounds.
// Both are of the element type, so a fractional deviation cannot be asked for here.
void randomGauss(unsigned char* dst, unsigned len, unsigned char mean, unsigned char stdDev, unsigned seed)
{
    fillSeeded<IppsRandGaussState_8u, Ipp8u>(dst, len, mean, stdDev, seed, ippsRandGaussGetSize_8u, ippsRandGaussInit_8u, ippsRandGauss_8u);
}

void randomGauss(short* dst, unsigned len, short mean, short stdDev, unsigned seed)
{
    fillSeeded<IppsRandGaussState_16s, Ipp16s>(dst, len, mean, stdDev, seed, ippsRandGaussGetSize_16s, ippsRandGaussInit_16s, ippsRandGauss_16s);
}

void randomGauss(float* dst, unsigned len, float mean, float stdDev, unsigned seed)
{
    fillSeeded<IppsRandGaussState_32f, Ipp32f>(dst, len, mean, stdDev, seed, ippsRandGaussGetSize_32f, ippsRandGaussInit_32f, ippsRandGauss_32f);
}

} // namespace cFunctional

// The flip reverses the order of the elements, so 1, 2, 3 becomes 3, 2, 1; signs are not touched.
// This form writes to a second buffer, while the overloads without dst reverse in place.
template <>
void flipValues<float>(const float* src, unsigned len, float* dst)
{
    ippsFlip_32f(src, dst, ippLength(len));
}

template <>
void flipValues<double>(const double* src, unsigned len, double* dst)
{
    ippsFlip_64f(src, dst, ippLength(len));
}

template <>
void flipValues<float>(float* data, unsigned len)
{
    ippsFlip_32f_I(data, ippLength(len));
}

template <>
void flipValues<double>(double* data, unsigned len)
{
    ippsFlip_64f_I(data, ippLength(len));
}

namespace cStatistic {

namespace {

// Result variables start at 0, so rejected input yields 0.
template <typename T, typename Fn>
T single(Fn fn)
{
    // The status is dropped, so a caller cannot tell a rejected input from a true result of 0 and
    // has to check the length itself if that matters.
    T result = 0;
    fn(&result);
    return result;
}

// Index forms: the index is written only when the kit produced a result.
template <typename T, typename WithIndex, typename WithoutIndex>
T extreme(unsigned* index, WithIndex withIndex, WithoutIndex withoutIndex)
{
    // On rejected input this returns 0 and leaves *index as the caller had it, so an index that
    // was not set beforehand must not be read then.
    T result = 0;
    if (index) {
        int i = 0;
        if (withIndex(&result, &i) == ippStsNoErr)
            *index = static_cast<unsigned>(i);
    } else {
        withoutIndex(&result);
    }
    return result;
}

// The indices are delivered only when both pointers are given. With just one of them the plain
// form runs and that pointer's target stays unwritten.
template <typename T, typename WithIndices, typename WithoutIndices>
void bothExtremes(T& min, T& max, unsigned* minIndex, unsigned* maxIndex, WithIndices withIndices,
                  WithoutIndices withoutIndices)
{
    // The kit writes to locals first, so after a rejected call min, max and the indices all keep
    // the caller's values. This differs from extreme, which hands back 0.
    T mn = 0, mx = 0;
    if (minIndex && maxIndex) {
        int iMin = 0, iMax = 0;
        if (withIndices(&mn, &iMin, &mx, &iMax) != ippStsNoErr)
            return;
        *minIndex = static_cast<unsigned>(iMin);
        *maxIndex = static_cast<unsigned>(iMax);
    } else if (withoutIndices(&mn, &mx) != ippStsNoErr) {
        return;
    }
    min = mn;
    max = mx;
}

} // namespace

template <> float stdDev<float>(const float* src, unsigned len)
{
    return single<float>([&](float* r) { return ippsStdDev_32f(src, ippLength(len), r, ippAlgHintNone); });
}
template <> double stdDev<double>(const double* src, unsigned len)
{
    return single<double>([&](double* r) { return ippsStdDev_64f(src, ippLength(len), r); });
}

// The last argument is the scale factor; 0 leaves the sum unscaled. The kit saturates the result,
// so 2147483647 plus 1 stays 2147483647 instead of wrapping.
template <> int sum<int>(const int* src, unsigned len)
{
    return single<int>([&](int* r) { return ippsSum_32s_Sfs(src, ippLength(len), r, 0); });
}
template <> float sum<float>(const float* src, unsigned len)
{
    return single<float>([&](float* r) { return ippsSum_32f(src, ippLength(len), r, ippAlgHintNone); });
}
template <> double sum<double>(const double* src, unsigned len)
{
    return single<double>([&](double* r) { return ippsSum_64f(src, ippLength(len), r); });
}

// With scale factor 0 the mean comes back in whole units, so the fraction of a mean such as 1.5 is
// lost.
template <> int mean<int>(const int* src, unsigned len)
{
    return single<int>([&](int* r) { return ippsMean_32s_Sfs(src, ippLength(len), r, 0); });
}
template <> float mean<float>(const float* src, unsigned len)
{
    return single<float>([&](float* r) { return ippsMean_32f(src, ippLength(len), r, ippAlgHintNone); });
}
template <> double mean<double>(const double* src, unsigned len)
{
    return single<double>([&](double* r) { return ippsMean_64f(src, ippLength(len), r); });
}

// Each use defines one specialisation from a pair of kit calls, one with and one without the
// index. The lambdas capture by reference, which is sound because extreme runs them before the
// function returns.
#define ORV_EXTREME(fn, T, ippWithIndex, ippWithout)                                               \
    template <> T fn<T>(const T* src, unsigned len, unsigned* index)                               \
    {                                                                                              \
        const int n = ippLength(len);                                                              \
        return extreme<T>(                                                                         \
            index, [&](T* r, int* i) { return ippWithIndex(src, n, r, i); },                       \
            [&](T* r) { return ippWithout(src, n, r); });                                          \
    }

ORV_EXTREME(minValue, int, ippsMinIndx_32s, ippsMin_32s)
ORV_EXTREME(minValue, float, ippsMinIndx_32f, ippsMin_32f)
ORV_EXTREME(minValue, double, ippsMinIndx_64f, ippsMin_64f)
ORV_EXTREME(maxValue, int, ippsMaxIndx_32s, ippsMax_32s)
ORV_EXTREME(maxValue, float, ippsMaxIndx_32f, ippsMax_32f)
ORV_EXTREME(maxValue, double, ippsMaxIndx_64f, ippsMax_64f)
ORV_EXTREME(minAbs, int, ippsMinAbsIndx_32s, ippsMinAbs_32s)
ORV_EXTREME(maxAbs, int, ippsMaxAbsIndx_32s, ippsMaxAbs_32s)
#undef ORV_EXTREME

#define ORV_MINMAX(T, ippWithIndices, ippWithout)                                                  \
    template <> void minMax<T>(const T* src, unsigned len, T& min, T& max, unsigned* minIndex,     \
                               unsigned* maxIndex)                                                 \
    {                                                                                              \
        const int n = ippLength(len);                                                              \
        bothExtremes<T>(                                                                           \
            min, max, minIndex, maxIndex,                                                          \
            [&](T* mn, int* iMin, T* mx, int* iMax) { return ippWithIndices(src, n, mn, iMin, mx, iMax); }, \
            [&](T* mn, T* mx) { return ippWithout(src, n, mn, mx); });                             \
    }

ORV_MINMAX(int, ippsMinMaxIndx_32s, ippsMinMax_32s)
ORV_MINMAX(float, ippsMinMaxIndx_32f, ippsMinMax_32f)
ORV_MINMAX(double, ippsMinMaxIndx_64f, ippsMinMax_64f)
#undef ORV_MINMAX

int countInRange(const int* src, int len, int lower, int upper)
{
    // Here len is already signed, so a negative count reaches the kit unchanged; count starts at 0
    // and is the answer if the kit refuses the input.
    int count = 0;
    ippsCountInRange_32s(src, len, &count, lower, upper);
    return count;
}

// This draws from the process-wide rand() state, so std::srand and other users of rand() affect
// the sequence. At most 32768 different values can come out, however wide the range is.
double randInRange(double a, double b)
{
    // The formula wants the 0..32767 range of the classic rand().
    const int r = std::rand() % 32768;
    // Both ends can be reached: r = 0 gives a and r = 32767 gives b, up to rounding. For a = 10
    // and b = 20, r = 16384 gives about 15.0002. Bounds in descending order work as well.
    return r * (b - a) / 32767.0 + a;
}

} // namespace cStatistic

namespace cTrigonometry {

// The radian conversions multiply by a ready quotient of 180 or 200 and pi, so a half turn of pi
// radians becomes 180 degrees or 200 grads.
double rad2deg(double x) { return x * 57.29577951308232; }
double deg2rad(double x) { return x * 0.017453292519943295; }
double rad2grad(double x) { return x * 63.66197723675813; }
double grad2rad(double x) { return x * 0.015707963267948967; }
// The factors are integers but x is a double, so the expression is evaluated from the left in
// floating point and nothing is truncated: 100 grads give 90 degrees, and deg2grad takes 90 back
// to 100.
double grad2deg(double x) { return x * 9 / 10; }
double deg2grad(double x) { return x * 10 / 9; }

double getHypotenuse(double a, double b)
{
    // std::hypot avoids overflow in the squares: sides of 1e200 still give a finite length, where
    // squaring them first would give infinity.
    return std::hypot(a, b);
}

} // namespace cTrigonometry

} // namespace cMathOP
