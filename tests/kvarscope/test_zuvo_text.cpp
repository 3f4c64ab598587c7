// The camera library's text utilities, zuvoImage and the matrix trace:
// tables of texts in and out, the C locale under a German one, byte order on
// streams, stacked sub-images and the traced lines in the log.

#include "kvarscope/camera/zuvoDebug.h"
#include "kvarscope/camera/zuvoImage.h"
#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoText.h"

#include "germanLocale.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

using namespace zuvoText;

TEST(ZuvoText, CharacterClassesAndPatterns)
{
    struct Number
    {
        const char* text;
        bool hexadecimal, result;
    };
    // Hexadecimal digits count only in upper case. An empty text is no number in either mode, and
    // a sign is refused.
    for (const Number& n : {Number{"1F", true, true}, {"1f", true, false}, {"", false, false}, {"", true, false},
                            {"0123456789", false, true}, {"12A", false, false}, {"-1", false, false}})
        EXPECT_EQ(isNumber(n.text, n.hexadecimal), n.result) << '"' << n.text << '"' << n.hexadecimal;

    EXPECT_TRUE(isAllUpper("ABC"));
    EXPECT_FALSE(isAllUpper("AbC"));
    // An empty text has no letters and so does not count as lower case.
    EXPECT_FALSE(isAllLower(""));
    EXPECT_TRUE(isSingleCase("q"));
    EXPECT_FALSE(isSingleCase("7"));
    // A byte above 0x7F is not taken as a letter, whatever a Latin-1 table would say.
    EXPECT_FALSE(isSingleCase("\xc4"));

    struct Match
    {
        const char* text;
        const char* pattern;
        bool result;
    };
    // '#' takes a letter, '$' a digit, '?' one character and '*' the rest, even if nothing is
    // left. Text after '*' does not match the end of the text, so "a*c" fails on "abc". A '?' with
    // no character left fails in "ab?" but passes in "ab?*".
    const Match matches[] = {
        {"ab12", "##$$", true}, {"ab1", "##$$", false}, {"abc", "ab*", true},  {"abc", "a*c", false},
        {"ab", "ab?", false},   {"ab", "ab?*", true},   {"a1", "#?", true},    {"1a", "#?", false},
        {"", "", true},         {"", "*", true},        {"abc", "abd", false}, {"ab", "a", false},
    };
    for (const Match& m : matches)
        EXPECT_EQ(matchesPattern(m.text, m.pattern), m.result) << m.text << " ~ " << m.pattern;
}

