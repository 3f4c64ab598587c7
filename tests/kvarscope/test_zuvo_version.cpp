// Four-part version numbers and the text utilities they read with: the
// parse of short and odd texts, numeric order, the one-line version file.

#include "kvarscope/camera/zuvoText.h"
#include "kvarscope/camera/zuvoVersion.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Pins down how zuvoVersion parses, compares, prints and loads versions, and how zuvoText splits
// strings and scans integers. The tests are table-driven: a row holds an input with its expected
// result, and the loop traces the input so a failure names its row. The odd version rows match the
// zuvoText tests, which keep empty pieces and clamp huge numbers to 64 bits.
TEST(ZuvoVersion, ShortAndOddTextsReadAsFourParts)
{
    struct Row
    {
        const char* text;
        // Expected values after reduction to 16 bits: 70000 - 65536 = 4464, and -1 becomes 65535.
        // The long run of nines clamps to the largest 64-bit value, whose low 16 bits are all set,
        // hence 65535 again.
        unsigned short parts[4];
    };
    const Row rows[] = {
        {"4", {4, 0, 0, 0}},
        {"4.1", {4, 1, 0, 0}},
        {"1.17", {1, 17, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"4.x.2", {4, 0, 2, 0}},
        {"1.2.3.4.5", {1, 2, 3, 4}},
        {"70000.1.0.0", {4464, 1, 0, 0}},
        {" 3. +7.-1.12abc", {3, 7, 65535, 12}},
        {"1..2", {1, 0, 2, 0}},
        {"99999999999999999999999.0.0.0", {65535, 0, 0, 0}},
        {"3.10.7.1\n", {3, 10, 7, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const zuvoVersion version{std::string(row.text)};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(version.getPart(i), row.parts[i]) << "part " << i;
    }
}

TEST(ZuvoVersion, ComparesPartByPartAsNumbers)
{
    // As text "1.17" would sort before "1.4"; as numbers 17 is above 4.
    EXPECT_GT(zuvoVersion("1.17.0.0"), zuvoVersion("1.4.0.0"));
    EXPECT_LT(zuvoVersion("1.4.0.0"), zuvoVersion("1.17.0.0"));
    EXPECT_LT(zuvoVersion("1.65535.0.0"), zuvoVersion("2.0.0.0"));
    EXPECT_GT(zuvoVersion("1.6.0.1"), zuvoVersion("1.6.0.0"));

    const zuvoVersion a(4, 0, 0, 0), b("4.0.0.0");
    EXPECT_FALSE(a < b);
    EXPECT_TRUE(a >= b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a > b);
    // Only the last part differs, so equality has to look at all four.
    EXPECT_FALSE(zuvoVersion(4, 0, 0, 1) == b);
}

TEST(ZuvoVersion, TextFormIsPlainDecimalPartsJoinedByDots)
{
    EXPECT_EQ(zuvoVersion::getLibraryVersion().toString(), "21.9.0.31");
    EXPECT_EQ(zuvoVersion(0, 0, 0, 0).toString(), "0.0.0.0");
    EXPECT_EQ(zuvoVersion(65535, 10, 7, 1).toString(), "65535.10.7.1");
}

TEST(ZuvoVersion, VersionFileIsReadOnceAndDeleted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row
    {
        const char* content;
        bool read;
        const char* after;
    };
    // Unlike the constructor, the file reader insists on exactly four parts; a trailing newline is
    // optional.
    const Row rows[] = {
        {"1.2.3.4\n", true, "1.2.3.4"},
        {"5.6.7.8", true, "5.6.7.8"},
        {"1.2.3\n", false, "9.9.9.9"},
        {"1.2.3.4.5\n", false, "9.9.9.9"},
        {"", false, "9.9.9.9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        const std::string path = dir.filePath(QStringLiteral("version.txt")).toStdString();
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the read.
        std::ofstream(path) << row.content;
        zuvoVersion version(9, 9, 9, 9);
        EXPECT_EQ(version.readFromFile(path), row.read);
        EXPECT_EQ(version.toString(), row.after);
        EXPECT_FALSE(std::ifstream(path).good()) << "the file is gone";
    }
    zuvoVersion version(9, 9, 9, 9);
    EXPECT_FALSE(version.readFromFile(dir.filePath(QStringLiteral("missing.txt")).toStdString()));
    EXPECT_EQ(version.toString(), "9.9.9.9");
}

TEST(ZuvoText, SplitKeepsEmptyPieces)
{
    struct Row
    {
        const char* text;
        const char* delimiter;
        // True makes each character of the delimiter a separator; false matches the delimiter as a
        // whole, so "--" leaves "a-b" in one piece.
        bool anyOf;
        std::vector<std::string> pieces;
    };
    const Row rows[] = {
        {"a,,b", ",", true, {"a", "", "b"}},
        {"a--b", "--", false, {"a", "b"}},
        {"a-b", "--", false, {"a-b"}},
        {"a.b.", ".", true, {"a", "b", ""}},
        {"a;b,c", ",;", true, {"a", "b", "c"}},
        {"", ".", true, {""}},
        {"abc", "", true, {"abc"}},
        {".", ".", true, {"", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " at " + row.delimiter);
        // The stale entry shows that split replaces the vector's content instead of appending.
        std::vector<std::string> pieces{"stale"};
        EXPECT_EQ(zuvoText::split(row.text, row.delimiter, pieces, row.anyOf), row.pieces.size());
        EXPECT_EQ(pieces, row.pieces);
    }
}

TEST(ZuvoText, IntegerReadingFollowsTheScanOfDecimalNumbers)
{
    struct Row
    {
        const char* text;
        long long value64;
        // The low 32 bits of value64: 4294967297 is 2^32 + 1 and gives 1, the 64-bit maximum gives
        // -1 and the minimum 0.
        int value;
        bool ok;
    };
    const Row rows[] = {
        {"42", 42, 42, true},
        {"  \t-17xyz", -17, -17, true},
        {"+8", 8, 8, true},
        {"x1", 0, 0, false},
        {"", 0, 0, false},
        {"-", 0, 0, false},
        {"- 1", 0, 0, false},
        {"4294967297", 4294967297LL, 1, true},
        {"99999999999999999999", 9223372036854775807LL, -1, true},
        {"-99999999999999999999", (-9223372036854775807LL - 1), 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Starts as the opposite of the expected flag, so the check passes only if the call writes
        // it.
        bool ok = !row.ok;
        EXPECT_EQ(zuvoText::toInt64(row.text, &ok), row.value64);
        EXPECT_EQ(ok, row.ok);
        ok = !row.ok;
        EXPECT_EQ(zuvoText::toInt(row.text, ok), row.value);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(zuvoText::toInt(row.text), row.value);
    }
}

} // namespace
