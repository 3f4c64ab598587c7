// The sensor's parameter-file library: validation codes and the lines it
// leaves on the standard output tracer, record packing, defaults, the saved
// layout and the number texts.

#include "kvarscope/paramio/paramDocuments.h"
#include "kvarscope/paramio/paramFiles.h"
#include "kvarscope/paramio/paramNumbers.h"
#include "kvarscope/paramio/paramRecords.h"

#include "ParamFileBuilder.h"
#include "germanLocale.h"
#include "traceCapture.h"

#include "basecore/cTracer.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

// Lines read as lines when a comparison fails.
void PrintTo(const QStringList& lines, std::ostream* os)
{
    *os << "\n  " << lines.join(QStringLiteral("\n  ")).toStdString();
}

namespace {

using orvtest::ParamFileBuilder;

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike to the caller.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Owns the two encoded file names that the library takes as plain C strings.
struct ParamFiles
{
    QByteArray values;
    QByteArray meta;
    // The result points into this object's byte arrays, so the object must outlive each use of it.
    // The tests therefore keep it in a named local and call files() at the point of use.
    param_files_t files() const { return {values.constData(), meta.constData()}; }
};

// GoogleTest builds a new fixture for each test, so every test starts with its own temporary
// folder and its own trace capture.
class ParamFilesTest : public ::testing::Test
{
protected:
    // Writes the built pair into the test's folder and returns both names, values first. With
    // withValues false the name of the values file is still returned although the file is not
    // written, which is what the tests that create it from defaults need. Calls with the same base
    // name overwrite the earlier pair.
    ParamFiles write(const ParamFileBuilder& builder, const QString& base = QStringLiteral("set"), bool withValues = true)
    {
        const auto paths = builder.write(QDir(m_dir.path()), base, withValues);
        return {QFile::encodeName(paths.first), QFile::encodeName(paths.second)};
    }
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
    orvtest::TraceCapture m_trace{orvtest::TraceCapture::DropHeldBack};
};

// One row of the validation table: build fills a fresh builder, code is the expected return value.
struct ValidationCase
{
    const char* what;
    std::function<void(ParamFileBuilder&)> build;
    int code;
    // The closing "Validation of the parameter file" line is left out here, because the loop
    // appends it itself for the failing codes. For code 3 this list is not used at all.
    QStringList lines; // everything the library says on the tracer
};

// Runs every row through validate_param_file and compares both the code and the exact trace. The
// rows show 3 for a values file that cannot be loaded, 6 for differing versions and 7 for any
// fault found while comparing the contents with the meta file. Letter case in the expected lines
// matters: the 32-bit range message starts with a small "value", the 64-bit and float ones with a
// capital "Value".
TEST_F(ParamFilesTest, ValidationGivesTheCodeAndTheStepsMessages)
{
    const QString failed = QStringLiteral("LOG_ERR: Validation of the parameter file '%1' failed (with code %2)!");
    const ValidationCase cases[] = {
        {"good values", [](ParamFileBuilder& b) {
             b.param("uint8", "a", "1", "2", R"(minValue="0" maxValue="9")");
             // Floats pass without any bounds, unlike integers, which need both.
             b.beginGroup("g").param("float32", "f", "0.5", "1.5").endGroup();
             b.param("string", "s", "x", "abc", R"(maxLength="7")");
         }, 0, {}},
        {"text in a parameter element", [](ParamFileBuilder& b) {
             // Stray text inside an element makes the whole values file count as unreadable, hence
             // 3 and not 7, even though the rest of it is good.
             b.rawValue(R"(<uint8 name="a" value="1">stray</uint8>)");
             b.param("uint8", "a", "1", "1", R"(minValue="0" maxValue="9")");
         }, 3, {}},
        {"text in a meta comment", [](ParamFileBuilder& b) {
             // Text is accepted inside a meta comment, entity included, although it is refused
             // inside a parameter element.
             b.comment("free text &amp; more words");
             b.param("uint8", "a", "1", "1", R"(minValue="0" maxValue="9")");
         }, 0, {}},
        {"versions differ", [](ParamFileBuilder& b) {
             // Differing versions add no line of their own; the closing line with code 6 is all
             // that appears.
             b.setValueVersion("1.0.1");
             b.param("uint8", "a", "1", "1", R"(minValue="0" maxValue="9")");
         }, 6, {}},
        {"root names agree in four letters", [](ParamFileBuilder& b) {
             // "TestZone" passes against "TestSet" because they share their first four letters,
             // "Test". The next row differs at the fourth letter, X against t, and fails.
             b.setValueSetName("TestZone");
         }, 0, {}},
        {"root names differ early", [](ParamFileBuilder& b) {
             b.setValueSetName("TesX");
         }, 7, {"LOG_ERR: Attribute name mismatch: TesX - expected: TestSet", "LOG_ERR: name mismatch in attribute group."}},
        {"uint8 hex", [](ParamFileBuilder& b) {
             // Both bounds are 16, so the row passes only if "0x10" is read as exactly 16.
             b.param("uint8", "a", "1", "0x10", R"(minValue="16" maxValue="16")");
         }, 0, {}},
        {"sint32 exponent", [](ParamFileBuilder& b) {
             // Integer reading stops at the "e", leaving the value 1 and unread text. The row
             // fails for that leftover, not for its range, as 1 lies within 0 to 9999.
             b.param("sint32", "n", "1", "1e3", R"(minValue="0" maxValue="9999")");
         }, 7, {"LOG_ERR: Invalid sint32 value 1e3", "LOG_ERR: in sint32 name='n'"}},
        {"sint8 minValue below the type", [](ParamFileBuilder& b) {
             // The value 1 is fine here; the bound itself is refused because -129 is one below
             // what a sint8 can hold.
             b.param("sint8", "n", "1", "1", R"(minValue="-129" maxValue="9")");
         }, 7, {"LOG_ERR: Invalid 'minValue' attribute value (min = -129, min_min = -128) for element from type 'sint8' found in meta file!",
                "LOG_ERR: in sint8 name='n'"}},
        {"uint16 maxValue above the type", [](ParamFileBuilder& b) {
             // 65536 is one more than the largest uint16, so again the meta file's bound fails and
             // not the value.
             b.param("uint16", "n", "1", "1", R"(minValue="0" maxValue="65536")");
         }, 7, {"LOG_ERR: Invalid value for attribute 'maxValue' (max = 65536) for element from type 'uint16' found in meta file!",
                "LOG_ERR: in uint16 name='n'"}},
        {"uint32 out of range", [](ParamFileBuilder& b) {
             // A minus sign is accepted for unsigned values and wraps around: "-1" becomes
             // 4294967295, which then breaks the maximum of 10. The message shows the wrapped
             // number.
             b.param("uint32", "n", "1", "-1", R"(minValue="0" maxValue="10")");
         }, 7, {"LOG_ERR: value range violation (value = 4294967295, min = 0, max = 10)", "LOG_ERR: in uint32 name='n'"}},
        {"sint64 out of range", [](ParamFileBuilder& b) {
             b.param("sint64", "n", "0", "-5000000000", R"(minValue="-10" maxValue="10")");
         }, 7, {"LOG_ERR: Value range violation (value = -5000000000, min = -10, max = 10)", "LOG_ERR: in sint64 name='n'"}},
        {"float below its minimum", [](ParamFileBuilder& b) {
             // With only a minimum given, the message leaves out the maximum. Floats are printed
             // with six decimals.
             b.param("float64", "f", "1", "-0.5", R"(minValue="0")");
         }, 7, {"LOG_ERR: Value range violation (value = -0.500000, min = 0.000000)", "LOG_ERR: in float64 name='f'"}},
        {"missing bound", [](ParamFileBuilder& b) {
             // An integer with just one of its bounds fails, even when the value would satisfy the
             // one that is there.
             b.param("sint16", "n", "1", "1", R"(maxValue="9")");
         }, 7, {"LOG_ERR: Invalid document structure: Missing mandatory attribute 'minValue'.", "LOG_ERR: in sint16 name='n'"}},
        {"float equality is textual", [](ParamFileBuilder& b) {
             // EQ on floats compares the texts, so "1.0" and "1" do not match although the numbers
             // are equal.
             b.param("float32", "r", "1", "1");
             b.param("float32", "v", "1.0", "1.0").dependency("r", "EQ");
         }, 7, {"LOG_ERR: Dependency check failed (value = 1.0, reference value = 1, relation = 'EQ').",
                "LOG_ERR: in float32 name='v'"}},
        {"greater or equal holds", [](ParamFileBuilder& b) {
             // The same two texts as in the row before pass with GE, because ordering relations
             // compare numbers: 1.0 is not less than 1.
             b.param("float32", "r", "1", "1");
             b.param("float32", "v", "1.0", "1.0").dependency("r", "GE");
         }, 0, {}},
        {"lower than fails on integers", [](ParamFileBuilder& b) {
             // Equal values must not satisfy LT; 5 against 5 fails.
             b.param("sint32", "r", "1", "5", R"(minValue="0" maxValue="9")");
             b.param("sint32", "v", "1", "5", R"(minValue="0" maxValue="9")").dependency("r", "LT");
         }, 7, {"LOG_ERR: Dependency check failed (value = 5, reference value = 5, relation = 'LT').",
                "LOG_ERR: in sint32 name='v'"}},
        {"bad relation letters", [](ParamFileBuilder& b) {
             // The first letter, G, already selects the "greater" family, so the message complains
             // about the second letter only.
             b.param("uint8", "r", "1", "5", R"(minValue="0" maxValue="9")");
             b.param("uint8", "v", "1", "5", R"(minValue="0" maxValue="9")").dependency("r", "GX");
         }, 7, {"LOG_ERR: Invalid \"greater ...\" relation identifier found: GX", "LOG_ERR: in uint8 name='v'"}},
        {"reference missing", [](ParamFileBuilder& b) {
             // The reference is looked up by element type as well as by name, in the values file:
             // the message names the type of the dependent parameter, uint8.
             b.param("uint8", "v", "1", "5", R"(minValue="0" maxValue="9")").dependency("nobody", "EQ");
         }, 7, {"LOG_ERR: Could not find an element from type 'uint8' with attribute 'name' = 'nobody' in value tree.",
                "LOG_ERR: in uint8 name='v'"}},
        {"wrong element", [](ParamFileBuilder& b) {
             // A matching first parameter puts the mismatch at the second position. The raw lines
             // below then give the two files different elements under the same name, and no "in
             // ... name=" line follows.
             b.param("uint8", "a", "1", "1", R"(minValue="0" maxValue="9")");
             b.rawValue(R"(<sint8 name="x" value="1"/>)");
             b.rawMeta(R"(<uint16 name="x" default="1" minValue="0" maxValue="9"/>)");
         }, 7, {"LOG_ERR: invalid document structure: wrong element sint8 - expected uint16"}},
        {"junk at the end", [](ParamFileBuilder& b) {
             // The raw line goes into the values file alone, so the values hold one element more
             // than the meta file describes.
             b.rawValue(R"(<uint8 name="x" value="1"/>)");
         }, 7, {"LOG_ERR: Junk data at end of parameter group."}},
        {"unknown kind", [](ParamFileBuilder& b) {
             b.param("bool", "b", "1", "1");
         }, 7, {"LOG_ERR: invalid meta element (bool)"}},
        {"comments only", [](ParamFileBuilder& b) {
             // A set without any parameter is valid here, yet reading the same kind of set fails
             // further down with 7.
             b.comment("nothing but words");
         }, 0, {}},
    };
    // All rows write to the same two paths, so each row also relies on the library noticing that
    // the meta file has changed since the row before.
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.what);
        ParamFileBuilder builder;
        c.build(builder);
        const ParamFiles f = write(builder);
        // Drops whatever the previous row left, since the trace is compared as a whole.
        m_trace.clear();
        EXPECT_EQ(validate_param_file(f.files()), c.code);
        QStringList expected = c.lines;
        // Success prints nothing, and code 3 is checked apart below, so only the other codes get
        // the closing line here.
        if (c.code != 0 && c.code != 3)
            expected.append(failed.arg(QString::fromUtf8(f.values)).arg(c.code));
        if (c.code != 3) // Mini-XML's own line goes to stderr; ours follow it
            EXPECT_EQ(m_trace.general(), expected);
        else
            EXPECT_EQ(m_trace.general().mid(m_trace.general().size() - 2),
                      (QStringList{QStringLiteral("LOG_ERR: Could not read value file '%1'!").arg(QString::fromUtf8(f.values)),
                                   failed.arg(QString::fromUtf8(f.values)).arg(3)}));
    }
}

