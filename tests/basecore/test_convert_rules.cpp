// What the conversion matrix computes: the stated results of the element
// rules, then a walk over every registered pair with the edge values of its
// source type, checked against a reference model in wider arithmetic, and the
// list and vector converters of each pair against the element converter.
#include "basecore/cTypeConverter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const float kNaNf = std::numeric_limits<float>::quiet_NaN();
const float kInff = std::numeric_limits<float>::infinity();
// 9223372036854775808, the lower end of the upper half of quint64 and also the fixed result for
// floating values that fit neither the signed nor the unsigned 64-bit range.
const quint64 kTwo63 = quint64(1) << 63;

// Equal values, and NaN equal to NaN: the tests compare results, not the
// arithmetic of the types.
template <typename T>
bool sameValue(const T& a, const T& b)
{
    // The sign bit is compared as well, since 0.0 == -0.0 would hide a lost sign. Two NaNs match
    // whatever their sign or payload.
    if constexpr (std::is_floating_point<T>::value) {
        if (std::isnan(a) || std::isnan(b))
            return std::isnan(a) && std::isnan(b);
        return a == b && std::signbit(a) == std::signbit(b);
    } else {
        return a == b;
    }
}

// Text for failure messages. 21 digits are more than the 17 a double needs to be told from its
// neighbours. The 8-bit types go through int, as a stream would print them as characters.
template <typename T>
std::string show(const T& value)
{
    std::ostringstream text;
    text.precision(21);
    if constexpr (std::is_same<T, signed char>::value || std::is_same<T, uchar>::value)
        text << int(value);
    else
        text << value;
    return text.str();
}

template <typename S, typename T>
T convertWithRegistry(S i_value)
{
    const cTypeConverterBase* converter = cTypeConverterBase::getTypeConverter(typeid(S), typeid(T));
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. The check
    // below therefore guards the call, and a missing converter yields a value-initialised T
    // besides the failure.
    EXPECT_NE(converter, nullptr);
    T result{};
    if (converter)
        converter->convert(&result, &i_value);
    return result;
}

// One stated case; kept out of line, since a hundred of them inlined into one
// test body make the optimiser crawl.
template <typename S, typename T>
[[gnu::noinline]] void stated(const char* i_name, S i_in, T i_expected)
{
    SCOPED_TRACE(i_name);
    // Both types are deduced from the arguments of the case, so the literals select the converter:
    // 2.9 with uchar(2) would look up double to uchar, 2.9f with 2 float to int. A cast left out
    // of a case tests another pair.
    const T result = convertWithRegistry<S, T>(i_in);
    EXPECT_TRUE(sameValue(result, i_expected)) << "got " << show(result) << ", expected " << show(i_expected);
}

// Checks the stored type apart from the value, because variants of different numeric types can
// compare equal. The result starts with a string, so a converter that left the old content in
// place would be noticed.
template <typename S>
[[gnu::noinline]] void variantOf(const char* i_name, S i_in, int i_type, const QVariant& i_expected)
{
    SCOPED_TRACE(i_name);
    QVariant result(QStringLiteral("held before"));
    const cTypeConverterBase* converter = cTypeConverterBase::getTypeConverter(typeid(S), typeid(QVariant));
    ASSERT_NE(converter, nullptr);
    converter->convert(&result, &i_in);
    EXPECT_EQ(int(result.userType()), i_type);
    EXPECT_EQ(result, i_expected);
}

} // namespace

