#include "msg/msgHeaderText.h"

#include <QString>
#include <QTextStream>

#include "basecore/cMapObj.h"

namespace msgHeaderText {

// Header text is UTF-8 both ways, so that every character round-trips;
// ASCII headers give the same bytes as Latin-1 would.
QByteArray toLine(const cMapObj& header)
{
    return header.toString(false).toUtf8();
}

bool write(QTextStream& stream, const cMapObj& header)
{
    return header.write(stream, true, 0);
}

bool readLine(const QByteArray& utf8, cMapObj& header)
{
    QString text = QString::fromUtf8(utf8);
    QTextStream stream(&text, QIODevice::ReadOnly);
    return header.readStream(stream);
}

bool readDocument(const QByteArray& utf8, cMapObj& header)
{
    QString text = QString::fromUtf8(utf8);
    QTextStream stream(&text, QIODevice::ReadOnly);
    cMapObj document;
    if (!document.readStream(stream))
        return false;
    const cObj* entry = document.getSubObject(QStringLiteral("Header"));
    if (!entry || !entry->isValid())
        return false;
    return header.assign(*entry);
}

} // namespace msgHeaderText
