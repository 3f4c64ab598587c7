/*
 * Writes and reads message recordings in a binary and a text form, behind a facade that forwards
 * to a private object holding the file, the counters, the frame positions and a cache of record
 * positions. Writing runs createFile, writeMessage, closeFile; only closeFile adds the binary
 * index and final counters, or the closing text. readRecFile picks the form from the first bytes,
 * then gets record count, frame positions and stamps from a stored index or, failing that, from a
 * scan. Reading and seeking share one file position, so code that looks elsewhere must seek back
 * before the next readMessage.
 */
#include "basecore/cMsgFileIO.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <zlib.h>

#include "basecore/cTracer.h"
#include "msg/cMsgFileIOPrivate.h"
#include "msg/msgHeaderText.h"

namespace {

const char s_magic[] = "BINARYREC";
// Leaves out the terminating zero of s_magic: the file holds just these 9 bytes, and readRecFile
// compares as many.
const int s_magicSize = 9;
const qint32 s_version = 11061;
// Files of this version keep the stamps of their counter block in microseconds; readBinary scales
// them. No other version number is treated specially.
const qint32 s_versionMicroseconds = 1106;
// The room in bytes that a frame position must leave before the end of the binary records to be
// kept.
const int s_binaryRecordSize = 29;
const qint64 s_headerPiece = 1000;
const qint64 s_scanBlock = 10000000;
const qint64 s_tailStep = 1000;
// The backward search for the last record doubles its block up to this.
const qint64 s_maxTailStep = 1024 * 1024;
// The longest keyword less one: a keyword that starts inside a block is
// still whole when the block is read this far past its end.
const qint64 s_keywordOverlap = 7;
// No header or index entry of a sane recording comes near this.
const quint32 s_maxIndexEntry = 256u * 1024u * 1024u;

// Stamps from a file may be anything a double holds; they saturate at the
// ends of the 64-bit range, and a NaN counts as 0.
qint64 saturatedStamp(double ns)
{
    // This test must come first: a NaN fails both comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(ns))
        return 0;
    // The literal is 2^63 as a double, one more than the largest qint64, so equality has to
    // saturate as well.
    if (ns >= 9.2233720368547748e18)
        return std::numeric_limits<qint64>::max();
    if (ns <= -9.2233720368547748e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(ns);
}

// Converts message stamps, which are in seconds, to the nanoseconds used for the stamps kept here:
// 1.5 becomes 1500000000. Fractions of a nanosecond are cut off.
qint64 toNanoseconds(double seconds)
{
    return saturatedStamp(seconds * 1e9);
}

// last - first, saturated: stamps from opposite ends of the range give the
// largest span of their sign instead of wrapping.
qint64 stampSpan(qint64 first, qint64 last)
{
    qint64 span = 0;
    // The builtin returns true when the difference does not fit. The operands then tell the sign:
    // first = -2^63 and last = 1 give the maximum.
    if (__builtin_sub_overflow(last, first, &span))
        return last < first ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return span;
}

// The progress dialog counts in int. Maximum and value go through the same clamp, so for a file
// above 2147483647 bytes the bar is full once that offset is reached.
int progressValue(qint64 value)
{
    return static_cast<int>(qBound<qint64>(0, value, std::numeric_limits<int>::max()));
}

// The cast yields null for a plain QCoreApplication or when no application object exists, so
// focusWindow is asked only in a GUI program.
bool hasFocusWindow()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
           && QGuiApplication::focusWindow();
}

// Every record keyword begins with 'c', and no hex field of the text form
// can hold a 'c' followed by an upper-case letter, so one pass over the 'c's
// finds the same occurrences as a search per keyword.
enum EKeyword { NoKeyword, RecordKeyword, FrameKeyword };

// Tells which keyword starts at p. The second character selects the candidates and the full
// compare decides. A word cut off by end gives NoKeyword, and nothing at or past end is read.
EKeyword keywordAt(const char* p, const char* end)
{
    const qint64 left = end - p;
    const auto is = [&](const char* word, qint64 size) {
        return left >= size && std::memcmp(p, word, size) == 0;
    };
    switch (left > 1 ? p[1] : 0) {
    case 'M': return is("cMsg", 4) ? RecordKeyword : NoKeyword;
    case 'Z': return is("cZarn", 5) ? RecordKeyword : NoKeyword;
    case 'V': return is("cVerif", 6) ? RecordKeyword : NoKeyword;
    case 'C': return is("cCAN", 4) ? RecordKeyword : NoKeyword;
    case 'E': return is("cError", 6) ? RecordKeyword : NoKeyword;
    // Two keywords share this letter, and only cFrameNo marks a frame. Both are 8 characters long,
    // the longest of the set; a longer keyword would require a larger s_keywordOverlap.
    case 'F':
        if (is("cFlexRay", 8))
            return RecordKeyword;
        return is("cFrameNo", 8) ? FrameKeyword : NoKeyword;
    default: return NoKeyword;
    }
}

// A vector of file positions: its count is checked against the bytes still
// available before anything is allocated.
bool readPositions(QDataStream& in, qint64 available, QVector<qint64>& positions)
{
    // The layout matches what QDataStream writes for the vector in closeFile: a 32-bit count, then
    // 8 bytes per position.
    quint32 count = 0;
    in >> count;
    // The available bytes include the 4 of the count itself. With 20 available, a count of 2
    // passes (16 <= 16) and 3 is refused. The product is formed in 64 bits, so a huge count cannot
    // wrap.
    if (in.status() != QDataStream::Ok || qint64(count) * 8 > available - 4)
        return false;
    QVector<qint64> read;
    read.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        qint64 position = 0;
        in >> position;
        read.append(position);
    }
    if (in.status() != QDataStream::Ok)
        return false;
    // Assigned only after a complete read, so on failure the caller's vector keeps its content.
    positions = read;
    return true;
}

