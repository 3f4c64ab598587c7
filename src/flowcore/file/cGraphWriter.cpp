// Writing a graph as graph-file text: the reduction of parameters to the
// changed ones, the sections of stations, sub-graphs, channels and graph
// ports, the one-file-per-sub-graph mode and the autostart companion.
//
// Every file's text is made whole first and committed only when all of the
// graph's files could be written, so a failed save leaves the old files as
// they were. Names that the reader could not read back are written in a form
// it accepts, the same form wherever they appear.

#include "flowcore/cGraph.h"

#include "flowcore/cChannel.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortBase.h"
#include "flowcore/cStation.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjIter.h"
#include "basecore/cTextForms.h"
#include "basecore/cTracer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const QString kSuffix = QStringLiteral(".cgraph");
const QString kCompanionSuffix = QStringLiteral(".cfg");
const QString kEnabled = QStringLiteral("enabled");

// ---------------------------------------------------------------------------
// Names

bool isNameStart(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c == QLatin1Char('_') || c == QLatin1Char('#');
}

// The reader's name: an ASCII letter or digit, then letters, digits, '_'
// and '#'.
bool fitsNameRule(const QString& i_name)
{
    if (i_name.isEmpty() || !isNameStart(i_name.at(0)))
        return false;
    for (const QChar c : i_name)
        if (!isNameChar(c))
            return false;
    return true;
}

// The name without what the reader cannot take.
QString readableName(const QString& i_name)
{
    QString name;
    for (const QChar c : i_name)
        if (isNameChar(c))
            name.append(c);
    int start = 0;
    while (start < name.size() && !isNameStart(name.at(start)))
        ++start;
    name = name.mid(start);
    return name.isEmpty() ? QStringLiteral("unnamed") : name;
}

// Written names of one set of siblings: a name that fits stays as it is;
// any other is made readable and, when that is taken, gets "#n".
template <typename T>
QHash<const T*, QString> siblingNames(const QList<QPair<const T*, QString>>& i_items)
{
    QHash<const T*, QString> names;
    QSet<QString> taken;
    for (const auto& item : i_items) {
        if (fitsNameRule(item.second)) {
            names.insert(item.first, item.second);
            taken.insert(item.second);
        }
    }
    for (const auto& item : i_items) {
        if (names.contains(item.first))
            continue;
        const QString base = readableName(item.second);
        QString name = base;
        for (int n = 1; taken.contains(name); ++n)
            name = base + QLatin1Char('#') + QString::number(n);
        names.insert(item.first, name);
        taken.insert(name);
    }
    return names;
}

// A quoted file name of a graph-file reference: printable ASCII or one of
// the German letters the reader knows, without < > " ? |.
bool fitsQuotedFileName(const QString& i_text)
{
    if (i_text.isEmpty())
        return false;
    static const QString german = QString::fromUtf8("äÄöÖüÜß");
    for (const QChar c : i_text) {
        const ushort u = c.unicode();
        if (german.contains(c))
            continue;
        if (u < 0x20 || u > 0x7e)
            return false;
        if (u == '<' || u == '>' || u == '"' || u == '?' || u == '|')
            return false;
    }
    return true;
}

QString withoutFinalSuffix(const QString& i_path)
{
    return i_path.endsWith(kSuffix) ? i_path.left(i_path.size() - kSuffix.size()) : i_path;
}

// Inserts text before the last '.' of the file-name part of path, or
// appends it when the file name has none.
QString insertBeforeSuffix(const QString& i_path, const QString& i_text)
{
    const int slash = i_path.lastIndexOf(QLatin1Char('/'));
    const int dot = i_path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        return i_path + i_text;
    return i_path.left(dot) + i_text + i_path.mid(dot);
}

QString cleanAbsolute(const QString& i_path)
{
    return QDir::cleanPath(QFileInfo(i_path).absoluteFilePath());
}

// ---------------------------------------------------------------------------
// Parameters

