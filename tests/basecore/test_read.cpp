// Reading attribute text from files, strings and streams: encodings,
// scrambled files, file names in messages and nested reads.

#include "grammarTestSupport.h"
#include "regTestSupport.h"
#include "scrambledFile.h"

#include "basecore/cAttrCmd.h"
#include "basecore/cErrorPos.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cVectorObj.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using grammartest::TraceCapture;
using grammartest::typeOf;
using grammartest::writeBytes;

namespace {

// Gives each test a fresh folder, deleted with the fixture, and records the error messages. The
// recorder is a member, so it is in place before SetUp runs and covers the whole test body.
class ReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
    }

    // Only joins the name to the folder; the file need not exist, which the test with a missing
    // file relies on.
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    TraceCapture errors;
};

TEST_F(ReadTest, FileErrorsNameTheCanonicalPath)
{
    cMapObj node;
    // An empty name fails without any message, unlike a name whose file is missing.
    EXPECT_FALSE(node.readFile(QString()));
    EXPECT_TRUE(errors.messages().isEmpty());

    EXPECT_FALSE(node.readFile(path("missing.cfg")));
    // The message begins with a space because Qt's canonical path of a file that does not exist is
    // empty.
    EXPECT_EQ(errors.messages(), QStringList({" can't be opened."}));

    errors.clear();
    ASSERT_TRUE(writeBytes(path("bad.cfg"), "{ a = ; }"));
    EXPECT_FALSE(node.readFile(path("bad.cfg")));
    const QString canonical = QFileInfo(path("bad.cfg")).canonicalFilePath();
    ASSERT_FALSE(errors.messages().isEmpty());
    // Two spellings of the path occur: messages with a position repeat the name as the caller gave
    // it, the closing summary uses the canonical one. They differ, for example, when the temporary
    // folder is reached through a link.
    EXPECT_TRUE(errors.messages().first().endsWith(") in file " + path("bad.cfg") + ". Maybe missing a semicolon."))
        << errors.messages().first().toStdString();
    EXPECT_EQ(errors.messages().last(), canonical + " does not contain valid data.");
}

TEST_F(ReadTest, CommandErrorNamesTheFileWithLineAndColumn)
{
    const QString file = path("plugins.cfg");
    ASSERT_TRUE(writeBytes(file, "{\n\n\n  #plugin(\"abcd\";\n}\n"));
    cMapObj node;
    EXPECT_FALSE(node.readFile(file));
    ASSERT_FALSE(errors.messages().isEmpty());
    EXPECT_EQ(errors.messages().first(), "Invalid attribute command: Expected a ')' at  (4, 17) in file " + file + ".");
}

TEST_F(ReadTest, TextIsLatin1UnlessItStartsWithAByteOrderMark)
{
    // The bytes E4 DF are a-umlaut and sharp s in Latin-1; the second file spells the same two
    // letters in UTF-8 behind a byte-order mark. All three files must give the same string,
    // whatever their line ends.
    ASSERT_TRUE(writeBytes(path("latin1.cfg"), "{ s = \"\xE4\xDF\"; k = 1; }"));
    ASSERT_TRUE(writeBytes(path("utf8.cfg"), "\xEF\xBB\xBF{ s = \"\xC3\xA4\xC3\x9F\"; k = 1; }"));
    ASSERT_TRUE(writeBytes(path("crlf.cfg"), "{\r\n s = \"\xE4\xDF\";\r\n k = 1;\r\n}\r\n"));
    for (const char* name : {"latin1.cfg", "utf8.cfg", "crlf.cfg"}) {
        cMapObj node;
        ASSERT_TRUE(node.readFile(path(name))) << name;
        QString s;
        EXPECT_TRUE(grammartest::valueOf(node.getSubObject("s"), s)) << name;
        EXPECT_EQ(s, QString::fromUtf8("\xC3\xA4\xC3\x9F")) << name;
    }
}

