#pragma once
// Pieces shared by the geometry and matrix text forms.

#include <QTextStream>

#include <boost/spirit/include/qi.hpp>
#include <boost/spirit/home/qi/copy.hpp>

#include "types/textFormsPrivate.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace textforms {

// Any run of white space and commas.
inline auto geoSeparators()
{
    namespace qi = boost::spirit::qi;
    return qi::copy(qi::omit[*(textforms::whiteSpace() | qi::lit(','))]);
}

// A number read as double, as the field type takes it: an int truncated
// towards zero and held within the int range (NaN gives 0), a float rounded.
template <typename T>
T geoField(double number)
{
    if constexpr (std::is_integral_v<T>) {
        if (std::isnan(number))
            return T(0);
        if (number <= double(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
        if (number >= double(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        return T(number);
    } else {
        return T(number);
    }
}

template <typename T>
void writeJoined(QTextStream& stream, const T* numbers, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            stream << ", ";
        stream << numbers[i];
    }
}

} // namespace textforms
