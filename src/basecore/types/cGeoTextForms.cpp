// Text forms of the geometry and vector value types (matrices in
// cMatrixTextForms.cpp).

#include "basecore/cGeoTextForms.h"

#include <boost/spirit/include/qi.hpp>
#include <boost/spirit/home/qi/copy.hpp>

#include <vector>

#include "types/geoTextFormsPrivate.h"
#include "types/textFormsPrivate.h"

namespace qi = boost::spirit::qi;

using textforms::geoField;
using textforms::geoSeparators;

namespace {

// The numbers of a fixed-count type in text order, and the value made of them.
template <typename G>
struct GeoForm;

// In each GeoForm, make and numbers must agree on the order and use exactly count entries:
// readFixed and writeNumbers size their arrays by count, so a larger index would run past the end.
template <typename T>
struct GeoForm<c2DPoint<T>>
{
    static constexpr int count = 2;
    static c2DPoint<T> make(const double* n) { return c2DPoint<T>(geoField<T>(n[0]), geoField<T>(n[1])); }
    static void numbers(const c2DPoint<T>& p, T* out)
    {
        out[0] = p.getX();
        out[1] = p.getY();
    }
};

template <typename T>
struct GeoForm<c3DPoint<T>>
{
    static constexpr int count = 3;
    static c3DPoint<T> make(const double* n)
    {
        return c3DPoint<T>(geoField<T>(n[0]), geoField<T>(n[1]), geoField<T>(n[2]));
    }
    static void numbers(const c3DPoint<T>& p, T* out)
    {
        out[0] = p.getX();
        out[1] = p.getY();
        out[2] = p.getZ();
    }
};

template <typename T>
struct GeoForm<c2DLine<T>>
{
    static constexpr int count = 4;
    // The four numbers split into two points, each made by the point's own form: 1, 2, 3, 4 gives
    // (1, 2) and (3, 4).
    static c2DLine<T> make(const double* n)
    {
        return c2DLine<T>(GeoForm<c2DPoint<T>>::make(n), GeoForm<c2DPoint<T>>::make(n + 2));
    }
    static void numbers(const c2DLine<T>& l, T* out)
    {
        GeoForm<c2DPoint<T>>::numbers(l.getStartPoint(), out);
        GeoForm<c2DPoint<T>>::numbers(l.getEndPoint(), out + 2);
    }
};

template <typename T>
struct GeoForm<c3DLine<T>>
{
    static constexpr int count = 6;
    static c3DLine<T> make(const double* n)
    {
        return c3DLine<T>(GeoForm<c3DPoint<T>>::make(n), GeoForm<c3DPoint<T>>::make(n + 3));
    }
    static void numbers(const c3DLine<T>& l, T* out)
    {
        GeoForm<c3DPoint<T>>::numbers(l.getStartPoint(), out);
        GeoForm<c3DPoint<T>>::numbers(l.getEndPoint(), out + 3);
    }
};

template <typename T>
struct GeoForm<cCircle<T>>
{
    static constexpr int count = 3;
    // The constructor clamps a negative radius to 0.
    static cCircle<T> make(const double* n) { return cCircle<T>(geoField<T>(n[0]), geoField<T>(n[1]), geoField<T>(n[2])); }
    static void numbers(const cCircle<T>& c, T* out)
    {
        out[0] = c.getX();
        out[1] = c.getY();
        out[2] = c.getRadius();
    }
};

template <typename T>
struct GeoForm<cEllipse<T>>
{
    static constexpr int count = 5;
    // The constructor clamps negative semi-axes to 0.
    static cEllipse<T> make(const double* n)
    {
        return cEllipse<T>(geoField<T>(n[0]), geoField<T>(n[1]), geoField<T>(n[2]), geoField<T>(n[3]),
                           geoField<T>(n[4]));
    }
    static void numbers(const cEllipse<T>& e, T* out)
    {
        out[0] = e.getX();
        out[1] = e.getY();
        out[2] = e.getA();
        out[3] = e.getB();
        out[4] = e.getRotation();
    }
};

// The int rectangle carries width and height in its text; its constructor
// turns them into the inclusive right and bottom edges.
template <typename T>
struct GeoForm<cRect<T>>
{
    static constexpr int count = 4;
    static cRect<T> make(const double* n)
    {
        return cRect<T>(geoField<T>(n[0]), geoField<T>(n[1]), geoField<T>(n[2]), geoField<T>(n[3]));
    }
    // Width and height are written because make passes the last two numbers on as a size; edges
    // written here would come back as a different rectangle.
    static void numbers(const cRect<T>& r, T* out)
    {
        out[0] = r.getLeft();
        out[1] = r.getTop();
        out[2] = r.getWidth();
        out[3] = r.getHeight();
    }
};

template <typename T>
struct GeoForm<cRotatedRect<T>>
{
    static constexpr int count = 5;
    static cRotatedRect<T> make(const double* n)
    {
        return cRotatedRect<T>(geoField<T>(n[0]), geoField<T>(n[1]), geoField<T>(n[2]), geoField<T>(n[3]),
                               geoField<T>(n[4]));
    }
    static void numbers(const cRotatedRect<T>& r, T* out)
    {
        out[0] = r.getCenter().getX();
        out[1] = r.getCenter().getY();
        out[2] = r.getWidth();
        out[3] = r.getHeight();
        out[4] = r.getAngle();
    }
};

// The two-value constructor orders the bounds.
template <typename T>
struct GeoForm<cRange<T>>
{
    static constexpr int count = 2;
    static cRange<T> make(const double* n) { return cRange<T>(geoField<T>(n[0]), geoField<T>(n[1])); }
    static void numbers(const cRange<T>& r, T* out)
    {
        out[0] = r.getMin();
        out[1] = r.getMax();
    }
};

template <typename T>
struct GeoForm<cComplex<T>>
{
    static constexpr int count = 2;
    static cComplex<T> make(const double* n) { return cComplex<T>(geoField<T>(n[0]), geoField<T>(n[1])); }
    static void numbers(const cComplex<T>& z, T* out)
    {
        out[0] = z.getReal();
        out[1] = z.getImaginary();
    }
};

// The normal is kept exactly as read, not normalised.
template <typename T>
struct GeoForm<cPlane<T>>
{
    static constexpr int count = 4;
    // The text puts the distance last but the constructor takes it first, hence n[3] ahead of the
    // others: 0, 0, 1, 5 is the normal (0, 0, 1) with distance 5.
    static cPlane<T> make(const double* n)
    {
        return cPlane<T>(geoField<T>(n[3]), cVector<T>(geoField<T>(n[0]), geoField<T>(n[1]), geoField<T>(n[2])));
    }
    static void numbers(const cPlane<T>& p, T* out)
    {
        const cVector<T>& normal = p.getUnitNormal();
        // The size of a cVector can vary. Missing components are written as 0, so the text still
        // has the four numbers readFixed needs; components past the third are left out.
        for (unsigned i = 0; i < 3; ++i)
            out[i] = i < normal.getSize() ? normal[i] : T(0);
        out[3] = p.getDistToOrigin();
    }
};

// length goes in as the number of characters available and comes out as the number consumed, or 0
// on failure. value is assigned only after every number has been read, so a failed read leaves it
// as it was.
template <typename G>
bool readFixed(const char* text, unsigned& length, G& value)
{
    double numbers[GeoForm<G>::count];
    const char* first = text;
    const char* const last = text + length;
    const auto sep = geoSeparators();
    // Numbers are parsed as double even for int types, so 2.7 is consumed whole and geoField<T>
    // settles the stored value. An integer parser would stop at the decimal point.
    for (double& n : numbers) {
        if (!qi::parse(first, last, sep >> qi::double_, n)) {
            length = 0;
            return false;
        }
    }
    // Trailing separators count as consumed, so a caller going on at text + length starts at the
    // next token. Where a comma and a blank separate, "3, 4, 5" read as a c2DPoint gives length 6
    // and leaves "5".
    qi::parse(first, last, sep);
    value = GeoForm<G>::make(numbers);
    length = unsigned(first - text);
    return true;
}

// T cannot be deduced from the arguments, so the caller must name it. The array holds T rather
// than double, so int values reach writeJoined as integers.
template <typename T, typename G>
bool writeNumbers(QTextStream& stream, const G& value)
{
    T numbers[GeoForm<G>::count];
    GeoForm<G>::numbers(value, numbers);
    textforms::writeJoined(stream, numbers, GeoForm<G>::count);
    return textforms::streamOk(stream);
}

// Any run of separators and numbers; an odd last number has no partner.
template <typename T>
bool readPolygon(const char* text, unsigned& length, cPolygon<T>& value)
{
    std::vector<double> numbers;
    const char* first = text;
    const char* const last = text + length;
    const auto sep = geoSeparators();
    // The loop gives back separators that no number follows, and the last sep then consumes them.
    // The result is not checked: text without a number gives an empty polygon and true, where
    // readFixed would fail.
    qi::parse(first, last, *(sep >> qi::double_) >> sep, numbers);
    value.clear();
    value.reserve(int(numbers.size() / 2));
    // The test is i + 1 < size because size - 1 would wrap around for an empty list. With five
    // numbers, i = 0 and i = 2 make points and i = 4 ends the loop; the fifth number is dropped,
    // yet its characters count in length.
    for (size_t i = 0; i + 1 < numbers.size(); i += 2)
        value.append(c2DPoint<T>(geoField<T>(numbers[i]), geoField<T>(numbers[i + 1])));
    length = unsigned(first - text);
    return true;
}

// Points are not marked off from one another: (1, 2) and (3, 4) become 1, 2, 3, 4, which
// readPolygon pairs up again. Reals use the stream's own number settings, so the caller decides
// how many digits are kept.
template <typename T>
bool writePolygon(QTextStream& stream, const cPolygon<T>& value)
{
    for (int i = 0; i < value.size(); ++i) {
        if (i > 0)
            stream << ", ";
        stream << value.at(i).getX() << ", " << value.at(i).getY();
    }
    return textforms::streamOk(stream);
}

// A comma-separated list: one comma between two numbers, white space around.
template <typename T>
bool readVector(const char* text, unsigned& length, cVector<T>& value)
{
    std::vector<double> numbers;
    const char* first = text;
    const char* const last = text + length;
    // omit keeps the white space out of the result, so only numbers land in the vector. qi::copy
    // is needed because a Spirit expression held in auto would otherwise refer to temporaries that
    // are already gone.
    const auto ws = qi::copy(qi::omit[*textforms::whiteSpace()]);
    // Each part can match nothing, so this cannot fail; reading stops where the pattern breaks.
    // "1, 2,, 3" gives two components and length 4, and "1 2" gives one component and length 2.
    // Text without a number sets size 0.
    qi::parse(first, last, ws >> -qi::double_ >> *(ws >> qi::lit(',') >> ws >> qi::double_) >> ws, numbers);
    value.setSize(unsigned(numbers.size()));
    for (size_t i = 0; i < numbers.size(); ++i)
        value[unsigned(i)] = geoField<T>(numbers[i]);
    length = unsigned(first - text);
    return true;
}

template <typename T>
bool writeVector(QTextStream& stream, const cVector<T>& value)
{
    for (unsigned i = 0; i < value.getSize(); ++i) {
        if (i > 0)
            stream << ", ";
        stream << value[i];
    }
    return textforms::streamOk(stream);
}

} // namespace

