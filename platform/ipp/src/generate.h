#ifndef IPP_SRC_GENERATE_H
#define IPP_SRC_GENERATE_H

// Signal generator family: Jaehne test vectors, tones, triangle waves and
// ramps. Every value is computed in double and then stored in the sample
// type; integer samples are rounded to nearest with ties away from zero and
// saturated. Long vectors are made in blocks, so that the angles stay small
// and each block's inner loop (marked "must vectorise") runs on whole lanes.
// A vector that starts off the element grid is made in an aligned copy.
#include "checks.h"
#include "cpu.h"
#include "offgrid.h"
#include "sloperows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>

namespace ippkit {
namespace generate {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kHalfPi = 0.5 * kPi;
constexpr int kBlock = 64;

template <typename T>
struct Sample
{
    using Part = T;
    static constexpr bool kComplex = false;
};
template <>
struct Sample<Ipp32fc>
{
    using Part = Ipp32f;
    static constexpr bool kComplex = true;
};
template <>
struct Sample<Ipp64fc>
{
    using Part = Ipp64f;
    static constexpr bool kComplex = true;
};

// A double as a T: floats by conversion, integers saturated and then
// rounded half away from zero (the saturated bounds stay inside the type
// after the half is added, since the conversion truncates).
template <typename T>
inline T store(double v)
{
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else {
        constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
        constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
        // Two selects in the form of the vector max and min, so that the
        // loops around vectorise; a NaN takes the second operand, lo.
        v = v > lo ? v : lo;
        v = v < hi ? v : hi;
        v += std::copysign(0.5, v);
        if constexpr (std::is_same_v<T, Ipp32u>)
            return static_cast<T>(static_cast<Ipp64s>(v));
        else
            return static_cast<T>(static_cast<Ipp32s>(v));
    }
}

template <typename T, typename Part>
inline void storeComplex(T& o_dst, double re, double im)
{
    o_dst.re = static_cast<Part>(re);
    o_dst.im = static_cast<Part>(im);
}

// sin(pi/2 * q) for q in [0, 4): the quadrant picks sine or cosine of the
// remainder, folded into [0, pi/4] where the Taylor series reach double
// precision with eight terms. Branch-free, so a loop over it vectorises.
inline double sinQuarterTurns(double q)
{
    const double k = static_cast<double>(static_cast<Ipp32s>(q));
    const double f = q - k;
    const bool folded = f > 0.5;
    const double x = (folded ? 1.0 - f : f) * kHalfPi;
    const double x2 = x * x;
    const double s =
        x * (1.0 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880 + x2 * (-1.0 / 39916800 + x2 * (1.0 / 6227020800.0 + x2 * (-1.0 / 1307674368000.0))))))));
    const double c =
        1.0 + x2 * (-0.5 + x2 * (1.0 / 24 + x2 * (-1.0 / 720 + x2 * (1.0 / 40320 + x2 * (-1.0 / 3628800 + x2 * (1.0 / 479001600 + x2 * (-1.0 / 87178291200.0 + x2 * (1.0 / 20922789888000.0))))))));
    const double sinF = folded ? c : s; // sin(pi/2 * f)
    const double cosF = folded ? s : c;
    const bool odd = k == 1.0 || k == 3.0;
    const double v = odd ? cosF : sinF;
    return k >= 2.0 ? -v : v;
}

// A non-negative count of quarter turns (below 2^31) modulo 4.
inline double quarterTurns(double q)
{
    return q - 4.0 * static_cast<double>(static_cast<Ipp32s>(q * 0.25));
}

