#ifndef BASECORE_CMATRIX_H
#define BASECORE_CMATRIX_H

#include "basecore/basecore_export.h"

#include "basecore/cGeoTraits.h"
#include "basecore/cVector.h"

#include <QVarLengthArray>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

// Non-template kernels of the matrices, exported by basecore. Every shape
// reaching them is checked by the caller; none has a zero dimension.
namespace cMatrixKernels {

// c (m x n, pre-zeroed) = op(a) * op(b), op transposing when its flag is set.
// a is stored aRows x aCols, b is stored bRows x bCols; the inner dimension is
// the common part k of op(a)'s columns and op(b)'s rows, k >= 1.
BASECORE_EXPORT void multiply(bool transposeA, const double* a, unsigned aRows, unsigned aCols, bool transposeB, const double* b,
              unsigned bRows, unsigned bCols, double* c);

// Exact determinant (fraction-free elimination); wraps to int like int arithmetic.
BASECORE_EXPORT int determinant(const int* a, unsigned n);
// Gaussian elimination with partial pivoting.
BASECORE_EXPORT float determinant(const float* a, unsigned n);
// LU factorisation.
BASECORE_EXPORT double determinant(const double* a, unsigned n);

// In-place inverse of the n x n matrix a; false for a singular one, in which
// case a holds intermediate values (callers pass a copy).
BASECORE_EXPORT bool invert(float* a, unsigned n);
BASECORE_EXPORT bool invert(double* a, unsigned n);

// Element-wise double arithmetic over n > 0 elements.
BASECORE_EXPORT void addInPlace(const double* src, double* srcDst, int n);        // srcDst += src
BASECORE_EXPORT void subtractInPlace(const double* src, double* srcDst, int n);   // srcDst -= src
BASECORE_EXPORT void add(const double* a, const double* b, double* r, int n);      // r = a + b
BASECORE_EXPORT void subtract(const double* a, const double* b, double* r, int n); // r = a - b
BASECORE_EXPORT void addScalarInPlace(double s, double* srcDst, int n);
BASECORE_EXPORT void subtractScalarInPlace(double s, double* srcDst, int n);
BASECORE_EXPORT void multiplyScalarInPlace(double s, double* srcDst, int n);
BASECORE_EXPORT void multiplyScalar(const double* a, double s, double* r, int n);
BASECORE_EXPORT void divideScalar(const double* a, double s, double* r, int n);

} // namespace cMatrixKernels

// Dense row-major matrix over int, float and double. Element (r, c) is at
// index r * columns + c; up to 9 elements need no heap block.
template <typename T>
class cMatrix
{
public:
    // Fill cursor: `m << 1, 2, 3, 4` writes row by row; values past the last
    // element are dropped. It points at the matrix and lives for one statement.
    class cMatInit
    {
    public:
        cMatInit() = default;
        explicit cMatInit(cMatrix<T>* matrix) : m_matrix(matrix) {}

        cMatInit& operator<<(T v)
        {
            m_row = 0;
            m_column = 0;
            if (m_matrix && m_matrix->m_rows > 0 && m_matrix->m_columns > 0)
                put(v);
            return *this;
        }

        cMatInit& operator,(T v)
        {
            if (m_matrix && m_matrix->m_columns > 0 && m_row < m_matrix->m_rows)
                put(v);
            return *this;
        }

        cMatrix<T>* getMatrix() const { return m_matrix; }

    private:
        void put(T v)
        {
            m_matrix->m_data[int(m_row * m_matrix->m_columns + m_column)] = v;
            if (++m_column == m_matrix->m_columns) {
                m_column = 0;
                ++m_row;
            }
        }

        cMatrix<T>* m_matrix = nullptr;
        quint32 m_row = 0;
        quint32 m_column = 0;
    };

    // Walks the elements in row-major order.
    class Iterator
    {
    public:
        explicit Iterator(cMatrix<T>& m)
            : m_first(m.elementCount() > 0 ? m.data() : nullptr), m_count(m.elementCount())
        {
        }

