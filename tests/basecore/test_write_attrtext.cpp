// Attribute text as the value tree writes it: layout, wrapper, keys, the
// one-line form and files.

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "basecore/cMapObj.h"
#include "basecore/cValueTypes.h"
#include "basecore/cDataValObj.h"
#include "basecore/cVectorObj.h"
#include "basecore/cWriteFormat.h"
#include "typesTestSupport.h"

namespace {

// The argument's type decides the leaf's type, so 42u gives an unsigned leaf and text has to be
// wrapped in QString. The caller owns the result until a container takes it.
template <typename T>
cObj* leaf(const T& value, QFlags<cObj::EObjFlag> flags = {})
{
    return new cDataValObj<T>(value, flags);
}

// Returns just the text and does not tell whether the write succeeded; the failure tests therefore
// call write() themselves.
QString written(const cObj& node, bool plain = false)
{
    return writeWith([&](QTextStream& s) { node.write(s, plain, 0); });
}

// Reads without text translation, so line ends and encoding are compared as they are on disk. A
// file that cannot be opened gives an empty array, just as an empty file does.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The example tree: a leaf, a vector of two leaves and a nested map.
std::unique_ptr<cMapObj> exampleTree()
{
    auto map = std::make_unique<cMapObj>();
    map->setSubObject(leaf(3), "count", true);
    auto* list = new cVectorObj();
    *list << leaf(1) << leaf(2);
    map->setSubObject(list, "list", true);
    auto* sub = new cMapObj();
    sub->setSubObject(leaf(7), "x", true);
    map->setSubObject(sub, "sub", true);
    return map;
}

// GoogleTest makes a new fixture for each test, so each one has its own temporary folder, which is
// deleted with it, and file names can repeat between tests.
class WriteToFile : public ::testing::Test
{
protected:
    QString path(const char* name) const { return QDir(m_dir.path()).filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
};

} // namespace

TEST(WriteAttrText, MapLayout)
{
    // A leaf ends with a semicolon, a container does not. A nested map starts on a line of its
    // own, which leaves the space after "sub =" at the end of its line.
    EXPECT_EQ(written(*exampleTree()),
              "{\n"
              "  count = 3;\n"
              "  list = [1, 2]\n"
              "  sub = \n"
              "  {\n"
              "    x = 7;\n"
              "  }\n"
              "}");
    EXPECT_EQ(written(cMapObj()), "{\n}");
    EXPECT_EQ(written(cVectorObj()), "[]");
}

TEST(WriteAttrText, MapInsideVectorAndHoles)
{
    cVectorObj vector;
    auto* map = new cMapObj();
    map->setSubObject(leaf(QString("a")), "s", true);
    cObj* gone = leaf(2);
    vector << map << gone << leaf(5);
    delete gone; // its place stays as a hole
    // The hole is written as void(), which keeps the 5 at index 2.
    EXPECT_EQ(written(vector), "[{\n  s = \"a\";\n}, void(), 5]");
}

TEST(WriteAttrText, WrapperFollowsTheFormats)
{
    struct Row { const char* name; std::unique_ptr<cObj> node; const char* text; };
    // A type whose default format is typed gets its type name around the value, while int and
    // unsigned int stand bare; the U marks the unsigned ones. Types without a format are written
    // with their name, even an image, whose brackets stay empty.
    Row rows[] = {
        {"uint32Bare", std::unique_ptr<cObj>(leaf(42u)), "42U"},
        {"uint64Wrapped", std::unique_ptr<cObj>(leaf(7ULL)), "uint64(7U)"},
        {"sint8Wrapped", std::unique_ptr<cObj>(leaf<signed char>(5)), "sint8(5)"},
        {"colourHasNoFormat", std::unique_ptr<cObj>(leaf(QColor(1, 2, 3))), "QColor(1, 2, 3, 255)"},
        {"pointHasNoFormat", std::unique_ptr<cObj>(leaf(c2DPoint<int>(3, 4))), "c2DIntPoint(3, 4)"},
        {"stringList", std::unique_ptr<cObj>(leaf(QStringList{"a"})), "cStringList(\"a\")"},
        {"imageHasNoText", std::unique_ptr<cObj>(leaf(QImage())), "QImage()"},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(written(*row.node), row.text);
    }
    // An own untyped format cannot switch off a typed default.
    cDataValObj<unsigned long long> big(7ULL, {});
    big.setFormat(new cWriteFormat(false));
    EXPECT_EQ(written(big), "uint64(7U)");
    // An int is bare by default, and a typed format of its own adds the wrapper. Asking for plain
    // text overrides that format, and the stream operator writes plain as well.
    cDataValObj<int> typed(5, {});
    typed.setFormat(new cWriteFormat(true));
    EXPECT_EQ(written(typed), "sint32(5)");
    EXPECT_EQ(written(typed, true), "5");
    EXPECT_EQ(writeWith([&](QTextStream& s) { s << typed; }), "5");
}

TEST(WriteAttrText, KeysQuotedWhenNotWords)
{
    struct Row { const char* key; const char* text; };
    // A key stays bare if it consists of ASCII letters, digits and underscores and does not start
    // with an underscore; a leading digit is allowed.
    const Row rows[] = {
        {"name", "name"}, {"x_1", "x_1"}, {"0", "0"}, {"3d", "3d"},
        {"my key", "\"my key\""}, {"a.b", "\"a.b\""}, {"a-b", "\"a-b\""}, {"_hidden", "\"_hidden\""},
        // Letters beyond ASCII are no bare-key characters of the grammar.
        {"gr\u00f6\u00dfe", "\"gr\u00f6\u00dfe\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        cMapObj map;
        map.setSubObject(leaf(1), row.key, true);
        EXPECT_EQ(written(map), QString("{\n  %1 = 1;\n}").arg(row.text));
    }
}

// A number's format pads that number, never the keys and values after it.
TEST(WriteAttrText, NumberFormatStaysWithItsNumber)
{
    cMapObj map;
    auto* wide = new cDataValObj<double>(1.5, {});
    // Width 10 with two decimals turns 1.5 into 0000001.50. QTextStream keeps precision, notation
    // and pad character until they are changed, so without a reset 2.5 would come out with two
    // decimals too.
    wide->setFormat(new cWriteFormat(10, 2, false, QTextStream::FixedNotation, '0'));
    map.setSubObject(wide, "a", true);
    map.setSubObject(leaf(2.5), "b", true);
    map.setSubObject(leaf(c2DPoint<double>(0.5, 1)), "c", true);
    EXPECT_EQ(written(map), "{\n  a = 0000001.50;\n  b = 2.50000;\n  c = c2DDblPoint(0.5, 1);\n}");
}

TEST(WriteAttrText, OneLineText)
{
    cMapObj one;
    one.setSubObject(leaf(7), "x", true);
    EXPECT_EQ(one.toString(false), "{ x = 7;}");
    // Compared with the layout over several lines, line breaks are gone and each run of spaces
    // shrinks to one. The inner closing brace keeps a space from its indentation, while the outer
    // one had none.
    EXPECT_EQ(exampleTree()->toString(false), "{ count = 3; list = [1, 2] sub = { x = 7; }}");
    cVectorObj vector;
    vector << leaf(1) << leaf(2);
    EXPECT_EQ(vector.toString(false), "[1, 2]");
    // White space inside a string is the string's own.
    cMapObj spaced;
    spaced.setSubObject(leaf(QString("a   b")), "s", true);
    spaced.setSubObject(leaf(QStringList{"x  y"}), "l", true);
    EXPECT_EQ(spaced.toString(false), "{ s = \"a   b\"; l = cStringList(\"x  y\");}");

    cDataValObj<unsigned char> byte(5, {});
    EXPECT_EQ(byte.toString(false), "uint8(5U)");
    EXPECT_EQ(byte.toString(true), "5U");
    cDataValObj<QString> text(QString("two  words"), {});
    // A string leaf on its own gives its bare characters: no quotes, and both spaces are kept.
    EXPECT_EQ(text.toString(false), "two  words");
}

TEST(WriteAttrText, UnreadableStringFailsTheWrite)
{
    cMapObj map;
    map.setSubObject(leaf(QString("say \"hi\"")), "s", true);
    QString text;
    QTextStream stream(&text);
    // Lines are collected only while this object lives, so it has to exist before the write that
    // fails.
    ErrorLines errors;
    EXPECT_FALSE(map.write(stream));
    EXPECT_FALSE(errors.lines().isEmpty());

    cMapObj badKey;
    // A quote in a key makes the write fail just as one in a value does, although text is still
    // produced.
    badKey.setSubObject(leaf(1), "a\"b", true);
    EXPECT_FALSE(written(badKey).isEmpty());
    QTextStream other(&text);
    EXPECT_FALSE(badKey.write(other));
}

TEST_F(WriteToFile, SkipsNotSavedEntriesOnlyInFiles)
{
    cMapObj map;
    map.setSubObject(leaf(1), "kept", true);
    map.setSubObject(leaf(2, cObj::ObjFlagNotSaved), "hidden", true);
    auto* vector = new cVectorObj();
    *vector << leaf(3) << leaf(4, cObj::ObjFlagNotSaved) << leaf(5);
    map.setSubObject(vector, "v", true);

    ASSERT_TRUE(map.write(path("a.cfg")));
    // The skipped entry leaves no hole in the file: 5 moves up from index 2 to index 1. The
    // one-line text below still shows all entries.
    EXPECT_EQ(fileBytes(path("a.cfg")), "{\n  kept = 1;\n  v = [3, 5]\n}");
    EXPECT_EQ(map.toString(false), "{ kept = 1; hidden = 2; v = [3, 4, 5]}");

    // A stream on a file of the caller's skips them as well.
    QFile file(path("b.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream stream(&file);
    EXPECT_TRUE(map.write(stream));
    // Text may still sit in the stream's buffer, so it is flushed before the file is closed and
    // compared.
    stream.flush();
    file.close();
    EXPECT_EQ(fileBytes(path("b.cfg")), fileBytes(path("a.cfg")));
}

TEST_F(WriteToFile, EncodingFollowsTheCharacters)
{
    cMapObj latin;
    // This character is U+00E4 and fits into Latin-1, so the file holds the single byte E4 and no
    // byte order mark.
    latin.setSubObject(leaf(QString::fromUtf8("\xc3\xa4")), "s", true);
    ASSERT_TRUE(latin.write(path("latin.cfg")));
    EXPECT_EQ(fileBytes(path("latin.cfg")), "{\n  s = \"\xe4\";\n}");

    cMapObj euro;
    // The euro sign has no place in Latin-1, so the whole file becomes UTF-8 and starts with the
    // byte order mark EF BB BF.
    euro.setSubObject(leaf(QString::fromUtf8("\xe2\x82\xac")), "s", true);
    ASSERT_TRUE(euro.write(path("utf8.cfg")));
    EXPECT_EQ(fileBytes(path("utf8.cfg")), "\xef\xbb\xbf{\n  s = \"\xe2\x82\xac\";\n}");
}

TEST_F(WriteToFile, FailedWriteLeavesTheOldFile)
{
    cMapObj good;
    good.setSubObject(leaf(1), "a", true);
    ASSERT_TRUE(good.write(path("c.cfg")));
    const QByteArray before = fileBytes(path("c.cfg"));

    cMapObj bad;
    // A line break inside a string cannot be written. The failure must neither touch the existing
    // file nor leave a new one behind.
    bad.setSubObject(leaf(QString("line\nbreak")), "a", true);
    EXPECT_FALSE(bad.write(path("c.cfg")));
    EXPECT_EQ(fileBytes(path("c.cfg")), before);
    EXPECT_FALSE(bad.write(path("d.cfg")));
    EXPECT_FALSE(QFile::exists(path("d.cfg")));

    // Missing folders are not created, so even a valid map fails here.
    EXPECT_FALSE(good.write(path("no/such/folder/e.cfg")));
}

// An empty map, and a map whose only entry is an empty map, still give
// text the reader takes back: in a stream, in one line and in a file.
TEST_F(WriteToFile, EmptyMapsStayReadable)
{
    cMapObj empty;
    cMapObj nested;
    nested.setSubObject(new cMapObj(), "e", true);
    struct Row { const char* name; const cMapObj* map; const char* text; const char* line; };
    const Row rows[] = {
        {"empty", &empty, "{\n}", "{}"},
        {"onlyAnEmptyMap", &nested, "{\n  e = \n  {\n  }\n}", "{ e = { }}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(written(*row.map), row.text);
        EXPECT_EQ(row.map->toString(false), row.line);
        ASSERT_TRUE(row.map->write(path("empty.cfg")));
        EXPECT_EQ(fileBytes(path("empty.cfg")), row.text);

        for (const QString& text : {QString(row.text), QString(row.line)}) {
            cMapObj back;
            // Reading has to replace the content: if this entry survived, it would show up in the
            // text compared below.
            back.setSubObject(leaf(1), "stale", true);
            ASSERT_TRUE(back.readString(text));
            EXPECT_EQ(back.toString(false), row.line);
        }
        // The file holds the layout over several lines, yet the map read from it must give the
        // same one-line text as the original.
        cMapObj fromFile;
        ASSERT_TRUE(fromFile.readFile(path("empty.cfg")));
        EXPECT_EQ(fromFile.toString(false), row.line);
    }
}