void setEnabledFalse(cMapObj& io_map)
{
    io_map.setSubObject(new cDataValObj<bool>(false, 0), kEnabled, true);
}

bool isNotWritten(const cObj* i_node)
{
    return i_node && i_node->getFlags().testFlag(cObj::ObjFlagNotSaved);
}

// Drops every not-written entry of a container, at any depth, so that what
// is left tells whether anything will be written at all.
void dropNotWritten(cObj& io_node)
{
    if (io_node.isMap()) {
        const QStringList keys = static_cast<cMapObj&>(io_node).getKeys();
        for (const QString& key : keys) {
            cObj* child = io_node.getSubObject(key);
            if (isNotWritten(child))
                io_node.remove(key);
            else if (child && child->isContainer())
                dropNotWritten(*child);
        }
    } else if (io_node.isVector()) {
        for (int i = int(io_node.getNumEntries()) - 1; i >= 0; --i) {
            cObj* child = io_node.getSubObject(unsigned(i));
            if (isNotWritten(child))
                io_node.remove(unsigned(i));
            else if (child && child->isContainer())
                dropNotWritten(*child);
        }
    }
}

const cObj* defaultChild(const cObj* i_default, const QString& i_key)
{
    if (!i_default || !i_default->isValid() || !i_default->isMap())
        return nullptr;
    const cObj* child = i_default->getSubObject(i_key);
    return child && child->isValid() ? child : nullptr;
}

const cObj* defaultElement(const cObj* i_default, unsigned int i_index)
{
    if (!i_default || !i_default->isValid() || !i_default->isVector() || i_index >= i_default->getNumEntries())
        return nullptr;
    const cObj* child = i_default->getSubObject(i_index);
    return child && child->isValid() ? child : nullptr;
}

// Reduces a map or a vector to what differs from its default: equal entries
// and not-written ones go, nested containers are reduced in place and stay
// even when nothing is left in them. A vector is compared index by index
// against the default's element at the same index.
void reduceAgainst(cObj& io_node, const cObj* i_default)
{
    if (io_node.isMap()) {
        const QStringList keys = static_cast<cMapObj&>(io_node).getKeys();
        for (const QString& key : keys) {
            cObj* child = io_node.getSubObject(key);
            if (!child)
                continue;
            const cObj* def = defaultChild(i_default, key);
            if (isNotWritten(child) || (def && *def == *child))
                io_node.remove(key);
            else if (child->isContainer())
                reduceAgainst(*child, def);
        }
    } else if (io_node.isVector()) {
        // Indexes are those of the vector as it was: entries are taken out
        // from the back once every one has been compared.
        QList<unsigned int> dropped;
        for (unsigned int i = 0; i < io_node.getNumEntries(); ++i) {
            cObj* child = io_node.getSubObject(i);
            if (!child)
                continue;
            const cObj* def = defaultElement(i_default, i);
            if (isNotWritten(child) || (def && *def == *child))
                dropped.prepend(i);
            else if (child->isContainer())
                reduceAgainst(*child, def);
        }
        for (unsigned int i : dropped)
            io_node.remove(i);
    }
}

// A node's or port's parameters as they are written: all of them or only
// the changed ones, never a not-written one. Changed ones are copied entry
// by entry, so that what keeps its default is never copied at all.
cMapObj writtenParams(const cMapObj& i_params, const cMapObj& i_defaults, bool i_changedOnly)
{
    if (!i_changedOnly) {
        cMapObj map(i_params);
        dropNotWritten(map);
        return map;
    }
    cMapObj map;
    for (cObjIter it(&i_params); it; ++it) {
        const cObj* child = it.getObject();
        if (!child || isNotWritten(child))
            continue;
        const QString key = it.keyAsString();
        const cObj* def = defaultChild(&i_defaults, key);
        if (def && *def == *child)
            continue;
        cObj* copy = child->clone();
        if (copy->isContainer())
            reduceAgainst(*copy, def);
        map.setSubObject(copy, key, true);
    }
    return map;
}

