// Kernels of cMatrix (products, determinants and inverses), the bodies of the
// template and its three exported instances.
#include "basecore/cMatrix.h"

#include <QVarLengthArray>

#include <ipp/ipps.h>

#include <cblas.h>
#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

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
// This limit also sizes the stack arrays of the inline paths: 16 x 16 doubles take 2048 bytes, and
// doubling the limit would take four times that.
constexpr unsigned kInlineLuLimit = 16;

// The data flow runs its own threads; BLAS must not start a pool of its own.
void ensureSingleThreadedBlas()
{
    // The initialiser of a function-local static runs once, even when several threads get here
    // together. The thread count is a setting of the whole library, so every path that calls BLAS
    // or LAPACK below comes through here first.
    static const bool pinned = [] {
        openblas_set_num_threads(1);
        return true;
    }();
    (void)pinned;
}

// Elements lie row by row, so (2, 1) of a matrix 4 wide is element 9. The row is widened before
// the multiplication so that the product is formed in 64 bits.
inline double& el(double* a, unsigned n, unsigned r, unsigned c)
{
    return a[quint64(r) * n + c];
}

// Row of the largest magnitude at or below i in column i; the first wins.
template <typename T>
unsigned pivotRow(const T* a, unsigned n, unsigned i)
{
    // A NaN below the diagonal is never picked, as comparing with it is false; a NaN on the
    // diagonal stays picked for the same reason. Callers that must refuse NaN therefore test the
    // pivot themselves.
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

// Whole rows change places, including the columns already eliminated. luInPlace relies on that:
// its stored multipliers have to travel with their row.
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
    // perm[i] names the row exchanged with row i at step i; it is a list of exchanges, not a
    // finished permutation. For the rows (0, 1) and (2, 3) the first step exchanges them, the
    // diagonal becomes 2 and 1, and the one exchange makes the determinant -2.
    int swaps = 0;
    for (unsigned i = 0; i < n; ++i) {
        const unsigned p = pivotRow(a, n, i);
        perm[i] = p;
        if (p != i) {
            swapRows(a, n, i, p);
            ++swaps;
        }
        const double pivot = el(a, n, i, i);
        // Only an exact 0 stops the factorisation. A NaN pivot passes this test and spreads into
        // the factors, so the determinant computed from them is NaN too.
        if (pivot == 0.0)
            return -1;
        for (unsigned j = i + 1; j < n; ++j) {
            const double f = el(a, n, j, i) / pivot;
            // The multiplier takes the place of the element it eliminates, so one array ends up
            // holding both factors: multipliers below the diagonal, the upper factor on and above
            // it.
            el(a, n, j, i) = f;
            for (unsigned k = i + 1; k < n; ++k)
                el(a, n, j, k) -= f * el(a, n, i, k);
        }
    }
    return swaps;
}

} // namespace