TEST(TypeConverterRules, StatedResults)
{
    // truncation toward zero
    stated("double 2.9 to int", 2.9, 2);
    stated("double -2.9 to int", -2.9, -2);
    // The fraction is dropped before the range matters: 255 still fits, where rounding would give
    // 256 and wrap to 0.
    stated("double 255.9 to uint8", 255.9, uchar(255));
    stated("double 255.9 to sint8", 255.9, (signed char)-1);
    // beyond the destination, inside the intermediate: low bits
    stated("double 40000 to short", 40000.0, short(-25536));
    // 300 is 256 + 44, so the low byte is 44.
    stated("double 300.7 to uint8", 300.7, uchar(44));
    // Truncated to -1 first, whose low eight bits are all set: 255.
    stated("double -1.5 to uint8", -1.5, uchar(255));
    stated("double 200 to sint8", 200.0, (signed char)-56);
    stated("double 200.9 to sint8", 200.9, (signed char)-56);
    // 70000 - 65536 = 4464.
    stated("double 70000 to uint16", 70000.0, ushort(4464));
    stated("double -1 to uint16", -1.0, ushort(65535));
    stated("double -1 to uint32", -1.0, uint(4294967295u));
    stated("double 4294967296 to uint32", 4294967296.0, uint(0));
    stated("double 5e9 to uint32", 5e9, uint(5000000000ull - 4294967296ull));
    // Unsigned destinations go through a 64-bit intermediate. 3000000001 fits there, and its low
    // byte is 1.
    stated("double 3000000001 to uint8", 3000000001.0, uchar(1));
    // The same number into a signed type of at most 32 bits goes through a 32-bit intermediate,
    // which it exceeds. The intermediate becomes -2^31, whose low byte is 0, hence 0 here and 1
    // above.
    stated("double 3000000001 to sint8", 3000000001.0, (signed char)0);
    stated("double 2147483648 to uint32", 2147483648.0, uint(2147483648u));
    // beyond the intermediate, NaN and infinities: fixed results
    stated("double 1e10 to short", 1e10, short(0));
    // Here the destination is as wide as the intermediate, so the lowest value stays visible
    // instead of being cut down to 0.
    stated("double 3e9 to int", 3000000000.0, std::numeric_limits<int>::min());
    stated("double 2147483648 to int", 2147483648.0, std::numeric_limits<int>::min());
    stated("double NaN to int", kNaN, std::numeric_limits<int>::min());
    stated("double +inf to int", kInf, std::numeric_limits<int>::min());
    stated("double -inf to sint8", -kInf, (signed char)0);
    stated("double NaN to uint8", kNaN, uchar(0));
    stated("double +inf to uint16", kInf, ushort(0));
    stated("double NaN to uint32", kNaN, uint(0));
    stated("float NaN to sint64", kNaNf, std::numeric_limits<qint64>::min());
    stated("double -inf to sint64", -kInf, std::numeric_limits<qint64>::min());
    // into unsigned 64 bits
    stated("double 1e19 to uint64", 1e19, quint64(10000000000000000000ull));
    // Beyond 2^64 the intermediate is the lowest signed 64-bit value, and its bit pattern read as
    // unsigned is 2^63. NaN, infinity and -1e19 end the same way.
    stated("double 2e19 to uint64", 2e19, kTwo63);
    stated("double 2^64 to uint64", 18446744073709551616.0, kTwo63);
    stated("double NaN to uint64", kNaN, kTwo63);
    stated("double +inf to uint64", kInf, kTwo63);
    stated("double -1e19 to uint64", -1e19, kTwo63);
    // Negative values within the signed 64-bit range wrap modulo 2^64, so -1 becomes 2^64 - 1.
    // -1.5 truncates to the same -1, and -0.5 truncates to 0.
    stated("double -1 to uint64", -1.0, std::numeric_limits<quint64>::max());
    stated("double -1.5 to uint64", -1.5, std::numeric_limits<quint64>::max());
    stated("double -0.5 to uint64", -0.5, quint64(0));
    stated("float 2^63 to uint64", 9223372036854775808.0f, kTwo63);
    // to bool: the whole value is tested
    stated("double NaN to bool", kNaN, true);
    stated("double -0.0 to bool", -0.0, false);
    stated("float -0.0 to bool", -0.0f, false);
    stated("double 0.5 to bool", 0.5, true);
    stated("double denormal to bool", std::numeric_limits<double>::denorm_min(), true);
    // The low 32 bits of 2^32 are all zero, so narrowing before the test would give false.
    stated("uint64 2^32 to bool", quint64(4294967296ull), true);
    // 256 is true as a bool but 0 as a uint8, as the next case shows: bool tests for non-zero and
    // does not keep low bits.
    stated("int 256 to bool", 256, true);
    stated("int 256 to uint8", 256, uchar(0));
    // integers: widen by the source's signedness, narrow by low bits
    stated("int -1 to uint16", -1, ushort(65535));
    stated("uint32 max to int", 4294967295u, -1);
    // 4294967301 is 2^32 + 5, and the low 32 bits leave 5.
    stated("sint64 4294967301 to int", qint64(4294967301ll), 5);
    stated("sint64 4294967297 to int", qint64(4294967297ll), 1);
    stated("uint8 200 to sint8", uchar(200), (signed char)-56);
    // The sign of the source is extended to the wider type first, giving all ones; a uint8 of 255
    // would stay 255.
    stated("sint8 -1 to uint32", (signed char)-1, uint(4294967295u));
    stated("sint8 -1 to uint64", (signed char)-1, std::numeric_limits<quint64>::max());
    stated("uint8 255 to short", uchar(255), short(255));
    stated("uint16 65535 to short", ushort(65535), short(-1));
    stated("int 200 to sint8", 200, (signed char)-56);
    stated("int 300 to uint8", 300, uchar(44));
    stated("uint32 65536 to short", 65536u, short(0));
    stated("bool true to double", true, 1.0);
    stated("bool true to sint8", true, (signed char)1);
    // into floating: nearest, ties to even; 64-bit unsigned rounded twice
    stated("int 16777217 to float", 16777217, 16777216.0f);
    stated("uint32 max to float", 4294967295u, 4294967296.0f);
    stated("uint32 max to double", 4294967295u, 4294967295.0);
    stated("uint64 max to double", std::numeric_limits<quint64>::max(), 18446744073709551616.0);
    stated("uint64 max to float", std::numeric_limits<quint64>::max(), 18446744073709551616.0f);
    // Doubles from 2^63 up are 2048 apart, so a single rounding would go up to 2^63 + 2048.
    // Instead the value minus 2^64, which is -(2^63 - 1025), is rounded first, to -(2^63 - 1024).
    // Adding 2^64 gives 2^63 + 1024, a tie that goes to the even neighbour, 2^63.
    stated("uint64 2^63+1025 to double", kTwo63 + 1025, 9223372036854775808.0);
    // The same double rounding for float, whose step above 2^63 is 2^40. The first rounding drops
    // the final 1 and leaves 2^63 + 2^39, an exact tie, which falls to 2^63.
    stated("uint64 2^63+2^39+1 to float", kTwo63 + (quint64(1) << 39) + 1, 9223372036854775808.0f);
    // The first rounding gives 2^63 + 2048, which a double holds, so the second one changes
    // nothing.
    stated("uint64 2^63+2049 to double", kTwo63 + 2049, 9223372036854777856.0);
    stated("double 1e40 to float", 1e40, kInff);
    stated("double -1e40 to float", -1e40, -kInff);
    stated("double max to float", std::numeric_limits<double>::max(), kInff);
    // The excess is a factor of 1e-9, well under half a float step at this size (about 3e-8), so
    // the result is the float maximum and not infinity.
    stated("double just above float max rounds back", double(std::numeric_limits<float>::max()) * (1 + 1e-9),
           std::numeric_limits<float>::max());
    stated("double NaN to float", kNaN, kNaNf);
    stated("float NaN to double", kNaNf, kNaN);
    stated("float -inf to double", -kInff, -kInf);
    // into variants
    variantOf("uint16 65535", ushort(65535), QMetaType::Int, QVariant(65535));
    // Integers of 8 and 16 bits are stored as Int, sign kept; the wider types keep a variant type
    // of their own.
    variantOf("sint8 -5", (signed char)-5, QMetaType::Int, QVariant(-5));
    variantOf("uint8 200", uchar(200), QMetaType::Int, QVariant(200));
    variantOf("sint16 -300", short(-300), QMetaType::Int, QVariant(-300));
    // Larger than the int maximum, so storing it as Int would turn it negative.
    variantOf("uint32 4000000000", 4000000000u, QMetaType::UInt, QVariant(4000000000u));
    variantOf("sint64 -2^40", qint64(-(qint64(1) << 40)), QMetaType::LongLong,
              QVariant(qlonglong(-(qint64(1) << 40))));
    variantOf("uint64 max", std::numeric_limits<quint64>::max(), QMetaType::ULongLong,
              QVariant(std::numeric_limits<qulonglong>::max()));
    // Stays a Float. Widening would store the double value of 0.1f, which differs from the double
    // 0.1.
    variantOf("float 0.1", 0.1f, QMetaType::Float, QVariant(0.1f));
    variantOf("double 0.1", 0.1, QMetaType::Double, QVariant(0.1));
    variantOf("bool true", true, QMetaType::Bool, QVariant(true));
}