        Iterator& operator++() { ++m_pos; return *this; }
        Iterator& operator--() { --m_pos; return *this; }
        Iterator& operator+=(int n) { m_pos += n; return *this; }
        Iterator& operator-=(int n) { m_pos -= n; return *this; }
        bool isValid() const { return m_first && m_pos >= 0 && m_pos < m_count; }
        T& operator*() const { return m_first[m_pos]; }
        void set2Last() { m_pos = m_count - 1; }

    private:
        // Positions are kept as an index so that stepping before the first
        // element stays well defined.
        T* m_first;
        qint64 m_pos = 0;
        qint64 m_count;
    };

    cMatrix() : m_init(this) {}

    cMatrix(unsigned rows, unsigned columns, const T* data) : m_init(this)
    {
        reshape(rows, columns);
        if (data)
            std::copy(data, data + m_data.size(), m_data.data());
        else
            std::fill(m_data.begin(), m_data.end(), T(0));
    }

    explicit cMatrix(const cVector<T>& v) : m_init(this)
    {
        reshape(v.getSize(), 1);
        for (unsigned i = 0; i < m_rows; ++i)
            m_data[int(i)] = v[i];
    }

    // Window of src with its top-left element at src(row, column). Parts of
    // the window outside src are 0.
    cMatrix(const cMatrix<T>& src, unsigned row, unsigned column, unsigned rows, unsigned columns) : m_init(this)
    {
        reshape(rows, columns);
        std::fill(m_data.begin(), m_data.end(), T(0));
        for (unsigned r = 0; r < rows && qint64(row) + r < src.m_rows; ++r)
            for (unsigned c = 0; c < columns && qint64(column) + c < src.m_columns; ++c)
                at(r, c) = src(row + r, column + c);
    }

    cMatrix(const cMatrix<T>& other) : m_data(other.m_data), m_rows(other.m_rows), m_columns(other.m_columns), m_init(this) {}

    // A move copies: the source keeps its elements.
    cMatrix(cMatrix<T>&& other) : cMatrix(static_cast<const cMatrix<T>&>(other)) {}

    // Converted element by element; to int the nearest integer with halves
    // toward positive infinity.
    template <typename U, typename = std::enable_if_t<!std::is_same_v<U, T>>>
    explicit cMatrix(const cMatrix<U>& other) : m_init(this)
    {
        reshape(other.getRowCount(), other.getColumnCount());
        const U* s = other.data();
        for (int i = 0; i < m_data.size(); ++i) {
            m_data[i] = geoRound<T>(s[i]);
        }
    }

    cMatrix<T>& operator=(const cMatrix<T>& other)
    {
        if (this != &other) {
            m_data = other.m_data;
            m_rows = other.m_rows;
            m_columns = other.m_columns;
        }
        m_init = cMatInit(this);
        return *this;
    }

    cMatrix<T>& operator=(cMatrix<T>&& other) { return *this = static_cast<const cMatrix<T>&>(other); }

    cMatrix<T>& operator=(T v)
    {
        set2Value(v);
        return *this;
    }

    void set2Value(T v) { std::fill(m_data.begin(), m_data.end(), v); }

    ~cMatrix() = default;

    // ---- shape and elements (indices are not checked) ----
    unsigned getRowCount() const { return m_rows; }
    unsigned getColumnCount() const { return m_columns; }

    T& operator()(unsigned r, unsigned c)
    {
        Q_ASSERT(r < m_rows && c < m_columns);
        return at(r, c);
    }
    const T& operator()(unsigned r, unsigned c) const
    {
        Q_ASSERT(r < m_rows && c < m_columns);
        return at(r, c);
    }

    T* data() { return m_data.data(); }
    const T* data() const { return m_data.data(); }

    // Keeps the first elements in storage order; added elements are 0.
    void resize(unsigned rows, unsigned columns)
    {
        if (rows == m_rows && columns == m_columns)
            return;
        const int old = m_data.size();
        reshape(rows, columns);
        if (m_data.size() > old)
            std::fill(m_data.begin() + old, m_data.end(), T(0));
    }

    // ---- filling ----
    static cMatrix<T> createIdentity(unsigned n, T value)
    {
        cMatrix<T> m(n, n, nullptr);
        m.setIdentity(value);
        return m;
    }