TEST(ZuvoText, TrimReplaceAndCase)
{
    struct Trim
    {
        const char* text;
        char c;
        int removedLeft;
        const char* left;
        int removedBoth;
        const char* both;
    };
    // The functions return how many characters they removed. A text made up only of the trimmed
    // character is left whole and counts 0, so "xxx" does not become empty.
    const Trim trims[] = {
        {"xxab", 'x', 2, "ab", 2, "ab"}, {"xxx", 'x', 0, "xxx", 0, "xxx"}, {"", 'x', 0, "", 0, ""},
        {"xaxx", 'x', 1, "axx", 3, "a"}, {"ab", 'x', 0, "ab", 0, "ab"},
    };
    for (const Trim& t : trims) {
        // Two copies, because both functions change their argument.
        std::string left = t.text, both = t.text;
        EXPECT_EQ(trimLeft(left, t.c), t.removedLeft) << t.text;
        EXPECT_EQ(left, t.left);
        EXPECT_EQ(trim(both, t.c), t.removedBoth) << t.text;
        EXPECT_EQ(both, t.both);
    }
    std::string any = "-+-a+";
    // Takes any character of the set in any order: three on the left and one on the right.
    EXPECT_EQ(trimAny(any, "+-"), 4);
    EXPECT_EQ(any, "a");
    any = "-+-a+";
    EXPECT_EQ(trimLeftAny(any, "+-"), 3);
    EXPECT_EQ(any, "a+");
    any = "-+-a+-";
    EXPECT_EQ(trimRightAny(any, "+-"), 2);
    EXPECT_EQ(any, "-+-a");

    struct Replace
    {
        const char* text;
        const char* searched;
        const char* replacement;
        int count;
        const char* result;
    };
    // An empty search text changes nothing. A replacement is not searched again, so "X" to "XX"
    // ends after two. With an empty replacement, removing "ab" from "aabb" leaves a new "ab",
    // which is removed too, for a count of 2.
    const Replace replaces[] = {
        {"aXbXc", "X", "Y", 2, "aYbYc"},
        {"aXbXc", "", "Y", 0, "aXbXc"},
        {"aXbXc", "X", "XX", 2, "aXXbXXc"},
        {"aXXb", "X", "", 2, "ab"},
        {"aabb", "ab", "", 2, "" /* the restart finds the joined pair */},
        {"abc", "z", "y", 0, "abc"},
    };
    for (const Replace& r : replaces) {
        std::string text = r.text;
        EXPECT_EQ(replaceAll(text, r.searched, r.replacement), r.count) << r.text << " " << r.searched;
        EXPECT_EQ(text, r.result);
    }
    std::string token = "a -v b v";
    // The prefix is optional: "-v" and the bare "v" are both replaced, and the blanks around them
    // stay.
    EXPECT_EQ(replaceToken(token, "-", "v", ""), 2);
    EXPECT_EQ(token, "a  b ");

    // The byte 0xE4 must survive both calls, as only ASCII letters change case.
    std::string mixed = "a\xe4Z9";
    toUpper(mixed);
    EXPECT_EQ(mixed, "A\xe4Z9");
    toLower(mixed);
    EXPECT_EQ(mixed, "a\xe4z9");

    EXPECT_EQ(toCamelCase("hello world"), "HelloWorld");
    // "HeLLo" keeps its inner capitals, while the "hELLO" in the next line becomes "Hello".
    EXPECT_EQ(toCamelCase("HeLLo"), "HeLLo");
    EXPECT_EQ(toCamelCase("hELLO x"), "Hellox");
    EXPECT_EQ(toSnakeCase("hello world"), "hello_world");
    EXPECT_EQ(toSnakeCase("My_Big file"), "my_big_file");
}

TEST(ZuvoText, SplitsAndPaths)
{
    std::vector<std::string> pieces;
    // Five pieces for four commas: without the flag, the empty texts at the start, in the middle
    // and at the end count too. The second call replaces the list and does not add to it.
    EXPECT_EQ(splitAtChar(",a,,b,", ',', pieces, false), 5u);
    EXPECT_EQ(pieces, (std::vector<std::string>{"", "a", "", "b", ""}));
    EXPECT_EQ(splitAtChar(",a,,b,", ',', pieces, true), 2u);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));

    struct Path
    {
        const char* path;
        const char* parts[4];
    };
    // The folder keeps its closing separator, and the extension starts at the last dot, so
    // ".hidden" is all extension and has no name. Only a letter before the colon makes a drive;
    // "1:" stays part of the folder.
    const Path paths[] = {
        {"C:\\dir\\sub/name.ext", {"C:", "\\dir\\sub/", "name", ".ext"}},
        {"dir/name.tar.gz", {"", "dir/", "name.tar", ".gz"}},
        {"name", {"", "", "name", ""}},
        {"/abs/.hidden", {"", "/abs/", "", ".hidden"}},
        {"1:/x", {"", "1:/", "x", ""}},
        {"dir/", {"", "dir/", "", ""}},
    };
    for (const Path& p : paths) {
        std::string parts[4];
        splitPath(p.path, parts[0], parts[1], parts[2], parts[3]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(parts[i], p.parts[i]) << p.path << " part " << i;
    }
    // 605 characters, so that a path buffer of a few hundred would show up as a cut name.
    const std::string longPath = std::string(300, 'd') + "/" + std::string(300, 'n') + ".txt";
    std::string changed = longPath;
    changeExtension(changed, "bmp");
    EXPECT_EQ(changed, longPath.substr(0, longPath.size() - 3) + "bmp");

    struct Change
    {
        const char* path;
        const char* extension;
        const char* result;
    };
    // A bare "bmp" gets its dot, and ".png" is used as it is. "-copy" goes straight onto the name
    // without a dot, and an empty extension removes the old one along with its dot.
    const Change changes[] = {
        {"dir/name.txt", "bmp", "dir/name.bmp"},
        {"dir/name.txt", ".png", "dir/name.png"},
        {"a/b.txt", "-copy", "a/b-copy"},
        {"a/b.txt", "", "a/b"},
        {"D:a\\b", "ini", "D:a\\b.ini"},
    };
    for (const Change& c : changes) {
        std::string path = c.path;
        changeExtension(path, c.extension);
        EXPECT_EQ(path, c.result) << c.path << " " << c.extension;
    }
}