// The templates above are local to this file, so other code reaches them through these
// specialisations of readText and writeText. A type listed here must have a GeoForm.
#define ORV_FIXED_TEXT_FORMS(G, T)                                                    \
    template <>                                                                       \
    bool readText<G<T>>(const char* text, unsigned& length, G<T>& value)              \
    {                                                                                 \
        return readFixed(text, length, value);                                        \
    }                                                                                 \
    template <>                                                                       \
    bool writeText<G<T>>(QTextStream& stream, const G<T>& value)                      \
    {                                                                                 \
        return writeNumbers<T>(stream, value);                                        \
    }

// cPolygon and cVector have no fixed count and so no GeoForm; their reader and writer are named
// instead, with T deduced from value.
#define ORV_LIST_TEXT_FORMS(G, T, reader, writer)                                     \
    template <>                                                                       \
    bool readText<G<T>>(const char* text, unsigned& length, G<T>& value)              \
    {                                                                                 \
        return reader(text, length, value);                                           \
    }                                                                                 \
    template <>                                                                       \
    bool writeText<G<T>>(QTextStream& stream, const G<T>& value)                      \
    {                                                                                 \
        return writer(stream, value);                                                 \
    }

#define ORV_FIXED_TEXT_FORMS_IFD(G) \
    ORV_FIXED_TEXT_FORMS(G, int)    \
    ORV_FIXED_TEXT_FORMS(G, float)  \
    ORV_FIXED_TEXT_FORMS(G, double)

