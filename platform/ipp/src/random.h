/*
 * Fills caller vectors with uniform or Gaussian values from a reproducible stream: the same seed
 * gives the same values. A caller gets the byte count from stateSize, lets initUniform or
 * initGauss build a state in its own memory, then calls generate, which takes each element from
 * the state's draw(). The state holds the whole position in the stream, so calls for 100 and then
 * 50 values yield what one call for 150 would. A magic number per state type lets generate refuse
 * a state set up as another type.
 */
#ifndef IPP_SRC_RANDOM_H
#define IPP_SRC_RANDOM_H

// Random generator family: uniform and Gaussian values from a seeded PCG32
// generator whose state lives in caller memory.
#include "checks.h"
#include "offgrid.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <type_traits>

namespace ippkit {

class Pcg32
{
public:
    void seed(Ipp64u initState, Ipp64u sequence)
    {
        m_state = 0;
        // The increment must be odd for the generator to reach its full period, hence the low bit;
        // the shift drops the sequence's top bit.
        m_inc = (sequence << 1u) | 1u;
        next();
        m_state += initState;
        next();
    }

    Ipp32u next()
    {
        const Ipp64u old = m_state;
        m_state = old * 6364136223846793005ULL + m_inc;
        const Ipp32u xorShifted = static_cast<Ipp32u>(((old >> 18u) ^ old) >> 27u);
        const Ipp32u rot = static_cast<Ipp32u>(old >> 59u);
        // Rotates right by the old state's top five bits. With rot at 0 the mask makes the left
        // shift 0 too, where 32 - rot would be an undefined shift by 32.
        return (xorShifted >> rot) | (xorShifted << ((0u - rot) & 31u));
    }

    // Uniform in (0, 1), never 0 (the Gaussian transform takes its logarithm).
    double nextOpen() { return (static_cast<double>(next()) + 0.5) * (1.0 / 4294967296.0); }

private:
    Ipp64u m_state = 0;
    Ipp64u m_inc = 1;
};

template <typename T, Ipp32u Magic>
struct UniformState
{
    static constexpr Ipp32u kMagic = Magic;
    Ipp32u magic;
    Pcg32 rng;
    T low;
    T high;

    T draw()
    {
        if constexpr (std::is_integral_v<T>) {
            // Lemire's multiply maps 32 random bits onto [low, high].
            const Ipp64u range = static_cast<Ipp64u>(static_cast<long long>(high) - low + 1);
            // With low 10 and high 13 the range is 4, and a draw of 0x80000000 gives 2, hence 12.
            // The 8- and 16-bit types used below keep the range within 65536, so the product fits
            // 64 bits.
            return static_cast<T>(low + static_cast<long long>((static_cast<Ipp64u>(rng.next()) * range) >> 32u));
        } else {
            // u takes 24 bits, a float's precision, and stays below 1, but the cast to float may
            // still round the result up to high.
            const double u = static_cast<double>(rng.next() >> 8u) * (1.0 / 16777216.0);
            return static_cast<T>(low + u * (static_cast<double>(high) - low));
        }
    }
};

template <typename T, Ipp32u Magic>
struct GaussState
{
    static constexpr Ipp32u kMagic = Magic;
    Ipp32u magic;
    Pcg32 rng;
    double mean;
    double stdDev;
    bool hasSpare;
    double spare;

    // Marsaglia's polar method: two normal values per accepted pair.
    double normal()
    {
        if (hasSpare) {
            hasSpare = false;
            return spare;
        }
        double x, y, s;
        // Pairs outside the unit circle are drawn again, so the number of generator steps per
        // value varies; s of 0 is rejected because its logarithm and the division by it have no
        // finite value.
        do {
            x = 2.0 * rng.nextOpen() - 1.0;
            y = 2.0 * rng.nextOpen() - 1.0;
            s = x * x + y * y;
        } while (s >= 1.0 || s == 0.0);
        const double m = std::sqrt(-2.0 * std::log(s) / s);
        spare = y * m;
        hasSpare = true;
        return x * m;
    }

    T draw()
    {
        const double v = mean + stdDev * normal();
        // A normal value has no bound, and a plain cast of an out-of-range double to an integer is
        // undefined.
        if constexpr (std::is_integral_v<T>)
            return roundSaturate<T>(v);
        else
            return static_cast<T>(v);
    }
};

template <typename State>
IppStatus stateSize(int* pSize)
{
    if (!pSize)
        return ippStsNullPtrErr;
    *pSize = static_cast<int>(sizeof(State));
    return ippStsNoErr;
}

template <typename State>
bool isUsableMemory(const State* p)
{
    // Null passes this test, so callers check for it first.
    return reinterpret_cast<std::uintptr_t>(p) % alignof(State) == 0;
}

// Builds a fresh state in caller memory; null when the memory is unusable.
template <typename State>
State* placeState(State* p, unsigned int seed, Ipp64u stream)
{
    if (!isUsableMemory(p))
        return nullptr;
    // This sets only the generator's members; the init functions must write the rest before the
    // first draw.
    State* s = new (p) State;
    s->magic = State::kMagic;
    s->rng.seed(seed, stream);
    return s;
}

template <typename State, typename T>
IppStatus initUniform(State* pState, T low, T high, unsigned int seed)
{
    if (!pState)
        return ippStsNullPtrErr;
    State* s = placeState(pState, seed, 0x853c49e6748fea9bULL);
    if (!s)
        return ippStsBadArgErr;
    // Swapped bounds are put in order, which keeps the integer range in draw() at 1 or more.
    s->low = low < high ? low : high;
    s->high = low < high ? high : low;
    return ippStsNoErr;
}

template <typename State, typename T>
IppStatus initGauss(State* pState, T mean, T stdDev, unsigned int seed)
{
    if (!pState)
        return ippStsNullPtrErr;
    State* s = placeState(pState, seed, 0xda3e39cb94b95bdbULL);
    if (!s)
        return ippStsBadArgErr;
    s->mean = static_cast<double>(mean);
    s->stdDev = static_cast<double>(stdDev);
    s->hasSpare = false;
    s->spare = 0;
    return ippStsNoErr;
}

template <typename State, typename T>
IppStatus generate(T* dst, int len, State* pState)
{
    if (IppStatus st = checkArgs(len, dst, pState))
        return st;
    // Alignment is tested first, since reading magic through a misaligned pointer is undefined.
    if (!isUsableMemory(pState) || pState->magic != State::kMagic)
        return ippStsContextMatchErr;
    // Stored as bytes: the vector may start off the element grid.
    for (int i = 0; i < len; ++i)
        storeElement(dst + i, pState->draw());
    return ippStsNoErr;
}

} // namespace ippkit

struct IppsRandUniState_8u : ippkit::UniformState<Ipp8u, 0x55523875u> {};
struct IppsRandUniState_16s : ippkit::UniformState<Ipp16s, 0x55523136u> {};
struct IppsRandUniState_32f : ippkit::UniformState<Ipp32f, 0x55523332u> {};
struct IppsRandGaussState_8u : ippkit::GaussState<Ipp8u, 0x47523875u> {};
struct IppsRandGaussState_16s : ippkit::GaussState<Ipp16s, 0x47523136u> {};
struct IppsRandGaussState_32f : ippkit::GaussState<Ipp32f, 0x47523332u> {};

#endif
