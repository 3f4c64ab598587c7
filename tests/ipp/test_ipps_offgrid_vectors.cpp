// Vectors off the element grid across the kit's signal families: a vector
// of 16-bit, 32-bit or float elements may start at any byte, and must give
// the values the same elements give at an aligned address, the bytes around
// it untouched.

#include <ipp/ipps.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Runs each entry point in a table first on aligned vectors, then on the same elements shifted by
// one to seven bytes, and demands the same status and the same result bytes. A row of cases()
// wraps one call in a Run, which builds fresh Strips, fills them from sample(), makes the call and
// packs what can be observed into an Outcome. reads() serves the calls that return scalars, maps()
// those that write a vector. The test takes the Outcome at zero shifts as its reference, so it
// compares an entry point with itself and not with known answers.
constexpr int kGuard = 16;

// n elements of T, `shift` bytes past an aligned address, between guard bytes.
template <typename T>
struct Strip
{
    int n, shift;
    std::vector<unsigned char> bytes;
    // The front guard is kGuard + shift bytes and the rear one kGuard. Seven floats at shift 3
    // take 32 + 3 + 28 = 63 bytes: elements in bytes 19 to 46, guards in 0 to 18 and 47 to 62. A
    // guard of 16 keeps whatever alignment the allocation has, up to 16 bytes, so shift 0 is the
    // aligned case.
    Strip(int count, int shiftBytes)
        : n(count), shift(shiftBytes), bytes(2 * kGuard + static_cast<size_t>(shiftBytes) + sizeof(T) * count, 0xA5)
    {
    }
    // May be misaligned for T, so it is only handed to the entry point under test; the tests' own
    // reads and writes go through get() and set().
    T* data() { return reinterpret_cast<T*>(bytes.data() + kGuard + shift); }
    T get(int i) const
    {
        T v;
        // Copied byte by byte, because reading through a misaligned T* is undefined in C++.
        std::memcpy(&v, bytes.data() + kGuard + shift + sizeof(T) * i, sizeof v);
        return v;
    }
    void set(int i, T v) { std::memcpy(bytes.data() + kGuard + shift + sizeof(T) * i, &v, sizeof v); }
    bool guardsIntact() const
    {
        const size_t first = kGuard + shift, end = first + sizeof(T) * n;
        for (size_t i = 0; i < bytes.size(); ++i)
            if ((i < first || i >= end) && bytes[i] != 0xA5)
                return false;
        return true;
    }
};

// What one run leaves behind, in a form that two runs at different shifts can be compared by.
struct Outcome
{
    IppStatus status = ippStsNoErr;
    // Raw bytes rather than values: a NaN then equals a NaN of the same bits, and -0 differs from
    // +0, which == on floats would get the other way round.
    std::vector<unsigned char> bytes;
    bool guardsIntact = true;
};

// Takes types without padding, such as the integers, floats and complex pairs used here; padding
// bytes would make equal values compare unequal.
template <typename T>
void collectValue(T v, Outcome& o)
{
    const auto* b = reinterpret_cast<const unsigned char*>(&v);
    o.bytes.insert(o.bytes.end(), b, b + sizeof v);
}

// Goes through get(), so the shift drops out and strips at different shifts yield the same bytes
// for the same elements. The guard flag is accumulated, so one damaged strip among several keeps
// it false.
template <typename T>
void collect(const Strip<T>& s, Outcome& o)
{
    for (int i = 0; i < s.n; ++i)
        collectValue(s.get(i), o);
    o.guardsIntact = o.guardsIntact && s.guardsIntact();
}

// Values with repeats, both signs, and (for floats, in `nan` runs) a NaN,
// which sends the extremes down their scalar scan.
template <typename T>
T sample(int i, int seed, bool nan)
{
    // For the non-negative i and seed used here k runs from 0 to 96, and as 37 and 97 share no
    // factor it repeats only after 97 elements: a strip of 131 holds repeats, one of 64 does not.
    // With seed 1, elements 0 and 1 get k = 13 and 50.
    const int k = (i * 37 + seed * 13) % 97;
    if (std::is_floating_point<T>::value)
        return nan && i == 3 ? std::numeric_limits<T>::quiet_NaN() : T((k - 48) * 0.375);
    // The factors keep 16-bit types in range: 48 * 613 = 29424 fits Ipp16s, and below 96 * 677 =
    // 64992 fits Ipp16u.
    if (std::is_signed<T>::value)
        return T((k - 48) * 613);
    return T(k * 677);
}

