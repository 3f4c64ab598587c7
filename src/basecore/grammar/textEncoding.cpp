/*
 * Holds one encoding per thread, Latin-1 at first, which readers set for a parse and put back
 * afterwards. Nested reads work because each setter keeps the previous value, so they must be
 * undone in reverse order.
 */
#include "grammar/textEncoding.h"

#include <cstring>

namespace AttributeParser {

namespace {

TextEncoding& threadEncoding()
{
    thread_local TextEncoding s_encoding = Latin1Text;
    return s_encoding;
}

} // namespace

TextEncoding currentTextEncoding()
{
    return threadEncoding();
}

TextEncoding exchangeTextEncoding(TextEncoding encoding)
{
    // Copied before the assignment, because threadEncoding() returns a reference to the variable
    // being overwritten.
    const TextEncoding previous = threadEncoding();
    threadEncoding() = encoding;
    return previous;
}

TextEncodingScope::TextEncodingScope(TextEncoding encoding)
    : m_previous(threadEncoding())
{
    threadEncoding() = encoding;
}

TextEncodingScope::~TextEncodingScope()
{
    threadEncoding() = m_previous;
}

QString decodeText(const char* bytes, int size, TextEncoding encoding)
{
    return encoding == Utf8Text ? QString::fromUtf8(bytes, size) : QString::fromLatin1(bytes, size);
}

QByteArray encodeText(const QString& text, TextEncoding& encoding)
{
    // Four characters to a word: the whole text is looked at in about one
    // cycle per character.
    const ushort* chars = text.utf16();
    const int size = text.size();
    quint64 high = 0;
    int i = 0;
    for (; i + 4 <= size; i += 4) {
        quint64 word;
        std::memcpy(&word, chars + i, sizeof word);
        high |= word;
    }
    for (; i < size; ++i)
        high |= chars[i];
    // The mask tests the high byte of all four 16-bit units: U+00E9 leaves it clear and gives
    // Latin-1, while U+20AC sets bits of 0x2000 and gives UTF-8.
    if (high & Q_UINT64_C(0xff00ff00ff00ff00)) {
        encoding = Utf8Text;
        return text.toUtf8();
    }
    encoding = Latin1Text;
    return text.toLatin1();
}

} // namespace AttributeParser