// Writes the m x n product row by row to c, which must have room for it and must not overlap a or
// b, since c is written while the inputs are still being read.
void multiply(bool transposeA, const double* a, unsigned aRows, unsigned aCols, bool transposeB, const double* b,
              unsigned bRows, unsigned bCols, double* c)
{
    const unsigned m = transposeA ? aCols : aRows;
    const unsigned n = transposeB ? bRows : bCols;
    // Where the inner sizes differ, the smaller one counts and the surplus rows or columns are
    // ignored instead of being refused.
    const unsigned k = std::min(transposeA ? aRows : aCols, transposeB ? bCols : bRows);
    // Nothing is written to c here, so a caller that expects zeros for an empty inner size must
    // have put them there.
    if (m == 0 || n == 0 || k == 0)
        return;
    // The limit is on the number of multiply-adds, not on the shape: 4 x 4 by 4 x 4 makes 64 and
    // stays inline, as does 8 x 8 by a vector, while 5 x 5 by 5 x 5 makes 125 and goes to dgemm.
    if (quint64(m) * n * k <= kInlineProductLimit) {
        // Strides select the transposition, so the inner loop has no branch.
        const quint64 aRowStep = transposeA ? 1 : aCols, aInnerStep = transposeA ? aCols : 1;
        const quint64 bInnerStep = transposeB ? 1 : bCols, bColumnStep = transposeB ? bCols : 1;
        for (unsigned i = 0; i < m; ++i)
            for (unsigned j = 0; j < n; ++j) {
                // For a transposed 2 x 3 matrix, row 1 of the operand starts at a + 1 and steps by
                // 3, so it reads a[1] and a[4], which is the stored column 1.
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
    // The row strides are the stored column counts, also for transposed operands and when k is
    // smaller than the stored inner size. The factor 0.0 makes dgemm overwrite c instead of adding
    // to it.
    cblas_dgemm(CblasRowMajor, transposeA ? CblasTrans : CblasNoTrans, transposeB ? CblasTrans : CblasNoTrans,
                int(m), int(n), int(k), 1.0, a, int(aCols), b, int(bCols), 0.0, c, int(n));
}

// Division-free determinant (Berkowitz) in arithmetic modulo 2^32: exactly
// the low 32 bits of the true determinant, however large the minors grow.
// O(n^4), so it only serves matrices whose minors leave 64 bits.
quint32 determinantModulo32(const int* a, unsigned n)
{
    // Conversion to unsigned keeps the residue modulo 2^32, and unsigned arithmetic wraps by
    // definition, so no step below can overflow in the undefined way. The matrix must have at
    // least one element, as (0, 0) is read at once.
    auto at = [&](unsigned r, unsigned c) { return quint32(a[quint64(r) * n + c]); };
    // Coefficients of the characteristic polynomial of the leading block,
    // highest power first.
    std::vector<quint32> poly{1u, 0u - at(0, 0)};
    std::vector<quint32> toeplitz, x, y, next;
    // Each round borders the leading r x r block with row and column r. On entry poly holds the r
    // + 1 coefficients of that block, on exit the r + 2 coefficients of the larger one.
    for (unsigned r = 1; r < n; ++r) {
        toeplitz.assign(r + 2, 0u);
        toeplitz[0] = 1u;
        toeplitz[1] = 0u - at(r, r);
        // x starts as the part of column r above the diagonal and is multiplied by the leading
        // block once per round of k. Its product with row r gives the next entry of toeplitz.
        x.resize(r);
        for (unsigned i = 0; i < r; ++i)
            x[i] = at(i, r);
        for (unsigned k = 2; k < r + 2; ++k) {
            quint32 s = 0u;
            for (unsigned i = 0; i < r; ++i)
                s += at(r, i) * x[i];
            toeplitz[k] = 0u - s;
            // The last entry needs no further power of the block, so the matrix-vector product,
            // the costly part, is skipped.
            if (k + 1 == r + 2)
                break;
            y.assign(r, 0u);
            for (unsigned i = 0; i < r; ++i)
                for (unsigned j = 0; j < r; ++j)
                    y[i] += at(i, j) * x[j];
            x.swap(y);
        }
        // This multiplies poly by the lower triangular matrix whose diagonals are the entries of
        // toeplitz. Rows (1, 2) and (3, 4) start with poly 1, -1; toeplitz is 1, -4, -6, and the
        // result is 1, -5, -2.
        next.assign(r + 2, 0u);
        for (unsigned i = 0; i < r + 2; ++i)
            for (unsigned j = 0; j <= std::min(i, r); ++j)
                next[i] += toeplitz[i - j] * poly[j];
        poly.swap(next);
    }
    // The last coefficient is the determinant of the negated matrix, which has the opposite sign
    // when n is odd. In the example above n is 2 and -2 is the answer as it stands.
    return n % 2 ? 0u - poly[n] : poly[n];
}

int determinant(const int* a, unsigned n)
{
    // Bareiss: every intermediate entry is a minor of a, so each division is
    // exact. Products are formed in 128 bits, entries kept in 64; a minor
    // that does not fit hands over to the division-free form.
    QVarLengthArray<qint64, 64> w(int(quint64(n) * n));
    // The elimination works on a widened copy because the fallback has to start again from the
    // untouched input.
    for (int i = 0; i < w.size(); ++i)
        w[i] = a[i];
    auto at = [&](unsigned r, unsigned c) -> qint64& { return w[int(quint64(r) * n + c)]; };
    bool negative = false;
    qint64 previous = 1;
    const __int128 lo = std::numeric_limits<qint64>::min();
    const __int128 hi = std::numeric_limits<qint64>::max();
    for (unsigned i = 0; i + 1 < n; ++i) {
        // With exact arithmetic the size of the pivot does not matter, so the first non-zero entry
        // will do. A column with none makes the determinant 0.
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
                // Two 64-bit entries multiply to at most 2^126 in magnitude, so both products are
                // exact before they are subtracted.
                if (__builtin_sub_overflow(__int128(at(j, k)) * at(i, i), __int128(at(j, i)) * at(i, k), &v))
                    return int(determinantModulo32(a, n));
                // The divisor is the pivot of the step before, 1 at first. For a diagonal of 2, 3,
                // 4 the first step leaves 6 and 8, and the second computes 8 * 6 / 2 = 24, the
                // determinant.
                v /= previous;
                if (v < lo || v > hi)
                    return int(determinantModulo32(a, n));
                at(j, k) = qint64(v);
            }
            // This entry is cleared only after the k loop, which reads it for every column of the
            // row.
            at(j, i) = 0;
        }
        // The pivot was chosen non-zero, so the next step never divides by 0.
        previous = at(i, i);
    }
    // The negation is done unsigned, as the smallest 64-bit value has no positive counterpart.
    // This read needs n to be at least 1, which the member function determinant makes sure of.
    const quint64 last = quint64(at(n - 1, n - 1));
    // Like every int result, wraps when it does not fit.
    return int(quint32(negative ? 0u - last : last));
}

