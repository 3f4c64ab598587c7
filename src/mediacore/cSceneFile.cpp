/*
 * Turns media files and play lists into cSceneFile objects, whose collections hold files with a
 * name, prefix, range and parameters. readSequenceFile makes a list of scenes from a .seq, the
 * constructor folds a .cseq into one scene, and a .scene has no collections until expandScene
 * reads it. Relative entries are resolved against the folder of the list that names them. All
 * readers share cMultiPlayerStation::s_callstack, so a list still being read cannot be entered
 * again further down. writeScene stores the collections under the keys that expandScene reads.
 */
#include "mediacore/cSceneFile.h"

#include "sequenceLineGrammar.h"

#include "mediacore/cMultiPlayerStation.h"

#include "basecore/cAttrCmd.h"
#include "basecore/cDataValObj.h"
#include "basecore/cFileSystem.h"
#include "basecore/cTracer.h"
#include "basecore/cVectorObj.h"
#include "viewcore/cMainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProgressDialog>
#include <QTextCodec>
#include <QThread>

#include <limits>
#include <memory>

namespace {

const qint64 kProgressIntervalMs = 20;

// The lines of a play list, decoded: UTF-8 after a byte-order mark or when
// the bytes are valid UTF-8, Latin-1 otherwise. Each line carries the byte
// position after it, for the progress shown while reading.
class PlayListText
{
public:
    // The encoding is settled once for the whole text, so its lines are decoded alike. After a
    // byte-order mark the bytes are taken as UTF-8 unchecked, from byte 3 on; otherwise a trial
    // conversion decides.
    explicit PlayListText(const QByteArray& i_bytes) : m_bytes(i_bytes)
    {
        if (m_bytes.startsWith("\xEF\xBB\xBF")) {
            m_position = 3;
            m_utf8 = true;
        } else {
            QTextCodec::ConverterState state;
            QTextCodec::codecForName("UTF-8")->toUnicode(m_bytes.constData(), m_bytes.size(), &state);
            // A sequence cut off at the end is no UTF-8 either.
            m_utf8 = state.invalidChars == 0 && state.remainingChars == 0;
        }
    }
    bool atEnd() const { return m_position >= m_bytes.size(); }
    qint64 position() const { return m_position; }
    // The next line without its line break (LF or CR LF).
    QString next()
    {
        int end = m_bytes.indexOf('\n', m_position);
        const int after = end < 0 ? m_bytes.size() : end + 1;
        if (end < 0)
            end = m_bytes.size();
        // For an empty line end equals m_position, and the byte before it belongs to the previous
        // line or does not exist.
        if (end > m_position && m_bytes[end - 1] == '\r')
            --end;
        const char* data = m_bytes.constData() + m_position;
        const int size = end - m_position;
        m_position = after;
        return m_utf8 ? QString::fromUtf8(data, size) : QString::fromLatin1(data, size);
    }

private:
    QByteArray m_bytes;
    int m_position = 0;
    bool m_utf8 = false;
};

bool readPlayList(const QString& i_file, QByteArray& o_bytes)
{
    QFile file(i_file);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    o_bytes = file.readAll();
    return true;
}

// Holds i_file in the list of play lists being read while it lives; refuses
// (with i_what and the list) a file that is in it already.
class CallstackEntry
{
public:
    // Callers have to test entered() before reading on. Names are compared as text, which is why
    // they pass absolute paths.
    CallstackEntry(const QString& i_file, const char* i_what) : m_file(i_file)
    {
        QStringList& stack = cMultiPlayerStation::s_callstack;
        if (stack.contains(i_file)) {
            cTracer::cerr << i_what;
            for (const QString& entry : stack)
                cTracer::cerr << "(" << entry << ")";
            cTracer::cerr << ".";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            return;
        }
        stack << i_file;
        m_entered = true;
    }
    // A refused object must leave the list alone, or it would remove the entry of the outer read
    // still going on. Once a read is over the same file may be entered again, so naming a list
    // twice is no cycle.
    ~CallstackEntry()
    {
        if (m_entered)
            cMultiPlayerStation::s_callstack.removeOne(m_file);
    }
    CallstackEntry(const CallstackEntry&) = delete;
    CallstackEntry& operator=(const CallstackEntry&) = delete;
    bool entered() const { return m_entered; }

private:
    QString m_file;
    bool m_entered = false;
};

// A play-list entry relative to the play list's own folder made absolute.
QString resolveEntry(const QString& i_entry, const QString& i_playList)
{
    // Example: "a/x.avi" in "/rec/day.seq" gives "/rec/a/x.avi".
    if (!QFileInfo(i_entry).isRelative())
        return QFileInfo(i_entry).absoluteFilePath();
    return QFileInfo(QFileInfo(i_playList).absolutePath() + QDir::separator() + i_entry).absoluteFilePath();
}

bool isReadable(const QString& i_file)
{
    return cFileSystem::accessPath(i_file, cFileSystem::eRead);
}

// The comment of a ".seq" line goes from its "#" on, with the white space
// right before it.
QString withoutComment(const QString& i_line)
{
    const int hash = i_line.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return i_line;
    int end = hash;
    while (end > 0 && i_line[end - 1].isSpace())
        --end;
    return i_line.left(end);
}

// The dialog of a long read; none without a widget application or off its
// thread, where no widget can exist.
std::unique_ptr<QProgressDialog> makeProgressDialog(qint64 i_size)
{
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    std::unique_ptr<QProgressDialog> dialog(new QProgressDialog(cMainWindow::instance().getMainWindow()));
    // Modal, so that its value updates handle the cancel button.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setLabelText(QStringLiteral("Analyzing .seq File"));
    dialog->setMinimum(0);
    dialog->setMaximum(int(std::min<qint64>(i_size, std::numeric_limits<int>::max())));
    dialog->setMinimumDuration(2);
    return dialog;
}

} // namespace

