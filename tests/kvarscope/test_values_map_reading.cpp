// The string-map loader reads values files in the sensor's plain form from
// its own token list and every other file with QXmlStreamReader; either way
// the map, the result and the lines are those the Qt reader alone gives.

#include "kvarscope/paramio/paramLoaders.h"
#include "kvarscope/paramio/plainXmlReader.h"

#include "traceCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using ParamMap = QMap<QString, QVariant>;

// What one way of reading a file leaves behind. The test fills one through the Qt reader and one
// through the loader and compares them member by member.
struct Reading
{
    ParamMap map;
    bool ok = false;
    QStringList lines;
};

// Writes the bytes unchanged: without the Text flag, CR LF and invalid UTF-8 reach the disk as the
// row has them. Truncating matters because all rows share one path, and a shorter text would
// otherwise keep the end of a longer one. A failed ASSERT leaves only this helper, not the calling
// test.
void writeFile(const QString& i_path, const QByteArray& i_bytes)
{
    QFile file(i_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(i_bytes), i_bytes.size());
}

// The file through the Qt reader only, as the loader reads it.
Reading qtReading(const QString& i_path)
{
    Reading r;
    // Has to exist before the parsing starts, as it collects the lines the reader writes.
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    QFile device(i_path);
    // In text mode the device turns CR LF into a plain line feed before the parser sees it.
    device.open(QIODevice::ReadOnly | QIODevice::Text);
    QXmlStreamReader xml(&device);
    r.ok = SimpleXmlLoader::readValues(xml, r.map);
    r.lines = trace.general();
    return r;
}

// Goes through the public load(), so the loader itself decides between its token list and the Qt
// reader. The meta path is built from the values path and names a file that does not exist.
Reading loaderReading(const QString& i_path)
{
    Reading r;
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    QString values = i_path;
    // No meta file: the loader still delivers what it parsed.
    SimpleXmlLoader::load(values, i_path + QStringLiteral(".missing_meta.xml"), r.map, r.ok, QString());
    // Lines that begin with LOG_ are dropped, because the list they are compared with has none of
    // them.
    for (const QString& line : trace.general())
        if (!line.startsWith(QLatin1String("LOG_")))
            r.lines.append(line);
    return r;
}

// Nests i_depth groups with one parameter in the innermost. The root and the parameter add a level
// each, so a depth of 250 makes 252 nested elements.
QByteArray deepGroups(int i_depth)
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<parameter_root name=\"d\">\n";
    for (int i = 0; i < i_depth; ++i)
        text += "<parameter_group name=\"g\">\n";
    text += "<uint8 name=\"x\" value=\"1\"/>\n";
    for (int i = 0; i < i_depth; ++i)
        text += "</parameter_group>\n";
    return text + "</parameter_root>\n";
}

// One input text and the way it is expected to be read. The text is kept as bytes, since some rows
// hold sequences that no QString could carry unchanged.
struct Row
{
    const char* what;
    QByteArray text;
    // Tells whether the token list can serve the text, not whether the text is valid XML: a
    // character reference or a CDATA section is valid and still not plain.
    bool plain;
};