// Keys and strings come back as they were written, through a file (Latin-1
// when every character fits, UTF-8 with a byte-order mark otherwise) and
// through the text of toString.
TEST_F(ReadTest, KeysAndStringsBeyondLatin1RoundTrip)
{
    // Two literals are split before the "e" because that letter is a hexadecimal digit and would
    // otherwise be taken into the escape in front of it.
    const struct
    {
        const char* name;
        QString text;
        // Whether each character of the text fits Latin-1, and so which encoding the written file
        // must have.
        bool latin1;
    } rows[] = {
        {"euro", QString::fromUtf8("\xE2\x82\xAC 5"), false},
        {"umlaut and sharp s", QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e"), true},
        {"japanese", QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"), false},
        {"mix", QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        cMapObj original;
        original.readString(QStringLiteral("{ plain = 1; }"));
        // The text serves as key and as value. None of the rows contains a slash, which
        // getSubObject would take as a step in a path.
        original.setSubObject(grammartest::makeLeaf("QString", row.text), row.text, true);
        cMapObj* inner = new cMapObj();
        inner->setSubObject(grammartest::makeLeaf("QString", row.text), QStringLiteral("s"), true);
        original.setSubObject(inner, QStringLiteral("inner"), true);

        const QString file = path(QStringLiteral("%1.cfg").arg(row.name));
        ASSERT_TRUE(original.write(file));
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), !row.latin1);
        if (row.latin1) {
            // Looks for the single-byte form, so a UTF-8 file that merely lacks the mark would
            // fail here.
            EXPECT_TRUE(bytes.contains(row.text.toLatin1()));
        }

        cMapObj fromFile;
        ASSERT_TRUE(fromFile.readFile(file));
        cMapObj fromText;
        ASSERT_TRUE(fromText.readString(original.toString(false)));
        for (cMapObj* read : {&fromFile, &fromText}) {
            QString key, nested;
            EXPECT_TRUE(grammartest::valueOf(read->getSubObject(row.text), key));
            EXPECT_EQ(key, row.text);
            EXPECT_TRUE(grammartest::valueOf(read->getSubObject(QStringLiteral("inner/s")), nested));
            EXPECT_EQ(nested, row.text);
        }
        // Compares the whole tree, which also covers the plain entry and the order of the keys.
        EXPECT_EQ(fromFile.toString(false), original.toString(false));
    }
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join("\n").toStdString();
}

// Command arguments and typed strings are decoded like keys: a copy by a
// key beyond Latin-1 finds it, in a UTF-8 file and in a string.
TEST_F(ReadTest, CommandArgumentsAndTypedStringsFollowTheDocumentsEncoding)
{
    // The copy command finds its source only if its argument and the key were decoded in the same
    // way; a mismatch would leave "c" without the euro text.
    const QByteArray utf8 = "{ \"\xE6\x97\xA5\xE6\x9C\xAC\" = \"\xE2\x82\xAC 5\"; "
                            "c = #copy(\"\xE6\x97\xA5\xE6\x9C\xAC\"); t = QString(\"\xE2\x82\xAC\"); }";
    ASSERT_TRUE(writeBytes(path("commands.cfg"), "\xEF\xBB\xBF" + utf8));
    cMapObj fromFile;
    ASSERT_TRUE(fromFile.readFile(path("commands.cfg")));
    cMapObj fromText;
    // Here the same document arrives as decoded characters with no byte-order mark, so the reader
    // has to keep track of the encoding by other means than the mark.
    ASSERT_TRUE(fromText.readString(QString::fromUtf8(utf8)));
    for (cMapObj* read : {&fromFile, &fromText}) {
        QString copied, typed;
        EXPECT_TRUE(grammartest::valueOf(read->getSubObject("c"), copied));
        EXPECT_EQ(copied, QString::fromUtf8("\xE2\x82\xAC 5"));
        EXPECT_TRUE(grammartest::valueOf(read->getSubObject("t"), typed));
        EXPECT_EQ(typed, QString::fromUtf8("\xE2\x82\xAC"));
    }
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join("\n").toStdString();

    // A single value read by its type's reader follows the same rule.
    std::unique_ptr<cObj> leaf(grammartest::makeLeaf("QString", QString()));
    // The quotes are part of the input, since the type's reader expects a string as it is written
    // in a document.
    QString text = QString::fromUtf8("\"\xE6\x97\xA5\xE6\x9C\xAC\"");
    QTextStream in(&text);
    in >> *leaf;
    QString value;
    EXPECT_TRUE(grammartest::valueOf(leaf.get(), value));
    EXPECT_EQ(value, QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"));
}

TEST_F(ReadTest, ScrambledFileReadsAsItsPlainText)
{
    const QByteArray text = "{ name = \"scrambled\"; list = [1, 2, 3]; sub = { x = 1.5; }; }";
    ASSERT_TRUE(writeBytes(path("plain.cfg"), text));
    // The number picks one of many possible scramblings of the same text; the reader is not told
    // which one was used.
    ASSERT_TRUE(writeBytes(path("scrambled.cfg"), orvtest::scrambledFile(text, 7)));

    cMapObj plain;
    cMapObj scrambled;
    ASSERT_TRUE(plain.readFile(path("plain.cfg")));
    ASSERT_TRUE(scrambled.readFile(path("scrambled.cfg")));
    EXPECT_TRUE(errors.messages().isEmpty());
    // Comparing the complete output covers names, nesting and values at once; the list is then
    // counted separately, so two equally empty results cannot pass.
    EXPECT_EQ(scrambled.toString(true), plain.toString(true));
    EXPECT_EQ(scrambled.getSubObject("list")->getNumEntries(), 3u);
}

// A scrambled file reads the same through a caller's stream, also when the
// caller opened the file as text, which would turn its line-end bytes.
TEST_F(ReadTest, ScrambledFileReadsThroughACallersStream)
{
    QByteArray text = "{ name = \"scrambled\";\r\n list = [1, 2, 3];";
    // The multiplication spreads the values, 7919 for k1 and 5831 for k2, so the text is long and
    // uneven. That gives the search for a line-end pair below plenty of bytes to find one in.
    for (int i = 0; i < 2000; ++i)
        text += " k" + QByteArray::number(i) + " = " + QByteArray::number(i * 7919 % 10007) + ";";
    text += " }";
    // Blocks that hold a CR LF pair, which a text-mode device would turn.
    QByteArray scrambled;
    // Tries one seed after another until the scrambled bytes contain CR LF. The check after the
    // loop catches the case that no seed below 500 produced one, since the text row would then
    // prove nothing.
    for (unsigned seed = 1; seed < 500 && !scrambled.contains("\r\n"); ++seed)
        scrambled = orvtest::scrambledFile(text, seed);
    ASSERT_TRUE(scrambled.contains("\r\n"));
    ASSERT_TRUE(writeBytes(path("scrambled.cfg"), scrambled));
    const struct
    {
        const char* name;
        QIODevice::OpenMode mode;
    } rows[] = {{"binary", QIODevice::ReadOnly}, {"text", QIODevice::ReadOnly | QIODevice::Text}};
    // With QIODevice::Text the device turns CR LF into LF while reading, which would corrupt
    // binary blocks; the reader has to get at the unchanged bytes in both modes.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile file(path("scrambled.cfg"));
        ASSERT_TRUE(file.open(row.mode));
        QTextStream stream(&file);
        cMapObj node;
        ASSERT_TRUE(node.readStream(stream));
        EXPECT_EQ(node.getSubObject("list")->getNumEntries(), 3u);
    }
    EXPECT_TRUE(errors.messages().isEmpty());
}

TEST_F(ReadTest, DamagedScrambledFilesFailCleanly)
{
    // An intact file as the starting point; cutting it or overwriting some bytes gives three of
    // the rows.
    const QByteArray good = orvtest::scrambledFile("{ a = 1; }", 3);
    QByteArray hugeCount;
    {
        // A table that claims far more entries than the payload has.
        QByteArray table;
        QDataStream t(&table, QIODevice::WriteOnly);
        // Claims 2^30 entries although only 64 follow. Allocating or looping by this count before
        // comparing it with the data would exhaust memory or run past the end.
        t << qint32(1 << 30);
        for (int i = 0; i < 64; ++i)
            t << qint32(100000 + i);
        QDataStream out(&hugeCount, QIODevice::WriteOnly);
        out << QString("vzswqkfqijmrdk5") << qCompress(table) << QByteArray(16, 'x');
    }
    QByteArray bomb;
    {
        // A compressed block whose header claims 2 GB.
        QByteArray payload = qCompress(QByteArray("{ a = 1; }"));
        // qCompress puts the unpacked size in front as four bytes, highest first. For these ten
        // characters that is 0000000A; the new first byte makes it 7F00000A, or 2130706442 bytes.
        payload[0] = char(0x7f);
        QByteArray table;
        QDataStream t(&table, QIODevice::WriteOnly);
        t << qint32(0);
        QDataStream out(&bomb, QIODevice::WriteOnly);
        out << QString("vzswqkfqijmrdk5") << qCompress(table) << payload;
    }
    struct Row { const char* name; QByteArray bytes; };
    // The cut at 34 bytes ends right after the marker: QDataStream writes a string as a four-byte
    // length and two bytes per character, and 4 + 2 * 15 = 34. The flipped row overwrites four of
    // the last five bytes and keeps the size.
    const Row rows[] = {
        {"truncated", good.left(good.size() / 2)},
        {"payload bytes flipped", QByteArray(good).replace(good.size() - 5, 4, "\x01\x02\x03\x04")},
        {"index table larger than the payload", hugeCount},
        {"decompression size beyond the file", bomb},
        {"marker only", good.left(34)},
    };
    for (const Row& row : rows) {
        const QString file = path("damaged.cfg");
        ASSERT_TRUE(writeBytes(file, row.bytes)) << row.name;
        // The same file name is used for each row, so the messages of the row before have to go
        // first.
        errors.clear();
        cMapObj node;
        EXPECT_FALSE(node.readFile(file)) << row.name;
        ASSERT_FALSE(errors.messages().isEmpty()) << row.name;
        // Only the closing message is fixed; what comes before it may depend on the kind of
        // damage.
        EXPECT_EQ(errors.messages().last(), QFileInfo(file).canonicalFilePath() + " does not contain valid data.")
            << row.name;
    }
}

TEST_F(ReadTest, CreateFromStringMakesOneValue)
{
    struct Row { const char* name; const char* text; const char* type; };
    // The last two rows hold no value at all and must give the void object instead of null.
    const Row rows[] = {
        {"number", "7", "sint32"},
        {"typed value", "float64(2.5)", "float64"},
        {"map", "{a = 1;}", "cMapObj"},
        {"empty text", "", "void"},
        {"not a value", "= 3", "void"},
    };
    for (const Row& row : rows) {
        cObj* node = cObj::createFromString(row.text);
        ASSERT_NE(node, nullptr) << row.name;
        EXPECT_EQ(typeOf(node), QString(row.type)) << row.name;
        EXPECT_EQ(node->getParentObj(), nullptr) << row.name;
        // The caller owns what was created, but the void object is shared by the whole program and
        // must not be deleted.
        if (node != cObj::voidObject())
            delete node;
    }
}

TEST_F(ReadTest, StreamOperatorReadsOneValueOfTheNodesType)
{
    std::unique_ptr<cObj> leaf(grammartest::makeLeaf("sint32", 0));
    ASSERT_TRUE(leaf);
    QString text = "42";
    QTextStream in(&text);
    in >> *leaf;
    int value = 0;
    EXPECT_TRUE(grammartest::valueOf(leaf.get(), value));
    EXPECT_EQ(value, 42);

    cMapObj map;
    QString mapText = "{a = 1;}";
    QTextStream mapIn(&mapText);
    // The text is a valid map, yet reading a single value through the type does not apply to a
    // map, so the call reports failure; maps are read with readStream.
    EXPECT_FALSE(map.read(mapIn));
}

// Files for #file are looked up in the test's folder, the only runtime
// folder of a fresh registry.
class NestedReadTest : public ReadTest
{
protected:
    // The folder has to be checked before it is registered, so the base class goes first.
    // Resetting the registry then drops paths left by earlier tests, and the files go into
    // "config", where the #file command finds them.
    void SetUp() override
    {
        ReadTest::SetUp();
        cRegTestAccess::reset();
        QDir(dir.path()).mkdir("config");
        ASSERT_TRUE(cReg::instance().addRuntimePath(dir.path()));
    }
    // Runs before the fixture is destroyed, so the registry has already let go of the folder when
    // it is deleted.
    void TearDown() override { cRegTestAccess::reset(); }
};

TEST_F(NestedReadTest, ErrorsNameTheInnerFileThenTheOuterAgain)
{
    const QString inner = path("config/inner.cfg");
    const QString outer = path("config/outer.cfg");
    ASSERT_TRUE(writeBytes(inner, "{\n  x = ;\n}"));
    // The outer file has an error of its own after the command, which shows whether the file name
    // is switched back once the inner parse has ended.
    ASSERT_TRUE(writeBytes(outer, "{\n  sub = #file(\"inner\");\n  y = ;\n}"));

    cMapObj node;
    EXPECT_FALSE(node.readFile(outer));
    // Every message with a position names the inner file until its parse
    // ends, and the outer file afterwards.
    QStringList files;
    // Messages without a position match neither branch and are left out, so the list holds just
    // the order of the files named.
    for (const QString& message : errors.messages()) {
        if (message.contains(") in file " + inner + "."))
            files << "inner";
        else if (message.contains(") in file " + outer + "."))
            files << "outer";
    }
    EXPECT_EQ(files, QStringList({"inner", "inner", "outer", "outer"}));
    EXPECT_TRUE(errors.messages().contains("File not valid in #file(inner.cfg)"));
    // The stack of positions must be empty even after failed parses; a leftover entry would give
    // later errors a wrong file name.
    EXPECT_TRUE(cErrorPos::instance().isEmpty());
}

TEST_F(NestedReadTest, FileCommandYieldsTheMapOfTheFile)
{
    ASSERT_TRUE(writeBytes(path("config/part.cfg"), "{ x = 1; }"));
    // The command names files without their extension. A file that is not found costs a message
    // and yields an empty map, but the outer read still succeeds.
    ASSERT_TRUE(writeBytes(path("config/main.cfg"), "{ a = #file(\"part\"); b = #file(\"none\"); }"));
    cMapObj node;
    EXPECT_TRUE(node.readFile(path("config/main.cfg")));
    EXPECT_TRUE(node.getSubObject("a/x")->isValid());
    EXPECT_TRUE(node.getSubObject("b")->isMap());
    EXPECT_EQ(node.getSubObject("b")->getNumEntries(), 0u);
    EXPECT_EQ(errors.messages(), QStringList({"File not found in #file(none.cfg)"}));
}

TEST_F(NestedReadTest, FileThatFailsHalfwayYieldsItsMapAsFarAsRead)
{
    ASSERT_TRUE(writeBytes(path("config/half.cfg"), "{ x = 1; y = ; }"));
    ASSERT_TRUE(writeBytes(path("config/main.cfg"), "{ a = #file(\"half\"); b = 2; }"));
    cMapObj node;
    // Only the inner file is broken, so the outer read succeeds: "x", read before the error, is
    // kept, "y" is absent, and parsing goes on to "b".
    EXPECT_TRUE(node.readFile(path("config/main.cfg")));
    EXPECT_TRUE(node.getSubObject("a/x")->isValid());
    EXPECT_FALSE(node.getSubObject("a/y")->isValid());
    EXPECT_TRUE(node.getSubObject("b")->isValid());
    EXPECT_TRUE(errors.messages().contains("File not valid in #file(half.cfg)"));
}

TEST_F(NestedReadTest, AFileThatReadsItselfIsRefused)
{
    ASSERT_TRUE(writeBytes(path("config/self.cfg"), "{ me = #file(\"self\"); x = 1; }"));
    cMapObj node;
    // Without the refusal this would recurse without end. Only the inner attempt is turned down:
    // "me" becomes an empty map and the rest of the file is read as usual.
    EXPECT_TRUE(node.readFile(path("config/self.cfg")));
    EXPECT_TRUE(node.getSubObject("x")->isValid());
    EXPECT_EQ(node.getSubObject("me")->getNumEntries(), 0u);
    ASSERT_FALSE(errors.messages().isEmpty());
    EXPECT_EQ(errors.messages().first(),
              QFileInfo(path("config/self.cfg")).canonicalFilePath()
                  + " is already being read; a file cannot read itself.");
}

TEST(ConcurrentReadTest, ThreadsParseIndependently)
{
    const QString good = "{ a = 1; b = [1, 2, {c = \"x\";}]; d = #copy(\"a\"); }";
    const QString bad = "{ a = 1; b = [1, 2, {c = ;}]; }";
    // One counter per thread, so no lock is needed; they are read only after both threads have
    // been joined.
    int failures[2] = {0, 0};
    // Standard threads: ThreadSanitizer sees their join, not QThread::wait.
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        // The index is captured by value because the loop changes it while the thread may already
        // be running.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                cMapObj node;
                if (!node.readString(good) || !node.getSubObject("d")->isValid())
                    ++failures[t];
                cMapObj broken;
                if (broken.readString(bad))
                    ++failures[t];
            }
            // Has to be asked inside the thread, since instance() answers with the stack of the
            // calling thread.
            if (!cErrorPos::instance().isEmpty())
                ++failures[t];
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures[0], 0);
    EXPECT_EQ(failures[1], 0);
}