cSceneFile::cSceneFile() {}

// i_name is used for a plain file only; the collections of a .cseq keep the names their parts were
// built with. A .scene is not opened here: its range waits in m_range until expandScene hands it
// to the first collection.
cSceneFile::cSceneFile(const QString& i_file, const QString& i_name, const cRange<qint64>& i_range,
                       const QString& i_unit)
    : m_filename(i_file), m_range(i_range), m_unit(i_unit)
{
    if (i_file.endsWith(QLatin1String(".cseq"))) {
        QList<cSceneFile> parts;
        readContinuousSequenceFile(parts, i_file);
        // Example: a .cseq listing p1.avi and p2.avi gives two parts of one collection each,
        // joined into one collection with the files p1.avi, p2.avi in that order.
        if (!parts.isEmpty())
            m_collections = parts.first().m_collections;
        for (int i = 1; i < parts.size(); ++i) {
            // Files are joined by collection index, so a part with a different number of
            // collections has no matching partners and is left out.
            if (parts[i].m_collections.size() != m_collections.size())
                continue;
            for (int k = 0; k < m_collections.size(); ++k)
                m_collections[k].files += parts[i].m_collections[k].files;
        }
        m_expanded = true;
    } else if (!i_file.endsWith(QLatin1String(".scene"))) {
        Collection collection;
        collection.files << i_file;
        collection.name = i_name;
        m_collections << collection;
        m_expanded = true;
    }
    for (Collection& collection : m_collections)
        collection.range = i_range;
}

// Makes one collection per file, with i_ranges[i] going to i_files[i]. Empty lists or lists of
// different length give an object without collections that still counts as expanded.
cSceneFile::cSceneFile(const QStringList& i_files, const QString& i_name, const QList<cRange<qint64>>& i_ranges)
    : m_expanded(true)
{
    if (i_files.isEmpty() || i_files.size() != i_ranges.size())
        return;
    for (int i = 0; i < i_files.size(); ++i) {
        Collection collection;
        collection.files << i_files[i];
        collection.name = i_name;
        collection.range = i_ranges[i];
        // A video given beside its stamp file plays with it.
        if (i_files[i].endsWith(QLatin1String(".avi"))) {
            // Example: "run.avi" has the base "run", so "run.txt" in the same list sets the
            // parameter; k != i keeps the video from matching itself.
            const QString base = QString(i_files[i]).remove(QStringLiteral(".avi"));
            for (int k = 0; k < i_files.size(); ++k)
                if (k != i && i_files[k].startsWith(base)) {
                    collection.params[QStringLiteral("useStampFile")] = new cDataValObj<bool>(true, 0);
                    break;
                }
        }
        m_collections << collection;
    }
}

