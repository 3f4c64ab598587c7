// Buffer stamps, the buffer's reference count and text forms, and the audit line.
#include "test_port_support.h"

#include "flowcore/cBufferStamp.h"
#include "flowcore/cBufferT.h"

#include <gtest/gtest.h>

#include <QTextStream>

#include <type_traits>

namespace {

// Checks the value types that travel between ports: the stamp with its two times, and the buffer
// with its reference count, value and text. Tables of named cases cover the stamp's arithmetic and
// printing, with the expected fields beside each result. The buffer tests work on single buffers
// without a pool, so each count and each change of the value is made by hand. The count decides
// whether a value may be written, which is why the tests call ref before they fill a buffer.
struct StampCase
{
    const char* name;
    cBufferStamp result;
    qint64 stamp;
    qint64 projectStamp;
};

TEST(BufferStamp, ConstructionAndArithmeticFollowTheOtherOperandWhenOneHasNoTime)
{
    // The buffer stamp alone decides whether an operand has no time. (3, 4) + (-1, 8) stays (3, 4)
    // and does not become (2, 12): the 8 is dropped with its stamp. In a difference the other
    // operand is taken as it is, so (-1, 2) - (6, 1) gives (6, 1) and not a negative time.
    const StampCase cases[] = {
        {"default has no time", cBufferStamp(), -1, -1},
        {"one value carries project stamp 0", cBufferStamp(5), 5, 0},
        {"two values in field order", cBufferStamp(7, 9), 7, 9},
        {"no time plus a stamp gives the stamp", cBufferStamp(-1, -1) + cBufferStamp(3, 4), 3, 4},
        {"a stamp plus no time keeps the stamp", cBufferStamp(3, 4) + cBufferStamp(-1, 8), 3, 4},
        {"sum adds both fields", cBufferStamp(3, 4) + cBufferStamp(10, 20), 13, 24},
        {"a stamp minus no time keeps the stamp", cBufferStamp(3, 4) - cBufferStamp(-1, 0), 3, 4},
        {"difference subtracts both fields", cBufferStamp(8, 5) - cBufferStamp(3, 1), 5, 4},
        {"no time minus a stamp gives the stamp", cBufferStamp(-1, 2) - cBufferStamp(6, 1), 6, 1},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.getStamp(), c.stamp);
        EXPECT_EQ(c.result.getProjectStamp(), c.projectStamp);
    }
}

// Answers at compile time whether two values of T can be compared with the greater-than sign. This
// general form says no.
template <typename T, typename = void>
struct HasGreater : std::false_type
{
};
// Chosen only if the comparison compiles. Otherwise the substitution fails quietly and the general
// form remains, so a missing operator can be tested without breaking the build.
template <typename T>
struct HasGreater<T, decltype(void(std::declval<T>() > std::declval<T>()))> : std::true_type
{
};

TEST(BufferStamp, ComparesTheBufferStampAloneAndHasNoGreaterThan)
{
    // The project stamps 1 and 99 differ and the stamps are still equal, so equality does not mean
    // that both fields agree.
    EXPECT_TRUE(cBufferStamp(10, 1) == cBufferStamp(10, 99));
    EXPECT_FALSE(cBufferStamp(10, 1) != cBufferStamp(10, 99));
    EXPECT_TRUE(cBufferStamp(10, 1) < cBufferStamp(11, 0));
    EXPECT_FALSE(cBufferStamp(11, 0) < cBufferStamp(10, 50));
    EXPECT_TRUE(cBufferStamp(10, 5) <= cBufferStamp(10, 1));
    EXPECT_TRUE(cBufferStamp(10, 1) >= cBufferStamp(10, 5));
    // Two 64-bit fields and nothing else: no virtual table and no padding.
    EXPECT_EQ(sizeof(cBufferStamp), 16u);
    EXPECT_FALSE(HasGreater<cBufferStamp>::value);
}