namespace {

// Reference model of the element rules, in 128-bit integers and extended
// precision, written from the rules rather than from the converters.
template <typename T>
T reduceModulo(__int128 i_value)
{
    // T has at most 64 bits here, so the shifts by its width stay inside 128 bits. The mask keeps
    // the low bits; for a signed T with its top bit set, 2^bits is subtracted. 40000 into short:
    // low is 40000, bit 15 is set, 40000 - 65536 = -25536.
    const unsigned bits = sizeof(T) * 8;
    unsigned __int128 low = static_cast<unsigned __int128>(i_value) & ((static_cast<unsigned __int128>(1) << bits) - 1);
    if (std::is_signed<T>::value && (low >> (bits - 1)))
        return static_cast<T>(static_cast<__int128>(low) - (static_cast<__int128>(1) << bits));
    return static_cast<T>(low);
}

// The order of the branches matters. bool counts as an integral type, so it has to be taken out
// first, as a destination and as a source; otherwise 256 to bool would be reduced to its low byte,
// 0.
template <typename S, typename T>
T reference(S i_value)
{
    if constexpr (std::is_same<T, bool>::value) {
        // Written as a negated equality: NaN equals nothing and gives true, while -0.0 equals 0
        // and gives false.
        return !(i_value == S(0));
    } else if constexpr (std::is_same<S, bool>::value) {
        return T(i_value ? 1 : 0);
    } else if constexpr (std::is_integral<S>::value && std::is_integral<T>::value) {
        // 128 bits hold the values of both signed and unsigned 64-bit types, so widening needs no
        // case of its own.
        return reduceModulo<T>(static_cast<__int128>(i_value));
    } else if constexpr (std::is_integral<S>::value) {
        // Exact only where long double has a 64-bit significand, as in the x87 format. With a
        // narrower one the model itself would round here, before the rounding it is to describe.
        const long double exact = static_cast<long double>(i_value);
        // Models the two roundings for the upper half of quint64: the value less 2^64 is rounded
        // to T, then the sum with 2^64 is rounded again. Smaller values and other source types are
        // rounded once.
        if (std::is_same<S, quint64>::value && i_value >= S(kTwo63))
            return static_cast<T>(exact - 18446744073709551616.0L) + static_cast<T>(18446744073709551616.0L);
        return static_cast<T>(exact);
    } else if constexpr (std::is_floating_point<T>::value) {
        return static_cast<T>(i_value); // IEEE conversion: overflow gives infinity
    } else {
        const long double value = i_value;
        // The range that only the unsigned type can hold, from 2^63 up to but not including 2^64.
        // It is converted directly, so 1e19 stays 1e19. NaN fails both comparisons and goes on to
        // the code below.
        if (std::is_same<T, quint64>::value && value >= 9223372036854775808.0L && value < 18446744073709551616.0L)
            return static_cast<T>(static_cast<quint64>(std::trunc(value)));
        // int, short and signed char pass through 32 bits, while the unsigned types and qint64
        // pass through 64. The choice shows only for values beyond 32 bits, such as 3000000001
        // into the two 8-bit types.
        const int intermediateBits = (std::is_signed<T>::value && sizeof(T) <= 4) ? 32 : 64;
        const __int128 lowest = -(static_cast<__int128>(1) << (intermediateBits - 1));
        // Starts with the fallback, so NaN, the infinities and values out of range need no branch
        // of their own.
        __int128 intermediate = lowest;
        if (std::isfinite(value)) {
            const long double truncated = std::trunc(value);
            // Compared after truncation, lower end included and upper end excluded. For 32 bits
            // 2147483647.5 becomes 2147483647 and is in range, and so is -2147483648.5, while
            // 2147483648 falls back to the lowest value.
            if (truncated >= static_cast<long double>(lowest) && truncated < -static_cast<long double>(lowest))
                intermediate = static_cast<__int128>(truncated);
        }
        // The fallback is reduced as well: -2^31 becomes 0 in a short and stays as it is in an
        // int, and -2^63 becomes 2^63 in a quint64.
        return reduceModulo<T>(intermediate);
    }
}

template <typename S>
QList<S> edgeValues()
{
    if constexpr (std::is_same<S, bool>::value) {
        return {false, true};
    } else if constexpr (std::is_integral<S>::value) {
        typedef std::numeric_limits<S> L;
        // The casts wrap for narrow types, which is intended: 300 is 44 as uchar, 200 is -56 as
        // signed char, and -1 is the maximum of an unsigned type. For unsigned types max / 2 + 1
        // is the value with only the top bit set. Some values repeat, which does no harm.
        return {S(0), S(1), S(-1), L::min(), L::max(), S(L::max() / 2 + 1), S(200), S(300)};
    } else {
        typedef std::numeric_limits<S> L;
        // Chosen around the limits the rules turn on: zero with both signs, fractions either side
        // of zero, the ends of the 8-, 16-, 32- and 64-bit ranges, and the special values. In
        // float some of them round, so -2147483649 becomes -2147483648.
        QList<S> values = {S(0.0), S(-0.0), S(0.5), S(-0.5), S(1.5), S(-1.5), S(2.9), S(-2.9),
                           S(255.9), S(40000.0), S(70000.0), S(3e9), S(-3e9), S(2147483648.0),
                           S(-2147483649.0), S(4294967296.0), S(9223372036854775808.0), S(1e19),
                           S(2e19), S(-1e19), S(18446744073709551616.0), L::max(), L::lowest(),
                           L::denorm_min(), L::quiet_NaN(), L::infinity(), -L::infinity()};
        // Values that need a double: in float 1e40 is out of range and 2147483647.5 would round to
        // 2^31. 3.4028235677973366e38 lies midway between the float maximum and 2^128, a tie that
        // goes to infinity. 9223372036854774784 is the last double below 2^63, and the final entry
        // is the first one below -2^63.
        if constexpr (std::is_same<S, double>::value)
            values << 1e40 << -1e40 << 3.4028235677973366e38 << 2147483647.5 << -2147483648.5
                   << 9223372036854774784.0 << -9223372036854775808.0 << -9223372036854777856.0;
        return values;
    }
}

// The cast to int sets the stored type for the small integers. The other types reach the QVariant
// constructor unchanged, so uint gives UInt and float gives Float.
template <typename S>
QVariant referenceVariant(S i_value)
{
    if constexpr (std::is_same<S, signed char>::value || std::is_same<S, uchar>::value
                  || std::is_same<S, short>::value || std::is_same<S, ushort>::value)
        return QVariant(int(i_value));
    else
        return QVariant(i_value);
}

template <typename... Ts>
struct cTypeList
{
};
typedef cTypeList<bool, uchar, ushort, uint, quint64, signed char, short, int, qint64, float, double>
    cScalarTypes;

// The walk instantiates every pair; it collects its findings as text instead
// of expanding test macros 600 times.
class cMatrixWalk
{
public:
    // One text per finding, in the order of the walk; an empty list means the walk passed.
    QStringList failures;