template <>
Ipp32fc sample<Ipp32fc>(int i, int seed, bool nan)
{
    // The imaginary part is drawn from another index and seed, so swapped parts show up. It never
    // gets the NaN, which goes to the real part of element 3.
    return {sample<Ipp32f>(i, seed, nan), sample<Ipp32f>(i + 3, seed + 5, false)};
}

template <>
Ipp64fc sample<Ipp64fc>(int i, int seed, bool nan)
{
    return {sample<Ipp64f>(i, seed, nan), sample<Ipp64f>(i + 3, seed + 5, false)};
}

template <typename T>
void fill(Strip<T>& s, int seed, bool nan)
{
    for (int i = 0; i < s.n; ++i)
        s.set(i, sample<T>(i, seed, nan));
}

// One entry point over vectors of n elements: the sources at shifts a and
// b bytes, the destination at d.
using Run = std::function<Outcome(int n, bool nan, int a, int b, int d)>;
// The name comes from a string literal made by the macros below, so the bare pointer stays valid.
struct Case
{
    const char* name;
    Run run;
};

// A reduction: every value it gives (v, w, the indices i and j), its source unchanged.
template <typename T, typename V>
using ReadCall = std::function<IppStatus(const T*, int, V&, V&, int&, int&)>;

// Uses only shift a; the two layouts that shift b or d alone repeat the aligned run. The lambda
// holds a copy of f, since the Case outlives this call.
template <typename T, typename V>
Case reads(const char* name, ReadCall<T, V> f)
{
    return {name, [f](int n, bool nan, int a, int, int) {
                Strip<T> s(n, a);
                fill(s, 1, nan);
                V v{}, w{};
                // Outputs that a call does not take keep these starting values in every run and so
                // compare equal.
                int i = -1, j = -1;
                Outcome r;
                r.status = f(s.data(), n, v, w, i, j);
                collectValue(v, r);
                collectValue(w, r);
                collectValue(i, r);
                collectValue(j, r);
                // The source goes in after the call, so a write into it would differ from the
                // reference.
                collect(s, r);
                return r;
            }};
}

// A map from sources a and b into d (filled beforehand: the in-place forms
// work on it).
template <typename S, typename D>
using MapCall = std::function<IppStatus(const S*, const S*, D*, int)>;

// Each strip has its own seed, so a call that mixes up its operands gives other values. Both
// sources are collected along with the destination, to catch a call that changes its input.
template <typename S, typename D>
Case maps(const char* name, MapCall<S, D> f)
{
    return {name, [f](int n, bool nan, int a, int b, int d) {
                Strip<S> s1(n, a), s2(n, b);
                Strip<D> o(n, d);
                fill(s1, 1, nan);
                fill(s2, 2, nan);
                fill(o, 3, nan);
                Outcome r;
                r.status = f(s1.data(), s2.data(), o.data(), n);
                collect(o, r);
                collect(s1, r);
                collect(s2, r);
                return r;
            }};
}

// A tone or a triangle from a phase of 0.25.
template <typename T, typename M, typename P>
IppStatus toned(IppStatus (*f)(T*, int, M, P, P*, IppHintAlgorithm), T* d, int n, M magn)
{
    // Passed by pointer, so it is a fresh local on each call: every run starts from the same
    // phase, whatever the call stores there.
    P phase = P(0.25);
    return f(d, n, magn, P(0.0625), &phase, ippAlgHintNone);
}

template <typename T, typename M, typename P>
IppStatus triangled(IppStatus (*f)(T*, int, M, P, P, P*), T* d, int n, M magn)
{
    P phase = P(0.25);
    return f(d, n, magn, P(0.0625), P(0.5), &phase);
}

