// Signal generators over every variant, against a double-precision
// reference of their formulas: values, rounding and saturation, statuses,
// and the phase that carries a tone or triangle from one call to the next.
#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

enum class EKind { Jaehne, Tone, Triangle, Slope };

// One set of arguments for all families, each using just its own part: Jaehne the magnitude, slope
// the offset and slope, tone the magnitude, frequency and phase, triangle those and the asymmetry.
// The defaults are accepted by every entry, so a test can change one field and know what caused an
// error.
struct Params
{
    double magn = 100;
    double freq = 0.1;
    double asym = 0;
    double phase = 0;
    double offset = 0;
    double slope = 1;
};

struct Output
{
    IppStatus status;
    std::vector<double> re;
    std::vector<double> im;
    double phase; // as written back
    bool untouched; // no sample and no phase changed
};

double realOf(double v) { return v; }
double realOf(const Ipp32fc& v) { return v.re; }
double realOf(const Ipp64fc& v) { return v.re; }
double imagOf(double) { return 0; }
double imagOf(const Ipp32fc& v) { return v.im; }
double imagOf(const Ipp64fc& v) { return v.im; }

template <typename T>
T sentinel()
{
    if constexpr (std::is_class_v<T>)
        return T{7, 7};
    else
        return T(7);
}

template <typename T>
bool isSentinel(const T& v)
{
    // A real sample has no imaginary part to compare, and imagOf would give 0 for it, so the
    // second test is skipped.
    return realOf(v) == 7 && (!std::is_class_v<T> || imagOf(v) == 7);
}

// Runs one entry over a sentinel-filled vector; nullDst and nullPhase hand
// it null pointers instead.
using Call = std::function<IppStatus(void* dst, int len, const Params& p, void* phase)>;

// Runs an entry with sample type T and phase type P, then widens everything it left behind. P must
// be the type behind the entry's phase pointer, since the call receives it as void*.
template <typename T, typename P>
Output run(const Call& call, int len, const Params& p, bool nullDst, bool nullPhase)
{
    // At least one sample is allocated, so with length 0 or -3 the entry still gets a real pointer
    // and the size is the only thing wrong.
    std::vector<T> dst(std::max(len, 1), sentinel<T>());
    P phase = static_cast<P>(p.phase);
    // Taken after the narrowing to P, so that rounding the phase to float is not mistaken for a
    // write.
    const P before = phase;
    Output out;
    out.status = call(nullDst ? nullptr : dst.data(), len, p, nullPhase ? nullptr : &phase);
    out.phase = static_cast<double>(phase);
    out.untouched = phase == before;
    for (const T& v : dst) {
        out.re.push_back(realOf(v));
        out.im.push_back(imagOf(v));
        out.untouched = out.untouched && isSentinel(v);
    }
    return out;
}

struct Variant
{
    const char* name;
    EKind kind;
    bool complex;
    bool integer;
    double lo, hi; // saturation bounds of integer samples
    double precision; // relative precision of floating samples
    std::function<Output(int len, const Params& p, bool nullDst, bool nullPhase)> run;
    // The narrowing matters: 0.1 as a float is off by about 1.5e-9, which over 1000 samples shifts
    // the angle by about 9e-6 radians, well above the 1e-6 used as relative precision. The
    // reference therefore has to use the narrowed values.
    std::function<Params(Params)> asPassed; // the parameters in the entry's argument types
};

void PrintTo(const Variant& v, std::ostream* os)
{
    *os << v.name;
}

// The entry F is a template argument, so the lambda needs no capture and the compiler checks F
// against T and M. A precision of 0, the default, marks an integer variant.
template <typename T, typename M, IppStatus (*F)(T*, int, M)>
Variant jaehne(const char* name, double precision = 0)
{
    Call call = [](void* d, int len, const Params& p, void*) { return F(static_cast<T*>(d), len, static_cast<M>(p.magn)); };
    return {name, EKind::Jaehne, false, precision == 0, double(std::numeric_limits<T>::lowest()),
            double(std::numeric_limits<T>::max()), precision,
            [call](int len, const Params& p, bool nd, bool) { return run<T, double>(call, len, p, nd, false); },
            [](Params p) {
                p.magn = double(static_cast<M>(p.magn));
                return p;
            }};
}