// ---------------------------------------------------------------------------
// Files

struct PendingFile
{
    QString path;
    QString text;
};

QByteArray encodedText(const QString& i_text)
{
    for (const QChar c : i_text) {
        if (c.unicode() > 0xff) {
            QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF");
            bytes += i_text.toUtf8();
            return bytes;
        }
    }
    return i_text.toLatin1();
}

void traceFailure(const QString& i_path, const QString& i_reason)
{
    cTracer::cerr << "Could not write " << i_path << ": " << i_reason;
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

// Why a write of file failed: the system's own text where it gave one (Qt
// says "Unknown error" for a full disk), else Qt's.
QString failureText(const QFileDevice& i_file, int i_error)
{
    if (i_error != 0)
        return QString::fromLocal8Bit(std::strerror(i_error));
    return i_file.errorString();
}

// Writes every file, or none: all are written out to their temporary files
// first, and renamed into place only when every one of them was written.
bool commitAll(const QList<PendingFile>& i_files)
{
    std::vector<std::unique_ptr<QSaveFile>> files;
    const auto cancelAll = [&files] {
        for (auto& open : files)
            open->cancelWriting();
    };
    for (const PendingFile& pending : i_files) {
        files.emplace_back(new QSaveFile(pending.path));
        QSaveFile& file = *files.back();
        const QByteArray bytes = encodedText(pending.text);
        errno = 0;
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
            traceFailure(pending.path, failureText(file, errno));
            cancelAll();
            return false;
        }
    }
    bool ok = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        errno = 0;
        if (!files[i]->commit()) {
            traceFailure(i_files[int(i)].path, failureText(*files[i], errno));
            ok = false;
        }
    }
    return ok;
}

// ---------------------------------------------------------------------------
// The writer

class GraphTextWriter
{
public:
    GraphTextWriter(bool i_withParams, bool i_multipleFiles, bool i_changedOnly)
        : m_withParams(i_withParams), m_multipleFiles(i_multipleFiles), m_changedOnly(i_changedOnly)
    {
    }

    // The texts of the graph file and, in the multiple-files mode, of every
    // sub-graph file; the graph file comes last.
    QList<PendingFile> graphFiles(const cGraph& i_graph, const QString& i_path);
    // The autostart companion of the graph file path, or an empty path when
    // the companion cannot be written so that it reads back.
    PendingFile companion(const cGraph& i_graph, const QString& i_path);

private:
    QString nodeName(const cDfpNode* i_node);
    QString portName(const cPortBase* i_port);
    QString portRef(const cPortBase* i_port);
    QString pathName(const cGraph* i_graph);

    void writeBody(QTextStream& io_out, const cGraph& i_graph, int i_indent, const QString& i_holder);
    void writeStation(QTextStream& io_out, const cStation& i_station, int i_indent);
    void writeSubGraph(QTextStream& io_out, const cGraph& i_graph, int i_indent);
    void writeGraphFileReference(QTextStream& io_out, const cGraph& i_parent, const cGraph& i_graph, int i_indent,
                                 const QString& i_holder);
    void writeChannels(QTextStream& io_out, const cGraph& i_graph, int i_indent);
    void writeDeclarations(QTextStream& io_out, const cGraph& i_graph, int i_indent);
    void writeCompanionParams(QTextStream& io_out, const cGraph& i_graph, int i_indent);

    QString subGraphFile(const cGraph& i_parent, const cGraph& i_graph, const QString& i_holder);
    QString claim(const QString& i_path);
    // The text of a map at an indent, where the not-written nodes stay out.
    static void writeMap(QTextStream& io_out, const cMapObj& i_map, int i_indent);
    static QString blanks(int i_n) { return QString(i_n, QLatin1Char(' ')); }