// Each parameter starts at the next multiple of its alignment, and groups add nothing to the
// layout: uint8 at 0, a gap of 3, sint32 at 4 to 7, float64 at 8 to 15, so 16 bytes are filled.
TEST_F(ParamFilesTest, ReadingPacksSlotsAtTheirAlignment)
{
    ParamFileBuilder b;
    b.param("uint8", "a", "0", "0x10", R"(minValue="0" maxValue="255")");
    b.beginGroup("inner").param("sint32", "b", "0", "-7", R"(minValue="-10" maxValue="10")").endGroup();
    b.param("float64", "c", "0", "2.25");
    const ParamFiles f = write(b);
    alignas(8) uint8_t buffer[32];
    // A known pattern makes it visible which bytes the library wrote; zeros could not be told from
    // cleared gaps.
    std::memset(buffer, 0xAB, sizeof buffer);
    int32_t filled = -1;
    ASSERT_EQ(read_param_file(f.files(), 32, buffer, &filled), 0);
    EXPECT_EQ(filled, 16);
    EXPECT_EQ(buffer[0], 16);
    EXPECT_EQ(buffer[1], 0xAB) << "gap bytes are left as they were";
    int32_t b32 = 0;
    double c64 = 0;
    // The slots are copied out with memcpy because the byte buffer does not hold real int32_t or
    // double objects.
    std::memcpy(&b32, buffer + 4, 4);
    std::memcpy(&c64, buffer + 8, 8);
    EXPECT_EQ(b32, -7);
    EXPECT_EQ(c64, 2.25);
    EXPECT_EQ(buffer[16], 0xAB) << "nothing follows the last slot";
    EXPECT_TRUE(m_trace.general().isEmpty());
}

