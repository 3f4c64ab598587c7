// Typed leaves: construction, the report for unregistered types, cloning,
// variants and the conversion operations behind typed access.
#include "test_leaf_support.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"
#include "basecore/cWriteFormat.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSize>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Known to Qt through the Q_DECLARE_METATYPE below, yet leaves of it report the type name "void",
// which is what the tests for unregistered types rely on. Registering it for leaves would make
// those tests fail.
struct cUnregisteredValue
{
    int payload = 0;
    bool operator==(const cUnregisteredValue& other) const { return payload == other.payload; }
};

class LeafTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, since a leaf looks up its type while it is
    // being constructed.
    static void SetUpTestSuite() { leaftest::registerLeafTypes(); }

    // Collects the error lines written while the test runs.
    void watchErrors()
    {
        // The direct connection appends a line before the logging call returns, so a test can
        // count errors straight after a constructor. Call this before building the leaves under
        // test, because earlier lines are not collected.
        QObject::connect(&cTracerManager::instance(), &cTracerManager::newText, &m_receiver,
                         [this](const cTracerManager::Info& info) {
                             // Only text from this tracer counts; output of other tracers would
                             // upset the exact counts.
                             if (info.tracer == QLatin1String("Orvellane/cerr"))
                                 m_errors.append(info.text);
                         },
                         Qt::DirectConnection);
    }

    // Context object of the connection. Its destruction disconnects the lambda, which captures the
    // fixture and must not be called after the fixture is gone.
    QObject m_receiver;
    QStringList m_errors;
};

} // namespace

// Has to stand at global scope because it specialises a Qt template, and ahead of any code that
// instantiates that specialisation.
Q_DECLARE_METATYPE(cUnregisteredValue)

TEST_F(LeafTest, OwningLeafKeepsValueFlagsAndType)
{
    watchErrors();
    std::unique_ptr<cDataValObj<int>> leaf(new cDataValObj<int>(5, 0x60));
    EXPECT_EQ(leaf->getObjType().getName(), QStringLiteral("sint32"));
    EXPECT_EQ(int(leaf->getFlags()), 0x60);
    ASSERT_NE(leaf->getValuePtr<int>(), nullptr);
    EXPECT_EQ(*leaf->getValuePtr<int>(), 5);
    // The untyped and the typed accessor must lead to the same storage, not to a copy.
    EXPECT_EQ(leaf->getVoidPtr(), static_cast<void*>(leaf->getValuePtr<int>()));
    // The value lives inside the node, not in an allocation of its own.
    const char* node = reinterpret_cast<const char*>(leaf.get());
    const char* value = static_cast<const char*>(leaf->getVoidPtr());
    EXPECT_TRUE(value > node && value < node + sizeof(cDataValObj<int>));
    EXPECT_TRUE(leaf->isValid());
    EXPECT_EQ(leaf->getParentObj(), nullptr);
    EXPECT_TRUE(m_errors.isEmpty());

    // 64-bit leaves are the Qt 64-bit types.
    cDataValObj<qint64> wide(qint64(1) << 40, 0);
    EXPECT_EQ(wide.getObjType().getName(), QStringLiteral("sint64"));
    cDataValObj<quint64> uwide;
    EXPECT_EQ(uwide.getObjType().getName(), QStringLiteral("uint64"));
}

TEST_F(LeafTest, DefaultLeavesHoldTheTypesDefault)
{
    cDataValObj<QSize> size;
    // QSize's own default is (-1, -1), so zero-filled storage would fail here.
    EXPECT_EQ(*size.getValuePtr<QSize>(), QSize(-1, -1));
    EXPECT_EQ(int(size.getFlags()), 0);
    cDataValObj<double> number;
    // A double has no default constructor; the leaf has to value-initialise it, or the content
    // would be indeterminate.
    EXPECT_EQ(*number.getValuePtr<double>(), 0.0);
    cDataValObj<QString> text;
    EXPECT_TRUE(text.getValuePtr<QString>()->isEmpty());
}