TEST(ZuvoText, NumberTextsIgnoreTheUserLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    QTemporaryDir dir;
    // Unlike the stereo export test, this one goes on without a German locale; the tables must
    // hold in both cases, and a log line at the end tells which one ran.
    const bool german = useGermanLocale(dir);
    if (german) {
        char decimal[8];
        std::snprintf(decimal, sizeof decimal, "%.1f", 0.5);
        EXPECT_STREQ(decimal, "0,5") << "the German locale is not in force";
    }
    struct Row
    {
        std::string text, expected;
    };
    // The texts are made while the array is filled, with the German locale still set. Zeros go
    // between the sign and the digits, and the sign counts towards the width: -7 in 4 gives
    // "-007". Number widths are minimums, so 255 in 2 stays whole. fitToWidth does cut, keeping
    // the start or, right-aligned, the end; padRight does not.
    const Row rows[] = {
        {formatInt(7, 3, true), "  7"},
        {formatInt(7, 3, false), "007"},
        {formatInt(-7, 4, false), "-007"},
        {formatUnsigned(255, 4, false, true, true), "00FF"},
        {formatUnsigned(255, 4, true, true, false), "  ff"},
        {formatUnsigned(255, 2, false, false, true), "255"},
        {formatFixed(1.5, 9, 3), "    1.500"},
        {formatFixed(-0.25, 0, 5), "-0.25000"},
        {formatDouble(0.1), "0.1"},
        {formatDouble(1234567.0), "1.23457e+06"},
        {hexDump(reinterpret_cast<const unsigned char*>("\x01\xab"), 2), "01 AB"},
        {hexDump(nullptr, 0), ""},
        {fitToWidth("abc", 5, false), "abc  "},
        {fitToWidth("abc", 5, true), "  abc"},
        {fitToWidth("abc", 2, false), "ab"},
        {fitToWidth("abc", 2, true), "bc"},
        {padRight("ab", 4, '.'), "ab.."},
        {padRight("abcde", 4, '.'), "abcde"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.text, row.expected);

    struct Parse
    {
        const char* text;
        double value;
        bool ok;
    };
    // "500,5" must stop at the comma even where the locale reads it as a decimal point.
    const Parse parses[] = {
        {"500,5", 500, true}, {" 2.5e1x", 25, true}, {"-0.125", -0.125, true}, {"abc", 0, false}, {"", 0, false},
    };
    for (const Parse& p : parses) {
        // Starts as the opposite of the expected flag, so a call that leaves it untouched fails.
        bool ok = !p.ok;
        EXPECT_EQ(toDouble(p.text, ok), p.value) << p.text;
        EXPECT_EQ(ok, p.ok) << p.text;
        EXPECT_EQ(toFloat(p.text, ok), float(p.value)) << p.text;
        EXPECT_EQ(toDouble(p.text), p.value);
    }
    // Must come before the function ends, as the locale belongs to the whole process and would
    // reach later tests.
    std::setlocale(LC_ALL, previous.c_str());
    unsetenv("LOCPATH");
    if (!german)
        GTEST_LOG_(INFO) << "no German locale on this machine; the C locale ran instead";
}

TEST(ZuvoText, ByteOrderOnStreams)
{
    std::ostringstream out;
    EXPECT_TRUE(writeBigEndian16(out, std::uint16_t(258)));
    EXPECT_TRUE(writeNative16(out, std::uint16_t(258)));
    EXPECT_TRUE(writeBigEndian32(out, std::int32_t(-2)));
    EXPECT_TRUE(writeNative32(out, std::uint32_t(0x01020304)));
    // 258 is 0x0102, so big-endian gives 01 02. The native texts are expected with the low byte
    // first, which holds on little-endian machines. The length 12 is passed explicitly to fix the
    // number of bytes compared.
    EXPECT_EQ(out.str(), std::string("\x01\x02\x02\x01\xff\xff\xff\xfe\x04\x03\x02\x01", 12));

    std::istringstream in(out.str());
    std::uint16_t u16 = 0;
    std::int32_t s32 = 0;
    std::uint32_t u32 = 0;
    EXPECT_TRUE(readBigEndian16(in, u16));
    EXPECT_EQ(u16, 258);
    // Reads the native bytes 02 01 as big-endian, which gives 0x0201. The last 32-bit read
    // reverses its number in the same way.
    EXPECT_TRUE(readBigEndian16(in, u16));
    EXPECT_EQ(u16, 0x0201);
    EXPECT_TRUE(readBigEndian32(in, s32));
    EXPECT_EQ(s32, -2);
    EXPECT_TRUE(readBigEndian32(in, u32));
    EXPECT_EQ(u32, 0x04030201u);
    // A known value that both failed reads, at the end of the stream and after only three bytes,
    // must leave alone.
    u32 = 7;
    EXPECT_FALSE(readBigEndian32(in, u32));

    std::istringstream three(std::string("\x01\x02\x03", 3));
    EXPECT_FALSE(readBigEndian32(three, u32));
    EXPECT_EQ(u32, 7u);
    EXPECT_EQ(swapBytes16(std::uint16_t(0x1234)), 0x3412);
    EXPECT_EQ(swapBytes32(std::uint32_t(0x12345678)), 0x78563412u);
    EXPECT_EQ(swapBytes32(std::int32_t(1)), std::int32_t(0x01000000));
}

TEST(ZuvoText, EnumerationTexts)
{
    EXPECT_EQ(imageKindName(1), "Grabber");
    EXPECT_EQ(imageKindName(14), "Focus Edge");
    // 0 and 15 lie just outside the named kinds 1 to 14. An unknown kind has a text of its own,
    // while an unknown result below gives an empty one.
    EXPECT_EQ(imageKindName(0), "Unknown");
    EXPECT_EQ(imageKindName(15), "Unknown");
    EXPECT_EQ(resultText(2), "OK");
    EXPECT_EQ(resultText(4), "");
    EXPECT_EQ(resultText(-1), "");
    // The second argument chooses the pair of words and the first the word within it.
    EXPECT_EQ(boolText(false, true), "Failed");
    EXPECT_EQ(boolText(true, false), "True");
}

TEST(ZuvoImage, StacksShiftsBitsAndFiles)
{
    // Each row holds its own index modulo 256, so a value read back tells which row it came from.
    cv::Mat pixels(480, 4, CV_8UC1);
    for (int y = 0; y < pixels.rows; ++y)
        pixels.row(y).setTo(y % 256);
    zuvoImage image(pixels);
    // The image shares the matrix's memory and makes no copy.
    EXPECT_EQ(image.data, pixels.data);
    EXPECT_EQ(image.flag(), 1);
    image.setSubImageCount(2);
    // Two stacked images of 480 / 2 = 240 rows each. The second is a view that starts at row 240,
    // again without copying.
    const cv::Mat lower = image.subImage(1);
    EXPECT_EQ(lower.rows, 240);
    EXPECT_EQ(lower.data, pixels.ptr(240));

    struct Bits
    {
        int type, bits;
    };
    // Float and signed 16-bit pixels are not supported and give 0.
    for (const Bits& b : {Bits{CV_8UC1, 8}, {CV_16UC1, 16}, {CV_16UC3, 24}, {CV_8UC3, 24}, {CV_32FC1, 0}, {CV_16SC1, 0}})
        EXPECT_EQ(bitsPerPixel(cv::Mat(2, 2, b.type)), b.bits) << b.type;

    zuvoImage wide(cv::Mat(2, 3, CV_16UC1, cv::Scalar(0x3000)));
    // x comes before y: column 2, row 1 is the last pixel of this image of 3 by 2.
    wide.setPixel16(2, 1, 5);
    wide.setShift(2);
    wide.applyShift();
    EXPECT_EQ(wide.pixel16(0, 0), 0xC000);
    EXPECT_EQ(wide.pixel16(2, 1), 20);
    // The shift stays set after it is applied, so a second call shifts again. 0xC000 times 4 no
    // longer fits in 16 bits and stops at 0xFFFF instead of wrapping round.
    wide.applyShift();
    EXPECT_EQ(wide.pixel16(0, 0), 0xFFFF) << "saturated";
    EXPECT_EQ(wide.rect(), cv::Rect(0, 0, 3, 2));

    zuvoImage copy;
    image.setName("n");
    image.setShift(3);
    copy.setFlag(9);
    // Copies the pixels into new memory along with the name, shift and sub-image count. The flag
    // is left out, so the target keeps its own 9.
    image.copyTo(copy);
    EXPECT_NE(copy.data, image.data);
    EXPECT_EQ(copy.name(), "n");
    EXPECT_EQ(copy.shift(), 3);
    EXPECT_EQ(copy.subImageCount(), 2);
    EXPECT_EQ(copy.flag(), 9);
    EXPECT_EQ(copy.pixel8(3, 300), 300 % 256);

    QTemporaryDir dir;
    const std::string fileName = dir.filePath("image.png").toStdString();
    EXPECT_TRUE(image.saveWithParameter(fileName, 9));
    zuvoImage loaded;
    // A failed load returns false and leaves the image empty.
    EXPECT_FALSE(loaded.load(dir.filePath("missing.png").toStdString()));
    EXPECT_TRUE(loaded.empty());
    ASSERT_TRUE(loaded.load(fileName));
    EXPECT_EQ(loaded.name(), fileName);
    // PNG is lossless, so the pixels must come back without any difference.
    EXPECT_EQ(cv::norm(loaded, pixels, cv::NORM_INF), 0);
}

TEST(ZuvoDebug, TraceMatLogsOneLineARow)
{
    const cv::Mat column = (cv::Mat_<float>(3, 1) << 1, 2, 3);
    zuvoDebug::traceMat("T", column);
    // Cuts off the log's prefix by searching for the function's name. Numbers are 12 wide with 7
    // decimals and a blank after each; the 13 characters of 12345.2500000 below show that the
    // width is only a minimum.
    EXPECT_EQ(zuvoLog::entry(0).substr(zuvoLog::entry(0).find("zuvoDebug")),
              "zuvoDebug::traceMat: T:\n   1.0000000 \n   2.0000000 \n   3.0000000 \n");
    zuvoDebug::traceMat("R", (cv::Mat_<double>(1, 2) << -0.5, 12345.25));
    EXPECT_NE(zuvoLog::entry(0).find("R:\n  -0.5000000 12345.2500000 \n"), std::string::npos);
    // A null matrix is logged as "= 0" and not read.
    zuvoDebug::traceMat("none", nullptr);
    EXPECT_NE(zuvoLog::entry(0).find("zuvoDebug::traceMat: none: = 0\n"), std::string::npos);
}

} // namespace
