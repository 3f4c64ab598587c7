/*
 * Turns a station's parameter files into a packed record, nested string maps or an image. The
 * record and map loaders first bring the values file into shape through the parameter-file
 * library: they validate it, update it when validation answers 6, or create it from the meta
 * file's defaults when no name was given. The record is then packed by read_param_file, while the
 * map is built by one template walk that runs over either the plain reader or Qt's. The loaders
 * keep no state between calls; the values file name is passed by reference and may come back
 * changed.
 */
#include "kvarscope/paramio/paramLoaders.h"

#include "kvarscope/paramio/paramFiles.h"
#include "kvarscope/paramio/paramUpdate.h"
#include "kvarscope/paramio/plainXmlReader.h"

#include "basecore/cTracer.h"

#include "pixcore/cImg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

void say(const char* i_loader, const QString& i_text)
{
    cTracer::cout << i_loader << i_text;
    // The line number is the same for every message, so the loader name in front is what tells the
    // messages apart.
    cTracer::cout.endMessage("paramLoaders", __LINE__);
}

void xmlSays(const QString& i_text) { say("XmlLoader::load", i_text); }
void simpleSays(const QString& i_text) { say("SimpleXmlLoader::load", i_text); }

// The values file a missing one is created as: named after the meta file.
QString valuesFileFor(const QString& i_tempDir, const QString& i_metaFile)
{
    QString name = QFileInfo(i_metaFile).fileName();
    // For example, lidar_meta.xml becomes lidar_values.xml. A name that does not contain meta.xml
    // is kept as it is.
    name.replace(QStringLiteral("meta.xml"), QStringLiteral("values.xml"));
    return QDir(i_tempDir).filePath(name);
}

// False for an empty path, a missing file and a folder alike, though the callers' message speaks
// of an empty name.
bool isMetaFile(const QString& i_metaFile) { return QFileInfo(i_metaFile).isFile(); }

struct cFileNames
{
    cFileNames(const QString& i_values, const QString& i_meta)
        : values(QFile::encodeName(i_values)), meta(QFile::encodeName(i_meta))
    {
    }
    // The pointers lead into the two byte arrays of this object, so they hold only while it lives.
    // A temporary is enough for a single call, because it lasts until the full expression ends.
    param_files_t files() const { return {values.constData(), meta.constData()}; }

    QByteArray values;
    QByteArray meta;
};

} // namespace

// First settles which file can be read, then reads it into the buffer. io_valuesFilename is
// changed only after the read succeeded.
bool XmlLoader::loadBytes(QString& io_valuesFilename, const QString& i_metaFile, void* io_buffer, int32_t i_size,
                          const QString& i_tempDir)
{
    if (!isMetaFile(i_metaFile)) {
        xmlSays(QStringLiteral(" [ERROR]: Meta filename must not be empty!"));
        return false;
    }
    QString readPath;
    // A file is created in the temporary folder only if no name was given and a folder was; every
    // other combination goes through validation under the given name.
    if (!io_valuesFilename.isEmpty() || i_tempDir.isEmpty()) {
        const cFileNames names(io_valuesFilename, i_metaFile);
        const int validation = validate_param_file(names.files());
        if (validation == 0) {
            readPath = io_valuesFilename;
        } else if (validation == 6) {
            // A successful update leaves the current values in the same file, so that name is
            // read.
            const int update = update_param_file(names.files());
            if (update == 0) {
                readPath = io_valuesFilename;
            } else if (update == PUR_ErrNoUpdatePerfomed) {
                xmlSays(QStringLiteral(" [ERROR]: Could not update file (PUR_ErrNoUpdatePerfomed): ") +
                        io_valuesFilename + QStringLiteral(". File will be created from metafile."));
                // The file is created again under the caller's own name, so what is read
                // afterwards are the meta file's defaults.
                if (create_param_file_from_defaults(names.files()) == 0)
                    readPath = io_valuesFilename;
                else
                    xmlSays(QStringLiteral(" [ERROR]: Could not write temporary values file ") + io_valuesFilename);
            } else {
                xmlSays(QStringLiteral(" [ERROR]: Update error for file ") + io_valuesFilename);
            }
        } else {
            xmlSays(QStringLiteral(" [ERROR]: Validation error for file  ") + io_valuesFilename +
                    QStringLiteral(" and ") + i_metaFile);
        }
    } else {
        const QString created = valuesFileFor(i_tempDir, i_metaFile);
        if (create_param_file_from_defaults(cFileNames(created, i_metaFile).files()) == 0)
            readPath = created;
        else
            xmlSays(QStringLiteral(" [ERROR]: Could not write temporary values file ") + created);
    }
    // readPath doubles as the success mark: each failing branch above logs its reason and leaves
    // it empty.
    if (readPath.isEmpty()) {
        xmlSays(QStringLiteral(" [ERROR]: Failed loading parameter file"));
        return false;
    }
    int32_t filled = 0;
    // Checks the file once more through read_param_file, so a file that was just updated or
    // created is validated before it is packed.
    if (read_param_file(cFileNames(readPath, i_metaFile).files(), i_size, io_buffer, &filled) != 0) {
        xmlSays(QStringLiteral(" [ERROR]: Could not read values file ") + readPath);
        return false;
    }
    io_valuesFilename = readPath;
    return true;
}

