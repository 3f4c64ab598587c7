#pragma once
// The time of one buffer: the buffer stamp (time of the data) and the
// project stamp (project time at which a data source sent it), both in
// nanoseconds. (-1, -1) means "no time". Comparisons look at the buffer
// stamp alone; there is deliberately no greater-than, so that every
// comparison in the data flow reads in one direction.

#include "flowcore/flowcore_export.h"

#include <QtGlobal>

class QTextStream;

class cBufferStamp
{
public:
    constexpr cBufferStamp() : m_stamp(-1), m_projectStamp(-1) {}
    // A stamp made from one time carries no project time: (v, 0).
    constexpr cBufferStamp(qint64 i_stamp) : m_stamp(i_stamp), m_projectStamp(0) {}
    constexpr cBufferStamp(qint64 i_stamp, qint64 i_projectStamp)
        : m_stamp(i_stamp), m_projectStamp(i_projectStamp)
    {
    }

    constexpr qint64 getStamp() const { return m_stamp; }
    constexpr qint64 getProjectStamp() const { return m_projectStamp; }

    constexpr bool operator==(const cBufferStamp& o) const { return m_stamp == o.m_stamp; }
    constexpr bool operator!=(const cBufferStamp& o) const { return m_stamp != o.m_stamp; }
    constexpr bool operator<(const cBufferStamp& o) const { return m_stamp < o.m_stamp; }
    constexpr bool operator<=(const cBufferStamp& o) const { return m_stamp <= o.m_stamp; }
    constexpr bool operator>=(const cBufferStamp& o) const { return m_stamp >= o.m_stamp; }
    bool operator>(const cBufferStamp& o) const = delete;

    // A stamp without time never takes part in arithmetic: the other operand wins.
    constexpr cBufferStamp operator+(const cBufferStamp& o) const
    {
        return m_stamp == -1 ? o
             : o.m_stamp == -1 ? *this
                               : cBufferStamp(m_stamp + o.m_stamp, m_projectStamp + o.m_projectStamp);
    }
    constexpr cBufferStamp operator-(const cBufferStamp& o) const
    {
        return m_stamp == -1 ? o
             : o.m_stamp == -1 ? *this
                               : cBufferStamp(m_stamp - o.m_stamp, m_projectStamp - o.m_projectStamp);
    }

private:
    qint64 m_stamp;
    qint64 m_projectStamp;
};

static_assert(sizeof(cBufferStamp) == 16, "a stamp is two 64-bit times and nothing else");

// "Default" for a stamp without time, else the buffer stamp in seconds in
// the stream's current number format.
FLOWCORE_EXPORT QTextStream& operator<<(QTextStream& stream, const cBufferStamp& stamp);