// Random values from a generator seeded the same way each time.
template <typename T, typename State, typename V>
IppStatus randomized(IppStatus (*size)(int*), IppStatus (*init)(State*, V, V, unsigned int), IppStatus (*f)(T*, int, State*), V p,
                     V q, T* d, int n)
{
    // The order is fixed: the size query tells how much memory init needs, and the fill needs an
    // initialised state. A failing step returns its status and leaves d as maps() filled it.
    int bytes = 0;
    if (IppStatus st = size(&bytes))
        return st;
    // Doubles give the state 8-byte alignment, and the + 1 covers the remainder of the division:
    // 20 bytes take 3 doubles, or 24 bytes. The state lives until the fill returns.
    std::vector<Ipp64f> state(static_cast<size_t>(bytes) / 8 + 1);
    auto* st = reinterpret_cast<State*>(state.data());
    if (IppStatus e = init(st, p, q, 1234u))
        return e;
    return f(d, n, st);
}

// The call is written in terms of the lambda's parameters s, n, v, w, i and j, and its text
// becomes the case name. T and V are spelled out because a lambda cannot be deduced as a
// std::function; the void casts quiet warnings on the parameters a row leaves out.
#define READS(T, V, call)                                                                                              \
    reads<T, V>(#call, [](const T* s, int n, V& v, V& w, int& i, int& j) {                                             \
        (void)v, (void)w, (void)i, (void)j;                                                                            \
        return call;                                                                                                   \
    })
#define MAPS(S, D, call)                                                                                               \
    maps<S, D>(#call, [](const S* a, const S* b, D* d, int n) {                                                        \
        (void)a, (void)b;                                                                                              \
        return call;                                                                                                   \
    })