    // Puts the current pair in front, so setPair has to be called before the checks of a pair
    // begin.
    void fail(const std::string& i_text) { failures.append(QString::fromStdString(m_pair + ": " + i_text)); }
    void setPair(const std::string& i_pair) { m_pair = i_pair; }

    // Both types have to be spelled out by the caller, as no argument carries them. Returns null
    // after recording a missing converter, so callers need only skip their work. A converter with
    // wrong identities is recorded but still returned, and its results are checked too.
    template <typename From, typename To>
    const cTypeConverterBase* registered()
    {
        const cTypeConverterBase* converter = cTypeConverterBase::getTypeConverter(typeid(From), typeid(To));
        if (!converter)
            fail(std::string("no converter for ") + typeid(From).name() + " -> " + typeid(To).name());
        else if (converter->getTypeInfoSrc() != typeid(From) || converter->getTypeInfoDst() != typeid(To))
            fail(std::string("wrong identities for ") + typeid(From).name() + " -> " + typeid(To).name());
        return converter;
    }

    // Converts through the registered container converter into a destination
    // that held other values and shared them with another container.
    template <typename SrcSeq, typename DstSeq>
    DstSeq convertSequence(const SrcSeq& i_source, const typename DstSeq::value_type& i_filler)
    {
        DstSeq destination;
        // 40 is more than the longest source, the 35 edge values of double, so fillers left at the
        // end show up as a wrong size.
        for (int i = 0; i < 40; ++i)
            destination.append(i_filler);
        // Qt containers share their data when copied, so this copy and the destination use one
        // block until one of them is written. The converter has to detach before it changes the
        // destination; otherwise the copy would change with it.
        const DstSeq sharedWithDestination = destination;
        const SrcSeq sharedWithSource = i_source;
        if (const cTypeConverterBase* converter = registered<SrcSeq, DstSeq>())
            converter->convert(&destination, &i_source);
        if (sharedWithDestination.size() != 40)
            fail("the destination's former sharer changed");
        // Containers that still share one block compare equal without a look at their elements, so
        // the NaN among the edge values does not fail this check.
        if (!(sharedWithSource == i_source))
            fail("the source changed");
        return destination;
    }