    void setIdentity(T value)
    {
        set2Value(T(0));
        const unsigned n = std::min(m_rows, m_columns);
        for (unsigned i = 0; i < n; ++i)
            at(i, i) = value;
    }

    // Writes src with src(0, 0) at (row, column), clipped to this matrix.
    cMatrix<T>& copyMatrix(const cMatrix<T>& src, unsigned row, unsigned column)
    {
        if (row >= m_rows || column >= m_columns)
            return *this;
        const unsigned rows = std::min(m_rows - row, src.m_rows);
        const unsigned columns = std::min(m_columns - column, src.m_columns);
        for (unsigned r = 0; r < rows; ++r)
            std::copy(&src.at(r, 0), &src.at(r, 0) + columns, &at(row + r, column));
        return *this;
    }

    bool swapRows(unsigned a, unsigned b)
    {
        if (a >= m_rows || b >= m_rows)
            return false;
        if (a != b)
            std::swap_ranges(&at(a, 0), &at(a, 0) + m_columns, &at(b, 0));
        return true;
    }

    cMatInit init() const { return m_init; }

    // Writes v at (0, 0) and hands out a cursor standing on the next element.
    cMatInit operator<<(T v)
    {
        m_init = cMatInit(this);
        m_init << v;
        return m_init;
    }

    // ---- extraction (an index out of range gives an empty result) ----
    cMatrix<T> getRow(unsigned r) const
    {
        if (r >= m_rows)
            return cMatrix<T>();
        return cMatrix<T>(1, m_columns, &at(r, 0));
    }

    cMatrix<T> getColumn(unsigned c) const
    {
        if (c >= m_columns)
            return cMatrix<T>();
        return cMatrix<T>(*this, 0, c, m_rows, 1);
    }

    cVector<T> getRowAsVector(unsigned r) const
    {
        cVector<T> v;
        if (r >= m_rows)
            return v;
        v.setSize(m_columns);
        for (unsigned c = 0; c < m_columns; ++c)
            v[c] = at(r, c);
        return v;
    }

    cVector<T> getColumnAsVector(unsigned c) const
    {
        cVector<T> v;
        if (c >= m_columns)
            return v;
        v.setSize(m_rows);
        for (unsigned r = 0; r < m_rows; ++r)
            v[r] = at(r, c);
        return v;
    }

    cVector<T> getDiagonalAsVector() const
    {
        cVector<T> v;
        const unsigned n = std::min(m_rows, m_columns);
        v.setSize(n);
        for (unsigned i = 0; i < n; ++i)
            v[i] = at(i, i);
        return v;
    }

    T trace() const
    {
        T s = 0;
        const unsigned n = std::min(m_rows, m_columns);
        for (unsigned i = 0; i < n; ++i)
            s += at(i, i);
        return s;
    }

    // ---- comparison ----
    // Pairs where either value is within 1e-12 of zero must agree within
    // 1e-12, whatever epsilon says; the others within epsilon.
    bool compareWithEpsilon(const cMatrix<T>& other, T epsilon) const
    {
        if (m_rows != other.m_rows || m_columns != other.m_columns)
            return false;
        for (unsigned c = 0; c < m_columns; ++c) {
            for (unsigned r = 0; r < m_rows; ++r) {
                const T a = at(r, c);
                const T b = other.at(r, c);
                const double diff = magnitudeOfDifference(a, b);
                const bool nearZero = std::fabs(double(a)) <= 1e-12 || std::fabs(double(b)) <= 1e-12;
                if (!(diff <= (nearZero ? 1e-12 : double(epsilon))))
                    return false;
            }
        }
        return true;
    }

    bool operator==(const cMatrix<T>& other) const { return compareWithEpsilon(other, defaultEpsilon()); }
    bool operator!=(const cMatrix<T>& other) const { return !(*this == other); }

    bool isSymmetric() const
    {
        if (m_rows != m_columns)
            return false;
        return transposed().compareWithEpsilon(*this, defaultEpsilon());
    }