// Runs the elimination in float at every size; no BLAS or LAPACK call is involved. The input is
// copied because the elimination destroys it.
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
        // A pivot of 0 here means pivotRow found no larger magnitude in the column. It is
        // multiplied into the product like any other, and only the division by it is left out.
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
    // The loop stops one short, since the last row has nothing below it to eliminate, so its
    // diagonal element is multiplied in here.
    product *= at(n - 1, n - 1);
    return exchanges % 2 ? -product : product;
}

double determinant(const double* a, unsigned n)
{
    if (n <= kInlineLuLimit) {
        double w[kInlineLuLimit * kInlineLuLimit];
        unsigned perm[kInlineLuLimit];
        // The rows are packed at width n, not at the width of the array, because luInPlace and el
        // step by n.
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
    // A positive answer reports an exactly zero pivot and is not an error here: that 0 stands on
    // the diagonal and goes into the product below.
    const lapack_int info = LAPACKE_dgetrf(LAPACK_ROW_MAJOR, int(n), int(n), w.data(), int(n), pivots.data());
    // A negative answer means the factorisation did not run (LAPACKE refuses
    // input holding NaN); there is no determinant to give.
    if (info < 0)
        return std::numeric_limits<double>::quiet_NaN();
    double product = 1;
    for (unsigned i = 0; i < n; ++i) {
        product *= w[int(quint64(i) * n + i)];
        // LAPACK counts rows from 1, so an entry of i + 1 means that row i stayed in place. Every
        // other entry is one exchange and flips the sign.
        if (pivots[int(i)] != lapack_int(i + 1))
            product = -product;
    }
    return product;
}

// Works in the caller's storage. When it returns false, a may be partly reduced, so a caller that
// still needs the input has to keep a copy.
bool invert(float* a, unsigned n)
{
    // Gauss-Jordan with full pivoting.
    QVarLengthArray<bool, 64> used(static_cast<int>(n));
    // One flag per index serves rows and columns alike: each pivot is moved to the diagonal, so
    // row pc and column pc are used up together.
    std::fill(used.begin(), used.end(), false);
    QVarLengthArray<std::pair<unsigned, unsigned>, 64> pivots;
    auto at = [&](unsigned r, unsigned c) -> float& { return a[quint64(r) * n + c]; };
    for (unsigned step = 0; step < n; ++step) {
        // Starting below 0 lets even a magnitude of 0 be picked. If the rest of the matrix is all
        // NaN, no comparison succeeds, best stays at -1 and the test below refuses the matrix.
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
        // The limit is absolute, so a matrix whose elements are all tiny counts as singular, while
        // the double form refuses only an exact 0 or a NaN. It also keeps 1 / p within the float
        // range.
        if (best <= 1e-35)
            return false;
        pivots.append({pr, pc});
        if (pr != pc)
            swapRows(a, n, pr, pc);
        used[int(pc)] = true;
        const float p = at(pc, pc);
        // The pivot's place takes over the matching element of the inverse: set to 1 and then
        // scaled with its row, it becomes 1 / p. That is why p is read out first.
        at(pc, pc) = 1;
        const float inv = 1.0f / p;
        for (unsigned c = 0; c < n; ++c)
            at(pc, c) *= inv;
        for (unsigned j = 0; j < n; ++j) {
            if (j == pc)
                continue;
            // The factor is saved and its place cleared before the row is reduced, so that the
            // place ends up holding the inverse's element instead of a leftover of the input.
            const float f = at(j, pc);
            at(j, pc) = 0;
            for (unsigned c = 0; c < n; ++c)
                at(j, c) -= f * at(pc, c);
        }
    }
    // Exchanging rows of the input exchanges columns of the inverse, and the exchanges have to be
    // undone last first. For the rows (0, 1) and (1, 0) the elimination leaves the identity, and
    // swapping its columns gives the right inverse.
    for (int i = pivots.size() - 1; i >= 0; --i) {
        const auto [r, c] = pivots[i];
        if (r != c)
            for (unsigned row = 0; row < n; ++row)
                std::swap(at(row, r), at(row, c));
    }
    return true;
}

// Inverts in place like the float form, and likewise leaves a partly worked over when it returns
// false. The two branches differ in method, not in what the caller sees on success.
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
            // pivotRow can hand back a NaN that stands on the diagonal, so it is tested for here;
            // otherwise the whole matrix would fill with NaN and still be reported as inverted.
            if (pivot == 0.0 || std::isnan(pivot))
                return false;
            // As in the float form, the place is set to 1 so that the row division turns it into 1
            // / pivot.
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
    // Any answer other than 0 ends the attempt, an exactly zero pivot as well as refused input. By
    // then a may already hold the factors.
    if (LAPACKE_dgetrf(LAPACK_ROW_MAJOR, int(n), int(n), a, int(n), pivots.data()) != 0)
        return false;
    // dgetri builds the inverse from the factors and exchanges that dgetrf has just left in a and
    // pivots, so both have to be passed on unchanged.
    return LAPACKE_dgetri(LAPACK_ROW_MAJOR, int(n), a, int(n), pivots.data()) == 0;
}

} // namespace cMatrixKernels

