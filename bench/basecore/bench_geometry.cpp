// Geometry values: copying a vector (shared elements) against copying its
// elements with memcpy, and the polygon point test against QPolygonF's.

#include "basecore/cPolygon.h"
#include "basecore/cVector.h"

#include <QPolygonF>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Times vector copies, dot products and point-in-polygon tests over a range of sizes. makeVector
// and makeRing build the inputs before the timed loops. The peers, memcpy and QPolygonF, run as
// separate benchmarks with the same arguments, so their rows can be compared size by size.
cDblVector makeVector(int n)
{
    cDblVector v;
    v.setSize(unsigned(n));
    for (int i = 0; i < n; ++i)
        v[unsigned(i)] = i * 0.5;
    return v;
}

void BM_VectorCopy(benchmark::State& state)
{
    const cDblVector source = makeVector(int(state.range(0)));
    for (auto _ : state) {
        cDblVector copy = source;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_VectorCopy)->Arg(3)->Arg(1024)->Arg(65536);

void BM_VectorCopyPeerMemcpy(benchmark::State& state)
{
    const std::vector<double> source(size_t(state.range(0)), 0.5);
    // Allocated once outside the loop, so the peer pays for moving the elements only: 65536
    // doubles are 512 KiB.
    std::vector<double> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(double));
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_VectorCopyPeerMemcpy)->Arg(3)->Arg(1024)->Arg(65536);

void BM_VectorDotProduct(benchmark::State& state)
{
    const cDblVector a = makeVector(int(state.range(0)));
    const cDblVector b = makeVector(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(a.dotProduct(b));
}
BENCHMARK(BM_VectorDotProduct)->Arg(3)->Arg(1024);

// A star-shaped ring with many vertices.
cDblPolygon makeRing(int n)
{
    cDblPolygon p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        // Even vertices lie at radius 100, odd ones at 50. For n = 8 the ring starts (100, 0),
        // (35.4, 35.4), (0, 100). An even n keeps the alternation across the closing edge.
        const double r = (i % 2) ? 50 : 100;
        p.append(c2DDblPoint(r * std::cos(a), r * std::sin(a)));
    }
    return p;
}

void BM_PolygonContains(benchmark::State& state)
{
    const cDblPolygon ring = makeRing(int(state.range(0)));
    // About 22.4 from the centre and so inside the inner radius of 50: a bounding-box check alone
    // cannot settle the answer.
    const c2DDblPoint p(10, 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(ring.containsPoint(p, Qt::OddEvenFill));
}
BENCHMARK(BM_PolygonContains)->Arg(8)->Arg(1024);

void BM_PolygonContainsPeerQPolygonF(benchmark::State& state)
{
    const cDblPolygon ring = makeRing(int(state.range(0)));
    QPolygonF qt;
    // The first point is not repeated at the end, since QPolygonF::containsPoint closes the
    // polygon implicitly.
    for (const c2DDblPoint& p : ring)
        qt << QPointF(p.getX(), p.getY());
    const QPointF p(10, 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(qt.containsPoint(p, Qt::OddEvenFill));
}
BENCHMARK(BM_PolygonContainsPeerQPolygonF)->Arg(8)->Arg(1024);

} // namespace
