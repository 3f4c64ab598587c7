// Text forms of booleans, floats, strings, lists and Qt values.

#include <gtest/gtest.h>

#include <QFile>
#include <QtNumeric>

#include <cmath>
#include <limits>

#include "basecore/cTextForms.h"
#include "basecore/cWriteFormat.h"
#include "typesTestSupport.h"

namespace {

using typestest::read;
using typestest::write;

// Passing a null format selects the default scalar form, with a forced decimal point and, for
// float, the suffix.
template <typename T>
QString writeFormatted(const T& value)
{
    return writeWith([&](QTextStream& s) { writeText<T>(s, value, nullptr); });
}

} // namespace

TEST(TextFormsBool, ReadsOnlyTheExactWords)
{
    // Length and value are compared only for accepted words. Case matters and blanks are not
    // skipped, so a caller has to step over leading space itself.
    struct Row { const char* name; std::string text; bool ok; unsigned length; bool value; };
    const Row rows[] = {
        {"true", "true", true, 4, true},
        {"false", "false", true, 5, false},
        {"stopsAtParenthesis", "true)", true, 4, true},
        {"upperCase", "TRUE", false, 0, false},
        {"capitalised", "True", false, 0, false},
        {"digit", "1", false, 0, false},
        {"leadingSpace", " true", false, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = read<bool>(row.text, false);
        EXPECT_EQ(r.ok, row.ok);
        if (row.ok) {
            EXPECT_EQ(r.length, row.length);
            EXPECT_EQ(r.value, row.value);
        }
    }
    EXPECT_EQ(write(true), "true");
    EXPECT_EQ(write(false), "false");
}

TEST(TextFormsFloat, WritesSixSignificantDigitsWithAPoint)
{
    struct Row { const char* name; double value; const char* dbl; const char* flt; };
    // The six digits include those before the point, so 100000 keeps a bare point, and one digit
    // more switches to an exponent. The float suffix is added even to the words, which gives
    // "inff" and "nanf".
    const Row rows[] = {
        {"one", 1.0, "1.00000", "1.00000f"},
        {"tenth", 0.1, "0.100000", "0.100000f"},
        {"hundredThousand", 100000.0, "100000.", "100000.f"},
        {"million", 1000000.0, "1.00000e+06", "1.00000e+06f"},
        {"smallExponent", 1e-5, "1.00000e-05", "1.00000e-05f"},
        {"infinity", std::numeric_limits<double>::infinity(), "inf", "inff"},
        {"minusInfinity", -std::numeric_limits<double>::infinity(), "-inf", "-inff"},
        {"nan", qQNaN(), "nan", "nanf"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(writeFormatted(row.value), row.dbl);
        // Narrowing to float changes 0.1 slightly, but the difference lies beyond the sixth digit
        // and does not show.
        EXPECT_EQ(writeFormatted(float(row.value)), row.flt);
    }
}

TEST(TextFormsFloat, ReadsSpecialWordsAndSuffix)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Row { const char* name; std::string text; unsigned length; double value; };
    // The Windows form is matched as a fixed text without a sign, so "-1.#INF0" is read as the
    // number "-1." and stops at the #. The long word counts only with a capital I; "infinity"
    // matches just its first three letters and leaves "inity".
    const Row rows[] = {
        {"windowsInfinity", "1.#INF0", 7, inf},
        {"windowsNan", "1.#QNAN", 7, qQNaN()},
        {"nan", "nan", 3, qQNaN()},
        {"nanAnyCase", "NaN", 3, qQNaN()},
        {"inf", "inf", 3, inf},
        {"infUpper", "INF", 3, inf},
        {"infinityCapitalised", "Infinity", 8, inf},
        {"infinityLowerIsTheWord", "infinity", 3, inf},
        {"plusInf", "+inf", 4, inf},
        {"minusInf", "-inf", 4, -inf},
        {"minusWindowsInfinityIsMinusOne", "-1.#INF0", 3, -1.0},
        {"windowsInfinityLeavesExtraZero", "1.#INF00", 7, inf},
        {"trailingPoint", "5.", 2, 5.0},
        {"leadingPoint", ".5", 2, 0.5},
        {"exponent", "-2.5E+3)", 7, -2500.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto d = read<double>(row.text);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.length, row.length);
        // NaN is unequal even to itself, so these rows need their own check.
        if (std::isnan(row.value))
            EXPECT_TRUE(std::isnan(d.value));
        else
            EXPECT_EQ(d.value, row.value);
        const auto f = read<float>(row.text);
        ASSERT_TRUE(f.ok);
        // Both types consume the same length here, because none of these texts has an f right
        // after the number.
        EXPECT_EQ(f.length, row.length);
    }
}

TEST(TextFormsFloat, SuffixBelongsToFloat32Only)
{
    struct Row { const char* name; std::string text; unsigned floatLength; unsigned doubleLength; };
    // Only one lower-case f is taken, and only by float: "1.5ff" leaves the second one. "inff" has
    // to be accepted because that is how a float infinity is written.
    const Row rows[] = {
        {"suffix", "1.5f", 4, 3},
        {"noSuffix", "1.5", 3, 3},
        {"doubleSuffix", "1.5ff", 4, 3},
        {"upperSuffix", "1.5F", 3, 3},
        {"infinitySuffix", "inff", 4, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(read<float>(row.text).length, row.floatLength);
        EXPECT_EQ(read<double>(row.text).length, row.doubleLength);
    }
}

TEST(TextFormsFloat, RejectsWhatIsNoNumber)
{
    // A lone suffix is not a number either. After each failure the caller's 7.0 must be unchanged.
    for (const std::string text : {" 1.5", "", "x", "f"}) {
        SCOPED_TRACE(text);
        const auto r = read<double>(text, 7.0);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.value, 7.0);
    }
}

TEST(TextFormsFloat, RoundTripKeepsSixDigits)
{
    const auto r = read<float>(writeFormatted(1.2345678f).toStdString());
    ASSERT_TRUE(r.ok);
    // The text is "1.23457f", so the digits beyond the sixth are lost and the result is compared
    // with the rounded number, not with 1.2345678.
    EXPECT_FLOAT_EQ(r.value, 1.23457f);
}

// The settings a number needs are its own: what follows on the same stream
// is written with the stream's settings as they were.
TEST(TextFormsFloat, LeavesStreamSettingsAsTheyWere)
{
    QString text;
    QTextStream stream(&text);
    // Three differs from the default of six, so the test can tell restored settings from merely
    // reset ones. A null format also takes its precision from the stream, which is why 2.0 becomes
    // "2.00".
    stream.setRealNumberPrecision(3);
    writeText<double>(stream, 2.0, nullptr);
    stream << ' ';
    writeText<QSizeF>(stream, QSizeF(0.5, 1.25));
    stream << ' ';
    writeText<QList<double>>(stream, QList<double>{1.0, 2.5});
    stream.flush();
    EXPECT_EQ(text, "2.00 0.5, 1.25 1, 2.5");
    EXPECT_EQ(stream.realNumberPrecision(), 3);
    // Empty flags show that the forced decimal point was removed again; otherwise 1.0 in the list
    // would not be written as "1".
    EXPECT_EQ(stream.numberFlags(), QTextStream::NumberFlags());
}

TEST(TextFormsString, ReadsQuotedTextWithSurroundingSpace)
{
    struct Row { const char* name; std::string text; bool ok; unsigned length; QString value; };
    // Blanks and tabs on both sides of the quotes are consumed: two before, ten for the quoted
    // text and two after make 14. A failed read may still report the blanks it skipped, as the 2
    // for "  abc" shows.
    const Row rows[] = {
        {"plain", "\"abc\"", true, 5, "abc"},
        {"spacesAround", "  \"a b, (c)\" \t)", true, 14, "a b, (c)"},
        {"lineBreakInside", "\"a\nb\"", true, 5, "a\nb"},
        {"empty", "\"\"", true, 2, ""},
        {"latin1Bytes", "\"\xe4\"", true, 3, QString(QChar(0xe4))},
        {"noOpeningQuote", "  abc", false, 2, ""},
        {"noClosingQuote", "\"abc", false, 0, "abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = read<QString>(row.text, QString("old"));
        EXPECT_EQ(r.ok, row.ok);
        EXPECT_EQ(r.length, row.length);
        // Unlike the number readers, a failed string read does not keep the old value, so callers
        // must check the result before using the target.
        if (row.ok)
            EXPECT_EQ(r.value, row.value);
        else
            EXPECT_NE(r.value, "old");
    }
}

TEST(TextFormsString, RefusesTextThatWouldNotReadBack)
{
    EXPECT_EQ(write(QString("a b")), "\"a b\"");
    // A null string is written just like an empty one, so the difference does not survive in the
    // text.
    EXPECT_EQ(write(QString()), "\"\"");
    // The writer is stricter than the reader, which accepts a line break between quotes. A refused
    // string puts nothing on the stream and reports one error.
    for (const QString& bad : {QString("say \"hi\""), QString("two\nlines"), QString("cr\r")}) {
        SCOPED_TRACE(bad.toStdString());
        // A fresh collector for each string keeps the count at one. It is checked before the list
        // below is written, since that write may report again.
        ErrorLines errors;
        QString text;
        QTextStream stream(&text);
        EXPECT_FALSE(writeText<QString>(stream, bad));
        stream.flush();
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(errors.lines().size(), 1);
        // One unacceptable item makes the whole list fail, even after a good one.
        EXPECT_FALSE(writeText<QStringList>(stream, QStringList{"ok", bad}));
    }
}

TEST(TextFormsStringList, ReadsQuotedAndBareItems)
{
    struct Row { const char* name; std::string text; unsigned length; QStringList value; };
    // Bare items lose the blanks around them but keep inner ones, as "d e" shows; an item
    // containing a comma needs quotes. A comma with no item after it is left unread, so "1,2," has
    // length 3.
    const Row rows[] = {
        {"mixed", "a, \"b, c\" , d e", 15, {"a", "b, c", "d e"}},
        {"empty", "", 0, {}},
        {"trailingCommaLeft", "1,2,", 3, {"1", "2"}},
        {"stopsAtParenthesis", "x, y)", 4, {"x", "y"}},
        {"spacesOnly", "  ", 2, {}},
        {"latin1Bytes", "\xe4, b", 4, {QString(QChar(0xe4)), "b"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = read<QStringList>(row.text, QStringList{"old"});
        // Reading a list succeeds even on empty text, and the result then replaces the old items
        // with none.
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.length, row.length);
        EXPECT_EQ(r.value, row.value);
    }
    // The writer quotes each item, including those that could be read bare.
    EXPECT_EQ(write(QStringList{"a", "b c"}), "\"a\", \"b c\"");
    EXPECT_EQ(write(QStringList{}), "");
}

TEST(TextFormsNumberList, ReadsCommaSeparatedNumbers)
{
    struct Row { const char* name; std::string text; unsigned length; QList<int> value; };
    // The list ends quietly at the first thing that is not a fitting number. 4000000000 exceeds
    // the int range, so the result is an empty list with length 0, still reported as success.
    // Callers that need all the text used must compare the length.
    const Row rows[] = {
        {"spaced", "1, 2 ,3", 7, {1, 2, 3}},
        {"firstOptional", ",5", 2, {5}},
        {"doubleComma", "1,,2", 1, {1}},
        {"outOfRange", "4000000000", 0, {}},
        {"empty", "", 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = read<QList<int>>(row.text, QList<int>{9});
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.length, row.length);
        EXPECT_EQ(r.value, row.value);
    }
    const auto d = read<QList<double>>("1.5, -2e1 ,nan");
    ASSERT_EQ(d.value.size(), 3);
    EXPECT_EQ(d.value[1], -20.0);
    EXPECT_TRUE(std::isnan(d.value[2]));
    EXPECT_EQ(write(QList<int>{1, -2, 3}), "1, -2, 3");
    // List elements use the short form without forced point or padding, unlike a lone double.
    EXPECT_EQ(write(QList<double>{0.5, 1e-7}), "0.5, 1e-07");
}

TEST(TextFormsColor, ReadsThreeOrFourComponents)
{
    struct Row { const char* name; std::string text; bool ok; unsigned length; QColor value; };
    // A missing fourth component means an alpha of 255. Separators may stand before and after the
    // numbers, so ",255,0,0,128,)" is consumed up to the parenthesis, 13 characters. With too few
    // numbers nothing is consumed and the old colour stays.
    const Row rows[] = {
        {"rgb", "255, 0, 0", true, 9, QColor(255, 0, 0, 255)},
        {"spaces", "255 0 0 128", true, 11, QColor(255, 0, 0, 128)},
        {"commasAround", ",255,0,0,128,)", true, 13, QColor(255, 0, 0, 128)},
        {"tooFew", "1, 2", false, 0, QColor(1, 1, 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = read<QColor>(row.text, QColor(1, 1, 1));
        EXPECT_EQ(r.ok, row.ok);
        EXPECT_EQ(r.length, row.length);
        EXPECT_EQ(r.value, row.value);
    }
    EXPECT_EQ(write(QColor(1, 2, 3, 4)), "1, 2, 3, 4");
    // The stream operator gives the same text form, including the alpha that was not passed in.
    EXPECT_EQ(writeWith([](QTextStream& s) { s << QColor(10, 20, 30); }), "10, 20, 30, 255");
}

TEST(TextFormsSize, ReadsWidthAndHeight)
{
    const auto both = read<QSize>("640, 480");
    EXPECT_TRUE(both.ok);
    EXPECT_EQ(both.value, QSize(640, 480));
    EXPECT_EQ(read<QSize>("640 480 ").length, 8u);
    // A size is filled in as it is read: after a failure the width is already 640 while the height
    // keeps its old 2. A point in the same situation stays untouched.
    const auto half = read<QSize>("640", QSize(1, 2));
    EXPECT_FALSE(half.ok);
    EXPECT_EQ(half.value.width(), 640);
    EXPECT_EQ(half.value.height(), 2);
    const auto sizeF = read<QSizeF>("1.5 2.5e1");
    EXPECT_EQ(sizeF.value, QSizeF(1.5, 25.0));
    EXPECT_EQ(write(QSize(640, 480)), "640, 480");
    EXPECT_EQ(write(QSizeF(0.5, 2.0)), "0.5, 2");
}

TEST(TextFormsFont, ReadsUpToTheParenthesis)
{
    QFont font("Sans Serif", 13);
    font.setBold(true);
    const std::string description = font.toString().toStdString();
    // The description itself contains commas, so only the parenthesis can end it. The length must
    // equal the description exactly, leaving ") rest" for the caller.
    const auto r = read<QFont>(description + ") rest");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.length, description.size());
    EXPECT_EQ(r.value, font);
    // An empty description is accepted and consumes nothing.
    const auto empty = read<QFont>(")");
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.length, 0u);
    EXPECT_EQ(write(font), font.toString());
}

TEST(TextFormsFile, WritesAndComparesByName)
{
    QFile a("/tmp/one.txt"), b("/tmp/one.txt"), c("/tmp/two.txt");
    // Two separate objects are equal when their names match. The files are never opened here, so
    // they need not exist.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_EQ(writeWith([&](QTextStream& s) { s << a; }), "/tmp/one.txt");
}

// A padded number pads only itself.
TEST(TextFormsFloatWrite, FormatAppliesToTheNumberOnly)
{
    // The width covers the digits but not the suffix: "1.500" is padded with five stars to ten
    // characters, and the f then makes eleven. The plain 2 and 0.5 in between show that width,
    // fill and fixed notation do not stay on the stream.
    cWriteFormat format(10, 3, false, QTextStream::FixedNotation, '*');
    const QString text = writeWith([&](QTextStream& s) {
        writeText<float>(s, 1.5f, &format);
        s << '|' << 2 << '|';
        writeText<double>(s, 2.25, &format);
        s << '|' << 0.5;
    });
    EXPECT_EQ(text, "*****1.500f|2|*****2.250|0.5");
}
