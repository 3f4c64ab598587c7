#pragma once

// A closed interval [minimum, maximum] of one numeric type.

template <typename T>
class cRange
{
public:
    cRange() : m_min(T(0)), m_max(T(0)) {}
    // The smaller value becomes the minimum; with a NaN the order stays.
    cRange(T a, T b) : m_min(a), m_max(b)
    {
        if (m_min > m_max) {
            const T t = m_min;
            m_min = m_max;
            m_max = t;
        }
    }

    T getMin() const { return m_min; }
    T getMax() const { return m_max; }

    // Exact comparison for every T, no tolerance.
    bool operator==(const cRange& other) const { return m_min == other.m_min && m_max == other.m_max; }
    bool operator!=(const cRange& other) const { return !(*this == other); }

private:
    T m_min;
    T m_max;
};

typedef cRange<int> cIntRange;
typedef cRange<float> cFltRange;
typedef cRange<double> cDblRange;