namespace {

// Element-wise double arithmetic over n > 0 elements, by our ipp kit.
inline void addInPlace(const double* src, double* srcDst, int n)
{
    ippsAdd_64f_I(src, srcDst, n);
}

inline void subtractInPlace(const double* src, double* srcDst, int n)
{
    ippsSub_64f_I(src, srcDst, n);
}

inline void add(const double* a, const double* b, double* r, int n)
{
    ippsAdd_64f(a, b, r, n);
}

inline void subtract(const double* a, const double* b, double* r, int n)
{
    // The kit subtracts its first operand from its second.
    ippsSub_64f(b, a, r, n);
}

inline void addScalarInPlace(double s, double* srcDst, int n)
{
    ippsAddC_64f_I(s, srcDst, n);
}

inline void subtractScalarInPlace(double s, double* srcDst, int n)
{
    ippsSubC_64f_I(s, srcDst, n);
}

inline void multiplyScalarInPlace(double s, double* srcDst, int n)
{
    ippsMulC_64f_I(s, srcDst, n);
}

inline void multiplyScalar(const double* a, double s, double* r, int n)
{
    ippsMulC_64f(a, s, r, n);
}

inline void divideScalar(const double* a, double s, double* r, int n)
{
    ippsDivC_64f(a, s, r, n);
}

// |a - b| with the difference formed in T; int differences cannot overflow.
template <typename T>
double magnitudeOfDifference(T a, T b)
{
    // The extremes of int differ by 4294967295, which 64 bits hold and a double represents
    // exactly.
    if constexpr (std::is_integral_v<T>)
        return std::fabs(double(qint64(a) - qint64(b)));
    else
        return double(std::fabs(a - b));
}

template <typename T>
T negated(T a)
{
    // Unsigned subtraction is defined for all values: 5 becomes -5, and -2147483648, which has no
    // positive counterpart, comes back as itself.
    if constexpr (std::is_integral_v<T>)
        return T(0u - unsigned(a));
    else
        return -a;
}

// Integer division that never traps: by 0 gives 0, by -1 wraps like int
// negation does.
template <typename T>
T divide(T a, T b)
{
    if constexpr (std::is_integral_v<T>) {
        if (b == 0)
            return 0;
        // Dividing -2147483648 by -1 would overflow and trap on common processors, so this divisor
        // goes through negated.
        if (b == -1)
            return negated(a);
        return a / b;
    } else {
        // Floating-point types keep their usual rules here, so division by 0 gives an infinity or
        // NaN instead of 0.
        return a / b;
    }
}

// Chooses at compile time between the kit and kernel calls for double and the plain loops for int
// and float. The two branches do not always treat unequal sizes alike; see the operators below.
template <typename T>
constexpr bool isDouble = std::is_same_v<T, double>;

} // namespace

// data must hold rows * columns elements, row by row. Without it the elements are set to 0
// explicitly, and results built with a null pointer, such as that of multiply, rely on this.
template <typename T>
cMatrix<T>::cMatrix(unsigned rows, unsigned columns, const T* data) : m_init(this)
{
    reshape(rows, columns);
    if (data)
        std::copy(data, data + m_data.size(), m_data.data());
    else
        std::fill(m_data.begin(), m_data.end(), T(0));
}

template <typename T>
cMatrix<T>::cMatrix(const cVector<T>& v) : m_init(this)
{
    reshape(v.getSize(), 1);
    for (unsigned i = 0; i < m_rows; ++i)
        m_data[int(i)] = v[i];
}

// Cuts out a window that may reach past the edge of src; what lies outside stays 0. A 2 x 2 window
// at (2, 2) of a 3 x 3 matrix has one copied element and three zeros.
template <typename T>
cMatrix<T>::cMatrix(const cMatrix<T>& src, unsigned row, unsigned column, unsigned rows, unsigned columns)
    : m_init(this)
{
    reshape(rows, columns);
    std::fill(m_data.begin(), m_data.end(), T(0));
    // The sum is formed in 64 bits, since an unsigned offset near its maximum would wrap and seem
    // to lie inside src again.
    for (unsigned r = 0; r < rows && qint64(row) + r < src.m_rows; ++r)
        for (unsigned c = 0; c < columns && qint64(column) + c < src.m_columns; ++c)
            at(r, c) = src(row + r, column + c);
}