// Built on the first call and shared from then on. A row's index is both the test parameter and
// the suffix of the test's name, so inserting a row renumbers those after it.
const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        // Sums, means and deviations.
        READS(Ipp32s, Ipp32s, ippsSum_32s_Sfs(s, n, &v, 1)),
        READS(Ipp32f, Ipp32f, ippsSum_32f(s, n, &v, ippAlgHintNone)),
        READS(Ipp64f, Ipp64f, ippsSum_64f(s, n, &v)),
        READS(Ipp32s, Ipp32s, ippsMean_32s_Sfs(s, n, &v, 0)),
        READS(Ipp32f, Ipp32f, ippsMean_32f(s, n, &v, ippAlgHintNone)),
        READS(Ipp64f, Ipp64f, ippsMean_64f(s, n, &v)),
        READS(Ipp32f, Ipp32f, ippsStdDev_32f(s, n, &v, ippAlgHintNone)),
        READS(Ipp64f, Ipp64f, ippsStdDev_64f(s, n, &v)),
        // Extremes, with and without their indices.
        READS(Ipp32s, Ipp32s, ippsMin_32s(s, n, &v)),
        READS(Ipp32f, Ipp32f, ippsMin_32f(s, n, &v)),
        READS(Ipp64f, Ipp64f, ippsMin_64f(s, n, &v)),
        READS(Ipp32s, Ipp32s, ippsMax_32s(s, n, &v)),
        READS(Ipp32f, Ipp32f, ippsMax_32f(s, n, &v)),
        READS(Ipp64f, Ipp64f, ippsMax_64f(s, n, &v)),
        READS(Ipp32s, Ipp32s, ippsMinIndx_32s(s, n, &v, &i)),
        READS(Ipp32f, Ipp32f, ippsMinIndx_32f(s, n, &v, &i)),
        READS(Ipp64f, Ipp64f, ippsMinIndx_64f(s, n, &v, &i)),
        READS(Ipp32s, Ipp32s, ippsMaxIndx_32s(s, n, &v, &i)),
        READS(Ipp32f, Ipp32f, ippsMaxIndx_32f(s, n, &v, &i)),
        READS(Ipp64f, Ipp64f, ippsMaxIndx_64f(s, n, &v, &i)),
        READS(Ipp32s, Ipp32s, ippsMinMax_32s(s, n, &v, &w)),
        READS(Ipp32f, Ipp32f, ippsMinMax_32f(s, n, &v, &w)),
        READS(Ipp64f, Ipp64f, ippsMinMax_64f(s, n, &v, &w)),
        READS(Ipp32s, Ipp32s, ippsMinMaxIndx_32s(s, n, &v, &i, &w, &j)),
        READS(Ipp32f, Ipp32f, ippsMinMaxIndx_32f(s, n, &v, &i, &w, &j)),
        READS(Ipp64f, Ipp64f, ippsMinMaxIndx_64f(s, n, &v, &i, &w, &j)),
        READS(Ipp32s, Ipp32s, ippsMinAbs_32s(s, n, &v)),
        READS(Ipp32s, Ipp32s, ippsMaxAbs_32s(s, n, &v)),
        READS(Ipp32s, Ipp32s, ippsMinAbsIndx_32s(s, n, &v, &i)),
        READS(Ipp32s, Ipp32s, ippsMaxAbsIndx_32s(s, n, &v, &i)),
        READS(Ipp32s, int, ippsCountInRange_32s(s, n, &v, -9000, 12000)),
        // Arithmetic, copies, reversals and conversions.
        MAPS(Ipp64f, Ipp64f, ippsAddC_64f_I(1.25, d, n)),
        MAPS(Ipp64f, Ipp64f, ippsSubC_64f_I(0.75, d, n)),
        MAPS(Ipp64f, Ipp64f, ippsMulC_64f_I(-2.5, d, n)),
        MAPS(Ipp64f, Ipp64f, ippsMulC_64f(a, -2.5, d, n)),
        MAPS(Ipp64f, Ipp64f, ippsDivC_64f(a, 3.0, d, n)),
        MAPS(Ipp64f, Ipp64f, ippsAdd_64f(a, b, d, n)),
        MAPS(Ipp64f, Ipp64f, ippsSub_64f(a, b, d, n)),
        MAPS(Ipp64f, Ipp64f, ippsAdd_64f_I(a, d, n)),
        MAPS(Ipp64f, Ipp64f, ippsSub_64f_I(a, d, n)),
        MAPS(Ipp32f, Ipp32f, ippsCopy_32f(a, d, n)),
        MAPS(Ipp32f, Ipp32f, ippsFlip_32f(a, d, n)),
        MAPS(Ipp64f, Ipp64f, ippsFlip_64f(a, d, n)),
        MAPS(Ipp32f, Ipp32f, ippsFlip_32f_I(d, n)),
        MAPS(Ipp64f, Ipp64f, ippsFlip_64f_I(d, n)),
        MAPS(Ipp32f, Ipp32s, ippsConvert_32f32s_Sfs(a, d, n, ippRndNear, 2)),
        // Generators.
        MAPS(Ipp16u, Ipp16u, ippsVectorJaehne_16u(d, n, 3000)),
        MAPS(Ipp16s, Ipp16s, ippsVectorJaehne_16s(d, n, -3000)),
        MAPS(Ipp32s, Ipp32s, ippsVectorJaehne_32s(d, n, 300000)),
        MAPS(Ipp32f, Ipp32f, ippsVectorJaehne_32f(d, n, 2.5f)),
        MAPS(Ipp64f, Ipp64f, ippsVectorJaehne_64f(d, n, 2.5)),
        MAPS(Ipp16s, Ipp16s, toned(ippsTone_16s, d, n, Ipp16s(3000))),
        MAPS(Ipp32f, Ipp32f, toned(ippsTone_32f, d, n, 2.5f)),
        MAPS(Ipp64f, Ipp64f, toned(ippsTone_64f, d, n, 2.5)),
        MAPS(Ipp32fc, Ipp32fc, toned(ippsTone_32fc, d, n, 2.5f)),
        MAPS(Ipp64fc, Ipp64fc, toned(ippsTone_64fc, d, n, 2.5)),
        MAPS(Ipp16s, Ipp16s, triangled(ippsTriangle_16s, d, n, Ipp16s(3000))),
        MAPS(Ipp32f, Ipp32f, triangled(ippsTriangle_32f, d, n, 2.5f)),
        MAPS(Ipp64f, Ipp64f, triangled(ippsTriangle_64f, d, n, 2.5)),
        MAPS(Ipp32fc, Ipp32fc, triangled(ippsTriangle_32fc, d, n, 2.5f)),
        MAPS(Ipp64fc, Ipp64fc, triangled(ippsTriangle_64fc, d, n, 2.5)),
        MAPS(Ipp16u, Ipp16u, ippsVectorSlope_16u(d, n, 3.5f, 250.25f)),
        MAPS(Ipp16s, Ipp16s, ippsVectorSlope_16s(d, n, -300.5f, 25.75f)),
        MAPS(Ipp32s, Ipp32s, ippsVectorSlope_32s(d, n, -300.5, 2500.75)),
        MAPS(Ipp32u, Ipp32u, ippsVectorSlope_32u(d, n, 300.5, 2500.75)),
        MAPS(Ipp32f, Ipp32f, ippsVectorSlope_32f(d, n, -3.5f, 0.25f)),
        MAPS(Ipp64f, Ipp64f, ippsVectorSlope_64f(d, n, -3.5, 0.25)),
        MAPS(Ipp16s, Ipp16s,
             randomized(ippsRandUniformGetSize_16s, ippsRandUniformInit_16s, ippsRandUniform_16s, Ipp16s(-300), Ipp16s(900), d, n)),
        MAPS(Ipp32f, Ipp32f,
             randomized(ippsRandUniformGetSize_32f, ippsRandUniformInit_32f, ippsRandUniform_32f, -1.5f, 2.5f, d, n)),
        MAPS(Ipp16s, Ipp16s,
             randomized(ippsRandGaussGetSize_16s, ippsRandGaussInit_16s, ippsRandGauss_16s, Ipp16s(100), Ipp16s(30), d, n)),
        MAPS(Ipp32f, Ipp32f, randomized(ippsRandGaussGetSize_32f, ippsRandGaussInit_32f, ippsRandGauss_32f, 0.5f, 2.0f, d, n)),
    };
    return all;
}

