#pragma once

// Variable-length numeric vector: direction and position of the geometry
// types, rows and columns of matrices, and a value of its own in value trees.
// The elements live in an implicitly shared QVector, so copies are cheap and
// every write detaches first. Element indices are not checked: callers keep
// them below the size.

#include "basecore/cGeoTraits.h"

#include <QVector>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

template <typename T>
class cVector
{
public:
    cVector() = default;
    cVector(T x, T y) : m_data{x, y} {}
    cVector(T x, T y, T z) : m_data{x, y, z} {}
    cVector(T x, T y, T z, T w) : m_data{x, y, z, w} {}

    template <typename U = T, tGeoIfFloat<U> = 0>
    cVector(std::initializer_list<T> list) : m_data(list)
    {
    }

    // Element-wise conversion; floating values going to int are truncated.
    template <typename U>
    explicit cVector(const cVector<U>& other)
    {
        const unsigned n = other.getSize();
        m_data.resize(int(n));
        for (unsigned i = 0; i < n; ++i)
            m_data[int(i)] = static_cast<T>(other[i]);
    }

    cVector(const cVector& other) = default;
    cVector(cVector&& other) noexcept : m_data(std::move(other.m_data)) {}
    cVector& operator=(const cVector& other) = default;
    // Exchanges the arrays: the source keeps this vector's former elements.
    cVector& operator=(cVector&& other) noexcept
    {
        m_data.swap(other.m_data);
        return *this;
    }
    ~cVector() = default;

    unsigned getSize() const { return unsigned(m_data.size()); }
    void setSize(unsigned n) { m_data.resize(int(n)); }

    T getComponent(unsigned i) const { return m_data.at(int(i)); }
    void setComponent(unsigned i, T v) { m_data[int(i)] = v; }

    T getX() const { return m_data.at(0); }
    T getY() const { return m_data.at(1); }
    T getZ() const { return m_data.at(2); }
    void setX(T v) { m_data[0] = v; }
    void setY(T v) { m_data[1] = v; }
    void setZ(T v) { m_data[2] = v; }
    T& getXRef() { return m_data[0]; }
    T& getYRef() { return m_data[1]; }
    T& getZRef() { return m_data[2]; }

    const T& operator[](const unsigned& i) const { return m_data.at(int(i)); }
    T& operator[](const unsigned& i) { return m_data[int(i)]; }

    bool isNull() const
    {
        for (const T& v : m_data)
            if (v != T(0))
                return false;
        return true;
    }

    bool operator==(const cVector& other) const
    {
        if (m_data.size() != other.m_data.size())
            return false;
        for (int i = 0; i < m_data.size(); ++i)
            if (!cGeoTraits<T>::isEqual(m_data.at(i), other.m_data.at(i)))
                return false;
        return true;
    }
    bool operator!=(const cVector& other) const { return !(*this == other); }

    // The element-wise operations stop at the shorter operand: elements of this
    // vector beyond the other's size stay as they are.
    cVector& operator+=(const cVector& other)
    {
        const int n = std::min(m_data.size(), other.m_data.size());
        T* d = m_data.data();
        const T* o = other.m_data.constData();
        for (int i = 0; i < n; ++i)
            d[i] += o[i];
        return *this;
    }
    cVector& operator-=(const cVector& other)
    {
        const int n = std::min(m_data.size(), other.m_data.size());
        T* d = m_data.data();
        const T* o = other.m_data.constData();
        for (int i = 0; i < n; ++i)
            d[i] -= o[i];
        return *this;
    }
    cVector& scale(const cVector& other)
    {
        const int n = std::min(m_data.size(), other.m_data.size());
        T* d = m_data.data();
        const T* o = other.m_data.constData();
        for (int i = 0; i < n; ++i)
            d[i] *= o[i];
        return *this;
    }
    cVector& operator*=(T s)
    {
        for (T& v : m_data)
            v *= s;
        return *this;
    }
    // The int form divides with truncation towards zero; a zero divisor is a
    // caller error there (the hardware raises the integer division fault).
    cVector& operator/=(T s)
    {
        for (T& v : m_data)
            v /= s;
        return *this;
    }
    void negate()
    {
        for (T& v : m_data)
            v = -v;
    }

    template <typename U = T, tGeoIfFloat<U> = 0>
    void setLength(T len)
    {
        const T l = getLength();
        if (l > T(0))
            *this *= len / l;
    }
    template <typename U = T, tGeoIfFloat<U> = 0>
    void normalize()
    {
        setLength(T(1));
    }

    cVector negated() const
    {
        cVector r(*this);
        r.negate();
        return r;
    }
    cVector scaled(const cVector& other) const
    {
        cVector r(*this);
        r.scale(other);
        return r;
    }
    template <typename U = T, tGeoIfFloat<U> = 0>
    cVector normalized() const
    {
        cVector r(*this);
        r.normalize();
        return r;
    }

    T dotProduct(const cVector& other) const
    {
        T sum = T(0);
        const int n = m_data.size();
        if (n != other.m_data.size())
            return sum;
        const T* a = m_data.constData();
        const T* b = other.m_data.constData();
        for (int i = 0; i < n; ++i)
            sum += a[i] * b[i];
        return sum;
    }

    cVector crossProduct(const cVector& b) const
    {
        if (m_data.size() != 3 || b.m_data.size() != 3)
            return cVector();
        const T* a = m_data.constData();
        const T* c = b.m_data.constData();
        return cVector(a[1] * c[2] - c[1] * a[2], a[2] * c[0] - c[2] * a[0], a[0] * c[1] - c[0] * a[1]);
    }

    T getSquareLength() const
    {
        T sum = T(0);
        for (const T& v : m_data)
            sum += v * v;
        return sum;
    }

    template <typename U = T, tGeoIfFloat<U> = 0>
    T getLength() const
    {
        return geoRoot(getSquareLength());
    }

    T getManhattanLength() const
    {
        T sum = T(0);
        for (const T& v : m_data)
            sum += magnitude(v);
        return sum;
    }

    // Largest element magnitude from index 1 on; element 0 is deliberately not
    // taken into account.
    T maxNorm() const
    {
        T result = T(0);
        for (int i = 1; i < m_data.size(); ++i) {
            const T m = magnitude(m_data.at(i));
            if (m > result)
                result = m;
        }
        return result;
    }

    // Vector of the given length at the given angle in degrees; the y component
    // is negated because image y points downwards.
    template <typename U = T, tGeoIfFloat<U> = 0>
    static cVector fromPolar(T length, T angle)
    {
        const double theta = static_cast<T>(double(angle) * 6.283185307179586 / 360.0);
        return cVector(static_cast<T>(double(length) * std::cos(theta)),
                       static_cast<T>(-double(length) * std::sin(theta)));
    }

    friend cVector operator*(const cVector& v, T s)
    {
        cVector r(v);
        r *= s;
        return r;
    }
    friend cVector operator*(T s, const cVector& v) { return v * s; }
    friend cVector operator/(const cVector& v, T s)
    {
        cVector r(v);
        r /= s;
        return r;
    }
    friend cVector operator+(const cVector& a, const cVector& b)
    {
        cVector r(a);
        r += b;
        return r;
    }
    friend cVector operator-(const cVector& a, const cVector& b)
    {
        cVector r(a);
        r -= b;
        return r;
    }

private:
    static T magnitude(T v) { return v < T(0) ? T(-v) : v; }

    QVector<T> m_data;
};

typedef cVector<int> cIntVector;
typedef cVector<float> cFltVector;
typedef cVector<double> cDblVector;
