#ifndef BASECORE_CMATRIX_H
#define BASECORE_CMATRIX_H

#include "basecore/basecore_export.h"

#include "basecore/cGeoTraits.h"
#include "basecore/cVector.h"

#include <QVarLengthArray>
#include <QtGlobal>

#include <algorithm>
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
    cMatrix(unsigned rows, unsigned columns, const T* data);
    explicit cMatrix(const cVector<T>& v);
    // Window of src with its top-left element at src(row, column). Parts of
    // the window outside src are 0.
    cMatrix(const cMatrix<T>& src, unsigned row, unsigned column, unsigned rows, unsigned columns);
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

    cMatrix<T>& operator=(const cMatrix<T>& other);
    cMatrix<T>& operator=(cMatrix<T>&& other) { return *this = static_cast<const cMatrix<T>&>(other); }
    cMatrix<T>& operator=(T v)
    {
        set2Value(v);
        return *this;
    }

    void set2Value(T v);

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
    void resize(unsigned rows, unsigned columns);

    // ---- filling ----
    static cMatrix<T> createIdentity(unsigned n, T value);
    void setIdentity(T value);
    // Writes src with src(0, 0) at (row, column), clipped to this matrix.
    cMatrix<T>& copyMatrix(const cMatrix<T>& src, unsigned row, unsigned column);
    bool swapRows(unsigned a, unsigned b);

    cMatInit init() const { return m_init; }

    // Writes v at (0, 0) and hands out a cursor standing on the next element.
    cMatInit operator<<(T v)
    {
        m_init = cMatInit(this);
        m_init << v;
        return m_init;
    }

    // ---- extraction (an index out of range gives an empty result) ----
    cMatrix<T> getRow(unsigned r) const;
    cMatrix<T> getColumn(unsigned c) const;
    cVector<T> getRowAsVector(unsigned r) const;
    cVector<T> getColumnAsVector(unsigned c) const;
    cVector<T> getDiagonalAsVector() const;
    T trace() const;

    // ---- comparison ----
    // Pairs where either value is within 1e-12 of zero must agree within
    // 1e-12, whatever epsilon says; the others within epsilon.
    bool compareWithEpsilon(const cMatrix<T>& other, T epsilon) const;
    bool operator==(const cMatrix<T>& other) const { return compareWithEpsilon(other, defaultEpsilon()); }
    bool operator!=(const cMatrix<T>& other) const { return !(*this == other); }
    bool isSymmetric() const;

    // ---- element-wise arithmetic ----
    // int and float take the overlapping part of a smaller operand; double
    // needs equal shapes and otherwise leaves this matrix unchanged.
    cMatrix<T>& operator+=(const cMatrix<T>& other);
    cMatrix<T>& operator-=(const cMatrix<T>& other);
    cMatrix<T> operator+(const cMatrix<T>& other) const;
    cMatrix<T> operator-(const cMatrix<T>& other) const;
    cMatrix<T>& operator+=(T s);
    cMatrix<T>& operator-=(T s);
    cMatrix<T>& operator*=(T s);
    cMatrix<T> operator-() const;
    cMatrix<T> operator-(T s) const;

    friend cMatrix<T> operator*(const cMatrix<T>& m, T s) { return m.timesScalar(s); }
    friend cMatrix<T> operator*(T s, const cMatrix<T>& m) { return m.timesScalar(s); }
    // int: truncating division; a zero divisor gives 0.
    friend cMatrix<T> operator/(const cMatrix<T>& m, T s) { return m.dividedBy(s); }
    // Elements equal to 0 stay 0.
    friend cMatrix<T> operator/(T s, const cMatrix<T>& m) { return m.dividing(s); }

    // ---- products ----
    // The inner dimension is the common part of this matrix's columns and
    // B's rows; a zero inner dimension gives zeros.
    cMatrix<T> operator*(const cMatrix<T>& B) const { return multiply(false, B, false); }
    cMatrix<T> multiply(bool transposeThis, const cMatrix<T>& B, bool transposeB) const;
    cMatrix<T>& operator*=(const cMatrix<T>& B) { return *this = *this * B; }

    // Vector products over the common part of the vector and the matrix side.
    friend cVector<T> operator*(const cMatrix<T>& M, const cVector<T>& v) { return M.timesVector(v); }
    friend cVector<T> operator*(const cVector<T>& v, const cMatrix<T>& M) { return M.vectorTimes(v); }

    // ---- transposition, determinant, inverse ----
    cMatrix<T> transposed() const;
    void transpose();
    T determinant(bool* ok) const;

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
    cMatrix<T> inverted(bool* ok) const;

private:
    static T defaultEpsilon()
    {
        if constexpr (std::is_integral_v<T>)
            return 0;
        else
            return std::numeric_limits<T>::epsilon();
    }

    void reshape(unsigned rows, unsigned columns);
    int elementCount() const { return m_data.size(); }

    T& at(unsigned r, unsigned c) { return m_data[int(r * m_columns + c)]; }
    const T& at(unsigned r, unsigned c) const { return m_data.data()[r * m_columns + c]; }

    cMatrix<T> timesScalar(T s) const;
    cMatrix<T> dividedBy(T s) const;
    cMatrix<T> dividing(T s) const;
    cVector<T> timesVector(const cVector<T>& v) const;
    cVector<T> vectorTimes(const cVector<T>& v) const;
    // Blocked so that both sides stay in cache for large matrices.
    void transposeInto(T* dst) const;

    QVarLengthArray<T, 9> m_data;
    quint32 m_rows = 0;
    quint32 m_columns = 0;
    cMatInit m_init;
};

extern template class BASECORE_EXPORT cMatrix<int>;
extern template class BASECORE_EXPORT cMatrix<float>;
extern template class BASECORE_EXPORT cMatrix<double>;

#endif