TEST(ErrorPosTest, EachThreadHasItsOwnStack)
{
    cErrorPos& positions = cErrorPos::instance();
    EXPECT_TRUE(positions.isEmpty());
    const char buffer[] = "ab\ncd\r\nef";
    positions.push(cErrorPos::Entry(buffer, "outer.cfg"));
    // The inner entry begins at the "c", so positions are counted from there and not from the
    // start of the buffer.
    positions.push(cErrorPos::Entry(buffer + 3, "inner.cfg"));

    // Both variables start with the opposite of what is expected, so the checks fail if the thread
    // does not set them.
    bool otherEmpty = false;
    QString otherName = "x";
    std::thread([&] {
        otherEmpty = cErrorPos::instance().isEmpty();
        otherName = cErrorPos::instance().topFilename();
    }).join();
    EXPECT_TRUE(otherEmpty);
    EXPECT_TRUE(otherName.isEmpty());

    int line = 1, column = 1;
    QString name;
    positions.getPosition(buffer + 8, line, column, name);
    EXPECT_EQ(name, QString("inner.cfg"));
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 2);

    EXPECT_EQ(positions.pop().second, QString("inner.cfg"));
    // Reset because the expected line is 2 again; without this, a value left from the first call
    // could pass for the new answer.
    line = column = 1;
    positions.getPosition(buffer + 3, line, column, name);
    EXPECT_EQ(name, QString("outer.cfg"));
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(positions.pop().second, QString("outer.cfg"));
    EXPECT_TRUE(positions.isEmpty());
    // Popping an empty stack is allowed and gives an entry with a null start.
    EXPECT_EQ(positions.pop().first, nullptr);
}

} // namespace

