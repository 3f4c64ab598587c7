// Matrix kernels and array statistics against their peers.
//
// Small sizes: cMatrix<double> (which keeps inline loops below its size
// limits), a direct BLAS/LAPACK call and a plain inline loop, on the same data.
// The inline loops win while the call overhead of BLAS and LAPACK (argument
// checks, dispatch, work buffers) dominates: for products up to 4 x 4 x 4
// multiply-adds (dgemm costs about 100 ns however small), for determinant and
// inverse up to 16 x 16; cMatrix switches there (see the limits in
// src/basecore/math/cMatrix.cpp). Large sizes: a 512 x 512 product in GFLOP/s, and minMax / sum
// over 64 MB in GB/s against std::minmax_element / std::accumulate. After the
// runs the ratio of each benchmark to its peer is printed.
#include "basecore/cMathOP.h"
#include "basecore/cMatrix.h"

#include "benchMain.h"

#include <benchmark/benchmark.h>

#include <cblas.h>
#include <lapacke.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Times matrix products, determinants, inverses and array statistics, each as a family of
// benchmarks on identical data: ours, a library call and, for the matrix work, an inline loop.
// wellConditioned and statData supply seeded input, so the members of a family work on equal
// values. The names carry meaning: the part after the last underscore tells the variants apart,
// and the reporter at the end swaps it to find the peer's time. A renamed benchmark drops out of
// that table.
cMatrix<double> wellConditioned(unsigned n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1, 1);
    cMatrix<double> m(n, n, nullptr);
    // Off-diagonal entries stay within -1 and 1 and the diagonal is at least n - 1, so it is no
    // smaller than the rest of its row or column summed. For n = 3 that is at least 2 against at
    // most 2. This keeps elimination clear of tiny pivots.
    for (unsigned r = 0; r < n; ++r)
        for (unsigned c = 0; c < n; ++c)
            m(r, c) = dist(gen) + (r == c ? double(n) : 0.0);
    return m;
}

// ---- plain inline loops: the peers of the library calls ----
void inlineMultiply(const double* a, const double* b, double* c, int n)
{
    // Row-major throughout: for n = 2, c[1] = a[0] * b[1] + a[1] * b[3]. c must not overlap a or
    // b, as it is written while they are still being read.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int k = 0; k < n; ++k)
                s += a[i * n + k] * b[k * n + j];
            c[i * n + j] = s;
        }
}

// Gaussian elimination with partial pivoting. The matrix is taken by value because elimination
// overwrites it, so each call also pays for a copy.
double inlineDeterminant(std::vector<double> a, int n)
{
    double det = 1;
    for (int i = 0; i < n; ++i) {
        int p = i;
        for (int j = i + 1; j < n; ++j)
            if (std::fabs(a[j * n + i]) > std::fabs(a[p * n + i]))
                p = j;
        if (p != i) {
            for (int k = 0; k < n; ++k)
                std::swap(a[i * n + k], a[p * n + k]);
            // Each row swap flips the sign. For rows (0, 2) and (3, 4) the swap gives det = -1,
            // then the pivots 3 and 2 make it -6.
            det = -det;
        }
        const double pivot = a[i * n + i];
        // The pivot is the largest entry left in its column, so zero means the whole rest is zero
        // and the matrix is singular.
        if (pivot == 0)
            return 0;
        det *= pivot;
        for (int j = i + 1; j < n; ++j) {
            const double f = a[j * n + i] / pivot;
            // Starts right of the pivot: the entries below it would become zero and are not used
            // again.
            for (int k = i + 1; k < n; ++k)
                a[j * n + k] -= f * a[i * n + k];
        }
    }
    return det;
}