TEST_F(LeafTest, ReferenceLeafFollowsItsVariableAndItsCloneDoesNot)
{
    int variable = 7;
    // The leaf keeps the address of the variable, which is declared first and so outlives it.
    std::unique_ptr<cDataRefObj<int>> leaf(new cDataRefObj<int>(variable, 0x20));
    leaf->setComment(QStringLiteral("a bound member"));
    leaf->setFormat(new cWriteFormat(4, 0, false, QTextStream::SmartNotation, '0'));
    EXPECT_EQ(leaf->getVoidPtr(), static_cast<void*>(&variable));
    int read = 0;
    EXPECT_TRUE(leaf->getValue(read));
    EXPECT_EQ(read, 7);
    // Changed behind the leaf's back: reading 9 next shows that the leaf holds no cached copy.
    variable = 9;
    EXPECT_TRUE(leaf->getValue(read));
    EXPECT_EQ(read, 9);

    std::unique_ptr<cObj> clone(leaf->clone());
    ASSERT_NE(clone, nullptr);
    // Cloning a reference leaf gives an owning leaf with the value of that moment, here 9, so the
    // clone does not depend on the variable's lifetime.
    EXPECT_NE(dynamic_cast<cDataValObj<int>*>(clone.get()), nullptr);
    EXPECT_EQ(clone->getObjType().getName(), QStringLiteral("sint32"));
    EXPECT_EQ(int(clone->getFlags()), 0x20);
    EXPECT_EQ(clone->getParentObj(), nullptr);
    EXPECT_EQ(clone->getComment(), QStringLiteral("a bound member"));
    // The clone needs metadata of its own, neither shared with the source nor the void object,
    // which stands for having none.
    EXPECT_NE(clone->getMetaData(), leaf->getMetaData());
    EXPECT_NE(clone->getMetaData(), cObj::voidObject());
    ASSERT_NE(clone->getFormat(), nullptr);
    EXPECT_NE(clone->getFormat(), leaf->getFormat());
    EXPECT_EQ(clone->getFormat()->getFieldWidth(), 4);

    // The clone took 9 when it was made, so a later 11 must not show through it.
    variable = 11;
    EXPECT_TRUE(clone->getValue(read));
    EXPECT_EQ(read, 9);
    clone.reset();
    // Destroying a reference leaf leaves the bound variable alone.
    leaf.reset();
    EXPECT_EQ(variable, 11);
}

TEST_F(LeafTest, CloneWithoutMetadataEmitsNothing)
{
    cDataValObj<double> leaf(2.5, 0);
    std::unique_ptr<cObj> clone(leaf.clone());
    // Absence is expressed in two ways: a missing format is a null pointer, missing metadata is
    // the void object. Callers have to test each accordingly.
    EXPECT_EQ(clone->getFormat(), nullptr);
    EXPECT_EQ(clone->getMetaData(), cObj::voidObject());
    EXPECT_EQ(*clone->getValuePtr<double>(), 2.5);
}

TEST_F(LeafTest, UnregisteredTypeIsReportedOncePerConstruction)
{
    watchErrors();
    cUnregisteredValue value;
    value.payload = 3;
    // Each of the three constructors has its own message text, and the order of these declarations
    // fixes the indexes 0, 1 and 2 checked below.
    cDataValObj<cUnregisteredValue> owning(value, 0x40);
    cDataRefObj<cUnregisteredValue> referring(value, 0);
    cDataValObj<cUnregisteredValue> defaulted;
    // Asserts rather than expects, because the at() calls below need three entries.
    ASSERT_EQ(m_errors.size(), 3);
    EXPECT_TRUE(m_errors.at(0).startsWith(QStringLiteral(
        "ERROR:cDataValObj<D>::cDataValObj(const D &i_data,uint32 i_flags): no attribute defined for ")));
    EXPECT_TRUE(m_errors.at(1).startsWith(
        QStringLiteral("ERROR: cDataRefObj<D>::cDataRefObj(D &i_data, uint32 flags): no attribute defined for ")));
    EXPECT_TRUE(m_errors.at(2).startsWith(
        QStringLiteral("ERROR:cDataValObj<D>::cDataValObj(): no attribute defined for ")));
    for (const QString& line : m_errors)
        EXPECT_TRUE(line.endsWith(QStringLiteral("cUnregisteredValue"))) << line.toStdString();
    // GCC and Clang mangle an unnamed namespace with this fragment, so finding it would mean the
    // raw typeid name was logged instead of a readable one.
    EXPECT_FALSE(m_errors.at(0).contains(QStringLiteral("N12_GLOBAL")));

    EXPECT_EQ(owning.getObjType().getName(), QStringLiteral("void"));
    EXPECT_TRUE(owning.isValid());
    EXPECT_EQ(int(owning.getFlags()), 0x40);
    // The untyped pointer still works without registration, but the caller has to know the real
    // type for the cast.
    EXPECT_EQ(static_cast<cUnregisteredValue*>(owning.getVoidPtr())->payload, 3);
    // Reads that need the registered type do not recognise it.
    EXPECT_EQ(owning.getValuePtr<cUnregisteredValue>(), nullptr);
    cUnregisteredValue read;
    EXPECT_FALSE(owning.getValue(read));

    // Its clone is made all the same, reporting again.
    std::unique_ptr<cObj> clone(owning.clone());
    // Three reports from the constructors plus one from the clone make four.
    EXPECT_EQ(m_errors.size(), 4);
    EXPECT_EQ(static_cast<cUnregisteredValue*>(clone->getVoidPtr())->payload, 3);
}

