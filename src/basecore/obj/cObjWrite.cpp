// Writing attribute text: the type-name wrapper of a node, the layout of
// maps and vectors, the one-line form of toString and files.

#include "basecore/cObj.h"

#include <QFileDevice>
#include <QSaveFile>
#include <QTextCodec>

#include "basecore/cMapObj.h"
#include "basecore/cObjIter.h"
#include "basecore/cObjType.h"
#include "basecore/cTextForms.h"
#include "basecore/cTracer.h"
#include "basecore/cVectorObj.h"
#include "basecore/cWriteFormat.h"
#include "obj/objSupport.h"
#include "types/textFormsPrivate.h"

namespace {

// What a write is for. Files leave out the nodes marked as not saved; the
// one-line form of toString turns the layout's line ends and indentation
// into single blanks. Both are told by the stream being written, since the
// container writers only receive the stream.
struct WriteTarget
{
    const QTextStream* fileStream = nullptr;
    const QTextStream* oneLineStream = nullptr;
    // One-line form: a blank is owed before the next text, and whether
    // anything was written yet (no blank at the start).
    bool pendingBlank = false;
    bool started = false;
};

thread_local WriteTarget t_target;

bool isFileTarget(const QTextStream& stream)
{
    return &stream == t_target.fileStream || qobject_cast<QFileDevice*>(stream.device()) != nullptr;
}

bool isOneLine(const QTextStream& stream)
{
    return &stream == t_target.oneLineStream;
}

bool isSkipped(const cObj& node, const QTextStream& stream)
{
    return node.getFlags().testFlag(cObj::ObjFlagNotSaved) && isFileTarget(stream);
}

// Layout white space: spaces, or a line end when lineEnd is set.
void writeLayout(QTextStream& stream, int spaces, bool lineEnd)
{
    if (isOneLine(stream)) {
        if (spaces > 0)
            t_target.pendingBlank = true;
        return;
    }
    static const QString blanks(64, QLatin1Char(' '));
    for (int left = spaces; left > 0; left -= blanks.size())
        stream << QStringRef(&blanks, 0, qMin(left, blanks.size()));
    if (lineEnd)
        stream << '\n';
}

// Settles an owed blank of the one-line form before text is written.
void beginText(QTextStream& stream)
{
    if (!isOneLine(stream))
        return;
    if (t_target.pendingBlank && t_target.started)
        stream << ' ';
    t_target.pendingBlank = false;
    t_target.started = true;
}

void writeToken(QTextStream& stream, const char* token)
{
    beginText(stream);
    stream << token;
}

bool needsWrapper(const cObj& node)
{
    const cWriteFormat* own = node.getFormat();
    const cWriteFormat* typeFormat = node.getObjType().getFormat();
    if (own && own->isTyped())
        return true;
    if (typeFormat && typeFormat->isTyped())
        return true;
    return !own && !typeFormat;
}

// Word characters stay bare unless the key starts with '_'; anything else
// goes between double quotes. Only ASCII letters and digits count as word
// characters: the grammar reads nothing else in a bare key, so a key such as
// "größe" written bare could never be read back.
bool needsQuotes(const QString& key)
{
    if (key.isEmpty() || key.at(0) == QLatin1Char('_'))
        return true;
    for (const QChar c : key) {
        const ushort u = c.unicode();
        const bool word = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')
                          || (u >= '0' && u <= '9') || u == '_';
        if (!word)
            return true;
    }
    return false;
}

bool writeKey(QTextStream& stream, const QString& key)
{
    beginText(stream);
    if (!needsQuotes(key)) {
        stream << key;
        return true;
    }
    if (!isQuotableText(key)) {
        textforms::traceUnquotable("key", key);
        return false;
    }
    stream << '"' << key << '"';
    return true;
}

// Restores the write target of this thread when a nested write ends.
class TargetScope
{
public:
    TargetScope() : m_saved(t_target) {}
    ~TargetScope() { t_target = m_saved; }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

private:
    WriteTarget m_saved;
};

bool fitsLatin1(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

} // namespace

cObj::FileTargetScope::FileTargetScope(const QTextStream& stream) : m_previous(t_target.fileStream)
{
    t_target.fileStream = &stream;
}

cObj::FileTargetScope::~FileTargetScope()
{
    t_target.fileStream = m_previous;
}

bool cObj::write(QTextStream& stream, bool plain, unsigned int indent) const
{
    if (isSkipped(*this, stream))
        return true;
    const bool wrapped = !plain && needsWrapper(*this);
    if (!isContainer() || wrapped)
        beginText(stream);
    if (wrapped)
        stream << getObjType().getName() << '(';
    const bool ok = getObjType().writeObj(*this, stream, indent);
    if (wrapped)
        stream << ')';
    return ok;
}

bool cObj::write(QTextStream& stream) const
{
    return write(stream, false, 0);
}

bool cObj::write(const QString& fileName) const
{
    // The whole text is made first: its encoding depends on every character,
    // and a failed write must not leave a half-written file behind.
    QString text;
    bool ok = false;
    {
        TargetScope scope;
        QTextStream stream(&text);
        t_target = WriteTarget();
        t_target.fileStream = &stream;
        ok = write(stream, false, 0);
        stream.flush();
        ok = ok && stream.status() == QTextStream::Ok;
    }
    if (!ok) {
        cTracer::cerr << "Could not write " << fileName << ": the value tree could not be written as text.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        cTracer::cerr << "Could not open " << fileName << " for writing: " << file.errorString();
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    QByteArray bytes;
    if (fitsLatin1(text)) {
        bytes = text.toLatin1();
    } else {
        bytes = QByteArrayLiteral("\xEF\xBB\xBF");
        bytes += text.toUtf8();
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        cTracer::cerr << "Could not write " << fileName << ": " << file.errorString();
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        file.cancelWriting();
        return false;
    }
    return true;
}

QString cObj::toString(bool plain) const
{
    if (const QString* string = objStringValue(*this))
        return *string;
    QString text;
    TargetScope scope;
    QTextStream stream(&text);
    t_target = WriteTarget();
    if (isContainer())
        t_target.oneLineStream = &stream;
    write(stream, plain, 0);
    stream.flush();
    return text;
}

QTextStream& operator<<(QTextStream& stream, const cObj& node)
{
    node.write(stream, true, 0);
    return stream;
}

bool cMapObj::writeMap(const cObj& node, QTextStream& stream, unsigned int indent)
{
    bool ok = true;
    writeLayout(stream, int(indent), false);
    writeToken(stream, "{");
    writeLayout(stream, 0, true);
    for (cObjIter it(&node); it; ++it) {
        const cObj* child = it.getObject();
        if (!child || isSkipped(*child, stream))
            continue;
        writeLayout(stream, int(indent) + 2, false);
        ok = writeKey(stream, it.keyAsString()) && ok;
        writeLayout(stream, 1, false);
        writeToken(stream, "=");
        writeLayout(stream, 1, false);
        if (child->isMap())
            writeLayout(stream, 0, true);
        ok = child->write(stream, false, indent + 2) && ok;
        if (!child->isContainer())
            writeToken(stream, ";");
        writeLayout(stream, 0, true);
    }
    writeLayout(stream, int(indent), false);
    writeToken(stream, "}");
    return ok && stream.status() == QTextStream::Ok;
}

bool cVectorObj::writeVector(const cObj& node, QTextStream& stream, unsigned int indent)
{
    bool ok = true;
    bool first = true;
    writeToken(stream, "[");
    for (cObjIter it(&node); it; ++it) {
        const cObj* child = it.getObject();
        if (child && isSkipped(*child, stream))
            continue;
        if (!first) {
            writeToken(stream, ",");
            writeLayout(stream, 1, false);
        }
        first = false;
        if (!child || !child->isValid()) {
            // A hole: the void type has no text of its own, only its wrapper.
            writeToken(stream, "void()");
            continue;
        }
        ok = child->write(stream, false, indent) && ok;
    }
    writeToken(stream, "]");
    return ok && stream.status() == QTextStream::Ok;
}