template <typename T>
cMatrix<T>& cMatrix<T>::operator=(const cMatrix<T>& other)
{
    if (this != &other) {
        m_data = other.m_data;
        m_rows = other.m_rows;
        m_columns = other.m_columns;
    }
    // m_init is tied to the matrix it was built with, so it is made anew for this one and not
    // taken over from other. This happens on self-assignment too.
    m_init = cMatInit(this);
    return *this;
}

template <typename T>
void cMatrix<T>::set2Value(T v)
{
    std::fill(m_data.begin(), m_data.end(), v);
}

// Elements keep their place in the flat sequence, not their row and column. Growing a 2 x 2 matrix
// of 1, 2, 3, 4 to 2 x 3 gives the rows (1, 2, 3) and (4, 0, 0).
template <typename T>
void cMatrix<T>::resize(unsigned rows, unsigned columns)
{
    if (rows == m_rows && columns == m_columns)
        return;
    const int old = m_data.size();
    reshape(rows, columns);
    if (m_data.size() > old)
        std::fill(m_data.begin() + old, m_data.end(), T(0));
}

template <typename T>
cMatrix<T> cMatrix<T>::createIdentity(unsigned n, T value)
{
    cMatrix<T> m(n, n, nullptr);
    m.setIdentity(value);
    return m;
}

template <typename T>
void cMatrix<T>::setIdentity(T value)
{
    set2Value(T(0));
    const unsigned n = std::min(m_rows, m_columns);
    for (unsigned i = 0; i < n; ++i)
        at(i, i) = value;
}

template <typename T>
cMatrix<T>& cMatrix<T>::copyMatrix(const cMatrix<T>& src, unsigned row, unsigned column)
{
    // This test has to come before the subtractions below, which are unsigned and would wrap to
    // huge sizes for an offset past the edge.
    if (row >= m_rows || column >= m_columns)
        return *this;
    // The block is clipped to what fits from the offset on; the rest of src is dropped and this
    // matrix never grows.
    const unsigned rows = std::min(m_rows - row, src.m_rows);
    const unsigned columns = std::min(m_columns - column, src.m_columns);
    for (unsigned r = 0; r < rows; ++r)
        std::copy(&src.at(r, 0), &src.at(r, 0) + columns, &at(row + r, column));
    return *this;
}

template <typename T>
bool cMatrix<T>::swapRows(unsigned a, unsigned b)
{
    if (a >= m_rows || b >= m_rows)
        return false;
    // std::swap_ranges needs ranges that do not overlap, so a row is not exchanged with itself;
    // the call still counts as a success.
    if (a != b)
        std::swap_ranges(&at(a, 0), &at(a, 0) + m_columns, &at(b, 0));
    return true;
}

template <typename T>
cMatrix<T> cMatrix<T>::getRow(unsigned r) const
{
    if (r >= m_rows)
        return cMatrix<T>();
    // A row lies in one piece and can be copied from its first element. A column does not, so
    // getColumn cuts it out with the window constructor.
    return cMatrix<T>(1, m_columns, &at(r, 0));
}

template <typename T>
cMatrix<T> cMatrix<T>::getColumn(unsigned c) const
{
    if (c >= m_columns)
        return cMatrix<T>();
    return cMatrix<T>(*this, 0, c, m_rows, 1);
}

template <typename T>
cVector<T> cMatrix<T>::getRowAsVector(unsigned r) const
{
    cVector<T> v;
    if (r >= m_rows)
        return v;
    v.setSize(m_columns);
    for (unsigned c = 0; c < m_columns; ++c)
        v[c] = at(r, c);
    return v;
}

template <typename T>
cVector<T> cMatrix<T>::getColumnAsVector(unsigned c) const
{
    cVector<T> v;
    if (c >= m_columns)
        return v;
    v.setSize(m_rows);
    for (unsigned r = 0; r < m_rows; ++r)
        v[r] = at(r, c);
    return v;
}

// For a matrix that is not square the diagonal ends at the shorter side, so a 2 x 5 matrix gives
// two elements. trace and setIdentity use the same limit.
template <typename T>
cVector<T> cMatrix<T>::getDiagonalAsVector() const
{
    cVector<T> v;
    const unsigned n = std::min(m_rows, m_columns);
    v.setSize(n);
    for (unsigned i = 0; i < n; ++i)
        v[i] = at(i, i);
    return v;
}

template <typename T>
T cMatrix<T>::trace() const
{
    T s = 0;
    const unsigned n = std::min(m_rows, m_columns);
    for (unsigned i = 0; i < n; ++i)
        s += at(i, i);
    return s;
}

