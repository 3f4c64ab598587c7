#pragma once
// The text of a document file as the grammars read it: the scrambled form
// unscrambled, a UTF-8 byte-order mark taken off and turned into the
// document's encoding. Attribute files and graph files share it.

#include "basecore/internal/internalExport.h"
#include "basecore/internal/cAttributeGrammar.h"

#include <QByteArray>

class QFile;

namespace AttributeParser {

// The bytes to parse of an open file and, in encoding, how to decode them.
// A device that stands at its start is read once; one that was read into
// already or turns line ends around is probed through a second handle,
// which sees the bytes from the start. Empty when nothing could be read.
BASECORE_INTERNAL_EXPORT QByteArray readDocumentText(QFile* file, TextEncoding& encoding);

} // namespace AttributeParser