template <typename T, typename S, IppStatus (*F)(T*, int, S, S)>
Variant slope(const char* name, double precision = 0)
{
    Call call = [](void* d, int len, const Params& p, void*) {
        return F(static_cast<T*>(d), len, static_cast<S>(p.offset), static_cast<S>(p.slope));
    };
    return {name, EKind::Slope, false, precision == 0, double(std::numeric_limits<T>::lowest()),
            double(std::numeric_limits<T>::max()), precision,
            [call](int len, const Params& p, bool nd, bool) { return run<T, double>(call, len, p, nd, false); },
            [](Params p) {
                p.offset = double(static_cast<S>(p.offset));
                p.slope = double(static_cast<S>(p.slope));
                return p;
            }};
}

template <typename T>
constexpr bool kComplexSample = std::is_class_v<T>;

// The branch must be if constexpr: for a struct, numeric_limits returns a struct value that does
// not convert to double. The 0 goes unused because the complex variants here are never integer.
template <typename T>
double lowestOf()
{
    if constexpr (kComplexSample<T>)
        return 0;
    else
        return double(std::numeric_limits<T>::lowest());
}

template <typename T>
double highestOf()
{
    if constexpr (kComplexSample<T>)
        return 0;
    else
        return double(std::numeric_limits<T>::max());
}

// run<T, P> creates the phase as a P, which is what makes the cast of the void pointer back to P*
// valid. The hint is fixed, and the asymmetry is narrowed but not passed.
template <typename T, typename M, typename P, IppStatus (*F)(T*, int, M, P, P*, IppHintAlgorithm)>
Variant tone(const char* name, double precision = 0)
{
    Call call = [](void* d, int len, const Params& p, void* ph) {
        return F(static_cast<T*>(d), len, static_cast<M>(p.magn), static_cast<P>(p.freq), static_cast<P*>(ph),
                 ippAlgHintNone);
    };
    return {name, EKind::Tone, kComplexSample<T>, precision == 0, lowestOf<T>(), highestOf<T>(), precision,
            [call](int len, const Params& p, bool nd, bool np) { return run<T, P>(call, len, p, nd, np); },
            [](Params p) {
                p.magn = double(static_cast<M>(p.magn));
                p.freq = double(static_cast<P>(p.freq));
                p.asym = double(static_cast<P>(p.asym));
                p.phase = double(static_cast<P>(p.phase));
                return p;
            }};
}

template <typename T, typename M, typename P, IppStatus (*F)(T*, int, M, P, P, P*)>
Variant triangle(const char* name, double precision = 0)
{
    Call call = [](void* d, int len, const Params& p, void* ph) {
        return F(static_cast<T*>(d), len, static_cast<M>(p.magn), static_cast<P>(p.freq), static_cast<P>(p.asym),
                 static_cast<P*>(ph));
    };
    return {name, EKind::Triangle, kComplexSample<T>, precision == 0, lowestOf<T>(), highestOf<T>(), precision,
            [call](int len, const Params& p, bool nd, bool np) { return run<T, P>(call, len, p, nd, np); },
            [](Params p) {
                p.magn = double(static_cast<M>(p.magn));
                p.freq = double(static_cast<P>(p.freq));
                p.asym = double(static_cast<P>(p.asym));
                p.phase = double(static_cast<P>(p.phase));
                return p;
            }};
}

constexpr double kSingle = 1e-6;
// Also serves as a marker: the phase test compares a variant's precision with kDouble to choose
// its tolerance.
constexpr double kDouble = 1e-12;

