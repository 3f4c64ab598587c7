// Kernels of cMatrix: products, determinants and inverses, and the exported
// instances of the template.
#include "basecore/cMatrix.h"

#include <QVarLengthArray>

#include <cblas.h>
#include <lapacke.h>

#include <cmath>
#include <limits>
#include <utility>

template class cMatrix<int>;
template class cMatrix<float>;
template class cMatrix<double>;

namespace cMatrixKernels {

namespace {

// Below these sizes a BLAS or LAPACK call costs more than the arithmetic it
// does (argument checks, dispatch, work buffers): an inline loop of the same
// algorithm gives the same result up to rounding in less time. Measured with
// bench_matrix: at 16 x 16 the inline loops still win for determinant and
// inverse, and for products up to about 16 x 16 x 16 multiply-adds.
constexpr quint64 kInlineProductLimit = 16 * 16 * 16;
constexpr unsigned kInlineLuLimit = 16;

// The data flow runs its own threads; BLAS must not start a pool of its own.
void ensureSingleThreadedBlas()
{
    static const bool pinned = [] {
        openblas_set_num_threads(1);
        return true;
    }();
    (void)pinned;
}

inline double& el(double* a, unsigned n, unsigned r, unsigned c)
{
    return a[quint64(r) * n + c];
}

// Row of the largest magnitude at or below i in column i; the first wins.
template <typename T>
unsigned pivotRow(const T* a, unsigned n, unsigned i)
{
    unsigned best = i;
    double bestMag = std::fabs(double(a[quint64(i) * n + i]));
    for (unsigned j = i + 1; j < n; ++j) {
        const double mag = std::fabs(double(a[quint64(j) * n + i]));
        if (mag > bestMag) {
            bestMag = mag;
            best = j;
        }
    }
    return best;
}

template <typename T>
void swapRows(T* a, unsigned n, unsigned r1, unsigned r2)
{
    for (unsigned k = 0; k < n; ++k)
        std::swap(a[quint64(r1) * n + k], a[quint64(r2) * n + k]);
}

// LU with partial pivoting in place, as LAPACK's dgetrf does it. Returns the
// number of row exchanges, or -1 when a pivot is exactly 0 (the factors up to
// there stay in a).
int luInPlace(double* a, unsigned n, unsigned* perm)
{
    int swaps = 0;
    for (unsigned i = 0; i < n; ++i) {
        const unsigned p = pivotRow(a, n, i);
        perm[i] = p;
        if (p != i) {
            swapRows(a, n, i, p);
            ++swaps;
        }
        const double pivot = el(a, n, i, i);
        if (pivot == 0.0)
            return -1;
        for (unsigned j = i + 1; j < n; ++j) {
            const double f = el(a, n, j, i) / pivot;
            el(a, n, j, i) = f;
            for (unsigned k = i + 1; k < n; ++k)
                el(a, n, j, k) -= f * el(a, n, i, k);
        }
    }
    return swaps;
}

} // namespace

void multiply(bool transposeA, const double* a, unsigned aRows, unsigned aCols, bool transposeB, const double* b,
              unsigned bRows, unsigned bCols, double* c)
{
    const unsigned m = transposeA ? aCols : aRows;
    const unsigned n = transposeB ? bRows : bCols;
    const unsigned k = std::min(transposeA ? aRows : aCols, transposeB ? bCols : bRows);
    if (m == 0 || n == 0 || k == 0)
        return;
    if (quint64(m) * n * k <= kInlineProductLimit) {
        for (unsigned i = 0; i < m; ++i)
            for (unsigned j = 0; j < n; ++j) {
                double s = 0;
                for (unsigned kk = 0; kk < k; ++kk) {
                    const double x = transposeA ? a[quint64(kk) * aCols + i] : a[quint64(i) * aCols + kk];
                    const double y = transposeB ? b[quint64(j) * bCols + kk] : b[quint64(kk) * bCols + j];
                    s += x * y;
                }
                c[quint64(i) * n + j] = s;
            }
        return;
    }
    ensureSingleThreadedBlas();
    cblas_dgemm(CblasRowMajor, transposeA ? CblasTrans : CblasNoTrans, transposeB ? CblasTrans : CblasNoTrans,
                int(m), int(n), int(k), 1.0, a, int(aCols), b, int(bCols), 0.0, c, int(n));
}

int determinant(const int* a, unsigned n)
{
    // Bareiss: every intermediate entry is a minor of a, so each division is
    // exact. Products are formed in 128 bits, entries kept in 64.
    QVarLengthArray<qint64, 64> w(int(quint64(n) * n));
    for (int i = 0; i < w.size(); ++i)
        w[i] = a[i];
    auto at = [&](unsigned r, unsigned c) -> qint64& { return w[int(quint64(r) * n + c)]; };
    bool negative = false;
    qint64 previous = 1;
    for (unsigned i = 0; i + 1 < n; ++i) {
        unsigned p = i;
        while (p < n && at(p, i) == 0)
            ++p;
        if (p == n)
            return 0;
        if (p != i) {
            swapRows(w.data(), n, i, p);
            negative = !negative;
        }
        for (unsigned j = i + 1; j < n; ++j) {
            for (unsigned k = i + 1; k < n; ++k) {
                const __int128 v = __int128(at(j, k)) * at(i, i) - __int128(at(j, i)) * at(i, k);
                at(j, k) = qint64(v / previous);
            }
            at(j, i) = 0;
        }
        previous = at(i, i);
    }
    const qint64 det = negative ? -at(n - 1, n - 1) : at(n - 1, n - 1);
    // Like every int result, wraps when it does not fit.
    return int(quint32(quint64(det)));
}

float determinant(const float* a, unsigned n)
{
    QVarLengthArray<float, 64> w(int(quint64(n) * n));
    std::copy(a, a + w.size(), w.data());
    auto at = [&](unsigned r, unsigned c) -> float& { return w[int(quint64(r) * n + c)]; };
    float product = 1;
    int exchanges = 0;
    for (unsigned i = 0; i + 1 < n; ++i) {
        const unsigned p = pivotRow(w.data(), n, i);
        if (p != i) {
            swapRows(w.data(), n, i, p);
            ++exchanges;
        }
        const float pivot = at(i, i);
        // Any non-zero pivot eliminates, however small: skipping it would
        // leave the rows below unreduced and the product wrong.
        if (pivot != 0.0f) {
            for (unsigned j = i + 1; j < n; ++j) {
                const float f = at(j, i) / pivot;
                for (unsigned k = i; k < n; ++k)
                    at(j, k) -= f * at(i, k);
            }
        }
        product *= pivot;
    }
    product *= at(n - 1, n - 1);
    return exchanges % 2 ? -product : product;
}

double determinant(const double* a, unsigned n)
{
    if (n <= kInlineLuLimit) {
        double w[kInlineLuLimit * kInlineLuLimit];
        unsigned perm[kInlineLuLimit];
        std::copy(a, a + quint64(n) * n, w);
        const int swaps = luInPlace(w, n, perm);
        if (swaps < 0)
            return 0.0;
        double product = 1;
        for (unsigned i = 0; i < n; ++i)
            product *= el(w, n, i, i);
        return swaps % 2 ? -product : product;
    }
    QVarLengthArray<double, 256> w(int(quint64(n) * n));
    std::copy(a, a + w.size(), w.data());
    QVarLengthArray<lapack_int, 256> pivots(static_cast<int>(n));
    ensureSingleThreadedBlas();
    const lapack_int info = LAPACKE_dgetrf(LAPACK_ROW_MAJOR, int(n), int(n), w.data(), int(n), pivots.data());
    // A negative answer means the factorisation did not run (LAPACKE refuses
    // input holding NaN); there is no determinant to give.
    if (info < 0)
        return std::numeric_limits<double>::quiet_NaN();
    double product = 1;
    for (unsigned i = 0; i < n; ++i) {
        product *= w[int(quint64(i) * n + i)];
        if (pivots[int(i)] != lapack_int(i + 1))
            product = -product;
    }
    return product;
}

bool invert(float* a, unsigned n)
{
    // Gauss-Jordan with full pivoting.
    QVarLengthArray<bool, 64> used(static_cast<int>(n));
    std::fill(used.begin(), used.end(), false);
    QVarLengthArray<std::pair<unsigned, unsigned>, 64> pivots;
    auto at = [&](unsigned r, unsigned c) -> float& { return a[quint64(r) * n + c]; };
    for (unsigned step = 0; step < n; ++step) {
        double best = -1;
        unsigned pr = 0, pc = 0;
        for (unsigned r = 0; r < n; ++r) {
            if (used[int(r)])
                continue;
            for (unsigned c = 0; c < n; ++c) {
                if (used[int(c)])
                    continue;
                const double mag = std::fabs(double(at(r, c)));
                if (mag > best) {
                    best = mag;
                    pr = r;
                    pc = c;
                }
            }
        }
        if (best <= 1e-35)
            return false;
        pivots.append({pr, pc});
        if (pr != pc)
            swapRows(a, n, pr, pc);
        used[int(pc)] = true;
        const float p = at(pc, pc);
        at(pc, pc) = 1;
        const float inv = 1.0f / p;
        for (unsigned c = 0; c < n; ++c)
            at(pc, c) *= inv;
        for (unsigned j = 0; j < n; ++j) {
            if (j == pc)
                continue;
            const float f = at(j, pc);
            at(j, pc) = 0;
            for (unsigned c = 0; c < n; ++c)
                at(j, c) -= f * at(pc, c);
        }
    }
    for (int i = pivots.size() - 1; i >= 0; --i) {
        const auto [r, c] = pivots[i];
        if (r != c)
            for (unsigned row = 0; row < n; ++row)
                std::swap(at(row, r), at(row, c));
    }
    return true;
}

bool invert(double* a, unsigned n)
{
    if (n <= kInlineLuLimit) {
        // Gauss-Jordan with partial pivoting; singular exactly when LAPACK
        // finds a zero pivot.
        unsigned perm[kInlineLuLimit];
        for (unsigned i = 0; i < n; ++i) {
            const unsigned p = pivotRow(a, n, i);
            perm[i] = p;
            if (p != i)
                swapRows(a, n, i, p);
            const double pivot = el(a, n, i, i);
            if (pivot == 0.0 || std::isnan(pivot))
                return false;
            el(a, n, i, i) = 1.0;
            for (unsigned c = 0; c < n; ++c)
                el(a, n, i, c) /= pivot;
            for (unsigned j = 0; j < n; ++j) {
                if (j == i)
                    continue;
                const double f = el(a, n, j, i);
                el(a, n, j, i) = 0.0;
                for (unsigned c = 0; c < n; ++c)
                    el(a, n, j, c) -= f * el(a, n, i, c);
            }
        }
        // Row exchanges of the input become column exchanges of the inverse.
        for (unsigned i = n; i-- > 0;)
            if (perm[i] != i)
                for (unsigned row = 0; row < n; ++row)
                    std::swap(el(a, n, row, i), el(a, n, row, perm[i]));
        return true;
    }
    QVarLengthArray<lapack_int, 256> pivots(static_cast<int>(n));
    ensureSingleThreadedBlas();
    if (LAPACKE_dgetrf(LAPACK_ROW_MAJOR, int(n), int(n), a, int(n), pivots.data()) != 0)
        return false;
    return LAPACKE_dgetri(LAPACK_ROW_MAJOR, int(n), a, int(n), pivots.data()) == 0;
}

} // namespace cMatrixKernels
