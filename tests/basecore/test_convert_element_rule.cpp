// The sequence rule converts each element through the element rule of its
// pair, so a type that specialises the element rule converts in lists and
// vectors too, with the scalar results unchanged.
#include "basecore/cTypeConverter.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <gtest/gtest.h>

#include <limits>

namespace {

// A value type with a rule of its own, as another library would add one.
struct Celsius
{
    double degrees = 0.0;
};

} // namespace

template <>
struct cTypeConversion<Celsius, int>
{
    // Rounded to whole degrees, which the scalar rule (truncation) would not do.
    static void apply(int& o_to, const Celsius& i_from) { o_to = int(i_from.degrees + (i_from.degrees < 0 ? -0.5 : 0.5)); }
};

namespace {

TEST(TypeConverterSequenceRule, ElementsGoThroughTheElementRuleOfTheirPair)
{
    const QList<Celsius> from{{21.6}, {-3.7}, {0.2}};
    QVector<int> to{7, 7, 7, 7};
    cTypeConverter<QList<Celsius>, QVector<int>>(false).convert(&to, &from);
    EXPECT_EQ(to, QVector<int>({22, -4, 0}));

    QList<int> list{1};
    const QVector<Celsius> vector{{9.5}};
    cTypeConverter<QVector<Celsius>, QList<int>>(false).convert(&list, &vector);
    EXPECT_EQ(list, QList<int>({10}));
}

TEST(TypeConverterSequenceRule, ScalarElementsKeepTheScalarResults)
{
    const QVector<double> from{2.9, -2.9, 1e300};
    QList<int> to;
    cTypeConverter<QVector<double>, QList<int>>(false).convert(&to, &from);
    // Truncation toward zero; beyond the range the lowest value.
    EXPECT_EQ(to, QList<int>({2, -2, std::numeric_limits<int>::min()}));

    const QList<int> numbers{0, 5};
    QVector<QVariant> variants;
    cTypeConverter<QList<int>, QVector<QVariant>>(false).convert(&variants, &numbers);
    ASSERT_EQ(variants.size(), 2);
    EXPECT_EQ(variants[1], QVariant(5));
}

} // namespace