// Two matrices of the same shape with no elements compare equal, as no element can differ.
// Different shapes are never equal, whatever the epsilon.
template <typename T>
bool cMatrix<T>::compareWithEpsilon(const cMatrix<T>& other, T epsilon) const
{
    if (m_rows != other.m_rows || m_columns != other.m_columns)
        return false;
    for (unsigned c = 0; c < m_columns; ++c) {
        for (unsigned r = 0; r < m_rows; ++r) {
            const T a = at(r, c);
            const T b = other.at(r, c);
            const double diff = magnitudeOfDifference(a, b);
            // When either value is practically 0 the tolerance shrinks to 1e-12, whatever epsilon
            // says. With epsilon 0.01, 1.000 and 1.005 match, but 0 and 0.005 do not.
            const bool nearZero = std::fabs(double(a)) <= 1e-12 || std::fabs(double(b)) <= 1e-12;
            // Written as a negated comparison so that a NaN difference, for which every comparison
            // is false, counts as a mismatch.
            if (!(diff <= (nearZero ? 1e-12 : double(epsilon))))
                return false;
        }
    }
    return true;
}

template <typename T>
bool cMatrix<T>::isSymmetric() const
{
    if (m_rows != m_columns)
        return false;
    return transposed().compareWithEpsilon(*this, defaultEpsilon());
}

// The overlapping part of two matrices, element by element.
template <typename T, typename Op>
void combineOverlap(T* a, unsigned aRows, unsigned aColumns, const T* b, unsigned bRows, unsigned bColumns, Op op)
{
    // Each operand is stepped through with its own column count, and elements of a outside the
    // common part stay as they are. Adding a 3 x 1 matrix to a 2 x 2 one changes only its first
    // column.
    const unsigned rows = std::min(aRows, bRows);
    const unsigned columns = std::min(aColumns, bColumns);
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < columns; ++c)
            op(a[r * aColumns + c], b[r * bColumns + c]);
}

// Unequal shapes are treated differently by type: for double nothing is added at all, for int and
// float the overlapping part is. operator-= and the binary forms follow the same rule.
template <typename T>
cMatrix<T>& cMatrix<T>::operator+=(const cMatrix<T>& other)
{
    if constexpr (isDouble<T>) {
        if (m_rows == other.m_rows && m_columns == other.m_columns && !m_data.isEmpty())
            addInPlace(other.data(), data(), elementCount());
    } else {
        combineOverlap(data(), m_rows, m_columns, other.data(), other.m_rows, other.m_columns,
                       [](T& a, T b) { a += b; });
    }
    return *this;
}

template <typename T>
cMatrix<T>& cMatrix<T>::operator-=(const cMatrix<T>& other)
{
    if constexpr (isDouble<T>) {
        if (m_rows == other.m_rows && m_columns == other.m_columns && !m_data.isEmpty())
            subtractInPlace(other.data(), data(), elementCount());
    } else {
        combineOverlap(data(), m_rows, m_columns, other.data(), other.m_rows, other.m_columns,
                       [](T& a, T b) { a -= b; });
    }
    return *this;
}

template <typename T>
cMatrix<T> cMatrix<T>::operator+(const cMatrix<T>& other) const
{
    if constexpr (isDouble<T>) {
        // Where there is nothing to compute, the result is a copy of the left operand, the same as
        // += would leave.
        if (m_rows != other.m_rows || m_columns != other.m_columns || m_data.isEmpty())
            return *this;
        cMatrix<T> r(m_rows, m_columns, nullptr);
        add(data(), other.data(), r.data(), elementCount());
        return r;
    } else {
        cMatrix<T> r(*this);
        r += other;
        return r;
    }
}

template <typename T>
cMatrix<T> cMatrix<T>::operator-(const cMatrix<T>& other) const
{
    if constexpr (isDouble<T>) {
        if (m_rows != other.m_rows || m_columns != other.m_columns || m_data.isEmpty())
            return *this;
        cMatrix<T> r(m_rows, m_columns, nullptr);
        subtract(data(), other.data(), r.data(), elementCount());
        return r;
    } else {
        cMatrix<T> r(*this);
        r -= other;
        return r;
    }
}

template <typename T>
cMatrix<T>& cMatrix<T>::operator+=(T s)
{
    if constexpr (isDouble<T>) {
        if (!m_data.isEmpty())
            addScalarInPlace(s, data(), elementCount());
    } else {
        for (T& e : m_data)
            e += s;
    }
    return *this;
}

template <typename T>
cMatrix<T>& cMatrix<T>::operator-=(T s)
{
    if constexpr (isDouble<T>) {
        if (!m_data.isEmpty())
            subtractScalarInPlace(s, data(), elementCount());
    } else {
        for (T& e : m_data)
            e -= s;
    }
    return *this;
}

template <typename T>
cMatrix<T>& cMatrix<T>::operator*=(T s)
{
    if constexpr (isDouble<T>) {
        if (!m_data.isEmpty())
            multiplyScalarInPlace(s, data(), elementCount());
    } else {
        for (T& e : m_data)
            e *= s;
    }
    return *this;
}