    bool m_withParams;
    bool m_multipleFiles;
    bool m_changedOnly;
    QHash<const cGraph*, QHash<const cDfpNode*, QString>> m_childNames;
    QHash<const cDfpNode*, QHash<const cPortBase*, QString>> m_portNames;
    QSet<QString> m_claimed;
    QList<PendingFile> m_subFiles;
};

QString GraphTextWriter::nodeName(const cDfpNode* i_node)
{
    const cGraph* parent = i_node->getGraph();
    if (!parent)
        return readableName(i_node->getName());
    auto found = m_childNames.find(parent);
    if (found == m_childNames.end()) {
        QList<QPair<const cDfpNode*, QString>> items;
        for (auto it = parent->childBegin(); it != parent->childEnd(); ++it)
            items.append(qMakePair<const cDfpNode*, QString>(*it, (*it)->getName()));
        found = m_childNames.insert(parent, siblingNames(items));
    }
    const auto name = found->constFind(i_node);
    // A node its parent does not list is written on its own terms.
    return name != found->constEnd() ? *name : readableName(i_node->getName());
}

QString GraphTextWriter::portName(const cPortBase* i_port)
{
    const cDfpNode* node = i_port->getNode();
    if (!node)
        return readableName(i_port->getName());
    auto found = m_portNames.find(node);
    if (found == m_portNames.end()) {
        // Inputs and outputs are looked up apart, so each side is one set.
        QList<QPair<const cPortBase*, QString>> ins;
        QList<QPair<const cPortBase*, QString>> outs;
        for (auto it = node->inportsBegin(); it != node->inportsEnd(); ++it)
            ins.append(qMakePair<const cPortBase*, QString>(*it, (*it)->getName()));
        for (auto it = node->outportsBegin(); it != node->outportsEnd(); ++it)
            outs.append(qMakePair<const cPortBase*, QString>(*it, (*it)->getName()));
        QHash<const cPortBase*, QString> names = siblingNames(ins);
        const QHash<const cPortBase*, QString> outNames = siblingNames(outs);
        for (auto it = outNames.constBegin(); it != outNames.constEnd(); ++it)
            names.insert(it.key(), it.value());
        found = m_portNames.insert(node, names);
    }
    const auto name = found->constFind(i_port);
    return name != found->constEnd() ? *name : readableName(i_port->getName());
}

// "<node>.<port>" as a channel or a graph-port declaration names a port.
QString GraphTextWriter::portRef(const cPortBase* i_port)
{
    if (!i_port->getNode())
        return portName(i_port);
    return nodeName(i_port->getNode()) + QLatin1Char('.') + portName(i_port);
}

// The path name below the project, from written names, without '/'.
QString GraphTextWriter::pathName(const cGraph* i_graph)
{
    QString path;
    for (const cDfpNode* node = i_graph; node; node = node->getGraph()) {
        path.prepend(nodeName(node));
        if (node->isProject() || !node->getGraph() || node->getGraph()->isProject())
            break;
    }
    return path;
}

void GraphTextWriter::writeMap(QTextStream& io_out, const cMapObj& i_map, int i_indent)
{
    const cObj::FileTargetScope fileTarget(io_out);
    i_map.write(io_out, false, unsigned(i_indent));
}

QList<PendingFile> GraphTextWriter::graphFiles(const cGraph& i_graph, const QString& i_path)
{
    const QString path = cleanAbsolute(i_path);
    m_claimed.insert(path);

    QString text;
    {
        QTextStream out(&text);
        out << "Graph (" << nodeName(&i_graph) << '\n';
        if (m_withParams) {
            const cMapObj params = writtenParams(i_graph.getParams(), i_graph.getDefaultParams(), m_changedOnly);
            if (params.getNumEntries() > 0) {
                writeMap(out, params, 2);
                out << '\n';
            }
        }
        writeBody(out, i_graph, 2, path);
        out << ")\n";
    }
    QList<PendingFile> files = m_subFiles;
    files.append(PendingFile{path, text});
    return files;
}