// No row states the expected map. The Qt reader's outcome is the reference, so a new row needs
// only its text and its plain flag, and files that fail to parse are covered the same way.
TEST(ValuesMapReading, BothReadersGiveTheSameMapResultAndLines)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<parameter_root name=\"S\" value_version_major=\"1\" value_version_minor=\"2\" "
                            "value_version_patch=\"3\">\n";
    const QByteArray tail = "</parameter_root>\n";
    // The rows cover both sides of the plain form. Nesting past the bound still counts as plain,
    // and the loader must then give the same map as Qt. When adding bytes as \x escapes, follow
    // them with a character that is no hex digit, because the escape takes in every hex digit
    // after it.
    const Row rows[] = {
        {"as the library writes it",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<parameter_root xmlns=\"http://kvarscope.invalid/xml/Wuxal_ParamCtrl_d\" "
         "xmlns:ns0=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "ns0:schemaLocation=\"http://kvarscope.invalid/xml/Wuxal_ParamCtrl_d x.xsd\" name=\"S\" "
         "value_version_major=\"1\" value_version_minor=\"0\" value_version_patch=\"4\">\n"
         "    <uint8 name=\"a\" value=\"5\"/>\n"
         "    <parameter_group name=\"g\">\n"
         "        <string name=\"s\" value=\"zone 1\"/>\n"
         "        <parameter_group name=\"h\">\n"
         "            <float32 name=\"f\" value=\"1.5\"/>\n"
         "        </parameter_group>\n"
         "        <sint8 name=\"n\" value=\"-1\"/>\n"
         "    </parameter_group>\n"
         "    <uint8 name=\"a\" value=\"6\"/>\n"
         "</parameter_root>\n",
         true},
        {"no declaration, comments, single quotes, CR LF, blanks around '='",
         "<!-- made by hand -->\r\n<parameter_root name='S' value_version_major = '1'>\r\n"
         "  <!-- first -->\r\n  <uint8 name='a' value='1' />\r\n  <uint16\tname=\"b\"\r\n value=\"2\"></uint16>\r\n"
         "</parameter_root >\r\n",
         true},
        {"first element right behind the root",
         "<parameter_root name=\"S\"><uint8 name=\"a\" value=\"1\"/><uint8 name=\"b\" value=\"2\"/></parameter_root>",
         true},
        {"first group right behind the root",
         "<parameter_root name=\"S\"><parameter_group name=\"g\"><uint8 name=\"a\" value=\"1\"/></parameter_group>"
         "<uint8 name=\"b\" value=\"2\"/></parameter_root>",
         true},
        {"elements below a parameter", head + "<uint8 name=\"a\" value=\"1\"><x name=\"b\" value=\"2\"/></uint8>\n" + tail,
         true},
        {"a parameter without name or value", head + "<uint8 value=\"1\"/>\n<uint8 name=\"b\"/>\n" + tail, true},
        {"UTF-8 text", head + "<string name=\"s\" value=\"Zone \xc3\xa4\xe2\x82\xac\"/>\n" + tail, true},
        {"a comment after the root", head + "<uint8 name=\"a\" value=\"1\"/>\n" + tail + "<!-- end -->\n", true},
        {"text after the root", head + tail + "<later/> & junk", false},
        {"a byte that is no UTF-8 after the root", head + tail + "\xff\n", false},
        {"an empty root", "<parameter_root name=\"S\"/>", true},
        {"groups nested past the bound", deepGroups(300), true},
        {"groups nested up to the bound", deepGroups(250), true},
        {"a character reference", head + "<string name=\"s\" value=\"a&amp;b&#65;\"/>\n" + tail, false},
        {"an entity only Mini-XML knows", head + "<string name=\"s\" value=\"&nbsp;\"/>\n" + tail, false},
        {"an unquoted value", head + "<uint8 name=\"a\" value=1/>\n" + tail, false},
        {"a repeated attribute", head + "<uint8 name=\"a\" name=\"b\" value=\"1\"/>\n" + tail, false},
        {"attributes without a blank", head + "<uint8 name=\"a\"value=\"1\"/>\n" + tail, false},
        {"an undeclared prefix", head + "<uint8 name=\"a\" p:value=\"1\"/>\n" + tail, false},
        {"a prefixed element", head + "<p:uint8 xmlns:p=\"urn:p\" name=\"a\" value=\"1\"/>\n" + tail, false},
        {"a line break in a value", head + "<string name=\"s\" value=\"a\nb\tc\"/>\n" + tail, false},
        {"text in a parameter", head + "<uint8 name=\"a\" value=\"1\">7</uint8>\n" + tail, false},
        {"bytes that are no UTF-8", head + "<string name=\"s\" value=\"\xff\xfe\"/>\n" + tail, false},
        {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<parameter_root name=\"S\">\n"
                             "<string name=\"s\" value=\"\xe4\"/>\n</parameter_root>\n",
         false},
        {"version 1.1", "<?xml version=\"1.1\"?>\n<parameter_root name=\"S\">\n</parameter_root>\n", false},
        {"a byte-order mark", "\xef\xbb\xbf<parameter_root name=\"S\">\n<uint8 name=\"a\" value=\"1\"/>\n</parameter_root>",
         false},
        {"a wrong end tag", head + "<parameter_group name=\"g\">\n</parameter_grop>\n" + tail, false},
        {"a document type", "<!DOCTYPE r>\n<parameter_root name=\"S\">\n</parameter_root>\n", false},
        {"a CDATA section", head + "<![CDATA[x]]>\n" + tail, false},
        {"two dashes in a comment", head + "<!-- a -- b -->\n" + tail, false},
        {"another root", "<parameter_meta name=\"S\">\n<uint8 name=\"a\" value=\"1\"/>\n</parameter_meta>\n", false},
        {"cut short", head + "<uint8 name=\"a\" value=\"1\"/>\n", false},
        {"not XML", "parameter_root", false},
    };
    QTemporaryDir dir;
    // Both readings must use this same path, since the loader's closing line contains it. The
    // directory goes away with dir at the end of the test.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("s_values.xml"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        writeFile(path, row.text);
        // Asks the plain reader directly, on the bytes in memory. Without this check a loader that
        // left every file to the Qt reader would pass all the comparisons below.
        EXPECT_EQ(cPlainXmlReader(row.text).isPlain(), row.plain);
        const Reading expected = qtReading(path);
        const Reading got = loaderReading(path);
        EXPECT_EQ(got.ok, expected.ok);
        // Compared even when parsing fails, so whatever was read before the error has to agree as
        // well.
        EXPECT_EQ(got.map, expected.map);
        // load() adds a closing line of its own that the bare Qt reading lacks. It is appended
        // here, as success or error according to the reference result.
        QStringList lines = expected.lines;
        lines.append(expected.ok ? QStringLiteral("Successfully parsed xml file ") + path
                                 : QStringLiteral("SimpleXmlLoader::load [ERROR]: Could not parse xml file ") + path);
        // The lists must agree in order and number, so a message that is doubled or missing fails
        // the row.
        EXPECT_EQ(got.lines, lines);
    }
}

} // namespace
