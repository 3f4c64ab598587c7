// Reading attribute text into value trees: where the text comes from, how
// its encoding is settled, scrambled files, and the hand-over to the grammar.

#include "basecore/cAttrCmd.h"
#include "basecore/internal/cAttributeGrammar.h"
#include "basecore/cErrorPos.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjIter.h"
#include "basecore/cObjType.h"
#include "basecore/cTracer.h"
#include "basecore/cVectorObj.h"
#include "basecore/internal/documentText.h"
#include "grammar/textEncoding.h"
#include "obj/cMapEntries.h"
#include "obj/objBuild.h"

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <memory>
#include <vector>

namespace {

typedef AttributeGrammar<char*, AttributeParser::AttributeSkipper> Grammar;

// Building the grammar costs far more than a small parse, so each thread
// keeps one per nesting level of reads (a command may read another file
// while the outer parse is still running).
struct ReaderState
{
    std::vector<std::unique_ptr<Grammar>> grammars;
    int depth = 0;
    AttributeParser::AttributeSkipper skipper;
    bool skipperBuilt = false;
    // Canonical paths of the files being read, to refuse recursive reads.
    QStringList files;
};

ReaderState& readerState()
{
    thread_local ReaderState s_state;
    return s_state;
}

// zlib cannot expand by more than about 1032:1; a header claiming more
// than this over the file's size is damage, not data.
const qint64 s_maxExpansion = 1100;

QByteArray uncompressCapped(const QByteArray& data, qint64 limit)
{
    if (data.size() < 4)
        return QByteArray();
    const quint32 expected = (quint32(uchar(data[0])) << 24) | (quint32(uchar(data[1])) << 16)
        | (quint32(uchar(data[2])) << 8) | quint32(uchar(data[3]));
    if (qint64(expected) > limit)
        return QByteArray();
    return qUncompress(data);
}

bool parseBuffer(cObj* root, QByteArray& text, const QString& sourceName, AttributeParser::TextEncoding encoding)
{
    ReaderState& state = readerState();
    if (!state.skipperBuilt) {
        AttributeParser::makeSkipper(state.skipper);
        state.skipperBuilt = true;
    }
    const std::size_t level = std::size_t(state.depth);
    if (state.grammars.size() <= level)
        state.grammars.emplace_back(new Grammar(root));
    Grammar& grammar = *state.grammars[level];
    grammar.reset(root, encoding);

    char* first = text.data();
    char* last = first + text.size();
    // Every read holds the policy it runs under, so that a file it reads on
    // (an include, say) cannot open a wider scope than the document had.
    cAttrCmd::PolicyScope policy(cAttrCmd::getPolicy());
    cErrorPos::instance().push(cErrorPos::Entry(first, sourceName));
    ++state.depth;
    const bool ok = grammar.parse(first, last, state.skipper);
    --state.depth;
    cErrorPos::instance().pop();
    grammar.reset(nullptr);
    return ok;
}

// Reads the tree of node from text. canonical names the file being read,
// which may not read itself; empty for text that is no file.
bool readText(cObj& node, QByteArray& text, const QString& sourceName, AttributeParser::TextEncoding encoding,
              const QString& canonical)
{
    ReaderState& state = readerState();
    if (!canonical.isEmpty())
        state.files.append(canonical);

    bool ok = false;
    const bool emptyContainer = node.isContainer() && node.getNumEntries() == 0;
    if (node.isContainer() && !emptyContainer) {
        // A failed read must not cost the node its former entries: parse
        // into a scratch container and take its children only on success.
        std::unique_ptr<cObj> scratch(node.isVector() ? static_cast<cObj*>(new cVectorObj())
                                                      : static_cast<cObj*>(new cMapObj()));
        cObjBuild::setUnwatched(*scratch, true);
        ok = parseBuffer(scratch.get(), text, sourceName, encoding);
        if (ok) {
            node.clear();
            cObjBuild::moveEntries(*scratch, node);
        }
    } else {
        // Nothing to lose here: what was read before an error stays.
        ok = parseBuffer(&node, text, sourceName, encoding);
    }

    if (!canonical.isEmpty())
        state.files.removeOne(canonical);
    return ok;
}

} // namespace