// Rotated rectangles, complex numbers and planes are listed singly because they get forms for
// float and double but none for int.
ORV_FIXED_TEXT_FORMS_IFD(c2DPoint)
ORV_FIXED_TEXT_FORMS_IFD(c3DPoint)
ORV_FIXED_TEXT_FORMS_IFD(c2DLine)
ORV_FIXED_TEXT_FORMS_IFD(c3DLine)
ORV_FIXED_TEXT_FORMS_IFD(cCircle)
ORV_FIXED_TEXT_FORMS_IFD(cEllipse)
ORV_FIXED_TEXT_FORMS_IFD(cRect)
ORV_FIXED_TEXT_FORMS_IFD(cRange)
ORV_FIXED_TEXT_FORMS(cRotatedRect, float)
ORV_FIXED_TEXT_FORMS(cRotatedRect, double)
ORV_FIXED_TEXT_FORMS(cComplex, float)
ORV_FIXED_TEXT_FORMS(cComplex, double)
ORV_FIXED_TEXT_FORMS(cPlane, float)
ORV_FIXED_TEXT_FORMS(cPlane, double)

ORV_LIST_TEXT_FORMS(cPolygon, int, readPolygon, writePolygon)
ORV_LIST_TEXT_FORMS(cPolygon, float, readPolygon, writePolygon)
ORV_LIST_TEXT_FORMS(cPolygon, double, readPolygon, writePolygon)
ORV_LIST_TEXT_FORMS(cVector, int, readVector, writeVector)
ORV_LIST_TEXT_FORMS(cVector, float, readVector, writeVector)
ORV_LIST_TEXT_FORMS(cVector, double, readVector, writeVector)