// 64-bit values are aligned to 4 bytes, not 8. After a uint16 ending at 2 the uint64 goes to 4 and
// ends at 12. With an alignment of 8 it would end at 16 and not fit the 12-byte buffer.
TEST_F(ParamFilesTest, SixtyFourBitValueAfterSixteenBitSitsAtFour)
{
    ParamFileBuilder b;
    b.param("uint16", "a", "0", "3", R"(minValue="0" maxValue="9")");
    b.param("uint64", "b", "0", "0x1122334455667788", R"(minValue="0" maxValue="0xFFFFFFFFFFFFFFFF")");
    const ParamFiles f = write(b);
    alignas(8) uint8_t buffer[12] = {};
    int32_t filled = 0;
    ASSERT_EQ(read_param_file(f.files(), 12, buffer, &filled), 0);
    EXPECT_EQ(filled, 12);
    uint64_t v = 0;
    // Offset 4 in a buffer aligned to 8 is not aligned for a uint64_t, so reading through a cast
    // pointer would be undefined.
    std::memcpy(&v, buffer + 4, 8);
    EXPECT_EQ(v, 0x1122334455667788ull);
}

// Reads straight into a record type, which works only while the order and kinds of the parameters
// match the record's fields: four uint16 at 0 to 7, a uint32 at 8 and a 4-byte string at 12 make
// 16 bytes.
TEST_F(ParamFilesTest, RecordIsFilledWhereItsFieldsLie)
{
    ParamFileBuilder b;
    b.beginGroup("grid");
    // The value is ten times the name's length plus the code of its first letter: "w" gives 10 +
    // 119 = 129, "h" gives 114, and "cx" and "cy" both give 20 + 99 = 119.
    for (const char* name : {"w", "h", "cx", "cy"})
        b.param("uint16", name, "0", QString::number(std::strlen(name) * 10 + name[0]), R"(minValue="0" maxValue="1000")");
    b.endGroup();
    b.param("uint32", "elev", "0", "1234", R"(minValue="0" maxValue="5000")");
    // A maxLength of 3 takes four bytes, the last for the closing zero, which lets the check below
    // read the field as a C string.
    b.param("string", "tag", "", "abc", R"(maxLength="3")");
    const ParamFiles f = write(b);
    sIP_ElevationMap_Params_t record;
    int32_t filled = 0;
    ASSERT_EQ(read_param_file(f.files(), sizeof record, &record, &filled), 0);
    EXPECT_EQ(filled, 16);
    EXPECT_EQ(record.gridWidth, 10 + 'w');
    EXPECT_EQ(record.gridHeight, 10 + 'h');
    EXPECT_EQ(record.cellSizeX, 20 + 'c');
    EXPECT_EQ(record.cellSizeY, 20 + 'c');
    EXPECT_EQ(record.elevOffset, 1234u);
    EXPECT_STREQ(reinterpret_cast<const char*>(record.reserved), "abc");
}