const std::vector<Variant>& variants()
{
    // A function-local static is built on first use, so the table is complete whenever a suite
    // registration or waveVariants asks for it. Rows without a precision are the integer ones.
    static const std::vector<Variant> rows = {
        jaehne<Ipp8u, Ipp8u, ippsVectorJaehne_8u>("VectorJaehne_8u"),
        jaehne<Ipp16u, Ipp16u, ippsVectorJaehne_16u>("VectorJaehne_16u"),
        jaehne<Ipp16s, Ipp16s, ippsVectorJaehne_16s>("VectorJaehne_16s"),
        jaehne<Ipp32s, Ipp32s, ippsVectorJaehne_32s>("VectorJaehne_32s"),
        jaehne<Ipp32f, Ipp32f, ippsVectorJaehne_32f>("VectorJaehne_32f", kSingle),
        jaehne<Ipp64f, Ipp64f, ippsVectorJaehne_64f>("VectorJaehne_64f", kDouble),
        tone<Ipp16s, Ipp16s, Ipp32f, ippsTone_16s>("Tone_16s"),
        tone<Ipp32f, Ipp32f, Ipp32f, ippsTone_32f>("Tone_32f", kSingle),
        tone<Ipp64f, Ipp64f, Ipp64f, ippsTone_64f>("Tone_64f", kDouble),
        tone<Ipp32fc, Ipp32f, Ipp32f, ippsTone_32fc>("Tone_32fc", kSingle),
        tone<Ipp64fc, Ipp64f, Ipp64f, ippsTone_64fc>("Tone_64fc", kDouble),
        triangle<Ipp16s, Ipp16s, Ipp32f, ippsTriangle_16s>("Triangle_16s"),
        triangle<Ipp32f, Ipp32f, Ipp32f, ippsTriangle_32f>("Triangle_32f", kSingle),
        triangle<Ipp64f, Ipp64f, Ipp64f, ippsTriangle_64f>("Triangle_64f", kDouble),
        triangle<Ipp32fc, Ipp32f, Ipp32f, ippsTriangle_32fc>("Triangle_32fc", kSingle),
        triangle<Ipp64fc, Ipp64f, Ipp64f, ippsTriangle_64fc>("Triangle_64fc", kDouble),
        slope<Ipp16u, Ipp32f, ippsVectorSlope_16u>("VectorSlope_16u"),
        slope<Ipp16s, Ipp32f, ippsVectorSlope_16s>("VectorSlope_16s"),
        slope<Ipp32s, Ipp64f, ippsVectorSlope_32s>("VectorSlope_32s"),
        slope<Ipp32u, Ipp64f, ippsVectorSlope_32u>("VectorSlope_32u"),
        slope<Ipp32f, Ipp32f, ippsVectorSlope_32f>("VectorSlope_32f", kSingle),
        slope<Ipp64f, Ipp64f, ippsVectorSlope_64f>("VectorSlope_64f", kDouble),
    };
    return rows;
}

// The reference triangle at phase a in [0, 2 pi).
double triangleAt(double a, double h)
{
    // Falls from 1 to -1 over the first pi + h and climbs back over the remaining pi - h, so h
    // moves the low point: with h = 1.2 it lies at about 4.34. Both divisors stay positive only
    // while h is strictly between -pi and pi.
    return a < kPi + h ? 1 - 2 * a / (kPi + h) : -1 + 2 * (a - kPi - h) / (kPi - h);
}

// The formula's value of sample n, real and imaginary part.
std::pair<double, double> reference(const Variant& v, const Params& p, int n, int len)
{
    switch (v.kind) {
    case EKind::Jaehne:
        // n is widened before squaring, so the product is not an int. The angle grows with the
        // square of n: for len 200, sample 20 has 0.5 pi * 400 / 200 = pi, a zero crossing.
        return {p.magn * std::sin(0.5 * kPi * double(n) * n / len), 0};
    case EKind::Slope:
        return {p.offset + p.slope * n, 0};
    case EKind::Tone: {
        const double angle = 2 * kPi * p.freq * n + p.phase;
        return {p.magn * std::cos(angle), p.magn * std::sin(angle)};
    }
    case EKind::Triangle: {
        // Frequency and phase are not negative in the accepted range, so fmod gives the [0, 2 pi)
        // that triangleAt expects.
        const double a = std::fmod(2 * kPi * p.freq * n + p.phase, 2 * kPi);
        // The imaginary part runs 3/2 pi ahead, which is a quarter period behind, just as the sine
        // lags the cosine in the tone.
        return {p.magn * triangleAt(a, p.asym), p.magn * triangleAt(std::fmod(a + 1.5 * kPi, 2 * kPi), p.asym)};
    }
    }
    return {0, 0};
}

// Saturated, then to nearest with ties away from zero. A reference within a
// hair of a tie may land on either side, since the kit and the reference
// round the formula differently.
void expectInteger(double got, double ref, const Variant& v, int n)
{
    // Clamping comes before rounding, so -3e9 for Ipp16s is judged as -32768.
    const double clamped = std::min(std::max(ref, v.lo), v.hi);
    const double expected = std::copysign(std::floor(std::fabs(clamped) + 0.5), clamped);
    const double frac = std::fabs(clamped) - std::floor(std::fabs(clamped));
    // At 2.5 this accepts either 2 or 3, both half a step away.
    if (std::fabs(frac - 0.5) < 1e-9)
        EXPECT_LE(std::fabs(got - clamped), 0.5 + 1e-9) << "sample " << n;
    else
        EXPECT_EQ(got, expected) << "sample " << n << " reference " << ref;
}