template <typename T>
cMatrix<T> cMatrix<T>::operator-() const
{
    cMatrix<T> r(*this);
    if constexpr (isDouble<T>) {
        if (!m_data.isEmpty())
            multiplyScalarInPlace(-1.0, r.data(), elementCount());
    } else {
        // Goes through negated so that the smallest int wraps instead of overflowing.
        for (T& e : r.m_data)
            e = negated(e);
    }
    return r;
}

template <typename T>
cMatrix<T> cMatrix<T>::operator-(T s) const
{
    cMatrix<T> r(*this);
    r -= s;
    return r;
}

template <typename T>
cMatrix<T> cMatrix<T>::dividedBy(T s) const
{
    cMatrix<T> r(m_rows, m_columns, nullptr);
    if constexpr (isDouble<T>) {
        if (!m_data.isEmpty())
            divideScalar(data(), s, r.data(), elementCount());
    } else {
        // For int each quotient is cut towards 0, so 7 by 2 gives 3, and a divisor of 0 gives a
        // matrix of zeros.
        for (int i = 0; i < m_data.size(); ++i)
            r.m_data[i] = divide(m_data[i], s);
    }
    return r;
}

// Here the scalar is the dividend and each element the divisor. Elements equal to 0 stay 0 in all
// types, so int elements 3, 0, 5 with s = 12 become 4, 0, 2.
template <typename T>
cMatrix<T> cMatrix<T>::dividing(T s) const
{
    cMatrix<T> r(*this);
    for (T& e : r.m_data)
        if (e != T(0))
            e = divide(s, e);
    return r;
}

template <typename T>
cMatrix<T> cMatrix<T>::multiply(bool transposeThis, const cMatrix<T>& B, bool transposeB) const
{
    const unsigned m = transposeThis ? m_columns : m_rows;
    const unsigned thisInner = transposeThis ? m_rows : m_columns;
    const unsigned bInner = transposeB ? B.m_columns : B.m_rows;
    const unsigned n = transposeB ? B.m_rows : B.m_columns;
    const unsigned k = std::min(thisInner, bInner);
    // The result starts out filled with 0, and that is what the caller gets when the inner size is
    // 0. Being a new matrix, it cannot overlap the operands even when B is this matrix.
    cMatrix<T> r(m, n, nullptr);
    if (m == 0 || n == 0 || k == 0)
        return r;
    if constexpr (isDouble<T>) {
        cMatrixKernels::multiply(transposeThis, data(), m_rows, m_columns, transposeB, B.data(), B.m_rows,
                                 B.m_columns, r.data());
    } else {
        auto a = [&](unsigned i, unsigned j) { return transposeThis ? at(j, i) : at(i, j); };
        auto b = [&](unsigned i, unsigned j) { return transposeB ? B.at(j, i) : B.at(i, j); };
        // Row i of the result gathers a(i, kk) * row kk of op(B), in
        // increasing kk, starting from the kk = 0 product.
        for (unsigned i = 0; i < m; ++i) {
            T* out = &r.at(i, 0);
            // The first product is assigned, the others are added to it. For the rows (1, 2), (3,
            // 4) times (5, 6), (7, 8), row 0 starts as 5, 6 and gains 14, 16 to become 19, 22.
            const T a0 = a(i, 0);
            for (unsigned j = 0; j < n; ++j)
                out[j] = a0 * b(0, j);
            for (unsigned kk = 1; kk < k; ++kk) {
                const T aik = a(i, kk);
                // An untransposed row of B lies in one piece and can be walked with a pointer; a
                // transposed one is read down a column through b.
                if (!transposeB) {
                    const T* row = &B.at(kk, 0);
                    for (unsigned j = 0; j < n; ++j)
                        out[j] += aik * row[j];
                } else {
                    for (unsigned j = 0; j < n; ++j)
                        out[j] += aik * b(kk, j);
                }
            }
        }
    }
    return r;
}

template <typename T>
cVector<T> cMatrix<T>::timesVector(const cVector<T>& v) const
{
    cVector<T> r;
    r.setSize(m_rows);
    // A vector of another length is not refused: only the common part is multiplied. The check for
    // 0 also keeps &v[0] from being formed on an empty vector.
    const unsigned k = std::min(m_columns, v.getSize());
    if (m_rows == 0 || k == 0)
        return r;
    if constexpr (isDouble<T>) {
        cMatrixKernels::multiply(false, data(), m_rows, m_columns, false, &v[0], v.getSize(), 1, &r[0]);
    } else {
        for (unsigned i = 0; i < m_rows; ++i) {
            T s = 0;
            for (unsigned j = 0; j < k; ++j)
                s += at(i, j) * v[j];
            r[i] = s;
        }
    }
    return r;
}