    // The two containers may be of different kinds, since only size and at are used: a vector
    // result is checked against a list of expected values.
    template <typename Seq, typename Expected>
    void checkSequence(const char* i_what, const Seq& i_got, const Expected& i_expected)
    {
        if (i_got.size() != i_expected.size()) {
            fail(std::string(i_what) + ": " + std::to_string(i_got.size()) + " elements, expected "
                 + std::to_string(i_expected.size()));
            // Going on with unequal sizes could read past the end of the shorter container.
            return;
        }
        for (int i = 0; i < i_got.size(); ++i)
            if (!sameElement(i_got.at(i), i_expected.at(i)))
                fail(std::string(i_what) + ": element " + std::to_string(i) + " differs");
    }

    // Handles one cell of the matrix. On the diagonal nothing may be registered. Elsewhere each
    // edge value goes through the registered converter and a clone, both are compared with
    // reference, and the model's results are collected for the container checks.
    template <typename S, typename T>
    [[gnu::noinline]] void walkPair()
    {
        setPair(std::string(typeid(S).name()) + " -> " + typeid(T).name());
        if constexpr (std::is_same<S, T>::value) {
            if (cTypeConverterBase::getTypeConverter(typeid(S), typeid(T))
                || cTypeConverterBase::getTypeConverter(typeid(QList<S>), typeid(QVector<S>))
                || cTypeConverterBase::getTypeConverter(typeid(QVector<S>), typeid(QList<S>)))
                fail("a type converts into itself");
        } else {
            const cTypeConverterBase* converter = registered<S, T>();
            // The gap has already been recorded by registered.
            if (!converter)
                return;
            // Owned by this function and deleted after the loop; the registered converter belongs
            // to the registry and must not be deleted here.
            cTypeConverterBase* clone = converter->clone();
            const QList<S> sources = edgeValues<S>();
            QList<T> expected;
            for (const S& source : sources) {
                const T wanted = reference<S, T>(source);
                T viaRegistered{};
                T viaClone{};
                converter->convert(&viaRegistered, &source);
                clone->convert(&viaClone, &source);
                if (!sameValue(viaRegistered, wanted))
                    fail(show(source) + " gave " + show(viaRegistered) + ", expected " + show(wanted));
                if (!sameValue(viaClone, wanted))
                    fail(show(source) + " through the clone gave " + show(viaClone));
                // Takes the model's value, not the converter's, so the container checks do not
                // rest on the scalar converter. The order follows sources, which the comparison by
                // index relies on.
                expected.append(wanted);
            }
            delete clone;
            // The clone has the same pair as the entry, so a destructor that cleared the entry by
            // pair would be caught here.
            if (cTypeConverterBase::getTypeConverter(typeid(S), typeid(T)) != converter)
                fail("deleting the clone changed the registry");

            // Every container converter of the pair exists; their element
            // values come from one template, walked for a column below.
            registered<QList<S>, QList<T>>();
            registered<QList<S>, QVector<T>>();
            registered<QVector<S>, QList<T>>();
            registered<QVector<S>, QVector<T>>();
            // Only destinations int and bool have their container elements compared; for other
            // scalars the existence and identities checked above have to do. The variant column
            // compares its containers itself.
            if constexpr (std::is_same<T, int>::value || std::is_same<T, bool>::value)
                walkContainers<S, T>(sources, expected);
        }
    }