// Gauss-Jordan inversion in place, with the inverse growing in the columns already eliminated. On
// false the matrix is left partly reduced.
bool inlineInverse(std::vector<double>& a, int n)
{
    std::vector<int> perm(n);
    for (int i = 0; i < n; ++i) {
        int p = i;
        for (int j = i + 1; j < n; ++j)
            if (std::fabs(a[j * n + i]) > std::fabs(a[p * n + i]))
                p = j;
        perm[i] = p;
        if (p != i)
            for (int k = 0; k < n; ++k)
                std::swap(a[i * n + k], a[p * n + k]);
        const double pivot = a[i * n + i];
        if (pivot == 0)
            return false;
        // The slot takes the identity's 1 before the row is divided, so it ends as 1 / pivot: a
        // pivot of 4 leaves 0.25.
        a[i * n + i] = 1;
        for (int k = 0; k < n; ++k)
            a[i * n + k] /= pivot;
        for (int j = 0; j < n; ++j) {
            if (j == i)
                continue;
            // The factor must be saved before its slot is cleared. The cleared slot then collects
            // this row's part of the inverse.
            const double f = a[j * n + i];
            a[j * n + i] = 0;
            for (int k = 0; k < n; ++k)
                a[j * n + k] -= f * a[i * n + k];
        }
    }
    // Row swaps made on the way in are undone as column swaps in reverse order. Rows (0, 2) and
    // (4, 0) reduce to (0.25, 0) and (0, 0.5); swapping the columns gives the inverse (0, 0.25)
    // and (0.5, 0).
    for (int i = n - 1; i >= 0; --i)
        if (perm[i] != i)
            for (int r = 0; r < n; ++r)
                std::swap(a[r * n + i], a[r * n + perm[i]]);
    return true;
}

