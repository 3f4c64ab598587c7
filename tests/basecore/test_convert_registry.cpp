// The converter registry: lookup by exact pair, replacement, unregistered
// copies and the tear-down of every registered converter.
#include "basecore/cTypeConverter.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

// basecore's start-up registers the matrix; make sure it is there whether or
// not the start-up already ran in this process.
class cConversionMatrixEnvironment : public ::testing::Environment
{
public:
    // googletest calls this once, before the first test. The pair double to int stands for the
    // whole matrix: if it is found, nothing is registered, since a second registration would
    // displace every converter already in place.
    void SetUp() override
    {
        if (!cTypeConverterBase::getTypeConverter(typeid(double), typeid(int)))
            registerTypeConverters();
    }
};

// Created during static initialisation, so the environment is known before the tests are started.
// googletest takes ownership of the object and deletes it; the pointer only gives the call a
// variable to initialise.
const ::testing::Environment* const s_matrixEnvironment =
    ::testing::AddGlobalTestEnvironment(new cConversionMatrixEnvironment);

// Has no members on purpose: an object of it carries a pack of types into a function call, where
// the pack is deduced again.
template <typename... Ts>
struct cTypeList
{
};
typedef cTypeList<bool, uchar, ushort, uint, quint64, signed char, short, int, qint64, float, double>
    cScalarTypes;

// Number of registered converters for one element pair, from 0 to 5: the scalar one and the four
// list and vector combinations. Each comparison adds 0 or 1. For S equal to T the matrix holds
// none, so the diagonal adds 0.
template <typename S, typename T>
int countGroup()
{
    return (cTypeConverterBase::getTypeConverter(typeid(S), typeid(T)) != nullptr)
           + (cTypeConverterBase::getTypeConverter(typeid(QList<S>), typeid(QList<T>)) != nullptr)
           + (cTypeConverterBase::getTypeConverter(typeid(QList<S>), typeid(QVector<T>)) != nullptr)
           + (cTypeConverterBase::getTypeConverter(typeid(QVector<S>), typeid(QList<T>)) != nullptr)
           + (cTypeConverterBase::getTypeConverter(typeid(QVector<S>), typeid(QVector<T>)) != nullptr);
}

// S is given explicitly and Ts deduced from the argument. QVariant is the last term of the fold
// because it is a destination only and has no row. In the full matrix a row gives 10 other scalars
// times 5, plus 5 for the variant, which is 55.
template <typename S, typename... Ts>
int countRow(cTypeList<Ts...>)
{
    return (countGroup<S, Ts>() + ... + countGroup<S, QVariant>());
}

// Every source type meets the same full list, so 11 rows of 55 make 605. Pairs that should be
// empty are looked up as well, hence a surplus converter on the diagonal would raise the sum.
template <typename... Ss>
int countMatrix(cTypeList<Ss...> list)
{
    return (countRow<Ss>(list) + ...);
}

// Two types of this file only, so that registering for them cannot disturb
// the matrix.
struct cPrivateSource
{
    int value = 0;
};
struct cPrivateTarget
{
    int value = 0;
};

} // namespace

// Stands outside the unnamed namespace because a specialisation has to be declared in a namespace
// that encloses its template. It must also come before cCountingConverter, whose base class uses
// this pair. Doubling the value tells the rule apart from a plain copy.
template <>
struct cTypeConversion<cPrivateSource, cPrivateTarget>
{
    static void apply(cPrivateTarget& o_to, const cPrivateSource& i_from) { o_to.value = i_from.value * 2; }
};

namespace {

// Counts its own destructions, to see what the tear-down frees.
class cCountingConverter : public cTypeConverter<cPrivateSource, cPrivateTarget>
{
public:
    // With i_register true the base enters the object in the registry, which then frees it at the
    // tear-down. The counter behind io_deleted has to outlive the converter in either case.
    explicit cCountingConverter(bool i_register, int* io_deleted)
        : cTypeConverter<cPrivateSource, cPrivateTarget>(i_register), m_deleted(io_deleted)
    {
    }
    ~cCountingConverter() override { ++*m_deleted; }

private:
    // Not owned; points at a local variable of the test, so the tear-down has to run before that
    // test returns.
    int* m_deleted;
};

cTypeConverterBase* lookupPrivatePair()
{
    return cTypeConverterBase::getTypeConverter(typeid(cPrivateSource), typeid(cPrivateTarget));
}

} // namespace

