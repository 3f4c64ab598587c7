// Text form of the matrix value types: row count, column count, then the
// elements row by row.

#include "basecore/cGeoTextForms.h"
#include "basecore/cMatrix.h"

#include <boost/spirit/include/qi.hpp>
#include <boost/spirit/home/qi/copy.hpp>

#include <limits>
#include <vector>

#include "basecore/cTracer.h"
#include "types/geoTextFormsPrivate.h"
#include "types/textFormsPrivate.h"

namespace qi = boost::spirit::qi;

namespace {

// length holds the characters available on entry and those consumed on return, or 0 on failure.
// value is replaced only once all elements are read.
template <typename T>
bool readMatrix(const char* text, unsigned& length, cMatrix<T>& value)
{
    const char* first = text;
    const char* const last = text + length;
    const auto sep = textforms::geoSeparators();
    const qi::uint_parser<unsigned, 10> count;
    unsigned rows = 0, columns = 0;
    // The separators after the column count are consumed here too, so available below counts from
    // the first element.
    if (!qi::parse(first, last, sep >> count >> sep, rows) || !qi::parse(first, last, count >> sep, columns)) {
        length = 0;
        return false;
    }
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass as an empty
    // matrix.
    const quint64 elements = quint64(rows) * columns;
    // Every element needs at least one character and all but the last a
    // separator, so a shape the text cannot fill is refused before anything
    // is allocated for it.
    const quint64 available = quint64(last - first);
    // Four elements need at least seven characters, as in 1,2,3,4: (7 + 1) / 2 = 4 passes, while
    // six characters give 3 and are refused. Only a shape beyond the int range is also traced.
    if (elements > quint64(std::numeric_limits<int>::max()) || (elements > 0 && elements > (available + 1) / 2)) {
        if (elements > quint64(std::numeric_limits<int>::max())) {
            cTracer::cerr << "A matrix of " << QString::number(rows) << " x " << QString::number(columns)
                          << " elements is too large.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
        length = 0;
        return false;
    }
    std::vector<T> data;
    data.reserve(size_t(elements));
    for (quint64 i = 0; i < elements; ++i) {
        double number = 0.0;
        if (!qi::parse(first, last, sep >> qi::double_, number)) {
            length = 0;
            return false;
        }
        data.push_back(textforms::geoField<T>(number));
    }
    // Without elements, the separators after the column count are already consumed.
    if (elements > 0)
        qi::parse(first, last, sep);
    // A shape such as 0 x 3 passes its counts with a null pointer.
    value = cMatrix<T>(rows, columns, data.empty() ? nullptr : data.data());
    length = unsigned(first - text);
    return true;
}

template <typename T>
bool writeMatrix(QTextStream& stream, const cMatrix<T>& value)
{
    stream << value.getRowCount() << ", " << value.getColumnCount();
    const quint64 elements = quint64(value.getRowCount()) * value.getColumnCount();
    const T* data = value.data();
    // The counts come first, so each element brings its own comma: a 2 x 2 matrix of 1 to 4
    // becomes 2, 2, 1, 2, 3, 4. Without elements, data is not read.
    for (quint64 i = 0; i < elements; ++i)
        stream << ", " << data[i];
    return textforms::streamOk(stream);
}

} // namespace

#define ORV_MATRIX_TEXT_FORMS(T)                                                      \
    template <>                                                                       \
    bool readText<cMatrix<T>>(const char* text, unsigned& length, cMatrix<T>& value)  \
    {                                                                                 \
        return readMatrix(text, length, value);                                       \
    }                                                                                 \
    template <>                                                                       \
    bool writeText<cMatrix<T>>(QTextStream& stream, const cMatrix<T>& value)          \
    {                                                                                 \
        return writeMatrix(stream, value);                                            \
    }

ORV_MATRIX_TEXT_FORMS(int)
ORV_MATRIX_TEXT_FORMS(float)
ORV_MATRIX_TEXT_FORMS(double)