// pDst[n] = magn * sin(pi/2 * n^2 / len). n^2 is kept modulo 4 * len in
// integers, which is exactly the period of the sine, so the angle never
// grows with n.
template <typename T>
IppStatus jaehne(T* pDst, int len, T magn)
{
    if (const IppStatus status = checkArgs(len, pDst))
        return status;
    if (!onGrid<T>(pDst))
        return onAlignedOutput(pDst, len, [=](T* d) { return jaehne(d, len, magn); });
    const Ipp64s period = 4 * static_cast<Ipp64s>(len);
    const double m = static_cast<double>(magn);
    const double inverseLen = 1.0 / len;
    double turns[kBlock];
    Ipp64s square = 0;
    for (int start = 0; start < len; start += kBlock) {
        const int count = std::min(kBlock, len - start);
        for (int j = 0; j < count; ++j) {
            const Ipp64s n = start + j;
            turns[j] = static_cast<double>(square) * inverseLen;
            square += 2 * n + 1;
            if (square >= period)
                square -= period;
        }
        T* out = pDst + start;
#pragma omp simd
        for (int j = 0; j < count; ++j) // must vectorise
            out[j] = store<T>(m * sinQuarterTurns(turns[j]));
    }
    return ippStsNoErr;
}

// Samples from..to - 1 of the ramp by the widest row, the rest by the
// plain loop. Unclamped, every value lies inside T's range with one sign,
// whose half is half.
template <typename T, bool Clamped>
void slopeRun(T* pDst, int from, int to, double offset, double slope, double half)
{
    int done = from;
#ifdef __x86_64__
    switch (widestIsa()) {
    case Isa::Avx512: done = slopeAvx512<T, Clamped>(pDst, from, to, offset, slope, half); break;
    case Isa::Avx2: done = slopeAvx2<T, Clamped>(pDst, from, to, offset, slope, half); break;
    case Isa::Baseline: break;
    }
#else
    (void)half;
#endif
#pragma omp simd
    for (int n = done; n < to; ++n) // must vectorise
        pDst[n] = store<T>(offset + slope * static_cast<double>(n));
}

template <typename T>
void fillRun(T* pDst, int from, int to, T value)
{
    int headEnd = from, tailStart = from;
#ifdef __x86_64__
    if (widestIsa() == Isa::Avx512)
        std::tie(headEnd, tailStart) = fillAvx512<T>(pDst, from, to, value);
#endif
    for (int n = from; n < headEnd; ++n)
        pDst[n] = value;
#pragma omp simd
    for (int n = tailStart; n < to; ++n) // must vectorise
        pDst[n] = value;
}

// The first n in [from, to) where pred holds, pred being false and then
// true along the range.
template <typename Pred>
int firstWhere(int from, int to, Pred pred)
{
    while (from < to) {
        const int mid = from + (to - from) / 2;
        if (pred(mid))
            to = mid;
        else
            from = mid + 1;
    }
    return from;
}

// pDst[n] = offset + slope * n. With finite offset and slope the sum is
// monotonic in n, so an integer ramp splits into a run saturated at one
// bound, runs inside the range of either sign, and a run saturated at the
// other bound: the saturated runs are fills, the others need neither the
// selects nor the sign of each value. Every sample keeps the plain rule's
// value.
template <typename T>
IppStatus slope(T* pDst, int len, double offset, double slope)
{
    if (const IppStatus status = checkArgs(len, pDst))
        return status;
    if (!onGrid<T>(pDst))
        return onAlignedOutput(pDst, len, [=](T* d) { return generate::slope(d, len, offset, slope); });
    if constexpr (std::is_integral_v<T>) {
        if (std::isfinite(offset) && std::isfinite(slope)) {
            constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
            constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
            auto at = [&](int n) { return offset + slope * static_cast<double>(n); };
            const bool rising = !(slope < 0.0);
            // Along the ramp: first bound (rising: below lo), inside, other bound.
            const int in = firstWhere(0, len, [&](int n) { return rising ? at(n) >= lo : at(n) <= hi; });
            const int out = firstWhere(in, len, [&](int n) { return rising ? at(n) > hi : at(n) < lo; });
            const int turn = firstWhere(in, out, [&](int n) { return rising ? at(n) >= 0.0 : at(n) < 0.0; });
            fillRun(pDst, 0, in, store<T>(rising ? lo : hi));
            slopeRun<T, false>(pDst, in, turn, offset, slope, rising ? -0.5 : 0.5);
            slopeRun<T, false>(pDst, turn, out, offset, slope, rising ? 0.5 : -0.5);
            fillRun(pDst, out, len, store<T>(rising ? hi : lo));
            return ippStsNoErr;
        }
    }
    slopeRun<T, true>(pDst, 0, len, offset, slope, 0.0);
    return ippStsNoErr;
}

