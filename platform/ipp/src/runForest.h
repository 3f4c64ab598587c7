#ifndef IPP_SRC_RUNFOREST_H
#define IPP_SRC_RUNFOREST_H

// Connected regions of an image as a forest of runs: one scan finds each
// row's runs (maximal horizontal stretches of joined pixels) and unites
// every run with the runs of the row above it touches, the root of a tree
// being its region's first run in raster order; a second pass over the
// runs writes what the regions decide. All of it lives in the caller's
// buffer: per run its columns, its parent and its region's size, per row
// where its runs begin.
#include <cstdint>
#include <utility>

namespace ippkit {

struct Run
{
    std::int32_t start, end; // [start, end)
};

class cRunForest
{
public:
    // Bytes for a region of h rows that hold at most runsPerRow runs each.
    static long long bytesFor(int h, int runsPerRow)
    {
        const long long runs = static_cast<long long>(h) * runsPerRow;
        return alignUp(runs * long(sizeof(Run))) + 2 * alignUp(runs * 4) + alignUp((static_cast<long long>(h) + 1) * 4) + kAlign;
    }

    cRunForest(unsigned char* i_buffer, int h, int runsPerRow)
    {
        const long long runs = static_cast<long long>(h) * runsPerRow;
        auto* at = reinterpret_cast<unsigned char*>(alignUp(reinterpret_cast<long long>(i_buffer)));
        m_runs = reinterpret_cast<Run*>(at);
        at += alignUp(runs * long(sizeof(Run)));
        m_parent = reinterpret_cast<std::int32_t*>(at);
        at += alignUp(runs * 4);
        m_size = reinterpret_cast<std::int32_t*>(at);
        at += alignUp(runs * 4);
        m_rowFirst = reinterpret_cast<std::int32_t*>(at);
        m_height = h;
    }

    // Each row y: rows.runsOf(y, add) calls add(start, end) for its runs
    // from left to right; rows.joined(y, here, above) says whether a run of
    // row y and one of row y - 1 whose columns come within `reach` of each
    // other (0: overlap, 1: touch diagonally) are one region.
    template <typename Rows>
    void scan(Rows& rows, int reach)
    {
        std::int32_t total = 0;
        for (int y = 0; y < m_height; ++y) {
            m_rowFirst[y] = total;
            rows.runsOf(y, [&](int start, int end) {
                m_runs[total] = Run{start, end};
                m_parent[total] = total;
                m_size[total] = end - start;
                ++total;
            });
            if (y == 0)
                continue;
            std::int32_t above = m_rowFirst[y - 1];
            const std::int32_t aboveEnd = m_rowFirst[y];
            for (std::int32_t here = m_rowFirst[y]; here < total && above < aboveEnd; ++here) {
                const Run& run = m_runs[here];
                while (above < aboveEnd && m_runs[above].end + reach <= run.start)
                    ++above;
                for (std::int32_t k = above; k < aboveEnd && m_runs[k].start < run.end + reach; ++k)
                    if (rows.joined(y, run, m_runs[k]))
                        unite(here, k);
            }
        }
        m_rowFirst[m_height] = total;
    }

    std::int32_t runCount() const { return m_rowFirst[m_height]; }
    std::int32_t rowFirst(int y) const { return m_rowFirst[y]; }
    const Run& run(std::int32_t i) const { return m_runs[i]; }
    // The pixels of the region whose root (first run) is i.
    std::int32_t rootSize(std::int32_t i) const { return m_size[i]; }

    // After the scan: every run's value from its region. A run's parent
    // comes before it, so in run order a root (parent itself) is asked
    // value(root) and every other run takes its parent's, already its
    // region's. The parents hold the values then.
    template <typename Value>
    void resolve(Value value)
    {
        const std::int32_t n = runCount();
        for (std::int32_t i = 0; i < n; ++i)
            m_parent[i] = m_parent[i] == i ? value(i) : m_parent[m_parent[i]];
    }
    std::int32_t valueOf(std::int32_t i) const { return m_parent[i]; }

private:
    static constexpr long long kAlign = 64;
    static long long alignUp(long long n) { return (n + kAlign - 1) / kAlign * kAlign; }

    std::int32_t find(std::int32_t i)
    {
        while (m_parent[i] != i) {
            m_parent[i] = m_parent[m_parent[i]];
            i = m_parent[i];
        }
        return i;
    }

    // The smaller index is the root: the region's first run.
    void unite(std::int32_t a, std::int32_t b)
    {
        a = find(a);
        b = find(b);
        if (a == b)
            return;
        if (b < a)
            std::swap(a, b);
        m_parent[b] = a;
        m_size[a] += m_size[b];
    }

    Run* m_runs;
    std::int32_t* m_parent;
    std::int32_t* m_size;
    std::int32_t* m_rowFirst;
    int m_height;
};

} // namespace ippkit

#endif