void GraphTextWriter::writeBody(QTextStream& io_out, const cGraph& i_graph, int i_indent, const QString& i_holder)
{
    for (auto it = i_graph.childBegin(); it != i_graph.childEnd(); ++it) {
        const cDfpNode* child = *it;
        if (child->isStation())
            writeStation(io_out, *static_cast<const cStation*>(child), i_indent);
        else if (child->isGraph() && m_multipleFiles)
            writeGraphFileReference(io_out, i_graph, *static_cast<const cGraph*>(child), i_indent, i_holder);
        else if (child->isGraph())
            writeSubGraph(io_out, *static_cast<const cGraph*>(child), i_indent);
    }
    writeChannels(io_out, i_graph, i_indent);
    writeDeclarations(io_out, i_graph, i_indent);
}

void GraphTextWriter::writeStation(QTextStream& io_out, const cStation& i_station, int i_indent)
{
    io_out << blanks(i_indent) << "Station (" << i_station.getTypename() << ' ' << nodeName(&i_station);
    if (!m_withParams) {
        io_out << ")\n";
        return;
    }
    cMapObj map = writtenParams(i_station.getParams(), i_station.getDefaultParams(), m_changedOnly);
    if (!i_station.isEnabled())
        setEnabledFalse(map);

    cMapObj* outports = new cMapObj;
    for (auto port = i_station.outportsBegin(); port != i_station.outportsEnd(); ++port) {
        cMapObj params = writtenParams((*port)->getParams(), (*port)->getDefaultParams(), m_changedOnly);
        if (params.getNumEntries() > 0)
            outports->setSubObject(params.clone(), portName(*port), true);
    }
    cMapObj* inports = new cMapObj;
    for (auto port = i_station.inportsBegin(); port != i_station.inportsEnd(); ++port) {
        cMapObj params = writtenParams((*port)->getParams(), (*port)->getDefaultParams(), m_changedOnly);
        if (params.getNumEntries() > 0)
            inports->setSubObject(params.clone(), portName(*port), true);
    }
    if (outports->getNumEntries() > 0)
        map.setSubObject(outports, QStringLiteral("outports"), true);
    else
        delete outports;
    if (inports->getNumEntries() > 0)
        map.setSubObject(inports, QStringLiteral("inports"), true);
    else
        delete inports;

    if (map.getNumEntries() == 0) {
        io_out << ")\n";
        return;
    }
    io_out << '\n';
    writeMap(io_out, map, i_indent + 2);
    io_out << '\n' << blanks(i_indent) << ")\n";
}

void GraphTextWriter::writeSubGraph(QTextStream& io_out, const cGraph& i_graph, int i_indent)
{
    io_out << '\n' << blanks(i_indent) << "Graph (" << nodeName(&i_graph) << '\n';
    if (m_withParams) {
        cMapObj map = writtenParams(i_graph.getParams(), i_graph.getDefaultParams(), true);
        if (!i_graph.isEnabled())
            setEnabledFalse(map);
        if (map.getNumEntries() > 0) {
            writeMap(io_out, map, i_indent);
            io_out << '\n';
        }
    }
    writeBody(io_out, i_graph, i_indent + 2, QString());
    io_out << blanks(i_indent) << ")\n";
}

QString GraphTextWriter::claim(const QString& i_path)
{
    QString path = cleanAbsolute(i_path);
    const QString base = withoutFinalSuffix(path);
    for (int n = 1; m_claimed.contains(path); ++n)
        path = base + QLatin1Char('#') + QString::number(n) + kSuffix;
    m_claimed.insert(path);
    return path;
}

