// Typed access through the value tree, the map proxy's typed forms, and leaf
// assignment and comparison.
#include "test_leaf_support.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cVectorObj.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with the same tree, a map "a"
// holding a double "b" of 2.9, and writes in one test cannot reach another.
class LeafAccessTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { leaftest::registerLeafTypes(); }

    void SetUp() override
    {
        // The nodes are handed over to the maps with new; the test does not delete them itself.
        cMapObj* inner = new cMapObj;
        inner->setSubObject(new cDataValObj<double>(2.9, 0), QStringLiteral("b"), true);
        m_tree.setSubObject(inner, QStringLiteral("a"), true);
    }

    cMapObj m_tree;
};

} // namespace

TEST_F(LeafAccessTest, GetValueReadsThroughPathsAndConverters)
{
    // Starts at -1, so the expected 2, which is 2.9 truncated, can only come from the read.
    int value = -1;
    EXPECT_TRUE(m_tree.getValue(value, QStringLiteral("a/b")));
    EXPECT_EQ(value, 2);

    struct cMiss
    {
        const char* name;
        const cObj* node;
        QString key;
    };
    // An empty key means the node itself, so the third row asks a map for an int. The void object
    // is a real object, not null, and can be called like any node; it simply reports failure.
    const cMiss misses[] = {
        {"missing path", &m_tree, QStringLiteral("a/c")},
        {"missing first step", &m_tree, QStringLiteral("x/b")},
        {"the map itself", &m_tree, QString()},
        {"a map below", &m_tree, QStringLiteral("a")},
        {"the void object", cObj::voidObject(), QString()},
    };
    for (const cMiss& miss : misses) {
        // A failed read must leave the caller's variable as it was, so defaults can be set
        // beforehand.
        int untouched = 41;
        EXPECT_FALSE(miss.node->getValue(untouched, miss.key)) << miss.name;
        EXPECT_EQ(untouched, 41) << miss.name;
    }
}

TEST_F(LeafAccessTest, GetValuePtrOnlyForExactlyTheStoredType)
{
    int variable = 3;
    cDataRefObj<int> referring(variable, 0);
    // For a reference leaf the pointer is the bound variable itself.
    EXPECT_EQ(referring.getValuePtr<int>(), &variable);
    cDataValObj<double> number(1.0, 0);
    // A pointer into the storage cannot convert, so a double asked for as int gives null, whereas
    // getValue() would truncate.
    EXPECT_EQ(number.getValuePtr<int>(), nullptr);
    EXPECT_EQ(m_tree.getValuePtr<int>(), nullptr);
    EXPECT_EQ(cObj::voidObject()->getValuePtr<int>(), nullptr);
}

TEST_F(LeafAccessTest, WriteObjValueCreatesOrWritesInPlace)
{
    QSignalSpy treeChanged(&m_tree, &cObj::changed);
    EXPECT_TRUE(m_tree.writeObjValue<int>(5, QStringLiteral("x")));
    cObj* created = m_tree.getSubObject(QStringLiteral("x"));
    // A failed lookup returns the void object rather than null, so that is what has to be ruled
    // out before using the node.
    ASSERT_NE(created, cObj::voidObject());
    EXPECT_EQ(created->getObjType().getName(), QStringLiteral("sint32"));
    EXPECT_EQ(int(created->getFlags()), 0);
    EXPECT_EQ(*created->getValuePtr<int>(), 5);
    // Only a lower bound: the number of signals that creating a node sends is left open.
    EXPECT_GE(treeChanged.count(), 1);

    // An existing node is written, never replaced.
    cObj* number = m_tree.getSubObject(QStringLiteral("a/b"));
    QSignalSpy numberChanged(number, &cObj::changed);
    EXPECT_TRUE(m_tree.writeObjValue<int>(5, QStringLiteral("a/b")));
    EXPECT_EQ(m_tree.getSubObject(QStringLiteral("a/b")), number);
    // The node keeps its own type, so the int 5 is stored as 5.0.
    EXPECT_EQ(*number->getValuePtr<double>(), 5.0);
    EXPECT_EQ(numberChanged.count(), 1);

    m_tree.setSubObject(new cDataValObj<QString>(QStringLiteral("text"), 0), QStringLiteral("s"), true);
    // An int does not convert to QString. The write is refused and the text stays, instead of the
    // node being swapped for an int leaf.
    EXPECT_FALSE(m_tree.writeObjValue<int>(5, QStringLiteral("s")));
    EXPECT_EQ(*m_tree.getSubObject(QStringLiteral("s"))->getValuePtr<QString>(), QStringLiteral("text"));

    // The step "p" does not exist yet and is created as a map on the way to "q".
    EXPECT_TRUE(m_tree.writeObjValue<int>(6, QStringLiteral("p/q")));
    EXPECT_TRUE(m_tree.getSubObject(QStringLiteral("p"))->isMap());
    int read = 0;
    EXPECT_TRUE(m_tree.getValue(read, QStringLiteral("p/q")));
    EXPECT_EQ(read, 6);

    EXPECT_FALSE(cObj::voidObject()->writeObjValue<int>(5, QString()));
}

