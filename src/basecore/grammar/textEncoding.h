#pragma once
// The encoding of the attribute text being read on this thread. The reader
// settles it once per document (Latin-1, or UTF-8 for text that had a
// byte-order mark or characters beyond Latin-1); the grammar and the value
// types' text readers decode keys, strings and command arguments by it.

#include "basecore/internal/cAttributeGrammar.h"

#include <QByteArray>
#include <QString>

#include <string>

namespace AttributeParser {

// The encoding of the innermost document being read on this thread;
// Latin-1 when none is.
TextEncoding currentTextEncoding();

// Makes encoding this thread's; the previous one.
TextEncoding exchangeTextEncoding(TextEncoding encoding);

// Sets the encoding of this thread's reads while it lives.
class TextEncodingScope
{
public:
    explicit TextEncodingScope(TextEncoding encoding);
    ~TextEncodingScope();
    TextEncodingScope(const TextEncodingScope&) = delete;
    TextEncodingScope& operator=(const TextEncodingScope&) = delete;

private:
    TextEncoding m_previous;
};

QString decodeText(const char* bytes, int size, TextEncoding encoding);

inline QString decodeText(const char* bytes, int size)
{
    return decodeText(bytes, size, currentTextEncoding());
}

inline QString decodeText(const std::string& bytes)
{
    return decodeText(bytes.data(), int(bytes.size()));
}

// The bytes the grammar reads for text that came in as a QString: Latin-1
// when every character fits, else UTF-8; encoding tells which.
QByteArray encodeText(const QString& text, TextEncoding& encoding);

} // namespace AttributeParser