    // ---- element-wise arithmetic ----
    // int and float take the overlapping part of a smaller operand; double
    // needs equal shapes and otherwise leaves this matrix unchanged.
    cMatrix<T>& operator+=(const cMatrix<T>& other)
    {
        if constexpr (isDouble) {
            if (sameShape(other) && !isEmpty())
                cMatrixKernels::addInPlace(other.data(), data(), elementCount());
        } else {
            combine(other, [](T& a, T b) { a += b; });
        }
        return *this;
    }

    cMatrix<T>& operator-=(const cMatrix<T>& other)
    {
        if constexpr (isDouble) {
            if (sameShape(other) && !isEmpty())
                cMatrixKernels::subtractInPlace(other.data(), data(), elementCount());
        } else {
            combine(other, [](T& a, T b) { a -= b; });
        }
        return *this;
    }

    cMatrix<T> operator+(const cMatrix<T>& other) const
    {
        if constexpr (isDouble) {
            if (!sameShape(other) || isEmpty())
                return *this;
            cMatrix<T> r(m_rows, m_columns, nullptr);
            cMatrixKernels::add(data(), other.data(), r.data(), elementCount());
            return r;
        } else {
            cMatrix<T> r(*this);
            r += other;
            return r;
        }
    }

    cMatrix<T> operator-(const cMatrix<T>& other) const
    {
        if constexpr (isDouble) {
            if (!sameShape(other) || isEmpty())
                return *this;
            cMatrix<T> r(m_rows, m_columns, nullptr);
            cMatrixKernels::subtract(data(), other.data(), r.data(), elementCount());
            return r;
        } else {
            cMatrix<T> r(*this);
            r -= other;
            return r;
        }
    }

    cMatrix<T>& operator+=(T s)
    {
        if constexpr (isDouble) {
            if (!isEmpty())
                cMatrixKernels::addScalarInPlace(s, data(), elementCount());
        } else {
            for (T& e : m_data)
                e += s;
        }
        return *this;
    }

    cMatrix<T>& operator-=(T s)
    {
        if constexpr (isDouble) {
            if (!isEmpty())
                cMatrixKernels::subtractScalarInPlace(s, data(), elementCount());
        } else {
            for (T& e : m_data)
                e -= s;
        }
        return *this;
    }

    cMatrix<T>& operator*=(T s)
    {
        if constexpr (isDouble) {
            if (!isEmpty())
                cMatrixKernels::multiplyScalarInPlace(s, data(), elementCount());
        } else {
            for (T& e : m_data)
                e *= s;
        }
        return *this;
    }

    cMatrix<T> operator-() const
    {
        cMatrix<T> r(*this);
        if constexpr (isDouble) {
            if (!isEmpty())
                cMatrixKernels::multiplyScalarInPlace(-1.0, r.data(), elementCount());
        } else {
            for (T& e : r.m_data)
                e = negated(e);
        }
        return r;
    }

    cMatrix<T> operator-(T s) const
    {
        cMatrix<T> r(*this);
        r -= s;
        return r;
    }

    friend cMatrix<T> operator*(const cMatrix<T>& m, T s) { return m.timesScalar(s); }
    friend cMatrix<T> operator*(T s, const cMatrix<T>& m) { return m.timesScalar(s); }

    // int: truncating division; a zero divisor gives 0.
    friend cMatrix<T> operator/(const cMatrix<T>& m, T s)
    {
        cMatrix<T> r(m.m_rows, m.m_columns, nullptr);
        if constexpr (isDouble) {
            if (!m.isEmpty())
                cMatrixKernels::divideScalar(m.data(), s, r.data(), m.elementCount());
        } else {
            for (int i = 0; i < m.m_data.size(); ++i)
                r.m_data[i] = divide(m.m_data[i], s);
        }
        return r;
    }

    // Elements equal to 0 stay 0.
    friend cMatrix<T> operator/(T s, const cMatrix<T>& m)
    {
        cMatrix<T> r(m);
        for (T& e : r.m_data)
            if (e != T(0))
                e = divide(s, e);
        return r;
    }

    // ---- products ----
    // The inner dimension is the common part of this matrix's columns and
    // B's rows; a zero inner dimension gives zeros.
    cMatrix<T> operator*(const cMatrix<T>& B) const { return multiply(false, B, false); }