#undef READS
#undef MAPS

class IppsOffGridVectors : public ::testing::TestWithParam<size_t>
{
};

TEST_P(IppsOffGridVectors, GiveTheValuesOfTheSameElementsOnTheGrid)
{
    const Case& c = cases()[GetParam()];
    // Up to seven bytes off: every place off the grid of the widest element.
    const int shifts[] = {1, 2, 3, 4, 5, 6, 7};
    for (bool nan : {false, true})
        // 64 and more take the extremes' widest vector path where there is one.
        for (int n : {1, 7, 64, 131}) {
            // The reference run: nothing is shifted, and its guards must hold before the shifted
            // runs are worth comparing.
            const Outcome want = c.run(n, nan, 0, 0, 0);
            ASSERT_TRUE(want.guardsIntact) << c.name << " length " << n;
            for (int k = 0; k < 7; ++k) {
                // The offsets 0, 2 and 5 differ modulo 7, so the three shifts are distinct: k = 0
                // gives 1, 3 and 6, k = 6 gives 7, 2 and 5.
                const int s = shifts[k], t = shifts[(k + 2) % 7], u = shifts[(k + 5) % 7];
                // One vector shifted at a time, then all three by different amounts.
                const int layouts[][3] = {{s, 0, 0}, {0, s, 0}, {0, 0, s}, {s, t, u}};
                for (const auto& l : layouts) {
                    SCOPED_TRACE(std::string(c.name) + " length " + std::to_string(n) + (nan ? " with a NaN" : "") + ": shifts "
                                 + std::to_string(l[0]) + ", " + std::to_string(l[1]) + ", " + std::to_string(l[2]));
                    const Outcome got = c.run(n, nan, l[0], l[1], l[2]);
                    EXPECT_EQ(got.status, want.status);
                    EXPECT_TRUE(got.guardsIntact);
                    // Compared inside EXPECT_TRUE, so a failure reports the trace above and not
                    // two long byte dumps.
                    EXPECT_TRUE(got.bytes == want.bytes);
                }
            }
        }
}

// One test per entry point, named after it.
std::string caseName(const ::testing::TestParamInfo<size_t>& info)
{
    const std::string text = cases()[info.param].name;
    // Takes the first name starting with ipps in the row's text, skipping wrappers:
    // toned(ippsTone_16s, ...) becomes Tone_16s plus the index. A randomized row is therefore
    // named after its GetSize function. The index keeps names unique, as GoogleTest requires.
    const size_t at = text.find("ipps") + 4;
    size_t end = at;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
        ++end;
    return text.substr(at, end - at) + "_" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, IppsOffGridVectors, ::testing::Range(size_t(0), cases().size()), caseName);

} // namespace