template <typename T>
cVector<T> cMatrix<T>::vectorTimes(const cVector<T>& v) const
{
    cVector<T> r;
    r.setSize(m_columns);
    const unsigned k = std::min(m_rows, v.getSize());
    if (m_columns == 0 || k == 0)
        return r;
    if constexpr (isDouble<T>) {
        // The vector is passed as a matrix of one row, where timesVector passes it as a matrix of
        // one column; the kernel then ignores the surplus of the longer side.
        cMatrixKernels::multiply(false, &v[0], 1, v.getSize(), false, data(), m_rows, m_columns, &r[0]);
    } else {
        for (unsigned i = 0; i < m_columns; ++i) {
            T s = 0;
            for (unsigned j = 0; j < k; ++j)
                s += v[j] * at(j, i);
            r[i] = s;
        }
    }
    return r;
}

template <typename T>
cMatrix<T> cMatrix<T>::transposed() const
{
    cMatrix<T> r(m_columns, m_rows, nullptr);
    transposeInto(r.data());
    return r;
}

template <typename T>
void cMatrix<T>::transpose()
{
    if constexpr (isDouble<T>) {
        // In place: the cursor keeps its position.
        QVarLengthArray<T, 9> t(m_data.size());
        // The elements need a second buffer, as transposeInto would overwrite elements it has yet
        // to read. The number of elements does not change, so copying back needs no reshape, only
        // exchanged dimensions.
        transposeInto(t.data());
        std::copy(t.begin(), t.end(), m_data.begin());
        std::swap(m_rows, m_columns);
    } else {
        *this = transposed();
    }
}

// ok tells only whether the matrix is square and not empty. A singular matrix sets it to true and
// returns 0, so the flag says nothing about whether an inverse exists.
template <typename T>
T cMatrix<T>::determinant(bool* ok) const
{
    const bool square = m_rows == m_columns && m_rows > 0;
    if (ok)
        *ok = square;
    if (!square)
        return T(0);
    return cMatrixKernels::determinant(data(), m_rows);
}

// For int nothing is attempted: ok becomes false and the result is a plain copy. For the other
// types the result is an inverse only when ok is true, so a caller that passes null cannot tell.
template <typename T>
cMatrix<T> cMatrix<T>::inverted(bool* ok) const
{
    cMatrix<T> r(*this);
    bool done = false;
    if constexpr (!std::is_integral_v<T>)
        done = r.invert();
    if (ok)
        *ok = done;
    return r;
}

template <typename T>
void cMatrix<T>::reshape(unsigned rows, unsigned columns)
{
    // The product is formed in 64 bits: 70000 x 70000 is 4900000000 and is refused, whereas in 32
    // bits it would wrap to 605032704 and pass. The check comes before any member changes.
    const quint64 count = quint64(rows) * columns;
    if (count > quint64(std::numeric_limits<int>::max()))
        qBadAlloc();
    m_rows = rows;
    m_columns = columns;
    // Only the length is adjusted; elements are not moved to fit the new shape, and filling them
    // is left to the callers.
    m_data.resize(int(count));
}

template <typename T>
cMatrix<T> cMatrix<T>::timesScalar(T s) const
{
    cMatrix<T> r(m_rows, m_columns, nullptr);
    if constexpr (isDouble<T>) {
        if (!m_data.isEmpty())
            multiplyScalar(data(), s, r.data(), elementCount());
    } else {
        for (int i = 0; i < m_data.size(); ++i)
            r.m_data[i] = m_data[i] * s;
    }
    return r;
}

// dst needs room for all elements and must not be this matrix's own storage. Its rows are m_rows
// long, so element (1, 2) of a 3 x 4 matrix goes to index 2 * 3 + 1 = 7.
template <typename T>
void cMatrix<T>::transposeInto(T* dst) const
{
    // One side of a transposition always jumps from row to row in memory. Working in 32 x 32
    // blocks keeps the rows in use in the cache on both sides; the result does not depend on the
    // block size.
    constexpr unsigned kBlock = 32;
    for (unsigned r0 = 0; r0 < m_rows; r0 += kBlock)
        for (unsigned c0 = 0; c0 < m_columns; c0 += kBlock) {
            // The last block is cut at the edge: 40 rows are done as 0 to 31 and 32 to 39.
            const unsigned rEnd = std::min(m_rows, r0 + kBlock);
            const unsigned cEnd = std::min(m_columns, c0 + kBlock);
            for (unsigned r = r0; r < rEnd; ++r)
                for (unsigned c = c0; c < cEnd; ++c)
                    dst[quint64(c) * m_rows + r] = at(r, c);
        }
}

// The member bodies above are compiled only in this unit, so code elsewhere that needs them can
// link against these three element types; another type needs its own line here, and a determinant
// kernel to match.
template class cMatrix<int>;
template class cMatrix<float>;
template class cMatrix<double>;