TEST(TypeConverterRegistry, FindsTheConverterOfExactlyThePair)
{
    cTypeConverterBase* toInt = cTypeConverterBase::getTypeConverter(typeid(double), typeid(int));
    cTypeConverterBase* toDouble = cTypeConverterBase::getTypeConverter(typeid(int), typeid(double));
    ASSERT_NE(toInt, nullptr);
    ASSERT_NE(toDouble, nullptr);
    // The two directions are separate entries: the order of source and destination is part of the
    // key.
    EXPECT_NE(toInt, toDouble);
    EXPECT_EQ(toInt->getTypeInfoSrc(), typeid(double));
    EXPECT_EQ(toInt->getTypeInfoDst(), typeid(int));
    EXPECT_EQ(toDouble->getTypeInfoSrc(), typeid(int));
    EXPECT_EQ(toDouble->getTypeInfoDst(), typeid(double));

    cTypeConverterBase* vectorToList =
        cTypeConverterBase::getTypeConverter(typeid(QVector<ushort>), typeid(QList<QVariant>));
    ASSERT_NE(vectorToList, nullptr);
    EXPECT_EQ(vectorToList->getTypeInfoSrc(), typeid(QVector<ushort>));
    EXPECT_EQ(vectorToList->getTypeInfoDst(), typeid(QList<QVariant>));
}

TEST(TypeConverterRegistry, HoldsExactlyTheMatrix)
{
    // 110 pairs of distinct scalars and 11 variant columns, five converters
    // each; the walk also looks up every pair that must stay empty.
    EXPECT_EQ(countMatrix(cScalarTypes()), 605);
}

TEST(TypeConverterRegistry, PairsOutsideTheMatrixHaveNoConverter)
{
    // References suffice, since type_info objects cannot be copied and live until the program
    // ends.
    struct cMissingPair
    {
        const char* name;
        const std::type_info& source;
        const std::type_info& destination;
    };
    // None of these may be answered through a related entry. List to vector of int, for example,
    // stays empty although both containers and the element type occur in the matrix.
    const cMissingPair rows[] = {
        {"same scalar", typeid(int), typeid(int)},
        {"same list", typeid(QList<double>), typeid(QList<double>)},
        {"same vector", typeid(QVector<bool>), typeid(QVector<bool>)},
        {"list to vector of one element type", typeid(QList<int>), typeid(QVector<int>)},
        {"vector to list of one element type", typeid(QVector<double>), typeid(QList<double>)},
        {"from a variant", typeid(QVariant), typeid(int)},
        {"from a variant list", typeid(QList<QVariant>), typeid(QList<int>)},
        {"scalar to list", typeid(int), typeid(QList<int>)},
        {"list to scalar", typeid(QList<int>), typeid(int)},
        {"list to one variant", typeid(QList<int>), typeid(QVariant)},
        {"scalar to variant vector", typeid(quint64), typeid(QVector<QVariant>)},
        {"to text", typeid(int), typeid(QString)},
        {"from text", typeid(QString), typeid(int)},
        {"string list to variant list", typeid(QStringList), typeid(QList<QVariant>)},
        {"plain char is not signed char", typeid(char), typeid(int)},
    };
    for (const cMissingPair& row : rows)
        EXPECT_EQ(cTypeConverterBase::getTypeConverter(row.source, row.destination), nullptr) << row.name;
}

// The constructor receives int and float, yet the getters of the base answer void. A converter
// class that is to report its pair has to override them.
TEST(TypeConverterRegistry, BaseAnswersVoidIdentities)
{
    struct cBareConverter : cTypeConverterBase
    {
        cBareConverter() : cTypeConverterBase(false, typeid(int), typeid(float)) {}
        void convert(void*, const void*) const override {}
        cTypeConverterBase* clone() const override { return new cBareConverter; }
    };
    cBareConverter bare;
    EXPECT_EQ(bare.getTypeInfoSrc(), typeid(void));
    EXPECT_EQ(bare.getTypeInfoDst(), typeid(void));
}

