/*
 * Does complex arithmetic on a plain pair of parts and derives the transcendental functions from
 * polar form. getAbs and getArg supply modulus and angle to sqrt, log, log10 and both pow forms,
 * so the branch chosen in getArg decides which of several possible results these return. Two
 * tolerances are in use: epsilon for equality, and the wider fuzzyBound for deciding in getArg
 * that a part is zero.
 */
#pragma once

// Complex number over float or double: two adjacent parts, real first, so
// that arrays of complex pixels can be handed to code expecting (re, im)
// pairs.

#include <QTextStream>

#include <cmath>
#include <complex>
#include <limits>
#include <type_traits>

template <typename T>
class cComplex
{
    static_assert(std::is_floating_point<T>::value, "cComplex exists for float and double only");

public:
    // Not explicit, so a real number converts to a complex one with imaginary part 0, and the
    // default value is 0.
    cComplex(T real = T(0), T imaginary = T(0)) : re(real), im(imaginary) {}
    cComplex(const std::complex<T>& c) : re(c.real()), im(c.imag()) {}
    template <typename U>
    explicit cComplex(const cComplex<U>& c) : re(static_cast<T>(c.getReal())), im(static_cast<T>(c.getImaginary()))
    {
    }

    T getReal() const { return re; }
    T getImaginary() const { return im; }
    void setReal(T v) { re = v; }
    void setImaginary(T v) { im = v; }

    cComplex& operator+=(T x)
    {
        re += x;
        return *this;
    }
    cComplex& operator-=(T x)
    {
        re -= x;
        return *this;
    }
    cComplex& operator*=(T x)
    {
        re *= x;
        im *= x;
        return *this;
    }
    // Divides each part by x, so that a large divisor does not overflow.
    cComplex& operator/=(T x)
    {
        re /= x;
        im /= x;
        return *this;
    }
    cComplex& operator+=(const cComplex& w)
    {
        re += w.re;
        im += w.im;
        return *this;
    }
    cComplex& operator-=(const cComplex& w)
    {
        re -= w.re;
        im -= w.im;
        return *this;
    }
    // The product is complete before either part is overwritten, so w may be this same object.
    cComplex& operator*=(const cComplex& w)
    {
        *this = *this * w;
        return *this;
    }
    cComplex& operator/=(const cComplex& w)
    {
        *this = *this / w;
        return *this;
    }

    cComplex operator-() const { return cComplex(-re, -im); }

    friend cComplex operator+(const cComplex& z, T x) { return cComplex(z.re + x, z.im); }
    friend cComplex operator+(T x, const cComplex& z) { return cComplex(z.re + x, z.im); }
    friend cComplex operator-(const cComplex& z, T x) { return cComplex(z.re - x, z.im); }
    // T(0) - z.im gives +0 for an imaginary part of +0, where a plain minus sign would give -0.
    friend cComplex operator-(T x, const cComplex& z) { return cComplex(x - z.re, T(0) - z.im); }
    friend cComplex operator*(const cComplex& z, T x) { return cComplex(z.re * x, z.im * x); }
    friend cComplex operator*(T x, const cComplex& z) { return cComplex(z.re * x, z.im * x); }
    friend cComplex operator/(const cComplex& z, T x) { return cComplex(z.re / x, z.im / x); }
    friend cComplex operator/(T x, const cComplex& z) { return cComplex(x, T(0)) / z; }
    friend cComplex operator+(const cComplex& z, const cComplex& w) { return cComplex(z.re + w.re, z.im + w.im); }
    friend cComplex operator-(const cComplex& z, const cComplex& w) { return cComplex(z.re - w.re, z.im - w.im); }
    friend cComplex operator*(const cComplex& z, const cComplex& w)
    {
        return cComplex(z.re * w.re - z.im * w.im, z.im * w.re + z.re * w.im);
    }
    friend cComplex operator/(const cComplex& z, const cComplex& w)
    {
        // den is the squared modulus of w, which must not be zero. For (-5+10i) / (3+4i) den is 25
        // and the parts are 25 / 25 = 1 and 50 / 25 = 2.
        const T den = w.re * w.re + w.im * w.im;
        return cComplex((z.re * w.re + z.im * w.im) / den, (z.im * w.re - z.re * w.im) / den);
    }

