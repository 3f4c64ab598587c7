#pragma once
// Frame <-> time conversions shared by the reader and the players. A rate
// that is 0, infinite or NaN gives 0 in every conversion, and every double to
// integer cast saturates instead of being undefined.

#include <QtGlobal>

#include <cmath>
#include <limits>

namespace mediacore {

inline bool isUsableRate(double i_rate)
{
    return std::isfinite(i_rate) && i_rate > 0.0;
}

// Truncates toward zero; NaN gives 0.
template <typename T>
inline T saturatingCast(double i_value)
{
    if (std::isnan(i_value))
        return 0;
    if (i_value <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (i_value >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(i_value);
}

// Nanoseconds of i_frames frames at i_rate frames per second.
inline qint64 framesToNs(double i_frames, double i_rate)
{
    return isUsableRate(i_rate) ? saturatingCast<qint64>(i_frames / i_rate * 1e9) : 0;
}

// The frame index at i_ns nanoseconds, rounded half up as frame numbers are.
inline int nsToFrame(double i_ns, double i_rate)
{
    return isUsableRate(i_rate) ? saturatingCast<int>(i_rate * i_ns * 1e-9 + 0.5) : 0;
}

// a + b without wrapping past the ends of qint64.
inline qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

} // namespace mediacore
