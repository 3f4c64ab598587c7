// Qt meta-types of the value types and what a variant gives back.

#include <gtest/gtest.h>

#include <QSize>
#include <QString>
#include <QVariant>

#include "basecore/c2DPoint.h"
#include "basecore/cMatrix.h"
#include "basecore/cPolygon.h"
#include "basecore/cRange.h"
#include "basecore/cRect.h"
#include "basecore/cValueMetaTypes.h"

TEST(ValueMetaTypes, DeclaredNames)
{
    // The registered name uses the alias sint32 and not int. Code that looks types up by name
    // depends on this exact spelling.
    EXPECT_STREQ(QMetaType::typeName(qMetaTypeId<QList<int>>()), "QList<sint32>");
    EXPECT_STREQ(QMetaType::typeName(qMetaTypeId<QList<double>>()), "QList<float64>");
    EXPECT_EQ(QMetaType::type("cDblPolygon"), qMetaTypeId<cPolygon<double>>());
    EXPECT_EQ(qMetaTypeId<cPolygon<double>>(), qMetaTypeId<cPolygon<double>>());
    EXPECT_STREQ(QVariant::fromValue(cPolygon<double>()).typeName(), "cDblPolygon");
    EXPECT_STREQ(QVariant::fromValue(cRange<int>(1, 2)).typeName(), "cIntRange");
    EXPECT_STREQ(QVariant::fromValue(cMatrix<float>()).typeName(), "cFltMatrix");
    // A point has to be constructed and destroyed properly, whereas the list below is flagged
    // movable, which lets Qt relocate it bytewise.
    const QMetaType::TypeFlags pointFlags = QMetaType::typeFlags(qMetaTypeId<c2DPoint<int>>());
    EXPECT_TRUE(pointFlags.testFlag(QMetaType::WasDeclaredAsMetaType));
    EXPECT_TRUE(pointFlags.testFlag(QMetaType::NeedsConstruction));
    EXPECT_TRUE(QMetaType::typeFlags(qMetaTypeId<QList<int>>()).testFlag(QMetaType::MovableType));
}

TEST(ValueMetaTypes, NumberListsIterate)
{
    const QVariant ints = QVariant::fromValue(QList<int>{1, 2, 3});
    const QVariantList asList = ints.value<QVariantList>();
    ASSERT_EQ(asList.size(), 3);
    // The elements keep their own number type inside the variant list; they are not turned into
    // strings or widened.
    EXPECT_EQ(asList[2].userType(), int(QMetaType::Int));
    EXPECT_EQ(asList[2].toInt(), 3);
    int sum = 0;
    for (const QVariant& v : ints.value<QSequentialIterable>())
        sum += v.toInt();
    EXPECT_EQ(sum, 6);
    const QVariantList doubles = QVariant::fromValue(QList<double>{0.5}).value<QVariantList>();
    ASSERT_EQ(doubles.size(), 1);
    EXPECT_EQ(doubles[0].userType(), int(QMetaType::Double));
}

// A declared type comes only out of a variant that holds exactly it; anything
// else gives the type's default value.
TEST(ValueMetaTypes, ExtractionFallsBackToDefaults)
{
    // The conversion works one way only: a number list turns into a variant list, but a variant
    // list does not turn back, even when it holds only ints.
    EXPECT_TRUE(QVariant::fromValue(QVariantList{1, 2}).value<QList<int>>().isEmpty());
    EXPECT_TRUE(QVariant::fromValue(QList<double>{1.0}).value<QList<int>>().isEmpty());
    const QVariant point = QVariant::fromValue(c2DPoint<float>(1, 2));
    EXPECT_EQ(point.value<c2DPoint<float>>(), c2DPoint<float>(1, 2));
    // Points of different number types are not converted into each other, so (1, 2) as float gives
    // the default int point.
    EXPECT_EQ(point.value<c2DPoint<int>>(), c2DPoint<int>());
    const cRect<int> rect = point.value<cRect<int>>();
    // The default integer rectangle is empty: with inclusive edges, zero width at 0 puts the right
    // edge at 0 + 0 - 1 = -1.
    EXPECT_EQ(rect.getRight(), -1);
    EXPECT_EQ(rect.getBottom(), -1);
    EXPECT_EQ(QVariant().value<QSize>(), QSize(-1, -1));
    // Qt's built-in conversions still apply to plain types, so a numeric string gives its number
    // and other text gives 0.
    EXPECT_EQ(QVariant(QString("12")).value<short>(), 12);
    EXPECT_EQ(QVariant(QString("twelve")).value<int>(), 0);
    EXPECT_EQ(QVariant().value<cMatrix<double>>().getRowCount(), 0u);
}
