#ifndef BASECORE_CTYPECONVERTER_H
#define BASECORE_CTYPECONVERTER_H

#include "basecore/basecore_export.h"

#include "basecore/cTypeConverterBase.h"

#include <QList>
#include <QVariant>
#include <QVector>
#include <QtGlobal>

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

// Element rules of the conversion matrix. Conversions into integers truncate
// toward zero and wrap around; NaN, infinities and values beyond the
// intermediate range give fixed results. Every case is tested explicitly:
// a plain cast of an out-of-range floating value is undefined in C++.
namespace typeconvert {

template <typename T>
constexpr bool isInteger = std::is_integral<T>::value && !std::is_same<T, bool>::value;

template <typename T>
constexpr bool isScalar = std::is_arithmetic<T>::value;

// Truncation into a 32-bit signed intermediate; the lowest value stands for
// NaN, infinities and everything the intermediate cannot hold.
inline qint32 truncateTo32(double i_value)
{
    if (i_value > -2147483649.0 && i_value < 2147483648.0)
        return static_cast<qint32>(i_value);
    return std::numeric_limits<qint32>::min();
}

// The same into a 64-bit signed intermediate.
inline qint64 truncateTo64(double i_value)
{
    if (i_value >= -9223372036854775808.0 && i_value < 9223372036854775808.0)
        return static_cast<qint64>(i_value);
    return std::numeric_limits<qint64>::min();
}

template <typename To, typename From>
inline To toScalar(From i_value)
{
    static_assert(isScalar<From> && isScalar<To>, "scalar element types only");
    if constexpr (std::is_same<To, From>::value) {
        return i_value;
    } else if constexpr (std::is_same<To, bool>::value) {
        // The whole value is tested; NaN is not zero, -0.0 is.
        return i_value != From(0);
    } else if constexpr (std::is_same<From, bool>::value) {
        return i_value ? To(1) : To(0);
    } else if constexpr (isInteger<From> && isInteger<To>) {
        // Widened by the source's signedness, then reduced modulo 2^width.
        return static_cast<To>(i_value);
    } else if constexpr (isInteger<From>) {
        if constexpr (std::is_same<From, quint64>::value) {
            // The upper half goes through the signed value and 2^64 is added
            // in the destination type: two roundings, deliberately.
            const qint64 asSigned = static_cast<qint64>(i_value);
            if (asSigned >= 0)
                return static_cast<To>(asSigned);
            return static_cast<To>(asSigned) + static_cast<To>(18446744073709551616.0);
        } else {
            return static_cast<To>(i_value);
        }
    } else if constexpr (std::is_floating_point<To>::value) {
        if constexpr (std::is_same<To, double>::value) {
            return static_cast<double>(i_value);
        } else {
            // Beyond the last value that rounds to FLT_MAX lies infinity.
            if (std::fabs(i_value) >= 0x1.ffffffp+127)
                return i_value < 0 ? -std::numeric_limits<float>::infinity()
                                   : std::numeric_limits<float>::infinity();
            return static_cast<float>(i_value);
        }
    } else if constexpr (std::is_same<To, quint64>::value) {
        const From upperHalf = From(9223372036854775808.0);
        if (i_value >= upperHalf) {
            const From rest = i_value - upperHalf; // exact in the source's precision
            if (rest >= upperHalf)
                return quint64(1) << 63;
            return static_cast<quint64>(static_cast<qint64>(rest)) + (quint64(1) << 63);
        }
        return static_cast<quint64>(truncateTo64(static_cast<double>(i_value)));
    } else if constexpr (std::is_signed<To>::value && sizeof(To) <= 4) {
        return static_cast<To>(truncateTo32(static_cast<double>(i_value)));
    } else {
        return static_cast<To>(truncateTo64(static_cast<double>(i_value)));
    }
}

// A scalar as a variant: the small integers become int variants, the other
// types keep their own.
template <typename From>
inline QVariant toVariant(From i_value)
{
    static_assert(isScalar<From>, "scalar element types only");
    if constexpr (std::is_same<From, bool>::value || std::is_same<From, float>::value
                  || std::is_same<From, double>::value || std::is_same<From, int>::value
                  || std::is_same<From, uint>::value || std::is_same<From, qint64>::value
                  || std::is_same<From, quint64>::value)
        return QVariant(i_value);
    else
        return QVariant(static_cast<int>(i_value));
}

template <typename To, typename From>
inline To toElement(const From& i_value)
{
    if constexpr (std::is_same<To, QVariant>::value)
        return toVariant(i_value);
    else
        return toScalar<To>(i_value);
}

template <typename T>
struct isSequence : std::false_type {};
template <typename T>
struct isSequence<QList<T>> : std::true_type {};
template <typename T>
struct isSequence<QVector<T>> : std::true_type {};

} // namespace typeconvert