void cObjBuild::moveEntries(cObj& from, cObj& to)
{
    if (from.isMap()) {
        cMapObj& map = static_cast<cMapObj&>(from);
        cMapObj::Entries entries;
        entries.swap(*map.m_entries);
        for (int i = entries.first(); i < entries.end(); i = entries.next(i + 1)) {
            cObj* child = entries.at(i).child;
            child->setParentObj(nullptr);
            to.setSubObject(child, entries.at(i).key, true);
        }
    } else if (from.isVector()) {
        cVectorObj& vector = static_cast<cVectorObj&>(from);
        QVector<cObj*> children;
        children.swap(vector.m_children);
        for (cObj* child : qAsConst(children)) {
            if (child != cObj::voidObject())
                child->setParentObj(nullptr);
            to.setSubObject(child, to.getNumEntries(), false);
        }
    }
}

QByteArray cObj::decrypt(QDataStream& stream)
{
    const qint64 fileSize = stream.device() ? qMax<qint64>(stream.device()->size(), 1) : 1;
    const qint64 limit = fileSize * s_maxExpansion;

    QByteArray packedTable;
    stream >> packedTable;
    QByteArray payload;
    stream >> payload;
    if (stream.status() != QDataStream::Ok)
        return QByteArray();
    const QByteArray table = uncompressCapped(packedTable, limit);

    QDataStream tableStream(table);
    qint32 count = 0;
    tableStream >> count;
    QByteArray result = payload;
    const int size = payload.size();
    // The table may not write past the payload, whatever count claims.
    for (qint32 j = 0; j < count && j < size; ++j) {
        qint32 index = 0;
        tableStream >> index;
        if (tableStream.status() != QDataStream::Ok)
            break;
        result[j] = (index >= 0 && index < size) ? payload[index] : char(0);
    }
    return uncompressCapped(result, limit);
}

bool cObj::readStream(QTextStream& stream)
{
    QByteArray text;
    QString sourceName;
    AttributeParser::TextEncoding encoding = AttributeParser::Latin1Text;
    ReaderState& state = readerState();
    QString canonical;

    QFile* file = qobject_cast<QFile*>(stream.device());
    if (file) {
        sourceName = file->fileName();
        canonical = QFileInfo(sourceName).canonicalFilePath();
        if (!canonical.isEmpty() && state.files.contains(canonical)) {
            cTracer::cerr << canonical << " is already being read; a file cannot read itself.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            return false;
        }
        text = AttributeParser::readDocumentText(file, encoding);
    } else {
        sourceName = QStringLiteral("Unknown file");
        // Text given as characters is read as Latin-1 when it fits, else as
        // UTF-8, so that every character comes back.
        text = AttributeParser::encodeText(stream.readAll(), encoding);
    }

    return readText(*this, text, sourceName, encoding, canonical);
}

bool cObj::readString(const QString& text)
{
    // What readStream does with a stream over the text, without the copies.
    AttributeParser::TextEncoding encoding = AttributeParser::Latin1Text;
    QByteArray bytes = AttributeParser::encodeText(text, encoding);
    return readText(*this, bytes, QStringLiteral("Unknown file"), encoding, QString());
}

bool cObj::readFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!fileName.isEmpty()) {
            cTracer::cerr << QFileInfo(fileName).canonicalFilePath() << " can't be opened.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
        return false;
    }
    QTextStream stream(&file);
    const bool ok = readStream(stream);
    if (!ok) {
        cTracer::cerr << QFileInfo(fileName).canonicalFilePath() << " does not contain valid data.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    return ok;
}

cObj* cObj::createFromString(const QString& text)
{
    cVectorObj vector;
    vector.readString(QStringLiteral("[%1]").arg(text));
    if (vector.getNumEntries() == 0)
        return cObj::voidObject();
    cObj* first = vector.getSubObject(0u);
    if (first == cObj::voidObject())
        return cObj::voidObject();
    return first->clone();
}

bool cObj::read(QTextStream& stream)
{
    AttributeParser::TextEncoding encoding = AttributeParser::Latin1Text;
    const QByteArray text = AttributeParser::encodeText(stream.readAll(), encoding);
    const AttributeParser::TextEncodingScope scope(encoding);
    unsigned int count = static_cast<unsigned int>(text.size());
    return getObjType().readObj(*this, text.constData(), count);
}

QTextStream& operator>>(QTextStream& stream, cObj& node)
{
    node.read(stream);
    return stream;
}