    // Parts within the machine epsilon of T.
    friend bool operator==(const cComplex& z, const cComplex& w)
    {
        // The tolerance is absolute: from magnitude 2 upwards neighbouring values lie further
        // apart than epsilon, so the test becomes exact there. A NaN part makes it false.
        return std::fabs(z.re - w.re) <= epsilon() && std::fabs(z.im - w.im) <= epsilon();
    }
    friend bool operator!=(const cComplex& z, const cComplex& w) { return !(z == w); }
    // Against a real number the imaginary part must be exactly zero.
    friend bool operator==(const cComplex& z, T x) { return std::fabs(z.re - x) <= epsilon() && z.im == T(0); }
    friend bool operator==(T x, const cComplex& z) { return z == x; }
    friend bool operator!=(const cComplex& z, T x) { return !(z == x); }
    friend bool operator!=(T x, const cComplex& z) { return !(z == x); }

    // The squared modulus: 3+4i gives 25 here and 5 from getAbs.
    T getNorm() const { return re * re + im * im; }
    T getAbs() const { return std::sqrt(re * re + im * im); }

    // In (-pi, pi]; the argument of zero is 0.
    T getArg() const
    {
        const T bound = fuzzyBound();
        const bool reNull = std::fabs(re) <= bound;
        if (reNull && std::fabs(im) <= bound)
            return T(0);
        // A real part within the bound counts as zero, which places the number on the imaginary
        // axis and avoids dividing by it.
        if (reNull && im < T(0))
            return static_cast<T>(-M_PI / 2.0);
        if (reNull && im > T(0))
            return static_cast<T>(M_PI / 2.0);
        if (re < T(0)) {
            // atan covers the right half-plane only, so the left half is shifted by pi towards the
            // sign of im: -1+i gives -pi/4 + pi = 3pi/4, -1-i gives pi/4 - pi = -3pi/4. An im of
            // zero takes the + branch, hence pi for -1.
            const double a = double(std::atan(im / re));
            return static_cast<T>(im < T(0) ? a - M_PI : a + M_PI);
        }
        if (re > T(0))
            return std::atan(im / re);
        // Reached only when a NaN part makes the comparisons above fail.
        return T(0);
    }

    cComplex getConjugate() const { return cComplex(re, -im); }
    cComplex sqr() const { return cComplex(re * re - im * im, T(2) * re * im); }
    // Halving an angle from (-pi, pi] selects the root in the right half-plane: 3+4i gives 2+i.
    // The std:: prefix is needed, as the members hide the functions of the same name.
    cComplex sqrt() const
    {
        const T r = std::sqrt(getAbs());
        const T theta = getArg() / T(2);
        return cComplex(r * std::cos(theta), r * std::sin(theta));
    }
    cComplex exp() const
    {
        const T e = std::exp(re);
        return cComplex(e * std::cos(im), e * std::sin(im));
    }
    cComplex log() const { return cComplex(std::log(getAbs()), getArg()); }
    cComplex log10() const
    {
        return cComplex(std::log10(getAbs()), static_cast<T>(double(getArg()) / M_LN10));
    }
    cComplex pow(T p) const
    {
        const T rp = std::pow(getAbs(), p);
        const T phi = p * getArg();
        return cComplex(rp * std::cos(phi), rp * std::sin(phi));
    }
    // Computes exp(w * log z) in polar form: f is the modulus and phi the angle. For i to the
    // power i, r = 1 and theta = pi/2, so f = exp(-pi/2), about 0.208, and phi = 0. The base must
    // not be zero, since phi uses log(r).
    cComplex pow(const cComplex& w) const
    {
        const T r = getAbs();
        const T theta = getArg();
        const T f = std::pow(r, w.re) * std::exp(-w.im * theta);
        const T phi = w.im * std::log(r) + w.re * theta;
        return cComplex(f * std::cos(phi), f * std::sin(phi));
    }
    cComplex sin() const
    {
        return cComplex(std::sin(re) * std::cosh(im), std::cos(re) * std::sinh(im));
    }
    cComplex cos() const
    {
        return cComplex(std::cos(re) * std::cosh(im), -(std::sin(re) * std::sinh(im)));
    }
    cComplex tan() const { return sin() / cos(); }

    static cComplex fromPolar(T r, T theta) { return cComplex(r * std::cos(theta), r * std::sin(theta)); }

    // "(re+imi)": a "+" for an imaginary part >= 0 (-0 included), the numbers
    // in the stream's own formatting.
    friend QTextStream& operator<<(QTextStream& s, const cComplex& z)
    {
        s << "(" << z.re;
        if (z.im >= T(0))
            s << "+";
        s << z.im << "i)";
        return s;
    }

private:
    static constexpr T epsilon() { return std::numeric_limits<T>::epsilon(); }
    static constexpr T fuzzyBound() { return std::is_same<T, float>::value ? T(1e-5f) : T(1e-12); }

    // These must stay the sole data members, in this order and without virtual functions, or
    // arrays no longer read as (re, im) pairs.
    T re;
    T im;
};

typedef cComplex<float> cFltComplex;
typedef cComplex<double> cDblComplex;