struct RangeErrors
{
    IppStatus magn;
    IppStatus freq;
    IppStatus phase;
};
constexpr RangeErrors kToneErrors{ippStsToneMagnErr, ippStsToneFreqErr, ippStsTonePhaseErr};
constexpr RangeErrors kTriangleErrors{ippStsTrnglMagnErr, ippStsTrnglFreqErr, ippStsTrnglPhaseErr};

// The checks tone and triangle share. Written as negated comparisons, so
// that NaN fails each of them.
template <typename T, typename M, typename P>
IppStatus checkWave(const T* pDst, int len, M magn, P rFreq, const P* pPhase, const RangeErrors& errors)
{
    if (const IppStatus status = checkArgs(len, pDst, pPhase))
        return status;
    if (!(magn > M(0)))
        return errors.magn;
    const double limit = Sample<T>::kComplex ? 1.0 : 0.5;
    if (!(rFreq >= P(0) && static_cast<double>(rFreq) < limit))
        return errors.freq;
    if (!(*pPhase >= P(0) && static_cast<double>(*pPhase) < kTwoPi))
        return errors.phase;
    return ippStsNoErr;
}

// The phase after len samples, as the next call takes it: a value that
// rounds up to 2 pi in P is the phase 0.
template <typename P>
void writePhase(P* pPhase, double phase, double omega, int len)
{
    P next = static_cast<P>(std::fmod(phase + omega * len, kTwoPi));
    if (!(static_cast<double>(next) < kTwoPi) || next < P(0))
        next = P(0);
    *pPhase = next;
}

// The in-block angles of one magnitude and frequency, scaled by the
// magnitude. A generator calls with the same pair on every cycle, and at
// short lengths making the table costs more than the samples, so each
// thread keeps the last table it made. The key is compared bit for bit, so
// a kept table is exactly the one that would be made.
struct TurnTable
{
    Ipp64u magnBits = ~Ipp64u(0); // a NaN, which no accepted magnitude is
    Ipp64u quartersBits = 0;
    double turnCos[kBlock];
    double turnSin[kBlock];
};