// One row of the read failures. size is the buffer size told to the library, and may be less than
// the real buffer. The closing line with the error code is again left out of lines.
struct ReadFailure
{
    const char* what;
    std::function<void(ParamFileBuilder&)> build;
    int32_t size;
    int code;
    QStringList lines;
};

// Failed reads must report their code and must not write past the size they were given.
TEST_F(ParamFilesTest, ReadingFailsWithinTheBuffer)
{
    // In the first row maxLength 7 gives a slot of 8 bytes, but eight letters and the closing zero
    // need 9, so it fails although 64 bytes are offered. A string without maxLength has no slot
    // size and fails with the same line.
    const ReadFailure cases[] = {
        {"string too long", [](ParamFileBuilder& b) { b.param("string", "s", "", "abcdefgh", R"(maxLength="7")"); },
         64, 5, {"LOG_ERR: could not extract string element 's' (output buffer size is invalid)."}},
        {"string without a length", [](ParamFileBuilder& b) { b.param("string", "s", "", "a"); },
         64, 5, {"LOG_ERR: could not extract string element 's' (output buffer size is invalid)."}},
        {"buffer too small", [](ParamFileBuilder& b) {
             // The uint8 takes byte 0, the float64 would start at 4 and end at 12, and only 8
             // bytes are offered.
             b.param("uint8", "a", "0", "1", R"(minValue="0" maxValue="9")");
             b.param("float64", "d", "0", "1");
         }, 8, 5, {"LOG_ERR: could not extract float64 element 'd' (output buffer size is invalid)."}},
        {"comments only", [](ParamFileBuilder& b) { b.comment("words"); },
         64, 7, {"LOG_ERR: Input buffer address is incorrect (alignment error), abort!"}},
    };
    for (const ReadFailure& c : cases) {
        SCOPED_TRACE(c.what);
        ParamFileBuilder builder;
        c.build(builder);
        const ParamFiles f = write(builder);
        // The buffer is 16 bytes longer than the largest size in the table, so an overrun lands in
        // bytes that the loop below checks.
        alignas(8) uint8_t buffer[80];
        std::memset(buffer, 0xCD, sizeof buffer);
        int32_t filled = -1;
        m_trace.clear();
        EXPECT_EQ(read_param_file(f.files(), c.size, buffer, &filled), c.code);
        QStringList expected = c.lines;
        expected.append(QStringLiteral("LOG_ERR: Reading the parameter file '%1' failed (error code: %2)!")
                            .arg(QString::fromUtf8(f.values))
                            .arg(c.code));
        EXPECT_EQ(m_trace.general(), expected);
        // Only bytes beyond the given size are checked; those before it may already hold
        // parameters read before the failure.
        for (int i = c.size; i < 80; ++i)
            ASSERT_EQ(buffer[i], 0xCD) << "byte " << i << " is outside the caller's size";
    }
}