    template <typename S, typename T>
    void walkContainers(const QList<S>& i_sources, const QList<T>& i_expected)
    {
        typedef QList<S> SrcList;
        typedef QVector<S> SrcVector;
        typedef QList<T> DstList;
        typedef QVector<T> DstVector;
        const SrcVector vectorSources = i_sources.toVector();
        // 1 or true, so that a filler left over differs from the zero or false many edge values
        // convert to.
        const T filler = T(1);
        checkSequence("list to list", convertSequence<SrcList, DstList>(i_sources, filler), i_expected);
        checkSequence("list to vector", convertSequence<SrcList, DstVector>(i_sources, filler), i_expected);
        checkSequence("vector to list", convertSequence<SrcVector, DstList>(vectorSources, filler), i_expected);
        checkSequence("vector to vector", convertSequence<SrcVector, DstVector>(vectorSources, filler),
                      i_expected);
        // With no elements to convert the destination still has to lose its 40 fillers.
        checkSequence("empty source", convertSequence<SrcList, DstVector>(SrcList(), filler), DstList());
    }

    // The counterpart of walkPair for QVariant, which edgeValues and reference do not cover. It
    // compares the stored type as well as the value and checks all four container combinations for
    // every source type.
    template <typename S>
    [[gnu::noinline]] void walkVariantColumn()
    {
        setPair(std::string(typeid(S).name()) + " -> QVariant");
        const cTypeConverterBase* converter = registered<S, QVariant>();
        if (!converter)
            return;
        const QList<S> sources = edgeValues<S>();
        QList<QVariant> expected;
        for (const S& source : sources) {
            QVariant result(QStringLiteral("held before"));
            converter->convert(&result, &source);
            // Picks the QVariant overload of sameElement, so a NaN inside a variant counts as
            // equal to the expected NaN.
            if (!sameElement(result, referenceVariant(source)))
                fail(show(source) + " gave a variant of type " + result.typeName());
            expected.append(referenceVariant(source));
        }
        typedef QList<S> SrcList;
        typedef QVector<S> SrcVector;
        typedef QList<QVariant> DstList;
        typedef QVector<QVariant> DstVector;
        const SrcVector vectorSources = sources.toVector();
        const QVariant filler(QStringLiteral("old"));
        checkSequence("list to list", convertSequence<SrcList, DstList>(sources, filler), expected);
        checkSequence("list to vector", convertSequence<SrcList, DstVector>(sources, filler), expected);
        checkSequence("vector to list", convertSequence<SrcVector, DstList>(vectorSources, filler), expected);
        checkSequence("vector to vector", convertSequence<SrcVector, DstVector>(vectorSources, filler), expected);
    }

