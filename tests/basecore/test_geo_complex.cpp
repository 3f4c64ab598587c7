// cComplex: comparisons, the argument and the functions built on it, the
// division forms and the text output.

#include "basecore/cComplex.h"

#include <QString>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Compares complex values in single and double precision with results worked out by hand. Tabular
// tests walk an array of named rows and put the row name in the trace, so a failure says which
// input broke. Exact operations are checked with the class's own comparison, while results that
// pass through pi or trigonometric functions get an explicit tolerance. The tests hold no common
// mutable state and can run in any order.
const double kInf = std::numeric_limits<double>::infinity();

TEST(GeoComplex, ComparisonWithinMachineEpsilon)
{
    // The literal rounds to 1 + 2^-23, the next float after 1, so a difference of one machine
    // epsilon still has to count as equal.
    EXPECT_TRUE(cFltComplex(1, 0) == 1.0000001f);
    EXPECT_TRUE(1.0000001f == cFltComplex(1, 0));
    // Against a plain real number the imaginary part gets no tolerance: 1e-30 is far below epsilon
    // and still makes the values differ. Negative zero passes because it compares equal to zero.
    EXPECT_FALSE(cFltComplex(1, 1e-30f) == 1.0f);
    EXPECT_TRUE(cFltComplex(1, -0.0f) == 1.0f);
    // 1 + 2e-16 is stored as 1 + 2^-52, one step above 1, and is accepted. 1 + 1e-15 lies several
    // steps away and is not.
    EXPECT_TRUE(cDblComplex(1, 2) == cDblComplex(1 + 2e-16, 2));
    EXPECT_FALSE(cDblComplex(1, 2) == cDblComplex(1 + 1e-15, 2));
    EXPECT_TRUE(cDblComplex(1, 2) != cDblComplex(1, 2.001));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(cDblComplex(nan, 0) == cDblComplex(nan, 0));
}

struct ArgCase
{
    const char* name;
    double re;
    double im;
    double arg;
};

TEST(GeoComplex, ArgumentTable)
{
    // The expected range is -pi (excluded) to pi (included). A negative real with imaginary part
    // -0.0 has to give +pi, where std::atan2 would give -pi. In the third quadrant, (-1, -0.5)
    // gives atan(0.5) - pi, about -2.678.
    const ArgCase cases[] = {
        {"positiveReal", 2, 0, 0},
        {"negativeReal", -1, 0, M_PI},
        {"negativeRealNegativeZero", -1, -0.0, M_PI},
        {"thirdQuadrant", -1, -0.5, std::atan(0.5) - M_PI},
        {"secondQuadrant", -1, 0.5, M_PI - std::atan(0.5)},
        {"imaginaryUp", 0, 3, M_PI / 2},
        {"imaginaryDown", 0, -3, -M_PI / 2},
        {"zero", 0, 0, 0},
        {"negativeZero", -0.0, -0.0, 0},
    };
    for (const ArgCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(cDblComplex(c.re, c.im).getArg(), c.arg, 1e-15);
        EXPECT_NEAR(cFltComplex(float(c.re), float(c.im)).getArg(), c.arg, 1e-6);
    }
    // The exact angle is about 1e-6 below pi/2, while EXPECT_FLOAT_EQ allows four float steps of
    // about 1.2e-7. The check therefore holds only if so small a real part is treated as zero.
    EXPECT_FLOAT_EQ(cFltComplex(0.000001f, 1).getArg(), float(M_PI / 2));
}

// The argument of zero is 0, so the functions built on it stay finite.
TEST(GeoComplex, FunctionsOfZeroAreDefined)
{
    const cDblComplex zero;
    EXPECT_EQ(zero.sqrt(), cDblComplex(0, 0));
    EXPECT_EQ(zero.log().getReal(), -kInf);
    EXPECT_EQ(zero.log().getImaginary(), 0);
    EXPECT_EQ(zero.log10().getReal(), -kInf);
    EXPECT_EQ(zero.pow(2.0), cDblComplex(0, 0));
    EXPECT_EQ(cFltComplex().sqrt(), cFltComplex(0, 0));
}