// The address has to suit the parameters in the set, not a fixed alignment: for a lone uint16 an
// odd address is refused with 7, while an address two past a multiple of four is accepted.
TEST_F(ParamFilesTest, MisalignedBufferIsRefused)
{
    ParamFileBuilder b;
    b.param("uint16", "a", "0", "1", R"(minValue="0" maxValue="9")");
    const ParamFiles f = write(b);
    alignas(4) uint8_t buffer[8] = {};
    int32_t filled = -1;
    EXPECT_EQ(read_param_values(f.files(), 4, buffer + 1, &filled), 7);
    // A refused read leaves the caller's count as it was.
    EXPECT_EQ(filled, -1);
    EXPECT_EQ(read_param_defaults(f.meta.constData(), 4, buffer + 1, &filled), 7);
    EXPECT_EQ(read_param_defaults(f.meta.constData(), 4, buffer + 2, &filled), 0);
    EXPECT_EQ(filled, 2);
}

// Creates a values file from the meta file alone, then checks that it validates and that reading
// it gives the same bytes as reading the defaults directly.
TEST_F(ParamFilesTest, DefaultsMakeAValidValuesFileOfTheMetaVersion)
{
    // The version given here must come back as the three value_version attributes in the header
    // checked below, 2, 3 and 4.
    ParamFileBuilder b(QStringLiteral("Defaults"), QStringLiteral("2.3.4"));
    b.comment("about the set");
    b.param("uint8", "a", "7", "", R"(minValue="0" maxValue="9")");
    b.beginGroup("g").param("float32", "f", "1.5", "").param("string", "s", "hi", "", R"(maxLength="4")").endGroup();
    // An element in the meta file that is no parameter must be passed over by creating, validating
    // and reading alike.
    b.rawMeta(R"(<_update_procedure><update_step/></_update_procedure>)");
    b.param("sint16", "r", "3", "", R"(minValue="0" maxValue="9")");
    // The default 4 is greater than the 3 of its reference, so the created file also satisfies the
    // dependency.
    b.param("sint16", "v", "4", "", R"(minValue="0" maxValue="9")").dependency("r", "GT");
    // Without a values file on disk, the one validated below can only come from the library.
    const ParamFiles f = write(b, QStringLiteral("set"), false);
    ASSERT_EQ(create_param_file_from_defaults(f.files()), 0);
    EXPECT_EQ(validate_param_file(f.files()), 0);
    const QByteArray text = readAll(QString::fromUtf8(f.values));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<parameter_root xmlns=\""
                                "http://kvarscope.invalid/xml/Wuxal_ParamCtrl_d\" xmlns:ns0=\""
                                "http://www.w3.org/2001/XMLSchema-instance\" ns0:schemaLocation=\""
                                "http://kvarscope.invalid/xml/Wuxal_ParamCtrl_d ../../SchemaGeneration/"
                                "Wuxal_ParamCtrl_d/Wuxal_ParamCtrl_d.xsd\" name=\"Defaults\" value_version_major=\"2\" "
                                "value_version_minor=\"3\" value_version_patch=\"4\">"))
        << text.constData();
    // uint8, gap 3, float32, string of 5, gap 1, two sint16
    alignas(4) uint8_t fromValues[20] = {};
    // Both buffers start zeroed. Gaps and tail are left untouched by reading, so the comparison of
    // all 20 bytes holds only because of this.
    alignas(4) uint8_t fromDefaults[20] = {};
    int32_t n1 = 0;
    int32_t n2 = 0;
    ASSERT_EQ(read_param_file(f.files(), 20, fromValues, &n1), 0);
    ASSERT_EQ(read_param_defaults(f.meta.constData(), 20, fromDefaults, &n2), 0);
    // uint8 at 0, float32 at 4, string at 8 to 12, then the two sint16 at 14 and 16, which ends at
    // 18.
    EXPECT_EQ(n1, 18);
    EXPECT_EQ(n2, 18);
    EXPECT_EQ(std::memcmp(fromValues, fromDefaults, 20), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(fromValues + 8), "hi");
    EXPECT_TRUE(m_trace.general().isEmpty()) << m_trace.general().join('\n').toStdString();
}

// Three ways to fail, each with its own code: 2 when the meta file is missing, 6 when the target
// cannot be written, 1 when the meta version is incomplete.
TEST_F(ParamFilesTest, DefaultsFailures)
{
    ParamFileBuilder b;
    b.param("uint8", "a", "1", "", R"(minValue="0" maxValue="9")");
    const ParamFiles f = write(b, QStringLiteral("set"), false);
    const QByteArray missing = path(QStringLiteral("none_meta.xml")).toUtf8();
    EXPECT_EQ(WriteDefaults({f.values.constData(), missing.constData()}), 2);
    // The folder does not exist, so the defaults can be built but not saved. That gives two lines,
    // one from the saving step and one from the function as a whole.
    const QByteArray inNoFolder = path(QStringLiteral("no/such/folder_values.xml")).toUtf8();
    m_trace.clear();
    EXPECT_EQ(create_param_file_from_defaults({inNoFolder.constData(), f.meta.constData()}), 6);
    EXPECT_EQ(m_trace.general(),
              (QStringList{QStringLiteral("LOG_ERR: could not write input data to file '%1'!").arg(QString::fromUtf8(inNoFolder)),
                           QStringLiteral("LOG_ERR: creating the parameter file '%1' from default values failed (error code: 6)!")
                               .arg(QString::fromUtf8(inNoFolder))}));
    // Only the major part of the version is present; minor and patch are missing.
    ParamFileBuilder::writeFile(path(QStringLiteral("nover_meta.xml")),
                                "<?xml version=\"1.0\"?><parameter_meta name=\"x\" meta_version_major=\"1\"/>");
    const QByteArray noVersion = path(QStringLiteral("nover_meta.xml")).toUtf8();
    EXPECT_EQ(WriteDefaults({f.values.constData(), noVersion.constData()}), 1);
    // Two of the failed calls had this file as their target, and neither may leave one behind.
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(f.values)));
}