TEST_F(LeafAccessTest, WriteObjValueReportsWhetherTheLeafWasStored)
{
    // A vector takes no keys: the new leaf is not stored, and not leaked.
    cVectorObj vector;
    EXPECT_FALSE(vector.writeObjValue<int>(5, QStringLiteral("x")));
    EXPECT_EQ(vector.getNumEntries(), 0u);

    cDataValObj<int> leaf(1, 0);
    // A leaf has no children, so a key makes the write fail; ignoring the key would overwrite the
    // leaf's own 1.
    EXPECT_FALSE(leaf.writeObjValue<int>(5, QStringLiteral("x")));
    EXPECT_EQ(*leaf.getValuePtr<int>(), 1);
}

TEST_F(LeafAccessTest, WriteObjValueOnTheLeafItself)
{
    cDataValObj<int> leaf(5, 0);
    QSignalSpy changed(&leaf, &cObj::changed);
    EXPECT_TRUE(leaf.writeObjValue<int>(5, QString()));
    // Writing the value already held succeeds without a signal.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(leaf.writeObjValue<int>(4, QString()));
    EXPECT_EQ(*leaf.getValuePtr<int>(), 4);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(LeafAccessTest, ProxyBindsMembersAndStoresValues)
{
    bool member = true;
    m_tree.setSubObject(new cDataValObj<int>(1, 0), QStringLiteral("flag"), true);
    // The path already holds an int leaf. Binding a bool puts a leaf of another type there, so the
    // node is looked up only after this call.
    m_tree[QStringLiteral("flag")].setRefData(member, cObj::ObjFlagHidden);
    cObj* leaf = m_tree.getSubObject(QStringLiteral("flag"));
    EXPECT_EQ(leaf->getObjType().getName(), QStringLiteral("bool"));
    EXPECT_EQ(int(leaf->getFlags()), int(cObj::ObjFlagHidden));
    bool read = false;
    EXPECT_TRUE(leaf->getValue(read));
    EXPECT_TRUE(read);

    QSignalSpy changed(leaf, &cObj::changed);
    cDataValObj<bool> off(false, 0);
    // Assigning goes through the reference leaf into the bound variable, which turns from true to
    // false.
    EXPECT_TRUE(leaf->assign(off));
    EXPECT_FALSE(member);
    EXPECT_EQ(changed.count(), 1);

    // No "level" exists in the tree yet; the proxy creates the leaf with the given value and
    // flags.
    m_tree[QStringLiteral("level")].setValData<double>(0.5, cObj::ObjFlagNotSaved);
    double level = 0.0;
    EXPECT_TRUE(m_tree.getValue(level, QStringLiteral("level")));
    EXPECT_EQ(level, 0.5);
    EXPECT_EQ(int(m_tree.getSubObject(QStringLiteral("level"))->getFlags()), int(cObj::ObjFlagNotSaved));
}

namespace {

// One row of the assignment table. It holds functions that make the nodes, not the nodes, so each
// row gets fresh leaves and rows of different value types fit in one array.
struct cAssignCase
{
    const char* name;
    // Returns a new node that the caller owns; the loop puts it in a unique_ptr.
    std::function<cObj*()> target;
    std::function<cObj*()> source;
    bool result;
    int emitted;
    // Checks the target afterwards, also when the assignment was refused and the old value has to
    // remain.
    std::function<bool(const cObj&)> holds;
};

// The leaf's type is deduced from the argument: 2.5 makes a double leaf and 3 an int leaf, which
// is why uchar needs an explicit cast in the table.
template <typename T>
std::function<cObj*()> leafOf(T value)
{
    return [value] { return new cDataValObj<T>(value, 0); };
}

// Checks type and value together: getValuePtr() gives null for any other stored type, so a target
// whose type changed fails even if the number matches.
template <typename T>
std::function<bool(const cObj&)> holdsExactly(T expected)
{
    return [expected](const cObj& node) {
        const T* value = node.getValuePtr<T>();
        return value && *value == expected;
    };
}

} // namespace

TEST_F(LeafAccessTest, AssignTakesConvertedValuesAndSignalsRealChanges)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Conversion comes first and the comparison second, so 3.7 into a leaf holding 3 succeeds
    // without a signal. A negative int wraps into uchar, -1 giving 255. Lists convert element by
    // element, 2.9 to 2 and -2.9 to -2, but signal once for the whole list. A refused source
    // leaves the value and sends nothing.
    const cAssignCase rows[] = {
        {"float64 from sint32", leafOf(2.5), leafOf(3), true, 1, holdsExactly(3.0)},
        {"sint32 from float64 truncating to its value", leafOf(3), leafOf(3.7), true, 0, holdsExactly(3)},
        {"sint32 from float64 truncating to a new value", leafOf(3), leafOf(-7.9), true, 1, holdsExactly(-7)},
        {"uint8 from negative sint32", leafOf(uchar(0)), leafOf(-1), true, 1, holdsExactly(uchar(255))},
        {"equal value", leafOf(QStringLiteral("same")), leafOf(QStringLiteral("same")), true, 0,
         holdsExactly(QStringLiteral("same"))},
        {"QString from sint32", leafOf(QStringLiteral("text")), leafOf(3), false, 0,
         holdsExactly(QStringLiteral("text"))},
        {"sint32 from QString", leafOf(3), leafOf(QStringLiteral("4")), false, 0, holdsExactly(3)},
        {"from a map", leafOf(3), [] { return new cMapObj; }, false, 0, holdsExactly(3)},
        {"from a vector", leafOf(3), [] { return new cVectorObj; }, false, 0, holdsExactly(3)},
        {"cSInt32List from cFloat64List", leafOf(QList<int>{1}), leafOf(QList<double>{2.9, -2.9, nan}), true, 1,
         holdsExactly(QList<int>{2, -2, std::numeric_limits<int>::min()})},
        {"cObjList from cSInt32List", leafOf(QList<QVariant>()), leafOf(QList<int>{4, 5}), true, 1,
         holdsExactly(QList<QVariant>{QVariant(4), QVariant(5)})},
        {"cStringList from cSInt32List", leafOf(QStringList{"a"}), leafOf(QList<int>{4}), false, 0,
         holdsExactly(QStringList{"a"})},
    };
    for (const cAssignCase& row : rows) {
        std::unique_ptr<cObj> target(row.target());
        std::unique_ptr<cObj> source(row.source());
        // Attached after both nodes are built, so only signals from assign() are counted.
        QSignalSpy changed(target.get(), &cObj::changed);
        EXPECT_EQ(target->assign(*source), row.result) << row.name;
        EXPECT_EQ(changed.count(), row.emitted) << row.name;
        EXPECT_TRUE(row.holds(*target)) << row.name;
    }

    cDataValObj<int> leaf(3, 0);
    EXPECT_FALSE(leaf.assign(*cObj::voidObject()));
    EXPECT_EQ(*leaf.getValuePtr<int>(), 3);
}