TEST(TypeConverterRegistry, ClonesAndCopiesAreNotRegistered)
{
    cTypeConverterBase* registered = cTypeConverterBase::getTypeConverter(typeid(int), typeid(float));
    ASSERT_NE(registered, nullptr);

    // The caller owns the clone and deletes it below.
    cTypeConverterBase* clone = registered->clone();
    ASSERT_NE(clone, registered);
    EXPECT_EQ(clone->getTypeInfoSrc(), typeid(int));
    EXPECT_EQ(clone->getTypeInfoDst(), typeid(float));
    // 2^24 + 1, the first positive integer a float cannot hold. It lies midway between 16777216
    // and 16777218, and the tie goes to the even significand, 16777216.
    const int source = 16777217;
    float fromClone = 0.0f;
    clone->convert(&fromClone, &source);
    EXPECT_EQ(fromClone, 16777216.0f);
    delete clone;

    {
        cTypeConverter<int, float> unregistered(false);
        cTypeConverter<int, float> copy(unregistered);
        copy = unregistered;
    }
    // Three unregistered objects are gone by now: the clone, the original and its copy. None of
    // their destructors may have removed or replaced the entry.
    ASSERT_EQ(cTypeConverterBase::getTypeConverter(typeid(int), typeid(float)), registered);
    float fromRegistered = 0.0f;
    registered->convert(&fromRegistered, &source);
    EXPECT_EQ(fromRegistered, 16777216.0f);
}

TEST(TypeConverterRegistry, LaterRegistrationWinsAndTheEarlierStaysUsable)
{
    cTypeConverterBase* before = cTypeConverterBase::getTypeConverter(typeid(int), typeid(double));
    ASSERT_NE(before, nullptr);
    registerConverterGroup<int, double>();
    cTypeConverterBase* after = cTypeConverterBase::getTypeConverter(typeid(int), typeid(double));
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    // Replacing fills the same keys again, so the count stays at 605 instead of growing by 5.
    EXPECT_EQ(countMatrix(cScalarTypes()), 605);

    const int source = -7;
    double converted = 0.0;
    // The displaced converter can no longer be looked up but still exists, so pointers fetched
    // earlier keep working until the tear-down.
    before->convert(&converted, &source);
    EXPECT_EQ(converted, -7.0);
}

TEST(TypeConverterRegistry, GroupOfATypeAndItselfRegistersNothing)
{
    registerConverterGroup<int, int>();
    EXPECT_EQ(cTypeConverterBase::getTypeConverter(typeid(int), typeid(int)), nullptr);
    EXPECT_EQ(cTypeConverterBase::getTypeConverter(typeid(QList<int>), typeid(QVector<int>)), nullptr);
    EXPECT_EQ(countMatrix(cScalarTypes()), 605);
}

TEST(TypeConverterRegistry, OtherTypesRegisterThroughTheSameBase)
{
    int deleted = 0;
    // Holds on a repeated run too, because the tear-down below removes the private pair again.
    EXPECT_EQ(lookupPrivatePair(), nullptr);
    cCountingConverter* first = new cCountingConverter(true, &deleted);
    EXPECT_EQ(lookupPrivatePair(), first);

    cPrivateSource source;
    source.value = 21;
    cPrivateTarget target;
    lookupPrivatePair()->convert(&target, &source);
    EXPECT_EQ(target.value, 42);

    // An automatic object outside the registry. It is destroyed at the end of the test, after the
    // last check of the counter, and before the counter itself, which was declared first.
    cCountingConverter unregistered(false, &deleted);
    EXPECT_EQ(lookupPrivatePair(), first);

    cCountingConverter* second = new cCountingConverter(true, &deleted);
    EXPECT_EQ(lookupPrivatePair(), second);
    EXPECT_EQ(deleted, 0);

    // The tear-down frees the displaced converter too and leaves no entry
    // behind that could point at freed memory.
    cTypeConverterBase::deleteTypeConverter();
    // The displaced first and the current second converter; the unregistered one is still alive
    // and not counted.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(lookupPrivatePair(), nullptr);
    EXPECT_EQ(cTypeConverterBase::getTypeConverter(typeid(double), typeid(int)), nullptr);
    EXPECT_EQ(countMatrix(cScalarTypes()), 0);

    // Freed once only, even when torn down again.
    cTypeConverterBase::deleteTypeConverter();
    EXPECT_EQ(deleted, 2);

    // The environment's SetUp does not run again between tests, so the matrix has to be restored
    // here for tests that follow in this process.
    registerTypeConverters();
    EXPECT_EQ(countMatrix(cScalarTypes()), 605);
}
