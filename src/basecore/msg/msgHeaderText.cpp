#include "msg/msgHeaderText.h"

#include <QString>
#include <QTextCodec>
#include <QTextStream>

#include "basecore/cMapObj.h"

namespace msgHeaderText {

namespace {

// Older recordings hold the header in Latin-1; bytes that are no valid
// UTF-8 are taken as Latin-1, which every byte sequence is.
QString decode(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    return QString::fromLatin1(bytes);
}

} // namespace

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
    QString text = decode(utf8);
    QTextStream stream(&text, QIODevice::ReadOnly);
    return header.readStream(stream);
}

bool readDocument(const QByteArray& utf8, cMapObj& header)
{
    QString text = decode(utf8);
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