// The file a sub-graph is written to: its own file name, else one made from
// its parent's file name (or the parent's path name next to the file being
// written) with the sub-graph's name inserted. A file the reader would not
// find from the holder's reference, or one already taken by this write, is
// replaced by one of its own next to the holder.
QString GraphTextWriter::subGraphFile(const cGraph& i_parent, const cGraph& i_graph, const QString& i_holder)
{
    const QString holderFolder = QFileInfo(i_holder).absolutePath();
    const QString name = nodeName(&i_graph);
    QString parentFile = i_parent.getFilename();
    if (parentFile.isEmpty())
        parentFile = holderFolder + QLatin1Char('/') + pathName(&i_parent) + kSuffix;
    parentFile = cleanAbsolute(parentFile);

    QString file = i_graph.getFilename();
    if (file.isEmpty())
        file = insertBeforeSuffix(parentFile, name);
    file = cleanAbsolute(file);
    if (file == parentFile)
        file = insertBeforeSuffix(file, name);
    // The reader appends the suffix to every reference.
    if (!file.endsWith(kSuffix))
        file += kSuffix;

    const QString reference = withoutFinalSuffix(QDir(holderFolder).relativeFilePath(file));
    if (!fitsQuotedFileName(reference) || QFileInfo(reference).fileName().contains(QLatin1Char('.')))
        file = holderFolder + QLatin1Char('/') + name + kSuffix;
    return claim(file);
}

void GraphTextWriter::writeGraphFileReference(QTextStream& io_out, const cGraph& i_parent, const cGraph& i_graph,
                                              int i_indent, const QString& i_holder)
{
    const QString file = subGraphFile(i_parent, i_graph, i_holder);
    QString reference = withoutFinalSuffix(QDir(QFileInfo(i_holder).absolutePath()).relativeFilePath(file));

    io_out << '\n' << blanks(i_indent) << "GraphFile (" << nodeName(&i_graph) << " filename=\"" << reference
           << "\"\n";
    cMapObj map = writtenParams(i_graph.getParams(), i_graph.getDefaultParams(), true);
    if (!i_graph.isEnabled())
        setEnabledFalse(map);
    if (map.getNumEntries() > 0) {
        writeMap(io_out, map, i_indent);
        io_out << '\n';
    }
    io_out << blanks(i_indent) << ")\n";

    QString text;
    {
        QTextStream out(&text);
        out << "Graph (" << nodeName(&i_graph) << '\n';
        writeBody(out, i_graph, 2, file);
        out << ")\n";
    }
    m_subFiles.append(PendingFile{file, text});
}

void GraphTextWriter::writeChannels(QTextStream& io_out, const cGraph& i_graph, int i_indent)
{
    if (i_graph.getNumChannel() == 0)
        return;
    io_out << '\n';
    for (auto it = i_graph.channelBegin(); it != i_graph.channelEnd(); ++it) {
        const cChannel* channel = *it;
        if (!channel->getOutport() || !channel->getInport() || channel->isVolatile())
            continue;
        io_out << blanks(i_indent) << "Channel (" << portRef(channel->getOutport()) << " -> "
               << portRef(channel->getInport());
        // The companion holds station parameters only, so without
        // parameters a channel keeps its changed ones here.
        cMapObj map = writtenParams(channel->getParams(), channel->getDefaultParams(), m_changedOnly || !m_withParams);
        if (!channel->isEnabled())
            setEnabledFalse(map);
        if (map.getNumEntries() == 0) {
            io_out << ")\n";
            continue;
        }
        io_out << '\n';
        writeMap(io_out, map, i_indent + 2);
        io_out << '\n' << blanks(i_indent) << ")\n";
    }
}