    cMatrix<T> multiply(bool transposeThis, const cMatrix<T>& B, bool transposeB) const
    {
        const unsigned m = transposeThis ? m_columns : m_rows;
        const unsigned thisInner = transposeThis ? m_rows : m_columns;
        const unsigned bInner = transposeB ? B.m_columns : B.m_rows;
        const unsigned n = transposeB ? B.m_rows : B.m_columns;
        const unsigned k = std::min(thisInner, bInner);
        cMatrix<T> r(m, n, nullptr);
        if (m == 0 || n == 0 || k == 0)
            return r;
        if constexpr (isDouble) {
            cMatrixKernels::multiply(transposeThis, data(), m_rows, m_columns, transposeB, B.data(), B.m_rows,
                                     B.m_columns, r.data());
        } else {
            auto a = [&](unsigned i, unsigned j) { return transposeThis ? at(j, i) : at(i, j); };
            auto b = [&](unsigned i, unsigned j) { return transposeB ? B.at(j, i) : B.at(i, j); };
            // Row i of the result gathers a(i, kk) * row kk of op(B), in
            // increasing kk, starting from the kk = 0 product.
            for (unsigned i = 0; i < m; ++i) {
                T* out = &r.at(i, 0);
                const T a0 = a(i, 0);
                for (unsigned j = 0; j < n; ++j)
                    out[j] = a0 * b(0, j);
                for (unsigned kk = 1; kk < k; ++kk) {
                    const T aik = a(i, kk);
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

    cMatrix<T>& operator*=(const cMatrix<T>& B) { return *this = *this * B; }

    // Vector products over the common part of the vector and the matrix side.
    friend cVector<T> operator*(const cMatrix<T>& M, const cVector<T>& v)
    {
        cVector<T> r;
        r.setSize(M.m_rows);
        const unsigned k = std::min(M.m_columns, v.getSize());
        if (M.m_rows == 0 || k == 0)
            return r;
        if constexpr (isDouble) {
            cMatrixKernels::multiply(false, M.data(), M.m_rows, M.m_columns, false, &v[0], v.getSize(), 1, &r[0]);
        } else {
            for (unsigned i = 0; i < M.m_rows; ++i) {
                T s = 0;
                for (unsigned j = 0; j < k; ++j)
                    s += M.at(i, j) * v[j];
                r[i] = s;
            }
        }
        return r;
    }

    friend cVector<T> operator*(const cVector<T>& v, const cMatrix<T>& M)
    {
        cVector<T> r;
        r.setSize(M.m_columns);
        const unsigned k = std::min(M.m_rows, v.getSize());
        if (M.m_columns == 0 || k == 0)
            return r;
        if constexpr (isDouble) {
            cMatrixKernels::multiply(false, &v[0], 1, v.getSize(), false, M.data(), M.m_rows, M.m_columns, &r[0]);
        } else {
            for (unsigned i = 0; i < M.m_columns; ++i) {
                T s = 0;
                for (unsigned j = 0; j < k; ++j)
                    s += v[j] * M.at(j, i);
                r[i] = s;
            }
        }
        return r;
    }

    // ---- transposition, determinant, inverse ----
    cMatrix<T> transposed() const
    {
        cMatrix<T> r(m_columns, m_rows, nullptr);
        transposeInto(r.data());
        return r;
    }

    void transpose()
    {
        if constexpr (isDouble) {
            // In place: the cursor keeps its position.
            QVarLengthArray<T, 9> t(m_data.size());
            transposeInto(t.data());
            std::copy(t.begin(), t.end(), m_data.begin());
            std::swap(m_rows, m_columns);
        } else {
            *this = transposed();
        }
    }

    T determinant(bool* ok) const
    {
        const bool square = m_rows == m_columns && m_rows > 0;
        if (ok)
            *ok = square;
        if (!square)
            return T(0);
        return cMatrixKernels::determinant(data(), m_rows);
    }

    // Replaces a square, non-empty matrix by its inverse. A matrix that is
    // not square, is empty or turns out singular is left unchanged.
    template <typename U = T, typename = std::enable_if_t<!std::is_integral_v<U>>>
    bool invert()
    {
        if (m_rows != m_columns || m_rows == 0)
            return false;
        cMatrix<T> work(*this);
        if (!cMatrixKernels::invert(work.data(), m_rows))
            return false;
        std::copy(work.m_data.begin(), work.m_data.end(), m_data.begin());
        return true;
    }

    // The int form has no inverse: an unchanged copy and false.
    cMatrix<T> inverted(bool* ok) const
    {
        cMatrix<T> r(*this);
        bool done = false;
        if constexpr (!std::is_integral_v<T>)
            done = r.invert();
        if (ok)
            *ok = done;
        return r;
    }

private:
    static constexpr bool isDouble = std::is_same_v<T, double>;

    static T defaultEpsilon()
    {
        if constexpr (std::is_integral_v<T>)
            return 0;
        else
            return std::numeric_limits<T>::epsilon();
    }

    // |a - b| with the difference formed in T; int differences cannot overflow.
    static double magnitudeOfDifference(T a, T b)
    {
        if constexpr (std::is_integral_v<T>)
            return std::fabs(double(qint64(a) - qint64(b)));
        else
            return double(std::fabs(a - b));
    }

    // Integer division that never traps: by 0 gives 0, by -1 wraps like
    // int negation does.
    static T divide(T a, T b)
    {
        if constexpr (std::is_integral_v<T>) {
            if (b == 0)
                return 0;
            if (b == -1)
                return negated(a);
            return a / b;
        } else {
            return a / b;
        }
    }

    static T negated(T a)
    {
        if constexpr (std::is_integral_v<T>)
            return T(0u - unsigned(a));
        else
            return -a;
    }

    void reshape(unsigned rows, unsigned columns)
    {
        const quint64 count = quint64(rows) * columns;
        if (count > quint64(std::numeric_limits<int>::max()))
            qBadAlloc();
        m_rows = rows;
        m_columns = columns;
        m_data.resize(int(count));
    }

    int elementCount() const { return m_data.size(); }
    bool isEmpty() const { return m_data.isEmpty(); }
    bool sameShape(const cMatrix<T>& o) const { return m_rows == o.m_rows && m_columns == o.m_columns; }

    T& at(unsigned r, unsigned c) { return m_data[int(r * m_columns + c)]; }
    const T& at(unsigned r, unsigned c) const { return m_data.data()[r * m_columns + c]; }

    template <typename Op>
    void combine(const cMatrix<T>& other, Op op)
    {
        const unsigned rows = std::min(m_rows, other.m_rows);
        const unsigned columns = std::min(m_columns, other.m_columns);
        for (unsigned r = 0; r < rows; ++r)
            for (unsigned c = 0; c < columns; ++c)
                op(at(r, c), other.at(r, c));
    }

    cMatrix<T> timesScalar(T s) const
    {
        cMatrix<T> r(m_rows, m_columns, nullptr);
        if constexpr (isDouble) {
            if (!isEmpty())
                cMatrixKernels::multiplyScalar(data(), s, r.data(), elementCount());
        } else {
            for (int i = 0; i < m_data.size(); ++i)
                r.m_data[i] = m_data[i] * s;
        }
        return r;
    }

    // Blocked so that both sides stay in cache for large matrices.
    void transposeInto(T* dst) const
    {
        constexpr unsigned kBlock = 32;
        for (unsigned r0 = 0; r0 < m_rows; r0 += kBlock)
            for (unsigned c0 = 0; c0 < m_columns; c0 += kBlock) {
                const unsigned rEnd = std::min(m_rows, r0 + kBlock);
                const unsigned cEnd = std::min(m_columns, c0 + kBlock);
                for (unsigned r = r0; r < rEnd; ++r)
                    for (unsigned c = c0; c < cEnd; ++c)
                        dst[quint64(c) * m_rows + r] = at(r, c);
            }
    }

    QVarLengthArray<T, 9> m_data;
    quint32 m_rows = 0;
    quint32 m_columns = 0;
    cMatInit m_init;
};

extern template class BASECORE_EXPORT cMatrix<int>;
extern template class BASECORE_EXPORT cMatrix<float>;
extern template class BASECORE_EXPORT cMatrix<double>;

#endif