// ---- products ----
void BM_Multiply_cMatrix(benchmark::State& state)
{
    const unsigned n = unsigned(state.range(0));
    const cMatrix<double> a = wellConditioned(n, 1), b = wellConditioned(n, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(a * b);
    // n multiplications and n additions for each of the n * n results: 54 for n = 3. The counter
    // scales this by the iterations and divides by the time.
    state.counters["FLOP/s"] = benchmark::Counter(2.0 * n * n * n, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Multiply_Blas(benchmark::State& state)
{
    const int n = int(state.range(0));
    const cMatrix<double> a = wellConditioned(n, 1), b = wellConditioned(n, 2);
    std::vector<double> c(size_t(n) * n);
    // Keeps the BLAS product on one thread, like the inline loop. The setting holds for the whole
    // process, so it stays in force for later calls too.
    openblas_set_num_threads(1);
    for (auto _ : state) {
        // With a beta of 0 the old content of c is ignored, so it needs no clearing between
        // iterations.
        cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, n, n, n, 1.0, a.data(), n, b.data(), n, 0.0, c.data(), n);
        benchmark::DoNotOptimize(c.data());
    }
    state.counters["FLOP/s"] = benchmark::Counter(2.0 * n * n * n, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Multiply_Inline(benchmark::State& state)
{
    const int n = int(state.range(0));
    const cMatrix<double> a = wellConditioned(n, 1), b = wellConditioned(n, 2);
    std::vector<double> c(size_t(n) * n);
    for (auto _ : state) {
        inlineMultiply(a.data(), b.data(), c.data(), n);
        benchmark::DoNotOptimize(c.data());
    }
    state.counters["FLOP/s"] = benchmark::Counter(2.0 * n * n * n, benchmark::Counter::kIsIterationInvariantRate);
}

// ---- determinant ----
void BM_Determinant_cMatrix(benchmark::State& state)
{
    const cMatrix<double> a = wellConditioned(unsigned(state.range(0)), 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.determinant(nullptr));
}

void BM_Determinant_Lapack(benchmark::State& state)
{
    const int n = int(state.range(0));
    const cMatrix<double> a = wellConditioned(n, 3);
    std::vector<double> w(size_t(n) * n);
    std::vector<lapack_int> piv(n);
    for (auto _ : state) {
        // dgetrf replaces its input with the LU factors, so every iteration starts from a fresh
        // copy, and that copy is timed.
        std::copy(a.data(), a.data() + w.size(), w.begin());
        LAPACKE_dgetrf(LAPACK_ROW_MAJOR, n, n, w.data(), n, piv.data());
        double det = 1;
        // L has a unit diagonal, so the determinant is the product of U's diagonal, negated once
        // per row swap. Pivots count from 1: piv = {2, 2} means one swap, in the first step.
        for (int i = 0; i < n; ++i)
            det *= piv[i] != i + 1 ? -w[i * n + i] : w[i * n + i];
        benchmark::DoNotOptimize(det);
    }
}

void BM_Determinant_Inline(benchmark::State& state)
{
    const int n = int(state.range(0));
    const cMatrix<double> a = wellConditioned(n, 3);
    const std::vector<double> v(a.data(), a.data() + size_t(n) * n);
    for (auto _ : state)
        benchmark::DoNotOptimize(inlineDeterminant(v, n));
}

// ---- inverse ----
void BM_Inverse_cMatrix(benchmark::State& state)
{
    const cMatrix<double> a = wellConditioned(unsigned(state.range(0)), 4);
    bool ok = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(a.inverted(&ok));
}

void BM_Inverse_Lapack(benchmark::State& state)
{
    const int n = int(state.range(0));
    const cMatrix<double> a = wellConditioned(n, 4);
    std::vector<double> w(size_t(n) * n);
    std::vector<lapack_int> piv(n);
    for (auto _ : state) {
        std::copy(a.data(), a.data() + w.size(), w.begin());
        LAPACKE_dgetrf(LAPACK_ROW_MAJOR, n, n, w.data(), n, piv.data());
        // dgetri works on the factors and pivots that dgetrf has just left in w and piv, so the
        // two calls belong together in this order.
        LAPACKE_dgetri(LAPACK_ROW_MAJOR, n, w.data(), n, piv.data());
        benchmark::DoNotOptimize(w.data());
    }
}

void BM_Inverse_Inline(benchmark::State& state)
{
    const int n = int(state.range(0));
    const cMatrix<double> a = wellConditioned(n, 4);
    std::vector<double> w(size_t(n) * n);
    for (auto _ : state) {
        // Without this copy every second iteration would invert the inverse of the one before.
        std::copy(a.data(), a.data() + w.size(), w.begin());
        benchmark::DoNotOptimize(inlineInverse(w, n));
    }
}

// ---- 64 MB statistics ----
constexpr size_t kStatBytes = size_t(64) << 20;

template <typename T>
const std::vector<T>& statData()
{
    // One array per element type, filled on first use and kept, so the benchmarks of a type share
    // it. 64 MB hold 16,777,216 floats or ints.
    static const std::vector<T> data = [] {
        std::vector<T> v(kStatBytes / sizeof(T));
        std::mt19937 gen(7);
        // A float holds whole numbers of this size exactly, so the float and int arrays carry the
        // same values.
        std::uniform_int_distribution<int> dist(-1000000, 1000000);
        for (T& x : v)
            x = T(dist(gen));
        return v;
    }();
    return data;
}

template <typename T>
void BM_MinMax_cMathOP(benchmark::State& state)
{
    const std::vector<T>& v = statData<T>();
    for (auto _ : state) {
        T mn, mx;
        unsigned iMin, iMax;
        cMathOP::cStatistic::minMax<T>(v.data(), unsigned(v.size()), mn, mx, &iMin, &iMax);
        benchmark::DoNotOptimize(mn);
        benchmark::DoNotOptimize(mx);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(kStatBytes));
}

template <typename T>
void BM_MinMax_Std(benchmark::State& state)
{
    const std::vector<T>& v = statData<T>();
    for (auto _ : state)
        benchmark::DoNotOptimize(std::minmax_element(v.begin(), v.end()));
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(kStatBytes));
}

template <typename T>
void BM_Sum_cMathOP(benchmark::State& state)
{
    const std::vector<T>& v = statData<T>();
    for (auto _ : state)
        benchmark::DoNotOptimize(cMathOP::cStatistic::sum<T>(v.data(), unsigned(v.size())));
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(kStatBytes));
}

template <typename T>
void BM_Sum_Std(benchmark::State& state)
{
    const std::vector<T>& v = statData<T>();
    // The peer accumulates in the wider type too, as cMathOP does.
    using Acc = std::conditional_t<std::is_integral_v<T>, qint64, double>;
    // The type of the start value decides what accumulate adds in. The sum can reach about 1.7e13
    // in magnitude, far beyond a 32-bit int.
    for (auto _ : state)
        benchmark::DoNotOptimize(std::accumulate(v.begin(), v.end(), Acc(0)));
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(kStatBytes));
}

} // namespace