// Compares the saved text byte by byte: four blanks per level, one element per line, a blank
// before the slash of an empty element, and a newline at the end.
TEST_F(ParamFilesTest, SavedLayoutIndentsFourBlanksPerLevel)
{
    // Only the version is given here; the encoding in the expected first line is added on saving.
    mxml_node_t* document = mxmlNewXML("1.0");
    mxml_node_t* root = mxmlNewElement(document, "parameter_root");
    mxmlElementSetAttr(root, "name", "r");
    mxml_node_t* group = mxmlNewElement(root, "parameter_group");
    mxmlElementSetAttr(group, "name", "g");
    mxmlElementSetAttr(mxmlNewElement(group, "uint8"), "value", "1");
    mxmlNewElement(root, "parameter_group");
    const QString file = path(QStringLiteral("layout.xml"));
    ASSERT_TRUE(save_xml_file(document, QFile::encodeName(file).constData()));
    // Deleting the document frees the whole tree, root and groups included.
    mxmlDelete(document);
    EXPECT_EQ(readAll(file).toStdString(), std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                        "<parameter_root name=\"r\">\n"
                                        "    <parameter_group name=\"g\">\n"
                                        "        <uint8 value=\"1\" />\n"
                                        "    </parameter_group>\n"
                                        "    <parameter_group />\n"
                                        "</parameter_root>\n"));
}

// When writing fails, the file already there must stay complete, so new text may not replace it
// before all of it has been written.
TEST_F(ParamFilesTest, FailedSaveLeavesTheOldFile)
{
    // A file-size limit stands in for a full disk: every write past it fails.
    const QString file = path(QStringLiteral("keep.xml"));
    ParamFileBuilder::writeFile(file, "old bytes");
    mxml_node_t* document = mxmlNewXML("1.0");
    mxml_node_t* root = mxmlNewElement(document, "parameter_root");
    // The long name pushes the document well past the 64-byte limit set below.
    mxmlElementSetAttr(root, "name", std::string(200, 'n').c_str());
    // By default SIGXFSZ ends the process. With the signal ignored, the write that passes the
    // limit returns an error instead, which is the case to be tested.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = save_xml_file(document, QFile::encodeName(file).constData());
    // Limit and handler are put back before the checks, because they hold for the whole process
    // and would disturb other writing, such as the test's own output.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    mxmlDelete(document);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readAll(file), QByteArray("old bytes"));
    // The failed attempt must not leave a partly written file beside the old one.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.xml")});
}