QString cSceneFile::getMainFilename() const
{
    if (m_collections.isEmpty() || m_collections.first().files.isEmpty())
        return QString();
    return m_collections.first().files.first();
}

// Without collections, as with a .scene before expandScene, the range is 0 to 0, while the unit is
// given even then.
cRange<qint64> cSceneFile::getRange(QString& o_unit) const
{
    o_unit = m_unit;
    return m_collections.isEmpty() ? cRange<qint64>(0, 0) : m_collections.first().range;
}

// The caller takes over the new object. It has one inner list per collection in the same order, an
// empty one too, so its indices match those of m_collections.
cVectorObj* cSceneFile::collectionsToVectorObj() const
{
    cVectorObj* result = new cVectorObj;
    for (const Collection& collection : m_collections) {
        cVectorObj* names = new cVectorObj;
        for (const QString& file : collection.files) {
            cObj* name = new cDataValObj<QString>(file, 0);
            name->setFlag(cObj::EObjFlag(0x10), true);
            names->append(name);
        }
        result->append(names);
    }
    return result;
}

namespace {

// A file that does not exist has no canonical path; its absolute one stands in.
QString comparablePath(const QString& i_file)
{
    const QFileInfo info(i_file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

// Gives the first match or -1. Case is ignored on every platform, so paths that differ only in
// case count as one file.
int cSceneFile::indexOfSceneFile(const QList<cSceneFile>& i_list, const QString& i_file)
{
    const QString wanted = comparablePath(i_file);
    for (int i = 0; i < i_list.size(); ++i)
        if (comparablePath(i_list[i].m_filename).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Compares the text as it stands, without the path resolving of indexOfSceneFile, so i_file must
// be spelled as in the collection.
bool cSceneFile::containsMainFile(const QList<Collection>& i_list, const QString& i_file)
{
    for (const Collection& collection : i_list)
        if (!collection.files.isEmpty() && collection.files.first() == i_file)
            return true;
    return false;
}

// Nested .seq lists are flattened: a recursive call reads them, and their scenes take the place of
// the entry, whose own range is not used. o_list stays untouched if the file cannot be opened or
// is part of a cycle; cancelling keeps the scenes read so far.
void cSceneFile::readSequenceFile(QList<cSceneFile>& o_list, const QString& i_file)
{
    if (i_file.isEmpty())
        return;
    QByteArray bytes;
    if (!readPlayList(i_file, bytes)) {
        cTracer::cerr << "Could not open sequence file: " << i_file;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    // By absolute path, so that a list reached again under another relative
    // name is still seen.
    const CallstackEntry entry(QFileInfo(i_file).absoluteFilePath(), "Cyclic sequence detected: ");
    if (!entry.entered())
        return;
    const std::unique_ptr<QProgressDialog> progress = makeProgressDialog(bytes.size());
    QElapsedTimer sinceShown;
    sinceShown.start();
    o_list.clear();
    PlayListText text(bytes);
    while (!text.atEnd() && !(progress && progress->wasCanceled())) {
        const QString line = withoutComment(text.next());
        mediacore::SequenceLine parsed;
        if (mediacore::parseSequenceLine(line, parsed)) {
            if (!parsed.name.isEmpty()) {
                const QString name = resolveEntry(parsed.name, i_file);
                // Tested before the "*", so a name is treated as a pattern only when no readable
                // file has exactly that name.
                const bool readable = isReadable(name);
                if (readable && name.endsWith(QLatin1String(".seq"))) {
                    // The recursive call clears the list it is given, so it must not get o_list
                    // itself.
                    QList<cSceneFile> nested;
                    readSequenceFile(nested, name);
                    o_list += nested;
                } else if (readable) {
                    o_list << cSceneFile(name, name, parsed.range, parsed.unit);
                } else if (name.contains(QLatin1Char('*'))) {
                    // A pattern only lists files; the line's range is not applied.
                    for (const auto& match : cMultiPlayerStation::getFiles(name, cRange<qint64>(0, 0), true))
                        o_list << cSceneFile(match.first, match.first, cRange<qint64>(0, 0), QString());
                } else {
                    cTracer::cerr << name << " is not readable.";
                    cTracer::cerr.endMessage(__FILE__, __LINE__);
                }
            }
        } else if (!line.trimmed().isEmpty()) {
            cTracer::cerr << line << " is not a valid filename.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
        // Cancelling is looked at after every line; the dialog is drawn
        // again only every few milliseconds, since each update handles the
        // pending events and would cost far more than the line.
        if (progress && sinceShown.elapsed() >= kProgressIntervalMs) {
            progress->setValue(int(std::min<qint64>(text.position(), progress->maximum())));
            progress->setLabelText(QStringLiteral("Analyzing .seq File (%1)").arg(o_list.size()));
            sinceShown.restart();
        }
    }
}

void cSceneFile::readContinuousSequenceFile(QList<cSceneFile>& o_list, const QString& i_file)
{
    o_list.clear();
    QByteArray bytes;
    if (!readPlayList(i_file, bytes))
        return;
    // A list that names itself, directly or through others, is read once.
    const CallstackEntry entry(QFileInfo(i_file).absoluteFilePath(), "Cyclic sequence detected: ");
    if (!entry.entered())
        return;
    PlayListText text(bytes);
    while (!text.atEnd()) {
        QString name = text.next().trimmed();
        if (name.isEmpty())
            continue;
        name.remove(QLatin1Char('"'));
        o_list << cSceneFile(resolveEntry(name, i_file), i_file, cRange<qint64>(0, 0), QString());
    }
}

// Appends to m_collections, which the constructor leaves empty for a .scene, so it expects to run
// once per object. A missing file returns before m_expanded is set; a cycle or invalid content
// still counts as expanded.
void cSceneFile::expandScene()
{
    if (!QFileInfo::exists(m_filename)) {
        cTracer::cerr << m_filename << " is not readable.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    m_expanded = true;
    const CallstackEntry entry(QFileInfo(m_filename).absoluteFilePath(), "Cyclic scene detected: ");
    if (!entry.entered())
        return;
    cVectorObj document;
    {
        // A scene is data: it may not load libraries or change the
        // environment, whatever read is open around this one.
        const cAttrCmd::PolicyScope policy(cAttrCmd::eRestrictedCommands);
        if (!document.readFile(m_filename)) {
            cTracer::cerr << m_filename << " is no valid .scene file.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
    }
    for (unsigned int i = 0; i < document.getNumEntries(); ++i) {
        const cObj* element = document.getSubObject(i);
        QString file, prefix;
        element->getValue<QString>(file, QStringLiteral("filename"));
        element->getValue<QString>(prefix, QStringLiteral("prefix"));
        // An empty name is not resolved: it would become the scene's own folder, which may well be
        // readable.
        if (!file.isEmpty())
            file = resolveEntry(file, m_filename);
        if (file.isEmpty() || !isReadable(file)) {
            cTracer::cerr << file << " is not readable.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            continue;
        }
        Collection collection;
        collection.prefix = prefix;
        collection.files << file;
        collection.name = file;
        // The range goes to the first accepted element, since skipped ones leave m_collections
        // empty. If the first of three files is unreadable, the second gets m_range and the third
        // 0 to 0.
        collection.range = m_collections.isEmpty() ? m_range : cRange<qint64>(0, 0);
        const cObj* params = element->getSubObject(QStringLiteral("params"));
        if (params && params->isValid())
            collection.params.merge(params, ObjMergeFlags());
        m_collections << collection;
    }
}

// Ranges and the unit are not stored; a scene read back has just those given to its constructor.
bool cSceneFile::writeScene(const QString& i_file) const
{
    cVectorObj document;
    for (const Collection& collection : m_collections) {
        cMapObj* element = new cMapObj;
        // The name is preferred because it can stand for several files, as the path of a .cseq
        // does. With neither name nor files the key is left out, and expandScene passes over such
        // an element with a message.
        const QString file = !collection.name.isEmpty() ? collection.name
            : collection.files.isEmpty()                ? QString()
                                                        : collection.files.first();
        if (!file.isEmpty())
            (*element)[QStringLiteral("filename")] = new cDataValObj<QString>(file, 0);
        (*element)[QStringLiteral("params")] = collection.params.clone();
        (*element)[QStringLiteral("prefix")] = new cDataValObj<QString>(collection.prefix, 0);
        document.append(element);
    }
    return document.write(i_file);
}