TEST_F(LeafTest, VariantsOfLeaves)
{
    cDataValObj<int> number(5, 0);
    // With no format set, the variant carries the stored type itself.
    QVariant variant = number.getVariant();
    EXPECT_EQ(int(variant.userType()), int(QMetaType::Int));
    EXPECT_EQ(variant.toInt(), 5);

    // A format switches getVariant() to text: 5 in a field of width 4 padded with '0' becomes
    // "0005".
    number.setFormat(new cWriteFormat(4, 0, false, QTextStream::SmartNotation, '0'));
    variant = number.getVariant();
    EXPECT_EQ(int(variant.userType()), int(QMetaType::QString));
    EXPECT_EQ(variant.toString(), QStringLiteral("0005"));

    cDataValObj<signed char> small(-5, 0);
    // The two routes differ: getVariant() keeps signed char, while getValue() into a QVariant
    // converts and yields an int.
    EXPECT_EQ(int(small.getVariant().userType()), int(QMetaType::SChar));
    QVariant converted;
    EXPECT_TRUE(small.getValue(converted));
    EXPECT_EQ(int(converted.userType()), int(QMetaType::Int));
    EXPECT_EQ(converted.toInt(), -5);

    cDataValObj<QString> text(QStringLiteral("abc"), 0);
    // Preset to 42 so that a write by the failing read would be noticed.
    QVariant untouched(42);
    EXPECT_FALSE(text.getValue(untouched));
    EXPECT_EQ(untouched.toInt(), 42);
    EXPECT_EQ(text.getVariant().toString(), QStringLiteral("abc"));
}

TEST_F(LeafTest, SetVariantStoresSilently)
{
    struct cCase
    {
        const char* name;
        QVariant variant;
        int expected;
    };
    // The results follow QVariant's own conversion to int: it rounds, so 3.9 becomes 4, where the
    // typed conversions elsewhere truncate. Unreadable text and an invalid variant both give 0.
    const cCase rows[] = {
        {"text of a number", QVariant(QStringLiteral("12")), 12},
        {"text of no number", QVariant(QStringLiteral("abc")), 0},
        {"double", QVariant(3.9), 4},
        {"invalid", QVariant(), 0},
    };
    for (const cCase& row : rows) {
        // 99 is no row's expected value, so a setVariant() that stored nothing fails in each row.
        int variable = 99;
        cDataRefObj<int> leaf(variable, 0);
        QSignalSpy changed(&leaf, &cObj::changed);
        leaf.setVariant(row.variant);
        EXPECT_EQ(variable, row.expected) << row.name;
        EXPECT_EQ(changed.count(), 0) << row.name;
    }

    cDataValObj<QSize> size(QSize(3, 4), 0);
    // An invalid variant resets the leaf to the type's default, (-1, -1), rather than keeping (3,
    // 4).
    size.setVariant(QVariant());
    EXPECT_EQ(*size.getValuePtr<QSize>(), QSize(-1, -1));
}

TEST_F(LeafTest, ConvertingWritesEmitOnlyRealChanges)
{
    struct cCase
    {
        const char* name;
        double written;
        int expected;
        int emitted;
    };
    // Each row starts from a leaf holding 3, and the comparison follows the conversion: 3.7
    // becomes 3 and emits nothing, 4.2 becomes 4 and emits once. C++ leaves a cast of NaN to int
    // undefined, so the last row pins the converter to the lowest int.
    const cCase rows[] = {
        {"truncates to the same value", 3.7, 3, 0},
        {"truncates to a new value", 4.2, 4, 1},
        {"negative truncates toward zero", -3.9, -3, 1},
        {"NaN gives the lowest int", std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<int>::min(), 1},
    };
    for (const cCase& row : rows) {
        cDataValObj<int> leaf(3, 0);
        QSignalSpy changed(&leaf, &cObj::changed);
        // An empty path addresses the leaf itself. The return value says that the write was
        // accepted, not that anything changed; only the signal tells that.
        EXPECT_TRUE(leaf.writeObjValue<double>(row.written, QString())) << row.name;
        EXPECT_EQ(*leaf.getValuePtr<int>(), row.expected) << row.name;
        EXPECT_EQ(changed.count(), row.emitted) << row.name;
    }

    // A float NaN never equals itself, so every such write is a change.
    cDataValObj<float> notANumber(std::numeric_limits<float>::quiet_NaN(), 0);
    QSignalSpy changed(&notANumber, &cObj::changed);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(notANumber.writeObjValue<double>(std::numeric_limits<double>::quiet_NaN(), QString()));
    EXPECT_EQ(changed.count(), 3);
    // Checked with isnan(), since comparing with a NaN by == is false even when the right value is
    // stored.
    EXPECT_TRUE(std::isnan(*notANumber.getValuePtr<float>()));
}

TEST_F(LeafTest, ConvertingReadsLeaveTheVariableWhenNoConverterExists)
{
    cDataValObj<double> leaf(3.7, 0);
    int whole = 0;
    EXPECT_TRUE(leaf.getValue(whole));
    EXPECT_EQ(whole, 3);
    // Preset so that the failed read can be seen to leave it alone; a double is not turned into
    // text here, although it is readily truncated to an int.
    QString text(QStringLiteral("preset"));
    EXPECT_FALSE(leaf.getValue(text));
    EXPECT_EQ(text, QStringLiteral("preset"));
}