namespace {

// The two readers the string-map loader walks: the Qt one and the plain
// token list, under the same rules.
QString attributeOf(QXmlStreamReader& i_xml, QLatin1String i_name)
{
    return i_xml.attributes().value(i_name).toString();
}

QString attributeOf(cPlainXmlReader& i_xml, QLatin1String i_name)
{
    return i_xml.attribute(i_name);
}

bool isNamed(QXmlStreamReader& i_xml, QLatin1String i_name)
{
    return i_xml.name() == i_name;
}

bool isNamed(cPlainXmlReader& i_xml, QLatin1String i_name)
{
    return i_xml.nameIs(i_name);
}

void reportReadError(QXmlStreamReader&)
{
    cTracer::cout << "i_xml.hasError() = true!";
    cTracer::cout.endMessage("paramLoaders", __LINE__);
}

// The plain reader's failures are handed to the Qt reader, which reports
// them.
void reportReadError(cPlainXmlReader&) {}

const QLatin1String s_group("parameter_group");
const QLatin1String s_root("parameter_root");

// Consumes tokens up to the end tag of its own group, so after a nested call the reader stands at
// that group's end and the outer loop simply goes on.
template <typename Reader>
void readGroup(Reader& io_xml, QMap<QString, QVariant>& io_map, int i_depth)
{
    // Values files come with recordings: the nesting is bounded like the
    // library's walks.
    if (i_depth > kMaxParamGroupDepth) {
        // Raising the error on the reader, not just returning, is what makes the enclosing calls
        // stop as well: each sees hasError after its next readNext.
        io_xml.raiseError(QStringLiteral("parameter groups nested deeper than %1 levels.").arg(kMaxParamGroupDepth));
        return;
    }
    while (true) {
        io_xml.readNext();
        // Also ends the loop for a document that breaks off early, which Qt reports as an error;
        // without this test the loop would not end.
        if (io_xml.hasError()) {
            reportReadError(io_xml);
            return;
        }
        if (io_xml.isStartElement()) {
            // Taken before any nested call, since that moves the reader on. If a name occurs twice
            // in a group, the later entry replaces the earlier one.
            const QString key = attributeOf(io_xml, QLatin1String("name"));
            if (isNamed(io_xml, s_group)) {
                QMap<QString, QVariant> group;
                if (!io_xml.atEnd())
                    readGroup(io_xml, group, i_depth + 1);
                io_map[key] = QVariant(group);
            } else {
                io_map[key] = attributeOf(io_xml, QLatin1String("value"));
            }
        } else if (io_xml.isEndElement() && (isNamed(io_xml, s_group) || isNamed(io_xml, s_root))) {
            return;
        }
    }
}

// The root's version and name, then its contents; false when the reader
// failed.
template <typename Reader>
bool readValuesWith(Reader& io_xml, QMap<QString, QVariant>& o_map)
{
    io_xml.readNextStartElement();
    const QString rootName = attributeOf(io_xml, QLatin1String("name"));
    // Major 2, minor 0 and patch 1 give "2.0.1"; a root without these attributes gives "..".
    o_map[QStringLiteral("version")] = attributeOf(io_xml, QLatin1String("value_version_major")) + QLatin1Char('.') +
                                       attributeOf(io_xml, QLatin1String("value_version_minor")) + QLatin1Char('.') +
                                       attributeOf(io_xml, QLatin1String("value_version_patch"));
    io_xml.readNext();
    QMap<QString, QVariant> contents;
    if (!io_xml.atEnd())
        readGroup(io_xml, contents, 0);
    // On failure the contents are dropped, but the version entry is already in the map.
    if (io_xml.hasError())
        return false;
    o_map[rootName] = QVariant(contents);
    return true;
}

} // namespace