void expectMatches(const Variant& v, const Params& p, int len, const Output& out)
{
    ASSERT_EQ(out.status, ippStsNoErr);
    // The tolerance grows with the largest value in play and never falls below the precision
    // itself. The default slope of 1 counts for every family, so the scale is at least len unless
    // a row changes the slope.
    const double scale = std::max({std::fabs(p.magn), std::fabs(p.offset), std::fabs(p.slope) * len, 1.0});
    for (int n = 0; n < len; ++n) {
        const auto [re, im] = reference(v, p, n, len);
        if (v.integer) {
            expectInteger(out.re[n], re, v, n);
        } else {
            EXPECT_NEAR(out.re[n], re, v.precision * scale) << "sample " << n;
            if (v.complex) {
                EXPECT_NEAR(out.im[n], im, v.precision * scale) << "imaginary " << n;
            }
        }
    }
}

// Parameters each family is shown with: plain, asymmetric, phase-shifted,
// and values that saturate or sit on ties of the rounding.
std::vector<std::pair<std::string, Params>> paramRows(const Variant& v)
{
    auto with = [](auto f) {
        Params p;
        f(p);
        return p;
    };
    switch (v.kind) {
    case EKind::Jaehne:
        return {{"magnitude 100", with([](Params& p) { p.magn = 100; })},
                {"magnitude 1", with([](Params& p) { p.magn = 1; })},
                {"magnitude 30000", with([](Params& p) { p.magn = 30000; })}};
    case EKind::Tone:
    case EKind::Triangle:
        // At a quarter frequency from phase 0 the exact samples cycle through magnitude, 0,
        // -magnitude, 0 for the tone and the triangle alike.
        return {{"quarter frequency from phase 0", with([](Params& p) { p.freq = 0.25; })},
                {"the same frequency, magnitude 7", with([](Params& p) { p.freq = 0.25; p.magn = 7; })},
                {"slow, phase 1", with([](Params& p) { p.freq = 0.013; p.phase = 1; })},
                {"fast, phase near 2 pi", with([](Params& p) { p.freq = 0.49; p.phase = 6.28; p.magn = 1000; })},
                {"asymmetric", with([](Params& p) { p.freq = 0.07; p.asym = 1.2; p.phase = 0.3; })},
                {"most asymmetric", with([](Params& p) { p.freq = 0.031; p.asym = -3.0; p.phase = 2; })}};
    case EKind::Slope:
        // The tie rows give 0.5, 1.5 and so on, and -10.5, -9.5 and so on, which round to 1, 2 and
        // -11, -10. The last row starts below the Ipp32s range, passes zero near sample 43 and
        // exceeds the Ipp32u maximum from sample 105, so long runs saturate at both ends.
        return {{"0, 1, 2", with([](Params&) {})},
                {"ties upward", with([](Params& p) { p.offset = 0.5; p.slope = 1; })},
                {"ties downward", with([](Params& p) { p.offset = -10.5; p.slope = 1; })},
                {"falling through 0", with([](Params& p) { p.offset = 20.25; p.slope = -0.75; })},
                {"past both bounds", with([](Params& p) { p.offset = -3e9; p.slope = 7e7; })}};
    }
    return {};
}

class IppsGenerate : public ::testing::TestWithParam<Variant>
{
};

TEST_P(IppsGenerate, EveryLengthFollowsTheFormula)
{
    const Variant& v = GetParam();
    for (const auto& [label, params] : paramRows(v)) {
        Params p = params;
        // An integer magnitude is capped at the type's maximum, 30000 becoming 255 for Ipp8u,
        // because converting an out-of-range double to an integer type is undefined.
        if (v.kind == EKind::Jaehne && v.integer)
            p.magn = std::min(params.magn, v.hi);
        if ((v.kind == EKind::Tone || v.kind == EKind::Triangle) && v.complex)
            p.freq *= 1.9; // complex waves take frequencies up to 1
        for (int len : {1, 7, 64, 65, 1000}) {
            SCOPED_TRACE(label + ", length " + std::to_string(len));
            expectMatches(v, v.asPassed(p), len, v.run(len, p, false, false));
        }
    }
}