// Offset of the last keyword that starts before searchEnd, or -1.
qint64 lastKeyword(const QByteArray& block, qint64 searchEnd)
{
    const char* begin = block.constData();
    const char* end = begin + block.size();
    // Walks backwards, so the first hit is the last keyword. Only the start must lie before
    // searchEnd; the word itself may run on to the end of the block.
    for (const char* p = begin + searchEnd; p > begin;) {
        --p;
        if (*p == 'c' && keywordAt(p, end) != NoKeyword)
            return p - begin;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------

cMsgFileIOPrivate::cMsgFileIOPrivate(cMsgFileIO* handle) : QObject(), cPrivate<cMsgFileIO>(handle)
{
}

// Flushes and closes only. The index, the counters and the closing brackets of a recording come
// from closeFile, so a writer has to call that first.
cMsgFileIOPrivate::~cMsgFileIOPrivate()
{
    // The text writer buffers; flush it into the file before the file closes.
    if (m_textWriter)
        m_textWriter->flush();
    m_textWriter.reset();
    m_file.close();
}

void cMsgFileIOPrivate::traceError(const QString& text) const
{
    cTracer::cerr << text;
    // File and line are those of this helper for every caller, so the text passed in has to name
    // the recording and the trouble.
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

// ---- writing --------------------------------------------------------------

bool cMsgFileIOPrivate::createFile(const QString& fileName, const cMapObj& header)
{
    // The ending alone selects the form, and its case matters. Another ending is refused before an
    // already open recording is touched.
    const bool binary = fileName.endsWith(QLatin1String(".recbin"));
    if (!binary && !fileName.endsWith(QLatin1String(".rec")))
        return false;
    // Finishes a recording still being written, so that it gets its index and counters. closeFile
    // takes m_writeLock itself and must not be called with that lock held.
    if (m_file.isOpen())
        closeFile();
    // Stays false until the header is written; writeMessage drops messages and closeFile writes no
    // ending while it is false.
    m_created = false;
    m_file.setFileName(fileName);
    if (binary) {
        const bool opened = m_file.open(QIODevice::WriteOnly);
        m_frames.clear();
        m_numEntries = 0;
        m_firstStamp = 0;
        m_lastStamp = 0;
        if (!opened)
            return false;
        m_textWriter.reset();
        m_stream.setDevice(&m_file);
        m_stream.resetStatus();
        // Raw bytes without a length prefix. The layout goes on with the version (4 bytes), the
        // header size (4), the header, the counter block (28) and then the records.
        m_stream.writeRawData(s_magic, s_magicSize);
        m_stream << s_version;
        const QByteArray headerBytes = msgHeaderText::toLine(header);
        m_stream << quint32(headerBytes.size());
        m_stream.writeRawData(headerBytes.constData(), headerBytes.size());
        // closeFile comes back to this position and overwrites the zeros. Types and order of the
        // four fields must stay the same here, in closeFile and in readBinary.
        m_counterPos = m_file.pos();
        m_stream << qint32(0) << qint64(0) << qint64(0) << qint64(0);
        m_created = true;
        return m_stream.status() == QDataStream::Ok;
    }

    const bool opened = m_file.open(QIODevice::WriteOnly | QIODevice::Text);
    m_numEntries = 0;
    if (!opened)
        return false;
    // The text stream buffers, so the file position lags behind the text. Frame positions are
    // therefore not gathered in this form; reading gets them from an index file or a scan.
    m_textWriter.reset(new QTextStream(&m_file));
    m_textWriter->setCodec(QTextCodec::codecForName("UTF-8"));
    m_stream.setDevice(nullptr);
    QTextStream& out = *m_textWriter;
    // readText searches for the exact text "Events = [" and takes the line after it as the first
    // record, so this layout is part of the format.
    out << "{\n" << "  Header = \n" << "  ";
    msgHeaderText::write(out, header);
    out << "\n" << "  Events = [\n";
    m_created = true;
    return out.status() == QTextStream::Ok;
}

void cMsgFileIOPrivate::writeMessage(cMsg msg)
{
    // Keeps position, counters and record bytes of one message together when several threads
    // write, and keeps closeFile from running in the middle of a record.
    std::lock_guard<std::mutex> lock(m_writeLock);
    if (!m_file.isOpen() || !m_created)
        return;
    if (isBinary()) {
        // Taken before the record is written, so the index points to the first byte of the frame
        // record, where recordAt and setFrame seek.
        if (msg.getType() == cMsg::Frame)
            m_frames.append(m_file.pos());
        const qint64 stamp = toNanoseconds(msg.getStamp());
        // The first and the latest written stamp are kept, not the smallest and largest; stamps
        // may arrive in any order.
        if (m_numEntries == 0)
            m_firstStamp = stamp;
        m_lastStamp = stamp;
        ++m_numEntries;
        msg.write(m_stream);
    } else if (m_textWriter && m_textWriter->device()) {
        QTextStream& out = *m_textWriter;
        out << "    ";
        ++m_numEntries;
        msg.write(out);
        out << '\n';
    }
}

void cMsgFileIOPrivate::closeFile()
{
    std::lock_guard<std::mutex> lock(m_writeLock);
    if (!m_file.isOpen())
        return;
    // A file opened for reading has m_created false, so it takes neither branch and is just
    // closed.
    if (m_created && isBinary()) {
        // Must be read before the index is written: it is both the start of the index and the end
        // of the records, where reading stops.
        const qint64 indexPos = m_file.pos();
        m_stream << m_frames;
        m_file.seek(m_counterPos);
        // The cast fixes the count at 4 bytes with the sign that readBinary expects.
        m_stream << qint32(m_numEntries) << m_firstStamp << m_lastStamp << indexPos;
    } else if (m_created && m_textWriter) {
        *m_textWriter << "  ]\n" << "}";
        // The buffered text has to reach the file while it is still open, hence flush and reset
        // come before the close.
        m_textWriter->flush();
        m_textWriter.reset();
    }
    m_created = false;
    m_file.close();
}

// ---- opening for reading --------------------------------------------------

void cMsgFileIOPrivate::resetReading()
{
    m_numEntries = 0;
    m_frames.clear();
    // The cache holds positions within the previous file and would send setEntry and setStamp to
    // wrong places.
    m_cache.clear();
    m_dataStart = 0;
    m_firstStamp = 0;
    m_firstFrameNumber = 0;
    m_lastStamp = 0;
    m_datarate = 0.0;
    m_stamp = -1;
    m_indexPos = 0;
    m_eof = false;
    // The entry is the number of the last record read. readMessage adds one, so the first record
    // becomes entry 0.
    m_entry = -1;
}

bool cMsgFileIOPrivate::readRecFile(const QString& fileName, const QString& origFileName,
                                    cMapObj& header)
{
    if (m_file.isOpen())
        closeFile();
    resetReading();
    m_textWriter.reset();
    m_file.setFileName(fileName);
    m_origFileName = origFileName;
    // Opened without QIODevice::Text, so that line endings are not translated and positions stay
    // plain byte offsets.
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_stream.setDevice(nullptr);
        return false;
    }
    m_stream.setDevice(&m_file);
    // A stream error sticks until it is reset; one left by an earlier file would make the status
    // checks below fail.
    m_stream.resetStatus();
    char magic[s_magicSize];
    // The content decides the form here, not the file name. A file shorter than 9 bytes fails the
    // first test and is tried as text.
    if (m_stream.readRawData(magic, s_magicSize) == s_magicSize
        && std::memcmp(magic, s_magic, s_magicSize) == 0)
        return readBinary(header);
    return readText(header);
}

void cMsgFileIOPrivate::computeDatarate(qint64 span, qint64 count)
{
    // Items per second, not bytes: 200 records over 2000000000 ns give 100. An empty, zero or
    // backward span gives 0.
    m_datarate = (count > 0 && span > 0) ? double(count) * 1e9 / double(span) : 0.0;
}

bool cMsgFileIOPrivate::readBinary(cMapObj& header)
{
    const qint64 fileSize = m_file.size();
    qint32 version = 0;
    quint32 headerSize = 0;
    m_stream >> version >> headerSize;
    // QDataStream marks a null byte array with this size; it stands for an empty header.
    if (headerSize == 0xFFFFFFFFu)
        headerSize = 0;
    // The size is checked against the rest of the file before the buffer is allocated. The upper
    // limit also keeps the conversion to int in range.
    if (m_stream.status() != QDataStream::Ok || qint64(headerSize) > fileSize - m_file.pos()
        || headerSize > s_maxIndexEntry) {
        traceError(m_file.fileName() + QStringLiteral(": the header is damaged; nothing can be read."));
        return false;
    }
    QByteArray headerBytes(int(headerSize), Qt::Uninitialized);
    m_stream.readRawData(headerBytes.data(), int(headerSize));
    msgHeaderText::readLine(headerBytes, header);

    qint32 count = 0;
    qint64 firstStamp = 0;
    qint64 lastStamp = 0;
    qint64 indexPos = 0;
    m_stream >> count >> firstStamp >> lastStamp >> indexPos;
    if (m_stream.status() != QDataStream::Ok) {
        traceError(m_file.fileName() + QStringLiteral(": the file ends inside its counter block."));
        return false;
    }
    // Scales 2500 microseconds to 2500000 ns. Going through double lets an extreme value saturate
    // instead of overflowing.
    if (version == s_versionMicroseconds) {
        firstStamp = saturatedStamp(double(firstStamp) * 1000.0);
        lastStamp = saturatedStamp(double(lastStamp) * 1000.0);
    }
    m_dataStart = m_file.pos();
    m_numEntries = count > 0 ? quint32(count) : 0;
    m_firstStamp = firstStamp;
    m_lastStamp = lastStamp;
    m_indexPos = indexPos;

    // A recording that was never closed holds zeros in its counter block; one
    // whose index is damaged cannot be trusted either. Both are read by
    // counting their records.
    bool indexUsable = false;
    // A position of 0 fails this test because the records start further in; it is the mark of an
    // unclosed recording and is not traced. A negative count rules out the index too.
    if (indexPos >= m_dataStart && indexPos <= fileSize && count >= 0) {
        m_file.seek(indexPos);
        indexUsable = readFrameIndex(fileSize);
        if (!indexUsable)
            traceError(m_file.fileName()
                       + QStringLiteral(": the frame index at offset %1 is damaged; the records are counted instead.")
                             .arg(indexPos));
    } else if (indexPos != 0) {
        traceError(m_file.fileName()
                   + QStringLiteral(": the index position %1 lies outside the file; the records are counted instead.")
                         .arg(indexPos));
    }
    if (!indexUsable) {
        // With a damaged index its position still tells where the records end. Without a plausible
        // position the scan may run to the end of the file.
        const bool limitKnown = indexPos >= m_dataStart && indexPos <= fileSize;
        scanBinary(limitKnown ? indexPos : fileSize);
    }
    // Runs after the scan or the index read, since both the frame list and m_indexPos must be
    // final by now.
    dropFramesOutside(m_indexPos, s_binaryRecordSize, true);

    if (m_frames.isEmpty()) {
        computeDatarate(stampSpan(m_firstStamp, m_lastStamp), m_numEntries);
    } else {
        // With frames present the rate is in frames per second, and the number of the first frame
        // becomes the zero point for the numbers that readMessage and getNextFrame hand out.
        const cMsg first = recordAt(m_frames.first());
        m_firstFrameNumber = first.getFrameNumber();
        const qint64 firstFrameStamp = toNanoseconds(first.getStamp());
        const qint64 lastFrameStamp = toNanoseconds(recordAt(m_frames.last()).getStamp());
        computeDatarate(stampSpan(firstFrameStamp, lastFrameStamp), m_frames.size());
    }
    // recordAt has moved the file position; the first readMessage must start at the first record.
    m_file.seek(m_dataStart);
    // A recording without records is refused, although the header has already been filled in.
    return m_numEntries > 0;
}

bool cMsgFileIOPrivate::readFrameIndex(qint64 fileSize)
{
    m_stream.resetStatus();
    // The remaining size is computed before anything is read, so it still includes the 4 bytes of
    // the count, as readPositions expects.
    return readPositions(m_stream, fileSize - m_file.pos(), m_frames);
}

// Rebuilds frames, count, stamps and data end by reading each record up to limit. It calls
// msg.read directly because readRecord would stop at m_indexPos, which is not settled yet.
void cMsgFileIOPrivate::scanBinary(qint64 limit)
{
    m_file.seek(m_dataStart);
    m_frames.clear();
    quint32 count = 0;
    qint64 position = m_dataStart;
    while (position < limit) {
        cMsg msg;
        // A record that reaches past limit is not counted, as it would have taken in bytes that
        // are not part of the records.
        if (!msg.read(m_stream) || m_file.pos() > limit)
            break;
        if (msg.getType() == cMsg::Frame)
            m_frames.append(position);
        const qint64 stamp = toNanoseconds(msg.getStamp());
        if (count == 0)
            m_firstStamp = stamp;
        m_lastStamp = stamp;
        ++count;
        // Moves on only after a whole record. When the loop ends it is therefore the end of the
        // readable records, and it becomes m_indexPos below.
        position = m_file.pos();
    }
    // Running past the end leaves an error in the stream, which atDataEnd would take for the end
    // of the data.
    m_stream.resetStatus();
    if (position < limit)
        traceError(m_file.fileName()
                   + QStringLiteral(": damaged record at offset %1; reading stops there.").arg(position));
    if (count == 0) {
        m_firstStamp = 0;
        m_lastStamp = 0;
    }
    m_numEntries = count;
    m_indexPos = position;
}

// Frame positions that point outside the records cannot be read; they are
// reported and dropped. Positions out of order are reported and kept.
void cMsgFileIOPrivate::dropFramesOutside(qint64 dataEnd, int recordSize, bool report)
{
    bool reported = false;
    QVector<qint64> kept;
    kept.reserve(m_frames.size());
    for (int i = 0; i < m_frames.size(); ++i) {
        const qint64 position = m_frames[i];
        // With dataEnd 1000 and recordSize 29, position 971 is the last one kept.
        const bool outside = position < m_dataStart || position > dataEnd - recordSize;
        const bool unordered = i > 0 && position <= m_frames[i - 1];
        if ((outside || unordered) && report && !reported) {
            traceError(m_file.fileName() + QStringLiteral(" has invalid stamps."));
            reported = true;
        }
        if (!outside)
            kept.append(position);
    }
    m_frames = kept;
}

bool cMsgFileIOPrivate::readText(cMapObj& header)
{
    m_file.seek(0);
    m_stream.setDevice(nullptr);
    const QByteArray marker("Events = [");
    QByteArray buffer;
    int found = -1;
    for (;;) {
        const QByteArray piece = m_file.read(s_headerPiece);
        if (piece.isEmpty())
            break;
        // The marker may be split between two pieces, so the search backs up by its 10 characters:
        // with 1000 bytes buffered it resumes at 990.
        const int from = qMax(0, buffer.size() - marker.size());
        buffer += piece;
        found = buffer.indexOf(marker, from);
        if (found >= 0)
            break;
    }
    if (found < 0) {
        traceError(m_file.fileName() + QStringLiteral(" holds no \"Events = [\" section."));
        return false;
    }
    // Cutting at the marker leaves the opening brace of the document unclosed; the added one
    // completes it for the header parser.
    msgHeaderText::readDocument(buffer.left(found) + "}", header);
    // The marker may sit at the very end of the buffer; one more piece brings in the rest of its
    // line. Since the buffer starts at file offset 0, an index into it is also a file offset.
    buffer += m_file.read(s_headerPiece);
    const int lineEnd = buffer.indexOf('\n', found);
    m_dataStart = lineEnd < 0 ? buffer.size() : lineEnd + 1;
    m_file.seek(m_dataStart);

    // A matching index entry spares reading the whole recording; any failure there falls back to
    // the scan.
    if (!readIndexFile())
        scanText();

    qint64 firstFrameStamp = 0;
    qint64 lastFrameStamp = 0;
    if (!m_frames.isEmpty()) {
        const cMsg first = recordAt(m_frames.first());
        firstFrameStamp = toNanoseconds(first.getStamp());
        m_firstFrameNumber = first.getFrameNumber();
        lastFrameStamp = toNanoseconds(recordAt(m_frames.last()).getStamp());
    } else {
        // Without frames the first record starts the span, and the rate counts records instead of
        // frames.
        const cMsg first = recordAt(m_dataStart);
        firstFrameStamp = toNanoseconds(first.getStamp());
        m_firstFrameNumber = first.getType() == cMsg::Frame ? first.getFrameNumber() : -1;
        lastFrameStamp = m_lastStamp;
    }
    m_firstStamp = toNanoseconds(recordAt(m_dataStart).getStamp());
    m_stamp = m_firstStamp;
    const qint64 span = stampSpan(firstFrameStamp, lastFrameStamp);
    if (span > 0)
        computeDatarate(span, m_frames.isEmpty() ? qint64(m_numEntries) : m_frames.size());
    m_file.seek(m_dataStart);
    return m_numEntries > 0;
}

// Looks the recording up in recs.index in the same folder. The file starts with the position of a
// name map, which leads to one compressed entry per recording. Each false return makes readText
// scan instead.
bool cMsgFileIOPrivate::readIndexFile()
{
    const QFileInfo recording(m_file.fileName());
    QFile indexFile(recording.absolutePath() + QLatin1Char('/') + QStringLiteral("recs.index"));
    if (!indexFile.open(QIODevice::ReadOnly))
        return false;
    const qint64 indexSize = indexFile.size();
    const QString damaged = QStringLiteral("Error in index file: ") + indexFile.fileName()
                            + QStringLiteral(" is damaged; ") + m_file.fileName()
                            + QStringLiteral(" is scanned instead.");
    QDataStream in(&indexFile);
    qint64 mapPos = 0;
    in >> mapPos;
    quint32 names = 0;
    // The first 8 bytes hold the map position itself, so the map cannot start before 8. A map item
    // takes at least 12 bytes, 4 for the string size and 8 for the position, which bounds the
    // count before the loop.
    if (in.status() != QDataStream::Ok || mapPos < 8 || mapPos > indexSize - 4
        || !indexFile.seek(mapPos) || (in >> names, in.status() != QDataStream::Ok)
        || qint64(names) * 12 > indexSize - indexFile.pos()) {
        traceError(damaged);
        return false;
    }
    const QString ownName = recording.fileName();
    qint64 entryPos = -1;
    for (quint32 i = 0; i < names; ++i) {
        quint32 bytes = 0;
        in >> bytes;
        // A string claims its byte count before its bytes; check it first.
        if (in.status() != QDataStream::Ok
            || (bytes != 0xFFFFFFFFu && qint64(bytes) > indexSize - indexFile.pos())) {
            traceError(damaged);
            return false;
        }
        // Steps back over the size just checked, because the string operator reads it again
        // itself.
        indexFile.seek(indexFile.pos() - 4);
        QString name;
        qint64 position = 0;
        in >> name >> position;
        if (in.status() != QDataStream::Ok) {
            traceError(damaged);
            return false;
        }
        // The first item with the name wins. The loop still runs on, so damage further along the
        // map is noticed too.
        if (name == ownName && entryPos < 0)
            entryPos = position;
    }
    if (entryPos < 0) {
        traceError(QStringLiteral("Error in index file: ") + m_file.fileName()
                   + QStringLiteral(" has not been found."));
        return false;
    }
    quint32 blockSize = 0;
    // The block needs at least 4 bytes, because it begins with the unpacked size.
    if (entryPos < 8 || entryPos > indexSize - 4 || !indexFile.seek(entryPos)
        || (in >> blockSize, in.status() != QDataStream::Ok)
        || qint64(blockSize) > indexSize - indexFile.pos() || blockSize < 4
        || blockSize > s_maxIndexEntry) {
        traceError(damaged);
        return false;
    }
    const QByteArray block = indexFile.read(blockSize);
    indexFile.close();

    const qint64 recordingSize = m_file.size();
    const auto unusable = [this]() {
        m_numEntries = 0;
        m_frames.clear();
        m_lastStamp = 0;
        return false;
    };
    const uchar* raw = reinterpret_cast<const uchar*>(block.constData());
    // Most significant byte first: 00 00 01 2C gives 300. The zlib data follows these 4 bytes.
    const quint32 expected = (quint32(raw[0]) << 24) | (quint32(raw[1]) << 16)
                             | (quint32(raw[2]) << 8) | quint32(raw[3]);
    // Each frame line of the recording takes more than 8 bytes, which bounds
    // what an honest entry can unpack to.
    const qint64 plausible = 48 + 8 * (recordingSize / 8 + 1);
    if (qint64(expected) > plausible || expected > s_maxIndexEntry) {
        traceError(damaged);
        return unusable();
    }
    QByteArray entry(int(expected), Qt::Uninitialized);
    uLongf unpacked = expected;
    // zlib gets the exact buffer size and reports an error if the data needs more; the comparison
    // after it catches data that unpacks to less.
    if (::uncompress(reinterpret_cast<Bytef*>(entry.data()), &unpacked, raw + 4,
                     uLong(block.size() - 4)) != Z_OK
        || unpacked != expected) {
        traceError(damaged);
        return unusable();
    }

    QDataStream fields(entry);
    qint64 skipped = 0;
    qint64 storedSize = 0;
    qint32 count = 0;
    // The first two fields are read only to reach the third, the size of the recording when it was
    // indexed.
    fields >> skipped >> skipped >> storedSize >> count;
    QVector<qint64> frames;
    if (fields.status() != QDataStream::Ok
        || !readPositions(fields, entry.size() - fields.device()->pos(), frames))
        return unusable();
    qint64 lastStamp = 0;
    fields >> lastStamp;
    // A size that differs from the present one means the entry describes another state of the
    // recording, so it is dropped without a trace and the text is scanned.
    if (fields.status() != QDataStream::Ok || storedSize != recordingSize || count < 0)
        return unusable();
    m_numEntries = quint32(count);
    m_frames = frames;
    m_lastStamp = lastStamp;
    // A record size of 1 just demands that a position lies before the end of the file.
    dropFramesOutside(recordingSize, 1, false);
    return true;
}

void cMsgFileIOPrivate::scanText()
{
    const qint64 fileSize = m_file.size();
    if (hasFocusWindow() && m_dialog) {
        m_dialog->setLabelText(QStringLiteral("Analysing .rec file"));
        m_dialog->setMaximum(progressValue(fileSize));
    }
    m_numEntries = 0;
    m_frames.clear();
    m_file.seek(m_dataStart);
    QElapsedTimer clock;
    clock.start();
    // Cancelling ends the scan early: the count and the frames then cover only the part read,
    // while the last stamp still comes from the end of the file.
    while (!m_file.atEnd() && !(m_dialog && m_dialog->wasCanceled())) {
        // At most once a second, so that the updates cost little. Handling events here is also
        // what lets a click on cancel arrive during the scan.
        if (clock.elapsed() > 1000) {
            if (hasFocusWindow())
                emit setValue(progressValue(m_file.pos()));
            clock.restart();
            QCoreApplication::processEvents();
        }
        const qint64 blockStart = m_file.pos();
        // Only what the file still holds, so a small recording costs no
        // buffer of the full block size.
        QByteArray block = m_file.read(qMin(s_scanBlock, fileSize - blockStart));
        if (block.isEmpty())
            break;
        // A block that stops inside a line is extended to the end of that line, so that no keyword
        // is split between two blocks.
        if (!block.endsWith('\n') && !m_file.atEnd())
            block += m_file.readLine();
        const char* begin = block.constData();
        const char* end = begin + block.size();
        const char* p = begin;
        while ((p = static_cast<const char*>(std::memchr(p, 'c', end - p)))) {
            switch (keywordAt(p, end)) {
            case RecordKeyword:
                ++m_numEntries;
                break;
            case FrameKeyword:
                // The position is that of the keyword, not of the line start, so reading a frame
                // by position begins behind the indentation.
                m_frames.append(blockStart + (p - begin));
                ++m_numEntries;
                break;
            case NoKeyword:
                break;
            }
            // Steps over just the 'c'. No keyword contains a second lower-case 'c', so none is
            // counted twice.
            ++p;
        }
    }

    const QByteArray lastLine = lastRecordLine(fileSize);
    if (hasFocusWindow())
        emit resetProgressDialog();
    cMsg last;
    m_lastStamp = last.createFromString(lastLine) ? toNanoseconds(last.getStamp()) : 0;
}

// The last record is the line that holds the last keyword. The tail is
// searched backwards in blocks that start at 1000 bytes and double, and
// every byte is looked at once, so neither a long tail without records nor
// a huge last record makes the search re-read what it has already seen.
QByteArray cMsgFileIOPrivate::lastRecordLine(qint64 fileSize)
{
    qint64 keyword = -1;
    qint64 end = fileSize;
    qint64 step = s_tailStep;
    while (keyword < 0 && end > m_dataStart) {
        const qint64 start = qMax(m_dataStart, end - step);
        if (!m_file.seek(start))
            break;
        // Reads 7 bytes past end, so that an 8-character keyword starting at end - 1 is complete.
        // In a file of 10000 bytes the first block is 9000 to 10000, the second 7000 to 9007.
        const QByteArray block = m_file.read(qMin(fileSize, end + s_keywordOverlap) - start);
        // Keywords that start in the overlap belong to the block searched before and are left out
        // here.
        const qint64 found = lastKeyword(block, qMin<qint64>(block.size(), end - start));
        if (found >= 0)
            keyword = start + found;
        end = start;
        step = qMin(2 * step, s_maxTailStep);
    }
    if (keyword < 0)
        return QByteArray();

    // Back from the keyword to the start of its line, again in blocks.
    qint64 lineStart = m_dataStart;
    // If no newline turns up, the line starts at m_dataStart.
    for (qint64 to = keyword, step = s_tailStep; to > m_dataStart; step = qMin(2 * step, s_maxTailStep)) {
        const qint64 from = qMax(m_dataStart, to - step);
        if (!m_file.seek(from))
            break;
        const QByteArray block = m_file.read(to - from);
        const int newline = block.lastIndexOf('\n');
        if (newline >= 0) {
            lineStart = from + newline + 1;
            break;
        }
        to = from;
    }
    // The line is read in blocks: QFile hands out a line longer than its
    // buffer one byte per call.
    QByteArray line;
    if (!m_file.seek(lineStart))
        return line;
    for (qint64 step = s_tailStep;; step = qMin(2 * step, s_maxTailStep)) {
        const qint64 wanted = qMin(step, fileSize - m_file.pos());
        const QByteArray block = wanted > 0 ? m_file.read(wanted) : QByteArray();
        const int newline = block.indexOf('\n');
        line += newline >= 0 ? block.left(newline + 1) : block;
        // Ends at the newline, at a short read or at the end of the file, so a last line without a
        // newline is returned as it is.
        if (newline >= 0 || block.size() < wanted || wanted <= 0)
            return line;
    }
}

// ---- reading records ------------------------------------------------------

bool cMsgFileIOPrivate::readRecord(cMsg& msg)
{
    if (isBinary()) {
        // Stops before the index, whose bytes would otherwise be read as a record. The message is
        // emptied so that the caller does not see earlier content.
        if (m_indexPos > 0 && m_file.pos() >= m_indexPos) {
            msg = cMsg();
            return false;
        }
        return msg.read(m_stream);
    }
    return msg.createFromString(m_file.readLine());
}

// Separates the end of the data from a single record that failed to read. In text form a bad line
// alone is not the end; in binary form a stream error is, as there is no line to resume from.
bool cMsgFileIOPrivate::atDataEnd() const
{
    if (isBinary())
        return (m_indexPos > 0 && m_file.pos() >= m_indexPos) || m_file.atEnd()
               || m_stream.status() != QDataStream::Ok;
    return m_file.atEnd();
}

// Moves the shared file position and does not restore it. A failed seek gives a default message.
cMsg cMsgFileIOPrivate::recordAt(qint64 position)
{
    cMsg msg;
    if (m_file.seek(position))
        readRecord(msg);
    return msg;
}

cMsg cMsgFileIOPrivate::readMessage()
{
    cMsg msg;
    m_eof = false;
    if (!m_file.isOpen() || m_created)
        return msg;
    // The end is reported only by a read that fails there, so isEof is still false after the last
    // record was delivered. A failed read before the end returns its message with isEof false, and
    // the caller may go on.
    if (!readRecord(msg) && atDataEnd())
        m_eof = true;
    if (msg.getType() != cMsg::Invalid) {
        m_stamp = toNanoseconds(msg.getStamp());
        ++m_entry;
        // Frame numbers are handed out relative to the first frame: with a first number of 250,
        // frame 253 becomes 3.
        if (msg.getType() == cMsg::Frame)
            msg.setFrameNumber(int(msg.getFrameNumber() - m_firstFrameNumber));
    }
    return msg;
}

void cMsgFileIOPrivate::remember(qint64 position, qint64 stamp)
{
    // Only positions behind the last one are added, so the cache stays ascending and re-reading
    // its last record adds nothing. As setEntry and setStamp continue from that record, the index
    // in the cache equals the entry number.
    if (m_cache.empty() || position > m_cache.back().first)
        m_cache.emplace_back(position, stamp);
}

bool cMsgFileIOPrivate::setFrame(int frame)
{
    if (frame < 0 || frame >= m_frames.size())
        return false;
    // Frame 0 means the start of the data, so records that precede the first frame are read as
    // well.
    if (frame == 0) {
        m_file.seek(m_dataStart);
    } else {
        m_file.seek(m_frames[frame]);
        m_entry = frame - 1;
    }
    return true;
}

bool cMsgFileIOPrivate::setEntry(int entry)
{
    if (entry < 0 || quint32(entry) >= m_numEntries)
        return false;
    if (m_cache.size() <= size_t(entry)) {
        const qint64 before = m_file.pos();
        // Continues at the last known record instead of the start. The first jump to a far entry
        // reads everything before it; later jumps within that range take the position from the
        // cache.
        m_file.seek(m_cache.empty() ? m_dataStart : m_cache.back().first);
        while (m_cache.size() <= size_t(entry)) {
            const qint64 position = m_file.pos();
            cMsg msg;
            if (!readRecord(msg)) {
                // Fewer records than the counter says: refuse, stay put.
                m_file.seek(before);
                return false;
            }
            remember(position, toNanoseconds(msg.getStamp()));
        }
    }
    // One less than the target, because readMessage adds one: after setEntry(5) the next message
    // is entry 5.
    m_entry = entry - 1;
    m_file.seek(m_cache[size_t(entry)].first);
    return true;
}

// Goes to the first record in file order whose stamp is not below the wanted one, first within the
// cache, then by reading on and filling it.
bool cMsgFileIOPrivate::setStamp(qint64 stamp)
{
    // A refused stamp leaves the reader where it was.
    if (stamp > m_lastStamp)
        return false;
    m_file.seek(m_dataStart);
    qint64 target = -1;
    for (const auto& entry : m_cache) {
        if (entry.second >= stamp) {
            target = entry.first;
            break;
        }
    }
    if (target < 0) {
        // No cached record reached the stamp, so the search resumes at the last of them; with an
        // empty cache it starts at the first record.
        if (!m_cache.empty())
            m_file.seek(m_cache.back().first);
        for (;;) {
            const qint64 position = m_file.pos();
            cMsg msg;
            // A failed read ends the search as well, and the reader is placed at the position
            // where it failed.
            if (!readRecord(msg)) {
                target = position;
                break;
            }
            const qint64 recordStamp = toNanoseconds(msg.getStamp());
            remember(position, recordStamp);
            if (recordStamp >= stamp) {
                target = position;
                break;
            }
        }
    }
    // Turns the position into an entry number, relying on the ascending cache. A target at index 3
    // sets m_entry to 2, so the next message counts as 3; a position behind all cached ones gives
    // the cache size.
    const auto place = std::lower_bound(m_cache.begin(), m_cache.end(), target,
                                        [](const QPair<qint64, qint64>& entry, qint64 position) {
                                            return entry.first < position;
                                        });
    m_file.seek(target);
    m_entry = qint32(place - m_cache.begin()) - 1;
    return true;
}

// Looks ahead for the next frame and returns its relative number. The result is 0 when none
// follows, the same as for the first frame. It uses readRecord, so entry, stamp and end flag stay
// unchanged.
int cMsgFileIOPrivate::getNextFrame()
{
    const qint64 position = m_file.pos();
    int frame = 0;
    for (;;) {
        cMsg msg;
        if (readRecord(msg)) {
            if (msg.getType() == cMsg::Frame) {
                frame = int(msg.getFrameNumber() - m_firstFrameNumber);
                break;
            }
        } else if (atDataEnd()) {
            break;
        }
    }
    m_file.seek(position);
    // Looking ahead may have run into the end and left a stream error, which would make the next
    // read look like the end of the data.
    m_stream.resetStatus();
    return frame;
}

// Has to be called before readRecFile, since the dialog is used by the text scan that runs inside
// it. A null dialog is ignored and an earlier one stays in use.
void cMsgFileIOPrivate::setProgressDialog(QProgressDialog* dialog)
{
    if (!dialog)
        return;
    m_dialog = dialog;
    connect(this, &cMsgFileIOPrivate::resetProgressDialog, dialog, &QProgressDialog::reset);
    connect(this, &cMsgFileIOPrivate::setValue, dialog, &QProgressDialog::setValue);
}

// ---------------------------------------------------------------------------

cMsgFileIO::cMsgFileIO() : d(new cMsgFileIOPrivate(this)) {}

cMsgFileIO::~cMsgFileIO() = default;

bool cMsgFileIO::createFile(const QString& fileName, const cMapObj& header)
{
    return d->createFile(fileName, header);
}

void cMsgFileIO::writeMessage(cMsg msg)
{
    d->writeMessage(std::move(msg));
}

void cMsgFileIO::closeFile()
{
    d->closeFile();
}

bool cMsgFileIO::readRecFile(const QString& fileName, const QString& origFileName, cMapObj& header)
{
    return d->readRecFile(fileName, origFileName, header);
}

cMsg cMsgFileIO::readMessage()
{
    return d->readMessage();
}

bool cMsgFileIO::isEof() const { return d->m_eof; }
bool cMsgFileIO::setEntry(int entry) { return d->setEntry(entry); }
bool cMsgFileIO::setFrame(int frame) { return d->setFrame(frame); }
bool cMsgFileIO::setStamp(qint64 stamp) { return d->setStamp(stamp); }
int cMsgFileIO::getNextFrame() { return d->getNextFrame(); }
qint32 cMsgFileIO::getEntry() const { return d->m_entry; }
quint32 cMsgFileIO::getNumEntries() const { return d->m_numEntries; }
quint32 cMsgFileIO::getNumFrames() const { return quint32(d->m_frames.size()); }
qint64 cMsgFileIO::getFirstStamp() const { return d->m_firstStamp; }
// Before the first readMessage this is -1 for a binary recording and the stamp of the first record
// for a text one.
qint64 cMsgFileIO::getStamp() const { return d->m_stamp; }
// Last minus first record in file order, so it is negative if the stamps run backwards.
qint64 cMsgFileIO::getDuration() const { return stampSpan(d->m_firstStamp, d->m_lastStamp); }
double cMsgFileIO::getDatarate() const { return d->m_datarate; }
QString cMsgFileIO::getFilename() { return d->m_file.fileName(); }
QString cMsgFileIO::getOrigFilename() { return d->m_origFileName; }
void cMsgFileIO::setProgressDialog(QProgressDialog* dialog) { d->setProgressDialog(dialog); }