// Begins with readNext, so the reader must stand on the group's start tag, not on its first child.
void SimpleXmlLoader::readParameterGroup(QXmlStreamReader& io_xml, QMap<QString, QVariant>& io_map, int i_depth)
{
    readGroup(io_xml, io_map, i_depth);
}

bool SimpleXmlLoader::readValues(QXmlStreamReader& io_xml, QMap<QString, QVariant>& io_map)
{
    return readValuesWith(io_xml, io_map);
}

void SimpleXmlLoader::load(QString& io_valuesFilename, const QString& i_metaFile, QMap<QString, QVariant>& o_map,
                           bool& o_ok, const QString& i_tempDir)
{
    o_ok = false;
    if (!io_valuesFilename.isEmpty()) {
        // The map is delivered whatever the check says; only an outdated
        // file is worth an update first.
        const cFileNames names(io_valuesFilename, i_metaFile);
        // The result of the update is not looked at: the file is parsed next either way.
        if (validate_param_file(names.files()) == 6)
            update_param_file(names.files());
    } else {
        if (i_tempDir.isEmpty()) {
            simpleSays(QStringLiteral(" [ERROR]: io_valuesFilename and  i_tempDir is empty!"));
            return;
        }
        if (!isMetaFile(i_metaFile)) {
            simpleSays(QStringLiteral(" [ERROR]: Meta filename must not be empty!"));
            return;
        }
        const QString created = valuesFileFor(i_tempDir, i_metaFile);
        if (create_param_file_from_defaults(cFileNames(created, i_metaFile).files()) != 0) {
            simpleSays(QStringLiteral(" [ERROR]: Could not write temporary values file ") + created);
            return;
        }
        // Set before parsing, so the caller keeps the name of the created file even if a later
        // step fails.
        io_valuesFilename = created;
    }
    const QString& file = io_valuesFilename;
    if (!QFile::exists(file)) {
        simpleSays(QStringLiteral(" [ERROR]: Could not find xml file ") + file);
        return;
    }
    QFile device(file);
    const bool opened = device.open(QIODevice::ReadOnly | QIODevice::Text);
    bool parsed = false;
    if (opened) {
        // Files in the form the sensor writes need no XML parser beyond the
        // one the validation ran; any other goes to the Qt reader.
        cPlainXmlReader plain(device.readAll());
        // The plain attempt fills a map of its own, so if it fails halfway nothing of it reaches
        // o_map.
        QMap<QString, QVariant> map;
        // The order matters: isPlain decides whether to walk at all, and isUsable is asked after
        // the walk.
        if (plain.isPlain() && readValuesWith(plain, map) && plain.isUsable()) {
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                o_map[it.key()] = it.value();
            parsed = true;
        } else {
            // readAll has moved the device to its end; without going back the Qt reader would find
            // no document.
            device.seek(0);
        }
    } else {
        simpleSays(QStringLiteral(" [ERROR]: Could not open xml file ") + file);
    }
    if (!parsed) {
        QXmlStreamReader xml(&device);
        if (!readValuesWith(xml, o_map)) {
            simpleSays(QStringLiteral(" [ERROR]: Could not parse xml file ") + file);
            return;
        }
    }
    cTracer::cout << "Successfully parsed xml file " << file;
    cTracer::cout.endMessage("paramLoaders", __LINE__);
    o_ok = true;
}

void PgmLoader::load(QString& io_valuesFilename, const QString&, cImg& o_image, bool& o_ok, const QString&)
{
    o_ok = false;
    // The ending is compared in lower case, so MAP.PGM is accepted. A missing file or another
    // ending returns without a message, and o_ok stays false.
    if (!QFile::exists(io_valuesFilename) || !io_valuesFilename.toLower().endsWith(QLatin1String(".pgm")))
        return;
    o_image = cImg::openImg(io_valuesFilename);
    o_ok = true;
}

void DummyLoader::load(QString&, const QString&, int&, bool& o_ok, const QString&)
{
    // Reports failure and leaves the value and the file name untouched.
    o_ok = false;
}