    // S is given explicitly and Ts deduced. The fold over the comma operator runs left to right
    // and includes S itself, which is how the diagonal gets checked.
    template <typename S, typename... Ts>
    void walkRow(cTypeList<Ts...>)
    {
        (walkPair<S, Ts>(), ...);
        walkVariantColumn<S>();
    }

    // 11 rows of 11 scalar pairs and one variant column each. The list is handed on whole, so
    // every row sees all destinations.
    template <typename... Ss>
    void walkMatrix(cTypeList<Ss...> i_list)
    {
        (walkRow<Ss>(i_list), ...);
    }

private:
    template <typename T>
    static bool sameElement(const T& a, const T& b)
    {
        return sameValue(a, b);
    }
    // Being no template, this overload is preferred for two variants over the one above, which
    // would end in a plain ==.
    static bool sameElement(const QVariant& a, const QVariant& b)
    {
        // Tested first, because == on variants may convert between numeric types and so accept an
        // Int where a UInt is expected.
        if (a.userType() != b.userType())
            return false;
        // Floating contents are unpacked for sameValue, as == would reject two NaNs and would not
        // tell 0.0 from -0.0.
        if (a.userType() == QMetaType::Double)
            return sameValue(a.toDouble(), b.toDouble());
        if (a.userType() == QMetaType::Float)
            return sameValue(a.value<float>(), b.value<float>());
        return a == b;
    }