TEST_F(LeafAccessTest, NaNIsNeverEqualAndAlwaysAChange)
{
    cDataValObj<double> leaf(std::numeric_limits<double>::quiet_NaN(), 0);
    QSignalSpy changed(&leaf, &cObj::changed);
    // Assigning a leaf to itself takes no shortcut: the value is compared, a NaN differs from
    // itself, and so each round signals.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(leaf.assign(leaf));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(std::isnan(*leaf.getValuePtr<double>()));
    EXPECT_FALSE(leaf == leaf);
    EXPECT_TRUE(leaf != leaf);

    // Qt lists that share one block are equal even holding a NaN.
    const QList<double> shared{std::numeric_limits<double>::quiet_NaN()};
    cDataValObj<QList<double>> first(shared, 0);
    cDataValObj<QList<double>> second(shared, 0);
    EXPECT_TRUE(first == second);
}

TEST_F(LeafAccessTest, ComparisonConvertsTheOtherSideToTheAskedType)
{
    cDataValObj<int> whole(3, 0);
    cDataValObj<double> fraction(3.7, 0);
    // The left side's type decides, so the comparison is not symmetric: 3.7 converted to int
    // equals 3, but 3 converted to double is not 3.7.
    EXPECT_TRUE(whole == fraction);
    EXPECT_FALSE(fraction == whole);
    EXPECT_TRUE(fraction != whole);

    cDataValObj<QString> text(QStringLiteral("3"), 0);
    // Text is not parsed for a comparison. Where no conversion exists the sides count as unequal,
    // so == is false and != is true.
    EXPECT_FALSE(whole == text);
    EXPECT_TRUE(whole != text);
    EXPECT_FALSE(whole == *cObj::voidObject());
    EXPECT_TRUE(whole != *cObj::voidObject());
    EXPECT_FALSE(whole == m_tree);
}

TEST_F(LeafAccessTest, ReferenceLeafWritesItsVariableOnlyOnChange)
{
    struct cWatched
    {
        int value = 3;
    } member;
    cDataRefObj<int> leaf(member.value, 0);
    QSignalSpy changed(&leaf, &cObj::changed);
    cDataValObj<double> same(3.2, 0);
    // 3.2 truncates to the 3 already there, so the assignment succeeds without a signal.
    EXPECT_TRUE(leaf.assign(same));
    EXPECT_EQ(changed.count(), 0);
    cDataValObj<int> other(8, 0);
    EXPECT_TRUE(leaf.assign(other));
    // The new value arrives in the struct's field itself, with a single signal.
    EXPECT_EQ(member.value, 8);
    EXPECT_EQ(changed.count(), 1);
}