inline Ipp64u bitsOf(double v)
{
    Ipp64u bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

inline const TurnTable& turnTable(double m, double quarters)
{
    thread_local TurnTable table;
    const Ipp64u magnBits = bitsOf(m);
    const Ipp64u quartersBits = bitsOf(quarters);
    if (table.magnBits == magnBits && table.quartersBits == quartersBits)
        return table;
    // The angles in quarter turns, brought into [0, 4); the cosine is the
    // sine a quarter turn on.
    double* turnCos = table.turnCos;
    double* turnSin = table.turnSin;
#pragma omp simd
    for (int j = 0; j < kBlock; ++j) { // must vectorise
        const double q = quarterTurns(quarters * j);
        turnSin[j] = m * sinQuarterTurns(q);
        turnCos[j] = m * sinQuarterTurns(q < 3.0 ? q + 1.0 : q - 3.0);
    }
    table.magnBits = magnBits;
    table.quartersBits = quartersBits;
    return table;
}

// magn * cos(2 pi rFreq n + phase), plus j * magn * sin(...) for complex
// samples. Each block starts from one exact sine and cosine and turns by the
// table of in-block angles.
template <typename T, typename M, typename P>
IppStatus tone(T* pDst, int len, M magn, P rFreq, P* pPhase)
{
    if (const IppStatus status = checkWave(pDst, len, magn, rFreq, pPhase, kToneErrors))
        return status;
    if (!onGrid<T>(pDst))
        return onAlignedOutput(pDst, len, [=](T* d) { return tone(d, len, magn, rFreq, pPhase); });
    const double m = static_cast<double>(magn);
    const double omega = kTwoPi * static_cast<double>(rFreq);
    const double phase = static_cast<double>(*pPhase);
    const TurnTable& table = turnTable(m, static_cast<double>(rFreq) * 4.0);
    const double* turnCos = table.turnCos;
    const double* turnSin = table.turnSin;
    for (int start = 0; start < len; start += kBlock) {
        const int count = std::min(kBlock, len - start);
        const double angle = phase + omega * start;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        T* out = pDst + start;
        if constexpr (Sample<T>::kComplex) {
            using Part = typename Sample<T>::Part;
#pragma omp simd
            for (int j = 0; j < count; ++j) // must vectorise
                storeComplex<T, Part>(out[j], c * turnCos[j] - s * turnSin[j], s * turnCos[j] + c * turnSin[j]);
        } else {
#pragma omp simd
            for (int j = 0; j < count; ++j) // must vectorise
                out[j] = store<T>(c * turnCos[j] - s * turnSin[j]);
        }
    }
    writePhase(pPhase, phase, omega, len);
    return ippStsNoErr;
}

// The triangle at a phase in [0, 2 pi): falls from 1 to -1 until pi + asym,
// then rises back to 1.
struct TriangleShape
{
    double fallEnd;
    double fallRate;
    double riseRate;

    explicit TriangleShape(double asym)
        : fallEnd(kPi + asym), fallRate(kPi + asym > 0 ? 2.0 / (kPi + asym) : 0.0), riseRate(2.0 / (kPi - asym))
    {
    }

    double at(double alpha) const
    {
        return alpha < fallEnd ? 1.0 - fallRate * alpha : -1.0 + riseRate * (alpha - fallEnd);
    }
};

// An angle in [0, 2 pi + block) back into [0, 2 pi).
inline double wrapTurn(double beta)
{
    double alpha = beta - kTwoPi * static_cast<double>(static_cast<Ipp32s>(beta * (1.0 / kTwoPi)));
    alpha = alpha < 0.0 ? alpha + kTwoPi : alpha;
    return alpha >= kTwoPi ? alpha - kTwoPi : alpha;
}

// The triangle wave of the same phase rule as the tone; the imaginary part
// of complex samples runs a quarter period behind the real part, as the sine
// does behind the cosine.
template <typename T, typename M, typename P>
IppStatus triangle(T* pDst, int len, M magn, P rFreq, P asym, P* pPhase)
{
    if (const IppStatus status = checkWave(pDst, len, magn, rFreq, pPhase, kTriangleErrors))
        return status;
    if (!(static_cast<double>(asym) >= -kPi && static_cast<double>(asym) < kPi))
        return ippStsTrnglAsymErr;
    if (!onGrid<T>(pDst))
        return onAlignedOutput(pDst, len, [=](T* d) { return triangle(d, len, magn, rFreq, asym, pPhase); });
    const double m = static_cast<double>(magn);
    const double omega = kTwoPi * static_cast<double>(rFreq);
    const double phase = static_cast<double>(*pPhase);
    const TriangleShape shape(static_cast<double>(asym));
    for (int start = 0; start < len; start += kBlock) {
        const int count = std::min(kBlock, len - start);
        const double first = std::fmod(phase + omega * start, kTwoPi);
        T* out = pDst + start;
        if constexpr (Sample<T>::kComplex) {
            using Part = typename Sample<T>::Part;
#pragma omp simd
            for (int j = 0; j < count; ++j) { // must vectorise
                const double alpha = wrapTurn(first + omega * j);
                const double behind = alpha < kHalfPi ? alpha + (kTwoPi - kHalfPi) : alpha - kHalfPi;
                storeComplex<T, Part>(out[j], m * shape.at(alpha), m * shape.at(behind));
            }
        } else {
#pragma omp simd
            for (int j = 0; j < count; ++j) // must vectorise
                out[j] = store<T>(m * shape.at(wrapTurn(first + omega * j)));
        }
    }
    writePhase(pPhase, phase, omega, len);
    return ippStsNoErr;
}

} // namespace generate
} // namespace ippkit

#endif
