#pragma once
// The header map of a recording as text. Kept in one place because it is
// the only part of the recording formats that goes through the value tree.

#include <QByteArray>

class cMapObj;
class QTextStream;

namespace msgHeaderText {

// Binary recordings: the map on one line, as UTF-8 bytes.
QByteArray toLine(const cMapObj& header);
// Text recordings: the map's attribute text, unwrapped, at indent 0.
bool write(QTextStream& stream, const cMapObj& header);
// Reads the header bytes of a binary recording into the map: UTF-8, or
// Latin-1 when they are no UTF-8.
bool readLine(const QByteArray& utf8, cMapObj& header);
// Reads "{ Header = ... }" of a text recording and assigns its Header entry.
bool readDocument(const QByteArray& utf8, cMapObj& header);

} // namespace msgHeaderText