// A parsed meta document is kept between calls, and metaDocumentLoads() counts the real parses.
// The test covers reuse, a change that size and time do not show, and removal.
TEST_F(ParamFilesTest, AMetaFileIsParsedOnceUntilItChanges)
{
    ParamFileBuilder set;
    set.param("uint8", "a", "5", "5", R"(minValue="0" maxValue="9")");
    const ParamFiles files = write(set);
    const QString meta = QFile::decodeName(files.meta);
    ASSERT_EQ(validate_param_file(files.files()), 0);
    // The counter may already have risen through earlier tests, so only differences from this
    // point are compared. The validation above has already loaded the file once.
    const long loads = paramio::metaDocumentLoads();
    uint8_t record[16] = {};
    int32_t filled = 0;
    EXPECT_EQ(validate_param_file(files.files()), 0);
    EXPECT_EQ(read_param_file(files.files(), sizeof record, record, &filled), 0);
    EXPECT_EQ(record[0], 5);
    // One validation and one read went by without a new parse.
    EXPECT_EQ(paramio::metaDocumentLoads(), loads);

    // Rewritten in place, as long as before and with its old time: still
    // read again, so the value is now out of range.
    const QDateTime modified = QFileInfo(meta).lastModified();
    QByteArray text = readAll(meta);
    ASSERT_TRUE(text.contains(R"(maxValue="9")"));
    // Swapping one digit for another keeps the length, so the file size cannot reveal the change.
    text.replace(R"(maxValue="9")", R"(maxValue="3")");
    {
        QFile file(meta);
        // ReadWrite without Truncate writes over the bytes of the existing file instead of
        // starting an empty one.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(text), text.size());
        file.close();
        // The file is closed first so that buffered text is on disk before the time is set; a
        // later flush would renew the time. Setting it needs an open file, hence the second open.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    m_trace.clear();
    EXPECT_EQ(validate_param_file(files.files()), 7);
    EXPECT_TRUE(m_trace.general().contains("LOG_ERR: value range violation (value = 5, min = 0, max = 3)"))
        << m_trace.general().join(QLatin1Char('\n')).toStdString();
    // Exactly one further parse: the change was noticed once.
    EXPECT_EQ(paramio::metaDocumentLoads(), loads + 1);

    // A file that is gone is not served from memory.
    ASSERT_TRUE(QFile::remove(meta));
    // The same missing meta file gives 2 when validating but 4 when reading.
    EXPECT_EQ(validate_param_file(files.files()), 2);
    EXPECT_EQ(read_param_file(files.files(), sizeof record, record, &filled), 4);
}

// Levels 0 to 4 are traced under their names, and -1 as LOG_UNKNOWN; 5, 6 and 7 are dropped.
TEST_F(ParamFilesTest, OnlyErrorAndWarningLevelsReachTheTrace)
{
    for (int level : {-1, 0, 1, 2, 3, 4, 5, 6, 7})
        log_msg(level, "level %d %I64d %I64u\n", level, (long long)-5000000000, (unsigned long long)18446744073709551615ull);
    EXPECT_EQ(m_trace.general(), (QStringList{
                                     "LOG_UNKNOWN: level -1 -5000000000 18446744073709551615",
                                     "LOG_EMERG: level 0 -5000000000 18446744073709551615",
                                     "LOG_ALERT: level 1 -5000000000 18446744073709551615",
                                     "LOG_CRIT: level 2 -5000000000 18446744073709551615",
                                     "LOG_ERR: level 3 -5000000000 18446744073709551615",
                                     "LOG_WARNING: level 4 -5000000000 18446744073709551615",
                                 }));
    const QList<cTracerManager::Info> lines = m_trace.of(cTracer::cout.getName());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().position.contains(QStringLiteral("syslog (54)"))) << lines.first().position.toStdString();
    m_trace.clear();
    const std::string longText(6000, 'x');
    // The message body is cut to 4095 characters, and the level prefix is not counted in that.
    log_msg(3, "%s", longText.c_str());
    ASSERT_EQ(m_trace.general().size(), 1);
    EXPECT_EQ(m_trace.general().first().size(), int(std::strlen("LOG_ERR: ")) + 4095);
}