// Keys are decoded once and shared: many distinct keys, some alike in
// length and some repeated in nested maps, must each keep their own value.
TEST(ReadKeysTest, ManyDistinctAndRepeatedKeysKeepTheirValues)
{
    QString text = QStringLiteral("{");
    const int count = 5000;
    // For i = 3 this adds k3 = 3; "q 3" = { k3 = -3; }; so each k key occurs twice with different
    // values. The q keys need quotes because of the space.
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("k%1 = %1; \"q %1\" = { k%1 = %2; }; ").arg(i).arg(-i);
    text += QLatin1Char('}');
    cMapObj root;
    ASSERT_TRUE(root.readString(text));
    // Two entries per round make 10000; two keys wrongly taken for the same one would lower the
    // count.
    ASSERT_EQ(root.getNumEntries(), unsigned(2 * count));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(root.getSubObject(QStringLiteral("k%1").arg(i))->toString(true), QString::number(i));
        EXPECT_EQ(root.getSubObject(QStringLiteral("q %1").arg(i))->getSubObject(QStringLiteral("k%1").arg(i))->toString(true),
                  QString::number(-i));
    }
}

// A single character beyond Latin-1 makes the text UTF-8 wherever it
// stands, in the middle of the text or among its last few characters.
TEST(ReadEncodingTest, OneCharacterBeyondLatin1AnywhereKeepsTheText)
{
    // Covers each position in each length, 1 + 2 + ... + 9 = 45 texts, so the special character is
    // met at the front, in the middle and right before the closing quote.
    for (int size = 1; size <= 9; ++size) {
        for (int at = 0; at < size; ++at) {
            SCOPED_TRACE(QStringLiteral("%1 of %2").arg(at).arg(size).toStdString());
            QString value(size, QLatin1Char('a'));
            // The euro sign, U+20AC, lies above FF, the last code of Latin-1. For size 3 and
            // position 1 the value is an "a" on either side of it.
            value[at] = QChar(0x20ac);
            cVectorObj root;
            ASSERT_TRUE(root.readString(QStringLiteral("[\"%1\"]").arg(value)));
            EXPECT_EQ(root.getSubObject(0u)->toString(true), value);
        }
    }
}