void GraphTextWriter::writeDeclarations(QTextStream& io_out, const cGraph& i_graph, int i_indent)
{
    for (auto it = i_graph.inportsBegin(); it != i_graph.inportsEnd(); ++it) {
        const cIPortBase* input = *it;
        const QString name = portName(input);
        if (input->isJustDeclared()) {
            io_out << blanks(i_indent) << "InPort (" << name << ")\n";
            continue;
        }
        for (const cPortBase* inner : input->getImportTargets()) {
            io_out << blanks(i_indent) << "InPort (" << portRef(inner) << " -> " << name;
            if (input->isAudit()) {
                cMapObj map;
                map.setSubObject(new cDataValObj<bool>(true, 0), QStringLiteral("audit"), true);
                io_out << '\n';
                writeMap(io_out, map, i_indent + 2);
                io_out << '\n' << blanks(i_indent) << ")\n";
            } else {
                io_out << ")\n";
            }
        }
    }
    for (auto it = i_graph.outportsBegin(); it != i_graph.outportsEnd(); ++it) {
        const cOPortBase* output = *it;
        const QString name = portName(output);
        if (output->isJustDeclared()) {
            io_out << blanks(i_indent) << "OutPort (" << name << ")\n";
            continue;
        }
        for (const cPortBase* inner : output->getExportSources())
            io_out << blanks(i_indent) << "OutPort (" << portRef(inner) << " -> " << name << ")\n";
    }
}

// The name the automatic start opens: the file's base name, which gets its
// suffix back, or the whole file name when the base name would not.
QString companionGraphEntry(const QString& i_path)
{
    const QString fileName = QFileInfo(i_path).fileName();
    if (fileName.endsWith(kSuffix)) {
        const QString base = withoutFinalSuffix(fileName);
        if (!base.isEmpty() && !base.contains(QLatin1Char('.')))
            return base;
    }
    return fileName;
}

void GraphTextWriter::writeCompanionParams(QTextStream& io_out, const cGraph& i_graph, int i_indent)
{
    for (auto it = i_graph.childBegin(); it != i_graph.childEnd(); ++it) {
        const cDfpNode* child = *it;
        if (child->isStation()) {
            cMapObj params(child->getParams());
            dropNotWritten(params);
            if (params.getNumEntries() == 0)
                continue;
            io_out << blanks(i_indent) << nodeName(child) << " = \n";
            writeMap(io_out, params, i_indent + 2);
            io_out << '\n';
        } else if (child->isGraph()) {
            io_out << blanks(i_indent) << nodeName(child) << " = \n" << blanks(i_indent) << "{\n";
            writeCompanionParams(io_out, *static_cast<const cGraph*>(child), i_indent + 2);
            io_out << blanks(i_indent) << "};";
        }
    }
}

PendingFile GraphTextWriter::companion(const cGraph& i_graph, const QString& i_path)
{
    const QString path = cleanAbsolute(i_path);
    PendingFile file;
    file.path = path.endsWith(kSuffix) ? withoutFinalSuffix(path) + kCompanionSuffix : path + kCompanionSuffix;
    const QString entry = companionGraphEntry(path);
    if (!isQuotableText(entry)) {
        traceFailure(file.path, QStringLiteral("the graph file name cannot be quoted."));
        file.path.clear();
        return file;
    }
    const QString name = nodeName(&i_graph);
    QTextStream out(&file.text);
    out << "{\n";
    out << "  autostart/" << name << "/graph = \"" << entry << "\";\n";
    out << "  autostart/" << name << "/param = \n";
    out << "  {\n";
    writeCompanionParams(out, i_graph, 4);
    out << "  }\n";
    out << "}";
    out.flush();
    return file;
}

} // namespace

bool cGraph::writeGraph(const QString& i_fileName, bool i_withParams, bool i_multipleFiles, bool i_changedOnly) const
{
    if (i_fileName.isEmpty())
        return false;
    GraphTextWriter writer(i_withParams, i_multipleFiles, i_changedOnly);
    QList<PendingFile> files = writer.graphFiles(*this, i_fileName);
    if (!i_withParams) {
        // The companion goes with the graph: a new graph beside an old
        // companion would start what it no longer holds.
        const PendingFile companion = writer.companion(*this, i_fileName);
        if (companion.path.isEmpty())
            return false;
        files.append(companion);
    }
    return commitAll(files);
}