// Integer texts are read with the limits of a 32-bit long whatever the size of long on this
// platform. Both 32-bit readers go through one table.
TEST(ParamNumbers, TextsReadAsTheThirtyTwoBitLibrary)
{
    using namespace paramio;
    // The expected numbers are held in 64 bits, so a result that was not limited to 32 bits would
    // show up as different.
    struct Row
    {
        const char* text;
        int64_t s32;
        uint64_t u32;
        // False when text is left over or no digit was found. A number out of range is limited to
        // the nearest end but still counts as ok.
        bool ok;
    };
    // A leading 0 means octal, so "010" is 8. Unsigned reading wraps "-1" to 4294967295, yet
    // "-4294967296" is too large even without its sign and is limited to 4294967295, not wrapped
    // to 0. 2147483648 is limited when signed but fits when unsigned.
    const Row rows[] = {
        {"0x10", 16, 16, true},
        {"010", 8, 8, true},
        {"-1", -1, 4294967295u, true},
        {"+7", 7, 7, true},
        {"4294967296", std::numeric_limits<int32_t>::max(), 4294967295u, true},
        {"-4294967296", std::numeric_limits<int32_t>::min(), 4294967295u, true},
        {"2147483648", std::numeric_limits<int32_t>::max(), 2147483648u, true},
        {"1e3", 1, 1, false},
        {"12abc", 12, 12, false},
        {"abc", 0, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(parseSigned32(r.text).value, r.s32);
        EXPECT_EQ(parseSigned32(r.text).ok, r.ok);
        EXPECT_EQ(parseUnsigned32(r.text).value, r.u32);
        EXPECT_EQ(parseUnsigned32(r.text).ok, r.ok);
    }
    EXPECT_EQ(parseSigned64("-5000000000").value, -5000000000ll);
    EXPECT_EQ(parseUnsigned64("0xFFFFFFFFFFFFFFFF").value, 0xFFFFFFFFFFFFFFFFull);
    // Exponents are fine for floating-point texts, although the integer readers refuse the same
    // "1e3".
    EXPECT_TRUE(parseDouble("1e3").ok);
    EXPECT_FALSE(parseDouble("1,5").ok);
    // A version part that is no number counts as 0 and is not reported as an error.
    EXPECT_EQ(parseVersionPart("x"), 0u);
}

// 300 nested groups exceed the limit of 256 levels, so the recursion ends with an error before it
// reaches the parameter. Validating and reading defaults give 7, writing defaults gives 6.
TEST(ParamFilesDepth, DeepGroupsStopTheWalk)
{
    QTemporaryDir dir;
    ParamFileBuilder b;
    for (int i = 0; i < 300; ++i)
        b.beginGroup(QStringLiteral("g%1").arg(i));
    b.param("uint8", "a", "1", "1", R"(minValue="0" maxValue="9")");
    for (int i = 0; i < 300; ++i)
        b.endGroup();
    const auto paths = b.write(QDir(dir.path()), QStringLiteral("deep"));
    const QByteArray values = QFile::encodeName(paths.first);
    const QByteArray meta = QFile::encodeName(paths.second);
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    EXPECT_EQ(validate_param_file({values.constData(), meta.constData()}), 7);
    // Checked before the two calls below, so the single line comes from validation alone and is
    // not repeated while the levels unwind.
    EXPECT_EQ(trace.countContaining(cTracer::cout, QStringLiteral("parameter groups nested deeper than 256 levels.")), 1);
    alignas(4) uint8_t buffer[4] = {};
    int32_t filled = 0;
    EXPECT_EQ(read_param_defaults(meta.constData(), 4, buffer, &filled), 7);
    EXPECT_EQ(WriteDefaults({values.constData(), meta.constData()}), 6);
}

// A locale with a decimal comma must change neither how numbers are read nor how they are printed.
// Locale-aware reading would stop "1.5" at the point and yield 1.
TEST(ParamFilesLocale, GermanLocaleStillReadsAndPrintsCNumbers)
{
    QTemporaryDir dir;
    ParamFileBuilder b;
    b.param("float32", "f", "2.5", "1.5", R"(minValue="0.5" maxValue="9.5")");
    const auto paths = b.write(QDir(dir.path()), QStringLiteral("loc"));
    const QByteArray values = QFile::encodeName(paths.first);
    const QByteArray meta = QFile::encodeName(paths.second);
    ASSERT_TRUE(useGermanLocale(dir)) << "de_DE.UTF-8 can be neither found nor generated";
    // Copied at once, because a later setlocale may overwrite what localeconv points to.
    const std::string decimalPoint = std::localeconv()->decimal_point;
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    // The first element takes the value from the values file, 1.5, the second the default from the
    // meta file, 2.5.
    alignas(4) float v[2] = {0.0f, 0.0f};
    int32_t filled = 0;
    const int readCode = read_param_file({values.constData(), meta.constData()}, 4, &v[0], &filled);
    const int defaultsCode = read_param_defaults(meta.constData(), 4, &v[1], &filled);
    log_msg(3, "%f\n", 1.5);
    // The locale belongs to the whole process, so it is reset before any check, and the results
    // are only collected until then.
    std::setlocale(LC_ALL, "C");
    // Shows that the German locale was really in force during the calls; without it the other
    // checks would prove nothing.
    EXPECT_EQ(decimalPoint, ",");
    EXPECT_EQ(readCode, 0);
    EXPECT_EQ(defaultsCode, 0);
    EXPECT_EQ(v[0], 1.5f);
    EXPECT_EQ(v[1], 2.5f);
    // The list must match exactly, so it also shows that the two reads logged nothing.
    EXPECT_EQ(trace.general(), QStringList{QStringLiteral("LOG_ERR: 1.500000")});
}

// A document may begin with its declaration or directly with its root element, even after blanks.
// A second root, an attribute without a value, a tag cut short and an empty file are all refused
// with a null result.
TEST(ParamXmlLoading, DocumentsLoadWithOrWithoutADeclarationAndBrokenOnesAreRefused)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* element; // one the document holds; null: refused
    };
    const Case cases[] = {
        {"declaration first", "<?xml version=\"1.0\"?>\n<parameter_meta><uint8 name=\"a\"/></parameter_meta>\n", "uint8"},
        // Mini-XML takes the comment for the root.
        {"comment first", "<!-- made by hand -->\n<parameter_meta><sint8 name=\"a\"/></parameter_meta>\n", nullptr},
        {"element first", "  <parameter_meta><uint16 name=\"a\"/></parameter_meta>\n", "uint16"},
        {"element first, a second root", "<parameter_meta><uint8/></parameter_meta><parameter_meta/>", nullptr},
        {"element first, an attribute without value", "<parameter_meta name=\"x\" broken><uint8/></parameter_meta>", nullptr},
        {"element first, cut in its tag", "<parameter_meta name=\"x\"", nullptr},
        {"empty", "", nullptr},
    };
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("load.xml")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(QString::fromLocal8Bit(path));
        // Every case reuses one path, so Truncate is needed to keep the end of a longer earlier
        // text out of a shorter one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        mxml_node_t* document = load_xml_file(path.constData());
        if (c.element) {
            ASSERT_NE(document, nullptr);
            // Searches below the returned node at any depth, which shows that the content was
            // loaded and not just an empty top node.
            EXPECT_NE(mxmlFindElement(document, document, c.element, nullptr, nullptr, MXML_DESCEND), nullptr);
            EXPECT_EQ(mxmlGetParent(document), nullptr) << "the document stands alone";
        } else {
            EXPECT_EQ(document, nullptr);
        }
        // Runs for refused documents too, as mxmlDelete does nothing when given null.
        mxmlDelete(document);
    }
}

} // namespace
