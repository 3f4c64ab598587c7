// Where the bytes of a document file come from and how they are decoded.

#include "basecore/internal/documentText.h"

#include "basecore/cObj.h"

#include <QDataStream>
#include <QFile>
#include <QString>

namespace AttributeParser {

namespace {

const char* const s_scrambleMarker = "vzswqkfqijmrdk5";

// Text with a byte-order mark is UTF-8; the mark itself is no text.
TextEncoding takeByteOrderMark(QByteArray& text)
{
    if (text.size() > 3 && text.startsWith("\xEF\xBB\xBF")) {
        text.remove(0, 3);
        return Utf8Text;
    }
    return Latin1Text;
}

// The scrambled form begins with the marker serialised as a QString: its
// byte length, then its UTF-16 code units, big-endian.
bool startsWithScrambleMarker(const QByteArray& bytes)
{
    const int length = int(qstrlen(s_scrambleMarker));
    if (bytes.size() < 4 + 2 * length)
        return false;
    const uchar* data = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 head = (quint32(data[0]) << 24) | (quint32(data[1]) << 16) | (quint32(data[2]) << 8) | data[3];
    if (head != quint32(2 * length))
        return false;
    for (int i = 0; i < length; ++i) {
        if (data[4 + 2 * i] != 0 || data[5 + 2 * i] != uchar(s_scrambleMarker[i]))
            return false;
    }
    return true;
}

} // namespace

QByteArray readDocumentText(QFile* file, TextEncoding& encoding)
{
    QByteArray text;
    encoding = Latin1Text;
    if (!file->isSequential() && file->pos() == 0 && !file->openMode().testFlag(QIODevice::Text)) {
        QByteArray bytes = file->readAll();
        if (startsWithScrambleMarker(bytes)) {
            // A stream over the bytes has the file's size, which bounds
            // what the blocks may expand to.
            QDataStream data(bytes);
            data.skipRawData(4 + 2 * int(qstrlen(s_scrambleMarker)));
            text = cObj::decrypt(data);
        }
        if (text.isEmpty())
            text.swap(bytes);
        encoding = takeByteOrderMark(text);
        return text;
    }
    QFile probe(file->fileName());
    if (!probe.open(QIODevice::ReadOnly))
        return text;
    QDataStream data(&probe);
    quint32 head = 0;
    data >> head;
    if (head == 2 * quint32(qstrlen(s_scrambleMarker))) {
        probe.seek(0);
        QString marker;
        data >> marker;
        if (marker == QLatin1String(s_scrambleMarker))
            text = cObj::decrypt(data);
    }
    if (text.isEmpty())
        text = file->readAll();
    encoding = takeByteOrderMark(text);
    return text;
}

} // namespace AttributeParser