    // Set at the start of each pair and variant column, and read by fail.
    std::string m_pair;
};

} // namespace

TEST(TypeConverterRules, EveryRegisteredPairOverEdgeValues)
{
    cMatrixWalk walk;
    walk.walkMatrix(cScalarTypes());
    // A single assertion for the whole walk; on failure it prints the findings one to a line.
    EXPECT_TRUE(walk.failures.isEmpty()) << walk.failures.join(QLatin1Char('\n')).toStdString();
}

TEST(TypeConverterRules, ContainerDestinationKeepsOnlyTheConvertedElements)
{
    const QList<int> source = {7, -1, 300};
    // Five elements of mixed types against three in the source: the first three have to change
    // type as well as value, and the last two have to go.
    QVector<QVariant> destination = {QVariant(QStringLiteral("a")), QVariant(1.5), QVariant(true),
                                     QVariant(), QVariant(9)};
    const cTypeConverterBase* converter =
        cTypeConverterBase::getTypeConverter(typeid(QList<int>), typeid(QVector<QVariant>));
    ASSERT_NE(converter, nullptr);
    converter->convert(&destination, &source);
    // Fatal, since the loop below reads three elements by index.
    ASSERT_EQ(destination.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(int(destination.at(i).userType()), int(QMetaType::Int));
        EXPECT_EQ(destination.at(i).toInt(), source.at(i));
    }

    const QList<int> empty;
    // The same converter a second time, now with nothing to convert: the three elements from the
    // first call must not remain.
    converter->convert(&destination, &empty);
    EXPECT_TRUE(destination.isEmpty());
}

TEST(TypeConverterRules, StatedContainerResults)
{
    const QVector<double> doubles = {2.9, -2.9, 3e9, kNaN};
    QList<int> ints = {99};
    cTypeConverterBase::getTypeConverter(typeid(QVector<double>), typeid(QList<int>))->convert(&ints, &doubles);
    // The extra parentheses keep the commas in the braces from being taken as separators of macro
    // arguments. Both 3e9 and NaN give the lowest int, as in the scalar rule.
    EXPECT_EQ(ints, (QList<int>{2, -2, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()}));

    const QList<double> signs = {0.0, -0.0, 0.5, kNaN};
    QVector<bool> bools;
    cTypeConverterBase::getTypeConverter(typeid(QList<double>), typeid(QVector<bool>))->convert(&bools, &signs);
    // -0.0 is false like 0.0, while 0.5 and NaN are true: the elements are tested whole, not
    // truncated first.
    EXPECT_EQ(bools, (QVector<bool>{false, false, true, true}));

    const QList<uint> big = {4294967295u};
    QList<QVariant> variants;
    cTypeConverterBase::getTypeConverter(typeid(QList<uint>), typeid(QList<QVariant>))->convert(&variants, &big);
    ASSERT_EQ(variants.size(), 1);
    // The elements of a container keep their variant type too; 4294967295 would not fit an Int.
    EXPECT_EQ(int(variants.first().userType()), int(QMetaType::UInt));
}