TEST(BufferStamp, PrintsDefaultOrSecondsInTheStreamsFormat)
{
    // Stamps count nanoseconds and are printed as seconds: 1500000000 gives 1.5. The stream's own
    // number format applies, so 2000000000 gives 2 without decimals.
    const struct
    {
        const char* name;
        cBufferStamp stamp;
        const char* text;
    } cases[] = {
        {"no time", cBufferStamp(), "Default"},
        {"one and a half seconds", cBufferStamp(1500000000, 7), "1.5"},
        {"zero", cBufferStamp(0), "0"},
        {"project stamp does not show", cBufferStamp(2000000000, -1), "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        QTextStream stream(&text);
        stream << c.stamp;
        stream.flush();
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

TEST(Buffer, CountStartsAtZeroAndUnrefAnswersTheCountBefore)
{
    cBufferT<double> buffer(nullptr);
    EXPECT_EQ(buffer.refCounter(), 0);
    EXPECT_EQ(buffer.getStamp().getStamp(), -1);
    EXPECT_EQ(buffer.getStamp().getProjectStamp(), -1);
    EXPECT_TRUE(buffer.ref());
    // unref answers the count before it was lowered, so 1 means that the last holder has just let
    // go.
    EXPECT_EQ(buffer.unref(), 1);
    EXPECT_EQ(buffer.refCounter(), 0);
    EXPECT_EQ(buffer.getTypeID(), typeid(double));
}

TEST(Buffer, WritableOnlyWhileTheProducerAloneHoldsIt)
{
    cBufferT<unsigned int> buffer(nullptr);
    // With count 0 nobody holds the buffer, and there is no one who may write.
    EXPECT_EQ(buffer.getWritableValue(), nullptr);
    buffer.ref();
    ASSERT_NE(buffer.getWritableValue(), nullptr);
    *buffer.getWritableValue() = 42;
    // A second holder may be reading by now, so the pointer is refused, while getValue still gives
    // the 42 written before.
    buffer.ref();
    EXPECT_EQ(buffer.getWritableValue(), nullptr);
    EXPECT_EQ(buffer.getValue(), 42u);
}

TEST(Buffer, TextFormsOfTheFlowcoreValueTypes)
{
    cBufferT<double> number(nullptr);
    // Without this ref getWritableValue would return null and the assignment below would write
    // through it.
    number.ref();
    *number.getWritableValue() = 2.5;
    cBufferT<unsigned int> count(nullptr);
    count.ref();
    *count.getWritableValue() = 42;
    cBufferT<QString> text(nullptr);
    text.ref();
    *text.getWritableValue() = QStringLiteral("abc");
    // Neither held nor filled: the text for void* is fixed and does not depend on the value.
    cBufferT<void*> untyped(nullptr);

    EXPECT_EQ(number.toString(), QStringLiteral("2.5"));
    EXPECT_EQ(count.toString(), QStringLiteral("42"));
    EXPECT_EQ(text.toString(), QStringLiteral("abc"));
    EXPECT_EQ(untyped.toString(), QStringLiteral("No audit available for type void*"));
}

TEST(Buffer, UntypedValueIsFreedAndClearedWhenReleased)
{
    cBufferT<void*> buffer(nullptr);
    buffer.ref();
    *buffer.getWritableValue() = ::operator new(64);
    // Frees the block allocated above and sets the pointer to null, which is what makes a second
    // call harmless.
    buffer.releaseValue();
    EXPECT_EQ(buffer.getValue(), nullptr);
    // A second return finds nothing to free (the sanitizer build catches a double free).
    buffer.releaseValue();
    EXPECT_EQ(buffer.getValue(), nullptr);
}

TEST(Buffer, AuditLineNamesSecondsPortPathAndText)
{
    PortWorld world;
    PortTestNode& station = world.node(QStringLiteral("s"));
    cOPort<double>& port = world.out<double>(station, QStringLiteral("out"));
    // Has to exist before the audit calls, since it collects the lines they write.
    PortTraceLines lines;
    cBufferT<double> buffer(&port);
    buffer.audit(&port, cBufferStamp(2000000000), QStringLiteral("42"));
    buffer.audit(&port, cBufferStamp(), QStringLiteral("x"));
    // 2000000000 nanoseconds become 2s. A stamp without time is not treated specially here: its -1
    // is converted like any other value and gives -1e-09s, where the stream operator would print
    // Default.
    EXPECT_EQ(lines.audit(), QStringList({QStringLiteral("(2s): ") + port.getPortPath() + QStringLiteral(": 42"),
                                          QStringLiteral("(-1e-09s): ") + port.getPortPath() + QStringLiteral(": x")}));
    EXPECT_EQ(port.getPortPath(), QStringLiteral("s.out"));
}

} // namespace