// What cTypeConverter<From,To>::convert computes. Scalars, scalar to
// variant, and lists and vectors of them are handled here; another library
// that converts its own types specialises this template.
template <typename From, typename To, typename Enable = void>
struct cTypeConversion
{
    static_assert(typeconvert::isScalar<From>
                      && (typeconvert::isScalar<To> || std::is_same<To, QVariant>::value),
                  "no conversion rule for this pair: specialise cTypeConversion");
    static void apply(To& o_to, const From& i_from) { o_to = typeconvert::toElement<To>(i_from); }
};

template <template <typename> class SrcSeq, typename S, template <typename> class DstSeq, typename T>
struct cTypeConversion<SrcSeq<S>, DstSeq<T>,
                       typename std::enable_if<typeconvert::isSequence<SrcSeq<S>>::value
                                               && typeconvert::isSequence<DstSeq<T>>::value>::type>
{
    static void apply(DstSeq<T>& o_to, const SrcSeq<S>& i_from)
    {
        // A fresh container drops the old storage (and any sharing); the
        // source is read in place without detaching it. Each element goes
        // through the element rule of its pair, so a library that
        // specialises the rule for its own types gets the lists as well.
        o_to = DstSeq<T>();
        o_to.reserve(i_from.size());
        for (const S& element : i_from) {
            T converted{};
            cTypeConversion<S, T>::apply(converted, element);
            o_to.append(std::move(converted));
        }
    }
};

// Stateless converter of one ordered pair of native types.
template <typename From, typename To>
class cTypeConverter : public cTypeConverterBase
{
public:
    explicit cTypeConverter(bool i_register)
        : cTypeConverterBase(i_register, typeid(From), typeid(To))
    {
    }

    void convert(void* o_destination, const void* i_source) const override
    {
        cTypeConversion<From, To>::apply(*static_cast<To*>(o_destination),
                                         *static_cast<const From*>(i_source));
    }

    cTypeConverterBase* clone() const override { return new cTypeConverter<From, To>(false); }

    const std::type_info& getTypeInfoSrc() const override { return typeid(From); }
    const std::type_info& getTypeInfoDst() const override { return typeid(To); }
};

// Registers the five converters of the pair (S, T): the elements, then
// list to list, list to vector, vector to list and vector to vector.
// Nothing for a type and itself.
template <typename S, typename T>
void registerConverterGroup()
{
    if constexpr (!std::is_same<S, T>::value) {
        new cTypeConverter<S, T>(true);
        new cTypeConverter<QList<S>, QList<T>>(true);
        new cTypeConverter<QList<S>, QVector<T>>(true);
        new cTypeConverter<QVector<S>, QList<T>>(true);
        new cTypeConverter<QVector<S>, QVector<T>>(true);
    }
}

// The groups of every ordered pair of distinct scalar types whose source is
// not bool.
BASECORE_EXPORT void registerScalarConverterGroups();

// The whole conversion matrix; run once by the library's start-up, after the
// value types exist.
BASECORE_EXPORT void registerTypeConverters();

#endif // BASECORE_CTYPECONVERTER_H