TEST(GeoComplex, ElementaryFunctions)
{
    // In polar form -4 has modulus 4 and argument pi. The root has modulus 2 and argument pi/2,
    // which is 2i. M_PI is itself rounded, so the real part may be a tiny non-zero number.
    const cDblComplex s = cDblComplex(-4, 0).sqrt();
    EXPECT_NEAR(s.getReal(), 0, 1e-15);
    EXPECT_NEAR(s.getImaginary(), 2, 1e-15);
    const cDblComplex e = cDblComplex(0, M_PI).exp();
    EXPECT_NEAR(e.getReal(), -1, 1e-15);
    EXPECT_NEAR(e.getImaginary(), 0, 1e-15);
    // getNorm is the squared modulus, 9 + 16 = 25, and getAbs is its root, 5.
    EXPECT_EQ(cDblComplex(3, 4).getAbs(), 5);
    EXPECT_EQ(cDblComplex(3, 4).getNorm(), 25);
    EXPECT_EQ(cDblComplex(3, 4).getConjugate(), cDblComplex(3, -4));
    EXPECT_EQ(cDblComplex(1, 2).sqr(), cDblComplex(-3, 4));
    // Squaring i doubles its argument from pi/2 to pi, giving -1.
    const cDblComplex p = cDblComplex(0, 1).pow(2.0);
    EXPECT_NEAR(p.getReal(), -1, 1e-15);
    EXPECT_NEAR(p.getImaginary(), 0, 1e-15);
    // i^i = e^(-pi/2)
    const cDblComplex ii = cDblComplex(0, 1).pow(cDblComplex(0, 1));
    EXPECT_NEAR(ii.getReal(), std::exp(-M_PI / 2), 1e-15);
    EXPECT_NEAR(ii.getImaginary(), 0, 1e-15);
    const cDblComplex l = cDblComplex(100, 0).log10();
    EXPECT_NEAR(l.getReal(), 2, 1e-15);
    const cDblComplex z(0.3, -0.7);
    const cDblComplex t = z.tan();
    const cDblComplex ratio = z.sin() / z.cos();
    EXPECT_EQ(t, ratio);
    // The real part of sin(x + iy) is sin(x) * cosh(y).
    EXPECT_NEAR(z.sin().getReal(), std::sin(0.3) * std::cosh(-0.7), 1e-15);
    const cDblComplex polar = cDblComplex::fromPolar(2, M_PI / 2);
    EXPECT_NEAR(polar.getReal(), 0, 1e-15);
    EXPECT_NEAR(polar.getImaginary(), 2, 1e-15);
}

TEST(GeoComplex, Division)
{
    // 6 / 2i is 6 * (-2i) / 4 = -3i.
    EXPECT_EQ(6.0 / cDblComplex(0, 2), cDblComplex(0, -3));
    EXPECT_EQ(cDblComplex(4, 2) / 2.0, cDblComplex(2, 1));
    // Multiplying by the conjugate gives (1 + 2i)(3 - 4i) = 11 + 2i, and dividing by 25 gives 0.44
    // + 0.08i.
    EXPECT_EQ(cDblComplex(1, 2) / cDblComplex(3, 4), cDblComplex(0.44, 0.08));
    // Each part is divided by the divisor itself: no overflow through x * x.
    const cFltComplex big = cFltComplex(4, 2) / 1e20f;
    // Squaring 1e20f would give 1e40, beyond the float maximum of about 3.4e38, and the quotient
    // would be lost.
    EXPECT_FLOAT_EQ(big.getReal(), 4e-20f);
    EXPECT_FLOAT_EQ(big.getImaginary(), 2e-20f);
    cFltComplex inPlace(4, 2);
    inPlace /= 1e20f;
    EXPECT_EQ(inPlace.getReal(), big.getReal());
    EXPECT_EQ(inPlace.getImaginary(), big.getImaginary());
}

TEST(GeoComplex, ArithmeticAndCompoundForms)
{
    const cDblComplex z(1, 2);
    const cDblComplex w(3, -1);
    // (1 + 2i)(3 - i) = 3 - i + 6i + 2 = 5 + 5i.
    EXPECT_EQ(z * w, cDblComplex(5, 5));
    EXPECT_EQ(z + 1.0, cDblComplex(2, 2));
    EXPECT_EQ(1.0 - z, cDblComplex(0, -2));
    EXPECT_EQ(2.0 * z, cDblComplex(2, 4));
    EXPECT_EQ(-z, cDblComplex(-1, -2));
    cDblComplex c = z;
    // The operand is the object being written. If the new real part, -3, were stored before the
    // imaginary part is computed, the result would be -3 - 12i instead of -3 + 4i. The division
    // below has the same hazard.
    c *= c;
    EXPECT_EQ(c, z * z);
    c = z;
    c /= c;
    EXPECT_EQ(c, cDblComplex(1, 0));
    c = z;
    c += 3.0;
    EXPECT_EQ(c, cDblComplex(4, 2));
    EXPECT_EQ(cDblComplex(std::complex<double>(5, 6)), cDblComplex(5, 6));
    EXPECT_EQ(cFltComplex(cDblComplex(0.1, 0.2)).getReal(), 0.1f);
}

TEST(GeoComplex, TextOutput)
{
    // The sign between the parts belongs to the imaginary number, so -2 must not print as "+-2i".
    // An imaginary part of -0.0 prints as +0i.
    const struct
    {
        const char* name;
        cDblComplex value;
        const char* text;
    } cases[] = {
        {"negativeImaginary", cDblComplex(1.5, -2), "(1.5-2i)"},
        {"positiveImaginary", cDblComplex(1.5, 2), "(1.5+2i)"},
        {"zero", cDblComplex(), "(0+0i)"},
        {"negativeZeroImaginary", cDblComplex(2, -0.0), "(2+0i)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString out;
        QTextStream s(&out);
        s << c.value;
        s.flush();
        EXPECT_EQ(out.toStdString(), c.text);
    }
}

} // namespace