TEST_P(IppsGenerate, NullPointersAndEmptyLengthsWriteNothing)
{
    const Variant& v = GetParam();
    Params p;
    // Jaehne and slope have no phase argument, so a null phase means nothing to them and the call
    // succeeds.
    const bool hasPhase = v.kind == EKind::Tone || v.kind == EKind::Triangle;
    struct Row
    {
        const char* name;
        int len;
        bool nullDst, nullPhase;
        IppStatus expected;
    };
    const Row rows[] = {
        {"null samples", 10, true, false, ippStsNullPtrErr},
        {"null phase", 10, false, true, hasPhase ? ippStsNullPtrErr : ippStsNoErr},
        {"length 0", 0, false, false, ippStsSizeErr},
        {"negative length", -3, false, false, ippStsSizeErr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Output out = v.run(row.len, p, row.nullDst, row.nullPhase);
        EXPECT_EQ(out.status, row.expected);
        if (row.expected != ippStsNoErr) {
            EXPECT_TRUE(out.untouched);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, IppsGenerate, ::testing::ValuesIn(variants()),
                         [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

std::vector<Variant> waveVariants()
{
    std::vector<Variant> waves;
    for (const Variant& v : variants())
        if (v.kind == EKind::Tone || v.kind == EKind::Triangle)
            waves.push_back(v);
    return waves;
}

class IppsWave : public ::testing::TestWithParam<Variant>
{
};

TEST_P(IppsWave, RangeErrorsAreTheFamilysOwnAndWriteNothing)
{
    const Variant& v = GetParam();
    const bool tone = v.kind == EKind::Tone;
    const IppStatus magnErr = tone ? ippStsToneMagnErr : ippStsTrnglMagnErr;
    const IppStatus freqErr = tone ? ippStsToneFreqErr : ippStsTrnglFreqErr;
    const IppStatus phaseErr = tone ? ippStsTonePhaseErr : ippStsTrnglPhaseErr;
    // Real waves are limited to half a cycle per sample, complex ones to a full cycle; the limit
    // itself is already refused.
    const double freqLimit = v.complex ? 1.0 : 0.5;
    struct Row
    {
        const char* name;
        std::function<void(Params&)> set;
        IppStatus expected;
    };
    // Tones take no asymmetry, so both asymmetry rows succeed for them. The NaN row matters
    // because NaN compares false with each bound and slips through a check written as below 0 or
    // at least the limit. The last row breaks two rules at once to fix the order of the checks.
    const Row rows[] = {
        {"magnitude 0", [](Params& p) { p.magn = 0; }, magnErr},
        {"negative magnitude", [](Params& p) { p.magn = -5; }, magnErr},
        {"frequency at the limit", [&](Params& p) { p.freq = freqLimit; }, freqErr},
        {"negative frequency", [](Params& p) { p.freq = -0.01; }, freqErr},
        {"NaN frequency", [](Params& p) { p.freq = std::nan(""); }, freqErr},
        {"frequency 0", [](Params& p) { p.freq = 0; }, ippStsNoErr},
        {"phase 2 pi", [](Params& p) { p.phase = 2 * kPi; }, phaseErr},
        {"negative phase", [](Params& p) { p.phase = -0.001; }, phaseErr},
        {"asymmetry pi", [](Params& p) { p.asym = kPi; }, tone ? ippStsNoErr : ippStsTrnglAsymErr},
        {"asymmetry below -pi", [](Params& p) { p.asym = -3.2; }, tone ? ippStsNoErr : ippStsTrnglAsymErr},
        {"magnitude checked before frequency", [](Params& p) { p.magn = 0; p.freq = 2; }, magnErr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Params p;
        row.set(p);
        const Output out = v.run(16, p, false, false);
        EXPECT_EQ(out.status, row.expected);
        if (row.expected != ippStsNoErr) {
            EXPECT_TRUE(out.untouched);
        }
    }
}

TEST_P(IppsWave, TheWrittenPhaseContinuesTheWaveInTheNextCall)
{
    const Variant& v = GetParam();
    Params p;
    // 0.731 is above the real limit, so the complex variants are tested in the range only they
    // accept.
    p.freq = v.complex ? 0.731 : 0.137;
    p.phase = 0.5;
    p.magn = 1000;
    const Output whole = v.run(150, p, false, false);
    ASSERT_EQ(whole.status, ippStsNoErr);
    const Params passed = v.asPassed(p);
    // The phase advances by 2 pi times the frequency per sample. With 0.137, 150 samples make
    // 20.55 cycles, leaving 0.55 * 2 pi + 0.5, about 3.956. Integer variants carry a float phase
    // and take the looser tolerance, as their precision is 0.
    EXPECT_NEAR(whole.phase, std::fmod(passed.phase + 2 * kPi * passed.freq * 150, 2 * kPi), v.precision == kDouble ? 1e-11 : 1e-6);

    const Output first = v.run(100, p, false, false);
    Params next = p;
    next.phase = first.phase;
    const Output second = v.run(50, next, false, false);
    ASSERT_EQ(second.status, ippStsNoErr);
    // An integer sample may differ by one step, since a tiny phase difference can tip a value to
    // the neighbouring integer.
    const double tolerance = v.integer ? 1.0 : 1e-4;
    for (int n = 0; n < 50; ++n) {
        EXPECT_NEAR(second.re[n], whole.re[100 + n], tolerance) << n;
        EXPECT_NEAR(second.im[n], whole.im[100 + n], tolerance) << n;
    }
}

TEST_P(IppsWave, APhaseThatRoundsUpToTwoPiIsWrittenAsZero)
{
    const Variant& v = GetParam();
    // Just below 2 pi in single precision, moved by less than half a step:
    // the exact result rounds to 2 pi, which no call would take back.
    Params p;
    p.phase = double(std::nextafter(float(2 * kPi), 0.0f));
    // One sample moves the phase by 2.5e-7. Floats here are about 4.8e-7 apart, so 6.28318501 plus
    // the move is nearer to 6.28318548, the float just above 2 pi, than to where it started. In
    // double the sum is still below 2 pi.
    p.freq = 2.5e-7 / (2 * kPi);
    const Output out = v.run(1, p, false, false);
    ASSERT_EQ(out.status, ippStsNoErr);
    EXPECT_LT(out.phase, 2 * kPi);
    Params again = p;
    again.phase = out.phase;
    EXPECT_EQ(v.run(1, again, false, false).status, ippStsNoErr);
}

INSTANTIATE_TEST_SUITE_P(Waves, IppsWave, ::testing::ValuesIn(waveVariants()),
                         [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

TEST(IppsGenerateShape, TheSymmetricTriangleMeetsTheCosineAtTheQuarterPoints)
{
    std::vector<Ipp64f> tri(8), cosine(8);
    Ipp64f phaseA = 0, phaseB = 0;
    ASSERT_EQ(ippsTriangle_64f(tri.data(), 8, 1.0, 0.125, 0.0, &phaseA), ippStsNoErr);
    ASSERT_EQ(ippsTone_64f(cosine.data(), 8, 1.0, 0.125, &phaseB, ippAlgHintNone), ippStsNoErr);
    // At frequency 0.125 eight samples make one cycle, so samples 0, 2, 4 and 6 are its quarter
    // points, with values 1, 0, -1, 0.
    for (int n : {0, 2, 4, 6})
        EXPECT_NEAR(tri[n], cosine[n], 1e-12) << n;
    EXPECT_NEAR(tri[1], 0.5, 1e-12);
}

TEST(IppsGenerateShape, NegativeJaehneValuesSaturateToZeroInUnsignedTypes)
{
    const int len = 200;
    std::vector<Ipp8u> bytes(len);
    std::vector<Ipp16u> words(len);
    std::vector<Ipp64f> exact(len);
    ASSERT_EQ(ippsVectorJaehne_8u(bytes.data(), len, 200), ippStsNoErr);
    ASSERT_EQ(ippsVectorJaehne_16u(words.data(), len, 60000), ippStsNoErr);
    // The double run with magnitude 1 supplies the sign of each sample; the magnitude scales the
    // wave but does not move its zeros, so the three runs can differ in it.
    ASSERT_EQ(ippsVectorJaehne_64f(exact.data(), len, 1.0), ippStsNoErr);
    int negatives = 0;
    for (int n = 0; n < len; ++n) {
        if (exact[n] < -0.01) {
            ++negatives;
            EXPECT_EQ(bytes[n], 0) << n;
            EXPECT_EQ(words[n], 0) << n;
        }
    }
    // Without this count the test would pass even if no sample was negative.
    EXPECT_GT(negatives, 50);
}

// The ramp's own rule, sample by sample: the sum in double, then for
// integers the two selects (NaN goes to the lower bound), a half with the
// value's sign and truncation. Every row the kit may pick (the per-ISA runs
// cap it) must give these bits, at every length's tail.
template <typename T>
T rampSample(double offset, double slope, int n)
{
    const double v = offset + slope * static_cast<double>(n);
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else {
        const double lo = double(std::numeric_limits<T>::min()), hi = double(std::numeric_limits<T>::max());
        double c = v > lo ? v : lo;
        c = c < hi ? c : hi;
        // The half is added after clamping, so truncation brings a bound back to itself: 65535.4
        // is clamped to 65535, becomes 65535.5 and ends as 65535.
        c += std::copysign(0.5, c);
        return static_cast<T>(static_cast<long long>(c));
    }
}

template <typename T>
bool sameSample(T a, T b)
{
    // Bytes are compared so that -0 and +0 count as different; NaNs match whatever their payload.
    if constexpr (std::is_floating_point_v<T>)
        return std::memcmp(&a, &b, sizeof(T)) == 0 || (std::isnan(a) && std::isnan(b));
    else
        return a == b;
}

template <typename T, typename S, IppStatus (*F)(T*, int, S, S)>
void expectRampBits(const char* name)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // Some rows reach special values on the way: {0, inf} gives inf * 0 = NaN at sample 0 and
    // infinity afterwards, {inf, -inf} is NaN throughout, and {-0.0, -0.0} must keep its sign bit
    // in the floating types.
    const std::vector<std::pair<double, double>> rows = {
        {0, 1}, {0.5, 1}, {-10.5, 1}, {20.25, -0.75}, {-3e9, 7e7}, {3, 0.5}, {-0.0, -0.0}, {-0.4, 0.1},
        {1e300, -1e299}, {nan, 1}, {0, nan}, {inf, -1}, {-inf, 1}, {0, inf}, {0, -inf}, {inf, -inf},
        {65535.4, 0.05}, {-32768.6, 1e-3}, {2147483647.0, 0.25}, {4294967295.4, 0.125}, {0.49999999999999994, 0},
        // through a bound, through zero, both within a length's first vectors
        {-40000, 37.3}, {70000, -71.1}, {-3.2, 0.3}, {3.2, -0.3}, {-2.1e9, 4.3e6}, {-5, 1e-300},
        // the largest value below one half, reached from float arguments: adding the half ties, and
        // rounding to nearest takes it up to one
        {-0x1p-54, 0.5}, {0x1p-54, -0.5}};
    for (const auto& [o, s] : rows) {
        const S offset = static_cast<S>(o), slope = static_cast<S>(s);
        for (int len : {1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 33, 100, 1001, 2500}) {
            // The extra element after the length holds 7 and must still hold it after the call.
            std::vector<T> got(len + 1, T(7));
            ASSERT_EQ(F(got.data(), len, offset, slope), ippStsNoErr);
            for (int n = 0; n < len; ++n) {
                // The reference widens the already narrowed arguments, so both sides start from
                // the same numbers.
                const T want = rampSample<T>(double(offset), double(slope), n);
                ASSERT_TRUE(sameSample(got[n], want))
                    << name << " offset " << o << " slope " << s << " length " << len << " sample " << n << ": got "
                    << double(got[n]) << ", want " << double(want);
            }
            EXPECT_EQ(got[len], T(7)) << name << " wrote past the length " << len;
        }
    }
}

TEST(IppsSlopeRows, EverySampleHasThePlainRulesBitsInEveryTypeAndTail)
{
    // The second type is the entry's argument type: double for the 32-bit integer and 64f ramps,
    // float for the others.
    expectRampBits<Ipp16u, Ipp32f, ippsVectorSlope_16u>("16u");
    expectRampBits<Ipp16s, Ipp32f, ippsVectorSlope_16s>("16s");
    expectRampBits<Ipp32s, Ipp64f, ippsVectorSlope_32s>("32s");
    expectRampBits<Ipp32u, Ipp64f, ippsVectorSlope_32u>("32u");
    expectRampBits<Ipp32f, Ipp32f, ippsVectorSlope_32f>("32f");
    expectRampBits<Ipp64f, Ipp64f, ippsVectorSlope_64f>("64f");
}

} // namespace
