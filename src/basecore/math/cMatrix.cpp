// Kernels of cMatrix: products, determinants and inverses, and the exported
// instances of the template.
#include "basecore/cMatrix.h"

#include <QVarLengthArray>

#include <ipp/ipps.h>

#include <cblas.h>
#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

template class cMatrix<int>;
template class cMatrix<float>;
template class cMatrix<double>;

namespace cMatrixKernels {

namespace {

// Below these sizes a BLAS or LAPACK call costs more than the arithmetic it
// does (argument checks, dispatch, work buffers: about 100 ns per dgemm, a few
// microseconds per dgetri): an inline loop of the same algorithm gives the
// same result up to rounding in less time. Measured with bench_matrix: dgemm
// wins from about 5 x 5 x 5 multiply-adds on, so products up to 4 x 4 x 4 stay
// inline; the inline LU and Gauss-Jordan loops beat dgetrf/dgetri up to
// 16 x 16 and draw level at 32 x 32.
constexpr quint64 kInlineProductLimit = 4 * 4 * 4;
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
        // Strides select the transposition, so the inner loop has no branch.
        const quint64 aRowStep = transposeA ? 1 : aCols, aInnerStep = transposeA ? aCols : 1;
        const quint64 bInnerStep = transposeB ? 1 : bCols, bColumnStep = transposeB ? bCols : 1;
        for (unsigned i = 0; i < m; ++i)
            for (unsigned j = 0; j < n; ++j) {
                const double* x = a + i * aRowStep;
                const double* y = b + j * bColumnStep;
                double s = 0;
                for (unsigned kk = 0; kk < k; ++kk)
                    s += x[kk * aInnerStep] * y[kk * bInnerStep];
                c[quint64(i) * n + j] = s;
            }
        return;
    }
    ensureSingleThreadedBlas();
    cblas_dgemm(CblasRowMajor, transposeA ? CblasTrans : CblasNoTrans, transposeB ? CblasTrans : CblasNoTrans,
                int(m), int(n), int(k), 1.0, a, int(aCols), b, int(bCols), 0.0, c, int(n));
}

// Division-free determinant (Berkowitz) in arithmetic modulo 2^32: exactly
// the low 32 bits of the true determinant, however large the minors grow.
// O(n^4), so it only serves matrices whose minors leave 64 bits.
quint32 determinantModulo32(const int* a, unsigned n)
{
    auto at = [&](unsigned r, unsigned c) { return quint32(a[quint64(r) * n + c]); };
    // Coefficients of the characteristic polynomial of the leading block,
    // highest power first.
    std::vector<quint32> poly{1u, 0u - at(0, 0)};
    std::vector<quint32> toeplitz, x, y, next;
    for (unsigned r = 1; r < n; ++r) {
        toeplitz.assign(r + 2, 0u);
        toeplitz[0] = 1u;
        toeplitz[1] = 0u - at(r, r);
        x.resize(r);
        for (unsigned i = 0; i < r; ++i)
            x[i] = at(i, r);
        for (unsigned k = 2; k < r + 2; ++k) {
            quint32 s = 0u;
            for (unsigned i = 0; i < r; ++i)
                s += at(r, i) * x[i];
            toeplitz[k] = 0u - s;
            if (k + 1 == r + 2)
                break;
            y.assign(r, 0u);
            for (unsigned i = 0; i < r; ++i)
                for (unsigned j = 0; j < r; ++j)
                    y[i] += at(i, j) * x[j];
            x.swap(y);
        }
        next.assign(r + 2, 0u);
        for (unsigned i = 0; i < r + 2; ++i)
            for (unsigned j = 0; j <= std::min(i, r); ++j)
                next[i] += toeplitz[i - j] * poly[j];
        poly.swap(next);
    }
    return n % 2 ? 0u - poly[n] : poly[n];
}

int determinant(const int* a, unsigned n)
{
    // Bareiss: every intermediate entry is a minor of a, so each division is
    // exact. Products are formed in 128 bits, entries kept in 64; a minor
    // that does not fit hands over to the division-free form.
    QVarLengthArray<qint64, 64> w(int(quint64(n) * n));
    for (int i = 0; i < w.size(); ++i)
        w[i] = a[i];
    auto at = [&](unsigned r, unsigned c) -> qint64& { return w[int(quint64(r) * n + c)]; };
    bool negative = false;
    qint64 previous = 1;
    const __int128 lo = std::numeric_limits<qint64>::min();
    const __int128 hi = std::numeric_limits<qint64>::max();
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
                __int128 v;
                if (__builtin_sub_overflow(__int128(at(j, k)) * at(i, i), __int128(at(j, i)) * at(i, k), &v))
                    return int(determinantModulo32(a, n));
                v /= previous;
                if (v < lo || v > hi)
                    return int(determinantModulo32(a, n));
                at(j, k) = qint64(v);
            }
            at(j, i) = 0;
        }
        previous = at(i, i);
    }
    const quint64 last = quint64(at(n - 1, n - 1));
    // Like every int result, wraps when it does not fit.
    return int(quint32(negative ? 0u - last : last));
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

void addInPlace(const double* src, double* srcDst, int n)
{
    ippsAdd_64f_I(src, srcDst, n);
}

void subtractInPlace(const double* src, double* srcDst, int n)
{
    ippsSub_64f_I(src, srcDst, n);
}

void add(const double* a, const double* b, double* r, int n)
{
    ippsAdd_64f(a, b, r, n);
}

void subtract(const double* a, const double* b, double* r, int n)
{
    // The kit subtracts its first operand from its second.
    ippsSub_64f(b, a, r, n);
}

void addScalarInPlace(double s, double* srcDst, int n)
{
    ippsAddC_64f_I(s, srcDst, n);
}

void subtractScalarInPlace(double s, double* srcDst, int n)
{
    ippsSubC_64f_I(s, srcDst, n);
}

void multiplyScalarInPlace(double s, double* srcDst, int n)
{
    ippsMulC_64f_I(s, srcDst, n);
}

void multiplyScalar(const double* a, double s, double* r, int n)
{
    ippsMulC_64f(a, s, r, n);
}

void divideScalar(const double* a, double s, double* r, int n)
{
    ippsDivC_64f(a, s, r, n);
}

} // namespace cMatrixKernels