// Begins with an arrow so that it continues the BENCHMARK expression before it and can itself be
// followed by another Arg.
#define ORV_SMALL_SIZES ->Arg(3)->Arg(4)->Arg(6)->Arg(8)->Arg(16)->Arg(32)
BENCHMARK(BM_Multiply_cMatrix) ORV_SMALL_SIZES->Arg(512);
BENCHMARK(BM_Multiply_Blas) ORV_SMALL_SIZES->Arg(512);
BENCHMARK(BM_Multiply_Inline) ORV_SMALL_SIZES->Arg(512);
BENCHMARK(BM_Determinant_cMatrix) ORV_SMALL_SIZES;
BENCHMARK(BM_Determinant_Lapack) ORV_SMALL_SIZES;
BENCHMARK(BM_Determinant_Inline) ORV_SMALL_SIZES;
BENCHMARK(BM_Inverse_cMatrix) ORV_SMALL_SIZES;
BENCHMARK(BM_Inverse_Lapack) ORV_SMALL_SIZES;
BENCHMARK(BM_Inverse_Inline) ORV_SMALL_SIZES;
BENCHMARK_TEMPLATE(BM_MinMax_cMathOP, float);
BENCHMARK_TEMPLATE(BM_MinMax_Std, float);
BENCHMARK_TEMPLATE(BM_MinMax_cMathOP, int);
BENCHMARK_TEMPLATE(BM_MinMax_Std, int);
BENCHMARK_TEMPLATE(BM_Sum_cMathOP, float);
BENCHMARK_TEMPLATE(BM_Sum_Std, float);
BENCHMARK_TEMPLATE(BM_Sum_cMathOP, int);
BENCHMARK_TEMPLATE(BM_Sum_Std, int);

namespace {

// Console output plus, at the end, each benchmark's time relative to its
// peer (the run whose name differs only in the part after the last '_').
const bool s_ratioReporter = orvbench::useRatioReporter([](const orvbench::RunTimes& times) {
    std::printf("\nTime relative to the peer (below 1: ours is faster)\n");
    const std::pair<const char*, const char*> pairs[] = {
        {"cMatrix", "Blas"}, {"cMatrix", "Inline"}, {"cMatrix", "Lapack"},
        {"cMathOP", "Std"},
    };
    for (const auto& [name, time] : times) {
        for (const auto& [ours, peer] : pairs) {
            const size_t at = name.find(std::string("_") + ours);
            if (at == std::string::npos)
                continue;
            std::string other = name;
            // Only the variant is replaced, so size or type stay in place: "BM_Multiply_cMatrix/3"
            // becomes "BM_Multiply_Blas/3".
            other.replace(at + 1, std::string(ours).size(), peer);
            // Not each pairing exists: products have no Lapack variant and determinants no Blas
            // one. Those look-ups find nothing and print no line.
            const auto it = times.find(other);
            if (it != times.end() && it->second > 0)
                std::printf("  %-40s vs %-8s %6.2f\n", name.c_str(), peer, time / it->second);
        }
    }
});

} // namespace
